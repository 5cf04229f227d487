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
