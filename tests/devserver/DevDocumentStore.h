#pragma once

#include "DevFixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The commercial documents in the development server's one store of
// records (DevFixtures), fixture or written in the run, in four families:
//   "sales"      sales, proformas and invoices   /api/v1/sales/<id>
//   "forms"      the document centre's forms     /api/v1/documents/forms/<id>
//   "purchases"  purchase receipts               /api/v1/purchase-receipts/<id>
//   "quotes"     quotes at their newest revision /api/v1/quotes/<id>
// Each record is kept at its detail path and shown as a row in the list of
// its family ("/api/v1/sales", "/api/v1/purchase-receipts", "/api/v1/quotes";
// the forms have none of their own) and in the document centre's list
// ("/api/v1/documents"), newest first. An older revision of a quote is kept
// at "/api/v1/quotes/<id>~revision=<n>", and a quote's revision list at
// "/api/v1/quotes/<id>/revisions".
//
// Every record, of any family, carries the same keys at its top, which is
// what other parts of the server read: "id", "family", "kind",
// "document_no", "created_at", "document_date", "status", "customer_id" or
// "supplier_id", "party_name", "warehouse_id", "currency", "fx_snapshot",
// "payment_terms", "subtotal", "discount_total", "tax_total",
// "grand_total" and "lines" (the calculated lines). A sale or form also
// keeps them, as the client reads them, in its "snapshot".
class DevDocumentStore
{
public:
    static QStringList families();

    void setFixtures(const DevFixtures &fixtures) { m_fixtures = fixtures; }
    // Lists every record the store holds, the fixtures' included, as the
    // rows of the lists that show it. Run once, when the fixtures are read.
    void index();

    static QString detailPath(const QString &family, const QString &id);
    // Where revision `revision` of quote `id` is kept once a newer one
    // follows it.
    static QString revisionPath(const QString &id, int revision);
    // The record of `family` with `id`; empty when there is none.
    QJsonObject record(const QString &family, const QString &id) const;
    // The ids of the records of `family`.
    QStringList ids(const QString &family) const;

    // A quote's delivery, with the revision of the quote it delivered (its
    // customer, lines and totals).
    struct Delivery
    {
        QJsonObject delivery;
        QJsonObject quote;
    };
    // Every delivery of the store's quotes, in the order of the quotes' ids.
    QList<Delivery> deliveries() const;
    // Keeps `record` of `family` at its detail path and in the lists that
    // show it (a record already listed keeps its place).
    void put(const QString &family, const QJsonObject &record);

    // `record` of `family` as the document centre shows it: with its
    // "snapshot" ("customer_snapshot", "company", "lines", "payment_terms",
    // "stock_effect", …).
    QJsonObject centreView(const QString &family, const QJsonObject &record) const;
    // The row of `record` in the document centre's list.
    static QJsonObject centreRow(const QString &family, const QJsonObject &record);
    // The row of `record` in its family's own list; empty for a form.
    static QJsonObject familyRow(const QString &family, const QJsonObject &record);
    // The list of `family`'s own rows; empty for the forms.
    static QString listPath(const QString &family);
    // "Fatura", "Tahsilat makbuzu", …: the name of a kind of document.
    static QString kindName(const QString &kind);

private:
    DevFixtures m_fixtures;
};
