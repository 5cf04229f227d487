#include "markdown_container_stack.h"

namespace
{

QString bulletFor(int level)
{
    static const QString bullets[] = {QStringLiteral("\u2022"), QStringLiteral("\u25E6"),
                                      QStringLiteral("\u25AA")};
    return bullets[level % 3];
}

} // namespace

void MarkdownContainerStack::enter(Container container)
{
    container.listLevel = m_listLevel;
    container.quoteDepth = m_quoteDepth;
    m_containers.push_back(std::move(container));
}

MarkdownContainerStack::Container MarkdownContainerStack::exit(Container::Kind kind)
{
    Q_ASSERT(!m_containers.empty() && m_containers.back().kind == kind);
    Container container = std::move(m_containers.back());
    m_containers.pop_back();
    m_listLevel = container.listLevel;
    m_quoteDepth = container.quoteDepth;
    // A marker not taken by the time its item ends is never drawn.
    if (m_pendingItem && *m_pendingItem >= m_containers.size())
        m_pendingItem.reset();
    return container;
}

void MarkdownContainerStack::enterQuote(bool boxed)
{
    Container quote{Container::Quote};
    quote.boxed = boxed;
    enter(std::move(quote));
    if (boxed)
        m_listLevel = 0;
    ++m_quoteDepth;
}

void MarkdownContainerStack::enterList(bool ordered, bool tight, int start, char delimiter)
{
    Container list{Container::List};
    list.ordered = ordered;
    list.tight = tight;
    list.nextNumber = start;
    list.delimiter = delimiter;
    enter(std::move(list));
    ++m_listLevel;
}

void MarkdownContainerStack::enterItem(Checkbox checkbox)
{
    Q_ASSERT(!m_containers.empty() && m_containers.back().kind == Container::List);
    const Container &list = m_containers.back();
    Container item{Container::Item};
    item.task = checkbox != Checkbox::None;
    if (item.task)
        item.marker =
            checkbox == Checkbox::Checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
    else if (list.ordered)
        item.marker = QString::number(list.nextNumber) + QLatin1Char(list.delimiter);
    else
        item.marker = bulletFor(m_listLevel - 1);
    enter(std::move(item));
    m_pendingItem = m_containers.size() - 1;
}

void MarkdownContainerStack::enterCodeBox()
{
    enter(Container{Container::CodeBox});
    m_listLevel = 0;
}

bool MarkdownContainerStack::exitQuote()
{
    return exit(Container::Quote).boxed;
}

void MarkdownContainerStack::exitList()
{
    exit(Container::List);
}

void MarkdownContainerStack::exitItem()
{
    exit(Container::Item);
    ++m_containers.back().nextNumber;
}

void MarkdownContainerStack::exitCodeBox()
{
    exit(Container::CodeBox);
}

bool MarkdownContainerStack::inTightItem() const
{
    const size_t size = m_containers.size();
    return size >= 2 && m_containers[size - 1].kind == Container::Item &&
           m_containers[size - 2].tight;
}

bool MarkdownContainerStack::markerHangsHere() const
{
    return m_pendingItem && *m_pendingItem + 1 == m_containers.size();
}

std::optional<ListMarker> MarkdownContainerStack::takeMarker()
{
    if (!m_pendingItem)
        return std::nullopt;
    const Container &item = m_containers[*m_pendingItem];
    m_pendingItem.reset();
    return ListMarker{item.marker, item.task, item.listLevel};
}
