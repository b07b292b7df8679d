#include "WriteWalk.h"

#include "BusinessController.h"
#include "CommerceController.h"
#include "DocumentsController.h"
#include "FileSaver.h"
#include "PosController.h"
#include "PosTestAccess.h"
#include "PurchaseController.h"
#include "RecordingFileOpener.h"

namespace WriteWalk {

namespace {

const QString kQuote = QStringLiteral("/api/v1/quotes/c-1");

// A quote as the server shows it at `revision`, the newest being `current`.
QJsonObject quoteAt(QJsonObject record, int revision, int current)
{
    record.insert("revision", revision);
    record.insert("current_revision", current);
    record.insert("revision_created_at", stamp(-3600 + revision));
    return record;
}

// A quote of a product line and a labour line, as it was read before the
// edit: `status` as given.
QJsonObject quoteRecord(const QString &status)
{
    const QJsonObject product { { "line_type", "PRODUCT" }, { "product_id", "p-7" },
        { "quantity", "2.000" }, { "unit_price_net", "4500.0000" }, { "discount_rate", "0" },
        { "tax_rate_id", "kdv-20" }, { "price_mode", "CARD" },
        { "description_snapshot", "Mutfak dolabı modülü 80 cm" }, { "unit_snapshot", "Adet" },
        { "sku_snapshot", "MD-080" }, { "tax_rate_snapshot", "20" },
        { "grand_total", "10800.00" } };
    const QJsonObject labour { { "line_type", "LABOR" }, { "product_id", QJsonValue::Null },
        { "quantity", "3" }, { "unit_price_net", "1000.0000" }, { "discount_rate", "10" },
        { "tax_rate_id", "kdv-20" }, { "description_snapshot", "Montaj işçiliği" },
        { "unit_snapshot", "Saat" }, { "grand_total", "3240.00" } };
    return QJsonObject { { "id", "c-1" }, { "quote_no", "TKL-2025-0042" }, { "status", status },
        { "is_archived", false }, { "customer_id", "m-1" },
        { "customer_snapshot", QJsonObject { { "name", "Anadolu Yapı Market Ltd. Şti." } } },
        { "title", "Mutfak dolabı ve montaj" }, { "issuer_name", "Yarnelit Mobilya" },
        { "notes", QJsonValue::Null }, { "lines", QJsonArray { product, labour } },
        { "subtotal", "12000.00" }, { "discount_total", "300.00" }, { "tax_total", "2340.00" },
        { "grand_total", "14040.00" } };
}

// The quote page's controller over the walk's server: the quote read at its
// current revision, or at the one asked for, its revisions, and empty lists
// of quotes and customers.
Subject quoteSubject(const QString &row, const QString &status)
{
    Subject quote;
    quote.row = row;
    quote.record = quoteRecord(status);
    quote.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        static FileSaver saver;
        auto *commerce = new CommerceController(&rig.api, rig.session.get(), &saver, &rig.server);
        rig.busy = [commerce] { return commerce->busy(); };
        rig.server.on("GET", kQuote, [read](const FakeRequest &) { return read(); });
        rig.server.on("GET", QStringLiteral("/api/v1/quotes"), FakeResponse::json(envelope({})));
        rig.server.on("GET", QStringLiteral("/api/v1/customers"), FakeResponse::json(envelope({})));
        return commerce;
    };
    quote.show = [](const Store &store) {
        return FakeResponse::json(quoteAt(store.record, store.revision, store.revision));
    };
    quote.serve = [](ControllerRig &rig, const Store &store) {
        rig.server.on("GET", kQuote, [&store](const FakeRequest &request) {
            const QString asked = request.queryValue("revision");
            if (asked.isEmpty())
                return FakeResponse::json(quoteAt(store.record, store.revision, store.revision));
            if (!store.kept.contains(asked.toInt()))
                return FakeResponse::error(404, QStringLiteral("Teklif sürümü bulunamadı."));
            return FakeResponse::json(
                quoteAt(store.kept.value(asked.toInt()), asked.toInt(), store.revision));
        });
        rig.server.on("GET", kQuote + QStringLiteral("/revisions"), [&store](const FakeRequest &) {
            QJsonArray listed;
            for (int revision = store.revision; revision >= 1; --revision) {
                if (store.kept.contains(revision))
                    listed.append(QJsonObject { { "revision", revision },
                        { "grand_total", "14040.00" }, { "created_at", stamp(-3600 + revision) } });
            }
            return FakeResponse::json(listed);
        });
    };
    quote.again
        = [](QObject *controller) { static_cast<CommerceController *>(controller)->retryQuote(); };
    return quote;
}

// The sales page's controller over the walk's server: the sale "c-1" to
// invoice, the document the write makes read as `document`, its
// calculation, and empty lists.
Build salesReading(const QString &document)
{
    return [document](ControllerRig &rig, std::function<FakeResponse()> read) {
        static FileSaver saver;
        auto *business = new BusinessController(&rig.api, rig.session.get(), &saver, &rig.server);
        rig.busy = [business] { return business->busy(); };
        rig.server.on("GET", QStringLiteral("/api/v1/sales/c-1"),
            FakeResponse::json(QJsonObject { { "id", "c-1" }, { "kind", "SALE" },
                { "document_no", "SAT/2026/0044" }, { "status", "RECORDED" },
                { "grand_total", "5022.00" }, { "currency", "TRY" } }));
        rig.server.on("GET", QStringLiteral("/api/v1/sales/") + document,
            [read](const FakeRequest &) { return read(); });
        rig.server.on("POST", QStringLiteral("/api/v1/sales/calculate"),
            FakeResponse::json(
                QJsonObject { { "grand_total", "120.00" }, { "expected_hash", "h-1" },
                    { "lines",
                        QJsonArray { QJsonObject {
                            { "quantity", "2.000" }, { "unit_price_net", "50.0000" } } } } }));
        rig.server.on("GET", QStringLiteral("/api/v1/sales"), FakeResponse::json(envelope({})));
        rig.server.on("GET", QStringLiteral("/api/v1/company/settings"),
            FakeResponse::json(QJsonObject { { "profile", QJsonObject() } }));
        return business;
    };
}

// A sales document the write makes, and another account's changes of it:
// its status, and its reversal. One made already refuses the write.
Subject documentSubject(const QString &row, const QJsonObject &record)
{
    Subject document;
    document.row = row;
    document.mine = QStringLiteral("status");
    document.theirs = QStringLiteral("reversed_by");
    document.record = record;
    document.record.insert("status", QJsonValue::Null);
    document.record.insert("reversed_by", QJsonValue::Null);
    document.personal = QStringLiteral("RECORDED");
    document.another = QStringLiteral("IPT/2026/0003");
    document.yetAnother = QStringLiteral("CANCELLED");
    document.build = salesReading(record.value("id").toString());
    document.show = [](const Store &store) { return FakeResponse::json(store.record); };
    document.answer = [](const Store &store) { return store.record; };
    document.apply = [](QJsonObject made) {
        made.insert("status", "RECORDED");
        return made;
    };
    document.refuses = [](const Store &store) { return !store.record.value("status").isNull(); };
    document.again
        = [](QObject *controller) { static_cast<BusinessController *>(controller)->retry(); };
    return document;
}

// Waits until `business` has its answers.
void settle(BusinessController *business)
{
    QTest::qVerify(QTest::qWaitFor([business] { return !business->busy(); }), "answered", "",
        __FILE__, __LINE__);
}

// Opens the walk's quote as the list opens it, and waits for it.
CommerceController *opened(QObject *controller)
{
    auto *commerce = static_cast<CommerceController *>(controller);
    commerce->openQuote(QStringLiteral("c-1"));
    QTest::qVerify(QTest::qWaitFor([commerce] { return !commerce->busy(); }), "quote opened", "",
        __FILE__, __LINE__);
    return commerce;
}

// The document centre over `rig`, its form `id` answered by `read`.
DocumentsController *documentsReading(
    ControllerRig &rig, const QString &id, std::function<FakeResponse()> read)
{
    static FileSaver saver;
    static RecordingFileOpener opener;
    auto *documents
        = new DocumentsController(&rig.api, rig.session.get(), &saver, &opener, &rig.server);
    rig.busy = [documents] { return documents->busy(); };
    rig.server.on("GET", QStringLiteral("/api/v1/documents/forms/") + id,
        [read = std::move(read)](const FakeRequest &) { return read(); });
    rig.server.on(
        "GET", QStringLiteral("/api/v1/documents/types"), FakeResponse::json(envelope({})));
    // The list a look at a new document reads.
    rig.server.on("GET", QStringLiteral("/api/v1/documents"), FakeResponse::json(envelope({})));
    return documents;
}

} // namespace

// Quotes, purchase receipts, documents, sales, invoices, e-documents and
// point-of-sale receipts.
QList<Subject> commerceSubjects()
{
    QList<Subject> all;

    // A new quote, under a key: sent again, the server answers the quote the
    // key first made. Another account's change that came first (the
    // customer's card archived) refuses it.
    Subject created = quoteSubject(QStringLiteral("quote-create"), QStringLiteral("DRAFT"));
    created.mine = QStringLiteral("title");
    created.theirs = QStringLiteral("notes");
    created.personal = QStringLiteral("Mutfak dolabı ve montaj");
    created.another = QStringLiteral("Teslim mart sonunda.");
    created.yetAnother = QStringLiteral("Mutfak dolabı (satış ekibi)");
    created.answer
        = [](const Store &store) { return quoteAt(store.record, store.revision, store.revision); };
    created.refuses = [](const Store &store) { return store.changes > 0; };
    created.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *commerce = static_cast<CommerceController *>(controller);
        commerce->newQuote();
        for (const QJsonValue &line : read.value("lines").toArray()) {
            const QJsonObject fields = line.toObject();
            commerce->addLine({ { "line_type", fields.value("line_type").toVariant() },
                { "product_id", fields.value("product_id").toVariant() },
                { "quantity", fields.value("quantity").toVariant() },
                { "unit_price_net", fields.value("unit_price_net").toVariant() },
                { "discount_rate", fields.value("discount_rate").toVariant() },
                { "tax_rate_id", fields.value("tax_rate_id").toVariant() },
                { "description", fields.value("description_snapshot").toVariant() } });
        }
        commerce->saveQuote(
            { { "fx", QVariant() }, { "customer_id", read.value("customer_id").toString() },
                { "issuer_name", read.value("issuer_name").toString() }, { "issuer_details", "" },
                { "title", value.toString() }, { "valid_until", "" }, { "notes", "" } });
    };
    all.append(created);

    // A supplier's delivery recorded from its calculation, under a key:
    // sent again, the server answers the receipt the key first made. A
    // calculation that moved since (another account's change first)
    // refuses it. The receipt's number and note can change after it.
    Subject receipt;
    receipt.row = QStringLiteral("purchase-receipt");
    receipt.mine = QStringLiteral("reference_number");
    receipt.theirs = QStringLiteral("note");
    receipt.record = QJsonObject { { "id", "pr-9" }, { "receipt_no", "ALS-2025-0009" },
        { "supplier_id", "s-1" }, { "warehouse_id", "w-1" },
        { "reference_number", QJsonValue::Null }, { "note", QJsonValue::Null },
        { "grand_total", "18450.00" },
        { "lines",
            QJsonArray { QJsonObject { { "product_id", "p-1" }, { "quantity", "3.000" },
                { "unit_price_net", "5125.0000" } } } } };
    receipt.personal = QStringLiteral("EGB2025000142");
    receipt.another = QStringLiteral("Bir koli eksik geldi.");
    receipt.yetAnother = QStringLiteral("EGB2025000199");
    receipt.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *purchases = new PurchaseController(&rig.api, rig.session.get(), &rig.server);
        rig.busy = [purchases] { return purchases->busy(); };
        rig.server.on("GET", QStringLiteral("/api/v1/purchase-receipts/pr-9"),
            [read](const FakeRequest &) { return read(); });
        // The receipts listed: the one the walk's server holds.
        rig.server.on("GET", QStringLiteral("/api/v1/purchase-receipts"),
            [read](const FakeRequest &) {
                return FakeResponse::json(
                    envelope({ QJsonDocument::fromJson(read().body).object() }));
            });
        rig.server.on("GET", QStringLiteral("/api/v1/suppliers"), FakeResponse::json(envelope({})));
        rig.server.on("POST", QStringLiteral("/api/v1/purchase-receipts/calculate"),
            FakeResponse::json(QJsonObject { { "grand_total", "18450.00" },
                { "lines",
                    QJsonArray { QJsonObject { { "product_id", "p-1" }, { "quantity", "3.000" },
                        { "unit_price_net", "5125.0000" } } } },
                { "calculation_hash", "h-71c2" } }));
        return purchases;
    };
    receipt.show = [](const Store &store) { return FakeResponse::json(store.record); };
    receipt.answer = [](const Store &store) { return store.record; };
    receipt.refuses = [](const Store &store) { return store.changes > 0; };
    receipt.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *purchases = static_cast<PurchaseController *>(controller);
        const QVariantMap header { { "fx", QVariant() }, { "supplier_id", "s-1" },
            { "warehouse_id", "w-1" }, { "reference_number", value.toString() },
            { "document_date", "2025-03-12" },
            { "payment_terms", QVariantMap { { "mode", "CASH" } } }, { "note", "" } };
        purchases->newReceipt();
        purchases->addLine({ { "product_id", "p-1" }, { "description", "Plastik boya 15 L" },
            { "quantity", "3" }, { "unit_price_net", "5125" }, { "discount_rate", "0" },
            { "tax_rate_id", "kdv-20" } });
        purchases->calculate(header);
        QTest::qVerify(QTest::qWaitFor([purchases] { return !purchases->busy(); }), "calculated",
            "", __FILE__, __LINE__);
        purchases->receive(header);
    };
    receipt.again
        = [](QObject *controller) { static_cast<PurchaseController *>(controller)->retry(); };
    // The receipt recorded under the supplier's document, when one is.
    receipt.shown = [](QObject *controller) {
        const QVariantMap found = static_cast<PurchaseController *>(controller)->foundReceipt();
        return found.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                               : QJsonValue::fromVariant(found.value("reference_number"));
    };
    all.append(receipt);

    // A sales order of the document centre saved from its preview, under a
    // key: sent again, the server answers the order the key first made. A
    // preview that moved since refuses it; the order can be cancelled or
    // reversed after it is made.
    Subject order;
    order.row = QStringLiteral("document-create");
    order.mine = QStringLiteral("status");
    order.theirs = QStringLiteral("reversed_by");
    order.record = QJsonObject { { "id", "sip-9" }, { "family", "forms" },
        { "kind", "SALES_ORDER" }, { "document_no", "SIP/2026/0009" }, { "customer_id", "cus-7" },
        { "grand_total", "16245.00" }, { "status", QJsonValue::Null },
        { "reversed_by", QJsonValue::Null } };
    order.personal = QStringLiteral("RECORDED");
    order.another = QStringLiteral("IPT/2026/0004");
    order.yetAnother = QStringLiteral("CANCELLED");
    order.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *documents = documentsReading(rig, QStringLiteral("sip-9"), std::move(read));
        rig.server.on("POST", QStringLiteral("/api/v1/documents/forms/calculate"),
            FakeResponse::json(
                QJsonObject { { "grand_total", "16245.00" }, { "expected_hash", "h-1" },
                    { "lines",
                        QJsonArray { QJsonObject {
                            { "quantity", "3.000" }, { "unit_price_net", "4500.0000" } } } } }));
        return documents;
    };
    order.show = [](const Store &store) { return FakeResponse::json(store.record); };
    order.answer = [](const Store &store) { return store.record; };
    order.apply = [](QJsonObject record) {
        record.insert("status", "RECORDED");
        return record;
    };
    order.refuses = [](const Store &store) { return store.changes > 0; };
    order.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *documents = static_cast<DocumentsController *>(controller);
        documents->preview(QStringLiteral("SALES_ORDER"),
            { { "title", "Karadeniz Otel siparişi" }, { "customer_id", "cus-7" },
                { "document_date", "2026-03-02" }, { "notes", QVariant() },
                { "lines",
                    QVariantList { QVariantMap { { "product_id", "prd-1" }, { "quantity", "3.000" },
                        { "unit_price_net", "4500.0000" }, { "discount_rate", "0" } } } } });
        QTest::qVerify(QTest::qWaitFor([documents] { return !documents->busy(); }), "previewed", "",
            __FILE__, __LINE__);
        documents->save();
    };
    order.again
        = [](QObject *controller) { static_cast<DocumentsController *>(controller)->retry(); };
    all.append(order);

    // An invoice made in the document centre from its own lines, under a
    // key: sent again, the server answers the invoice the key first made.
    Subject centreInvoice = order;
    centreInvoice.row = QStringLiteral("document-invoice");
    centreInvoice.record = QJsonObject { { "id", "fat-9" }, { "kind", "INVOICE" },
        { "document_no", "FTR/2026/0009" }, { "customer_id", "cus-7" },
        { "grand_total", "16245.00" }, { "status", QJsonValue::Null },
        { "reversed_by", QJsonValue::Null } };
    centreInvoice.another = QStringLiteral("IPT/2026/0005");
    centreInvoice.build
        = [build = order.build](ControllerRig &rig, std::function<FakeResponse()> read) {
              QObject *documents = build(rig, read);
              // The sales resources answer with the sale, which the centre reads
              // among the sales.
              rig.server.on("GET", QStringLiteral("/api/v1/documents/sales/fat-9"),
                  [read](const FakeRequest &) { return read(); });
              rig.server.on("POST", QStringLiteral("/api/v1/sales/calculate"),
                  FakeResponse::json(
                      QJsonObject { { "grand_total", "16245.00" }, { "expected_hash", "h-2" },
                          { "lines",
                              QJsonArray { QJsonObject { { "quantity", "3.000" },
                                  { "unit_price_net", "4500.0000" } } } } }));
              return documents;
          };
    centreInvoice.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *documents = static_cast<DocumentsController *>(controller);
        documents->preview(QStringLiteral("INVOICE"),
            { { "title", "Karadeniz Otel faturası" }, { "customer_id", "cus-7" },
                { "notes", QVariant() }, { "warehouse_id", QVariant() },
                { "payment_terms",
                    QVariantMap { { "mode", "TERM" }, { "due_date", "2026-04-01" } } },
                { "lines",
                    QVariantList { QVariantMap { { "product_id", "prd-1" }, { "quantity", "3.000" },
                        { "unit_price_net", "4500.0000" }, { "discount_rate", "0" } } } } });
        QTest::qVerify(QTest::qWaitFor([documents] { return !documents->busy(); }), "previewed", "",
            __FILE__, __LINE__);
        documents->save();
    };
    all.append(centreInvoice);

    // A collection receipt reversed, under a key: sent again, the server
    // answers the receipt as the key's reversal left it. A receipt reversed
    // or cancelled already refuses it.
    Subject reversal;
    reversal.row = QStringLiteral("document-reverse");
    reversal.mine = QStringLiteral("status");
    reversal.theirs = QStringLiteral("reversed_by");
    reversal.record = QJsonObject { { "id", "mkb-7" }, { "family", "forms" },
        { "kind", "COLLECTION" }, { "document_no", "MKB/2026/0007" }, { "customer_id", "cus-7" },
        { "grand_total", "2500.00" }, { "status", "RECORDED" },
        { "reversed_by", QJsonValue::Null } };
    reversal.personal = QStringLiteral("REVERSED");
    reversal.another = QStringLiteral("IPT/2026/0099");
    reversal.yetAnother = QStringLiteral("CANCELLED");
    reversal.path = QStringLiteral("/api/v1/documents/forms/mkb-7/reverse");
    reversal.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *documents = documentsReading(rig, QStringLiteral("mkb-7"), std::move(read));
        return documents;
    };
    reversal.show = [](const Store &store) { return FakeResponse::json(store.record); };
    reversal.answer = [](const Store &store) { return store.record; };
    reversal.apply = [](QJsonObject record) {
        record.insert("status", "REVERSED");
        record.insert("reversed_by", "IPT/2026/0007");
        return record;
    };
    reversal.refuses
        = [](const Store &store) { return store.record.value("status") != QJsonValue("RECORDED"); };
    reversal.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *documents = static_cast<DocumentsController *>(controller);
        documents->open(QStringLiteral("forms"), QStringLiteral("mkb-7"));
        QTest::qVerify(QTest::qWaitFor([documents] { return !documents->busy(); }), "opened", "",
            __FILE__, __LINE__);
        documents->reverse(QStringLiteral("Yanlış müşteriye işlendi."));
    };
    reversal.again = order.again;
    all.append(reversal);

    // A new revision of a quote: its title edited. The server keeps every
    // revision, and refuses a save made on any but the newest.
    Subject revision = quoteSubject(QStringLiteral("quote-revision"), QStringLiteral("DRAFT"));
    revision.mine = QStringLiteral("title");
    revision.theirs = QStringLiteral("notes");
    revision.personal = QStringLiteral("Mutfak dolabı ve montaj B");
    revision.another = QStringLiteral("Teslim mart sonunda.");
    revision.yetAnother = QStringLiteral("Mutfak dolabı (satış ekibi)");
    revision.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        CommerceController *commerce = opened(controller);
        // The header edited, as the editor tells it.
        commerce->invalidateCalculation();
        commerce->saveQuote(
            { { "fx", QVariant() }, { "customer_id", read.value("customer_id").toString() },
                { "issuer_name", read.value("issuer_name").toString() }, { "issuer_details", "" },
                { "title", value.toString() }, { "valid_until", "" }, { "notes", "" } });
    };
    revision.kept = [](QObject *controller) {
        auto *commerce = static_cast<CommerceController *>(controller);
        return commerce->dirty() && !commerce->newerQuote().isEmpty();
    };
    all.append(revision);

    // An accepted quote delivered from a warehouse, on cash terms. The quote
    // records one delivery, with the revision it was made on, its reference
    // and note and its warehouse by code: never the warehouse by id nor the
    // payment terms. Another account's delivery of the same revision and
    // reference, from another warehouse on term, reads the same.
    Subject delivery = quoteSubject(QStringLiteral("quote-delivery"), QStringLiteral("ACCEPTED"));
    delivery.mine = QStringLiteral("delivery");
    delivery.theirs = QStringLiteral("title");
    delivery.personal = QJsonObject { { "delivery_no", "TES-0001" }, { "revision", 7 },
        { "reference_number", "İRS-7" }, { "note", QJsonValue::Null }, { "warehouse_code", "MRK" },
        { "warehouse_name", "Merkez depo" } };
    delivery.another = QStringLiteral("Mutfak dolabı (satış ekibi)");
    delivery.yetAnother = QJsonObject { { "delivery_no", "TES-0002" }, { "revision", 7 },
        { "reference_number", "İRS-7" }, { "note", QJsonValue::Null }, { "warehouse_code", "KDK" },
        { "warehouse_name", "Kadıköy şube deposu" } };
    delivery.apply = [personal = delivery.personal](QJsonObject record) {
        record.insert("delivery", personal);
        return record;
    };
    // A quote is delivered once, and its delivery never changed. The
    // delivery answers with what it recorded.
    delivery.fixed = true;
    delivery.answer
        = [](const Store &store) { return store.record.value("delivery").toObject(); };
    // The delivery the quote records, whoever made it: no form in its place.
    delivery.shown = [](QObject *controller) {
        return QJsonValue::fromVariant(
            static_cast<CommerceController *>(controller)->quote().value("delivery"));
    };
    delivery.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        opened(controller)
            ->deliverQuote(QStringLiteral("wh-merkez"), QStringLiteral("İRS-7"), QString(),
                { { "mode", "CASH" }, { "method", "CASH" } });
    };
    all.append(delivery);

    // A quote marked as sent. Nothing is kept for a retry: after a lost
    // answer the quote is read again, and its status shows no one who set
    // it, so another account's same change reads the same.
    Subject status = quoteSubject(QStringLiteral("quote-status"), QStringLiteral("DRAFT"));
    status.mine = QStringLiteral("status");
    status.theirs = QStringLiteral("title");
    status.personal = QStringLiteral("SENT");
    status.another = QStringLiteral("Mutfak dolabı (satış ekibi)");
    status.yetAnother = QStringLiteral("SENT");
    status.once = true;
    status.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        opened(controller)->setStatus(value.toString());
    };
    all.append(status);

    // A quote archived from the list, under a key: sent again, the server
    // answers what the key first saved.
    Subject visibility = quoteSubject(QStringLiteral("quote-visibility"), QStringLiteral("SENT"));
    visibility.mine = QStringLiteral("is_archived");
    visibility.theirs = QStringLiteral("title");
    visibility.personal = true;
    visibility.another = QStringLiteral("Mutfak dolabı (satış ekibi)");
    visibility.yetAnother = true;
    visibility.answer = [](const Store &store) {
        return QJsonObject { { "id", "c-1" }, { "is_archived", store.record.value("is_archived") },
            { "revision", store.revision }, { "status", store.record.value("status") },
            { "grand_total", "14040.00" } };
    };
    visibility.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        static_cast<CommerceController *>(controller)
            ->setQuoteArchived(read.toVariantMap(), value.toBool());
    };
    // The archive names the quote's visibility revision as its version, and
    // the quote's revision beside it: any change since refuses it.
    visibility.refusesSent = [](const Store &store, const QJsonObject &body) {
        return body.value("expected_revision") != QJsonValue(store.revision);
    };
    all.append(visibility);

    // A sale saved from its calculation, under a key: sent again, the
    // server answers the sale the key first made. A calculation that moved
    // since refuses it.
    Subject sale = documentSubject(QStringLiteral("sale-create"),
        QJsonObject { { "id", "s-9" }, { "kind", "SALE" }, { "document_no", "SAT/2026/0045" },
            { "customer_id", "m-1" }, { "grand_total", "120.00" }, { "currency", "TRY" } });
    sale.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *business = static_cast<BusinessController *>(controller);
        business->preview({ { "kind", "SALE" }, { "customer_id", "m-1" }, { "warehouse_id", "w-1" },
            { "notes", QVariant() },
            { "lines",
                QVariantList { QVariantMap { { "product_id", "p-1" }, { "quantity", "2" },
                    { "unit_price_net", "50" } } } } });
        settle(business);
        business->save();
    };
    all.append(sale);

    // A saved sale turned into its invoice, under a key: sent again, the
    // server answers the invoice the key first made. The sale takes one
    // invoice: another's made first refuses the person's.
    Subject invoice = documentSubject(QStringLiteral("sale-invoice"),
        QJsonObject { { "id", "inv-1" }, { "kind", "INVOICE" }, { "document_no", "FTR/2026/0001" },
            { "source_sale_id", "c-1" }, { "grand_total", "5022.00" }, { "currency", "TRY" } });
    invoice.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *business = static_cast<BusinessController *>(controller);
        business->openDocument(QStringLiteral("c-1"));
        settle(business);
        business->invoice();
    };
    all.append(invoice);

    // An invoice's electronic document sent to the integrator. A send whose
    // outcome is uncertain is never repeated: the person queries its state.
    // Its record shows a status, and neither who sent it nor when.
    Subject send;
    send.row = QStringLiteral("e-document-send");
    send.mine = QStringLiteral("status");
    send.theirs = QStringLiteral("provider_number");
    send.record = QJsonObject { { "id", "c-1" }, { "status", "PREPARED" }, { "kind", "EARSIV" },
        { "environment", "TEST" }, { "provider_number", QJsonValue::Null } };
    send.personal = QStringLiteral("SUBMITTED");
    send.another = QStringLiteral("GIB2026000000001");
    send.yetAnother = QStringLiteral("SUBMITTED");
    send.once = true;
    send.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *business = salesReading(QStringLiteral("f-1"))(rig, read);
        rig.server.on("GET", QStringLiteral("/api/v1/sales/f-1"),
            FakeResponse::json(QJsonObject { { "id", "f-1" }, { "kind", "INVOICE" },
                { "document_no", "FTR/2026/0001" }, { "grand_total", "5022.00" },
                { "currency", "TRY" } }));
        rig.server.on("GET", QStringLiteral("/api/v1/sales/f-1/e-document"),
            [read](const FakeRequest &) { return read(); });
        return business;
    };
    send.show = [](const Store &store) { return FakeResponse::json(store.record); };
    send.apply = [](QJsonObject record) {
        record.insert("status", "SUBMITTED");
        return record;
    };
    // Sent already, it is not sent again.
    send.refuses = [](const Store &store) {
        return store.record.value("status") != QLatin1String("PREPARED");
    };
    send.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *business = static_cast<BusinessController *>(controller);
        business->openDocument(QStringLiteral("f-1"));
        settle(business);
        business->sendEDocument(false);
    };
    all.append(send);

    // An invoice's electronic document prepared. Nothing is kept for a
    // retry: after a lost answer the document is read again, and it is the
    // person's when it is of the kind sent, still prepared, and made after
    // the send. Another's prepared first refuses the person's.
    Subject prepare;
    prepare.row = QStringLiteral("e-document-prepare");
    prepare.mine = QStringLiteral("kind");
    prepare.theirs = QStringLiteral("status");
    prepare.record = QJsonObject { { "kind", QJsonValue::Null }, { "status", "PREPARED" },
        { "environment", "TEST" } };
    prepare.personal = QStringLiteral("EARSIV");
    prepare.another = QStringLiteral("SUBMITTED");
    prepare.yetAnother = QStringLiteral("EFATURA");
    prepare.once = true;
    prepare.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *business = salesReading(QStringLiteral("c-1/e-document"))(rig, read);
        rig.server.on("GET", QStringLiteral("/api/v1/sales/c-1"),
            FakeResponse::json(QJsonObject { { "id", "c-1" }, { "kind", "INVOICE" },
                { "document_no", "FTR/2026/0001" }, { "grand_total", "5022.00" },
                { "currency", "TRY" } }));
        return business;
    };
    // None until one is prepared; one prepared by another account stood
    // before the person's send.
    prepare.show = [](const Store &store) {
        if (store.record.value("kind").isNull())
            return FakeResponse::error(404, QStringLiteral("E-belge yok."));
        QJsonObject shown = store.record;
        if (!shown.contains("id"))
            shown.insert("id", "e-2");
        if (!shown.contains("created_at"))
            shown.insert("created_at", madeAt(-30));
        return FakeResponse::json(shown);
    };
    prepare.apply = [](QJsonObject record) {
        record.insert("id", "e-1");
        record.insert("kind", "EARSIV");
        record.insert("created_at", madeAt(0));
        return record;
    };
    prepare.refuses = [](const Store &store) { return !store.record.value("kind").isNull(); };
    prepare.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *business = static_cast<BusinessController *>(controller);
        business->openDocument(QStringLiteral("c-1"));
        settle(business);
        business->prepareEDocument(value.toString(), QString());
    };
    all.append(prepare);

    // The cash-register receipt of a sale prepared with its payment. Nothing
    // is kept for a retry: after a lost answer the sale's receipt is read
    // again, and it is the person's when it carries the payment sent, is
    // still prepared, and was made after the send. Another's prepared first
    // refuses the person's.
    Subject receiptPrepare;
    receiptPrepare.row = QStringLiteral("pos-receipt-prepare");
    receiptPrepare.mine = QStringLiteral("payment");
    receiptPrepare.theirs = QStringLiteral("status");
    receiptPrepare.record = QJsonObject { { "payment", QJsonValue::Null }, { "status", "PREPARED" },
        { "sale_id", "c-1" }, { "terminal_id", "AV123" }, { "total", "1250.50" } };
    receiptPrepare.personal = QStringLiteral("CASH");
    receiptPrepare.another = QStringLiteral("CANCELLED");
    receiptPrepare.yetAnother = QStringLiteral("CARD");
    receiptPrepare.once = true;
    receiptPrepare.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *pos = new PosController(&rig.api, rig.session.get(), &rig.server);
        rig.busy = [pos] { return pos->busy(); };
        rig.server.on("GET", QStringLiteral("/api/v1/sales/c-1/pos-receipt"),
            [read](const FakeRequest &) { return read(); });
        rig.server.on("GET", QStringLiteral("/api/v1/pos/settings"),
            FakeResponse::json(QJsonObject { { "revision", 1 }, { "enabled", true },
                { "terminal_id", "AV123" }, { "departments", QJsonArray() } }));
        return pos;
    };
    receiptPrepare.show = [](const Store &store) {
        if (store.record.value("payment").isNull())
            return FakeResponse::error(404, QStringLiteral("Fiş yok."));
        QJsonObject shown = store.record;
        if (!shown.contains("id"))
            shown.insert("id", "r-2");
        if (!shown.contains("created_at"))
            shown.insert("created_at", madeAt(-30));
        return FakeResponse::json(shown);
    };
    receiptPrepare.apply = [](QJsonObject record) {
        record.insert("id", "r-1");
        record.insert("payment", "CASH");
        record.insert("created_at", madeAt(0));
        return record;
    };
    receiptPrepare.refuses
        = [](const Store &store) { return !store.record.value("payment").isNull(); };
    receiptPrepare.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *pos = static_cast<PosController *>(controller);
        // The fiscal device as the bridge reads it.
        PosTestAccess::feedOutput(*pos,
            R"({"event":"device","connected":true,"terminal_id":"AV123","receipt_limit":2000000,)"
            R"("sections":[{"sectionNo":1,"taxPercent":2000}]})"
            "\n");
        pos->setSale(QStringLiteral("c-1"));
        QTest::qVerify(
            QTest::qWaitFor([pos] { return !pos->busy(); }), "sale read", "", __FILE__, __LINE__);
        pos->prepare(value.toString());
    };
    all.append(receiptPrepare);

    // A prepared receipt cancelled before it went to the device. Nothing is
    // kept for a retry (the advice is not to send it again): after a lost
    // answer the receipt is read again, and its status shows no one who
    // set it, so another account's cancel reads the same.
    Subject cancel;
    cancel.row = QStringLiteral("pos-receipt-report");
    cancel.path = QStringLiteral("/api/v1/pos/receipts/r-1/cancel");
    cancel.mine = QStringLiteral("status");
    cancel.theirs = QStringLiteral("total");
    cancel.record = QJsonObject { { "id", "r-1" }, { "status", "PREPARED" }, { "payment", "CASH" },
        { "terminal_id", "AV123" }, { "total", "1250.50" } };
    cancel.personal = QStringLiteral("CANCELLED");
    cancel.another = QStringLiteral("1300.00");
    cancel.yetAnother = QStringLiteral("CANCELLED");
    cancel.once = true;
    cancel.build = receiptPrepare.build;
    cancel.show = [](const Store &store) { return FakeResponse::json(store.record); };
    cancel.apply = [](QJsonObject record) {
        record.insert("status", "CANCELLED");
        return record;
    };
    // Only a prepared receipt is cancelled.
    cancel.refuses = [](const Store &store) {
        return store.record.value("status") != QLatin1String("PREPARED");
    };
    cancel.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *pos = static_cast<PosController *>(controller);
        pos->setSale(QStringLiteral("c-1"));
        QTest::qVerify(
            QTest::qWaitFor([pos] { return !pos->busy(); }), "sale read", "", __FILE__, __LINE__);
        pos->cancel();
    };
    all.append(cancel);

    // A prepared receipt claimed for one send attempt, before the basket
    // goes to the device. An attempt is never sent again: after a lost
    // answer the receipt is read again, and the attempt stays not known,
    // since only the device tells whether it printed.
    Subject claim;
    claim.row = QStringLiteral("pos-receipt-claim");
    claim.mine = QStringLiteral("status");
    claim.theirs = QStringLiteral("total");
    claim.record = QJsonObject { { "id", "c-1" }, { "status", "PREPARED" }, { "payment", "CASH" },
        { "terminal_id", "AV123" }, { "total", "1250.50" } };
    claim.personal = QStringLiteral("SENDING");
    claim.another = QStringLiteral("1300.00");
    claim.yetAnother = QStringLiteral("SENDING");
    claim.once = true;
    claim.build = receiptPrepare.build;
    claim.show = cancel.show;
    claim.apply = [](QJsonObject record) {
        record.insert("status", "SENDING");
        return record;
    };
    claim.refuses = cancel.refuses;
    claim.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *pos = static_cast<PosController *>(controller);
        PosTestAccess::feedOutput(*pos,
            R"({"event":"device","connected":true,"terminal_id":"AV123","receipt_limit":2000000,)"
            R"("sections":[{"sectionNo":1,"taxPercent":2000}]})"
            "\n");
        pos->setSale(QStringLiteral("c-1"));
        QTest::qVerify(
            QTest::qWaitFor([pos] { return !pos->busy(); }), "sale read", "", __FILE__, __LINE__);
        pos->send();
    };
    all.append(claim);
    return all;
}

// Rows of the area whose controllers the walk does not drive yet: none.
QHash<QString, QString> commerceNotWalked()
{
    return {};
}

} // namespace WriteWalk
