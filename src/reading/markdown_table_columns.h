#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLength>
#include <optional>
#include <vector>

// The column widths of a table laid out in several parts. The text engine sizes each table
// by its own cells, so parts of one table would each get their own widths: this measures
// the cells' text as it is recorded and gives every column one fixed width, as wide as its
// widest cell up to a cap, never narrower than its longest word, so that no part's own
// content can widen a column and every part draws the same columns.
class MarkdownTableColumns
{
public:
    explicit MarkdownTableColumns(int columns);

    // Starts measuring the cell in `column`.
    void enterCell(int column);
    void addText(const QString &text, const QTextCharFormat &format);

    // One fixed width per column, the cell padding and border on both sides included.
    QList<QTextLength> widths(qreal cellPadding, qreal border);

private:
    void endCell();
    void endWord();
    const QFontMetricsF &metricsFor(const QTextCharFormat &format);

    std::vector<qreal> m_widest;   // per column: the widest cell's text unwrapped
    std::vector<qreal> m_longWord; // per column: the widest word
    int m_column = -1;
    qreal m_cellWidth = 0;
    qreal m_wordWidth = 0;
    QTextCharFormat m_format; // the format m_metrics measures
    std::optional<QFontMetricsF> m_metrics;
};
