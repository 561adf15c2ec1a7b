#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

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

QList<RecordedRun> recordedRuns(const QString &recordFile)
{
    QList<RecordedRun> runs;
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        RecordedRun run;
        run.argv0 = o.value(QStringLiteral("argv0")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("args")).toArray())
            run.args << v.toString();
        run.cwd = o.value(QStringLiteral("cwd")).toString();
        runs << run;
    }
    return runs;
}

void makeEntries(const QString &root, const QStringList &entries, const QByteArray &content)
{
    const QDir base(root);
    for (const QString &entry : entries) {
        const QString path = base.filePath(entry);
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }
}

void makeWritable(const QString &root)
{
    ::chmod(QFile::encodeName(root).constData(), 0700);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isSymLink())
            ::chmod(QFile::encodeName(path).constData(), it.fileInfo().isDir() ? 0700 : 0600);
    }
}

} // namespace TestSupport
