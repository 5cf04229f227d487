#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantAnimation>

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

    explicit ScrollwithMouseWheel(QQuickItem *parent = nullptr);

    QQuickItem *controller() const { return m_controller; }
    void setController(QQuickItem *controller);

    // Where one wheel event leads from `offset`: only the bound of its own direction
    // applies (0 when moving up, the maximum extent when moving down); a negative zero
    // counts as moving up.
    static double wheelTarget(double offset, double maxExtent, double dy);

    // Handles one wheel step of `dy` logical pixels (positive toward the end of the content).
    void scrollBy(double dy);

    // The running animation, so that tests can step it in virtual time.
    QVariantAnimation *animation() { return &m_animation; }

Q_SIGNALS:
    void controllerChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<QQuickItem> m_controller;
    QVariantAnimation m_animation;
};
