#include "gif_memory_budget.h"

#include <algorithm>

GifMemoryBudget::GifMemoryBudget(qint64 perGif, qint64 total) : m_perGif(perGif), m_total(total) {}

std::unique_ptr<GifMemoryBudget::Hold> GifMemoryBudget::open() const
{
    auto hold = std::make_unique<Hold>();
    hold->m_held = m_held;
    hold->m_total = m_total;
    return hold;
}

GifMemoryBudget::Hold::~Hold()
{
    if (m_held)
        m_held->fetch_sub(m_bytes, std::memory_order_relaxed);
}

bool GifMemoryBudget::Hold::grow(qint64 more)
{
    if (!m_held)
        return false;
    qint64 held = m_held->load(std::memory_order_relaxed);
    do {
        if (held + more > m_total)
            return false;
    } while (!m_held->compare_exchange_weak(held, held + more, std::memory_order_relaxed));
    m_bytes += more;
    return true;
}

void GifMemoryBudget::Hold::shrink(qint64 less)
{
    less = std::clamp<qint64>(less, 0, m_bytes);
    if (!m_held || less == 0)
        return;
    m_held->fetch_sub(less, std::memory_order_relaxed);
    m_bytes -= less;
}
