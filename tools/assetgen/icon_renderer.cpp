#include "icon_renderer.h"

#include "ico_writer.h"
#include "scene_renderer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QPainter>
#include <QSvgGenerator>

#include <limits>
#include <vector>

namespace
{

// The operations of the first variant whose "upTo" admits `px`: small sizes get simpler
// drawings with thicker lines.
QJsonArray variantFor(const QJsonObject &icon, int px)
{
    for (const QJsonValue &variant : icon.value(u"variants").toArray()) {
        const QJsonObject o = variant.toObject();
        if (!o.contains(u"upTo") || px <= o.value(u"upTo").toInt())
            return o.value(u"ops").toArray();
    }
    return {};
}

// The drawing of size `px`, shrunk into the icon's margin where the icon has one: a theme
// icon leaves room around its shape (the desktop lays icons out on a grid and draws their
// shadows there), except at the smallest sizes, where every pixel is needed.
QJsonArray withMargin(const QJsonObject &icon, int px)
{
    const QJsonArray ops = variantFor(icon, px);
    const double design = icon.value(u"design").toDouble(256);
    const double margin =
        px >= icon.value(u"marginFrom").toInt(48) ? icon.value(u"margin").toDouble(0) : 0;
    if (margin <= 0)
        return ops;
    return QJsonArray{QJsonObject{{u"op"_qs, u"group"_qs},
                                  {u"translate"_qs, QJsonArray{margin, margin}},
                                  {u"scale"_qs, (design - 2 * margin) / design},
                                  {u"items"_qs, ops}}};
}

bool drawSize(const QJsonObject &icon, int px, QImage *image, QString *error)
{
    const double design = icon.value(u"design").toDouble(256);
    const QJsonObject scaled{
        {u"op"_qs, u"group"_qs}, {u"scale"_qs, px / design}, {u"items"_qs, withMargin(icon, px)}};
    SceneRenderer renderer(QSize(px, px), Qt::transparent, true, {});
    if (!renderer.run(QJsonArray{scaled}, error))
        return false;
    *image = renderer.canvas();
    return true;
}

bool makeFolderOf(const QString &filePath, QString *error)
{
    if (QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return true;
    *error = QStringLiteral("cannot create the folder of %1").arg(filePath);
    return false;
}

bool writeIcoFile(const QDir &root, const QJsonObject &icon, QString *error)
{
    std::vector<QImage> images;
    for (const QJsonValue &v : icon.value(u"sizes").toArray()) {
        QImage image;
        if (!drawSize(icon, v.toInt(), &image, error))
            return false;
        images.push_back(image);
    }
    const QString filePath = root.filePath(icon.value(u"path").toString());
    return makeFolderOf(filePath, error) && writeIco(filePath, images, error);
}

bool writeThemePngs(const QDir &folder, const QString &name, const QJsonArray &sizes,
                    const QJsonObject &icon, QString *error)
{
    for (const QJsonValue &v : sizes) {
        const int px = v.toInt();
        QImage image;
        if (!drawSize(icon, px, &image, error))
            return false;
        const QString filePath =
            folder.filePath(QStringLiteral("%1x%1/apps/%2.png").arg(px).arg(name));
        if (!makeFolderOf(filePath, error))
            return false;
        if (!image.save(filePath, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(filePath);
            return false;
        }
    }
    return true;
}

// The same painter calls as the PNGs, recorded by QSvgGenerator, so the scalable icon is
// the drawing itself rather than a traced copy.
bool writeThemeSvg(const QDir &folder, const QString &name, const QJsonObject &icon, QString *error)
{
    const QString filePath = folder.filePath(QStringLiteral("scalable/apps/%1.svg").arg(name));
    if (!makeFolderOf(filePath, error))
        return false;
    const double design = icon.value(u"design").toDouble(256);
    const QSize canvas(qRound(design), qRound(design));
    QSvgGenerator generator;
    generator.setFileName(filePath);
    generator.setSize(canvas);
    generator.setViewBox(QRectF(QPointF(0, 0), canvas));
    generator.setTitle(name);
    SceneRenderer renderer(canvas, Qt::transparent, true, {});
    QPainter painter;
    if (!painter.begin(&generator)) {
        *error = QStringLiteral("cannot write %1").arg(filePath);
        return false;
    }
    const bool drawn =
        renderer.paint(painter, withMargin(icon, std::numeric_limits<int>::max()), error);
    painter.end();
    return drawn;
}

} // namespace

bool renderIcon(const QDir &root, const QJsonObject &icon, QString *error)
{
    if (!writeIcoFile(root, icon, error))
        return false;
    const QJsonObject hicolor = icon.value(u"hicolor").toObject();
    if (hicolor.isEmpty())
        return true;
    const QDir folder(root.filePath(hicolor.value(u"folder").toString()));
    const QString name = hicolor.value(u"name").toString();
    if (name.isEmpty()) {
        *error = QStringLiteral("the hicolor icons need a name");
        return false;
    }
    return writeThemePngs(folder, name, hicolor.value(u"sizes").toArray(), icon, error) &&
           writeThemeSvg(folder, name, icon, error);
}
