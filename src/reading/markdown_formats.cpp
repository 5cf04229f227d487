#include "markdown_formats.h"

#include <QFontMetricsF>

namespace
{

// Nesting deeper than this is still shown, but at the deepest indentation: deeper lists
// would only push the text off the page.
constexpr int maxListLevels = 8;

} // namespace

qreal pointsFromPixels(const MarkdownStyleSheet &sheet, qreal pixels)
{
    return pixels * 72 / (sheet.logicalDpi > 0 ? sheet.logicalDpi : 96);
}

QFont fontOf(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style)
{
    QFont font(style.fontFamily);
    font.setPointSizeF(pointsFromPixels(sheet, style.fontSize));
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

QTextCharFormat charFormatOf(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{style.fontFamily});
    format.setFontPointSize(pointsFromPixels(sheet, style.fontSize));
    format.setFontWeight(style.weight);
    if (style.color.isValid())
        format.setForeground(style.color);
    return format;
}

QTextBlockFormat blockFormatOf(const MarkdownTextStyle &style, qreal bottomMargin)
{
    QTextBlockFormat format;
    if (style.lineHeight > 0)
        format.setLineHeight(style.fontSize * style.lineHeight, QTextBlockFormat::FixedHeight);
    format.setBottomMargin(bottomMargin);
    return format;
}

qreal listIndentOf(const MarkdownStyleSheet &sheet, int listLevel)
{
    return qMin(listLevel, maxListLevels) * sheet.listIndent;
}

qreal markerWidth(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style,
                  const QString &marker)
{
    return QFontMetricsF(fontOf(sheet, style)).horizontalAdvance(marker);
}

QTextTableFormat boxFormat(const MarkdownStyleSheet &sheet)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(sheet.blockPadding);
    return format;
}

QTextTableFormat quoteBoxFormat(const MarkdownStyleSheet &sheet)
{
    QTextTableFormat format = boxFormat(sheet);
    format.setBackground(sheet.blockquoteBackground);
    return format;
}

QTextTableFormat tableFormat(const MarkdownStyleSheet &sheet)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(sheet.tableBorder);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setProperty(dataTableProperty, true);
    format.setCellSpacing(0);
    format.setCellPadding(sheet.tableCellPadding);
    format.setBottomMargin(sheet.blockSpacing);
    return format;
}

const QTextCharFormat &MarkdownFormatCache::charFormat(const MarkdownTextStyle &style)
{
    auto known = m_charFormats.find(&style);
    if (known == m_charFormats.end())
        known = m_charFormats.insert(&style, charFormatOf(m_sheet, style));
    return *known;
}

qreal MarkdownFormatCache::markerWidth(const MarkdownTextStyle &style, const QString &marker)
{
    const std::pair<const MarkdownTextStyle *, QString> key(&style, marker);
    auto known = m_markerWidths.find(key);
    if (known == m_markerWidths.end())
        known = m_markerWidths.insert(key, ::markerWidth(m_sheet, style, marker));
    return *known;
}
