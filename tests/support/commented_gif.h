#pragma once

#include <QByteArray>
#include <QList>

// A frame of a GIF made by a test: its delay in hundredths of a second and the comments that
// come just before it.
struct CommentedFrame {
    int delayCs = 10;
    QList<QByteArray> comments;
};

// A comment extension holding `text`, in sub-blocks of at most 255 bytes.
inline QByteArray gifCommentBlock(const QByteArray &text)
{
    QByteArray block("\x21\xfe", 2);
    for (qsizetype at = 0; at < text.size(); at += 255) {
        const QByteArray part = text.mid(at, 255);
        block.append(char(part.size()));
        block.append(part);
    }
    block.append('\0');
    return block;
}

// A 1 x 1 GIF of `frames`, each one pixel of another colour than the one before, with
// `trailing` comments after the last frame.
inline QByteArray commentedGif(const QList<CommentedFrame> &frames,
                               const QList<QByteArray> &trailing = {})
{
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                     "\x00\x00\x00\xff\xff\xff",
                     19);
    for (qsizetype k = 0; k < frames.size(); ++k) {
        for (const QByteArray &comment : frames.at(k).comments)
            bytes.append(gifCommentBlock(comment));
        const int delay = frames.at(k).delayCs;
        bytes.append("\x21\xf9\x04\x00", 4);
        bytes.append(char(delay & 0xff));
        bytes.append(char(delay >> 8));
        bytes.append("\x00\x00", 2);
        bytes.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        // A clear code, the pixel's index and the end code, three bits each.
        bytes.append(k % 2 ? "\x02\x02\x4c\x01\x00" : "\x02\x02\x44\x01\x00", 5);
    }
    for (const QByteArray &comment : trailing)
        bytes.append(gifCommentBlock(comment));
    bytes.append('\x3b');
    return bytes;
}
