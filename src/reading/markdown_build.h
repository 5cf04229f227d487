#pragma once

#include "lesson_outline.h"
#include "markdown_piece_model.h"
#include "markdown_renderer.h"
#include "markdown_style_sheet.h"

#include <QFuture>
#include <QStringList>
#include <memory>

// What a Markdown view needs of one document, made off the UI thread and applied at once:
// the rendering, the rows of the piece model, how wide the document would be, and the lines
// the build writes to the log, kept for the UI thread to write when it applies the build.
struct MarkdownBuild {
    // The source it was made from.
    QString markdown;
    MarkdownStyleSheet sheet;

    MarkdownRendering rendering; // text pieces hold their scripts; documents are made when shown
    QList<MarkdownPieceModel::Piece> pieces;
    // The widest text or picture unwrapped; infinite once one is at least as wide as the
    // window, which the view never outgrows. GIF cards are measured by the view.
    qreal naturalWidth = 0;
    QList<OutlineHeading> headings; // the document's outline
    QStringList logLines;
};

// Where and for what a document is built.
struct MarkdownBuildContext {
    qreal windowWidth = 0; // no piece is measured past this
    QString bundleRoot;    // where pictures are read from, to measure them
};

// The last paragraph of a document too long to show in full, after as much as is shown.
QString markdownTooLongMessage();

// Builds the document on the calling thread.
MarkdownBuild buildMarkdown(const QString &markdown, const MarkdownStyleSheet &sheet,
                            const MarkdownBuildContext &context);

// Builds the document on a worker thread of the global pool.
QFuture<std::shared_ptr<MarkdownBuild>> startMarkdownBuild(const QString &markdown,
                                                           const MarkdownStyleSheet &sheet,
                                                           const MarkdownBuildContext &context);
