#include "ApiResult.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "CountController.h"
#include "DevServer.h"
#include "HrController.h"
#include "OtherComputer.h"
#include "ReferenceController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Writes whose answer was lost while another account wrote to the same
// record before the person looked again, in the main window against the
// development server, on a real display: what the person reads is only what
// the record proves. A count cancelled by another account is never told as
// the person's cancel; a category renamed again after the person's rename,
// answered by its key as first saved, is told as changed since with what it
// holds now, and so is an employee's card changed by another account after
// the person's change. The pictures are written to test-artifacts/lost-answers/ in the
// build folder.
class TestLostAnswerScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestLostAnswerScreens()
        : WalkSupport::WindowFixture("lost-answers")
    {
    }

private:
    int sent(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanup()
    {
        shotIfFailed();
        closePopups();
    }

    void cleanupTestCase() { m_client.reset(); }

    // SAY-2026-0007 cancelled with "Sayımı iptal et": the server breaks off
    // before anything is stored, and the page holds the cancel. Another
    // account then cancels the count. Sent again, the cancel is refused as a
    // conflict; the count is cancelled, but it shows neither who cancelled
    // it nor when: the page never says the person's cancel was saved.
    void countCancelledByAnotherAccount()
    {
        CountController *counts = backend()->counts();
        const QString count = QStringLiteral("/api/v1/stock-counts/cnt-0007");
        const QString path = count + QStringLiteral("/cancel");
        m_client->showSlot(10);
        counts->open(QStringLiteral("cnt-0007"));
        QVERIFY(idle(counts));
        const int before = sent("POST", path);
        m_server.failOnce("POST", path);
        QVERIFY(press(QStringLiteral("cancelCountButton")));
        QVERIFY(opened("countCancelConfirm"));
        QVERIFY(m_client->press(inPopup("countCancelConfirm", "countCancelConfirmYes")));
        QTRY_VERIFY(sent("POST", path) == before + 1 && !counts->busy());
        QVERIFY(counts->pending());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QJsonObject stored = other.call("GET", count).data.toObject();
        QVERIFY(other.call("POST", path, { { "expected_revision", stored.value("revision") } }).ok);

        QVERIFY(press(QStringLiteral("countsRetryButton")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("POST", path) == before + 3 && !counts->busy(), 15000);
        QTRY_VERIFY(!counts->busy());
        m_client->settle();
        const QString said = banner("countsBanner");
        QVERIFY2(said.startsWith(QStringLiteral("Sayım iptal edilmiş, ama iptalin sizin "
                                                "gönderiminizle mi başka bir işlemle mi")),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Önceki gönderim kaydedilmiş")), qPrintable(said));
        QCOMPARE(sent("POST", path), before + 3);
        shot(QStringLiteral("count-cancelled-by-another.png"));
    }

    // The category "Aksesuar" renamed "Aksesuar H11": the server stores it
    // and the answer is lost. Another account renames it "Aksesuar Baska".
    // Sent again by its key, the rename is answered as first saved; the
    // list read after it holds "Aksesuar Baska", and the result says the
    // category changed since, with what it holds now.
    void categoryRenamedAgainByAnotherAccount()
    {
        ReferenceController *references = backend()->references();
        const QString path = QStringLiteral("/api/v1/reference-data/categories/cat-aksesuar");
        m_client->showSlot(21);
        QVERIFY(idle(references));
        QVariantMap row;
        for (const QVariant &each : references->rows()) {
            if (each.toMap().value(QStringLiteral("id")).toString() == QLatin1String("cat-aksesuar"))
                row = each.toMap();
        }
        QVERIFY(!row.isEmpty());
        QQuickItem *table = m_client->shownItem(QStringLiteral("referenceTable"));
        QVERIFY(table);
        QVERIFY(QMetaObject::invokeMethod(table, "openRequested", Q_ARG(QVariant, row)));
        QVERIFY(opened("referenceEntryDialog"));
        QVERIFY(fill(QStringLiteral("reference_name"), QStringLiteral("Aksesuar H11")));
        const int before = sent("PATCH", path);
        m_server.server().hangUpOnce("PATCH", path);
        QVERIFY(press(QStringLiteral("saveReferenceButton")));
        QTRY_VERIFY(sent("PATCH", path) == before + 1 && !references->busy());
        QVERIFY(references->pending());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QJsonObject stored;
        const QJsonArray listed = other.call("GET", QStringLiteral("/api/v1/reference-data/categories"))
                                      .data.toObject()
                                      .value("items")
                                      .toArray();
        for (const QJsonValue &each : listed) {
            if (each.toObject().value("id").toString() == QLatin1String("cat-aksesuar"))
                stored = each.toObject();
        }
        QCOMPARE(stored.value("name").toString(), QStringLiteral("Aksesuar H11"));
        QVERIFY(other
                    .call("PATCH", path,
                        { { "name", "Aksesuar Baska" }, { "parent_id", QJsonValue::Null },
                            { "expected_updated_at", stored.value("updated_at") } })
                    .ok);

        QVERIFY(m_client->press(inPopup("referenceEntryDialog", "referenceEntryRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("PATCH", path) == before + 3 && !references->busy(), 15000);
        QVERIFY(opened("referenceResultDialog"));
        QTRY_VERIFY(!references->busy());
        m_client->settle();
        QQuickItem *card = inPopup("referenceResultDialog", "referenceResultCard");
        QVERIFY(card);
        const QString subtitle = card->property("subtitle").toString();
        QVERIFY2(subtitle.contains(QStringLiteral("Şimdiki hâli: “Aksesuar Baska”")),
            qPrintable(subtitle));
        QCOMPARE(card->property("severity").toString(), QStringLiteral("warning"));
        shot(QStringLiteral("category-renamed-again.png"));
    }

    // Mehmet Kaya's card with another phone, saved: the server stores it and
    // the answer is lost; the page holds the write with its retry. Another
    // account then corrects the name on the card. "Aynı kaydı kontrol et /
    // tekrar dene" sends the same write by its key, answered with the card
    // as first saved; the card read after it holds the other account's name,
    // and the page says the card changed since, with the name it holds now.
    void employeeCardChangedAgainByAnotherAccount()
    {
        HrController *hr = backend()->hr();
        const QString path = QStringLiteral("/api/v1/hr/employees/emp-0002");
        m_client->showSlot(11);
        QVERIFY(idle(hr));
        hr->openEmployee(QStringLiteral("emp-0002"));
        QVERIFY(idle(hr));
        const QVariantMap card = hr->property("employee").toMap();
        QCOMPARE(card.value(QStringLiteral("full_name")).toString(), QStringLiteral("Mehmet Kaya"));
        QVariantMap fields;
        for (const char *key : { "employee_no", "full_name", "employment_type", "phone",
                 "start_date", "end_date", "is_active", "is_insured", "sgk_number",
                 "sgk_start_date", "sgk_end_date", "note" }) {
            if (card.contains(QLatin1String(key)))
                fields.insert(QLatin1String(key), card.value(QLatin1String(key)));
        }
        fields.insert(QStringLiteral("phone"), QStringLiteral("0541 206 55 99"));
        const int before = sent("PUT", path);
        m_server.server().hangUpOnce("PUT", path);
        hr->saveEmployee(fields);
        QTRY_VERIFY(sent("PUT", path) == before + 1 && !hr->busy());
        QVERIFY(hr->pending());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QJsonObject stored = other.call("GET", path).data.toObject();
        QCOMPARE(stored.value("phone").toString(), QStringLiteral("0541 206 55 99"));
        QJsonObject theirs = QJsonObject::fromVariantMap(fields);
        theirs.insert("full_name", "Mehmet Kaya Demir");
        theirs.insert("expected_revision", stored.value("revision"));
        const ApiResult corrected = other.call("PUT", path, theirs);
        QVERIFY2(corrected.ok, qPrintable(corrected.message));

        QVERIFY(press(QStringLiteral("retryHrButton")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("PUT", path) == before + 3 && !hr->busy(), 15000);
        QVERIFY(idle(hr));
        m_client->settle();
        QTRY_VERIFY(!banner("hrBanner").isEmpty());
        const QString said = banner("hrBanner");
        QVERIFY2(said.contains(QStringLiteral("ardından başka bir işlemle yeniden değişti")),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("“Mehmet Kaya Demir”")), qPrintable(said));
        QVERIFY(!hr->pending());
        QCOMPARE(hr->property("employee").toMap().value(QStringLiteral("full_name")).toString(),
            QStringLiteral("Mehmet Kaya Demir"));
        QCOMPARE(sent("PUT", path), before + 3);
        shot(QStringLiteral("employee-changed-again.png"));
    }
};

QTEST_MAIN(TestLostAnswerScreens)
#include "tst_lostanswerscreens.moc"
