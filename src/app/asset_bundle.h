#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "load_result.h"
#include "pending_result.h"
#include "process_instance.h"

class QQmlEngine;
class QJSEngine;

// The application's packaged assets, addressed by asset path ("assets/tutorials/tlist.json").
// The application's bundle, instance(), lives in Qt's resource system (root ":/"); tests put
// a bundle over a folder in its place. A path that would leave the bundle (see
// bundlePath()) is treated as missing.
class AssetBundle : public QObject, public ProcessInstance<AssetBundle>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Assets)
    QML_SINGLETON

public:
    // Not default-constructible, so that QML uses create() and shares instance().
    explicit AssetBundle(const QString &root, QObject *parent = nullptr);

    static AssetBundle *makeProcessInstance() { return new AssetBundle(QStringLiteral(":/")); }
    static AssetBundle *create(QQmlEngine *, QJSEngine *);

    // File name of the asset inside the bundle, or an empty text when the path is not a
    // path inside the bundle. Says nothing about whether the asset exists.
    QString locate(const QString &assetPath) const { return locateIn(m_root, assetPath); }
    // The same for the bundle at `root`: for threads that must not touch the bundle object.
    static QString locateIn(const QString &root, const QString &assetPath);
    QString root() const { return m_root; }

    // The whole asset as bytes. Thread-safe.
    LoadResult<QByteArray> read(const QString &assetPath) const;
    // The whole asset as UTF-8 text.
    LoadResult<QString> readText(const QString &assetPath) const;
    // The same for the bundle at `root`. Thread-safe.
    static LoadResult<QString> readTextIn(const QString &root, const QString &assetPath);

    // A tutorial's document as text. Bytes that are not UTF-8 do not cost the reader the rest:
    // each shows as U+FFFD, and a note before the text says how many there are and where the
    // first one is. Thread-safe.
    static LoadResult<QString> readDocumentIn(const QString &root, const QString &assetPath);

    // The asset as UTF-8 text, read on a worker thread and handed over on this one. Cached per path
    // for the rest of the run: a second request for the same path gets the same result.
    Q_INVOKABLE PendingResult *loadText(const QString &assetPath);

    // The same for a tutorial's document, read as readDocumentIn() does.
    Q_INVOKABLE PendingResult *loadDocument(const QString &assetPath);

    // Why the still picture at `assetPath` cannot be shown, for a view whose image failed:
    // in Chinese, then the technical detail; empty when it can be read.
    Q_INVOKABLE QString pictureProblem(const QString &assetPath) const;

    // A URL for Image sources: "qrc:/assets/..." or a file URL; empty outside the bundle.
    Q_INVOKABLE QUrl url(const QString &assetPath) const;

private:
    using Reader = LoadResult<QString> (*)(const QString &root, const QString &assetPath);
    PendingResult *load(QHash<QString, QPointer<PendingResult>> &cache, const QString &assetPath,
                        Reader reader);

    QString m_root;
    QHash<QString, QPointer<PendingResult>> m_textCache;
    QHash<QString, QPointer<PendingResult>> m_documentCache;
};
