#include "PathCase.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace PathCase {

namespace {

// The entry itself, so a dangling link still counts as there.
bool entryExists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isFolder(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// folder is empty (the current folder) or ends with '/'.
// The entry of folder that equals name but for letter case; the first in sorted order when
// several do, so the answer does not depend on the order the directory lists them in.
// With needFolder only folders count, since the path goes on below it.
QString caseOnlyMatch(const QString &folder, const QString &name, bool needFolder)
{
    const QString listed = folder.isEmpty() ? QStringLiteral(".") : folder;
    DIR *dir = ::opendir(QFile::encodeName(listed).constData());
    if (!dir)
        return QString();
    QStringList matches;
    while (const dirent *entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName.compare(name, Qt::CaseInsensitive) == 0)
            matches << entryName;
    }
    ::closedir(dir);
    std::sort(matches.begin(), matches.end());
    for (const QString &match : std::as_const(matches)) {
        if (!needFolder || isFolder(folder + match))
            return match;
    }
    return QString();
}

} // namespace

QString resolve(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) == 0)
        return path;

    // Separators are copied as written; only the names between them may change.
    const QChar slash(QLatin1Char('/'));
    const int n = int(path.size());
    QString resolved;
    int pos = 0;
    while (pos < n) {
        if (path[pos] == slash) {
            resolved += slash;
            ++pos;
            continue;
        }
        int end = int(path.indexOf(slash, pos));
        if (end < 0)
            end = n;
        const QString part = path.mid(pos, end - pos);
        if (part == QLatin1String(".") || part == QLatin1String("..") || entryExists(resolved + part)) {
            resolved += part;
            pos = end;
            continue;
        }
        // Anything after the name, even a lone trailing '/', means it must be a folder.
        const QString match = caseOnlyMatch(resolved, part, end < n);
        if (match.isEmpty())
            return resolved + path.mid(pos); // the rest stays as written
        resolved += match;
        pos = end;
    }
    return resolved;
}

} // namespace PathCase
