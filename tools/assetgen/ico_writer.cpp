#include "ico_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

namespace
{

void putLe16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void putLe32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

bool writeIco(const QString &path, const std::vector<QImage> &images, QString *error)
{
    std::vector<QByteArray> pngs;
    for (const QImage &image : images) {
        if (image.width() > 256 || image.height() > 256) {
            *error = QStringLiteral("icon images are at most 256 pixels wide");
            return false;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
            *error = QStringLiteral("cannot encode an icon image");
            return false;
        }
        pngs.push_back(png);
    }
    QByteArray out;
    putLe16(out, 0); // reserved
    putLe16(out, 1); // type: icon
    putLe16(out, int(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // A width or height of 256 is stored as 0.
        out.append(char(images[i].width() & 0xFF));
        out.append(char(images[i].height() & 0xFF));
        out.append(char(0)); // no colour table
        out.append(char(0)); // reserved
        putLe16(out, 1);     // colour planes
        putLe16(out, 32);    // bits per pixel
        putLe32(out, quint32(pngs[i].size()));
        putLe32(out, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        out.append(png);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
