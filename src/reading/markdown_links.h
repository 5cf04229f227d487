#pragma once

#include <QString>

struct cmark_node;

// The anchor given to link number `index`, and the reverse (-1 when `anchor` is none).
QString markdownLinkAnchor(qsizetype index);
qsizetype markdownLinkIndex(const QString &anchor);

// How many links a rendering of the top-level blocks from `first` up to `end` (null: to the
// last) records: the outermost links that have content, none inside a picture's alt text.
// Reads only the shape of the tree, never its text, so it may run beside a rendering of the
// same blocks on another thread.
qsizetype countMarkdownLinks(cmark_node *first, cmark_node *end);
