/*
 * Builds the PDF of one commercial document from its JSON record: heading, facts, then a priced
 * table with totals, an unpriced delivery list or a single amount, depending on the record's kind.
 * The caller turns the company settings into an issuer with companyProfile and issuerOf and hands
 * it to pdf as the fallback for a record that names none. pdf adds everything to one DevPrintSheet
 * from top to bottom, so the order of the calls is the order on paper, and it asks for the bytes
 * last. Nothing is kept between calls except a constant table of payment method names.
 */
#include "DevDocumentPrint.h"

#include "DevDecimal.h"
#include "DevPrintSheet.h"

#include <QJsonArray>

namespace {

// A pointer to the static DevFixtures::text, so that it is called here like a free function.
// Taking its address with auto compiles only while that function has a single overload. It reads
// just the object it is given; a field that may sit in the snapshot needs valueText instead.
const auto text = &DevFixtures::text;

using Column = DevPrintSheet::Column;
using DevPdf::Align;

// The record's key, or else its snapshot's: a sale keeps its figures in
// both, a purchase or a quote at its top only.
QJsonValue value(const QJsonObject &record, const QString &key)
{
    // Only a missing or null key falls through to the snapshot. An empty string at the top counts
    // as an answer and hides the snapshot's value. With no snapshot, toObject gives an empty
    // object and the result is undefined, which later conversions turn into an empty array, object
    // or text.
    return record.contains(key) && !record.value(key).isNull()
        ? record.value(key)
        : record.value(QStringLiteral("snapshot")).toObject().value(key);
}

// Goes through QVariant so that a number prints as well as a string does; QJsonValue's own
// toString would give an empty text for a number. Missing and null values come out empty.
QString valueText(const QJsonObject &record, const QString &key)
{
    return value(record, key).toVariant().toString();
}

QString methodName(const QString &code)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("CASH"), QStringLiteral("Nakit") },
        { QStringLiteral("BANK"), QStringLiteral("EFT / havale") },
        { QStringLiteral("CARD"), QStringLiteral("Kredi kartı / POS") },
        { QStringLiteral("OTHER"), QStringLiteral("Diğer") },
    };
    // An unknown code is printed as it stands, so a new method shows up on paper instead of
    // vanishing.
    return names.value(code, code);
}

// "Peşin · EFT / havale", "Vadeli · cari hesaptan ödenir"; nothing for
// terms that were not agreed (an order's, a proforma's still to be
// reviewed): the one who receives the document reads no review of ours.
QString termsText(const QJsonObject &terms)
{
    const QString mode = text(terms, QStringLiteral("mode"));
    if (mode == QLatin1String("CASH"))
        return QStringLiteral("Peşin · ") + methodName(text(terms, QStringLiteral("method")));
    if (mode == QLatin1String("TERM"))
        return QStringLiteral("Vadeli · cari hesaptan ödenir");
    return {};
}

// A party as a heading shows it: its name, tax office and number.
QString partyText(const QJsonObject &party)
{
    QString shown = text(party, QStringLiteral("name"));
    const QString office = text(party, QStringLiteral("tax_office"));
    const QString number = text(party, QStringLiteral("tax_number"));
    // The separator goes in only when there is something to follow it, and the "V.D." mark only
    // with an office: name "Ada" with number "123" gives "Ada · 123", and with office "Kadıköy" as
    // well "Ada · Kadıköy V.D. 123".
    if (!office.isEmpty() || !number.isEmpty())
        shown += QStringLiteral(" · ")
            + (office.isEmpty() ? QString() : office + QStringLiteral(" V.D. ")) + number;
    return shown;
}

// Kinds that move money and have no priced lines. pdf relies on this three times: they print one
// amount instead of a table, call the party "Cari", and show the payment method without cash or
// term wording.
bool receiptKind(const QString &kind)
{
    return kind == QLatin1String("COLLECTION") || kind == QLatin1String("PAYMENT")
        || kind == QLatin1String("REVERSAL");
}

// Decides only how the party is labelled; which party is printed depends on the snapshot key the
// record holds.
bool supplierKind(const QString &kind)
{
    return kind == QLatin1String("PURCHASE_RECEIPT") || kind == QLatin1String("PURCHASE_ORDER");
}

// Puts the sign in front of the text, so the amount must come without one. Zero is left alone, or
// a document without discount would show "-0.00"; "10.00" becomes "-10.00".
QString minus(const QString &amount)
{
    return DevDecimal::parse(amount) == 0 ? amount : QLatin1Char('-') + amount;
}

// The lines of a priced document and their totals, in `currency`: the
// record's lines in TRY, or those its foreign-currency snapshot keeps.
void pricedLines(DevPrintSheet *sheet, const QJsonObject &record)
{
    const QJsonArray lines = value(record, QStringLiteral("lines")).toArray();
    // A currency in this snapshot is what makes the document a foreign one: it selects the source
    // of the line figures, the currency they are printed in and whether a second block of totals
    // in TRY follows.
    const QJsonObject fx = value(record, QStringLiteral("fx_snapshot")).toObject();
    const QString foreign = text(fx, QStringLiteral("currency"));
    const QString currency = foreign.isEmpty() ? QStringLiteral("TRY") : foreign;
    const QJsonArray originals = fx.value(QStringLiteral("original_lines")).toArray();
    // One line's figures as text, ready for the table. The amount is before discount, net is after
    // it, and total includes tax, whichever of the two sources they came from.
    struct Figures
    {
        QString quantity, price, amount, discount, net, taxRate, tax, total;
    };
    // The figures of every line are gathered before the table is laid out, because the columns
    // depend on whether any line at all has a discount.
    QList<Figures> figures;
    bool discounted = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        Figures row;
        // The tax rate comes from the record's own line in both cases, since a percentage is the
        // same in either currency.
        row.taxRate = text(line, QStringLiteral("tax_rate_snapshot"));
        // The snapshot's lines are matched to the record's by position, so both arrays must keep
        // the same order.
        if (!foreign.isEmpty() && i < originals.size()) {
            const QJsonObject original = originals.at(i).toObject();
            const DevDecimal::Value net
                = DevDecimal::parse(text(original, QStringLiteral("net_total")));
            const DevDecimal::Value discount
                = DevDecimal::parse(text(original, QStringLiteral("discount_total")));
            row.quantity = text(original, QStringLiteral("quantity"));
            row.price = text(original, QStringLiteral("unit_price_net"));
            // The foreign line stores its net after discount, so the amount before it is added
            // back: net 90 and discount 10 give 100.
            row.amount = DevDecimal::format(net + discount, 2);
            row.discount = DevDecimal::format(discount, 2);
            row.net = DevDecimal::format(net, 2);
            row.tax = text(original, QStringLiteral("tax_total"));
            row.total = text(original, QStringLiteral("grand_total"));
        } else {
            const DevDecimal::Value amount
                = DevDecimal::parse(text(line, QStringLiteral("line_subtotal")));
            const DevDecimal::Value discount
                = DevDecimal::parse(text(line, QStringLiteral("line_discount")));
            row.quantity = text(line, QStringLiteral("quantity"));
            row.price = text(line, QStringLiteral("unit_price_net"));
            row.amount = DevDecimal::format(amount, 2);
            row.discount = DevDecimal::format(discount, 2);
            // Here the stored subtotal is before discount, the reverse of the foreign line, so net
            // is found by subtraction: 100 less 10 gives 90.
            row.net = DevDecimal::format(amount - discount, 2);
            row.tax = text(line, QStringLiteral("line_tax"));
            row.total = text(line, QStringLiteral("grand_total"));
        }
        // Tests the discount as formatted to two decimals, the same text the cell is later built
        // from, so the columns and their cells agree on what counts as none.
        discounted = discounted || DevDecimal::parse(row.discount) != 0;
        figures << row;
    }
    // The cells added to each row below must follow these columns in number and order: ten without
    // a discount, twelve with one.
    QList<Column> columns { { { QStringLiteral("#") }, Align::Right },
        { { QStringLiteral("Ürün / hizmet") }, Align::Left, true }, { { QStringLiteral("Kod") } },
        { { QStringLiteral("Miktar") }, Align::Right }, { { QStringLiteral("Birim") } },
        { { QStringLiteral("Birim fiyat"), QStringLiteral("KDV hariç") }, Align::Right } };
    // One discounted line adds both columns for the whole table; the lines without a discount then
    // show a plain zero there.
    if (discounted)
        columns << Column { { QStringLiteral("Tutar"), QStringLiteral("miktar × fiyat") },
            Align::Right }
                << Column { { QStringLiteral("İskonto") }, Align::Right };
    columns << Column { { QStringLiteral("Net tutar"), QStringLiteral("KDV hariç") }, Align::Right }
            << Column { { QStringLiteral("KDV"), QStringLiteral("oranı") }, Align::Right }
            << Column { { QStringLiteral("KDV"), QStringLiteral("tutarı") }, Align::Right }
            << Column { { QStringLiteral("Toplam"), QStringLiteral("KDV dahil") }, Align::Right };
    QList<QStringList> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        // The first pass appended one entry for each line, so this index is always in range.
        const Figures &row = figures.at(i);
        QString sku = text(line, QStringLiteral("sku_snapshot"));
        if (sku.isEmpty())
            sku = text(line, QStringLiteral("sku"));
        QStringList cells { QString::number(i + 1),
            text(line, QStringLiteral("description_snapshot")),
            sku.isEmpty() ? QStringLiteral("—") : sku, DevPrintSheet::quantity(row.quantity),
            text(line, QStringLiteral("unit_snapshot")),
            DevPrintSheet::price(row.price, currency) };
        if (discounted) {
            // The percentage is read from the record's line even when the amounts come from the
            // foreign snapshot. It is printed in brackets after the negative amount, and only
            // where the discount is not zero.
            const QString rate = text(line, QStringLiteral("discount_rate"));
            cells << DevPrintSheet::money(row.amount, currency)
                  << (DevDecimal::parse(row.discount) == 0
                             ? DevPrintSheet::money(row.discount, currency)
                             : DevPrintSheet::money(minus(row.discount), currency)
                                 + QStringLiteral(" (") + DevPrintSheet::percent(rate)
                                 + QLatin1Char(')'));
        }
        cells << DevPrintSheet::money(row.net, currency) << DevPrintSheet::percent(row.taxRate)
              << DevPrintSheet::money(row.tax, currency)
              << DevPrintSheet::money(row.total, currency);
        rows << cells;
    }
    sheet->table(columns, rows);

    // The totals, in the document's currency, then in TRY at its rate.
    const auto totals = [](const QJsonObject &from, const QString &in, const QString &suffix) {
        // Both sources must use the same key names, because this one function prints the foreign
        // totals and the TRY ones. The subtotal is before discount.
        const QString subtotal = text(from, QStringLiteral("subtotal"));
        const QString discount = text(from, QStringLiteral("discount_total"));
        QList<QPair<QString, QString>> shown { { QStringLiteral("Tutar (KDV hariç") + suffix
                + QLatin1Char(')'),
            DevPrintSheet::money(subtotal, in) } };
        // Without a discount the net would only repeat the subtotal, so both rows are left out.
        // With subtotal 100 and discount 10 the rows read 100, -10 and 90.
        if (DevDecimal::parse(discount) != 0) {
            shown << qMakePair(QStringLiteral("İskonto")
                    + (suffix.isEmpty() ? QString()
                                        : QStringLiteral(" (") + suffix.mid(2) + QLatin1Char(')')),
                DevPrintSheet::money(minus(discount), in))
                  << qMakePair(QStringLiteral("Net tutar (KDV hariç") + suffix + QLatin1Char(')'),
                         DevPrintSheet::money(
                             DevDecimal::format(
                                 DevDecimal::parse(subtotal) - DevDecimal::parse(discount), 2),
                             in));
        }
        // The suffix is written to continue an open bracket, as in "Genel toplam (KDV dahil,
        // TRY)". Labels without a bracket drop its first two characters, the comma and the space,
        // and open their own: ", TRY" gives "KDV (TRY)". A suffix must therefore begin with those
        // two characters or be empty.
        shown << qMakePair(QStringLiteral("KDV")
                + (suffix.isEmpty() ? QString()
                                    : QStringLiteral(" (") + suffix.mid(2) + QLatin1Char(')')),
            DevPrintSheet::money(text(from, QStringLiteral("tax_total")), in))
              << qMakePair(QStringLiteral("Genel toplam (KDV dahil") + suffix + QLatin1Char(')'),
                     DevPrintSheet::money(text(from, QStringLiteral("grand_total")), in));
        return shown;
    };
    // Collects the record's TRY totals into a flat object, since they may sit at the top or in the
    // snapshot while the function above looks in one object only.
    QJsonObject own;
    for (const char *key : { "subtotal", "discount_total", "tax_total", "grand_total" })
        own.insert(QLatin1String(key), valueText(record, QLatin1String(key)));
    if (foreign.isEmpty()) {
        sheet->totals(totals(own, QStringLiteral("TRY"), QString()));
        return;
    }
    // The foreign totals carry no suffix; the TRY block after them does, so that the two sets of
    // labels can be told apart.
    sheet->totals(
        totals(fx.value(QStringLiteral("original_totals")).toObject(), foreign, QString()));
    sheet->space(4);
    sheet->text(QStringLiteral("TRY karşılığı · 1 %1 = %2 TRY")
                    .arg(foreign, DevPrintSheet::rate(text(fx, QStringLiteral("rate")))),
        9, DevPdf::Face::Bold);
    sheet->totals(totals(own, QStringLiteral("TRY"), QStringLiteral(", TRY")));
}

} // namespace

namespace DevDocumentPrint {

// Without settings or a profile in them the result is an empty object, from which issuerOf makes
// an empty name and empty details.
QJsonObject companyProfile(const DevFixtures &fixtures)
{
    const QJsonObject settings = fixtures.object(QStringLiteral("/api/v1/company/settings"));
    return settings.value(QStringLiteral("profile")).toObject();
}

Issuer issuerOf(const QJsonObject &profile)
{
    // Address, postal code and town are joined by spaces into one part: "Gül Sk. 5", "34000" and
    // "Kadıköy / İstanbul" read "Gül Sk. 5 34000 Kadıköy / İstanbul". The slash appears only when
    // both district and city are known.
    QStringList place;
    for (const char *key : { "address", "postal_code" }) {
        if (!text(profile, QLatin1String(key)).isEmpty())
            place << text(profile, QLatin1String(key));
    }
    QString town = text(profile, QStringLiteral("district"));
    if (!text(profile, QStringLiteral("city")).isEmpty())
        town += (town.isEmpty() ? QString() : QStringLiteral(" / "))
            + text(profile, QStringLiteral("city"));
    if (!town.isEmpty())
        place << town;
    QStringList details { place.join(QLatin1Char(' ')) };
    if (!text(profile, QStringLiteral("phone")).isEmpty())
        details << text(profile, QStringLiteral("phone"));
    // The tax office is shown only together with a number.
    if (!text(profile, QStringLiteral("tax_number")).isEmpty())
        details << text(profile, QStringLiteral("tax_office")) + QStringLiteral(" V.D. ")
                + text(profile, QStringLiteral("tax_number"));
    // With no address at all the first entry is an empty string, which would leave a stray
    // separator at the start of the line. QString compares null and empty as equal, so this
    // removes it.
    details.removeAll(QString());
    return Issuer { text(profile, QStringLiteral("legal_name")),
        details.join(QStringLiteral(" · ")) };
}

QByteArray pdf(const QJsonObject &record, const QString &heading, const Issuer &issuer)
{
    const QString kind = text(record, QStringLiteral("kind"));
    // The same flag is given to the sheet when it is created and decides below whether the priced
    // table is printed, so it must be known before anything is added.
    const bool priced = !receiptKind(kind) && kind != QLatin1String("DISPATCH");
    DevPrintSheet sheet(priced);

    // The issuer: a quote's own, a document's company, else the settings'.
    QString name = text(record, QStringLiteral("issuer_name"));
    QString details = text(record, QStringLiteral("issuer_details"));
    // The record's own details are used only together with its own name. Without that name, the
    // settings' details are printed, whether the name then comes from the record's company or from
    // the settings.
    if (name.isEmpty()) {
        name = text(
            value(record, QStringLiteral("company")).toObject(), QStringLiteral("legal_name"));
        if (name.isEmpty())
            name = issuer.name;
        details = issuer.details;
    }
    sheet.title(name, 14);
    // Details may hold several lines; each becomes its own line on the sheet, and blank ones are
    // skipped.
    for (const QString &line : details.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        sheet.text(line.trimmed(), 8.5);
    sheet.space(10);
    // An invoice here is the draft the electronic document is made from;
    // the official invoice is the e-Fatura or e-Arşiv of the integrator.
    const bool draft = kind == QLatin1String("INVOICE");
    sheet.title(draft ? heading + QStringLiteral(" · TASLAK") : heading, 13);
    if (draft)
        sheet.text(QStringLiteral("Fatura taslağıdır; resmî e-belge değildir. Geçerli fatura, "
                                  "entegratör üzerinden düzenlenen e-Fatura veya e-Arşiv "
                                  "belgesidir."),
            9, DevPdf::Face::Bold);
    sheet.space(4);

    // Which party to print is decided by the key at the record's top alone, though the party
    // itself may then be read from the snapshot.
    const QJsonObject party = value(record,
        record.contains(QStringLiteral("supplier_snapshot")) ? QStringLiteral("supplier_snapshot")
                                                             : QStringLiteral("customer_snapshot"))
                                  .toObject();
    // The creation time stands in for a missing document date, so both forms go through the same
    // date formatting.
    QString day = text(record, QStringLiteral("document_date"));
    if (day.isEmpty())
        day = text(record, QStringLiteral("created_at"));
    // A receipt can be for a customer or a supplier, hence the neutral "Cari".
    const QString partyLabel = supplierKind(kind) ? QStringLiteral("Tedarikçi")
        : receiptKind(kind)                       ? QStringLiteral("Cari")
                                                  : QStringLiteral("Müşteri");
    const QJsonObject terms = value(record, QStringLiteral("payment_terms")).toObject();
    const QJsonObject fx = value(record, QStringLiteral("fx_snapshot")).toObject();
    const QString foreign = text(fx, QStringLiteral("currency"));
    QString currency = QStringLiteral("TRY");
    if (!foreign.isEmpty()) {
        // Anything other than "BUY", a missing side included, reads as the selling rate.
        const QString side = text(fx, QStringLiteral("side")) == QLatin1String("BUY")
            ? QStringLiteral("alış")
            : QStringLiteral("satış");
        const QString source = text(fx, QStringLiteral("source")) == QLatin1String("MANUAL")
            ? QStringLiteral("elle girilen")
            : text(fx, QStringLiteral("source"));
        // All values go into one arg call, so a percent sign inside one of them is not taken for a
        // placeholder. A manual buying rate for USD reads "USD · kur 1 USD = … TRY (elle girilen
        // alış kuru, …)".
        currency = QStringLiteral("%1 · kur 1 %1 = %2 TRY (%3 %4 kuru, %5)")
                       .arg(foreign, DevPrintSheet::rate(text(fx, QStringLiteral("rate"))), source,
                           side, DevPrintSheet::date(text(fx, QStringLiteral("rate_date"))));
    }
    // The facts are listed in the order they are appended. Rows are added without checking their
    // value, so a field the record lacks reaches the sheet as an empty text.
    QList<QPair<QString, QString>> facts {
        { QStringLiteral("Belge tarihi"), DevPrintSheet::date(day) },
        { partyLabel, partyText(party) },
    };
    if (kind == QLatin1String("PURCHASE_RECEIPT"))
        facts << qMakePair(QStringLiteral("Tedarikçi belge no"),
            valueText(record, QStringLiteral("reference_number")));
    if (kind == QLatin1String("QUOTE"))
        facts << qMakePair(QStringLiteral("Geçerlilik tarihi"),
            DevPrintSheet::date(valueText(record, QStringLiteral("valid_until"))));
    if (kind == QLatin1String("INVOICE"))
        facts << qMakePair(
            QStringLiteral("Kaynak satış"), valueText(record, QStringLiteral("source_number")));
    if (kind == QLatin1String("DISPATCH")) {
        facts << qMakePair(
            QStringLiteral("Kaynak belge"), valueText(record, QStringLiteral("source_number")))
              << qMakePair(QStringLiteral("Sevk zamanı"),
                     DevPrintSheet::dateTime(valueText(record, QStringLiteral("shipment_at"))))
              << qMakePair(QStringLiteral("Plaka"), valueText(record, QStringLiteral("plate")))
              << qMakePair(QStringLiteral("Şoför"), valueText(record, QStringLiteral("driver")))
              << qMakePair(
                     QStringLiteral("Teslim alan"), valueText(record, QStringLiteral("receiver")))
              << qMakePair(QStringLiteral("Sevk adresi"),
                     valueText(record, QStringLiteral("shipping_address")));
    }
    if (kind == QLatin1String("REVERSAL"))
        facts << qMakePair(
            QStringLiteral("Ters kaydı yapılan"), valueText(record, QStringLiteral("reversal_of")))
              << qMakePair(QStringLiteral("Gerekçe"), valueText(record, QStringLiteral("reason")));
    facts << qMakePair(QStringLiteral("Başlık"), valueText(record, QStringLiteral("title")))
          << qMakePair(QStringLiteral("Not"), valueText(record, QStringLiteral("note")))
          << qMakePair(QStringLiteral("Referans"), valueText(record, QStringLiteral("reference")))
          << qMakePair(QStringLiteral("Depo"), valueText(record, QStringLiteral("warehouse_name")));
    // A dispatch shows no prices, so payment and currency are left out of its facts.
    if (kind != QLatin1String("DISPATCH")) {
        facts << qMakePair(
            receiptKind(kind) ? QStringLiteral("Ödeme şekli") : QStringLiteral("Ödeme"),
            receiptKind(kind) ? methodName(text(terms, QStringLiteral("method")))
                              : termsText(terms));
        // The due date belongs to term payment only; a date left in cash terms is not printed.
        if (text(terms, QStringLiteral("mode")) == QLatin1String("TERM"))
            facts << qMakePair(QStringLiteral("Vade tarihi"),
                DevPrintSheet::date(text(terms, QStringLiteral("due_date"))));
        // Two key names are accepted for the payment's slip number, payment_reference first. This
        // is the reference within the terms, apart from the record's own one listed above as
        // "Referans".
        QString reference = text(terms, QStringLiteral("payment_reference"));
        if (reference.isEmpty())
            reference = text(terms, QStringLiteral("reference"));
        facts << qMakePair(QStringLiteral("Dekont / fiş no"), reference)
              << qMakePair(QStringLiteral("Para birimi"), currency);
    }
    sheet.facts(facts);

    if (priced) {
        pricedLines(&sheet, record);
    } else if (kind == QLatin1String("DISPATCH")) {
        // The lines may carry prices, but only the number, description, code, quantity and unit
        // are copied, in keeping with the sentence printed under the table.
        QList<QStringList> rows;
        const QJsonArray lines = value(record, QStringLiteral("lines")).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines.at(i).toObject();
            QString sku = text(line, QStringLiteral("sku_snapshot"));
            if (sku.isEmpty())
                sku = text(line, QStringLiteral("sku"));
            rows << QStringList { QString::number(i + 1),
                text(line, QStringLiteral("description_snapshot")),
                sku.isEmpty() ? QStringLiteral("—") : sku,
                DevPrintSheet::quantity(text(line, QStringLiteral("quantity"))),
                text(line, QStringLiteral("unit_snapshot")) };
        }
        sheet.table(
            { { { QStringLiteral("#") }, Align::Right },
                { { QStringLiteral("Ürün") }, Align::Left, true }, { { QStringLiteral("Kod") } },
                { { QStringLiteral("Miktar") }, Align::Right }, { { QStringLiteral("Birim") } } },
            rows);
        sheet.space(6);
        sheet.text(QStringLiteral("Sevk irsaliyesi fiyat içermez."), 8.5);
    } else {
        // What remains are collections, payments and reversals, which have a single amount. It is
        // printed as stored, with no sign added for a reversal, and in TRY when the record names
        // no currency.
        sheet.totals({ { QStringLiteral("Tutar"),
            DevPrintSheet::money(valueText(record, QStringLiteral("grand_total")),
                text(record, QStringLiteral("currency")).isEmpty()
                    ? QStringLiteral("TRY")
                    : text(record, QStringLiteral("currency"))) } });
    }
    const QString notes = valueText(record, QStringLiteral("notes"));
    if (!notes.isEmpty()) {
        sheet.space(8);
        sheet.text(QStringLiteral("Notlar"), 9, DevPdf::Face::Bold);
        sheet.text(notes, 9);
    }
    // The text given here repeats the draft mark, so an invoice draft is recognisable from it too.
    // simplified turns line breaks and runs of spaces in the heading into single spaces, keeping
    // it on one line.
    return sheet.pdf(heading.simplified() + (draft ? QStringLiteral(" · TASLAK") : QString())
        + QStringLiteral(" · ") + name);
}

} // namespace DevDocumentPrint
