#include "gif_writer.h"

#include <gif_lib.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace
{

constexpr int kMaxColours = 255; // one entry stays free for transparency

struct Rgb {
    int r, g, b;
};

// Median cut over a 15-bit histogram. Every bin keeps the sums of the exact colours that fell
// into it, so a drawing's few flat colours come out exactly.
struct Bin {
    uint32_t key; // 5 bits per channel
    uint64_t count, sr, sg, sb;
};

struct Box {
    std::vector<Bin> bins;
    uint64_t count = 0;
    int longestAxis = 0;
    int range = 0;

    void measure()
    {
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        count = 0;
        for (const Bin &b : bins) {
            const int c[3] = {int(b.key >> 10) & 31, int(b.key >> 5) & 31, int(b.key) & 31};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], c[i]);
                hi[i] = std::max(hi[i], c[i]);
            }
            count += b.count;
        }
        range = -1;
        for (int i = 0; i < 3; ++i)
            if (hi[i] - lo[i] > range) {
                range = hi[i] - lo[i];
                longestAxis = i;
            }
    }
    Rgb average() const
    {
        uint64_t n = 0, r = 0, g = 0, b = 0;
        for (const Bin &bin : bins) {
            n += bin.count;
            r += bin.sr;
            g += bin.sg;
            b += bin.sb;
        }
        return {int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)};
    }
};

std::vector<Rgb> medianCut(std::vector<Bin> bins)
{
    std::vector<Box> boxes(1);
    boxes[0].bins = std::move(bins);
    boxes[0].measure();
    while (int(boxes.size()) < kMaxColours) {
        // Split the box whose colours spread widest, weighted by how many pixels use it, so
        // rare but distinct colours (an orange note) are not swallowed by the paper.
        int best = -1;
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].bins.size() < 2)
                continue;
            const double score = double(boxes[i].range + 1) * std::sqrt(double(boxes[i].count));
            if (score > bestScore) {
                bestScore = score;
                best = int(i);
            }
        }
        if (best < 0)
            break;
        Box &box = boxes[best];
        const int shift = 10 - 5 * box.longestAxis;
        std::sort(box.bins.begin(), box.bins.end(), [shift](const Bin &a, const Bin &b) {
            const uint32_t ca = (a.key >> shift) & 31, cb = (b.key >> shift) & 31;
            return ca != cb ? ca < cb : a.key < b.key;
        });
        uint64_t half = box.count / 2, acc = 0;
        size_t cut = 1;
        for (size_t i = 0; i + 1 < box.bins.size(); ++i) {
            acc += box.bins[i].count;
            cut = i + 1;
            if (acc >= half)
                break;
        }
        Box upper;
        upper.bins.assign(box.bins.begin() + cut, box.bins.end());
        box.bins.resize(cut);
        box.measure();
        upper.measure();
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const Box &b : boxes)
        palette.push_back(b.average());
    std::sort(palette.begin(), palette.end(), [](const Rgb &a, const Rgb &b) {
        return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b);
    });
    palette.erase(std::unique(palette.begin(), palette.end(),
                              [](const Rgb &a, const Rgb &b) {
                                  return a.r == b.r && a.g == b.g && a.b == b.b;
                              }),
                  palette.end());
    return palette;
}

class Quantizer
{
public:
    explicit Quantizer(std::vector<Rgb> palette) : m_palette(std::move(palette)) {}

    uint8_t index(QRgb pixel)
    {
        const uint32_t key = pixel & 0xFFFFFF;
        auto it = m_cache.find(key);
        if (it != m_cache.end())
            return it->second;
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        int best = 0;
        long bestDist = -1;
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const long dr = r - m_palette[i].r, dg = g - m_palette[i].g, db = b - m_palette[i].b;
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = int(i);
            }
        }
        m_cache.emplace(key, uint8_t(best));
        return uint8_t(best);
    }

private:
    std::vector<Rgb> m_palette;
    std::unordered_map<uint32_t, uint8_t> m_cache;
};

bool opaque(QRgb pixel)
{
    return qAlpha(pixel) >= 128;
}

int delayCentiseconds(int ms)
{
    return std::max(1, (ms + 5) / 10);
}

bool putGraphicsControl(GifFileType *gif, int delayCs, int transparentIndex)
{
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delayCs;
    gcb.TransparentColor = transparentIndex;
    GifByteType bytes[4];
    EGifGCBToExtension(&gcb, bytes);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, bytes) == GIF_OK;
}

bool putLoopForever(GifFileType *gif)
{
    static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// A comment extension: the marker and the caption, in sub-blocks of at most 255 bytes
// (a sub-block may end inside a character; readers join the sub-blocks first).
bool putStepComment(GifFileType *gif, const QString &caption)
{
    const QByteArray text = QByteArray(kStepCommentMarker) + caption.toUtf8();
    if (EGifPutExtensionLeader(gif, COMMENT_EXT_FUNC_CODE) != GIF_OK)
        return false;
    for (qsizetype at = 0; at < text.size(); at += 255) {
        const QByteArray part = text.mid(at, 255);
        if (EGifPutExtensionBlock(gif, int(part.size()), part.constData()) != GIF_OK)
            return false;
    }
    return EGifPutExtensionTrailer(gif) == GIF_OK;
}

} // namespace

bool writeGif(const QString &path, const std::vector<RenderedFrame> &frames,
              const std::vector<SceneStep> &steps, GifSummary *summary, QString *error)
{
    if (frames.empty()) {
        *error = QStringLiteral("no frames");
        return false;
    }
    const int width = frames[0].image.width();
    const int height = frames[0].image.height();

    std::vector<Bin> table(1 << 15);
    for (uint32_t k = 0; k < table.size(); ++k)
        table[k].key = k;
    for (const RenderedFrame &frame : frames) {
        for (int y = 0; y < height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb p = line[x];
                if (!opaque(p))
                    continue;
                Bin &b = table[((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3)];
                ++b.count;
                b.sr += qRed(p);
                b.sg += qGreen(p);
                b.sb += qBlue(p);
            }
        }
    }
    std::vector<Bin> used;
    for (const Bin &b : table)
        if (b.count)
            used.push_back(b);
    std::vector<Rgb> palette = used.empty() ? std::vector<Rgb>{{0, 0, 0}} : medianCut(used);
    const int transparent = int(palette.size());
    int bits = 1;
    while ((1 << bits) < transparent + 1)
        ++bits;
    std::vector<GifColorType> colours(1 << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = {GifByteType(palette[i].r), GifByteType(palette[i].g),
                      GifByteType(palette[i].b)};
    Quantizer quantizer(palette);

    int gifError = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &gifError);
    if (!gif) {
        *error = QStringLiteral("cannot create %1: %2")
                     .arg(path, QString::fromLatin1(GifErrorString(gifError)));
        return false;
    }
    auto failed = [&](const char *what) {
        *error = QStringLiteral("%1 failed for %2: %3")
                     .arg(QLatin1String(what), path, QLatin1String(GifErrorString(gif->Error)));
        EGifCloseFile(gif, &gifError);
        return false;
    };
    EGifSetGifVersion(gif, true);
    ColorMapObject *map = GifMakeMapObject(1 << bits, colours.data());
    const bool screenOk = EGifPutScreenDesc(gif, width, height, 8, transparent, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!screenOk)
        return failed("screen descriptor");
    if (frames.size() > 1 && !putLoopForever(gif))
        return failed("loop extension");

    // What a decoder shows after each frame; later frames are written against it.
    std::vector<uint8_t> shown(size_t(width) * height, uint8_t(transparent));
    std::vector<uint8_t> wanted(shown.size());
    std::vector<GifPixelType> row(width);
    summary->width = width;
    summary->height = height;
    summary->delaysMs.clear();
    summary->steps = steps;
    auto nextStep = steps.cbegin();

    for (size_t f = 0; f < frames.size(); ++f) {
        const QImage &image = frames[f].image;
        int left = width, top = height, right = -1, bottom = -1;
        for (int y = 0; y < height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * width + x;
                // A kept frame cannot turn a drawn pixel back to transparent; keep what is shown.
                uint8_t v = opaque(line[x]) ? quantizer.index(line[x]) : uint8_t(transparent);
                if (v == transparent && f > 0)
                    v = shown[i];
                wanted[i] = v;
                if (f == 0 || v != shown[i]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) { // nothing changed: one transparent pixel carries the delay
            left = top = right = bottom = 0;
        }
        const int delayCs = delayCentiseconds(frames[f].delayMs);
        summary->delaysMs.push_back(delayCs * 10);
        if (nextStep != steps.cend() && size_t(nextStep->lastFrame) == f) {
            if (!putStepComment(gif, nextStep->caption))
                return failed("step comment");
            ++nextStep;
        }
        if (!putGraphicsControl(gif, delayCs, transparent))
            return failed("graphics control");
        const int w = right - left + 1, h = bottom - top + 1;
        if (EGifPutImageDesc(gif, left, top, w, h, false, nullptr) != GIF_OK)
            return failed("image descriptor");
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const size_t i = size_t(y) * width + x;
                row[x - left] = (f == 0 || wanted[i] != shown[i]) ? wanted[i] : transparent;
                shown[i] = wanted[i];
            }
            if (EGifPutLine(gif, row.data(), w) != GIF_OK)
                return failed("image data");
        }
    }
    if (EGifCloseFile(gif, &gifError) != GIF_OK) {
        *error = QStringLiteral("closing %1: %2")
                     .arg(path, QString::fromLatin1(GifErrorString(gifError)));
        return false;
    }
    // giflib creates the file readable by its owner only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    return true;
}
