#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "load_result.h"

// Asset paths name the packaged files relative to the root of the asset bundle, with '/'
// between folders: "assets/tutorials/tlist.json". Every read of an asset goes through
// bundlePath(), so no asset path reaches a file outside the bundle.

// The path with "." segments, repeated slashes and "folder/.." pairs taken out, or nothing
// when it does not name a file inside the bundle: an empty path, the root itself, an
// absolute path, anything holding ':' (drive letters, URL schemes), any backslash (a
// folder separator on Windows and a name character elsewhere, so the same text would name
// different files), and any path that climbs above the root.
std::optional<QString> bundlePath(const QString &assetPath);

// The whole asset at `assetPath` in the bundle whose root folder is `root` (":/" for Qt's
// resources), or the failure "Unable to load asset: "<assetPath>"." when the path leaves
// the bundle or names no readable file. Thread-safe.
LoadResult<QByteArray> readBundleFile(const QString &root, const QString &assetPath);
