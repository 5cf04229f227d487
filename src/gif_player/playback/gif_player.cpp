#include "gif_player.h"

#include "gif_keys.h"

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

bool GifPlayer::perform(int action)
{
    switch (GifKeys::Action(action)) {
    case GifKeys::PlayPause:
        m_cardState->togglePlayPause();
        return true;
    case GifKeys::Previous:
        m_cardState->previousFrame();
        return true;
    case GifKeys::Next:
        m_cardState->nextFrame();
        return true;
    case GifKeys::RangeFirst:
        m_cardState->goToRangeStart();
        return true;
    case GifKeys::RangeLast:
        m_cardState->goToRangeEnd();
        return true;
    case GifKeys::Loop:
        m_cardState->loop();
        return true;
    case GifKeys::RangeStartHere:
        m_cardState->setRangeStartHere();
        return true;
    case GifKeys::RangeEndHere:
        m_cardState->setRangeEndHere();
        return true;
    default:
        return false;
    }
}
