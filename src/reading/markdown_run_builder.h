#pragma once

#include "markdown_renderer.h"
#include "markdown_run_script.h"

#include <QTextTableFormat>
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

    // Ends the run here when it is long and no table is open in it.
    void splitIfLong();
    // Ends the run with a picture or a rule after it.
    void addPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture = {});
    // Ends the last run and hands over every piece.
    std::vector<MarkdownPiece> finish();

    // Gives the fresh block the formats, or starts a new block with them.
    void beginBlock(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat);
    void insertText(const QString &text, const QTextCharFormat &format);

    // The next block or table follows a box or a list and needs a gap above it.
    void requestGap() { m_gapPending = true; }
    // Whether the block or table starting now needs that gap; it is given once.
    bool takeGap() { return std::exchange(m_gapPending, false); }

    void openBox(const QTextTableFormat &format);
    void closeBox();
    int openQuoteBoxCount() const { return int(m_openQuoteBoxes.size()); }
    // A quote box is drawn again at the head of every run that starts while it is open.
    void openQuoteBox(const QTextTableFormat &format);
    void closeQuoteBox();

    void openTable(int rows, int columns, const QTextTableFormat &format);
    bool inTable() const { return m_tableRows > 0; }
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

    const qreal m_blockSpacing;
    std::vector<MarkdownPiece> m_pieces;

    std::shared_ptr<MarkdownRunScript> m_script;
    int m_characters = 0;         // the length of the run's document, blocks and cells counted
    bool m_empty = true;          // the run's document has neither text nor tables yet
    bool m_blockFresh = true;     // the cursor's block is empty and not yet given a format
    bool m_reopenPending = false; // the run must first redraw the open quote boxes
    bool m_gapPending = false;
    bool m_breakAnywhere = false; // the run holds a word too long to wrap at its ends
    int m_wordLength = 0;
    std::vector<QTextTableFormat> m_openQuoteBoxes;
    int m_tableRows = 0; // the open table's size; 0 when no table is open
    int m_tableColumns = 0;
};
