#include <QFile>
#include <QImage>
#include <QTest>

#include "gif_compositor.h"
#include "gif_decoder.h"
#include "tiny_gif.h"

using namespace std::chrono_literals;

namespace
{

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(fileName));
    return file.readAll();
}

QByteArray fixture(const QString &name)
{
    return readFile(QStringLiteral(TESSERINE_TEST_DATA_DIR "/") + name);
}

} // namespace

class TestGifDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomAccessEqualsSequentialComposite_data();
    void randomAccessEqualsSequentialComposite();
    void partiallyDecodedGifShowsOnlyDecodedFrames();
    void storeHoldsFrameRectanglesAtOneBytePerPixel();
    void displayDurations_data();
    void displayDurations();
    void badInputFailsWithoutFrames_data();
    void badInputFailsWithoutFrames();
    void framesTakeTheirMemoryFromOneBudget();
    void recordingKeepsWhatEachFrameChanges();
};

void TestGifDecoder::randomAccessEqualsSequentialComposite_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("a recording kept as what each frame changes")
        << QStringLiteral(TESSERINE_TEST_DATA_DIR "/recording.gif");
    QTest::newRow("frames that stand alone after partial ones")
        << QStringLiteral(TESSERINE_TEST_DATA_DIR "/keyframes.gif");
    QTest::newRow("frames that draw nothing")
        << QStringLiteral(TESSERINE_TEST_DATA_DIR "/empty_frames.gif");
    // Found by the GIF fuzz target: frame 22 of 65 has no width. Reading it line by line
    // read the next frame's data as its own, and the file seemed to end at frame 37.
    QTest::newRow("a frame of no width among many")
        << QStringLiteral(TESSERINE_TEST_DATA_DIR "/fuzz_fewer_frames_than_counted.gif");
}

void TestGifDecoder::randomAccessEqualsSequentialComposite()
{
    QFETCH(QString, file);
    const LoadResult<GifFrames> result = decodeGif(readFile(file));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    const QList<QImage> sequential = compositeAllFrames(result.value());
    const qsizetype n = sequential.size();

    // Backwards, then in strides that jump forward past and back over frames, then each
    // frame twice: every way a player reaches a frame other than the next one.
    QList<qsizetype> order;
    for (qsizetype k = n - 1; k >= 0; --k)
        order.append(k);
    for (qsizetype k = 0; k < n; ++k)
        order.append((k * 7 + 3) % n);
    for (qsizetype k = 0; k < n; ++k)
        order << k << k;
    GifCompositor compositor(result.value());
    for (const qsizetype k : order) {
        const QImage &picture = compositor.composite(k);
        QVERIFY2(picture == sequential[k], qPrintable(QStringLiteral("frame %1").arg(k)));
    }
}

void TestGifDecoder::partiallyDecodedGifShowsOnlyDecodedFrames()
{
    GifFrameStore store;
    GifCompositor compositor(GifFrames(&store, [](const GifFrameStore *) {}));
    QList<qsizetype> seen;
    const LoadResult<qsizetype> result =
        decodeGifInto(fixture(QStringLiteral("three_frames.gif")), store, [&](qsizetype decoded) {
            seen.append(decoded);
            // The count is known once the first frame is out and the rest has been read.
            QCOMPARE(store.frameCount(), decoded == 1 ? 0 : 3);
            QCOMPARE(store.decodedCount(), decoded);
            QCOMPARE(store.isComplete(), decoded == 3);
            QCOMPARE(store.durations().size(), decoded);
            // The last decoded frame is there in full; the next one is not yet.
            const QImage last = compositor.composite(decoded - 1);
            QCOMPARE(last.size(), QSize(4, 4));
            const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
            QCOMPARE(last.pixel(1, 1), colours[decoded - 1]);
            QVERIFY(compositor.composite(decoded).isNull());
        });
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QCOMPARE(result.value(), 3);
    QCOMPARE(seen, (QList<qsizetype>{1, 2, 3}));
    QVERIFY(compositor.composite(-1).isNull());
}

void TestGifDecoder::storeHoldsFrameRectanglesAtOneBytePerPixel()
{
    // keyframes.gif: a 16 x 8 screen; frames of 16 x 8, 2 x 2, 2 x 2, 16 x 8 and a frame
    // whose 4 x 4 rectangle lies half outside the screen; one colour table for all.
    const LoadResult<GifFrames> result = decodeGif(fixture(QStringLiteral("keyframes.gif")));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    const GifFrameStore &store = *result.value();
    QCOMPARE(store.frameCount(), 5);
    QCOMPARE(store.frame(4).rect, QRect(14, 6, 2, 2));
    const qint64 indices = 128 + 4 + 4 + 128 + 4;
    const qint64 tables = qint64(sizeof(GifPalette));
    const qint64 records = qint64(sizeof(GifFrameStore)) + 4 * qint64(sizeof(GifStoredFrame));
    QVERIFY2(store.byteCount() >= indices + tables + records,
             qPrintable(QString::number(store.byteCount())));
    // Allocation slack aside, nothing but the indices grows with the picture.
    QVERIFY2(store.byteCount() <= indices + tables + records + 5 * 64,
             qPrintable(QString::number(store.byteCount())));
}

void TestGifDecoder::displayDurations_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<qint64>>("milliseconds");
    // Delays of 0 and 1 (1/100 s) are shown for 100 ms, as browsers do; 2 and up as stored.
    QTest::newRow("zero delay shown for 100 ms") << "two_frames.gif" << QList<qint64>{100, 200};
    QTest::newRow("10 ms shown for 100 ms, 20 ms kept")
        << "three_frames.gif" << QList<qint64>{100, 50, 20};
    QTest::newRow("still GIF is one frame") << "still.gif" << QList<qint64>{100};
    QTest::newRow("frames of no height, no width or off the screen keep their time")
        << "empty_frames.gif" << QList<qint64>{100, 100, 100, 100, 200};
}

void TestGifDecoder::displayDurations()
{
    QFETCH(QString, file);
    QFETCH(QList<qint64>, milliseconds);
    const LoadResult<GifFrames> result = decodeGif(fixture(file));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QCOMPARE(result.value()->screenSize(), QSize(4, 4));
    QList<qint64> got;
    for (const std::chrono::microseconds duration : result.value()->durations())
        got.append(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    QCOMPARE(got, milliseconds);
}

void TestGifDecoder::badInputFailsWithoutFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("perGifMiB");
    QTest::addColumn<QString>("errorText");
    const auto f = [](const char *name) { return fixture(QLatin1String(name)); };
    const qint64 normal = GifMemoryBudget::kDefaultPerGif / GifMemoryBudget::kMebibyte;
    QTest::newRow("truncated inside a frame")
        << f("truncated.gif") << normal
        << "这个 GIF 文件不完整。\nIt ends inside frame 2's pixel data.";
    QTest::newRow("cut after the screen description, in the colour table")
        << f("cut_after_screen.gif") << normal
        << "这个 GIF 文件不完整。\nIt ends inside its colour table.";
    QTest::newRow("second frame without a colour table")
        << f("no_table_second_frame.gif") << normal
        << "这个 GIF 文件已损坏。\nFrame 2 has no colour table, and the file has none for "
           "all frames.";
    // Found by the GIF fuzz target: a frame of no width, followed by bytes that are no block.
    QTest::newRow("a frame of no width, then no block")
        << f("fuzz_frame_off_screen.gif") << normal
        << "这个 GIF 文件已损坏。\nA block's type cannot be read (Wrong record type "
           "detected).";
    QTest::newRow("not a GIF") << f("not_a_gif.gif") << normal << "这个文件不是 GIF 图片。";
    QTest::newRow("corrupt pixel data")
        << f("corrupt.gif") << normal
        << "这个 GIF 文件已损坏。\nFrame 1's pixel data cannot be read (Image is defective, "
           "decoding aborted).";
    QTest::newRow("no frames") << f("no_frames.gif") << normal << "这个 GIF 文件里没有图片。";
    // (On a screen of one pixel, which its bytes could fill: the frames' claim is what fails.)
    QByteArray hugeFrames = f("claims_huge_frames.gif");
    hugeFrames.replace(6, 4, QByteArray("\x01\x00\x01\x00", 4));
    QTest::newRow("a few bytes claiming 4096 x 4096 x 8 frames, refused before allocating")
        << hugeFrames << normal
        << "这个 GIF 文件已损坏。\nFrame 1 claims 4096 x 4096 pixels, more than its 2 "
           "bytes of pixel data can hold.";
    QTest::newRow("a few bytes claiming a 12000 x 12000 screen")
        << f("too_large.gif") << normal
        << "这个 GIF 文件已损坏。\nIts screen of 12000 x 12000 pixels is more than its 72 "
           "bytes could ever fill.";
    // Each place that shows it would have made a screen of 462 MiB of its own.
    QTest::newRow("505 bytes claiming an 11000 x 11000 screen")
        << claimedScreen(11000, 11000, 505) << normal
        << "这个 GIF 文件已损坏。\nIts screen of 11000 x 11000 pixels is more than its 505 "
           "bytes could ever fill.";
    // One screen of 137 MiB is within the limit, the six a GIF may have composited at once
    // are not.
    QTest::newRow("a screen the file could fill, counted once for each place that shows it")
        << claimedScreen(6000, 6000, 4000) << normal
        << "这个 GIF 太大，无法显示。\n6000 x 6000 pixels x 1 frames need 824 MiB, more "
           "than the limit of 512 MiB.";
    QTest::newRow("a part of a MiB over the limit reads as a MiB over it")
        << f("just_over_limit.gif") << qint64(6)
        << "这个 GIF 太大，无法显示。\n512 x 512 pixels x 1 frames need 7 MiB, more "
           "than the limit of 6 MiB.";
    // The records of the frames after the first take over 2 MiB, refused once their number
    // is known, before they are allocated: not once the frames read so far pass the limit.
    QTest::newRow("frames of one pixel whose records alone pass the limit")
        << tinyFrames(30000, false) << qint64(1)
        << "这个 GIF 太大，无法显示。\n1 x 1 pixels x 30000 frames need at least 3 MiB, "
           "more than the limit of 1 MiB.";
    // Each frame's pixel is a block of its own on the heap, which takes more than the pixel.
    QTest::newRow("frames of one pixel, each a block of memory of its own")
        << tinyFrames(11000, false) << qint64(1)
        << "这个 GIF 太大，无法显示。\n1 x 1 pixels x 11000 frames need at least 2 MiB, "
           "more than the limit of 1 MiB.";
    QTest::newRow("frames of one pixel, each with a palette of its own")
        << tinyFrames(2000, true) << qint64(1)
        << "这个 GIF 太大，无法显示。\n1 x 1 pixels x 2000 frames need at least 2 MiB, "
           "more than the limit of 1 MiB.";
    QTest::newRow("empty") << QByteArray() << normal << "这个文件不是 GIF 图片。";
}

void TestGifDecoder::badInputFailsWithoutFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, perGifMiB);
    QFETCH(QString, errorText);
    const GifMemoryBudget budget(perGifMiB * GifMemoryBudget::kMebibyte);
    const LoadResult<GifFrames> result = decodeGif(bytes, &budget);
    QVERIFY(!result.ok());
    QCOMPARE(result.errorText(), errorText);
    // Frames that were shown while decoding are withdrawn with the failure, and their
    // memory is given back with the store.
    {
        GifFrameStore store;
        QVERIFY(!decodeGifInto(bytes, store, {}, &budget).ok());
        QCOMPARE(store.decodedCount(), 0);
        QCOMPARE(store.frameCount(), 0);
        QVERIFY(!store.isComplete());
    }
    QCOMPARE(budget.held(), 0);
}

void TestGifDecoder::framesTakeTheirMemoryFromOneBudget()
{
    const QByteArray bytes = fixture(QStringLiteral("two_frames.gif"));
    GifMemoryBudget measure;
    const qint64 oneGif = [&] {
        const LoadResult<GifFrames> result = decodeGif(bytes, &measure);
        return measure.held();
    }();
    QVERIFY(oneGif >= 2 * 16);
    QCOMPARE(measure.held(), 0);

    // Room for two of them and a half: the third is refused, and what the first held is
    // given back with its frames.
    const GifMemoryBudget budget(GifMemoryBudget::kDefaultPerGif, oneGif * 5 / 2);
    LoadResult<GifFrames> first = decodeGif(bytes, &budget);
    const LoadResult<GifFrames> second = decodeGif(bytes, &budget);
    QVERIFY(first.ok() && second.ok());
    QCOMPARE(budget.held(), 2 * oneGif);
    const LoadResult<GifFrames> third = decodeGif(bytes, &budget);
    QVERIFY(!third.ok());
    QCOMPARE(third.errorText(),
             QStringLiteral("这个 GIF 太大，无法显示。\nWith the GIFs already shown it "
                            "would pass the 0 MiB that all GIFs may take together."));
    QCOMPARE(budget.held(), 2 * oneGif);
    first = LoadResult<GifFrames>::failure({});
    QCOMPARE(budget.held(), oneGif);

    // A GIF whose frames' records alone pass what all GIFs may take together is refused
    // as soon as their number is known, before its second frame, and gives all back.
    const GifMemoryBudget small(GifMemoryBudget::kDefaultPerGif, GifMemoryBudget::kMebibyte);
    qsizetype decoded = 0;
    {
        GifFrameStore store;
        const LoadResult<qsizetype> many = decodeGifInto(
            tinyFrames(30000, false), store, [&](qsizetype count) { decoded = count; }, &small);
        QVERIFY(!many.ok());
        QCOMPARE(many.errorText(),
                 QStringLiteral("这个 GIF 太大，无法显示。\nWith the GIFs already shown it "
                                "would pass the 1 MiB that all GIFs may take together."));
    }
    QCOMPARE(decoded, 1);
    QCOMPARE(small.held(), 0);
}

void TestGifDecoder::recordingKeepsWhatEachFrameChanges()
{
    // recording.gif: every frame is the whole 8 x 4 screen (see make_fixtures.py).
    const LoadResult<GifFrames> result = decodeGif(fixture(QStringLiteral("recording.gif")));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    const GifFrameStore &store = *result.value();
    const QList<QRect> expected = {
        QRect(0, 0, 8, 4), // the first frame, whole
        QRect(1, 1, 2, 2), // a 2 x 2 block
        QRect(),           // the same picture again
        QRect(5, 0, 1, 1), // one pixel, the rest transparent
        QRect(0, 0, 8, 4), // everything changes: it stands alone
        QRect(0, 0, 4, 4), // the left half
        QRect(4, 0, 4, 4), // the right half: a screen's worth since the last whole one
        QRect(0, 0, 8, 4), // so this one-pixel change is kept whole, to start from
        QRect(0, 0, 1, 1), // one pixel
    };
    QList<QRect> rects;
    QList<bool> standsAlone;
    qint64 indices = 0;
    for (qsizetype k = 0; k < store.frameCount(); ++k) {
        rects.append(store.frame(k).rect);
        standsAlone.append(store.frame(k).standsAlone);
        indices += store.frame(k).indices.size();
    }
    QCOMPARE(rects, expected);
    QCOMPARE(standsAlone,
             (QList<bool>{true, false, false, false, true, false, false, true, false}));
    QCOMPARE(indices, 32 + 4 + 0 + 1 + 32 + 16 + 16 + 32 + 1);

    // Shown, they are still the whole screens the file holds (colour indices, row by row).
    const QStringList screens = {
        "11111111111111111111111111111111", "11111111122111111221111111111111",
        "11111111122111111221111111111111", "11111311122111111221111111111111",
        "33333333333333333333333333333333", "22223333222233332222333322223333",
        "22221111222211112222111122221111", "22221111222211112222111122221110",
        "02221111222211112222111122221110"};
    const QRgb palette[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    const QList<QImage> shown = compositeAllFrames(result.value());
    QCOMPARE(shown.size(), screens.size());
    for (qsizetype k = 0; k < shown.size(); ++k) {
        for (int i = 0; i < 32; ++i) {
            const QRgb want = palette[screens[k][i].digitValue()];
            QVERIFY2(shown[k].pixel(i % 8, i / 8) == want,
                     qPrintable(QStringLiteral("frame %1 pixel %2").arg(k).arg(i)));
        }
    }
}

QTEST_GUILESS_MAIN(TestGifDecoder)
#include "test_gif_decoder.moc"
