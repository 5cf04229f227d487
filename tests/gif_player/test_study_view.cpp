#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "fixture_assets.h"
#include "frame_entry.h"
#include "frame_export.h"
#include "frame_save.h"
#include "gif_card_state.h"
#include "gif_compositor.h"
#include "gif_frame_source.h"
#include "gif_image.h"
#include "gif_keys.h"
#include "gif_memory_budget.h"
#include "gif_player.h"
#include "gif_study_state.h"
#include "onion_skin.h"
#include "standard_output.h"
#include "still_study_state.h"
#include "timeline_thumbnails.h"
#include "tiny_gif.h"
#include "virtual_scheduler.h"
#include "zoom_pan.h"

using namespace std::chrono_literals;

namespace
{

LoadResult<QByteArray> readTestAsset(const QString &path)
{
    // A GIF of a 3000 x 3000 screen of three one-pixel frames, made here rather than kept,
    // padded with a comment to the size a file needs at the least to fill such a screen.
    if (path == QLatin1String("generated/large.gif")) {
        QByteArray large = tinyFrames(3, false);
        large[6] = large[8] = char(0xb8);
        large[7] = large[9] = char(0x0b);
        QByteArray comment("\x21\xfe", 2);
        for (int block = 0; block < 4; ++block) {
            comment.append(char(255));
            comment.append(QByteArray(255, 'x'));
        }
        comment.append('\0');
        large.insert(large.size() - 1, comment);
        return LoadResult<QByteArray>::success(large);
    }
    return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), QFileInfo(path).fileName(),
                            path);
}

// The player of the GIF at `asset` once its frames are fetched (null if they are not), as a
// document makes it: no picture of it is on screen, nor made.
std::unique_ptr<GifPlayer> fetchedPlayer(const QString &asset, FrameScheduler *clock)
{
    std::unique_ptr<GifPlayer> player(GifFrameSource::makePlayer(asset, nullptr, clock));
    GifFrameSource *source = GifFrameSource::of(player.get());
    if (source->status() == GifFrameSource::Pending)
        QSignalSpy(source, &GifFrameSource::statusChanged).wait(5000);
    if (source->status() != GifFrameSource::Succeeded)
        return nullptr;
    return player;
}

QList<QImage> decodedFrames(const GifPlayer *player)
{
    return compositeAllFrames(GifFrameSource::of(player)->frames());
}

// A still picture of 4 x 4 pixels written at `path`, in its study state.
struct StillRig {
    StillStudyState study;
    explicit StillRig(const QString &path)
    {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(path);
        study.setSource(QUrl::fromLocalFile(path));
        study.setAssetPath(QStringLiteral("assets/t/still.png"));
    }
};

// A GIF's player without frame source, told its frames are decoded by decode(), and seen
// as its card on screen sees it.
struct CardRig {
    VirtualScheduler clock;
    GifPlayer player{QStringLiteral("assets/t/a.gif"), &clock};
    GifCardState &card = *player.cardState();
    QObject cardOnScreen;
    CardRig() { player.setSeenBy(&cardOnScreen, true); }
    GifController2 *controller() const { return card.controller(); }
    void decode(int frames)
    {
        player.framesAvailable(QList<std::chrono::microseconds>(frames, 100ms));
    }
};

// A GIF's study state on a card of `frames` frames of 100 ms, paused, in a view that fits
// a 960 x 540 picture at half its size.
struct StudyRig : CardRig {
    GifStudyState study;
    explicit StudyRig(int frames)
    {
        decode(frames);
        card.pause();
        study.setPlayer(&player);
        study.zoom()->setViewportSize({480, 400});
        study.zoom()->setImageSize({960, 540});
    }
    // Presses the keys named in `keys`, separated by spaces: digits, Enter, Esc, Backspace,
    // Right.
    void press(const QString &keys)
    {
        for (const QString &name : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (name == QLatin1String("Enter"))
                study.keyPressed(Qt::Key_Return, 0, QStringLiteral("\r"));
            else if (name == QLatin1String("Esc"))
                study.keyPressed(Qt::Key_Escape, 0, QStringLiteral("\x1b"));
            else if (name == QLatin1String("Backspace"))
                study.keyPressed(Qt::Key_Backspace, 0, QStringLiteral("\b"));
            else if (name == QLatin1String("Right"))
                study.keyPressed(Qt::Key_Right, 0, {});
            else
                study.keyPressed(Qt::Key_0 + name.toInt(), 0, name);
        }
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
        QTest::newRow("a starts the range here")
            << int(Qt::Key_A) << 0 << "a" << int(GifKeys::RangeStartHere)
            << int(GifKeys::RangeStartHere);
        QTest::newRow("b ends it here") << int(Qt::Key_B) << 0 << "b" << int(GifKeys::RangeEndHere)
                                        << int(GifKeys::RangeEndHere);
        QTest::newRow("[ is slower, as in mpv")
            << int(Qt::Key_BracketLeft) << 0 << "[" << int(GifKeys::Slower) << int(GifKeys::Slower);
        QTest::newRow("] is faster") << int(Qt::Key_BracketRight) << 0 << "]"
                                     << int(GifKeys::Faster) << int(GifKeys::Faster);
        QTest::newRow("enter opens from the card only")
            << int(Qt::Key_Return) << 0 << "\r" << int(GifKeys::OpenStudy) << none;
        QTest::newRow("f opens from the card and fits in the view")
            << int(Qt::Key_F) << 0 << "f" << int(GifKeys::OpenStudy) << int(GifKeys::ZoomFit);
        QTest::newRow("z is 1 : 1")
            << int(Qt::Key_Z) << 0 << "z" << none << int(GifKeys::ZoomOneToOne);
        QTest::newRow("up pans") << int(Qt::Key_Up) << 0 << "" << none << int(GifKeys::PanUp);
        QTest::newRow("shift left pans, left steps")
            << int(Qt::Key_Left) << int(Qt::ShiftModifier) << "" << int(GifKeys::Previous)
            << int(GifKeys::PanLeft);
        QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << "+" << none
                              << int(GifKeys::ZoomIn);
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << "-"
                                      << none << int(GifKeys::ZoomOut);
        QTest::newRow("0 starts a frame number")
            << int(Qt::Key_0) << 0 << "0" << none << int(GifKeys::StartFrameEntry);
        QTest::newRow("1 starts a frame number")
            << int(Qt::Key_1) << 0 << "1" << none << int(GifKeys::StartFrameEntry);
        QTest::newRow("keypad 1 starts a frame number")
            << int(Qt::Key_1) << int(Qt::KeypadModifier) << "1" << none
            << int(GifKeys::StartFrameEntry);
        QTest::newRow("7 starts a frame number")
            << int(Qt::Key_7) << 0 << "7" << none << int(GifKeys::StartFrameEntry);
        QTest::newRow("o") << int(Qt::Key_O) << 0 << "o" << none << int(GifKeys::OnionSkin);
        QTest::newRow("page up is a step back in the view, the document's on a card")
            << int(Qt::Key_PageUp) << 0 << "" << none << int(GifKeys::PreviousStep);
        QTest::newRow("page down is the next step in the view")
            << int(Qt::Key_PageDown) << 0 << "" << none << int(GifKeys::NextStep);
        QTest::newRow("r loops the step")
            << int(Qt::Key_R) << 0 << "r" << none << int(GifKeys::LoopStep);
        QTest::newRow("p plays the step")
            << int(Qt::Key_P) << 0 << "p" << none << int(GifKeys::PlayStep);
        QTest::newRow("d draws along")
            << int(Qt::Key_D) << 0 << "d" << none << int(GifKeys::DrawAlong);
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

    // Every digit starts a number, 0 and 1 too; Enter goes there and leaves the zoom and
    // the range alone; a refusal changes nothing and the first Escape clears it; Escape
    // ends a number before it closes the view.
    void digitEntry_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("readout");
        QTest::addColumn<int>("closes");
        QTest::newRow("1") << "1 Enter" << 1 << ""
                           << "1 / 194" << 0;
        QTest::newRow("15") << "1 5 Enter" << 15 << ""
                            << "15 / 194" << 0;
        QTest::newRow("150") << "1 5 0 Enter" << 150 << ""
                             << "150 / 194" << 0;
        QTest::newRow("a leading 0") << "0 1 5 Enter" << 15 << ""
                                     << "15 / 194" << 0;
        QTest::newRow("0 is refused") << "0 Enter" << 7 << "没有第 0 帧（1–194）"
                                      << "7 / 194" << 0;
        QTest::newRow("out of range") << "1 9 5 Enter" << 7 << "没有第 195 帧（1–194）"
                                      << "7 / 194" << 0;
        QTest::newRow("backspace past the first digit ends the number")
            << "1 Backspace Enter" << 7 << ""
            << "7 / 194" << 0;
        QTest::newRow("backspace takes a digit back") << "1 5 Backspace Enter" << 1 << ""
                                                      << "1 / 194" << 0;
        QTest::newRow("typing shows in the readout") << "1 5" << 7 << ""
                                                     << "15" << 0;
        QTest::newRow("escape ends the number, not the view") << "1 5 Esc" << 7 << ""
                                                              << "7 / 194" << 0;
        QTest::newRow("escape clears a refusal, not the view") << "0 Enter Esc" << 7 << ""
                                                               << "7 / 194" << 0;
        QTest::newRow("a second escape closes") << "0 Enter Esc Esc" << 7 << ""
                                                << "7 / 194" << 1;
        QTest::newRow("another key drops the number and does its own") << "1 5 Right" << 8 << ""
                                                                       << "8 / 194" << 0;
        QTest::newRow("ten digits are nine")
            << "1 1 1 1 1 1 1 1 1 1 Enter" << 7 << "没有第 111111111 帧（1–194）"
            << "7 / 194" << 0;
    }
    void digitEntry()
    {
        QFETCH(QString, keys);
        QFETCH(int, frame);
        QFETCH(QString, message);
        QFETCH(QString, readout);
        QFETCH(int, closes);
        StudyRig rig(194);
        rig.card.setRange(20, 45);
        rig.card.showFrame(7);
        const double fitted = rig.study.zoom()->scale();
        QSignalSpy closed(&rig.study, &StudyViewState::closeRequested);
        rig.press(keys);
        QCOMPARE(rig.study.frameNumber(), frame);
        QCOMPARE(rig.study.message(), message);
        QCOMPARE(rig.study.messageKind(),
                 message.isEmpty() ? StudyViewState::NoMessage : StudyViewState::Refusal);
        QCOMPARE(rig.study.readout(), readout);
        QCOMPARE(closed.count(), closes);
        QCOMPARE(rig.study.zoom()->scale(), fitted);
        QVERIFY(rig.study.zoom()->fitted());
        // A jump outside the range keeps it and stops there.
        QCOMPARE(rig.card.frameRangeStart(), 20.0);
        QCOMPARE(rig.card.frameRangeEnd(), 45.0);
        QCOMPARE(rig.card.runState(), GifCardState::Paused);
    }

    // From outside the range the steps go frame by frame; inside, they wrap within it.
    void stepsOutsideAndInsideTheRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // The range 20 .. 45 of 194 frames.
        QTest::newRow("below the range, back") << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("below the range, on") << 4 << int(Qt::Key_Right) << 5;
        QTest::newRow("first frame, back: stays") << 1 << int(Qt::Key_Left) << 1;
        QTest::newRow("last frame, on: stays") << 194 << int(Qt::Key_Right) << 194;
        QTest::newRow("range start, back: the range's end") << 20 << int(Qt::Key_Left) << 45;
        QTest::newRow("range end, on: the range's start") << 45 << int(Qt::Key_Right) << 20;
    }
    void stepsOutsideAndInsideTheRange()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        StudyRig rig(194);
        rig.card.setRange(20, 45);
        rig.card.showFrame(from);
        QVERIFY(rig.study.keyPressed(key, 0, {}));
        QCOMPARE(rig.study.frameNumber(), to);
    }

    void speedKeysStepThroughTheSpeeds_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("slower");
        QTest::addColumn<double>("faster");
        QTest::newRow("normal") << 1.0 << 0.75 << 1.5;
        QTest::newRow("slowest") << 0.25 << 0.25 << 0.5;
        QTest::newRow("fastest") << 4.0 << 2.0 << 4.0;
        QTest::newRow("the card's half") << 0.5 << 0.25 << 0.75;
    }
    void speedKeysStepThroughTheSpeeds()
    {
        QFETCH(double, speed);
        QFETCH(double, slower);
        QFETCH(double, faster);
        StudyRig rig(10);
        rig.card.setSpeedChoice(speed);
        rig.study.keyPressed(Qt::Key_BracketLeft, 0, QStringLiteral("["));
        QCOMPARE(rig.card.speed(), slower);
        rig.card.setSpeedChoice(speed);
        rig.study.keyPressed(Qt::Key_BracketRight, 0, QStringLiteral("]"));
        QCOMPARE(rig.card.speed(), faster);
        QCOMPARE(rig.controller()->speedfactor, 1 / faster);
    }

    void theFramesDurationIsShownAndALongOneMarked()
    {
        StudyRig rig(3);
        rig.controller()->frameDuraitons = {100ms, 1500ms, 500ms};
        QSignalSpy changed(&rig.study, &GifStudyState::frameChanged);
        rig.card.showFrame(2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.study.durationText(), QStringLiteral("1.5 s"));
        QVERIFY(rig.study.isLongFrame());
        rig.card.showFrame(1);
        QCOMPARE(rig.study.durationText(), QStringLiteral("100 ms"));
        QVERIFY(!rig.study.isLongFrame());
        rig.card.showFrame(3);
        QCOMPARE(rig.study.durationText(), QStringLiteral("500 ms"));
        QVERIFY(rig.study.isLongFrame());
    }

    // The pan keys move a zoomed picture by an eighth of the view, as far as its edges.
    void panKeys()
    {
        StudyRig rig(3);
        rig.study.perform(GifKeys::ZoomOneToOne);
        const QPointF start = rig.study.zoom()->offset();
        rig.study.keyPressed(Qt::Key_Left, Qt::ShiftModifier, {});
        QCOMPARE(rig.study.zoom()->offset(), start + QPointF(60, 0));
        QCOMPARE(rig.study.frameNumber(), 1); // no step
        rig.study.keyPressed(Qt::Key_Down, 0, {});
        QCOMPARE(rig.study.zoom()->offset(), start + QPointF(60, -50));
        for (int i = 0; i < 20; ++i)
            rig.study.keyPressed(Qt::Key_Up, 0, {});
        QCOMPARE(rig.study.zoom()->offset().y(), 0.0);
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

    // What a frame adds: the pixels that changed since the frame before are highlighted,
    // the rest veiled; a frame that changed nothing is all veil.
    void changedPixelsAreHighlighted_data()
    {
        QTest::addColumn<QList<QRgb>>("before");
        QTest::addColumn<QList<QRgb>>("now");
        QTest::addColumn<QString>("marks"); // c: changed, v: veiled
        const QRgb paper = qRgb(250, 248, 240);
        const QRgb ink = qRgb(40, 40, 40);
        QTest::newRow("a new stroke")
            << QList<QRgb>{paper, paper, ink} << QList<QRgb>{ink, paper, ink} << "cvv";
        QTest::newRow("nothing new")
            << QList<QRgb>{paper, ink, ink} << QList<QRgb>{paper, ink, ink} << "vvv";
        QTest::newRow("a rubbed-out line counts too")
            << QList<QRgb>{ink, ink, ink} << QList<QRgb>{ink, paper, ink} << "vcv";
        QTest::newRow("dither noise does not")
            << QList<QRgb>{paper, paper, paper} << QList<QRgb>{qRgb(240, 240, 236), paper, paper}
            << "vvv";
    }
    void changedPixelsAreHighlighted()
    {
        QFETCH(QList<QRgb>, before);
        QFETCH(QList<QRgb>, now);
        QFETCH(QString, marks);
        const auto picture = [](const QList<QRgb> &pixels) {
            QImage image(int(pixels.size()), 1, QImage::Format_RGB32);
            for (int x = 0; x < pixels.size(); ++x)
                image.setPixel(x, 0, pixels.at(x));
            return image;
        };
        const QImage overlay = OnionSkin::changesOverlay(picture(before), picture(now), 0.5);
        QCOMPARE(overlay.size(), QSize(3, 1));
        const QRgb changed =
            qPremultiply(qRgba(qRed(OnionSkin::kChanged), qGreen(OnionSkin::kChanged),
                               qBlue(OnionSkin::kChanged), 179));
        const QRgb veiled = qPremultiply(qRgba(255, 255, 255, 128));
        const auto *pixels = reinterpret_cast<const QRgb *>(overlay.constScanLine(0));
        for (int x = 0; x < 3; ++x)
            QCOMPARE(pixels[x], marks.at(x) == QLatin1Char('c') ? changed : veiled);
    }

    // At the range's ends too a frame's changes are taken against the GIF's frame before
    // it: the range's first frame shows what it adds, not what the loop's wrap would.
    void changesAreTakenAgainstTheFrameBefore_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("against");
        QTest::addColumn<int>("ghost");
        // The range 20 .. 45.
        QTest::newRow("inside the range") << 30 << 29 << 29;
        QTest::newRow("the range's first frame") << 20 << 19 << 0;
        QTest::newRow("the range's last frame") << 45 << 44 << 44;
        QTest::newRow("the GIF's first frame: nothing before") << 1 << 0 << 0;
    }
    void changesAreTakenAgainstTheFrameBefore()
    {
        QFETCH(int, current);
        QFETCH(int, against);
        QFETCH(int, ghost);
        QCOMPARE(OnionSkin::changesAgainst(current), against);
        QCOMPARE(OnionSkin::previousFrame(current, 20, 45), ghost);
    }

    // Switched off (hidden), the onion skin makes nothing as frames change and holds
    // nothing; shown, it makes one overlay per change, no larger than it is shown at, and
    // takes it from the budget.
    void theOnionSkinIdlesWhileHiddenAndIsCharged()
    {
        VirtualScheduler clock;
        const auto player = fetchedPlayer(QStringLiteral("generated/large.gif"), &clock);
        QVERIFY(player);
        GifMemoryBudget budget;
        GifMemoryBudget::setInstance(&budget);
        const auto restore = qScopeGuard([] { GifMemoryBudget::setInstance(nullptr); });
        OnionSkin onion;
        onion.setVisible(false);
        onion.setSize({100, 100});
        onion.setPlayer(player.get());
        for (int frame = 1; frame <= 3; ++frame)
            onion.setCurrentFrame(frame);
        onion.setMode(OnionSkin::Ghost);
        onion.setMode(OnionSkin::Changes);
        QCOMPARE(onion.overlaysMade(), 0);
        QCOMPARE(budget.held(), 0);

        onion.setVisible(true);
        QCOMPARE(onion.overlaysMade(), 1);
        QCOMPARE(onion.overlay().size(), QSize(100, 100));
        QVERIFY(onion.heldBytes() >= onion.overlay().sizeInBytes());
        QVERIFY(onion.heldBytes() <= 2 * onion.overlay().sizeInBytes());
        QCOMPARE(budget.held(), onion.heldBytes());
        onion.setCurrentFrame(2);
        QCOMPARE(onion.overlaysMade(), 2);
        QCOMPARE(budget.held(), onion.heldBytes());
        onion.setRangeEnd(2); // no matter to what the frame changed
        QCOMPARE(onion.overlaysMade(), 2);

        onion.setVisible(false);
        QCOMPARE(budget.held(), 0);
        QVERIFY(onion.overlay().isNull());
        onion.setCurrentFrame(3);
        QCOMPARE(onion.overlaysMade(), 2);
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

    // The onion skin is a GIF's: its key turns it on and off there, one change a press, even
    // while a frame number is being typed; a still picture leaves the key to the window.
    void theOnionSkinKeyIsAGifsOnly()
    {
        StudyRig gif(5);
        QSignalSpy changed(&gif.study, &GifStudyState::onionSkinChanged);
        gif.press(QStringLiteral("3"));
        QVERIFY(gif.study.keyPressed(Qt::Key_O, 0, QStringLiteral("o")));
        QVERIFY(gif.study.onionSkinOn());
        QCOMPARE(changed.count(), 1);
        QVERIFY(gif.study.keyPressed(Qt::Key_O, 0, QStringLiteral("o")));
        QVERIFY(!gif.study.onionSkinOn());
        QCOMPARE(changed.count(), 2);

        QTemporaryDir dir;
        StillRig still(dir.filePath(QStringLiteral("still.png")));
        QVERIFY(!still.study.keyPressed(Qt::Key_O, 0, QStringLiteral("o")));
    }

    void defaultFileNames()
    {
        QCOMPARE(FrameExport::defaultFileName(QStringLiteral("assets/t/6/stroke.gif"), 120),
                 QStringLiteral("stroke-frame-120.png"));
        QCOMPARE(FrameExport::defaultFileName(QStringLiteral("assets/t/6/still.png"), 0),
                 QStringLiteral("still.png"));
    }

    // The saved frame is the one on screen when the save was asked for, under the name it
    // had then, even though the GIF moved on while the dialog was open; its pixels are the
    // decoder's.
    void theSavedFrameIsFixedWhenTheSaveIsAsked()
    {
        VirtualScheduler clock;
        const auto player = fetchedPlayer(QStringLiteral("study/three_frames.gif"), &clock);
        QVERIFY(player);
        const QList<QImage> decoded = decodedFrames(player.get());
        QCOMPARE(decoded.size(), 3);
        GifCardState *card = player->cardState();
        QTemporaryDir dir;
        SaveFolderMemory folders;
        folders.remember(dir.path());
        SaveFolderMemory::setInstance(&folders);
        const auto restore = qScopeGuard([] { SaveFolderMemory::setInstance(nullptr); });
        for (int frame = 3; frame >= 1; --frame) {
            GifStudyState study;
            study.setPlayer(player.get());
            study.setAssetPath(QStringLiteral("assets/t/three_frames.gif"));
            card->showFrame(frame);
            study.requestSave();
            QVERIFY(study.isSaving());
            card->loop();
            clock.advanceBy(150ms);
            QVERIFY(study.frameNumber() != frame);
            study.saveTo(study.saveFolder(), study.saveName());
            const QString path =
                dir.filePath(QStringLiteral("three_frames-frame-%1.png").arg(frame));
            QCOMPARE(study.message(), QStringLiteral("已保存到 ") + path);
            const QImage &picture = decoded.at(frame - 1);
            QCOMPARE(QImage(path).convertToFormat(picture.format()), picture);
        }
    }

    // The onion skin, the timeline and copy and save of the study view take their frames
    // from the GIF's player, as the document made it: no picture of the GIF exists.
    void theStudyViewReadsTheFramesOfThePlayer()
    {
        VirtualScheduler clock;
        const auto player = fetchedPlayer(QStringLiteral("study/three_frames.gif"), &clock);
        QVERIFY(player);
        const QList<QImage> decoded = decodedFrames(player.get());
        QCOMPARE(decoded.size(), 3);
        GifStudyState study;
        study.setPlayer(player.get());
        QCOMPARE(study.cardState(), player->cardState());
        QCOMPARE(study.readout(), QStringLiteral("1 / 3"));
        player->cardState()->showFrame(2);

        OnionSkin onion;
        onion.setSize(decoded.at(0).size());
        onion.setPlayer(player.get());
        onion.setCurrentFrame(2);
        QCOMPARE(onion.overlay(), OnionSkin::changesOverlay(decoded.at(0), decoded.at(1), 0.5));

        TimelineThumbnails thumbnails;
        thumbnails.setThumbnailHeight(4);
        thumbnails.setPlayer(player.get());
        QCOMPARE(thumbnails.frameCount(), 3);
        thumbnails.show(0, 30, 10);
        QTRY_COMPARE(thumbnails.keptCount(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(thumbnails.thumbnail(k),
                     decoded.at(k).scaled(4, 4, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }

        QCOMPARE(FrameExport::pictureOf(player.get(), 3, {}), decoded.at(2));
        QTemporaryDir dir;
        study.requestSave();
        study.saveTo(dir.path(), QStringLiteral("x"));
        const QImage saved(dir.filePath(QStringLiteral("x.png")));
        QCOMPARE(saved.convertToFormat(decoded.at(1).format()), decoded.at(1));
    }

    void saveTargets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        // "@" is the test's folder, which holds "taken.png".
        QTest::newRow("a name") << "@"
                                << "a.png"
                                << "@/a.png"
                                << "";
        QTest::newRow(".png added") << "@"
                                    << "a"
                                    << "@/a.png"
                                    << "";
        QTest::newRow("spaces trimmed, PNG kept") << "@"
                                                  << " b.PNG "
                                                  << "@/b.PNG"
                                                  << "";
        QTest::newRow("an absolute path is refused") << "@"
                                                     << "/tmp/x.png"
                                                     << ""
                                                     << "文件名不能含有文件夹：/tmp/x.png";
        QTest::newRow("the parent folder is refused") << "@"
                                                      << "../x.png"
                                                      << ""
                                                      << "文件名不能含有文件夹：../x.png";
        QTest::newRow("a folder in the name is refused") << "@"
                                                         << "sub/x.png"
                                                         << ""
                                                         << "文件名不能含有文件夹：sub/x.png";
        QTest::newRow("..") << "@"
                            << ".."
                            << ""
                            << "不能用作文件名：..";
        QTest::newRow("no name") << "@"
                                 << "  "
                                 << ""
                                 << "请输入文件名";
        QTest::newRow("no such folder") << "@/missing"
                                        << "a.png"
                                        << ""
                                        << "没有这个文件夹：@/missing";
        QTest::newRow("a relative folder") << "pictures"
                                           << "a.png"
                                           << ""
                                           << "没有这个文件夹：pictures";
    }
    void saveTargets()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const auto at = [&](QString text) { return text.replace(QLatin1Char('@'), dir.path()); };
        const FrameSave::Target target = FrameSave::target(at(folder), name);
        QCOMPARE(target.path, at(file));
        QCOMPARE(target.error, at(error));
        QVERIFY(!target.exists);
    }

    // Saving twice to one name asks before the file is replaced; keeping it leaves the file
    // and the dialog as they were; a folder that cannot be written says so and leaves the
    // dialog open; the folder saved to is offered next time.
    void savingTwiceToOneNameAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replace") << "replace" << true;
        QTest::newRow("keep") << "keep" << false;
        QTest::newRow("cancel") << "cancel" << false;
    }
    void savingTwiceToOneNameAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        SaveFolderMemory folders;
        SaveFolderMemory::setInstance(&folders);
        const auto restore = qScopeGuard([] { SaveFolderMemory::setInstance(nullptr); });
        const QString path = dir.filePath(QStringLiteral("x.png"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();

        StillRig rig(dir.filePath(QStringLiteral("still.png")));
        rig.study.requestSave();
        rig.study.saveTo(dir.path(), QStringLiteral("x"));
        QCOMPARE(rig.study.replacePath(), path);
        QVERIFY(rig.study.isSaving());
        QCOMPARE(QFileInfo(path).size(), 3); // not yet
        if (answer == QLatin1String("replace"))
            rig.study.replaceExisting();
        else if (answer == QLatin1String("keep"))
            rig.study.keepExisting();
        else
            rig.study.cancelSave();
        QCOMPARE(rig.study.replacePath(), QString());
        QCOMPARE(QImage(path).size() == QSize(4, 4), replaced);
        QCOMPARE(rig.study.isSaving(), answer == QLatin1String("keep"));
        QCOMPARE(rig.study.message(), replaced ? QStringLiteral("已保存到 ") + path : QString());
        QCOMPARE(folders.folder() == dir.path(), replaced);
        if (replaced) {
            rig.study.requestSave();
            QCOMPARE(rig.study.saveFolder(), dir.path());
        }
    }

    void aSaveToAnUnwritableFolderSaysSoAndLeavesTheDialogOpen()
    {
        QTemporaryDir dir;
        SaveFolderMemory folders;
        SaveFolderMemory::setInstance(&folders);
        const auto restore = qScopeGuard([] { SaveFolderMemory::setInstance(nullptr); });
        StillRig rig(dir.filePath(QStringLiteral("still.png")));
        rig.study.requestSave();
        // Not even root may make a file there.
        rig.study.saveTo(QStringLiteral("/proc"), QStringLiteral("a.png"));
        QVERIFY2(rig.study.saveError().startsWith(QStringLiteral("无法保存到 /proc/a.png")),
                 qPrintable(rig.study.saveError()));
        QVERIFY(rig.study.isSaving());
        QCOMPARE(rig.study.message(), QString());
        QVERIFY(folders.folder() != QStringLiteral("/proc"));
        rig.study.saveTo(dir.path(), QStringLiteral("a.png"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("a.png"))));
        QCOMPARE(rig.study.saveError(), QString());
        QVERIFY(!rig.study.isSaving());
    }

private:
    GifAssetSource m_assets{readTestAsset};
    StandardOutput m_quiet{[](const QByteArray &) {}};
};

QTEST_MAIN(TestStudyView)
#include "test_study_view.moc"
