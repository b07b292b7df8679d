#pragma once

#include "DevDocumentChecks.h"
#include "DevDocumentStore.h"
#include "DevFixtures.h"
#include "DevLink.h"
#include "DevPricing.h"
#include "DevServerFiscal.h"
#include "FakeServer.h"

#include <QJsonObject>
#include <QString>

class DevServerStock;

// The sales documents, document-centre forms and purchase receipts of the
// development server. A calculation prices the lines that were sent
// (DevPricing) after the body's checks (DevDocumentChecks); a save prices
// them again, is refused when the token of its calculation no longer
// holds, and keeps a record of the kind asked for in the store
// (DevDocumentStore), where it is listed, opened and printed as a PDF with
// the fixtures' own. A sale and an invoice of the document centre take
// their material lines out of the warehouse, a purchase receipt brings them
// in (DevServerStock); an invoice made from a sale refers to it and moves
// nothing again. The goods of a sale (or of its invoice) or of a quote's
// delivery ship on one dispatch note: a second one is refused. A collection or payment receipt is
// reversed by a record of its own. Every answer depends only on the records and the requests.
class DevServerDocuments
{
public:
    // Reads the records of the fixtures into the store's lists; a saved
    // sale takes its lines out of `stock`'s balances and a received
    // purchase adds them (`stock` outlives this object).
    void load(const DevFixtures &fixtures, DevServerStock *stock = nullptr);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources; false
    // when the request is not for it.
    bool answer(const FakeRequest &request, FakeResponse *response);
    // Records a sales document of `kind` ("INVOICE", "SALE") of `body` at
    // its `calculation` (as DevPricing priced it) with the snapshot keys of
    // `extra` (the party a work order names; its "customer_id" names the
    // customer when the body does not), without moving stock; the record.
    QJsonObject recordSale(const QJsonObject &body, const QJsonObject &calculation,
        const QString &kind, const QJsonObject &extra);

private:
    FakeResponse priced(const QString &path, const QJsonObject &sent, const QString &kind);
    QJsonObject dispatchSource(const QJsonObject &body, const QString &kind) const;
    QJsonArray dispatchSources() const;
    // What a dispatch note of `id` under `key` ("source_sale_id",
    // "source_delivery_id") ships, and the note that shipped it.
    QString shipment(const QString &key, const QString &id) const;
    QString shippedBy(const QString &wanted) const;
    QJsonObject saveDocument(const QString &family, const QJsonObject &body, const QString &kind,
        const QJsonObject &calculation, std::initializer_list<const char *> copied,
        const QJsonObject &extra = QJsonObject());
    FakeResponse saveSale(
        const QJsonObject &body, const QString &kind, const QJsonObject &calculation);
    QStringList shortOf(const QJsonObject &body) const;
    QJsonObject invoiceFromSale(const QJsonObject &sale);
    // The invoice draft made from the sale `saleId`, or an empty record.
    QJsonObject invoiceOf(const QString &saleId) const;
    // A sale as it is read: with the invoice made from it ("invoice_id",
    // "invoice_no"), null while it has none.
    QJsonObject saleRead(const QJsonObject &sale) const;
    FakeResponse receivePurchase(const QJsonObject &body, const QJsonObject &calculation);
    FakeResponse reverse(QJsonObject receipt, const QJsonObject &body);
    QJsonObject moveStock(QJsonObject document, int sign);
    // A new id and number of `kind`, from the store's counters.
    QString claimNumber(const QString &kind, QString *id) const;
    FakeResponse pdfOf(const QJsonObject &document) const;
    FakeResponse listing(const FakeRequest &request) const;
    QString company() const;

    DevFixtures m_fixtures;
    DevDocumentStore m_store;
    DevPricing m_pricing;
    DevDocumentChecks m_checks;
    DevServerFiscal m_fiscal;
    DevLink<DevServerStock> m_stock;
};
