/*
 * Checks by table that CommandLine::split cuts a command line into items and that
 * CommandLine::quoteItem writes an item so that split gives it back unchanged. Each function
 * ending in _data fills the rows, and the function of the same name without that ending runs once
 * per row and fetches the columns by name. The quoting is tested twice, by feeding its output to
 * split and by comparing the exact text. A change to the escaping rules in one of the two has to
 * be matched in the other.
 */
#include "CommandLine.h"

#include <QtTest>

// Splitting and quoting by the rules of a Windows program's C runtime.
class tst_runner_commandline : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("items");

        // Decodes the bytes as UTF-8, which the rows with non-ASCII names rely on. The literals
        // carry C++ escaping on top, so two backslashes in the source are one in the row.
        const auto L = [](const char *s) { return QString::fromUtf8(s); };
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("only blanks and tabs") << L(" \t  ") << QStringList();
        QTest::newRow("plain items") << L("ciso.exe 9 in.iso out.cso")
                                     << QStringList{L("ciso.exe"), L("9"), L("in.iso"), L("out.cso")};
        QTest::newRow("runs of blanks and tabs") << L("  a \t\tb  ") << QStringList{L("a"), L("b")};
        QTest::newRow("blanks inside quotes") << L("ciso.exe 9 \"C:\\My Games\\a b.iso\" x")
                                              << QStringList{L("ciso.exe"), L("9"), L("C:\\My Games\\a b.iso"), L("x")};
        QTest::newRow("tab inside quotes") << L("a \"b\tc\"") << QStringList{L("a"), L("b\tc")};
        // Two quotes with nothing between them still make an item, so three entries are expected.
        // QString() serves as the expected value because a null QString compares equal to an empty
        // one.
        QTest::newRow("empty quoted item") << L("a \"\" b") << QStringList{L("a"), QString(), L("b")};
        QTest::newRow("empty quoted item at end") << L("a \"\"") << QStringList{L("a"), QString()};
        QTest::newRow("trailing blank inside quotes") << L("a \"b \"") << QStringList{L("a"), L("b ")};
        // Quotes do not end an item: the a, the quoted b c and the d that follows make one item,
        // ab cd.
        QTest::newRow("quotes join with text") << L("a\"b c\"d e") << QStringList{L("ab cd"), L("e")};
        QTest::newRow("unclosed quote runs to the end") << L("a \"b c") << QStringList{L("a"), L("b c")};
        QTest::newRow("backslashes not before a quote are literal") << L("C:\\a\\\\b\\ x")
                                                                   << QStringList{L("C:\\a\\\\b\\"), L("x")};
        QTest::newRow("one backslash before quote: literal quote") << L("a\\\"b") << QStringList{L("a\"b")};
        // Two backslashes give one and leave the quote free to close the run, so the blank after
        // it separates b.
        QTest::newRow("two backslashes before quote: one and the quote acts")
            << L("\"a\\\\\" b") << QStringList{L("a\\"), L("b")};
        // One pair plus one left over: the pair gives a backslash and the odd one turns the quote
        // into text.
        QTest::newRow("three backslashes before quote") << L("a\\\\\\\"b") << QStringList{L("a\\\"b")};
        QTest::newRow("four backslashes before quote") << L("\"a\\\\\\\\\" b") << QStringList{L("a\\\\"), L("b")};
        // The folder path ending in a backslash, written without doubling: the quote is escaped.
        QTest::newRow("folder ending in backslash, undoubled") << L("x \"C:\\TEMPISO\\\" y")
                                                              << QStringList{L("x"), L("C:\\TEMPISO\" y")};
        QTest::newRow("folder ending in backslash, doubled") << L("x \"C:\\TEMPISO\\\\\" y")
                                                            << QStringList{L("x"), L("C:\\TEMPISO\\"), L("y")};
        // Modern CRT: "" inside a quoted run is a literal quote and the run goes on.
        QTest::newRow("double quote pair inside quotes") << L("\"a\"\"b c\" d") << QStringList{L("a\"b c"), L("d")};
        // The first quote opens a run and the next two are a literal quote inside it. Nothing
        // closes the run, so the blank and the a stay in the same item.
        QTest::newRow("three quotes") << L("\"\"\" a") << QStringList{L("\" a")};
        QTest::newRow("newline is not a separator") << L("a b\nc") << QStringList{L("a"), L("b\nc")};
        QTest::newRow("unicode") << L("daxcr.exe -d \"/home/ü/ディスク 😀.dax\" é")
                                 << QStringList{L("daxcr.exe"), L("-d"), L("/home/ü/ディスク 😀.dax"), L("é")};
        QTest::newRow("first item follows the same rules") << L("\"C:\\Program Files\\ciso.exe\" 0")
                                                          << QStringList{L("C:\\Program Files\\ciso.exe"), L("0")};
    }

    void split()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, items);
        QCOMPARE(CommandLine::split(line), items);
    }

    void quoteItemRoundTrip_data()
    {
        QTest::addColumn<QString>("item");
        const auto L = [](const char *s) { return QString::fromUtf8(s); };
        QTest::newRow("empty") << QString();
        QTest::newRow("plain") << L("in.iso");
        QTest::newRow("blanks") << L("C:\\My Games\\a b.iso");
        QTest::newRow("trailing blank") << L("image.iso ");
        QTest::newRow("only a blank") << L(" ");
        QTest::newRow("folder ending in one backslash") << L("C:\\TEMPISO\\");
        QTest::newRow("folder ending in two backslashes") << L("C:\\TEMPISO\\\\");
        QTest::newRow("only backslashes") << L("\\\\\\");
        QTest::newRow("double quote") << L("say \"hi\"");
        QTest::newRow("backslash before quote") << L("a\\\"b");
        QTest::newRow("two backslashes before quote") << L("a\\\\\"b");
        QTest::newRow("only a quote") << L("\"");
        QTest::newRow("two quotes") << L("\"\"");
        QTest::newRow("tab and newline") << L("a\tb\nc");
        QTest::newRow("unicode") << L("/home/ü/ディスク 😀.iso");
        QTest::newRow("unix path") << L("/tmp/x y/z.cso");
    }

    void quoteItemRoundTrip()
    {
        QFETCH(QString, item);
        const QString quoted = CommandLine::quoteItem(item);
        QVERIFY(quoted.startsWith(QLatin1Char('"')));
        QVERIFY(quoted.endsWith(QLatin1Char('"')));
        // The blank in front must not add an item, and the empty row must give a list holding one
        // empty string, not an empty list.
        QCOMPARE(CommandLine::split(QLatin1Char(' ') + quoted), QStringList{item});
        // Items written one after the other come back as separate items.
        const QString line = QStringLiteral("tool.exe") + QLatin1Char(' ') + quoted + QLatin1Char(' ') + quoted;
        // If a backslash at the end of the item escaped the closing quote, the two copies would
        // run together here. The extra parentheses keep the macro from reading the commas of the
        // list as further arguments.
        QCOMPARE(CommandLine::split(line), (QStringList{QStringLiteral("tool.exe"), item, item}));
    }

    // A round trip would still pass if both functions shared the same wrong rule, so these rows
    // fix the text itself.
    void quoteItemWritesTheExpectedText_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("quoted");
        const auto L = [](const char *s) { return QString::fromUtf8(s); };
        QTest::newRow("plain") << L("a b") << L("\"a b\"");
        QTest::newRow("inner backslashes untouched") << L("C:\\x\\y") << L("\"C:\\x\\y\"");
        QTest::newRow("trailing backslash doubled") << L("C:\\x\\") << L("\"C:\\x\\\\\"");
        QTest::newRow("quote escaped") << L("a\"b") << L("\"a\\\"b\"");
        // The backslash is doubled and the quote gets one of its own, which puts three in front of
        // it. split reads them as one backslash and a literal quote.
        QTest::newRow("backslash before quote doubled") << L("a\\\"b") << L("\"a\\\\\\\"b\"");
        QTest::newRow("unicode byte for byte") << L("ü😀") << L("\"ü😀\"");
    }

    void quoteItemWritesTheExpectedText()
    {
        QFETCH(QString, item);
        QFETCH(QString, quoted);
        QCOMPARE(CommandLine::quoteItem(item), quoted);
    }
};

QTEST_GUILESS_MAIN(tst_runner_commandline)
#include "tst_runner_commandline.moc"
