#include "testsupport.h"

#include <QProcess>
#include <QtTest>

// How a Qt Test executable counts for CTest through tests/qtest-run.sh: skipped (77) only when
// no case ran and nothing failed; a failure is never hidden by a skip.
class tst_qtestrun : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected"); // "passed", "skipped" or "failed"
        QTest::newRow("every case passes") << "pass" << "passed";
        QTest::newRow("skip in initTestCase") << "skip in initTestCase" << "skipped";
        QTest::newRow("every case skips") << "every case skips" << "skipped";
        QTest::newRow("one case skips, one passes") << "some skip" << "passed";
        QTest::newRow("one case skips, one fails") << "skip, then fail" << "failed";
        QTest::newRow("one case skips, then a crash") << "skip, then crash" << "failed";
    }

    void exitStatus()
    {
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QTESTRUN_FIXTURE"), mode);
        env.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("bash"), {TestSupport::toolsDir() + QStringLiteral("/../qtest-run.sh"),
                                           TestSupport::binDir() + QStringLiteral("/qtestrun_fixture")});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        const int status = run.exitCode();
        const QString got = status == 0 ? QStringLiteral("passed")
                          : status == 77 ? QStringLiteral("skipped") : QStringLiteral("failed");
        QVERIFY2(got == expected, qPrintable(QStringLiteral("%1 (exit status %2):\n%3")
                                                 .arg(got).arg(status).arg(QString::fromLocal8Bit(output))));
        // The fixture's own report comes through, the reasons for skipping with it.
        if (mode != QLatin1String("pass"))
            QVERIFY2(output.contains("SKIP   : QTestRunFixture::"), output.constData());
    }
};

QTEST_GUILESS_MAIN(tst_qtestrun)
#include "tst_qtestrun.moc"
