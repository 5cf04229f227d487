#include "gif_errors.h"

#include <gif_lib.h>

#include <QByteArray>

namespace
{

QString summaryOf(GifProblem problem)
{
    switch (problem) {
    case GifProblem::NotAGif:
        return QStringLiteral("这个文件不是 GIF 图片。");
    case GifProblem::CutShort:
        return QStringLiteral("这个 GIF 文件不完整。");
    case GifProblem::Damaged:
        return QStringLiteral("这个 GIF 文件已损坏。");
    case GifProblem::TooLarge:
        return QStringLiteral("这个 GIF 太大，无法显示。");
    case GifProblem::NoFrames:
        return QStringLiteral("这个 GIF 文件里没有图片。");
    case GifProblem::OutOfMemory:
        return QStringLiteral("内存不足，无法显示这个 GIF。");
    }
    return QStringLiteral("这个 GIF 无法显示。");
}

} // namespace

QString gifErrorText(GifProblem problem, const QString &detail)
{
    const QString summary = summaryOf(problem);
    return detail.isEmpty() ? summary : summary + QLatin1Char('\n') + detail;
}

QString gifLibErrorText(int code, const QString &where)
{
    QString part = where;
    if (!part.isEmpty())
        part[0] = part[0].toUpper();
    switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE:
        return gifErrorText(GifProblem::NotAGif);
    case D_GIF_ERR_READ_FAILED:
        // Reading memory fails only at its end.
        return gifErrorText(GifProblem::CutShort, QStringLiteral("It ends inside %1.").arg(where));
    case D_GIF_ERR_EOF_TOO_SOON:
        return gifErrorText(GifProblem::Damaged,
                            QStringLiteral("%1 ends before all its pixels.").arg(part));
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return gifErrorText(GifProblem::OutOfMemory);
    default: {
        const char *text = GifErrorString(code);
        return gifErrorText(
            GifProblem::Damaged,
            QStringLiteral("%1 cannot be read (%2).")
                .arg(part, text ? QString::fromLatin1(text).trimmed() : QString::number(code)));
    }
    }
}

QString gifHeaderErrorText(const QByteArray &bytes)
{
    if (!bytes.startsWith("GIF"))
        return gifErrorText(GifProblem::NotAGif);
    constexpr qsizetype headerBytes = 6 + 7; // signature and version, screen description
    if (bytes.size() < headerBytes)
        return gifErrorText(GifProblem::CutShort,
                            QStringLiteral("It ends inside its screen description."));
    const auto flags = uchar(bytes.at(10));
    const bool globalTable = flags & 0x80;
    const qsizetype tableBytes = 3 * (qsizetype(2) << (flags & 7));
    if (globalTable && bytes.size() < headerBytes + tableBytes)
        return gifErrorText(GifProblem::CutShort,
                            QStringLiteral("It ends inside its colour table."));
    return {};
}

qint64 mebibytesRoundedUp(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    return (bytes + mebibyte - 1) / mebibyte;
}

QString tooLargeForOneGif(QSize screen, qint64 frames, qint64 needed, qint64 limit, bool atLeast)
{
    return gifErrorText(GifProblem::TooLarge,
                        QStringLiteral("%1 x %2 pixels x %3 frames need %4%5 MiB, more than the "
                                       "limit of %6 MiB.")
                            .arg(screen.width())
                            .arg(screen.height())
                            .arg(frames)
                            .arg(atLeast ? QStringLiteral("at least ") : QString())
                            .arg(mebibytesRoundedUp(needed))
                            .arg(limit / (1024 * 1024)));
}

QString tooLargeForAllGifs(qint64 totalLimit)
{
    return gifErrorText(GifProblem::TooLarge,
                        QStringLiteral("With the GIFs already shown it would pass the %1 MiB "
                                       "that all GIFs may take together.")
                            .arg(totalLimit / (1024 * 1024)));
}
