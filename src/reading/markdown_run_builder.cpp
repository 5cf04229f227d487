#include "markdown_run_builder.h"

#include <QTextCursor>
#include <QTextDocument>

namespace
{

// A run of text longer than this is continued in a new run at the next block: the view's
// text items build their scene in time that grows faster than their length.
constexpr int runSplitCharacters = 16 * 1024;
// The same for a run of many short blocks (a long list): the text item's cost grows with its
// blocks as well as with its characters.
constexpr int runSplitBlocks = 256;
// A block still growing past this is continued in a new run at its next blank.
constexpr int runBlockCharacters = 64 * 1024;
constexpr int longestWrappedWord = 1000;
// The most characters of one word a run holds: laying out a word wrapped anywhere still
// costs more than its length, and the rest goes on in the next run.
constexpr int wordCharactersPerRun = 4 * 1024;
// A run of more runs of text than this (links, emphasis, code) is continued in a new run at
// the next block, and a block of as many at its next blank: a text item lays out a block in
// time that grows faster than its runs.
constexpr int runsPerRun = 512;
// Without a blank it is continued at the next run after four times as many.
constexpr int runsPerRunUnbroken = 4 * runsPerRun;
// A table of more cells than this is drawn in groups of rows of about this many cells,
// each group a run of its own.
constexpr int cellsPerTableGroup = 200;

// Whether `c` ends a word for line breaking: a blank, or CJK text, which breaks between
// any two characters. A character written as two units ends with its second.
bool breaksWord(QChar c)
{
    return c.isSpace() || (c.unicode() >= 0x2E80 && !c.isHighSurrogate());
}

// About how far text advances, in ems: CJK characters are square, others about half as
// wide. A guess for the run's height before it is laid out, never for its layout.
double emsOf(const QString &text)
{
    double ems = 0;
    for (const QChar c : text) {
        if (!c.isLowSurrogate())
            ems += c.unicode() >= 0x2E80 ? 1.0 : 0.5;
    }
    return ems;
}

// Whether text may be cut just before `c`: not inside a character written as two units, nor
// between a letter and the accent that belongs to it.
bool startsCharacter(QChar c)
{
    return !c.isLowSurrogate() && !c.isMark();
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
    m_blocks = 1;
    m_ems = 0;
    m_empty = true;
    m_blockFresh = true;
    m_gapPending = false;
    m_breakAnywhere = false;
    m_placeholderHeight = 0;
    m_wordLength = 0;
    m_textRuns = 0;
    m_blockRuns = 0;
    m_blockStep.reset();
    m_reopenPending = !m_openBoxes.empty();
}

void MarkdownRunBuilder::record(MarkdownRunScript::Step step)
{
    using Kind = MarkdownRunScript::Kind;
    switch (step.kind) {
    case Kind::InsertBlock:
    case Kind::BreakBlock:
        m_characters += 1;
        ++m_blocks;
        m_empty = false;
        break;
    case Kind::InsertText:
        m_characters += int(step.text.size());
        m_ems += emsOf(step.text);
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
        piece.placeholderHeight = m_placeholderHeight;
        piece.ems = m_ems;
        piece.blocks = m_blocks;
        m_pieces.push_back(std::move(piece));
    }
    m_script.reset();
}

void MarkdownRunBuilder::splitIfLong()
{
    if (inTable() ||
        (m_characters < runSplitCharacters && m_blocks < runSplitBlocks && m_textRuns < runsPerRun))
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
    for (const QTextTableFormat &format : m_openBoxes) {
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
    m_blockStep = m_script->size();
    m_blockFormat = blockFormat;
    m_blockCharFormat = charFormat;
    record({m_blockFresh ? MarkdownRunScript::Kind::SetBlock : MarkdownRunScript::Kind::InsertBlock,
            {},
            blockFormat,
            charFormat});
    m_blockFresh = false;
    m_blockRuns = 0;
    m_wordLength = 0;
}

// Outside tables the text is cut where a run would hold too long a word, or where a block
// has grown too long and a blank allows a cut; table runs are bounded by their groups.
void MarkdownRunBuilder::insertText(const QString &text, const QTextCharFormat &format)
{
    if (inTable() && m_table->columnWidths)
        m_table->columnWidths->addText(text, format);
    const bool mayCut = !inTable() && m_blockStep;
    // A cut between two runs of a block: after a blank when there is one, anywhere when the
    // runs go on without one.
    if (mayCut && !text.isEmpty() &&
        (m_blockRuns >= runsPerRunUnbroken || (m_blockRuns >= runsPerRun && m_wordLength == 0)))
        continueBlockInNewRun();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool blank = breaksWord(text.at(i));
        if (mayCut && !blank && m_wordLength >= wordCharactersPerRun &&
            startsCharacter(text.at(i))) {
            recordText(text.mid(start, i - start), format);
            continueBlockInNewRun();
            start = i;
        }
        m_wordLength = blank ? 0 : m_wordLength + 1;
        if (m_wordLength > longestWrappedWord)
            m_breakAnywhere = true;
        if (mayCut && blank && i + 1 < text.size() && startsCharacter(text.at(i + 1)) &&
            m_characters + (i + 1 - start) >= runBlockCharacters) {
            recordText(text.mid(start, i + 1 - start), format);
            continueBlockInNewRun();
            start = i + 1;
        }
    }
    recordText(start == 0 ? text : text.mid(start), format);
}

void MarkdownRunBuilder::recordText(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    record({MarkdownRunScript::Kind::InsertText, text, {}, format});
    ++m_textRuns;
    ++m_blockRuns;
}

// The block's part in this run keeps no space below it, the part in the next no space above
// it and no hanging marker, so that the two parts read as one block.
void MarkdownRunBuilder::continueBlockInNewRun()
{
    QTextBlockFormat ended = m_blockFormat;
    ended.setBottomMargin(0);
    m_script->step(*m_blockStep).format = ended;
    QTextBlockFormat continued = m_blockFormat;
    continued.setTopMargin(0);
    continued.setTextIndent(0);
    const QTextCharFormat charFormat = m_blockCharFormat;
    finishRun();
    startRun();
    beginBlock(continued, charFormat);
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
    m_openBoxes.push_back(format);
}

void MarkdownRunBuilder::closeBox()
{
    if (m_openBoxes.empty())
        return;
    m_openBoxes.pop_back();
    if (m_reopenPending) {
        m_reopenPending = !m_openBoxes.empty(); // never drawn in this run: nothing to close
        return;
    }
    if (m_blockFresh)
        record({MarkdownRunScript::Kind::CollapseBlock});
    record({MarkdownRunScript::Kind::LeaveBox});
    m_blockFresh = true;
    m_gapPending = true;
}

void MarkdownRunBuilder::openQuoteBox(const QTextTableFormat &format)
{
    openBox(format);
    ++m_openQuoteBoxes;
}

void MarkdownRunBuilder::closeQuoteBox()
{
    --m_openQuoteBoxes;
    closeBox();
}

void MarkdownRunBuilder::openTable(int rows, int columns, const QTextTableFormat &format)
{
    prepare();
    if (!m_blockFresh)
        record({MarkdownRunScript::Kind::BreakBlock});
    m_table = Table{};
    Table &table = *m_table;
    table.format = format;
    table.rows = rows;
    table.columns = columns;
    table.groupRows = rows;
    if (qint64(rows) * columns > cellsPerTableGroup) {
        table.groupRows = qMax(1, cellsPerTableGroup / columns);
        table.columnWidths.emplace(columns);
    }
    openTableGroup(0);
}

// A group after the first goes on the last without a gap: the empty line the text engine
// keeps before a table is collapsed, and the groups have no margin between them.
void MarkdownRunBuilder::openTableGroup(int firstRow)
{
    Table &table = *m_table;
    QTextTableFormat format = table.format;
    if (firstRow > 0) {
        record({MarkdownRunScript::Kind::CollapseBlock});
        format.setTopMargin(0);
    }
    const int rows = qMin(table.groupRows, table.rows - firstRow);
    if (firstRow + rows < table.rows)
        format.setBottomMargin(0);
    table.firstRow = firstRow;
    if (table.columnWidths)
        m_placeholderHeight += format.topMargin() + format.bottomMargin() + format.border();
    table.groups.emplace_back(m_script, m_script->size());
    record({MarkdownRunScript::Kind::OpenTable, {}, format, {}, rows, table.columns});
}

// A row whose cells each hold one line, as most rows of a table too large to draw whole do.
qreal MarkdownRunBuilder::rowHeightOf(Table &table, const QTextBlockFormat &cellBlockFormat,
                                      const QTextCharFormat &cellCharFormat)
{
    if (table.rowHeight <= 0) {
        QTextDocument line;
        line.setDocumentMargin(0);
        QTextCursor cursor(&line);
        cursor.setBlockFormat(cellBlockFormat);
        cursor.insertText(QStringLiteral("x"), cellCharFormat);
        table.rowHeight =
            line.size().height() + 2 * table.format.cellPadding() + table.format.border();
    }
    return table.rowHeight;
}

bool MarkdownRunBuilder::enterCell(int row, int column, const QTextBlockFormat &blockFormat,
                                   const QTextCharFormat &charFormat)
{
    if (!inTable() || row < 0 || row >= m_table->rows || column >= m_table->columns)
        return false;
    if (row >= m_table->firstRow + m_table->groupRows) {
        record({MarkdownRunScript::Kind::CloseTable});
        m_blockFresh = true;
        finishRun();
        startRun();
        prepare();
        openTableGroup(row - row % m_table->groupRows);
    }
    if (m_table->columnWidths) {
        m_table->columnWidths->enterCell(column);
        if (column == 0)
            m_placeholderHeight += rowHeightOf(*m_table, blockFormat, charFormat);
    }
    record({MarkdownRunScript::Kind::EnterCell,
            {},
            blockFormat,
            charFormat,
            row - m_table->firstRow,
            column});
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
    if (m_table->columnWidths) {
        const QList<QTextLength> widths =
            m_table->columnWidths->widths(m_table->format.cellPadding(), m_table->format.border());
        for (auto &[script, step] : m_table->groups) {
            QTextTableFormat format = script->step(step).format.toTableFormat();
            format.setColumnWidthConstraints(widths);
            script->step(step).format = format;
        }
    }
    m_table.reset();
}
