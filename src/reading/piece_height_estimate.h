#pragma once

#include "markdown_renderer.h"
#include "markdown_style_sheet.h"

#include <QList>
#include <vector>

// How tall each of a document's pieces will be in a column whose text is `textWidth` wide and
// whose pictures are at most `pictureRoom` wide, guessed without laying anything out: from a
// run's text and blocks, from a picture's size. The guess is what the scrollbar measures the
// document by, so it must cost next to nothing for a hundred thousand pieces; it is never
// used to lay anything out.
QList<double> estimatePieceHeights(const std::vector<MarkdownPiece> &pieces,
                                   const MarkdownStyleSheet &sheet, double textWidth,
                                   double pictureRoom);
