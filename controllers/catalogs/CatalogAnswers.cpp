#include "CatalogAnswers.h"

#include "ProductRecord.h"

namespace CatalogAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerReader::shown;
using AnswerReader::shownAs;
using AnswerReader::shownTexts;
using AnswerRoutes::rows;
using AnswerRoutes::under;

namespace {

// A pricing rule's values as the rule dialog and the criteria show them and
// send them back; a markup is never below zero.
Fields ruleValues()
{
    return { { "discount_rate", Kind::Percent, true }, { "markup_rate", Kind::Markup, true },
        { "card_markup_rate", Kind::Markup, true }, { "cash_discount_rate", Kind::Percent, true },
        { "pricing_mode", Kind::Text, true }, { "profit_basis", Kind::Text, true },
        { "purchase_tax_rate_id", Kind::Text, true }, { "sale_tax_rate_id", Kind::Text, true },
        { "valid_from", Kind::Date, true }, { "valid_until", Kind::Date, true },
        { "category", Kind::Text, true }, { "supplier_id", Kind::Text, true },
        { "product_id", Kind::Text, true }, { "manufacturer_id", Kind::Text, true },
        { "catalog_id", Kind::Text, true } };
}

// A catalog's entry as its list and its dialog show it.
Fields entryShown()
{
    return shownTexts({ "category", "evidence", "manufacturer_code", "name", "price_basis",
               "product_name", "product_sku", "product_unit_id", "unit_code" })
        // An entry's warnings go back as acknowledged: none when it names none.
        + Fields { shown("page", Kind::Count),
              { "warnings", Kind::Texts, true, {}, true, AnswerReader::Taken::EmptyWhenMissing } };
}

} // namespace

AnswerRoutes::Routes routes()
{
    // A price example, as the pricing calculator shows it and hands it on:
    // the calculator refuses a price at or below zero in its own words.
    const Fields example = Fields { { "purchase_price_net", Kind::Decimal, true },
        { "purchase_price_gross", Kind::Decimal, true }, { "card_price_net", Kind::Decimal, true },
        { "card_price_gross", Kind::Decimal, true }, { "cash_price_net", Kind::Decimal, true },
        { "cash_price_gross", Kind::Decimal, true },
        { "gross_margin_percent", Kind::Decimal, true }, { "request", Kind::Record, true },
        { "fx", Kind::Record, true }, { "fx.currency", Kind::Currency, true },
        { "fx.rate", Kind::Rate, true } }
        // What the example was worked out from, as the calculator sent it.
        + under("request",
            shownTexts(
                { "currency", "catalog_price", "purchase_price_net", "source", "profit_basis" })
                + shownAs(Kind::Percent,
                    { "discount_rate", "cash_discount_rate", "purchase_tax", "sale_tax" })
                + shownAs(Kind::Markup, { "markup_rate", "card_markup_rate" })
                + Fields { shown("fx", Kind::Record), shown("fx.currency", Kind::Currency),
                    shown("fx.rate", Kind::Rate) });
    // A product's sale prices, as the line editors price a line by them.
    // One formula of the ladder, each value shown as it came.
    const auto ladderStep = [] {
        return shownAs(Kind::Percent, { "discount_rate", "cash_discount_rate" })
            + shownAs(Kind::Markup, { "markup_rate", "card_markup_rate" })
            + shownTexts({ "pricing_mode", "profit_basis" });
    };
    const Fields prices = Fields { { "product_id", Kind::Id },
        { "price_version", Kind::Count, true }, { "card_price_net", Kind::Price, true },
        { "card_price_gross", Kind::Price, true }, { "cash_price_net", Kind::Price, true },
        { "cash_price_gross", Kind::Price, true }, { "purchase_price_net", Kind::Price, true },
        { "purchase_price_gross", Kind::Price, true },
        { "purchase_tax_percent", Kind::Percent, true },
        { "sale_tax_percent", Kind::Percent, true }, { "sale_tax_rate_id", Kind::Text, true },
        { "cover_photo_id", Kind::Text, true }, { "catalog_pending", Kind::Flag, true },
        { "catalog_prices", Kind::Records, true }, { "catalog_prices.*.price", Kind::Price, true },
        { "catalog_prices.*.currency", Kind::Currency },
        { "catalog_prices.*.discount_rate", Kind::Percent, true } }
        + under("catalog_prices.*",
            shownTexts({ "catalog_id", "catalog_title", "manufacturer_code", "name",
                "supplier_name", "title", "unit_code" }))
        // How the card prices were worked out the last time.
        + Fields { shown("ladder_matches_current", Kind::Flag),
              shown("pricing_ladder", Kind::Record),
              shown("pricing_ladder.manual_prices", Kind::Flag),
              shown("pricing_ladder.catalog_price", Kind::Price),
              shown("pricing_ladder.currency", Kind::Currency), shown("pricing_ladder.kind"),
              shown("pricing_ladder.rule", Kind::Record),
              shown("pricing_ladder.rule.discount_rate", Kind::Percent),
              shown("pricing_ladder.calculated", Kind::Record),
              shown("pricing_ladder.new", Kind::Record) }
        + under("pricing_ladder.calculated", ladderStep())
        + under("pricing_ladder.new", ladderStep());
    // A supplier's pricing rule, edited and saved again with its revision.
    const Fields rule = Fields { { "revision", Kind::Count, true }, { "id", Kind::Text, true } }
        + ruleValues() + shownTexts({ "updated_at", "created_at" });
    const Fields savedRule = Fields {
        { "rule", Kind::Record }, { "rule.id", Kind::Id }, { "rule.revision", Kind::Count, true }
    } + under("rule", ruleValues() + shownTexts({ "updated_at", "created_at" }));
    const Fields discount { { "supplier_id", Kind::Id }, { "discount_rate", Kind::Percent },
        { "revision", Kind::Count }, { "updated_at", Kind::Text, true } };
    // A catalog's entries: the revision of an entry's link goes with the next
    // link. An entry's price is shown, and priced from, in its currency: a
    // price below zero or a currency the client does not know is shown as
    // missing, and nothing is priced from it.
    // An entry never linked has no link revision: 0, as the next link sends it.
    const Fields entry = Fields { { "id", Kind::Text, true }, { "product_id", Kind::Text, true },
        AnswerReader::counted("link_revision"), shown("unit_price", Kind::Price),
        shown("currency", Kind::Currency) }
        + entryShown();
    // A catalog as the list shows it: its rows counted, and its discount,
    // of which a missing one is told as not set.
    const Fields catalog
        = Fields { { "id", Kind::Id }, { "row_count", Kind::Count, true, {}, true },
              { "default_discount_rate", Kind::Percent, true }, { "supplier_id", Kind::Text, true },
              { "manufacturer_id", Kind::Text, true } }
        + shownTexts({ "categories", "created_at", "filename", "manufacturer_name", "title",
            "manufacturer_code", "currency", "price_basis" });
    // A catalog's category, picked by its id as the worksheet's filter.
    const Fields category { { "id", Kind::Id }, { "name", Kind::Text, true } };
    // A link saved: the entry, its product and the revision the next link
    // goes with; a link sent again is judged by them. A revision it does not
    // give proves nothing: it is not taken as 0.
    const Fields link = Fields { { "id", Kind::Id }, { "product_id", Kind::Text, true },
        { "link_revision", Kind::Count, true } }
        + Fields { shown("unit_price", Kind::Price), shown("currency", Kind::Currency) }
        + entryShown();
    // The supplier price worksheet and its rows: the rates the person edits
    // and saves with their revisions; the prices it only shows are left
    // empty when they are of another kind.
    // A rule or a discount not saved yet has no revision: 0, as its first
    // save sends it.
    const Fields worksheet = Fields { { "supplier_discount_rate", Kind::Percent, true },
        AnswerReader::counted("supplier_discount_revision"),
        { "default_discount_rate", Kind::Percent, true }, { "general_rule", Kind::Record, true },
        AnswerReader::counted("general_rule.revision"), { "scope_revisions", Kind::Record, true },
        { "scope_revisions.supplier", Kind::Count, true },
        { "scope_revisions.general", Kind::Count, true },
        { "scope_revisions.catalog", Kind::Count, true },
        // The revision of each catalog's rule, by the catalog's id.
        { "scope_revisions.catalogs", Kind::Counts, true }, { "supplier_id", Kind::Text, true },
        { "catalog_id", Kind::Text, true }, { "manufacturer_id", Kind::Text, true },
        { "scope", Kind::Text, true } }
        + under("general_rule", ruleValues())
        + shownTexts({ "supplier_discount_updated_at", "supplier_name" })
        + Fields { shown("currencies", Kind::Texts) }
        + rows(
            Fields { { "product_id", Kind::Text, true },
                { "unit_price", Kind::Price, true, {}, true }, { "currency", Kind::Currency, true },
                { "discount_rate", Kind::Percent, true }, { "markup_rate", Kind::Markup, true },
                AnswerReader::counted("product_rule_revision"),
                { "observed_quantity", Kind::Decimal, true },
                { "product_unit_id", Kind::Text, true }, { "catalog_id", Kind::Text, true },
                { "manufacturer_id", Kind::Text, true }, { "catalog_pending", Kind::Flag, true },
                shown("id") }
            + shownAs(Kind::Price, { "card_price_gross", "cash_price_gross", "purchase_price_net" })
            + shownTexts({ "category", "cover_photo_id", "manufacturer_code", "name",
                "observed_balance_at", "unit_code", "sku" })
            + Fields { shown("errors", Kind::Texts) });
    // A plan: its rows are shown, and its apply goes with its hash.
    // A plan is applied only when "can_apply" is true, whatever else it holds.
    // The prices and counts a row shows are what the apply stores: a plan
    // with a price or a count below zero, no figure at all or a price in a
    // currency the client does not know is not shown to be applied.
    const Fields planPrices { { "purchase_price_net", Kind::Price, true },
        { "card_price_net", Kind::Price, true }, { "card_price_gross", Kind::Price, true },
        { "cash_price_net", Kind::Price, true }, { "cash_price_gross", Kind::Price, true },
        { "sale_price_net", Kind::Price, true }, { "cash_sale_price_net", Kind::Price, true },
        { "sale_tax_rate_id", Kind::Text, true }, { "product_id", Kind::Text, true } };
    const Fields plan = Fields { { "id", Kind::Text, true }, { "expected_hash", Kind::Text, true },
        shown("can_apply", Kind::Flag), { "kind", Kind::Text, true },
        { "items", Kind::Records, true }, { "items.*.counted_quantity", Kind::Measure, true },
        { "items.*.discount_rate", Kind::Percent, true }, shown("items.*.id"),
        { "items.*.unit_price", Kind::Price, true }, { "items.*.currency", Kind::Currency, true },
        { "items.*.catalog_price", Kind::Price, true }, { "items.*.product_id", Kind::Text, true },
        { "items.*.price_version", Kind::Count, true },
        { "items.*.product_rule_revision", Kind::Count, true },
        { "items.*.new", Kind::Record, true }, { "items.*.old", Kind::Record, true },
        // What a price plan's row had before, or a shelf count's stock.
        { "items.*.previous", Kind::FigureOrRecord, true }, { "items.*.rule", Kind::Record, true },
        { "items.*.rule.discount_rate", Kind::Percent, true },
        { "items.*.rule.markup_rate", Kind::Markup, true }, AnswerReader::counted("total"),
        { "page", Kind::Count, true }, { "page_size", Kind::Count, true },
        { "warehouse_id", Kind::Text, true }, { "supplier_id", Kind::Text, true },
        { "catalog_id", Kind::Text, true } }
        + under("items.*.new", planPrices) + under("items.*.old", planPrices)
        + under("items.*.previous", planPrices)
        + shownAs(Kind::Count, { "error_count", "review_count" }) + shownTexts({ "created_at" })
        + under("items.*",
            shownTexts({ "category", "change", "manufacturer_code", "manufacturer_id", "name",
                "sku", "title", "unit_code", "operation", "source_record_key", "supplier",
                "supplier_id" })
                + shownAs(Kind::Texts, { "errors", "warnings" })
                + shownAs(Kind::Count, { "page", "products", "excel_row" })
                + Fields { shown("duplicate_code", Kind::Flag), shown("attributes", Kind::Record) }
                + under("attributes",
                    shownAs(Kind::TextOrNumber, { "box_count", "package_count" })
                        + shownTexts({ "review_note" })))
        // What the plan was made from: the file, the manufacturer and what
        // the comparison found.
        + Fields { shown("parameters", Kind::Record), shown("parameters.comparison", Kind::Record) }
        + under("parameters",
            shownTexts({ "filename", "manufacturer_code", "manufacturer_name", "price_basis",
                "title", "mode", "version" })
                + shownAs(Kind::Count,
                    { "new_products", "category_count", "new_count", "photo_count", "product_count",
                        "supplier_count", "updated_count", "photos", "products" })
                + under("comparison", shownAs(Kind::Count, { "absent", "changed", "new" })));
    // What an apply of each kind of plan did.
    const Fields applied
        = Fields { { "kind", Kind::Text, true }, shown("count_no", Kind::TextOrNumber) }
        + shownTexts({ "plan_id", "catalog_id" })
        // What waits for a review is 0 when the apply names none.
        + Fields { AnswerReader::counted("review") }
        + shownAs(Kind::Count,
            { "created", "entries", "linked", "photos", "updated", "products", "suppliers",
                "catalogs", "skipped", "counted" })
        + Fields { shown("already_imported", Kind::Flag), shown("catalog_ids", Kind::Texts) };
    // A rates snapshot: its flags, its texts and its rates. The rate card
    // shows every row as the server writes it, and an empty or missing list
    // leaves its grid empty; a page takes a rate only from the row of a
    // currency it knows, and names a rate the snapshot does not give.
    const Fields rates { { "id", Kind::Text, true }, { "available", Kind::Flag, true },
        { "rate_date", Kind::Text, true }, { "stale", Kind::Flag, true },
        { "message", Kind::Text, true }, { "rates", Kind::Records, true },
        { "rates.*.currency", Kind::Text }, { "rates.*.buy", Kind::Rate, true },
        { "rates.*.sell", Kind::Rate, true }, { "rates.*.buy_display", Kind::Text, true },
        { "rates.*.sell_display", Kind::Text, true }, shown("source") };
    // A product's basis, edited and saved again with its revision. A read
    // currency (a text) the client does not know leaves its select empty,
    // so that the save waits for one to be chosen; a save is shown only
    // from an answer whose currencies are known.
    const Fields basisValues { { "product_id", Kind::Id }, { "revision", Kind::Count, true },
        { "purchase_price", Kind::Price, true }, { "sale_price", Kind::Price, true },
        { "unit_matches", Kind::Flag, true }, shown("updated_at") };
    const Fields basis = basisValues
        + Fields { { "purchase_currency", Kind::Text, true },
              { "sale_currency", Kind::Text, true } };
    const Fields savedBasis = Fields { { "revision", Kind::Count },
        { "purchase_currency", Kind::Currency, true }, { "sale_currency", Kind::Currency, true } }
        + basisValues;
    // A price-by-rate plan: its prices are shown and applied with its hash.
    const Fields pricePlanShown
        = Fields { { "page_size", Kind::Count, true }, { "items.*.product_id", Kind::Text, true } }
        + under("items.*",
            shownTexts({ "name", "sku" })
                + Fields { shown("change_percent", Kind::Decimal),
                    shown("currency", Kind::Currency) })
        + Fields { shown("parameters", Kind::Record), shown("parameters.fx", Kind::Record) }
        + under("parameters",
            shownTexts({ "field", "mode", "search" })
                + Fields { shown("reference_rate", Kind::Rate) })
        + under("parameters.fx",
            shownTexts({ "side", "snapshot_id", "source" })
                + Fields { shown("currency", Kind::Currency), shown("rate", Kind::Rate),
                    shown("rate_date", Kind::Date) });
    const Fields pricePlan = Fields { { "id", Kind::Id }, { "expected_hash", Kind::Text },
        { "items", Kind::Records }, { "total", Kind::Count, true }, { "page", Kind::Count, true },
        { "items.*.old_price", Kind::Price, true }, { "items.*.new_price", Kind::Price, true },
        { "items.*.base_price", Kind::Price, true } }
        + pricePlanShown;
    const Fields pricePlanPage = Fields { { "id", Kind::Id, true },
        { "expected_hash", Kind::Text, true }, { "items", Kind::Records, true },
        { "total", Kind::Count, true }, { "page", Kind::Count, true },
        { "items.*.old_price", Kind::Price, true }, { "items.*.new_price", Kind::Price, true },
        { "items.*.base_price", Kind::Price, true } }
        + pricePlanShown;
    AnswerRoutes::Routes routes {
        { "GET", "/api/v1/catalogs", Shape::Envelope, rows(catalog) },
        { "GET", "/api/v1/catalogs/manufacturers", Shape::Envelope,
            rows({ { "id", Kind::Id }, { "name", Kind::Text, true },
                { "code", Kind::Text, true } }) },
        { "GET", "/api/v1/catalogs/categories", Shape::Envelope, rows(category) },
        { "GET", "/api/v1/catalogs/{}/categories", Shape::Envelope, rows(category) },
        { "GET", "/api/v1/catalogs/entries", Shape::Envelope, rows(entry) },
        { "GET", "/api/v1/catalogs/{}/entries", Shape::Envelope, rows(entry) },
        { "GET", "/api/v1/catalogs/worksheet", Shape::Envelope, worksheet },
        { "GET", "/api/v1/catalogs/{}/worksheet", Shape::Envelope, worksheet },
        { "GET", "/api/v1/catalogs/rules/{}/{}", Shape::Object, rule },
        { "PUT", "/api/v1/catalogs/rules/{}/{}", Shape::Object, savedRule },
        { "POST", "/api/v1/catalogs/suppliers/{}/discount", Shape::Object, discount },
        { "PUT", "/api/v1/catalogs/entries/{}/product", Shape::Object, link },
        { "POST", "/api/v1/catalogs/prices/example", Shape::Object, example },
        { "GET", "/api/v1/catalogs/plans/{}", Shape::Object, plan },
        { "GET", "/api/v1/products/{}/sale-prices", Shape::Object, prices },
        { "GET", "/api/v1/fx/rates", Shape::Object, rates },
        { "POST", "/api/v1/fx/rates/refresh", Shape::Object, rates },
        { "GET", "/api/v1/fx/products/{}/basis", Shape::Object, basis },
        { "PUT", "/api/v1/fx/products/{}/basis", Shape::Object, savedBasis },
        { "POST", "/api/v1/fx/prices/preview", Shape::Object, pricePlan },
        { "GET", "/api/v1/fx/prices/{}", Shape::Object, pricePlanPage },
        { "POST", "/api/v1/fx/prices/{}/apply", Shape::Object,
            Fields { { "updated", Kind::Count }, shown("skipped", Kind::Count) }
                + shownTexts({ "status", "id", "plan_id" }) },
    };
    // Plans are made by a preview (or an upload) of each kind, and applied.
    for (const QByteArray kind : { "prices", "manual-prices", "stock", "imports", "imports/xlsx",
             "imports/pdf", "packages" }) {
        const QByteArray base = "/api/v1/catalogs/" + kind;
        const bool upload = kind == "imports/xlsx" || kind == "imports/pdf";
        routes.append({ "POST", upload ? base : base + "/preview", Shape::Object, plan });
        routes.append({ "POST", base + "/{}/apply", Shape::Object, applied });
    }
    return routes;
}

} // namespace CatalogAnswers
