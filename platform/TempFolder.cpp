#include "TempFolder.h"
#include "FileSystemObject.h"
#include "PathCase.h"
#include "TempFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace TempFolder {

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

void removeLeftover(FileSystemObject &fso, const QString &folder)
{
    try {
        if (fso.FolderExists(folder) != -1)
            return;
        // A conversion of another running copy is using it; hold the lock meanwhile so none starts.
        TempFolderLock lock(folder);
        if (!lock.tryAcquire() && TempFolderLock::isHeldElsewhere(folder))
            return;

        const QString resolved = PathCase::resolve(folder);
        const QDir dir(resolved);
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : entries) {
            if (name.compare(QLatin1String("temp.iso"), Qt::CaseInsensitive) != 0)
                continue;
            try {
                fso.DeleteFile(resolved + QLatin1Char('/') + name);
            } catch (...) {
                // Left for the next start; a read-only image is the user's to deal with.
            }
        }
        // Only what a conversion leaves behind goes: a folder of that name the user filled stays.
        if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            fso.DeleteFolder(resolved);
    } catch (...) {
        // Start-up reports nothing; a folder that stays makes the next conversion say so.
    }
}

} // namespace TempFolder
