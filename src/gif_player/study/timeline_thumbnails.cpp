#include "timeline_thumbnails.h"

#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "gif_compositor.h"
#include "timeline_layout.h"

#include <algorithm>
#include <cmath>

TimelineThumbnails::TimelineThumbnails(QObject *parent)
    : QObject(parent), m_hold(GifMemoryBudget::instance()->open())
{
    connect(&m_frames, &PlayerFrames::changed, this, [this] {
        reset();
        Q_EMIT framesChanged();
        Q_EMIT thumbnailSizeChanged();
    });
}

TimelineThumbnails::~TimelineThumbnails()
{
    cancel();
}

TimelineThumbnails::Span TimelineThumbnails::framesFor(double contentX, double viewWidth,
                                                       double cellWidth, int frameCount, int spare)
{
    if (frameCount <= 0 || cellWidth <= 0 || viewWidth <= 0)
        return {};
    const int first = int(std::floor(contentX / cellWidth)) - spare;
    // A cell whose left edge is exactly at the view's right edge is not in view.
    const int last = int(std::ceil((contentX + viewWidth) / cellWidth)) - 1 + spare;
    Span span{std::max(first, 0), std::min(last, frameCount - 1)};
    if (span.last < span.first)
        return {};
    return span;
}

int TimelineThumbnails::frameAt(double x, double cellWidth, int frameCount)
{
    if (frameCount <= 0 || cellWidth <= 0)
        return 1;
    return std::clamp(int(std::floor(x / cellWidth)) + 1, 1, frameCount);
}

void TimelineThumbnails::setPlayer(GifPlayer *player)
{
    if (player == m_frames.player())
        return;
    m_frames.setPlayer(player);
    Q_EMIT playerChanged();
}

void TimelineThumbnails::setThumbnailHeight(int height)
{
    height = std::clamp(height, 1, kMaxHeight);
    if (m_height == height)
        return;
    m_height = height;
    reset();
    Q_EMIT thumbnailSizeChanged();
}

int TimelineThumbnails::thumbnailWidth() const
{
    return std::max(1, int(std::lround(m_height * TimelineLayout::cellAspect(aspectRatio()))));
}

double TimelineThumbnails::aspectRatio() const
{
    const GifFrames frames = m_frames.frames();
    if (!frames || frames->screenSize().isEmpty())
        return 1.0;
    const QSize screen = frames->screenSize();
    return double(screen.width()) / screen.height();
}

int TimelineThumbnails::frameCount() const
{
    const GifFrames frames = m_frames.frames();
    return frames ? int(frames->frameCount()) : 0;
}

void TimelineThumbnails::show(double contentX, double viewWidth, double cellWidth)
{
    // A view's width of spare cells on each side keeps a scroll from showing empty cells.
    const int spare = cellWidth > 0 ? int(std::ceil(viewWidth / cellWidth)) : 0;
    const Span span = framesFor(contentX, viewWidth, cellWidth, frameCount(), spare);
    if (span.last >= span.first)
        m_centre = (span.first + span.last) / 2;
    QList<int> wanted;
    for (int index = span.first; index <= span.last; ++index) {
        if (!m_built.contains(index) && !m_pending.contains(index) && !m_refused.contains(index))
            wanted.append(index);
    }
    if (wanted.isEmpty())
        return;
    for (int index : std::as_const(wanted))
        m_pending.insert(index);

    const GifFrames frames = m_frames.frames();
    const QSize box(thumbnailWidth(), m_height);
    const std::shared_ptr<std::atomic<int>> count = m_builtCount;
    // In frame order, so that the compositor mostly draws each frame over the one before.
    if (!m_compositor || m_compositor->compositor.frames() != frames)
        m_compositor = std::make_shared<SharedCompositor>(frames);
    const std::shared_ptr<SharedCompositor> shared = m_compositor;
    auto build = [shared, wanted, box, count](QPromise<Thumbnail> &promise) {
        // One batch at a time, on one compositor: the strip mostly moves on, so the next
        // batch starts where the last one stopped instead of at the GIF's first frame.
        const std::lock_guard<std::mutex> lock(shared->mutex);
        GifCompositor &compositor = shared->compositor;
        for (int index : wanted) {
            if (promise.isCanceled())
                return;
            const QImage &picture = compositor.composite(index);
            if (picture.isNull())
                continue;
            promise.addResult(Thumbnail{
                index, picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)});
            count->fetch_add(1);
        }
    };
    auto *watcher = new QFutureWatcher<Thumbnail>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this,
            [this, watcher](int resultIndex) { onReady(watcher, resultIndex); });
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, wanted] { onBatchFinished(watcher, wanted); });
    m_batches.append(watcher);
    watcher->setFuture(QtConcurrent::run(m_pool ? m_pool : QThreadPool::globalInstance(), build));
}

void TimelineThumbnails::onReady(QFutureWatcher<Thumbnail> *watcher, int resultIndex)
{
    const Thumbnail thumbnail = watcher->resultAt(resultIndex);
    m_pending.remove(thumbnail.index);
    if (!m_hold->grow(thumbnail.picture.sizeInBytes())) {
        m_refused.insert(thumbnail.index);
        return;
    }
    m_built.insert(thumbnail.index, thumbnail.picture);
    trim(m_centre);
    Q_EMIT thumbnailReady(thumbnail.index);
}

void TimelineThumbnails::onBatchFinished(QFutureWatcher<Thumbnail> *watcher,
                                         const QList<int> &indices)
{
    // Frames the batch could not composite are asked for again when next in view.
    for (int index : indices) {
        if (!m_built.contains(index))
            m_pending.remove(index);
    }
    m_batches.removeOne(watcher);
    watcher->deleteLater();
}

void TimelineThumbnails::trim(int centre)
{
    if (m_built.size() <= kMaxKept)
        return;
    QList<int> kept = m_built.keys();
    std::sort(kept.begin(), kept.end(),
              [centre](int a, int b) { return std::abs(a - centre) > std::abs(b - centre); });
    for (int index : kept) {
        if (m_built.size() <= kMaxKept)
            break;
        m_hold->shrink(m_built.take(index).sizeInBytes());
        Q_EMIT thumbnailReady(index);
    }
}

void TimelineThumbnails::cancel()
{
    for (QFutureWatcher<Thumbnail> *watcher : std::as_const(m_batches)) {
        disconnect(watcher, nullptr, this, nullptr);
        watcher->cancel();
        watcher->deleteLater();
    }
    m_batches.clear();
    m_pending.clear();
}

void TimelineThumbnails::reset()
{
    cancel();
    m_built.clear();
    m_refused.clear();
    m_hold->shrink(m_hold->bytes());
    // The compositor's screen goes with the thumbnails; a batch still running keeps its own.
    m_compositor.reset();
}
