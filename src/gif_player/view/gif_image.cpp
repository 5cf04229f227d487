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
        image->setTexture(newTexture);
        texture.reset(newTexture);
    }

    QSGImageNode *image;
    std::unique_ptr<QSGTexture> texture;
    QSize uploaded; // the texture's size: the picture's own or reduced
};

// Frame index for a controller position: truncated toward zero. Positions that do not fit
// an index (NaN, huge values) map to -1, which shows nothing.
qint64 frameIndexFor(double value)
{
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
    // With the ones below, what a measurement of a page needs to know of its GIFs: which
    // exist and which are on screen (QT_LOGGING_RULES=tesserine.gif.debug=true).
    qCDebug(gifLog, "gif image gone, %s", qUtf8Printable(m_source));
    if (m_player)
        m_player->setSeenBy(this, false);
    if (m_started && m_controller)
        m_controller->removeListener(listenerIdentity());
}

void GifImage::setCache(GifCache *cache)
{
    m_cache = cache ? cache : GifCache::instance();
    if (m_ownSource)
        m_ownSource->setCache(m_cache);
}

void GifImage::setPlayer(GifPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player)
        m_player->setSeenBy(this, false);
    m_player = player;
    Q_EMIT playerChanged();
    if (player && player->assetPath() != m_source) {
        m_source = player->assetPath();
        Q_EMIT sourceChanged();
    }
    follow(player ? player->controller() : nullptr);
    if (!m_started)
        return;
    if (player)
        showFrom(GifFrameSource::of(player));
    else
        startOwnFetch();
    reportSeen();
}

void GifImage::setSource(const QString &source)
{
    if (source == m_source || m_player)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (m_started)
        startOwnFetch();
}

void GifImage::setController(GifController2 *controller)
{
    if (!m_player)
        follow(controller);
}

void GifImage::follow(GifController2 *controller)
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

const GifFrameStore *GifImage::shownFrames() const
{
    if (m_status == Succeeded)
        return m_frames.get();
    if (m_status == Pending && m_frameSource)
        return m_frameSource->decodingFrames().get();
    return nullptr;
}

qint64 GifImage::shownIndex() const
{
    const GifFrameStore *frames = shownFrames();
    if (!frames || frames->isComplete())
        return m_currentIndex;
    // While decoding, only what is decoded is drawn (nothing once a failed decode has
    // withdrawn its frames).
    return qBound<qint64>(0, m_currentIndex, qMax<qint64>(0, frames->decodedCount() - 1));
}

QImage GifImage::shownPicture()
{
    const GifFrameStore *frames = shownFrames();
    if (!frames)
        return {};
    if (!m_compositor || m_compositor->frames().get() != frames)
        m_compositor = std::make_unique<GifCompositor>(
            m_status == Succeeded ? m_frames : m_frameSource->decodingFrames());
    return m_compositor->composite(shownIndex());
}

QImage GifImage::framePicture(int index)
{
    if (m_status != Succeeded || !m_frameSource || m_frameSource->frames() != m_frames)
        return {};
    return m_frameSource->framePicture(index);
}

void GifImage::setEnlarge(bool enlarge)
{
    if (m_enlarge == enlarge)
        return;
    m_enlarge = enlarge;
    update();
    Q_EMIT enlargeChanged();
}

bool GifImage::crispAt(double deviceScale)
{
    return deviceScale >= 1 - 1e-6 && std::abs(deviceScale - std::round(deviceScale)) < 1e-6;
}

void GifImage::componentComplete()
{
    QQuickItem::componentComplete();
    m_started = true;
    qCDebug(gifLog, "gif image built, %s", qUtf8Printable(m_source));
    if (m_controller)
        m_controller->addListener(listenerIdentity());
    if (m_player)
        showFrom(GifFrameSource::of(m_player));
    else
        startOwnFetch();
    reportSeen();
}

GifListener GifImage::listenerIdentity()
{
    return GifListener{this, QByteArrayLiteral("listener"), [this] { listener(); }};
}

void GifImage::startOwnFetch()
{
    if (!m_ownSource) {
        m_ownSource = new GifFrameSource(this);
        m_ownSource->setCache(m_cache);
    }
    showFrom(m_ownSource);
    m_ownSource->fetch(m_source);
    pictureMayHaveChanged();
}

void GifImage::showFrom(GifFrameSource *source)
{
    if (source != m_frameSource) {
        if (m_frameSource)
            disconnect(m_frameSource, nullptr, this, nullptr);
        m_frameSource = source;
        if (source) {
            connect(source, &GifFrameSource::framesDecoded, this, &GifImage::onFramesDecoded);
            connect(source, &GifFrameSource::completed, this, [this, source] {
                notifyFetchCompleted(source->frames(), source == m_ownSource);
            });
            connect(source, &GifFrameSource::statusChanged, this, &GifImage::onSourceStatusChanged);
        }
    }
    // A player's frames decoded before this view was made are shown at once; the player,
    // not the view, has handed them on.
    if (source && source->status() == GifFrameSource::Succeeded && source->frames() != m_frames)
        notifyFetchCompleted(source->frames(), false);
    onFramesDecoded();
    onSourceStatusChanged();
}

void GifImage::onFramesDecoded()
{
    // The first frame is drawn at once; later ones only matter if the controller already
    // points at them, which it rarely does before it has the durations.
    m_textureStale = true;
    pictureMayHaveChanged();
    redraw();
}

void GifImage::onSourceStatusChanged()
{
    const auto status = m_frameSource ? Status(int(m_frameSource->status())) : Pending;
    // The failed decode's frames are gone from the source, and with them the picture drawn
    // from them.
    if (status == Failed && m_status != Failed)
        releasePicture();
    setStatus(status, m_frameSource ? m_frameSource->errorText() : QString());
}

void GifImage::notifyFetchCompleted(const GifFrames &frames, bool report)
{
    const int previousCount = frameCount();
    m_frames = frames;
    m_fetchComplete = true;
    if (report && m_controller)
        m_controller->frameDuraitons = frames->durations();
    const qint64 index = m_controller ? frameIndexFor(m_controller->value()) : 0;
    m_textureStale = true;
    if (index != m_currentIndex) {
        m_currentIndex = index;
        Q_EMIT currentIndexChanged();
    }
    if (frameCount() != previousCount)
        Q_EMIT frameCountChanged();
    redraw();
    Q_EMIT fetchCompleted(frameCount());
}

void GifImage::listener()
{
    if (!m_fetchComplete || !m_controller)
        return;
    showFrame(frameIndexFor(m_controller->value()));
}

void GifImage::showFrame(qint64 index)
{
    // Positions between two whole numbers show the lower frame, which is already on screen.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    m_textureStale = true;
    Q_EMIT currentIndexChanged();
    redraw();
}

void GifImage::setStatus(Status status, const QString &errorText)
{
    const bool changed = status != m_status || errorText != m_errorText;
    m_status = status;
    m_errorText = errorText;
    pictureMayHaveChanged();
    if (!changed)
        return;
    m_textureStale = true;
    redraw();
    Q_EMIT statusChanged();
}

void GifImage::pictureMayHaveChanged()
{
    const GifFrameStore *frames = shownFrames();
    const QSize frameSize = frames ? frames->screenSize() : QSize();
    setImplicitSize(frames ? frameSize.width() : kPendingSize,
                    frames ? frameSize.height() : kPendingSize);
    if (hasPicture() == m_hadPicture)
        return;
    m_hadPicture = hasPicture();
    reportSeen();
    Q_EMIT hasPictureChanged();
}

void GifImage::reportSeen()
{
    if (m_player && m_started)
        m_player->setSeenBy(this, m_inView || !hasPicture());
}

void GifImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    updateInView();
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void GifImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateInView();
}

void GifImage::watchWindow(QQuickWindow *shownIn)
{
    QObject::disconnect(m_frameWatch);
    m_watchedWindow = shownIn;
    // Scrolling moves an ancestor, which tells the item nothing; every frame the window
    // draws tells whether the item came into view or left it.
    if (shownIn)
        m_frameWatch =
            connect(shownIn, &QQuickWindow::afterAnimating, this, &GifImage::updateInView);
}

void GifImage::redraw()
{
    updateInView();
    if (!m_inView) {
        m_redrawKept = true;
        return;
    }
    m_redrawKept = false;
    update();
}

void GifImage::updateInView()
{
    // An item given its parent on construction is placed in the window before it can hear
    // of it.
    if (window() != m_watchedWindow)
        watchWindow(window());
    bool inView = false;
    if (QQuickWindow *shownIn = window(); shownIn && isVisible() && width() > 0 && height() > 0) {
        QRectF shown = mapRectToScene(QRectF(0, 0, width(), height())) &
                       QRectF(QPointF(0, 0), QSizeF(shownIn->size()));
        for (const QQuickItem *item = parentItem(); item && !shown.isEmpty();
             item = item->parentItem()) {
            if (item->clip())
                shown &= item->mapRectToScene(item->clipRect());
        }
        inView = !shown.isEmpty();
    }
    if (inView == m_inView)
        return;
    m_inView = inView;
    qCDebug(gifLog, "gif image %s, %s", m_inView ? "in view" : "out of view",
            qUtf8Printable(m_source));
    reportSeen();
    if (m_inView && m_redrawKept) {
        m_redrawKept = false;
        update();
    }
    if (!m_inView)
        releasePicture();
    Q_EMIT inViewChanged();
}

void GifImage::releasePicture()
{
    // A page under another one, or a card scrolled far away, keeps only the compact frames,
    // which the cache holds for the run anyway.
    m_compositor.reset();
    if (m_frameSource)
        m_frameSource->releasePictures();
    m_reducer.reset();
    m_textureStale = true;
    // The picture is drawn again on return, also when a redraw asked for in view had not
    // been drawn yet as the item left: the scene graph then holds no node of it, and the
    // item would stay blank until its frame changed, which for a one-frame GIF is never.
    m_redrawKept = true;
    // One sync, in which the node and its texture go.
    if (m_hasNode)
        update();
}

QSGNode *GifImage::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const QImage picture = m_inView && width() > 0 && height() > 0 ? shownPicture() : QImage();
    if (picture.isNull()) {
        delete oldNode;
        m_textureStale = true;
        m_hasNode = false;
        return nullptr;
    }
    m_hasNode = true;

    const QSizeF pictureSize = picture.size();
    const qreal fill = std::min(width() / pictureSize.width(), height() / pictureSize.height());
    const qreal scale = m_enlarge ? fill : std::min(1.0, fill);
    const QSizeF shown = pictureSize * scale;
    const qreal deviceScale = window()->effectiveDevicePixelRatio();

    auto *node = static_cast<FrameNode *>(oldNode);
    if (!node) {
        node = new FrameNode(window()->createImageNode());
        m_textureStale = true;
    }
    const QSize upload = PictureReducer::uploadSize(picture.size(), shown * deviceScale);
    if (upload != node->uploaded)
        m_textureStale = true;
    if (m_textureStale) {
        // What changed since the last upload, whether or not it is reduced this time.
        const QRect changed = m_compositor->takeChanged();
        if (upload == picture.size()) {
            m_reducer.reset();
            node->setTexture(window()->createTextureFromImage(picture));
        } else {
            node->setTexture(
                window()->createTextureFromImage(m_reducer.reduce(picture, changed, upload)));
        }
        node->uploaded = upload;
        m_textureStale = false;
    }

    node->image->setRect(
        QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
    node->image->setSourceRect(QRectF(QPointF(0, 0), QSizeF(upload)));
    node->image->setFiltering(upload == picture.size() && crispAt(scale * deviceScale)
                                  ? QSGTexture::Nearest
                                  : QSGTexture::Linear);
    return node;
}
