#pragma once

#include "markdown_container_stack.h"
#include "markdown_formats.h"
#include "markdown_run_builder.h"
#include "markdown_style_sheet.h"

// Lays the document's blocks out in runs of rich text: nests them in block quotes and lists,
// with their indentation and list markers, draws code blocks in boxes and fills tables.
class MarkdownBlockWriter
{
public:
    explicit MarkdownBlockWriter(const MarkdownStyleSheet &sheet);

    void enterQuote();
    void exitQuote();
    void enterList(bool ordered, bool tight, int start, char delimiter);
    void exitList();
    void enterItem(MarkdownContainerStack::Checkbox checkbox);
    void exitItem();

    // The formats of the sheet's styles.
    MarkdownFormatCache &formats() { return m_formats; }

    // The style of a paragraph here, and the space below it.
    const MarkdownTextStyle &paragraphStyle() const;
    qreal paragraphSpacing() const;
    // Inside a block quote a soft line break is kept as a line break.
    bool inQuote() const { return m_containers.quoteDepth() > 0; }

    // Starts a block; the first block of a list item has the item's marker in it.
    void startBlock(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat);
    void insertText(const QString &text, const QTextCharFormat &format);
    void addCodeBlock(QString code);
    void addHtmlBlock(QString html);
    // Puts a picture or a rule between this run and the next.
    void addPiece(MarkdownPiece::Kind kind, const MarkdownPicture &picture = {});
    void splitIfLong() { m_run.splitIfLong(); }

    // `alignments` holds 'l', 'c', 'r' or 0 per column.
    void openTable(int rows, int columns, std::vector<uint8_t> alignments);
    bool inTable() const { return m_run.inTable(); }
    void enterRow(bool header);
    // The character format of the next cell's text, or none when the table has no such cell.
    std::optional<QTextCharFormat> enterCell();
    void closeTable() { m_run.closeTable(); }

    // The pieces finished so far.
    size_t pieceCount() const { return m_run.pieceCount(); }
    // Ends the last run and hands over every piece.
    std::vector<MarkdownPiece> finish() { return m_run.finish(); }

private:
    void flushPendingMarker();
    void beginBlock(QTextBlockFormat blockFormat, const QTextCharFormat &charFormat, int listLevel,
                    const std::optional<ListMarker> &marker);
    QTextTableFormat indented(QTextTableFormat format) const;

    const MarkdownStyleSheet &m_sheet;
    MarkdownFormatCache m_formats;
    MarkdownRunBuilder m_run;
    MarkdownContainerStack m_containers;

    // The table being filled.
    std::vector<uint8_t> m_alignments;
    bool m_headerRow = false;
    int m_row = -1;
    int m_column = -1;
};
