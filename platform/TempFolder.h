#pragma once

#include <QString>

class FileSystemObject;

// Where the intermediate image of a conversion lives: a per-user folder, never a shared fixed name.
namespace TempFolder {

// $XDG_CACHE_HOME/quorvik/TEMPISO, or ~/.cache/quorvik/TEMPISO; no trailing separator.
QString path();

// Creates the folders above folder (mode 0700, private to the user) if they are missing, never
// folder itself; false when one cannot be made or a name on the way is no folder. On failure
// failedFolder (if given) names the folder that could not be made and error holds the errno.
bool ensureParent(const QString &folder, QString *failedFolder = nullptr, int *error = nullptr);

// Start-up clean-up of a conversion that did not finish: when folder exists and no running copy
// holds its lock, deletes the temporary image in it (temp.iso in any letter case) and then the
// folder if that left it empty. Anything else in it stays; failures are swallowed.
void removeLeftover(FileSystemObject &fso, const QString &folder);

} // namespace TempFolder
