/*
 * Holds the values of a write to the rules of its route: codes, ranges, real dates, existing
 * records, required keys and the order of two values. The Values builder collects rules key by
 * key, small functions make groups for the parts that several routes share, and route() merges
 * groups into one entry of the static table. refused() finds the entry with routeOf(), collects
 * the values at each rule's key with gather() and judges them with fault(). Faults are gathered in
 * the order of the rules, and the first one supplies the sentence of the single 422 answer that
 * names them all.
 */
#include "DevWriteValues.h"

#include "DevDecimal.h"
#include "DevVersions.h"
#include "DevWriteKeys.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTime>

#include <initializer_list>

namespace {

using Is = DevWriteValues::Is;
using Rule = DevWriteValues::Rule;
using Order = DevWriteValues::Order;
using Route = DevWriteValues::Route;

const QString kApi = QStringLiteral("/api/v1");

// The rules of a group of keys, written one kind of value a function.
class Values
{
public:
    // Keys that take any value of their kind.
    Values &free(const char *keys)
    {
        // at() alone creates the rule when the key is new and changes nothing when it is there, so
        // naming a key as free after giving it a kind does not take that kind away.
        for (const QString &key : split(keys))
            at(key);
        return *this;
    }
    Values &code(const char *key, std::initializer_list<const char *> codes)
    {
        Rule &rule = at(QString::fromUtf8(key));
        rule.is = Is::Code;
        // Cleared first so that a second call for the same key replaces the codes and does not add
        // to them.
        rule.codes.clear();
        for (const char *one : codes)
            rule.codes << QString::fromUtf8(one);
        return *this;
    }
    // A decimal from `least` to `most` (either may be left out: nullptr).
    Values &decimal(const char *keys, const char *least, const char *most = nullptr)
    {
        for (const QString &key : split(keys)) {
            Rule &rule = at(key);
            rule.is = Is::Decimal;
            // fromUtf8() of a null pointer is a null QString, which inRange() and rangeOf() read
            // as no bound on that side.
            rule.least = QString::fromUtf8(least);
            rule.most = QString::fromUtf8(most);
        }
        return *this;
    }
    // A decimal above `least` (a quantity above 0), at most `most`.
    Values &above(const char *keys, const char *least, const char *most = nullptr)
    {
        decimal(keys, least, most);
        // Both bounds are set by decimal(); this only makes the lower one exclusive. With least
        // "0", the value "0" is refused and "0.01" passes, while the upper bound stays inclusive.
        for (const QString &key : split(keys))
            at(key).aboveLeast = true;
        return *this;
    }
    // Both bounds are inclusive. The value may come as a JSON number or as a digit text, as
    // fault() shows for Is::Whole.
    Values &whole(const char *key, const char *least, const char *most = nullptr)
    {
        Rule &rule = at(QString::fromUtf8(key));
        rule.is = Is::Whole;
        rule.least = QString::fromUtf8(least);
        rule.most = QString::fromUtf8(most);
        return *this;
    }
    Values &date(const char *keys) { return kind(keys, Is::Date); }
    Values &month(const char *keys) { return kind(keys, Is::Month); }
    Values &moment(const char *keys) { return kind(keys, Is::Moment); }
    Values &clock(const char *keys) { return kind(keys, Is::Clock); }
    Values &currency(const char *keys) { return kind(keys, Is::Currency); }
    // The id of a row of one of `lists`; `unknown` says that there is none.
    Values &record(const char *key, const QStringList &lists, const char *unknown)
    {
        Rule &rule = at(QString::fromUtf8(key));
        rule.is = Is::Record;
        // The lists are alternatives: an id found in one of them is enough.
        rule.lists = lists;
        rule.unknown = QString::fromUtf8(unknown);
        return *this;
    }
    Values &record(const char *key, const QString &list, const char *unknown)
    {
        return record(key, QStringList { list }, unknown);
    }
    Values &reason(const char *key, int shortest)
    {
        // The shortest length is counted on the trimmed text, so spaces do not help a reason over
        // the limit.
        Rule &rule = at(QString::fromUtf8(key));
        rule.is = Is::Reason;
        rule.shortest = shortest;
        return *this;
    }
    Values &text(const char *keys, int longest)
    {
        for (const QString &key : split(keys)) {
            Rule &rule = at(key);
            rule.is = Is::Text;
            rule.longest = longest;
        }
        return *this;
    }
    // Keys the route cannot do without.
    Values &required(const char *keys)
    {
        // Required has two strengths, applied in refused(): on POST the key must be there, while
        // on PATCH and PUT it may be left out but not sent blank.
        for (const QString &key : split(keys))
            at(key).required = true;
        return *this;
    }
    // A key required where its object has `value` at `other` (a term's
    // due day).
    Values &requiredWhere(const char *key, const char *other, const char *value)
    {
        // `other` is a bare name looked up in the same object that holds the key, not a dotted
        // path from the top of the body. For "lines.product_id" it is "line_type", read from the
        // same line. An empty name makes the demand unconditional.
        Rule &rule = at(QString::fromUtf8(key));
        rule.required = true;
        rule.ifKey = QString::fromUtf8(other);
        rule.ifValue = QString::fromUtf8(value);
        return *this;
    }
    // The route's own sentence of a value of `keys` out of its range or
    // codes, or left out.
    Values &says(const char *keys, const char *sentence)
    {
        // The sentence replaces the general one when a value is left out, out of range or not
        // among the codes. A decimal that cannot be read and an id of no record keep their own
        // sentences.
        for (const QString &key : split(keys))
            at(key).sentence = QString::fromUtf8(sentence);
        return *this;
    }
    // A list of at least one item.
    Values &filled(const char *key)
    {
        // `required` catches the list that is left out or blank and `filled` the one that is sent
        // empty; refused() tests them at different steps.
        Rule &rule = at(QString::fromUtf8(key));
        rule.required = true;
        rule.filled = true;
        return *this;
    }
    // Allows equal values: a job may start and end on the same day. The names are read at the top
    // of the body, so a dotted key cannot be ordered this way.
    Values &order(const char *first, const char *then)
    {
        m_orders.append({ QString::fromUtf8(first), QString::fromUtf8(then), false });
        return *this;
    }
    // The strict form of order(): the second value must lie past the first, so equal values are
    // refused.
    Values &after(const char *first, const char *then)
    {
        m_orders.append({ QString::fromUtf8(first), QString::fromUtf8(then), true });
        return *this;
    }
    // The rules of `other` as well: what a rule of `other` says of a key
    // (its kind of value, that it is required, its sentence) is added to
    // what this group says of it.
    Values &with(const Values &other)
    {
        for (const Rule &rule : other.m_rules) {
            // `mine` refers into m_rules, which a further call of at() could reallocate; it must
            // not be kept beyond this turn of the loop.
            Rule &mine = at(rule.key);
            // A rule with a kind takes over whole, and then gets back what this group had said
            // that the new one does not. Codes, bounds, lists and lengths therefore come from the
            // later group and are not mixed with earlier ones.
            if (rule.is != Is::Free) {
                // A copy, since the next line overwrites the rule that `mine` refers to.
                const Rule kept = mine;
                mine = rule;
                mine.required = kept.required || rule.required;
                mine.filled = kept.filled || rule.filled;
                // The condition belongs to the demand. If the incoming rule demands the key
                // itself, its own condition holds, which may be none; otherwise the earlier demand
                // keeps its condition.
                if (!rule.required) {
                    mine.ifKey = kept.ifKey;
                    mine.ifValue = kept.ifValue;
                }
                if (rule.sentence.isEmpty())
                    mine.sentence = kept.sentence;
                continue;
            }
            // A free rule leaves the kind alone and adds only its demand and sentence. quote()
            // makes "title" a text of at most 255 and savedQuote() says just that it is required;
            // merged, the title has both the limit and the demand.
            if (rule.required) {
                mine.required = true;
                mine.ifKey = rule.ifKey;
                mine.ifValue = rule.ifValue;
            }
            mine.filled = mine.filled || rule.filled;
            if (!rule.sentence.isEmpty())
                mine.sentence = rule.sentence;
        }
        // Orders are appended without a search for equals; a repeated one costs a second
        // comparison, but note() in refused() names a place once.
        m_orders += other.m_orders;
        return *this;
    }

    QList<Rule> rules() const { return m_rules; }
    QList<Order> orders() const { return m_orders; }

private:
    static QStringList split(const char *keys)
    {
        return QString::fromUtf8(keys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Sets the kind and leaves the rest of the rule, so a demand made earlier in the chain
    // survives.
    Values &kind(const char *keys, Is is)
    {
        for (const QString &key : split(keys))
            at(key).is = is;
        return *this;
    }
    Rule &at(const QString &key)
    {
        // Keys are kept in the order they are first named, and refused() checks them in that
        // order, which decides whose sentence the answer carries. A hash would lose that order.
        for (Rule &rule : m_rules) {
            if (rule.key == key)
                return rule;
        }
        Rule made;
        made.key = key;
        m_rules.append(made);
        // The reference is good until the next append to m_rules.
        return m_rules.last();
    }

    QList<Rule> m_rules;
    QList<Order> m_orders;
};

Route route(const char *method, const char *path, std::initializer_list<Values> groups)
{
    // The groups are merged from left to right, so where two give a kind or a sentence to the same
    // key, the later group wins. An empty list of groups gives a route without rules, for which
    // refused() checks only the request's key and its versions.
    Values all;
    for (const Values &group : groups)
        all.with(group);
    return Route { QByteArray(method), QString::fromUtf8(path), all.rules(), all.orders() };
}

// The lists that ids of a body name, with the sentence of an id of none.
const QString kCustomers = kApi + QStringLiteral("/customers");
// These names build on kApi, which has to stay defined above them, because the globals of one
// source file are initialised from top to bottom.
const QString kSuppliers = kApi + QStringLiteral("/suppliers");
const QString kProducts = kApi + QStringLiteral("/products");
const QString kWarehouses = kApi + QStringLiteral("/reference-data/warehouses");
const QString kTreasuryAccounts = kApi + QStringLiteral("/treasury/accounts");
const QString kEmployees = kApi + QStringLiteral("/hr/employees");
const QString kJobs = kApi + QStringLiteral("/hr/jobs");
// The field's own books of the people and jobs it plans with (the field
// plan's people are the personnel's too), and the customers an HR job is
// made for, beside the directory's.
const QString kFieldEmployees = kApi + QStringLiteral("/field/employees");
const QString kFieldJobs = kApi + QStringLiteral("/field/jobs");
const QString kJobCustomers = kApi + QStringLiteral("/hr/customers");
const QString kQuotes = kApi + QStringLiteral("/quotes");
const QString kTeams = kApi + QStringLiteral("/field/teams");
const QString kVehicles = kApi + QStringLiteral("/field/vehicles");
const QString kWorkOrders = kApi + QStringLiteral("/field/work-orders");
const QString kCatalogs = kApi + QStringLiteral("/catalogs");

// A document's payment terms, in every area that sends them.
Values terms(const char *at)
{
    // The name of the record is a parameter because sales, quotes and purchases send it as
    // "payment_terms" and finance sends it as "terms".
    const QByteArray key(at);
    Values made;
    // The empty condition makes the mode required in any terms record that is sent. It does not
    // make the record itself required: gather() finds nothing below a missing or null
    // "payment_terms", so a body without terms passes. With mode "TERM" and no due date, a POST is
    // refused at "payment_terms.due_date".
    made.code(QByteArray(key + ".mode").constData(), { "CASH", "TERM", "UNREVIEWED" })
        .requiredWhere(QByteArray(key + ".mode").constData(), "", "")
        .code(QByteArray(key + ".method").constData(), { "CASH", "BANK", "CARD", "OTHER" })
        .date(QByteArray(key + ".due_date").constData())
        .requiredWhere(QByteArray(key + ".due_date").constData(), "mode", "TERM")
        .record(QByteArray(key + ".treasury_account_id").constData(), kTreasuryAccounts,
            "Ödeme hesabı bulunamadı.")
        .text(QByteArray(key + ".payment_reference").constData(), 120)
        .free(key.constData());
    return made;
}

// A foreign-currency record: its currency, its rate above 0 and its day.
Values fx()
{
    Values made;
    // The three demands hold inside an "fx" object that is sent; a body without one is not asked
    // for them. TRY is not among the codes here, though the Currency kind takes it for a
    // document's own currency.
    made.code("fx.currency", { "USD", "EUR", "GBP" })
        .required("fx.currency")
        .above("fx.rate", "0")
        .required("fx.rate")
        .date("fx.rate_date")
        .required("fx.rate_date")
        .code("fx.side", { "SELL", "BUY" })
        .code("fx.source", { "MANUAL", "TCMB" })
        .free("fx fx.snapshot_id");
    return made;
}

// A document line, as the client sends it in every kind of document.
Values lines()
{
    Values made;
    // The type of the line decides what it cannot lack: a PRODUCT line needs its product, a LABOR
    // line its description. The sentence of "lines.product_id" is for an id left out, while an id
    // of no product gets the other one, given to record(). Each line is judged by its own type, so
    // both sorts can stand in one document.
    made.code("lines.line_type", { "PRODUCT", "LABOR" })
        .record("lines.product_id", kProducts, "Ürün bulunamadı.")
        .requiredWhere("lines.product_id", "line_type", "PRODUCT")
        .says("lines.product_id", "Malzeme kaleminin ürünü seçilmeli.")
        .free("lines.description lines.unit")
        .requiredWhere("lines.description", "line_type", "LABOR")
        .says("lines.description", "Hizmet kaleminin açıklaması gerekli.")
        .above("lines.quantity", "0")
        .required("lines.quantity")
        .says("lines.quantity", "Miktar sıfırdan büyük olmalı.")
        .decimal("lines.unit_price_net", "0")
        .says("lines.unit_price_net", "Net birim fiyat eksi olamaz.")
        .decimal("lines.discount_rate", "0", "100")
        .says("lines.discount_rate", "İskonto oranı 0 ile 100 arasında olmalı.")
        .free("lines.tax_rate_id")
        .code("lines.price_mode", { "CARD", "CASH" })
        .free("lines.expected_price_version lines");
    return made;
}

// A document that is saved holds at least one line.
Values saved()
{
    Values made;
    // Kept apart from lines() so that "/sales/calculate" can work on a document with no lines yet,
    // while "/sales" adds this group and refuses it. On PATCH the lines may be left out, but an
    // empty list is refused.
    made.filled("lines");
    return made;
}

// A quote that is saved names its customer and has a title.
Values savedQuote()
{
    Values made;
    // The keys are free here, so merging them after quote() keeps the record check of the customer
    // and the length of the title. "Müşteri seçin." answers a customer left out; an unknown one
    // still gets the sentence from quote().
    made.with(saved())
        .required("customer_id title")
        .says("customer_id", "Müşteri seçin.")
        .says("title", "Teklif başlığı gerekli.");
    return made;
}

Values sale()
{
    Values made;
    // Just the kind is demanded, plus what lines() asks of the lines that are sent. Customer and
    // warehouse are looked up when given and may be left blank.
    made.code("kind", { "SALE", "PROFORMA", "INVOICE" })
        .required("kind")
        .free("allow_negative_stock title notes")
        .record("customer_id", kCustomers, "Müşteri bulunamadı.")
        .record("warehouse_id", kWarehouses, "Depo bulunamadı.")
        .with(lines());
    return made;
}

Values form()
{
    Values made;
    // One form serves all these kinds, so a supplier, a customer and an amount can stand side by
    // side and none of them is required here. The amount must be above 0 when it is sent, and the
    // payment method must be one of its codes.
    made.code("kind",
            { "SALE", "PROFORMA", "INVOICE", "QUOTE", "SALES_ORDER", "DISPATCH", "PURCHASE_RECEIPT",
                "PURCHASE_ORDER", "COLLECTION", "PAYMENT" })
        .required("kind")
        .free("title notes source_delivery_id source_sale_id shipping_address plate driver "
              "receiver reference")
        .date("document_date")
        .moment("shipment_at")
        .record("supplier_id", kSuppliers, "Tedarikçi bulunamadı.")
        .record("customer_id", kCustomers, "Müşteri bulunamadı.")
        .record("warehouse_id", kWarehouses, "Depo bulunamadı.")
        .above("amount", "0")
        .code("payment_method", { "CASH", "BANK", "CARD", "OTHER" })
        .with(lines());
    return made;
}

Values contact(const char *missing)
{
    Values made;
    // The lengths are the same as those in keyKinds() of DevWriteKinds. Both checks measure the
    // trimmed text, so a limit raised in one place alone leaves the lower one in force wherever
    // both run.
    made.text("name", 255)
        .required("name")
        .says("name", missing)
        .code("type", { "COMPANY", "PERSON" })
        .text("tax_office", 120)
        .text("tax_number", 32)
        .text("phone", 64)
        .text("email", 254)
        .text("address", 2000)
        .text("city district country", 120);
    return made;
}

Values quote()
{
    Values made;
    // Has no demands of its own beyond those inside lines and fx, so a quote can be calculated
    // before it has a customer or a title; savedQuote() adds those for saving.
    made.record("customer_id", kCustomers, "Müşteri bulunamadı.")
        .text("title", 255)
        .free("issuer_name issuer_details notes")
        .date("valid_until")
        .currency("currency")
        .with(lines())
        .with(fx());
    return made;
}

Values purchase()
{
    Values made;
    // Supplier and warehouse are demanded already for the calculation, since both purchase routes
    // use this group; the need for a line comes only with saved().
    made.record("supplier_id", kSuppliers, "Tedarikçi bulunamadı.")
        .required("supplier_id")
        .record("warehouse_id", kWarehouses, "Depo bulunamadı.")
        .required("warehouse_id")
        .free("reference_number note")
        .date("document_date")
        .with(lines())
        .with(terms("payment_terms"))
        .with(fx());
    return made;
}

Values product()
{
    Values made;
    // The sentences are attached without a demand, so they lie idle in this group alone. They are
    // used once required() is added by newProduct() or by the PATCH route. Prices and the least
    // stock may be 0 but not below it.
    made.free("name sku")
        .says("name sku", "Ürün adı ve stok kodu gerekli.")
        .free("unit_id")
        .says("unit_id", "Ürünün birimi gerekli.")
        .free("barcode brand model description price_calculation category_id "
              "purchase_tax_rate_id sale_tax_rate_id is_active")
        .decimal("purchase_price_net sale_price_net cash_sale_price_net min_stock", "0")
        .says("purchase_price_net sale_price_net cash_sale_price_net min_stock",
            "Fiyat ve miktarlar sıfırdan küçük olamaz.");
    return made;
}

Values newProduct()
{
    Values made;
    // The demand is merged onto the free rules of product(), whose sentences stay, so a missing
    // unit is answered with "Ürünün birimi gerekli."
    made.with(product()).required("name sku unit_id");
    return made;
}

// A movement of stock by hand: a quantity above 0, a cost not below it.
Values movement()
{
    Values made;
    // Receipts and issues share this group, so the quantity is above 0 for both and its sign does
    // not say the direction. The cost is optional and may be 0.
    made.record("product_id", kProducts, "Ürün bulunamadı.")
        .required("product_id")
        .record("warehouse_id", kWarehouses, "Depo bulunamadı.")
        .required("warehouse_id")
        .above("quantity", "0")
        .required("quantity")
        .says("quantity", "Miktar sıfırdan büyük olmalı.")
        .free("note packaging_id expected_unit_id")
        .decimal("unit_cost_net", "0");
    return made;
}

Values labels()
{
    Values made;
    // Width and height must be above 0, while margin and gap may be 0. Each item needs a product,
    // and its copies, when sent, are a whole number from 1 with no upper bound.
    made.code("code_type", { "QR", "CODE128", "EAN13" })
        .code("paper", { "A4", "THERMAL" })
        .above("width_mm height_mm", "0")
        .decimal("margin_mm gap_mm", "0")
        .free("include_price items")
        .record("items.product_id", kProducts, "Ürün bulunamadı.")
        .required("items.product_id")
        .whole("items.copies", "1");
    return made;
}

Values device()
{
    Values made;
    // A separate group because two routes take it: making a receipt and claiming one. The keys are
    // free, so the device's values are not judged here beyond their kinds.
    made.free("device device.terminal_id device.receipt_limit device.sections");
    return made;
}

Values finance()
{
    Values made;
    // "amount" is listed as free and then made a decimal below, which is the kind that holds. It
    // may be 0 in this group, and no key is demanded except the mode inside "terms" when that
    // record is sent.
    made.free("kind amount direction method description instrument_kind number bank drawer "
              "contract_no account_id treasury_account_id payment_reference allocations "
              "installments source_id target_id entry_id transition expected_revision "
              "endorsed_account_id")
        .date("entry_date due_date")
        .decimal("amount", "0")
        .with(terms("terms"));
    return made;
}

Values treasury()
{
    Values made;
    // As in finance(), the later decimal() gives "amount" its kind. The accounts are free keys, so
    // an id of no account is not refused by these rules.
    made.free("kind code name account_kind direction description reference account_id "
              "destination_id target_id")
        .date("entry_date")
        .decimal("amount", "0");
    return made;
}

Values employee()
{
    Values made;
    // Employment and insurance have separate pairs of dates, each ordered by itself: nothing here
    // compares the insurance dates with those of the employment. An open end passes, since an
    // order is tested only when both dates are filled.
    made.text("employee_no", 64)
        .text("full_name", 255)
        .required("employee_no full_name")
        .says("employee_no full_name", "Personel numarası ve adı gerekli.")
        .code("employment_type", { "PERMANENT", "PROJECT" })
        .free("phone is_active is_insured sgk_number note")
        .date("start_date end_date sgk_start_date sgk_end_date")
        .order("start_date", "end_date")
        .order("sgk_start_date", "sgk_end_date");
    return made;
}

Values job()
{
    Values made;
    // A job may name a customer from the personnel's own list or from the directory; the sentence
    // comes only when neither list has the id.
    made.text("code", 64)
        .text("name", 255)
        .required("code name")
        .says("code name", "İş kodu ve adı gerekli.")
        .date("start_date end_date")
        .order("start_date", "end_date")
        .code("status", { "OPEN", "IN_PROGRESS", "COMPLETED", "CANCELLED" })
        .free("address description")
        .record("quote_id", kQuotes, "Teklif bulunamadı.")
        .record("customer_id", QStringList { kJobCustomers, kCustomers }, "Müşteri bulunamadı.");
    return made;
}

// What an HR posting names: its person and, where it has one, its job.
Values posting()
{
    Values made;
    // The person is demanded and looked up, the job looked up only when given. attendance(),
    // payroll() and payment() start from these rules, so a change here reaches all three and their
    // previews.
    made.record("employee_id", kEmployees, "Personel bulunamadı.")
        .required("employee_id")
        .record("job_id", kJobs, "İş bulunamadı.")
        .free("note");
    return made;
}

Values attendance()
{
    Values made;
    // Days run from 0 to 1 and hours from 0 to 24, both ends included: "0.5" is half a day and
    // "1.5" is refused with the sentence given here. Neither is demanded, and nothing ties them to
    // the status.
    made.with(posting())
        .date("work_date")
        .required("work_date")
        .code("status", { "WORKED", "PAID_LEAVE", "UNPAID_LEAVE", "ABSENT" })
        .required("status")
        .decimal("days", "0", "1")
        .says("days", "Gün 0 ile 1 arasında olmalı (yarım gün 0,5).")
        .decimal("hours", "0", "24")
        .says("hours", "Saat 0 ile 24 arasında olmalı; bir gün 24 saattir.");
    return made;
}

Values payroll()
{
    Values made;
    // The period is a month written as its first day: "2024-05-01" passes and "2024-05-15" does
    // not. The insured days may be sent as 30 or "30", and the sentence answers 32 as well as
    // "abc".
    made.with(posting())
        .month("period")
        .required("period")
        .decimal("net_salary gross_salary sgk_employee_premium sgk_employer_premium", "0")
        .whole("sgk_days", "0", "31")
        .says("sgk_days", "SGK gün 0 ile 31 arasında bir tam sayı olmalı.");
    return made;
}

Values payment()
{
    Values made;
    // Unlike the sums of payroll(), which may be 0, a payment has to be above 0 and must be sent.
    made.with(posting())
        .date("entry_date")
        .required("entry_date")
        .code("kind", { "PAYMENT", "ADVANCE" })
        .required("kind")
        .above("amount", "0")
        .required("amount");
    return made;
}

Values card(const char *key, const char *name, const char *missing)
{
    Values made;
    // The comparison with a QByteArray looks at the characters; two plain char pointers would be
    // compared by address. A plate may have 32 characters and a team's code 64. Both keys get the
    // same sentence when left out, as it speaks of the two together.
    made.text(key, key == QByteArrayLiteral("plate") ? 32 : 64)
        .text(name, 255)
        .required(key)
        .required(name)
        .says(key, missing)
        .says(name, missing)
        .free("is_active expected_revision");
    return made;
}

Values membership()
{
    Values made;
    // The person may come from the field's own list or from the personnel's. A membership can
    // start and end on one day, and its end may stay open.
    made.date("start_date end_date")
        .required("start_date")
        .order("start_date", "end_date")
        .code("duty", { "MEMBER", "LEADER" })
        .record("employee_id", QStringList { kFieldEmployees, kEmployees },
            "Personel bulunamadı.")
        .required("employee_id")
        .free("expected_revision");
    return made;
}

Values dispatch()
{
    Values made;
    // The end must be later than the start on the clock of the same day, so 08:00 to 17:30 passes
    // while 08:00 to 08:00 and 22:00 to 02:00 are refused. Both times may be left blank, and then
    // no order is tested.
    made.date("work_date")
        .required("work_date")
        .clock("start_time end_time")
        .after("start_time", "end_time")
        .free("note")
        .record("team_id", kTeams, "Ekip bulunamadı.")
        .record("vehicle_id", kVehicles, "Araç bulunamadı.")
        .record("job_id", kFieldJobs, "İş bulunamadı.")
        .record("work_order_id", kWorkOrders, "İş dosyası bulunamadı.");
    return made;
}

Values workEntry()
{
    Values made;
    // The action is all that is demanded; the quantity, if sent, must be above 0 for each of the
    // actions. What a REVERSE points at is a free key, not looked up by these rules.
    made.code("action", { "LOAD", "RETURN", "USE", "LABOR", "REVERSE" })
        .required("action")
        .free("expected_revision reason dispatch_id reversal_of_id description unit "
              "expected_unit_id tax_rate_id billable")
        .above("quantity", "0")
        .says("quantity", "Miktar sıfırdan büyük olmalı.")
        .record("vehicle_id", kVehicles, "Araç bulunamadı.")
        .record("product_id", kProducts, "Ürün bulunamadı.")
        .record("warehouse_id", kWarehouses, "Depo bulunamadı.")
        .decimal("unit_price_net", "0")
        .decimal("discount_rate", "0", "100");
    return made;
}

Values vehicleEntry()
{
    Values made;
    // The two kilometre readings may be equal but not fall. They are decimals, so refused()
    // compares them as numbers. That the entry named by "reversal_of_id" belongs to this vehicle
    // is checked in DevWriteRoutes, not here.
    made.code("kind", { "FUEL", "TRIP", "MAINTENANCE", "TOLL", "PARKING", "OTHER", "REVERSE" })
        .required("kind")
        .record("vehicle_id", kVehicles, "Araç bulunamadı.")
        .required("vehicle_id")
        .record("work_order_id", kWorkOrders, "İş dosyası bulunamadı.")
        .free("reversal_of_id note merchant document_no")
        .date("occurred_on")
        .decimal("start_km end_km", "0")
        .order("start_km", "end_km")
        .above("amount_total liters", "0");
    return made;
}

Values rule()
{
    Values made;
    // Discounts stop at 100 percent, while the markup has no upper bound. A rule may hold for a
    // single day, since its two dates can be equal.
    made.record("product_id", kProducts, "Ürün bulunamadı.")
        .decimal("discount_rate cash_discount_rate", "0", "100")
        .decimal("markup_rate", "0")
        .code("profit_basis", { "NET", "GROSS" })
        .free("purchase_tax_rate_id sale_tax_rate_id expected_revision")
        .date("valid_from valid_until")
        .order("valid_from", "valid_until");
    return made;
}

// A definition named by its code and its name.
Values coded(const char *missingCode, const char *missingName)
{
    Values made;
    // The sentences differ by key, so the answer tells which of the two is missing; where both
    // are, the code's comes first and both keys are named.
    made.free("code name")
        .required("code name")
        .says("code", missingCode)
        .says("name", missingName);
    return made;
}

Values unit()
{
    Values made;
    // The sentence also answers a value that is no whole number, such as "1.5", because the Whole
    // check uses it for both faults.
    made.with(coded("Birim kodu gerekli.", "Birim adı gerekli."))
        .whole("decimal_places", "0", "3")
        .says("decimal_places", "Miktar hassasiyeti 0 ile 3 ondalık basamak arasında olmalı.");
    return made;
}

Values taxRate()
{
    Values made;
    // The rate is demanded as well as bounded, and one sentence serves for a rate left out and a
    // rate of 101. A text such as "%18" gets the general sentence on how decimals are written.
    made.with(coded("Vergi oranı kodu gerekli.", "Vergi oranı adı gerekli."))
        .decimal("rate_percent", "0", "100")
        .required("rate_percent")
        .says("rate_percent", "Vergi oranı %0 ile %100 arasında olmalı.");
    return made;
}

Values only(const char *keys)
{
    // A free key brings no test in refused(); it puts the key on the route's list of rules and
    // nothing more.
    Values made;
    made.free(keys);
    return made;
}

} // namespace

const DevWriteValues::Rule *DevWriteValues::Route::ruleOf(const QString &key) const
{
    // A linear search, in which the dotted name must match in full. The pointer leads into the
    // static table of routes() and stays valid as long as the route does.
    for (const Rule &rule : rules) {
        if (rule.key == key)
            return &rule;
    }
    return nullptr;
}

// The table is built once, on the first call, and routeOf() returns pointers into it. A star
// stands for one segment. The first match is taken, so a literal path must stand above a starred
// one of the same length that would match it too. A preview and the write it prepares share the
// same group, with "expected_hash" added for the write; a rule changed in the group reaches both.
const QList<DevWriteValues::Route> &DevWriteValues::routes()
{
    // clang-format off
    static const QList<Route> table {
        // Accounts.
        route("POST", "/api/v1/auth/change-password",
            { only("current_password new_password") }),
        route("POST", "/api/v1/users", { Values().free("username password")
            .code("role", { "MASTER", "ADMIN", "SELLER", "USER", "MANAGER", "SALES",
                "TECHNICIAN" }).says("role", "Rol geçersiz.")
            .required("username role").says("username", "Kullanıcı adı ve rol gerekli.") }),
        route("PATCH", "/api/v1/users/*", { Values().free("is_active hr_access")
            .code("role", { "MASTER", "ADMIN", "SELLER", "USER", "MANAGER", "SALES",
                "TECHNICIAN" }).says("role", "Rol geçersiz.") }),
        route("POST", "/api/v1/users/*/password", { only("password") }),

        // The company, its point of sale and electronic documents.
        route("PUT", "/api/v1/company/settings", { Values()
            .free("expected_revision clear_credentials username password integration "
                "profile.tax_number profile.tax_office profile.is_demo profile.address "
                "profile.city profile.district profile.postal_code profile.country "
                "profile.phone profile.email profile.website integration.efatura_enabled "
                "integration.earsiv_enabled integration.sender_alias")
            .free("profile").required("profile")
            .free("profile.legal_name").required("profile.legal_name")
            .code("integration.provider", { "NONE", "UYUMSOFT" })
            .code("integration.environment", { "TEST", "LIVE" })
            .text("integration.invoice_prefix", 3) }),
        route("POST", "/api/v1/company/integration/test", {}),
        route("PUT", "/api/v1/pos/settings", { Values().free("expected_revision enabled")
            .free("terminal_id")
            .free("departments").required("departments")
            .decimal("departments.tax_rate", "0", "100").required("departments.tax_rate")
            .says("departments.tax_rate", "KDV oranı 0 ile 100 arasında bir sayı olmalı.")
            .whole("departments.section_no", "1", "9999").required("departments.section_no") }),
        route("POST", "/api/v1/sales/*/pos-receipt", { Values()
            .code("payment", { "CASH", "CARD" }).required("payment"), device() }),
        route("POST", "/api/v1/pos/receipts/*/claim", { only("attempt_id confirm_send"),
            device() }),
        route("POST", "/api/v1/pos/receipts/*/unknown", { only("attempt_id") }),
        route("POST", "/api/v1/pos/receipts/*/cancel", {}),
        route("POST", "/api/v1/sales/*/e-document", { Values()
            .code("kind", { "EFATURA", "EARSIV" }).required("kind").free("receiver_alias") }),
        route("POST", "/api/v1/e-documents/*/send", { only("confirm_send confirm_live") }),
        route("POST", "/api/v1/e-documents/*/query", {}),

        // Sales and the document centre.
        route("POST", "/api/v1/sales/calculate", { sale(), terms("payment_terms"), fx() }),
        route("POST", "/api/v1/sales", { sale(), saved(), terms("payment_terms"), fx(),
            only("expected_hash") }),
        route("POST", "/api/v1/sales/invoice", { sale(), saved(), terms("payment_terms"), fx(),
            only("expected_hash") }),
        route("POST", "/api/v1/sales/*/invoice", {}),
        route("POST", "/api/v1/documents/forms/calculate", { form() }),
        route("POST", "/api/v1/documents/forms", { form(), only("expected_hash") }),
        route("POST", "/api/v1/documents/forms/*/reverse", { Values().reason("reason", 5)
            .required("reason") }),

        // Customers, suppliers, quotes and purchases.
        route("POST", "/api/v1/customers", { contact("Müşteri adı gerekli.") }),
        route("PATCH", "/api/v1/customers/*", { contact("Müşteri adı gerekli."),
            only("is_active expected_updated_at") }),
        route("POST", "/api/v1/suppliers", { contact("Tedarikçi adı gerekli.") }),
        route("PATCH", "/api/v1/suppliers/*", { contact("Tedarikçi adı gerekli."),
            only("is_active expected_updated_at") }),
        route("POST", "/api/v1/quotes/calculate", { quote() }),
        route("POST", "/api/v1/quotes", { quote(), savedQuote() }),
        route("PATCH", "/api/v1/quotes/*", { quote(), savedQuote(), only("expected_revision") }),
        route("PATCH", "/api/v1/quotes/*/status", { Values()
            .code("status", { "DRAFT", "SENT", "ACCEPTED", "REJECTED", "EXPIRED" })
            .required("status").free("expected_revision") }),
        route("PATCH", "/api/v1/quotes/*/visibility", { Values().free("is_archived")
            .required("is_archived").free("expected_revision expected_visibility_revision") }),
        route("POST", "/api/v1/quotes/*/delivery", { Values().free("allow_negative_stock "
            "expected_revision reference_number note")
            .record("warehouse_id", kWarehouses, "Depo bulunamadı.").required("warehouse_id"),
            terms("payment_terms") }),
        route("POST", "/api/v1/purchase-receipts/calculate", { purchase() }),
        route("POST", "/api/v1/purchase-receipts", { purchase(), saved(),
            only("expected_calculation_hash") }),

        // Products, their packagings and photos.
        route("POST", "/api/v1/products", { newProduct() }),
        route("PATCH", "/api/v1/products/*", { product(), Values().required("name sku unit_id"),
            only("expected_price_version") }),
        route("POST", "/api/v1/products/resolve", { only("code include_inactive") }),
        route("POST", "/api/v1/products/*/packagings", { Values().text("code", 64)
            .required("code unit_id").says("code", "Ambalaj kodu gerekli.")
            .free("unit_id expected_unit_id")
            .above("base_quantity", "0").required("base_quantity") }),
        route("PATCH", "/api/v1/products/*/packagings/*", { only("is_active") }),
        route("POST", "/api/v1/stock/conversion", { Values()
            .record("product_id", kProducts, "Ürün bulunamadı.").required("product_id")
            .above("quantity", "0").required("quantity")
            .says("quantity", "Miktar sıfırdan büyük olmalı.")
            .free("packaging_id expected_unit_id") }),
        route("POST", "/api/v1/products/*/photos/*/action", { Values()
            .code("action", { "COVER", "ARCHIVE", "RESTORE" }).required("action")
            .free("expected_version") }),
        route("POST", "/api/v1/products/*/photo-search", { only("provider query") }),
        route("POST", "/api/v1/products/*/photos/from-search", { only("expected_version "
            "search_id candidate rights_confirmed") }),
        route("POST", "/api/v1/photo-import/*/apply", { only("expected_hash") }),
        route("PUT", "/api/v1/photo-search/settings", { only("expected_revision enabled "
            "folder_id clear_key api_key") }),

        // Stock, counts, the stock workbook and labels.
        route("POST", "/api/v1/stock/receipts", { movement() }),
        route("POST", "/api/v1/stock/issues", { movement() }),
        route("POST", "/api/v1/stock-counts", { Values()
            .record("warehouse_id", kWarehouses, "Depo bulunamadı.").required("warehouse_id")
            .free("title scope") }),
        route("POST", "/api/v1/stock-counts/*/entries", { Values()
            .record("product_id", kProducts, "Ürün bulunamadı.").required("product_id")
            .code("mode", { "SET", "RECOUNT" }).required("mode")
            .decimal("quantity", "0").requiredWhere("quantity", "mode", "SET")
            .free("expected_revision") }),
        route("POST", "/api/v1/stock-counts/*/preview", {}),
        route("POST", "/api/v1/stock-counts/*/apply", { only("expected_revision expected_hash") }),
        route("POST", "/api/v1/stock-counts/*/cancel", { only("expected_revision") }),
        route("POST", "/api/v1/imports/*/apply", {}),
        route("POST", "/api/v1/product-labels/preview", { labels() }),
        route("POST", "/api/v1/product-labels/pdf", { labels(), only("expected_hash") }),

        // Reference data.
        route("POST", "/api/v1/reference-data/categories", { Values().free("name")
            .required("name").says("name", "Kategori adı gerekli.").free("parent_id") }),
        route("PATCH", "/api/v1/reference-data/categories/*", { Values().free("name")
            .required("name").says("name", "Kategori adı gerekli.")
            .free("parent_id expected_updated_at") }),
        route("POST", "/api/v1/reference-data/units", { unit() }),
        route("PATCH", "/api/v1/reference-data/units/*", { unit(),
            only("expected_updated_at") }),
        route("POST", "/api/v1/reference-data/warehouses", { coded("Depo kodu gerekli.",
            "Depo adı gerekli.") }),
        route("PATCH", "/api/v1/reference-data/warehouses/*", { coded("Depo kodu gerekli.",
            "Depo adı gerekli."), only("expected_updated_at") }),
        route("POST", "/api/v1/reference-data/tax-rates", { taxRate() }),
        route("PATCH", "/api/v1/reference-data/tax-rates/*", { taxRate(),
            only("expected_updated_at") }),

        // Catalogs, pricing and exchange rates.
        route("POST", "/api/v1/catalogs/prices/example", { Values()
            .decimal("catalog_price", "0")
            .decimal("discount_rate cash_discount_rate", "0", "100")
            .decimal("markup_rate", "0")
            .code("profit_basis", { "NET", "GROSS" })
            .decimal("purchase_tax sale_tax", "0", "100"), fx() }),
        route("POST", "/api/v1/catalogs/prices/preview", { Values()
            .record("catalog_id", kCatalogs, "Katalog bulunamadı.")
            .record("supplier_id", kSuppliers, "Tedarikçi bulunamadı.")
            .date("pricing_date")
            .free("category product_ids use_manufacturer_discounts use_supplier_discount "
                "scope_revisions matched_only rule_drafts price_overrides fx_rates") }),
        route("POST", "/api/v1/catalogs/manual-prices/preview", { Values()
            .record("product_id", kProducts, "Ürün bulunamadı.").required("product_id")
            .free("expected_price_version sale_tax_rate_id")
            .decimal("card_price_net cash_price_net", "0") }),
        route("POST", "/api/v1/catalogs/stock/preview", { Values()
            .record("catalog_id", kCatalogs, "Katalog bulunamadı.")
            .record("supplier_id", kSuppliers, "Tedarikçi bulunamadı.")
            .record("warehouse_id", kWarehouses, "Depo bulunamadı.").free("rows") }),
        route("POST", "/api/v1/catalogs/prices/*/apply", { only("expected_hash") }),
        route("POST", "/api/v1/catalogs/manual-prices/*/apply", { only("expected_hash") }),
        route("POST", "/api/v1/catalogs/stock/*/apply", { only("expected_hash") }),
        route("POST", "/api/v1/catalogs/imports/*/apply", { only("expected_hash") }),
        route("POST", "/api/v1/catalogs/imports/xlsx/*/apply", { only("expected_hash") }),
        route("POST", "/api/v1/catalogs/packages/*/apply", { only("expected_hash") }),
        route("PUT", "/api/v1/catalogs/rules/*/*", { rule() }),
        route("POST", "/api/v1/catalogs/suppliers/*/discount", { Values()
            .decimal("discount_rate", "0", "100").required("discount_rate")
            .says("discount_rate", "İskonto 0 ile 100 arasında olmalı.")
            .free("expected_revision") }),
        route("PUT", "/api/v1/catalogs/entries/*/product", { Values()
            .record("product_id", kProducts, "Ürün bulunamadı.").required("product_id")
            .free("unit_id expected_revision acknowledged_warnings") }),
        route("POST", "/api/v1/fx/rates/refresh", {}),
        route("PUT", "/api/v1/fx/products/*/basis", { Values()
            .currency("purchase_currency sale_currency")
            .decimal("purchase_price sale_price", "0").free("expected_revision") }),
        route("POST", "/api/v1/fx/prices/preview", { Values()
            .code("field", { "SALE", "PURCHASE" })
            .code("mode", { "SAVED", "RATIO" })
            .above("reference_rate", "0")
            .free("search product_ids"), fx() }),
        route("POST", "/api/v1/fx/prices/*/apply", { only("expected_hash") }),

        // Finance and the treasury.
        route("POST", "/api/v1/finance/preview", { finance() }),
        route("POST", "/api/v1/finance/operations", { finance(), only("expected_hash") }),
        route("POST", "/api/v1/treasury/preview", { treasury() }),
        route("POST", "/api/v1/treasury/operations", { treasury(), only("expected_hash") }),

        // Personnel.
        route("POST", "/api/v1/hr/employees", { employee() }),
        route("PUT", "/api/v1/hr/employees/*", { employee(), only("expected_revision") }),
        route("POST", "/api/v1/hr/jobs", { job() }),
        route("PUT", "/api/v1/hr/jobs/*", { job(), only("expected_revision") }),
        route("POST", "/api/v1/hr/jobs/*/assignments", { Values().text("duty", 120)
            .required("duty").date("start_date end_date").required("start_date")
            .order("start_date", "end_date")
            .record("employee_id", kEmployees, "Personel bulunamadı.").required("employee_id")
            .free("expected_revision") }),
        route("POST", "/api/v1/hr/employees/*/rates", { Values().date("effective_from")
            .required("effective_from").code("basis", { "DAILY", "HOURLY", "MONTHLY" })
            .required("basis").above("net_rate", "0").required("net_rate")
            .decimal("gross_monthly", "0").free("note") }),
        route("POST", "/api/v1/hr/attendance/preview", { attendance() }),
        route("POST", "/api/v1/hr/attendance", { attendance(), only("expected_hash") }),
        route("POST", "/api/v1/hr/payroll/preview", { payroll() }),
        route("POST", "/api/v1/hr/payroll", { payroll(), only("expected_hash") }),
        route("POST", "/api/v1/hr/payments/preview", { payment() }),
        route("POST", "/api/v1/hr/payments", { payment(), only("expected_hash") }),
        route("POST", "/api/v1/hr/entries/*/reverse", { only("reason") }),
        route("POST", "/api/v1/hr/attendance/*/void", { only("reason") }),

        // Field teams, vehicles, work orders and the vehicle ledger.
        route("POST", "/api/v1/field/teams", { card("code", "name", "Ekip kodu ve adı gerekli.") }),
        route("PUT", "/api/v1/field/teams/*", { card("code", "name", "Ekip kodu ve adı gerekli.") }),
        route("POST", "/api/v1/field/vehicles", { card("plate", "name", "Plaka ve araç adı gerekli."),
            Values().code("vehicle_type", { "VAN", "PICKUP", "CAR", "TRUCK", "OTHER" }) }),
        route("PUT", "/api/v1/field/vehicles/*", { card("plate", "name", "Plaka ve araç adı gerekli."),
            Values().code("vehicle_type", { "VAN", "PICKUP", "CAR", "TRUCK", "OTHER" }) }),
        route("POST", "/api/v1/field/teams/*/memberships", { membership() }),
        route("PUT", "/api/v1/field/teams/*/memberships/*", { membership() }),
        route("POST", "/api/v1/field/vehicles/*/warehouse", { only("expected_revision") }),
        route("POST", "/api/v1/field/dispatches/preview", { dispatch() }),
        route("POST", "/api/v1/field/dispatches", { dispatch(), only("expected_hash") }),
        route("POST", "/api/v1/field/dispatches/*/status", { Values()
            .code("status", { "PLANNED", "IN_PROGRESS", "COMPLETED", "CANCELLED" })
            .required("status").free("reason expected_revision") }),
        route("POST", "/api/v1/field/work-orders", { Values().text("title", 255)
            .required("title")
            .code("duration_model", { "SERVICE", "PROJECT" })
            .code("source", { "DIRECT", "CALL_CENTER", "PROJECT" })
            .code("kind", { "INSTALLATION", "REPAIR", "CONSTRUCTION", "CONTRACTING",
                "MAINTENANCE", "OTHER" })
            .code("priority", { "LOW", "NORMAL", "HIGH", "URGENT" })
            .date("start_date end_date").required("start_date").order("start_date", "end_date")
            .text("request_reference", 120).text("equipment", 255)
            .free("address description")
            .record("customer_id", kCustomers, "Müşteri bulunamadı.").required("customer_id")
            .record("job_id", kFieldJobs, "İş bulunamadı.") }),
        route("POST", "/api/v1/field/work-orders/*/status", { Values()
            .code("status", { "OPEN", "IN_PROGRESS", "WAITING", "READY", "COMPLETED",
                "CANCELLED" }).required("status").free("reason expected_revision") }),
        route("POST", "/api/v1/field/work-orders/*/entries/preview", { workEntry() }),
        route("POST", "/api/v1/field/work-orders/*/entries", { workEntry(),
            only("expected_hash") }),
        route("POST", "/api/v1/field/work-orders/*/billing/preview", { Values()
            .code("kind", { "INVOICE", "RECEIPT" }).required("kind").free("expected_revision"),
            terms("payment_terms") }),
        route("POST", "/api/v1/field/work-orders/*/billing", { Values()
            .code("kind", { "INVOICE", "RECEIPT" }).required("kind")
            .free("expected_revision expected_hash"), terms("payment_terms") }),
        route("POST", "/api/v1/field/vehicle-entries/preview", { vehicleEntry() }),
        route("POST", "/api/v1/field/vehicle-entries", { vehicleEntry(),
            only("expected_hash") }),
    };
    // clang-format on
    return table;
}

const DevWriteValues::Route *DevWriteValues::routeOf(const QByteArray &method, const QString &path)
{
    // Empty parts are kept here, unlike in DevWriteRoutes: the leading slash gives one on both
    // sides, and a trailing slash gives an extra one that makes the counts differ, so
    // "/api/v1/users/" is not "/api/v1/users".
    const QStringList asked = path.split(QLatin1Char('/'));
    for (const Route &route : routes()) {
        if (route.method != method)
            continue;
        const QStringList parts = route.path.split(QLatin1Char('/'));
        if (parts.size() != asked.size())
            continue;
        bool matches = true;
        for (qsizetype i = 0; i < parts.size() && matches; ++i)
            matches = parts.at(i) == asked.at(i)
                || (parts.at(i) == QLatin1String("*") && !asked.at(i).isEmpty());
        if (matches)
            return &route;
    }
    return nullptr;
}

namespace {

// A value left empty: null, or a blank text (an empty field).
bool empty(const QJsonValue &value)
{
    // An empty list or object is not blank in this sense, nor are false and 0; they go on to the
    // check of their kind.
    return value.isNull() || (value.isString() && value.toString().trimmed().isEmpty());
}

// A decimal as the client writes it: digits with a point, a minus before.
bool plainDecimal(const QString &text)
{
    // Digits are needed on both sides of a point: "2.5", "-3" and "0.50" pass, while "2,5", ".5",
    // "+2" and "1e3" do not.
    static const QRegularExpression form(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return form.match(text).hasMatch();
}

bool realDay(const QString &text)
{
    // The pattern fixes the width and the calendar rejects a day such as 2024-02-30. The fixed
    // width matters beyond this check, because refused() orders two days by comparing their texts.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return form.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

// The words of a range, as a person reads it.
QString rangeOf(const Rule &rule)
{
    QStringList parts;
    // For 0 to 100 the result is "en az 0, en çok 100", and for above 0 it is "sıfırdan büyük".
    // With no bound the text is empty, but then inRange() finds no fault and the words are not
    // needed.
    if (!rule.least.isEmpty()) {
        parts << (rule.aboveLeast
                ? (rule.least == QLatin1String("0") ? QStringLiteral("sıfırdan büyük")
                                                    : QStringLiteral("%1 üzerinde").arg(rule.least))
                : QStringLiteral("en az %1").arg(rule.least));
    }
    if (!rule.most.isEmpty())
        parts << QStringLiteral("en çok %1").arg(rule.most);
    return parts.join(QStringLiteral(", "));
}

// Whether `value` lies in the range of `rule`.
bool inRange(const Rule &rule, DevDecimal::Value value)
{
    DevDecimal::Value bound = 0;
    // A bound that is empty or cannot be read is skipped. With least "0" exclusive, a value of 0
    // is out; with 0 to 100, both ends are in and 100.5 is out.
    if (!rule.least.isEmpty() && DevDecimal::read(rule.least, &bound)
        && (rule.aboveLeast ? value <= bound : value < bound))
        return false;
    if (!rule.most.isEmpty() && DevDecimal::read(rule.most, &bound) && value > bound)
        return false;
    return true;
}

// A place in the body of a value found at a key of the table, with the
// object that holds it.
struct Found
{
    QString place;
    QJsonValue value;
    // Needed for conditional demands: the key that decides, such as "line_type", is read from the
    // same object as the value.
    QJsonObject holder;
    bool holderFound = false;
};

// Every value at `key` (dotted, as the table writes it) of `value`, a
// list's items each at its index: "lines.quantity" gives "lines.0.quantity",
// "lines.1.quantity", …; a value the body does not hold is undefined, found
// with the object that would hold it.
void gather(const QJsonValue &value, const QStringList &parts, qsizetype at, const QString &place,
    QList<Found> *found)
{
    // A list is passed through without using up a part of the key, and only its index is added to
    // the place. For lines holding [{"quantity":"1"},{}], the key "lines.quantity" gives "1" at
    // "lines.0.quantity" and an undefined value at "lines.1.quantity", which is how a missing
    // quantity is noticed line by line.
    if (value.isArray()) {
        const QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            gather(items.at(i), parts, at, place + QLatin1Char('.') + QString::number(i), found);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const QString there = place.isEmpty() ? parts.at(at) : place + QLatin1Char('.') + parts.at(at);
    // The last part is reported even when the object lacks it, and a list standing there is handed
    // over whole, as the test for a filled "lines" needs.
    if (at == parts.size() - 1) {
        found->append({ there, object.value(parts.at(at)), object, true });
        return;
    }
    // A record missing on the way gives no find at all, so demands on the keys inside it do not
    // apply unless the record is sent.
    if (object.contains(parts.at(at)))
        gather(object.value(parts.at(at)), parts, at + 1, there, found);
}

} // namespace

QString DevWriteValues::fault(
    const DevFixtures &fixtures, const Rule &rule, const QString &place, const QJsonValue &value)
{
    const QString key = QStringLiteral("\"%1\" ").arg(place);
    // Used by the Reason and Text cases, which measure length without the surrounding spaces; the
    // other cases look at the value as it was sent.
    const QString text = value.toVariant().toString().trimmed();
    switch (rule.is) {
    case Is::Free:
        return QString();
    case Is::Code:
        // Compared as sent, with case and spaces counting. Blank values do not get this far from
        // refused(), so a blank optional code is not refused as an unknown one.
        if (value.isString() && rule.codes.contains(value.toString()))
            return QString();
        if (!rule.sentence.isEmpty())
            return rule.sentence;
        return key
            + QStringLiteral("şu kodlardan biri olmalı: %1.")
                  .arg(rule.codes.join(QStringLiteral(", ")));
    case Is::Currency: {
        static const QStringList currencies { QStringLiteral("TRY"), QStringLiteral("USD"),
            QStringLiteral("EUR"), QStringLiteral("GBP") };
        if (value.isString() && currencies.contains(value.toString()))
            return QString();
        return key
            + QStringLiteral("belgelerin aldığı bir para birimi olmalı: TRY, USD, EUR veya GBP.");
    }
    case Is::Decimal: {
        DevDecimal::Value read = 0;
        // Only a text is read, so the JSON number 2.5 is refused here too. A value that cannot be
        // read gets the general sentence even if the rule has its own, since the fault lies in the
        // writing and not in the range.
        if (!value.isString() || !plainDecimal(value.toString())
            || !DevDecimal::read(value.toString(), &read))
            return key
                + QStringLiteral("noktalı bir sayı olmalı (örneğin \"2.5\"); virgül, basamak "
                                 "ayırıcısı veya başka bir işaret okunmaz.");
        if (!inRange(rule, read))
            return rule.sentence.isEmpty() ? key + rangeOf(rule) + QStringLiteral(" olmalı.")
                                           : rule.sentence;
        return QString();
    }
    case Is::Whole: {
        // Nine digits at most, so toLongLong() cannot overflow on a text that passes.
        static const QRegularExpression digits(QStringLiteral("^-?\\d{1,9}$"));
        const bool number = value.isDouble() && value.toDouble() == double(value.toInteger());
        if (!number && !(value.isString() && digits.match(value.toString()).hasMatch()))
            return rule.sentence.isEmpty() ? key + QStringLiteral("tam sayı olmalı.")
                                           : rule.sentence;
        const qint64 whole = number ? value.toInteger() : value.toString().toLongLong();
        // units() brings the whole number to the same type as the bounds, so one inRange() serves
        // both kinds of number. For "sgk_days" from 0 to 31, 31 passes and 32 gets the rule's
        // sentence.
        if (!inRange(rule, DevDecimal::units(whole)))
            return rule.sentence.isEmpty() ? key + rangeOf(rule) + QStringLiteral(" olmalı.")
                                           : rule.sentence;
        return QString();
    }
    case Is::Date:
        if (value.isString() && realDay(value.toString()))
            return QString();
        return key + QStringLiteral("gerçek bir takvim günü olmalı (YYYY-AA-GG).");
    case Is::Month:
        // The day must be real and also the first: "2024-13-01" fails the first test and
        // "2024-05-02" the second.
        if (value.isString() && realDay(value.toString())
            && value.toString().endsWith(QLatin1String("-01")))
            return QString();
        return key + QStringLiteral("bir ayın ilk günü olmalı (YYYY-AA-01).");
    case Is::Moment: {
        if (!value.isString())
            return key + QStringLiteral("gerçek bir gün veya zaman olmalı.");
        const QString moment = value.toString();
        // A bare day is enough. With a time behind it, the first ten characters must still be a
        // real day, so "2024-02-30T10:00" is refused before the rest is read, and the whole must
        // then be a time that DevFixtures::instant() can read.
        if (realDay(moment) || (realDay(moment.left(10)) && DevFixtures::instant(moment).isValid()))
            return QString();
        return key + QStringLiteral("gerçek bir gün veya zaman olmalı.");
    }
    case Is::Clock: {
        static const QRegularExpression form(QStringLiteral("^\\d{2}:\\d{2}(:\\d{2})?$"));
        // The pattern asks for two digits each, so "8:00" is refused, and QTime then rejects hours
        // and minutes that do not exist, such as "24:00" or "12:60". Seconds may follow.
        if (value.isString() && form.match(value.toString()).hasMatch()
            && QTime::fromString(value.toString().left(5), QStringLiteral("HH:mm")).isValid())
            return QString();
        return key + QStringLiteral("geçerli bir saat olmalı (SS:DD).");
    }
    case Is::Record:
        // The id has to be a text and is looked up list by list until one has a row. If none does,
        // the rule's own `unknown` sentence is returned, which names no key; the place still goes
        // into the answer through note().
        for (const QString &list : rule.lists) {
            if (value.isString() && !fixtures.row(list, value.toString()).isEmpty())
                return QString();
        }
        return rule.unknown;
    case Is::Reason:
        if (value.isString() && text.size() >= rule.shortest)
            return QString();
        return key + QStringLiteral("en az %1 karakter olmalı.").arg(rule.shortest);
    case Is::Text:
        // A value that is no text passes this check of length; its shape is judged in
        // DevWriteKinds.
        if (!value.isString() || text.size() <= rule.longest)
            return QString();
        return key + QStringLiteral("en fazla %1 karakter olabilir.").arg(rule.longest);
    }
    return QString();
}

bool DevWriteValues::refused(
    const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response)
{
    // A file's keys are those of its query, held to the same rules.
    const bool file = DevWriteKeys::takesFile(request.method, request.path);
    // A write with a file has no JSON body to test, so the test of the body applies only to the
    // others. What is left out here gets no check at all from this class.
    if (request.method == "GET" || (!file && (!request.saysJson() || !request.json().isObject())))
        return false;
    const QJsonObject body = DevWriteKeys::sent(request);
    QStringList named;
    QString sentence;
    // All faults go through here. An empty sentence means no fault, a place is named once however
    // many checks object to it, and the first sentence stays. The order of the checks below is
    // therefore the order of importance for the reader of the answer.
    const auto note = [&](const QString &place, const QString &why) {
        if (why.isEmpty() || named.contains(place))
            return;
        if (sentence.isEmpty())
            sentence = why;
        named.append(place);
    };

    // The request's key: a text that names it, never a figure or a record.
    const QJsonValue key = body.value(QStringLiteral("idempotency_key"));
    // A request without the key is not refused by this check; one that sends it must send a text
    // with something in it, so null, 5 and "  " are refused.
    if (!key.isUndefined() && (!key.isString() || key.toString().trimmed().isEmpty()))
        note(QStringLiteral("idempotency_key"),
            QStringLiteral("\"idempotency_key\" boş olmayan bir metin olmalı; sayı, mantıksal "
                           "değer, liste veya kayıt işlem anahtarı olamaz."));

    // The versions the client sends with this write.
    for (const DevVersions::Missing &lacking : DevVersions::missing(request))
        note(lacking.place, lacking.sentence);
    // A query spells each of them as text: a version a file is sent with
    // counts its record's changes, a whole number.
    if (file) {
        // At most 18 digits, which fit a signed 64-bit integer.
        static const QRegularExpression whole(QStringLiteral("^\\d{1,18}$"));
        for (const DevVersions::Token *token :
            DevVersions::tokensOf(request.method, request.path)) {
            const QString version = body.value(token->key).toString();
            // A blank version is passed over here, while the match runs on the untrimmed text, so
            // " 3" is refused.
            if (!version.trimmed().isEmpty() && !whole.match(version).hasMatch())
                note(token->key, QStringLiteral("\"%1\" tam sayı olmalı.").arg(token->key));
        }
    }

    const Route *route = routeOf(request.method, request.path);
    const bool creates = request.method == "POST";
    // A write on no route of the table has passed once its key and versions are in order; an
    // unknown path is not a fault here.
    if (route) {
        for (const Rule &rule : route->rules) {
            QList<Found> found;
            gather(body, rule.key.split(QLatin1Char('.')), 0, QString(), &found);
            for (const Found &one : std::as_const(found)) {
                // The condition is tested against the object in which this value was found, so of
                // two lines one may be asked for its product and the other not.
                const bool asked = rule.required
                    && (rule.ifKey.isEmpty()
                        || DevFixtures::text(one.holder, rule.ifKey) == rule.ifValue);
                if (one.value.isUndefined()) {
                    // A record sent anew holds what it cannot be without;
                    // a change may leave a key out, never blank it.
                    if (asked && creates)
                        note(one.place,
                            rule.sentence.isEmpty()
                                ? QStringLiteral("\"%1\" gerekli.").arg(one.place)
                                : rule.sentence);
                    continue;
                }
                // Tested before the blank values, so null sent for the lines is answered with the
                // sentence about at least one line.
                if (rule.filled && (!one.value.isArray() || one.value.toArray().isEmpty())) {
                    note(one.place,
                        QStringLiteral("\"%1\" en az bir satır içermeli.").arg(one.place));
                    continue;
                }
                // A blank optional field ends here. Without this step an empty "due_date" would be
                // refused as no real day and an empty "customer_id" as an unknown customer.
                if (empty(one.value)) {
                    if (asked)
                        note(one.place,
                            rule.sentence.isEmpty()
                                ? QStringLiteral("\"%1\" gerekli; boş bırakılamaz.").arg(one.place)
                                : rule.sentence);
                    continue;
                }
                note(one.place, fault(fixtures, rule, one.place, one.value));
            }
        }
        // An end is not before its start.
        for (const Order &order : route->orders) {
            // Runs after the rules, so that a pair is compared only when neither value has been
            // named as faulty: a start of 2024-02-30 is reported once as no real day and not again
            // as a wrong order.
            const QJsonValue first = body.value(order.first);
            const QJsonValue then = body.value(order.then);
            if (!first.isString() || !then.isString() || empty(first) || empty(then)
                || named.contains(order.first) || named.contains(order.then))
                continue;
            // The rule of the first key decides how both are compared, so the two keys of an order
            // must be of the same kind.
            const Rule *rule = route->ruleOf(order.first);
            bool early = false;
            if (rule && rule->is == Is::Decimal) {
                DevDecimal::Value from = 0;
                DevDecimal::Value to = 0;
                // Numbers cannot be compared as text: from "900" to "1000" km the second sorts
                // first as text, yet it is the greater number. If either cannot be read, no order
                // is claimed.
                early = DevDecimal::read(first.toString(), &from)
                    && DevDecimal::read(then.toString(), &to)
                    && (order.after ? to <= from : to < from);
            } else {
                // Days as YYYY-MM-DD and times as HH:MM sort as text in the order of the calendar
                // and the clock: with a start of 2024-05-10, an end of 2024-05-09 is early, and
                // one of 2024-05-10 is early only for after().
                early = order.after ? then.toString() <= first.toString()
                                    : then.toString() < first.toString();
            }
            // The later key is the one named, since the sentence is about the end.
            if (early)
                note(order.then,
                    QStringLiteral("\"%1\", \"%2\" değerinden %3 olamaz.")
                        .arg(order.then, order.first,
                            order.after ? QStringLiteral("önce veya ona eşit")
                                        : QStringLiteral("önce")));
        }
    }
    // `response` is written only when something was named, so a caller's response is untouched on
    // false.
    if (named.isEmpty())
        return false;
    *response = FakeResponse::error(422, sentence, named);
    return true;
}
