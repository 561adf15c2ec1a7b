/*
 * Fills four temporary folders with small shell scripts and checks which one is picked by folder
 * order, file name and permissions. init empties and remakes the folders before each test
 * function, so the functions share the temporary root but no files. Most of them go through the
 * find helper, which passes the folders in explicitly. The last one instead runs
 * execCMD::runcommand against the current folder and PATH of the process and tells the scripts
 * apart by exit code.
 */
#include "ProgramSearch.h"
#include "execCMD.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where the runner looks for a tool named without a folder.
class tst_runner_search : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_own, m_current, m_path1, m_path2;

    // Returns the path in the same form as the search result, so tests can compare the two as
    // text. The permissions are set outright, not added to those present: 0755 for an executable,
    // 0644 otherwise.
    QString makeFile(const QString &folder, const QString &name, bool executable = true)
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (executable)
            perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        f.setPermissions(perms);
        return path;
    }

    QString pathVariable() const { return m_path1 + QLatin1Char(':') + m_path2; }

    QString find(const QString &name) const
    {
        return ProgramSearch::find(name, m_own, m_current, pathVariable());
    }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        QDir root(m_root.path());
        // Without NoDotAndDotDot the list would also hold "." and "..", and the loop would delete
        // the root itself and its parent.
        for (const QString &d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(root.filePath(d)).removeRecursively();
        for (const char *d : {"own", "current", "path1", "path2"})
            QVERIFY(root.mkdir(QString::fromLatin1(d)));
        m_own = root.filePath(QStringLiteral("own"));
        m_current = root.filePath(QStringLiteral("current"));
        m_path1 = root.filePath(QStringLiteral("path1"));
        m_path2 = root.filePath(QStringLiteral("path2"));
    }

    // Files are added from the last folder searched to the first and none is removed, so each new
    // one has to beat those already there.
    void ownFolderBeatsCurrentFolderBeatsPath()
    {
        const QString inPath2 = makeFile(m_path2, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("ciso.exe")), inPath2);
        const QString inPath1 = makeFile(m_path1, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("ciso.exe")), inPath1);
        const QString inCurrent = makeFile(m_current, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("ciso.exe")), inCurrent);
        const QString inOwn = makeFile(m_own, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("ciso.exe")), inOwn);
    }

    void nameIsCaseSensitiveAndNotFoundIsEmpty()
    {
        makeFile(m_path1, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("CISO.exe")), QString());
        QCOMPARE(find(QStringLiteral("daxcr.exe")), QString());
        QCOMPARE(find(QString()), QString());
    }

    void exeFallbackOnlyWhenTheFullNameIsNowhere()
    {
        // "ciso" on the search path serves "ciso.exe"...
        const QString bare = makeFile(m_path2, QStringLiteral("ciso"));
        QCOMPARE(find(QStringLiteral("ciso.exe")), bare);
        // ...but "ciso.exe" anywhere in the order wins over "ciso" earlier in it.
        makeFile(m_own, QStringLiteral("ciso"));
        // The own folder comes first and holds only "ciso"; the full name sits in the last folder.
        // So the full name has to be looked for in every folder before the short one is tried:
        // trying both folder by folder would return the file in the own folder.
        const QString full = makeFile(m_path2, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("ciso.exe")), full);
        // A name without ".exe" is not tried with it.
        makeFile(m_current, QStringLiteral("daxcr.exe"));
        QCOMPARE(find(QStringLiteral("daxcr")), QString());
    }

    void nonExecutableAndFoldersAreSkipped()
    {
        makeFile(m_own, QStringLiteral("ciso.exe"), false);
        // Folders normally carry execute bits, so a check of permissions alone would take this one
        // for a tool.
        QVERIFY(QDir(m_current).mkdir(QStringLiteral("ciso.exe")));
        const QString good = makeFile(m_path2, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("ciso.exe")), good);
        QVERIFY(!ProgramSearch::isRunnable(m_own + QStringLiteral("/ciso.exe")));
        QVERIFY(!ProgramSearch::isRunnable(m_current + QStringLiteral("/ciso.exe")));
    }

    void symlinkToAToolCounts()
    {
        // The target has another name, so only the link can match, and the result is the path of
        // the link, not of the file behind it.
        const QString target = makeFile(m_path1, QStringLiteral("recorder"));
        QVERIFY(QFile::link(target, m_current + QStringLiteral("/ciso.exe")));
        QCOMPARE(find(QStringLiteral("ciso.exe")), m_current + QStringLiteral("/ciso.exe"));
    }

    // A slash in the name turns the search off: the name comes back unchanged even if no such file
    // exists, and the file in the own folder is not used.
    void nameWithFolderIsUsedAsItStands()
    {
        makeFile(m_own, QStringLiteral("ciso.exe"));
        QCOMPARE(find(QStringLiteral("./ciso.exe")), QStringLiteral("./ciso.exe"));
        QCOMPARE(find(QStringLiteral("/nowhere/ciso.exe")), QStringLiteral("/nowhere/ciso.exe"));
        QCOMPARE(find(QStringLiteral("sub/ciso.exe")), QStringLiteral("sub/ciso.exe"));
    }

    void emptyPathEntriesAndTrailingSlashes()
    {
        const QString tool = makeFile(m_path2, QStringLiteral("tool"));
        // The two null folders and the empty entries must add nothing, and the slash at the end
        // must not show up doubled in the result. A shell would take an empty PATH entry as the
        // current folder; here it is dropped.
        QCOMPARE(ProgramSearch::find(QStringLiteral("tool"), QString(), QString(), QStringLiteral("::") + m_path2 + QLatin1Char('/')),
                 tool);
        QCOMPARE(ProgramSearch::searchFolders(m_own, m_current, QStringLiteral("/a::/b")),
                 (QStringList{m_own, m_current, QStringLiteral("/a"), QStringLiteral("/b")}));
    }

    // The real search: current folder, then PATH, through runcommand.
    void runcommandSearchesCurrentFolderThenPath()
    {
        TestSupport::ScopedEnvironment env;
        const QString savedCurrent = QDir::currentPath();
        // The current folder belongs to the whole process, and a failing QCOMPARE returns from the
        // function at once, so a guard restores it.
        const auto restoreCurrent = qScopeGuard([&] { QDir::setCurrent(savedCurrent); });
        const QString name = QStringLiteral("quorvik-search-probe.exe");

        QFile exit3(m_path1 + QStringLiteral("/quorvik-search-probe"));
        QVERIFY(exit3.open(QIODevice::WriteOnly));
        exit3.write("#!/bin/sh\nexit 3\n");
        exit3.close();
        exit3.setPermissions(exit3.permissions() | QFile::ExeOwner);
        QFile exit5(m_current + QLatin1Char('/') + name);
        QVERIFY(exit5.open(QIODevice::WriteOnly));
        exit5.write("#!/bin/sh\nexit 5\n");
        exit5.close();
        exit5.setPermissions(exit5.permissions() | QFile::ExeOwner);

        env.set("PATH", (m_path1 + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        QString line = name;
        RunOutcome fromPath = execCMD::runcommand(line);
        // The first call has to come before this: once the current folder holds the full name, the
        // script on PATH is no longer reached.
        QVERIFY(QDir::setCurrent(m_current));
        line = name;
        RunOutcome fromCurrent = execCMD::runcommand(line);

        QCOMPARE(fromPath.kind, RunOutcome::Kind::Exited);
        QCOMPARE(fromPath.code, 3); // the ".exe" fallback on PATH
        QCOMPARE(fromCurrent.kind, RunOutcome::Kind::Exited);
        QCOMPARE(fromCurrent.code, 5);
        QCOMPARE(fromCurrent.program, name);
    }
};

QTEST_GUILESS_MAIN(tst_runner_search)
#include "tst_runner_search.moc"
