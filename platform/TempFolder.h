#pragma once

#include <QString>

// Where the intermediate image of a conversion lives: a per-user folder, never a shared fixed name.
namespace TempFolder {

// $XDG_CACHE_HOME/quorvik/TEMPISO, or ~/.cache/quorvik/TEMPISO; no trailing separator.
QString path();

// Creates the folders above path() (private to the user) if they are missing; false on failure.
bool ensureParent(const QString &folder);

} // namespace TempFolder
