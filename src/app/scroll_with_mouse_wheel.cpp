#include "scroll_with_mouse_wheel.h"

#include "app_log.h"

#include <QEasingCurve>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace
{

// The ease curve: cubic Bézier through (0.25, 0.1) and (0.25, 1.0).
QEasingCurve easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Offsets count from the top of the content: a Flickable's contentY starts at originY, less
// the margin above the content, which scrolls with it.
double originOf(const QQuickItem *scrollable)
{
    return scrollable->property("originY").toDouble() -
           scrollable->property("topMargin").toDouble();
}

double maxScrollExtent(const QQuickItem *scrollable)
{
    const double length = scrollable->property("contentHeight").toDouble() +
                          scrollable->property("topMargin").toDouble() +
                          scrollable->property("bottomMargin").toDouble();
    return std::max(0.0, length - scrollable->height());
}

} // namespace

ScrollwithMouseWheel::ScrollwithMouseWheel(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(easeCurve());
    // The step moves the content by what the animation moved since its last frame, not to
    // an offset from the top: a list places the items it has not built by their average
    // size, so its top moves whenever it builds or drops an item of another size, and an
    // offset from it would make the content jump by the change of that guess.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double moved = value.toDouble() - m_animatedTo;
        m_animatedTo = value.toDouble();
        if (m_controller && moved != 0)
            m_controller->setProperty("contentY",
                                      m_controller->property("contentY").toDouble() + moved);
    });
}

void ScrollwithMouseWheel::setController(QQuickItem *controller)
{
    if (m_controller == controller)
        return;
    m_animation.stop();
    m_controller = controller;
    Q_EMIT controllerChanged();
}

double ScrollwithMouseWheel::wheelTarget(double offset, double maxExtent, double dy)
{
    const double target = offset + wheelFactor * dy;
    if (std::signbit(dy))
        return std::max(0.0, target);
    return std::min(maxExtent, target);
}

std::optional<double> ScrollwithMouseWheel::keyTarget(int key, int modifiers, double offset,
                                                      double maxExtent, double viewHeight)
{
    const double page = std::max(notchStep, viewHeight - notchStep);
    const bool shift = modifiers & Qt::ShiftModifier;
    if (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return std::nullopt;
    double target = offset;
    switch (key) {
    case Qt::Key_Up:
        target = offset - notchStep;
        break;
    case Qt::Key_Down:
        target = offset + notchStep;
        break;
    case Qt::Key_PageUp:
        target = offset - page;
        break;
    case Qt::Key_PageDown:
        target = offset + page;
        break;
    case Qt::Key_Space:
        target = shift ? offset - page : offset + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = maxExtent;
        break;
    default:
        return std::nullopt;
    }
    if (shift && key != Qt::Key_Space)
        return std::nullopt;
    return std::clamp(target, 0.0, std::max(0.0, maxExtent));
}

double ScrollwithMouseWheel::revealTarget(double top, double height, double offset,
                                          double maxExtent, double viewHeight)
{
    double target = offset;
    if (top < offset || height > viewHeight)
        target = top;
    else if (top + height > offset + viewHeight)
        target = top + height - viewHeight;
    return std::clamp(target, 0.0, std::max(0.0, maxExtent));
}

bool ScrollwithMouseWheel::scrollForKey(int key, int modifiers)
{
    if (!m_controller)
        return false;
    const double offset = m_controller->property("contentY").toDouble() - originOf(m_controller);
    const auto target =
        keyTarget(key, modifiers, offset, maxScrollExtent(m_controller), m_controller->height());
    if (!target)
        return false;
    const bool home = key == Qt::Key_Home;
    if ((home || key == Qt::Key_End) && std::abs(*target - offset) > m_controller->height() &&
        jumpToEnd(home)) {
        return true;
    }
    scrollTo(*target);
    return true;
}

bool ScrollwithMouseWheel::jumpToEnd(bool start)
{
    // A list or grid view knows the place only of the items it has built and puts the others
    // where their average size says. An animated move to an end of a long list passes places
    // that are guesses, lands where the last guess put the end, and the view then builds every
    // item between that guess and where the items really are. Going to the end item by index
    // builds only what is in view, and the end is then measured from that item.
    const int count = m_controller->property("count").toInt();
    if (count <= 0 || m_controller->metaObject()->indexOfMethod("itemAtIndex(int)") < 0)
        return false;
    m_animation.stop();
    const int index = start ? 0 : count - 1;
    constexpr int beginning = 0; // the views' PositionMode
    QMetaObject::invokeMethod(m_controller, "positionViewAtIndex", Q_ARG(int, index),
                              Q_ARG(int, beginning));
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(m_controller, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, index));
    if (!item)
        return false;
    const double margin = m_controller->property(start ? "topMargin" : "bottomMargin").toDouble();
    m_controller->setProperty("contentY",
                              start ? item->y() - margin
                                    : item->y() + item->height() + margin - m_controller->height());
    return true;
}

void ScrollwithMouseWheel::reveal(double top, double height)
{
    if (!m_controller)
        return;
    // Measured from where a running step is heading, so that a reveal does not undo it.
    const double offset =
        m_animation.state() == QAbstractAnimation::Running
            ? m_animation.endValue().toDouble()
            : m_controller->property("contentY").toDouble() - originOf(m_controller);
    const double target =
        revealTarget(top, height, offset, maxScrollExtent(m_controller), m_controller->height());
    if (target != offset)
        scrollTo(target);
}

void ScrollwithMouseWheel::scrollBy(double dy)
{
    if (!m_controller) {
        qCWarning(appLog, "ScrollwithMouseWheel: no scrollable attached; wheel event dropped");
        return;
    }
    const double offset = m_controller->property("contentY").toDouble() - originOf(m_controller);
    scrollTo(wheelTarget(offset, maxScrollExtent(m_controller), dy));
}

void ScrollwithMouseWheel::scrollTo(double target)
{
    if (!m_controller)
        return;
    const double offset = m_controller->property("contentY").toDouble() - originOf(m_controller);
    // A new step takes over from the running one, starting from where that one got to.
    m_animation.stop();
    m_animatedTo = offset;
    m_animation.setStartValue(offset);
    m_animation.setEndValue(target);
    m_animation.start();
}

void ScrollwithMouseWheel::wheelEvent(QWheelEvent *event)
{
    // One notch reports 120 units, 15 degrees; a positive angle asks to move toward the top,
    // so the delta in the content's direction is its negation in degrees.
    const double dy = -event->angleDelta().y() / 8.0;
    scrollBy(dy);
    event->accept();
}
