#pragma once

#include <QByteArray>

#include <gif_lib.h>

#include <functional>
#include <vector>

// A GIF written in memory for benchmarks: full-screen frames that keep the previous one,
// one 256-colour global palette, colours and pixels given by functions.
struct SyntheticGif {
    int width = 0;
    int height = 0;
    int frames = 0;
    bool loopForever = false; // QMovie plays a GIF without the loop extension only once
    std::function<GifColorType(int index)> paletteColour;
    std::function<int(int frame)> delayCentiseconds;
    std::function<GifPixelType(int x, int y, int frame)> pixel;

    QByteArray write() const
    {
        QByteArray bytes;
        int error = 0;
        GifFileType *gif = EGifOpen(&bytes, appendToByteArray, &error);
        ColorMapObject *palette = GifMakeMapObject(256, nullptr);
        for (int i = 0; i < 256; ++i)
            palette->Colors[i] = paletteColour(i);
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, width, height, 8, 0, palette);
        if (loopForever) {
            static const GifByteType netscape[] = "NETSCAPE2.0";
            static const GifByteType forever[] = {1, 0, 0};
            EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
            EGifPutExtensionBlock(gif, 11, netscape);
            EGifPutExtensionBlock(gif, 3, forever);
            EGifPutExtensionTrailer(gif);
        }
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        for (int f = 0; f < frames; ++f) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSE_DO_NOT;
            control.DelayTime = delayCentiseconds(f);
            control.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    line[size_t(x)] = pixel(x, y, f);
                EGifPutLine(gif, line.data(), width);
            }
        }
        EGifCloseFile(gif, &error);
        GifFreeMapObject(palette);
        return bytes;
    }

private:
    static int appendToByteArray(GifFileType *gif, const GifByteType *data, int length)
    {
        static_cast<QByteArray *>(gif->UserData)
            ->append(reinterpret_cast<const char *>(data), length);
        return length;
    }
};

// A screen recording as many encoders write one: every frame is the whole screen (a window
// with a side bar and lines of a document), although from one frame to the next only the
// pointer moves and the line being typed grows by a few characters.
inline QByteArray screenRecording(int width, int height, int frames)
{
    SyntheticGif gif;
    gif.width = width;
    gif.height = height;
    gif.frames = frames;
    gif.loopForever = true;
    gif.paletteColour = [](int i) {
        return GifColorType{GifByteType(i), GifByteType(i), GifByteType(qMin(255, i + 16))};
    };
    gif.delayCentiseconds = [](int) { return 10; };
    gif.pixel = [width, height](int x, int y, int f) -> GifPixelType {
        // The pointer: 12 x 20, moving right and down.
        const int px = 320 + (f * 3) % qMax(1, width - 340);
        const int py = 60 + (f * 2) % qMax(1, height - 80);
        if (x >= px && x < px + 12 && y >= py && y < py + 20 && x - px <= (y - py) / 2 + 1)
            return 0;
        if (y < 40)
            return 60; // title bar
        if (x < 300)
            return 200; // side bar
        // Lines of 24 pixels; line L has been typed fully once the typing has passed it,
        // the line being typed up to where it stands now.
        const int line = (y - 40) / 24;
        const int typedLines = f / 30;
        const int typedWidth = (f % 30) * 40;
        const int inLine = (y - 40) % 24;
        const bool glyph =
            inLine >= 6 && inLine < 18 && ((x / 3 + inLine / 4) % 5) < 3 && (x / 60) % 7 != 6;
        const bool typed = line < typedLines || (line == typedLines && x - 320 < typedWidth);
        if (glyph && x >= 320 && x < width - 40 && typed)
            return 20;
        return 250;
    };
    return gif.write();
}
