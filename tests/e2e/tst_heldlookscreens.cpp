#include "AccountsController.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevFixtures.h"
#include "DevServer.h"
#include "HrController.h"
#include "OtherComputer.h"
#include "PackagingController.h"
#include "PurchaseController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>

// Writes whose answer was lost, looked at again in the main window against
// the development server, on a real display, with another account writing
// between the lost answer and the person's next step. Only a record read
// proves an outcome: a read that fails keeps the write's own sentence and
// holds it, and an e-document is never prepared twice. A change without a
// version goes again only on the record as read then: an account's rights
// moved by another account are shown, and sent only on the person's word.
// A record stamped a second before the answers' clock is judged by what it
// holds. A held write's sentence stays with its own record and page, and an
// action it keeps waiting says where the held write is retried. The
// pictures are written to test-artifacts/held-looks/ in the build folder.
class TestHeldLookScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestHeldLookScreens()
        : WalkSupport::WindowFixture("held-looks")
    {
    }

private:
    static constexpr char kPassword[] = "deneme-hesap-parolasi";

    int sent(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

    // The answers' "Date" a second ahead of the clock that stamps the
    // records, as a front server's clock may stand.
    void dateAhead(int seconds)
    {
        m_server.server().setDateClock(
            [seconds] { return DevFixtures::instant(DevFixtures::now()).addSecs(seconds); });
    }

    // The row of `table` whose record `field` holds `value`, as its index.
    static int rowOf(const QVariantList &rows, const char *field, const QString &value)
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QLatin1String(field)).toString() == value)
                return i;
        }
        return -1;
    }

    // The sales page with the document `id` open, its e-document read.
    bool openSale(const QString &id)
    {
        BusinessController *business = backend()->business();
        m_client->showSlot(12);
        QQuickItem *page = m_client->page(12);
        if (!page || !idle(business))
            return false;
        QMetaObject::invokeMethod(page, "showDocument", Q_ARG(QVariant, id), Q_ARG(QVariant, {}));
        return TestSupport::waitUntil([&] {
            return !business->busy()
                && business->document().value(QStringLiteral("id")).toString() == id;
        });
    }

    // The users page with "depo" open in the account editor.
    bool openDepo()
    {
        AccountsController *accounts = backend()->accounts();
        show(7);
        if (!TestSupport::waitUntil([accounts] { return !accounts->busy(); }))
            return false;
        const int row = rowOf(accounts->users(), "username", QStringLiteral("depo"));
        return row >= 0 && press(QStringLiteral("accountsTableOpen%1").arg(row))
            && opened("accountEditor");
    }

    // The account editor's "Yetkileri kaydet", confirmed in its review.
    bool saveRights()
    {
        return press(QStringLiteral("saveAccountButton")) && opened("accountReviewDialog")
            && m_client->press(inPopup("accountReviewDialog", "confirmReviewButton"));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanup()
    {
        shotIfFailed();
        closePopups();
        m_server.server().setDateClock([] { return DevFixtures::instant(DevFixtures::now()); });
    }

    void cleanupTestCase() { m_client.reset(); }

    // An invoice draft without an e-document, "E-belgeyi hazırla": the
    // server prepares it and the answer is lost; the read of the e-document
    // that follows is answered 500. The page keeps the prepare's own
    // sentence with what went wrong with the read, holds it, and offers only
    // to read again: "E-belgeyi hazırla" stays off. Read again, the
    // e-document is told as the person's; it was prepared once.
    void eDocumentPrepareWhoseReadFails()
    {
        BusinessController *business = backend()->business();
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QString invoice;
        for (const QJsonValue &row :
            other.call("GET", QStringLiteral("/api/v1/sales?kind=INVOICE&page=1&page_size=100"))
                .data.toObject()
                .value("items")
                .toArray()) {
            const QString id = row.toObject().value("id").toString();
            if (invoice.isEmpty()
                && other.call("GET", QStringLiteral("/api/v1/sales/%1/e-document").arg(id)).status
                    == 404)
                invoice = id;
        }
        QVERIFY2(!invoice.isEmpty(), "no invoice draft without an e-document");
        QVERIFY(openSale(invoice));
        const QString path = QStringLiteral("/api/v1/sales/%1/e-document").arg(invoice);
        QTRY_VERIFY(sent("GET", path) >= 1 && !business->busy());
        QQuickItem *prepare = waitShown(QStringLiteral("prepareEDocumentButton"));
        QVERIFY(prepare);
        QTRY_VERIFY(prepare->isEnabled());

        m_server.server().hangUpOnce("POST", path);
        m_server.failOnce("GET", path);
        const int reads = sent("GET", path);
        QVERIFY(press(QStringLiteral("prepareEDocumentButton")));
        QTRY_VERIFY(sent("GET", path) == reads + 1 && !business->busy());
        m_client->settle();
        QVERIFY(business->pending());
        const QString said = banner("salesBanner");
        QVERIFY2(
            said.contains(QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.")),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Kayıt okunamadı: Sunucu hatası (deneme).")),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("“E-belge durumunu yeniden oku” ile yeniden bakın.")),
            qPrintable(said));
        QVERIFY2(!said.startsWith(QStringLiteral("Sunucu hatası")), qPrintable(said));
        QCOMPARE(shown(QStringLiteral("salesBanner"))->property("severity").toString(),
            QStringLiteral("pending"));
        QVERIFY(!prepare->isEnabled());
        QQuickItem *retry = shown(QStringLiteral("retrySaleButton"));
        QVERIFY(retry);
        QCOMPARE(
            retry->property("text").toString(), QStringLiteral("E-belge durumunu yeniden oku"));
        QVERIFY2(namedButtonsMissing().isEmpty(), qPrintable(namedButtonsMissing().join(u'\n')));
        shot(QStringLiteral("e-document-read-failed.png"));

        QVERIFY(press(QStringLiteral("retrySaleButton")));
        QTRY_VERIFY(sent("GET", path) == reads + 2 && !business->busy());
        QTRY_VERIFY(!business->pending());
        m_client->settle();
        const QString told = banner("salesBanner");
        QVERIFY2(told.startsWith(QStringLiteral("Önceki gönderimle e-belge hazırlanmış")),
            qPrintable(told));
        QCOMPARE(business->eDocument().value(QStringLiteral("status")).toString(),
            QStringLiteral("PREPARED"));
        QVERIFY(shown(QStringLiteral("sendEDocumentButton")));
        QCOMPARE(sent("POST", path), 1);
        shot(QStringLiteral("e-document-read-again.png"));
    }

    // "depo" set to "Satıcı": stored, the answer lost. Another account then
    // sets depo to "Yönetici". "Yetkileri kaydet" again from the open editor
    // reads the account first: the page says what it holds now and what the
    // save would change, and nothing goes. "Vazgeç" sends nothing; "Yine de
    // kaydet" sends the change once, and the result names the other
    // account's change it replaced.
    void accountRightsSentAgainAfterAnotherAccount()
    {
        AccountsController *accounts = backend()->accounts();
        const QString path = QStringLiteral("/api/v1/users/usr-0003");
        QVERIFY(openDepo());
        QVERIFY(pick(QStringLiteral("accountRole"), QStringLiteral("Satıcı")));
        m_server.server().hangUpOnce("PATCH", path);
        QVERIFY(saveRights());
        QTRY_VERIFY(sent("PATCH", path) == 1 && !accounts->busy());
        QTRY_VERIFY(!banner("accountEditorError").isEmpty());
        QVERIFY(accounts->outcomeUnknown());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const ApiResult moved
            = other.call("PATCH", path, { { "role", "ADMIN" }, { "is_active", true } });
        QVERIFY2(moved.ok, qPrintable(moved.message));
        // The person's sends from here on.
        const int before = sent("PATCH", path);

        QVERIFY(saveRights());
        QVERIFY(opened("accountResendChange"));
        QTRY_VERIFY(!accounts->busy());
        m_client->settle();
        const QString question
            = inPopup("accountResendChange", "resendQuestionText")->property("text").toString();
        QVERIFY2(question.contains(QStringLiteral("şimdi Rol “Yönetici”")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("Kaydederseniz sunucuda şu olur: Rol “Satıcı”")),
            qPrintable(question));
        QCOMPARE(sent("PATCH", path), before);
        shot(QStringLiteral("account-moved-asked.png"));

        // "Vazgeç" is the choice at rest: nothing goes.
        QVERIFY(m_client->press(inPopup("accountResendChange", "accountResendChangeCancel")));
        QVERIFY(closed("accountResendChange"));
        QCOMPARE(sent("PATCH", path), before);
        QTRY_VERIFY(banner("accountsBanner").startsWith(QStringLiteral("Değişiklik gönderilmedi")));

        QVERIFY(saveRights());
        QVERIFY(opened("accountResendChange"));
        QTRY_VERIFY(!accounts->busy());
        QVERIFY(m_client->press(inPopup("accountResendChange", "accountResendChangeConfirm")));
        QTRY_VERIFY(sent("PATCH", path) == before + 1 && !accounts->busy());
        QVERIFY(closed("accountEditor"));
        QTRY_VERIFY(!banner("accountsBanner").isEmpty());
        const QString told = banner("accountsBanner");
        QVERIFY2(told.startsWith(QStringLiteral("Kullanıcı işlemi kaydedildi.")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Rol “Yönetici”")), qPrintable(told));
        QCOMPARE(other.call("GET", QStringLiteral("/api/v1/users?search=depo&page=1"))
                     .data.toObject()
                     .value("items")
                     .toArray()
                     .first()
                     .toObject()
                     .value("role")
                     .toString(),
            QStringLiteral("SELLER"));
        QCOMPARE(sent("PATCH", path), before + 1);
        m_client->settle();
        shot(QStringLiteral("account-moved-sent.png"));
    }

    // "Yeni hesap" mudur2, Yönetici: made by the person's own send whose
    // answer was lost, with the answers' "Date" a second ahead of the clock
    // that stamped it. Not another account made before the send: whether it
    // is the person's is not known (its password is never shown again), and
    // the person is told when it was made. "Hesabı aç: mudur2" opens it,
    // where "Parolayı yenile" sets its password.
    void accountMadeBesideTheSend()
    {
        AccountsController *accounts = backend()->accounts();
        const QString path = QStringLiteral("/api/v1/users");
        show(7);
        QTRY_VERIFY(!accounts->busy());
        dateAhead(1);
        // An answer dated by the front server's clock sets the client's.
        accounts->load();
        QTRY_VERIFY(!accounts->busy());
        QVERIFY(press(QStringLiteral("newAccountButton")));
        QVERIFY(opened("accountEditor"));
        QVERIFY(fill(QStringLiteral("accountUsername"), QStringLiteral("mudur2")));
        QVERIFY(fill(QStringLiteral("accountPassword"), QString::fromLatin1(kPassword)));
        QVERIFY(pick(QStringLiteral("accountRole"), QStringLiteral("Yönetici")));
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("saveAccountButton")));
        QVERIFY(opened("accountReviewDialog"));
        QVERIFY(m_client->press(inPopup("accountReviewDialog", "confirmReviewButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1 && !accounts->busy());
        QTRY_VERIFY(!banner("accountEditorError").isEmpty());
        const QString said = banner("accountEditorError");
        QVERIFY2(!said.contains(QStringLiteral("zaten vardı")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral(" tarihinde oluşturulmuş; gönderiminiz ")),
            qPrintable(said));
        QVERIFY2(
            said.contains(QStringLiteral("Hesap sizinse “Hesabı aç” ile açıp “Parolayı yenile”")),
            qPrintable(said));
        QQuickItem *open = inPopup("accountEditor", "openFoundAccountButton");
        QVERIFY(open && open->isVisible());
        QCOMPARE(open->property("text").toString(), QStringLiteral("Hesabı aç: mudur2"));
        m_client->settle();
        shot(QStringLiteral("account-made-beside-the-send.png"));

        QVERIFY(m_client->press(open));
        QTRY_COMPARE(inPopup("accountEditor", "accountEditorTitle")->property("text").toString(),
            QStringLiteral("Hesap ve yetkiler"));
        QVERIFY(fill(QStringLiteral("accountPassword"), QStringLiteral("yeni-parola-mudur2-01")));
        const QString id = accounts->foundAccount().value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());
        QVERIFY(press(QStringLiteral("resetPasswordButton")));
        QTRY_VERIFY(sent("POST", path + QLatin1Char('/') + id + QStringLiteral("/password")) == 1
            && !accounts->busy());
        QTRY_VERIFY(
            banner("accountsBanner").startsWith(QStringLiteral("Kullanıcı işlemi kaydedildi.")));
        QCOMPARE(sent("POST", path), before + 1);
        m_client->settle();
        shot(QStringLiteral("account-password-set.png"));
    }

    // "Ambalaj tanımla" KOLI-5 on KBL-NYM-325: the server makes it and the
    // answer is lost, its answers' "Date" a second ahead of the clock that
    // stamped it. The look finds it with what was sent: the person's, never
    // another packaging made before the send.
    void packagingMadeBesideTheSend()
    {
        PackagingController *packaging = backend()->packaging();
        const QString cable = QStringLiteral("prd-nym-3x25");
        const QString path = QStringLiteral("/api/v1/products/prd-nym-3x25/packagings");
        m_client->showSlot(1);
        QTRY_VERIFY(!product(cable).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(
            m_client->window(), "openProductEditor", Q_ARG(QVariant, product(cable))));
        QVERIFY(waitShown(QStringLiteral("productPackagingEditor")));
        QTRY_VERIFY(!packaging->busy() && packaging->catalogs().contains(cable));
        dateAhead(1);
        // An answer dated by the front server's clock sets the client's.
        packaging->load(cable);
        QTRY_VERIFY(!packaging->busy());
        QVERIFY(press(QStringLiteral("openPackagingEditor")));
        QVERIFY(opened("packagingEntryDialog"));
        QVERIFY(fill(QStringLiteral("packagingCode"), QStringLiteral("KOLI-5")));
        QVERIFY(fill(QStringLiteral("packagingFactor"), QStringLiteral("5")));
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("packagingEntryDialog", "savePackagingButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1);
        QTRY_VERIFY(!packaging->busy() && !packaging->outcomeUnknown());
        QTRY_VERIFY(!banner("packagingBanner").isEmpty());
        const QString said = banner("packagingBanner");
        QCOMPARE(
            said, QStringLiteral("“KOLI-5” ambalajı tanımlanmış; ambalaj listesinde görünüyor."));
        QVERIFY(!packaging->failed());
        QCOMPARE(sent("POST", path), before + 1);
        QVERIFY(
            WalkSupport::scrollToTop(m_client->shownItem(QStringLiteral("packagingSectionLabel"))));
        m_client->settle();
        shot(QStringLiteral("packaging-made-beside-the-send.png"));
    }

    // Mehmet Kaya's card with the phone 0541 206 55 77, saved from "Personel
    // kartı": stored, the answer lost. Another account then changes the
    // card's note and its phone to 0541 206 55 00. "Aynı kaydı kontrol et /
    // tekrar dene" is answered by its key with the card as first saved; the
    // page says the card changed since, and the result shows the card as
    // the server holds it: its phone 55 00 and the other account's note,
    // never the person's phone over it.
    void employeeCardChangedAgainAfterItsRetry()
    {
        HrController *hr = backend()->hr();
        const QString path = QStringLiteral("/api/v1/hr/employees/emp-0002");
        show(11);
        QTRY_VERIFY(!hr->busy() && !hr->employees().isEmpty());
        const int row = rowOf(hr->employees(), "id", QStringLiteral("emp-0002"));
        QVERIFY(row >= 0);
        QVERIFY(press(QStringLiteral("hrDirectoryTableOpen%1").arg(row)));
        QTRY_VERIFY(!hr->busy()
            && hr->employee().value(QStringLiteral("id")).toString() == QLatin1String("emp-0002"));
        QVERIFY(press(QStringLiteral("hrActionsButton")));
        QVERIFY(opened("hrTaskMenu"));
        QVERIFY(press(QStringLiteral("hrTask0")));
        QVERIFY(fill(QStringLiteral("hrEmployee_phone"), QStringLiteral("0541 206 55 77")));
        QVERIFY(press(QStringLiteral("previewHrOperation")));
        QVERIFY(waitShown(QStringLiteral("postHrOperation")));
        m_server.server().hangUpOnce("PUT", path);
        QVERIFY(press(QStringLiteral("postHrOperation")));
        QTRY_VERIFY(sent("PUT", path) == 1 && !hr->busy());
        QVERIFY(hr->pending());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QJsonObject card = other.call("GET", path).data.toObject();
        QCOMPARE(card.value("phone").toString(), QStringLiteral("0541 206 55 77"));
        QJsonObject theirs;
        for (const char *key : { "employee_no", "full_name", "employment_type", "phone",
                 "start_date", "end_date", "is_active", "is_insured", "sgk_number",
                 "sgk_start_date", "sgk_end_date", "note" }) {
            if (card.contains(QLatin1String(key)))
                theirs.insert(QLatin1String(key), card.value(QLatin1String(key)));
        }
        theirs.insert("phone", "0541 206 55 00");
        theirs.insert("note", "Servis aracını kullanır");
        theirs.insert("expected_revision", card.value("revision"));
        theirs.insert("idempotency_key", QUuid::createUuid().toString(QUuid::WithoutBraces));
        const ApiResult changed = other.call("PUT", path, theirs);
        QVERIFY2(changed.ok, qPrintable(changed.message));

        QVERIFY(press(QStringLiteral("retryHrButton")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("PUT", path) == 3 && !hr->busy(), 15000);
        QVERIFY(idle(hr));
        QTRY_VERIFY(hr->changedSince());
        QVERIFY(opened("hrOperationResult"));
        QQuickItem *result = inPopup("hrOperationResult", "hrResultCard");
        QVERIFY(result);
        QCOMPARE(result->property("severity").toString(), QStringLiteral("warning"));
        QTRY_VERIFY([result] {
            const QString facts
                = QJsonDocument(QJsonArray::fromVariantList(result->property("facts").toList()))
                      .toJson();
            return facts.contains("0541 206 55 00") && !facts.contains("0541 206 55 77")
                && facts.contains("Servis aracını kullanır");
        }());
        QVERIFY2(hr->message().contains(QStringLiteral("Kart şimdiki hâliyle gösteriliyor")),
            qPrintable(hr->message()));
        QCOMPARE(hr->employee().value(QStringLiteral("phone")).toString(),
            QStringLiteral("0541 206 55 00"));
        QCOMPARE(sent("PUT", path), 3);
        m_client->settle();
        shot(QStringLiteral("employee-card-as-the-server-holds-it.png"));
    }

    // TKL-2026-0042's title changed and saved: the answer is lost and the
    // quote's save is held. On "Müşteriler" no banner stands; "Arşivle" on
    // Karadeniz Otel goes, and is told as its own, neither under the
    // quote's number nor in the held write's tone. "Teklifler" still says
    // what became of the quote, in its tone, over its locked editor.
    void quoteHeldWhileACustomerIsArchived()
    {
        CommerceController *commerce = backend()->commerce();
        const QString quote = QStringLiteral("/api/v1/quotes/tkl-0042");
        QVERIFY(openQuoteFromList(QStringLiteral("tkl-0042"), quote));
        QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
        QTRY_VERIFY(quotes->property("editing").toBool());
        QVERIFY(fill(
            QStringLiteral("quoteTitle"), QStringLiteral("Mutfak dolabı ve montaj, ek kapaklar")));
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(commerce));
        m_server.server().hangUpOnce("PATCH", quote);
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY(sent("PATCH", quote) == 1 && !commerce->busy());
        QVERIFY(commerce->pending());
        m_client->settle();
        const QString held = banner("commerceMessage");
        QVERIFY2(held.contains(QStringLiteral("Sunucudan yanıt alınamadı")), qPrintable(held));

        QVERIFY(press(QStringLiteral("commerceTab0")));
        QQuickItem *page = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, page, 0));
        m_client->settle();
        QCOMPARE(banner("commerceMessage"), QString());
        const int row = rowOf(commerce->customers(), "id", QStringLiteral("cus-karadeniz"));
        QVERIFY(row >= 0);
        const QString card = QStringLiteral("/api/v1/customers/cus-karadeniz");
        QVERIFY(press(QStringLiteral("customerTableArchive%1").arg(row)));
        QVERIFY(opened("customerArchiveDialog"));
        QVERIFY(m_client->press(inPopup("customerArchiveDialog", "confirmCustomerArchiveButton")));
        QTRY_VERIFY(sent("PATCH", card) == 1 && !commerce->busy());
        m_client->settle();
        QTRY_COMPARE(banner("commerceMessage"), QStringLiteral("İşlem tamamlandı."));
        QCOMPARE(shown(QStringLiteral("commerceMessage"))->property("severity").toString(),
            QStringLiteral("info"));
        shot(QStringLiteral("customer-archived-beside-held-quote.png"));

        QVERIFY(press(QStringLiteral("commerceTab1")));
        m_client->settle();
        QTRY_COMPARE(banner("commerceMessage"), held);
        QCOMPARE(shown(QStringLiteral("commerceMessage"))->property("severity").toString(),
            QStringLiteral("pending"));
        QVERIFY(commerce->pending());
        shot(QStringLiteral("held-quote-still-told.png"));

        // Its retry ends it.
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY(!commerce->busy() && !commerce->pending());
        leaveQuote();
    }

    // A purchase receipt held after its answer was lost; "Arşivle" on a
    // supplier, then "Onayla": nothing is sent, and the question says why
    // and where the held receipt is retried, and stays open.
    void supplierArchiveWhileAReceiptIsHeld()
    {
        PurchaseController *purchases = backend()->purchases();
        const QVariantMap fields { { "supplier_id", "sup-anadolu-elektrik" },
            { "warehouse_id", "wh-merkez" }, { "reference_number", "AE-HELD-2" },
            { "document_date", "2026-03-02" }, { "fx", QVariant() }, { "note", QVariant() },
            { "payment_terms", QVariantMap { { "mode", "CASH" }, { "method", "BANK" } } } };
        purchases->newReceipt();
        purchases->addLine({ { "product_id", "prd-cat6" }, { "quantity", "1" },
            { "unit_price_net", "2950" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } });
        purchases->calculate(fields);
        QVERIFY(idle(purchases));
        QVERIFY(!purchases->calculation().isEmpty());
        m_server.server().hangUpOnce("POST", QStringLiteral("/api/v1/purchase-receipts"));
        purchases->receive(fields);
        QTRY_VERIFY(!purchases->busy() && purchases->pending());

        show(8);
        QQuickItem *page = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, page, 2));
        QVERIFY(idle(purchases));
        const int writes = this->writes();
        QVERIFY(press(QStringLiteral("supplierTableArchive0")));
        QVERIFY(opened("supplierArchiveDialog"));
        QVERIFY(m_client->press(inPopup("supplierArchiveDialog", "confirmSupplierArchiveButton")));
        m_client->settle();
        QCOMPARE(this->writes(), writes);
        QVERIFY(popup("supplierArchiveDialog")->property("opened").toBool());
        QQuickItem *refusal = inPopup("supplierArchiveDialog", "supplierArchiveRefusal");
        QVERIFY(refusal && refusal->isVisible());
        const QString said = refusal->property("text").toString();
        QVERIFY2(
            said.startsWith(QStringLiteral("Tedarikçi kartı kaydedilmedi: “")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("“Alışlar” sekmesinde “Aynı alışı yeniden dene”")),
            qPrintable(said));
        shot(QStringLiteral("supplier-archive-refused.png"));
        closePopups();
        QVERIFY(QMetaObject::invokeMethod(purchases, "retry"));
        QTRY_VERIFY(!purchases->busy() && !purchases->pending());
    }
};

QTEST_MAIN(TestHeldLookScreens)
#include "tst_heldlookscreens.moc"
