#include "markdown_disposal.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace
{

// About a millisecond's worth of documents of a few thousand characters each.
constexpr size_t piecesPerTurn = 64;

void disposeSome(std::shared_ptr<std::vector<MarkdownPiece>> pieces)
{
    const size_t keep = pieces->size() > piecesPerTurn ? pieces->size() - piecesPerTurn : 0;
    pieces->erase(pieces->begin() + qsizetype(keep), pieces->end());
    if (!pieces->empty())
        QTimer::singleShot(0, QCoreApplication::instance(), [pieces] { disposeSome(pieces); });
}

} // namespace

void disposeGradually(MarkdownRendering rendering)
{
    if (rendering.pieces.size() <= piecesPerTurn || !QCoreApplication::instance())
        return; // few enough to go now
    disposeSome(std::make_shared<std::vector<MarkdownPiece>>(std::move(rendering.pieces)));
}
