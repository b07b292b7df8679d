/*
 * Builds the sets of fields a product record is checked against, each once on first use and then
 * shared by reference. recordValues() makes the common part for a given price kind; values() and
 * fields() check prices as Kind::Price, while listed() takes them as plain text.
 */
#include "ProductRecord.h"

namespace ProductRecord {

namespace {

using AnswerReader::Kind;

AnswerReader::Fields recordValues(Kind price)
{
    // A price written as text out of its range is shown as missing: a line
    // takes no price from it and no total counts it. A price of another
    // kind breaks the record.
    const bool unknown = price != Kind::Text;
    // Prices and min_stock stand twice, first as Text and then under the narrower kind. With
    // Kind::Text the second price entries ask for the same kind again, and `unknown` is false for
    // min_stock too, which is still checked as a Measure.
    return { { "sku", Kind::Text, true }, { "name", Kind::Text, true },
        { "barcode", Kind::Text, true }, { "unit_id", Kind::Text, true },
        { "unit_code", Kind::Text, true }, { "category_id", Kind::Text, true },
        { "category_name", Kind::Text, true }, { "purchase_price_net", Kind::Text, true },
        { "sale_price_net", Kind::Text, true }, { "cash_sale_price_net", Kind::Text, true },
        { "purchase_price_net", price, true, {}, unknown },
        { "sale_price_net", price, true, {}, unknown },
        { "cash_sale_price_net", price, true, {}, unknown },
        { "purchase_tax_rate_id", Kind::Text, true }, { "sale_tax_rate_id", Kind::Text, true },
        { "min_stock", Kind::Text, true }, { "min_stock", Kind::Measure, true, {}, unknown },
        { "brand", Kind::Text, true }, { "model", Kind::Text, true },
        { "description", Kind::Text, true }, { "is_active", Kind::Flag, true },
        { "catalog_pending", Kind::Flag, true }, { "price_version", Kind::Count, true },
        AnswerReader::shown("cover_photo_id"), AnswerReader::shown("created_at"),
        AnswerReader::shown("updated_at"), AnswerReader::shown("revision", Kind::Count) };
}

const AnswerReader::Fields kId { { "id", Kind::Id } };

} // namespace

// Carries no id: LookupKind::rowFields() puts its own in front, as fields() does with kId.
const AnswerReader::Fields &values()
{
    static const AnswerReader::Fields fields = recordValues(Kind::Price);
    return fields;
}

const AnswerReader::Fields &fields()
{
    static const AnswerReader::Fields fields = kId + values();
    return fields;
}

const AnswerReader::Fields &listed()
{
    static const AnswerReader::Fields fields = kId + recordValues(Kind::Text);
    return fields;
}

} // namespace ProductRecord
