#pragma once

#include <QDir>
#include <QJsonObject>
#include <QString>

// Draws the application icon of scenes/app-icon.json in every form it is used in: the ICO
// file inside the application ("path", one image per entry of "sizes"), and the files of
// the freedesktop hicolor icon theme that the installed desktop entry names: one PNG per
// entry of "hicolor.sizes" and the scalable SVG, under "hicolor.folder", named
// "hicolor.name". All come from the same variants: each size uses the first variant whose
// "upTo" admits it, drawn in a "design"-sized square scaled down; the SVG is the drawing
// of the largest sizes, in design units.
bool renderIcon(const QDir &root, const QJsonObject &icon, QString *error);
