#pragma once

#include <QString>

// The few file-system calls the main window makes, with the scripting runtime's behaviour:
// failures raise PlatformError; force off means a read-only item makes the call fail.
// Every path is used exactly as written.
// Read-only: an item without the owner's write bit, or one in a folder that is read-only.
class FileSystemObject
{
public:
    // -1 when a folder of that path exists, 0 otherwise (a file is no folder).
    short FolderExists(const QString &path) const;
    // 75 when the name is taken or the place denied, 76 when the parent folder is missing.
    void CreateFolder(const QString &path);
    // 53 when no such file (a folder counts as none), 76 when its folder is missing,
    // 75 when it is read-only (force off) or the place denied.
    void DeleteFile(const QString &path, bool force = false);
    // Removes the folder with everything in it; links inside are removed, never followed.
    // 76 when no such folder; with force off, 75 before anything is deleted when the folder,
    // anything in it or the folder holding it is read-only.
    void DeleteFolder(const QString &path, bool force = false);
};
