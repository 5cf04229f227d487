#include "markdown_links.h"

#include "cmark_document.h"

QString markdownLinkAnchor(qsizetype index)
{
    return QStringLiteral("link:") + QString::number(index);
}

qsizetype markdownLinkIndex(const QString &anchor)
{
    if (!anchor.startsWith(QLatin1String("link:")))
        return -1;
    bool ok = false;
    const qsizetype index = QStringView(anchor).mid(5).toLongLong(&ok);
    return ok && index >= 0 ? index : -1;
}

// Follows the renderer's rules: a picture's content is skipped; a link's content is read
// with the link, and the link is recorded when it ends, if it has any content.
qsizetype countMarkdownLinks(cmark_node *first, cmark_node *end)
{
    qsizetype links = 0;
    for (cmark_node *block = first; block && block != end; block = cmark_node_next(block)) {
        int imageDepth = 0;
        int linkDepth = 0;
        for (const CmarkStep &step : CmarkWalk(block)) {
            const cmark_node_type type = cmark_node_get_type(step.node);
            if (imageDepth > 0) {
                if (type == CMARK_NODE_IMAGE)
                    imageDepth += step.entering() ? 1 : -1;
            } else if (type == CMARK_NODE_IMAGE) {
                imageDepth += step.entering() ? 1 : 0;
            } else if (type == CMARK_NODE_LINK) {
                if (step.entering())
                    ++linkDepth;
                else if (--linkDepth == 0 && cmark_node_first_child(step.node))
                    ++links;
            }
        }
    }
    return links;
}
