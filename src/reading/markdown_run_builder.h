#pragma once

#include "markdown_renderer.h"
#include "markdown_run_script.h"
#include "markdown_table_columns.h"

#include <QTextTableFormat>
#include <optional>
#include <utility>

// Lays the document's column out as pieces. Blocks fill the current run of rich text; the
// run ends where a picture or a rule stands between runs, or where it has grown long. A
// new run starts by drawing again the quote boxes still open at the end of the last one.
// Runs are recorded as scripts; the builder keeps what it needs to know of the document a
// script makes (its length, whether the cursor's block is empty, the open table's size).
class MarkdownRunBuilder
{
public:
    // Blocks after a box or a list, and boxes next to each other, are `blockSpacing` apart.
    explicit MarkdownRunBuilder(qreal blockSpacing);

    // Ends the run here when it is long, in characters, blocks or runs of text, and no table
    // is open in it. A single block that grows too long is continued in a new run inside it.
    void splitIfLong();
    // Ends the run with a picture or a rule after it.
    void addPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture = {});
    // Ends the last run and hands over every piece.
    std::vector<MarkdownPiece> finish();
    size_t pieceCount() const { return m_pieces.size(); }

    // Gives the fresh block the formats, or starts a new block with them.
    void beginBlock(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat);
    void insertText(const QString &text, const QTextCharFormat &format);

    // The next block or table follows a box or a list and needs a gap above it.
    void requestGap() { m_gapPending = true; }
    // Whether the block or table starting now needs that gap; it is given once.
    bool takeGap() { return std::exchange(m_gapPending, false); }

    void openBox(const QTextTableFormat &format);
    void closeBox();
    int openQuoteBoxCount() const { return m_openQuoteBoxes; }
    // A quote box is drawn again at the head of every run that starts while it is open.
    void openQuoteBox(const QTextTableFormat &format);
    void closeQuoteBox();

    void openTable(int rows, int columns, const QTextTableFormat &format);
    bool inTable() const { return m_table.has_value(); }
    // Moves into the cell and gives its block the formats; false when there is no such cell.
    bool enterCell(int row, int column, const QTextBlockFormat &blockFormat,
                   const QTextCharFormat &charFormat);
    void closeTable();

private:
    void startRun();
    void finishRun();
    void record(MarkdownRunScript::Step step);
    // Draws the quote boxes carried over from the last run, unless this run has already.
    void prepare();
    // Ends the run inside the current block, which goes on at the head of the next run.
    void continueBlockInNewRun();
    void recordText(const QString &text, const QTextCharFormat &format);
    void openTableGroup(int firstRow);

    // The table being filled, and the group of its rows in the current run.
    struct Table {
        QTextTableFormat format;
        int rows = 0;
        int columns = 0;
        int groupRows = 0; // rows per group; all of them when the table is drawn whole
        int firstRow = 0;  // of the current group
        // Where each group's table is recorded, to give it the column widths at the end.
        std::vector<std::pair<std::shared_ptr<MarkdownRunScript>, size_t>> groups;
        std::optional<MarkdownTableColumns> columnWidths; // only for a table drawn in groups
        qreal rowHeight = 0; // a row of one line, once its font is known; only in groups
    };

    const qreal m_blockSpacing;
    std::vector<MarkdownPiece> m_pieces;

    std::shared_ptr<MarkdownRunScript> m_script;
    int m_characters = 0;         // the length of the run's document, blocks and cells counted
    int m_blocks = 0;             // the blocks of the run's document outside tables
    double m_ems = 0;             // the advance of the run's text, in ems
    bool m_empty = true;          // the run's document has neither text nor tables yet
    bool m_blockFresh = true;     // the cursor's block is empty and not yet given a format
    bool m_reopenPending = false; // the run must first redraw the open quote boxes
    bool m_gapPending = false;
    bool m_breakAnywhere = false;  // the run holds a word too long to wrap at its ends
    qreal m_placeholderHeight = 0; // the run's table rows drawn in groups, as tall as expected
    int m_wordLength = 0;
    int m_textRuns = 0;  // the runs of text recorded in this run
    int m_blockRuns = 0; // of them, those of the block being filled
    // The block being filled, to continue it in the next run: its formats and its step.
    QTextBlockFormat m_blockFormat;
    QTextCharFormat m_blockCharFormat;
    std::optional<size_t> m_blockStep;
    std::vector<QTextTableFormat> m_openBoxes; // quote and code boxes, outermost first
    int m_openQuoteBoxes = 0;
    std::optional<Table> m_table;

    static qreal rowHeightOf(Table &table, const QTextBlockFormat &cellBlockFormat,
                             const QTextCharFormat &cellCharFormat);
};
