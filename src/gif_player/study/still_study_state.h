#pragma once

#include <QUrl>

#include "study_view_state.h"

// The study view of a still picture of a document: one picture to zoom, pan, copy and save.
class StillStudyState : public StudyViewState
{
    Q_OBJECT
    QML_ELEMENT

    /// The picture's address (qrc: or file:).
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)

public:
    using StudyViewState::StudyViewState;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);

Q_SIGNALS:
    void sourceChanged();

protected:
    QImage pictureNow() override;
    QString defaultFileName() const override;

private:
    QUrl m_source;
};
