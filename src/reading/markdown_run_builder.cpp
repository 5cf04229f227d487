#include "markdown_run_builder.h"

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

} // namespace

MarkdownRunBuilder::MarkdownRunBuilder(qreal blockSpacing) : m_blockSpacing(blockSpacing)
{
    startRun();
}

void MarkdownRunBuilder::startRun()
{
    m_script = std::make_shared<MarkdownRunScript>();
    m_characters = 1; // an empty document holds its first block's end
    m_empty = true;
    m_blockFresh = true;
    m_gapPending = false;
    m_breakAnywhere = false;
    m_wordLength = 0;
    m_reopenPending = !m_openQuoteBoxes.empty();
}

void MarkdownRunBuilder::record(MarkdownRunScript::Step step)
{
    using Kind = MarkdownRunScript::Kind;
    switch (step.kind) {
    case Kind::InsertBlock:
    case Kind::BreakBlock:
        m_characters += 1;
        m_empty = false;
        break;
    case Kind::InsertText:
        m_characters += int(step.text.size());
        m_empty = m_empty && step.text.isEmpty();
        break;
    case Kind::InsertBox:
        m_characters += 2;
        m_empty = false;
        break;
    case Kind::OpenTable:
        m_characters += step.row * step.column + 1;
        m_empty = false;
        break;
    default:
        break;
    }
    m_script->add(std::move(step));
}

// The empty block a finished box leaves behind would add a blank line: it is collapsed.
void MarkdownRunBuilder::finishRun()
{
    if (m_blockFresh)
        record({MarkdownRunScript::Kind::CollapseBlock});
    if (!m_empty) {
        MarkdownPiece piece;
        piece.script = std::move(m_script);
        piece.breakAnywhere = m_breakAnywhere;
        m_pieces.push_back(std::move(piece));
    }
    m_script.reset();
}

void MarkdownRunBuilder::splitIfLong()
{
    if (inTable() || m_characters < runSplitCharacters)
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
            record({MarkdownRunScript::Kind::BreakBlock});
        record({MarkdownRunScript::Kind::InsertBox, {}, format});
        m_blockFresh = true;
    }
}

void MarkdownRunBuilder::beginBlock(const QTextBlockFormat &blockFormat,
                                    const QTextCharFormat &charFormat)
{
    prepare();
    record({m_blockFresh ? MarkdownRunScript::Kind::SetBlock : MarkdownRunScript::Kind::InsertBlock,
            {},
            blockFormat,
            charFormat});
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
    record({MarkdownRunScript::Kind::InsertText, text, {}, format});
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
        record({MarkdownRunScript::Kind::SetSpacer, {}, spacer});
        m_blockFresh = false;
    }
    if (!m_blockFresh)
        record({MarkdownRunScript::Kind::BreakBlock});
    record({MarkdownRunScript::Kind::InsertBox, {}, format});
    m_blockFresh = true;
    m_gapPending = false;
}

void MarkdownRunBuilder::closeBox()
{
    prepare();
    if (m_blockFresh)
        record({MarkdownRunScript::Kind::CollapseBlock});
    record({MarkdownRunScript::Kind::LeaveBox});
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
        record({MarkdownRunScript::Kind::BreakBlock});
    record({MarkdownRunScript::Kind::OpenTable, {}, format, {}, rows, columns});
    m_tableRows = rows;
    m_tableColumns = columns;
}

bool MarkdownRunBuilder::enterCell(int row, int column, const QTextBlockFormat &blockFormat,
                                   const QTextCharFormat &charFormat)
{
    if (!inTable() || row >= m_tableRows || column >= m_tableColumns)
        return false;
    record({MarkdownRunScript::Kind::EnterCell, {}, blockFormat, charFormat, row, column});
    m_blockFresh = false;
    m_wordLength = 0;
    return true;
}

void MarkdownRunBuilder::closeTable()
{
    if (!inTable())
        return;
    record({MarkdownRunScript::Kind::CloseTable});
    m_blockFresh = true;
    m_tableRows = 0;
    m_tableColumns = 0;
}
