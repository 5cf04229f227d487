#include "markdown_build.h"

#include "background_work.h"
#include "cmark_document.h"
#include "markdown_natural_width.h"

#include <QtConcurrent/QtConcurrentRun>
#include <limits>

namespace
{

// Documents shorter than this are built on one thread: a second would cost more to start
// than it saves.
constexpr qsizetype parallelBuildBytes = 256 * 1024;

// A document of more pieces than this shows as many and says that it ends early: more would
// take the view longer to open than any reader waits, and going back to the top from the end
// of one takes the list view longer the more pieces it has.
constexpr size_t maxPieces = 100'000;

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
        row.alt = piece.picture.alt;
    }
    return row;
}

// The widest piece, measured until one reaches the window's width.
qreal naturalWidthOf(const std::vector<MarkdownPiece> &pieces, const MarkdownBuildContext &context,
                     PictureSizes &pictures)
{
    const qreal cap = context.windowWidth;
    if (cap <= 0)
        return std::numeric_limits<qreal>::infinity(); // no window yet: no width to keep to
    qreal widest = 0;
    for (const MarkdownPiece &piece : pieces) {
        if (background_work::stopRequested())
            return widest;
        if (piece.kind == MarkdownPiece::Text)
            widest = qMax(widest, naturalTextWidth(*piece.script, cap, widest));
        else if (piece.kind == MarkdownPiece::Picture && !piece.picture.isGif)
            widest = qMax(widest, pictures.widthOf(piece.picture.path));
        if (widest >= cap)
            return std::numeric_limits<qreal>::infinity();
    }
    return widest;
}

// One range of the document's top-level blocks, built on the calling thread.
struct RangeBuild {
    MarkdownRendering rendering;
    qreal naturalWidth = 0;
    QStringList logLines;
};

RangeBuild buildRange(cmark_node *first, cmark_node *end, qsizetype firstLink,
                      const MarkdownStyleSheet &sheet, const MarkdownBuildContext &context)
{
    RangeBuild range;
    range.rendering = renderMarkdownBlocks(
        first, end, sheet, firstLink, [&range](const QString &line) { range.logLines << line; },
        maxPieces + 1);
    PictureSizes pictures(context.bundleRoot);
    range.naturalWidth = naturalWidthOf(range.rendering.pieces, context, pictures);
    // The scrollbar guesses the document's length from the pictures' sizes.
    for (MarkdownPiece &piece : range.rendering.pieces) {
        if (piece.kind == MarkdownPiece::Picture && !background_work::stopRequested())
            piece.pictureSize = pictures.sizeOf(piece.picture.path);
    }
    return range;
}

// Where a long document is cut in two for two threads: at the top-level rule nearest its
// middle, where a run of text ends in any case. Null when there is no such rule.
cmark_node *middleRule(cmark_node *root)
{
    cmark_node *last = cmark_node_last_child(root);
    if (!last)
        return nullptr;
    const int middle = cmark_node_get_end_line(last) / 2;
    cmark_node *best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (cmark_node *block = cmark_node_first_child(root); block; block = cmark_node_next(block)) {
        if (cmark_node_get_type(block) != CMARK_NODE_THEMATIC_BREAK)
            continue;
        const int distance = qAbs(cmark_node_get_start_line(block) - middle);
        if (distance > bestDistance)
            break; // rules come in order: the rest are further away
        best = block;
        bestDistance = distance;
    }
    return best == cmark_node_first_child(root) ? nullptr : best;
}

void append(MarkdownBuild &build, RangeBuild &range)
{
    for (MarkdownPiece &piece : range.rendering.pieces) {
        if (build.rendering.pieces.size() > maxPieces)
            break;
        build.pieces.append(rowOf(piece));
        build.rendering.pieces.push_back(std::move(piece));
    }
    build.rendering.links += range.rendering.links;
    build.logLines += range.logLines;
    build.naturalWidth = qMax(build.naturalWidth, range.naturalWidth);
}

// The document is cut after its first pieces; a last paragraph says so.
void endEarly(MarkdownBuild &build)
{
    build.rendering.pieces.resize(maxPieces);
    build.pieces.resize(qsizetype(maxPieces));
    const CmarkDocument message(markdownTooLongMessage().toUtf8());
    MarkdownRendering note =
        renderMarkdownBlocks(cmark_node_first_child(message.root()), nullptr, build.sheet);
    for (MarkdownPiece &piece : note.pieces) {
        build.pieces.append(rowOf(piece));
        build.rendering.pieces.push_back(std::move(piece));
    }
}

} // namespace

QString markdownTooLongMessage()
{
    return QStringLiteral("This document is too long to show in full. It ends here.");
}

MarkdownBuild buildMarkdown(const QString &markdown, const MarkdownStyleSheet &sheet,
                            const MarkdownBuildContext &context)
{
    MarkdownBuild build;
    build.markdown = markdown;
    build.sheet = sheet;
    const QByteArray utf8 = markdown.toUtf8();
    const CmarkDocument document(utf8);
    cmark_node *first = cmark_node_first_child(document.root());
    cmark_node *split = utf8.size() >= parallelBuildBytes ? middleRule(document.root()) : nullptr;

    // The second half counts the links of the first to number its own, reading only the
    // shape of the first half's tree while the first half is rendered.
    QFuture<RangeBuild> secondHalf;
    if (split) {
        secondHalf = QtConcurrent::run([split, first, &sheet, &context] {
            return buildRange(split, nullptr, countMarkdownLinks(first, split), sheet, context);
        });
    }
    RangeBuild firstHalf = buildRange(first, split, 0, sheet, context);
    build.rendering.pieces.reserve(firstHalf.rendering.pieces.size());
    append(build, firstHalf);
    if (split) {
        RangeBuild rest = secondHalf.takeResult();
        append(build, rest);
    }
    if (build.rendering.pieces.size() > maxPieces)
        endEarly(build);
    build.headings = outlineOf(build.rendering.pieces);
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
