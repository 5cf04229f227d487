#pragma once

#include <QString>

class AssetBundle;
class PendingResult;

// Reading the catalogue asset into tuts().
namespace catalogue
{

inline constexpr auto assetPath = "assets/tutorials/tlist.json";

// Elapsed time as hours, two-digit minutes and seconds and six-digit microseconds:
// 15 ms is "0:00:00.015000".
QString formatElapsed(qint64 microseconds);

// Appends the entries of the catalogue text to tuts(), in order. Stops at the first
// fault and returns its description (which element, which member, what is wrong);
// entries before the faulty element stay appended. Returns an empty text on success and
// sets *length to the number of elements.
QString appendEntries(const QString &text, qsizetype *length);

// Starts the load: returns at once a pending result (without a value) that succeeds when
// every entry has been appended to tuts() and fails with the first fault met.
PendingResult *loadtlist(AssetBundle *bundle);

} // namespace catalogue
