#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

#include "gif_card_state.h"

class FrameScheduler;

// Everything one GIF of a page keeps while its page lives: the card's state and controller
// (frame, range, speed, run) and the source of its frames. Made once per GIF when its
// document is shown and kept until the page goes; the card on screen, the study view and
// whatever reads the frames are views of it that come and go. The frame source is a
// decoding-side object this layer knows only as a QObject; it reports the decoded frames
// through framesAvailable().
//
// A player nobody sees sleeps: its controller arms no timer, and catches up when a view
// shows it again (GifController2::setAsleep). Views say whether they show it through
// setSeenBy(); a player no view has claimed yet sleeps from the start.
class GifPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A GIF's player is made by its document or by its card")

    /// Asset path of the GIF.
    Q_PROPERTY(QString assetPath READ assetPath CONSTANT)
    /// What the card shows and does: frame, range, speed and run.
    Q_PROPERTY(GifCardState *cardState READ cardState CONSTANT)
    /// The frame controller, shared by every view of the GIF.
    Q_PROPERTY(GifController2 *controller READ controller CONSTANT)
    /// Where the decoded frames come from; owned by the player.
    Q_PROPERTY(QObject *frameSource READ frameSource NOTIFY frameSourceChanged)

public:
    // The controller runs on `scheduler`, the application's when null.
    explicit GifPlayer(const QString &assetPath, FrameScheduler *scheduler = nullptr,
                       QObject *parent = nullptr);
    ~GifPlayer() override;

    QString assetPath() const { return m_assetPath; }
    GifCardState *cardState() const { return m_cardState; }
    GifController2 *controller() const { return m_cardState->controller(); }
    QObject *frameSource() const { return m_frameSource; }
    // Takes `source` as the player's own.
    void setFrameSource(QObject *source);

    // Every frame is decoded: the controller gets their durations and the card selects them
    // all and loops them. Only the first report counts, so a GIF starts once per page.
    void framesAvailable(const QList<std::chrono::microseconds> &durations);
    bool framesKnown() const { return m_framesKnown; }

    // The speeds the slower and faster keys step through, slowest first.
    static const QList<double> &speeds();
    // The next speed below (`faster` false) or above `speed` among speeds(), held at the ends.
    static double nextSpeed(double speed, bool faster);

    // Does what a key's action (a GifKeys::Action) asks of the GIF: play or pause, step,
    // go to an end of the range, loop, move an end of the range to the frame on screen, or
    // play slower or faster.
    // False for an action that is not the GIF's own (opening the study view, zoom, copy and
    // the like), which is left to the view.
    Q_INVOKABLE bool perform(int action);

    // Whether `view` shows the player now; the player sleeps while no view does. A view
    // that goes says false first.
    void setSeenBy(const QObject *view, bool seen);
    bool isSeen() const { return !m_seenBy.isEmpty(); }

    // The page goes: the card stops following the controller, which stops.
    void detach();

Q_SIGNALS:
    void frameSourceChanged();

private:
    QString m_assetPath;
    GifCardState *m_cardState;
    QPointer<QObject> m_frameSource;
    bool m_framesKnown = false;
    QSet<const QObject *> m_seenBy;
};
