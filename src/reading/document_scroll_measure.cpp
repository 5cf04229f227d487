#include "document_scroll_measure.h"

#include <algorithm>
#include <cmath>

PieceScale::PieceScale(const QList<double> &heights, double topMargin, double bottomMargin)
    : m_topMargin(std::max(0.0, topMargin)), m_bottomMargin(std::max(0.0, bottomMargin))
{
    m_starts.clear();
    m_starts.reserve(size_t(heights.size()) + 1);
    double at = m_topMargin;
    m_starts.push_back(at);
    for (const double height : heights) {
        at += std::max(0.0, height);
        m_starts.push_back(at);
    }
}

double PieceScale::lengthAt(int index, double fraction) const
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (index < 0)
        return fraction * m_topMargin;
    if (index >= count())
        return m_starts.back() + fraction * m_bottomMargin;
    const double start = m_starts[size_t(index)];
    return start + fraction * (m_starts[size_t(index) + 1] - start);
}

std::pair<int, double> PieceScale::locate(double length) const
{
    if (length < m_starts.front())
        return {-1, m_topMargin > 0 ? std::max(0.0, length) / m_topMargin : 1.0};
    if (length >= m_starts.back()) {
        const double past = length - m_starts.back();
        return {count(), m_bottomMargin > 0 ? std::min(1.0, past / m_bottomMargin) : 0.0};
    }
    // The last piece that starts at or above the length; pieces of no height are passed.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), length);
    const int index = int(after - m_starts.begin()) - 1;
    const double start = m_starts[size_t(index)];
    const double height = m_starts[size_t(index) + 1] - start;
    return {index, height > 0 ? (length - start) / height : 0.0};
}

double thumbPosition(double above, double below)
{
    above = std::max(0.0, above);
    below = std::max(0.0, below);
    return above + below > 0 ? above / (above + below) : 0.0;
}

namespace
{

QQuickItem *itemAt(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    if (index >= 0)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, index));
    return item;
}

int indexAt(QQuickItem *list, double y)
{
    int index = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 1),
                              Q_ARG(qreal, y));
    return index;
}

double contentY(QQuickItem *list)
{
    return list->property("contentY").toDouble();
}

// The list's PositionMode.
constexpr int beginning = 0;

} // namespace

void DocumentScrollMeasure::setList(QQuickItem *list)
{
    if (m_list == list)
        return;
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    if (m_list) {
        // What moves the view, and what the list does when it lays pieces out again.
        for (const char *signal : {SIGNAL(contentYChanged()), SIGNAL(originYChanged()),
                                   SIGNAL(contentHeightChanged()), SIGNAL(heightChanged())})
            connect(m_list, signal, this, SLOT(update()));
        for (const char *signal : {SIGNAL(topMarginChanged()), SIGNAL(bottomMarginChanged())})
            connect(m_list, signal, this, SLOT(rescale()));
    }
    rescale();
    Q_EMIT listChanged();
}

void DocumentScrollMeasure::setHeights(const QList<double> &heights)
{
    if (m_heights == heights)
        return;
    m_heights = heights;
    rescale();
    Q_EMIT heightsChanged();
}

void DocumentScrollMeasure::rescale()
{
    m_scale = m_list ? PieceScale(m_heights, m_list->property("topMargin").toDouble(),
                                  m_list->property("bottomMargin").toDouble())
                     : PieceScale();
    update();
}

std::optional<double> DocumentScrollMeasure::lengthAtY(double y) const
{
    const int count = m_list->property("count").toInt();
    if (count != m_scale.count() || count == 0)
        return std::nullopt; // the list shows other pieces than those measured
    const int index = indexAt(m_list, y);
    if (QQuickItem *piece = itemAt(m_list, index)) {
        const double height = piece->height();
        return m_scale.lengthAt(index, height > 0 ? (y - piece->y()) / height : 0.0);
    }
    // In a margin: the first or the last piece is built beside it.
    const double topMargin = m_list->property("topMargin").toDouble();
    const double bottomMargin = m_list->property("bottomMargin").toDouble();
    if (QQuickItem *first = itemAt(m_list, 0); first && y < first->y())
        return m_scale.lengthAt(-1, topMargin > 0 ? 1 - (first->y() - y) / topMargin : 1.0);
    if (QQuickItem *last = itemAt(m_list, count - 1); last && y >= last->y() + last->height()) {
        const double past = y - last->y() - last->height();
        return m_scale.lengthAt(count, bottomMargin > 0 ? past / bottomMargin : 1.0);
    }
    return std::nullopt;
}

std::optional<std::pair<double, double>> DocumentScrollMeasure::outside() const
{
    if (!m_list)
        return std::nullopt;
    const double top = contentY(m_list);
    const std::optional<double> above = lengthAtY(top);
    const std::optional<double> bottom = lengthAtY(top + m_list->height());
    if (!above || !bottom)
        return std::nullopt;
    return std::pair{*above, m_scale.total() - *bottom};
}

void DocumentScrollMeasure::update()
{
    const double total = m_scale.total();
    const double share = m_list && total > 0 ? std::min(1.0, m_list->height() / total) : 1.0;
    double position = m_position;
    if (m_scale.count() == 0)
        position = 0;
    else if (const auto lengths = outside())
        position = thumbPosition(lengths->first, lengths->second);
    // Between two layouts the view's edges may be where no built piece tells: the thumb
    // stays where it was.
    if (position == m_position && share == m_share)
        return;
    m_position = position;
    m_share = share;
    Q_EMIT positionChanged();
}

void DocumentScrollMeasure::showAt(double length)
{
    const auto [index, fraction] = m_scale.locate(length);
    const int count = m_scale.count();
    const int piece = std::clamp(index, 0, count - 1);
    QQuickItem *item = itemAt(m_list, piece);
    if (!item) {
        QMetaObject::invokeMethod(m_list, "positionViewAtIndex", Q_ARG(int, piece),
                                  Q_ARG(int, beginning));
        item = itemAt(m_list, piece);
    }
    if (!item)
        return;
    double y = item->y() + fraction * item->height();
    if (index < 0)
        y = item->y() - (1 - fraction) * m_list->property("topMargin").toDouble();
    else if (index >= count)
        y = item->y() + item->height() + fraction * m_list->property("bottomMargin").toDouble();
    m_list->setProperty("contentY", y);
    // Held at the ends, which are known once the end pieces are built.
    if (QQuickItem *first = itemAt(m_list, 0)) {
        const double top = first->y() - m_list->property("topMargin").toDouble();
        if (contentY(m_list) < top)
            m_list->setProperty("contentY", top);
    }
    if (QQuickItem *last = itemAt(m_list, count - 1)) {
        const double end = last->y() + last->height() +
                           m_list->property("bottomMargin").toDouble() - m_list->height();
        if (contentY(m_list) > end)
            m_list->setProperty("contentY", end);
    }
}

void DocumentScrollMeasure::moveTo(double position)
{
    if (!m_list || m_scale.count() == 0)
        return;
    position = std::clamp(position, 0.0, 1.0);
    // First where the position would be if every piece were as tall as expected; then, as
    // the pieces met there are measured, nearer, until the thumb stands within a fraction of
    // a pixel of where it was put.
    const double room = std::max(0.0, m_scale.total() - m_list->height());
    double length = position * room;
    for (int attempt = 0; attempt < 6; ++attempt) {
        showAt(length);
        const auto lengths = outside();
        if (!lengths)
            break;
        const double reached = thumbPosition(lengths->first, lengths->second);
        const double span = lengths->first + lengths->second;
        if (std::abs(reached - position) * span < 0.25)
            break;
        length = lengths->first + (position - reached) * span;
    }
    update();
}
