#include "markdown_style_sheet.h"

namespace
{

constexpr qreal bodySize = 18;

MarkdownTextStyle sized(MarkdownTextStyle style, qreal size, qreal lineHeight,
                        int weight = QFont::Normal)
{
    style.fontSize = size;
    style.lineHeight = lineHeight;
    style.weight = weight;
    return style;
}

void scale(MarkdownTextStyle &style, qreal factor)
{
    style.fontSize *= factor;
}

// Spacing grows with the text, so that a zoomed page reads as the same page, larger.
void scale(MarkdownStyleSheet &sheet, qreal factor)
{
    for (MarkdownTextStyle &heading : sheet.headings)
        scale(heading, factor);
    for (MarkdownTextStyle *style : {&sheet.paragraph, &sheet.link, &sheet.code, &sheet.blockquote,
                                     &sheet.checkbox, &sheet.listBullet})
        scale(*style, factor);
    sheet.listIndent *= factor;
    sheet.blockSpacing *= factor;
    sheet.blockPadding *= factor;
    sheet.tableCellPadding *= factor;
}

constexpr qreal measureInEms = 40;

} // namespace

MarkdownStyleSheet defaultMarkdownStyleSheet(const MarkdownTheme &theme)
{
    MarkdownTextStyle body;
    body.fontFamily = theme.font.family();
    body.fontSize = theme.font.pixelSize() > 0 ? theme.font.pixelSize() : 14;
    body.color = theme.textColor;

    MarkdownStyleSheet sheet;
    const qreal headingScale[6] = {2.0, 1.5, 1.25, 1.125, 1.0, 0.875};
    for (int level = 0; level < 6; ++level)
        sheet.headings[level] = sized(body, body.fontSize * headingScale[level], 0, QFont::Medium);
    sheet.paragraph = body;
    sheet.link = body;
    sheet.link.color = theme.linkColor;
    sheet.code = sized(body, body.fontSize * 0.85, 0);
    sheet.code.fontFamily = QStringLiteral("monospace");
    sheet.blockquote = body;
    sheet.checkbox = body;
    sheet.listBullet = body;
    sheet.listIndent = 24;
    sheet.codeBackground = theme.dark ? QColor(0xFF424242) : QColor(0xFFEEEEEE);
    sheet.blockquoteBackground = theme.dark ? QColor(0xFF1E3A5F) : QColor(0xFFBBDEFB);
    sheet.tableBorder = theme.dark ? QColor(0xFF3D3D3D) : QColor(0xFFE0E0E0);
    return sheet;
}

MarkdownStyleSheet createMarkdownStyleSheet(const MarkdownTheme &theme)
{
    MarkdownStyleSheet sheet = defaultMarkdownStyleSheet(theme);
    const qreal headingSize[6] = {2.25, 1.75, 1.5, 1.25, 1.0, 1.0};
    const qreal headingLineHeight[6] = {1.2, 1.225, 1.43, 1.4, 1.4, 1.4};
    for (int level = 0; level < 6; ++level)
        sheet.headings[level] = sized(sheet.headings[level], bodySize * headingSize[level],
                                      headingLineHeight[level], QFont::Bold);
    sheet.link = sized(sheet.link, bodySize, 1.6, sheet.link.weight);
    sheet.paragraph = sized(sheet.paragraph, bodySize, 1.6, sheet.paragraph.weight);
    // Code is set in the theme's own face on purpose: the tutorials' snippets read as prose.
    sheet.code = sized(sheet.code, bodySize * 0.9, 1.25, sheet.code.weight);
    sheet.code.fontFamily = QStringLiteral("NotoSans");
    sheet.blockquote = sized(sheet.blockquote, bodySize, 1.4, sheet.blockquote.weight);
    sheet.checkbox = sized(sheet.checkbox, bodySize, 1.4, sheet.checkbox.weight);
    sheet.listBullet = sized(sheet.listBullet, bodySize, 1.4, sheet.listBullet.weight);
    sheet.listIndent = 2 * 24;
    if (theme.textScale > 0 && theme.textScale != 1)
        scale(sheet, theme.textScale);
    return sheet;
}

qreal textMeasureOf(const MarkdownStyleSheet &sheet)
{
    return measureInEms * sheet.paragraph.fontSize;
}
