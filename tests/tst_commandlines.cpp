#include "CommandLine.h"
#include "CommandLines.h"

#include <QtTest>

using CommandLines::Procedure;

// Qt Test keeps column values by their meta type, so the type has to be declared to Qt. The macro
// must stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(CommandLines::Procedure)

namespace {

const QString src = QStringLiteral("/imgs/My Games/game.iso");
const QString dax = QStringLiteral("/imgs/My Games/game.dax");
const QString cso = QStringLiteral("/imgs/My Games/game.cso");
// The one temporary image, as both stages name it.
const QString tempPath = QStringLiteral("/home/u/.cache/quorvik/TEMPISO/temp.iso");

// tempImage can be left out for a direct run, where it stays null. A staged run has to give it,
// because it replaces one of the two paths.
CommandLines::Stage stage(Procedure procedure, int levelIndex, int jobIndex, const QString &source,
                          const QString &target, bool staged, const QString &tempImage = QString())
{
    CommandLines::Stage s;
    s.procedure = procedure;
    s.levelIndex = levelIndex;
    s.jobIndex = jobIndex;
    s.source = source;
    s.target = target;
    s.staged = staged;
    s.tempImage = tempImage;
    return s;
}

} // namespace

class tst_commandlines : public QObject
{
    Q_OBJECT

private slots:
    void everyCommandLine_data()
    {
        QTest::addColumn<Procedure>("procedure");
        QTest::addColumn<int>("levelIndex");
        QTest::addColumn<int>("jobIndex");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("staged");
        QTest::addColumn<QString>("tempImage");
        QTest::addColumn<QString>("expected");

        const auto dx = Procedure::compressdax;
        const auto cc = Procedure::compressciso;
        // ISO -> DAX jobs, direct, level 9.
        QTest::newRow("job 0") << dx << 8 << 0 << src << dax << false << QString()
                               << R"(daxcr.exe -l9 "/imgs/My Games/game.iso" "/imgs/My Games/game.dax")";
        QTest::newRow("job 1") << dx << 8 << 1 << src << dax << false << QString()
                               << R"(daxcr.exe -l9 -a "/imgs/My Games/game.iso" "/imgs/My Games/game.dax")";
        QTest::newRow("job 2") << dx << 8 << 2 << src << dax << false << QString()
                               << R"(daxcr.exe -l9 -a -v "/imgs/My Games/game.iso" "/imgs/My Games/game.dax")";
        QTest::newRow("job 3") << dx << 8 << 3 << src << dax << false << QString()
                               << R"(daxcr.exe -l9 -a -s "/imgs/My Games/game.iso" "/imgs/My Games/game.dax")";
        QTest::newRow("job 4") << dx << 8 << 4 << src << dax << false << QString()
                               << R"(daxcr.exe -l9 -a -v -s "/imgs/My Games/game.iso" "/imgs/My Games/game.dax")";
        QTest::newRow("job 5") << cc << 8 << 5 << src << cso << false << QString()
                               << R"(ciso.exe 9 "/imgs/My Games/game.iso" "/imgs/My Games/game.cso")";
        // Second stages of the conversions: the temporary image bare, the source field unread.
        QTest::newRow("job 6 staged") << dx << 8 << 6 << QStringLiteral("unread") << dax << true << tempPath
                                      << R"(daxcr.exe -l9 /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.dax")";
        QTest::newRow("job 7 staged") << dx << 8 << 7 << QStringLiteral("unread") << dax << true << tempPath
                                      << R"(daxcr.exe -l9 -a /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.dax")";
        QTest::newRow("job 8 staged") << dx << 8 << 8 << QString() << dax << true << tempPath
                                      << R"(daxcr.exe -l9 -a -v /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.dax")";
        QTest::newRow("job 9 staged") << dx << 8 << 9 << QString() << dax << true << tempPath
                                      << R"(daxcr.exe -l9 -a -s /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.dax")";
        QTest::newRow("job 10 staged") << dx << 8 << 10 << QString() << dax << true << tempPath
                                       << R"(daxcr.exe -l9 -a -v -s /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.dax")";
        QTest::newRow("job 11 staged") << cc << 8 << 11 << QString() << cso << true << tempPath
                                       << R"(ciso.exe 9 /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.cso")";
        // The compressors in the other mode, and the ISO-to-DAX job staged.
        QTest::newRow("job 8 direct") << dx << 8 << 8 << src << dax << false << QString()
                                      << R"(daxcr.exe -l9 -a -v "/imgs/My Games/game.iso" "/imgs/My Games/game.dax")";
        QTest::newRow("job 11 direct") << cc << 8 << 11 << src << cso << false << QString()
                                       << R"(ciso.exe 9 "/imgs/My Games/game.iso" "/imgs/My Games/game.cso")";
        QTest::newRow("job 0 staged") << dx << 8 << 0 << src << dax << true << tempPath
                                      << R"(daxcr.exe -l9 /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.dax")";
        QTest::newRow("job 5 staged") << cc << 8 << 5 << src << cso << true << tempPath
                                      << R"(ciso.exe 9 /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.cso")";
        // Level index 0: the level digit 1, its own item for ciso.exe, run together with -l for daxcr.exe.
        QTest::newRow("level 1 ciso") << cc << 0 << 5 << src << cso << false << QString()
                                      << R"(ciso.exe 1 "/imgs/My Games/game.iso" "/imgs/My Games/game.cso")";
        QTest::newRow("level 1 dax") << dx << 0 << 0 << src << dax << false << QString()
                                     << R"(daxcr.exe -l1 "/imgs/My Games/game.iso" "/imgs/My Games/game.dax")";
        QTest::newRow("level 1 dax NC") << dx << 0 << 9 << src << dax << true << tempPath
                                        << R"(daxcr.exe -l1 -a -s /home/u/.cache/quorvik/TEMPISO/temp.iso "/imgs/My Games/game.dax")";
        // Decompressors: no level from the list, the fixed "0" for ciso.exe.
        QTest::newRow("decompressciso") << Procedure::decompressciso << 4 << 3 << cso << src << false << QString()
                                        << R"(ciso.exe 0 "/imgs/My Games/game.cso" "/imgs/My Games/game.iso")";
        QTest::newRow("decompressciso staged") << Procedure::decompressciso << 4 << 3 << cso << QStringLiteral("unread") << true << tempPath
                                               << R"(ciso.exe 0 "/imgs/My Games/game.cso" /home/u/.cache/quorvik/TEMPISO/temp.iso)";
        QTest::newRow("decompressdax") << Procedure::decompressdax << 4 << 3 << dax << src << false << QString()
                                       << R"(daxcr.exe -d "/imgs/My Games/game.dax" "/imgs/My Games/game.iso")";
        QTest::newRow("decompressdax staged") << Procedure::decompressdax << 4 << 3 << dax << QString() << true << tempPath
                                              << R"(daxcr.exe -d "/imgs/My Games/game.dax" /home/u/.cache/quorvik/TEMPISO/temp.iso)";
        // A temporary folder under a folder with a blank must stay one item.
        QTest::newRow("temp folder with blank") << Procedure::decompressdax << 8 << 0 << dax << QString() << true
                                                << QStringLiteral("/home/u/my cache/quorvik/TEMPISO/temp.iso")
                                                << R"(daxcr.exe -d "/imgs/My Games/game.dax" "/home/u/my cache/quorvik/TEMPISO/temp.iso")";
        QTest::newRow("temp folder with blank, compressor") << cc << 8 << 11 << QString() << cso << true
                                                            << QStringLiteral("/home/u/my cache/quorvik/TEMPISO/temp.iso")
                                                            << R"(ciso.exe 9 "/home/u/my cache/quorvik/TEMPISO/temp.iso" "/imgs/My Games/game.cso")";
        // Blanks and other characters stay inside the quotes unchanged.
        QTest::newRow("trailing blank") << cc << 8 << 5 << QStringLiteral("/imgs/game.iso ") << QStringLiteral(" /imgs/game.cso") << false
                                        << QString() << R"(ciso.exe 9 "/imgs/game.iso " " /imgs/game.cso")";
        QTest::newRow("unicode") << dx << 8 << 0 << QStringLiteral("/imgs/ゲーム/Straße.iso") << QStringLiteral("/imgs/ゲーム/Straße.dax")
                                 << false << QString() << QStringLiteral("daxcr.exe -l9 \"/imgs/ゲーム/Straße.iso\" \"/imgs/ゲーム/Straße.dax\"");
        QTest::newRow("blanks only") << dx << 8 << 0 << QStringLiteral("   ") << QStringLiteral(" ") << false << QString()
                                     << R"(daxcr.exe -l9 "   " " ")";
    }

    void everyCommandLine()
    {
        QFETCH(Procedure, procedure);
        QFETCH(int, levelIndex);
        QFETCH(int, jobIndex);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, staged);
        QFETCH(QString, tempImage);
        QFETCH(QString, expected);
        QCOMPARE(CommandLines::build(stage(procedure, levelIndex, jobIndex, source, target, staged, tempImage)), expected);
    }

    // Whatever a path holds, the tool's C runtime must hand back exactly that path.
    void pathsSurviveSplitting_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("one trailing backslash") << QStringLiteral("C:\\Games\\") << QStringLiteral("D:\\out\\");
        QTest::newRow("two trailing backslashes") << QStringLiteral("C:\\Games\\\\") << QStringLiteral("x\\\\");
        QTest::newRow("double quote") << QStringLiteral("/imgs/a\"b.iso") << QStringLiteral("\"/imgs/b.dax\"");
        // Backslashes are special only when a quote follows them. One backslash and a quote inside
        // a path are written as three backslashes and a quote; the target has two before its quote
        // and needs five.
        QTest::newRow("backslash before quote") << QStringLiteral("/imgs/a\\\"b.iso") << QStringLiteral("a\\\\\"b");
        QTest::newRow("blanks") << QStringLiteral(" /My Games/ game .iso ") << QStringLiteral("\t/x y/z.dax");
        QTest::newRow("unicode") << QStringLiteral("/imgs/ゲーム/Straße.iso") << QStringLiteral("/imgs/ゲーム/Straße.dax");
        QTest::newRow("plain") << QStringLiteral("/imgs/game.iso") << QStringLiteral("/imgs/game.dax");
    }

    // Splits what build() made and compares it item by item, for both modes of all four
    // procedures. Unlike the literals in everyCommandLine(), this leaves open how a path is
    // quoted, as long as it comes back the same.
    void pathsSurviveSplitting()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        // Holds a blank, which calls for quotes, and a backslash with no quote after it, which has
        // to stay single.
        const QString temp = QStringLiteral("/home/u/my cache\\/TEMPISO/temp.iso");
        // head is what must come before the two paths: the program name and its options. Job 10 is
        // used for compressdax because it brings all three options.
        struct Case { Procedure procedure; int jobIndex; QStringList head; };
        const Case cases[] = {
            {Procedure::compressdax, 10, {QStringLiteral("daxcr.exe"), QStringLiteral("-l9"), QStringLiteral("-a"),
                                          QStringLiteral("-v"), QStringLiteral("-s")}},
            {Procedure::compressciso, 5, {QStringLiteral("ciso.exe"), QStringLiteral("9")}},
            {Procedure::decompressciso, 0, {QStringLiteral("ciso.exe"), QStringLiteral("0")}},
            {Procedure::decompressdax, 0, {QStringLiteral("daxcr.exe"), QStringLiteral("-d")}},
        };
        for (const Case &c : cases) {
            const QString direct = CommandLines::build(stage(c.procedure, 8, c.jobIndex, source, target, false));
            const QStringList paths{source, target};
            QCOMPARE(CommandLine::split(direct), c.head + paths);
            const bool compressor = c.procedure == Procedure::compressdax || c.procedure == Procedure::compressciso;
            const QString staged = CommandLines::build(stage(c.procedure, 8, c.jobIndex, source, target, true, temp));
            // The source stays ahead of the target in both modes; staging only swaps one of them
            // for temp.
            const QStringList items = compressor ? QStringList{temp, target} : QStringList{source, temp};
            QCOMPARE(CommandLine::split(staged), c.head + items);
        }
    }

    void ncOptionsByVariant()
    {
        const QStringList expected{QString(), QStringLiteral(" -a"), QStringLiteral(" -a -v"),
                                   QStringLiteral(" -a -s"), QStringLiteral(" -a -v -s"), QString()};
        // Variant -1 would index before the start of the list, so its empty result is spelt out.
        // Variants 0 and 5 give no options either. The other texts begin with a blank, so that one
        // can follow the level directly, as in -l9 -a -v.
        for (int variant = -1; variant <= 5; ++variant)
            QCOMPARE(CommandLines::ncOptions(variant), variant < 0 ? QString() : expected[variant]);
    }
};

// Only strings are handled here, so the test runs without a GUI application object and needs no
// display.
QTEST_GUILESS_MAIN(tst_commandlines)
#include "tst_commandlines.moc"
