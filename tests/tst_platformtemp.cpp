/*
 * Checks where the temporary folder goes, how its parent folders are made, who may hold its lock,
 * and what the start-up clean-up deletes. Each case and each data row runs in a fresh directory
 * that init makes and cleanup removes, so names such as TEMPISO are relative to it and no case
 * sees another's files. The lock cases put several lock objects on one folder within this process.
 * The clean-up cases lay out files, run the removal once or twice and look at what is left on
 * disk.
 */
#include "FileSystemObject.h"
#include "TempFolder.h"
#include "TempFolderLock.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>

// The temporary folder's place, its lock and the start-up clean-up of a leftover one.
class tst_platformtemp : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;

    QString at(const QString &relative) const { return m_dir->filePath(relative); }

    // An entry ending in a slash becomes a folder, another one a file: "TEMPISO/" is an empty
    // folder, "TEMPISO" a file of that name.
    bool make(const QStringList &entries) { return TestSupport::makeEntries(m_dir->path(), entries); }

    // Returns the permission bits without the file type, or -1 when stat fails, which equals no
    // expected mode. The mask keeps the set-id and sticky bits too, so a stray one also breaks a
    // comparison with 0700.
    static int modeOf(const QString &path)
    {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return -1;
        return int(st.st_mode & 07777);
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // A row may have set a folder to 0555, and its entries could not be deleted then. This has
        // to come before the delete, which removes the tree.
        TestSupport::makeWritable(m_dir->path());
        delete m_dir;
        m_dir = nullptr;
    }

    void path_data()
    {
        QTest::addColumn<QByteArray>("cacheHome");
        QTest::addColumn<QString>("expected");
        // A null array stands for "variable not set"; path() tells it apart with isNull.
        QTest::newRow("unset") << QByteArray() << "/home/someone/.cache/quorvik/TEMPISO";
        QTest::newRow("absolute") << QByteArray("/var/cache/me") << "/var/cache/me/quorvik/TEMPISO";
        QTest::newRow("trailing separator") << QByteArray("/var/cache/me/") << "/var/cache/me/quorvik/TEMPISO";
        QTest::newRow("relative is ignored") << QByteArray("cache") << "/home/someone/.cache/quorvik/TEMPISO";
    }

    void path()
    {
        QFETCH(QByteArray, cacheHome);
        QFETCH(QString, expected);
        // Both variables are saved here and put back before the comparison, because a failing
        // QCOMPARE returns at once and would leave the changed values to later cases.
        const QByteArray oldHome = qgetenv("HOME");
        const bool hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("HOME", "/home/someone");
        if (cacheHome.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheHome);
        const QString got = TempFolder::path();
        qputenv("HOME", oldHome);
        if (hadCache)
            qputenv("XDG_CACHE_HOME", oldCache);
        else
            qunsetenv("XDG_CACHE_HOME");
        QCOMPARE(got, expected);
    }

    void ensureParentMakesPrivateFoldersOnly()
    {
        QVERIFY(make({QStringLiteral("home/")}));
        // Set explicitly, since the mode of a new folder depends on the umask. 0755 differs from
        // the 0700 expected of new folders, so a changed mode would show.
        QVERIFY(::chmod(QFile::encodeName(at("home")).constData(), 0755) == 0);
        const QString folder = at("home/.cache/quorvik/TEMPISO");
        QVERIFY(TempFolder::ensureParent(folder));
        QCOMPARE(modeOf(at("home/.cache")), 0700);
        QCOMPARE(modeOf(at("home/.cache/quorvik")), 0700);
        QCOMPARE(modeOf(at("home")), 0755); // existing folders keep their mode
        // Only the parents are made; the folder itself is left to the caller.
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(TempFolder::ensureParent(folder)); // all there already
    }

    void ensureParentFailsOnAFileInTheWay()
    {
        QVERIFY(make({QStringLiteral("home/.cache")}));
        QString failed;
        int error = 0;
        QVERIFY(!TempFolder::ensureParent(at("home/.cache/quorvik/TEMPISO"), &failed, &error));
        // The path reported is the part that blocks the way, not the folder asked for.
        QCOMPARE(failed, at("home/.cache"));
        QCOMPARE(error, ENOTDIR);
    }

    void lockExcludesASecondHolder()
    {
        const QString folder = at("TEMPISO");
        QVERIFY(!TempFolderLock::isHeldElsewhere(folder));
        QVERIFY(!QFileInfo::exists(TempFolderLock::lockFilePath(folder))); // testing creates nothing
        {
            TempFolderLock first(folder);
            QVERIFY(first.tryAcquire());
            QVERIFY(first.isHeld());
            QCOMPARE(TempFolderLock::lockFilePath(folder), at("TEMPISO.lock"));
            // The second object lives in the same process, so a lock owned by the process as a
            // whole, such as a classic fcntl record lock, would not by itself refuse it.
            TempFolderLock second(folder);
            QVERIFY(!second.tryAcquire());
            QVERIFY(second.wasBusy());
            QVERIFY(!second.isHeld());
            QVERIFY(TempFolderLock::isHeldElsewhere(folder));
            QVERIFY(first.tryAcquire()); // a holder asking again keeps it
        }
        QVERIFY(!TempFolderLock::isHeldElsewhere(folder)); // released on destruction
        TempFolderLock third(folder);
        QVERIFY(third.tryAcquire());
        third.release();
        QVERIFY(!TempFolderLock::isHeldElsewhere(folder));
    }

    void acquireWaitsForTheHolder()
    {
        const QString folder = at("TEMPISO");
        TempFolderLock first(folder);
        QVERIFY(first.acquire());
        // -1 means acquire has not returned yet, 1 that it got the lock, 0 that it failed. Atomic
        // because the waiter writes it while this thread reads.
        std::atomic<int> result{-1};
        std::thread waiter([&] {
            TempFolderLock second(folder);
            result = second.acquire() ? 1 : 0;
        });
        QTest::qWait(100);
        QCOMPARE(result.load(), -1);
        first.release();
        QTRY_COMPARE(result.load(), 1);
        waiter.join();
    }

    void lockFailsWhereNoFileCanBeMade()
    {
        // The folder "missing" does not exist and the lock does not create it. Even the waiting
        // acquire has to return false here instead of blocking.
        TempFolderLock lock(at("missing/TEMPISO"));
        QVERIFY(!lock.tryAcquire());
        QVERIFY(!lock.wasBusy()); // no holder: the place is the trouble
        QVERIFY(!lock.acquire());
    }

    void removeLeftover_data()
    {
        // entries are created first, readOnly ones then lose their write permission; after the
        // removal remaining must exist and gone must not.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("gone");
        const QStringList none;
        // With nothing to clean up, no lock file may be left behind either.
        QTest::newRow("no folder") << none << none << none << QStringList{"TEMPISO", "TEMPISO.lock"};
        QTest::newRow("leftover image") << QStringList{"TEMPISO/temp.iso"} << none << none
                                        << QStringList{"TEMPISO"};
        QTest::newRow("leftover image, other letter case") << QStringList{"TEMPISO/temp.ISO"} << none << none
                                                           << QStringList{"TEMPISO"};
        QTest::newRow("empty folder") << QStringList{"TEMPISO/"} << none << none << QStringList{"TEMPISO"};
        QTest::newRow("a file of that name") << QStringList{"TEMPISO"} << none << QStringList{"TEMPISO"} << none;
        QTest::newRow("user's file stays") << QStringList{"TEMPISO/temp.iso", "TEMPISO/notes.txt"} << none
                                           << QStringList{"TEMPISO/notes.txt"} << QStringList{"TEMPISO/temp.iso"};
        QTest::newRow("user's folder stays") << QStringList{"TEMPISO/keep/temp.iso"} << none
                                             << QStringList{"TEMPISO/keep/temp.iso"} << none;
        // On Linux the folder's mode decides whether a file can be deleted, so a plain unlink
        // would succeed here. The row demands that the image's own read-only mode is respected.
        QTest::newRow("read-only image") << QStringList{"TEMPISO/temp.iso"} << QStringList{"TEMPISO/temp.iso"}
                                         << QStringList{"TEMPISO/temp.iso"} << none;
        QTest::newRow("read-only folder") << QStringList{"TEMPISO/temp.iso"} << QStringList{"TEMPISO/"}
                                          << QStringList{"TEMPISO/temp.iso"} << none;
    }

    void removeLeftover()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, readOnly);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, gone);
        QVERIFY(make(entries));
        // Folders keep their execute bit (0555), without which the checks below could not look
        // inside them.
        for (const QString &entry : readOnly)
            QVERIFY(::chmod(QFile::encodeName(at(entry)).constData(), entry.endsWith('/') ? 0555 : 0444) == 0);
        FileSystemObject fso;
        TempFolder::removeLeftover(fso, at("TEMPISO")); // must not throw
        for (const QString &entry : remaining)
            QVERIFY2(QFileInfo::exists(at(entry)), qPrintable(entry));
        for (const QString &entry : gone)
            QVERIFY2(!QFileInfo::exists(at(entry)), qPrintable(entry));
    }

    void removeLeftoverLeavesAFolderInUse()
    {
        QVERIFY(make({QStringLiteral("TEMPISO/temp.iso")}));
        // The same call is made twice, with only the release between, so the lock alone accounts
        // for the different outcome.
        TempFolderLock holder(at("TEMPISO"));
        QVERIFY(holder.acquire());
        FileSystemObject fso;
        TempFolder::removeLeftover(fso, at("TEMPISO"));
        QVERIFY(QFileInfo::exists(at("TEMPISO/temp.iso")));
        holder.release();
        TempFolder::removeLeftover(fso, at("TEMPISO"));
        QVERIFY(!QFileInfo::exists(at("TEMPISO")));
    }
};

QTEST_GUILESS_MAIN(tst_platformtemp)
#include "tst_platformtemp.moc"
