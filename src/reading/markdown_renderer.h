#pragma once

#include "markdown_links.h"
#include "markdown_run_script.h"
#include "markdown_style_sheet.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QTextDocument>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

struct cmark_node;

// A link of a rendered document, as its click reports it.
struct MarkdownLink {
    QString text;
    QString href;
    QString title; // "" when the Markdown gives none

    friend bool operator==(const MarkdownLink &, const MarkdownLink &) = default;
};

// A picture of a rendered document: an asset path and what it becomes.
struct MarkdownPicture {
    QString path;
    bool isGif = false;
    QString alt; // what the picture shows, in words

    friend bool operator==(const MarkdownPicture &, const MarkdownPicture &) = default;
};

// One piece of the document's column: a run of rich text, or a picture or a horizontal rule
// between runs.
struct MarkdownPiece {
    enum Kind { Text, Picture, Rule };
    Kind kind = Text;
    // Text only: how the rich text is made, and the document made from it by renderMarkdown
    // (a rendering of blocks leaves documents to be made when they are needed).
    std::shared_ptr<const MarkdownRunScript> script;
    std::unique_ptr<QTextDocument> text;
    // Text only: the run holds a word so long that it must be wrapped anywhere; wrapping it
    // at word boundaries costs time that grows with the square of its length.
    bool breakAnywhere = false;
    // Text only: above 0 for a run that is slow to lay out (rows of a large table). The view
    // shows such a run as this much blank space at first and fills it on a later turn of the
    // event loop, so that a screenful of them never holds up one turn for long.
    qreal placeholderHeight = 0;
    // Text only: how much text the run holds, for a guess at its height before it is laid
    // out: the advance of its characters in ems, and its blocks.
    double ems = 0;
    int blocks = 0;
    MarkdownPicture picture; // Picture only
    // Picture only: its size in pixels, from its file's header; empty when unknown.
    QSize pictureSize;
};

struct MarkdownRendering {
    std::vector<MarkdownPiece> pieces;
    // Links in document order. A link's text carries the anchor "link:K", K its position here.
    QList<MarkdownLink> links;
};

// Where the lines a rendering logs go (a picture and a link each write one, in document
// order): the process-wide log unless the caller keeps them, as a build off the UI thread
// does to write them once its result is applied.
using MarkdownLog = std::function<void(const QString &line)>;

// Parses `markdown` as GitHub Flavored Markdown (tables, strikethrough, extended autolinks,
// task-list items) and lays it out as rich text with the given typography. Raw HTML is
// shown as its text. The document is walked without recursion and nesting is drawn only a
// few levels deep, so hostile documents cost time in proportion to their size and never
// exhaust the stack.
MarkdownRendering renderMarkdown(const QString &markdown, const MarkdownStyleSheet &sheet,
                                 const MarkdownLog &log = {});

// Renders the top-level blocks of a parsed document from `first` up to `end` (null: to the
// last), numbering its links from `firstLink`. Text pieces get their script only. A document
// rendered in ranges that each start at a top-level rule, where a run of text ends anyway, gives
// the same pieces and links as the document rendered whole, when each range numbers its links from
// the count of links before it (countMarkdownLinks). Rendering stops where the pieces reach
// `pieceLimit`, inside a block if need be.
MarkdownRendering renderMarkdownBlocks(cmark_node *first, cmark_node *end,
                                       const MarkdownStyleSheet &sheet, qsizetype firstLink = 0,
                                       const MarkdownLog &log = {},
                                       size_t pieceLimit = std::numeric_limits<size_t>::max());
