#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>

namespace TestSupport {

QString toolsDir()
{
    const QString fromEnv = qEnvironmentVariable("QUORVIK_TEST_TOOLS");
    return fromEnv.isEmpty() ? QDir::currentPath() + QStringLiteral("/tools") : fromEnv;
}

QString binDir()
{
    const QString fromEnv = qEnvironmentVariable("QUORVIK_BIN_DIR");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() : fromEnv;
}

} // namespace TestSupport
