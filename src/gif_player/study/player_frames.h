#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include "gif_compositor.h"
#include "gif_frame_source.h"

class GifPlayer;

// What a reader of a GIF's frames (the onion skin, the timeline, copy and save, the steps)
// takes them from: the frame source of the GIF's player, whichever views of it exist.
// changed() tells that the frames may be others now: another player, or its fetch moved on.
class PlayerFrames : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    GifPlayer *player() const { return m_player; }
    // Follows `player`'s frames in place of those followed so far; emits changed().
    void setPlayer(GifPlayer *player);
    // The player's frame source; null without a player.
    GifFrameSource *source() const { return m_source; }
    // Every frame, once the player's fetch succeeded; null before, after a failure and
    // without a player.
    GifFrames frames() const;
    // The composited picture of frame `index` (0-based); null while frames() is.
    QImage framePicture(int index) const;

Q_SIGNALS:
    void changed();

private:
    void follow(GifFrameSource *source);

    QPointer<GifPlayer> m_player;
    QPointer<GifFrameSource> m_source;
};
