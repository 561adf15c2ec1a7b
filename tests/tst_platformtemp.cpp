/*
 * Exercises the temporary folder's path, the making of its parents, its lock and its clean-up
 * against real files, permissions and links. Each run of a test gets its own directory: init
 * creates it, the helpers build paths and entries below it, and cleanup deletes it. In the entry
 * lists a trailing slash means a folder. Tests that change the environment or the current folder
 * restore it before they compare, since a failed check returns at once.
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
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

// The temporary folder's place, its lock and the start-up clean-up of a leftover one.
class tst_platformtemp : public QObject
{
    Q_OBJECT

private:
    // Owned; set from init to cleanup, null in between. Qt Test runs a _data function before init,
    // so the tables hold relative names and cannot call at().
    QTemporaryDir *m_dir = nullptr;

    QString at(const QString &relative) const { return m_dir->filePath(relative); }

    bool make(const QStringList &entries) { return TestSupport::makeEntries(m_dir->path(), entries); }

    // Gives the permission bits, or -1, which no mode equals, when stat fails. The mask drops the
    // file type: a folder's 040700 becomes 0700. Links are followed.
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
        // Some rows leave a folder at 0555, where entries cannot be unlinked, so write permission
        // must be back before the destructor removes the tree.
        TestSupport::makeWritable(m_dir->path());
        delete m_dir;
        m_dir = nullptr;
    }

    void path_data()
    {
        QTest::addColumn<QByteArray>("cacheHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unset") << QByteArray() << "/home/someone/.cache/quorvik/TEMPISO";
        QTest::newRow("absolute") << QByteArray("/var/cache/me") << "/var/cache/me/quorvik/TEMPISO";
        QTest::newRow("trailing separator") << QByteArray("/var/cache/me/") << "/var/cache/me/quorvik/TEMPISO";
        QTest::newRow("relative is ignored") << QByteArray("cache") << "/home/someone/.cache/quorvik/TEMPISO";
    }

    void path()
    {
        QFETCH(QByteArray, cacheHome);
        QFETCH(QString, expected);
        const QByteArray oldHome = qgetenv("HOME");
        const bool hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("HOME", "/home/someone");
        if (cacheHome.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheHome);
        const QString got = TempFolder::path();
        // Restored ahead of QCOMPARE: a mismatch returns there, and later tests would otherwise
        // run with the made-up home.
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
        QVERIFY(::chmod(QFile::encodeName(at("home")).constData(), 0755) == 0);
        const QString folder = at("home/.cache/quorvik/TEMPISO");
        QVERIFY(TempFolder::ensureParent(folder));
        QCOMPARE(modeOf(at("home/.cache")), 0700);
        QCOMPARE(modeOf(at("home/.cache/quorvik")), 0700);
        QCOMPARE(modeOf(at("home")), 0755); // existing folders keep their mode
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(TempFolder::ensureParent(folder)); // all there already
    }

    void ensureParentFailsOnAFileInTheWay()
    {
        QVERIFY(make({QStringLiteral("home/.cache")}));
        QString failed;
        int error = 0;
        QVERIFY(!TempFolder::ensureParent(at("home/.cache/quorvik/TEMPISO"), &failed, &error));
        QCOMPARE(failed, at("home/.cache"));
        QCOMPARE(error, ENOTDIR);
    }

    // Both holders live in this one process, so the lock must tell them apart within it. Plain
    // fcntl record locks belong to the process and would let the second one in.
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
        // -1 means acquire() has not returned, 0 that it failed, 1 that it got the lock. Atomic,
        // as the waiter writes it while this thread reads.
        std::atomic<int> result{-1};
        std::thread waiter([&] {
            TempFolderLock second(folder);
            result = second.acquire() ? 1 : 0;
        });
        QTest::qWait(100);
        QCOMPARE(result.load(), -1);
        first.release();
        QTRY_COMPARE(result.load(), 1);
        // The lambda refers to folder and result on this stack, so the thread must end before they
        // go away.
        waiter.join();
    }

    void lockFailsWhereNoFileCanBeMade()
    {
        // The lock does not create the folder "missing", so its file cannot be made. The blocking
        // acquire() must report that too instead of waiting.
        TempFolderLock lock(at("missing/TEMPISO"));
        QVERIFY(!lock.tryAcquire());
        QVERIFY(!lock.wasBusy()); // no holder: the place is the trouble
        QVERIFY(!lock.acquire());
    }

    void removeLeftover_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QString>("linkTo"); // TEMPISO is a link to this entry; empty: no link
        const QStringList none;
        // TEMPISO.lock is listed as gone because a clean-up that finds no folder must not leave a
        // lock file behind.
        QTest::newRow("no folder") << none << none << none << QStringList{"TEMPISO", "TEMPISO.lock"} << "";
        QTest::newRow("leftover image") << QStringList{"TEMPISO/temp.iso"} << none << none
                                        << QStringList{"TEMPISO"} << "";
        QTest::newRow("image's twin in other letter case stays") << QStringList{"TEMPISO/temp.ISO"} << none
                                                                 << QStringList{"TEMPISO/temp.ISO"} << none << "";
        QTest::newRow("empty folder") << QStringList{"TEMPISO/"} << none << none << QStringList{"TEMPISO"} << "";
        QTest::newRow("a file of that name") << QStringList{"TEMPISO"} << none << QStringList{"TEMPISO"}
                                             << QStringList{"TEMPISO.lock"} << "";
        QTest::newRow("user's file stays") << QStringList{"TEMPISO/temp.iso", "TEMPISO/notes.txt"} << none
                                           << QStringList{"TEMPISO/notes.txt"} << QStringList{"TEMPISO/temp.iso"} << "";
        // A temp.iso counts as the image when it lies directly in the folder; one a level down is
        // left alone.
        QTest::newRow("user's folder stays") << QStringList{"TEMPISO/keep/temp.iso"} << none
                                             << QStringList{"TEMPISO/keep/temp.iso"} << none << "";
        // Unlinking needs write permission on the folder, not the file, so the system itself would
        // allow this removal. The image's own 0444 mode has to hold the clean-up back.
        QTest::newRow("read-only image") << QStringList{"TEMPISO/temp.iso"} << QStringList{"TEMPISO/temp.iso"}
                                         << QStringList{"TEMPISO/temp.iso"} << none << "";
        // Here the folder's 0555 makes the system refuse the unlink. That holds for an ordinary
        // user; root passes over such permissions.
        QTest::newRow("read-only folder") << QStringList{"TEMPISO/temp.iso"} << QStringList{"TEMPISO/"}
                                          << QStringList{"TEMPISO/temp.iso"} << none << "";
        // A link is never what a conversion made: neither it nor anything behind it goes.
        QTest::newRow("link to a user's folder") << QStringList{"mine/Temp.ISO", "mine/temp.iso"} << none
                                                 << QStringList{"mine/Temp.ISO", "mine/temp.iso", "TEMPISO"}
                                                 << QStringList{"TEMPISO.lock"} << "mine";
        QTest::newRow("link to an empty folder") << QStringList{"mine/"} << none << QStringList{"mine", "TEMPISO"}
                                                 << none << "mine";
    }

    void removeLeftover()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, readOnly);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, gone);
        QFETCH(QString, linkTo);
        QVERIFY(make(entries));
        if (!linkTo.isEmpty())
            QVERIFY(QFile::link(at(linkTo), at("TEMPISO")));
        for (const QString &entry : readOnly)
            QVERIFY(::chmod(QFile::encodeName(at(entry)).constData(), entry.endsWith('/') ? 0555 : 0444) == 0);
        FileSystemObject fso;
        TempFolder::removeLeftover(fso, at("TEMPISO")); // must not throw
        for (const QString &entry : remaining)
            QVERIFY2(QFileInfo::exists(at(entry)), qPrintable(entry));
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too;
        // otherwise a link that stayed could count as gone.
        for (const QString &entry : gone)
            QVERIFY2(!QFileInfo(at(entry)).exists() && !QFileInfo(at(entry)).isSymLink(), qPrintable(entry));
    }

    // Whoever holds the lock, and however, the clean-up's own failed attempt ends it.
    void removeLeftoverLeavesAFolderInUse_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("a conversion's lock") << LOCK_EX;
        // flock grants an exclusive lock only when there is no other hold, so even a shared one
        // makes the clean-up's attempt fail.
        QTest::newRow("a shared hold, as a copy's probe takes") << LOCK_SH;
    }

    void removeLeftoverLeavesAFolderInUse()
    {
        QFETCH(int, operation);
        QVERIFY(make({QStringLiteral("TEMPISO/temp.iso")}));
        // Bare system calls take the lock, which ties the test to the file name TEMPISO.lock and
        // to flock, whatever TempFolderLock does.
        const int fd = ::open(QFile::encodeName(at("TEMPISO.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QVERIFY(::flock(fd, operation | LOCK_NB) == 0);
        FileSystemObject fso;
        TempFolder::removeLeftover(fso, at("TEMPISO"));
        // Noted first and checked after close(), so a failure does not leave the lock held.
        const bool kept = QFileInfo::exists(at("TEMPISO/temp.iso"));
        ::close(fd);
        QVERIFY(kept);
        TempFolder::removeLeftover(fso, at("TEMPISO"));
        QVERIFY(!QFileInfo::exists(at("TEMPISO")));
    }

    // Only rmdir decides: a folder that holds anything at all stays; a link or a file is no folder.
    void removeIfEmpty_data()
    {
        QTest::addColumn<QStringList>("entries");
        // The return value, not whether the folder went: "hidden file" expects true with the
        // folder still there, because finding content is no error.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<bool>("folderGone");
        QTest::newRow("empty") << QStringList{"TEMPISO/"} << true << QStringList{} << true;
        QTest::newRow("missing") << QStringList{} << true << QStringList{} << true;
        QTest::newRow("hidden file") << QStringList{"TEMPISO/.keep"} << true << QStringList{"TEMPISO/.keep"} << false;
        QTest::newRow("empty subfolder") << QStringList{"TEMPISO/sub/"} << true << QStringList{"TEMPISO/sub"} << false;
        QTest::newRow("a file of that name") << QStringList{"TEMPISO"} << false << QStringList{"TEMPISO"} << false;
        QTest::newRow("link to an empty folder") << QStringList{"mine/"} << false << QStringList{"mine", "TEMPISO"}
                                                 << false;
    }

    void removeIfEmpty()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, ok);
        QFETCH(QStringList, remaining);
        QFETCH(bool, folderGone);
        QVERIFY(make(entries));
        // The link is made by row name, so a row that needs it must have a tag starting with
        // "link".
        if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("link")))
            QVERIFY(QFile::link(at("mine"), at("TEMPISO")));
        int error = 0;
        QCOMPARE(TempFolder::removeIfEmpty(at("TEMPISO"), &error), ok);
        // rmdir does not follow a link at the end of the path, so a link to an empty folder gives
        // ENOTDIR just as a file does.
        QCOMPARE(error, ok ? 0 : ENOTDIR);
        for (const QString &entry : remaining)
            QVERIFY2(QFileInfo::exists(at(entry)), qPrintable(entry));
        QCOMPARE(!QFileInfo(at("TEMPISO")).exists() && !QFileInfo(at("TEMPISO")).isSymLink(), folderGone);
    }

    // Paths relative to the test folder, which is the current folder here.
    void holds_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        // holds() creates the parent but not TEMPISO, so the answers must not depend on the folder
        // being there.
        const QString folder = QStringLiteral("cache/quorvik/TEMPISO");
        QTest::newRow("the folder") << folder << folder << true;
        QTest::newRow("with a trailing separator") << folder << "cache/quorvik/TEMPISO/" << true;
        QTest::newRow("the image") << folder << "cache/quorvik/TEMPISO/temp.iso" << true;
        QTest::newRow("deeper") << folder << "cache/quorvik/TEMPISO/a/b.dax" << true;
        QTest::newRow("through ..") << folder << "cache/other/../quorvik/TEMPISO/x.dax" << true;
        QTest::newRow("through a link to its parent") << folder << "q/TEMPISO/x.dax" << true;
        // The link's target does not exist, so canonicalFilePath() would give an empty string
        // here; the link itself has to be read.
        QTest::newRow("a dangling link to the image") << folder << "dangling.dax" << true;
        QTest::newRow("absolute") << folder << "<abs>cache/quorvik/TEMPISO/x.cso" << true;
        // This path begins with the folder's whole text, so a bare prefix comparison would say
        // yes; the match must end at a separator.
        QTest::newRow("beside it") << folder << "cache/quorvik/TEMPISO.dax" << false;
        QTest::newRow("its twin in other letter case") << folder << "cache/quorvik/tempiso/x.dax" << false;
        QTest::newRow("its parent") << folder << "cache/quorvik" << false;
        QTest::newRow("nothing") << folder << "" << false;
        // A linked folder is no temporary folder of a conversion; what it points to is the user's.
        QTest::newRow("behind a linked folder") << "linked/TEMPISO" << "games/x.dax" << false;
        // The path names the link itself and is inside by name, while games/x.dax in the row above
        // is the same place on disk and is not.
        QTest::newRow("through a linked folder") << "linked/TEMPISO" << "linked/TEMPISO/x.dax" << true;
    }

    void holds()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QVERIFY(make({QStringLiteral("cache/quorvik/"), QStringLiteral("cache/other/"), QStringLiteral("games/"),
                      QStringLiteral("linked/")}));
        QVERIFY(QFile::link(at("cache/quorvik"), at("q")));
        QVERIFY(QFile::link(at("cache/quorvik/TEMPISO/temp.iso"), at("dangling.dax")));
        QVERIFY(QFile::link(at("games"), at("linked/TEMPISO")));
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        // "<abs>" is five characters, so mid(5) leaves cache/quorvik/TEMPISO/x.cso for at() to
        // make absolute once the directory's name is known.
        if (path.startsWith(QLatin1String("<abs>")))
            path = at(path.mid(5));
        const bool answer = TempFolder::holds(folder, path);
        // Back before the check, or a failure would leave the process in a folder that cleanup()
        // deletes.
        QVERIFY(QDir::setCurrent(current));
        QCOMPARE(answer, inside);
    }
};

// A QCoreApplication is enough: no display is needed, and qWait and QTRY_COMPARE still have events
// processed.
QTEST_GUILESS_MAIN(tst_platformtemp)
#include "tst_platformtemp.moc"
