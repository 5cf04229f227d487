#include "gif_step_state.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

GifStepState::GifStepState(QObject *parent) : QObject(parent) {}

void GifStepState::setCardState(GifCardState *card)
{
    if (m_card == card)
        return;
    disconnect(m_frameWatch);
    disconnect(m_runWatch);
    stopDrawAlong();
    m_card = card;
    if (m_card) {
        m_frameWatch = connect(m_card, &GifCardState::currentFrameChanged, this,
                               &GifStepState::updateCurrentStep);
        m_runWatch =
            connect(m_card, &GifCardState::runStateChanged, this, &GifStepState::onRunStateChanged);
    }
    Q_EMIT cardStateChanged();
    updateCurrentStep();
}

void GifStepState::setSteps(const GifSteps &steps)
{
    if (m_steps == steps)
        return;
    stopDrawAlong();
    m_steps = steps;
    Q_EMIT stepsChanged();
    updateCurrentStep();
}

QVariantList GifStepState::stepList() const
{
    QVariantList list;
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        const GifStep &step = m_steps.at(i);
        list.append(QVariantMap{{QStringLiteral("number"), int(i + 1)},
                                {QStringLiteral("caption"), step.caption},
                                {QStringLiteral("firstFrame"), int(step.firstFrame + 1)},
                                {QStringLiteral("lastFrame"), int(step.lastFrame + 1)}});
    }
    return list;
}

QString GifStepState::currentCaption() const
{
    return m_current < 0 ? QString() : m_steps.at(m_current).caption;
}

QString GifStepState::currentLabel() const
{
    return m_current < 0 ? QString()
                         : QStringLiteral("第 %1 / %2 步").arg(m_current + 1).arg(m_steps.size());
}

qsizetype GifStepState::frameOnScreen() const
{
    return m_card ? qsizetype(std::trunc(m_card->currentFrame())) - 1 : 0;
}

int GifStepState::stepOfFrame(qsizetype frame) const
{
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        if (frame <= m_steps.at(i).lastFrame)
            return int(i);
    }
    return int(m_steps.size()) - 1;
}

void GifStepState::updateCurrentStep()
{
    const int current = m_steps.isEmpty() || !m_card ? -1 : stepOfFrame(frameOnScreen());
    // The words of a finished draw-along stay until the learner moves on.
    if (!m_drawAlong && !m_drawAlongText.isEmpty())
        setDrawAlong(false, false, {});
    if (m_current == current)
        return;
    m_current = current;
    Q_EMIT currentStepChanged();
}

bool GifStepState::ready() const
{
    // Steps of frames the card does not have yet (it is still decoding) lead nowhere.
    return m_card && !m_steps.isEmpty() && m_current >= 0 &&
           m_card->frameCount() > m_steps.constLast().lastFrame;
}

void GifStepState::goToStep(int index)
{
    if (!ready() || index < 0 || index >= m_steps.size())
        return;
    if (m_drawAlong) {
        playStep(index);
        return;
    }
    const GifStep &target = m_steps.at(index);
    const GifStep *current = m_current >= 0 ? &m_steps.at(m_current) : nullptr;
    // A range that is one step, looped or played, moves on to the step gone to, and a loop
    // goes on there; any other range only widens to take the step's first frame in.
    const bool rangeIsStep = current && m_card->frameRangeStart() == current->firstFrame + 1 &&
                             m_card->frameRangeEnd() == current->lastFrame + 1;
    const bool looping = m_card->runState() == GifCardState::Looping;
    m_card->goToFrame(int(target.firstFrame + 1));
    if (rangeIsStep) {
        m_card->setRange(double(target.firstFrame + 1), double(target.lastFrame + 1));
        if (looping)
            m_card->loop();
    }
}

void GifStepState::previousStep()
{
    if (!ready())
        return;
    const bool atStart = frameOnScreen() <= m_steps.at(m_current).firstFrame;
    goToStep(atStart ? qMax(m_current - 1, 0) : m_current);
}

void GifStepState::nextStep()
{
    if (!ready() || m_current + 1 >= m_steps.size())
        return;
    goToStep(m_current + 1);
}

void GifStepState::loopStep()
{
    if (!ready())
        return;
    if (m_drawAlong)
        setDrawAlong(false, false, {});
    const GifStep &step = m_steps.at(m_current);
    m_card->setRange(double(step.firstFrame + 1), double(step.lastFrame + 1));
    m_card->loop();
}

void GifStepState::playStepOnce()
{
    if (!ready())
        return;
    if (m_drawAlong)
        setDrawAlong(false, false, {});
    const GifStep &step = m_steps.at(m_current);
    m_card->goToFrame(int(step.firstFrame + 1));
    m_card->setRange(double(step.firstFrame + 1), double(step.lastFrame + 1));
    m_card->play();
}

void GifStepState::toggleDrawAlong()
{
    if (m_drawAlong) {
        stopDrawAlong();
        return;
    }
    if (!ready())
        return;
    m_savedRangeStart = m_card->frameRangeStart();
    m_savedRangeEnd = m_card->frameRangeEnd();
    setDrawAlong(true, false, {});
    playStep(0);
}

void GifStepState::stopDrawAlong()
{
    if (!m_drawAlong)
        return;
    setDrawAlong(false, false, {});
    if (m_card) {
        m_card->pause();
        restoreRange();
    }
}

void GifStepState::restoreRange()
{
    // Widened to the frame on screen, which stays where draw-along left it.
    const double here = std::trunc(m_card->currentFrame());
    m_card->setRange(std::min(m_savedRangeStart, here), std::max(m_savedRangeEnd, here));
}

bool GifStepState::continueDrawAlong()
{
    if (!m_drawAlong || !m_waiting)
        return false;
    setDrawAlong(true, false, {});
    playStep(m_drawAlongStep + 1);
    return true;
}

void GifStepState::playStep(int index)
{
    const GifStep &step = m_steps.at(index);
    // Going to the step stops what runs, which is no step's end.
    m_drawAlongStep = -1;
    m_card->goToFrame(int(step.firstFrame + 1));
    m_card->setRange(double(step.firstFrame + 1), double(step.lastFrame + 1));
    m_drawAlongStep = index;
    if (m_waiting)
        setDrawAlong(true, false, {});
    m_card->play();
    // A step of one frame has nothing to play: it is done as soon as it is shown.
    onRunStateChanged();
}

void GifStepState::onRunStateChanged()
{
    if (!m_drawAlong || m_waiting || !m_card || m_drawAlongStep < 0 ||
        m_card->runState() != GifCardState::Paused ||
        frameOnScreen() != m_steps.at(m_drawAlongStep).lastFrame)
        return;
    if (m_drawAlongStep + 1 < m_steps.size()) {
        setDrawAlong(true, true,
                     QStringLiteral("第 %1 步完成，按空格继续").arg(m_drawAlongStep + 1));
        return;
    }
    // The last step ends the run; the range the learner had comes back.
    setDrawAlong(false, false, QStringLiteral("全部 %1 步完成").arg(m_steps.size()));
    restoreRange();
}

void GifStepState::setDrawAlong(bool on, bool waiting, const QString &text)
{
    if (m_drawAlong == on && m_waiting == waiting && m_drawAlongText == text)
        return;
    m_drawAlong = on;
    m_waiting = waiting;
    m_drawAlongText = text;
    Q_EMIT drawAlongChanged();
}
