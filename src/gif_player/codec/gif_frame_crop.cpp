#include "gif_frame_crop.h"

#include <cstring>

QRect changedPart(const QImage &under, const QRect &rect, const uchar *indices,
                  const GifPalette &palette, int transparent)
{
    int left = rect.right() + 1;
    int right = rect.left() - 1;
    int top = -1;
    int bottom = -1;
    const int width = rect.width();
    for (int y = 0; y < rect.height(); ++y) {
        const auto *shown =
            reinterpret_cast<const QRgb *>(under.constScanLine(rect.top() + y)) + rect.left();
        const uchar *row = indices + qsizetype(y) * width;
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x) {
            if (row[x] != transparent && palette[row[x]] != shown[x]) {
                first = x;
                break;
            }
        }
        if (first < 0)
            continue;
        for (int x = width - 1; x >= first; --x) {
            if (row[x] != transparent && palette[row[x]] != shown[x]) {
                last = x;
                break;
            }
        }
        left = qMin(left, rect.left() + first);
        right = qMax(right, rect.left() + last);
        if (top < 0)
            top = rect.top() + y;
        bottom = rect.top() + y;
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray copyPart(const uchar *indices, const QRect &rect, const QRect &part)
{
    QByteArray result(qsizetype(part.width()) * part.height(), Qt::Uninitialized);
    for (int y = 0; y < part.height(); ++y) {
        const uchar *from = indices + qsizetype(part.top() - rect.top() + y) * rect.width() +
                            (part.left() - rect.left());
        std::memcpy(result.data() + qsizetype(y) * part.width(), from, size_t(part.width()));
    }
    return result;
}
