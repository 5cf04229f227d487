#include "gif_study_state.h"

#include <QLocale>

#include "frame_export.h"

#include <algorithm>
#include <cmath>

GifStudyState::GifStudyState(QObject *parent) : StudyViewState(parent)
{
    connect(entry(), &FrameEntry::textChanged, this, &GifStudyState::readoutChanged);
    connect(this, &GifStudyState::frameChanged, this, &GifStudyState::readoutChanged);
    connect(&m_frames, &PlayerFrames::changed, this, [this] {
        const GifFrames frames = m_frames.frames();
        m_steps.setSteps(frames ? frames->steps() : GifSteps());
        // A player that went takes its card with it.
        if (!m_frames.player())
            followCard(nullptr);
        Q_EMIT frameChanged();
    });
}

QString GifStudyState::durationText(qint64 milliseconds)
{
    if (milliseconds < 1000)
        return QStringLiteral("%1 ms").arg(milliseconds);
    return QStringLiteral("%1 s").arg(QString::number(milliseconds / 1000.0, 'g', 3));
}

GifStudyState::~GifStudyState()
{
    if (GifPlayer *shown = player())
        shown->setSeenBy(this, false);
}

void GifStudyState::setPlayer(GifPlayer *player)
{
    if (player == m_frames.player())
        return;
    // The view's frame number and timeline show the GIF whatever its picture does.
    if (GifPlayer *before = m_frames.player())
        before->setSeenBy(this, false);
    if (player)
        player->setSeenBy(this, true);
    followCard(player ? player->cardState() : nullptr);
    m_frames.setPlayer(player);
    Q_EMIT playerChanged();
}

void GifStudyState::setOnionSkinOn(bool on)
{
    if (m_onionOn == on)
        return;
    m_onionOn = on;
    Q_EMIT onionSkinChanged();
}

void GifStudyState::setOnionSkinMode(int mode)
{
    mode = mode == OnionSkin::Ghost ? OnionSkin::Ghost : OnionSkin::Changes;
    if (m_onionMode == mode)
        return;
    m_onionMode = mode;
    Q_EMIT onionSkinChanged();
}

void GifStudyState::setOnionSkinShowsNext(bool show)
{
    if (m_onionNext == show)
        return;
    m_onionNext = show;
    Q_EMIT onionSkinChanged();
}

void GifStudyState::setOnionSkinStrength(double strength)
{
    strength = std::clamp(strength, 0.1, 0.9);
    if (m_onionStrength == strength)
        return;
    m_onionStrength = strength;
    Q_EMIT onionSkinChanged();
}

void GifStudyState::followCard(GifCardState *card)
{
    if (m_card == card)
        return;
    if (m_card)
        disconnect(m_card, nullptr, this, nullptr);
    m_card = card;
    m_steps.setCardState(card);
    if (m_card) {
        connect(m_card, &GifCardState::currentFrameChanged, this, &GifStudyState::frameChanged);
        connect(m_card, &GifCardState::frameCountChanged, this, &GifStudyState::frameChanged);
    }
    Q_EMIT frameChanged();
}

int GifStudyState::frameNumber() const
{
    return m_card ? int(std::trunc(m_card->currentFrame())) : 0;
}

int GifStudyState::frameCount() const
{
    return m_card ? m_card->frameCount() : 0;
}

qint64 GifStudyState::durationMs(int frame) const
{
    if (!m_card)
        return -1;
    const QList<std::chrono::microseconds> &durations = m_card->controller()->frameDuraitons;
    const int index = frame - 1;
    if (index < 0 || index >= durations.size())
        return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(durations.at(index)).count();
}

QString GifStudyState::durationText() const
{
    const qint64 ms = durationMs();
    return ms < 0 ? QString() : durationText(ms);
}

QString GifStudyState::longDurationText(int frame) const
{
    const qint64 ms = durationMs(frame);
    return ms >= kLongFrameMs ? durationText(ms) : QString();
}

bool GifStudyState::isLongFrame() const
{
    return durationMs() >= kLongFrameMs;
}

QString GifStudyState::readout() const
{
    if (entry()->isTyping())
        return entry()->text();
    return QStringLiteral("%1 / %2").arg(frameNumber()).arg(frameCount());
}

bool GifStudyState::outsideRange() const
{
    const double frame = std::trunc(m_card->currentFrame());
    return frame < m_card->frameRangeStart() || frame > m_card->frameRangeEnd();
}

void GifStudyState::jumpTo(int frame)
{
    if (m_card)
        m_card->showFrame(frame);
}

bool GifStudyState::performFrameAction(GifKeys::Action action)
{
    if (action == GifKeys::OnionSkin) {
        setOnionSkinOn(!m_onionOn);
        return true;
    }
    GifPlayer *gif = player();
    if (!gif || !m_card)
        return false;
    switch (action) {
    case GifKeys::PlayPause:
        // Space goes on with draw-along where it waits at the end of a step.
        if (m_steps.continueDrawAlong())
            return true;
        break;
    case GifKeys::PreviousStep:
        m_steps.previousStep();
        return m_steps.stepCount() > 0;
    case GifKeys::NextStep:
        m_steps.nextStep();
        return m_steps.stepCount() > 0;
    case GifKeys::LoopStep:
        m_steps.loopStep();
        return m_steps.stepCount() > 0;
    case GifKeys::PlayStep:
        m_steps.playStepOnce();
        return m_steps.stepCount() > 0;
    case GifKeys::DrawAlong:
        m_steps.toggleDrawAlong();
        return m_steps.stepCount() > 0;
    case GifKeys::Previous:
    case GifKeys::Next:
        // A frame shown outside the range (typed, or picked on the timeline) is left frame
        // by frame, where the card would wrap to the range's other end.
        if (outsideRange()) {
            const int by = action == GifKeys::Next ? 1 : -1;
            m_card->showFrame(std::clamp(frameNumber() + by, 1, frameCount()));
            return true;
        }
        break;
    default:
        break;
    }
    // Every other frame key does here what it does on the card.
    return gif->perform(action);
}

QImage GifStudyState::pictureNow()
{
    return FrameExport::pictureOf(player(), frameNumber(), {});
}

QString GifStudyState::defaultFileName() const
{
    return FrameExport::defaultFileName(assetPath(), frameNumber());
}
