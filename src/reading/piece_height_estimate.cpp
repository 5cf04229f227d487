#include "piece_height_estimate.h"

#include <algorithm>

namespace
{

// A GIF card below its picture: the gap and the panel of the range slider and the controls.
constexpr double gifCardPanel = 41;
// A GIF card or a picture whose size is not known: the card's placeholder, a picture's line
// of error text.
constexpr double unknownPicture = 50;
constexpr double ruleHeight = 17;

double textHeight(const MarkdownPiece &piece, const MarkdownStyleSheet &sheet, double textWidth)
{
    if (piece.placeholderHeight > 0)
        return piece.placeholderHeight;
    const double size = sheet.paragraph.fontSize;
    const double line = size * (sheet.paragraph.lineHeight > 0 ? sheet.paragraph.lineHeight : 1.3);
    // Every block ends on a line half full, on average.
    const double lines = piece.ems * size / std::max(textWidth, size) + 0.5 * piece.blocks;
    return lines * line + std::max(0, piece.blocks - 1) * sheet.blockSpacing;
}

// A picture is shown at its size, narrowed to the room there is, with a frame of one pixel;
// a GIF card is at least as wide as its panel.
double pictureHeight(const MarkdownPiece &piece, double pictureRoom)
{
    const QSize size = piece.pictureSize;
    if (!piece.picture.isGif) {
        if (size.isEmpty())
            return unknownPicture;
        const double width = std::min(double(size.width()), std::max(0.0, pictureRoom - 2));
        return width * size.height() / size.width() + 2;
    }
    if (size.isEmpty())
        return unknownPicture + gifCardPanel;
    const double inner =
        std::max(0.0, std::min(std::max(size.width(), 450) + 2.0, pictureRoom) - 2);
    const double fit = size.width() > inner ? inner / size.width() : 1.0;
    return size.height() * fit + gifCardPanel;
}

} // namespace

QList<double> estimatePieceHeights(const std::vector<MarkdownPiece> &pieces,
                                   const MarkdownStyleSheet &sheet, double textWidth,
                                   double pictureRoom)
{
    QList<double> heights;
    heights.reserve(qsizetype(pieces.size()));
    for (const MarkdownPiece &piece : pieces) {
        switch (piece.kind) {
        case MarkdownPiece::Text:
            heights << textHeight(piece, sheet, textWidth);
            break;
        case MarkdownPiece::Picture:
            heights << pictureHeight(piece, pictureRoom);
            break;
        case MarkdownPiece::Rule:
            heights << ruleHeight;
            break;
        }
    }
    return heights;
}
