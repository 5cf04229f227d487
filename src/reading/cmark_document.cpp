#include "cmark_document.h"

#include <cmark-gfm-core-extensions.h>

CmarkDocument::CmarkDocument(QByteArrayView utf8, cmark_mem *allocator)
    : m_parser(cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, allocator))
{
    cmark_gfm_core_extensions_ensure_registered();
    for (const char *name : {"table", "strikethrough", "autolink", "tasklist"}) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(m_parser.get(), extension);
    }
    if (!utf8.isEmpty())
        cmark_parser_feed(m_parser.get(), utf8.data(), size_t(utf8.size()));
    m_root.reset(cmark_parser_finish(m_parser.get()));
}

CmarkWalk::CmarkWalk(cmark_node *root) : m_iter(root ? cmark_iter_new(root) : nullptr) {}

std::optional<CmarkStep> CmarkWalk::next()
{
    if (!m_iter)
        return std::nullopt;
    const cmark_event_type event = cmark_iter_next(m_iter.get());
    if (event == CMARK_EVENT_DONE || event == CMARK_EVENT_NONE)
        return std::nullopt;
    return CmarkStep{event, cmark_iter_get_node(m_iter.get())};
}
