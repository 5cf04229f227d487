#include "gif_card_state.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "logservice.h"
#include "standard_output.h"

namespace
{
// A real the short way, but always with a fraction: 1 -> "1.0", 2.5 -> "2.5".
QString realText(double x)
{
    QString text = QString::number(x, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(x) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}
} // namespace

GifCardState::GifCardState(QObject *parent) : GifCardState(nullptr, parent) {}

GifCardState::GifCardState(FrameScheduler *scheduler, QObject *parent)
    : QObject(parent), m_controller(new GifController2(scheduler, this))
{
    m_controller->addListener(listenerIdentity());
    // While the animation runs the name does not follow its frames, so that a screen reader
    // is not told of every one of them.
    connect(this, &GifCardState::currentFrameTextChanged, this, [this] {
        if (m_runState == Paused)
            Q_EMIT pictureNameChanged();
    });
    connect(this, &GifCardState::runStateChanged, this, &GifCardState::pictureNameChanged);
    connect(this, &GifCardState::frameCountChanged, this, &GifCardState::pictureNameChanged);
}

GifCardState::~GifCardState()
{
    detach();
    // The card's GifImage may be torn down after this state and still reach for the
    // controller to unregister, so the controller goes on the next turn of the event loop.
    m_controller->setParent(nullptr);
    m_controller->deleteLater();
}

GifListener GifCardState::listenerIdentity()
{
    return {this, QByteArrayLiteral("_listener"), [this] { onControllerStep(); }};
}

QString GifCardState::rangeText() const
{
    return QStringLiteral(" 范围：%1~%2 ")
        .arg(qint64(GifController2::nearest(m_rangeStart)))
        .arg(qint64(GifController2::nearest(m_rangeEnd)));
}

QString GifCardState::currentFrameText() const
{
    return QStringLiteral(" 当前：%1 ").arg(qint64(std::trunc(m_currentFrame)));
}

QString GifCardState::pictureName() const
{
    if (m_runState != Paused)
        return QStringLiteral("播放中，共 %1 帧").arg(m_frameCount);
    return QStringLiteral("第 %1 帧，共 %2 帧")
        .arg(qint64(std::trunc(m_currentFrame)))
        .arg(m_frameCount);
}

void GifCardState::onControllerStep()
{
    const double shown = std::trunc(m_currentFrame);
    const double reached = std::trunc(m_controller->value()) + 1;
    if (shown != reached && m_attached)
        setCurrentFrame(GifController2::nearest(m_controller->value() + 1));
    updateRunState();
}

void GifCardState::play()
{
    if (!m_decoded || !m_attached)
        return;
    log_debug(QStringLiteral("%1-(%2, %3)")
                  .arg(realText(m_currentFrame), realText(m_rangeStart), realText(m_rangeEnd)));
    // A run that starts at its own target would step one frame past it, so a range of one
    // frame just shows that frame.
    const bool singleFrame =
        GifController2::nearest(m_rangeStart) == GifController2::nearest(m_rangeEnd);
    // On the last frame, or past the end of a range narrowed meanwhile, play from the start.
    if (singleFrame ||
        GifController2::nearest(m_currentFrame) == GifController2::nearest(m_rangeEnd) ||
        m_currentFrame > m_rangeEnd)
        setCurrentFrame(m_rangeStart);
    syncControllerToCurrentFrame();
    if (singleFrame) {
        m_controller->stop();
        updateRunState();
        return;
    }
    m_controller->animateTo(m_rangeEnd - 1, m_speed);
    updateRunState();
}

void GifCardState::pause()
{
    m_controller->stop();
    updateRunState();
}

void GifCardState::loop()
{
    if (!m_decoded || !m_attached)
        return;
    m_controller->repeat(m_rangeStart - 1, m_rangeEnd - 1, m_speed);
    updateRunState();
}

void GifCardState::previousFrame()
{
    m_controller->stop();
    if (m_attached) {
        const double frame = m_currentFrame - 1;
        setCurrentFrame(frame < m_rangeStart ? m_rangeEnd : frame);
    }
    syncControllerToCurrentFrame();
    updateRunState();
}

void GifCardState::nextFrame()
{
    m_controller->stop();
    if (m_attached) {
        const double frame = m_currentFrame + 1;
        setCurrentFrame(frame > m_rangeEnd ? m_rangeStart : frame);
    }
    syncControllerToCurrentFrame();
    write_standard_output_line("set controller.value done");
    updateRunState();
}

void GifCardState::setSpeedChoice(double speed)
{
    if (!m_attached || !(speed > 0) || !std::isfinite(speed))
        return;
    if (m_speed != speed) {
        m_speed = speed;
        Q_EMIT speedChanged();
    }
    m_controller->speedfactor = 1 / speed;
}

void GifCardState::setRange(double start, double end)
{
    if (!m_attached)
        return;
    if (start > end)
        std::swap(start, end);
    if (m_decoded) {
        start = std::clamp(start, 1.0, double(m_frameCount));
        end = std::clamp(end, 1.0, double(m_frameCount));
    }
    setFrameRange(start, end);
    setCurrentFrame(std::clamp(m_currentFrame, start, end));
    syncControllerToCurrentFrame();
}

void GifCardState::onFetchCompleted(int frameCount)
{
    log_debug(QStringLiteral("gif framecount %1 ").arg(frameCount));
    if (!m_attached || frameCount < 1)
        return;
    m_decoded = true;
    setFrameCount(frameCount);
    setFrameRange(1, frameCount);
    // Previous and Next during loading may have moved the shown number past the frames
    // this GIF turned out to have.
    setCurrentFrame(std::clamp(m_currentFrame, 1.0, double(frameCount)));
    if (m_controller->value() != m_currentFrame - 1)
        m_controller->setValue(m_currentFrame - 1);
    m_controller->repeat(m_rangeStart - 1, m_rangeEnd - 1, m_speed);
    updateRunState();
}

void GifCardState::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    m_controller->removeListener(listenerIdentity());
    m_controller->stop();
    updateRunState();
    Q_EMIT attachedChanged();
}

void GifCardState::togglePlayPause()
{
    if (m_controller->mode() == GifControllerState::stop)
        play();
    else
        pause();
}

void GifCardState::goToRangeStart()
{
    goToFrame(int(m_rangeStart));
}

void GifCardState::goToRangeEnd()
{
    goToFrame(int(m_rangeEnd));
}

void GifCardState::goToFrame(int frame)
{
    if (!m_attached || frame < 1 || frame > m_frameCount)
        return;
    m_controller->stop();
    if (frame < m_rangeStart || frame > m_rangeEnd)
        setFrameRange(std::min(m_rangeStart, double(frame)), std::max(m_rangeEnd, double(frame)));
    setCurrentFrame(frame);
    syncControllerToCurrentFrame();
    updateRunState();
}

void GifCardState::showFrame(int frame)
{
    if (!m_attached || frame < 1 || frame > m_frameCount)
        return;
    m_controller->stop();
    setCurrentFrame(frame);
    syncControllerToCurrentFrame();
    updateRunState();
}

void GifCardState::setRangeStartHere()
{
    const double here = std::trunc(m_currentFrame);
    setRange(here, std::max(here, m_rangeEnd));
}

void GifCardState::setRangeEndHere()
{
    const double here = std::trunc(m_currentFrame);
    setRange(std::min(here, m_rangeStart), here);
}

void GifCardState::setRangeLive(double start, double end)
{
    const GifControllerState mode = m_controller->mode();
    setRange(start, end);
    if (!m_decoded || !m_attached)
        return;
    if (mode == GifControllerState::repeat)
        m_controller->repeat(m_rangeStart - 1, m_rangeEnd - 1, m_speed);
    else if (mode == GifControllerState::toEnd)
        m_controller->animateTo(m_rangeEnd - 1, m_speed);
    updateRunState();
}

void GifCardState::updateRunState()
{
    RunState state = Paused;
    if (m_controller->mode() == GifControllerState::repeat)
        state = Looping;
    else if (m_controller->mode() == GifControllerState::toEnd)
        state = PlayingOnce;
    if (m_runState == state)
        return;
    m_runState = state;
    Q_EMIT runStateChanged();
    // A card that stops out of view is read by a screen reader all the same, and a still
    // frame changes its text only when the learner moves it: the text catches up now.
    if (m_runState == Paused && m_textStale) {
        m_textStale = false;
        Q_EMIT currentFrameTextChanged();
    }
}

void GifCardState::syncControllerToCurrentFrame()
{
    if (m_decoded)
        m_controller->setValue(m_currentFrame - 1);
}

void GifCardState::setCurrentFrame(double frame)
{
    if (m_currentFrame == frame)
        return;
    m_currentFrame = frame;
    Q_EMIT currentFrameChanged();
    if (m_inView || m_runState == Paused)
        Q_EMIT currentFrameTextChanged();
    else
        m_textStale = true;
}

void GifCardState::setInView(bool inView)
{
    if (m_inView == inView)
        return;
    m_inView = inView;
    Q_EMIT inViewChanged();
    if (m_inView && m_textStale) {
        m_textStale = false;
        Q_EMIT currentFrameTextChanged();
    }
}

void GifCardState::setFrameRange(double start, double end)
{
    if (m_rangeStart == start && m_rangeEnd == end)
        return;
    m_rangeStart = start;
    m_rangeEnd = end;
    Q_EMIT frameRangeChanged();
}

void GifCardState::setFrameCount(int count)
{
    if (m_frameCount == count)
        return;
    m_frameCount = count;
    Q_EMIT frameCountChanged();
}
