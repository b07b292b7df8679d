#include "ListQuery.h"

#include <QTest>

// Which rows a list keeps when a read fails: those of the query asked, and
// no others.
class TestListQuery : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the queries answered in turn ("ok:" or "fail:" and the
    // query), then whether the last read asked other rows than those shown,
    // whether a failure of it keeps the rows shown, and whether the list's
    // last read failed.
    void failureKeepsOnlyTheRowsOfItsQuery_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<bool>("other");
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<bool>("failed");
        QTest::newRow("first read fails") << QStringList { "fail:a" } << true << false << true;
        QTest::newRow("the same query fails")
            << QStringList { "ok:a", "fail:a" } << false << true << true;
        QTest::newRow("another query fails")
            << QStringList { "ok:a", "fail:b" } << true << false << true;
        QTest::newRow("the same query fails twice")
            << QStringList { "ok:a", "fail:a", "fail:a" } << false << true << true;
        QTest::newRow("the old query fails after another failed")
            << QStringList { "ok:a", "fail:b", "fail:a" } << true << false << true;
        QTest::newRow("a good read ends the failure")
            << QStringList { "ok:a", "fail:b", "ok:b" } << true << true << false;
    }
    void failureKeepsOnlyTheRowsOfItsQuery()
    {
        QFETCH(QStringList, reads);
        QFETCH(bool, other);
        QFETCH(bool, keeps);
        QFETCH(bool, failed);
        ListQuery list;
        bool askedOther = false;
        bool kept = false;
        for (const QString &read : reads) {
            const QString query = read.section(QLatin1Char(':'), 1);
            askedOther = list.ask(query);
            if (read.startsWith(QLatin1String("ok:")))
                list.answered();
            else
                kept = list.fail();
        }
        QCOMPARE(askedOther, other);
        if (reads.constLast().startsWith(QLatin1String("fail:")))
            QCOMPARE(kept, keeps);
        QCOMPARE(list.failed(), failed);
    }
};

QTEST_APPLESS_MAIN(TestListQuery)
#include "tst_listquery.moc"
