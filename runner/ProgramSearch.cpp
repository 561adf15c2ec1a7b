/*
 * Turns the program name of a command line into the path to start. find() hands back a name
 * holding '/' untested, and looks for a bare name in the folders from searchFolders(), where the
 * first one with a file that isRunnable() accepts wins. The one-argument find() takes those
 * folders from the running process.
 */
#include "ProgramSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ProgramSearch {

namespace {

QString joined(const QString &folder, const QString &name)
{
    // The root folder already ends in '/', so it gives "/name" and not "//name".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString findIn(const QStringList &folders, const QString &name)
{
    for (const QString &folder : folders) {
        const QString candidate = joined(folder, name);
        if (isRunnable(candidate))
            return candidate;
    }
    return QString();
}

} // namespace

bool hasFolder(const QString &name)
{
    return name.contains(QLatin1Char('/'));
}

bool isRunnable(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = path.toUtf8();
    struct stat st;
    if (::stat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Tested with the effective user and group, as starting a program does, not with the real
    // ones.
    return ::faccessat(AT_FDCWD, bytes.constData(), X_OK, AT_EACCESS) == 0;
}

QStringList searchFolders(const QString &ownDir, const QString &currentDir, const QString &pathVariable)
{
    QStringList folders;
    if (!ownDir.isEmpty())
        folders << ownDir;
    if (!currentDir.isEmpty())
        folders << currentDir;
    const QStringList entries = pathVariable.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders += entries;
    return folders;
}

QString find(const QString &name, const QString &ownDir, const QString &currentDir, const QString &pathVariable)
{
    if (name.isEmpty())
        return QString();
    if (hasFolder(name))
        return name;

    const QStringList folders = searchFolders(ownDir, currentDir, pathVariable);
    const QString found = findIn(folders, name);
    if (!found.isEmpty())
        return found;

    // Tools built for this system carry no ".exe", while the command lines name them with it.
    const QString exe = QStringLiteral(".exe");
    // This second round begins only after the full name has failed in each folder, so tool.exe in
    // a late folder beats tool in an early one. The size test keeps a bare ".exe" from becoming an
    // empty name.
    if (name.size() > exe.size() && name.endsWith(exe, Qt::CaseInsensitive))
        return findIn(folders, name.chopped(exe.size()));
    return QString();
}

QString find(const QString &name)
{
    return find(name, ownFolder(), QDir::currentPath(), qEnvironmentVariable("PATH"));
}

QString ownFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // applicationDirPath() needs an application object; without one, the link to the running
    // executable gives the folder. If that fails too, searchFolders() leaves the empty text out.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

QString notFoundReason()
{
    return QStringLiteral("not found beside the program, in the current folder or on the search path");
}

} // namespace ProgramSearch
