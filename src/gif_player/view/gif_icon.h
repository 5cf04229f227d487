#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>

// One of the GIF card's control icons in the rounded Material style, drawn on a 24 × 24
// grid and scaled to the item. Drawn as vector paths with QPainter, so its round caps and
// corners stay smooth at any device pixel ratio and on every scene graph backend.
class GifIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    /// Which icon to draw; None draws nothing.
    Q_PROPERTY(Glyph glyph READ glyph WRITE setGlyph NOTIFY glyphChanged)
    /// The icon's colour, alpha included.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    enum Glyph { None, Play, Pause, Loop, Previous, Next };
    Q_ENUM(Glyph)

    explicit GifIcon(QQuickItem *parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    void setGlyph(Glyph glyph);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The icon's whole ink on the 24 × 24 grid as one outline, to be filled once.
    static QPainterPath outline(Glyph glyph);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void glyphChanged();
    void colorChanged();

private:
    Glyph m_glyph = None;
    QColor m_color = Qt::black;
};
