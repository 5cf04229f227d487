#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A frame number typed into the study view's readout: a whole number in 1 .. total, or a
// short message saying why the text was refused.
class FrameEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The frame the text names; 0 when it was refused.
    Q_PROPERTY(int frame READ frame NOTIFY resultChanged)
    /// Why the text was refused; empty when it names a frame.
    Q_PROPERTY(QString message READ message NOTIFY resultChanged)

public:
    using QObject::QObject;

    int frame() const { return m_frame; }
    QString message() const { return m_message; }

    // Reads `text` against a GIF of `total` frames; true when it names a frame.
    Q_INVOKABLE bool read(const QString &text, int total);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void resultChanged();

private:
    void setResult(int frame, const QString &message);

    int m_frame = 0;
    QString m_message;
};
