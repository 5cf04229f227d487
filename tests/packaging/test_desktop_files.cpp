#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QXmlStreamReader>

#include "copyright_file.h"

// The files that make the build a desktop application agree with the build and with each
// other: the desktop entry, the AppStream metainfo, the icon theme's files and the Debian
// changelog all name the application by TESSERINE_APP_ID and the project's version, and
// every icon size is the same drawing as the icon inside the application.
class TestDesktopFiles : public QObject
{
    Q_OBJECT

    static QString source(const QString &path)
    {
        return QStringLiteral(TESSERINE_SOURCE_DIR "/") + path;
    }
    static QString appId() { return QStringLiteral(TESSERINE_APP_ID); }

    struct Screenshot {
        QString url;
        QSize size;
    };
    struct Metainfo {
        QString id;
        QString launchable;
        QString projectLicense;
        QString newestRelease;
        QList<Screenshot> screenshots;
        QString error; // the XML's first fault
    };

    static Metainfo readMetainfo()
    {
        Metainfo info;
        QFile file(source(QStringLiteral("packaging/%1.metainfo.xml").arg(appId())));
        if (!file.open(QIODevice::ReadOnly))
            return info;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto name = xml.name();
            if (name == u"id") {
                info.id = xml.readElementText();
            } else if (name == u"launchable") {
                info.launchable = xml.readElementText();
            } else if (name == u"project_license") {
                info.projectLicense = xml.readElementText();
            } else if (name == u"release" && info.newestRelease.isEmpty()) {
                info.newestRelease = xml.attributes().value(QLatin1String("version")).toString();
            } else if (name == u"image") {
                const QSize size(xml.attributes().value(QLatin1String("width")).toInt(),
                                 xml.attributes().value(QLatin1String("height")).toInt());
                info.screenshots << Screenshot{xml.readElementText(), size};
            }
        }
        info.error = xml.errorString();
        return info;
    }

private Q_SLOTS:
    void metainfoNamesThisBuild()
    {
        const Metainfo info = readMetainfo();
        QCOMPARE(info.error, QString());
        QCOMPARE(info.id, appId());
        QCOMPARE(info.launchable, appId() + QStringLiteral(".desktop"));
        QCOMPARE(info.newestRelease, QStringLiteral(TESSERINE_PROJECT_VERSION));
        QCOMPARE(info.projectLicense, QStringLiteral("MIT AND CC-BY-SA-4.0"));
        for (const char *licence : {"LICENSES/MIT.txt", "LICENSES/CC-BY-SA-4.0.txt"})
            QVERIFY2(QFile::exists(source(QString::fromLatin1(licence))), licence);
    }

    // Software centres fetch the screenshots from the repository: each address must name a
    // file in it, of the size the metainfo gives.
    void screenshotsAreFilesOfTheRepository()
    {
        // A release's tag, not a branch: the pictures must stay those of that release.
        const QString repository = QStringLiteral(
            "https://raw.githubusercontent.com/tesserine/tesserine/v" TESSERINE_PROJECT_VERSION
            "/");
        const QList<Screenshot> screenshots = readMetainfo().screenshots;
        QCOMPARE(screenshots.size(), 3);
        for (const Screenshot &shot : screenshots) {
            QVERIFY2(shot.url.startsWith(repository), qPrintable(shot.url));
            const QImage image(source(shot.url.mid(repository.size())));
            QVERIFY2(!image.isNull(), qPrintable(shot.url));
            QCOMPARE(image.size(), shot.size);
        }
    }

    // A theme icon leaves room around its shape, where the desktop's grid and shadows go:
    // one that fills its canvas looks larger than every other application's.
    void themeIconsLeaveAMargin_data()
    {
        QTest::addColumn<int>("size");
        for (int px : {64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(px))) << px;
    }

    void themeIconsLeaveAMargin()
    {
        QFETCH(int, size);
        const QImage image(source(
            QStringLiteral("packaging/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId())));
        QCOMPARE(image.size(), QSize(size, size));
        QRect drawn;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    drawn |= QRect(x, y, 1, 1);
        QVERIFY2(drawn.width() <= size * 0.92 && drawn.height() <= size * 0.92,
                 qPrintable(QStringLiteral("the drawing spans %1 × %2 of %3 × %3")
                                .arg(drawn.width())
                                .arg(drawn.height())
                                .arg(size)));
    }

    void desktopEntryStartsTheExecutableWithItsIcon()
    {
        QSettings entry(source(QStringLiteral("packaging/%1.desktop").arg(appId())),
                        QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), appId());
        QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("tesserine"));
        QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        for (const char *key : {"Name", "GenericName", "Comment"}) {
            QVERIFY2(!entry.value(QString::fromLatin1(key)).toString().isEmpty(), key);
            QVERIFY2(!entry.value(QStringLiteral("%1[zh_CN]").arg(QLatin1String(key)))
                          .toString()
                          .isEmpty(),
                     key);
        }
    }

    // The package's copyright file, also the first entry of the licence page, gives both
    // licences with their texts, in the machine-readable form that page reads.
    void copyrightFileGivesBothLicences()
    {
        QFile file(QStringLiteral(TESSERINE_COPYRIGHT_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const LoadResult<QStringList> names = copyright::licenseNames(text);
        QVERIFY2(names.ok(), qPrintable(names.errorText()));
        QCOMPARE(names.value(),
                 (QStringList{"MIT", "CC-BY-SA-4.0", "CC0-1.0", "OFL-1.1", "Apache-2.0"}));
        // The fonts packed into the executable have paragraphs of their own.
        QVERIFY(text.contains(QLatin1String("\nFiles: fonts/NotoSans-*.ttf\n")));
        QVERIFY(text.contains(QLatin1String("\nFiles: fonts/MaterialIcons-Regular.ttf\n")));
        QVERIFY(text.contains(QLatin1String("\n Permission is hereby granted, free of charge,")));
        QVERIFY(text.contains(QLatin1String("\n Section 1 -- Definitions.\n")));
        QVERIFY(!text.contains(QLatin1String("\n\n\n"))); // no paragraph cut short
    }

    void changelogIsAtThisVersion()
    {
        QFile changelog(source(QStringLiteral("packaging/changelog.in")));
        QVERIFY(changelog.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(changelog.readLine()).section(QLatin1Char(';'), 0, 0),
                 QStringLiteral("tesserine (" TESSERINE_PROJECT_VERSION ") unstable"));
    }

    // The texts that describe the package say how many tutorials it holds; a lesson added to
    // the catalogue must not leave them at the old number.
    void descriptionsCountTheCatalogue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern"); // its first group is the number, as a word
        const QString english = QStringLiteral("\\b(\\w+) (?:illustrated )?drawing tutorials");
        QTest::newRow("changelog") << u"packaging/changelog.in"_qs << english;
        QTest::newRow("package description") << u"packaging/CMakeLists.txt"_qs << english;
        QTest::newRow("metainfo") << u"packaging/%1.metainfo.xml"_qs.arg(appId()) << english;
        QTest::newRow("metainfo, Chinese")
            << u"packaging/%1.metainfo.xml"_qs.arg(appId()) << u"([一二三四五六七八九十]+)篇"_qs;
    }

    void descriptionsCountTheCatalogue()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFile catalogue(source(QStringLiteral("assets/tutorials/tlist.json")));
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        const qsizetype count = QJsonDocument::fromJson(catalogue.readAll()).array().size();
        QVERIFY(count > 0 && count < 20);
        static const QStringList englishWords = {
            u"zero"_qs,    u"one"_qs,     u"two"_qs,       u"three"_qs,    u"four"_qs,
            u"five"_qs,    u"six"_qs,     u"seven"_qs,     u"eight"_qs,    u"nine"_qs,
            u"ten"_qs,     u"eleven"_qs,  u"twelve"_qs,    u"thirteen"_qs, u"fourteen"_qs,
            u"fifteen"_qs, u"sixteen"_qs, u"seventeen"_qs, u"eighteen"_qs, u"nineteen"_qs};
        static const QString digits = u"零一二三四五六七八九"_qs;
        const QString chinese = count < 10 ? digits.mid(count, 1)
                                           : u"十"_qs + digits.mid(count % 10, count % 10 ? 1 : 0);
        QFile file(source(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        qsizetype found = 0;
        const QRegularExpression numbered(pattern, QRegularExpression::CaseInsensitiveOption);
        for (const QRegularExpressionMatch &match : numbered.globalMatch(text)) {
            const QString word = match.captured(1).toLower();
            // "the drawing tutorials" says no number; the Chinese pattern takes numerals only.
            if (word.at(0).unicode() < 0x80 && !englishWords.contains(word))
                continue;
            ++found;
            QVERIFY2(
                word == englishWords.at(count) || word == chinese,
                qPrintable(u"'%1' where the catalogue has %2 tutorials"_qs.arg(match.captured(0))
                               .arg(count)));
        }
        QVERIFY2(found > 0, qPrintable(path));
    }

    void themeHasEverySize_data()
    {
        QTest::addColumn<int>("px");
        for (int px : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", px, px) << px;
    }

    void themeHasEverySize()
    {
        QFETCH(int, px);
        const QImage image(source(
            QStringLiteral("packaging/icons/hicolor/%1x%1/apps/%2.png").arg(px).arg(appId())));
        QCOMPARE(image.size(), QSize(px, px));
        QVERIFY(image.hasAlphaChannel());
    }

    // The icon inside the application (an ICO file) and the theme's PNGs are one drawing.
    void themeSizesAreTheApplicationsIcon()
    {
        QImageReader ico(source(QStringLiteral("assets/images/app_icon.ico")));
        QVERIFY(ico.canRead());
        int compared = 0;
        for (int i = 0; i < ico.imageCount(); ++i) {
            QVERIFY(ico.jumpToImage(i));
            const QImage inside = ico.read().convertToFormat(QImage::Format_ARGB32);
            const QImage theme =
                QImage(source(QStringLiteral("packaging/icons/hicolor/%1x%1/apps/%2.png")
                                  .arg(inside.width())
                                  .arg(appId())))
                    .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(theme, inside);
            ++compared;
        }
        QVERIFY(compared >= 4);
    }

    void scalableIconIsAnSvgOfTheDesign()
    {
        QFile svg(
            source(QStringLiteral("packaging/icons/hicolor/scalable/apps/%1.svg").arg(appId())));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), u"svg");
        QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), u"0 0 256 256");
        int paths = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"path")
                ++paths;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(paths >= 5); // the frame, the box's three faces, the pencil
    }
};

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "test_desktop_files.moc"
