#include "centred_wrap.h"

#include <algorithm>

CentredWrap::CentredWrap(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void CentredWrap::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

QList<QRectF> CentredWrap::layout(const QList<QSizeF> &sizes, qreal width, qreal spacing)
{
    QList<QRectF> placed(sizes.size());
    qsizetype lineStart = 0;
    qreal top = 0;
    while (lineStart < sizes.size()) {
        // Take children while they fit; a line always takes at least one.
        qsizetype lineEnd = lineStart + 1;
        qreal lineWidth = sizes.at(lineStart).width();
        qreal lineHeight = sizes.at(lineStart).height();
        while (lineEnd < sizes.size() && lineWidth + spacing + sizes.at(lineEnd).width() <= width) {
            lineWidth += spacing + sizes.at(lineEnd).width();
            lineHeight = std::max(lineHeight, sizes.at(lineEnd).height());
            ++lineEnd;
        }
        qreal x = (width - lineWidth) / 2;
        for (qsizetype i = lineStart; i < lineEnd; ++i) {
            const QSizeF size = sizes.at(i);
            placed[i] = QRectF(QPointF(x, top + (lineHeight - size.height()) / 2), size);
            x += size.width() + spacing;
        }
        top += lineHeight;
        lineStart = lineEnd;
    }
    return placed;
}

void CentredWrap::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *child = value.item;
        connect(child, &QQuickItem::widthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::heightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void CentredWrap::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void CentredWrap::updatePolish()
{
    QList<QQuickItem *> children;
    QList<QSizeF> sizes;
    qreal oneLineWidth = -m_spacing;
    qreal oneLineHeight = 0;
    for (QQuickItem *child : childItems()) {
        if (!child->isVisible())
            continue;
        children << child;
        sizes << child->size();
        oneLineWidth += child->width() + m_spacing;
        oneLineHeight = std::max(oneLineHeight, child->height());
    }
    setImplicitWidth(std::max<qreal>(0, oneLineWidth));

    const qreal lineWidth = widthValid() || width() > 0 ? width() : oneLineWidth;
    const QList<QRectF> placed = layout(sizes, lineWidth, m_spacing);
    qreal bottom = 0;
    for (qsizetype i = 0; i < children.size(); ++i) {
        children.at(i)->setPosition(placed.at(i).topLeft());
        bottom = std::max(bottom, placed.at(i).bottom());
    }
    setImplicitHeight(children.isEmpty() ? 0 : bottom);
}
