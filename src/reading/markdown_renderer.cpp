#include "markdown_renderer.h"

#include "background_work.h"
#include "cjk_punctuation.h"
#include "cmark_document.h"
#include "link_text.h"
#include "logservice.h"
#include "markdown_block_writer.h"
#include "markdown_formats.h"
#include "markdown_picture.h"

#include <cmark-gfm-core-extensions.h>

namespace
{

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

bool isBlock(cmark_node *node)
{
    return (cmark_node_get_type(node) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK;
}

// The side that the text after `node` in its paragraph shows: the first letter of the next
// few nodes with text. A few, because a mark's side is found by its nearest letter, and a
// hostile paragraph of nodes without letters must not make each look at all the rest.
CjkPunctuation::Side sideAfter(cmark_node *node)
{
    constexpr int nodesLookedAt = 8;
    cmark_node *at = node;
    for (int looked = 0; looked < nodesLookedAt; ++looked) {
        cmark_node *next = cmark_node_next(at);
        while (!next) {
            at = cmark_node_parent(at);
            if (!at || isBlock(at))
                return CjkPunctuation::Side::None;
            next = cmark_node_next(at);
        }
        at = next;
        while (cmark_node_first_child(at))
            at = cmark_node_first_child(at);
        if (const char *literal = cmark_node_get_literal(at)) {
            const CjkPunctuation::Side side = CjkPunctuation::firstSide(QString::fromUtf8(literal));
            if (side != CjkPunctuation::Side::None)
                return side;
        }
    }
    return CjkPunctuation::Side::None;
}

// Reads the document's nodes in order and hands blocks to the block writer, while it keeps
// the inline content (text in its character formats, links and pictures) itself.
class Renderer
{
public:
    Renderer(const MarkdownStyleSheet &sheet, qsizetype firstLink, const MarkdownLog &log)
        : m_sheet(sheet), m_log(log), m_firstLink(firstLink), m_blocks(sheet)
    {
    }

    // Renders the top-level blocks from `first` up to `end`.
    MarkdownRendering run(cmark_node *first, cmark_node *end, size_t pieceLimit);

private:
    void enter(cmark_node *node);
    void exit(cmark_node *node);
    void enterExtension(cmark_node *node);
    void exitExtension(cmark_node *node);

    void enterList(cmark_node *list);
    void enterItem(cmark_node *item);
    void enterLeaf(cmark_node *node);
    void exitLeaf();
    void enterTable(cmark_node *table);
    void enterCell();
    void exitTable();
    void addCodeSpan(cmark_node *node);
    void addPicture(cmark_node *image);
    void addLink(cmark_node *link);
    void addPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture = {});
    void emitDeferredPictures();

    void ensureLeafBlock();
    void insertText(const QString &text, cmark_node *node = nullptr);
    // Writes text in `format`, the punctuation it shares with Chinese set in the CJK face
    // where it stands in Chinese text.
    void writeText(const QString &text, const QTextCharFormat &format, cmark_node *node);
    void pushFormat(void (*change)(QTextCharFormat &));
    void popFormat();

    void log(const QString &line) const;

    const MarkdownStyleSheet &m_sheet;
    const MarkdownLog &m_log;
    const qsizetype m_firstLink; // the number of the first link, counted in the whole document
    MarkdownBlockWriter m_blocks;
    QList<MarkdownLink> m_links;

    // The paragraph, heading or table cell being filled.
    bool m_inLeaf = false;
    bool m_leafPending = false;
    QTextBlockFormat m_leafBlockFormat;
    std::vector<QTextCharFormat> m_formats;
    // What the text so far in the paragraph or cell ends with, for the punctuation after it.
    CjkPunctuation::Side m_side = CjkPunctuation::Side::None;

    int m_linkDepth = 0;
    int m_imageDepth = 0;
    // Pictures inside a table or a link, shown after the table or the link's paragraph.
    std::vector<MarkdownPicture> m_deferredPictures;
};

MarkdownRendering Renderer::run(cmark_node *first, cmark_node *end, size_t pieceLimit)
{
    for (cmark_node *block = first; block && block != end && m_blocks.pieceCount() < pieceLimit;
         block = cmark_node_next(block)) {
        for (const CmarkStep &step : CmarkWalk(block)) {
            // One list or quote may hold the whole document: the limit holds inside it too.
            // The run left open is cut off with the pieces past the limit.
            if (m_blocks.pieceCount() >= pieceLimit || background_work::stopRequested())
                break;
            if (step.entering())
                enter(step.node);
            else
                exit(step.node);
        }
    }
    return MarkdownRendering{m_blocks.finish(), std::move(m_links)};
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
    case CMARK_NODE_BLOCK_QUOTE:
        m_blocks.enterQuote();
        break;
    case CMARK_NODE_LIST:
        enterList(node);
        break;
    case CMARK_NODE_ITEM:
        enterItem(node);
        break;
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING:
        enterLeaf(node);
        break;
    case CMARK_NODE_CODE_BLOCK:
        m_blocks.addCodeBlock(literalOf(node));
        break;
    case CMARK_NODE_HTML_BLOCK:
        m_blocks.addHtmlBlock(literalOf(node));
        break;
    case CMARK_NODE_THEMATIC_BREAK:
        // Drawn by the view: the text engine misplaces its own rulers next to tables.
        addPiece(MarkdownPiece::Rule);
        break;
    case CMARK_NODE_TEXT:
    case CMARK_NODE_HTML_INLINE:
        insertText(literalOf(node), node);
        break;
    case CMARK_NODE_CODE:
        addCodeSpan(node);
        break;
    case CMARK_NODE_SOFTBREAK:
        // Inside a block quote the text keeps its line breaks.
        insertText(m_blocks.inQuote() ? QString(lineSeparator) : QStringLiteral(" "));
        break;
    case CMARK_NODE_LINEBREAK:
        insertText(QString(lineSeparator));
        break;
    case CMARK_NODE_EMPH:
        pushFormat([](QTextCharFormat &format) { format.setFontItalic(true); });
        break;
    case CMARK_NODE_STRONG:
        pushFormat([](QTextCharFormat &format) { format.setFontWeight(QFont::Bold); });
        break;
    case CMARK_NODE_LINK:
        // The link is written when it ends, once its content (pictures included) is read.
        ++m_linkDepth;
        break;
    case CMARK_NODE_IMAGE:
        addPicture(node);
        ++m_imageDepth;
        break;
    default:
        enterExtension(node);
        break;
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
    case CMARK_NODE_BLOCK_QUOTE:
        m_blocks.exitQuote();
        break;
    case CMARK_NODE_LIST:
        m_blocks.exitList();
        break;
    case CMARK_NODE_ITEM:
        m_blocks.exitItem();
        break;
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING:
        exitLeaf();
        break;
    case CMARK_NODE_EMPH:
    case CMARK_NODE_STRONG:
        popFormat();
        break;
    default:
        exitExtension(node);
        break;
    }
}

// The node types of the extensions are only known by name.
void Renderer::enterExtension(cmark_node *node)
{
    if (hasType(node, "strikethrough"))
        pushFormat([](QTextCharFormat &format) { format.setFontStrikeOut(true); });
    else if (hasType(node, "table"))
        enterTable(node);
    else if (hasType(node, "table_row") || hasType(node, "table_header"))
        m_blocks.enterRow(hasType(node, "table_header"));
    else if (hasType(node, "table_cell"))
        enterCell();
}

void Renderer::exitExtension(cmark_node *node)
{
    if (hasType(node, "strikethrough"))
        popFormat();
    else if (hasType(node, "table"))
        exitTable();
}

void Renderer::enterList(cmark_node *list)
{
    m_blocks.enterList(cmark_node_get_list_type(list) == CMARK_ORDERED_LIST,
                       cmark_node_get_list_tight(list), cmark_node_get_list_start(list),
                       cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ')' : '.');
}

void Renderer::enterItem(cmark_node *item)
{
    using Checkbox = MarkdownContainerStack::Checkbox;
    m_blocks.enterItem(!hasType(item, "tasklist")                             ? Checkbox::None
                       : cmark_gfm_extensions_get_tasklist_item_checked(item) ? Checkbox::Checked
                                                                              : Checkbox::Open);
}

void Renderer::enterLeaf(cmark_node *node)
{
    m_blocks.splitIfLong();
    const MarkdownTextStyle &style =
        cmark_node_get_type(node) == CMARK_NODE_HEADING
            ? m_sheet.headings[qBound(1, cmark_node_get_heading_level(node), 6) - 1]
            : m_blocks.paragraphStyle();
    m_leafBlockFormat = blockFormatOf(style, m_blocks.paragraphSpacing());
    if (cmark_node_get_type(node) == CMARK_NODE_HEADING)
        m_leafBlockFormat.setHeadingLevel(qBound(1, cmark_node_get_heading_level(node), 6));
    m_formats.assign(1, m_blocks.formats().charFormat(style));
    m_side = CjkPunctuation::Side::None;
    m_inLeaf = true;
    m_leafPending = true;
}

void Renderer::exitLeaf()
{
    m_inLeaf = false;
    m_leafPending = false;
    m_formats.clear();
    if (!m_blocks.inTable())
        emitDeferredPictures();
}

void Renderer::enterTable(cmark_node *table)
{
    int rows = 0;
    for (cmark_node *row = cmark_node_first_child(table); row; row = cmark_node_next(row))
        ++rows;
    const int columns = cmark_gfm_extensions_get_table_columns(table);
    const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(table);
    m_blocks.openTable(
        rows, columns,
        std::vector<uint8_t>(alignments, alignments ? alignments + columns : alignments));
}

void Renderer::enterCell()
{
    if (!m_blocks.inTable())
        return;
    m_side = CjkPunctuation::Side::None;
    if (const std::optional<QTextCharFormat> format = m_blocks.enterCell()) {
        m_formats.assign(1, *format);
        m_leafPending = false;
    } else {
        m_formats.clear();
    }
}

void Renderer::exitTable()
{
    m_blocks.closeTable();
    m_formats.clear();
    emitDeferredPictures();
}

void Renderer::addCodeSpan(cmark_node *node)
{
    QTextCharFormat code = m_formats.empty() ? QTextCharFormat() : m_formats.back();
    code.merge(m_blocks.formats().charFormat(m_sheet.code));
    code.setBackground(m_sheet.codeBackground);
    m_formats.push_back(code);
    insertText(literalOf(node), node);
    m_formats.pop_back();
}

void Renderer::addPicture(cmark_node *image)
{
    const QString path = markdownPicturePath(QString::fromUtf8(cmark_node_get_url(image)));
    const QString title = QString::fromUtf8(cmark_node_get_title(image));
    const QString alt = extractTextFromElement(image).value_or(QString());
    log(QStringLiteral("build markdown img ") + path + QStringLiteral(", ") +
        nullable(title, !title.isEmpty()) + QStringLiteral(", ") + alt);
    const MarkdownPicture picture{path, isGifPicturePath(path), alt};
    // Rich text cannot hold a view inside a table cell or in place of a link's text: such
    // pictures follow their table or their paragraph.
    if (m_blocks.inTable() || m_linkDepth > 0)
        m_deferredPictures.push_back(picture);
    else
        addPiece(MarkdownPiece::Picture, picture);
}

void Renderer::addLink(cmark_node *link)
{
    const std::optional<QString> text = extractTextFromElement(link);
    if (!text)
        return;
    const QString href = QString::fromUtf8(cmark_node_get_url(link));
    const QString title = QString::fromUtf8(cmark_node_get_title(link));
    log(QStringLiteral("found element ") + *text + QStringLiteral(", ") + href +
        QStringLiteral(", ") + title);
    QTextCharFormat format = m_blocks.formats().charFormat(m_sheet.link);
    format.setAnchor(true);
    format.setAnchorHref(markdownLinkAnchor(m_firstLink + m_links.size()));
    m_links.append(MarkdownLink{*text, href, title});
    if (!text->isEmpty()) {
        ensureLeafBlock();
        writeText(*text, format, link);
    }
}

void Renderer::addPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture)
{
    m_blocks.addPiece(kind, picture);
    if (m_inLeaf)
        m_leafPending = true;
}

void Renderer::emitDeferredPictures()
{
    std::vector<MarkdownPicture> pictures;
    pictures.swap(m_deferredPictures);
    for (const MarkdownPicture &picture : pictures)
        addPiece(MarkdownPiece::Picture, picture);
}

void Renderer::ensureLeafBlock()
{
    if (!m_leafPending)
        return;
    m_leafPending = false;
    m_blocks.startBlock(m_leafBlockFormat, m_formats.front());
}

void Renderer::insertText(const QString &text, cmark_node *node)
{
    if (text.isEmpty() || m_formats.empty())
        return;
    ensureLeafBlock();
    writeText(text, m_formats.back(), node);
}

void Renderer::writeText(const QString &text, const QTextCharFormat &format, cmark_node *node)
{
    const CjkPunctuation::Side before = m_side;
    m_side = CjkPunctuation::lastSide(text, before);
    if (!CjkPunctuation::hasSharedMark(text)) {
        m_blocks.insertText(text, format);
        return;
    }
    const CjkPunctuation::Side after = node ? sideAfter(node) : CjkPunctuation::Side::None;
    const QList<CjkPunctuation::Run> runs = CjkPunctuation::runs(text, before, after);
    if (runs.size() == 1 && !runs.constFirst().cjk) {
        m_blocks.insertText(text, format);
        return;
    }
    QTextCharFormat cjk = format;
    cjk.setFontFamilies(QStringList{m_sheet.cjkFontFamily} + format.fontFamilies().toStringList());
    for (const CjkPunctuation::Run &run : runs)
        m_blocks.insertText(text.mid(run.start, run.length), run.cjk ? cjk : format);
}

void Renderer::log(const QString &line) const
{
    if (m_log)
        m_log(line);
    else
        log_debug(line);
}

void Renderer::pushFormat(void (*change)(QTextCharFormat &))
{
    QTextCharFormat format = m_formats.empty() ? QTextCharFormat() : m_formats.back();
    change(format);
    m_formats.push_back(format);
}

void Renderer::popFormat()
{
    if (!m_formats.empty())
        m_formats.pop_back();
}

} // namespace

MarkdownRendering renderMarkdownBlocks(cmark_node *first, cmark_node *end,
                                       const MarkdownStyleSheet &sheet, qsizetype firstLink,
                                       const MarkdownLog &log, size_t pieceLimit)
{
    return Renderer(sheet, firstLink, log).run(first, end, pieceLimit);
}

MarkdownRendering renderMarkdown(const QString &markdown, const MarkdownStyleSheet &sheet,
                                 const MarkdownLog &log)
{
    const CmarkDocument document(markdown.toUtf8());
    MarkdownRendering rendering =
        renderMarkdownBlocks(cmark_node_first_child(document.root()), nullptr, sheet, 0, log);
    for (MarkdownPiece &piece : rendering.pieces) {
        if (piece.script)
            piece.text = piece.script->makeDocument();
    }
    return rendering;
}
