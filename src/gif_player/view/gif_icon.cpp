#include "gif_icon.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace
{

// Uniting paths flattens their curves to within half a unit, which on the 24 × 24 grid
// would show as facets; the parts are built and united on a grid this much finer.
constexpr qreal fine = 100;

QPainterPath stroked(const QPainterPath &path, qreal width, Qt::PenCapStyle cap)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width * fine);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(QTransform::fromScale(fine, fine).map(path));
}

// A filled polygon rounded by a round-joined outline 2 wide: its points lie 1 inside the
// drawn edge, and every corner becomes an arc of radius 1.
QPainterPath roundedPolygon(const QPolygonF &points)
{
    QPainterPath polygon;
    polygon.addPolygon(points);
    polygon.closeSubpath();
    return stroked(polygon, 2, Qt::FlatCap).united(QTransform::fromScale(fine, fine).map(polygon));
}

QPainterPath bar(qreal x, qreal top, qreal bottom, qreal width)
{
    QPainterPath line({x, top});
    line.lineTo(x, bottom);
    return stroked(line, width, Qt::RoundCap);
}

// An arc 2 wide of the circle of radius 7 about the grid's centre; angles as QPainterPath
// takes them, counter-clockwise from three o'clock.
QPainterPath ringArc(qreal startAngle, qreal sweep)
{
    const QRectF circle(5, 5, 14, 14);
    QPainterPath arc;
    arc.arcMoveTo(circle, startAngle);
    arc.arcTo(circle, startAngle, sweep);
    return stroked(arc, 2, Qt::RoundCap);
}

QPainterPath build(GifIcon::Glyph glyph)
{
    switch (glyph) {
    case GifIcon::Play:
        return roundedPolygon({{9, 6.8}, {17.2, 12}, {9, 17.2}});
    case GifIcon::Pause:
        return bar(8, 7, 17, 4).united(bar(16, 7, 17, 4));
    case GifIcon::Loop:
        // Two arcs, each led by its arrowhead: the upper one runs up the right side to the
        // top and points left, the lower one runs down the left side and points right.
        return ringArc(90, -112)
            .united(roundedPolygon({{9, 5}, {11, 3}, {11, 7}}))
            .united(ringArc(270, -112))
            .united(roundedPolygon({{15, 19}, {13, 17}, {13, 21}}));
    case GifIcon::Previous:
        return bar(7, 7, 17, 2).united(roundedPolygon({{11.4, 12}, {17, 8.1}, {17, 15.9}}));
    case GifIcon::Next:
        return bar(17, 7, 17, 2).united(roundedPolygon({{12.6, 12}, {7, 8.1}, {7, 15.9}}));
    case GifIcon::None:
        break;
    }
    return {};
}

QPainterPath onGrid(GifIcon::Glyph glyph)
{
    return QTransform::fromScale(1 / fine, 1 / fine).map(build(glyph));
}

} // namespace

GifIcon::GifIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(24, 24);
    setAntialiasing(true);
}

void GifIcon::setGlyph(Glyph glyph)
{
    if (m_glyph == glyph)
        return;
    m_glyph = glyph;
    Q_EMIT glyphChanged();
    update();
}

void GifIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

QPainterPath GifIcon::outline(Glyph glyph)
{
    static const QPainterPath outlines[] = {onGrid(None), onGrid(Play),     onGrid(Pause),
                                            onGrid(Loop), onGrid(Previous), onGrid(Next)};
    if (glyph < None || glyph > Next)
        return {};
    return outlines[glyph];
}

void GifIcon::paint(QPainter *painter)
{
    // One fill of the united outline: overlapping parts drawn one by one would darken
    // where they meet whenever the colour is translucent, as the theme's foreground is.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->scale(width() / 24, height() / 24);
    painter->fillPath(outline(m_glyph), m_color);
}
