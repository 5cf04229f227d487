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
