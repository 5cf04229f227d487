#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>
#include <optional>

// Wraps a scrollable area and turns every mouse-wheel event that reaches it into an
// animated step of 10 × the wheel's vertical delta, bounded at the start when moving up
// and at the end when moving down. The scrollable area itself ignores drags, flings and
// the wheel, so the wheel (through this item) and the scrollbar are the only ways to move
// it. Every other pointer event passes through to the content untouched.
class ScrollwithMouseWheel : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    /// The scrollable area (a Flickable, GridView or ListView) that the wheel moves.
    Q_PROPERTY(QQuickItem *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    static constexpr double wheelFactor = 10.0;
    static constexpr int animationMs = 100;
    // One notch of a common mouse wheel, 15 degrees, in logical pixels: what an arrow key
    // scrolls.
    static constexpr double notchStep = wheelFactor * 15.0;

    explicit ScrollwithMouseWheel(QQuickItem *parent = nullptr);

    QQuickItem *controller() const { return m_controller; }
    void setController(QQuickItem *controller);

    // Where one wheel event leads from `offset`: only the bound of its own direction
    // applies (0 when moving up, the maximum extent when moving down); a negative zero
    // counts as moving up.
    static double wheelTarget(double offset, double maxExtent, double dy);

    // Where a scrolling key leads from `offset` in a view `viewHeight` high: Up / Down one
    // wheel notch, Page Up / Down and Space / Shift + Space a view less one notch, Home / End
    // the ends; always within 0 .. maxExtent. Empty for a key that does not scroll.
    // (scrollForKey takes Home and End further than a view away in a list or grid view to
    // the first or last item by index, at once, instead of animating.)
    static std::optional<double> keyTarget(int key, int modifiers, double offset, double maxExtent,
                                           double viewHeight);
    // The nearest offset at which content from `top`, `height` high, is in view (its top
    // when it is taller than the view).
    static double revealTarget(double top, double height, double offset, double maxExtent,
                               double viewHeight);

    // Animates to `target`, as a wheel step does.
    void scrollTo(double target);
    Q_INVOKABLE bool scrollForKey(int key, int modifiers);
    Q_INVOKABLE void reveal(double top, double height);

    // Handles one wheel step of `dy` logical pixels (positive toward the end of the content).
    void scrollBy(double dy);

    // The running animation, so that tests can step it in virtual time.
    QVariantAnimation *animation() { return &m_animation; }

Q_SIGNALS:
    void controllerChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    // To the first or last item of a list or grid view; false for other scrollable areas.
    bool jumpToEnd(bool start);

    QPointer<QQuickItem> m_controller;
    QVariantAnimation m_animation;
    double m_animatedTo = 0; // the animation's value when it last moved the content
};
