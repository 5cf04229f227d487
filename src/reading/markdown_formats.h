#pragma once

#include "markdown_style_sheet.h"

#include <QTextFormat>

// The rich-text formats of a style sheet's entries. Style sizes are logical pixels; rich
// text takes point sizes, converted at the sheet's logical dots per inch.

qreal pointsFromPixels(const MarkdownStyleSheet &sheet, qreal pixels);
QFont fontOf(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style);
QTextCharFormat charFormatOf(const MarkdownStyleSheet &sheet, const MarkdownTextStyle &style);
QTextBlockFormat blockFormatOf(const MarkdownTextStyle &style, qreal bottomMargin);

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
