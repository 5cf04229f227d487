#include "markdown_renderer.h"

#include "cmark_document.h"
#include "link_text.h"
#include "logservice.h"
#include "markdown_container_stack.h"
#include "markdown_formats.h"
#include "markdown_picture.h"
#include "markdown_run_builder.h"

#include <cmark-gfm-core-extensions.h>

namespace
{

// Quotes nested deeper than this are still parsed and shown, but drawn in the deepest box:
// deeper boxes would only push the text off the page, and the text layout recurses per box.
constexpr int maxQuoteBoxes = 8;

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
    explicit Renderer(const MarkdownStyleSheet &sheet) : m_sheet(sheet), m_run(sheet.blockSpacing)
    {
    }

    MarkdownRendering run(cmark_node *root);

private:
    void enter(cmark_node *node);
    void exit(cmark_node *node);

    void startBlock(QTextBlockFormat blockFormat, const QTextCharFormat &charFormat);
    void flushPendingMarker();
    void ensureLeafBlock();
    void insertText(const QString &text);
    void openBox(QTextTableFormat format, const QColor &background);
    void addPicture(cmark_node *image);
    void addLink(cmark_node *link);
    void emitDeferredPictures();
    void emitPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture);
    void addTable(cmark_node *table);
    void addCodeBlock(cmark_node *node);
    void addTextBlock(const QString &text, const MarkdownTextStyle &style);

    qreal listIndent() const { return listIndentOf(m_sheet, m_containers.listLevel()); }

    const MarkdownStyleSheet &m_sheet;
    MarkdownRunBuilder m_run;
    MarkdownContainerStack m_containers;
    QList<MarkdownLink> m_links;

    // The paragraph, heading or table cell being filled.
    bool m_inLeaf = false;
    bool m_leafPending = false;
    QTextBlockFormat m_leafBlockFormat;
    std::vector<QTextCharFormat> m_formats;

    int m_linkDepth = 0;
    int m_imageDepth = 0;

    // Table state: pictures inside cells are shown after the table.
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
    return MarkdownRendering{m_run.finish(), std::move(m_links)};
}

void Renderer::startBlock(QTextBlockFormat blockFormat, const QTextCharFormat &charFormat)
{
    // An item draws its marker hanging in the first line of its content; an item whose
    // content does not start with a line of its own draws the marker on a line alone.
    std::optional<ListMarker> item;
    if (m_containers.markerHangsHere())
        item = m_containers.takeMarker();
    else
        flushPendingMarker();

    blockFormat.setLeftMargin(listIndent());
    if (m_run.takeGap())
        blockFormat.setTopMargin(m_sheet.blockSpacing);
    QString marker;
    QTextCharFormat markerFormat;
    if (item) {
        const MarkdownTextStyle &markerStyle = item->task ? m_sheet.checkbox : m_sheet.listBullet;
        markerFormat = charFormatOf(m_sheet, markerStyle);
        marker = item->text + QLatin1Char(' ');
        blockFormat.setTextIndent(-markerWidth(m_sheet, markerStyle, marker));
    }

    m_run.beginBlock(blockFormat, charFormat);
    if (item)
        m_run.insertText(marker, markerFormat);
}

void Renderer::flushPendingMarker()
{
    const std::optional<ListMarker> item = m_containers.takeMarker();
    if (!item)
        return;
    const MarkdownTextStyle &style = item->task ? m_sheet.checkbox : m_sheet.listBullet;
    QTextBlockFormat blockFormat = blockFormatOf(style, 0);
    blockFormat.setLeftMargin(listIndentOf(m_sheet, item->listLevel));
    if (m_run.takeGap())
        blockFormat.setTopMargin(m_sheet.blockSpacing);
    const QString marker = item->text + QLatin1Char(' ');
    blockFormat.setTextIndent(-markerWidth(m_sheet, style, marker));
    const QTextCharFormat charFormat = charFormatOf(m_sheet, style);
    m_run.beginBlock(blockFormat, charFormat);
    m_run.insertText(marker, charFormat);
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
    m_run.insertText(text, m_formats.back());
}

void Renderer::openBox(QTextTableFormat format, const QColor &background)
{
    flushPendingMarker();
    format.setLeftMargin(listIndent());
    format.setBackground(background);
    m_run.openBox(format);
}

void Renderer::addTextBlock(const QString &text, const MarkdownTextStyle &style)
{
    startBlock(blockFormatOf(style, m_sheet.blockSpacing), charFormatOf(m_sheet, style));
    m_run.insertText(text, charFormatOf(m_sheet, style));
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
        m_run.insertText(code.mid(start, end < 0 ? -1 : end - start), charFormat);
        if (end < 0)
            break;
        start = end + 1;
    }
    m_containers.exitCodeBox();
    m_run.closeBox();
}

void Renderer::addTable(cmark_node *table)
{
    flushPendingMarker();
    int rows = 0;
    for (cmark_node *row = cmark_node_first_child(table); row; row = cmark_node_next(row))
        ++rows;
    const int columns = cmark_gfm_extensions_get_table_columns(table);
    const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(table);
    m_alignments.assign(alignments, alignments ? alignments + columns : alignments);
    if (rows == 0 || columns == 0)
        return;
    QTextTableFormat format = tableFormat(m_sheet);
    if (m_run.takeGap())
        format.setTopMargin(m_sheet.blockSpacing);
    format.setLeftMargin(listIndent());
    m_run.openTable(rows, columns, format);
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
    if (m_run.inTable() || m_linkDepth > 0)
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
    format.setAnchorHref(markdownLinkAnchor(m_links.size()));
    m_links.append(MarkdownLink{*text, href, title});
    if (!text->isEmpty()) {
        ensureLeafBlock();
        m_run.insertText(*text, format);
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
    flushPendingMarker();
    m_run.addPiece(kind, picture);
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
        const bool boxed = m_run.openQuoteBoxCount() < maxQuoteBoxes;
        if (boxed) {
            flushPendingMarker();
            QTextTableFormat box = quoteBoxFormat(m_sheet);
            box.setLeftMargin(listIndent());
            m_run.openQuoteBox(box);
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
        m_run.splitIfLong();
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
        m_run.splitIfLong();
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
    } else if (hasType(node, "table_cell") && m_run.inTable()) {
        ++m_column;
        QTextBlockFormat blockFormat = blockFormatOf(m_sheet.paragraph, 0);
        const uint8_t alignment =
            size_t(m_column) < m_alignments.size() ? m_alignments[size_t(m_column)] : 0;
        blockFormat.setAlignment(alignment == 'c'   ? Qt::AlignHCenter
                                 : alignment == 'r' ? Qt::AlignRight
                                                    : Qt::AlignLeft);
        QTextCharFormat charFormat = charFormatOf(m_sheet, m_sheet.paragraph);
        if (m_headerRow)
            charFormat.setFontWeight(QFont::Bold);
        if (!m_run.enterCell(m_row, m_column, blockFormat, charFormat)) {
            m_formats.clear();
            return;
        }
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
        if (m_containers.exitQuote())
            m_run.closeQuoteBox();
        return;
    }
    case CMARK_NODE_LIST:
        m_containers.exitList();
        m_run.requestGap();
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
        if (!m_run.inTable())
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
        m_run.closeTable();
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
