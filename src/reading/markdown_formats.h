#pragma once

#include "markdown_style_sheet.h"

#include <QHash>
#include <QTextFormat>
#include <utility>

// The rich-text formats of a style sheet's entries. Style sizes are logical pixels; rich
// text takes point sizes, converted at the sheet's logical dots per inch.

qreal pointsFromPixels(const MarkdownStyleSheet &sheet, qreal pixels);
QFont fontOf(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style);
QTextCharFormat charFormatOf(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style);
QTextBlockFormat blockFormatOf(const MarkdownTextStyle &style, qreal bottomMargin);

// What a block is, for a screen reader (markdown_text_outline.h): a heading carries its level
// as the block's heading level, the block that starts a list item `listItemProperty`, and a
// table of the document (not a box) `dataTableProperty`.
inline constexpr int listItemProperty = QTextFormat::UserProperty + 1;
inline constexpr int dataTableProperty = QTextFormat::UserProperty + 2;

// The left margin of text inside `listLevel` nested lists.
qreal listIndentOf(const MarkdownStyleSheet &sheet, int listLevel);
// How far a list marker, written in `style`, hangs left of the text that follows it.
qreal markerWidth(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style,
                  const QString &marker);

// Boxes are one-cell tables with a background; a block quote's box has the quote's
// background already. A table of the document has a grid.
QTextTableFormat boxFormat(const MarkdownStyleSheet &sheet);
QTextTableFormat quoteBoxFormat(const MarkdownStyleSheet &sheet);
QTextTableFormat tableFormat(const MarkdownStyleSheet &sheet);

// The character formats and marker widths of one sheet's styles, each made once: a long
// document asks for the same few thousands of times, and measuring a marker shapes text.
// Styles are told apart by address, so they must be the sheet's own.
class MarkdownFormatCache
{
public:
    explicit MarkdownFormatCache(const MarkdownStyleSheet &sheet) : m_sheet(sheet) {}

    const QTextCharFormat &charFormat(const MarkdownTextStyle &style);
    qreal markerWidth(const MarkdownTextStyle &style, const QString &marker);

private:
    const MarkdownStyleSheet &m_sheet;
    QHash<const MarkdownTextStyle *, QTextCharFormat> m_charFormats;
    QHash<std::pair<const MarkdownTextStyle *, QString>, qreal> m_markerWidths;
};
