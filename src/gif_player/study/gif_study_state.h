#pragma once

#include <QPointer>

#include "gif_card_state.h"
#include "gif_player.h"
#include "gif_step_state.h"
#include "onion_skin.h"
#include "player_frames.h"
#include "study_view_state.h"

// The study view of a GIF: its player's card state and controller, stepped, typed and
// played from the view, and the player's frames, which the view copies and saves. A frame reached
// by a typed number or the timeline is shown with the range left as it is, as a seek keeps a
// player's A-B loop; stepping from outside the range goes frame by frame until it meets the range.
class GifStudyState : public StudyViewState
{
    Q_OBJECT
    QML_ELEMENT

    /// The GIF's player: its card state is what the view shows and changes, its frames
    /// what the view copies and saves.
    Q_PROPERTY(GifPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    /// The player's card state, which the view shares with the card; null without a player.
    Q_PROPERTY(GifCardState *cardState READ cardState NOTIFY playerChanged)
    /// The frame on screen, 1-based; 0 before there is a card state.
    Q_PROPERTY(int frameNumber READ frameNumber NOTIFY frameChanged)
    /// The frame on screen's duration, "120 ms" (at normal speed); empty before decoding.
    Q_PROPERTY(QString durationText READ durationText NOTIFY frameChanged)
    /// Whether the frame on screen stays noticeably longer than a frame of motion.
    Q_PROPERTY(bool longFrame READ isLongFrame NOTIFY frameChanged)
    /// The frame readout, "N / total", or the digits being typed.
    Q_PROPERTY(QString readout READ readout NOTIFY readoutChanged)
    /// The steps of the GIF's drawing, which the step keys and draw-along go through.
    Q_PROPERTY(GifStepState *steps READ steps CONSTANT)
    /// Whether the onion skin is drawn over the picture.
    Q_PROPERTY(bool onionSkinOn READ onionSkinOn WRITE setOnionSkinOn NOTIFY onionSkinChanged)
    /// What the onion skin shows (an OnionSkin::Mode): what this frame changed, or the
    /// frames around it.
    Q_PROPERTY(int onionSkinMode READ onionSkinMode WRITE setOnionSkinMode NOTIFY onionSkinChanged)
    /// Whether the ghost shows the next frame too.
    Q_PROPERTY(bool onionSkinShowsNext READ onionSkinShowsNext WRITE setOnionSkinShowsNext NOTIFY
                   onionSkinChanged)
    /// How strongly the onion skin veils the picture, 0.1 .. 0.9.
    Q_PROPERTY(double onionSkinStrength READ onionSkinStrength WRITE setOnionSkinStrength NOTIFY
                   onionSkinChanged)

public:
    // A frame this long (at normal speed) is a hold the animation dwells on.
    static constexpr int kLongFrameMs = 500;
    // "120 ms", "1.5 s".
    static QString durationText(qint64 milliseconds);

    explicit GifStudyState(QObject *parent = nullptr);
    ~GifStudyState() override;

    bool isAnimated() const override { return true; }
    GifPlayer *player() const { return m_frames.player(); }
    void setPlayer(GifPlayer *player);
    GifCardState *cardState() const { return m_card; }
    int frameNumber() const;
    QString durationText() const;
    bool isLongFrame() const;
    QString readout() const;
    GifStepState *steps() { return &m_steps; }
    bool onionSkinOn() const { return m_onionOn; }
    void setOnionSkinOn(bool on);
    int onionSkinMode() const { return m_onionMode; }
    void setOnionSkinMode(int mode);
    bool onionSkinShowsNext() const { return m_onionNext; }
    void setOnionSkinShowsNext(bool show);
    double onionSkinStrength() const { return m_onionStrength; }
    void setOnionSkinStrength(double strength);

    // Frame `frame` (1-based) shown by the timeline or a typed number.
    Q_INVOKABLE void jumpTo(int frame);
    // Frame `frame`'s (1-based) duration when it is a long one, for its timeline cell;
    // empty otherwise.
    Q_INVOKABLE QString longDurationText(int frame) const;

Q_SIGNALS:
    void playerChanged();
    void frameChanged();
    void readoutChanged();
    void onionSkinChanged();

protected:
    QImage pictureNow() override;
    QString defaultFileName() const override;
    bool performFrameAction(GifKeys::Action action) override;
    int frameCount() const override;
    void goToFrame(int frame) override { jumpTo(frame); }

private:
    qint64 durationMs() const { return durationMs(frameNumber()); }
    qint64 durationMs(int frame) const;
    bool outsideRange() const;

    void followCard(GifCardState *card);

    PlayerFrames m_frames;
    QPointer<GifCardState> m_card;
    GifStepState m_steps;
    bool m_onionOn = false;
    int m_onionMode = OnionSkin::Changes;
    bool m_onionNext = false;
    double m_onionStrength = 0.5;
};
