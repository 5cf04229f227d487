#include "markdown_renderer.h"

#include "cmark_document.h"
#include "link_text.h"
#include "logservice.h"
#include "markdown_container_stack.h"
#include "markdown_formats.h"
#include "markdown_picture.h"

#include <QTextCursor>
#include <QTextTable>

#include <cmark-gfm-core-extensions.h>

namespace
{

// Quotes nested deeper than this are still parsed and shown, but drawn in the deepest box:
// deeper boxes would only push the text off the page, and the text layout recurses per box.
constexpr int maxQuoteBoxes = 8;
// A run of text longer than this is continued in a new run at the next block: the view's
// text items build their scene in time that grows faster than their length.
constexpr int runSplitCharacters = 16 * 1024;
constexpr int longestWrappedWord = 1000;

// Whether `c` ends a word for line breaking: a blank, or CJK text, which breaks between
// any two characters.
bool breaksWord(QChar c)
{
    return c.isSpace() || c.unicode() >= 0x2E80;
}

const QChar lineSeparator(QChar::LineSeparator);

QString nullable(const QString &text, bool present)
{
    return present ? text : QStringLiteral("null");
}

QString literalOf(cmark_node *node)
{
    return QString::fromUtf8(cmark_node_get_literal(node));
}

bool hasType(cmark_node *node, const char *typeName)
{
    return qstrcmp(cmark_node_get_type_string(node), typeName) == 0;
}

class Renderer
{
public:
    Renderer(const MarkdownStyleSheet &sheet) : m_sheet(sheet) { startRun(); }

    MarkdownRendering run(cmark_node *root);

private:
    void enter(cmark_node *node);
    void exit(cmark_node *node);

    void startRun();
    void splitLongRun();
    void finishRun();
    void reopenBoxes();
    void prepareOutput();
    void startBlock(QTextBlockFormat blockFormat, const QTextCharFormat &charFormat);
    void flushPendingMarker();
    // Gives the fresh block the formats, or starts a new block with them.
    void beginBlock(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat);
    void ensureLeafBlock();
    void insertText(const QString &text);
    void insertRaw(const QString &text, const QTextCharFormat &format);
    void openBox(QTextTableFormat format, const QColor &background);
    void closeBox();
    void addPicture(cmark_node *image);
    void addLink(cmark_node *link);
    void emitDeferredPictures();
    void emitPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture);
    void addTable(cmark_node *table);
    void addCodeBlock(cmark_node *node);
    void addTextBlock(const QString &text, const MarkdownTextStyle &style);

    qreal listIndent() const { return listIndentOf(m_sheet, m_containers.listLevel()); }

    const MarkdownStyleSheet &m_sheet;
    MarkdownRendering m_result;

    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;
    bool m_blockFresh = true;     // the cursor's block is empty and not yet given a format
    bool m_reopenPending = false; // a new run must first redraw the open quote boxes
    bool m_afterBox = false;      // the next block follows a box or a list: it needs a gap
    bool m_breakAnywhere = false; // the run holds a word too long to wrap at its ends
    int m_wordLength = 0;
    std::vector<QTextTableFormat> m_openQuoteBoxes;

    MarkdownContainerStack m_containers;

    // The paragraph, heading or table cell being filled.
    bool m_inLeaf = false;
    bool m_leafPending = false;
    QTextBlockFormat m_leafBlockFormat;
    std::vector<QTextCharFormat> m_formats;

    int m_linkDepth = 0;
    int m_imageDepth = 0;

    // Table state: pictures inside cells are shown after the table.
    QTextTable *m_table = nullptr;
    std::vector<uint8_t> m_alignments;
    bool m_headerRow = false;
    int m_row = -1;
    int m_column = -1;
    std::vector<MarkdownPicture> m_deferredPictures;
};

MarkdownRendering Renderer::run(cmark_node *root)
{
    for (const CmarkStep &step : CmarkWalk(root)) {
        if (step.entering())
            enter(step.node);
        else
            exit(step.node);
    }
    finishRun();
    return std::move(m_result);
}

// Gives an empty block that only exists because a box ended there next to no height.
void collapseBlock(QTextCursor &cursor)
{
    QTextBlockFormat collapsed;
    collapsed.setLineHeight(1, QTextBlockFormat::FixedHeight);
    QTextCharFormat tiny;
    tiny.setFontPointSize(1);
    cursor.setBlockFormat(collapsed);
    cursor.setBlockCharFormat(tiny);
}

void Renderer::startRun()
{
    m_document = std::make_unique<QTextDocument>();
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    m_cursor = QTextCursor(m_document.get());
    m_blockFresh = true;
    m_afterBox = false;
    m_breakAnywhere = false;
    m_wordLength = 0;
    m_reopenPending = !m_openQuoteBoxes.empty();
}

void Renderer::splitLongRun()
{
    if (m_table || m_document->characterCount() < runSplitCharacters)
        return;
    finishRun();
    startRun();
}

void Renderer::finishRun()
{
    if (m_blockFresh && m_cursor.block().length() <= 1) {
        // The empty block a finished box leaves behind would add a blank line.
        collapseBlock(m_cursor);
    }
    const bool empty = m_document->isEmpty() && m_document->rootFrame()->childFrames().isEmpty();
    if (!empty) {
        MarkdownPiece piece;
        piece.text = std::move(m_document);
        piece.breakAnywhere = m_breakAnywhere;
        m_result.pieces.push_back(std::move(piece));
    }
    m_document.reset();
}

void Renderer::reopenBoxes()
{
    m_reopenPending = false;
    for (const QTextTableFormat &format : m_openQuoteBoxes) {
        if (!m_blockFresh)
            m_cursor.insertBlock();
        m_cursor.insertTable(1, 1, format);
        m_blockFresh = true;
    }
}

void Renderer::prepareOutput()
{
    if (m_reopenPending)
        reopenBoxes();
}

void Renderer::startBlock(QTextBlockFormat blockFormat, const QTextCharFormat &charFormat)
{
    prepareOutput();
    // An item draws its marker hanging in the first line of its content; an item whose
    // content does not start with a line of its own draws the marker on a line alone.
    std::optional<ListMarker> item;
    if (m_containers.markerHangsHere())
        item = m_containers.takeMarker();
    else
        flushPendingMarker();

    blockFormat.setLeftMargin(listIndent());
    if (m_afterBox)
        blockFormat.setTopMargin(m_sheet.blockSpacing);
    m_afterBox = false;
    QString marker;
    QTextCharFormat markerFormat;
    if (item) {
        const MarkdownTextStyle &markerStyle = item->task ? m_sheet.checkbox : m_sheet.listBullet;
        markerFormat = charFormatOf(m_sheet, markerStyle);
        marker = item->text + QLatin1Char(' ');
        blockFormat.setTextIndent(-markerWidth(m_sheet, markerStyle, marker));
    }

    beginBlock(blockFormat, charFormat);
    m_wordLength = 0;
    if (item)
        m_cursor.insertText(marker, markerFormat);
}

void Renderer::beginBlock(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat)
{
    if (m_blockFresh) {
        m_cursor.setBlockFormat(blockFormat);
        m_cursor.setBlockCharFormat(charFormat);
    } else {
        m_cursor.insertBlock(blockFormat, charFormat);
    }
    m_blockFresh = false;
}

void Renderer::flushPendingMarker()
{
    const std::optional<ListMarker> item = m_containers.takeMarker();
    if (!item)
        return;
    const MarkdownTextStyle &style = item->task ? m_sheet.checkbox : m_sheet.listBullet;
    prepareOutput();
    QTextBlockFormat blockFormat = blockFormatOf(style, 0);
    blockFormat.setLeftMargin(listIndentOf(m_sheet, item->listLevel));
    if (m_afterBox)
        blockFormat.setTopMargin(m_sheet.blockSpacing);
    m_afterBox = false;
    const QString marker = item->text + QLatin1Char(' ');
    blockFormat.setTextIndent(-markerWidth(m_sheet, style, marker));
    const QTextCharFormat charFormat = charFormatOf(m_sheet, style);
    beginBlock(blockFormat, charFormat);
    m_cursor.insertText(marker, charFormat);
}

void Renderer::ensureLeafBlock()
{
    if (!m_leafPending)
        return;
    m_leafPending = false;
    startBlock(m_leafBlockFormat, m_formats.front());
}

void Renderer::insertText(const QString &text)
{
    if (text.isEmpty() || m_formats.empty())
        return;
    ensureLeafBlock();
    insertRaw(text, m_formats.back());
}

void Renderer::insertRaw(const QString &text, const QTextCharFormat &format)
{
    for (QChar c : text) {
        m_wordLength = breaksWord(c) ? 0 : m_wordLength + 1;
        if (m_wordLength > longestWrappedWord)
            m_breakAnywhere = true;
    }
    m_cursor.insertText(text, format);
}

// Boxes are one-cell tables with a background. The text engine paints a table's margins
// with its background too, so boxes have none: the space around them is the neighbouring
// blocks' margin, or a spacer line between two boxes.
void Renderer::openBox(QTextTableFormat format, const QColor &background)
{
    prepareOutput();
    flushPendingMarker();
    if (m_blockFresh && m_afterBox) {
        QTextBlockFormat spacer;
        spacer.setLineHeight(m_sheet.blockSpacing, QTextBlockFormat::FixedHeight);
        m_cursor.setBlockFormat(spacer);
        m_blockFresh = false;
    }
    if (!m_blockFresh)
        m_cursor.insertBlock();
    format.setLeftMargin(listIndent());
    format.setBackground(background);
    m_cursor.insertTable(1, 1, format);
    m_blockFresh = true;
    m_afterBox = false;
}

void Renderer::closeBox()
{
    prepareOutput();
    if (m_blockFresh && m_cursor.block().length() <= 1)
        collapseBlock(m_cursor);
    if (QTextTable *table = m_cursor.currentTable())
        m_cursor.setPosition(table->lastPosition() + 1);
    m_blockFresh = true;
    m_afterBox = true;
}

void Renderer::addTextBlock(const QString &text, const MarkdownTextStyle &style)
{
    startBlock(blockFormatOf(style, m_sheet.blockSpacing), charFormatOf(m_sheet, style));
    insertRaw(text, charFormatOf(m_sheet, style));
}

void Renderer::addCodeBlock(cmark_node *node)
{
    openBox(boxFormat(m_sheet), m_sheet.codeBackground);
    const QTextCharFormat charFormat = charFormatOf(m_sheet, m_sheet.code);
    const QTextBlockFormat blockFormat = blockFormatOf(m_sheet.code, 0);
    QString code = literalOf(node);
    if (code.endsWith(QLatin1Char('\n')))
        code.chop(1);
    // One block per line keeps the layout of a long listing incremental.
    qsizetype start = 0;
    m_containers.enterCodeBox();
    while (true) {
        const qsizetype end = code.indexOf(QLatin1Char('\n'), start);
        startBlock(blockFormat, charFormat);
        m_wordLength = 0;
        insertRaw(code.mid(start, end < 0 ? -1 : end - start), charFormat);
        if (end < 0)
            break;
        start = end + 1;
    }
    m_containers.exitCodeBox();
    closeBox();
}

void Renderer::addTable(cmark_node *table)
{
    prepareOutput();
    flushPendingMarker();
    int rows = 0;
    for (cmark_node *row = cmark_node_first_child(table); row; row = cmark_node_next(row))
        ++rows;
    const int columns = cmark_gfm_extensions_get_table_columns(table);
    const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(table);
    m_alignments.assign(alignments, alignments ? alignments + columns : alignments);
    if (rows == 0 || columns == 0) {
        m_table = nullptr;
        return;
    }
    QTextTableFormat format = tableFormat(m_sheet);
    if (m_afterBox)
        format.setTopMargin(m_sheet.blockSpacing);
    m_afterBox = false;
    format.setLeftMargin(listIndent());
    if (!m_blockFresh)
        m_cursor.insertBlock();
    m_table = m_cursor.insertTable(rows, columns, format);
    m_row = -1;
}

void Renderer::addPicture(cmark_node *image)
{
    const QString path = markdownPicturePath(QString::fromUtf8(cmark_node_get_url(image)));
    const QString title = QString::fromUtf8(cmark_node_get_title(image));
    const QString alt = extractTextFromElement(image).value_or(QString());
    log_debug(QStringLiteral("build markdown img ") + path + QStringLiteral(", ") +
              nullable(title, !title.isEmpty()) + QStringLiteral(", ") + alt);
    const MarkdownPicture picture{path, isGifPicturePath(path)};
    // Rich text cannot hold a view inside a table cell or in place of a link's text: such
    // pictures follow their table or their paragraph.
    if (m_table || m_linkDepth > 0)
        m_deferredPictures.push_back(picture);
    else
        emitPiece(MarkdownPiece::Picture, picture);
}

void Renderer::addLink(cmark_node *link)
{
    const std::optional<QString> text = extractTextFromElement(link);
    if (!text)
        return;
    const QString href = QString::fromUtf8(cmark_node_get_url(link));
    const QString title = QString::fromUtf8(cmark_node_get_title(link));
    log_debug(QStringLiteral("found element ") + *text + QStringLiteral(", ") + href +
              QStringLiteral(", ") + title);
    QTextCharFormat format = charFormatOf(m_sheet, m_sheet.link);
    format.setAnchor(true);
    format.setAnchorHref(markdownLinkAnchor(m_result.links.size()));
    m_result.links.append(MarkdownLink{*text, href, title});
    if (!text->isEmpty()) {
        ensureLeafBlock();
        insertRaw(*text, format);
    }
}

void Renderer::emitDeferredPictures()
{
    std::vector<MarkdownPicture> pictures;
    pictures.swap(m_deferredPictures);
    for (const MarkdownPicture &picture : pictures)
        emitPiece(MarkdownPiece::Picture, picture);
}

void Renderer::emitPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture)
{
    prepareOutput();
    flushPendingMarker();
    finishRun();
    MarkdownPiece piece;
    piece.kind = kind;
    piece.picture = picture;
    m_result.pieces.push_back(std::move(piece));
    startRun();
    if (m_inLeaf)
        m_leafPending = true;
}

void Renderer::enter(cmark_node *node)
{
    const cmark_node_type type = cmark_node_get_type(node);
    if (m_imageDepth > 0) {
        // A picture's children are its alt text, which is not drawn.
        if (type == CMARK_NODE_IMAGE)
            ++m_imageDepth;
        return;
    }
    if (m_linkDepth > 0) {
        if (type == CMARK_NODE_IMAGE) {
            addPicture(node);
            ++m_imageDepth;
        } else if (type == CMARK_NODE_LINK) {
            ++m_linkDepth;
        }
        return;
    }

    switch (type) {
    case CMARK_NODE_BLOCK_QUOTE: {
        const bool boxed = m_openQuoteBoxes.size() < size_t(maxQuoteBoxes);
        if (boxed) {
            openBox(quoteBoxFormat(m_sheet), m_sheet.blockquoteBackground);
            QTextTableFormat reopened = quoteBoxFormat(m_sheet);
            reopened.setLeftMargin(listIndent());
            m_openQuoteBoxes.push_back(reopened);
        }
        m_containers.enterQuote(boxed);
        return;
    }
    case CMARK_NODE_LIST:
        m_containers.enterList(cmark_node_get_list_type(node) == CMARK_ORDERED_LIST,
                               cmark_node_get_list_tight(node), cmark_node_get_list_start(node),
                               cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? ')' : '.');
        return;
    case CMARK_NODE_ITEM: {
        using Checkbox = MarkdownContainerStack::Checkbox;
        const Checkbox checkbox = !hasType(node, "tasklist") ? Checkbox::None
                                  : cmark_gfm_extensions_get_tasklist_item_checked(node)
                                      ? Checkbox::Checked
                                      : Checkbox::Open;
        flushPendingMarker();
        m_containers.enterItem(checkbox);
        return;
    }
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING: {
        splitLongRun();
        const bool heading = type == CMARK_NODE_HEADING;
        const MarkdownTextStyle &style =
            heading ? m_sheet.headings[qBound(1, cmark_node_get_heading_level(node), 6) - 1]
            : m_containers.quoteDepth() > 0 ? m_sheet.blockquote
                                            : m_sheet.paragraph;
        m_leafBlockFormat =
            blockFormatOf(style, m_containers.inTightItem() ? 0 : m_sheet.blockSpacing);
        m_formats.assign(1, charFormatOf(m_sheet, style));
        m_inLeaf = true;
        m_leafPending = true;
        return;
    }
    case CMARK_NODE_CODE_BLOCK:
        splitLongRun();
        addCodeBlock(node);
        return;
    case CMARK_NODE_HTML_BLOCK: {
        QString html = literalOf(node);
        while (html.endsWith(QLatin1Char('\n')))
            html.chop(1);
        addTextBlock(html.replace(QLatin1Char('\n'), lineSeparator), m_sheet.paragraph);
        return;
    }
    case CMARK_NODE_THEMATIC_BREAK:
        // Drawn by the view: the text engine misplaces its own rulers next to tables.
        emitPiece(MarkdownPiece::Rule, {});
        return;
    case CMARK_NODE_TEXT:
    case CMARK_NODE_HTML_INLINE:
        insertText(literalOf(node));
        return;
    case CMARK_NODE_CODE: {
        QTextCharFormat code = m_formats.empty() ? QTextCharFormat() : m_formats.back();
        code.merge(charFormatOf(m_sheet, m_sheet.code));
        code.setBackground(m_sheet.codeBackground);
        m_formats.push_back(code);
        insertText(literalOf(node));
        m_formats.pop_back();
        return;
    }
    case CMARK_NODE_SOFTBREAK:
        // Inside a block quote the text keeps its line breaks.
        insertText(m_containers.quoteDepth() > 0 ? QString(lineSeparator) : QStringLiteral(" "));
        return;
    case CMARK_NODE_LINEBREAK:
        insertText(QString(lineSeparator));
        return;
    case CMARK_NODE_EMPH:
    case CMARK_NODE_STRONG: {
        QTextCharFormat format = m_formats.empty() ? QTextCharFormat() : m_formats.back();
        if (type == CMARK_NODE_EMPH)
            format.setFontItalic(true);
        else
            format.setFontWeight(QFont::Bold);
        m_formats.push_back(format);
        return;
    }
    case CMARK_NODE_LINK:
        // The link is written when it ends, once its content (pictures included) is read.
        ++m_linkDepth;
        return;
    case CMARK_NODE_IMAGE:
        addPicture(node);
        ++m_imageDepth;
        return;
    default:
        break;
    }

    if (hasType(node, "strikethrough")) {
        QTextCharFormat format = m_formats.empty() ? QTextCharFormat() : m_formats.back();
        format.setFontStrikeOut(true);
        m_formats.push_back(format);
    } else if (hasType(node, "table")) {
        addTable(node);
    } else if (hasType(node, "table_row") || hasType(node, "table_header")) {
        ++m_row;
        m_column = -1;
        m_headerRow = hasType(node, "table_header");
    } else if (hasType(node, "table_cell") && m_table) {
        ++m_column;
        if (m_row >= m_table->rows() || m_column >= m_table->columns()) {
            m_formats.clear();
            return;
        }
        m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
        QTextBlockFormat blockFormat = blockFormatOf(m_sheet.paragraph, 0);
        const uint8_t alignment =
            size_t(m_column) < m_alignments.size() ? m_alignments[size_t(m_column)] : 0;
        blockFormat.setAlignment(alignment == 'c'   ? Qt::AlignHCenter
                                 : alignment == 'r' ? Qt::AlignRight
                                                    : Qt::AlignLeft);
        QTextCharFormat charFormat = charFormatOf(m_sheet, m_sheet.paragraph);
        if (m_headerRow)
            charFormat.setFontWeight(QFont::Bold);
        m_cursor.setBlockFormat(blockFormat);
        m_cursor.setBlockCharFormat(charFormat);
        m_blockFresh = false;
        m_wordLength = 0;
        m_formats.assign(1, charFormat);
        m_leafPending = false;
    }
}

void Renderer::exit(cmark_node *node)
{
    const cmark_node_type type = cmark_node_get_type(node);
    if (m_imageDepth > 0) {
        if (type == CMARK_NODE_IMAGE)
            --m_imageDepth;
        return;
    }
    if (m_linkDepth > 0) {
        if (type == CMARK_NODE_LINK && --m_linkDepth == 0)
            addLink(node);
        return;
    }

    switch (type) {
    case CMARK_NODE_BLOCK_QUOTE: {
        if (m_containers.exitQuote()) {
            m_openQuoteBoxes.pop_back();
            if (m_reopenPending)
                m_reopenPending = m_openQuoteBoxes.size() > 0; // never drawn: nothing to close
            else
                closeBox();
        }
        return;
    }
    case CMARK_NODE_LIST:
        m_containers.exitList();
        m_afterBox = true;
        return;
    case CMARK_NODE_ITEM:
        flushPendingMarker();
        m_containers.exitItem();
        return;
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING:
        m_inLeaf = false;
        m_leafPending = false;
        m_formats.clear();
        if (!m_table)
            emitDeferredPictures();
        return;
    case CMARK_NODE_EMPH:
    case CMARK_NODE_STRONG:
        if (!m_formats.empty())
            m_formats.pop_back();
        return;
    default:
        break;
    }

    if (hasType(node, "strikethrough")) {
        if (!m_formats.empty())
            m_formats.pop_back();
    } else if (hasType(node, "table")) {
        if (m_table) {
            m_cursor.setPosition(m_table->lastPosition() + 1);
            m_blockFresh = true;
        }
        m_table = nullptr;
        m_formats.clear();
        emitDeferredPictures();
    }
}

} // namespace

MarkdownRendering renderMarkdown(const QString &markdown, const MarkdownStyleSheet &sheet)
{
    const CmarkDocument document(markdown.toUtf8());
    return Renderer(sheet).run(document.root());
}

QString markdownLinkAnchor(qsizetype index)
{
    return QStringLiteral("link:") + QString::number(index);
}

qsizetype markdownLinkIndex(const QString &anchor)
{
    if (!anchor.startsWith(QLatin1String("link:")))
        return -1;
    bool ok = false;
    const qsizetype index = QStringView(anchor).mid(5).toLongLong(&ok);
    return ok && index >= 0 ? index : -1;
}
