#pragma once

#include <QString>

class FileSystemObject;

// Where the intermediate image of a conversion lives: a per-user folder, never a shared fixed name.
namespace TempFolder {

// $XDG_CACHE_HOME/quorvik/TEMPISO, or ~/.cache/quorvik/TEMPISO; no trailing separator.
QString path();

// The temporary image in folder. Both stages of a conversion name this one file.
QString imagePath(const QString &folder);

// Creates the folders above folder (mode 0700, private to the user) if they are missing, never
// folder itself; false when one cannot be made or a name on the way is no folder. On failure
// failedFolder (if given) names the folder that could not be made and error holds the errno.
bool ensureParent(const QString &folder, QString *failedFolder = nullptr, int *error = nullptr);

// Removes folder if nothing at all is in it at that moment; one that holds anything stays. False,
// with the errno in error, on any other failure (a link or a file of that name is no folder).
bool removeIfEmpty(const QString &folder, int *error = nullptr);

// True when path leads to folder or to something inside it, as written or as the file system
// resolves it (links, "..", a relative path); a missing end of the path is taken as written.
bool holds(const QString &folder, const QString &path);

// Start-up clean-up of a conversion that did not finish: when folder is a real folder (not a
// link) and no running copy holds its lock, deletes the temporary image in it and then the
// folder if that left it empty. Anything else in it stays; failures are swallowed.
void removeLeftover(FileSystemObject &fso, const QString &folder);

} // namespace TempFolder
