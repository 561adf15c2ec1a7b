/*
 * Pins down the catalogue's twelve job items and the set of texts that mean no source has been
 * chosen.
 */
#include "Catalogue.h"

#include <QtTest>

class tst_catalogue : public QObject
{
    Q_OBJECT

private slots:
    void jobItemsEndWithBlankOnlyAtZeroAndSix()
    {
        const auto &jobs = Catalogue::jobs();
        QCOMPARE(int(jobs.size()), 12);
        // The blank at the end of items 0 and 6 is part of their text and must not be trimmed.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(jobs[i].itemText.endsWith(QLatin1Char(' ')), i == 0 || i == 6);
    }

    void compressSourceNoChoiceHoldsEveryPrompt()
    {
        const QStringList &set = Catalogue::noCompressSource();
        QCOMPARE(set.size(), 11); // empty text, designer text, nine prompts
        QVERIFY(set.contains(QString()));
        QVERIFY(set.contains(QStringLiteral("Select Comrepssed Image To Convert (*.DAX)")));
        QVERIFY(set.contains(QStringLiteral("Select Uncompressed Image File (*.CSO)")));
        // Lookup is case-sensitive, so this text counts as a chosen source.
        QVERIFY(!set.contains(QStringLiteral("select uncompressed image file (*.iso)")));
    }
};

QTEST_GUILESS_MAIN(tst_catalogue)
#include "tst_catalogue.moc"
