#include "DevServer.h"
#include "DevServerCalls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

// The books of the development server tell one story: card money that
// comes in waits on the terminal's receivables, card money that goes out
// is owed on the company's card, every document's header, fiscal receipt
// and books agree, and the sales report counts what its note says.
//
// Worked out by hand from the fixtures:
// - "Mağaza POS alacakları" (ta-0005): 6730.00 carried over, FTS/2026/0007
//   paid by card on 1 March (9348.00) and SAT/2026/0043 paid by card on
//   2 March (16227.00): 32305.00.
// - "İş Bankası şirket kartı" (ta-0004): -16715.30 carried over, 7500.00
//   paid off on 21 February, ALS-2026-0141 bought with it (8736.00):
//   -17951.30.
class TestDevServerStory : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    static QJsonObject byCard()
    {
        return QJsonObject { { "mode", "CASH" }, { "due_date", QJsonValue() },
            { "method", "CARD" } };
    }

    static QString balance(DevServerCalls &calls, const char *account)
    {
        return calls.get(QStringLiteral("/api/v1/treasury/accounts/") + QLatin1String(account))
            .object.value("balance")
            .toString();
    }

    // A document as the client saves it: calculated, then saved with the
    // calculation's token and a key of its own.
    static Answer save(DevServerCalls &calls, const QString &path, QJsonObject body,
        const QString &token)
    {
        const Answer calculated = calls.send("POST", path + QStringLiteral("/calculate"), body);
        if (calculated.status != 200)
            return calculated;
        body.insert(token, calculated.object.value(token == QLatin1String("expected_hash")
                ? QStringLiteral("expected_hash")
                : QStringLiteral("calculation_hash")));
        body.insert(QStringLiteral("idempotency_key"), newKey());
        return calls.send("POST", path, body);
    }

    static Answer pay(DevServerCalls &calls, const char *direction, const char *account,
        const char *amount)
    {
        QJsonObject body { { "kind", "PAYMENT" }, { "amount", amount },
            { "entry_date", "2026-03-02" }, { "direction", direction }, { "method", "CARD" },
            { "description", "Kartla ödeme" }, { "account_id", account },
            { "allocations", QJsonArray() } };
        const Answer previewed = calls.send("POST", QStringLiteral("/api/v1/finance/preview"), body);
        if (previewed.status != 200)
            return previewed;
        body.insert("expected_hash", previewed.object.value("expected_hash"));
        body.insert("idempotency_key", newKey());
        return calls.send("POST", QStringLiteral("/api/v1/finance/operations"), body);
    }

private slots:
    void initTestCase() { qputenv("TZ", "Europe/Istanbul"); }

    // With no account chosen, card money goes by its direction; the other
    // account of cards never moves with it.
    void cardMoneyGoesByItsDirection()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        QCOMPARE(balance(calls, "ta-0005"), QStringLiteral("32305.0000"));
        QCOMPARE(balance(calls, "ta-0004"), QStringLiteral("-17951.3000"));

        // A purchase by card: 2 × 1000.00 net, 20 % tax, 2400.00 owed on
        // the company's card: -17951.30 − 2400.00.
        const Answer bought = save(calls, QStringLiteral("/api/v1/purchase-receipts"),
            QJsonObject { { "supplier_id", "sup-marmara-kablo" }, { "warehouse_id", "wh-merkez" },
                { "reference_number", "ALS-2026-0144" }, { "document_date", "2026-03-02" },
                { "payment_terms", byCard() },
                { "lines",
                    QJsonArray { QJsonObject { { "product_id", "prd-cat6" },
                        { "quantity", "2" }, { "unit_price_net", "1000.0000" },
                        { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } } } } },
            QStringLiteral("expected_calculation_hash"));
        QCOMPARE(bought.status, 201);
        QCOMPARE(bought.object.value("grand_total").toString(), QStringLiteral("2400.00"));
        QCOMPARE(balance(calls, "ta-0004"), QStringLiteral("-20351.3000"));
        QCOMPARE(balance(calls, "ta-0005"), QStringLiteral("32305.0000"));

        // A sale by card: 1 × 100.00 net, 120.00 on the terminal's
        // receivables: 32305.00 + 120.00.
        const Answer sold = save(calls, QStringLiteral("/api/v1/sales"),
            QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                { "customer_id", "cus-karadeniz" }, { "warehouse_id", "wh-merkez" },
                { "title", "Tezgâh satışı" }, { "payment_terms", byCard() },
                { "lines",
                    QJsonArray { QJsonObject { { "line_type", "PRODUCT" },
                        { "product_id", "prd-bant-19" }, { "quantity", "1" },
                        { "unit_price_net", "100.00" }, { "discount_rate", "0" },
                        { "tax_rate_id", "tax-20" } } } } },
            QStringLiteral("expected_hash"));
        QCOMPARE(sold.status, 201);
        QCOMPARE(balance(calls, "ta-0005"), QStringLiteral("32425.0000"));
        QCOMPARE(balance(calls, "ta-0004"), QStringLiteral("-20351.3000"));

        // A payment of 1000.00 to a supplier by card comes off the company's
        // card; a collection of 250.00 by card waits on the terminal.
        QCOMPARE(pay(calls, "OUT", "fa-0014", "1000").status, 201);
        QCOMPARE(balance(calls, "ta-0004"), QStringLiteral("-21351.3000"));
        QCOMPARE(pay(calls, "IN", "fa-0013", "250").status, 201);
        QCOMPARE(balance(calls, "ta-0005"), QStringLiteral("32675.0000"));
        QCOMPARE(balance(calls, "ta-0004"), QStringLiteral("-21351.3000"));

        // The purchase is on the card's ledger by its number.
        const QJsonArray cardRows = calls
                                        .get(QStringLiteral("/api/v1/treasury/accounts/ta-0004/"
                                                            "entries?start=2026-03-02&end=2026-03-02"
                                                            "&page=1"))
                                        .object.value("items")
                                        .toArray();
        QStringList amounts;
        for (const QJsonValue &row : cardRows)
            amounts << row.toObject().value("amount").toString();
        amounts.sort();
        QCOMPARE(amounts, (QStringList { QStringLiteral("-1000.0000"),
                              QStringLiteral("-2400.0000") }));
    }

    // SAT/2026/0043, the README's own example, was paid by card at the
    // counter: its header, its saved snapshot, its fiscal receipt and the
    // books say so alike. Every fiscal receipt not cancelled is paid as its
    // sale's terms say.
    void aSaleIsPaidAsItsReceiptSays()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonObject sale = calls.get(QStringLiteral("/api/v1/sales/sat-0043")).object;
        QCOMPARE(sale.value("payment_terms").toObject().value("mode").toString(),
            QStringLiteral("CASH"));
        QCOMPARE(sale.value("payment_terms").toObject().value("method").toString(),
            QStringLiteral("CARD"));
        QCOMPARE(sale.value("snapshot").toObject().value("payment_terms"),
            sale.value("payment_terms"));
        for (const QJsonValue &row : calls.get(QStringLiteral("/api/v1/sales?page=1"))
                                         .object.value("items")
                                         .toArray()) {
            const QString id = row.toObject().value("id").toString();
            const Answer receipt
                = calls.get(QStringLiteral("/api/v1/sales/") + id + QStringLiteral("/pos-receipt"));
            // A receipt prepared, sent or printed is paid as the sale is; a
            // term sale has none (SAT/2026/0041 is on term).
            if (receipt.status != 200
                || receipt.object.value("status").toString() == QLatin1String("CANCELLED"))
                continue;
            const QJsonObject terms = calls.get(QStringLiteral("/api/v1/sales/") + id)
                                          .object.value("payment_terms")
                                          .toObject();
            QVERIFY2(terms.value("mode").toString() == QLatin1String("CASH")
                    && terms.value("method") == receipt.object.value("payment"),
                qPrintable(id));
        }
        // Anadolu Yapı owes nothing for it: charged and settled the same day.
        const QJsonArray entries
            = calls.get(QStringLiteral("/api/v1/finance/accounts/fa-0011/entries?page=1"))
                  .object.value("items")
                  .toArray();
        QStringList booked;
        for (const QJsonValue &entry : entries) {
            if (entry.toObject().value("document_no").toString() == QLatin1String("SAT/2026/0043"))
                booked << entry.toObject().value("kind").toString() + QLatin1Char(' ')
                        + entry.toObject().value("amount").toString();
        }
        booked.sort();
        QCOMPARE(booked, (QStringList { QStringLiteral("CHARGE 16227.0000"),
                             QStringLiteral("SETTLEMENT -16227.0000") }));
        // Its money waits on the terminal's receivables.
        const QJsonArray pos = calls
                                   .get(QStringLiteral("/api/v1/treasury/accounts/ta-0005/"
                                                       "entries?start=2026-03-02&end=2026-03-02"
                                                       "&page=1"))
                                   .object.value("items")
                                   .toArray();
        QCOMPARE(pos.size(), 1);
        QCOMPARE(pos.at(0).toObject().value("document_no").toString(),
            QStringLiteral("SAT/2026/0043"));
        QCOMPARE(pos.at(0).toObject().value("amount").toString(), QStringLiteral("16227.0000"));
    }

    // The sales report counts what the books count, as its notes say: an
    // invoice recorded on its own (FTS/2026/0007 on 1 March: 9348,00) is a
    // sale; an invoice draft made from a sale is the sale's second paper and
    // leaves the sale counted once.
    void theSalesReportCountsWhatItsNotesSay()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonObject first = calls
                                      .get(QStringLiteral("/api/v1/reports/sales?start_date="
                                                          "2026-03-01&end_date=2026-03-01&page=1"))
                                      .object;
        const QJsonArray notes = first.value("notes").toArray();
        QVERIFY(notes.contains(QStringLiteral("Proformalar ve satıştan oluşturulan fatura "
                                              "taslakları rapora alınmaz; kaynak satış bir kez "
                                              "sayılır.")));
        QVERIFY(notes.contains(QStringLiteral("Bir satışa bağlı olmadan kaydedilen fatura, "
                                              "stoğu ve ödemeyi kendisi kaydettiği için satış "
                                              "olarak sayılır.")));
        const QJsonArray firstRows = first.value("items").toArray();
        QCOMPARE(firstRows.size(), 1);
        QCOMPARE(firstRows.at(0).toObject().value("document_count").toVariant().toInt(), 1);
        QCOMPARE(firstRows.at(0).toObject().value("grand_total").toString(),
            QStringLiteral("9348.00"));
        // The invoice draft of SAT/2026/0043, as "Satıştan fatura taslağı
        // oluştur" asks for it: 2 March still holds SAT/2026/0043 (16227,00)
        // and SAT/2026/0044 (5022,00) once each, 21249,00 of 2 documents.
        const Answer invoiced = calls.send("POST", QStringLiteral("/api/v1/sales/sat-0043/invoice"),
            QJsonObject { { "idempotency_key", newKey() } });
        QCOMPARE(invoiced.status, 201);
        QCOMPARE(invoiced.object.value("source_sale_id").toString(), QStringLiteral("sat-0043"));
        const QJsonArray today = calls
                                     .get(QStringLiteral("/api/v1/reports/sales?start_date="
                                                         "2026-03-02&end_date=2026-03-02&page=1"))
                                     .object.value("items")
                                     .toArray();
        QCOMPARE(today.size(), 1);
        QCOMPARE(today.at(0).toObject().value("document_count").toVariant().toInt(), 2);
        QCOMPARE(today.at(0).toObject().value("grand_total").toString(),
            QStringLiteral("21249.00"));
    }
};

QTEST_GUILESS_MAIN(TestDevServerStory)
#include "tst_devserverstory.moc"
