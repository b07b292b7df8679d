#include "ListQuery.h"

#include <QTest>

// Which rows a list keeps when a read fails: those of the query asked, and
// no others; and whether what it shows answers a read, so that it may say it
// is empty.
class TestListQuery : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the queries read in turn ("ok:" or "fail:" and the query,
    // or "ask:" for a read still unanswered), then whether the last read
    // asked other rows than those shown, whether a failure of it keeps the
    // rows shown, whether the list's last read failed, and whether the rows
    // shown answer a read.
    void failureKeepsOnlyTheRowsOfItsQuery_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<bool>("other");
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("read");
        QTest::newRow("nothing asked") << QStringList {} << false << false << false << false;
        QTest::newRow("first read on its way")
            << QStringList { "ask:a" } << true << false << false << false;
        QTest::newRow("first read answers")
            << QStringList { "ok:a" } << true << false << false << true;
        QTest::newRow("first read of an empty query fails")
            << QStringList { "fail:" } << true << false << true << false;
        QTest::newRow("first read fails")
            << QStringList { "fail:a" } << true << false << true << false;
        QTest::newRow("the same query fails")
            << QStringList { "ok:a", "fail:a" } << false << true << true << true;
        QTest::newRow("another query on its way")
            << QStringList { "ok:a", "ask:b" } << true << false << false << true;
        QTest::newRow("another query fails")
            << QStringList { "ok:a", "fail:b" } << true << false << true << false;
        QTest::newRow("the same query fails twice")
            << QStringList { "ok:a", "fail:a", "fail:a" } << false << true << true << true;
        QTest::newRow("the old query fails after another failed")
            << QStringList { "ok:a", "fail:b", "fail:a" } << true << false << true << false;
        QTest::newRow("a good read ends the failure")
            << QStringList { "ok:a", "fail:b", "ok:b" } << true << true << false << true;
    }
    void failureKeepsOnlyTheRowsOfItsQuery()
    {
        QFETCH(QStringList, reads);
        QFETCH(bool, other);
        QFETCH(bool, keeps);
        QFETCH(bool, failed);
        QFETCH(bool, read);
        ListQuery list;
        bool askedOther = false;
        bool kept = false;
        for (const QString &step : reads) {
            const QString query = step.section(QLatin1Char(':'), 1);
            askedOther = list.ask(query);
            if (step.startsWith(QLatin1String("ok:")))
                list.answered();
            else if (step.startsWith(QLatin1String("fail:")))
                kept = list.fail();
        }
        QCOMPARE(askedOther, other);
        if (!reads.isEmpty() && reads.constLast().startsWith(QLatin1String("fail:")))
            QCOMPARE(kept, keeps);
        QCOMPARE(list.failed(), failed);
        QCOMPARE(list.read(), read);

        // The end of a session: nothing read, nothing failed.
        list.clear();
        QVERIFY(!list.read());
        QVERIFY(!list.failed());
        QVERIFY(list.ask(QStringLiteral("a")));
    }
};

QTEST_APPLESS_MAIN(TestListQuery)
#include "tst_listquery.moc"
