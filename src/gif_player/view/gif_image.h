#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "fetch_gif.h"
#include "gif_compositor.h"
#include "gif_controller.h"
#include "gif_frame_source.h"
#include "gif_player.h"
#include "picture_reducer.h"

#include <memory>

// Shows the frame of a GIF that its controller points at. Given a player, it shows the
// player's frames and follows the player's controller, and leaves the rest to the player.
// Given only a source and a controller, it fetches the frames itself once the item is
// complete (decoded once per run, then shared through the cache), hands the controller the
// frame durations and emits fetchCompleted with the frame count. Either way it draws frame
// trunc(controller.value) whenever the controller moves to another frame. The frame is drawn one
// picture pixel per logical pixel, centred, and reduced (keeping its aspect ratio) when the item is
// smaller than the frame. Positions outside the frames draw nothing. Frames are composited from the
// compact decoded ones when drawn.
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

    /// The GIF's player, whose frames and controller the item shows; with one, `source`
    /// and `controller` are the player's.
    Q_PROPERTY(GifPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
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

    GifPlayer *player() const { return m_player; }
    void setPlayer(GifPlayer *player);
    QString source() const { return m_source; }
    void setSource(const QString &source);
    GifController2 *controller() const { return m_controller; }
    void setController(GifController2 *controller);
    Status status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    int frameCount() const { return m_frames ? int(m_frames->frameCount()) : 0; }
    // Where the frames come from: the player's, or the item's own; null before either.
    GifFrameSource *frameSource() const { return m_frameSource; }
    qint64 currentIndex() const { return m_currentIndex; }
    bool hasPicture() const { return shownFrames() != nullptr; }
    bool isInView() const { return m_inView; }

    bool fetchComplete() const { return m_fetchComplete; }
    GifFrames frames() const { return m_frames; }
    // The picture drawn now, composited; null when nothing is drawn. GUI thread only.
    QImage shownPicture();
    // A canvas is kept for drawing: the item was drawn (or its picture asked for) since it
    // was last out of view.
    bool holdsPicture() const
    {
        return m_compositor || (m_frameSource && m_frameSource->holdsPictures());
    }
    // The composited picture of frame `index` (0-based) once every frame is decoded; null
    // before that and outside the frames. Leaves the picture shown as it is.
    Q_INVOKABLE QImage framePicture(int index);
    bool enlarge() const { return m_enlarge; }
    void setEnlarge(bool enlarge);
    // Picture pixels land on whole device pixels only at whole-number device scales: drawn
    // nearest there, and smoothly everywhere else (a 150 % display among them).
    static bool crispAt(double deviceScale);

Q_SIGNALS:
    void playerChanged();
    void sourceChanged();
    void controllerChanged();
    void statusChanged();
    void frameCountChanged();
    void currentIndexChanged();
    void hasPictureChanged();
    void inViewChanged();
    void enlargeChanged();
    // The frames are stored (and, fetched by the item itself, the controller has their
    // durations); emitted before status becomes Succeeded, once per successful fetch, and
    // once when the item takes the frames its player already has.
    void fetchCompleted(int frameCount);

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    GifListener listenerIdentity();
    // Follows `controller` in place of the one followed so far.
    void follow(GifController2 *controller);
    // Shows the frames of `source` in place of those of the source shown so far.
    void showFrom(GifFrameSource *source);
    void startOwnFetch();
    void onFramesDecoded();
    void onSourceStatusChanged();
    // The frames are stored; `report` hands the controller their durations, as the item
    // does for the frames it fetched itself (a player hands them to its own controller).
    void notifyFetchCompleted(const GifFrames &frames, bool report);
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
    // Tells the player whether this view shows it: in view, or showing the place of a
    // picture still to come (whose card's number the reader may step meanwhile).
    void reportSeen();
    // Lets go of what only drawing needs (the composited canvases, the reduced picture and,
    // at the next sync, the texture); the frame is composited again when drawn.
    void releasePicture();
    void watchWindow(QQuickWindow *shownIn);

    QPointer<GifPlayer> m_player;
    QString m_source;
    QPointer<GifController2> m_controller;
    GifCache *m_cache = GifCache::instance();
    // The source shown; the item's own one (made for `source` without a player) or the
    // player's.
    QPointer<GifFrameSource> m_frameSource;
    GifFrameSource *m_ownSource = nullptr;
    GifFrames m_frames;
    qint64 m_currentIndex = 0;
    bool m_fetchComplete = false;
    bool m_inView = false;
    bool m_redrawKept = false;
    QMetaObject::Connection m_frameWatch;
    QQuickWindow *m_watchedWindow = nullptr;
    bool m_hadPicture = false;
    // Composites the frame drawn; only touched on the GUI thread or while it is blocked
    // for the scene graph's sync.
    std::unique_ptr<GifCompositor> m_compositor;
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
