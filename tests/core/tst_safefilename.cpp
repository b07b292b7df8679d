/*
 * Checks safeFileName() against a table of texts and the names expected for them. Dots and blanks
 * in front are dropped, separators, control characters and characters such as ':' become '-', and
 * a text with nothing left becomes "belge".
 */
#include "SafeFileName.h"

#include <QTest>

class TestSafeFileName : public QObject
{
    Q_OBJECT

private slots:
    void safeFileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain number") << "FTR-2026-000042"
                                      << "FTR-2026-000042";
        QTest::newRow("Turkish letters and inner blanks") << "İrsaliye Öğüş 7"
                                                          << "İrsaliye Öğüş 7";
        QTest::newRow("slashes would open sub-folders") << "IRS/2026/0001"
                                                        << "IRS-2026-0001";
        // The leading dots go and the slash is replaced: "../x" ends as "-x", which names no
        // parent folder.
        QTest::newRow("way out of the folder") << "../x"
                                               << "-x";
        QTest::newRow("backslash way out") << "..\\a"
                                           << "-a";
        QTest::newRow("bell character") << "MKB\a01"
                                        << "MKB-01";
        QTest::newRow("line break and tab") << "A\nB\tC"
                                            << "A-B-C";
        QTest::newRow("characters other systems refuse") << "a:b*c?d\"e<f>g|h"
                                                         << "a-b-c-d-e-f-g-h";
        QTest::newRow("empty") << ""
                               << "belge";
        QTest::newRow("blanks only") << "   "
                                     << "belge";
        QTest::newRow("dots only") << "..."
                                   << "belge";
        QTest::newRow("hidden name behind blanks") << "  .gizli"
                                                   << "gizli";
        // Dots and blanks are dropped in front in any mix, here ". .. ". The blank at the end goes
        // too, while a dot at the end stays, as the next row shows.
        QTest::newRow("dots and blanks mixed in front") << ". .. x "
                                                        << "x";
        QTest::newRow("inner and trailing dots stay") << "v1.2."
                                                      << "v1.2.";
    }

    void safeFileName()
    {
        QFETCH(QString, text);
        // The leading :: is needed because this slot hides the free function of the same name.
        // QTEST compares the result with the "name" column.
        QTEST(::safeFileName(text), "name");
    }
};

QTEST_APPLESS_MAIN(TestSafeFileName)
#include "tst_safefilename.moc"
