#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "gif_memory_budget.h"
#include "gif_player.h"
#include "player_frames.h"

#include <memory>

// The study view's onion skin, drawn over the frame on screen. By default it shows what
// this frame adds: the pixels that changed since the frame before are highlighted and the
// rest is veiled towards the paper, so that on a line drawing that grows stroke by stroke
// the one new stroke is what stands out. As a ghost it shows instead the strokes of the
// frame before (and, if asked, after) tinted, within the range.
//
// The overlay is made once per change, on the GUI thread, at no more pixels than it is
// shown at, taken from the GIF memory budget, and drawn as a texture the size it was made; while
// the item is hidden (the onion skin switched off) it makes nothing and holds nothing. Frames come
// from the GIF's player, decoded once for every view of it, and never from a picture on screen.
class OnionSkin : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    /// The GIF's player, whose frames are shown.
    Q_PROPERTY(GifPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    /// The frame on screen and the selected range, 1-based.
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY framesChanged)
    Q_PROPERTY(int rangeStart READ rangeStart WRITE setRangeStart NOTIFY framesChanged)
    Q_PROPERTY(int rangeEnd READ rangeEnd WRITE setRangeEnd NOTIFY framesChanged)
    /// What is shown: Changes or Ghost.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY framesChanged)
    /// Whether the ghost shows the next frame too.
    Q_PROPERTY(bool showNext READ showNext WRITE setShowNext NOTIFY framesChanged)
    /// How strongly the rest of the picture is veiled, or the ghost drawn, 0 .. 1.
    Q_PROPERTY(double strength READ strength WRITE setStrength NOTIFY framesChanged)

public:
    enum Mode { Changes, Ghost };
    Q_ENUM(Mode)

    // The colours of what changed, and of the ghosts before and after.
    static constexpr QRgb kChanged = qRgb(230, 40, 40);
    static constexpr QRgb kBefore = qRgb(230, 40, 40);
    static constexpr QRgb kAfter = qRgb(30, 110, 230);
    // How strongly a changed pixel takes the highlight.
    static constexpr double kHighlight = 0.7;
    // The overlay never has more pixels than this, whatever the GIF's size.
    static constexpr qint64 kMaxPixels = 4096 * 1024;

    explicit OnionSkin(QQuickItem *parent = nullptr);
    ~OnionSkin() override;

    // The ghost's frames around `current` in the range `start` .. `end` (1-based): the one
    // before and the one after, each 0 where the range ends, since wrapping round would
    // show a frame of another moment of the animation.
    static int previousFrame(int current, int start, int end);
    static int nextFrame(int current, int start, int end);
    // The frame whose picture `current`'s changes are taken against: the frame before it
    // in the GIF, at the range's first frame too (what the frame adds does not depend on
    // the loop); 0 for the GIF's first frame, which has nothing before it.
    static int changesAgainst(int current);
    // The overlay that shows what `now` adds to `before` (two pictures of one size): changed
    // pixels in the highlight colour at kHighlight, unchanged ones white at `strength`.
    static QImage changesOverlay(const QImage &before, const QImage &now, double strength);
    // `picture`'s strokes in `tint`: dark pixels opaque, white ones transparent.
    static QImage tinted(const QImage &picture, const QColor &tint);

    GifPlayer *player() const { return m_frames.player(); }
    void setPlayer(GifPlayer *player);
    int currentFrame() const { return m_current; }
    void setCurrentFrame(int frame);
    int rangeStart() const { return m_start; }
    void setRangeStart(int frame);
    int rangeEnd() const { return m_end; }
    void setRangeEnd(int frame);
    int mode() const { return m_mode; }
    void setMode(int mode);
    bool showNext() const { return m_showNext; }
    void setShowNext(bool show);
    double strength() const { return m_strength; }
    void setStrength(double strength);

    // The overlay drawn now; null when none. Overlays made so far, for tests of the work
    // done while hidden.
    QImage overlay() const { return m_overlay; }
    int overlaysMade() const { return m_made; }
    // What the onion skin takes from the budget now.
    qint64 heldBytes() const { return m_hold->bytes(); }

Q_SIGNALS:
    void playerChanged();
    void framesChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void changed();
    // Makes the overlay for the present settings, or drops it while hidden.
    void rebuild();
    void setOverlay(const QImage &overlay);
    // Frame `frame`'s (1-based) picture at `size`; null outside the frames.
    QImage pictureAt(int frame, QSize size);
    QSize overlaySize() const;

    PlayerFrames m_frames;
    int m_current = 1;
    int m_start = 1;
    int m_end = 1;
    int m_mode = Changes;
    bool m_showNext = false;
    double m_strength = 0.5;
    QImage m_overlay;
    // The overlay has changed since it was last handed to the scene graph.
    bool m_textureStale = false;
    // The latest frame on screen's picture at overlay size: a step on finds the frame
    // before it here, rather than compositing it again from its last whole frame.
    int m_lastFrame = 0;
    QImage m_lastPicture;
    std::unique_ptr<GifMemoryBudget::Hold> m_hold;
    int m_made = 0;
    bool m_stale = true;
};
