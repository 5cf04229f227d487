#include "gif_decoder.h"

#include "background_work.h"
#include "gif_compositor.h"
#include "gif_errors.h"
#include "gif_frame_crop.h"
#include "gif_reader.h"

#include <gif_lib.h>

#include <QRect>

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// What a frame's block of colour indices takes beyond its bytes: the byte array's header
// and closing zero, and the heap's own header and rounding. Small next to any real frame,
// but a GIF of millions of one-pixel frames holds more of it than of pixels.
constexpr qint64 blockOverhead = 32;

// What a decode cut short by the application's end fails with; nobody is left to read it.
QString closingText()
{
    return QStringLiteral("The application is closing.");
}

// Reads the headers of every frame after the first: their number, and that each frame's
// pixel data can hold its pixels. Reading them before the second frame is decoded fails a
// truncated or corrupt stream early.
LoadResult<qsizetype> countFrames(const QByteArray &bytes)
{
    GifReader reader(bytes);
    qsizetype frames = 0;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    GraphicsControlBlock ignored{};
    while (!reader.failed() && reader.nextRecord(&type) && type != TERMINATE_RECORD_TYPE) {
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (!reader.readImageDesc(int(frames)) || !reader.skipImageData(int(frames)))
                break;
            ++frames;
        } else if (type == EXTENSION_RECORD_TYPE) {
            reader.readExtension(&ignored);
        }
    }
    if (reader.failed())
        return LoadResult<qsizetype>::failure(reader.errorText());
    return LoadResult<qsizetype>::success(frames);
}

GraphicsControlBlock defaultControl()
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = 0;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    return control;
}

std::chrono::microseconds displayDuration(int delayCentiseconds)
{
    // Browsers show frames with a delay of 10 ms or less for 100 ms (many GIFs in the wild
    // carry 0 or 1 and rely on it), so we do the same.
    const std::chrono::microseconds delay = delayCentiseconds * 10ms;
    return delay <= 10ms ? std::chrono::microseconds(100ms) : delay;
}

// Target rows of an interlaced image in the order its rows are stored.
std::vector<int> interlacedRows(int height)
{
    std::vector<int> rows;
    rows.reserve(size_t(height));
    constexpr int offsets[] = {0, 4, 2, 1};
    constexpr int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = offsets[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    }
    return rows;
}

// Colour tables are shared by the frames that use the same one, the global table above all.
class PaletteSet
{
public:
    // The palette of `colours`; `made` tells whether it is a new one, which takes memory.
    std::shared_ptr<const GifPalette> of(const ColorMapObject *colours, bool *made)
    {
        auto &entry = m_palettes[colours];
        *made = !entry;
        if (!entry) {
            // Indices past the end of a short colour table show as opaque black, as in
            // browsers.
            auto palette = std::make_shared<GifPalette>();
            palette->fill(qRgb(0, 0, 0));
            for (int i = 0; i < qMin(colours->ColorCount, 256); ++i) {
                const GifColorType &c = colours->Colors[i];
                (*palette)[size_t(i)] = qRgb(c.Red, c.Green, c.Blue);
            }
            entry = std::move(palette);
        }
        return entry;
    }

    // A local table lives only while its frame is read and its address may come back for
    // another table, so it is forgotten after its frame (and each frame with a table of its
    // own has a palette of its own).
    void forgetLocal(const ColorMapObject *colours) { m_palettes.erase(colours); }

private:
    std::map<const ColorMapObject *, std::shared_ptr<const GifPalette>> m_palettes;
};

// One decode of a GIF into a store, frame by frame.
class FrameDecoder
{
public:
    FrameDecoder(const QByteArray &bytes, GifFrameStore &store, const GifDecodeProgress &progress,
                 const GifMemoryBudget &budget)
        : m_bytes(bytes), m_store(store), m_progress(progress), m_budget(budget), m_reader(bytes),
          m_drawn(GifFrames(GifFrames(), &store))
    {
    }

    LoadResult<qsizetype> run();

private:
    using Result = LoadResult<qsizetype>;

    // Reads the next frame's pixels and stores the frame; empty or why it failed.
    QString readFrame(const GraphicsControlBlock &control);
    // Keeps `frame` (rect and disposal set) from the decoded pixels of `decodedRect`, cut
    // down to what it changes where that is safe, with `paletteBytes` for a palette made
    // for it; empty or why it cannot be held.
    QString keep(GifStoredFrame frame, const QRect &decodedRect, qint64 paletteBytes);
    // Takes `bytes` more from the budget, once the first `framesTaken` frames have all
    // they take; empty or why the GIF cannot have them.
    QString take(qint64 bytes, qint64 framesTaken);
    QString tooLarge(qint64 needed, qint64 framesTaken) const;

    const QByteArray &m_bytes;
    GifFrameStore &m_store;
    const GifDecodeProgress &m_progress;
    const GifMemoryBudget &m_budget;
    GifReader m_reader;
    QRect m_screen;
    qint64 m_canvasBytes = 0;
    qint64 m_frameCount = -1;
    qsizetype m_decoded = 0;
    qint64 m_storedBytes = 0;
    // Pixels stored since the last frame that stands alone: what compositing a frame from
    // there costs at most.
    qint64 m_areaSinceStandAlone = 0;
    PaletteSet m_palettes;
    // Comments met so far, which may mark the steps of the drawing.
    std::vector<GifComment> m_comments;
    std::vector<GifPixelType> m_line;
    std::vector<uchar> m_pixels;
    // The frames stored so far composited, to see what the next frame changes.
    GifCompositor m_drawn;
};

LoadResult<qsizetype> FrameDecoder::run()
{
    if (m_reader.failed())
        return Result::failure(m_reader.errorText());
    GifFileType *gif = m_reader.gif();
    m_screen = QRect(0, 0, gif->SWidth, gif->SHeight);
    // A screen larger than all of the file's bytes could fill is a claim, not a picture: a
    // few hundred bytes can name a screen of 11 000 x 11 000 pixels, and each place that
    // shows the GIF would make one of those.
    const qint64 screenPixels = qint64(m_screen.width()) * m_screen.height();
    if (screenPixels > maxPixelsFromData(m_bytes.size())) {
        return Result::failure(gifErrorText(
            GifProblem::Damaged, QStringLiteral("Its screen of %1 x %2 pixels is more than its %3 "
                                                "bytes could ever fill.")
                                     .arg(m_screen.width())
                                     .arg(m_screen.height())
                                     .arg(m_bytes.size())));
    }
    m_canvasBytes = screenPixels * 4 * GifMemoryBudget::kScreensPerGif;
    m_store.keepHold(m_budget.open());

    GraphicsControlBlock control = defaultControl();
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while ((m_frameCount < 0 || m_decoded < m_frameCount) && m_reader.nextRecord(&type) &&
           type != TERMINATE_RECORD_TYPE) {
        if (background_work::stopRequested())
            return Result::failure(closingText());
        if (type == EXTENSION_RECORD_TYPE) {
            GifComment comment{m_decoded, {}, false};
            if (!m_reader.readExtension(&control, &comment, gifsteps::keptCommentBytes))
                break;
            // Comments that are no steps, or come after the most steps a GIF can have,
            // are not kept.
            if (!comment.text.isEmpty() && qsizetype(m_comments.size()) < gifsteps::maxSteps &&
                comment.text.startsWith(gifsteps::commentMarker))
                m_comments.push_back(std::move(comment));
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (const QString failure = readFrame(control); !failure.isEmpty())
            return Result::failure(failure);
        control = defaultControl();
    }
    if (m_reader.failed())
        return Result::failure(m_reader.errorText());
    if (m_decoded == 0)
        return Result::failure(gifErrorText(GifProblem::NoFrames));
    // Reading the pixels can end the file sooner than counting the frames did (a frame's
    // data that is read as more, or fewer, blocks than it has): a store short of its count
    // would never be complete.
    if (m_frameCount >= 0 && m_decoded < m_frameCount) {
        return Result::failure(
            gifErrorText(GifProblem::Damaged,
                         QStringLiteral("It holds %1 frames, but only %2 of them can be read.")
                             .arg(m_frameCount)
                             .arg(m_decoded)));
    }
    m_store.setSteps(gifSteps(m_comments, m_store.durations()));
    return Result::success(m_decoded);
}

QString FrameDecoder::readFrame(const GraphicsControlBlock &control)
{
    const int number = int(m_decoded);
    if (!m_reader.readImageDesc(number))
        return m_reader.errorText();
    GifFileType *gif = m_reader.gif();
    const GifImageDesc &desc = gif->Image;
    const ColorMapObject *colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours)
        return gifErrorText(GifProblem::Damaged,
                            QStringLiteral("Frame %1 has no colour table, and the file has "
                                           "none for all frames.")
                                .arg(number + 1));

    GifStoredFrame frame;
    frame.duration = displayDuration(control.DelayTime);
    frame.rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height) & m_screen;
    // A frame with no width or no height on the screen draws nothing: its lines are read
    // and none is kept.
    if (frame.rect.isEmpty())
        frame.rect = QRect();
    frame.disposal = control.DisposalMode;
    frame.transparent = control.TransparentColor;
    bool newPalette = false;
    frame.palette = m_palettes.of(colours, &newPalette);
    if (desc.ColorMap)
        m_palettes.forgetLocal(desc.ColorMap);
    const qint64 frameBytes = qint64(frame.rect.width()) * frame.rect.height();
    if (m_decoded == 0 && m_canvasBytes + frameBytes > m_budget.perGifLimit())
        return tooLarge(m_canvasBytes + frameBytes, 1);

    m_pixels.resize(size_t(frameBytes));
    // giflib reads the end of an image's data once its last pixel is read, so an image
    // with no pixels has no line to read: its data is passed over instead.
    const bool noPixels = desc.Width == 0 || desc.Height == 0;
    if (noPixels && !m_reader.skipImageData(number))
        return m_reader.errorText();
    const int lines = noPixels ? 0 : desc.Height;
    const std::vector<int> rows = desc.Interlace ? interlacedRows(lines) : std::vector<int>();
    m_line.resize(size_t(qMax(desc.Width, 1)));
    const int xFrom = frame.rect.left() - desc.Left;
    for (int r = 0; r < lines; ++r) {
        if (background_work::stopRequested())
            return closingText();
        if (!m_reader.readPixelLine(number, m_line.data()))
            return m_reader.errorText();
        const int y = desc.Top + (desc.Interlace ? rows[size_t(r)] : r);
        if (y < frame.rect.top() || y > frame.rect.bottom())
            continue;
        std::memcpy(m_pixels.data() + qsizetype(y - frame.rect.top()) * frame.rect.width(),
                    m_line.data() + xFrom, size_t(frame.rect.width()));
    }
    const QRect decodedRect = frame.rect;
    const qint64 paletteBytes = newPalette ? qint64(sizeof(GifPalette)) : 0;
    if (const QString failure = keep(std::move(frame), decodedRect, paletteBytes);
        !failure.isEmpty())
        return failure;

    ++m_decoded;
    if (m_progress)
        m_progress(m_decoded);
    if (m_decoded == 1) {
        // The first frame is out; the rest of the file is read through before the next.
        const LoadResult<qsizetype> count = countFrames(m_bytes);
        if (!count.ok())
            return count.errorText();
        m_frameCount = count.value();
        // The records of the frames to come are allocated at once, and a few bytes of a
        // file can claim millions of frames: they are taken before they are allocated.
        const qint64 tableBytes = (m_frameCount - 1) * qint64(sizeof(GifStoredFrame));
        if (const QString failure = take(tableBytes, m_decoded); !failure.isEmpty())
            return failure;
        m_store.setFrameCount(m_frameCount);
    }
    return {};
}

QString FrameDecoder::keep(GifStoredFrame frame, const QRect &decodedRect, qint64 paletteBytes)
{
    const uchar *pixels = m_pixels.data();
    const qint64 decodedBytes = qint64(decodedRect.width()) * decodedRect.height();
    // An empty rectangle has no pixels to look at (and no buffer to look in).
    const bool opaque = frame.transparent < 0 || decodedBytes == 0 ||
                        !std::memchr(pixels, frame.transparent, size_t(decodedBytes));
    const bool wouldStandAlone =
        decodedRect == m_screen && frame.disposal != DISPOSE_PREVIOUS && opaque;
    // A frame drawn over the picture the previous frame left (it was kept, not cleared
    // or restored), and not cleared itself afterwards, changes only where its pixels
    // differ from that picture. A frame that could stand alone stays whole once the frames
    // since the last such frame hold a screen's worth of pixels, so that compositing any
    // frame costs at most about two screens.
    const int previousDisposal = m_decoded > 0 ? m_store.frame(m_decoded - 1).disposal : -1;
    const bool canCut =
        (previousDisposal == DISPOSAL_UNSPECIFIED || previousDisposal == DISPOSE_DO_NOT) &&
        frame.disposal != DISPOSE_BACKGROUND;
    const qint64 screenArea = qint64(m_screen.width()) * m_screen.height();
    const bool keepWhole = wouldStandAlone && m_areaSinceStandAlone >= screenArea;
    if (canCut && !keepWhole) {
        const QImage &under = m_drawn.composite(m_decoded - 1);
        if (under.isNull())
            return gifErrorText(GifProblem::OutOfMemory);
        frame.rect = changedPart(under, decodedRect, pixels, *frame.palette, frame.transparent);
    }
    frame.indices = copyPart(pixels, decodedRect, frame.rect);
    frame.standsAlone = wouldStandAlone && frame.rect == m_screen;
    m_areaSinceStandAlone = frame.standsAlone ? 0 : m_areaSinceStandAlone + frame.indices.size();

    // The first frame's record is part of the store; the others' are in the table taken
    // once the frame count is known.
    const qint64 record = m_decoded == 0 ? qint64(sizeof(GifStoredFrame)) : 0;
    const qint64 indices = frame.indices.isEmpty() ? 0 : frame.indices.size() + blockOverhead;
    if (const QString failure = take(indices + paletteBytes + record, m_decoded + 1);
        !failure.isEmpty())
        return failure;

    if (m_decoded == 0)
        m_store.publishFirst(m_screen.size(), std::move(frame));
    else
        m_store.publish(std::move(frame));
    return {};
}

QString FrameDecoder::take(qint64 bytes, qint64 framesTaken)
{
    m_storedBytes += bytes;
    if (m_canvasBytes + m_storedBytes > m_budget.perGifLimit())
        return tooLarge(m_canvasBytes + m_storedBytes, framesTaken);
    if (!m_store.hold()->grow(bytes))
        return tooLargeForAllGifs(m_budget.totalLimit());
    return {};
}

QString FrameDecoder::tooLarge(qint64 needed, qint64 framesTaken) const
{
    // Before the second frame the count is not known yet; the headers tell it.
    qint64 frames = m_frameCount;
    if (frames < 0) {
        const LoadResult<qsizetype> count = countFrames(m_bytes);
        if (!count.ok())
            return count.errorText();
        frames = count.value();
    }
    return tooLargeForOneGif(m_screen.size(), frames, needed, m_budget.perGifLimit(),
                             framesTaken < frames);
}

} // namespace

LoadResult<qsizetype> decodeGifInto(const QByteArray &bytes, GifFrameStore &store,
                                    const GifDecodeProgress &progress,
                                    const GifMemoryBudget *budget)
{
    const GifMemoryBudget ownBudget;
    LoadResult<qsizetype> result =
        FrameDecoder(bytes, store, progress, budget ? *budget : ownBudget).run();
    if (!result.ok())
        store.withdraw();
    return result;
}

LoadResult<GifFrames> decodeGif(const QByteArray &bytes, const GifMemoryBudget *budget)
{
    auto store = std::make_shared<GifFrameStore>();
    const LoadResult<qsizetype> decoded = decodeGifInto(bytes, *store, {}, budget);
    if (!decoded.ok())
        return LoadResult<GifFrames>::failure(decoded.errorText());
    return LoadResult<GifFrames>::success(std::move(store));
}
