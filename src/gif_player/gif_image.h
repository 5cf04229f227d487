#pragma once

#include <QFutureWatcher>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "fetch_gif.h"
#include "gif_compositor.h"
#include "gif_controller.h"
#include "picture_reducer.h"

#include <memory>

// Shows the frame of a GIF asset that its controller points at. Fetches the frames once
// the item is complete (decoded once per run, then shared through the cache), hands the
// controller the frame durations, emits fetchCompleted with the frame count, and from
// then on draws frame trunc(controller.value) whenever the controller moves to another
// frame. The frame is drawn one picture pixel per logical pixel, centred, and reduced
// (keeping its aspect ratio) when the item is smaller than the frame. Positions outside
// the frames draw nothing. Frames are composited from the compact decoded ones when drawn.
//
// The first frame is drawn as soon as it is decoded, while the rest are still decoding
// (hasPicture turns true); the controller is not followed past the decoded frames, and
// gets the durations only when all of them are. Before the first frame (and after a
// failure) nothing is drawn and the implicit size is 50 x 50, the place of the owner's
// progress indicator or error text.
class GifImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    /// Asset path of the GIF, e.g. "assets/tutorials/x/a.gif"; also its cache key.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    /// The controller choosing the frame; owned by the caller, the item only listens to it
    /// and writes its frameDuraitons.
    Q_PROPERTY(
        GifController2 *controller READ controller WRITE setController NOTIFY controllerChanged)
    /// Outcome of the latest fetch: Pending, Failed or Succeeded.
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /// The failure's text, shown after "Error: "; empty unless Failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    /// Number of decoded frames; 0 until the first fetch succeeds.
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    /// Index of the frame shown (0-based).
    Q_PROPERTY(qint64 currentIndex READ currentIndex NOTIFY currentIndexChanged)
    /// Some part of the item is on screen: it is visible, inside the window and inside every
    /// ancestor that clips. Out of view, frame changes are drawn only once it comes back, and
    /// the picture's canvas and texture are let go until then.
    Q_PROPERTY(bool inView READ isInView NOTIFY inViewChanged)
    /// A frame is ready to draw: the first frame of the latest fetch is decoded (or an
    /// earlier fetch succeeded) and the latest fetch has not failed.
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)
    /// Whether the frame is enlarged to fill the item (keeping its aspect ratio), as the
    /// study view shows it; otherwise it is never drawn larger than its own size.
    Q_PROPERTY(bool enlarge READ enlarge WRITE setEnlarge NOTIFY enlargeChanged)

public:
    enum Status { Pending, Failed, Succeeded };
    Q_ENUM(Status)

    explicit GifImage(QQuickItem *parent = nullptr);
    ~GifImage() override;

    // The frame cache the item fetches through: the process's own unless another is set
    // (null sets the process's own again). A new cache counts from the next fetch on and
    // must outlive the fetches made through it.
    GifCache *cache() const { return m_cache; }
    void setCache(GifCache *cache);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    GifController2 *controller() const { return m_controller; }
    void setController(GifController2 *controller);
    Status status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    int frameCount() const { return m_frames ? int(m_frames->frameCount()) : 0; }
    qint64 currentIndex() const { return m_currentIndex; }
    bool hasPicture() const { return shownFrames() != nullptr; }
    bool isInView() const { return m_inView; }

    bool fetchComplete() const { return m_fetchComplete; }
    GifFrames frames() const { return m_frames; }
    // The picture drawn now, composited; null when nothing is drawn. GUI thread only.
    QImage shownPicture();
    // A canvas is kept for drawing: the item was drawn (or its picture asked for) since it
    // was last out of view.
    bool holdsPicture() const { return m_compositor || m_lookup; }
    // The composited picture of frame `index` (0-based) once every frame is decoded; null
    // before that and outside the frames. Leaves the picture shown as it is.
    Q_INVOKABLE QImage framePicture(int index);
    bool enlarge() const { return m_enlarge; }
    void setEnlarge(bool enlarge);
    // Picture pixels land on whole device pixels only at whole-number device scales: drawn
    // nearest there, and smoothly everywhere else (a 150 % display among them).
    static bool crispAt(double deviceScale);

Q_SIGNALS:
    void sourceChanged();
    void controllerChanged();
    void statusChanged();
    void frameCountChanged();
    void currentIndexChanged();
    void hasPictureChanged();
    void inViewChanged();
    void enlargeChanged();
    // The frames are stored and the controller has their durations; emitted before
    // status becomes Succeeded, once per successful fetch.
    void fetchCompleted(int frameCount);

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    GifListener listenerIdentity();
    void startFetch();
    void onFetchFinished(const GifFetchResult &result);
    void onFramesDecoded();
    void notifyFetchCompleted(const GifFrames &frames);
    void listener();
    void showFrame(qint64 index);
    void setStatus(Status status, const QString &errorText = {});
    // The frames drawn now: the stored ones once the fetch succeeded, the latest fetch's
    // while it decodes and has a first frame; null otherwise.
    const GifFrameStore *shownFrames() const;
    // The index drawn now, within the decoded frames while they decode.
    qint64 shownIndex() const;
    // Fits the implicit size and tells hasPicture after a change of what is drawn.
    void pictureMayHaveChanged();
    // Asks for a redraw, or keeps it for when the item is back in view.
    void redraw();
    // Works out inView again; a redraw kept while out of view is asked for on return.
    void updateInView();
    // Lets go of what only drawing needs (the composited canvases, the reduced picture and,
    // at the next sync, the texture); the frame is composited again when drawn.
    void releasePicture();
    void watchWindow(QQuickWindow *shownIn);

    QString m_source;
    QPointer<GifController2> m_controller;
    GifCache *m_cache = GifCache::instance();
    GifFrames m_frames;
    qint64 m_currentIndex = 0;
    bool m_fetchComplete = false;
    // The latest fetch and the frames it decodes; a replaced one is let go.
    QFutureWatcher<GifFetchResult> *m_fetch = nullptr;
    GifFrames m_decoding;
    bool m_firstFrameReported = false;
    bool m_inView = false;
    bool m_redrawKept = false;
    QMetaObject::Connection m_frameWatch;
    QQuickWindow *m_watchedWindow = nullptr;
    bool m_hadPicture = false;
    // Composites the frame drawn; only touched on the GUI thread or while it is blocked
    // for the scene graph's sync.
    std::unique_ptr<GifCompositor> m_compositor;
    std::unique_ptr<GifCompositor> m_lookup;
    // Reduces a picture far larger than it is shown before it is uploaded.
    PictureReducer m_reducer;
    Status m_status = Pending;
    QString m_errorText;
    bool m_started = false;
    // The scene graph's texture no longer matches the frame shown.
    bool m_textureStale = true;
    // The scene graph holds a node (and texture) of the item; written during sync only.
    bool m_hasNode = false;
    bool m_enlarge = false;
};
