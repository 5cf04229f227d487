#pragma once

#include <QByteArrayView>
#include <iterator>
#include <memory>
#include <optional>

#include <cmark-gfm.h>

// A Markdown document parsed as GitHub Flavored Markdown with the extensions the reader
// draws: tables, strikethrough, extended autolinks and task-list items. The document owns
// its parser and node tree; the nodes stay valid as long as the document lives.
class CmarkDocument
{
public:
    // Every node is allocated from `allocator`, and so is every walk over them.
    explicit CmarkDocument(QByteArrayView utf8,
                           cmark_mem *allocator = cmark_get_default_mem_allocator());

    // Null only in a document that was moved from.
    cmark_node *root() const { return m_root.get(); }

private:
    struct ParserFree {
        void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
    };
    struct NodeFree {
        void operator()(cmark_node *node) const { cmark_node_free(node); }
    };
    std::unique_ptr<cmark_parser, ParserFree> m_parser;
    // Declared after the parser, so the tree is freed before the parser that built it.
    std::unique_ptr<cmark_node, NodeFree> m_root;
};

// One step of a walk: a node is entered, or exited after its children.
struct CmarkStep {
    cmark_event_type event;
    cmark_node *node;

    bool entering() const { return event == CMARK_EVENT_ENTER; }
};

// Walks the subtree under a node, that node included, in document order and without
// recursion. Every node is entered; a node that can hold children (even when it has none)
// is also exited after them. Steps come from next() or from a range-for.
class CmarkWalk
{
public:
    explicit CmarkWalk(cmark_node *root); // a null root gives no steps
    CmarkWalk(const CmarkWalk &) = delete;
    CmarkWalk &operator=(const CmarkWalk &) = delete;

    std::optional<CmarkStep> next();

    class Iterator
    {
    public:
        using value_type = CmarkStep;
        using difference_type = std::ptrdiff_t;

        explicit Iterator(CmarkWalk &walk) : m_walk(&walk), m_step(walk.next()) {}
        const CmarkStep &operator*() const { return *m_step; }
        const CmarkStep *operator->() const { return &*m_step; }
        Iterator &operator++()
        {
            m_step = m_walk->next();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return !m_step; }

    private:
        CmarkWalk *m_walk;
        std::optional<CmarkStep> m_step;
    };

    // A walk is consumed as it goes: begin() continues from where next() left off.
    Iterator begin() { return Iterator(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    struct IterFree {
        void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
    };
    std::unique_ptr<cmark_iter, IterFree> m_iter;
};
