#pragma once

#include <QStringList>

#include "load_result.h"

// Debian copyright files (/usr/share/doc/<package>/copyright). Files in the
// machine-readable format open with a header paragraph holding a "Format:" field; then
// come paragraphs (separated by blank lines) of "Name: value" fields, where a line
// starting with a space or a tab continues the field above. A "License:" field's first
// line is the licence's short name (an expression such as "LGPL-3 or GPL-2"); its
// continuation lines, when present, are the licence text.
namespace copyright
{

// The distinct short names of the file's "License:" fields, in order of first
// appearance; fails for a file that is not in the machine-readable format, whose
// "License:" lines are free text rather than fields.
LoadResult<QStringList> licenseNames(const QString &text);

} // namespace copyright
