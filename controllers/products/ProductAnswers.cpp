#include "ProductAnswers.h"

#include "ProductRecord.h"

namespace ProductAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;
using AnswerRoutes::under;

AnswerRoutes::Routes routes()
{
    // The overview as the card shows it and hands its product on: the record
    // goes with the card's commands (editing, a movement, a sale), so its
    // id, names, prices and version are of their kinds; the stock is a figure.
    const Fields overview = Fields { { "product", Kind::Record, true },
        { "product.id", Kind::Text, true }, { "unit_code", Kind::Text, true },
        { "category_name", Kind::Text, true }, { "total_stock", Kind::Decimal, true } }
        + under("product", ProductRecord::values()) + shownTexts({ "checked_at", "stock_state" })
        + shownAs(Kind::Count, { "movement_count", "stocked_warehouses" });
    // A packaging: picked for a movement by its id, shown by what it holds
    // of the base unit, and told from the others by its code.
    const Fields packaging = Fields { { "id", Kind::Id }, { "code", Kind::Text, true },
        { "base_quantity", Kind::Quantity, true }, { "unit_id", Kind::Text, true },
        { "is_active", Kind::Flag, true } }
        + shownTexts({ "base_unit_code", "unit_code", "created_at", "updated_at" })
        + Fields { shown("revision", Kind::Count) };
    // A conversion, as the stock movement's confirmation shows it.
    const Fields conversion { { "product_id", Kind::Text, true },
        { "quantity_input", Kind::Text, true }, { "unit_input", Kind::Text, true },
        { "quantity_base", Kind::Quantity, true }, { "unit_base", Kind::Text, true },
        { "unit_id", Kind::Text, true }, { "packaging_id", Kind::Text, true } };
    // A reference record: a save goes with its "updated_at", and its name,
    // code, rate and state are edited as read.
    const Fields reference = Fields { { "id", Kind::Id }, { "updated_at", Kind::Text, true },
        { "name", Kind::Text, true }, { "code", Kind::Text, true },
        { "rate_percent", Kind::Percent, true }, { "is_active", Kind::Flag, true } }
        + shownTexts({ "created_at", "parent_id", "parent_name" })
        + shownAs(Kind::Count, { "revision", "usage_count", "decimal_places" });
    // A product's photos: each named by its id, every change of the gallery
    // going with its version.
    const Fields photoShown = shownTexts({ "attribution", "license_name", "source_url" });
    const Fields gallery = Fields { { "version", Kind::Count, true } }
        + rows(Fields { { "id", Kind::Id }, { "is_cover", Kind::Flag, true },
                   shown("archived", Kind::Flag) }
            + photoShown + shownTexts({ "filename", "source" })
            + shownAs(Kind::Count, { "width", "height" }));
    const Fields searchSettings { { "revision", Kind::Count, true },
        { "enabled", Kind::Flag, true }, { "folder_id", Kind::Text, true },
        shown("key_configured", Kind::Flag) };
    // An image search: the images it found, each offered by its place; one
    // that names none found none.
    const Fields search = Fields { { "id", Kind::Text, true },
        AnswerReader::emptyWhenMissing("items", Kind::Records) }
        + shownTexts({ "provider", "query" }) + rows(photoShown + shownTexts({ "title" }));
    // A change of the gallery: the version a write sent again is judged by.
    const Fields photosChanged = Fields { { "version", Kind::Count, true } }
        + shownTexts({ "kind", "photo_id", "product_id" });
    // Settings saved: the revision the next save goes with, and the state shown.
    const Fields savedSettings { { "revision", Kind::Count }, { "enabled", Kind::Flag },
        { "folder_id", Kind::Text, true }, shown("key_configured", Kind::Flag), shown("kind"),
        shown("updated_at") };
    // A photo batch: applied by its id with its hash, only when it says it
    // can be; its counts (0 when it gives none) are shown and asked about
    // before the apply, and its rows are shown.
    const Fields batch = Fields { { "id", Kind::Id }, { "expected_hash", Kind::Text },
        { "can_apply", Kind::Flag, true }, AnswerReader::counted("product_count"),
        AnswerReader::counted("photo_count"), { "total", Kind::Count, true },
        { "page", Kind::Count, true }, { "page_size", Kind::Count, true },
        { "errors", Kind::Records, true }, { "items", Kind::Records, true },
        { "items.*.status", Kind::Text, true }, { "items.*.product_id", Kind::Text, true } }
        + under("errors.*", shownTexts({ "filename", "message" }))
        + rows(shownTexts({ "error", "filename", "name", "sku" })
            + shownAs(Kind::Count, { "width", "height" }));
    // The rows of the card's sections: their figures are shown, as missing
    // when they are no figures, and a code the card does not know is shown
    // without a label. A price in another currency is shown only with it.
    // Every section's row is told by its id, and names its warehouse.
    const Fields sectionRow = Fields { { "id", Kind::Text, true } }
        + shownTexts({ "warehouse_code", "warehouse_name" });
    const Fields stockRow = sectionRow
        + Fields { { "warehouse_id", Kind::Text, true },
              { "quantity", Kind::Decimal, true, {}, true },
              { "stock_state", Kind::Code, true,
                  { QStringLiteral("EMPTY"), QStringLiteral("LOW"), QStringLiteral("AVAILABLE") },
                  true },
              { "is_active", Kind::Flag, true } }
        + shownTexts({ "unit_code", "updated_at", "warehouse_code", "warehouse_name" });
    const Fields purchaseRow = sectionRow
        + Fields { { "quantity", Kind::Decimal, true, {}, true },
              { "unit_price_net", Kind::Price, true, {}, true },
              { "discount_rate", Kind::Percent, true, {}, true },
              { "unit_cost_net", Kind::Price, true, {}, true },
              { "net_total", Kind::Decimal, true, {}, true },
              { "tax_total", Kind::Decimal, true, {}, true },
              { "original_unit_price_net", Kind::Price, true, {}, true },
              { "original_currency", Kind::Currency, true }, { "exchange_rate", Kind::Rate, true },
              { "reversed", Kind::Flag, true } }
        + shownTexts({ "created_at", "created_by_username", "movement_id", "receipt_id",
            "receipt_no", "reference_number", "supplier_name", "unit_snapshot", "warehouse_code",
            "warehouse_id", "warehouse_name", "exchange_rate_date", "exchange_rate_source" })
        + Fields { shown("grand_total", Kind::Decimal) };
    const Fields saleRow = sectionRow
        + Fields { { "quantity", Kind::Decimal, true, {}, true },
              { "unit_price_net", Kind::Price, true, {}, true },
              { "original_unit_price_net", Kind::Price, true, {}, true },
              { "original_currency", Kind::Currency, true }, { "exchange_rate", Kind::Rate, true },
              { "net_total", Kind::Decimal, true, {}, true },
              { "grand_total", Kind::Decimal, true, {}, true } }
        + shownTexts({ "created_at", "customer_name", "document_no", "sale_id", "warehouse_id",
            "warehouse_name", "exchange_rate_date", "exchange_rate_source" });
    Fields analysisRow = sectionRow + Fields { { "label", Kind::Text, true } };
    for (const QByteArray side : { "purchase", "sale" }) {
        for (const QByteArray figure : { "_quantity", "_net", "_average", "_min", "_max" })
            analysisRow.append({ side + figure, Kind::Decimal, true, {}, true });
    }
    for (const QByteArray card : { "card_sale", "card_purchase" }) {
        for (const QByteArray figure : { "_first", "_last", "_change" })
            analysisRow.append({ card + figure, Kind::Decimal, true, {}, true });
    }
    const Fields priceRow = sectionRow
        + Fields { { "previous_purchase_price_net", Kind::Price, true, {}, true },
              { "purchase_price_net", Kind::Price, true, {}, true },
              { "previous_sale_price_net", Kind::Price, true, {}, true },
              { "sale_price_net", Kind::Price, true, {}, true }, { "source", Kind::Text, true } }
        + shownTexts({ "actor", "created_at" });
    AnswerRoutes::Routes routes {
        { "GET", "/api/v1/products/{}/overview", Shape::Object, overview },
        { "GET", "/api/v1/products/{}/warehouse-stocks", Shape::Envelope, rows(stockRow) },
        { "GET", "/api/v1/products/{}/purchases", Shape::Envelope, rows(purchaseRow) },
        { "GET", "/api/v1/products/{}/sales", Shape::Envelope, rows(saleRow) },
        { "GET", "/api/v1/products/{}/analysis", Shape::Envelope,
            rows(analysisRow) + shownTexts({ "note" }) },
        { "GET", "/api/v1/products/{}/price-history", Shape::Envelope, rows(priceRow) },
        { "GET", "/api/v1/products/{}/packagings", Shape::List, under("*", packaging) },
        { "POST", "/api/v1/products/{}/packagings", Shape::Object, packaging },
        { "PATCH", "/api/v1/products/{}/packagings/{}", Shape::Object, packaging },
        { "POST", "/api/v1/stock/conversion", Shape::Object, conversion },
        { "GET", "/api/v1/products/{}/photos", Shape::Envelope, gallery },
        { "POST", "/api/v1/products/{}/photos", Shape::Object, photosChanged },
        { "GET", "/api/v1/products/{}/photos/{}/file", std::nullopt },
        { "POST", "/api/v1/products/{}/photos/{}/action", Shape::Object, photosChanged },
        { "POST", "/api/v1/products/{}/photo-search", Shape::Object, search },
        { "GET", "/api/v1/products/{}/photo-search/{}/{}/thumbnail", std::nullopt },
        { "POST", "/api/v1/products/{}/photos/from-search", Shape::Object, photosChanged },
        { "POST", "/api/v1/photo-import/preview", Shape::Object, batch },
        { "GET", "/api/v1/photo-import/{}", Shape::Object, batch },
        { "POST", "/api/v1/photo-import/{}/apply", Shape::Object,
            Fields { { "added", Kind::Count }, { "product_count", Kind::Count } }
                + shownTexts({ "batch_id" }) },
        { "GET", "/api/v1/photo-import/mapping.xlsx", std::nullopt },
        { "GET", "/api/v1/photo-search/settings", Shape::Object, searchSettings },
        { "PUT", "/api/v1/photo-search/settings", Shape::Object, savedSettings },
    };
    for (const QByteArray kind : { "categories", "warehouses", "units", "tax-rates" }) {
        const QByteArray path = "/api/v1/reference-data/" + kind;
        routes.append({ "GET", path, Shape::Envelope, rows(reference) });
        routes.append({ "POST", path, Shape::Object, reference });
        routes.append({ "PATCH", path + "/{}", Shape::Object, reference });
    }
    return routes;
}

} // namespace ProductAnswers
