#include "gif_controller.h"

#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

#include <cmath>
#include <exception>
#include <optional>

#include "gif_log.h"
#include "standard_output.h"

namespace
{
// Errors of steps and of queued passes have no caller to return to: they are reported the
// way the event loop reports an unhandled error, and the loop carries on.
void reportUnhandled(const QString &error)
{
    qCWarning(gifLog).noquote() << QStringLiteral("Unhandled error: %1").arg(error);
}
} // namespace

GifController2::GifController2(FrameScheduler *scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler ? scheduler : FrameScheduler::instance())
{
}

GifController2::~GifController2()
{
    // The step timer calls back into this object.
    m_timer.cancel();
}

double GifController2::nearest(double x)
{
    return std::round(x);
}

void GifController2::setValue(double v)
{
    m_value = v;
    notifyListener();
}

void GifController2::addListener(const GifListener &listener)
{
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void GifController2::removeListener(const GifListener &listener)
{
    m_listeners.removeOne(listener);
}

void GifController2::notifyListener()
{
    QPointer<GifController2> self(this);
    m_scheduler->post([self] {
        if (!self)
            return;
        const QString error = self->callListeners();
        if (!error.isEmpty()) {
            reportUnhandled(error);
            return;
        }
        write_standard_output_line("done call listeners");
    });
}

GifRunResult GifController2::repeat(double min, double max, double speed)
{
    stop();
    m_startFrame = std::max(nearest(min), 0.0);
    m_endFrame = std::min(nearest(max), double(frameDuraitons.size() - 1));
    speedfactor = 1.0 / speed;
    m_mode = GifControllerState::repeat;
    // The first wait is the requested range's first frame, whatever the position is.
    return armStep(min, m_scheduler->now());
}

GifRunResult GifController2::animateTo(double target, double speed)
{
    stop();
    m_endFrame = std::min(nearest(target), double(frameDuraitons.size() - 1));
    speedfactor = 1.0 / speed;
    m_mode = GifControllerState::toEnd;
    return armStep(m_value, m_scheduler->now());
}

void GifController2::stop()
{
    m_mode = GifControllerState::stop;
    m_timer.cancel();
    m_stepOwed = false;
}

void GifController2::setAsleep(bool asleep)
{
    if (asleep == m_asleep)
        return;
    m_asleep = asleep;
    if (asleep) {
        // The step stays due at its time; only its timer goes.
        if (m_timer.isPending()) {
            m_timer.cancel();
            m_stepOwed = true;
        }
        return;
    }
    if (!m_stepOwed)
        return;
    m_stepOwed = false;
    const double before = m_value;
    if (!catchUp() || m_value == before)
        return;
    // Woken by a listener (a picture that came into view as it drew), the pass under way
    // must not be entered again: the listeners hear of the new position after it.
    if (m_passes > 0) {
        QPointer<GifController2> self(this);
        m_scheduler->post([self] {
            if (!self)
                return;
            if (const QString error = self->callListeners(); !error.isEmpty())
                reportUnhandled(error);
        });
        return;
    }
    const QString error = callListeners();
    if (!error.isEmpty())
        reportUnhandled(error);
}

bool GifController2::catchUp()
{
    const FrameScheduler::Clock now = m_scheduler->now();
    // A loop comes back to its first frame after the same time every lap: once one lap has
    // been measured, the laps that fit before now are skipped, so a long sleep costs no more
    // than a short one.
    std::optional<FrameScheduler::Clock> lapStart;
    bool lapsSkipped = false;
    while (m_stepDue <= now) {
        if (m_mode == GifControllerState::repeat && m_value == m_startFrame && !lapsSkipped) {
            if (!lapStart) {
                lapStart = m_stepDue;
            } else {
                const FrameScheduler::Clock lap = m_stepDue - *lapStart;
                // Laps of frames that last no time at all: the run stands wherever it is.
                if (lap <= FrameScheduler::Clock::zero())
                    break;
                m_stepDue += ((now - m_stepDue) / lap) * lap;
                lapsSkipped = true;
                continue;
            }
        }
        m_value += 1;
        if (m_mode == GifControllerState::toEnd && m_value >= m_endFrame) {
            stop();
            return true;
        }
        if (m_mode == GifControllerState::repeat && m_value > m_endFrame)
            m_value = m_startFrame;
        FrameScheduler::Clock length{0};
        if (const GifRunResult found = stepLength(m_value, length); !found.ok()) {
            // As a step that fails: the position moved, nothing runs and nobody is told.
            reportUnhandled(found.error);
            return false;
        }
        m_stepDue += length;
    }
    m_timer = m_scheduler->scheduleAt(m_stepDue, [this] { toNextFrame(); });
    return true;
}

void GifController2::toNextFrame()
{
    m_value += 1;
    GifRunResult armed;
    switch (m_mode) {
    case GifControllerState::toEnd:
        if (m_value >= m_endFrame)
            stop();
        else
            armed = armStep(m_value, m_stepDue);
        break;
    case GifControllerState::repeat:
        if (m_value > m_endFrame)
            m_value = m_startFrame;
        armed = armStep(m_value, m_stepDue);
        break;
    case GifControllerState::stop:
        stop();
        break;
    }
    if (!armed.ok()) {
        reportUnhandled(armed.error);
        return;
    }
    const QString error = callListeners();
    if (!error.isEmpty())
        reportUnhandled(error);
}

GifRunResult GifController2::stepLength(double frame, FrameScheduler::Clock &length) const
{
    const double index = nearest(frame);
    if (!(index >= 0 && index < double(frameDuraitons.size()))) {
        return {QStringLiteral("frame %1 is out of range: the GIF has %2 frame durations")
                    .arg(index)
                    .arg(frameDuraitons.size())};
    }
    const double step = nearest(double(frameDuraitons.at(qsizetype(index)).count()) * speedfactor);
    if (!std::isfinite(step) || step < 0)
        return {QStringLiteral("speed factor %1 gives no step length").arg(speedfactor)};
    length = FrameScheduler::Clock{qint64(step)};
    return {};
}

GifRunResult GifController2::armStep(double frame, FrameScheduler::Clock timelineStart)
{
    FrameScheduler::Clock step{0};
    if (const GifRunResult found = stepLength(frame, step); !found.ok())
        return found;
    const FrameScheduler::Clock now = m_scheduler->now();
    FrameScheduler::Clock due = timelineStart + step;
    if (due < now)
        due = now + step; // more than a frame behind: start a new timeline
    m_stepDue = due;
    if (m_asleep) {
        m_stepOwed = true;
        return {};
    }
    m_timer = m_scheduler->scheduleAt(due, [this] { toNextFrame(); });
    return {};
}

QString GifController2::callListeners()
{
    ++m_passes;
    const auto ended = qScopeGuard([this] { --m_passes; });
    const qsizetype lengthAtStart = m_listeners.size();
    for (qsizetype i = 0; i < m_listeners.size(); ++i) {
        // A copy: the listener may run into anything, and the list must not move under it.
        const std::function<void()> call = m_listeners.at(i).call;
        try {
            if (call)
                call();
        } catch (const std::exception &e) {
            return QStringLiteral("a frame listener failed: %1").arg(QString::fromUtf8(e.what()));
        } catch (...) {
            return QStringLiteral("a frame listener failed");
        }
        if (m_listeners.size() != lengthAtStart) {
            return QStringLiteral("concurrent modification: the frame listeners changed "
                                  "during a notification pass");
        }
    }
    return {};
}
