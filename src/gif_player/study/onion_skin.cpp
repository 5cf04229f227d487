#include "onion_skin.h"

#include "gif_player.h"
#include "picture_reducer.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Pixels closer than this in every channel count as unchanged: a GIF's palette shifts
// and dithering leave such small differences where nothing was drawn.
constexpr int kChangeThreshold = 24;

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > kChangeThreshold ||
           std::abs(qGreen(a) - qGreen(b)) > kChangeThreshold ||
           std::abs(qBlue(a) - qBlue(b)) > kChangeThreshold ||
           std::abs(qAlpha(a) - qAlpha(b)) > kChangeThreshold;
}
} // namespace

OnionSkin::OnionSkin(QQuickItem *parent)
    : QQuickItem(parent), m_hold(GifMemoryBudget::instance()->open())
{
    setFlag(ItemHasContents);
    connect(&m_frames, &PlayerFrames::changed, this, [this] {
        m_lastFrame = 0;
        m_lastPicture = QImage();
        changed();
    });
}

OnionSkin::~OnionSkin() = default;

int OnionSkin::previousFrame(int current, int start, int end)
{
    return current - 1 >= start && current - 1 <= end ? current - 1 : 0;
}

int OnionSkin::nextFrame(int current, int start, int end)
{
    return current + 1 >= start && current + 1 <= end ? current + 1 : 0;
}

int OnionSkin::changesAgainst(int current)
{
    return current > 1 ? current - 1 : 0;
}

QImage OnionSkin::changesOverlay(const QImage &before, const QImage &now, double strength)
{
    if (before.isNull() || now.isNull() || before.size() != now.size())
        return {};
    const QImage a = before.convertToFormat(QImage::Format_ARGB32);
    const QImage b = now.convertToFormat(QImage::Format_ARGB32);
    const QRgb changed = qPremultiply(qRgba(qRed(kChanged), qGreen(kChanged), qBlue(kChanged),
                                            int(std::lround(255 * kHighlight))));
    const QRgb veil = qPremultiply(qRgba(255, 255, 255, int(std::lround(255 * strength))));
    QImage result(b.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < b.height(); ++y) {
        const auto *was = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *is = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < b.width(); ++x)
            out[x] = differs(was[x], is[x]) ? changed : veil;
    }
    return result;
}

QImage OnionSkin::tinted(const QImage &picture, const QColor &tint)
{
    // Only the strokes are kept: each pixel becomes the tint, as opaque as the pixel is
    // dark, so the paper of the other frame does not veil the frame on screen.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = (255 - qGray(in[x])) * qAlpha(in[x]) / 255;
            out[x] = qPremultiply(qRgba(tint.red(), tint.green(), tint.blue(), alpha));
        }
    }
    return result;
}

void OnionSkin::setPlayer(GifPlayer *player)
{
    if (player == m_frames.player())
        return;
    m_frames.setPlayer(player);
    Q_EMIT playerChanged();
}

void OnionSkin::setCurrentFrame(int frame)
{
    if (m_current == frame)
        return;
    m_current = frame;
    Q_EMIT framesChanged();
    changed();
}

void OnionSkin::setRangeStart(int frame)
{
    if (m_start == frame)
        return;
    m_start = frame;
    Q_EMIT framesChanged();
    // What this frame changed does not depend on the range.
    if (m_mode == Ghost)
        changed();
}

void OnionSkin::setRangeEnd(int frame)
{
    if (m_end == frame)
        return;
    m_end = frame;
    Q_EMIT framesChanged();
    if (m_mode == Ghost)
        changed();
}

void OnionSkin::setMode(int mode)
{
    mode = mode == Ghost ? Ghost : Changes;
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT framesChanged();
    changed();
}

void OnionSkin::setShowNext(bool show)
{
    if (m_showNext == show)
        return;
    m_showNext = show;
    Q_EMIT framesChanged();
    if (m_mode == Ghost)
        changed();
}

void OnionSkin::setStrength(double strength)
{
    strength = std::clamp(strength, 0.0, 1.0);
    if (m_strength == strength)
        return;
    m_strength = strength;
    Q_EMIT framesChanged();
    changed();
}

void OnionSkin::changed()
{
    m_stale = true;
    // Hidden (switched off), it does nothing until it shows again; nor while QML is still
    // setting its properties one by one.
    if (isVisible() && isComponentComplete())
        rebuild();
}

void OnionSkin::componentComplete()
{
    QQuickItem::componentComplete();
    if (isVisible() && m_stale)
        rebuild();
}

void OnionSkin::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && isComponentComplete()) {
        if (isVisible()) {
            if (m_stale)
                rebuild();
        } else {
            // Nothing is held for an onion skin nobody sees.
            setOverlay({});
            m_lastPicture = QImage();
            m_lastFrame = 0;
            m_stale = true;
        }
    }
}

void OnionSkin::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (isVisible() && !m_overlay.isNull() && overlaySize() != m_overlay.size())
        changed();
}

QSize OnionSkin::overlaySize() const
{
    const GifFrames frames = m_frames.frames();
    if (!frames || frames->screenSize().isEmpty())
        return {};
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QSize size =
        PictureReducer::uploadSize(frames->screenSize(), QSizeF(width() * ratio, height() * ratio));
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxPixels) {
        const double shrink = std::sqrt(double(kMaxPixels) / double(pixels));
        size = QSize(std::max(1, int(size.width() * shrink)),
                     std::max(1, int(size.height() * shrink)));
    }
    return size;
}

QImage OnionSkin::pictureAt(int frame, QSize size)
{
    if (frame > 0 && frame == m_lastFrame && m_lastPicture.size() == size)
        return m_lastPicture;
    const QImage picture = frame > 0 ? m_frames.framePicture(frame - 1) : QImage();
    if (picture.isNull() || picture.size() == size)
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void OnionSkin::rebuild()
{
    m_stale = false;
    const QSize size = overlaySize();
    if (size.isEmpty()) {
        setOverlay({});
        return;
    }
    ++m_made;
    if (m_mode == Changes) {
        const int against = changesAgainst(m_current);
        setOverlay(
            changesOverlay(pictureAt(against, size), pictureAt(m_current, size), m_strength));
        return;
    }
    QImage ghost(size, QImage::Format_ARGB32_Premultiplied);
    ghost.fill(Qt::transparent);
    QPainter painter(&ghost);
    painter.setOpacity(m_strength);
    bool any = false;
    const auto draw = [&](int frame, QRgb tint) {
        const QImage picture = pictureAt(frame, size);
        if (picture.isNull())
            return;
        painter.drawImage(0, 0, tinted(picture, QColor(tint)));
        any = true;
    };
    draw(previousFrame(m_current, m_start, m_end), kBefore);
    if (m_showNext)
        draw(nextFrame(m_current, m_start, m_end), kAfter);
    painter.end();
    setOverlay(any ? ghost : QImage());
}

void OnionSkin::setOverlay(const QImage &overlay)
{
    m_hold->shrink(m_hold->bytes());
    m_overlay = overlay;
    // A budget that cannot take the overlay (and the picture kept for the next step) shows
    // none rather than going over.
    const qint64 bytes = m_overlay.sizeInBytes() + m_lastPicture.sizeInBytes();
    if (!m_overlay.isNull() && !m_hold->grow(bytes)) {
        m_overlay = QImage();
        m_lastPicture = QImage();
        m_lastFrame = 0;
    }
    m_textureStale = true;
    update();
}

QSGNode *OnionSkin::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (m_overlay.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_textureStale = true;
    }
    if (m_textureStale) {
        node->setTexture(window()->createTextureFromImage(m_overlay));
        m_textureStale = false;
    }
    node->setRect(QRectF(0, 0, width(), height()));
    node->setFiltering(QSGTexture::Linear);
    return node;
}
