#pragma once

#include <QString>
#include <QStringList>

// Finds the program that a command line names, in the order Windows uses for a bare name.
namespace ProgramSearch {

// True when the name holds a folder ('/'); such a name is used as it stands.
bool hasFolder(const QString &name);

// True for a regular file that this process may execute (symbolic links followed).
bool isRunnable(const QString &path);

// The folders a bare name is looked for in, in order: own folder, current folder, each folder
// of pathVariable (':'-separated; empty entries mean the current folder and are dropped as repeats).
QStringList searchFolders(const QString &ownDir, const QString &currentDir, const QString &pathVariable);

// The path to start for a name, or the empty text when none of the folders holds it.
// A bare name ending in ".exe" that is found nowhere is looked for again without ".exe".
QString find(const QString &name, const QString &ownDir, const QString &currentDir, const QString &pathVariable);

// find() with this process's own folder, current folder and PATH.
QString find(const QString &name);

// The folder of the running program.
QString ownFolder();

// The reason given when find() comes back empty.
QString notFoundReason();

} // namespace ProgramSearch
