#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The document text's zoom, set by the keyboard for the rest of the run: steps from 70 %
// to 200 %, 100 % being the documents' own typography.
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

    // `font` at the zoom: its pixel or point size scaled, everything else kept.
    Q_INVOKABLE QFont scaled(const QFont &font) const;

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
