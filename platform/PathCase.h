#pragma once

#include <QString>

// Image paths come from a world with case-insensitive file names on a case-insensitive file system; this gives the same answers here.
namespace PathCase {

// A path that does not exist as written is resolved, folder by folder, to an existing entry
// that differs only in letter case; an exact match always wins, and among several case-only
// matches the first in sorted order does. A name that cannot be matched (a new file, a missing
// folder) is kept as written, and so is everything after it. Only '/' separates names; absolute
// and relative paths alike. A path that exists as written costs one stat.
QString resolve(const QString &path);

} // namespace PathCase
