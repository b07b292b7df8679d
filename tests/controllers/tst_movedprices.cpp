#include "BusinessController.h"
#include "CommerceController.h"
#include "ControllerRig.h"
#include "DocumentsController.h"
#include "FileSaver.h"
#include "PurchaseController.h"
#include "RecordingFileOpener.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// A card price that moved between a document's line and its calculation, in
// every document whose lines go at a card or cash price, against the fake
// server: the line carries the price it showed, the calculation prices it
// otherwise, and the controller names the line with both prices; the save
// sends nothing until the person confirms the new price at the line, then
// sends the draft without the price shown. One row per document; every page
// of the module whose lines are edited has its row.
namespace {

const QString kShown = QStringLiteral("129.0000");
const QString kPriced = QStringLiteral("150.0000");

// One line of a card price, with the price the line showed.
QVariantMap cardLine()
{
    return QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-dubel-8" },
        { "quantity", "2" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
        { "price_shown", kShown } };
}

// The server's calculation of that line at the card's new price, under `hash`.
QJsonObject calculation(const QString &hashKey)
{
    QJsonObject answer { { "subtotal", "300.00" }, { "discount_total", "0.00" },
        { "tax_total", "60.00" }, { "grand_total", "360.00" },
        { "lines",
            QJsonArray { QJsonObject { { "product_id", "prd-dubel-8" }, { "quantity", "2.000" },
                { "discount_rate", "0" }, { "unit_price_net", kPriced },
                { "grand_total", "360.00" } } } } };
    if (!hashKey.isEmpty())
        answer.insert(hashKey, "h-1");
    return answer;
}

// A document with lines, as its page drives its controller.
struct Document
{
    // The page of the module that edits its lines.
    QString page;
    // Where its calculation and its save go.
    QString calculate;
    QString save;
    // The key of the calculation's token, "" when it has none.
    QString hashKey;
    // The saved record the server answers.
    QJsonObject saved;
    // Sends the calculation of a draft with `cardLine`.
    std::function<void(AreaController *)> calculateDraft;
    // Asks for the save of the calculated draft.
    std::function<void(AreaController *)> saveDraft;
    // The controller, built on the rig's core.
    std::function<std::unique_ptr<AreaController>(ControllerRig &)> make;
};

// The controllers' cores; a list read after a save is answered empty.
struct Rig : ControllerRig
{
    Rig()
    {
        server.setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() }, { "total", 0 } });
        });
    }

    FileSaver saver;
    RecordingFileOpener opener;
};

QVariantMap quoteFields()
{
    return { { "fx", QVariant() }, { "customer_id", "cus-anadolu" }, { "issuer_name", "Yarnelit" },
        { "issuer_details", QVariant() }, { "title", "Dübel" }, { "valid_until", "2026-03-31" },
        { "notes", QVariant() } };
}

QVariantMap receiptFields()
{
    return { { "supplier_id", "sup-1" }, { "warehouse_id", "wh-merkez" },
        { "reference_number", "AE-1" }, { "document_date", "2026-03-02" }, { "fx", QVariant() },
        { "note", QVariant() },
        { "payment_terms", QVariantMap { { "mode", "CASH" }, { "method", "BANK" } } } };
}

QVariantMap saleFields(const QString &kind)
{
    return { { "kind", kind }, { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
        { "payment_terms", QVariantMap { { "mode", "CASH" }, { "method", "CASH" } } },
        { "lines", QVariantList { cardLine() } } };
}

// The document centre's kinds with lines: the sales resource takes its
// invoices and proformas, the form resource its orders.
Document centreDocument(const QString &kind)
{
    const bool sale = kind == QLatin1String("INVOICE") || kind == QLatin1String("PROFORMA");
    Document document;
    document.page = QStringLiteral("DocumentWizard.qml");
    document.calculate = sale ? QStringLiteral("/api/v1/sales/calculate")
                              : QStringLiteral("/api/v1/documents/forms/calculate");
    document.save = kind == QLatin1String("INVOICE") ? QStringLiteral("/api/v1/sales/invoice")
        : sale                                       ? QStringLiteral("/api/v1/sales")
                                                     : QStringLiteral("/api/v1/documents/forms");
    document.hashKey = QStringLiteral("expected_hash");
    document.saved = QJsonObject { { "id", "d-1" }, { "kind", kind }, { "document_no", "SIP/1" },
        { "grand_total", "360.00" } };
    document.make = [](ControllerRig &rig) -> std::unique_ptr<AreaController> {
        auto &own = static_cast<Rig &>(rig);
        return std::make_unique<DocumentsController>(
            &own.api, own.session.get(), &own.saver, &own.opener);
    };
    document.calculateDraft = [kind](AreaController *controller) {
        QVariantMap fields { { "title", kind }, { "customer_id", "cus-anadolu" },
            { "lines", QVariantList { cardLine() } } };
        static_cast<DocumentsController *>(controller)->preview(kind, fields);
    };
    document.saveDraft = [](AreaController *controller) {
        static_cast<DocumentsController *>(controller)->save();
    };
    return document;
}

// Every document whose lines are edited, by the page that edits them.
QList<std::pair<QString, Document>> documents()
{
    QList<std::pair<QString, Document>> rows;

    Document sale;
    sale.page = QStringLiteral("SalesPageBody.qml");
    sale.calculate = QStringLiteral("/api/v1/sales/calculate");
    sale.save = QStringLiteral("/api/v1/sales");
    sale.hashKey = QStringLiteral("expected_hash");
    sale.saved = QJsonObject { { "id", "s-1" }, { "kind", "SALE" }, { "document_no", "SAT/1" },
        { "grand_total", "360.00" } };
    sale.make = [](ControllerRig &rig) -> std::unique_ptr<AreaController> {
        auto &own = static_cast<Rig &>(rig);
        return std::make_unique<BusinessController>(&own.api, own.session.get(), &own.saver);
    };
    sale.calculateDraft = [](AreaController *controller) {
        static_cast<BusinessController *>(controller)->preview(saleFields("SALE"));
    };
    sale.saveDraft
        = [](AreaController *controller) { static_cast<BusinessController *>(controller)->save(); };
    rows.append({ QStringLiteral("quick sale"), sale });
    Document proforma = sale;
    proforma.calculateDraft = [](AreaController *controller) {
        static_cast<BusinessController *>(controller)->preview(saleFields("PROFORMA"));
    };
    rows.append({ QStringLiteral("quick proforma"), proforma });

    for (const char *kind : { "SALES_ORDER", "PURCHASE_ORDER", "INVOICE", "PROFORMA" })
        rows.append({ QStringLiteral("document centre ") + QLatin1String(kind),
            centreDocument(QLatin1String(kind)) });

    Document quote;
    quote.page = QStringLiteral("QuoteEditor.qml");
    quote.calculate = QStringLiteral("/api/v1/quotes/calculate");
    quote.save = QStringLiteral("/api/v1/quotes");
    quote.saved = QJsonObject { { "id", "q-1" }, { "quote_no", "TKL-1" }, { "revision", 1 },
        { "status", "DRAFT" }, { "grand_total", "360.00" },
        { "lines",
            QJsonArray { QJsonObject { { "product_id", "prd-dubel-8" }, { "quantity", "2.000" },
                { "unit_price_net", kPriced }, { "discount_rate", "0" } } } } };
    quote.make = [](ControllerRig &rig) -> std::unique_ptr<AreaController> {
        auto &own = static_cast<Rig &>(rig);
        return std::make_unique<CommerceController>(&own.api, own.session.get(), &own.saver);
    };
    quote.calculateDraft = [](AreaController *controller) {
        auto *commerce = static_cast<CommerceController *>(controller);
        commerce->addLine(cardLine());
        commerce->calculate(quoteFields());
    };
    quote.saveDraft = [](AreaController *controller) {
        static_cast<CommerceController *>(controller)->saveQuote(quoteFields());
    };
    rows.append({ QStringLiteral("quote"), quote });

    Document receipt;
    receipt.page = QStringLiteral("PurchaseDraftEditor.qml");
    receipt.calculate = QStringLiteral("/api/v1/purchase-receipts/calculate");
    receipt.save = QStringLiteral("/api/v1/purchase-receipts");
    receipt.hashKey = QStringLiteral("calculation_hash");
    receipt.saved = QJsonObject { { "id", "pr-1" }, { "receipt_no", "ALS-1" },
        { "kind", "PURCHASE_RECEIPT" }, { "grand_total", "360.00" } };
    receipt.make = [](ControllerRig &rig) -> std::unique_ptr<AreaController> {
        return std::make_unique<PurchaseController>(&rig.api, rig.session.get());
    };
    receipt.calculateDraft = [](AreaController *controller) {
        auto *purchases = static_cast<PurchaseController *>(controller);
        QVariantMap line = cardLine();
        line.remove("line_type");
        purchases->addLine(line);
        purchases->calculate(receiptFields());
    };
    receipt.saveDraft = [](AreaController *controller) {
        static_cast<PurchaseController *>(controller)->receive(receiptFields());
    };
    rows.append({ QStringLiteral("purchase receipt"), receipt });
    return rows;
}

// The card line by its price mode, added when the product's prices stood at
// version 5.
QVariantMap modeLine()
{
    QVariantMap line = cardLine();
    line.insert("price_mode", "CARD");
    line.insert("expected_price_version", 5);
    return line;
}

// The product's prices as the server reads them now.
FakeResponse pricesNow(const QString &card, int version)
{
    return FakeResponse::json(QJsonObject { { "product_id", "prd-dubel-8" },
        { "price_version", version }, { "card_price_net", card },
        { "cash_price_net", QJsonValue() }, { "sale_tax_rate_id", "tax-20" } });
}

const QString kPricesPath = QStringLiteral("/api/v1/products/prd-dubel-8/sale-prices");

// A document whose lines go by a price mode, with the version of the prices.
struct Versioned
{
    QString calculate;
    QString save;
    QJsonObject saved;
    std::function<void(AreaController *)> calculateDraft;
    std::function<void(AreaController *)> saveDraft;
    std::function<std::unique_ptr<AreaController>(ControllerRig &)> make;
    // Whether the save goes with the token of its calculation.
    bool token = true;
};

QVariantMap versionedSale(const QString &kind)
{
    QVariantMap fields = saleFields(kind);
    fields.insert("lines", QVariantList { modeLine() });
    return fields;
}

QList<std::pair<QString, Versioned>> versionedDocuments()
{
    Versioned sale;
    sale.calculate = QStringLiteral("/api/v1/sales/calculate");
    sale.save = QStringLiteral("/api/v1/sales");
    sale.saved = QJsonObject { { "id", "s-1" }, { "kind", "SALE" }, { "document_no", "SAT/1" },
        { "grand_total", "360.00" } };
    sale.make = [](ControllerRig &rig) -> std::unique_ptr<AreaController> {
        auto &own = static_cast<Rig &>(rig);
        return std::make_unique<BusinessController>(&own.api, own.session.get(), &own.saver);
    };
    sale.calculateDraft = [](AreaController *controller) {
        static_cast<BusinessController *>(controller)->preview(versionedSale("SALE"));
    };
    sale.saveDraft
        = [](AreaController *controller) { static_cast<BusinessController *>(controller)->save(); };
    Versioned proforma = sale;
    proforma.calculateDraft = [](AreaController *controller) {
        static_cast<BusinessController *>(controller)->preview(versionedSale("PROFORMA"));
    };
    Versioned quote;
    quote.calculate = QStringLiteral("/api/v1/quotes/calculate");
    quote.save = QStringLiteral("/api/v1/quotes");
    quote.token = false;
    quote.saved = QJsonObject { { "id", "q-1" }, { "quote_no", "TKL-1" }, { "revision", 1 },
        { "status", "DRAFT" }, { "grand_total", "360.00" },
        { "lines",
            QJsonArray { QJsonObject { { "product_id", "prd-dubel-8" }, { "quantity", "2.000" },
                { "unit_price_net", kPriced }, { "discount_rate", "0" } } } } };
    quote.make = [](ControllerRig &rig) -> std::unique_ptr<AreaController> {
        auto &own = static_cast<Rig &>(rig);
        return std::make_unique<CommerceController>(&own.api, own.session.get(), &own.saver);
    };
    quote.calculateDraft = [](AreaController *controller) {
        auto *commerce = static_cast<CommerceController *>(controller);
        commerce->addLine(modeLine());
        commerce->calculate(quoteFields());
    };
    quote.saveDraft = [](AreaController *controller) {
        static_cast<CommerceController *>(controller)->saveQuote(quoteFields());
    };
    return { { QStringLiteral("quick sale"), sale }, { QStringLiteral("quick proforma"), proforma },
        { QStringLiteral("quote"), quote } };
}

// The "expected_price_version" of the first line of `body`.
QJsonValue sentVersion(const QJsonObject &body)
{
    return body.value(QLatin1String("lines"))
        .toArray()
        .first()
        .toObject()
        .value(QLatin1String("expected_price_version"));
}

bool carriesShownPrice(const QJsonObject &body)
{
    for (const QJsonValue &line : body.value(QLatin1String("lines")).toArray()) {
        if (line.toObject().contains(QLatin1String("price_shown")))
            return true;
    }
    return false;
}

} // namespace

class TestMovedPrices : public QObject
{
    Q_OBJECT

private slots:
    void movedPriceWaitsForItsConfirmation_data()
    {
        QTest::addColumn<int>("row");
        const auto rows = documents();
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(rows.at(i).first)) << i;
    }

    void movedPriceWaitsForItsConfirmation()
    {
        QFETCH(int, row);
        const Document document = documents().at(row).second;
        Rig rig;
        std::unique_ptr<AreaController> controller = document.make(rig);
        rig.busy = [&controller] { return controller->property("busy").toBool(); };
        QVERIFY(rig.signInAs());
        rig.server.on(
            "POST", document.calculate, FakeResponse::json(calculation(document.hashKey)));
        rig.server.on("POST", document.save, FakeResponse::json(document.saved, 201));

        document.calculateDraft(controller.get());
        QVERIFY(rig.idle());
        QVERIFY2(!controller->failed(), qPrintable(controller->message()));
        const QList<FakeRequest> calculations = rig.server.requestsTo(document.calculate);
        QCOMPARE(calculations.size(), 1);
        QCOMPARE(calculations.constFirst().method, QByteArray("POST"));
        QVERIFY2(!carriesShownPrice(calculations.constFirst().json().toObject()),
            "the price shown is not sent");
        const QVariantList moved = controller->movedPrices();
        QCOMPARE(moved.size(), 1);
        const QVariantMap entry = moved.constFirst().toMap();
        QCOMPARE(entry.value("index").toInt(), 0);
        QCOMPARE(entry.value("shown").toString(), kShown);
        QCOMPARE(entry.value("priced").toString(), kPriced);
        QCOMPARE(entry.value("confirmed").toBool(), false);
        QCOMPARE(controller->pricesToConfirm(), 1);

        document.saveDraft(controller.get());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", document.save), 0);

        controller->confirmPrice(0);
        QCOMPARE(controller->pricesToConfirm(), 0);
        document.saveDraft(controller.get());
        QVERIFY(rig.idle());
        QVERIFY2(!controller->failed(), qPrintable(controller->message()));
        QCOMPARE(rig.server.requestCount("POST", document.save), 1);
        for (const FakeRequest &sent : rig.server.requestsTo(document.save)) {
            if (sent.method == "POST")
                QVERIFY2(
                    !carriesShownPrice(sent.json().toObject()), "the price shown is not saved");
        }
    }

    // A line that goes by its price mode goes with the version of the price
    // confirmed: the confirmation reads the product's prices first, and the
    // save carries their version (6), not the one the line was added at
    // (5). A sale's token is asked again for the draft as it now goes.
    void confirmationGoesWithTheVersionConfirmed_data()
    {
        QTest::addColumn<int>("row");
        const auto rows = versionedDocuments();
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(rows.at(i).first)) << i;
    }

    void confirmationGoesWithTheVersionConfirmed()
    {
        QFETCH(int, row);
        const Versioned document = versionedDocuments().at(row).second;
        Rig rig;
        std::unique_ptr<AreaController> controller = document.make(rig);
        rig.busy = [&controller] { return controller->property("busy").toBool(); };
        QVERIFY(rig.signInAs());
        rig.server.on("POST", document.calculate, FakeResponse::json(calculation("expected_hash")));
        rig.server.on("POST", document.save, FakeResponse::json(document.saved, 201));
        rig.server.on("GET", kPricesPath, pricesNow(kPriced, 6));
        QSignalSpy confirmed(controller.get(), &AreaController::priceConfirmed);

        document.calculateDraft(controller.get());
        QVERIFY(rig.idle());
        QCOMPARE(controller->pricesToConfirm(), 1);
        QCOMPARE(controller->movedPrices().constFirst().toMap().value("mode").toString(),
            QStringLiteral("CARD"));
        controller->confirmPrice(0);
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("GET", kPricesPath), 1);
        QCOMPARE(controller->pricesToConfirm(), 0);
        const QVariantMap entry = controller->movedPrices().constFirst().toMap();
        QVERIFY(entry.value("confirmed").toBool());
        QCOMPARE(entry.value("version").toInt(), 6);
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(confirmed.constFirst().value(2).toInt(), 6);

        document.saveDraft(controller.get());
        QVERIFY(rig.idle());
        QVERIFY2(!controller->failed(), qPrintable(controller->message()));
        QList<FakeRequest> saves = rig.server.requestsTo(document.save);
        saves.removeIf([](const FakeRequest &request) { return request.method != "POST"; });
        QCOMPARE(saves.size(), 1);
        QCOMPARE(sentVersion(saves.constFirst().json().toObject()).toInt(), 6);
        // The last calculation before the save was asked with version 6 too,
        // and the save carries its token.
        const QJsonObject lastCalculation
            = rig.server.requestsTo(document.calculate).constLast().json().toObject();
        QCOMPARE(sentVersion(lastCalculation).toInt(), 6);
        if (document.token)
            QCOMPARE(saves.constFirst().json().toObject().value("expected_hash").toString(),
                QStringLiteral("h-1"));
    }

    // The product's prices read for the confirmation stand at yet another
    // price (160), or cannot be read: nothing is confirmed, nothing is
    // saved. Moved again, the calculation no longer stands: the save waits
    // for a new one and the line says so; unread, the line says why and
    // the confirmation is offered again.
    void confirmationThatFindsAnotherPriceSavesNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("read");
        const auto rows = versionedDocuments();
        for (int i = 0; i < rows.size(); ++i) {
            QTest::addRow("%s, moved again", qPrintable(rows.at(i).first)) << i << true;
            QTest::addRow("%s, prices unread", qPrintable(rows.at(i).first)) << i << false;
        }
    }

    void confirmationThatFindsAnotherPriceSavesNothing()
    {
        QFETCH(int, row);
        QFETCH(bool, read);
        const Versioned document = versionedDocuments().at(row).second;
        Rig rig;
        std::unique_ptr<AreaController> controller = document.make(rig);
        rig.busy = [&controller] { return controller->property("busy").toBool(); };
        QVERIFY(rig.signInAs());
        rig.server.on("POST", document.calculate, FakeResponse::json(calculation("expected_hash")));
        rig.server.on("POST", document.save, FakeResponse::json(document.saved, 201));
        rig.server.on("GET", kPricesPath,
            read ? pricesNow(QStringLiteral("160.0000"), 7)
                 : FakeResponse::error(503, QStringLiteral("Sunucu bakımda.")));

        document.calculateDraft(controller.get());
        QVERIFY(rig.idle());
        controller->confirmPrice(0);
        QVERIFY(rig.idle());
        const QVariantMap entry = controller->movedPrices().constFirst().toMap();
        QVERIFY(!entry.value("confirmed").toBool());
        QVERIFY(!entry.value("checking").toBool());
        if (read) {
            QCOMPARE(entry.value("now").toString(), QStringLiteral("160.0000"));
            QCOMPARE(controller->pricesToConfirm(), 0);
            // Nothing offers to confirm it again.
            controller->confirmPrice(0);
            QVERIFY(rig.idle());
            QCOMPARE(rig.server.requestCount("GET", kPricesPath), 1);
        } else {
            QVERIFY2(entry.value("unread").toString().contains(QStringLiteral("okunamadı")),
                qPrintable(entry.value("unread").toString()));
            QCOMPARE(controller->pricesToConfirm(), 1);
        }
        document.saveDraft(controller.get());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", document.save), 0);
        QVERIFY(!controller->pending());
    }

    // A sale confirmed at 150 and refused on its save because the card
    // moved on after the calculation (409): the save and its confirmation
    // are withdrawn until a new calculation; pressed again, nothing is
    // sent, neither the refused draft nor its token.
    void staleSaveWithdrawsTheConfirmation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("quick sale") << QStringLiteral("SALE");
        QTest::newRow("document centre order") << QStringLiteral("SALES_ORDER");
    }

    void staleSaveWithdrawsTheConfirmation()
    {
        QFETCH(QString, kind);
        const bool centre = kind == QLatin1String("SALES_ORDER");
        const Document document = centre ? centreDocument(kind) : documents().constFirst().second;
        Rig rig;
        std::unique_ptr<AreaController> controller = document.make(rig);
        rig.busy = [&controller] { return controller->property("busy").toBool(); };
        QVERIFY(rig.signInAs());
        rig.server.on("POST", document.calculate, FakeResponse::json(calculation("expected_hash")));
        rig.server.on("POST", document.save,
            FakeResponse::error(409,
                QStringLiteral("Belge hesaplandıktan sonra değişti; toplamı yeniden hesaplayıp "
                               "kontrol edin.")));
        document.calculateDraft(controller.get());
        QVERIFY(rig.idle());
        controller->confirmPrice(0);
        QVERIFY(rig.idle());
        QCOMPARE(controller->pricesToConfirm(), 0);
        document.saveDraft(controller.get());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", document.save), 1);
        QVERIFY(controller->failed());
        QVERIFY(!controller->pending());
        const QVariantMap entry = controller->movedPrices().constFirst().toMap();
        QVERIFY(entry.value("withdrawn").toBool());
        QVERIFY(!entry.value("confirmed").toBool());
        QVERIFY(controller->property("calculation").toMap().value("expected_hash").isNull());

        document.saveDraft(controller.get());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", document.save), 1);
    }

    // A quote saved at the price confirmed and refused because the card
    // moved after the save's own calculation (409): the calculation asked
    // again tells the new price at the line, and the save waits for it.
    void quoteRefusedAtAMovedPriceTellsItAtTheLine()
    {
        Rig rig;
        CommerceController commerce(&rig.api, rig.session.get(), &rig.saver);
        rig.busy = [&commerce] { return commerce.busy(); };
        QVERIFY(rig.signInAs());
        rig.server.on("POST", "/api/v1/quotes/calculate", FakeResponse::json(calculation({})));
        rig.server.on("GET", kPricesPath, pricesNow(kPriced, 6));
        commerce.addLine(modeLine());
        commerce.calculate(quoteFields());
        QVERIFY(rig.idle());
        commerce.confirmPrice(0);
        QVERIFY(rig.idle());
        QCOMPARE(commerce.pricesToConfirm(), 0);

        // The save's calculation still prices the line at 150; the card
        // moves to 160 before the save lands, which the server refuses.
        int calculations = 0;
        rig.server.on("POST", "/api/v1/quotes/calculate", [&calculations](const FakeRequest &) {
            QJsonObject answer = calculation({});
            if (++calculations > 1) {
                QJsonArray lines = answer.value("lines").toArray();
                QJsonObject line = lines.first().toObject();
                line.insert("unit_price_net", "160.0000");
                lines.replace(0, line);
                answer.insert("lines", lines);
            }
            return FakeResponse::json(answer);
        });
        rig.server.on("POST", "/api/v1/quotes",
            FakeResponse::error(409,
                QStringLiteral("BGL-DBL-8 ürününün fiyatı satır fiyatlandıktan sonra değişti; "
                               "belgeyi yeniden hesaplayıp kontrol edin.")));
        commerce.saveQuote(quoteFields());
        QVERIFY(rig.idle());
        const QList<FakeRequest> saves = rig.server.requestsTo("/api/v1/quotes");
        QCOMPARE(rig.server.requestCount("POST", "/api/v1/quotes"), 1);
        QCOMPARE(sentVersion(saves.constLast().json().toObject()).toInt(), 6);
        QVERIFY(!commerce.pending());
        QVERIFY(commerce.failed());
        QVERIFY2(commerce.message().contains(QStringLiteral("fiyatı yeniden değişti")),
            qPrintable(commerce.message()));
        QCOMPARE(commerce.pricesToConfirm(), 1);
        const QVariantMap moved = commerce.movedPrices().constFirst().toMap();
        QCOMPARE(moved.value("shown").toString(), kPriced);
        QCOMPARE(moved.value("priced").toString(), QStringLiteral("160.0000"));
    }

    // A quote carries no token of its calculation: its save asks the
    // calculation once more, and a card that moved after the confirmation
    // is told at the line again, the save waiting for it; nothing is saved
    // at a price the line did not show. At the price shown, it is saved.
    void quoteSaveTellsAPriceThatMovedAfterTheConfirmation()
    {
        Rig rig;
        CommerceController commerce(&rig.api, rig.session.get(), &rig.saver);
        rig.busy = [&commerce] { return commerce.busy(); };
        QVERIFY(rig.signInAs());
        rig.server.on("POST", "/api/v1/quotes/calculate", FakeResponse::json(calculation({})));
        rig.server.on("POST", "/api/v1/quotes",
            FakeResponse::json(
                QJsonObject { { "id", "q-1" }, { "quote_no", "TKL-1" }, { "revision", 1 },
                    { "status", "DRAFT" }, { "grand_total", "372.00" },
                    { "lines",
                        QJsonArray {
                            QJsonObject { { "product_id", "prd-dubel-8" }, { "quantity", "2.000" },
                                { "unit_price_net", "155.0000" }, { "discount_rate", "0" } } } } },
                201));
        commerce.addLine(cardLine());
        commerce.calculate(quoteFields());
        QVERIFY(rig.idle());
        commerce.confirmPrice(0);
        QCOMPARE(commerce.pricesToConfirm(), 0);

        // The card moves again, to 155, before the save.
        QJsonObject again = calculation({});
        QJsonArray lines = again.value("lines").toArray();
        QJsonObject line = lines.first().toObject();
        line.insert("unit_price_net", "155.0000");
        line.insert("grand_total", "372.00");
        lines.replace(0, line);
        again.insert("lines", lines);
        again.insert("grand_total", "372.00");
        rig.server.on("POST", "/api/v1/quotes/calculate", FakeResponse::json(again));
        commerce.saveQuote(quoteFields());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", "/api/v1/quotes"), 0);
        QVERIFY(!commerce.pending());
        QVERIFY2(!commerce.failed(), qPrintable(commerce.message()));
        QCOMPARE(commerce.pricesToConfirm(), 1);
        const QVariantMap moved = commerce.movedPrices().constFirst().toMap();
        QCOMPARE(moved.value("shown").toString(), kPriced);
        QCOMPARE(moved.value("priced").toString(), QStringLiteral("155.0000"));
        QCOMPARE(commerce.calculation().value("grand_total").toString(), QStringLiteral("372.00"));

        // Confirmed, the quote is saved: the calculation agrees with the line.
        commerce.confirmPrice(0);
        commerce.saveQuote(quoteFields());
        QVERIFY(rig.idle());
        QVERIFY2(!commerce.failed(), qPrintable(commerce.message()));
        QCOMPARE(rig.server.requestCount("POST", "/api/v1/quotes"), 1);
        QCOMPARE(commerce.quote().value("id").toString(), QStringLiteral("q-1"));
    }

    // A calculation that fails before the save says that it could not be
    // done; nothing is saved.
    void quoteSaveWhoseCheckFailsSavesNothing()
    {
        Rig rig;
        CommerceController commerce(&rig.api, rig.session.get(), &rig.saver);
        rig.busy = [&commerce] { return commerce.busy(); };
        QVERIFY(rig.signInAs());
        rig.server.on("POST", "/api/v1/quotes/calculate", FakeResponse::json(calculation({})));
        commerce.addLine(cardLine());
        commerce.calculate(quoteFields());
        QVERIFY(rig.idle());
        commerce.confirmPrice(0);
        rig.server.on("POST", "/api/v1/quotes/calculate",
            FakeResponse::error(503, QStringLiteral("Sunucu bakımda.")));
        commerce.saveQuote(quoteFields());
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", "/api/v1/quotes"), 0);
        QVERIFY(!commerce.pending());
        QVERIFY(commerce.failed());
        QVERIFY2(!commerce.message().contains(QStringLiteral("kaydedilmiş olabilir")),
            qPrintable(commerce.message()));
    }

    // Every page of the module whose lines are edited (a DocumentLines that
    // is editable) has its row above.
    void everyEditedDocumentHasARow()
    {
        QStringList pages;
        for (const auto &row : documents())
            pages << row.second.page;
        static const QRegularExpression edited(
            QStringLiteral(R"(DocumentLines\s*\{[^}]*\beditable\s*:\s*(?!false\b)[^\n]+)"));
        QStringList missing;
        QDirIterator files(QStringLiteral(":/qt/qml/Yarnelit"), { QStringLiteral("*.qml") },
            QDir::Files, QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++read;
            const QString name = path.section(QLatin1Char('/'), -1);
            if (edited.match(QString::fromUtf8(file.readAll())).hasMatch() && !pages.contains(name))
                missing << name;
        }
        QVERIFY2(read > 100, "the module's pages are read");
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }
};

QTEST_MAIN(TestMovedPrices)
#include "tst_movedprices.moc"
