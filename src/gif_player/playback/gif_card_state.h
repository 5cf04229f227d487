#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "gif_controller.h"

class FrameScheduler;

// What a GIF card shows and does, apart from the picture: the selected frame range, the
// number of the frame on screen, the frame count and the speed, and the handlers of the
// card's controls. Frame numbers here are 1-based; the controller's positions are 0-based.
//
// The card owns its controller and mirrors the controller's position through a listener.
// Once detached (the card left the screen) the state no longer changes and nothing starts
// a run again; detaching stops the controller, so a closed page leaves no timer behind.
class GifCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The card's frame controller, shared with the card's GifImage.
    Q_PROPERTY(GifController2 *controller READ controller CONSTANT)
    /// First frame of the selected range, 1-based.
    Q_PROPERTY(double frameRangeStart READ frameRangeStart NOTIFY frameRangeChanged)
    /// Last frame of the selected range, 1-based, included.
    Q_PROPERTY(double frameRangeEnd READ frameRangeEnd NOTIFY frameRangeChanged)
    /// Number of the frame on screen, 1-based.
    Q_PROPERTY(double currentFrame READ currentFrame NOTIFY currentFrameChanged)
    /// Number of frames of the GIF; 1 until decoding has completed.
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    /// Chosen playback speed: 2, 1 or 0.5.
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    /// False once the card has left the screen.
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)
    /// The range box's text, " 范围：a~b ".
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY frameRangeChanged)
    /// The current-frame box's text, " 当前：n ". While the card is out of view it is not
    /// announced, so that a card nobody sees makes the window draw nothing.
    Q_PROPERTY(QString currentFrameText READ currentFrameText NOTIFY currentFrameTextChanged)
    /// Some part of the card's picture is on screen; set by the view.
    Q_PROPERTY(bool inView READ isInView WRITE setInView NOTIFY inViewChanged)
    /// Where the animation is, as assistive tools read it: "第 n 帧，共 m 帧" while it stands
    /// still, "播放中，共 m 帧" while it runs (the frame number then changes too fast to hear).
    Q_PROPERTY(QString pictureName READ pictureName NOTIFY pictureNameChanged)
    /// Whether the controller is looping, playing once or standing still.
    Q_PROPERTY(RunState runState READ runState NOTIFY runStateChanged)

public:
    enum RunState { Paused, Looping, PlayingOnce };
    Q_ENUM(RunState)

    // The controller runs on the application's scheduler.
    explicit GifCardState(QObject *parent = nullptr);
    explicit GifCardState(FrameScheduler *scheduler, QObject *parent = nullptr);
    ~GifCardState() override;

    GifController2 *controller() const { return m_controller; }
    double frameRangeStart() const { return m_rangeStart; }
    double frameRangeEnd() const { return m_rangeEnd; }
    double currentFrame() const { return m_currentFrame; }
    int frameCount() const { return m_frameCount; }
    double speed() const { return m_speed; }
    bool isAttached() const { return m_attached; }
    QString rangeText() const;
    QString currentFrameText() const;
    QString pictureName() const;
    bool isInView() const { return m_inView; }
    void setInView(bool inView);
    RunState runState() const { return m_runState; }

public Q_SLOTS:
    // Plays once from the frame on screen to the range's end; from the range's start when
    // on its last frame or past it. Ignored until the frames are decoded.
    void play();
    void pause();
    // Loops the range from the present position. Ignored until the frames are decoded.
    void loop();
    void previousFrame();
    void nextFrame();
    void setSpeedChoice(double speed);
    // The range slider moved: the shown frame follows into the new range, the controller's
    // running range stays until the next Play or Loop.
    void setRange(double start, double end);
    // Pause while a run goes on, Play otherwise.
    void togglePlayPause();
    // Stops on the range's first or last frame.
    void goToRangeStart();
    void goToRangeEnd();
    // Stops on frame `frame` (1-based; ignored outside 1 .. frameCount), widening the range
    // to hold it.
    void goToFrame(int frame);
    // Stops on frame `frame` (1-based; ignored outside 1 .. frameCount) and leaves the range
    // as it is, also when the frame lies outside it: a jump away from an A-B loop keeps it.
    void showFrame(int frame);
    // The frame on screen becomes the range's first or last frame.
    void setRangeStartHere();
    void setRangeEndHere();
    // As setRange, but a loop or play-once run going on takes the new range at once.
    void setRangeLive(double start, double end);
    // The GIF image has decoded `frameCount` frames: select them all and loop them.
    void onFetchCompleted(int frameCount);
    // The card leaves the screen for good: unregister from the controller and stop it.
    void detach();

Q_SIGNALS:
    void frameRangeChanged();
    void currentFrameChanged();
    void currentFrameTextChanged();
    void inViewChanged();
    void frameCountChanged();
    void speedChanged();
    void attachedChanged();
    void pictureNameChanged();
    void runStateChanged();

private:
    GifListener listenerIdentity();
    void onControllerStep();
    void setCurrentFrame(double frame);
    void setFrameRange(double start, double end);
    void setFrameCount(int count);
    // Positions the controller on the frame on screen.
    void syncControllerToCurrentFrame();
    void updateRunState();

    GifController2 *m_controller;
    double m_rangeStart = 1;
    double m_rangeEnd = 2;
    double m_currentFrame = 1;
    int m_frameCount = 1;
    double m_speed = 1;
    bool m_attached = true;
    // Until the frames are decoded the controller has no durations and the frame count is
    // unknown, so nothing may run and the controller stays on the first frame.
    bool m_decoded = false;
    bool m_inView = true;
    // The frame number changed while out of view and the text is yet to be announced.
    bool m_textStale = false;
    RunState m_runState = Paused;
};
