/*
 * Checks and tidies the JSON body of a write by the kind of value each key takes. Two static
 * tables, one for the keys of the route table and one for the keys of a document line, are built
 * on first use and answer kindOf() and lineKindOf(). Both passes over a request, refused() and
 * trimmed(), begin with writesJson(), which finds the route's rule, and then hand a visitor to
 * walk(), which goes through the body key by key. The visitor of refused() only collects the
 * places of faults, while that of trimmed() passes shortened texts back through walk() so that the
 * body can be written anew.
 */
#include "DevWriteKinds.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <initializer_list>

namespace {

using Kind = DevWriteKinds::Kind;
using KindOf = DevWriteKinds::KindOf;

const QString kApi = QStringLiteral("/api/v1");

// Every key of the route table with the kind of its value, as the client's
// requests send it; a key takes one kind on every route that takes it.
const QHash<QString, KindOf> &keyKinds()
{
    // Filled once, on the first call, and constant afterwards, so the pointers that kindOf() hands
    // out into this hash stay valid.
    static const QHash<QString, KindOf> kinds = [] {
        QHash<QString, KindOf> made;
        // insert() replaces what a key had before, so when two calls list the same key the later
        // one decides its kind. A key that none of them lists has no kind, and walk() passes it to
        // the visitor with null.
        const auto add = [&made](Kind kind, const char *keys) {
            for (const QString &key : QString::fromUtf8(keys).split(
                     QLatin1Char(' '), Qt::SkipEmptyParts))
                made.insert(key, KindOf { kind, 0, {}, false });
        };
        // The codes keep the order written here, since fault() joins them in that order into the
        // sentence a person reads.
        const auto code = [&made](const char *key, std::initializer_list<const char *> codes,
                              bool nullable = false) {
            KindOf kind { Kind::Code, 0, {}, nullable };
            for (const char *one : codes)
                kind.codes << QString::fromUtf8(one);
            made.insert(QString::fromUtf8(key), kind);
        };
        // clang-format off
        add(Kind::Text, "account_id account_kind action address bank barcode basis brand catalog_id "
            "category_id city code code_type contract_no country currency customer_id "
            "description destination_id direction dispatch_id district document_date "
            "document_no drawer driver due_date duration_model duty effective_from email "
            "employee_id employee_no employment_type end_date end_time endorsed_account_id "
            "entry_date entry_id equipment expected_calculation_hash expected_hash "
            "expected_unit_id expected_updated_at field folder_id full_name fx.currency "
            "fx.rate_date fx.side fx.snapshot_id fx.source instrument_kind "
            "integration.environment integration.invoice_prefix integration.provider "
            "integration.sender_alias issuer_details issuer_name items.product_id job_id kind "
            "merchant method mode model note notes number occurred_on packaging_id paper "
            "parent_id payment payment_method payment_reference payment_terms.due_date "
            "payment_terms.payment_reference payment_terms.treasury_account_id period phone "
            "plate pricing_date product_id profile.address profile.city profile.country "
            "profile.district profile.email profile.legal_name profile.phone "
            "profile.postal_code profile.tax_number profile.tax_office profile.website "
            "profit_basis provider purchase_currency purchase_tax_rate_id query quote_id reason "
            "receiver receiver_alias reference reference_number request_reference "
            "reversal_of_id sale_currency sale_tax_rate_id search search_id sgk_end_date "
            "sgk_number sgk_start_date shipment_at shipping_address sku source "
            "source_delivery_id source_id source_sale_id start_date start_time status "
            "supplier_id target_id tax_number tax_office tax_rate_id team_id terminal_id "
            "device.terminal_id terms.due_date terms.payment_reference "
            "terms.treasury_account_id title transition treasury_account_id unit unit_id "
            "valid_from valid_until vehicle_id vehicle_type warehouse_id work_date "
            "work_order_id attempt_id");
        add(Kind::Text, "name username");
        add(Kind::Secret, "password new_password current_password api_key");
        add(Kind::Decimal, "quantity base_quantity min_stock days hours liters start_km end_km "
            "unit_price_net unit_cost_net sale_price_net purchase_price_net cash_sale_price_net "
            "sale_price purchase_price catalog_price card_price_net cash_price_net amount "
            "amount_total net_rate gross_monthly net_salary gross_salary sgk_employee_premium "
            "sgk_employer_premium discount_rate markup_rate cash_discount_rate rate_percent "
            "purchase_tax sale_tax fx.rate reference_rate");
        add(Kind::Number, "expected_revision expected_visibility_revision expected_version "
            "items.copies");
        add(Kind::Scalar, "decimal_places expected_price_version sgk_days device.receipt_limit "
            "category");
        // A label's sizes go as the normalised text typed, never as numbers.
        add(Kind::Decimal, "width_mm height_mm margin_mm gap_mm");
        add(Kind::Flag, "is_active hr_access is_archived profile.is_demo is_insured "
            "allow_negative_stock include_price include_inactive clear_credentials clear_key "
            "enabled billable confirm_send confirm_live rights_confirmed matched_only "
            "use_manufacturer_discounts use_supplier_discount integration.efatura_enabled "
            "integration.earsiv_enabled");
        // These two kinds make walk() go down into the value, which is how dotted keys such as
        // "fx.rate" and "items.copies" are reached. With another kind here, the values inside
        // would be neither checked nor trimmed.
        add(Kind::Record, "payment_terms fx profile integration device terms");
        add(Kind::Records, "items departments");
        add(Kind::Decimal, "departments.tax_rate");
        add(Kind::Number, "departments.section_no");
        add(Kind::List, "product_ids");
        add(Kind::Lines, "lines");
        // Values of this kind pass in whatever shape they have and walk() does not enter them, so
        // a text inside "rows" or "allocations" reaches the route as it was sent.
        add(Kind::Routes, "rule_drafts price_overrides scope_revisions fx_rates candidate "
            "price_calculation acknowledged_warnings device.sections scope "
            "allocations installments rows");
        code("type", { "COMPANY", "PERSON" });
        code("priority", { "LOW", "NORMAL", "HIGH", "URGENT" });
        code("role", { "MASTER", "ADMIN", "SELLER", "USER", "MANAGER", "SALES", "TECHNICIAN" });
        // The loop gives "payment_terms.mode" and "terms.mode" the same codes, and likewise for
        // the method. The joined name sits in a temporary QByteArray that lasts until the call
        // ends, which is enough because code() copies it into a QString.
        for (const char *terms : { "payment_terms", "terms" }) {
            const QByteArray at(terms);
            code(QByteArray(at + ".mode").constData(), { "CASH", "TERM", "UNREVIEWED" });
            code(QByteArray(at + ".method").constData(), { "CASH", "BANK", "CARD", "OTHER" });
        }
        // clang-format on
        // The lengths of a contact card's texts and of a payment reference.
        const QHash<QString, int> lengths { { QStringLiteral("name"), 255 },
            { QStringLiteral("phone"), 64 }, { QStringLiteral("email"), 254 },
            { QStringLiteral("tax_office"), 120 }, { QStringLiteral("tax_number"), 32 },
            { QStringLiteral("address"), 2000 }, { QStringLiteral("city"), 120 },
            { QStringLiteral("district"), 120 }, { QStringLiteral("country"), 120 },
            { QStringLiteral("payment_reference"), 120 },
            { QStringLiteral("payment_terms.payment_reference"), 120 },
            { QStringLiteral("terms.payment_reference"), 120 } };
        // operator[] creates a missing entry with the default kind Routes, so a key of `lengths`
        // has to be added above first; otherwise it would take any shape, with nothing but its
        // length checked. For a key already there, the kind stays and just the limit is set.
        for (auto it = lengths.begin(); it != lengths.end(); ++it)
            made[it.key()].length = it.value();
        return made;
    }();
    return kinds;
}

// The keys of a document line the client sends (quotes, purchase receipts,
// sales and the document centre alike).
const QHash<QString, KindOf> &lineKinds()
{
    // Looked up by the bare name of the field and without the route's rule, so a line takes the
    // same keys whichever route carries it. The same name may stand in keyKinds() too; a change of
    // kind there does not reach the lines.
    static const QHash<QString, KindOf> kinds {
        { QStringLiteral("line_type"),
            { Kind::Code, 0, { QStringLiteral("PRODUCT"), QStringLiteral("LABOR") }, false } },
        { QStringLiteral("product_id"), { Kind::Text, 0, {}, false } },
        { QStringLiteral("description"), { Kind::Text, 0, {}, false } },
        { QStringLiteral("unit"), { Kind::Text, 0, {}, false } },
        { QStringLiteral("quantity"), { Kind::Decimal, 0, {}, false } },
        { QStringLiteral("unit_price_net"), { Kind::Decimal, 0, {}, false } },
        { QStringLiteral("discount_rate"), { Kind::Decimal, 0, {}, false } },
        { QStringLiteral("tax_rate_id"), { Kind::Text, 0, {}, false } },
        { QStringLiteral("price_mode"),
            { Kind::Code, 0, { QStringLiteral("CARD"), QStringLiteral("CASH") }, false } },
        { QStringLiteral("expected_price_version"), { Kind::Scalar, 0, {}, false } },
    };
    return kinds;
}

// Why `value` is not of `kind`, or an empty sentence when it is.
QString fault(const QString &place, const QJsonValue &value, const KindOf &kind)
{
    // A case that breaks has accepted the shape and goes on to the length check below the switch;
    // a case that returns has found the fault. `place` includes list indexes, so the sentence
    // points at one value and not at the key in general.
    const QString key = QStringLiteral("\"%1\" ").arg(place);
    switch (kind.kind) {
    case Kind::Text:
    case Kind::Secret:
        if (value.isString() || value.isNull())
            break;
        return key + QStringLiteral("metin olmalı; sayı, mantıksal değer, liste veya kayıt okunmaz.");
    case Kind::Required:
        if (value.isString() && !value.toString().trimmed().isEmpty())
            break;
        return key + QStringLiteral("boş olmayan bir metin olmalı.");
    case Kind::Code:
        // Codes are compared exactly, with no trimming or change of case: "CASH" passes, while
        // "cash" and "CASH " do not.
        if ((value.isNull() && kind.nullable)
            || (value.isString() && kind.codes.contains(value.toString())))
            break;
        return key + QStringLiteral("şu kodlardan biri olmalı: %1.").arg(kind.codes.join(QStringLiteral(", ")));
    case Kind::Decimal:
        // Just the JSON type is looked at here. The number 2.5 is refused and the text "2.5"
        // passes, but so does "abc": whether the digits form a decimal is read in DevWriteValues.
        if (value.isString() || value.isNull())
            break;
        return key + QStringLiteral("metin olarak yazılmış bir sayı olmalı (örneğin \"2.5\").");
    case Kind::Number:
        // toInteger() gives 0 for a number that is not whole, so 2.5 is compared with 0 and
        // refused, while 3.0 is compared with 3 and passes. A digit text such as "3" is refused as
        // well, unlike under Scalar.
        if (value.isNull()
            || (value.isDouble() && value.toDouble() == double(value.toInteger())))
            break;
        return key + QStringLiteral("tam sayı olmalı.");
    case Kind::Scalar:
        if (value.isString() || value.isDouble() || value.isNull())
            break;
        return key + QStringLiteral("metin veya sayı olmalı.");
    case Kind::Flag:
        // A flag's kind is checked with the route's keys (DevWriteKeys).
        break;
    case Kind::Record:
        if (value.isObject() || value.isNull())
            break;
        return key + QStringLiteral("bir kayıt (JSON nesnesi) olmalı.");
    case Kind::Records:
    case Kind::Lines:
        if (value.isNull() || value.isArray()) {
            // toArray() of null is an empty array, so null and an empty list both pass without a
            // turn of this loop. Whether a list must hold something is a rule of DevWriteValues.
            for (const QJsonValue &item : value.toArray()) {
                if (!item.isObject())
                    return key + QStringLiteral("kayıtlardan oluşan bir liste olmalı.");
            }
            break;
        }
        return key + QStringLiteral("kayıtlardan oluşan bir liste olmalı.");
    case Kind::List:
        if (value.isNull() || value.isArray()) {
            for (const QJsonValue &item : value.toArray()) {
                if (!item.isString() && !item.isDouble())
                    return key + QStringLiteral("metin veya sayılardan oluşan bir liste olmalı.");
            }
            break;
        }
        return key + QStringLiteral("bir liste olmalı.");
    case Kind::Routes:
        break;
    }
    // The trimmed text is measured, as that is what trimmed() leaves to be stored: a name of 255
    // characters with a space on either side still fits a limit of 255. Null has no length and
    // passes.
    if (kind.length > 0 && value.isString() && value.toString().trimmed().size() > kind.length)
        return key + QStringLiteral("en fazla %1 karakter olabilir.").arg(kind.length);
    return QString();
}

// Visits the values of `object` that stand at `at` in the route table (at
// `place` in the body) with their kinds, the lines' keys with theirs; a key
// of no kind (the route's own, or not taken) is passed with null. Stops
// when `visit` returns false.
using Visit = std::function<bool(
    const QString &place, const QJsonValue &value, const KindOf *kind, QJsonValue *replaced)>;

// Two names are carried down side by side. `at` is the key as the route table writes it, without
// indexes, and serves for the lookup; `place` is the position in this body and serves for the
// sentences. The second item's copies are "items.copies" in the first and "items.1.copies" in the
// second.
bool walk(const DevWriteKeys::Rule &rule, QJsonObject *object, const QString &at,
    const QString &place, const Visit &visit)
{
    for (auto it = object->begin(); it != object->end(); ++it) {
        // The request's own key belongs to no route's table, and it is skipped at the top of the
        // body only; inside a record the same name would be visited like another.
        if (at.isEmpty() && it.key() == QLatin1String("idempotency_key"))
            continue;
        const QString key = at.isEmpty() ? it.key() : at + QLatin1Char('.') + it.key();
        const QString there = place.isEmpty() ? it.key() : place + QLatin1Char('.') + it.key();
        const KindOf *kind = DevWriteKinds::kindOf(rule, key);
        QJsonValue value = it.value();
        // The value is visited before its contents, so a list or record of the wrong shape is
        // reported at its own place first. The visitor may put a new value into the last argument,
        // and the steps below go on with that one.
        if (!visit(there, value, kind, &value))
            return false;
        if (kind && (kind->kind == Kind::Record || kind->kind == Kind::Records)) {
            if (value.isObject()) {
                // toObject() returns a copy, so changes made inside have to be assigned back;
                // without that, a trimmed text in a nested record would be lost.
                QJsonObject inner = value.toObject();
                if (!walk(rule, &inner, key, there, visit))
                    return false;
                value = inner;
            } else if (value.isArray()) {
                QJsonArray items = value.toArray();
                for (qsizetype i = 0; i < items.size(); ++i) {
                    // An item that is no object reads as an empty one and gives no visits of its
                    // own; the visit to the list itself has already let fault() name it.
                    QJsonObject inner = items.at(i).toObject();
                    if (!walk(rule, &inner, key, there + QLatin1Char('.') + QString::number(i),
                            visit))
                        return false;
                    items.replace(i, inner);
                }
                value = items;
            }
        } else if (kind && kind->kind == Kind::Lines && value.isArray()) {
            QJsonArray lines = value.toArray();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QJsonObject line = lines.at(i).toObject();
                const QString linePlace = there + QLatin1Char('.') + QString::number(i);
                // A line's fields are taken flat: each is visited once with its line kind, and
                // nothing below a field is entered.
                for (auto field = line.begin(); field != line.end(); ++field) {
                    QJsonValue held = field.value();
                    if (!visit(linePlace + QLatin1Char('.') + field.key(), held,
                            DevWriteKinds::lineKindOf(field.key()), &held))
                        return false;
                    field.value() = held;
                }
                lines.replace(i, line);
            }
            value = lines;
        }
        // Assigning through the iterator changes a value but no key, so the loop over the object
        // stays valid.
        it.value() = value;
    }
    return true;
}

bool writesJson(const FakeRequest &request, const DevWriteKeys::Rule **rule)
{
    // Tells whether the checks of this class apply and, if so, sets `rule`. Callers may use `rule`
    // only after true: it stays untouched when the method or body rules the request out, and may
    // be null or a rule that does not count when the last line answers false.
    if (request.method == "GET" || !request.saysJson() || !request.json().isObject())
        return false;
    *rule = DevWriteKeys::ruleOf(request.method, request.path);
    // The order matters, since the null test guards the two that read the rule. Routes that take a
    // file and routes whose key list is the single "*" are left out, as their bodies have no named
    // keys to check.
    return *rule && !(*rule)->file && (*rule)->keys != QStringList { QStringLiteral("*") };
}

// A product's tax rate out of use, unless the product already has it: the
// refusal, or an empty sentence.
QString taxOutOfUse(const DevFixtures &fixtures, const FakeRequest &request,
    const QJsonObject &body, QString *key)
{
    const QString products = kApi + QStringLiteral("/products");
    const bool creates = request.method == "POST" && request.path == products;
    // One segment after the list is the product itself. "/api/v1/products/5" counts as a change,
    // while "/api/v1/products/5/packagings/7" still has a slash after the id and does not.
    const bool changes = request.method == "PATCH"
        && request.path.startsWith(products + QLatin1Char('/'))
        && !request.path.mid(products.size() + 1).contains(QLatin1Char('/'));
    if (!creates && !changes)
        return QString();
    // The stored product is read so that an unchanged rate can be told from a new choice. A
    // product being created has no stored record, so there is no earlier rate for it to keep.
    const QJsonObject held
        = changes ? fixtures.row(products, request.path.mid(products.size() + 1)) : QJsonObject();
    for (const char *name : { "purchase_tax_rate_id", "sale_tax_rate_id" }) {
        const QString id = DevFixtures::text(body, QLatin1String(name));
        // Editing the name of a product whose rate has since gone out of use must still work, so a
        // rate equal to the stored one passes even if it is inactive.
        if (id.isEmpty() || DevFixtures::text(held, QLatin1String(name)) == id)
            continue;
        const QJsonObject rate
            = fixtures.row(kApi + QStringLiteral("/reference-data/tax-rates"), id);
        // An id of no tax rate is not refused by this check, and a rate without an "is_active" key
        // counts as in use.
        if (rate.isEmpty() || rate.value(QStringLiteral("is_active")).toBool(true))
            continue;
        *key = QLatin1String(name);
        return QStringLiteral("Kullanımdan kaldırılan vergi oranı yeni kayıtlarda seçilemez: %1.")
            .arg(DevFixtures::text(rate, QStringLiteral("name")));
    }
    return QString();
}

} // namespace

const DevWriteKinds::KindOf *DevWriteKinds::kindOf(
    const DevWriteKeys::Rule &rule, const QString &key)
{
    if (!rule.keys.contains(key)) {
        // A key above the keys the route names ("payment_terms" of
        // "payment_terms.mode") is the record that holds them.
        bool opens = false;
        // The dot is part of the comparison so that a key opens only its own record:
        // "payment_terms" is opened by "payment_terms.mode", while "payment" is not.
        for (const QString &taken : rule.keys)
            opens = opens || taken.startsWith(key + QLatin1Char('.'));
        if (!opens)
            return nullptr;
    }
    // A key the route takes but keyKinds() does not list also gives null, the same answer as for a
    // key the route does not take.
    const auto found = keyKinds().constFind(key);
    return found == keyKinds().constEnd() ? nullptr : &found.value();
}

QStringList DevWriteKinds::lineKeys()
{
    // A QHash has no stable order, so the keys are sorted to give callers the same list each time.
    QStringList keys = lineKinds().keys();
    keys.sort();
    return keys;
}

const DevWriteKinds::KindOf *DevWriteKinds::lineKindOf(const QString &key)
{
    const auto found = lineKinds().constFind(key);
    return found == lineKinds().constEnd() ? nullptr : &found.value();
}

bool DevWriteKinds::refused(
    const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response)
{
    const DevWriteKeys::Rule *rule = nullptr;
    if (!writesJson(request, &rule))
        return false;
    QJsonObject body = request.json().toObject();
    // Every value of the wrong kind is named; the first one's sentence says
    // what the field takes.
    QString sentence;
    QStringList named;
    // The visitor goes on returning true after a fault, so one answer can name all the wrong
    // values of the body.
    walk(*rule, &body, QString(), QString(),
        [&](const QString &place, const QJsonValue &value, const KindOf *kind, QJsonValue *) {
            QString why;
            // Two dots mark a field of a line: "lines.0.colour" is refused here, whereas an
            // unknown key at the top of the body or inside another record is passed over by this
            // check.
            if (!kind) {
                // Inside a line, a key the client never sends there.
                if (place.count(QLatin1Char('.')) < 2 || !place.startsWith(QLatin1String("lines.")))
                    return true;
                why = QStringLiteral("\"%1\" belge satırında gönderilemez; satır yalnız "
                                       "istemcinin gönderdiği alanları alır.")
                            .arg(place);
            } else {
                why = fault(place, value, *kind);
            }
            if (!why.isEmpty()) {
                // The first sentence is kept and later ones dropped, while the places go on being
                // collected in the order of the walk.
                if (sentence.isEmpty())
                    sentence = why;
                named.append(place);
            }
            return true;
        });
    // The tax rates are looked at only in a body whose kinds are all right. `named` is replaced
    // even when no rate is at fault, which does no harm, because the function then returns before
    // using it.
    if (sentence.isEmpty()) {
        QString key;
        sentence = taxOutOfUse(fixtures, request, body, &key);
        named = QStringList { key };
    }
    if (sentence.isEmpty())
        return false;
    *response = FakeResponse::error(422, sentence, named);
    return true;
}

FakeRequest DevWriteKinds::trimmed(const FakeRequest &request)
{
    const DevWriteKeys::Rule *rule = nullptr;
    if (!writesJson(request, &rule))
        return request;
    QJsonObject body = request.json().toObject();
    bool changed = false;
    walk(*rule, &body, QString(), QString(),
        [&](const QString &, const QJsonValue &value, const KindOf *kind, QJsonValue *replaced) {
            // Only texts are trimmed. Secrets stay as typed, and codes and decimals are left alone
            // as well, so "CASH " is not mended into a valid code here.
            if (kind && value.isString()
                && (kind->kind == Kind::Text || kind->kind == Kind::Required)) {
                const QString trimmed = value.toString().trimmed();
                if (trimmed != value.toString()) {
                    *replaced = trimmed;
                    changed = true;
                }
            }
            return true;
        });
    // With nothing to trim, the request goes on with its own bytes, not with a body written out
    // again.
    if (!changed)
        return request;
    FakeRequest made = request;
    // The body is written anew from the parsed object, so spacing and key order may differ from
    // what was sent; the rest of the request is copied as it is.
    made.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return made;
}
