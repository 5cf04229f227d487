#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include "gif_frame_store.h"

// Many encoders store every frame of a screen recording as the whole screen although
// little changes. Such a frame, drawn over what the frames before it left, only changes
// the part where its pixels differ from that picture, so the part is all that needs
// keeping.

// The smallest rectangle within `rect` outside which drawing the frame's `indices` (rect's
// size, row by row) over `under` changes no pixel; empty when it changes none. `under` is
// the screen the frame is drawn on, in Format_ARGB32_Premultiplied, as GifCompositor keeps
// it.
QRect changedPart(const QImage &under, const QRect &rect, const uchar *indices,
                  const GifPalette &palette, int transparent);

// The indices of `part` (within `rect`), row by row, allocated to their exact size.
QByteArray copyPart(const uchar *indices, const QRect &rect, const QRect &part);
