/*
 * Judges the body of a document, a receipt or a payment against the records in the fixtures before
 * anything is made of it. `accepts` runs the checks in a fixed order: records out of use, party
 * and warehouse, days and payment terms, currency, lines, and last the amount and method of a
 * receipt or payment. The first check that fails writes the refusal and ends the run, so a body
 * with several mistakes is told of one at a time. `termsHold` is reached through the days' check
 * in its lenient form, and can be asked for its strict form as well. `pricesHold` stands apart
 * from that run: `accepts` does not call it.
 */
#include "DevDocumentChecks.h"

#include "DevDecimal.h"
#include "DevLedgers.h"
#include "DevRecordsInUse.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

// The fixtures are asked for rows by full path, so each list named below, such as "/customers",
// goes behind this prefix.
const QString kApi = QStringLiteral("/api/v1");

const auto text = &DevFixtures::text;

// `field` is the dotted path of the value refused, with places counted from zero:
// "lines.2.quantity" is the quantity of the third line.
FakeResponse refused(const QString &message, const QString &field)
{
    return DevFixtures::refused(message, field);
}

// Kinds that must name a customer. Another kind may leave the customer out, yet one that it does
// name still has to exist (see `partyHolds`).
bool customerKind(const QString &kind)
{
    static const QStringList kinds { QStringLiteral("SALE"), QStringLiteral("PROFORMA"),
        QStringLiteral("INVOICE"), QStringLiteral("QUOTE"), QStringLiteral("SALES_ORDER"),
        QStringLiteral("COLLECTION") };
    return kinds.contains(kind);
}

bool supplierKind(const QString &kind)
{
    static const QStringList kinds { QStringLiteral("PURCHASE_RECEIPT"),
        QStringLiteral("PURCHASE_ORDER"), QStringLiteral("PAYMENT") };
    return kinds.contains(kind);
}

// The kinds that move stock, or plan to, in one warehouse.
bool warehouseKind(const QString &kind)
{
    // QUOTE, PROFORMA and SALES_ORDER are not in this list, so they go through without a
    // warehouse.
    static const QStringList kinds { QStringLiteral("SALE"), QStringLiteral("INVOICE"),
        QStringLiteral("PURCHASE_RECEIPT"), QStringLiteral("PURCHASE_ORDER") };
    return kinds.contains(kind);
}

// A value the body leaves out: absent, null or blank text.
bool blank(const QJsonValue &value)
{
    // Only these forms count as left out. A value of another type, such as 0 or false, is not
    // blank and goes on to the check that follows, where `isDay`, for one, refuses it.
    return value.isUndefined() || value.isNull()
        || (value.isString() && value.toString().trimmed().isEmpty());
}

} // namespace

QString DevDocumentChecks::pendingCardSentence(const QString &sku)
{
    return QStringLiteral("%1 kartı katalog fiyatını bekliyor; kartın fiyatı yok. Satırın fiyatını "
                          "yazın.")
        .arg(sku);
}

bool DevDocumentChecks::isDay(const QJsonValue &value)
{
    // The pattern fixes the shape and QDate asks the calendar: "2025-02-30" fits the pattern but
    // is no day, while "2024-02-29" passes. The text is not trimmed, so a space around the day
    // refuses it.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return value.isString() && form.match(value.toString()).hasMatch()
        && QDate::fromString(value.toString(), QStringLiteral("yyyy-MM-dd")).isValid();
}

bool DevDocumentChecks::known(const QString &list, const QString &id) const
{
    // An empty row stands for an id that the list does not have.
    return !m_fixtures.row(kApi + list, id).isEmpty();
}

bool DevDocumentChecks::accepts(
    const QJsonObject &body, const QString &kind, FakeResponse *refusal) const
{
    // A receipt settles what its party owes or is owed: an archived party
    // takes one that closes its open balance, and no more.
    QJsonObject named = body;
    const bool collection = kind == QLatin1String("COLLECTION");
    if (collection || kind == QLatin1String("PAYMENT")) {
        const QString key
            = collection ? QStringLiteral("customer_id") : QStringLiteral("supplier_id");
        const DevRecordsInUse::Kind party
            = collection ? DevRecordsInUse::Kind::Customer : DevRecordsInUse::Kind::Supplier;
        const QString name = DevRecordsInUse::nameIfOutOfUse(m_fixtures, party, text(body, key));
        if (!name.isEmpty()) {
            // The result of `read` is not looked at here: an unreadable amount leaves this at
            // zero, and the amount is read again further down, where it is refused under its own
            // field.
            DevDecimal::Value amount = 0;
            DevDecimal::read(text(body, QStringLiteral("amount")), &amount, DevDecimal::kAmount);
            const DevLedgers books(m_fixtures);
            // The balance of a supplier's account changes its sign on the way to `settles`, so
            // that both parties are measured alike: a supplier's account at -500 is handed over as
            // 500, as a customer's at 500 is.
            const DevDecimal::Value balance = books.balance(books.accountOfParty(text(body, key)));
            if (!DevRecordsInUse::settles(
                    party, name, collection ? balance : -balance, amount, refusal))
                return false;
            // The party has just been let through although it is out of use, so it leaves the copy
            // that `inUse` reads, which would otherwise refuse it again. `body` still names it,
            // and `partyHolds` looks there.
            named.remove(key);
        }
    }
    // The order counts, since the first refusal is the one answered. Only `inUse` gets the copy;
    // the others need the whole body. The lines are checked for receipts and payments too, where a
    // body without lines passes as an empty list.
    if (!inUse(m_fixtures, named, refusal) || !partyHolds(body, kind, refusal)
        || !datesHold(body, refusal) || !currencyHolds(body, refusal)
        || !linesHold(body, kind, refusal))
        return false;
    if (kind == QLatin1String("COLLECTION") || kind == QLatin1String("PAYMENT")) {
        DevDecimal::Value amount = 0;
        // "12,50" is read as 12.50. Zero, a negative amount, text that is no decimal and more than
        // four decimals, such as "0.00001", all get the same sentence.
        if (!DevDecimal::read(text(body, QStringLiteral("amount")), &amount, DevDecimal::kAmount)
            || amount <= 0) {
            *refusal
                = refused(QStringLiteral("Tutar sıfırdan büyük olmalı."), QStringLiteral("amount"));
            return false;
        }
        static const QStringList methods { QStringLiteral("CASH"), QStringLiteral("BANK"),
            QStringLiteral("CARD"), QStringLiteral("OTHER") };
        const QJsonValue method = body.value(QStringLiteral("payment_method"));
        // The method may be absent, but a null one is refused: its text is empty, which is not in
        // the list.
        if (!method.isUndefined() && !methods.contains(method.toString())) {
            *refusal = refused(
                QStringLiteral("Ödeme şekli geçersiz."), QStringLiteral("payment_method"));
            return false;
        }
    }
    return true;
}

// Guards against a price that moved between the pricing of a line and the sending of the document:
// each line may carry the price version it was priced from, and the first one that differs from
// the product's answers 409.
bool DevDocumentChecks::pricesHold(const QJsonObject &body, FakeResponse *refusal) const
{
    for (const QJsonValue &value : body.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        const QJsonValue expected = line.value(QStringLiteral("expected_price_version"));
        // A line without a version or without a price mode has nothing to be compared and is
        // passed over.
        if (expected.isUndefined() || expected.isNull()
            || text(line, QStringLiteral("price_mode")).isEmpty())
            continue;
        const QJsonObject product = m_fixtures.row(
            kApi + QStringLiteral("/products"), text(line, QStringLiteral("product_id")));
        // A product that is not found is passed over here, as `linesHold` is what refuses it. A
        // product without a version counts as version 1, and a sent version that is no whole
        // number counts as -1, so the text "3" does not match version 3.
        if (product.isEmpty()
            || expected.toInteger(-1)
                == product.value(QStringLiteral("price_version")).toInteger(1))
            continue;
        *refusal = FakeResponse::error(409,
            QStringLiteral("%1 ürününün fiyatı satır fiyatlandıktan sonra değişti; belgeyi "
                           "yeniden hesaplayıp kontrol edin.")
                .arg(text(product, QStringLiteral("sku"))));
        return false;
    }
    return true;
}

bool DevDocumentChecks::inUse(
    const DevFixtures &fixtures, const QJsonObject &body, FakeResponse *refusal)
{
    // The records a document names, where each is listed with its activity.
    using Kind = DevRecordsInUse::Kind;
    static const QList<QPair<QString, Kind>> uses {
        { QStringLiteral("customer_id"), Kind::Customer },
        { QStringLiteral("supplier_id"), Kind::Supplier },
        { QStringLiteral("warehouse_id"), Kind::Warehouse },
        { QStringLiteral("product_id"), Kind::Product },
        { QStringLiteral("tax_rate_id"), Kind::TaxRate },
    };
    // Looks at the same keys in the body and in a line; `at` is put before the key to name the
    // field, so "lines.2." gives "lines.2.product_id", and the empty prefix gives "customer_id".
    const auto heldBy = [&](const QJsonObject &record, const QString &at) {
        for (const auto &[key, kind] : uses) {
            if (DevRecordsInUse::outOfUse(fixtures, kind, record.value(key), at + key, refusal))
                return false;
        }
        return true;
    };
    if (!heldBy(body, QString()))
        return false;
    const QJsonArray lines = body.value(QStringLiteral("lines")).toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // An element that is no object reads as an empty record here; `linesHold` refuses it
        // later.
        if (!heldBy(lines.at(i).toObject(), QStringLiteral("lines.%1.").arg(i)))
            return false;
    }
    return true;
}

// Two rules for each of customer, supplier and warehouse: one that is named must exist, whatever
// the kind, and one that is left out is refused only for the kinds that need it. A QUOTE with an
// unknown supplier is therefore refused, though it needs no supplier.
bool DevDocumentChecks::partyHolds(
    const QJsonObject &body, const QString &kind, FakeResponse *refusal) const
{
    const QJsonValue customer = body.value(QStringLiteral("customer_id"));
    const QJsonValue supplier = body.value(QStringLiteral("supplier_id"));
    if (!blank(customer) && !known(QStringLiteral("/customers"), customer.toString())) {
        *refusal = refused(QStringLiteral("Müşteri bulunamadı."), QStringLiteral("customer_id"));
        return false;
    }
    if (!blank(supplier) && !known(QStringLiteral("/suppliers"), supplier.toString())) {
        *refusal = refused(QStringLiteral("Tedarikçi bulunamadı."), QStringLiteral("supplier_id"));
        return false;
    }
    if (customerKind(kind) && blank(customer)) {
        *refusal = refused(QStringLiteral("Müşteri seçin."), QStringLiteral("customer_id"));
        return false;
    }
    if (supplierKind(kind) && blank(supplier)) {
        *refusal = refused(QStringLiteral("Tedarikçi seçin."), QStringLiteral("supplier_id"));
        return false;
    }
    const QJsonValue warehouse = body.value(QStringLiteral("warehouse_id"));
    if (!blank(warehouse) && !known(QStringLiteral("/lookups/warehouses"), warehouse.toString())) {
        *refusal = refused(QStringLiteral("Depo bulunamadı."), QStringLiteral("warehouse_id"));
        return false;
    }
    if (warehouseKind(kind) && blank(warehouse)) {
        *refusal = refused(QStringLiteral("Depo seçin."), QStringLiteral("warehouse_id"));
        return false;
    }
    return true;
}

bool DevDocumentChecks::datesHold(const QJsonObject &body, FakeResponse *refusal) const
{
    // The days a document names: its own, a quote's validity, a term's due
    // day. A blank one is left to the server's today (or to no day).
    const QList<QPair<QString, QString>> days {
        { QStringLiteral("document_date"), QStringLiteral("Belge tarihi") },
        { QStringLiteral("valid_until"), QStringLiteral("Geçerlilik tarihi") },
    };
    for (const auto &day : days) {
        const QJsonValue value = body.value(day.first);
        if (!blank(value) && !isDay(value)) {
            *refusal = refused(day.second + QStringLiteral(" gerçek bir gün değil."), day.first);
            return false;
        }
    }
    // Passing false lets the terms stay open: a document may come without them, or with the mode
    // UNREVIEWED.
    return termsHold(body.value(QStringLiteral("payment_terms")), false, refusal);
}

// With `settled`, the terms must be an object whose mode is CASH or TERM. Without it, blank terms,
// a blank mode and UNREVIEWED pass too, but whatever is filled in must still be valid.
bool DevDocumentChecks::termsHold(
    const QJsonValue &terms, bool settled, FakeResponse *refusal) const
{
    const QString key = QStringLiteral("payment_terms");
    if ((settled || !blank(terms)) && !terms.isObject()) {
        *refusal = refused(QStringLiteral("Ödeme koşulu geçersiz."), key);
        return false;
    }
    // Blank terms become an empty object, which passes the remaining checks when `settled` is
    // false.
    const QJsonObject term = terms.toObject();
    const QJsonValue mode = term.value(QStringLiteral("mode"));
    const QString modeText = text(term, QStringLiteral("mode"));
    static const QStringList settling { QStringLiteral("CASH"), QStringLiteral("TERM") };
    if (settled ? !settling.contains(modeText)
                : !blank(mode) && !settling.contains(modeText)
                && modeText != QLatin1String("UNREVIEWED")) {
        *refusal = refused(QStringLiteral("Ödeme koşulunu seçin: peşin veya vadeli."),
            key + QStringLiteral(".mode"));
        return false;
    }
    const QJsonValue due = term.value(QStringLiteral("due_date"));
    const bool deferred = modeText == QLatin1String("TERM");
    // TERM needs a due day. Other modes may leave it out, but one that is sent must be a real day
    // all the same.
    if ((deferred || !blank(due)) && !isDay(due)) {
        *refusal = refused(QStringLiteral("Vade tarihi gerçek bir gün olmalı."),
            key + QStringLiteral(".due_date"));
        return false;
    }
    static const QStringList methods { QStringLiteral("CASH"), QStringLiteral("BANK"),
        QStringLiteral("CARD"), QStringLiteral("OTHER") };
    const QJsonValue method = term.value(QStringLiteral("method"));
    if (!method.isUndefined() && !method.isNull() && !methods.contains(method.toString())) {
        *refusal
            = refused(QStringLiteral("Ödeme şekli geçersiz."), key + QStringLiteral(".method"));
        return false;
    }
    // The account that takes the money now: one of the treasury's, of the
    // method's kind (cash when no method is named).
    const QJsonValue account = term.value(QStringLiteral("treasury_account_id"));
    // The account matters only when the money is taken now: under TERM or an open mode it is not
    // looked up.
    if (modeText != QLatin1String("CASH") || blank(account))
        return true;
    const QJsonObject found
        = m_fixtures.row(kApi + QStringLiteral("/treasury/accounts"), account.toString());
    if (!account.isString() || found.isEmpty()) {
        *refusal = refused(QStringLiteral("Ödeme hesabı bulunamadı."),
            key + QStringLiteral(".treasury_account_id"));
        return false;
    }
    // The method is by now absent, null or one of the four, so anything but text means CASH. BANK
    // with an account of kind CASH is refused, and so is a BANK account when no method is named.
    const QString kind = method.isString() ? method.toString() : QStringLiteral("CASH");
    if (text(found, QStringLiteral("kind")) != kind) {
        *refusal = refused(QStringLiteral("Ödeme hesabı seçilen ödeme şeklinin hesabı değil."),
            key + QStringLiteral(".treasury_account_id"));
        return false;
    }
    return true;
}

bool DevDocumentChecks::currencyHolds(const QJsonObject &body, FakeResponse *refusal) const
{
    const QJsonValue fx = body.value(QStringLiteral("fx"));
    // Without currency details there is nothing to check.
    if (blank(fx))
        return true;
    if (!fx.isObject()) {
        *refusal = refused(QStringLiteral("Döviz bilgisi geçersiz."), QStringLiteral("fx"));
        return false;
    }
    const QJsonObject currency = fx.toObject();
    static const QStringList codes { QStringLiteral("TRY"), QStringLiteral("USD"),
        QStringLiteral("EUR"), QStringLiteral("GBP") };
    const QString code = text(currency, QStringLiteral("currency"));
    if (!codes.contains(code)) {
        *refusal = refused(QStringLiteral("Para birimi TRY, USD, EUR veya GBP olmalı."),
            QStringLiteral("fx.currency"));
        return false;
    }
    // Lira needs no rate or rate day, and neither is read when it is sent.
    if (code == QLatin1String("TRY"))
        return true;
    DevDecimal::Value rate = 0;
    // The limit of four decimals applies to the rate too: "34.12345" is refused with the same
    // sentence as a rate of zero.
    if (!DevDecimal::read(text(currency, QStringLiteral("rate")), &rate, DevDecimal::kAmount)
        || rate <= 0) {
        *refusal = refused(
            QStringLiteral("İşlem kuru sıfırdan büyük olmalı."), QStringLiteral("fx.rate"));
        return false;
    }
    if (!isDay(currency.value(QStringLiteral("rate_date")))) {
        *refusal = refused(
            QStringLiteral("Kur tarihi gerçek bir gün olmalı."), QStringLiteral("fx.rate_date"));
        return false;
    }
    return true;
}

bool DevDocumentChecks::linesHold(
    const QJsonObject &body, const QString &kind, FakeResponse *refusal) const
{
    const QJsonValue sent = body.value(QStringLiteral("lines"));
    // An absent or null list counts as no lines and passes; no least number of lines is asked for
    // here.
    if (!sent.isUndefined() && !sent.isNull() && !sent.isArray()) {
        *refusal = refused(QStringLiteral("Kalemler bir liste olmalı."), QStringLiteral("lines"));
        return false;
    }
    const QJsonArray lines = sent.toArray();
    // The count is checked before the loop, so an overlong list is refused without going through
    // its lines.
    if (lines.size() > kMaxLines) {
        *refusal = refused(QStringLiteral("Bir belge en fazla %1 satır olabilir.").arg(kMaxLines),
            QStringLiteral("lines"));
        return false;
    }
    // Every line of a purchase is a product line.
    const bool purchase = kind.startsWith(QLatin1String("PURCHASE_"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString at = QStringLiteral("lines.%1").arg(i);
        if (!lines.at(i).isObject()) {
            *refusal = refused(QStringLiteral("Satır geçersiz."), at);
            return false;
        }
        const QJsonObject line = lines.at(i).toObject();
        DevDecimal::Value value = 0;
        // A quantity has at most three decimals once trailing zeros are dropped: "2.5000" passes
        // and "1.0005" is refused.
        if (!DevDecimal::read(text(line, QStringLiteral("quantity")), &value, DevDecimal::kQuantity)
            || value <= 0) {
            *refusal = refused(
                QStringLiteral("Miktar sıfırdan büyük olmalı."), at + QStringLiteral(".quantity"));
            return false;
        }
        const QString price = text(line, QStringLiteral("unit_price_net"));
        // Zero is a valid price. An empty price passes this step and is looked at again below,
        // once the product is known to exist.
        if (!price.isEmpty()
            && (!DevDecimal::read(price, &value, DevDecimal::kAmount) || value < 0)) {
            *refusal = refused(QStringLiteral("Net birim fiyat eksi olamaz."),
                at + QStringLiteral(".unit_price_net"));
            return false;
        }
        const QString discount = text(line, QStringLiteral("discount_rate"));
        // Compared in ten-thousandths: `units(100)` is 1000000, so "100" passes and "100.0001",
        // read as 1000001, is refused.
        if (!discount.isEmpty()
            && (!DevDecimal::read(discount, &value, DevDecimal::kAmount) || value < 0
                || value > DevDecimal::units(100))) {
            *refusal = refused(QStringLiteral("İskonto oranı 0 ile 100 arasında olmalı."),
                at + QStringLiteral(".discount_rate"));
            return false;
        }
        const QString tax = text(line, QStringLiteral("tax_rate_id"));
        if (!tax.isEmpty() && !known(QStringLiteral("/tax-rates"), tax)) {
            *refusal = refused(
                QStringLiteral("Vergi oranı bulunamadı."), at + QStringLiteral(".tax_rate_id"));
            return false;
        }
        const QString product = text(line, QStringLiteral("product_id"));
        if (!product.isEmpty() && !known(QStringLiteral("/products"), product)) {
            *refusal
                = refused(QStringLiteral("Ürün bulunamadı."), at + QStringLiteral(".product_id"));
            return false;
        }
        // A card waiting for its catalog price has no card, cash or purchase
        // price: its line goes only at a price of its own.
        if (!product.isEmpty() && price.isEmpty()) {
            // The product was found above, so the card is there to be asked. A price of "0" is not
            // empty and does not reach this check.
            const QJsonObject card = m_fixtures.row(kApi + QStringLiteral("/products"), product);
            if (card.value(QStringLiteral("catalog_pending")).toBool()) {
                *refusal = refused(pendingCardSentence(text(card, QStringLiteral("sku"))),
                    at + QStringLiteral(".unit_price_net"));
                return false;
            }
        }
        const QString type = text(line, QStringLiteral("line_type"));
        // A LABOR line of a SALE may go without a product, but the same line in a PURCHASE_ORDER
        // may not. Outside purchases, a line without a type needs no product either.
        if (product.isEmpty() && (purchase || type == QLatin1String("PRODUCT"))) {
            *refusal = refused(QStringLiteral("Malzeme kaleminin ürünü seçilmeli."),
                at + QStringLiteral(".product_id"));
            return false;
        }
        // The description is trimmed first, so one made of spaces alone counts as missing.
        if (type == QLatin1String("LABOR")
            && text(line, QStringLiteral("description")).trimmed().isEmpty()) {
            *refusal = refused(QStringLiteral("Hizmet kaleminin açıklaması gerekli."),
                at + QStringLiteral(".description"));
            return false;
        }
    }
    return true;
}
