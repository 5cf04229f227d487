#pragma once

#include <QByteArray>

// A 1 x 1 screen of `frames` frames of one pixel, each of another colour than the frame
// before it, so that every frame changes the picture; each frame has a colour table of its
// own when `ownTables`. A frame takes the file 15 bytes (21 with its table).
inline QByteArray tinyFrames(int frames, bool ownTables)
{
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                     "\x00\x00\x00\xff\xff\xff",
                     19);
    for (int k = 0; k < frames; ++k) {
        bytes.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00", 9);
        bytes.append(ownTables ? '\x80' : '\x00');
        if (ownTables)
            bytes.append("\xff\x00\x00\x00\x00\xff", 6);
        // A clear code, the pixel's index and the end code, three bits each.
        bytes.append(k % 2 ? "\x02\x02\x4c\x01\x00" : "\x02\x02\x44\x01\x00", 5);
    }
    bytes.append('\x3b');
    return bytes;
}

// A GIF whose screen claims `width` x `height` pixels and whose one frame is a single pixel,
// padded with a comment to `totalBytes` (at least 40), so that its size alone tells whether
// its frames could fill the screen.
inline QByteArray claimedScreen(int width, int height, int totalBytes)
{
    QByteArray bytes("GIF89a", 6);
    for (int v : {width, height}) {
        bytes.append(char(v & 0xff));
        bytes.append(char((v >> 8) & 0xff));
    }
    bytes.append("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    const QByteArray frame("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b", 16);
    // A comment extension: its introducer, sub-blocks of at most 255 bytes, a closing zero.
    qsizetype padding = totalBytes - bytes.size() - frame.size() - 3;
    bytes.append("\x21\xfe", 2);
    while (padding > 0) {
        const int block = int(qMin<qsizetype>(padding - 1, 255));
        if (block <= 0)
            break;
        bytes.append(char(block));
        bytes.append(QByteArray(block, 'x'));
        padding -= block + 1;
    }
    bytes.append('\x00');
    bytes.append(frame);
    return bytes;
}
