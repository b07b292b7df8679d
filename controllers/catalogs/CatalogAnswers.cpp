#include "CatalogAnswers.h"

#include "ProductRecord.h"

namespace CatalogAnswers {

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;
using AnswerRoutes::rows;

AnswerRoutes::Routes routes()
{
    // A price example, as the pricing calculator shows it and hands it on:
    // the calculator refuses a price at or below zero in its own words.
    const Fields example { { "purchase_price_net", Kind::Decimal, true },
        { "purchase_price_gross", Kind::Decimal, true }, { "card_price_net", Kind::Decimal, true },
        { "card_price_gross", Kind::Decimal, true }, { "cash_price_net", Kind::Decimal, true },
        { "cash_price_gross", Kind::Decimal, true },
        { "gross_margin_percent", Kind::Decimal, true }, { "request", Kind::Record, true } };
    // A product's sale prices, as the line editors price a line by them.
    const Fields prices { { "product_id", Kind::Id }, { "price_version", Kind::Count, true },
        { "card_price_net", Kind::Price, true }, { "card_price_gross", Kind::Price, true },
        { "cash_price_net", Kind::Price, true }, { "cash_price_gross", Kind::Price, true },
        { "purchase_price_net", Kind::Price, true }, { "purchase_price_gross", Kind::Price, true },
        { "purchase_tax_percent", Kind::Percent, true },
        { "sale_tax_percent", Kind::Percent, true }, { "sale_tax_rate_id", Kind::Text, true },
        { "cover_photo_id", Kind::Text, true }, { "catalog_prices", Kind::Records, true },
        { "catalog_prices.*.price", Kind::Price, true },
        { "catalog_prices.*.currency", Kind::Currency },
        { "catalog_prices.*.discount_rate", Kind::Percent, true } };
    // A supplier's pricing rule, edited and saved again with its revision.
    const Fields rule { { "revision", Kind::Count, true }, { "discount_rate", Kind::Percent, true },
        { "markup_rate", Kind::Decimal, true }, { "card_markup_rate", Kind::Decimal, true },
        { "cash_discount_rate", Kind::Percent, true } };
    const Fields savedRule { { "rule", Kind::Record }, { "rule.id", Kind::Id },
        { "rule.revision", Kind::Count, true }, { "rule.discount_rate", Kind::Percent, true },
        { "rule.markup_rate", Kind::Decimal, true },
        { "rule.cash_discount_rate", Kind::Percent, true } };
    const Fields discount { { "supplier_id", Kind::Id }, { "discount_rate", Kind::Percent },
        { "revision", Kind::Count }, { "updated_at", Kind::Text, true } };
    // A catalog's entries: the revision of an entry's link goes with the next
    // link. An entry's price is shown, and priced from, in its currency: a
    // price below zero or a currency the client does not know is shown as
    // missing, and nothing is priced from it.
    const Fields entry { { "id", Kind::Text, true }, { "product_id", Kind::Text, true },
        { "link_revision", Kind::Count, true }, { "unit_price", Kind::Price, true, {}, true },
        { "currency", Kind::Currency, true, {}, true } };
    // A catalog as the list shows it: its rows counted, and its discount,
    // of which a missing one is told as not set.
    const Fields catalog { { "id", Kind::Id }, { "row_count", Kind::Count, true, {}, true },
        { "default_discount_rate", Kind::Percent, true } };
    // A catalog's category, picked by its id as the worksheet's filter.
    const Fields category { { "id", Kind::Id }, { "name", Kind::Text, true } };
    // A link saved: the entry, its product and the revision the next link
    // goes with; a link sent again is judged by them.
    const Fields link { { "id", Kind::Id }, { "product_id", Kind::Text, true },
        { "link_revision", Kind::Count, true } };
    // The supplier price worksheet and its rows: the rates the person edits
    // and saves with their revisions; the prices it only shows are left
    // empty when they are of another kind.
    const Fields worksheet = Fields { { "supplier_discount_rate", Kind::Percent, true },
        { "supplier_discount_revision", Kind::Count, true },
        { "default_discount_rate", Kind::Percent, true }, { "general_rule", Kind::Record, true },
        { "general_rule.revision", Kind::Count, true },
        { "general_rule.discount_rate", Kind::Percent, true },
        { "general_rule.markup_rate", Kind::Decimal, true },
        { "general_rule.card_markup_rate", Kind::Decimal, true },
        { "scope_revisions", Kind::Record, true },
        { "scope_revisions.supplier", Kind::Count, true },
        { "scope_revisions.general", Kind::Count, true },
        { "scope_revisions.catalog", Kind::Count, true } }
        + rows({ { "product_id", Kind::Text, true }, { "unit_price", Kind::Price, true, {}, true },
            { "currency", Kind::Currency, true }, { "discount_rate", Kind::Percent, true },
            { "markup_rate", Kind::Decimal, true }, { "product_rule_revision", Kind::Count, true },
            { "observed_quantity", Kind::Decimal, true },
            { "product_unit_id", Kind::Text, true } });
    // A plan: its rows are shown, and its apply goes with its hash.
    // A plan is applied only when "can_apply" is true, whatever else it holds.
    // The prices and counts a row shows are what the apply stores: a plan
    // with a price or a count below zero, no figure at all or a price in a
    // currency the client does not know is not shown to be applied.
    const Fields plan { { "id", Kind::Text, true }, { "expected_hash", Kind::Text, true },
        { "items", Kind::Records, true }, { "items.*.counted_quantity", Kind::Measure, true },
        { "items.*.unit_price", Kind::Price, true }, { "items.*.currency", Kind::Currency, true },
        { "items.*.new", Kind::Record, true },
        { "items.*.new.purchase_price_net", Kind::Price, true },
        { "items.*.new.card_price_net", Kind::Price, true },
        { "items.*.new.card_price_gross", Kind::Price, true },
        { "items.*.new.cash_price_net", Kind::Price, true },
        { "items.*.new.cash_price_gross", Kind::Price, true } };
    // A rates snapshot: its flags, its texts and its rates. The rate card
    // shows every row as the server writes it, and an empty or missing list
    // leaves its grid empty; a page takes a rate only from the row of a
    // currency it knows, and names a rate the snapshot does not give.
    const Fields rates { { "id", Kind::Text, true }, { "available", Kind::Flag, true },
        { "rate_date", Kind::Text, true }, { "stale", Kind::Flag, true },
        { "message", Kind::Text, true }, { "rates", Kind::Records, true },
        { "rates.*.currency", Kind::Text }, { "rates.*.buy", Kind::Rate, true },
        { "rates.*.sell", Kind::Rate, true }, { "rates.*.buy_display", Kind::Text, true },
        { "rates.*.sell_display", Kind::Text, true } };
    // A product's basis, edited and saved again with its revision. A read
    // currency (a text) the client does not know leaves its select empty,
    // so that the save waits for one to be chosen; a save is shown only
    // from an answer whose currencies are known.
    const Fields basisValues { { "product_id", Kind::Id }, { "revision", Kind::Count, true },
        { "purchase_price", Kind::Price, true }, { "sale_price", Kind::Price, true },
        { "unit_matches", Kind::Flag, true } };
    const Fields basis = basisValues
        + Fields { { "purchase_currency", Kind::Text, true },
              { "sale_currency", Kind::Text, true } };
    const Fields savedBasis = Fields { { "revision", Kind::Count },
                                  { "purchase_currency", Kind::Currency, true },
                                  { "sale_currency", Kind::Currency, true } }
        + basisValues;
    // A price-by-rate plan: its prices are shown and applied with its hash.
    const Fields pricePlan { { "id", Kind::Id }, { "expected_hash", Kind::Text },
        { "items", Kind::Records }, { "total", Kind::Count, true }, { "page", Kind::Count, true },
        { "items.*.old_price", Kind::Price, true }, { "items.*.new_price", Kind::Price, true },
        { "items.*.base_price", Kind::Price, true } };
    const Fields pricePlanPage { { "id", Kind::Id, true }, { "expected_hash", Kind::Text, true },
        { "items", Kind::Records, true }, { "total", Kind::Count, true },
        { "page", Kind::Count, true }, { "items.*.old_price", Kind::Price, true },
        { "items.*.new_price", Kind::Price, true }, { "items.*.base_price", Kind::Price, true } };
    AnswerRoutes::Routes routes {
        { "GET", "/api/v1/catalogs", Shape::Envelope, rows(catalog) },
        { "GET", "/api/v1/catalogs/manufacturers", Shape::Envelope,
            rows({ { "id", Kind::Id }, { "name", Kind::Text, true }, { "code", Kind::Text, true } }) },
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
        { "POST", "/api/v1/fx/prices/{}/apply", Shape::Object, { { "updated", Kind::Count } } },
    };
    // Plans are made by a preview (or an upload) of each kind, and applied.
    for (const QByteArray kind : { "prices", "manual-prices", "stock", "imports", "imports/xlsx",
             "imports/pdf", "packages" }) {
        const QByteArray base = "/api/v1/catalogs/" + kind;
        const bool upload = kind == "imports/xlsx" || kind == "imports/pdf";
        routes.append({ "POST", upload ? base : base + "/preview", Shape::Object, plan });
        routes.append(
            { "POST", base + "/{}/apply", Shape::Object, { { "kind", Kind::Text, true } } });
    }
    return routes;
}

} // namespace CatalogAnswers
