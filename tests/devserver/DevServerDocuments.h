#pragma once

#include "DevFixtures.h"
#include "DevPricing.h"
#include "FakeServer.h"

#include <QHash>

class DevServerStock;
#include <QJsonObject>
#include <QString>

// The sales documents, document-centre forms and purchase receipts of the
// development server, computed from each request where one fixture file
// cannot say it: a calculation prices the lines that were sent, a save
// answers a record of the kind asked for with those lines, an invoice made
// from a sale refers to it, and each saved record is then listed, opened,
// printed as a PDF and, for an invoice, given an electronic document that
// is prepared, sent (test environment) and queried. Records live in memory for the run; prices,
// names and tax rates come from the fixtures' products, contacts and
// reference data. Every answer depends only on the requests before it.
class DevServerDocuments
{
public:
    // Reads the reference records from the resources folder of the fixtures;
    // a saved sale takes its lines out of `stock`'s balances and a received
    // purchase adds them (`stock` outlives this object).
    void load(const DevFixtures &fixtures, DevServerStock *stock = nullptr);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources; false
    // when the request is not for it.
    bool answer(const FakeRequest &request, FakeResponse *response);
    // Records a sales document of `kind` ("INVOICE", "SALE") of `body` at
    // its `calculation` (as DevPricing priced it) with the snapshot keys of
    // `extra` (the party a work order names), without moving stock; the
    // record.
    QJsonObject recordSale(const QJsonObject &body, const QJsonObject &calculation,
        const QString &kind, const QJsonObject &extra);

private:
    // The answer to a draft of `kind` sent to `path` that DevPricing priced
    // into `calculation`: the calculation itself, or the record saved.
    FakeResponse pricedAnswer(const QString &path, const QJsonObject &body, const QString &kind,
        const QJsonObject &calculation);
    QJsonObject dispatchSource(const QJsonObject &body, const QString &kind) const;
    QJsonObject record(const QString &family, const QString &id) const;
    QJsonObject saveDocument(const QString &family, const QJsonObject &body, const QString &kind,
        const QJsonObject &calculation, std::initializer_list<const char *> copied,
        const QJsonObject &extra = QJsonObject());
    FakeResponse saveSale(
        const QJsonObject &body, const QString &kind, const QJsonObject &calculation);
    QStringList shortOf(const QJsonObject &body) const;
    QJsonObject saveForm(const QJsonObject &body, const QJsonObject &calculation);
    QJsonObject invoiceFromSale(const QJsonObject &sale);
    QJsonObject receivePurchase(const QJsonObject &body, const QJsonObject &calculation);
    QJsonObject moveStock(QJsonObject document, const QJsonObject &body, int sign);
    QString nextNumber(const QString &kind, QString *id);
    FakeResponse pdfOf(const QJsonObject &document) const;
    FakeResponse listing(const FakeRequest &request) const;
    FakeResponse eDocumentAction(const QString &id, const QString &action);
    FakeResponse prepareReceipt(const QJsonObject &sale, const QJsonObject &body);
    FakeResponse receiptStep(
        const QString &receiptId, const QString &step, const QJsonObject &body);

    DevFixtures m_fixtures;
    DevPricing m_pricing;
    QHash<QString, QJsonObject> m_created; // "family/id" → saved record
    QStringList m_order; // "family/id" in the order saved
    QHash<QString, QJsonObject> m_eDocuments; // sale id → its electronic document
    QHash<QString, int> m_numbers; // document kind → last number given
    DevServerStock *m_stock = nullptr;
};
