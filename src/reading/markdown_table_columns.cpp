#include "markdown_table_columns.h"

#include <cmath>

namespace
{

// A column wider than this wraps its text: a table of long cells would otherwise run far
// past the page.
constexpr qreal widestColumn = 320;
// Text past this in one cell cannot change its column's width, which is capped.
constexpr qsizetype measuredCharacters = 200;

bool isBlank(QChar c)
{
    return c.isSpace();
}

} // namespace

MarkdownTableColumns::MarkdownTableColumns(int columns)
    : m_widest(size_t(qMax(0, columns))), m_longWord(size_t(qMax(0, columns)))
{
}

void MarkdownTableColumns::enterCell(int column)
{
    endCell();
    m_column = column >= 0 && size_t(column) < m_widest.size() ? column : -1;
}

const QFontMetricsF &MarkdownTableColumns::metricsFor(const QTextCharFormat &format)
{
    if (!m_metrics || format != m_format) {
        m_format = format;
        m_metrics.emplace(format.font());
    }
    return *m_metrics;
}

void MarkdownTableColumns::addText(const QString &text, const QTextCharFormat &format)
{
    if (m_column < 0)
        return;
    const QFontMetricsF &metrics = metricsFor(format);
    const QString measured = text.left(measuredCharacters);
    m_cellWidth += metrics.horizontalAdvance(measured);
    // Words are measured in pieces between blanks; a word may go on in the next text.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= measured.size(); ++i) {
        if (i < measured.size() && !isBlank(measured.at(i)))
            continue;
        if (i > start)
            m_wordWidth += metrics.horizontalAdvance(measured.mid(start, i - start));
        if (i < measured.size())
            endWord();
        start = i + 1;
    }
}

void MarkdownTableColumns::endWord()
{
    if (m_column >= 0)
        m_longWord[size_t(m_column)] = qMax(m_longWord[size_t(m_column)], m_wordWidth);
    m_wordWidth = 0;
}

void MarkdownTableColumns::endCell()
{
    endWord();
    if (m_column >= 0)
        m_widest[size_t(m_column)] = qMax(m_widest[size_t(m_column)], m_cellWidth);
    m_cellWidth = 0;
}

QList<QTextLength> MarkdownTableColumns::widths(qreal cellPadding, qreal border)
{
    endCell();
    m_column = -1;
    // One pixel more than measured, so that rounding in the layout never wraps a cell that
    // was measured to fit.
    const qreal frame = 2 * (cellPadding + border) + 1;
    QList<QTextLength> widths;
    widths.reserve(qsizetype(m_widest.size()));
    for (size_t column = 0; column < m_widest.size(); ++column) {
        const qreal content = qMax(m_longWord[column], qMin(m_widest[column], widestColumn));
        widths.append(QTextLength(QTextLength::FixedLength, std::ceil(content + frame)));
    }
    return widths;
}
