#include "DevWriteKeys.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <initializer_list>

namespace {

using Rule = DevWriteKeys::Rule;

// A route and the groups of keys it takes, each group a text of keys
// separated by blanks.
Rule rule(const char *method, const char *path, std::initializer_list<const char *> groups)
{
    Rule made { QByteArray(method), QString::fromUtf8(path), {}, false };
    for (const char *group : groups)
        made.keys << QString::fromUtf8(group).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return made;
}

// A route whose body is a file of its own type, and the keys of its query.
Rule file(const char *path, const char *query = "")
{
    return { QByteArrayLiteral("POST"), QString::fromUtf8(path),
        QString::fromUtf8(query).split(QLatin1Char(' '), Qt::SkipEmptyParts), true };
}

// A route whose body is what another program made, taken as it came: the
// catalog file a person chose, the fiscal device's answer. Its keys are
// that program's; the route reads those it knows.
Rule taken(const char *path)
{
    return { QByteArrayLiteral("POST"), QString::fromUtf8(path), { QStringLiteral("*") }, false };
}

// The groups that several routes share: a document's payment terms (the one
// terms editor of every area), its currency, its draft.
const char *const kTerms = "payment_terms.mode payment_terms.due_date payment_terms.method "
                           "payment_terms.treasury_account_id payment_terms.payment_reference";
const char *const kFx = "fx.currency fx.rate fx.rate_date fx.side fx.source fx.snapshot_id";
const char *const kSale = "kind allow_negative_stock customer_id warehouse_id title notes lines";
const char *const kForm = "kind title notes document_date source_delivery_id source_sale_id "
                          "shipment_at shipping_address plate driver receiver supplier_id "
                          "customer_id warehouse_id lines amount payment_method reference";
const char *const kContact = "name type tax_office tax_number phone email address city district "
                             "country";
const char *const kQuote
    = "customer_id issuer_name issuer_details title valid_until notes currency lines";
const char *const kPurchase = "supplier_id warehouse_id reference_number document_date note lines";
const char *const kProduct = "sku name barcode unit_id category_id purchase_price_net "
                             "sale_price_net cash_sale_price_net purchase_tax_rate_id "
                             "sale_tax_rate_id min_stock brand model description is_active "
                             "price_calculation";
const char *const kMovement = "product_id warehouse_id quantity note unit_cost_net packaging_id "
                              "expected_unit_id";
const char *const kLabels = "code_type paper width_mm height_mm margin_mm gap_mm include_price "
                            "items.product_id items.copies";
const char *const kDevice = "device.terminal_id device.receipt_limit device.sections";
const char *const kFinance
    = "kind entry_date amount direction method description due_date instrument_kind number bank "
      "drawer contract_no account_id treasury_account_id payment_reference allocations "
      "installments source_id terms.mode terms.due_date terms.method terms.treasury_account_id "
      "terms.payment_reference target_id entry_id transition expected_revision "
      "endorsed_account_id";
const char *const kTreasury = "kind entry_date code name account_kind amount direction "
                              "description reference account_id destination_id target_id";
const char *const kEmployee = "employee_no full_name employment_type phone start_date end_date "
                              "is_active is_insured sgk_number sgk_start_date sgk_end_date note";
const char *const kJob
    = "code name start_date end_date status address description quote_id customer_id";
const char *const kAttendance = "work_date status days hours note employee_id job_id";
const char *const kPayroll = "period net_salary gross_salary sgk_days sgk_employee_premium "
                             "sgk_employer_premium note employee_id job_id";
const char *const kPayment = "entry_date kind amount note employee_id job_id";
const char *const kDispatch
    = "work_date start_time end_time note team_id vehicle_id job_id work_order_id";
const char *const kWorkEntry = "expected_revision action reason dispatch_id quantity "
                               "reversal_of_id description unit vehicle_id product_id "
                               "expected_unit_id warehouse_id unit_price_net discount_rate "
                               "tax_rate_id billable";
const char *const kVehicleEntry = "kind vehicle_id reversal_of_id note work_order_id occurred_on "
                                  "start_km end_km amount_total merchant document_no liters";

// The definitions that an id of each kind names, and the sentence of an id
// that names none.
struct Definitions
{
    QString list;
    QString missing;
};

const QHash<QString, Definitions> &idLists()
{
    const Definitions units { QStringLiteral("/api/v1/reference-data/units"),
        QStringLiteral("Birim bulunamadı.") };
    const Definitions categories { QStringLiteral("/api/v1/reference-data/categories"),
        QStringLiteral("Kategori bulunamadı.") };
    const Definitions taxRates { QStringLiteral("/api/v1/reference-data/tax-rates"),
        QStringLiteral("Vergi oranı bulunamadı.") };
    static const QHash<QString, Definitions> lists {
        { QStringLiteral("unit_id"), units },
        { QStringLiteral("category_id"), categories },
        { QStringLiteral("tax_rate_id"), taxRates },
        { QStringLiteral("purchase_tax_rate_id"), taxRates },
        { QStringLiteral("sale_tax_rate_id"), taxRates },
    };
    return lists;
}

// Keys that a route never changes, with the sentence that says why.
QString fixedSentence(const Rule *rule, const QString &key)
{
    if (rule && rule->path == QLatin1String("/api/v1/users/*") && key == QLatin1String("username"))
        return QStringLiteral("Kullanıcı adı hesap açıldıktan sonra değiştirilemez.");
    return QString();
}

bool takes(const QStringList &keys, const QString &key)
{
    return keys.contains(key);
}

// Whether the table names the keys of the object or objects at `key`.
bool opens(const QStringList &keys, const QString &key)
{
    const QString prefix = key + QLatin1Char('.');
    for (const QString &taken : keys) {
        if (taken.startsWith(prefix))
            return true;
    }
    return false;
}

// The place of the first key of `object` that `keys` does not take, or an
// empty string; `at` is the key of the table the object stands at, `place`
// where it stands in the body.
QString untaken(
    const QJsonObject &object, const QStringList &keys, const QString &at, const QString &place)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = at.isEmpty() ? it.key() : at + QLatin1Char('.') + it.key();
        const QString there = place.isEmpty() ? it.key() : place + QLatin1Char('.') + it.key();
        const bool open = opens(keys, key);
        if (!takes(keys, key) && !open)
            return there;
        if (!open)
            continue;
        if (it->isObject()) {
            const QString found = untaken(it->toObject(), keys, key, there);
            if (!found.isEmpty())
                return found;
        } else if (it->isArray()) {
            const QJsonArray items = it->toArray();
            for (qsizetype i = 0; i < items.size(); ++i) {
                const QString found = untaken(items.at(i).toObject(), keys, key,
                    there + QLatin1Char('.') + QString::number(i));
                if (!found.isEmpty())
                    return found;
            }
        }
    }
    return QString();
}

// The place of the first value in `value` that holds a flag of another
// kind than a JSON boolean, or an id of a definition that names none (with
// the sentence that says so in `missing`).
QString faulty(
    const DevFixtures &fixtures, const QJsonValue &value, const QString &place, QString *missing)
{
    if (value.isArray()) {
        const QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString found = faulty(fixtures, items.at(i),
                place.isEmpty() ? QString::number(i)
                                : place + QLatin1Char('.') + QString::number(i),
                missing);
            if (!found.isEmpty())
                return found;
        }
        return QString();
    }
    if (!value.isObject())
        return QString();
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString there = place.isEmpty() ? it.key() : place + QLatin1Char('.') + it.key();
        if (DevWriteKeys::flags().contains(it.key()) && !it->isBool()
            && !(it->isNull() && DevWriteKeys::unknowable().contains(it.key()))) {
            missing->clear();
            return there;
        }
        // None is no id: a product without a category, a line without tax.
        const auto definitions = idLists().constFind(it.key());
        if (definitions != idLists().constEnd() && !it->isNull()
            && !(it->isString() && it->toString().isEmpty())
            && (!it->isString() || fixtures.row(definitions->list, it->toString()).isEmpty())) {
            *missing = definitions->missing;
            return there;
        }
        const QString found = faulty(fixtures, it.value(), there, missing);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

const QList<DevWriteKeys::Rule> &DevWriteKeys::rules()
{
    // clang-format off
    static const QList<Rule> table {
        // Accounts: a user name is given once, a password only on its routes.
        rule("POST", "/api/v1/auth/change-password", { "current_password new_password" }),
        rule("POST", "/api/v1/users", { "username password role" }),
        rule("PATCH", "/api/v1/users/*", { "role is_active hr_access" }),
        rule("POST", "/api/v1/users/*/password", { "password" }),

        // The company, its point of sale and electronic documents.
        rule("PUT", "/api/v1/company/settings", { "expected_revision clear_credentials username "
            "password profile.legal_name profile.tax_number profile.tax_office profile.is_demo "
            "profile.address profile.city profile.district profile.postal_code profile.country "
            "profile.phone profile.email profile.website integration.provider "
            "integration.environment integration.efatura_enabled integration.earsiv_enabled "
            "integration.invoice_prefix integration.sender_alias" }),
        rule("POST", "/api/v1/company/integration/test", {}),
        rule("PUT", "/api/v1/pos/settings", { "expected_revision enabled terminal_id departments "
            "departments.tax_rate departments.section_no" }),
        rule("POST", "/api/v1/sales/*/pos-receipt", { "payment", kDevice }),
        rule("POST", "/api/v1/pos/receipts/*/claim", { "attempt_id confirm_send", kDevice }),
        taken("/api/v1/pos/receipts/*/report"),
        rule("POST", "/api/v1/pos/receipts/*/unknown", { "attempt_id" }),
        rule("POST", "/api/v1/pos/receipts/*/cancel", {}),
        rule("POST", "/api/v1/sales/*/e-document", { "kind receiver_alias" }),
        rule("POST", "/api/v1/e-documents/*/send", { "confirm_send confirm_live" }),
        rule("POST", "/api/v1/e-documents/*/query", {}),

        // Sales and the document centre.
        rule("POST", "/api/v1/sales/calculate", { kSale, kTerms, kFx }),
        rule("POST", "/api/v1/sales", { kSale, kTerms, kFx, "expected_hash" }),
        rule("POST", "/api/v1/sales/invoice", { kSale, kTerms, kFx, "expected_hash" }),
        rule("POST", "/api/v1/sales/*/invoice", {}),
        rule("POST", "/api/v1/documents/forms/calculate", { kForm }),
        rule("POST", "/api/v1/documents/forms", { kForm, "expected_hash" }),
        rule("POST", "/api/v1/documents/forms/*/reverse", { "reason" }),

        // Customers, suppliers, quotes and purchases.
        rule("POST", "/api/v1/customers", { kContact }),
        rule("PATCH", "/api/v1/customers/*", { kContact, "is_active expected_updated_at" }),
        rule("POST", "/api/v1/suppliers", { kContact }),
        rule("PATCH", "/api/v1/suppliers/*", { kContact, "is_active expected_updated_at" }),
        rule("POST", "/api/v1/quotes/calculate", { kQuote, kFx }),
        rule("POST", "/api/v1/quotes", { kQuote, kFx }),
        rule("PATCH", "/api/v1/quotes/*", { kQuote, kFx, "expected_revision" }),
        rule("PATCH", "/api/v1/quotes/*/status", { "status expected_revision" }),
        rule("PATCH", "/api/v1/quotes/*/visibility",
            { "is_archived expected_revision expected_visibility_revision" }),
        rule("POST", "/api/v1/quotes/*/delivery", { "allow_negative_stock warehouse_id "
            "expected_revision reference_number note", kTerms }),
        rule("POST", "/api/v1/purchase-receipts/calculate", { kPurchase, kTerms, kFx }),
        rule("POST", "/api/v1/purchase-receipts",
            { kPurchase, kTerms, kFx, "expected_calculation_hash" }),

        // Products, their packagings and photos.
        rule("POST", "/api/v1/products", { kProduct }),
        rule("PATCH", "/api/v1/products/*", { kProduct, "expected_price_version" }),
        rule("POST", "/api/v1/products/resolve", { "code include_inactive" }),
        rule("POST", "/api/v1/products/*/packagings",
            { "code unit_id base_quantity expected_unit_id" }),
        rule("PATCH", "/api/v1/products/*/packagings/*", { "is_active" }),
        rule("POST", "/api/v1/stock/conversion",
            { "product_id quantity packaging_id expected_unit_id" }),
        file("/api/v1/products/*/photos", "expected_version filename"),
        rule("POST", "/api/v1/products/*/photos/*/action", { "action expected_version" }),
        rule("POST", "/api/v1/products/*/photo-search", { "provider query" }),
        rule("POST", "/api/v1/products/*/photos/from-search",
            { "expected_version search_id candidate rights_confirmed" }),
        file("/api/v1/photo-import/preview"),
        rule("POST", "/api/v1/photo-import/*/apply", { "expected_hash" }),
        rule("PUT", "/api/v1/photo-search/settings",
            { "expected_revision enabled folder_id clear_key api_key" }),

        // Stock, counts, the stock workbook and labels.
        rule("POST", "/api/v1/stock/receipts", { kMovement }),
        rule("POST", "/api/v1/stock/issues", { kMovement }),
        rule("POST", "/api/v1/stock-counts", { "warehouse_id title scope" }),
        rule("POST", "/api/v1/stock-counts/*/entries",
            { "product_id mode expected_revision quantity" }),
        rule("POST", "/api/v1/stock-counts/*/preview", {}),
        rule("POST", "/api/v1/stock-counts/*/apply", { "expected_revision expected_hash" }),
        rule("POST", "/api/v1/stock-counts/*/cancel", { "expected_revision" }),
        file("/api/v1/imports/preview", "kind mode document_reference"),
        rule("POST", "/api/v1/imports/*/apply", {}),
        rule("POST", "/api/v1/product-labels/preview", { kLabels }),
        rule("POST", "/api/v1/product-labels/pdf", { kLabels, "expected_hash" }),

        // Reference data: a record's activity is not the settings page's to change.
        rule("POST", "/api/v1/reference-data/categories", { "name parent_id" }),
        rule("PATCH", "/api/v1/reference-data/categories/*",
            { "name parent_id expected_updated_at" }),
        rule("POST", "/api/v1/reference-data/units", { "name code decimal_places" }),
        rule("PATCH", "/api/v1/reference-data/units/*",
            { "name code decimal_places expected_updated_at" }),
        rule("POST", "/api/v1/reference-data/warehouses", { "name code" }),
        rule("PATCH", "/api/v1/reference-data/warehouses/*",
            { "name code expected_updated_at" }),
        rule("POST", "/api/v1/reference-data/tax-rates", { "name code rate_percent" }),
        rule("PATCH", "/api/v1/reference-data/tax-rates/*",
            { "name code rate_percent expected_updated_at" }),

        // Catalogs, pricing and exchange rates.
        rule("POST", "/api/v1/catalogs/prices/example", { "catalog_price discount_rate "
            "markup_rate profit_basis cash_discount_rate purchase_tax sale_tax", kFx }),
        rule("POST", "/api/v1/catalogs/prices/preview", { "catalog_id supplier_id pricing_date "
            "category product_ids use_manufacturer_discounts use_supplier_discount "
            "scope_revisions matched_only rule_drafts price_overrides fx_rates" }),
        rule("POST", "/api/v1/catalogs/manual-prices/preview", { "product_id "
            "expected_price_version card_price_net cash_price_net sale_tax_rate_id" }),
        rule("POST", "/api/v1/catalogs/stock/preview",
            { "catalog_id supplier_id warehouse_id rows" }),
        rule("POST", "/api/v1/catalogs/prices/*/apply", { "expected_hash" }),
        rule("POST", "/api/v1/catalogs/manual-prices/*/apply", { "expected_hash" }),
        rule("POST", "/api/v1/catalogs/stock/*/apply", { "expected_hash" }),
        rule("POST", "/api/v1/catalogs/imports/*/apply", { "expected_hash" }),
        rule("POST", "/api/v1/catalogs/imports/xlsx/*/apply", { "expected_hash" }),
        rule("POST", "/api/v1/catalogs/packages/*/apply", { "expected_hash" }),
        taken("/api/v1/catalogs/imports/preview"),
        file("/api/v1/catalogs/imports/xlsx", "filename mode"),
        file("/api/v1/catalogs/imports/pdf",
            "manufacturer_code filename price_basis default_unit_code"),
        file("/api/v1/catalogs/packages/preview"),
        rule("PUT", "/api/v1/catalogs/rules/*/*", { "expected_revision product_id discount_rate "
            "markup_rate profit_basis cash_discount_rate purchase_tax_rate_id sale_tax_rate_id "
            "valid_from valid_until" }),
        rule("POST", "/api/v1/catalogs/suppliers/*/discount",
            { "discount_rate expected_revision" }),
        rule("PUT", "/api/v1/catalogs/entries/*/product",
            { "product_id unit_id expected_revision acknowledged_warnings" }),
        rule("POST", "/api/v1/fx/rates/refresh", {}),
        rule("PUT", "/api/v1/fx/products/*/basis",
            { "purchase_currency purchase_price sale_currency sale_price expected_revision" }),
        rule("POST", "/api/v1/fx/prices/preview",
            { "field mode reference_rate search product_ids", kFx }),
        rule("POST", "/api/v1/fx/prices/*/apply", { "expected_hash" }),

        // Finance and the treasury.
        rule("POST", "/api/v1/finance/preview", { kFinance }),
        rule("POST", "/api/v1/finance/operations", { kFinance, "expected_hash" }),
        rule("POST", "/api/v1/treasury/preview", { kTreasury }),
        rule("POST", "/api/v1/treasury/operations", { kTreasury, "expected_hash" }),

        // Personnel.
        rule("POST", "/api/v1/hr/employees", { kEmployee }),
        rule("PUT", "/api/v1/hr/employees/*", { kEmployee, "expected_revision" }),
        rule("POST", "/api/v1/hr/jobs", { kJob }),
        rule("PUT", "/api/v1/hr/jobs/*", { kJob, "expected_revision" }),
        rule("POST", "/api/v1/hr/jobs/*/assignments",
            { "duty start_date end_date employee_id expected_revision" }),
        rule("POST", "/api/v1/hr/employees/*/rates",
            { "effective_from basis net_rate gross_monthly note" }),
        rule("POST", "/api/v1/hr/attendance/preview", { kAttendance }),
        rule("POST", "/api/v1/hr/attendance", { kAttendance, "expected_hash" }),
        rule("POST", "/api/v1/hr/payroll/preview", { kPayroll }),
        rule("POST", "/api/v1/hr/payroll", { kPayroll, "expected_hash" }),
        rule("POST", "/api/v1/hr/payments/preview", { kPayment }),
        rule("POST", "/api/v1/hr/payments", { kPayment, "expected_hash" }),
        rule("POST", "/api/v1/hr/entries/*/reverse", { "reason" }),
        rule("POST", "/api/v1/hr/attendance/*/void", { "reason" }),

        // Field teams, vehicles, work orders and the vehicle ledger.
        rule("POST", "/api/v1/field/teams", { "code name is_active expected_revision" }),
        rule("PUT", "/api/v1/field/teams/*", { "code name is_active expected_revision" }),
        rule("POST", "/api/v1/field/vehicles",
            { "plate name vehicle_type is_active expected_revision" }),
        rule("PUT", "/api/v1/field/vehicles/*",
            { "plate name vehicle_type is_active expected_revision" }),
        rule("POST", "/api/v1/field/teams/*/memberships",
            { "start_date end_date duty employee_id expected_revision" }),
        rule("PUT", "/api/v1/field/teams/*/memberships/*",
            { "start_date end_date duty employee_id expected_revision" }),
        rule("POST", "/api/v1/field/vehicles/*/warehouse", { "expected_revision" }),
        rule("POST", "/api/v1/field/dispatches/preview", { kDispatch }),
        rule("POST", "/api/v1/field/dispatches", { kDispatch, "expected_hash" }),
        rule("POST", "/api/v1/field/dispatches/*/status", { "status reason expected_revision" }),
        rule("POST", "/api/v1/field/work-orders", { "title duration_model source kind priority "
            "start_date end_date request_reference equipment address description customer_id "
            "job_id" }),
        rule("POST", "/api/v1/field/work-orders/*/status", { "status reason expected_revision" }),
        rule("POST", "/api/v1/field/work-orders/*/entries/preview", { kWorkEntry }),
        rule("POST", "/api/v1/field/work-orders/*/entries", { kWorkEntry, "expected_hash" }),
        rule("POST", "/api/v1/field/work-orders/*/billing/preview",
            { "expected_revision kind", kTerms }),
        rule("POST", "/api/v1/field/work-orders/*/billing",
            { "expected_revision kind expected_hash", kTerms }),
        rule("POST", "/api/v1/field/vehicle-entries/preview", { kVehicleEntry }),
        rule("POST", "/api/v1/field/vehicle-entries", { kVehicleEntry, "expected_hash" }),
    };
    // clang-format on
    return table;
}

const QStringList &DevWriteKeys::flags()
{
    static const QStringList keys { QStringLiteral("is_active"), QStringLiteral("hr_access"),
        QStringLiteral("is_archived"), QStringLiteral("is_demo"), QStringLiteral("is_insured"),
        QStringLiteral("allow_negative_stock"), QStringLiteral("include_price"),
        QStringLiteral("include_inactive"), QStringLiteral("clear_credentials"),
        QStringLiteral("clear_key"), QStringLiteral("enabled"), QStringLiteral("billable"),
        QStringLiteral("confirm_send"), QStringLiteral("confirm_live"),
        QStringLiteral("rights_confirmed"), QStringLiteral("matched_only"),
        QStringLiteral("use_manufacturer_discounts"), QStringLiteral("use_supplier_discount"),
        QStringLiteral("efatura_enabled"), QStringLiteral("earsiv_enabled") };
    return keys;
}

const QStringList &DevWriteKeys::unknowable()
{
    // A flag that may also say "not known" with null: an employee's
    // insurance until it is recorded.
    static const QStringList keys { QStringLiteral("is_insured") };
    return keys;
}

const DevWriteKeys::Rule *DevWriteKeys::ruleOf(const QByteArray &method, const QString &path)
{
    const QStringList asked = path.split(QLatin1Char('/'));
    for (const Rule &rule : rules()) {
        if (rule.method != method)
            continue;
        const QStringList parts = rule.path.split(QLatin1Char('/'));
        if (parts.size() != asked.size())
            continue;
        bool matches = true;
        for (qsizetype i = 0; i < parts.size() && matches; ++i)
            matches = parts.at(i) == asked.at(i)
                || (parts.at(i) == QLatin1String("*") && !asked.at(i).isEmpty());
        if (matches)
            return &rule;
    }
    return nullptr;
}

bool DevWriteKeys::takesFile(const QByteArray &method, const QString &path)
{
    const Rule *rule = ruleOf(method, path);
    return rule && rule->file;
}

QJsonObject DevWriteKeys::sent(const FakeRequest &request)
{
    if (!takesFile(request.method, request.path))
        return request.json().toObject();
    QJsonObject keys;
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        keys.insert(key, value);
    return keys;
}

bool DevWriteKeys::refused(
    const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET" || !request.saysJson())
        return false;
    const QJsonValue body = request.json();
    if (!body.isObject())
        return false;
    const Rule *rule = ruleOf(request.method, request.path);
    if (!rule || rule->keys == QStringList { QStringLiteral("*") })
        return false;
    QStringList keys = rule->keys;
    keys << QStringLiteral("idempotency_key");
    const QString key = untaken(body.toObject(), keys, QString(), QString());
    if (!key.isEmpty()) {
        const QString sentence = fixedSentence(rule, key);
        *response = DevFixtures::refused(sentence.isEmpty()
                ? QStringLiteral("\"%1\" bu istekle gönderilemez; bu adres o alanı almaz veya "
                                 "değiştirmez.")
                      .arg(key)
                : sentence,
            key);
        return true;
    }
    QString missing;
    const QString wrong = faulty(fixtures, body, QString(), &missing);
    if (wrong.isEmpty())
        return false;
    *response = DevFixtures::refused(missing.isEmpty()
            ? QStringLiteral("\"%1\" true veya false olmalı (JSON mantıksal değeri); metin, sayı "
                             "veya boş değer okunmaz.")
                  .arg(wrong)
            : missing,
        wrong);
    return true;
}
