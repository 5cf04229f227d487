#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The document text's zoom, set by the keyboard for the rest of the run: steps from 70 %
// to 200 %, 100 % being the documents' own typography. Every document view, open or opened
// later, sets its typography at this zoom.
class TextZoom : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// The zoom in percent, one of the steps.
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)

public:
    static constexpr int steps[] = {70, 80, 90, 100, 110, 125, 150, 175, 200};

    using QObject::QObject;

    int percent() const { return m_percent; }

public Q_SLOTS:
    // The next step up or down; nothing past 200 % or below 70 %.
    void zoomIn();
    void zoomOut();
    void reset();

Q_SIGNALS:
    void percentChanged();

private:
    void setPercent(int percent);

    int m_percent = 100;
};
