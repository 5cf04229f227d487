#pragma once

#include <QString>

// The asset path a picture's "src" addresses: everything from the first "#" is dropped, the
// rest is read as a URI whose path segments (percent-decoded, no query, no leading empty
// segment) are joined with "/". The host of a web address plays no part, so such a picture is
// looked up among the assets by its path alone.
QString markdownPicturePath(const QString &source);

// Whether the picture at `path` plays in a GIF card: its name ends in "gif", in any case.
bool isGifPicturePath(const QString &path);
