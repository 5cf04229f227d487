#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

// The shadows the views draw under raised surfaces, as pictures drawn once here instead of
// an offscreen layer per surface at run time. Each is Material's elevation shadow, worked
// out pixel by pixel as Qt's Material style draws it (three rounded glows of its
// ElevationEffect, each a product of two smoothsteps, composited over one another), so
// that a view that shows the picture looks as one with the style's layer did.
struct ShadowPicture {
    // File name without extension: "<name>.png" at scale 1, "<name>@2x.png" at scale 2.
    QString name;
    int elevation = 1;
    // The picture's size and the surface's rectangle in it, in logical pixels. A surface
    // larger than the picture (the title bar) only has the part inside drawn.
    QSizeF size;
    QRectF surface;
    // The surface's corner radius.
    qreal radius = 0;
    // Whether the shadow runs past the left and right ends as for a bar as wide as the
    // window (the style's fullWidth), instead of rounding around its corners.
    bool fullWidth = false;
};

// The shadows the application's views use: "card" (a nine-patch around a card of radius 4
// at elevation 1, the surface 10 in from every side of a 40 x 40 picture) and "title-bar"
// (the 16 rows below a title bar at elevation 4, to be stretched along the bar), and the
// range slider's round 14 x 14 thumb at elevation 1 ("slider-thumb", 13 in from the sides of
// its picture) and 6 while pressed ("slider-thumb-pressed", 28 in), and the round button's
// 44 x 44 background at elevation 6 ("round-button", 42 in), each drawn whole.
QList<ShadowPicture> applicationShadows();

// The shadow alone, black with its alpha premultiplied, `scale` device pixels to a logical
// one; the surface itself is left for the view to draw over it.
QImage drawShadow(const ShadowPicture &picture, int scale);

// Writes every picture of applicationShadows() at scales 1 and 2 into `folder`.
bool renderShadows(const QDir &folder, QString *error);
