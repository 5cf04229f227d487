/*
 * Loads a GIF's frames and draws the one its controller points at. Completing the item, or
 * changing the source afterwards, starts a fetch; its result stores the frames, gives the
 * controller their durations and sets the status. From then on controller moves pick an index and
 * request a repaint, and updatePaintNode turns that frame into a texture. The stale flag links the
 * two sides: whatever changes the picture sets it, and the next paint uploads and clears it.
 */
#include "gif_image.h"

#include "gif_log.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>
#include <memory>

namespace
{

constexpr qreal kPendingSize = 50;

// The frame's image node and the texture it shows: the texture is replaced only when the
// frame shown changes and is released with the node.
class FrameNode : public QSGNode
{
public:
    explicit FrameNode(QSGImageNode *imageNode) : image(imageNode) { appendChildNode(imageNode); }

    void setTexture(QSGTexture *newTexture)
    {
        // The node is pointed at the new texture before reset frees the old one, so it never
        // refers to a deleted texture.
        image->setTexture(newTexture);
        texture.reset(newTexture);
    }

    QSGImageNode *image;
    std::unique_ptr<QSGTexture> texture;
};

// Frame index for a controller position: truncated toward zero. Positions that do not fit
// an index (NaN, huge values) map to -1, which shows nothing.
qint64 frameIndexFor(double value)
{
    // The limit also keeps the cast to qint64 in range. Truncation gives 2 for 2.9 and 0 for -0.5,
    // while -1.2 gives -1.
    if (!std::isfinite(value) || std::abs(value) > 1e15)
        return -1;
    return qint64(std::trunc(value));
}

} // namespace

GifImage::GifImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setImplicitSize(kPendingSize, kPendingSize);
}

GifImage::~GifImage()
{
    // The listener captures this item, so it must be gone from the controller before the item is.
    // It was added only if the item had started.
    if (m_started && m_controller)
        m_controller->removeListener(listenerIdentity());
}

void GifImage::setCache(GifCache *cache)
{
    m_cache = cache ? cache : GifCache::instance();
}

void GifImage::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Before completion the source is only remembered; componentComplete starts the fetch.
    if (m_started)
        startFetch();
}

void GifImage::setController(GifController2 *controller)
{
    if (controller == m_controller)
        return;
    if (m_started && m_controller)
        m_controller->removeListener(listenerIdentity());
    m_controller = controller;
    if (m_started && m_controller)
        m_controller->addListener(listenerIdentity());
    Q_EMIT controllerChanged();
}

const GifFrame *GifImage::imageInfo() const
{
    if (!m_fetchComplete || !m_frames || m_currentIndex < 0 || m_currentIndex >= m_frames->size())
        return nullptr;
    return &m_frames->at(m_currentIndex);
}

void GifImage::componentComplete()
{
    QQuickItem::componentComplete();
    m_started = true;
    if (m_controller)
        m_controller->addListener(listenerIdentity());
    if (!m_frames)
        startFetch();
}

GifListener GifImage::listenerIdentity()
{
    return GifListener{this, QByteArrayLiteral("listener"), [this] { listener(); }};
}

void GifImage::startFetch()
{
    // Only the latest fetch counts: a replaced one still fills the cache but no longer
    // reaches this item. Its watcher may be the one reporting right now, so it goes later.
    if (m_fetch) {
        m_fetch->disconnect(this);
        m_fetch->deleteLater();
        m_fetch = nullptr;
    }
    // Frames of an earlier fetch stay stored, but leaving Succeeded stops them from being drawn.
    // With an empty source the item stays Pending.
    setStatus(Pending);
    if (m_source.isEmpty())
        return;
    auto *fetch = new QFutureWatcher<GifFetchResult>(this);
    m_fetch = fetch;
    connect(fetch, &QFutureWatcherBase::finished, this,
            [this, fetch] { onFetchFinished(fetch->result()); });
    // Set after connecting, so that a future which is already finished still reports.
    fetch->setFuture(fetchGif(m_source, GifAssetSource::instance()->reader(), *m_cache));
}

void GifImage::onFetchFinished(const GifFetchResult &result)
{
    if (result.ok()) {
        // The frames and durations are in place before the status says so, so whoever
        // reacts to Succeeded finds a frame to show.
        notifyFetchCompleted(result.value());
        setStatus(Succeeded);
    } else {
        qCWarning(gifLog).noquote()
            << QStringLiteral("GIF \"%1\" failed to load: %2").arg(m_source, result.errorText());
        setStatus(Failed, result.errorText());
    }
}

void GifImage::notifyFetchCompleted(const GifFrames &frames)
{
    // Taken before the frames are replaced, to tell whether the count really changes.
    const int previousCount = frameCount();
    m_frames = frames;
    m_fetchComplete = true;
    if (m_controller) {
        QList<std::chrono::microseconds> durations;
        durations.reserve(frames->size());
        for (const GifFrame &frame : *frames)
            durations.append(frame.duration);
        m_controller->frameDuraitons = durations;
    }
    const qint64 index = m_controller ? frameIndexFor(m_controller->value()) : 0;
    // Set even when the index stays the same, because the same index now means a picture from
    // other frames.
    m_textureStale = true;
    if (index != m_currentIndex) {
        m_currentIndex = index;
        Q_EMIT currentIndexChanged();
    }
    if (frameCount() != previousCount)
        Q_EMIT frameCountChanged();
    update();
    Q_EMIT fetchCompleted(frameCount());
}

void GifImage::listener()
{
    // Moves made before the frames arrive can be dropped, since notifyFetchCompleted reads the
    // controller's value itself.
    if (!m_fetchComplete || !m_controller)
        return;
    showFrame(frameIndexFor(m_controller->value()));
}

void GifImage::showFrame(qint64 index)
{
    // Positions between two whole numbers show the lower frame, which is already on screen.
    if (index == m_currentIndex)
        return;
    // An index outside the frames is kept as well; imageInfo then finds no frame and the item is
    // cleared.
    m_currentIndex = index;
    m_textureStale = true;
    Q_EMIT currentIndexChanged();
    update();
}

void GifImage::setStatus(Status status, const QString &errorText)
{
    // The size follows the first frame, not the current one, so the layout does not depend on the
    // controller's position. It is set before the early return and before statusChanged, so
    // handlers see the new size.
    const bool sizeKnown = status == Succeeded && m_frames && !m_frames->isEmpty();
    const QSize frameSize = sizeKnown ? m_frames->first().picture.size() : QSize();
    setImplicitSize(sizeKnown ? frameSize.width() : kPendingSize,
                    sizeKnown ? frameSize.height() : kPendingSize);
    if (status == m_status && errorText == m_errorText)
        return;
    m_status = status;
    m_errorText = errorText;
    update();
    Q_EMIT statusChanged();
}

void GifImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no new node content, but the scale and centring depend on the size.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *GifImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const GifFrame *frame = m_status == Succeeded ? imageInfo() : nullptr;
    if (!frame || frame->picture.isNull() || width() <= 0 || height() <= 0) {
        // Returning null leaves the item without a node, so the old one is deleted here, and its
        // texture goes with it.
        delete oldNode;
        m_textureStale = true;
        return nullptr;
    }

    auto *node = static_cast<FrameNode *>(oldNode);
    if (!node) {
        node = new FrameNode(window()->createImageNode());
        m_textureStale = true;
    }
    if (m_textureStale) {
        node->setTexture(window()->createTextureFromImage(frame->picture));
        m_textureStale = false;
    }

    const QSizeF pictureSize = frame->picture.size();
    // The cap of 1.0 prevents enlarging. A 400 x 200 picture in a 200 x 150 item has ratios 0.5
    // and 0.75, so it is drawn at 0.5 as 200 x 100, starting at (0, 25).
    const qreal scale =
        std::min({1.0, width() / pictureSize.width(), height() / pictureSize.height()});
    const QSizeF shown = pictureSize * scale;
    node->image->setRect(
        QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
    node->image->setSourceRect(QRectF(QPointF(0, 0), pictureSize));
    // Reduced pictures are smoothed; at full size nearest keeps the pixels sharp.
    node->image->setFiltering(scale < 1.0 ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}
