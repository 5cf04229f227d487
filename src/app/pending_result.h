#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One asynchronous result, seen as pending, failed or succeeded. Handlers connected to
// `finished` run in the order they were connected. A result finishes once; later calls
// to succeed() or fail() are ignored.
class PendingResult : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pending results are made by the objects that start the work")

    /// Where the work stands: Pending until it succeeds or fails.
    Q_PROPERTY(Status status READ status NOTIFY finished)
    /// The failure's text, shown after "Error: "; empty unless failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY finished)
    /// The value the work produced; invalid unless succeeded (or for work without a value).
    Q_PROPERTY(QVariant value READ value NOTIFY finished)

public:
    enum Status { Pending, Failed, Succeeded };
    Q_ENUM(Status)

    explicit PendingResult(QObject *parent = nullptr);

    static PendingResult *succeeded(const QVariant &value, QObject *parent = nullptr);
    static PendingResult *failed(const QString &errorText, QObject *parent = nullptr);

    Status status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    QVariant value() const { return m_value; }
    bool isFinished() const { return m_status != Pending; }

    void succeed(const QVariant &value = {});
    void fail(const QString &errorText);

Q_SIGNALS:
    void finished();

private:
    Status m_status = Pending;
    QString m_errorText;
    QVariant m_value;
};
