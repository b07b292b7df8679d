/*
 * Builds the tables that say which fields an answer of the stock routes may hold and of which kind
 * each is. Each record function describes one record with names relative to it and keeps the list
 * in a function-local static, so callers share one copy by reference. `routes()` then joins those
 * lists to a method, a path and a shape, putting the names under the place where the records stand
 * in the answer. `InventoryController` also uses the movement, history and product lists directly,
 * so a change to one of them affects both uses.
 */
#include "InventoryAnswers.h"

#include "ProductRecord.h"

namespace InventoryAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;
using AnswerRoutes::under;

namespace {

// What a movement's record shows beside the figures it is judged by: who
// wrote it and when, the document it belongs to, the packaging it was
// entered in and what it cost.
Fields movementShown()
{
    // Appended to `movement()`, `historyRow()` and the movements in `importApplied()`, so a name
    // added here reaches all three. The quantities and the total cost are added separately because
    // `shownTexts` gives its whole list the text kind.
    return shownTexts({ "created_at", "created_by_username", "note", "packaging_code",
               "packaging_unit_code", "product_name", "product_sku", "reference_id",
               "reference_number", "reference_type", "reverses_movement_id", "warehouse_code" })
        + shownAs(
            Kind::Decimal, { "entered_quantity", "packaging_base_quantity", "total_cost_net" });
}

} // namespace

// `InventoryController.cpp` binds a namespace-scope reference to this list during static
// initialisation. Building it on the first call makes the order in which the source files are
// initialised irrelevant; a plain global here could still be empty at that moment.
const Fields &movement()
{
    // The entries without `true` must be present: the id, the type, the change and both balances.
    // The controller compares the type and the sign of `quantity_delta` with what was sent and
    // tells `balance_after` to the user. Warehouse and product may be missing, and are compared
    // only when named.
    static const Fields fields = Fields { { "id", Kind::Id }, { "movement_type", Kind::Text },
        { "warehouse_id", Kind::Text, true }, { "product_id", Kind::Text, true },
        { "quantity_delta", Kind::Decimal }, { "balance_before", Kind::Decimal },
        { "balance_after", Kind::Decimal }, { "unit_code", Kind::Text, true },
        { "unit_cost_net", Kind::Price, true } }
        + movementShown();
    return fields;
}

const Fields &historyRow()
{
    // Looser than `movement()`: here the type, the change and the balances may be missing too, and
    // the id is plain text. A saved movement confirms a write, while these rows are only listed.
    static const Fields fields = Fields { { "id", Kind::Text, true },
        { "movement_type", Kind::Text, true }, { "quantity_delta", Kind::Decimal, true },
        { "balance_before", Kind::Decimal, true }, { "balance_after", Kind::Decimal, true },
        { "unit_cost_net", Kind::Price, true }, { "unit_code", Kind::Text, true },
        { "product_id", Kind::Text, true }, { "product_sku", Kind::Text, true },
        { "product_name", Kind::Text, true }, { "warehouse_id", Kind::Text, true } }
        + movementShown();
    return fields;
}

const Fields &savedProduct()
{
    // The id, stock code, name and active flag are required, as they identify the saved card;
    // prices and the other values may be missing. The same list serves create and update answers,
    // and the controller's look for a product whose create had an unknown outcome.
    static const Fields fields = Fields { { "id", Kind::Id }, { "sku", Kind::Text },
        { "name", Kind::Text }, { "is_active", Kind::Flag },
        { "purchase_price_net", Kind::Price, true }, { "sale_price_net", Kind::Price, true },
        { "cash_sale_price_net", Kind::Price, true }, { "min_stock", Kind::Measure, true },
        { "barcode", Kind::Text, true }, { "unit_id", Kind::Text, true },
        { "category_id", Kind::Text, true }, { "price_version", Kind::Count, true } }
        + ProductRecord::values();
    return fields;
}

const Fields &unit()
{
    // Names are relative to one unit because two routes use the list: `under("*", ...)` places it
    // in a bare array, `rows(...)` in a list envelope.
    static const Fields fields { { "id", Kind::Id }, { "code", Kind::Text, true },
        { "name", Kind::Text, true } };
    return fields;
}

const Fields &category()
{
    static const Fields fields { { "id", Kind::Id }, { "name", Kind::Text, true } };
    return fields;
}

const Fields &taxRate()
{
    // Shared by the bare tax rate list and its lookup envelope, so a change here applies to both.
    static const Fields fields { { "id", Kind::Id }, { "name", Kind::Text, true },
        { "rate_percent", Kind::Percent, true }, { "is_active", Kind::Flag, true }, shown("code") };
    return fields;
}

const Fields &warehouse()
{
    static const Fields fields { { "id", Kind::Id }, { "code", Kind::Text, true },
        { "name", Kind::Text, true }, { "is_active", Kind::Flag, true } };
    return fields;
}

const Fields &importPreview()
{
    // A row of a stock import changes a quantity; one of a product import
    // the card's values it names, each shown before and after.
    static const Fields changed = shownTexts({ "name", "barcode", "brand", "model" })
        + shownAs(Kind::Price, { "purchase_price_net", "sale_price_net", "cash_sale_price_net" })
        + Fields { shown("min_stock", Kind::Measure) };
    // `before` and `after` are each a figure or a record, so both the value and its inner names
    // are listed. A stock row may hold just a quantity in `rows.*.before`, while a product row
    // holds a record there, whose price is found at `rows.*.before.sale_price_net`.
    static const Fields fields
        = Fields { { "id", Kind::Text, true }, { "can_apply", Kind::Flag, true },
              { "expected_hash", Kind::Text, true }, { "rows", Kind::Records, true },
              { "rows.*.row", Kind::Count, true }, { "rows.*.sku", Kind::Text, true },
              { "rows.*.name", Kind::Text, true }, { "rows.*.operation", Kind::Text, true },
              { "rows.*.warehouse", Kind::Text, true }, { "rows.*.unit_code", Kind::Text, true },
              { "rows.*.delta", Kind::Decimal, true }, shown("rows.*.before", Kind::FigureOrRecord),
              shown("rows.*.after", Kind::FigureOrRecord), { "errors", Kind::Records, true },
              { "errors.*.row", Kind::Count, true }, { "errors.*.message", Kind::Text, true } }
        + under("rows.*.before", changed) + under("rows.*.after", changed)
        + shownTexts({ "created_at", "created_by_username", "document_reference", "errors.*.field",
            "errors.*.sku", "kind", "mode", "status" })
        + Fields { shown("file_rows", Kind::Count) };
    return fields;
}

const Fields &importApplied()
{
    // Of the movements written only how many they are is read; cards it
    // names no count of are 0.
    static const Fields fields
        = Fields { AnswerReader::counted("created"), AnswerReader::counted("updated"),
              { "replayed", Kind::Flag, true }, shown("movements", Kind::Records) }
        + shownTexts({ "id", "document_reference" })
        + under("movements.*",
            shownTexts({ "id", "movement_type", "product_id", "warehouse_id", "unit_code" })
                + shownAs(Kind::Decimal, { "quantity_delta", "balance_before", "balance_after" })
                + Fields { shown("unit_cost_net", Kind::Price) } + movementShown());
    return fields;
}

AnswerRoutes::Routes routes()
{
    const Fields product = ProductRecord::fields();
    // `{}` stands for the one path segment that varies, such as the product's id in the update.
    // Receipts and issues share `movement()`, so the table cannot tell them apart; the controller
    // checks the direction itself. The template has no shape because its answer is an Excel file
    // to be saved, with no fields to read.
    return {
        { "GET", "/api/v1/units", Shape::List, under("*", unit()) },
        { "GET", "/api/v1/lookups/units", Shape::Envelope, rows(unit()) },
        { "GET", "/api/v1/lookups/categories", Shape::Envelope, rows(category()) },
        { "GET", "/api/v1/tax-rates", Shape::List, under("*", taxRate()) },
        { "GET", "/api/v1/lookups/tax-rates", Shape::Envelope, rows(taxRate()) },
        { "GET", "/api/v1/lookups/warehouses", Shape::Envelope, rows(warehouse()) },
        { "GET", "/api/v1/products", Shape::Envelope, rows(product) },
        // A product found by its code: by its id or, for a count's line, its
        // "product_id".
        { "POST", "/api/v1/products/resolve", Shape::Object,
            Fields { { "id", Kind::Id, true }, { "product_id", Kind::Text, true } }
                + ProductRecord::values() },
        { "POST", "/api/v1/products", Shape::Object, savedProduct() },
        { "PATCH", "/api/v1/products/{}", Shape::Object, savedProduct() },
        { "GET", "/api/v1/stock/balances", Shape::Envelope,
            // A balance that is no figure is shown as missing.
            rows({ { "product_id", Kind::Text, true },
                { "quantity", Kind::Decimal, true, {}, true } }) },
        // The start page's figures: one that is no count is shown as missing.
        { "GET", "/api/v1/stock/summary", Shape::Object,
            { { "active_products", Kind::Count, true, {}, true },
                { "critical_products", Kind::Count, true, {}, true },
                { "movement_count", Kind::Count, true, {}, true } } },
        { "GET", "/api/v1/stock/movements", Shape::Envelope, rows(historyRow()) },
        { "POST", "/api/v1/stock/receipts", Shape::Object, movement() },
        { "POST", "/api/v1/stock/issues", Shape::Object, movement() },
        { "POST", "/api/v1/imports/preview", Shape::Object, importPreview() },
        { "POST", "/api/v1/imports/{}/apply", Shape::Object, importApplied() },
        { "GET", "/api/v1/imports/template", std::nullopt },
    };
}

} // namespace InventoryAnswers
