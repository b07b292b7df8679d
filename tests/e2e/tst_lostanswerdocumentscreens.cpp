#include "ApiResult.h"
#include "AppController.h"
#include "BusinessController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "FieldController.h"
#include "HrController.h"
#include "OtherComputer.h"
#include "PosController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QUuid>

// Documents and records whose write lost its answer while another account
// wrote to the same record before the person looked again, in the main
// window against the development server, on a real display: an invoice made
// from a sale, a point-of-sale receipt, a supplier's discount (saved, and
// refused after another change), a work order's status, an employee's
// attendance, a work order's labour entry (saved, and refused after another
// entry) and the vehicle ledger's entries and reversals. What the person
// reads is only what the record proves, nothing is sent twice, and the edit
// is never dropped. The label page makes no
// server write (a preview and a PDF only), so it has no case here. The
// pictures are written to test-artifacts/lost-document-answers/ in the build
// folder.
// The montage van of the field fixtures, as its picker lists it.
const QVariantMap kMontageVan { { "id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
    { "plate", "34ABC123" }, { "name", "34ABC123 · Ford Transit Custom · montaj aracı" } };

class TestLostAnswerDocumentScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestLostAnswerDocumentScreens()
        : WalkSupport::WindowFixture("lost-document-answers")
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

    // The ids of the invoices the server lists now.
    static QSet<QString> invoices(OtherComputer &other)
    {
        QSet<QString> ids;
        const QJsonArray items
            = other.call("GET", QStringLiteral("/api/v1/sales?kind=INVOICE&page=1&page_size=100"))
                  .data.toObject()
                  .value("items")
                  .toArray();
        for (const QJsonValue &item : items)
            ids.insert(item.toObject().value("id").toString());
        return ids;
    }

    // The sale `id` open on the sales page, as a person opens it from the
    // list, with its receipt read.
    bool openSale(const QString &id)
    {
        BusinessController *business = backend()->business();
        m_client->showSlot(12);
        QQuickItem *page = m_client->page(12);
        if (!page || !idle(business))
            return false;
        QMetaObject::invokeMethod(page, "showDocument", Q_ARG(QVariant, id), Q_ARG(QVariant, {}));
        return TestSupport::waitUntil([&] {
            return !business->busy() && !backend()->pos()->busy()
                && business->document().value(QStringLiteral("id")).toString() == id
                && backend()->pos()->saleId() == id;
        });
    }

    // The ids of the ledger entries of `vehicle` on `day` that the server
    // lists now, reversals left out.
    static QSet<QString> ledger(OtherComputer &other, const QString &vehicle, const QString &day)
    {
        QSet<QString> ids;
        const QJsonArray items
            = other
                  .call("GET",
                      QStringLiteral("/api/v1/field/vehicle-entries?vehicle_id=%1&start_date=%2"
                                     "&end_date=%2&page=1&page_size=100")
                          .arg(vehicle, day))
                  .data.toObject()
                  .value("items")
                  .toArray();
        for (const QJsonValue &item : items) {
            if (item.toObject().value("reversal_of_id").toString().isEmpty())
                ids.insert(item.toObject().value("id").toString());
        }
        return ids;
    }

    // Another account's ledger entry of `fields`, checked and posted as its
    // own window does.
    static ApiResult otherLedgerEntry(OtherComputer &other, QJsonObject fields)
    {
        const ApiResult checked
            = other.call("POST", QStringLiteral("/api/v1/field/vehicle-entries/preview"), fields);
        if (!checked.ok)
            return checked;
        fields.insert("expected_hash", checked.data.toObject().value("expected_hash"));
        fields.insert("idempotency_key", QUuid::createUuid().toString(QUuid::WithoutBraces));
        return other.call("POST", QStringLiteral("/api/v1/field/vehicle-entries"), fields);
    }

    // The ids of the entries of the work order at `work` that the server
    // lists now, reversals left out.
    static QSet<QString> workEntries(OtherComputer &other, const QString &work)
    {
        QSet<QString> ids;
        const QJsonArray items
            = other.call("GET", work + QStringLiteral("/entries?page_number=1&page_size=100"))
                  .data.toObject()
                  .value("items")
                  .toArray();
        for (const QJsonValue &item : items) {
            if (item.toObject().value("reversal_of_id").toString().isEmpty())
                ids.insert(item.toObject().value("id").toString());
        }
        return ids;
    }

    // Another account's entry of `fields` on the work order at `work`, made
    // on the order as it stands now, checked and posted as its own window
    // does.
    static ApiResult otherWorkEntry(OtherComputer &other, const QString &work, QJsonObject fields)
    {
        fields.insert(
            "expected_revision", other.call("GET", work).data.toObject().value("revision"));
        const QString path = work + QStringLiteral("/entries");
        const ApiResult checked = other.call("POST", path + QStringLiteral("/preview"), fields);
        if (!checked.ok)
            return checked;
        fields.insert("expected_hash", checked.data.toObject().value("expected_hash"));
        fields.insert("idempotency_key", QUuid::createUuid().toString(QUuid::WithoutBraces));
        return other.call("POST", path, fields);
    }

    // "İşçilik ekle" on the work order `id`, 2 hours of "Ek pompa montajı"
    // at 650 TL, checked: its review shown.
    bool labourReviewed(const QString &id)
    {
        FieldController *field = backend()->field();
        if (!openWorkSection(id, 3) || !press(QStringLiteral("workLaborNew"))
            || !fill(QStringLiteral("workEntry_description"), QStringLiteral("Ek pompa montajı"))
            || !fill(QStringLiteral("workEntry_quantity"), QStringLiteral("2"))
            || !fill(QStringLiteral("workEntry_reason"), QStringLiteral("Sahada ek pompa montajı"))
            || !fill(QStringLiteral("workEntryPricingPrice"), QStringLiteral("650")))
            return false;
        if (!press(QStringLiteral("workEntryPreview")) || !idle(field))
            return false;
        return waitShown(QStringLiteral("workReviewConfirm"));
    }

    // The ledger page, an entry of `kind` begun with its vehicle chosen.
    bool ledgerEntryBegun(const char *button)
    {
        show(16);
        if (!press(QStringLiteral("fieldVehicleLedgerTab")) || !idle(backend()->field()))
            return false;
        return press(QLatin1String(button))
            && choose(QStringLiteral("vehicleEntryVehicle"), kMontageVan);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        // The price sheet opens on Öztaş's catalog, bought from Anadolu
        // Elektrik.
        WalkSupport::prepareFixturePages(*m_client);
    }

    void cleanup()
    {
        shotIfFailed();
        closePopups();
    }

    void cleanupTestCase() { m_client.reset(); }

    // SAT/2026/0044 turned into an invoice draft with "Taslağı oluştur":
    // the server makes it and the answer is lost; the page holds the write.
    // Another account then prepares the e-document of that invoice. "Aynı
    // belgeyi kontrol et / tekrar dene" looks at the sale first: it has its
    // invoice, so nothing goes again. The page names that invoice, says
    // that whose send made it is not known, and opens it on the person's
    // word, with the e-document it has now, never an offer to prepare one
    // again. One invoice of the sale stands.
    void invoiceMadeThenAnotherPreparesItsEDocument()
    {
        BusinessController *business = backend()->business();
        const QString path = QStringLiteral("/api/v1/sales/sat-0044/invoice");
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QSet<QString> before = invoices(other);
        QVERIFY(openSale(QStringLiteral("sat-0044")));
        const int sentBefore = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("invoiceSaleButton")));
        QVERIFY(opened("invoiceSaleConfirm"));
        QVERIFY(m_client->press(inPopup("invoiceSaleConfirm", "invoiceSaleConfirmButton")));
        QTRY_VERIFY(sent("POST", path) == sentBefore + 1 && !business->busy());
        QVERIFY(business->pending());
        m_client->settle();
        shot(QStringLiteral("invoice-held.png"));

        const QSet<QString> made = invoices(other) - before;
        QCOMPARE(made.size(), 1);
        const QString invoice = *made.cbegin();
        const QString number = other.call("GET", QStringLiteral("/api/v1/sales/") + invoice)
                                   .data.toObject()
                                   .value(QStringLiteral("document_no"))
                                   .toString();
        QVERIFY(!number.isEmpty());
        const ApiResult prepared
            = other.call("POST", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoice),
                { { "kind", "EARSIV" }, { "receiver_alias", QJsonValue::Null } });
        QVERIFY2(prepared.ok, qPrintable(prepared.message));

        QVERIFY(press(QStringLiteral("retrySaleButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!business->busy() && !business->pending(), 15000);
        m_client->settle();
        QCOMPARE(sent("POST", path), sentBefore + 1);
        const QString told = banner("salesBanner");
        QVERIFY2(
            told.contains(number) && told.contains(QStringLiteral("bilinmiyor")), qPrintable(told));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("invoice-found-before-resend.png"));
        QVERIFY(press(QStringLiteral("openSaleInvoiceButton")));
        QTRY_COMPARE(business->document().value(QStringLiteral("id")).toString(), invoice);
        QVERIFY(idle(business));
        m_client->settle();
        QCOMPARE(business->document().value(QStringLiteral("id")).toString(), invoice);
        QCOMPARE(invoices(other) - before, made);
        // The e-document as the server holds it now, sent from here only
        // after the person's own confirmation.
        QTRY_COMPARE(business->eDocument().value(QStringLiteral("status")).toString(),
            QStringLiteral("PREPARED"));
        QCOMPARE(business->eDocument().value(QStringLiteral("kind")).toString(),
            QStringLiteral("EARSIV"));
        QVERIFY(!shown(QStringLiteral("prepareEDocumentButton"))
            || !shown(QStringLiteral("prepareEDocumentButton"))->isEnabled());
        QVERIFY(shown(QStringLiteral("eDocumentCard")));
        const QString said = banner("salesBanner");
        QVERIFY2(!said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
        QCOMPARE(sent("POST", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoice)), 1);
        QVERIFY(WalkSupport::scrollToTop(shown(QStringLiteral("eDocumentCard"))));
        m_client->settle();
        shot(QStringLiteral("invoice-with-their-e-document.png"));
    }

    // SAT/2026/0044 has a receipt another account prepared for cash. The
    // person cancels it with "Gönderilmemiş hazırlığı iptal et": the server
    // cancels it and the answer is lost. The page reads the receipt again
    // and shows it cancelled, without saying whose cancel that was, and
    // offers no second cancel. Another account then prepares the sale's
    // receipt for card: opened again, the sale shows that receipt, and
    // nothing was cancelled twice.
    void receiptCancelledThenAnotherPreparesIt()
    {
        PosController *pos = backend()->pos();
        const QString sale = QStringLiteral("/api/v1/sales/sat-0044/pos-receipt");
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const ApiResult theirs = other.call("POST", sale, { { "payment", "CASH" } });
        QVERIFY2(theirs.ok, qPrintable(theirs.message));
        const QString cancel = QStringLiteral("/api/v1/pos/receipts/%1/cancel")
                                   .arg(theirs.data.toObject().value("id").toString());
        QVERIFY(openSale(QStringLiteral("sat-0044")));
        QCOMPARE(
            pos->receipt().value(QStringLiteral("status")).toString(), QStringLiteral("PREPARED"));
        m_client->settle();
        m_server.server().hangUpOnce("POST", cancel);
        QVERIFY(press(QStringLiteral("posCancelPreparedButton")));
        QTRY_VERIFY(sent("POST", cancel) == 1 && !pos->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!pos->busy()
                && pos->receipt().value(QStringLiteral("status")).toString()
                    == QStringLiteral("CANCELLED"),
            15000);
        m_client->settle();
        const QString said = banner("posReceiptBanner");
        QVERIFY2(said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("iptal edildi.")), qPrintable(said));
        QVERIFY(!shown(QStringLiteral("posCancelPreparedButton")));
        QVERIFY(WalkSupport::scrollToTop(shown(QStringLiteral("posReceiptHeading"))));
        m_client->settle();
        shot(QStringLiteral("receipt-cancel-checked.png"));

        const ApiResult again = other.call("POST", sale, { { "payment", "CARD" } });
        QVERIFY2(again.ok, qPrintable(again.message));
        QVERIFY(openSale(QStringLiteral("sat-0041")));
        QVERIFY(openSale(QStringLiteral("sat-0044")));
        QCOMPARE(
            pos->receipt().value(QStringLiteral("status")).toString(), QStringLiteral("PREPARED"));
        QCOMPARE(
            pos->receipt().value(QStringLiteral("payment")).toString(), QStringLiteral("CARD"));
        QCOMPARE(sent("POST", cancel), 1);
        m_client->settle();
        QVERIFY(WalkSupport::scrollToTop(waitShown(QStringLiteral("posReceiptHeading"))));
        m_client->settle();
        shot(QStringLiteral("receipt-theirs-opened.png"));
    }

    // Anadolu Elektrik's discount typed as 45 and saved: the server stores
    // it and the answer is lost; the sheet holds the save. Another account
    // then sets the discount to 47,5. The retry is answered by its key with
    // the discount as first saved: the sheet says the person's discount was
    // saved and changed since, and shows the 47,5 the server holds now.
    void supplierDiscountSavedThenChangedAgain()
    {
        CatalogController *catalogs = backend()->catalogs();
        const QString path
            = QStringLiteral("/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount");
        show(24);
        QQuickItem *sheet = m_client->page(24);
        QTRY_VERIFY(sheet->property("supplierDataReady").toBool() && !catalogs->busy());
        const int revision = sheet->property("discountRevision").toInt();
        QVERIFY(fill(QStringLiteral("supplierDiscount"), QStringLiteral("45")));
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("saveSupplierDiscountButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1 && !catalogs->busy());
        QVERIFY(catalogs->pending());
        m_client->settle();
        shot(QStringLiteral("discount-held.png"));

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const ApiResult changed = other.call(
            "POST", path, { { "discount_rate", "47.5" }, { "expected_revision", revision + 1 } });
        QVERIFY2(changed.ok, qPrintable(changed.message));

        QVERIFY(press(QStringLiteral("sheetRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("POST", path) == before + 3 && !catalogs->busy(), 15000);
        QTRY_VERIFY(!catalogs->busy() && !catalogs->pending());
        m_client->settle();
        const QString said = catalogs->message();
        QVERIFY2(
            said.contains(QStringLiteral("başka bir işlemle yeniden değişti")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("%47,5")), qPrintable(said));
        QTRY_VERIFY(shown(QStringLiteral("storedDiscount"))
                        ->property("text")
                        .toString()
                        .contains(QStringLiteral("47,5")));
        QCOMPARE(sent("POST", path), before + 3);
        shot(QStringLiteral("discount-changed-again.png"));
    }

    // Anadolu Elektrik's discount typed as 44 and saved: the server fails
    // the save with nothing stored, and the sheet holds it. Another account
    // sets the discount to 46 meanwhile. Sent again by its key, the save is
    // refused as a conflict: the discount read again counts that one change
    // and lacks the 44, so the sheet says the edit was not saved, keeps the
    // 44 in its field and shows the 46 the server holds now.
    void supplierDiscountRefusedAfterAnotherChange()
    {
        CatalogController *catalogs = backend()->catalogs();
        const QString path
            = QStringLiteral("/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount");
        show(24);
        QQuickItem *sheet = m_client->page(24);
        QTRY_VERIFY(sheet->property("supplierDataReady").toBool() && !catalogs->busy());
        const int revision = sheet->property("discountRevision").toInt();
        QVERIFY(fill(QStringLiteral("supplierDiscount"), QStringLiteral("44")));
        const int before = sent("POST", path);
        m_server.failOnce("POST", path);
        QVERIFY(press(QStringLiteral("saveSupplierDiscountButton")));
        QTRY_VERIFY(sent("POST", path) == before + 1 && !catalogs->busy());
        QVERIFY(catalogs->pending());

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const ApiResult changed = other.call(
            "POST", path, { { "discount_rate", "46" }, { "expected_revision", revision } });
        QVERIFY2(changed.ok, qPrintable(changed.message));

        QVERIFY(press(QStringLiteral("sheetRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("POST", path) == before + 3 && !catalogs->busy(), 15000);
        QTRY_VERIFY(!catalogs->busy() && !catalogs->pending());
        m_client->settle();
        const QString said = catalogs->message();
        QVERIFY2(said.contains(QStringLiteral("İskontonuz kaydedilmedi")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("%46")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
        QCOMPARE(shown(QStringLiteral("supplierDiscount"))->property("text").toString(),
            QStringLiteral("44"));
        QTRY_VERIFY(shown(QStringLiteral("storedDiscount"))
                        ->property("text")
                        .toString()
                        .contains(QStringLiteral("46")));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(said), qPrintable(texts));
        // The rows take the discount the sheet shows.
        for (const QVariant &row : catalogs->data().value(QStringLiteral("items")).toList())
            QCOMPARE(row.toMap().value(QStringLiteral("discount_rate")).toString(),
                catalogs->data().value(QStringLiteral("supplier_discount_rate")).toString());
        QCOMPARE(sent("POST", path), before + 3);
        shot(QStringLiteral("discount-not-saved.png"));

        // "Fiyatları hesapla" would save the 44 on its way, over the 46
        // told: it asks first, on its safe answer, and saves nothing.
        QQuickItem *calculate = waitShown(QStringLiteral("previewSupplierPricesButton"));
        QVERIFY(calculate);
        QTRY_VERIFY(calculate->isEnabled());
        QVERIFY(press(QStringLiteral("previewSupplierPricesButton")));
        QVERIFY(opened("discountConflictDialog"));
        QTRY_VERIFY(inPopup("discountConflictDialog", "discountConflictCancel")->hasActiveFocus());
        const QString asked = inPopup("discountConflictDialog", "discountConflictText")
                                  ->property("text")
                                  .toString();
        QVERIFY2(asked.contains(QStringLiteral("%46")) && asked.contains(QStringLiteral("%44")),
            qPrintable(asked));
        m_client->settle();
        shot(QStringLiteral("discount-asked-before-preview.png"));
        verifyInReach(QStringLiteral("discount-asked-before-preview"));
        key(Qt::Key_Escape);
        QVERIFY(closed("discountConflictDialog"));
        QCOMPARE(sent("POST", path), before + 3);

        // With the 46: the field takes it, and the prices are calculated
        // without a save of the discount.
        const QString previews = QStringLiteral("/api/v1/catalogs/prices/preview");
        const int previewed = sent("POST", previews);
        QVERIFY(press(QStringLiteral("previewSupplierPricesButton")));
        QVERIFY(opened("discountConflictDialog"));
        QVERIFY(m_client->press(inPopup("discountConflictDialog", "discountConflictTheirs")));
        QVERIFY(closed("discountConflictDialog"));
        QTRY_VERIFY(sent("POST", previews) == previewed + 1 && !catalogs->busy());
        QCOMPARE(sent("POST", path), before + 3);
        QCOMPARE(shown(QStringLiteral("supplierDiscount"))->property("text").toString(),
            catalogs->data().value(QStringLiteral("supplier_discount_rate")).toString());
        QVERIFY(shown(QStringLiteral("supplierDiscount"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("46")));

        // The 44 typed again and chosen on the question: saved over the 46
        // with the revision the sheet shows, then calculated.
        QVERIFY(fill(QStringLiteral("supplierDiscount"), QStringLiteral("44")));
        QVERIFY(press(QStringLiteral("previewSupplierPricesButton")));
        QVERIFY(opened("discountConflictDialog"));
        QVERIFY(m_client->press(inPopup("discountConflictDialog", "discountConflictMine")));
        QTRY_VERIFY(sent("POST", path) == before + 4);
        QTRY_VERIFY(sent("POST", previews) == previewed + 2 && !catalogs->busy());
        QTRY_VERIFY(shown(QStringLiteral("storedDiscount"))
                        ->property("text")
                        .toString()
                        .contains(QStringLiteral("44")));
        QVERIFY(catalogs->discountConflict().isEmpty());
    }

    // A work order moved to "Beklemede" with its reason: the server stores
    // the status and the answer is lost; the dialog holds it with its
    // retry. Another account then moves the order on to "Devam ediyor". The
    // retry is answered by its key with the status as first saved: the
    // page says the status was saved and changed since, and shows the
    // order as it stands now, never the status the answer replayed.
    void workStatusSavedThenChangedAgain()
    {
        FieldController *field = backend()->field();
        const QString id = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
        const QString work = QStringLiteral("/api/v1/field/work-orders/") + id;
        const QString path = work + QStringLiteral("/status");
        QQuickItem *orders = openWorkSection(id, 1);
        QVERIFY(orders);
        QMetaObject::invokeMethod(orders, "askStatus", Q_ARG(QVariant, QStringLiteral("WAITING")));
        QVERIFY(opened("workStatusDialog"));
        QVERIFY(fill(QStringLiteral("workStatusReason"), QStringLiteral("Parça bekleniyor")));
        const int before = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        clickMiddle(inPopup("workStatusDialog", "workStatusSave"));
        QTRY_VERIFY(sent("POST", path) == before + 1 && field->pending() && !field->busy());
        shot(QStringLiteral("work-status-held.png"));

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QJsonObject stored = other.call("GET", work).data.toObject();
        QCOMPARE(stored.value("status").toString(), QStringLiteral("WAITING"));
        const ApiResult moved = other.call("POST", path,
            { { "status", "IN_PROGRESS" }, { "reason", "Parça geldi" },
                { "expected_revision", stored.value("revision") } });
        QVERIFY2(moved.ok, qPrintable(moved.message));

        clickMiddle(inPopup("workStatusDialog", "workStatusRetry"));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("POST", path) == before + 3 && !field->pending() && !field->busy(), 15000);
        QVERIFY(idle(field));
        m_client->settle();
        QTRY_COMPARE(field->workOrder().value(QStringLiteral("status")).toString(),
            QStringLiteral("IN_PROGRESS"));
        QCOMPARE(field->workOrder().value(QStringLiteral("revision")).toInt(),
            stored.value("revision").toInt() + 1);
        const QString said = field->message();
        QVERIFY2(
            said.contains(QStringLiteral("başka bir işlemle yeniden değişti")), qPrintable(said));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(said), qPrintable(texts));
        QCOMPARE(sent("POST", path), before + 3);
        shot(QStringLiteral("work-status-changed-again.png"));
    }

    // "Günlük puantaj" of a paid leave day for the first employee, checked
    // and confirmed: the server keeps it and the answer is lost; the page
    // holds it with its retry. Another account then voids that attendance.
    // The retry is answered by its key with the attendance as first kept:
    // the page says it was saved and changed since, and the attendance
    // history shows it void; it is kept once.
    void attendanceSavedThenVoidedByAnother()
    {
        HrController *hr = backend()->hr();
        const QString path = QStringLiteral("/api/v1/hr/attendance");
        m_client->showSlot(11);
        QTRY_VERIFY(!hr->busy() && !hr->property("employees").toList().isEmpty());
        const QVariantMap employee = hr->property("employees").toList().constFirst().toMap();
        const QString list = path + QStringLiteral("?employee_id=")
            + employee.value(QStringLiteral("id")).toString();
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const auto kept = [&other, &list] {
            QSet<QString> ids;
            for (const QJsonValue &row :
                other.call("GET", list).data.toObject().value("items").toArray())
                ids.insert(row.toObject().value("id").toString());
            return ids;
        };
        const QSet<QString> before = kept();
        QVERIFY(press(QStringLiteral("hrActionsButton")));
        QVERIFY(press(QStringLiteral("hrTask4")));
        QVERIFY(choose(QStringLiteral("hrOperationEmployeePicker"), employee));
        QVERIFY(idle(hr));
        QVERIFY(pick(QStringLiteral("hrAttendance_status"), QStringLiteral("Ücretli izin")));
        QVERIFY(fill(QStringLiteral("hrAttendance_note"), QStringLiteral("Yıllık izin")));
        QVERIFY(press(QStringLiteral("previewHrOperation")));
        QVERIFY(idle(hr));
        QVERIFY(waitShown(QStringLiteral("postHrOperation")));
        const int sentBefore = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("postHrOperation")));
        QTRY_VERIFY(sent("POST", path) == sentBefore + 1 && !hr->busy());
        QVERIFY(hr->pending());
        m_client->settle();
        shot(QStringLiteral("attendance-held.png"));

        const QSet<QString> made = kept() - before;
        QCOMPARE(made.size(), 1);
        const QString id = *made.cbegin();
        const ApiResult voided
            = other.call("POST", QStringLiteral("/api/v1/hr/attendance/%1/void").arg(id),
                { { "reason", "İzin onaylanmadı" } });
        QVERIFY2(voided.ok, qPrintable(voided.message));

        QVERIFY(press(QStringLiteral("retryHrButton")));
        QTRY_VERIFY_WITH_TIMEOUT(sent("POST", path) == sentBefore + 2 && !hr->busy(), 15000);
        QVERIFY(idle(hr));
        m_client->settle();
        QTRY_VERIFY(banner("hrBanner").contains(QStringLiteral("başka bir işlemle")));
        const QString said = banner("hrBanner");
        QVERIFY2(said.contains(QStringLiteral("iptal")), qPrintable(said));
        QVERIFY(!hr->pending());
        QCOMPARE(kept() - before, made);
        bool shownVoid = false;
        for (const QVariant &row : hr->attendance()) {
            if (row.toMap().value(QStringLiteral("id")).toString() == id)
                shownVoid = row.toMap().value(QStringLiteral("is_void")).toBool();
        }
        QVERIFY(shownVoid);
        // The result of the posting no longer shows as a plain success.
        QQuickItem *card = waitShown(QStringLiteral("hrResultCard"));
        QVERIFY(card);
        QCOMPARE(card->property("severity").toString(), QStringLiteral("warning"));
        QCOMPARE(card->property("nextStep").toString(), said);
        QCOMPARE(sent("POST", path), sentBefore + 2);
        shot(QStringLiteral("attendance-voided-by-another.png"));
    }

    // "Yakıt ekle" on the montage van, 1840,25 TL and 38,5 L on receipt
    // FİŞ-44120, checked and confirmed: the server books it and the answer
    // is lost; the entry dialog holds it with its retry. Another account
    // then corrects that receipt with a reversal. "Aynı kaydı kontrol et /
    // tekrar dene" is answered by its key with the entry as first booked:
    // the page says the entry was saved and corrected since, and its details
    // show it corrected, offering no second reversal. It is booked once.
    void fuelEntrySavedThenReversedByAnother()
    {
        FieldController *field = backend()->field();
        const QString path = QStringLiteral("/api/v1/field/vehicle-entries");
        const QString van = kMontageVan.value("id").toString();
        QVERIFY(ledgerEntryBegun("vehicleLedgerAddFuel"));
        // The business day, as the server told it when the page was shown.
        const QString day = field->today();
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QSet<QString> before = ledger(other, van, day);
        QVERIFY(fill(QStringLiteral("vehicleEntry_occurred_on"), day));
        QVERIFY(fill(QStringLiteral("vehicleEntry_amount_total"), QStringLiteral("1840,25")));
        QVERIFY(fill(QStringLiteral("vehicleEntry_liters"), QStringLiteral("38,5")));
        QVERIFY(fill(QStringLiteral("vehicleEntry_document_no"), QStringLiteral("FİŞ-44120")));
        QVERIFY(press(QStringLiteral("vehicleEntryPreview")));
        QVERIFY(idle(field));
        QVERIFY2(waitShown(QStringLiteral("vehicleEntryConfirm")), qPrintable(field->message()));
        const int sentBefore = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("vehicleEntryConfirm")));
        QTRY_VERIFY(sent("POST", path) == sentBefore + 1 && field->pending() && !field->busy());
        m_client->settle();
        shot(QStringLiteral("fuel-entry-held.png"));

        const QSet<QString> made = ledger(other, van, day) - before;
        QCOMPARE(made.size(), 1);
        const QString entry = *made.cbegin();
        const ApiResult reversed = otherLedgerEntry(other,
            { { "kind", "REVERSE" }, { "vehicle_id", van }, { "reversal_of_id", entry },
                { "note", "Fiş başka araca aitti" } });
        QVERIFY2(reversed.ok, qPrintable(reversed.message));

        clickMiddle(inPopup("vehicleEntryDialog", "vehicleEntryRetry"));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("POST", path) == sentBefore + 3 && !field->pending() && !field->busy(), 15000);
        QVERIFY(idle(field));
        m_client->settle();
        QVERIFY(opened("vehicleEntryDetails"));
        QTRY_VERIFY(field->message().contains(QStringLiteral("başka bir işlemle")));
        const QString said = field->message();
        QVERIFY2(said.contains(QStringLiteral("ters kayıtla düzeltildi")), qPrintable(said));
        QVERIFY2(!said.startsWith(QStringLiteral("Saha kaydı kaydedildi")), qPrintable(said));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(said), qPrintable(texts));
        QVERIFY2(texts.contains(QStringLiteral("TERS KAYITLA DÜZELTİLDİ")), qPrintable(texts));
        // The details of the entry say it where the person reads them.
        QTRY_COMPARE(popup("vehicleEntryDetails")->property("note").toString(), said);
        QCOMPARE(popup("vehicleEntryDetails")->property("severity").toString(),
            QStringLiteral("warning"));
        QQuickItem *again = inPopup("vehicleEntryDetails", "vehicleEntryReverse");
        QVERIFY(!again || !again->isVisible());
        // The person's entry, booked once.
        QCOMPARE(ledger(other, van, day) - before, made);
        QCOMPARE(sent("POST", path), sentBefore + 3);
        shot(QStringLiteral("fuel-entry-reversed-by-another.png"));
    }

    // "İşçilik ekle" on the kombi work order, 2 hours of "Ek pompa montajı"
    // at 650 TL, checked and confirmed: the server books it and the answer
    // is lost; the entry dialog holds it with its retry. Another account
    // then reverses that labour entry. "Aynı kaydı kontrol et / tekrar dene"
    // is answered by its key with the entry as first booked: the page says
    // the entry was saved and corrected since, and lists it corrected. It is
    // booked once.
    void labourEntrySavedThenReversedByAnother()
    {
        FieldController *field = backend()->field();
        const QString id = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
        const QString work = QStringLiteral("/api/v1/field/work-orders/") + id;
        const QString path = work + QStringLiteral("/entries");
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QSet<QString> before = workEntries(other, work);
        QVERIFY(labourReviewed(id));
        const int sentBefore = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("workReviewConfirm")));
        QTRY_VERIFY(sent("POST", path) == sentBefore + 1 && field->pending() && !field->busy());
        m_client->settle();
        shot(QStringLiteral("labour-entry-held.png"));

        const QSet<QString> made = workEntries(other, work) - before;
        QCOMPARE(made.size(), 1);
        const QString entry = *made.cbegin();
        const ApiResult reversed = otherWorkEntry(other, work,
            { { "action", "REVERSE" }, { "reason", "Pompa garanti kapsamında" },
                { "dispatch_id", QJsonValue::Null }, { "quantity", "1" },
                { "reversal_of_id", entry } });
        QVERIFY2(reversed.ok, qPrintable(reversed.message));

        clickMiddle(inPopup("workEntryDialog", "workEntryRetry"));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("POST", path) == sentBefore + 3 && !field->pending() && !field->busy(), 15000);
        QVERIFY(idle(field));
        m_client->settle();
        QVERIFY(closed("workEntryDialog"));
        QTRY_VERIFY(field->message().contains(QStringLiteral("başka bir işlemle")));
        const QString said = field->message();
        QVERIFY2(said.contains(QStringLiteral("ters kayıtla düzeltildi")), qPrintable(said));
        QTRY_COMPARE(banner("workBanner"), said);
        // The list shows the entry corrected, beside the reversal.
        bool corrected = false;
        for (const QVariant &row : field->workRecords().value(QStringLiteral("items")).toList()) {
            if (row.toMap().value(QStringLiteral("id")).toString() == entry)
                corrected = row.toMap().value(QStringLiteral("reversed")).toBool();
        }
        QVERIFY(corrected);
        // The work order as it stands now, after the other account's reversal.
        QCOMPARE(field->workOrder().value(QStringLiteral("revision")).toInt(),
            other.call("GET", work).data.toObject().value("revision").toInt());
        QCOMPARE(workEntries(other, work) - before, made);
        QCOMPARE(sent("POST", path), sentBefore + 3);
        shot(QStringLiteral("labour-entry-reversed-by-another.png"));
    }

    // "İşçilik ekle" on the kombi work order, checked and confirmed: the
    // server fails it with nothing booked, and the entry dialog holds it.
    // Another account books labour on the same order meanwhile. Sent again
    // by its key, the entry is refused: the order changed. The dialog says
    // the server's refusal and never that the entry was saved, keeps what
    // the person typed, and only the other account's entry is booked.
    void labourEntryRefusedAfterAnotherEntry()
    {
        FieldController *field = backend()->field();
        const QString id = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
        const QString work = QStringLiteral("/api/v1/field/work-orders/") + id;
        const QString path = work + QStringLiteral("/entries");
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QSet<QString> before = workEntries(other, work);
        QVERIFY(labourReviewed(id));
        const int sentBefore = sent("POST", path);
        m_server.failOnce("POST", path);
        QVERIFY(press(QStringLiteral("workReviewConfirm")));
        QTRY_VERIFY(sent("POST", path) == sentBefore + 1 && field->pending() && !field->busy());

        const ApiResult theirs = otherWorkEntry(other, work,
            { { "action", "LABOR" }, { "reason", "Servis çıkış ücreti" },
                { "dispatch_id", QJsonValue::Null }, { "quantity", "1" },
                { "description", "Servis çıkışı" }, { "unit", "adet" }, { "unit_price_net", "400" },
                { "discount_rate", "0" }, { "tax_rate_id", QJsonValue::Null },
                { "billable", true } });
        QVERIFY2(theirs.ok, qPrintable(theirs.message));
        const QString their
            = theirs.data.toObject().value("entry").toObject().value("id").toString();

        clickMiddle(inPopup("workEntryDialog", "workEntryRetry"));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("POST", path) == sentBefore + 3 && !field->pending() && !field->busy(), 15000);
        QVERIFY(idle(field));
        m_client->settle();
        const QString said = field->message();
        QVERIFY(field->failed());
        QVERIFY2(said.contains(QStringLiteral("değişti")), qPrintable(said));
        // Never told saved; told not saved, as the refused key proves.
        QVERIFY2(!said.contains(QStringLiteral("kaydedildi"))
                && !said.contains(QStringLiteral("kaydedilmiş")),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
        // The person's entry, as typed, in the dialog that says so.
        QVERIFY(opened("workEntryDialog"));
        QCOMPARE(shown(QStringLiteral("workEntry_description"))->property("text").toString(),
            QStringLiteral("Ek pompa montajı"));
        QCOMPARE(shown(QStringLiteral("workEntry_quantity"))->property("text").toString(),
            QStringLiteral("2"));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(said), qPrintable(texts));
        QCOMPARE(workEntries(other, work) - before, QSet<QString> { their });
        QCOMPARE(sent("POST", path), sentBefore + 3);
        shot(QStringLiteral("labour-entry-refused.png"));

        // Checked again from the same dialog, the entry goes on the order as
        // it stands now: the edit is not lost to the other account's entry.
        QVERIFY(press(QStringLiteral("workEntryPreview")));
        QVERIFY(idle(field));
        QVERIFY2(waitShown(QStringLiteral("workReviewConfirm")), qPrintable(field->message()));
        QCOMPARE(sent("POST", path), sentBefore + 3);
    }

    // Another account books fuel for the montage van; the person opens it
    // from the ledger and corrects it with "Ters kayıtla düzelt", a reason,
    // the check and the confirmation: the server books the reversal and the
    // answer is lost. Another account then books a toll for the same van.
    // The retry is answered by its key with the reversal as first booked:
    // the page says it was saved and shows it, the corrected receipt is
    // reversed once, and the toll is left as it is.
    void fuelReversalSavedThenAnotherEntry()
    {
        FieldController *field = backend()->field();
        const QString path = QStringLiteral("/api/v1/field/vehicle-entries");
        const QString van = kMontageVan.value("id").toString();
        show(16);
        QVERIFY(press(QStringLiteral("fieldVehicleLedgerTab")));
        QVERIFY(idle(field));
        // The last day of the period the ledger shows.
        const QString day
            = waitShown(QStringLiteral("vehicleLedgerPage"))->property("endDate").toString();
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const ApiResult fuel = otherLedgerEntry(other,
            { { "kind", "FUEL" }, { "vehicle_id", van }, { "work_order_id", QJsonValue::Null },
                { "occurred_on", day }, { "note", "" }, { "amount_total", "910.00" },
                { "merchant", "Shell Ataşehir" }, { "document_no", "FİŞ-55031" },
                { "liters", "19.000" }, { "start_km", QJsonValue::Null } });
        QVERIFY2(fuel.ok, qPrintable(fuel.message));
        const QString receipt
            = fuel.data.toObject().value("entry").toObject().value("id").toString();
        // The ledger shown again lists it.
        QVERIFY(press(QStringLiteral("fieldOrdersTab")));
        QVERIFY(press(QStringLiteral("fieldVehicleLedgerTab")));
        QVERIFY(idle(field));
        int row = -1;
        QTRY_VERIFY([&] {
            const QVariantList rows = field->directory().value(QStringLiteral("items")).toList();
            for (int i = 0; i < rows.size(); ++i) {
                if (rows.at(i).toMap().value(QStringLiteral("id")).toString() == receipt)
                    row = i;
            }
            return row >= 0;
        }());

        QVERIFY(press(QStringLiteral("vehicleLedgerTableOpen%1").arg(row)));
        QVERIFY(opened("vehicleEntryDetails"));
        QVERIFY(press(QStringLiteral("vehicleEntryReverse")));
        QVERIFY(fill(QStringLiteral("vehicleEntry_note"), QStringLiteral("Fiş iki kez girildi")));
        QVERIFY(press(QStringLiteral("vehicleEntryPreview")));
        QVERIFY(idle(field));
        QVERIFY2(waitShown(QStringLiteral("vehicleEntryConfirm")), qPrintable(field->message()));
        const int sentBefore = sent("POST", path);
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("vehicleEntryConfirm")));
        QTRY_VERIFY(sent("POST", path) == sentBefore + 1 && field->pending() && !field->busy());
        m_client->settle();
        shot(QStringLiteral("fuel-reversal-held.png"));

        const ApiResult toll = otherLedgerEntry(other,
            { { "kind", "TOLL" }, { "vehicle_id", van }, { "work_order_id", QJsonValue::Null },
                { "occurred_on", day }, { "note", "" }, { "amount_total", "65.00" },
                { "merchant", "Osmangazi Köprüsü" }, { "document_no", "OGS-7712" } });
        QVERIFY2(toll.ok, qPrintable(toll.message));

        clickMiddle(inPopup("vehicleEntryDialog", "vehicleEntryRetry"));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("POST", path) == sentBefore + 3 && !field->pending() && !field->busy(), 15000);
        QVERIFY(idle(field));
        m_client->settle();
        QVERIFY(opened("vehicleEntryDetails"));
        const QString said = field->message();
        QVERIFY2(!field->failed(), qPrintable(said));
        QVERIFY2(said.startsWith(QStringLiteral("Saha kaydı kaydedildi")), qPrintable(said));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("DÜZELTME KAYDI")), qPrintable(texts));
        QVERIFY2(texts.contains(QStringLiteral("-910.00")), qPrintable(texts));
        QQuickItem *again = inPopup("vehicleEntryDetails", "vehicleEntryReverse");
        QVERIFY(!again || !again->isVisible());
        // The receipt reversed once; the toll as the other account booked it.
        // The reversal is booked on the server's business day.
        int reversals = 0;
        QJsonArray rows;
        for (const QString &on : QSet<QString> { day, field->today() }) {
            for (const QJsonValue &listed :
                other
                    .call("GET",
                        path
                            + QStringLiteral("?vehicle_id=%1&start_date=%2&end_date=%2"
                                             "&page=1&page_size=100")
                                  .arg(van, on))
                    .data.toObject()
                    .value("items")
                    .toArray())
                rows.append(listed);
        }
        const QString tollId
            = toll.data.toObject().value("entry").toObject().value("id").toString();
        for (const QJsonValue &listed : rows) {
            const QJsonObject entry = listed.toObject();
            reversals += entry.value("reversal_of_id").toString() == receipt ? 1 : 0;
            if (entry.value("id").toString() == receipt)
                QVERIFY(entry.value("reversed").toBool());
            if (entry.value("id").toString() == tollId)
                QVERIFY(!entry.value("reversed").toBool());
        }
        QCOMPARE(reversals, 1);
        QCOMPARE(sent("POST", path), sentBefore + 3);
        shot(QStringLiteral("fuel-reversal-saved.png"));
    }
};

QTEST_MAIN(TestLostAnswerDocumentScreens)
#include "tst_lostanswerdocumentscreens.moc"
