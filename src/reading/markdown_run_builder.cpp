#include "markdown_run_builder.h"

#include <QTextTable>

namespace
{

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

} // namespace

MarkdownRunBuilder::MarkdownRunBuilder(qreal blockSpacing) : m_blockSpacing(blockSpacing)
{
    startRun();
}

void MarkdownRunBuilder::startRun()
{
    m_document = std::make_unique<QTextDocument>();
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    m_cursor = QTextCursor(m_document.get());
    m_blockFresh = true;
    m_gapPending = false;
    m_breakAnywhere = false;
    m_wordLength = 0;
    m_reopenPending = !m_openQuoteBoxes.empty();
}

void MarkdownRunBuilder::finishRun()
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
        m_pieces.push_back(std::move(piece));
    }
    m_document.reset();
}

void MarkdownRunBuilder::splitIfLong()
{
    if (m_table || m_document->characterCount() < runSplitCharacters)
        return;
    finishRun();
    startRun();
}

void MarkdownRunBuilder::addPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture)
{
    prepare();
    finishRun();
    MarkdownPiece piece;
    piece.kind = kind;
    piece.picture = picture;
    m_pieces.push_back(std::move(piece));
    startRun();
}

std::vector<MarkdownPiece> MarkdownRunBuilder::finish()
{
    finishRun();
    return std::move(m_pieces);
}

void MarkdownRunBuilder::prepare()
{
    if (!m_reopenPending)
        return;
    m_reopenPending = false;
    for (const QTextTableFormat &format : m_openQuoteBoxes) {
        if (!m_blockFresh)
            m_cursor.insertBlock();
        m_cursor.insertTable(1, 1, format);
        m_blockFresh = true;
    }
}

void MarkdownRunBuilder::beginBlock(const QTextBlockFormat &blockFormat,
                                    const QTextCharFormat &charFormat)
{
    prepare();
    if (m_blockFresh) {
        m_cursor.setBlockFormat(blockFormat);
        m_cursor.setBlockCharFormat(charFormat);
    } else {
        m_cursor.insertBlock(blockFormat, charFormat);
    }
    m_blockFresh = false;
    m_wordLength = 0;
}

void MarkdownRunBuilder::insertText(const QString &text, const QTextCharFormat &format)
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
void MarkdownRunBuilder::openBox(const QTextTableFormat &format)
{
    prepare();
    if (m_blockFresh && m_gapPending) {
        QTextBlockFormat spacer;
        spacer.setLineHeight(m_blockSpacing, QTextBlockFormat::FixedHeight);
        m_cursor.setBlockFormat(spacer);
        m_blockFresh = false;
    }
    if (!m_blockFresh)
        m_cursor.insertBlock();
    m_cursor.insertTable(1, 1, format);
    m_blockFresh = true;
    m_gapPending = false;
}

void MarkdownRunBuilder::closeBox()
{
    prepare();
    if (m_blockFresh && m_cursor.block().length() <= 1)
        collapseBlock(m_cursor);
    if (QTextTable *table = m_cursor.currentTable())
        m_cursor.setPosition(table->lastPosition() + 1);
    m_blockFresh = true;
    m_gapPending = true;
}

void MarkdownRunBuilder::openQuoteBox(const QTextTableFormat &format)
{
    openBox(format);
    m_openQuoteBoxes.push_back(format);
}

void MarkdownRunBuilder::closeQuoteBox()
{
    m_openQuoteBoxes.pop_back();
    if (m_reopenPending)
        m_reopenPending = !m_openQuoteBoxes.empty(); // never drawn: nothing to close
    else
        closeBox();
}

void MarkdownRunBuilder::openTable(int rows, int columns, const QTextTableFormat &format)
{
    prepare();
    if (!m_blockFresh)
        m_cursor.insertBlock();
    m_table = m_cursor.insertTable(rows, columns, format);
}

bool MarkdownRunBuilder::enterCell(int row, int column, const QTextBlockFormat &blockFormat,
                                   const QTextCharFormat &charFormat)
{
    if (!m_table || row >= m_table->rows() || column >= m_table->columns())
        return false;
    m_cursor = m_table->cellAt(row, column).firstCursorPosition();
    m_cursor.setBlockFormat(blockFormat);
    m_cursor.setBlockCharFormat(charFormat);
    m_blockFresh = false;
    m_wordLength = 0;
    return true;
}

void MarkdownRunBuilder::closeTable()
{
    if (!m_table)
        return;
    m_cursor.setPosition(m_table->lastPosition() + 1);
    m_blockFresh = true;
    m_table = nullptr;
}
