#pragma once

#include <QString>

// The few file-system calls the main window makes, with the scripting runtime's behaviour:
// failures raise PlatformError; force off means a read-only item makes the call fail.
class FileSystemObject
{
public:
    // -1 when a folder of that path exists, 0 otherwise (a file is no folder).
    short FolderExists(const QString &path) const;
    void CreateFolder(const QString &path);
    void DeleteFile(const QString &path, bool force = false);
    void DeleteFolder(const QString &path, bool force = false);
};
