// Fuzzes the GIF decoder and compositor against a reference written here the plain way:
// giflib reads the whole file into memory (DGifSlurp), and every frame is drawn over a copy
// of the screen as a browser draws it: the screen starts transparent; a frame's pixels
// (clipped to the screen) replace the screen's except where they hold the transparent index;
// an index past the end of the colour table is opaque black; before the next frame, a frame
// disposed "to background" leaves its rectangle transparent and one disposed "to previous"
// puts back what was under it; every other disposal keeps it. The frame's graphic control is
// the last well-formed one before it. Where both read the file, they must agree on the
// number of frames, the screen and every pixel of every frame, in order and out of order.
#include "gif_compositor.h"
#include "gif_decoder.h"

#include <gif_lib.h>

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Bounds the reference's work: screens times frames beyond this are not compared.
constexpr qint64 maxComparedPixels = 1 << 22;

struct Source {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
};

int readSource(GifFileType *gif, GifByteType *to, int length)
{
    auto *source = static_cast<Source *>(gif->UserData);
    const size_t n = std::min(size_t(qMax(length, 0)), source->size - source->at);
    std::memcpy(to, source->data + source->at, n);
    source->at += n;
    return int(n);
}

struct Slurped {
    GifFileType *gif = nullptr;
    ~Slurped()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

GraphicsControlBlock controlOf(const SavedImage &image)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock &block = image.ExtensionBlocks[i];
        if (block.Function == GRAPHICS_EXT_FUNC_CODE)
            DGifExtensionToGCB(size_t(block.ByteCount), block.Bytes, &control);
    }
    return control;
}

// Draws frame `index` of `gif` over `canvas`; returns what it covered before.
QImage drawFrame(const GifFileType *gif, int index, QImage &canvas)
{
    const SavedImage &image = gif->SavedImages[index];
    const GifImageDesc &desc = image.ImageDesc;
    const ColorMapObject *colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    const GraphicsControlBlock control = controlOf(image);
    const QRect rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height) & canvas.rect();
    const QImage under = rect.isEmpty() ? QImage() : canvas.copy(rect);
    for (int y = rect.top(); y <= rect.bottom() && !rect.isEmpty(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const int colour =
                image.RasterBits[qsizetype(y - desc.Top) * desc.Width + (x - desc.Left)];
            if (colour == control.TransparentColor)
                continue;
            QRgb rgb = qRgb(0, 0, 0);
            if (colour < colours->ColorCount) {
                const GifColorType &c = colours->Colors[colour];
                rgb = qRgb(c.Red, c.Green, c.Blue);
            }
            canvas.setPixel(x, y, rgb);
        }
    }
    return under;
}

void dispose(const GifFileType *gif, int index, QImage &canvas, const QImage &under)
{
    const SavedImage &image = gif->SavedImages[index];
    const GifImageDesc &desc = image.ImageDesc;
    const QRect rect = QRect(desc.Left, desc.Top, desc.Width, desc.Height) & canvas.rect();
    if (rect.isEmpty())
        return;
    const int disposal = controlOf(image).DisposalMode;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (disposal == DISPOSE_BACKGROUND)
                canvas.setPixel(x, y, 0);
            else if (disposal == DISPOSE_PREVIOUS)
                canvas.setPixel(x, y, under.pixel(x - rect.left(), y - rect.top()));
        }
    }
}

void requireSame(const QImage &ours, const QImage &reference)
{
    require(ours.size() == reference.size());
    for (int y = 0; y < reference.height(); ++y) {
        require(std::memcmp(ours.constScanLine(y), reference.constScanLine(y),
                            size_t(reference.width()) * sizeof(QRgb)) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const LoadResult<GifFrames> decoded = decodeGif(bytes);
    if (!decoded.ok())
        return 0;
    const GifFrames &frames = decoded.value();

    Source source{data, size};
    int error = 0;
    Slurped slurped{DGifOpen(&source, readSource, &error)};
    if (!slurped.gif || DGifSlurp(slurped.gif) == GIF_ERROR)
        return 0;
    GifFileType *gif = slurped.gif;
    require(frames->frameCount() == gif->ImageCount);
    require(frames->screenSize() == QSize(gif->SWidth, gif->SHeight));
    if (qint64(gif->SWidth) * gif->SHeight * gif->ImageCount > maxComparedPixels)
        return 0;

    QImage canvas(frames->screenSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    GifCompositor compositor(frames);
    QImage under, first, last;
    for (int i = 0; i < gif->ImageCount; ++i) {
        if (i > 0)
            dispose(gif, i - 1, canvas, under);
        under = drawFrame(gif, i, canvas);
        requireSame(compositor.composite(i), canvas);
        if (i == 0)
            first = canvas.copy();
        last = canvas;
    }
    // Out of order: back to the first frame, then the last again from there.
    requireSame(compositor.composite(0), first);
    requireSame(compositor.composite(gif->ImageCount - 1), last);
    return 0;
}
