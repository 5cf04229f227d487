#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A frame number typed in the study view: the digits typed so far, and once Enter ends
// them, the frame they name (1 .. total) or a short message saying why they were refused.
// Every digit, 0 and 1 among them, starts or continues the number.
class FrameEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// Whether digits are being typed; the view's frame readout shows `text` meanwhile.
    Q_PROPERTY(bool typing READ isTyping NOTIFY textChanged)
    /// The digits typed so far.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    /// The frame the text names; 0 when it was refused.
    Q_PROPERTY(int frame READ frame NOTIFY resultChanged)
    /// Why the text was refused; empty when it names a frame.
    Q_PROPERTY(QString message READ message NOTIFY resultChanged)

public:
    // Longer numbers are no frame of any GIF the budget takes, and would overflow.
    static constexpr int kMaxDigits = 9;

    using QObject::QObject;

    bool isTyping() const { return m_typing; }
    QString text() const { return m_text; }
    int frame() const { return m_frame; }
    QString message() const { return m_message; }

    // Reads `text` against a GIF of `total` frames; true when it names a frame.
    Q_INVOKABLE bool read(const QString &text, int total);
    // Adds `digit` ("0" .. "9") to the number, starting one when none is being typed.
    Q_INVOKABLE void type(const QString &digit);
    // Takes back the last digit; the last one taken back ends the typing.
    Q_INVOKABLE void erase();
    // Ends the typing and reads what was typed; true when it names a frame.
    Q_INVOKABLE bool commit(int total);
    // Ends the typing, forgetting the digits.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void resultChanged();
    void textChanged();

private:
    void setResult(int frame, const QString &message);
    void setText(bool typing, const QString &text);

    bool m_typing = false;
    QString m_text;
    int m_frame = 0;
    QString m_message;
};
