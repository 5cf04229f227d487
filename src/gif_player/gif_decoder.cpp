#include "gif_decoder.h"

#include <gif_lib.h>

#include <QRect>

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace
{

using namespace std::chrono_literals;

struct MemorySource {
    const QByteArray *bytes = nullptr;
    qsizetype position = 0;

    bool atEnd() const { return position >= bytes->size(); }
};

int readFromMemory(GifFileType *gif, GifByteType *buffer, int length)
{
    auto *source = static_cast<MemorySource *>(gif->UserData);
    const qsizetype count = qMin<qsizetype>(length, source->bytes->size() - source->position);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, source->bytes->constData() + source->position, size_t(count));
    source->position += count;
    return int(count);
}

QString describeGiflibError(int code)
{
    switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE:
        return QStringLiteral("Not a GIF file.");
    case D_GIF_ERR_READ_FAILED:
        return QStringLiteral("Truncated GIF data.");
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return QStringLiteral("Out of memory while decoding the GIF.");
    default: {
        const char *text = GifErrorString(code);
        return QStringLiteral("Corrupt GIF data (%1).")
            .arg(text ? QString::fromLatin1(text) : QString::number(code));
    }
    }
}

// One open giflib decoder over a byte array; closes itself.
class GifReader
{
public:
    explicit GifReader(const QByteArray &bytes) : m_source{&bytes, 0}
    {
        int error = D_GIF_SUCCEEDED;
        m_gif = DGifOpen(&m_source, readFromMemory, &error);
        if (!m_gif)
            m_errorText = describeGiflibError(error);
        else if (m_gif->SWidth <= 0 || m_gif->SHeight <= 0)
            m_errorText = QStringLiteral("Corrupt GIF data (empty logical screen).");
    }
    ~GifReader()
    {
        if (m_gif) {
            int error = 0;
            DGifCloseFile(m_gif, &error);
        }
    }
    GifReader(const GifReader &) = delete;
    GifReader &operator=(const GifReader &) = delete;

    GifFileType *gif() const { return m_gif; }
    QString errorText() const { return m_errorText; }
    bool failed() const { return !m_errorText.isEmpty(); }
    bool fail()
    {
        m_errorText = describeGiflibError(m_gif->Error);
        return false;
    }

    // Next record; a stream that ends cleanly after a complete block but lacks the
    // trailer byte counts as ended, as browsers accept it.
    bool nextRecord(GifRecordType *type)
    {
        if (m_source.atEnd()) {
            *type = TERMINATE_RECORD_TYPE;
            return true;
        }
        return DGifGetRecordType(m_gif, type) == GIF_OK || fail();
    }

    bool readExtension(GraphicsControlBlock *control)
    {
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR)
            return fail();
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            DGifExtensionToGCB(block[0], block + 1, control);
        while (block) {
            if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR)
                return fail();
        }
        return true;
    }

    bool skipImageData()
    {
        int codeSize = 0;
        GifByteType *block = nullptr;
        if (DGifGetCode(m_gif, &codeSize, &block) == GIF_ERROR)
            return fail();
        while (block) {
            if (DGifGetCodeNext(m_gif, &block) == GIF_ERROR)
                return fail();
        }
        return true;
    }

private:
    MemorySource m_source;
    GifFileType *m_gif = nullptr;
    QString m_errorText;
};

// What the headers say before any pixel is decompressed: how many frames there are and
// how many colour indices they hold once clipped to the screen. Reading them first puts the
// size check before any allocation and fails a truncated or corrupt stream early.
struct GifOutline {
    qint64 frames = 0;
    qint64 indexBytes = 0;
};

LoadResult<GifOutline> readOutline(const QByteArray &bytes)
{
    GifReader reader(bytes);
    GifOutline outline;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    GraphicsControlBlock ignored{};
    const QRect screen =
        reader.failed() ? QRect() : QRect(0, 0, reader.gif()->SWidth, reader.gif()->SHeight);
    while (!reader.failed() && reader.nextRecord(&type) && type != TERMINATE_RECORD_TYPE) {
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(reader.gif()) == GIF_ERROR) {
                reader.fail();
                break;
            }
            const GifImageDesc &desc = reader.gif()->Image;
            const QRect clipped = QRect(desc.Left, desc.Top, desc.Width, desc.Height) & screen;
            outline.indexBytes += qint64(clipped.width()) * clipped.height();
            if (!reader.skipImageData())
                break;
            ++outline.frames;
        } else if (type == EXTENSION_RECORD_TYPE) {
            reader.readExtension(&ignored);
        }
    }
    if (reader.failed())
        return LoadResult<GifOutline>::failure(reader.errorText());
    return LoadResult<GifOutline>::success(outline);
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
    std::shared_ptr<const GifPalette> of(const ColorMapObject *colours)
    {
        auto &entry = m_palettes[colours];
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
    // another table, so it is forgotten after its frame.
    void forgetLocal(const ColorMapObject *colours) { m_palettes.erase(colours); }

private:
    std::map<const ColorMapObject *, std::shared_ptr<const GifPalette>> m_palettes;
};

QString tooLarge(QSize screen, qint64 frames, qint64 needed)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // Rounded up, so that a GIF just over the limit never reads as needing the limit itself.
    return QStringLiteral("The GIF is too large to decode: %1 x %2 pixels x %3 frames need "
                          "%4 MiB, more than the limit of %5 MiB.")
        .arg(screen.width())
        .arg(screen.height())
        .arg(frames)
        .arg((needed + mebibyte - 1) / mebibyte)
        .arg(kGifMaxDecodedBytes / mebibyte);
}

} // namespace

LoadResult<qsizetype> decodeGifInto(const QByteArray &bytes, GifFrameStore &store,
                                    const GifDecodeProgress &progress)
{
    using Result = LoadResult<qsizetype>;
    if (!bytes.startsWith("GIF"))
        return Result::failure(describeGiflibError(D_GIF_ERR_NOT_GIF_FILE));

    GifReader reader(bytes);
    if (reader.failed())
        return Result::failure(reader.errorText());
    GifFileType *gif = reader.gif();
    const QRect screen(0, 0, gif->SWidth, gif->SHeight);
    const qint64 canvasBytes = qint64(screen.width()) * screen.height() * 4;

    // The first frame is decoded before the rest of the file is read, so that it can be
    // shown at once; the outline of all frames and the check of the whole follow it.
    qint64 frameCount = -1;
    auto checkWhole = [&]() -> QString {
        const LoadResult<GifOutline> outline = readOutline(bytes);
        if (!outline.ok())
            return outline.errorText();
        if (outline.value().frames == 0)
            return QStringLiteral("The GIF contains no frames.");
        // The frames' indices, and the one screen-sized canvas a view composites them on.
        const qint64 needed = outline.value().indexBytes + canvasBytes;
        if (needed > kGifMaxDecodedBytes)
            return tooLarge(screen.size(), outline.value().frames, needed);
        frameCount = outline.value().frames;
        return {};
    };

    PaletteSet palettes;
    GraphicsControlBlock control = defaultControl();
    std::vector<GifPixelType> line;
    qsizetype decoded = 0;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while ((frameCount < 0 || decoded < frameCount) && reader.nextRecord(&type) &&
           type != TERMINATE_RECORD_TYPE) {
        if (type == EXTENSION_RECORD_TYPE) {
            if (!reader.readExtension(&control))
                break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            reader.fail();
            break;
        }
        const GifImageDesc &desc = gif->Image;
        const ColorMapObject *colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!colours) {
            return Result::failure(
                QStringLiteral("Corrupt GIF data (frame %1 has no colour table).").arg(decoded));
        }

        GifStoredFrame frame;
        frame.duration = displayDuration(control.DelayTime);
        frame.rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height) & screen;
        const qint64 frameBytes = qint64(frame.rect.width()) * frame.rect.height();
        if (decoded == 0 && canvasBytes + frameBytes > kGifMaxDecodedBytes) {
            // Too large already: the whole tells by how much.
            const QString whole = checkWhole();
            return Result::failure(
                whole.isEmpty() ? tooLarge(screen.size(), 1, canvasBytes + frameBytes) : whole);
        }
        frame.disposal = control.DisposalMode;
        frame.transparent = control.TransparentColor;
        frame.palette = palettes.of(colours);
        if (desc.ColorMap)
            palettes.forgetLocal(desc.ColorMap);
        // Allocated to the exact size: a growing array would round it up to a power of two.
        frame.indices = QByteArray(frameBytes, Qt::Uninitialized);

        const std::vector<int> rows =
            desc.Interlace ? interlacedRows(desc.Height) : std::vector<int>();
        line.resize(size_t(qMax(desc.Width, 1)));
        const int xFrom = frame.rect.left() - desc.Left;
        char *indices = frame.indices.data();
        for (int r = 0; r < desc.Height; ++r) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
                reader.fail();
                break;
            }
            const int y = desc.Top + (desc.Interlace ? rows[size_t(r)] : r);
            if (y < frame.rect.top() || y > frame.rect.bottom())
                continue;
            std::memcpy(indices + qsizetype(y - frame.rect.top()) * frame.rect.width(),
                        line.data() + xFrom, size_t(frame.rect.width()));
        }
        if (reader.failed())
            break;

        frame.standsAlone =
            frame.rect == screen && frame.disposal != DISPOSE_PREVIOUS &&
            (frame.transparent < 0 || !std::memchr(frame.indices.constData(), frame.transparent,
                                                   size_t(frame.indices.size())));
        if (decoded == 0) {
            store.publishFirst(screen.size(), std::move(frame));
            ++decoded;
            if (progress)
                progress(decoded);
            if (const QString whole = checkWhole(); !whole.isEmpty())
                return Result::failure(whole);
            store.setFrameCount(frameCount);
        } else {
            store.publish(std::move(frame));
            ++decoded;
            if (progress)
                progress(decoded);
        }
        control = defaultControl();
    }

    if (reader.failed())
        return Result::failure(reader.errorText());
    if (decoded == 0)
        return Result::failure(QStringLiteral("The GIF contains no frames."));
    return Result::success(decoded);
}

LoadResult<GifFrames> decodeGif(const QByteArray &bytes)
{
    auto store = std::make_shared<GifFrameStore>();
    const LoadResult<qsizetype> decoded = decodeGifInto(bytes, *store);
    if (!decoded.ok())
        return LoadResult<GifFrames>::failure(decoded.errorText());
    return LoadResult<GifFrames>::success(std::move(store));
}
