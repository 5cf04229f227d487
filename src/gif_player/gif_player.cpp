#include "gif_player.h"

GifPlayer::GifPlayer(const QString &assetPath, FrameScheduler *scheduler, QObject *parent)
    : QObject(parent), m_assetPath(assetPath), m_cardState(new GifCardState(scheduler, this))
{
}

GifPlayer::~GifPlayer()
{
    // The frame source goes first: it may still report to this player while it is torn down.
    delete m_frameSource.data();
}

void GifPlayer::setFrameSource(QObject *source)
{
    if (source == m_frameSource)
        return;
    delete m_frameSource.data();
    m_frameSource = source;
    if (source)
        source->setParent(this);
    Q_EMIT frameSourceChanged();
}

void GifPlayer::framesAvailable(const QList<std::chrono::microseconds> &durations)
{
    if (m_framesKnown || durations.isEmpty())
        return;
    m_framesKnown = true;
    controller()->frameDuraitons = durations;
    m_cardState->onFetchCompleted(int(durations.size()));
}

void GifPlayer::detach()
{
    m_cardState->detach();
}
