// Fuzzes the way from a picture's address in a document to a file, one address a line of the
// input: the asset path the address names, its form inside the bundle, the read and the URL the
// views load. Whatever the text, nothing outside the bundle's folder is read or addressed: a file
// beside the bundle holds a marker that no read may return, and every URL handed out names a file
// under the folder.
#include "asset_bundle.h"
#include "asset_path.h"
#include "markdown_picture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const QByteArray outsideMarker = "outside the bundle";

struct Bundle {
    QTemporaryDir dir;
    QString root; // with its closing '/'
    std::unique_ptr<AssetBundle> bundle;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// bundle/assets/a/b.png inside; beside the bundle, files a climb out of it would reach. Made
// once, and removed with the temporary folder when the run ends.
Bundle &bundle()
{
    static Bundle made;
    if (!made.bundle) {
        require(made.dir.isValid());
        require(QDir(made.dir.path()).mkpath(QStringLiteral("bundle/assets/a")));
        made.root = made.dir.filePath(QStringLiteral("bundle")) + QLatin1Char('/');
        writeFile(made.root + QStringLiteral("assets/a/b.png"), "inside");
        for (const char *name : {"b.png", "assets.png", "t.md", "bundle.png"})
            writeFile(made.dir.filePath(QLatin1String(name)), outsideMarker);
        made.bundle = std::make_unique<AssetBundle>(made.root);
    }
    return made;
}

void checkPath(const QString &assetPath)
{
    Bundle &b = bundle();
    if (const std::optional<QString> inside = bundlePath(assetPath)) {
        require(!inside->isEmpty() && !inside->startsWith(QLatin1Char('/')));
        require(!inside->contains(QLatin1Char(':')) && !inside->contains(QLatin1Char('\\')));
        for (const QString &segment : inside->split(QLatin1Char('/')))
            require(!segment.isEmpty() && segment != QLatin1String(".") &&
                    segment != QLatin1String(".."));
        require(bundlePath(*inside) == inside);
    }
    const LoadResult<QByteArray> read = b.bundle->read(assetPath);
    require(!read.ok() || read.value() != outsideMarker);
    const QUrl url = b.bundle->url(assetPath);
    if (!url.isEmpty()) {
        require(url.isLocalFile());
        require(QDir::cleanPath(url.toLocalFile()).startsWith(b.root));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One address a line, read as an asset path and as a picture's "src".
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        checkPath(line);
        checkPath(markdownPicturePath(line));
    }
    return 0;
}
