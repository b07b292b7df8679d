#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "DocumentsController.h"
#include "FinanceController.h"
#include "OtherComputer.h"
#include "PosController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <functional>

// Writes refused because another account came first, on their first send
// or sent again after an answer that did not come, in the main window
// against the development server, on a real display. The page reads the
// record the write was for, judges the earlier send by it, shows the record
// as it stands and offers only what that allows: a quote revision stored by
// its first send and refused when sent again; a cheque cleared by another
// account under the person's deposit; a receipt another account reversed;
// a sale another account invoiced, refused or found before the invoice goes
// again. Nothing is sent twice. The pictures are written to
// test-artifacts/refused-resends/ in the build folder.
class TestRefusedResendScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestRefusedResendScreens()
        : WalkSupport::WindowFixture("refused-resends")
    {
    }

private:
    // The requests for `method` `path` so far, the other account's included.
    int sent(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

    // The sale `id` open on the sales page, with its receipt read.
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

    // The invoices of the sales list now, by id.
    static QSet<QString> invoices(OtherComputer &other)
    {
        QSet<QString> ids;
        const QJsonArray items
            = other
                  .call("GET",
                      QStringLiteral("/api/v1/sales?search=&page=1&page_size=100&kind=INVOICE"))
                  .data.toObject()
                  .value(QStringLiteral("items"))
                  .toArray();
        for (const QJsonValue &item : items)
            ids.insert(item.toObject().value(QStringLiteral("id")).toString());
        return ids;
    }

    // A sale of Anadolu Yapı Market made by another account, saved: its id.
    static QString saleByAnother(OtherComputer &other)
    {
        QJsonObject sale { { "kind", "SALE" }, { "allow_negative_stock", true },
            { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" }, { "title", "Kablo" },
            { "notes", QJsonValue() },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
            { "lines",
                QJsonArray {
                    QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                        { "quantity", "2" }, { "unit_price_net", "30.0000" },
                        { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } } } } };
        const ApiResult calculated
            = other.call("POST", QStringLiteral("/api/v1/sales/calculate"), sale);
        if (!calculated.ok)
            return {};
        sale.insert("expected_hash", calculated.data.toObject().value("expected_hash"));
        sale.insert("idempotency_key", QStringLiteral("diger-satis-1"));
        const ApiResult saved = other.call("POST", QStringLiteral("/api/v1/sales"), sale);
        return saved.ok ? saved.data.toObject().value(QStringLiteral("id")).toString() : QString();
    }

    // Anadolu Yapı Market's card as the customer list of the cards in use
    // (`active`), or of those archived, holds it; empty when not there.
    static QJsonObject customerCard(OtherComputer &other, bool active)
    {
        const QJsonArray items
            = other
                  .call("GET",
                      QStringLiteral("/api/v1/customers?search=Anadolu&page=1&is_active=%1")
                          .arg(active ? QStringLiteral("true") : QStringLiteral("false")))
                  .data.toObject()
                  .value(QStringLiteral("items"))
                  .toArray();
        for (const QJsonValue &item : items) {
            if (item.toObject().value(QStringLiteral("id")).toString()
                == QLatin1String("cus-anadolu"))
                return item.toObject();
        }
        return {};
    }

    // The finance page's list of cheques and notes, outside any account.
    bool instrumentsListed()
    {
        FinanceController *finance = backend()->finance();
        m_client->showSlot(20);
        QQuickItem *page = m_client->page(20);
        if (!WalkSupport::listShown(finance))
            return false;
        if (page->property("section").toString() != QLatin1String("instruments")
            && !press(QStringLiteral("financeTab_instruments")))
            return false;
        return TestSupport::waitUntil([&] {
            return !finance->busy()
                && page->property("section").toString() == QLatin1String("instruments");
        }) && WalkSupport::listShown(finance);
    }

    // The row of `id` in the finance list, or -1.
    int financeRow(const QString &id) const
    {
        const QVariantList rows
            = backend()->finance()->listing().value(QStringLiteral("items")).toList();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")).toString() == id)
                return i;
        }
        return -1;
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
    }

    void cleanupTestCase() { m_client.reset(); }

    // TKL-2026-0042's title changed and saved: the server stores the
    // revision and the answer is lost; the page holds the save. Another
    // account then archives the quote's customer. "Aynı teklifi yeniden
    // dene" is refused (422: the server checks the customer before the
    // revision): the page reads the quote, finds the revision holding the
    // person's title, and tells the save as saved, with the quote as it is.
    void quoteSavedThenItsCustomerArchived()
    {
        CommerceController *commerce = backend()->commerce();
        const QString path = QStringLiteral("/api/v1/quotes/tkl-0042");
        QVERIFY(openQuoteFromList(QStringLiteral("tkl-0042"), path));
        QTRY_VERIFY(m_client->item(QStringLiteral("quotesPage"))->property("editing").toBool());
        const int base = commerce->quote().value(QStringLiteral("revision")).toInt();
        QQuickItem *title = waitShown(QStringLiteral("quoteTitle"));
        QVERIFY(title);
        const QString mine = title->property("text").toString() + QStringLiteral(" (revize)");
        QVERIFY(fill(QStringLiteral("quoteTitle"), mine));
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(commerce));
        QTRY_VERIFY(!commerce->calculation().value(QStringLiteral("grand_total")).isNull());
        m_server.server().hangUpOnce("PATCH", path);
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY(sent("PATCH", path) == 1 && commerce->pending() && !commerce->busy());
        m_client->settle();
        shot(QStringLiteral("quote-held.png"));

        // Another account archives Anadolu Yapı Market.
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QString customer = QStringLiteral("/api/v1/customers/cus-anadolu");
        const QJsonObject card = customerCard(other, true);
        QVERIFY(!card.isEmpty());
        const ApiResult archived = other.call("PATCH", customer,
            { { "name", card.value(QStringLiteral("name")) }, { "is_active", false },
                { "expected_updated_at", card.value(QStringLiteral("updated_at")) } });
        QVERIFY2(archived.ok, qPrintable(archived.message));
        QVERIFY(!customerCard(other, false).isEmpty());

        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QTRY_VERIFY_WITH_TIMEOUT(
            sent("PATCH", path) == 2 && !commerce->pending() && !commerce->busy(), 15000);
        QVERIFY(idle(commerce));
        m_client->settle();
        const QString said = commerce->message();
        QVERIFY2(said.startsWith(QStringLiteral("Önceki gönderim kaydedilmiş")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
        QVERIFY(!commerce->failed());
        QCOMPARE(commerce->quote().value(QStringLiteral("revision")).toInt(), base + 1);
        QCOMPARE(shown(QStringLiteral("quoteTitle"))->property("text").toString(), mine);
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("Önceki gönderim kaydedilmiş")), qPrintable(texts));
        QCOMPARE(other.call("GET", path).data.toObject().value(QStringLiteral("revision")).toInt(),
            base + 1);
        shot(QStringLiteral("quote-saved-customer-archived.png"));

        // The customer comes back for the documents that follow.
        const QJsonObject now = customerCard(other, false);
        QVERIFY(other
                    .call("PATCH", customer,
                        { { "name", now.value(QStringLiteral("name")) }, { "is_active", true },
                            { "expected_updated_at", now.value(QStringLiteral("updated_at")) } })
                    .ok);
        leaveQuote();
    }

    // ÇEK 4471203 in the portfolio, "Bankaya ver" confirmed: the server
    // fails the operation with nothing stored, and the page holds it.
    // Another account clears the cheque meanwhile. Sent again, the deposit
    // is refused: the list shows the cheque cleared, the page says that it
    // changed under the send and the deposit was not saved, and the cheque's
    // menu offers only what a cleared cheque allows.
    void chequeEventRefusedAfterAnotherClearsIt()
    {
        FinanceController *finance = backend()->finance();
        const QString operations = QStringLiteral("/api/v1/finance/operations");
        QQuickItem *page = m_client->page(20);
        QVERIFY(instrumentsListed());
        int row = financeRow(QStringLiteral("ins-0001"));
        QVERIFY(row >= 0);
        QCOMPARE(finance->listing()
                     .value(QStringLiteral("items"))
                     .toList()
                     .at(row)
                     .toMap()
                     .value(QStringLiteral("status"))
                     .toString(),
            QStringLiteral("PORTFOLIO"));
        QVERIFY(press(QStringLiteral("financeTableOpen%1").arg(row)));
        QVERIFY(opened("financeInstrumentMenu"));
        QVERIFY(idle(finance));
        QVERIFY(press(QStringLiteral("financeInstrumentEvent")));
        QVERIFY(opened("financeEntryDialog"));
        QVERIFY(fill(QStringLiteral("financeForm_description"), QStringLiteral("Bankaya verildi")));
        QVERIFY(press(QStringLiteral("previewFinanceAction")));
        QVERIFY(idle(finance));
        QVERIFY(opened("financeReview"));
        m_server.failOnce("POST", operations);
        const int before = sent("POST", operations);
        QVERIFY(press(QStringLiteral("financeReviewConfirm")));
        QTRY_VERIFY(finance->pending() && !finance->busy());
        QCOMPARE(sent("POST", operations), before + 1);
        closePopups();

        // Another account clears the cheque.
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        QJsonObject clear { { "kind", "INSTRUMENT_EVENT" }, { "entry_date", finance->today() },
            { "description", "Tahsil edildi" }, { "target_id", "ins-0001" },
            { "transition", "CLEAR" }, { "expected_revision", 1 },
            { "idempotency_key", "diger-tahsil-1" } };
        const ApiResult previewed
            = other.call("POST", QStringLiteral("/api/v1/finance/preview"), clear);
        QVERIFY2(previewed.ok, qPrintable(previewed.message));
        clear.insert("expected_hash", previewed.data.toObject().value("expected_hash"));
        QVERIFY2(other.call("POST", operations, clear).ok, "the other account clears the cheque");

        QVERIFY(press(QStringLiteral("financeRetry")));
        QTRY_VERIFY_WITH_TIMEOUT(!finance->pending() && !finance->busy(), 15000);
        QVERIFY(idle(finance));
        m_client->settle();
        // The person's two sends and the other account's clearing.
        QCOMPARE(sent("POST", operations), before + 3);
        const QString said = banner("financeBanner");
        QVERIFY2(said.contains(QStringLiteral("başka bir işlemle değişti; işleminiz kaydedilmedi")),
            qPrintable(said));
        row = financeRow(QStringLiteral("ins-0001"));
        QVERIFY(row >= 0);
        QCOMPARE(finance->listing()
                     .value(QStringLiteral("items"))
                     .toList()
                     .at(row)
                     .toMap()
                     .value(QStringLiteral("status"))
                     .toString(),
            QStringLiteral("CLEARED"));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("Tahsil / ödendi")), qPrintable(texts));
        shot(QStringLiteral("cheque-refused.png"));

        // Its menu offers what a cleared cheque allows: a bounce, no deposit.
        QVERIFY(press(QStringLiteral("financeTableOpen%1").arg(row)));
        QVERIFY(opened("financeInstrumentMenu"));
        QVERIFY(idle(finance));
        QVariantList offered;
        for (const QVariant &transition : page->property("transitions").toList())
            offered << transition.toMap().value(QStringLiteral("value"));
        QCOMPARE(offered, QVariantList { QStringLiteral("BOUNCE") });
        m_client->settle();
        shot(QStringLiteral("cheque-menu-after.png"));
        closePopups();
        QCOMPARE(sent("POST", operations), before + 3);
    }

    // TAH/2026/0007 open in the document centre; another account reverses
    // it. "Makbuz ters kaydı" with a reason is refused (409): the receipt is
    // read again, its card shows the reversal that closes it, and no second
    // reversal is offered.
    void receiptReversalRefusedAfterAnotherReversesIt()
    {
        DocumentsController *documents = backend()->documents();
        show(18);
        QQuickItem *page = m_client->page(18);
        QVERIFY(idle(documents));
        QVERIFY(QMetaObject::invokeMethod(page, "openRecord",
            Q_ARG(QVariant, QStringLiteral("forms")), Q_ARG(QVariant, QStringLiteral("mkb-0007"))));
        QTRY_VERIFY(!documents->busy()
            && documents->document().value(QStringLiteral("id")).toString()
                == QStringLiteral("mkb-0007"));
        QQuickItem *reverse = waitShown(QStringLiteral("reverseAccountingReceipt"));
        QVERIFY(reverse);

        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QString path = QStringLiteral("/api/v1/documents/forms/mkb-0007/reverse");
        const ApiResult theirs = other.call("POST", path,
            { { "reason", "Mükerrer tahsilat" }, { "idempotency_key", "diger-ters-1" } });
        QVERIFY2(theirs.ok, qPrintable(theirs.message));
        const QString closedBy
            = theirs.data.toObject().value(QStringLiteral("reversed_by")).toString();
        QVERIFY(!closedBy.isEmpty());

        QVERIFY(press(QStringLiteral("reverseAccountingReceipt")));
        QVERIFY(opened("accountingReverseDialog"));
        QVERIFY(fill(
            QStringLiteral("accountingReverseReason"), QStringLiteral("Yanlış tutar girildi")));
        QVERIFY(m_client->press(inPopup("accountingReverseDialog", "accountingReverseConfirm")));
        QTRY_VERIFY_WITH_TIMEOUT(!documents->busy() && !documents->pending()
                && documents->document().value(QStringLiteral("reversed_by")).toString()
                    == closedBy,
            15000);
        m_client->settle();
        QCOMPARE(sent("POST", path), 2);
        const QString said = documents->message();
        QVERIFY2(said.contains(QStringLiteral("Makbuz zaten ters kayıtla kapatıldı."))
                && said.contains(closedBy),
            qPrintable(said));
        QVERIFY(!shown(QStringLiteral("reverseAccountingReceipt")));
        const QString texts = shownTexts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(closedBy), qPrintable(texts));
        shot(QStringLiteral("reversal-refused.png"));
    }

    // Invoice from SAT/2026/0044: the request gets a 500 before it reaches
    // the server, and the page holds it. Another account invoices the sale.
    // "Aynı belgeyi kontrol et / tekrar dene" looks at the sale first, finds
    // its invoice, and sends nothing again: the page names the invoice and
    // opens it on the person's word. One invoice of the sale stands.
    void invoiceHeldThenAnotherInvoicesTheSale()
    {
        BusinessController *business = backend()->business();
        const QString path = QStringLiteral("/api/v1/sales/sat-0044/invoice");
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QSet<QString> before = invoices(other);
        QVERIFY(openSale(QStringLiteral("sat-0044")));
        m_server.failOnce("POST", path);
        QVERIFY(press(QStringLiteral("invoiceSaleButton")));
        QVERIFY(opened("invoiceSaleConfirm"));
        QVERIFY(m_client->press(inPopup("invoiceSaleConfirm", "invoiceSaleConfirmButton")));
        QTRY_VERIFY(sent("POST", path) == 1 && business->pending() && !business->busy());
        QCOMPARE(invoices(other), before);

        const ApiResult theirs
            = other.call("POST", path, { { "idempotency_key", "diger-fatura-1" } });
        QVERIFY2(theirs.ok, qPrintable(theirs.message));
        const QString number
            = theirs.data.toObject().value(QStringLiteral("document_no")).toString();
        const QString id = theirs.data.toObject().value(QStringLiteral("id")).toString();

        QVERIFY(press(QStringLiteral("retrySaleButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!business->busy() && !business->pending(), 15000);
        m_client->settle();
        // The person's one send, and the other account's invoice.
        QCOMPARE(sent("POST", path), 2);
        QCOMPARE(invoices(other) - before, QSet<QString> { id });
        const QString said = banner("salesBanner");
        QVERIFY2(
            said.contains(number) && said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Belge kaydedildi")), qPrintable(said));
        QVERIFY(!shown(QStringLiteral("invoiceSaleButton")));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("invoice-found-before-resend.png"));

        QVERIFY(press(QStringLiteral("openSaleInvoiceButton")));
        QTRY_COMPARE(business->document().value(QStringLiteral("id")).toString(), id);
        QVERIFY(idle(business));
        m_client->settle();
        shot(QStringLiteral("invoice-theirs-opened.png"));
    }

    // A sale another account saved and then invoiced, while the person has
    // it open: "Satıştan fatura taslağı oluştur" is refused because the sale
    // has its invoice. The page names that invoice by its number, offers no
    // second one, and opens it on the person's word.
    void invoiceRefusedBecauseTheSaleHasOne()
    {
        BusinessController *business = backend()->business();
        OtherComputer other(m_server.url(), QStringLiteral("yonetici"));
        const QString sale = saleByAnother(other);
        QVERIFY(!sale.isEmpty());
        QVERIFY(openSale(sale));
        const QString path = QStringLiteral("/api/v1/sales/%1/invoice").arg(sale);
        const ApiResult theirs
            = other.call("POST", path, { { "idempotency_key", "diger-fatura-2" } });
        QVERIFY2(theirs.ok, qPrintable(theirs.message));
        const QString number
            = theirs.data.toObject().value(QStringLiteral("document_no")).toString();
        const QString id = theirs.data.toObject().value(QStringLiteral("id")).toString();
        const QSet<QString> before = invoices(other);

        QVERIFY(press(QStringLiteral("invoiceSaleButton")));
        QVERIFY(opened("invoiceSaleConfirm"));
        QVERIFY(m_client->press(inPopup("invoiceSaleConfirm", "invoiceSaleConfirmButton")));
        // The other account's invoice, and the person's refused one.
        QTRY_VERIFY_WITH_TIMEOUT(sent("POST", path) == 2 && !business->busy(), 15000);
        QVERIFY(idle(business));
        m_client->settle();
        QVERIFY(!business->pending());
        QCOMPARE(invoices(other), before);
        const QString said = banner("salesBanner");
        QVERIFY2(said.contains(number) && said.contains(QStringLiteral("İkinci fatura kesilmedi")),
            qPrintable(said));
        QVERIFY(!shown(QStringLiteral("invoiceSaleButton")));
        QQuickItem *open = shown(QStringLiteral("openSaleInvoiceButton"));
        QVERIFY(open);
        QCOMPARE(open->property("text").toString(), number + QStringLiteral(" faturasını aç"));
        QVERIFY(namedButtonsMissing().isEmpty());
        shot(QStringLiteral("invoice-refused.png"));
        verifyInReach(QStringLiteral("invoice-refused"));

        QVERIFY(press(QStringLiteral("openSaleInvoiceButton")));
        QTRY_COMPARE(business->document().value(QStringLiteral("id")).toString(), id);
        QVERIFY(idle(business));
        QCOMPARE(sent("POST", path), 2);
    }
};

QTEST_MAIN(TestRefusedResendScreens)
#include "tst_refusedresendscreens.moc"
