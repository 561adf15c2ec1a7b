/*
 * Checks three string rules by table: uppercasing the last four characters, replacing a pattern
 * throughout a text, and proposing an output path from a source path. A proposal swaps the pattern
 * wherever it occurs in the path, and if it occurs nowhere, replaces or adds the extension.
 * Besides the expected text, the checks demand that uppercasing keeps the length and changes
 * nothing when applied twice, and that a proposal differs from a non-empty source by more than
 * case.
 */
#include "TextRules.h"

#include <QtTest>

class tst_textrules : public QObject
{
    Q_OBJECT

private slots:
    void upperLastFour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three-letter extension") << "D:\\Images\\game.iso" << "D:\\Images\\game.ISO";
        QTest::newRow("mixed case") << "D:\\Images\\game.Dax" << "D:\\Images\\game.DAX";
        // The rule counts characters and does not look for an extension: the last four are "e.7z",
        // so the letter before the point is raised too.
        QTest::newRow("two-letter extension") << "D:\\Images\\game.7z" << "D:\\Images\\gamE.7Z";
        QTest::newRow("four-letter extension") << "D:\\Images\\game.jpeg" << "D:\\Images\\game.JPEG";
        QTest::newRow("no extension") << "D:\\Images\\game" << "D:\\Images\\GAME";
        QTest::newRow("exactly four") << "x.7z" << "X.7Z";
        QTest::newRow("three") << "a.b" << "A.B";
        QTest::newRow("two") << "ab" << "AB";
        QTest::newRow("one") << "q" << "Q";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("prompt already upper") << "Select Uncompressed Image File (*.ISO)"
                                              << "Select Uncompressed Image File (*.ISO)";
        QTest::newRow("prompt typed lower") << "D:\\Images\\game (*.iso)" << "D:\\Images\\game (*.ISO)";
        QTest::newRow("only the last four") << "abcdefgh" << "abcdEFGH";
        // The sharp s has to stay as it is. Full uppercasing would write it as SS and make the
        // text one character longer, which the size check also rejects.
        QTest::newRow("non-ASCII keeps length") << QString::fromUtf8("D:\\x.\u00e9t\u00df")
                                                << QString::fromUtf8("D:\\x.\u00c9T\u00df");
    }

    void upperLastFour()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString once = TextRules::upperLastFour(text);
        QCOMPARE(once, expected);
        QCOMPARE(once.size(), text.size());
        QCOMPARE(TextRules::upperLastFour(once), once); // idempotent
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every occurrence") << "E:\\OLD.CSO\\NEW.CSO" << ".CSO" << ".DAX" << "E:\\OLD.DAX\\NEW.DAX";
        QTest::newRow("case-sensitive") << "D:\\game.cso" << ".CSO" << ".DAX" << "D:\\game.cso";
        QTest::newRow("none") << "D:\\game.bin" << ".ISO" << ".DAX" << "D:\\game.bin";
        QTest::newRow("adjacent") << ".ISO.ISO" << ".ISO" << ".CSO" << ".CSO.CSO";
        QTest::newRow("prompt") << "Select Converted Image (*.CSO)" << ".CSO" << ".DAX"
                                << "Select Converted Image (*.DAX)";
        QTest::newRow("empty") << "" << ".ISO" << ".DAX" << "";
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QCOMPARE(TextRules::replaceAll(text, from, to), expected);
    }

    void proposal_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("swap") << "D:\\Images\\game.ISO" << ".ISO" << ".DAX" << "D:\\Images\\game.DAX";
        // The folder is changed along with the name, so a proposal can point to another folder
        // than that of the source.
        QTest::newRow("swap in folder too") << "D:\\RIP.ISO\\game.ISO" << ".ISO" << ".DAX" << "D:\\RIP.DAX\\game.DAX";
        QTest::newRow("lower folder kept") << "D:\\rip.iso\\game.ISO" << ".ISO" << ".DAX" << "D:\\rip.iso\\game.DAX";
        // A hit in the folder is enough to count as a swap, so the extension step is not taken and
        // the name keeps ".BIN".
        QTest::newRow("pattern only in folder") << "D:\\RIP.ISO\\game.BIN" << ".ISO" << ".DAX" << "D:\\RIP.DAX\\game.BIN";
        QTest::newRow("other extension") << "D:\\Images\\game.BIN" << ".ISO" << ".DAX" << "D:\\Images\\game.DAX";
        QTest::newRow("no extension") << "D:\\Images\\GAME" << ".ISO" << ".DAX" << "D:\\Images\\GAME.DAX";
        // The last point stands before the last separator, so GAME has no extension and ".DAX" is
        // added. Cutting at that point would give "D:\my.DAX".
        QTest::newRow("point in folder, backslash") << "D:\\my.dir\\GAME" << ".CSO" << ".DAX" << "D:\\my.dir\\GAME.DAX";
        QTest::newRow("point in folder, slash") << "/home/u/my.dir/GAME" << ".DAX" << ".ISO" << "/home/u/my.dir/GAME.ISO";
        QTest::newRow("posix other extension") << "/home/u/game.BIN" << ".CSO" << ".ISO" << "/home/u/game.ISO";
        QTest::newRow("longer extension") << "D:\\game.JPEG" << ".ISO" << ".CSO" << "D:\\game.CSO";
        // A point that starts the name begins no extension, so the target is appended and the name
        // is kept.
        QTest::newRow("hidden name") << "/home/u/.BIN" << ".ISO" << ".DAX" << "/home/u/.BIN.DAX";
        // Replacing the extension would give the source back, so the target is added a second
        // time. The next row does the same for ".Dax", which differs from the target only in case.
        QTest::newRow("already the target") << "D:\\game.DAX" << ".ISO" << ".DAX" << "D:\\game.DAX.DAX";
        QTest::newRow("target in other case") << "D:\\game.Dax" << ".ISO" << ".DAX" << "D:\\game.Dax.DAX";
        QTest::newRow("bare name") << "GAME" << ".DAX" << ".ISO" << "GAME.ISO";
        QTest::newRow("empty stays empty") << "" << ".ISO" << ".DAX" << "";
    }

    void proposal()
    {
        QFETCH(QString, source);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        const QString proposed = TextRules::proposal(source, from, to);
        QCOMPARE(proposed, expected);
        // On a file system that ignores case, paths differing only in case name the same file, so
        // the comparison ignores case too. An empty source is left out because its proposal is
        // empty as well.
        if (!source.isEmpty())
            QVERIFY(proposed.compare(source, Qt::CaseInsensitive) != 0);
    }
};

QTEST_GUILESS_MAIN(tst_textrules)
#include "tst_textrules.moc"
