#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "gif_card_state.h"
#include "gif_steps.h"

// The steps of the drawing a GIF shows, and what the study view's step keys do with them:
// which step the frame on screen belongs to, going to a step, looping or playing one, and
// draw-along, which plays one step at a time and waits for the learner at the end of each.
// It drives the GIF through its card state; step frames are 0-based inside, 1-based in the
// properties, as the card state counts them.
class GifStepState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The card state of the GIF: its frame on screen is followed, its range and runs are
    /// what the step keys change.
    Q_PROPERTY(GifCardState *cardState READ cardState WRITE setCardState NOTIFY cardStateChanged)
    /// The steps in order, each {number, caption, firstFrame, lastFrame} (frames 1-based).
    Q_PROPERTY(QVariantList steps READ stepList NOTIFY stepsChanged)
    /// Number of steps; 0 for a GIF without steps.
    Q_PROPERTY(int stepCount READ stepCount NOTIFY stepsChanged)
    /// Index (0-based) of the step of the frame on screen; -1 without steps.
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    /// The words of the current step; empty without steps.
    Q_PROPERTY(QString currentCaption READ currentCaption NOTIFY currentStepChanged)
    /// "第 n / m 步" for the current step; empty without steps.
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY currentStepChanged)
    /// Draw-along is on: each step plays once and the view waits at its end.
    Q_PROPERTY(bool drawAlong READ drawAlong NOTIFY drawAlongChanged)
    /// Draw-along stands at the end of a step until continued.
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY drawAlongChanged)
    /// What draw-along tells the learner: "第 n 步完成，按空格继续" while it waits, "全部 m 步
    /// 完成" once the last step is done, otherwise empty.
    Q_PROPERTY(QString drawAlongText READ drawAlongText NOTIFY drawAlongChanged)

public:
    explicit GifStepState(QObject *parent = nullptr);

    GifCardState *cardState() const { return m_card; }
    void setCardState(GifCardState *card);
    const GifSteps &steps() const { return m_steps; }
    // The steps of the GIF, which its decoded frames carry.
    void setSteps(const GifSteps &steps);
    QVariantList stepList() const;
    int stepCount() const { return int(m_steps.size()); }
    int currentStep() const { return m_current; }
    QString currentCaption() const;
    QString currentLabel() const;
    bool drawAlong() const { return m_drawAlong; }
    bool isWaiting() const { return m_waiting; }
    QString drawAlongText() const { return m_drawAlongText; }

public Q_SLOTS:
    // Stops on the first frame of step `index` (0-based); in draw-along, plays that step.
    void goToStep(int index);
    // To the start of the current step, or of the one before when already there.
    void previousStep();
    // To the start of the next step; nothing on the last step.
    void nextStep();
    // The current step's frames become the range and loop at once.
    void loopStep();
    // The current step's frames become the range and play once from its first frame.
    void playStepOnce();
    // Draw-along from step 1, or off again.
    void toggleDrawAlong();
    void stopDrawAlong();
    // Space: a waiting draw-along goes on with the next step, and true is returned; false
    // when Space is left to play or pause.
    bool continueDrawAlong();

Q_SIGNALS:
    void cardStateChanged();
    void stepsChanged();
    void currentStepChanged();
    void drawAlongChanged();

private:
    bool ready() const;
    void updateCurrentStep();
    void onRunStateChanged();
    // The range becomes step `index` and it plays once from its first frame.
    void playStep(int index);
    void setDrawAlong(bool on, bool waiting, const QString &text);
    // The range draw-along found comes back.
    void restoreRange();
    int stepOfFrame(qsizetype frame) const;
    qsizetype frameOnScreen() const;

    QPointer<GifCardState> m_card;
    QMetaObject::Connection m_frameWatch;
    QMetaObject::Connection m_runWatch;
    GifSteps m_steps;
    int m_current = -1;
    bool m_drawAlong = false;
    bool m_waiting = false;
    QString m_drawAlongText;
    // The step draw-along plays or waits after, and the range it found.
    int m_drawAlongStep = 0;
    double m_savedRangeStart = 0;
    double m_savedRangeEnd = 0;
};
