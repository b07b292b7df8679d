#include "WriteTable.h"

#include <QRegularExpression>

namespace WriteTable {

namespace {

// What a body carries beside the record's values: the key a write is known
// again by, and the versions and hashes it was made on.
const QStringList &protocolKeys()
{
    static const QStringList keys { QStringLiteral("idempotency_key"),
        QStringLiteral("expected_revision"), QStringLiteral("expected_updated_at"),
        QStringLiteral("expected_hash"), QStringLiteral("expected_visibility_revision"),
        QStringLiteral("expected_unit_id"), QStringLiteral("expected_price_version"),
        QStringLiteral("expected_version"), QStringLiteral("expected_calculation_hash") };
    return keys;
}

QJsonObject active()
{
    return QJsonObject { { QStringLiteral("is_active"), true } };
}

QList<Row> table()
{
    using K = Kind;
    const QString made = QStringLiteral("created_at");
    const QString revision = QStringLiteral("expected_revision");
    const QString updated = QStringLiteral("expected_updated_at");
    QList<Row> rows;
    const auto add = [&rows](Row row) { rows.append(std::move(row)); };

    // Accounts
    add({ "account-create", "AccountsController::sendCreate", "POST", "/api/v1/users", K::Create,
        "username", { "username", "role" }, { "password" },
        QJsonObject { { "is_active", true }, { "hr_access", false } }, made, {}, false, {},
        { "username" }, {} });
    add({ "account-rights", "AccountsController::update", "PATCH", "/api/v1/users/{id}",
        K::Change, "id", { "role", "is_active" }, {}, {}, {}, {}, false, {}, {}, {} });
    add({ "account-rights-password", "AccountsController::update", "POST",
        "/api/v1/users/{id}/password", K::Action, "id", {}, { "password" }, {}, {}, {}, false, {},
        {}, {} });
    add({ "account-hr-access", "AccountsController::setHrAccess", "PATCH", "/api/v1/users/{id}",
        K::Change, "id", { "hr_access" }, {}, {}, {}, {}, false, {}, {}, {} });
    add({ "account-password-reset", "AccountsController::resetPassword", "POST",
        "/api/v1/users/{id}/password", K::Action, "id", {}, { "password" }, {}, {}, {}, false, {},
        {}, {} });
    // The current password it names guards it as a version does: sent
    // again after it went through, it is refused.
    add({ "own-password", "AccountsController::changePassword", "POST",
        "/api/v1/auth/change-password", K::Action, {}, {}, { "current_password", "new_password" },
        {}, {}, "current_password", false, {}, {}, {} });

    // Catalogs, links, price rules and exchange rates
    add({ "catalog-rule", "CatalogController::saveRule", "PUT", "/api/v1/catalogs/rules/{id}/{id}",
        K::Keyed, "id",
        { "discount_rate", "markup_rate", "profit_basis", "cash_discount_rate",
            "purchase_tax_rate_id", "sale_tax_rate_id", "valid_from", "valid_until" },
        {}, {}, {}, revision, false, { "discount_rate", "markup_rate", "cash_discount_rate" }, {},
        {} });
    add({ "supplier-discount", "CatalogController::saveSupplierDiscount", "POST",
        "/api/v1/catalogs/suppliers/{id}/discount", K::Keyed, "supplier_id",
        { "discount_rate" }, {}, {}, {}, revision, false, { "discount_rate" }, {}, {} });
    add({ "catalog-link", "CatalogController::link", "PUT",
        "/api/v1/catalogs/entries/{id}/product", K::Keyed, "id", { "product_id" }, {}, {}, {},
        revision, false, {}, {}, {} });
    add({ "catalog-apply", "CatalogController::applyPlan", "POST",
        "/api/v1/catalogs/{prices,manual-prices,stock,imports,imports/xlsx,packages}/{id}/apply", K::Keyed, "id", { "status" }, {}, {}, {}, {}, false,
        {}, {}, {} });
    add({ "fx-refresh", "FxController::loadRates", "POST", "/api/v1/fx/rates/refresh", K::Action,
        {}, { "rates" }, {}, {}, {}, {}, false, {}, {}, {} });
    add({ "fx-basis", "FxController::saveBasis", "PUT", "/api/v1/fx/products/{id}/basis", K::Keyed,
        "product_id", { "purchase_currency", "purchase_price", "sale_currency", "sale_price" }, {},
        {}, {}, revision, false, { "purchase_price", "sale_price" }, {}, {} });
    add({ "fx-price-apply", "FxController::applyPrices", "POST", "/api/v1/fx/prices/{id}/apply",
        K::Keyed, "id", { "status" }, {}, {}, {}, {}, false, {}, {}, {} });

    // Customers, suppliers, quotes and purchase receipts
    for (const char *cards : { "customers", "suppliers" }) {
        const QString path = QStringLiteral("/api/v1/") + QLatin1String(cards);
        add({ QLatin1String(cards) + QStringLiteral("-create"), "ContactController::sendCard",
            "POST", path, K::Create, "name",
            { "name", "type", "phone", "email", "tax_office", "tax_number", "address", "city",
                "district", "country", "is_active" },
            {}, active(), made, {}, false, {}, { "email" }, {} });
        add({ QLatin1String(cards) + QStringLiteral("-update"), "ContactController::sendCard",
            "PATCH", path + QStringLiteral("/{id}"), K::Change, "id",
            { "name", "type", "phone", "email", "tax_office", "tax_number", "address", "city",
                "district", "country", "is_active" },
            {}, {}, {}, updated, false, {}, { "email" }, {} });
    }
    add({ "quote-create", "CommerceController::sendQuote", "POST", "/api/v1/quotes", K::Keyed, "id",
        { "title", "customer_id", "notes", "lines", "status" }, {}, {}, made, {}, true,
        { "quantity", "unit_price_net", "discount_rate", "rate" }, {}, {} });
    add({ "quote-revision", "CommerceController::sendQuote", "PATCH", "/api/v1/quotes/{id}",
        K::Change, "id", { "title", "customer_id", "notes", "lines" }, {}, {}, {}, revision, true,
        { "quantity", "unit_price_net", "discount_rate", "rate" }, {}, {} });
    add({ "quote-status", "CommerceController::setStatus", "PATCH",
        "/api/v1/quotes/{id}/status", K::Action, "id", { "status" }, {}, {}, {}, revision, true,
        {}, {}, {} });
    // The delivery names the revision it was made on; the warehouse comes
    // back by its code and the payment terms not at all.
    add({ "quote-delivery", "CommerceController::deliverQuote", "POST",
        "/api/v1/quotes/{id}/delivery", K::Action, "id", { "reference_number", "note", "revision" },
        { "warehouse_id", "payment_terms", "allow_negative_stock" }, {}, {}, revision, true, {},
        {}, {} });
    add({ "quote-visibility", "CommerceController::setQuoteArchived", "PATCH",
        "/api/v1/quotes/{id}/visibility", K::Keyed, "id", { "is_archived" }, {}, {}, {}, revision,
        false, {}, {}, {} });
    add({ "purchase-receipt", "PurchaseController::retry", "POST", "/api/v1/purchase-receipts",
        K::Keyed, "id", { "supplier_id", "warehouse_id", "reference_number", "note", "lines" }, {},
        {}, made, {}, false, { "quantity", "unit_cost_net" }, {}, {} });

    // Counts and labels
    add({ "count-start", "CountController::sendPending", "POST", "/api/v1/stock-counts",
        K::Keyed, "id", { "warehouse_id", "status" }, {}, {}, made, {}, false, {}, {}, {} });
    add({ "count-entry", "CountController::sendPending", "POST",
        "/api/v1/stock-counts/{id}/entries", K::Keyed, "id", { "product_id", "quantity" }, {}, {},
        {}, revision, false, { "quantity" }, {}, {} });
    add({ "count-apply", "CountController::sendPending", "POST",
        "/api/v1/stock-counts/{id}/apply", K::Keyed, "id", { "status" }, {}, {}, {}, revision,
        false, {}, {}, {} });
    // A cancel carries no key, and the count shows neither who cancelled it
    // nor when: its state alone cannot tell the person's cancel from
    // another's.
    add({ "count-cancel", "CountController::sendPending", "POST",
        "/api/v1/stock-counts/{id}/cancel", K::Action, "id", { "state" }, {},
        QJsonObject { { "state", "CANCELLED" } }, {}, revision, false, {}, {}, {} });

    // Documents: invoices, dispatch notes and e-documents
    add({ "document-create", "DocumentsController::sendPending", "POST", "/api/v1/documents/forms",
        K::Keyed, "id", { "kind", "customer_id", "lines", "document_no", "status", "reversed_by" },
        {}, {}, made, {}, false, { "quantity", "unit_price_net", "discount_rate" }, {}, {} });
    add({ "sale-create", "BusinessController::sendPending DocumentsController::sendPending", "POST",
        "/api/v1/sales", K::Keyed, "id",
        { "kind", "customer_id", "lines", "document_no", "status", "reversed_by" }, {}, {}, made,
        {}, false, { "quantity", "unit_price_net", "discount_rate" }, {}, {} });
    add({ "sale-invoice", "BusinessController::sendPending DocumentsController::sendPending",
        "POST", "/api/v1/sales/{id}/invoice", K::Keyed, "id",
        { "kind", "source_sale_id", "document_no", "status", "reversed_by" }, {}, {}, made, {},
        false, {}, {}, {} });
    // A prepare goes once: its record is the person's when it is of the kind
    // sent, still prepared, and made after the send by the server's clock.
    add({ "e-document-prepare", "BusinessController::prepareEDocument", "POST",
        "/api/v1/sales/{id}/e-document", K::Keyed, "id", { "kind", "status" }, {},
        QJsonObject { { "status", "PREPARED" } }, made, {}, false, {}, {}, {} });
    add({ "e-document-send", "BusinessController::sendEDocument", "POST",
        "/api/v1/e-documents/{id}/send", K::Keyed, "id", { "status" }, {}, {}, {}, {}, false, {},
        {}, {} });
    // The settings come back whole but for the service account's password.
    add({ "company-settings", "BusinessController::saveCompany",
        "PUT", "/api/v1/company/settings", K::Change, {},
        { "profile", "integration", "username", "credentials_configured" }, { "password" }, {}, {},
        revision, false, {}, {}, { "clear_credentials" } });

    // Point of sale
    add({ "pos-settings", "PosController::saveSettings", "PUT", "/api/v1/pos/settings",
        K::Change, {}, { "enabled", "terminal_id", "departments" }, {}, {}, {}, revision, false,
        { "tax_rate", "section_no" }, { "terminal_id" }, {} });
    // A receipt is prepared once: it is the person's when it carries the
    // payment sent, is still prepared, and was made after the send.
    add({ "pos-receipt-prepare", "PosController::prepare", "POST", "/api/v1/sales/{id}/pos-receipt",
        K::Keyed, "id", { "status", "sale_id", "payment" }, {},
        QJsonObject { { "status", "PREPARED" } }, made, {}, false, {}, {}, {} });
    add({ "pos-receipt-claim", "PosController::send", "POST", "/api/v1/pos/receipts/{id}/claim",
        K::Keyed, "id", { "status" }, {}, {}, {}, {}, false, {}, {}, {} });
    add({ "pos-receipt-report",
        "PosController::report PosController::markUnknown PosController::cancel", "POST",
        "/api/v1/pos/receipts/{id}/{action}", K::Action, "id", { "status" }, {}, {}, {}, {},
        false, {}, {}, {} });

    // Field service: teams, vehicles, work orders and their entries
    add({ "field-card-create", "FieldController::saveCard", "POST", "/api/v1/field/{kind}",
        K::Keyed, "id", { "name", "plate", "is_active" }, {}, active(), made, {}, false, {},
        { "plate" }, {} });
    add({ "field-card-update", "FieldController::saveCard", "PUT", "/api/v1/field/{kind}/{id}",
        K::Keyed, "id", { "name", "plate", "is_active" }, {}, {}, {}, revision, false, {},
        { "plate" }, {} });
    // A membership is changed at its own path, and made in its team's list.
    add({ "field-membership", "FieldController::saveMembership", "PUT",
        "/api/v1/field/teams/{id}/memberships/{id}", K::Keyed, "id",
        { "employee_id", "duty", "start_date", "end_date" }, {}, {}, {}, revision, false, {}, {},
        {} });
    add({ "field-membership-create", "FieldController::saveMembership", "POST",
        "/api/v1/field/teams/{id}/memberships", K::Keyed, "id",
        { "employee_id", "duty", "start_date", "end_date" }, {}, {}, made, {}, false, {}, {},
        {} });
    add({ "work-order-create", "FieldController::saveWork", "POST", "/api/v1/field/work-orders",
        K::Keyed, "id", { "title", "customer_id", "status" }, {}, {}, made, {}, false, {}, {},
        {} });
    add({ "dispatch-status", "FieldController::setStatus", "POST",
        "/api/v1/field/dispatches/{id}/status", K::Keyed, "id", { "status", "reason" }, {}, {},
        {}, revision, false, {}, {}, {} });
    add({ "work-order-status", "FieldController::workStatus", "POST",
        "/api/v1/field/work-orders/{id}/status", K::Keyed, "id", { "status", "reason" }, {}, {},
        {}, revision, false, {}, {}, {} });
    add({ "vehicle-warehouse", "FieldController::bindVehicle", "POST",
        "/api/v1/field/vehicles/{id}/warehouse", K::Keyed, "id", { "warehouse_id" }, {}, {}, {},
        revision, false, {}, {}, {} });
    // A planned visit comes back with its work order, team and vehicle.
    add({ "dispatch-create", "FieldController::postDispatch", "POST", "/api/v1/field/dispatches",
        K::Keyed, "id", { "work_order_id", "team_id", "vehicle_id" }, {}, {}, made, {}, false, {},
        {}, {} });
    // A work-order entry keeps its action, what it reverses, whether it is
    // billed, its unit and tax, and a labour entry's description as its
    // label. Its quantity is not compared: a reversal is sent with none of
    // its own and keeps the reversed entry's, negated.
    add({ "work-entry", "FieldController::postWork", "POST",
        "/api/v1/field/work-orders/{id}/{kind}", K::Keyed, "id",
        { "action", "reversal_of_id", "billable", "unit", "tax_rate_id", "description" }, {}, {},
        made, {}, false, {}, {}, {}, { { "description", "label" } } });
    add({ "vehicle-entry", "FieldController::postWork", "POST", "/api/v1/field/vehicle-entries",
        K::Keyed, "id", { "vehicle_id", "occurred_on", "liters", "amount_total", "document_no" },
        {}, {}, made, {}, false, { "liters", "amount_total", "start_km", "end_km" }, {}, {} });

    // Finance and treasury
    add({ "finance-operation", "FinanceController::sendPending", "POST",
        "/api/v1/{finance,treasury}/operations", K::Keyed, "id",
        { "kind", "amount", "currency", "entry_date", "description" }, {}, {}, made, {}, false,
        { "amount", "rate" }, {}, {} });

    // People: employees, jobs, rates, assignments, attendance and payroll
    // An employee's card and a job's, each with the fields of its own kind.
    const QStringList hrCards { "employee_no", "full_name", "employment_type", "phone",
        "start_date", "end_date", "is_active", "code", "name", "status", "address",
        "description", "customer_id" };
    add({ "hr-card-create", "HrController::saveCard", "POST", "/api/v1/hr/{kind}", K::Keyed,
        "employee_no", hrCards, {}, active(), made, {}, false, {}, { "employee_no" }, {} });
    add({ "hr-card-update", "HrController::saveCard", "PUT", "/api/v1/hr/{kind}/{id}", K::Keyed,
        "id", hrCards, {}, {}, {}, revision, false, {}, { "employee_no" }, {} });
    add({ "hr-rate", "HrController::saveRate", "POST", "/api/v1/hr/employees/{id}/rates",
        K::Keyed, "effective_from", { "effective_from", "net_rate", "gross_monthly" }, {}, {},
        made, {}, false, { "net_rate", "gross_monthly" }, {}, {} });
    add({ "hr-assignment", "HrController::assign", "POST",
        "/api/v1/hr/jobs/{id}/assignments", K::Keyed, "id", { "employee_id", "start_date" }, {},
        {}, {}, revision, false, {}, {}, {} });
    add({ "hr-entry", "HrController::post", "POST", "/api/v1/hr/{kind}",
        K::Keyed, "id", { "employee_id", "work_date", "days", "hours", "amount", "period" }, {},
        {}, made, {}, false, { "days", "hours", "amount", "net_salary", "gross_salary" }, {},
        {} });
    add({ "hr-reverse", "HrController::reverse", "POST", "/api/v1/hr/entries/{id}/reverse",
        K::Keyed, "id", { "reversal_of_id", "reason" }, {}, {}, made, {}, false, {}, {}, {} });
    // A voided attendance record shows it, and not the reason given.
    add({ "hr-void", "HrController::voidAttendance", "POST", "/api/v1/hr/attendance/{id}/void",
        K::Keyed, "id", { "is_void" }, {}, {}, {}, {}, false, {}, {}, {} });

    // Products, stock, packagings, photos and reference data
    // The import's id is its key: sent again, the server answers the apply it
    // carried out first ("replayed") and writes no stock twice.
    add({ "import-apply", "ImportController::apply", "POST", "/api/v1/imports/{id}/apply",
        K::Keyed, "id", { "status" }, {}, QJsonObject { { "status", "APPLIED" } }, {}, {}, false,
        {}, {}, {} });
    add({ "stock-movement", "InventoryController::sendPendingMovement", "POST",
        "/api/v1/stock/{receipts,issues}", K::Keyed, "id",
        { "product_id", "warehouse_id", "quantity", "packaging_id" }, {}, {}, made, {}, false,
        { "quantity", "unit_cost_net" }, {}, {} });
    add({ "product-create",
        "InventoryController::saveProduct InventoryController::sendProduct "
        "InventoryController::retryProduct",
        "POST", "/api/v1/products", K::Create, "sku",
        { "sku", "name", "barcode", "unit_id", "category_id", "tax_rate_id",
            "purchase_price_net", "sale_price_net", "cash_sale_price_net", "min_stock",
            "is_active" },
        {}, active(), made, {}, false,
        { "purchase_price_net", "sale_price_net", "cash_sale_price_net", "min_stock" }, { "sku" },
        { "price_calculation" } });
    add({ "product-update", "InventoryController::saveProduct InventoryController::sendProduct",
        "PATCH", "/api/v1/products/{id}", K::Change, "id",
        { "sku", "name", "barcode", "unit_id", "category_id", "tax_rate_id",
            "purchase_price_net", "sale_price_net", "cash_sale_price_net", "min_stock",
            "is_active" },
        {}, {}, {}, "expected_price_version", false,
        { "purchase_price_net", "sale_price_net", "cash_sale_price_net", "min_stock" }, { "sku" },
        { "price_calculation" } });
    add({ "packaging-create", "PackagingController::sendDefinition", "POST",
        "/api/v1/products/{id}/packagings", K::Create, "code",
        { "code", "unit_id", "base_quantity" }, {}, active(), made, {}, false,
        { "base_quantity" }, { "code" }, {} });
    add({ "packaging-active", "PackagingController::setActive", "PATCH",
        "/api/v1/products/{id}/packagings/{id}", K::Change, "id", { "is_active" }, {}, {}, {}, {},
        false, {}, {}, {} });
    add({ "photo-write",
        "PhotoController::upload PhotoController::action PhotoController::addSearchImage",
        "POST", "/api/v1/products/{id}/photos", K::Keyed, "id", { "id", "is_primary" }, {}, {},
        made, {}, false, {}, {}, {} });
    add({ "photo-import", "PhotoController::applyZip", "POST",
        "/api/v1/photo-import/{id}/apply", K::Keyed, "id", { "id", "status" }, {}, {}, made, {}, false,
        {}, {}, {} });
    add({ "photo-settings", "PhotoController::saveSettings", "PUT",
        "/api/v1/photo-search/settings", K::Keyed, {}, { "folder_id", "enabled" }, { "api_key" },
        {}, {}, revision, false, {}, {}, {} });
    add({ "reference-create", "ReferenceController::save", "POST",
        "/api/v1/reference-data/{kind}", K::Keyed, "id", { "code", "name", "rate", "is_active" },
        {}, active(), made, {}, false, { "rate" }, { "code" }, {} });
    add({ "reference-update", "ReferenceController::save", "PATCH",
        "/api/v1/reference-data/{kind}/{id}", K::Keyed, "id",
        { "code", "name", "rate", "is_active" }, {}, {}, {}, updated, false, { "rate" },
        { "code" }, {} });
    return rows;
}

// A row's path as a pattern of the paths it stands for.
bool takes(const Row &row, const QByteArray &method, const QString &path)
{
    if (!row.method.split(' ').contains(method))
        return false;
    QString pattern = QRegularExpression::escape(row.path);
    static const QRegularExpression brace(QStringLiteral("\\\\\\{([^}]*)\\\\\\}"));
    QRegularExpressionMatchIterator it = brace.globalMatch(pattern);
    QString built;
    qsizetype from = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        built += pattern.mid(from, match.capturedStart() - from);
        QString inside = match.captured(1);
        inside.remove(QLatin1Char('\\'));
        // "{a,b}" is one of its words; any other brace is one segment.
        built += inside.contains(QLatin1Char(','))
            ? QStringLiteral("(?:") + inside.split(QLatin1Char(',')).join(QLatin1Char('|'))
                + QLatin1Char(')')
            : QStringLiteral("[^/]+");
        from = match.capturedEnd();
    }
    built += pattern.mid(from);
    const QRegularExpression whole(QLatin1Char('^') + built + QLatin1Char('$'));
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    return whole.match(bare).hasMatch();
}

} // namespace

SentEdit::Rules Row::values() const
{
    SentEdit::Rules rules;
    rules.ignored = protocolKeys() + ignored + unreadable;
    rules.decimals = decimals;
    rules.caseless = caseless;
    rules.renamed = renamed;
    return rules;
}

SentEdit::Proof Row::proof() const
{
    SentEdit::Proof proof;
    proof.values = values();
    // What no record carries back is looked at as unread, not ignored.
    for (const QString &key : unreadable)
        proof.values.ignored.removeAll(key);
    proof.unreadable = unreadable;
    proof.filled = filled;
    proof.madeKey = made;
    proof.anyone = kind == Kind::Action && made.isEmpty();
    return proof;
}

const QList<Row> &rows()
{
    static const QList<Row> all = table();
    return all;
}

const Row &row(const QString &name)
{
    static const Row none;
    for (const Row &each : rows()) {
        if (each.name == name)
            return each;
    }
    return none;
}

const Row *rowFor(const QByteArray &method, const QString &path)
{
    // The most particular row first: one whose path has fewer braces.
    const Row *best = nullptr;
    for (const Row &each : rows()) {
        if (!takes(each, method, path))
            continue;
        if (!best || each.path.count(QLatin1Char('{')) < best->path.count(QLatin1Char('{')))
            best = &each;
    }
    return best;
}

} // namespace WriteTable
