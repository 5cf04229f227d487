// Fuzzes the GIF decoder and the compositor it feeds: any bytes either fail with a text or
// give a complete frame store whose frames lie on the screen and composite to screen-sized
// pictures, in order and out of order, and whose steps cover its frames. The bytes are also
// read as a step comment of their own and as frame durations, for the hostile captions and
// pauses a GIF's structure would rarely reach.
#include "gif_compositor.h"
#include "gif_decoder.h"
#include "gif_steps.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort(); // a broken contract, reported by libFuzzer with the input
}

void checkStore(const GifFrameStore &store)
{
    require(store.isComplete());
    const QRect screen(QPoint(0, 0), store.screenSize());
    for (qsizetype i = 0; i < store.frameCount(); ++i) {
        const GifStoredFrame &frame = store.frame(i);
        require(frame.rect.isEmpty() || screen.contains(frame.rect));
        require(frame.indices.size() == qsizetype(frame.rect.width()) * frame.rect.height());
        require(frame.palette != nullptr);
    }
}

// Steps follow each other without gaps over every frame, each with words to show.
void checkSteps(const GifSteps &steps, qsizetype frameCount)
{
    require(steps.size() <= gifsteps::maxSteps);
    qsizetype next = 0;
    for (const GifStep &step : steps) {
        require(step.firstFrame == next && step.lastFrame >= step.firstFrame);
        require(!step.caption.trimmed().isEmpty());
        // At most one UTF-16 unit per byte kept, and the mark of a cut.
        require(step.caption.size() <= gifsteps::maxCaptionBytes + 1);
        next = step.lastFrame + 1;
    }
    require(steps.isEmpty() || next == frameCount);
}

void checkComposite(GifCompositor &compositor, qsizetype index, QSize screen)
{
    const QImage &image = compositor.composite(index);
    require(!image.isNull());
    require(image.size() == screen);
    require(compositor.compositedIndex() == index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const qsizetype commentedFrames = qsizetype(size % 4) + 1;
    const std::vector<GifComment> comments{
        {qsizetype(size % 3), QByteArray(gifsteps::commentMarker) + bytes, false},
        {commentedFrames - 1, QByteArray(gifsteps::commentMarker) + bytes.left(7), size % 2 != 0}};
    checkSteps(stepsFromComments(comments, commentedFrames), commentedFrames);
    QList<std::chrono::microseconds> durations;
    for (size_t i = 0; i < qMin<size_t>(size, 64); ++i)
        durations.append(std::chrono::milliseconds(data[i] * 10));
    checkSteps(stepsFromHolds(durations), durations.size());

    const LoadResult<GifFrames> decoded = decodeGif(bytes);
    if (!decoded.ok()) {
        require(!decoded.errorText().isEmpty());
        return 0;
    }
    const GifFrames &frames = decoded.value();
    checkStore(*frames);
    checkSteps(frames->steps(), frames->frameCount());

    // A few frames forward, then the last and the first again: the next-frame path and the
    // restart from a frame that stands alone, with every disposal on the way.
    GifCompositor compositor(frames);
    const qsizetype count = frames->frameCount();
    const QSize screen = frames->screenSize();
    for (qsizetype i = 0; i < qMin<qsizetype>(count, 4); ++i)
        checkComposite(compositor, i, screen);
    checkComposite(compositor, count - 1, screen);
    checkComposite(compositor, 0, screen);
    if (count > 2)
        checkComposite(compositor, count / 2, screen);
    require(compositor.composite(count).isNull());
    require(compositor.composite(-1).isNull());
    return 0;
}
