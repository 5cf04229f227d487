#include "gif_player.h"

#include "gif_keys.h"

#include <algorithm>

GifPlayer::GifPlayer(const QString &assetPath, FrameScheduler *scheduler, QObject *parent)
    : QObject(parent), m_assetPath(assetPath), m_cardState(new GifCardState(scheduler, this))
{
    controller()->setAsleep(true);
    m_cardState->setInView(false);
}

void GifPlayer::setSeenBy(const QObject *view, bool seen)
{
    const bool wasSeen = isSeen();
    if (seen)
        m_seenBy.insert(view);
    else
        m_seenBy.remove(view);
    if (isSeen() == wasSeen)
        return;
    // The card's number is told first, so that the position the controller catches up to
    // is shown as it is reached.
    m_cardState->setInView(isSeen());
    controller()->setAsleep(!isSeen());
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

const QList<double> &GifPlayer::speeds()
{
    static const QList<double> all{0.25, 0.5, 0.75, 1, 1.5, 2, 4};
    return all;
}

double GifPlayer::nextSpeed(double speed, bool faster)
{
    const QList<double> &all = speeds();
    if (faster) {
        for (double s : all) {
            if (s > speed + 1e-9)
                return s;
        }
        return std::max(speed, all.last());
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (*it < speed - 1e-9)
            return *it;
    }
    return std::min(speed, all.first());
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
    case GifKeys::Slower:
    case GifKeys::Faster:
        m_cardState->setSpeedChoice(nextSpeed(m_cardState->speed(), action == GifKeys::Faster));
        return true;
    default:
        return false;
    }
}
