#include "picture_reducer.h"

#include <cmath>

QSize PictureReducer::uploadSize(QSize picture, QSizeF shown)
{
    const QSize target(qMax(1, int(std::ceil(shown.width() - 1e-6))),
                       qMax(1, int(std::ceil(shown.height() - 1e-6))));
    if (picture.width() > 2 * target.width() && picture.height() > 2 * target.height())
        return target;
    return picture;
}

const QImage &PictureReducer::reduce(const QImage &picture, const QRect &changed, QSize size)
{
    QRect part = changed & picture.rect();
    if (m_reduced.size() != size || m_from != picture.size() ||
        m_reduced.format() != picture.format()) {
        m_reduced = QImage(size, picture.format());
        m_from = picture.size();
        part = picture.rect();
    }
    if (part.isEmpty() || m_reduced.isNull())
        return m_reduced;

    const qint64 fromWidth = picture.width();
    const qint64 fromHeight = picture.height();
    const qint64 width = size.width();
    const qint64 height = size.height();
    // Reduced pixel x covers picture columns [x * W / w, (x + 1) * W / w); one more on
    // each side of the changed part is done again, which is harmless.
    const int xFrom = int(qMax<qint64>(0, part.left() * width / fromWidth - 1));
    const int xTo = int(qMin<qint64>(width - 1, part.right() * width / fromWidth + 1));
    const int yFrom = int(qMax<qint64>(0, part.top() * height / fromHeight - 1));
    const int yTo = int(qMin<qint64>(height - 1, part.bottom() * height / fromHeight + 1));
    for (int y = yFrom; y <= yTo; ++y) {
        const int rowFrom = int(y * fromHeight / height);
        const int rowTo = int(qMax<qint64>(rowFrom + 1, (y + 1) * fromHeight / height));
        auto *target = reinterpret_cast<QRgb *>(m_reduced.scanLine(y));
        for (int x = xFrom; x <= xTo; ++x) {
            const int columnFrom = int(x * fromWidth / width);
            const int columnTo = int(qMax<qint64>(columnFrom + 1, (x + 1) * fromWidth / width));
            quint64 a = 0, r = 0, g = 0, b = 0;
            for (int row = rowFrom; row < rowTo; ++row) {
                const auto *source = reinterpret_cast<const QRgb *>(picture.constScanLine(row));
                for (int column = columnFrom; column < columnTo; ++column) {
                    const QRgb pixel = source[column];
                    a += qAlpha(pixel);
                    r += qRed(pixel);
                    g += qGreen(pixel);
                    b += qBlue(pixel);
                }
            }
            const quint64 count = quint64(rowTo - rowFrom) * quint64(columnTo - columnFrom);
            const auto average = [count](quint64 sum) { return int((sum + count / 2) / count); };
            target[x] = qRgba(average(r), average(g), average(b), average(a));
        }
    }
    return m_reduced;
}
