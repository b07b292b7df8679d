#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QJsonObject>
#include <QString>

// What the development server refuses in the body of a commercial document
// (a quote, a purchase receipt, a sale, a proforma, an invoice or a form of
// the document centre), as a server refuses it: 422 naming the first field
// at fault, with a Turkish sentence. A party, warehouse, product or tax rate
// the body names must exist; the party that the kind needs must be named;
// dates must be real days ("yyyy-MM-dd"); a foreign currency needs its code,
// a rate above zero and the rate's day; a document has at most 100 lines,
// each with a quantity above zero, a price that is not negative, a discount
// from 0 to 100 percent and, on a material line, its product. Payment terms
// must be bookable: a known mode, a real due day on term, a known method
// and, paid at once, a treasury account that exists and takes that method.
// A new document takes only records in use: an archived customer or
// supplier, an inactive product, a warehouse or a tax rate taken out of use
// is refused, naming the record ("Arşivlenen müşteri yeni işlemlerde
// seçilemez: …"), save a collection or a payment receipt that settles what
// an archived party owes or is owed (DevRecordsInUse).
class DevDocumentChecks
{
public:
    void setFixtures(const DevFixtures &fixtures) { m_fixtures = fixtures; }

    // Whether the server takes a draft of `kind` ("SALE", "QUOTE",
    // "PURCHASE_RECEIPT", "COLLECTION", …) as `body` holds it; false, with
    // the refusal, otherwise.
    bool accepts(const QJsonObject &body, const QString &kind, FakeResponse *refusal) const;

    // Whether the payment terms `terms` can be booked as a document's
    // terms are (the key "payment_terms"); `settled` asks for terms that
    // settle the document now or on a due day ("CASH" or "TERM"), as a
    // delivery's must. False, with the refusal, otherwise.
    bool termsHold(const QJsonValue &terms, bool settled, FakeResponse *refusal) const;

    // Whether the records `body` names (a customer, supplier, warehouse,
    // product or tax rate, at its top and in its lines) are all in use;
    // false, with the refusal naming the first one out of use, otherwise.
    // Every write that starts something new checks it: a document, a stock
    // movement, a work order and the material put on it.
    static bool inUse(const DevFixtures &fixtures, const QJsonObject &body, FakeResponse *refusal);

    // Whether the lines of a document being saved that go at a product's
    // card or cash price by their price mode were priced at the product's
    // prices as they stand: each line's "expected_price_version" is the
    // product's version now. False, with a 409 naming the product of the
    // first line priced at another version, otherwise.
    bool pricesHold(const QJsonObject &body, FakeResponse *refusal) const;

    // What a line or use at the card price of the card `sku` is refused
    // with while the card waits for its catalog price.
    static QString pendingCardSentence(const QString &sku);

    // Whether `value` is a real day written "yyyy-MM-dd".
    static bool isDay(const QJsonValue &value);
    // The most lines one document holds.
    static constexpr int kMaxLines = 100;

private:
    bool partyHolds(const QJsonObject &body, const QString &kind, FakeResponse *refusal) const;
    bool datesHold(const QJsonObject &body, FakeResponse *refusal) const;
    bool currencyHolds(const QJsonObject &body, FakeResponse *refusal) const;
    bool linesHold(const QJsonObject &body, const QString &kind, FakeResponse *refusal) const;
    bool known(const QString &list, const QString &id) const;

    DevFixtures m_fixtures;
};
