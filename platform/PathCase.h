#pragma once

#include <QString>

// Image paths come from a world with case-insensitive file names on a case-insensitive file system; this gives the same answers here.
namespace PathCase {

// A path that does not exist as written is resolved, folder by folder, to an existing entry
// that differs only in letter case; an exact match always wins; what cannot be matched is kept.
QString resolve(const QString &path);

} // namespace PathCase
