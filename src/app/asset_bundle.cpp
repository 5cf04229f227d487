#include "asset_bundle.h"

#include "asset_path.h"
#include "pending_result.h"

#include <QFutureWatcher>
#include <QQmlEngine>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

AssetBundle::AssetBundle(const QString &root, QObject *parent) : QObject(parent), m_root(root)
{
    if (!m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
}

AssetBundle *AssetBundle::create(QQmlEngine *, QJSEngine *)
{
    AssetBundle *bundle = instance();
    QQmlEngine::setObjectOwnership(bundle, QQmlEngine::CppOwnership);
    return bundle;
}

QString AssetBundle::locateIn(const QString &root, const QString &assetPath)
{
    const std::optional<QString> path = bundlePath(assetPath);
    return path ? root + *path : QString();
}

LoadResult<QByteArray> AssetBundle::read(const QString &assetPath) const
{
    return readBundleFile(m_root, assetPath);
}

LoadResult<QString> AssetBundle::readText(const QString &assetPath) const
{
    return readTextIn(m_root, assetPath);
}

LoadResult<QString> AssetBundle::readTextIn(const QString &root, const QString &assetPath)
{
    const LoadResult<QByteArray> bytes = readBundleFile(root, assetPath);
    if (!bytes.ok())
        return LoadResult<QString>::failure(bytes.errorText());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes.value());
    if (decoder.hasError()) {
        return LoadResult<QString>::failure(
            QStringLiteral("Asset \"%1\" is not valid UTF-8 text.").arg(assetPath));
    }
    return LoadResult<QString>::success(std::move(text));
}

PendingResult *AssetBundle::loadText(const QString &assetPath)
{
    if (PendingResult *cached = m_textCache.value(assetPath))
        return cached;

    auto *result = new PendingResult(this);
    m_textCache.insert(assetPath, result);
    // Read and decoded on a worker: a long document would hold up the window for as long. The
    // watcher goes with the result, so a result let go of before the read ends hears nothing.
    auto *watcher = new QFutureWatcher<LoadResult<QString>>(result);
    QObject::connect(watcher, &QFutureWatcherBase::finished, result, [watcher, result] {
        const LoadResult<QString> text = watcher->result();
        watcher->deleteLater();
        if (text.ok())
            result->succeed(text.value());
        else
            result->fail(text.errorText());
    });
    watcher->setFuture(
        QtConcurrent::run([root = m_root, assetPath] { return readTextIn(root, assetPath); }));
    return result;
}

QUrl AssetBundle::url(const QString &assetPath) const
{
    const QString fileName = locate(assetPath);
    if (fileName.isEmpty())
        return {};
    if (fileName.startsWith(QLatin1String(":/")))
        return QUrl(QLatin1String("qrc") + fileName);
    return QUrl::fromLocalFile(fileName);
}
