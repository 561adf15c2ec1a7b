/*
 * Checks that PathCase::resolve gives a path the letter case of the entries on disk and leaves the
 * parts it cannot match as written. Qt calls init() and cleanup() around each data row, so a row
 * starts in a fresh, empty temporary folder. The row creates its entries there and compares the
 * resolved path with the expected one, first absolute, then relative, for which the process's
 * current folder is moved.
 */
#include "PathCase.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Paths of the table are relative to a fresh folder; names ending in '/' are folders.
class tst_pathcase : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_startFolder;

    bool make(const QStringList &entries) { return TestSupport::makeEntries(m_dir->path(), entries); }

private slots:
    void init()
    {
        m_startFolder = QDir::currentPath();
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // If a file made in one case is found in the other, a.iso and a.ISO cannot exist side by
        // side and the table makes no sense.
        QFile a(m_dir->filePath(QStringLiteral("probe")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        if (QFileInfo::exists(m_dir->filePath(QStringLiteral("PROBE"))))
            QSKIP("the temporary folder lies on a case-insensitive file system");
    }

    void cleanup()
    {
        // Leave the folder before deleting it, or the next init() would save a start folder that
        // no longer exists.
        QDir::setCurrent(m_startFolder);
        delete m_dir;
        m_dir = nullptr;
    }

    void resolve_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");

        const QStringList both{QStringLiteral("a.iso"), QStringLiteral("a.ISO")};
        QTest::newRow("exact lower wins") << both << "a.iso" << "a.iso";
        QTest::newRow("exact upper wins") << both << "a.ISO" << "a.ISO";
        // Capitals sort before small letters, so a.ISO comes ahead of a.iso.
        QTest::newRow("several case-only matches: first in sorted order") << both << "A.Iso" << "a.ISO";
        QTest::newRow("file name") << QStringList{"game.iso"} << "game.ISO" << "game.iso";
        QTest::newRow("every folder") << QStringList{"t/sub/game.iso"} << "T/Sub/GAME.ISO" << "t/sub/game.iso";
        QTest::newRow("exact folder, case-only file") << QStringList{"T/game.iso", "t/"} << "T/GAME.iso"
                                                      << "T/game.iso";
        QTest::newRow("new file in a resolved folder") << QStringList{"Folder/"} << "folder/New.ISO"
                                                       << "Folder/New.ISO";
        // Once Missing has no match, B and X.iso stay as typed, although a/b/x.iso exists.
        QTest::newRow("missing middle folder keeps the rest") << QStringList{"a/b/x.iso"} << "A/Missing/B/X.iso"
                                                              << "a/Missing/B/X.iso";
        // DATA sorts first but is a file, so the search must go on to data.
        QTest::newRow("a file cannot stand for a folder") << QStringList{"DATA", "data/x.iso"} << "Data/X.ISO"
                                                          << "data/x.iso";
        QTest::newRow("trailing separator names a folder") << QStringList{"DIR", "dir/"} << "Dir/" << "dir/";
        QTest::newRow("separators kept as written") << QStringList{"t/sub/game.iso"} << "T//sub/./GAME.iso"
                                                    << "t//sub/./game.iso";
        // Were the backslash a separator, this would match x/y.iso.
        QTest::newRow("backslash is part of a name") << QStringList{"x/y.iso"} << "X\\y.iso" << "X\\y.iso";
    }

    // Each row absolute and relative to the current folder.
    void resolve()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QVERIFY(make(entries));

        const QString root = m_dir->path() + QLatin1Char('/');
        QCOMPARE(PathCase::resolve(root + query), root + expected);

        QVERIFY(QDir::setCurrent(m_dir->path()));
        QCOMPARE(PathCase::resolve(query), expected);
        QCOMPARE(PathCase::resolve(QStringLiteral("./") + query), QStringLiteral("./") + expected);
    }

    void twoSpellingsReachOneFile()
    {
        QVERIFY(make({QStringLiteral("TEMPISO/temp.iso")}));
        const QString root = m_dir->path();
        QCOMPARE(PathCase::resolve(root + QStringLiteral("/TEMPISO/temp.ISO")),
                 PathCase::resolve(root + QStringLiteral("/TEMPISO/temp.iso")));
    }

    void danglingLinkIsAnEntry()
    {
        // The link points to nothing, so a check that follows links would call it missing and
        // settle for LINK.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), m_dir->filePath(QStringLiteral("link"))));
        QVERIFY(make({QStringLiteral("LINK")}));
        QCOMPARE(PathCase::resolve(m_dir->filePath(QStringLiteral("link"))), m_dir->filePath(QStringLiteral("link")));
    }
};

QTEST_GUILESS_MAIN(tst_pathcase)
#include "tst_pathcase.moc"
