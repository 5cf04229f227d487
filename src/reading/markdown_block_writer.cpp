#include "markdown_block_writer.h"

#include "markdown_formats.h"

namespace
{

// Quotes nested deeper than this are still parsed and shown, but drawn in the deepest box:
// deeper boxes would only push the text off the page, and the text layout recurses per box.
constexpr int maxQuoteBoxes = 8;
// Columns past this are not drawn: the page never scrolls sideways, so they would lie past
// the right edge of any window, and each cell costs layout time whether seen or not.
constexpr int maxTableColumns = 64;

} // namespace

MarkdownBlockWriter::MarkdownBlockWriter(const MarkdownStyleSheet &sheet)
    : m_sheet(sheet), m_formats(sheet), m_run(sheet.blockSpacing)
{
}

void MarkdownBlockWriter::enterQuote()
{
    const bool boxed = m_run.openQuoteBoxCount() < maxQuoteBoxes;
    if (boxed) {
        flushPendingMarker();
        m_run.openQuoteBox(indented(quoteBoxFormat(m_sheet)));
    }
    m_containers.enterQuote(boxed);
}

void MarkdownBlockWriter::exitQuote()
{
    if (m_containers.exitQuote())
        m_run.closeQuoteBox();
}

void MarkdownBlockWriter::enterList(bool ordered, bool tight, int start, char delimiter)
{
    m_containers.enterList(ordered, tight, start, delimiter);
}

void MarkdownBlockWriter::exitList()
{
    m_containers.exitList();
    m_run.requestGap();
}

void MarkdownBlockWriter::enterItem(MarkdownContainerStack::Checkbox checkbox)
{
    flushPendingMarker();
    m_containers.enterItem(checkbox);
}

void MarkdownBlockWriter::exitItem()
{
    flushPendingMarker();
    m_containers.exitItem();
}

const MarkdownTextStyle &MarkdownBlockWriter::paragraphStyle() const
{
    return inQuote() ? m_sheet.blockquote : m_sheet.paragraph;
}

qreal MarkdownBlockWriter::paragraphSpacing() const
{
    return m_containers.inTightItem() ? 0 : m_sheet.blockSpacing;
}

// An item draws its marker hanging in the first line of its content; an item whose content
// does not start with a line of its own draws the marker on a line alone.
void MarkdownBlockWriter::startBlock(const QTextBlockFormat &blockFormat,
                                     const QTextCharFormat &charFormat)
{
    std::optional<ListMarker> marker;
    if (m_containers.markerHangsHere())
        marker = m_containers.takeMarker();
    else
        flushPendingMarker();
    beginBlock(blockFormat, charFormat, m_containers.listLevel(), marker);
}

void MarkdownBlockWriter::flushPendingMarker()
{
    if (const std::optional<ListMarker> marker = m_containers.takeMarker()) {
        const MarkdownTextStyle &style = marker->task ? m_sheet.checkbox : m_sheet.listBullet;
        beginBlock(blockFormatOf(style, 0), m_formats.charFormat(style), marker->listLevel, marker);
    }
}

// Starts a block indented for `listLevel`, with a gap above it when it follows a box or a
// list, and with `marker` hanging left of its first line.
void MarkdownBlockWriter::beginBlock(QTextBlockFormat blockFormat,
                                     const QTextCharFormat &charFormat, int listLevel,
                                     const std::optional<ListMarker> &marker)
{
    blockFormat.setLeftMargin(listIndentOf(m_sheet, listLevel));
    if (m_run.takeGap())
        blockFormat.setTopMargin(m_sheet.blockSpacing);
    if (!marker) {
        m_run.beginBlock(blockFormat, charFormat);
        return;
    }
    const MarkdownTextStyle &style = marker->task ? m_sheet.checkbox : m_sheet.listBullet;
    const QString text = marker->text + QLatin1Char(' ');
    blockFormat.setTextIndent(-m_formats.markerWidth(style, text));
    blockFormat.setProperty(listItemProperty, true);
    m_run.beginBlock(blockFormat, charFormat);
    m_run.insertText(text, m_formats.charFormat(style));
}

void MarkdownBlockWriter::insertText(const QString &text, const QTextCharFormat &format)
{
    m_run.insertText(text, format);
}

void MarkdownBlockWriter::addCodeBlock(QString code)
{
    m_run.splitIfLong();
    QTextTableFormat box = indented(boxFormat(m_sheet));
    box.setBackground(m_sheet.codeBackground);
    flushPendingMarker();
    m_run.openBox(box);
    const QTextCharFormat charFormat = m_formats.charFormat(m_sheet.code);
    const QTextBlockFormat blockFormat = blockFormatOf(m_sheet.code, 0);
    if (code.endsWith(QLatin1Char('\n')))
        code.chop(1);
    // One block per line keeps the layout of a long listing incremental.
    m_containers.enterCodeBox();
    qsizetype start = 0;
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

// Shown as its text, with its line breaks.
void MarkdownBlockWriter::addHtmlBlock(QString html)
{
    while (html.endsWith(QLatin1Char('\n')))
        html.chop(1);
    html.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    const QTextCharFormat charFormat = m_formats.charFormat(m_sheet.paragraph);
    startBlock(blockFormatOf(m_sheet.paragraph, m_sheet.blockSpacing), charFormat);
    m_run.insertText(html, charFormat);
}

void MarkdownBlockWriter::addPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture)
{
    flushPendingMarker();
    m_run.addPiece(kind, picture);
}

void MarkdownBlockWriter::openTable(int rows, int columns, std::vector<uint8_t> alignments)
{
    flushPendingMarker();
    m_alignments = std::move(alignments);
    if (rows == 0 || columns == 0)
        return;
    QTextTableFormat format = tableFormat(m_sheet);
    if (m_run.takeGap())
        format.setTopMargin(m_sheet.blockSpacing);
    m_run.openTable(rows, qMin(columns, maxTableColumns), indented(format));
    m_row = -1;
}

void MarkdownBlockWriter::enterRow(bool header)
{
    ++m_row;
    m_column = -1;
    m_headerRow = header;
}

std::optional<QTextCharFormat> MarkdownBlockWriter::enterCell()
{
    ++m_column;
    QTextBlockFormat blockFormat = blockFormatOf(m_sheet.paragraph, 0);
    const uint8_t alignment =
        size_t(m_column) < m_alignments.size() ? m_alignments[size_t(m_column)] : 0;
    blockFormat.setAlignment(alignment == 'c'   ? Qt::AlignHCenter
                             : alignment == 'r' ? Qt::AlignRight
                                                : Qt::AlignLeft);
    QTextCharFormat charFormat = m_formats.charFormat(m_sheet.paragraph);
    if (m_headerRow)
        charFormat.setFontWeight(QFont::Bold);
    if (!m_run.enterCell(m_row, m_column, blockFormat, charFormat))
        return std::nullopt;
    return charFormat;
}

QTextTableFormat MarkdownBlockWriter::indented(QTextTableFormat format) const
{
    format.setLeftMargin(listIndentOf(m_sheet, m_containers.listLevel()));
    return format;
}
