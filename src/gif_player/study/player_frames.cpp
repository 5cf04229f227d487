#include "player_frames.h"

#include "gif_frame_source.h"
#include "gif_player.h"

void PlayerFrames::setPlayer(GifPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        connect(player, &GifPlayer::frameSourceChanged, this, [this] {
            follow(GifFrameSource::of(m_player));
            Q_EMIT changed();
        });
        // A player that goes takes its frames with it.
        connect(player, &QObject::destroyed, this, [this] {
            follow(nullptr);
            Q_EMIT changed();
        });
    }
    follow(GifFrameSource::of(player));
    Q_EMIT changed();
}

void PlayerFrames::follow(GifFrameSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &GifFrameSource::statusChanged, this, &PlayerFrames::changed);
}

GifFrames PlayerFrames::frames() const
{
    return m_source && m_source->status() == GifFrameSource::Succeeded ? m_source->frames()
                                                                       : nullptr;
}

QImage PlayerFrames::framePicture(int index) const
{
    return m_source ? m_source->framePicture(index) : QImage();
}
