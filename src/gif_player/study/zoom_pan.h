#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The study view's zoom and pan of a picture in a viewport: fitted to the viewport by
// default (a small animation is enlarged to fill it), 1 : 1, 2 ×, and zoom about a point, within
// 1/16 × to 32 ×. A picture larger than the viewport can be panned until its edge meets the
// viewport's; a smaller one stays centred. Sizes are in logical pixels of the picture
// (device-independent), so a scale of 1 shows one picture pixel per logical pixel.
class ZoomPan : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The picture's own size in pixels.
    Q_PROPERTY(QSizeF imageSize READ imageSize WRITE setImageSize NOTIFY imageSizeChanged)
    /// The area the picture is shown in.
    Q_PROPERTY(QSizeF viewportSize READ viewportSize WRITE setViewportSize NOTIFY viewChanged)
    /// Logical pixels per picture pixel.
    Q_PROPERTY(double scale READ scale NOTIFY viewChanged)
    /// Where the picture's top-left corner lies in the viewport.
    Q_PROPERTY(QPointF offset READ offset NOTIFY viewChanged)
    /// True while the picture follows the viewport's size.
    Q_PROPERTY(bool fitted READ fitted NOTIFY viewChanged)
    /// Whether a picture pixel is drawn as a crisp block: at whole-number device scales of
    /// 2 and more.
    Q_PROPERTY(bool crisp READ crisp NOTIFY viewChanged)
    /// The device pixel ratio the picture is shown at.
    Q_PROPERTY(
        double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY viewChanged)

public:
    static constexpr double minScale = 1.0 / 16;
    static constexpr double maxScale = 32.0;
    static constexpr double step = 1.25;

    using QObject::QObject;

    QSizeF imageSize() const { return m_image; }
    void setImageSize(const QSizeF &size);
    QSizeF viewportSize() const { return m_viewport; }
    void setViewportSize(const QSizeF &size);
    double devicePixelRatio() const { return m_dpr; }
    void setDevicePixelRatio(double ratio);
    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    bool fitted() const { return m_fitted; }
    bool crisp() const;

    // The scale at which the picture just fits the viewport, larger or smaller than 1.
    double fitScale() const;

public Q_SLOTS:
    void fit();
    // Sets the scale, keeping the picture point under `anchor` (a viewport point) in place.
    void zoomTo(double scale, QPointF anchor);
    void zoomIn(QPointF anchor);
    void zoomOut(QPointF anchor);
    // Zoom about the viewport's centre.
    void zoomCentred(double scale);
    void panBy(QPointF delta);

Q_SIGNALS:
    void imageSizeChanged();
    void viewChanged();

private:
    // Keeps the offset within the pan limits, centring an axis the picture does not fill.
    QPointF clamped(QPointF offset) const;
    void apply(double scale, QPointF offset, bool fitted);

    QSizeF m_image;
    QSizeF m_viewport;
    double m_dpr = 1;
    double m_scale = 1;
    QPointF m_offset;
    bool m_fitted = true;
};
