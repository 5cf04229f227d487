#include "app_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

void useApplicationFonts()
{
    for (const char *font : {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf",
                             ":/fonts/NotoSans-Italic.ttf", ":/fonts/NotoSans-BoldItalic.ttf",
                             ":/fonts/MaterialIcons-Regular.ttf"}) {
        const QString name = QString::fromLatin1(font);
        const QResource resource(name);
        if (!resource.isValid())
            continue;
        // Stored uncompressed in the executable, a font is read where it lies, in pages
        // mapped from the file as the glyphs in use need them, instead of from a copy of the
        // whole file on the heap for the rest of the run (2.4 MB for the five, whose italics
        // the home page never touches).
        if (resource.compressionAlgorithm() == QResource::NoCompression) {
            QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
        } else {
            QFontDatabase::addApplicationFont(name);
        }
    }
    QFont::insertSubstitutions(QStringLiteral("NotoSans"),
                               {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
    QGuiApplication::setFont(QFont(QStringLiteral("NotoSans")));
}
