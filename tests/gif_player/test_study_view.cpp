#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "fixture_assets.h"
#include "frame_entry.h"
#include "frame_export.h"
#include "gif_card_state.h"
#include "gif_compositor.h"
#include "gif_image.h"
#include "gif_keys.h"
#include "onion_skin.h"
#include "standard_output.h"
#include "virtual_scheduler.h"
#include "zoom_pan.h"

using namespace std::chrono_literals;

namespace
{

LoadResult<QByteArray> readTestAsset(const QString &path)
{
    return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), QFileInfo(path).fileName(),
                            path);
}

struct CardRig {
    VirtualScheduler clock;
    GifCardState card{&clock};
    GifController2 *controller() const { return card.controller(); }
    void decode(int frames)
    {
        controller()->frameDuraitons = QList<std::chrono::microseconds>(frames, 100ms);
        card.onFetchCompleted(frames);
    }
};

} // namespace

// The study view's logic: its keys and the card's, zoom and pan, typed frame numbers, the
// range applied to a running loop, and saved frames.
class TestStudyView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        GifAssetSource::setInstance(&m_assets);
        StandardOutput::setInstance(&m_quiet);
    }

    void keysMapToActions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("onCard");
        QTest::addColumn<int>("inView");
        const int none = GifKeys::None;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << " " << int(GifKeys::PlayPause)
                               << int(GifKeys::PlayPause);
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << "" << int(GifKeys::Previous)
                              << int(GifKeys::Previous);
        QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << "," << int(GifKeys::Previous)
                               << int(GifKeys::Previous);
        QTest::newRow("period") << int(Qt::Key_Period) << 0 << "." << int(GifKeys::Next)
                                << int(GifKeys::Next);
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << "" << int(GifKeys::RangeFirst)
                              << int(GifKeys::RangeFirst);
        QTest::newRow("end") << int(Qt::Key_End) << 0 << "" << int(GifKeys::RangeLast)
                             << int(GifKeys::RangeLast);
        QTest::newRow("l") << int(Qt::Key_L) << 0 << "l" << int(GifKeys::Loop)
                           << int(GifKeys::Loop);
        QTest::newRow("[") << int(Qt::Key_BracketLeft) << 0 << "[" << int(GifKeys::RangeStartHere)
                           << int(GifKeys::RangeStartHere);
        QTest::newRow("]") << int(Qt::Key_BracketRight) << 0 << "]" << int(GifKeys::RangeEndHere)
                           << int(GifKeys::RangeEndHere);
        QTest::newRow("enter opens from the card only")
            << int(Qt::Key_Return) << 0 << "\r" << int(GifKeys::OpenStudy) << none;
        QTest::newRow("f") << int(Qt::Key_F) << 0 << "f" << int(GifKeys::OpenStudy) << none;
        QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << "+" << none
                              << int(GifKeys::ZoomIn);
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << "-"
                                      << none << int(GifKeys::ZoomOut);
        QTest::newRow("0 fits") << int(Qt::Key_0) << 0 << "0" << none << int(GifKeys::ZoomFit);
        QTest::newRow("1 is 1 : 1")
            << int(Qt::Key_1) << 0 << "1" << none << int(GifKeys::ZoomOneToOne);
        QTest::newRow("7 starts a frame number")
            << int(Qt::Key_7) << 0 << "7" << none << int(GifKeys::StartFrameEntry);
        QTest::newRow("o") << int(Qt::Key_O) << 0 << "o" << none << int(GifKeys::OnionSkin);
        QTest::newRow("ctrl c") << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03" << none
                                << int(GifKeys::Copy);
        QTest::newRow("ctrl s") << int(Qt::Key_S) << int(Qt::ControlModifier) << "\x13" << none
                                << int(GifKeys::Save);
        QTest::newRow("alt left is the window's")
            << int(Qt::Key_Left) << int(Qt::AltModifier) << "" << none << none;
        QTest::newRow("ctrl shift s")
            << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << "" << none << none;
    }
    void keysMapToActions()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, onCard);
        QFETCH(int, inView);
        QCOMPARE(int(GifKeys::actionFor(key, modifiers, text, false)), onCard);
        QCOMPARE(int(GifKeys::actionFor(key, modifiers, text, true)), inView);
    }

    void zoomAndPan_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("offset");
        // A 960 × 540 picture in a 480 × 400 viewport.
        QTest::newRow("fit") << "fit" << 0.5 << QPointF(0, 65);
        QTest::newRow("1 : 1 about the centre") << "one" << 1.0 << QPointF(-240, -70);
        QTest::newRow("2 × about the centre") << "two" << 2.0 << QPointF(-720, -340);
        QTest::newRow("zoom in about the viewport's corner")
            << "one,in@0:0" << 1.25 << QPointF(-300, -87.5);
        QTest::newRow("zoom about a point keeps it in place")
            << "one,in@100:100" << 1.25 << QPointF(-325, -112.5);
        QTest::newRow("pan held at the picture's edge")
            << "one,pan@500:500" << 1.0 << QPointF(0, 0);
        QTest::newRow("pan held at the far edge")
            << "one,pan@-5000:-5000" << 1.0 << QPointF(-480, -140);
        QTest::newRow("smaller than the viewport: centred, no pan")
            << "fit,pan@50:50" << 0.5 << QPointF(0, 65);
        QTest::newRow("zoom out held at the least scale")
            << "out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out" << 1.0 / 16
            << QPointF(210, 183.125);
    }
    void zoomAndPan()
    {
        QFETCH(QString, steps);
        QFETCH(double, scale);
        QFETCH(QPointF, offset);
        ZoomPan zoom;
        zoom.setViewportSize({480, 400});
        zoom.setImageSize({960, 540});
        for (const QString &step : steps.split(QLatin1Char(','))) {
            const QStringList parts = step.split(QLatin1Char('@'));
            const QStringList xy = parts.value(1).split(QLatin1Char(':'));
            const QPointF at(xy.value(0).toDouble(), xy.value(1).toDouble());
            if (parts[0] == QLatin1String("fit"))
                zoom.fit();
            else if (parts[0] == QLatin1String("one"))
                zoom.zoomCentred(1);
            else if (parts[0] == QLatin1String("two"))
                zoom.zoomCentred(2);
            else if (parts[0] == QLatin1String("in"))
                zoom.zoomIn(at);
            else if (parts[0] == QLatin1String("out"))
                zoom.zoomOut(QPointF(240, 200));
            else if (parts[0] == QLatin1String("pan"))
                zoom.panBy(at);
        }
        QCOMPARE(zoom.scale(), scale);
        QCOMPARE(zoom.offset(), offset);
    }

    void fitFollowsTheViewportAndFillsIt()
    {
        ZoomPan zoom;
        zoom.setImageSize({100, 50});
        zoom.setViewportSize({1000, 1000});
        QCOMPARE(zoom.scale(), 10.0); // a small picture is enlarged to the viewport's width
        QCOMPARE(zoom.offset(), QPointF(0, 250));
        zoom.setViewportSize({50, 1000});
        QCOMPARE(zoom.scale(), 0.5);
        zoom.zoomCentred(3);
        zoom.setViewportSize({60, 1000});
        QCOMPARE(zoom.scale(), 3.0); // zoomed by hand: the scale stays
    }

    void crispOnlyAtWholeDeviceScales_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("crisp");
        QTest::newRow("2 × at 1") << 2.0 << 1.0 << true;
        QTest::newRow("3 × at 1") << 3.0 << 1.0 << true;
        QTest::newRow("1.25 × at 1") << 1.25 << 1.0 << false;
        QTest::newRow("1 × at 1.5") << 1.0 << 1.5 << false;
        QTest::newRow("2 × at 1.5") << 2.0 << 1.5 << true;
        QTest::newRow("0.5 × at 1") << 0.5 << 1.0 << false;
    }
    void crispOnlyAtWholeDeviceScales()
    {
        QFETCH(double, scale);
        QFETCH(double, ratio);
        QFETCH(bool, crisp);
        ZoomPan zoom;
        zoom.setViewportSize({100, 100});
        zoom.setImageSize({10, 10});
        zoom.setDevicePixelRatio(ratio);
        zoom.zoomCentred(scale);
        QCOMPARE(zoom.crisp(), crisp);
        // The card's picture: nearest only where picture pixels land on whole device pixels.
        QCOMPARE(GifImage::crispAt(scale * ratio), crisp || scale * ratio == 1.0);
    }

    void typedFrameNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid") << "120" << 120 << "";
        QTest::newRow("first") << "1" << 1 << "";
        QTest::newRow("last, spaces around") << " 181 " << 181 << "";
        QTest::newRow("past the end") << "182" << 0 << "没有第 182 帧（1–181）";
        QTest::newRow("zero") << "0" << 0 << "没有第 0 帧（1–181）";
        QTest::newRow("negative") << "-3" << 0 << "没有第 -3 帧（1–181）";
        QTest::newRow("not a number") << "12a" << 0 << "请输入帧号 1–181";
        QTest::newRow("empty") << "" << 0 << "请输入帧号 1–181";
        QTest::newRow("a fraction") << "2.5" << 0 << "请输入帧号 1–181";
    }
    void typedFrameNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, frame);
        QFETCH(QString, message);
        FrameEntry entry;
        QCOMPARE(entry.read(text, 181), frame > 0);
        QCOMPARE(entry.frame(), frame);
        QCOMPARE(entry.message(), message);
    }

    void aTypedFrameStopsThereAndNothingElseOnRefusal()
    {
        CardRig rig;
        rig.decode(10);
        rig.card.setRange(3, 6);
        rig.card.goToFrame(5);
        QCOMPARE(rig.controller()->mode(), GifControllerState::stop);
        QCOMPARE(rig.card.currentFrame(), 5.0);
        QCOMPARE(rig.controller()->value(), 4.0);
        // Outside the range: the range widens to hold it.
        rig.card.goToFrame(9);
        QCOMPARE(rig.card.frameRangeEnd(), 9.0);
        QCOMPARE(rig.card.currentFrame(), 9.0);
        rig.card.goToFrame(11);
        QCOMPARE(rig.card.currentFrame(), 9.0);
    }

    void rangeKeysAndPlayPause()
    {
        CardRig rig;
        rig.decode(10);
        QCOMPARE(rig.card.runState(), GifCardState::Looping);
        rig.card.togglePlayPause();
        QCOMPARE(rig.card.runState(), GifCardState::Paused);
        rig.card.goToFrame(4);
        rig.card.setRangeStartHere();
        rig.card.goToFrame(7);
        rig.card.setRangeEndHere();
        QCOMPARE(rig.card.frameRangeStart(), 4.0);
        QCOMPARE(rig.card.frameRangeEnd(), 7.0);
        rig.card.goToRangeStart();
        QCOMPARE(rig.card.currentFrame(), 4.0);
        rig.card.goToRangeEnd();
        QCOMPARE(rig.card.currentFrame(), 7.0);
        rig.card.togglePlayPause(); // on the last frame: plays the range from its start
        QCOMPARE(rig.card.runState(), GifCardState::PlayingOnce);
        QCOMPARE(rig.card.currentFrame(), 4.0);
        rig.clock.advanceBy(1s);
        QCOMPARE(rig.card.runState(), GifCardState::Paused);
        QCOMPARE(rig.card.currentFrame(), 7.0);
    }

    void theViewsRangeAppliesToARunningLoopAndTheCardsDoesNot_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<double>("loopStart");
        QTest::addColumn<double>("loopEnd");
        QTest::newRow("card: the loop keeps its range") << false << 0.0 << 9.0;
        QTest::newRow("view: the loop takes the new range") << true << 2.0 << 5.0;
    }
    void theViewsRangeAppliesToARunningLoopAndTheCardsDoesNot()
    {
        QFETCH(bool, live);
        QFETCH(double, loopStart);
        QFETCH(double, loopEnd);
        CardRig rig;
        rig.decode(10);
        if (live)
            rig.card.setRangeLive(3, 6);
        else
            rig.card.setRange(3, 6);
        QCOMPARE(rig.controller()->mode(), GifControllerState::repeat);
        QCOMPARE(rig.controller()->startFrame(), loopStart);
        QCOMPARE(rig.controller()->endFrame(), loopEnd);
        QCOMPARE(rig.card.currentFrame(), 3.0);
    }

    void onionSkinFramesStopAtTheRangeEnds_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("next");
        // The range 3 .. 6.
        QTest::newRow("inside") << 4 << 3 << 5;
        QTest::newRow("on the first frame: nothing before") << 3 << 0 << 4;
        QTest::newRow("on the last frame: nothing after") << 6 << 5 << 0;
    }
    void onionSkinFramesStopAtTheRangeEnds()
    {
        QFETCH(int, current);
        QFETCH(int, previous);
        QFETCH(int, next);
        QCOMPARE(OnionSkin::previousFrame(current, 3, 6), previous);
        QCOMPARE(OnionSkin::nextFrame(current, 3, 6), next);
    }

    void defaultFileNames()
    {
        QCOMPARE(FrameExport::defaultFileName(QStringLiteral("assets/t/6/stroke.gif"), 120),
                 QStringLiteral("stroke-frame-120.png"));
        QCOMPARE(FrameExport::defaultFileName(QStringLiteral("assets/t/6/still.png"), 0),
                 QStringLiteral("still.png"));
    }

    void theSavedPngIsTheDecodersFrame()
    {
        GifImage image;
        image.setSource(QStringLiteral("study/three_frames.gif"));
        static_cast<QQmlParserStatus *>(&image)->classBegin();
        static_cast<QQmlParserStatus *>(&image)->componentComplete();
        QVERIFY(image.status() != GifImage::Pending ||
                QSignalSpy(&image, &GifImage::statusChanged).wait(5000));
        QCOMPARE(image.status(), GifImage::Succeeded);
        // Composited in order by a compositor of its own, as playback draws them; the save
        // goes through the image's random-access lookup.
        const QList<QImage> decodedFrames = compositeAllFrames(image.frames());
        QCOMPARE(decodedFrames.size(), image.frameCount());
        QTemporaryDir dir;
        for (int frame = image.frameCount(); frame >= 1; --frame) {
            const QString path = dir.filePath(QStringLiteral("f%1.png").arg(frame));
            QCOMPARE(FrameExport::save(&image, frame, {}, QUrl::fromLocalFile(path)), QString());
            const QImage &decoded = decodedFrames.at(frame - 1);
            QCOMPARE(QImage(path).convertToFormat(decoded.format()), decoded);
        }
        QVERIFY(!FrameExport::save(&image, 9, {}, QUrl::fromLocalFile(dir.filePath("x.png")))
                     .isEmpty());
    }

    void aSaveToAnUnwritableFolderSaysSoAndLeavesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("missing/folder"));
        QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        const QString error = FrameExport::savePng(picture, folder + QStringLiteral("/a.png"));
        QVERIFY(error.startsWith(QStringLiteral("无法保存到")));
        QVERIFY(!QFileInfo::exists(folder));
    }

private:
    GifAssetSource m_assets{readTestAsset};
    StandardOutput m_quiet{[](const QByteArray &) {}};
};

QTEST_MAIN(TestStudyView)
#include "test_study_view.moc"
