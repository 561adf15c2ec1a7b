#include "TempFolder.h"
#include "FileSystemObject.h"
#include "PlatformError.h"
#include "TempFolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace TempFolder {

namespace {

QString absolute(const QString &path)
{
    return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
}

// The longest beginning of path that exists, as the file system resolves it; the rest as written.
QString resolvedAsFar(const QString &path)
{
    QString head = absolute(path);
    QString rest;
    for (int links = 0;;) {
        const QFileInfo info(head);
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty())
            return rest.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + rest);
        // A dangling link: what is written through it is made where it points.
        if (info.isSymLink() && ++links <= 40) {
            head = info.symLinkTarget();
            continue;
        }
        const int slash = int(head.lastIndexOf(QLatin1Char('/')));
        if (slash < 0)
            return QDir::cleanPath(absolute(path));
        const QString name = head.mid(slash + 1);
        rest = rest.isEmpty() ? name : name + QLatin1Char('/') + rest;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash); // "/" always resolves
    }
}

bool within(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
}

} // namespace

QString imagePath(const QString &folder)
{
    return folder + QStringLiteral("/temp.iso");
}

QString path()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cache + QStringLiteral("/quorvik/TEMPISO"));
}

bool ensureParent(const QString &folder, QString *failedFolder, int *error)
{
    const auto fail = [&](const QString &step, int number) {
        if (failedFolder)
            *failedFolder = step;
        if (error)
            *error = number;
        return false;
    };
    const QString clean = QDir::cleanPath(folder);
    const int slash = int(clean.lastIndexOf(QLatin1Char('/')));
    if (slash <= 0)
        return true; // the root or the current folder

    // Each folder from the top down; only the ones made here get the private mode.
    const QString parent = clean.left(slash);
    int from = parent.startsWith(QLatin1Char('/')) ? 1 : 0;
    while (from <= parent.size()) {
        int next = int(parent.indexOf(QLatin1Char('/'), from));
        if (next < 0)
            next = int(parent.size());
        const QString stepPath = parent.left(next);
        const QByteArray step = QFile::encodeName(stepPath);
        from = next + 1;
        struct stat st;
        if (::stat(step.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return fail(stepPath, ENOTDIR);
            continue;
        }
        if (::mkdir(step.constData(), 0700) != 0 && errno != EEXIST)
            return fail(stepPath, errno);
        ::chmod(step.constData(), 0700); // in case the umask took more than group and others
    }
    return true;
}

bool removeIfEmpty(const QString &folder, int *error)
{
    // rmdir itself decides: anything put there meanwhile keeps the folder.
    if (::rmdir(QFile::encodeName(QDir::cleanPath(folder)).constData()) == 0)
        return true;
    if (errno == ENOTEMPTY || errno == EEXIST || errno == ENOENT)
        return true;
    if (error)
        *error = errno;
    return false;
}

bool holds(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString written = QDir::cleanPath(absolute(folder));
    if (within(QDir::cleanPath(absolute(path)), written))
        return true;
    // The folder's own name is not followed: a link there is not the folder a conversion makes.
    const int slash = int(written.lastIndexOf(QLatin1Char('/')));
    const QString parent = slash > 0 ? written.left(slash) : QStringLiteral("/");
    const QString real = QDir::cleanPath(resolvedAsFar(parent) + QLatin1Char('/') + written.mid(slash + 1));
    return within(resolvedAsFar(path), real);
}

void removeLeftover(FileSystemObject &fso, const QString &folder)
{
    // Only a real folder can be a conversion's leftover: conversions make it and refuse a link.
    struct stat st;
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // A conversion of another running copy is using it; hold the lock meanwhile so none starts.
    TempFolderLock lock(folder);
    if (!lock.tryAcquire() && lock.wasBusy())
        return;
    try {
        fso.DeleteFile(imagePath(folder));
    } catch (const PlatformError &) {
        // Left for the next start; a read-only image is the user's to deal with.
    }
    // Only what a conversion leaves behind goes: a folder of that name the user filled stays.
    removeIfEmpty(folder);
}

} // namespace TempFolder
