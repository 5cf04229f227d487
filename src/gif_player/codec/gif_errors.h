#pragma once

#include <QSize>
#include <QString>

// What a reader is told when a GIF cannot be shown: a short first line saying what is
// wrong, in plain words that fit the card, and on a second line the detail for whoever
// looks closer. The card puts "Error: " before it.
enum class GifProblem { NotAGif, CutShort, Damaged, TooLarge, NoFrames, OutOfMemory };

QString gifErrorText(GifProblem problem, const QString &detail = {});

// giflib's error `code`, met while reading `where` (e.g. "frame 2's picture data").
QString gifLibErrorText(int code, const QString &where);

// Why `bytes` cannot be opened as a GIF at all, judged from its first bytes: empty when
// they look like a GIF's header, screen description and colour table; used for what
// giflib reports as one error.
QString gifHeaderErrorText(const QByteArray &bytes);

// Sizes in whole MiB, rounded up, so that a GIF just over a limit never reads as needing
// the limit itself.
qint64 mebibytesRoundedUp(qint64 bytes);

QString tooLargeForOneGif(QSize screen, qint64 frames, qint64 needed, qint64 limit, bool atLeast);
QString tooLargeForAllGifs(qint64 totalLimit);
