#pragma once

#include <QString>

#include "load_result.h"

class AssetBundle;
class PendingResult;

// Reading the catalogue asset into tuts().
namespace catalogue
{

inline constexpr auto assetPath = "assets/tutorials/tlist.json";

// Elapsed time as hours, two-digit minutes and seconds and six-digit microseconds:
// 15 ms is "0:00:00.015000".
QString formatElapsed(qint64 microseconds);

// Appends the entries of the catalogue text to tuts(), in order, and returns the number of
// elements. Stops at the first fault and fails with its description (which element, which
// member, what is wrong); entries before the faulty element stay appended.
LoadResult<qsizetype> appendEntries(const QString &text);

// appendEntries() with the fault as the returned text (empty on success) and the number of
// elements in *length, the form the collection check reads the catalogue in.
QString appendEntries(const QString &text, qsizetype *length);

// Starts the load: returns at once a pending result (without a value) that succeeds when
// every entry has been appended to tuts() and fails with the first fault met.
PendingResult *loadtlist(AssetBundle *bundle);

} // namespace catalogue
