/*
 * Helpers that set up what a test needs and read back what happened: files and folders,
 * environment variables, file rights, recorded tool runs and the window's paths. ScopedEnvironment
 * and UnprivilegedFiles make their change while they live and undo it in their destructors, so an
 * object of either has to outlive the code that depends on it. The other helpers keep no state
 * between calls.
 */
#include "testsupport.h"

#include "frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

QStringList fields(const frmMain &w)
{
    return {w.compsource, w.comptarget, w.decompsource, w.decomptarget};
}

QStringList boxes(const frmMain &w)
{
    return {w.txtCompressInput->text(), w.txtCompressedOutput->text(), w.txtDecompressInput->text(),
            w.txtDecompressOutput->text()};
}

QString toolsDir()
{
    // A variable that is set but empty counts as not set. The fallback follows the current folder,
    // so a test that changes folder gets another answer.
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
        // A line that is not a JSON object still adds a run, with empty fields, so the number of
        // runs equals the number of non-blank lines.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        RecordedRun run;
        run.argv0 = o.value(QStringLiteral("argv0")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("args")).toArray())
            run.args << v.toString();
        run.cwd = o.value(QStringLiteral("cwd")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("fds")).toArray())
            run.fds << v.toString();
        runs << run;
    }
    return runs;
}

bool makeEntries(const QString &root, const QStringList &entries, const QByteArray &content)
{
    const QDir base(root);
    for (const QString &entry : entries) {
        const QString path = base.filePath(entry);
        bool made;
        if (entry.endsWith(QLatin1Char('/'))) {
            made = QDir().mkpath(path);
        } else {
            QFile f(path);
            // The parent folder comes first because open() makes no folders. A file that already
            // exists loses its old content.
            made = QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly)
                   && f.write(content) == content.size();
        }
        if (!made) {
            // Stops at the first failure; entries made before it stay on disk.
            qWarning("cannot make %s", qPrintable(path));
            return false;
        }
    }
    return true;
}

void makeWritable(const QString &root)
{
    ::chmod(QFile::encodeName(root).constData(), 0700);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // chmod follows links, so without this check a link could change the mode of something
        // outside root. Folders also get the execute bit, without which they cannot be entered.
        if (!it.fileInfo().isSymLink())
            ::chmod(QFile::encodeName(path).constData(), it.fileInfo().isDir() ? 0700 : 0600);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Newest first, so a name changed twice gets its first value back.
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        // Tests for null rather than empty, so that a variable that was set to an empty value
        // comes back as set.
        if (it->second.isNull())
            qunsetenv(it->first.constData());
        else
            qputenv(it->first.constData(), it->second);
    }
}

void ScopedEnvironment::save(const char *name)
{
    // Has to run before the change it guards. Setting an unset name to 1 and then to 2 saves null
    // and then 1; the destructor puts back 1 first and then removes the name.
    m_saved.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
}

void ScopedEnvironment::set(const char *name, const QByteArray &value)
{
    save(name);
    qputenv(name, value);
}

void ScopedEnvironment::unset(const char *name)
{
    save(name);
    qunsetenv(name);
}

QString byteDifference(const QByteArray &actual, const QByteArray &expected)
{
    if (actual == expected)
        return QString();
    // When one array is the start of the other, the loop ends at the shorter length: abc against
    // abcde reports offset 3.
    qsizetype at = 0;
    const qsizetype common = qMin(actual.size(), expected.size());
    while (at < common && actual[at] == expected[at])
        ++at;
    return QStringLiteral("%1 bytes where %2 were expected; first difference at offset %3")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at);
}

namespace {
const int unprivilegedUser = 65534;
const int unprivilegedGroup = 65534;
}

// setfsuid and setfsgid are plain system calls, per thread; asked for an invalid id they change
// nothing and give the current one back.
UnprivilegedFiles::UnprivilegedFiles()
{
    // For other users m_dropped stays false, so the destructor changes nothing, and ok() is true.
    if (::geteuid() != 0)
        return;
    // Both calls return the id in force before them, which is what the destructor puts back.
    m_group = ::setfsgid(unprivilegedGroup);
    m_user = ::setfsuid(unprivilegedUser);
    // Set before the check below, so the old ids are restored even when only one of the two
    // changes took effect.
    m_dropped = true;
    // The calls above return the previous id whether they worked or not, so the ids now in force
    // have to be asked for separately.
    if (::setfsuid(uid_t(-1)) != unprivilegedUser || ::setfsgid(gid_t(-1)) != unprivilegedGroup)
        m_error = QStringLiteral("root could not take the file rights of user 65534");
}

UnprivilegedFiles::~UnprivilegedFiles()
{
    if (!m_dropped)
        return;
    // The user first: going back to root gives its powers back.
    ::setfsuid(m_user);
    ::setfsgid(m_group);
}

} // namespace TestSupport
