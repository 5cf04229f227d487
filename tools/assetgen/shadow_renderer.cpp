#include "shadow_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// One glow of the style's elevation shadow: moved down by `offset`, blurred by `blur`,
// grown by `spread` on every side, in black at `alpha`.
struct Glow {
    qreal offset;
    qreal blur;
    qreal spread;
    qreal alpha;
};

// Qt Material's ElevationEffect (from Angular Material), for the elevations used here.
std::array<Glow, 3> glowsOf(int elevation)
{
    switch (elevation) {
    case 1:
        return {{{1, 3, 0, 0.2}, {1, 1, 0, 0.14}, {2, 1, -1, 0.12}}};
    case 4:
        return {{{2, 4, -1, 0.2}, {4, 5, 0, 0.14}, {1, 10, 0, 0.12}}};
    case 6:
        return {{{3, 5, -1, 0.2}, {6, 10, 0, 0.14}, {1, 18, 0, 0.12}}};
    default:
        return {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    }
}

qreal smoothstep(qreal edge0, qreal edge1, qreal x)
{
    const qreal t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The alpha one glow adds at point `p`. The style draws each glow as a quad larger than the
// surface by the glow's radius and corner radius on every side; in it the alpha rises as a
// smoothstep over a fixed distance from each edge, and the product of the two is spread
// and squared.
qreal glowAlpha(const Glow &glow, const ShadowPicture &picture, QPointF p)
{
    const qreal glowRadius = glow.blur / 2;
    qreal cornerRadius = glow.blur + picture.radius;
    const qreal width =
        picture.surface.width() + 2 * glow.spread + (picture.fullWidth ? 2 * cornerRadius : 0);
    const qreal height = picture.surface.height() + 2 * glow.spread;
    cornerRadius = std::clamp(cornerRadius, 0.0, std::min(width, height) / 2 + glowRadius);
    const qreal quadWidth = width + 2 * glowRadius + 2 * cornerRadius;
    const qreal quadHeight = height + 2 * glowRadius + 2 * cornerRadius;
    const QPointF centre = picture.surface.center() + QPointF(0, glow.offset);
    const qreal dx = quadWidth / 2 - std::abs(p.x() - centre.x());
    const qreal dy = quadHeight / 2 - std::abs(p.y() - centre.y());
    if (dx < 0 || dy < 0)
        return 0;
    constexpr qreal spread = 0.05;
    const qreal ramp = (1 - spread) * (1 - spread) * glowRadius + 2 * cornerRadius;
    const qreal shape = smoothstep(0, ramp, dx) * smoothstep(0, ramp, dy);
    const qreal spreadShape = std::clamp((shape - spread / 2) / (1 - spread), 0.0, 1.0);
    return glow.alpha * spreadShape * spreadShape;
}

} // namespace

QList<ShadowPicture> applicationShadows()
{
    return {
        {QStringLiteral("card"), 1, QSizeF(40, 40), QRectF(10, 10, 20, 20), 4, false},
        {QStringLiteral("title-bar"), 4, QSizeF(2, 16), QRectF(-1000, -48, 2002, 48), 0, true},
        {QStringLiteral("slider-thumb"), 1, QSizeF(40, 40), QRectF(13, 13, 14, 14), 7, false},
        {QStringLiteral("slider-thumb-pressed"), 6, QSizeF(70, 70), QRectF(28, 28, 14, 14), 7,
         false},
        // The style gives a round button a radius of half its 56, over a background of 44.
        {QStringLiteral("round-button"), 6, QSizeF(128, 128), QRectF(42, 42, 44, 44), 28, false},
    };
}

QImage drawShadow(const ShadowPicture &picture, int scale)
{
    QImage image((picture.size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    const std::array<Glow, 3> glows = glowsOf(picture.elevation);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QPointF centre((x + 0.5) / scale, (y + 0.5) / scale);
            // Each glow is drawn over the ones before it.
            qreal clear = 1;
            for (const Glow &glow : glows)
                clear *= 1 - glowAlpha(glow, picture, centre);
            line[x] = qRgba(0, 0, 0, int(std::lround((1 - clear) * 255)));
        }
    }
    return image;
}

bool renderShadows(const QDir &folder, QString *error)
{
    if (!folder.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create %1").arg(folder.path());
        return false;
    }
    for (const ShadowPicture &picture : applicationShadows()) {
        for (const int scale : {1, 2}) {
            const QString path = folder.filePath(
                picture.name + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) +
                QStringLiteral(".png"));
            if (!drawShadow(picture, scale).save(path, "PNG")) {
                *error = QStringLiteral("cannot write %1").arg(path);
                return false;
            }
        }
    }
    return true;
}
