#include "app_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

void useApplicationFonts()
{
    for (const char *font : {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf",
                             ":/fonts/NotoSans-Italic.ttf", ":/fonts/NotoSans-BoldItalic.ttf",
                             ":/fonts/MaterialIcons-Regular.ttf"}) {
        if (QFile::exists(QString::fromLatin1(font)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    }
    QFont::insertSubstitutions(QStringLiteral("NotoSans"),
                               {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
    QGuiApplication::setFont(QFont(QStringLiteral("NotoSans")));
}
