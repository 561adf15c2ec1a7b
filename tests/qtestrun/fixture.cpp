// A Qt Test executable that passes, skips, fails or crashes as QTESTRUN_FIXTURE says; what
// tst_qtestrun runs through tests/qtest-run.sh.
#include <QtTest>

#include <cstdlib>

class QTestRunFixture : public QObject
{
    Q_OBJECT

    const QByteArray m_mode = qgetenv("QTESTRUN_FIXTURE");

private slots:
    void initTestCase()
    {
        if (m_mode == "skip in initTestCase")
            QSKIP("nothing to test with");
    }

    void first()
    {
        if (m_mode != "pass")
            QSKIP("first skipped");
    }

    void second()
    {
        if (m_mode == "every case skips")
            QSKIP("second skipped");
        if (m_mode == "skip, then fail")
            QFAIL("second failed");
        if (m_mode == "skip, then crash")
            std::abort();
    }
};

QTEST_GUILESS_MAIN(QTestRunFixture)
#include "fixture.moc"
