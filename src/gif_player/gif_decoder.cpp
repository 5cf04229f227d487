#include "gif_decoder.h"

#include <gif_lib.h>

#include <array>
#include <cstring>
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

// Counts the frames without decompressing any pixels, so that the size check comes
// before any allocation and a truncated or corrupt stream fails early.
LoadResult<qint64> countFrames(const QByteArray &bytes)
{
    GifReader reader(bytes);
    qint64 count = 0;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    GraphicsControlBlock ignored{};
    while (!reader.failed() && reader.nextRecord(&type) && type != TERMINATE_RECORD_TYPE) {
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(reader.gif()) == GIF_ERROR) {
                reader.fail();
                break;
            }
            if (!reader.skipImageData())
                break;
            ++count;
        } else if (type == EXTENSION_RECORD_TYPE) {
            reader.readExtension(&ignored);
        }
    }
    if (reader.failed())
        return LoadResult<qint64>::failure(reader.errorText());
    return LoadResult<qint64>::success(count);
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

struct Disposal {
    int mode = DISPOSAL_UNSPECIFIED;
    QRect rect;         // the frame's rectangle clipped to the screen
    QImage beforeFrame; // the canvas before the frame was drawn, for DISPOSE_PREVIOUS
};

void applyDisposal(QImage *canvas, const Disposal &disposal)
{
    if (disposal.mode == DISPOSE_BACKGROUND) {
        // Browsers clear to transparent rather than to the background colour.
        for (int y = disposal.rect.top(); y <= disposal.rect.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(canvas->scanLine(y));
            std::fill(row + disposal.rect.left(), row + disposal.rect.right() + 1, QRgb(0));
        }
    } else if (disposal.mode == DISPOSE_PREVIOUS) {
        *canvas = disposal.beforeFrame;
    }
}

} // namespace

LoadResult<QList<GifFrame>> decodeGif(const QByteArray &bytes)
{
    using Result = LoadResult<QList<GifFrame>>;
    if (!bytes.startsWith("GIF"))
        return Result::failure(describeGiflibError(D_GIF_ERR_NOT_GIF_FILE));

    const LoadResult<qint64> counted = countFrames(bytes);
    if (!counted.ok())
        return Result::failure(counted.errorText());
    const qint64 frameCount = counted.value();
    if (frameCount == 0)
        return Result::failure(QStringLiteral("The GIF contains no frames."));

    GifReader reader(bytes);
    if (reader.failed())
        return Result::failure(reader.errorText());
    GifFileType *gif = reader.gif();
    const QRect screen(0, 0, gif->SWidth, gif->SHeight);
    const qint64 needed = qint64(screen.width()) * screen.height() * 4 * frameCount;
    if (needed > kGifMaxDecodedBytes) {
        return Result::failure(
            QStringLiteral("The GIF is too large to decode: %1 x %2 pixels x %3 frames need "
                           "%4 MiB, more than the limit of %5 MiB.")
                .arg(screen.width())
                .arg(screen.height())
                .arg(frameCount)
                .arg(needed / (1024 * 1024))
                .arg(kGifMaxDecodedBytes / (1024 * 1024)));
    }

    QImage canvas(screen.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return Result::failure(QStringLiteral("Out of memory while decoding the GIF."));
    canvas.fill(Qt::transparent);
    QList<GifFrame> frames;
    frames.reserve(frameCount);

    GraphicsControlBlock control = defaultControl();
    Disposal pending;
    std::vector<GifPixelType> line;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (reader.nextRecord(&type) && type != TERMINATE_RECORD_TYPE) {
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
                QStringLiteral("Corrupt GIF data (frame %1 has no colour table).")
                    .arg(frames.size()));
        }
        // Indices past the end of a short colour table show as opaque black, as in browsers.
        std::array<QRgb, 256> palette;
        palette.fill(qRgb(0, 0, 0));
        for (int i = 0; i < qMin(colours->ColorCount, 256); ++i) {
            const GifColorType &c = colours->Colors[i];
            palette[size_t(i)] = qRgb(c.Red, c.Green, c.Blue);
        }
        const int transparent = control.TransparentColor;

        applyDisposal(&canvas, pending);
        const QRect frameRect(desc.Left, desc.Top, desc.Width, desc.Height);
        pending.mode = control.DisposalMode;
        pending.rect = frameRect.intersected(screen);
        pending.beforeFrame = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : QImage();

        const std::vector<int> rows =
            desc.Interlace ? interlacedRows(desc.Height) : std::vector<int>();
        line.resize(size_t(qMax(desc.Width, 1)));
        for (int r = 0; r < desc.Height; ++r) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
                reader.fail();
                break;
            }
            const int y = desc.Top + (desc.Interlace ? rows[size_t(r)] : r);
            if (y < 0 || y >= screen.height())
                continue;
            auto *target = reinterpret_cast<QRgb *>(canvas.scanLine(y));
            const int xEnd = qMin(desc.Width, screen.width() - desc.Left);
            for (int x = qMax(0, -desc.Left); x < xEnd; ++x) {
                const GifPixelType index = line[size_t(x)];
                if (index != transparent)
                    target[desc.Left + x] = palette[index];
            }
        }
        if (reader.failed())
            break;

        frames.append(GifFrame{displayDuration(control.DelayTime), canvas});
        control = defaultControl();
    }

    if (reader.failed())
        return Result::failure(reader.errorText());
    return Result::success(std::move(frames));
}
