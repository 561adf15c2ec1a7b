/*
 * Checks FileSystemObject's file and folder calls against real trees on disk, by the error number
 * each call ends with and by what is left afterwards. The slots ending in _data fill tables, and
 * the slot of the same name runs once per row: it builds the entries, takes write bits away where
 * the row asks for it, makes the call through errorOf and compares the outcome. init() and
 * cleanup() surround each row, so no row sees another's files, while the one fso object serves the
 * whole run. Links have to be made before write bits go, and write bits have to return before the
 * folder can be removed.
 */
#include "FileSystemObject.h"
#include "PlatformError.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>
#include <sys/stat.h>

// Each case builds a small tree in a fresh folder: names ending in '/' are folders, the rest
// files; "readOnly" names lose their write bits. 0 in "error" means the call succeeds.
class tst_filesystem : public QObject
{
    Q_OBJECT

private:
    // Set only between init() and cleanup(). The _data slots run outside that span, so they must
    // not call at() or make(), which dereference it; their rows hold relative names for that
    // reason.
    QTemporaryDir *m_dir = nullptr;
    FileSystemObject fso;

    QString at(const QString &relative) const { return m_dir->filePath(relative); }

    // Rows may name just the deepest entry, such as "TEMPISO/sub/deeper/x.iso", and count on the
    // folders above it being made as well.
    bool make(const QStringList &entries) { return TestSupport::makeEntries(m_dir->path(), entries, "image"); }

    // Replaces the whole mode: 0555 for folders, 0444 for files. Folders keep their search bit, so
    // entries inside can still be reached and changed when a parent was listed first. Stops at the
    // first failure, with earlier entries already read-only.
    bool makeReadOnly(const QStringList &entries)
    {
        for (const QString &entry : entries) {
            const QByteArray native = QFile::encodeName(at(entry));
            struct stat st;
            if (::stat(native.constData(), &st) != 0
                || ::chmod(native.constData(), S_ISDIR(st.st_mode) ? 0555 : 0444) != 0) {
                qWarning("cannot make %s read-only", native.constData());
                return false;
            }
        }
        return true;
    }

    // Lets the temporary folder go again whatever a case left read-only.
    void makeAllWritable() { TestSupport::makeWritable(m_dir->path()); }

    // Turns a thrown PlatformError into its number so that a row can compare it; 0 stands for a
    // normal return. text is written only when the call throws, and other exception types pass
    // through.
    static int errorOf(const std::function<void()> &call, QString *text = nullptr)
    {
        try {
            call();
        } catch (const PlatformError &e) {
            if (text)
                *text = e.Description();
            return e.Number();
        }
        return 0;
    }

    // What of the tree is not as expected; the empty text when all is.
    QString treeMismatch(const QStringList &remaining, const QStringList &gone) const
    {
        QStringList wrong;
        for (const QString &entry : remaining)
            if (!QFileInfo::exists(at(entry)))
                wrong << entry + QStringLiteral(" should remain");
        // exists() follows links, so it reports false for a link whose target has vanished. The
        // isSymLink() test still catches such a leftover link.
        for (const QString &entry : gone)
            if (QFileInfo(at(entry)).exists() || QFileInfo(at(entry)).isSymLink())
                wrong << entry + QStringLiteral(" should be gone");
        return wrong.join(QStringLiteral("; "));
    }

    // Shared by both delete tables. Each row must stream its values in exactly this order and
    // type, and the names must match the QFETCH lines in deleteFile() and deleteFolder().
    static void addTreeColumns()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("gone");
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // The probe stays in the tree for the rest of the row. It is looked up again as "PROBE":
        // if that is found, names differing only in letter case are one file here, and the "twin"
        // rows would mean nothing.
        QVERIFY(make({QStringLiteral("probe")}));
        if (QFileInfo::exists(at(QStringLiteral("PROBE"))))
            QSKIP("the temporary folder lies on a case-insensitive file system");
    }

    void cleanup()
    {
        // Must come before the delete: the QTemporaryDir destructor removes the tree, and entries
        // cannot be taken out of a folder without write permission.
        makeAllWritable();
        delete m_dir;
        m_dir = nullptr;
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing file") << 53 << "File not found";
        QTest::newRow("path/file access") << 75 << "Path/File access error";
        QTest::newRow("missing path") << 76 << "Path not found";
    }

    void errorTexts()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QVERIFY(make({QStringLiteral("folder/")}));
        QString got;
        switch (number) {
        // "folder" exists and only the file in it is missing, which gives 53; with the folder
        // missing too, the number would be 76, as in the deleteFile rows.
        case 53: QCOMPARE(errorOf([&] { fso.DeleteFile(at("folder/none.iso")); }, &got), number); break;
        case 75: QCOMPARE(errorOf([&] { fso.CreateFolder(at("folder")); }, &got), number); break;
        default: QCOMPARE(errorOf([&] { fso.DeleteFolder(at("none")); }, &got), number); break;
        }
        QCOMPARE(got, text);
    }

    void folderExists_data()
    {
        QTest::addColumn<QString>("path");
        // Compared as an int, so a found folder has to give exactly -1; a plain 1 for true would
        // fail.
        QTest::addColumn<int>("answer");
        QTest::newRow("folder") << "TEMPISO" << -1;
        QTest::newRow("its twin in other letter case") << "tempiso" << 0;
        QTest::newRow("folder with trailing separator") << "TEMPISO/" << -1;
        QTest::newRow("file") << "TEMPISO/temp.iso" << 0;
        QTest::newRow("missing") << "nothing" << 0;
        QTest::newRow("link to a folder") << "link" << -1;
    }

    void folderExists()
    {
        QFETCH(QString, path);
        QFETCH(int, answer);
        QVERIFY(make({QStringLiteral("TEMPISO/temp.iso")}));
        // Made for every row, though only the last one asks about it; a link counts as the folder
        // it points to.
        QVERIFY(QFile::link(at("TEMPISO"), at("link")));
        QCOMPARE(int(fso.FolderExists(at(path))), answer);
    }

    void createFolder_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("readOnly");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("created");
        QTest::addColumn<bool>("unprivileged"); // run as an unprivileged user, root or not
        const QStringList none;
        QTest::newRow("new") << none << none << "TEMPISO" << 0 << "TEMPISO" << false;
        // "Cache" does not serve as the parent of "cache/TEMPISO", so this is a missing parent,
        // 76. A name already taken, by a folder or a file, gives 75 instead.
        QTest::newRow("parent only in other letter case") << QStringList{"Cache/"} << none << "cache/TEMPISO"
                                                          << 76 << "" << false;
        QTest::newRow("existing folder") << QStringList{"TEMPISO/"} << none << "TEMPISO" << 75 << "" << false;
        QTest::newRow("beside its twin in other letter case") << QStringList{"TEMPISO/"} << none << "tempiso" << 0
                                                              << "tempiso" << false;
        QTest::newRow("existing file") << QStringList{"TEMPISO"} << none << "TEMPISO" << 75 << "" << false;
        QTest::newRow("missing parent") << none << none << "missing/TEMPISO" << 76 << "" << false;
        QTest::newRow("parent is a file") << QStringList{"file"} << none << "file/TEMPISO" << 76 << "" << false;
        QTest::newRow("denied parent") << QStringList{"locked/"} << QStringList{"locked/"} << "locked/TEMPISO"
                                       << 75 << "" << true;
    }

    void createFolder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, readOnly);
        QFETCH(QString, target);
        QFETCH(int, error);
        QFETCH(QString, created);
        QFETCH(bool, unprivileged);
        QVERIFY(make(entries));
        QVERIFY(makeReadOnly(readOnly));
        // Filled only for the denied row, since root may write regardless of mode bits and would
        // not be refused. It lives until the function returns, which is before cleanup() runs.
        std::optional<TestSupport::UnprivilegedFiles> asUser;
        if (unprivileged) {
            // QTemporaryDir creates its folder for the owner alone. It is opened up while still
            // running as that owner, so that the refusal comes from "locked/" and not from the
            // folder above.
            QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0); // within reach
            asUser.emplace();
            QVERIFY2(asUser->ok(), qPrintable(asUser->error()));
        }
        QCOMPARE(errorOf([&] { fso.CreateFolder(at(target)); }), error);
        if (!created.isEmpty())
            QVERIFY(QFileInfo(at(created)).isDir());
    }

    void deleteFile_data()
    {
        addTreeColumns();
        const QStringList none;
        const QStringList image{"TEMPISO/temp.iso"};
        QTest::newRow("ok") << image << none << "TEMPISO/temp.iso" << false << 0 << QStringList{"TEMPISO/"} << image;
        // Here the folder name itself does not match, hence 76; in the next row the folder matches
        // and only the file name differs, hence 53.
        QTest::newRow("twin in other letter case stays") << image << none << "tempiso/temp.ISO" << false << 76
                                                         << image << none;
        QTest::newRow("twin file in other letter case stays") << image << none << "TEMPISO/temp.ISO" << false << 53
                                                              << image << none;
        QTest::newRow("missing file") << QStringList{"TEMPISO/"} << none << "TEMPISO/temp.iso" << false << 53 << none
                                      << none;
        QTest::newRow("missing folder") << none << none << "TEMPISO/temp.iso" << false << 76 << none << none;
        QTest::newRow("a folder is no file") << QStringList{"TEMPISO/temp.iso/"} << none << "TEMPISO/temp.iso"
                                             << false << 53 << QStringList{"TEMPISO/temp.iso/"} << none;
        // POSIX lets a read-only file be unlinked when its folder is writable, so the 75 expected
        // here is a rule of DeleteFile itself. The forced row below lifts it.
        QTest::newRow("read-only") << image << image << "TEMPISO/temp.iso" << false << 75 << image << none;
        QTest::newRow("read-only folder") << image << QStringList{"TEMPISO/"} << "TEMPISO/temp.iso" << false << 75
                                          << image << none;
        QTest::newRow("read-only, forced") << image << image << "TEMPISO/temp.iso" << true << 0 << none << image;
        QTest::newRow("link goes, its target stays") << QStringList{"real.iso", "TEMPISO/"} << none
                                                     << "TEMPISO/temp.iso" << false << 0 << QStringList{"real.iso"}
                                                     << image;
    }

    void deleteFile()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, readOnly);
        QFETCH(QString, target);
        QFETCH(bool, force);
        QFETCH(int, error);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, gone);
        QVERIFY(make(entries));
        // The link depends on the row's tag starting with "link". If that row were renamed, no
        // link would be made and the call would end in 53, not 0.
        if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("link")))
            QVERIFY(QFile::link(at("real.iso"), at("TEMPISO/temp.iso")));
        // Comes after the link, because a read-only folder accepts no new entries.
        QVERIFY(makeReadOnly(readOnly));
        QCOMPARE(errorOf([&] { fso.DeleteFile(at(target), force); }), error);
        makeAllWritable();
        const QString mismatch = treeMismatch(remaining, gone);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void deleteFolder_data()
    {
        addTreeColumns();
        const QStringList none;
        // Covers what a recursive delete can miss: a dot file, which directory listings leave out
        // by default, nested folders and an empty one.
        const QStringList tree{"TEMPISO/temp.iso", "TEMPISO/.hidden", "TEMPISO/sub/deeper/x.iso", "TEMPISO/empty/"};
        QTest::newRow("ok, nested") << tree << none << "TEMPISO" << false << 0 << none << QStringList{"TEMPISO"};
        QTest::newRow("twin in other letter case stays") << tree << none << "tempiso/" << false << 76 << tree
                                                         << none;
        QTest::newRow("missing") << none << none << "TEMPISO" << false << 76 << none << none;
        QTest::newRow("a file is no folder") << QStringList{"TEMPISO"} << none << "TEMPISO" << false << 76
                                             << QStringList{"TEMPISO"} << none;
        // The whole tree is expected to remain, so a refusal deep inside must come before anything
        // is deleted; a half-emptied folder fails the row.
        QTest::newRow("read-only file deep inside") << tree << QStringList{"TEMPISO/sub/deeper/x.iso"} << "TEMPISO"
                                                    << false << 75 << tree << none;
        QTest::newRow("read-only subfolder") << tree << QStringList{"TEMPISO/empty/"} << "TEMPISO" << false << 75
                                             << tree << none;
        QTest::newRow("read-only folder itself") << tree << QStringList{"TEMPISO/"} << "TEMPISO" << false << 75
                                                 << tree << none;
        QTest::newRow("read-only parent") << QStringList{"parent/TEMPISO/temp.iso"} << QStringList{"parent/"}
                                          << "parent/TEMPISO" << false << 75 << QStringList{"parent/TEMPISO/temp.iso"}
                                          << none;
        // Removing "deeper" needs write permission on "sub", so force has to cover read-only
        // folders on the way down as well as files.
        QTest::newRow("read-only items, forced") << tree << QStringList{"TEMPISO/sub/deeper/x.iso", "TEMPISO/sub/"}
                                                 << "TEMPISO" << true << 0 << none << QStringList{"TEMPISO"};
        // "outside/" is read-only and yet 0 is expected: following the links, whether to check or
        // to delete, would run into it.
        QTest::newRow("links inside go, their targets stay")
            << QStringList{"outside/keep.iso", "TEMPISO/temp.iso"} << QStringList{"outside/"} << "TEMPISO" << false
            << 0 << QStringList{"outside/keep.iso"} << QStringList{"TEMPISO"};
        QTest::newRow("link to a folder goes by itself") << QStringList{"outside/keep.iso"} << none << "TEMPISO"
                                                         << false << 0 << QStringList{"outside/keep.iso"}
                                                         << QStringList{"TEMPISO"};
    }

    void deleteFolder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, readOnly);
        QFETCH(QString, target);
        QFETCH(bool, force);
        QFETCH(int, error);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, gone);
        QVERIFY(make(entries));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The two link rows are told apart by the start of their tags, so these texts and the tags
        // in deleteFolder_data() must change together.
        if (tag.startsWith(QLatin1String("links inside"))) {
            QVERIFY(QFile::link(at("outside"), at("TEMPISO/folder-link")));
            QVERIFY(QFile::link(at("outside/keep.iso"), at("TEMPISO/file-link")));
        } else if (tag.startsWith(QLatin1String("link to"))) {
            // The row leaves "TEMPISO" out of its entries so that the name is free for the link.
            QVERIFY(QFile::link(at("outside"), at("TEMPISO")));
        }
        QVERIFY(makeReadOnly(readOnly));
        QCOMPARE(errorOf([&] { fso.DeleteFolder(at(target), force); }), error);
        makeAllWritable();
        const QString mismatch = treeMismatch(remaining, gone);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
};

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(tst_filesystem)
#include "tst_filesystem.moc"
