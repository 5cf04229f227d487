#pragma once

#include <QByteArray>
#include <QString>

#include <gif_lib.h>

#include "gif_steps.h"

// One open giflib decoder over a byte array, closing itself, that tells what went wrong in
// the words of gif_errors.h, naming the part of the file it was reading.
class GifReader
{
public:
    explicit GifReader(const QByteArray &bytes);
    ~GifReader();
    GifReader(const GifReader &) = delete;
    GifReader &operator=(const GifReader &) = delete;

    GifFileType *gif() const { return m_gif; }
    QString errorText() const { return m_errorText; }
    bool failed() const { return !m_errorText.isEmpty(); }
    // Records giflib's error, met while reading `where`; returns false.
    bool fail(const QString &where);
    // Records a failure of our own; returns false.
    bool failWith(const QString &errorText);

    // Next record; a stream that ends cleanly after a complete block but lacks the
    // trailer byte counts as ended, as browsers accept it.
    bool nextRecord(GifRecordType *type);
    // Reads an extension, taking the graphic control block into `control` and a comment's
    // first `keepBytes` bytes into `comment` (which `comment` then tells).
    bool readExtension(GraphicsControlBlock *control, GifComment *comment = nullptr,
                       qsizetype keepBytes = 0);
    // The next image's description. Also checks that its pixel data can hold its pixels,
    // so that a few bytes cannot make the decoder allocate and fill a huge frame.
    bool readImageDesc(int frameNumber);
    bool skipImageData(int frameNumber);
    // The next line of the image's pixels into `line`, which holds the image's width.
    bool readPixelLine(int frameNumber, GifPixelType *line);

private:
    // Bytes of LZW data in the sub-blocks that start at the read position, which lies
    // just past the code size once giflib has read an image description.
    qint64 pixelDataBytes() const;

    const QByteArray &m_bytes;
    qsizetype m_position = 0;
    GifFileType *m_gif = nullptr;
    QString m_errorText;

    static int readFromMemory(GifFileType *gif, GifByteType *buffer, int length);
};

// The most pixels that `dataBytes` bytes of GIF LZW data can decode to. A code stands for
// a string of at most 4096 pixels (the table holds 4096 entries, each one pixel longer
// than an earlier one at most) and takes at least 3 bits (the smallest code size is 2, so
// codes are 3 bits wide or more). The true bound is lower, near 4096 pixels per 12-bit
// code, since only a code of 12 bits can stand for the longest strings; the bound taken
// is four times that, so that no GIF that decodes is refused.
qint64 maxPixelsFromData(qint64 dataBytes);
