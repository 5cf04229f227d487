#include "asset_bundle.h"

#include "asset_path.h"
#include "pending_result.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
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

namespace
{

// Where the first byte that is not part of well-formed UTF-8 lies; -1 when there is none.
qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = b[i];
        qsizetype length = 0;
        uint lowest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            lowest = 0x80;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            lowest = 0x800;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            lowest = 0x10000;
        } else {
            return i;
        }
        if (i + length > n)
            return i;
        uint code = c & (0xff >> (length + 1));
        for (qsizetype k = 1; k < length; ++k) {
            if ((b[i + k] & 0xc0) != 0x80)
                return i;
            code = (code << 6) | (b[i + k] & 0x3f);
        }
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return i;
        i += length;
    }
    return -1;
}

} // namespace

LoadResult<QString> AssetBundle::readDocumentIn(const QString &root, const QString &assetPath)
{
    const LoadResult<QByteArray> bytes = readBundleFile(root, assetPath);
    if (!bytes.ok())
        return LoadResult<QString>::failure(bytes.errorText());
    const QByteArray &utf8 = bytes.value();
    // Stateless, so that a character cut short at the end shows as well.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(utf8);
    const qsizetype bad = firstInvalidUtf8(utf8);
    if (bad < 0)
        return LoadResult<QString>::success(std::move(text));
    const qsizetype lineStart = utf8.lastIndexOf('\n', bad) + 1;
    const qsizetype line = utf8.left(bad).count('\n') + 1;
    const qsizetype column = QString::fromUtf8(utf8.mid(lineStart, bad - lineStart)).size() + 1;
    const QString note =
        QStringLiteral(
            "> Error: 这篇教程的第 %1 行起有无法识别的文字，显示为 “\uFFFD”；其余内容照常显示。\n"
            ">\n"
            "> Asset \"%2\" is not valid UTF-8 text: byte 0x%3 at line %1, column %4.\n\n")
            .arg(line)
            .arg(assetPath)
            .arg(uint(uchar(utf8.at(bad))), 2, 16, QLatin1Char('0'))
            .arg(column);
    return LoadResult<QString>::success(note + text);
}

PendingResult *AssetBundle::loadText(const QString &assetPath)
{
    return load(m_textCache, assetPath, &AssetBundle::readTextIn);
}

PendingResult *AssetBundle::loadDocument(const QString &assetPath)
{
    return load(m_documentCache, assetPath, &AssetBundle::readDocumentIn);
}

PendingResult *AssetBundle::load(QHash<QString, QPointer<PendingResult>> &cache,
                                 const QString &assetPath, Reader reader)
{
    if (PendingResult *cached = cache.value(assetPath))
        return cached;

    auto *result = new PendingResult(this);
    cache.insert(assetPath, result);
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
        QtConcurrent::run([root = m_root, assetPath, reader] { return reader(root, assetPath); }));
    return result;
}

QString AssetBundle::pictureProblem(const QString &assetPath) const
{
    const QString unreadable = QStringLiteral("这张图片无法读取。\n");
    LoadResult<QByteArray> bytes = read(assetPath);
    if (!bytes.ok())
        return unreadable + bytes.errorText();
    QByteArray data = std::move(bytes).value();
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // Qt refuses to decode a picture whose pixels would pass its allocation limit.
    const QSize size = reader.size();
    const qint64 limitMiB = QImageReader::allocationLimit();
    const qint64 needed = qint64(size.width()) * size.height() * 4;
    if (size.isValid() && limitMiB > 0 && needed > limitMiB * 1024 * 1024) {
        return QStringLiteral("这张图片太大，无法显示。\n%1 x %2 pixels need %3 MiB, more than the "
                              "limit of %4 MiB.")
            .arg(size.width())
            .arg(size.height())
            .arg((needed + 1024 * 1024 - 1) / (1024 * 1024))
            .arg(limitMiB);
    }
    if (!reader.read().isNull())
        return {};
    return unreadable + reader.errorString();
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
