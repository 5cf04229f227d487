#include "markdown_fill_queue.h"

MarkdownFillQueue::MarkdownFillQueue(Fill fill, QObject *parent)
    : QObject(parent), m_fill(std::move(fill))
{
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this, &MarkdownFillQueue::fillNext);
}

void MarkdownFillQueue::add(int index, QQuickTextDocument *target)
{
    m_waiting.emplace_back(index, target);
    m_nextTurn.start();
}

void MarkdownFillQueue::clear()
{
    m_waiting.clear();
    m_nextTurn.stop();
}

void MarkdownFillQueue::fillNext()
{
    while (!m_waiting.empty()) {
        const auto [index, target] = m_waiting.front();
        m_waiting.pop_front();
        if (target) {
            m_fill(index, target);
            break;
        }
    }
    if (!m_waiting.empty())
        m_nextTurn.start();
}
