#pragma once

#include "markdown_renderer.h"

#include <QTextCursor>
#include <QTextTableFormat>
#include <utility>

class QTextTable;

// Lays the document's column out as pieces. Blocks fill the current run of rich text; the
// run ends where a picture or a rule stands between runs, or where it has grown long. A
// new run starts by drawing again the quote boxes still open at the end of the last one.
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
    bool inTable() const { return m_table != nullptr; }
    // Moves into the cell and gives its block the formats; false when there is no such cell.
    bool enterCell(int row, int column, const QTextBlockFormat &blockFormat,
                   const QTextCharFormat &charFormat);
    void closeTable();

private:
    void startRun();
    void finishRun();
    // Draws the quote boxes carried over from the last run, unless this run has already.
    void prepare();

    const qreal m_blockSpacing;
    std::vector<MarkdownPiece> m_pieces;

    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;
    bool m_blockFresh = true;     // the cursor's block is empty and not yet given a format
    bool m_reopenPending = false; // the run must first redraw the open quote boxes
    bool m_gapPending = false;
    bool m_breakAnywhere = false; // the run holds a word too long to wrap at its ends
    int m_wordLength = 0;
    std::vector<QTextTableFormat> m_openQuoteBoxes;
    QTextTable *m_table = nullptr;
};
