#include "FileSystemObject.h"
#include "PlatformError.h"

short FileSystemObject::FolderExists(const QString &) const { return 0; }
void FileSystemObject::CreateFolder(const QString &) {}
void FileSystemObject::DeleteFile(const QString &, bool) {}
void FileSystemObject::DeleteFolder(const QString &, bool) {}
