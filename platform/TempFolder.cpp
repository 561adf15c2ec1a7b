#include "TempFolder.h"

#include <QDir>

namespace TempFolder {

QString path()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cache + QStringLiteral("/quorvik/TEMPISO"));
}

bool ensureParent(const QString &) { return true; }

} // namespace TempFolder
