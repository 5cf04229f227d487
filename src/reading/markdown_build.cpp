#include "markdown_build.h"

#include "markdown_natural_width.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <limits>

namespace
{

MarkdownPieceModel::Piece rowOf(const MarkdownPiece &piece)
{
    MarkdownPieceModel::Piece row;
    if (piece.kind == MarkdownPiece::Text) {
        row.kind = MarkdownPieceModel::Text;
        row.breakAnywhere = piece.breakAnywhere;
    } else if (piece.kind == MarkdownPiece::Rule) {
        row.kind = MarkdownPieceModel::Rule;
    } else {
        row.kind = piece.picture.isGif ? MarkdownPieceModel::Gif : MarkdownPieceModel::Picture;
        row.path = piece.picture.path;
    }
    return row;
}

// The widest piece, measured until one reaches the window's width.
qreal naturalWidthOf(std::vector<MarkdownPiece> &pieces, const MarkdownBuildContext &context)
{
    const qreal cap = context.windowWidth;
    if (cap <= 0)
        return std::numeric_limits<qreal>::infinity(); // no window yet: no width to keep to
    PictureWidths pictures(context.bundleRoot);
    qreal widest = 0;
    for (MarkdownPiece &piece : pieces) {
        if (piece.kind == MarkdownPiece::Text)
            widest = qMax(widest, naturalTextWidth(*piece.text, cap));
        else if (piece.kind == MarkdownPiece::Picture && !piece.picture.isGif)
            widest = qMax(widest, pictures.widthOf(piece.picture.path));
        if (widest >= cap)
            return std::numeric_limits<qreal>::infinity();
    }
    return widest;
}

} // namespace

MarkdownBuild buildMarkdown(const QString &markdown, const MarkdownStyleSheet &sheet,
                            const MarkdownBuildContext &context)
{
    MarkdownBuild build;
    build.markdown = markdown;
    build.sheet = sheet;
    build.rendering =
        renderMarkdown(markdown, sheet, [&build](const QString &line) { build.logLines << line; });
    build.pieces.reserve(qsizetype(build.rendering.pieces.size()));
    for (const MarkdownPiece &piece : build.rendering.pieces)
        build.pieces.append(rowOf(piece));
    build.naturalWidth = naturalWidthOf(build.rendering.pieces, context);
    // The documents were made here without a parent; only this thread can hand them over.
    if (context.owner && context.owner != QThread::currentThread()) {
        for (const MarkdownPiece &piece : build.rendering.pieces) {
            if (piece.text)
                piece.text->moveToThread(context.owner);
        }
    }
    return build;
}

QFuture<std::shared_ptr<MarkdownBuild>> startMarkdownBuild(const QString &markdown,
                                                           const MarkdownStyleSheet &sheet,
                                                           const MarkdownBuildContext &context)
{
    return QtConcurrent::run([markdown, sheet, context] {
        return std::make_shared<MarkdownBuild>(buildMarkdown(markdown, sheet, context));
    });
}
