#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include "gif_compositor.h"
#include "gif_memory_budget.h"
#include "gif_player.h"
#include "player_frames.h"

#include <atomic>
#include <memory>
#include <mutex>

class QThreadPool;

// The study view's timeline: small pictures of a GIF's frames, built only for the frames
// the strip shows (and a few beyond each side), each batch on a worker thread with a
// compositor of its own, so the view never waits for them. Frames come from the GIF's
// player, decoded once for every view of it; nothing is decoded again. Stopping (cancel(), or the
// strip going away with its view) ends the batches still waiting or running: no thumbnail is built
// after it.
//
// A thumbnail is at most kMaxHeight pixels high and TimelineLayout's widest cell wide, the
// frame fitted inside, so that no GIF's shape makes it large; the thumbnails kept are
// taken from the GIF memory budget, and those furthest from the view are let go past
// kMaxKept. A thumbnail the budget refuses is not built, and its cell stays blank.
class TimelineThumbnails : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The GIF's player, whose frames are shown.
    Q_PROPERTY(GifPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    /// Height of a thumbnail in pixels, at most kMaxHeight; its width follows the GIF's
    /// aspect ratio within TimelineLayout's limits.
    Q_PROPERTY(int thumbnailHeight READ thumbnailHeight WRITE setThumbnailHeight NOTIFY
                   thumbnailSizeChanged)
    Q_PROPERTY(int thumbnailWidth READ thumbnailWidth NOTIFY thumbnailSizeChanged)
    /// The GIF's width over its height, 1 until its frames are known. A strip lays its cells
    /// out by this, so that a change of thumbnail pixels (a screen of another pixel ratio)
    /// leaves the layout alone.
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY framesChanged)
    /// Frames in the GIF; 0 until all are decoded.
    Q_PROPERTY(int frameCount READ frameCount NOTIFY framesChanged)

public:
    // Frames 0-based, first .. last inclusive; empty when last < first.
    struct Span {
        int first = 0;
        int last = -1;
        bool operator==(const Span &) const = default;
    };

    static constexpr int kMaxHeight = 256;
    static constexpr int kMaxKept = 600;

    explicit TimelineThumbnails(QObject *parent = nullptr);
    ~TimelineThumbnails() override;

    // The frames to have ready while a strip of cells `cellWidth` wide is scrolled to
    // `contentX` and shows `viewWidth` of it: the cells at least partly in view and `spare`
    // more on each side, within the frames.
    static Span framesFor(double contentX, double viewWidth, double cellWidth, int frameCount,
                          int spare);
    // The frame (1-based) of the cell under `x` in strip coordinates, held to 1 .. count.
    Q_INVOKABLE static int frameAt(double x, double cellWidth, int frameCount);

    // Where the batches run: Qt's global pool unless another is set (for tests).
    void setPool(QThreadPool *pool) { m_pool = pool; }

    GifPlayer *player() const { return m_frames.player(); }
    void setPlayer(GifPlayer *player);
    int thumbnailHeight() const { return m_height; }
    void setThumbnailHeight(int height);
    int thumbnailWidth() const;
    double aspectRatio() const;
    int frameCount() const;

    // Asks for the frames in view (see framesFor) that are neither built nor on their way.
    Q_INVOKABLE void show(double contentX, double viewWidth, double cellWidth);
    // Stops every batch; the thumbnails built so far stay.
    Q_INVOKABLE void cancel();

    // Frame `index`'s (0-based) thumbnail; null until built.
    QImage thumbnail(int index) const { return m_built.value(index); }
    // Frames asked for and not built yet.
    int pendingCount() const { return int(m_pending.size()); }
    // Thumbnails kept, and the bytes they take from the budget.
    int keptCount() const { return int(m_built.size()); }
    qint64 heldBytes() const { return m_hold->bytes(); }
    // Thumbnails composited by this strip's batches, counted on the worker threads; the
    // count outlives the strip.
    std::shared_ptr<const std::atomic<int>> builtByWorkers() const { return m_builtCount; }

Q_SIGNALS:
    void playerChanged();
    void framesChanged();
    void thumbnailSizeChanged();
    void thumbnailReady(int index);

private:
    struct Thumbnail {
        int index = 0;
        QImage picture;
    };
    // Drops every thumbnail and batch, for other frames or another size.
    void reset();
    void onReady(QFutureWatcher<Thumbnail> *watcher, int resultIndex);
    void onBatchFinished(QFutureWatcher<Thumbnail> *watcher, const QList<int> &indices);
    // Lets go of the thumbnails furthest from `centre` until kMaxKept are left.
    void trim(int centre);

    struct SharedCompositor {
        explicit SharedCompositor(GifFrames frames) : compositor(std::move(frames)) {}
        std::mutex mutex;
        GifCompositor compositor;
    };

    PlayerFrames m_frames;
    std::shared_ptr<SharedCompositor> m_compositor;
    int m_height = 48;
    QThreadPool *m_pool = nullptr;
    std::shared_ptr<std::atomic<int>> m_builtCount = std::make_shared<std::atomic<int>>(0);
    QHash<int, QImage> m_built;
    // Frames whose thumbnail the budget refused; not asked for again.
    QSet<int> m_refused;
    std::unique_ptr<GifMemoryBudget::Hold> m_hold;
    int m_centre = 0;
    QSet<int> m_pending;
    QList<QFutureWatcher<Thumbnail> *> m_batches;
};
