#include "DevDecimal.h"
#include "DevPdf.h"
#include "DevSampleForms.h"
#include "DevServer.h"
#include "DevServerCalls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <memory>

// The commercial documents of the development server as a server keeps
// them: every write of a quote, purchase, sale, proforma, invoice or
// document-centre form shows in every place that reads it (its record, the
// lists, the stock it moved, its PDF) with the figures worked out by hand;
// every fixture document adds up; and what a server refuses is refused,
// with the field named, leaving nothing behind.
class TestDevServerDocuments : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    using Run = DevServerRun;

    // A fresh server on the fixtures, signed in as the development master.
    static std::unique_ptr<Run> start() { return DevServerRun::start(); }

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    static QJsonObject product(const char *id, const char *quantity, const char *price,
        const char *discount = "0", const char *tax = "tax-20")
    {
        QJsonObject line { { "line_type", "PRODUCT" }, { "product_id", id },
            { "quantity", quantity }, { "discount_rate", discount },
            { "tax_rate_id", tax ? QJsonValue(tax) : QJsonValue() } };
        if (price)
            line.insert("unit_price_net", price);
        else
            line.insert("price_mode", "CARD");
        return line;
    }

    static QJsonObject labour(const char *description, const char *unit, const char *quantity,
        const char *price, const char *tax = "tax-20")
    {
        return QJsonObject { { "line_type", "LABOR" }, { "product_id", QJsonValue() },
            { "description", description }, { "unit", unit }, { "quantity", quantity },
            { "unit_price_net", price }, { "discount_rate", "0" }, { "tax_rate_id", tax } };
    }

    static QJsonObject usd(const char *rate)
    {
        return QJsonObject { { "currency", "USD" }, { "rate", rate }, { "rate_date", "2026-03-02" },
            { "side", "SELL" }, { "source", "MANUAL" }, { "snapshot_id", QJsonValue() } };
    }

    // The value at `path` ("lines.0.grand_total") of `value`.
    static QJsonValue at(QJsonValue value, const QString &path)
    {
        for (const QString &part : path.split(QLatin1Char('.'))) {
            bool index = false;
            const int number = part.toInt(&index);
            value = index ? value.toArray().at(number) : value.toObject().value(part);
        }
        return value;
    }

    // Checks "path=value" (or "path~pattern") of `answer`; the failures.
    static QStringList mismatches(const QJsonValue &answer, const QStringList &checks)
    {
        QStringList failures;
        for (const QString &check : checks) {
            const qsizetype equals = check.indexOf(QLatin1Char('='));
            const qsizetype tilde = check.indexOf(QLatin1Char('~'));
            const bool pattern = tilde > 0 && (equals < 0 || tilde < equals);
            const qsizetype split = pattern ? tilde : equals;
            const QString path = check.left(split);
            const QString expected = check.mid(split + 1);
            const QJsonValue value = at(answer, path);
            const QString shown = value.isUndefined() ? QStringLiteral("[missing]")
                : value.isNull()                      ? QStringLiteral("null")
                : value.isString()                    ? value.toString()
                : value.isBool() ? QString::fromLatin1(value.toBool() ? "true" : "false")
                : value.isDouble()
                ? QString::number(value.toDouble())
                : QString::fromUtf8(
                    QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact));
            if (pattern ? !QRegularExpression(expected).match(shown).hasMatch() : shown != expected)
                failures << QStringLiteral("%1 is %2, not %3").arg(path, shown, expected);
        }
        return failures;
    }

    // The row of `list` (an answer with "items", or an array) with `id`.
    static QJsonObject rowOf(const Answer &list, const QString &id)
    {
        const QJsonDocument document = QJsonDocument::fromJson(list.body);
        const QJsonArray rows = document.isArray()
            ? document.array()
            : document.object().value(QLatin1String("items")).toArray();
        for (const QJsonValue &row : rows) {
            if (row.toObject().value(QLatin1String("id")).toString() == id)
                return row.toObject();
        }
        return {};
    }

    // The product's balance in the warehouse as its card shows it.
    static QString balance(DevServerCalls &calls, const QString &product, const QString &warehouse)
    {
        const Answer stocks
            = calls.get(QStringLiteral("/api/v1/products/%1/warehouse-stocks").arg(product));
        for (const QJsonValue &row : stocks.object.value(QLatin1String("items")).toArray()) {
            if (row.toObject().value(QLatin1String("warehouse_id")).toString() == warehouse)
                return row.toObject().value(QLatin1String("quantity")).toString();
        }
        return QStringLiteral("0.000");
    }

    // "product warehouse delta" of every movement listed with `reference`.
    static QStringList movementsOf(DevServerCalls &calls, const QString &reference)
    {
        QStringList found;
        const Answer listed
            = calls.get(QStringLiteral("/api/v1/stock/movements?search=%1&page=1&page_size=100")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(reference))));
        for (const QJsonValue &value : listed.object.value(QLatin1String("items")).toArray()) {
            const QJsonObject row = value.toObject();
            if (row.value(QLatin1String("reference_number")).toString() == reference)
                found << QStringLiteral("%1 %2 %3")
                             .arg(row.value("product_id").toString(),
                                 row.value("warehouse_id").toString(),
                                 row.value("quantity_delta").toString());
        }
        found.sort();
        return found;
    }

    // `text` with %1 the answer's id, %2 its number and %3 its delivery's.
    static QString filled(QString text, const QJsonObject &answer)
    {
        return text.replace(QStringLiteral("%1"), answer.value(QLatin1String("id")).toString())
            .replace(QStringLiteral("%2"), answer.value(QLatin1String("document_no")).toString())
            .replace(QStringLiteral("%3"), answer.value(QLatin1String("delivery_no")).toString());
    }

    // `text` ("12.5", "-3", "0.0045") in units of 10^-`decimals`, rounded
    // half away from zero.
    static qint64 scaled(const QString &text, int decimals)
    {
        const QString trimmed = text.trimmed();
        const bool negative = trimmed.startsWith(QLatin1Char('-'));
        const QString digits = negative ? trimmed.mid(1) : trimmed;
        const QString whole = digits.section(QLatin1Char('.'), 0, 0);
        QString fraction = digits.section(QLatin1Char('.'), 1);
        const bool up = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
        fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
        qint64 value = (whole + fraction).toLongLong() + (up ? 1 : 0);
        return negative ? -value : value;
    }

    // `value` / `divisor` rounded half away from zero.
    static qint64 divided(qint64 value, qint64 divisor)
    {
        const qint64 whole = value / divisor;
        const qint64 rest = value % divisor;
        if (2 * (rest < 0 ? -rest : rest) < divisor)
            return whole;
        return value < 0 ? whole - 1 : whole + 1;
    }

    static QString cents(qint64 value)
    {
        const QString digits = QString::number(value < 0 ? -value : value).rightJustified(3, '0');
        return (value < 0 ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 2)
            + QLatin1Char('.') + digits.right(2);
    }

    // The figures of one line: subtotal, discount, tax, total, in cents.
    static QList<qint64> figures(
        const QString &quantity, const QString &price, const QString &discount, qint64 rate)
    {
        const qint64 subtotal = divided(scaled(quantity, 3) * scaled(price, 4), 100000);
        const qint64 off = divided(subtotal * scaled(discount, 4), 1000000);
        const qint64 tax = divided((subtotal - off) * rate, 1000000);
        return { subtotal, off, tax, subtotal - off + tax };
    }

    // What does not add up in `record`, by the rule worked out here.
    static QStringList addsUp(
        const QString &name, const QJsonObject &record, const QHash<QString, qint64> &taxes)
    {
        QStringList failures;
        const QJsonArray lines = record.value("lines").toArray();
        const QJsonObject fx = record.value("fx_snapshot").toObject();
        const QJsonArray originals = fx.value("original_lines").toArray();
        const bool foreign = !fx.value("currency").toString().isEmpty();
        if (foreign && originals.size() != lines.size())
            failures << name + QStringLiteral(": original lines");
        QList<qint64> sum { 0, 0, 0, 0 };
        QList<qint64> originalSum { 0, 0, 0, 0 };
        const QStringList keys { "line_subtotal", "line_discount", "line_tax", "grand_total" };
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines.at(i).toObject();
            const QString at = name + QStringLiteral(" line %1").arg(i);
            if (!line.contains("grand_total")) {
                if (record.value("kind").toString() != QLatin1String("DISPATCH"))
                    failures << at + QStringLiteral(": no total");
                continue;
            }
            const QString tax = line.value("tax_rate_id").toString();
            const qint64 rate = tax.isEmpty() ? 0 : taxes.value(tax, -1);
            if (rate < 0 || scaled(line.value("tax_rate_snapshot").toString(), 4) != rate)
                failures << at + QStringLiteral(": tax rate ") + tax;
            QString price = line.value("unit_price_net").toString();
            if (foreign) {
                const QJsonObject original = originals.at(i).toObject();
                const QString own = original.value("unit_price_net").toString();
                const qint64 converted
                    = divided(scaled(own, 4) * scaled(fx.value("rate").toString(), 4), 10000);
                if (scaled(price, 4) != converted)
                    failures << at + QStringLiteral(": TRY price %1 of %2").arg(price, own);
                const QList<qint64> mine = figures(original.value("quantity").toString(), own,
                    line.value("discount_rate").toString(), rate);
                const QList<qint64> kept { scaled(original.value("net_total").toString(), 2)
                        + scaled(original.value("discount_total").toString(), 2),
                    scaled(original.value("discount_total").toString(), 2),
                    scaled(original.value("tax_total").toString(), 2),
                    scaled(original.value("grand_total").toString(), 2) };
                if (mine != kept)
                    failures << at + QStringLiteral(": in its currency");
                for (int k = 0; k < 4; ++k)
                    originalSum[k] += mine.at(k);
            }
            const QList<qint64> mine = figures(line.value("quantity").toString(), price,
                line.value("discount_rate").toString(), rate);
            for (int k = 0; k < 4; ++k) {
                sum[k] += mine.at(k);
                if (scaled(line.value(keys.at(k)).toString(), 2) != mine.at(k))
                    failures << at
                            + QStringLiteral(": %1 is %2, not %3")
                                  .arg(keys.at(k), line.value(keys.at(k)).toString(),
                                      cents(mine.at(k)));
            }
        }
        const QString kind = record.value("kind").toString();
        if (kind == QLatin1String("COLLECTION") || kind == QLatin1String("PAYMENT")
            || kind == QLatin1String("REVERSAL") || kind == QLatin1String("DISPATCH"))
            return failures;
        const QStringList totals { "subtotal", "discount_total", "tax_total", "grand_total" };
        for (int k = 0; k < 4; ++k) {
            if (scaled(record.value(totals.at(k)).toString(), 2) != sum.at(k))
                failures << name
                        + QStringLiteral(": %1 is %2, the lines make %3")
                              .arg(totals.at(k), record.value(totals.at(k)).toString(),
                                  cents(sum.at(k)));
            if (foreign
                && scaled(fx.value("original_totals").toObject().value(totals.at(k)).toString(), 2)
                    != originalSum.at(k))
                failures << name + QStringLiteral(": original ") + totals.at(k);
        }
        return failures;
    }

private slots:
    // Each write of a commercial document, sent as the client sends it (its
    // calculation first, and the save with the calculation's token): the
    // answer holds the figures worked out by hand below; each read names
    // it with the same figures (a list its row, a record the whole of it,
    // or the checks given after "|"); the stock moves by the hand-worked
    // quantities, material lines only, and each balance by as much; the
    // PDF prints the record's lines and totals.
    void writesShowWhereTheyAreRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("moved");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QStringList>("printed");
        const QStringList salesReads { "/api/v1/sales/%1", "/api/v1/documents/sales/%1",
            "/api/v1/sales?search=&page=1&page_size=100",
            "/api/v1/documents?search=&kind=&page=1&page_size=100" };
        const QStringList formReads { "/api/v1/documents/forms/%1",
            "/api/v1/documents?search=&kind=&page=1&page_size=100" };
        const QStringList purchaseReads { "/api/v1/purchase-receipts/%1",
            "/api/v1/documents/purchases/%1", "/api/v1/purchase-receipts?search=&page=1",
            "/api/v1/documents?search=&kind=&page=1&page_size=100" };

        // 1 × 1.0045 = 1.00 (1.0045 rounds down), tax 0.20: 1.20.
        // 2.5 × 27.90 (card) = 69.75, tax 13.95: 83.70.
        // 3 × 16.4950 = 49.485 → 49.49, 12.5 % off 6.18625 → 6.19, net
        // 43.30, tax 8.66: 51.96. Totals 120.24 − 6.19 + 22.81 = 136.86,
        // the sum of the lines.
        QTest::newRow("sale")
            << "/api/v1/sales"
            << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                   { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
                   { "title", "Priz + kablo" }, { "fx", QJsonValue() },
                   { "payment_terms",
                       QJsonObject { { "mode", "TERM" }, { "due_date", "2026-04-01" },
                           { "method", "BANK" } } },
                   { "lines",
                       QJsonArray { product("prd-priz-ak", "1", "1.0045"),
                           product("prd-nym-3x25", "2.5", nullptr),
                           product("prd-bant-19", "3", "16.4950", "12.5") } } }
            << "/api/v1/sales/calculate"
            << QStringList { "id~^sat-\\d{4}$", "document_no~^SAT/2026/\\d{4}$", "kind=SALE",
                   "customer_id=cus-anadolu", "party_name=Anadolu Yapı Market Ltd. Şti.",
                   "warehouse_id=wh-merkez", "currency=TRY", "document_date=2026-03-02",
                   "payment_terms.due_date=2026-04-01", "lines.0.line_subtotal=1.00",
                   "lines.0.line_tax=0.20", "lines.0.grand_total=1.20",
                   "lines.1.unit_price_net=27.9000", "lines.1.grand_total=83.70",
                   "lines.2.line_subtotal=49.49", "lines.2.line_discount=6.19",
                   "lines.2.line_tax=8.66", "lines.2.grand_total=51.96", "subtotal=120.24",
                   "discount_total=6.19", "tax_total=22.81", "grand_total=136.86",
                   "snapshot.grand_total=136.86", "snapshot.title=Priz + kablo",
                   "snapshot.customer_snapshot.name=Anadolu Yapı Market Ltd. Şti." }
            << salesReads
            << QStringList { "prd-bant-19 wh-merkez -3.000", "prd-nym-3x25 wh-merkez -2.500",
                   "prd-priz-ak wh-merkez -1.000" }
            << "/api/v1/sales/%1/pdf"
            << QStringList { "1,20 TRY", "83,70 TRY", "51,96 TRY", "Tutar (KDV hariç):  120,24 TRY",
                   "KDV:  22,81 TRY", "Genel toplam (KDV dahil):  136,86 TRY", "Priz + kablo" };

        // In USD at 35.6421: 1.25 → 44.5526 TRY (4 decimals); 10 × 44.5526
        // = 445.526 → 445.53, tax 89.11: 534.64 (12.50 + 2.50 = 15.00 USD).
        // 2.1 → 74.84841 → 74.8484; 2 × 74.8484 = 149.6968 → 149.70, 10 %
        // off 14.97, net 134.73, tax 26.946 → 26.95: 161.68 (4.20 − 0.42
        // + 0.76 = 4.54 USD). Totals 696.32 TRY, 19.54 USD.
        QTest::newRow("sale in USD")
            << "/api/v1/sales"
            << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                   { "customer_id", "cus-karadeniz" }, { "warehouse_id", "wh-merkez" },
                   { "title", "Dövizli satış" }, { "fx", usd("35.6421") },
                   { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                   { "lines",
                       QJsonArray { product("prd-nym-3x25", "10", "1.25"),
                           product("prd-priz-ak", "2", "2.1", "10") } } }
            << "/api/v1/sales/calculate"
            << QStringList { "currency=USD", "lines.0.unit_price_net=44.5526",
                   "lines.0.grand_total=534.64", "lines.1.unit_price_net=74.8484",
                   "lines.1.line_subtotal=149.70", "lines.1.line_discount=14.97",
                   "lines.1.line_tax=26.95", "lines.1.grand_total=161.68", "subtotal=595.23",
                   "discount_total=14.97", "tax_total=116.06", "grand_total=696.32",
                   "fx_snapshot.currency=USD", "fx_snapshot.rate=35.6421",
                   "fx_snapshot.rate_date=2026-03-02", "fx_snapshot.original_lines.0.position=1",
                   "fx_snapshot.original_lines.0.unit_price_net=1.2500",
                   "fx_snapshot.original_lines.0.net_total=12.50",
                   "fx_snapshot.original_lines.0.grand_total=15.00",
                   "fx_snapshot.original_lines.1.discount_total=0.42",
                   "fx_snapshot.original_lines.1.net_total=3.78",
                   "fx_snapshot.original_lines.1.tax_total=0.76",
                   "fx_snapshot.original_lines.1.grand_total=4.54",
                   "fx_snapshot.original_totals.subtotal=16.70",
                   "fx_snapshot.original_totals.grand_total=19.54",
                   "snapshot.fx_snapshot.original_totals.grand_total=19.54" }
            << salesReads
            << QStringList { "prd-nym-3x25 wh-merkez -10.000", "prd-priz-ak wh-merkez -2.000" }
            << "/api/v1/sales/%1/pdf"
            << QStringList { "15,00 USD", "4,54 USD", "Genel toplam (KDV dahil):  19,54 USD",
                   "Genel toplam (KDV dahil, TRY):  696,32 TRY", "1 USD = 35,6421 TRY" };

        // 2.8 × 4400 = 12 320.00, tax 2 464.00: 14 784.00. 1 × 15 300 (card),
        // 5 % off 765.00, net 14 535.00, tax 10 % 1 453.50: 15 988.50.
        QTest::newRow("proforma")
            << "/api/v1/sales"
            << QJsonObject { { "kind", "PROFORMA" }, { "customer_id", "cus-ege-cam" },
                   { "warehouse_id", QJsonValue() }, { "title", "Proforma" },
                   { "payment_terms", QJsonObject { { "mode", "UNREVIEWED" } } },
                   { "lines",
                       QJsonArray { product("prd-md080", "2.8", "4400"),
                           product("prd-om120", "1", nullptr, "5", "tax-10") } } }
            << "/api/v1/sales/calculate"
            << QStringList { "id~^prf-\\d{4}$", "document_no~^PRF/2026/\\d{4}$", "kind=PROFORMA",
                   "lines.0.grand_total=14784.00", "lines.1.line_discount=765.00",
                   "lines.1.line_tax=1453.50", "lines.1.grand_total=15988.50", "subtotal=27620.00",
                   "discount_total=765.00", "tax_total=3917.50", "grand_total=30772.50",
                   "warehouse_id=null", "snapshot.stock_effect=Proforma stok değiştirmez." }
            << salesReads << QStringList() << "/api/v1/sales/%1/pdf"
            << QStringList { "14.784,00 TRY", "15.988,50 TRY",
                   "Genel toplam (KDV dahil):  30.772,50 TRY" };

        // The document centre's invoice: 2.5 × 27.90 = 69.75, tax 13.95:
        // 83.70; labour 1 × 450, tax 90: 540.00. Only the cable leaves.
        QTest::newRow("invoice of the document centre")
            << "/api/v1/sales/invoice"
            << QJsonObject { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
                   { "warehouse_id", "wh-merkez" }, { "title", "Fatura" },
                   { "notes", QJsonValue() },
                   { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                   { "lines",
                       QJsonArray { product("prd-nym-3x25", "2.5", nullptr),
                           labour("Montaj işçiliği", "Saat", "1", "450") } } }
            << "/api/v1/sales/calculate"
            << QStringList { "id~^ftr-\\d{4}$", "document_no~^FTR/2026/\\d{4}$", "kind=INVOICE",
                   "lines.0.grand_total=83.70", "lines.1.line_type=LABOR",
                   "lines.1.grand_total=540.00", "subtotal=519.75", "tax_total=103.95",
                   "grand_total=623.70",
                   "snapshot.stock_effect=Kayıtta 1 kalem Merkez depo stoktan düşülür." }
            << salesReads << QStringList { "prd-nym-3x25 wh-merkez -2.500" }
            << "/api/v1/documents/sales/%1/pdf"
            << QStringList { "83,70 TRY", "540,00 TRY", "Genel toplam (KDV dahil):  623,70 TRY" };

        // The invoice draft of a sale carries the sale's figures and moves
        // no stock again.
        QTest::newRow("invoice of a sale")
            << "/api/v1/sales/sat-0043/invoice" << QJsonObject() << QString()
            << QStringList { "kind=INVOICE", "source_sale_id=sat-0043",
                   "document_no~^FTR/2026/\\d{4}$", "grand_total=16227.00",
                   "lines.0.grand_total=15390.00", "lines.1.grand_total=837.00",
                   "snapshot.source_number=SAT/2026/0043" }
            << QStringList { "/api/v1/sales/%1", "/api/v1/documents/sales/%1",
                   "/api/v1/sales/sat-0043 | invoice_id=%1 | invoice_no=%2" }
            << QStringList() << "/api/v1/sales/%1/pdf"
            << QStringList { "15.390,00 TRY", "837,00 TRY",
                   "Genel toplam (KDV dahil):  16.227,00 TRY" };

        // 2 × 4 390 (card) = 8 780, tax 1 756: 10 536.00; labour 1.5 × 600 =
        // 900, tax 180: 1 080.00.
        QTest::newRow("sales order")
            << "/api/v1/documents/forms"
            << QJsonObject { { "kind", "SALES_ORDER" }, { "customer_id", "cus-karadeniz" },
                   { "warehouse_id", "wh-sube" }, { "title", "Sipariş" },
                   { "document_date", "2026-03-05" }, { "reference", "SP-114" },
                   { "notes", QJsonValue() },
                   { "lines",
                       QJsonArray { product("prd-cat6", "2", nullptr),
                           labour("Kurulum + test", "Saat", "1.5", "600") } } }
            << "/api/v1/documents/forms/calculate"
            << QStringList { "id~^sip-\\d{4}$", "document_no~^SIP/2026/\\d{4}$", "kind=SALES_ORDER",
                   "customer_id=cus-karadeniz", "document_date=2026-03-05",
                   "lines.0.grand_total=10536.00", "lines.1.grand_total=1080.00",
                   "lines.1.description_snapshot=Kurulum + test", "subtotal=9680.00",
                   "tax_total=1936.00", "grand_total=11616.00" }
            << formReads << QStringList() << "/api/v1/documents/forms/%1/pdf"
            << QStringList { "10.536,00 TRY", "1.080,00 TRY",
                   "Genel toplam (KDV dahil):  11.616,00 TRY" };

        QTest::newRow("collection")
            << "/api/v1/documents/forms" << DevSampleForms::collection()
            << "/api/v1/documents/forms/calculate"
            << QStringList { "id~^mkb-\\d{4}$", "document_no~^TAH/2026/\\d{4}$", "kind=COLLECTION",
                   "customer_id=cus-karadeniz", "grand_total=2500.50", "payment_terms.method=BANK",
                   "snapshot.stock_effect=Stok değişmez; cari hesaba 2.500,50 TRY alacak "
                   "işlenir." }
            << formReads << QStringList() << "/api/v1/documents/forms/%1/pdf"
            << QStringList { "Tutar:  2.500,50 TRY" };

        // A dispatch note ships the material of its sale, at no price, and
        // moves nothing: the sale did.
        QTest::newRow("dispatch") << "/api/v1/documents/forms"
                                  << DevSampleForms::dispatchNote("source_sale_id", "sat-0043")
                                  << "/api/v1/documents/forms/calculate"
                                  << QStringList { "document_no~^IRS/2026/\\d{4}$",
                                         "customer_id=cus-anadolu", "lines.0.sku_snapshot=MD-080",
                                         "lines.0.quantity=3.000",
                                         "lines.1.sku_snapshot=KBL-NYM-325",
                                         "lines.1.quantity=25.000", "lines.2=[missing]",
                                         "grand_total=0.00",
                                         "snapshot.source_number=SAT/2026/0043" }
                                  << formReads << QStringList() << "/api/v1/documents/forms/%1/pdf"
                                  << QStringList { "MD-080", "KBL-NYM-325" };

        // A dispatch note of a quote delivery ships the quote's glass to the
        // quote's customer.
        QTest::newRow("dispatch of a delivery")
            << "/api/v1/documents/forms"
            << QJsonObject { { "kind", "DISPATCH" }, { "source_delivery_id", "tsl-0012" },
                   { "title", "Sevk" }, { "document_date", "2026-03-02" },
                   { "shipment_at", "2026-03-02T09:00:00+03:00" },
                   { "shipping_address", "Bornova" }, { "plate", "" }, { "driver", "" },
                   { "receiver", "" }, { "notes", QJsonValue() } }
            << "/api/v1/documents/forms/calculate"
            << QStringList { "customer_id=cus-ege-cam", "party_name=Ege Cam ve Alüminyum San. A.Ş.",
                   "lines.0.sku_snapshot=CC-200", "lines.0.quantity=40.000", "lines.1=[missing]",
                   "snapshot.source_number=TSL-2026-0012" }
            << formReads << QStringList() << "/api/v1/documents/forms/%1/pdf"
            << QStringList { "CC-200" };

        // A collection reversed: the receipt names its reversal, which is a
        // record of its own of the same amount and party.
        QTest::newRow("collection reversed")
            << "/api/v1/documents/forms/mkb-0007/reverse"
            << QJsonObject { { "reason", "Tutar yanlış girildi" } } << QString()
            << QStringList { "id=mkb-0007", "status=REVERSED", "reversed_by~^TRK/2026/\\d{4}$",
                   "grand_total=12500.00" }
            << QStringList { "/api/v1/documents/forms/%1",
                   "/api/v1/documents?search=TRK&kind=REVERSAL&page=1 | items.0.kind=REVERSAL | "
                   "items.0.grand_total=12500.00 | "
                   "items.0.party_name=Anadolu Yapı Market Ltd. Şti. | "
                   "items.0.document_no~^TRK/2026/\\d{4}$" }
            << QStringList() << "/api/v1/documents/forms/%1/pdf"
            << QStringList { "Tutar:  12.500,00 TRY" };

        // 500 × 18.40 = 9 200, tax 1 840: 11 040.00. 120 × 9.995 = 1 199.40,
        // 2.5 % off 29.985 → 29.99, net 1 169.41, tax 233.882 → 233.88:
        // 1 403.29. Totals 10 399.40 − 29.99 + 2 073.88 = 12 443.29.
        QTest::newRow("purchase receipt")
            << "/api/v1/purchase-receipts"
            << QJsonObject { { "supplier_id", "sup-anadolu-elektrik" },
                   { "warehouse_id", "wh-sube" }, { "reference_number", "AE-2026-0311" },
                   { "document_date", "2026-03-01" }, { "fx", QJsonValue() },
                   { "note", "Teslim + kontrol" },
                   { "payment_terms",
                       QJsonObject { { "mode", "TERM" }, { "due_date", "2026-04-01" },
                           { "method", "BANK" } } },
                   { "lines",
                       QJsonArray { product("prd-nym-3x25", "500", "18.4"),
                           product("prd-kanal-40", "120", "9.995", "2.5") } } }
            << "/api/v1/purchase-receipts/calculate"
            << QStringList { "id~^pr-\\d{4}$", "receipt_no~^ALS-2026-\\d{4}$",
                   "document_no~^ALS-2026-\\d{4}$", "kind=PURCHASE_RECEIPT",
                   "supplier_id=sup-anadolu-elektrik", "party_name=Anadolu Elektrik Toptan A.Ş.",
                   "supplier_snapshot.name=Anadolu Elektrik Toptan A.Ş.",
                   "document_date=2026-03-01", "note=Teslim + kontrol",
                   "lines.0.grand_total=11040.00", "lines.1.line_subtotal=1199.40",
                   "lines.1.line_discount=29.99", "lines.1.line_tax=233.88",
                   "lines.1.grand_total=1403.29", "subtotal=10399.40", "discount_total=29.99",
                   "tax_total=2073.88", "grand_total=12443.29",
                   "stock_effect=Kayıtta 2 kalem Kadıköy şube deposu girer." }
            << purchaseReads
            << QStringList { "prd-kanal-40 wh-sube 120.000", "prd-nym-3x25 wh-sube 500.000" }
            << "/api/v1/documents/purchases/%1/pdf"
            << QStringList { "11.040,00 TRY", "1.403,29 TRY",
                   "Genel toplam (KDV dahil):  12.443,29 TRY" };

        // 10 × 1.25 USD at 35.6421, no tax: 1.25 → 44.5526 TRY, 10 × 44.5526
        // = 445.526 → 445.53 TRY (12.50 USD), not 12.50 TRY.
        QTest::newRow("purchase receipt in USD")
            << "/api/v1/purchase-receipts"
            << QJsonObject { { "supplier_id", "sup-marmara-kablo" },
                   { "warehouse_id", "wh-merkez" }, { "reference_number", "MKE-USD-1" },
                   { "document_date", "2026-03-02" }, { "fx", usd("35.6421") },
                   { "note", QJsonValue() },
                   { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "BANK" } } },
                   { "lines", QJsonArray { product("prd-nym-3x25", "10", "1.25", "0", nullptr) } } }
            << "/api/v1/purchase-receipts/calculate"
            << QStringList { "currency=USD", "lines.0.unit_price_net=44.5526",
                   "lines.0.line_subtotal=445.53", "lines.0.grand_total=445.53",
                   "grand_total=445.53", "fx_snapshot.currency=USD", "fx_snapshot.rate=35.6421",
                   "fx_snapshot.original_lines.0.unit_price_net=1.2500",
                   "fx_snapshot.original_lines.0.grand_total=12.50",
                   "fx_snapshot.original_totals.grand_total=12.50" }
            << purchaseReads << QStringList { "prd-nym-3x25 wh-merkez 10.000" }
            << "/api/v1/documents/purchases/%1/pdf"
            << QStringList { "1,25 USD", "Genel toplam (KDV dahil):  12,50 USD",
                   "Genel toplam (KDV dahil, TRY):  445,53 TRY" };

        // In EUR at 37.5: 100 → 3 750.0000 TRY; 3 × 3 750 = 11 250, 10 % off
        // 1 125, tax 2 025: 12 150.00 (324.00 EUR). Labour 45.5 → 1 706.2500;
        // 2 × 1 706.25 = 3 412.50, tax 682.50: 4 095.00 (109.20 EUR).
        QTest::newRow("quote in EUR")
            << "/api/v1/quotes"
            << QJsonObject { { "customer_id", "cus-ege-cam" }, { "title", "Cephe + montaj" },
                   { "issuer_name", "Yarnelit" }, { "issuer_details", QJsonValue() },
                   { "valid_until", "2026-03-31" }, { "notes", QJsonValue() },
                   { "currency", "TRY" },
                   { "fx",
                       QJsonObject { { "currency", "EUR" }, { "rate", "37.5" },
                           { "rate_date", "2026-03-02" }, { "side", "SELL" }, { "source", "TCMB" },
                           { "snapshot_id", "fx-20260302" } } },
                   { "lines",
                       QJsonArray { product("prd-cc200", "3", "100", "10"),
                           labour("Montaj", "Gün", "2", "45.5") } } }
            << "/api/v1/quotes/calculate"
            << QStringList { "id~^tkl-\\d{4}$", "quote_no~^TKL-2026-\\d{4}$", "revision=1",
                   "status=DRAFT", "currency=EUR", "lines.0.unit_price_net=3750.0000",
                   "lines.0.line_discount=1125.00", "lines.0.grand_total=12150.00",
                   "lines.1.unit_price_net=1706.2500", "lines.1.grand_total=4095.00",
                   "subtotal=14662.50", "discount_total=1125.00", "tax_total=2707.50",
                   "grand_total=16245.00", "fx_snapshot.currency=EUR", "fx_snapshot.source=TCMB",
                   "fx_snapshot.snapshot_id=fx-20260302",
                   "fx_snapshot.original_lines.0.grand_total=324.00",
                   "fx_snapshot.original_lines.1.unit_price_net=45.5000",
                   "fx_snapshot.original_lines.1.grand_total=109.20",
                   "fx_snapshot.original_totals.discount_total=30.00",
                   "fx_snapshot.original_totals.grand_total=433.20" }
            << QStringList { "/api/v1/quotes/%1", "/api/v1/quotes/%1?revision=1",
                   "/api/v1/documents/quotes/%1",
                   "/api/v1/quotes/%1/revisions | 0.revision=1 | 0.grand_total=16245.00",
                   "/api/v1/quotes?search=&page=1&is_archived=false",
                   "/api/v1/documents?search=&kind=&page=1&page_size=100" }
            << QStringList() << "/api/v1/quotes/%1/pdf?revision=1"
            << QStringList { "324,00 EUR", "109,20 EUR", "Genel toplam (KDV dahil):  433,20 EUR",
                   "Genel toplam (KDV dahil, TRY):  16.245,00 TRY" };

        // An accepted quote delivered: its glass leaves the warehouse, its
        // labour does not.
        QTest::newRow("quote delivery")
            << "/api/v1/quotes/tkl-0040/delivery"
            << QJsonObject { { "allow_negative_stock", true }, { "warehouse_id", "wh-merkez" },
                   { "expected_revision", 1 },
                   { "payment_terms",
                       QJsonObject { { "mode", "TERM" }, { "due_date", "2026-04-15" },
                           { "method", "CASH" } } },
                   { "reference_number", "IRS-1" }, { "note", QJsonValue() } }
            << QString()
            << QStringList { "delivery_no~^TSL-2026-\\d{4}$", "quote_id=tkl-0040",
                   "lines.0.sku=VC-100", "lines.0.quantity=4.000", "lines.1=[missing]",
                   "payment_terms.mode=TERM", "payment_terms.due_date=2026-04-15" }
            << QStringList { "/api/v1/quotes/tkl-0040 | delivery.delivery_no=%3 | "
                             "delivery.lines.0.sku=VC-100",
                   "/api/v1/documents/dispatch-sources?search=%3&page=1 | "
                   "items.0.source_kind=delivery | items.0.code=%3" }
            << QStringList { "prd-vc100 wh-merkez -4.000" } << QString() << QStringList();
    }

    void writesShowWhereTheyAreRead()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, preview);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, reads);
        QFETCH(QStringList, moved);
        QFETCH(QString, pdf);
        QFETCH(QStringList, printed);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // The balances the hand-worked movements start from.
        QHash<QString, QString> before;
        for (const QString &movement : moved) {
            const QStringList parts = movement.split(QLatin1Char(' '));
            before.insert(movement, balance(calls, parts.at(0), parts.at(1)));
        }
        // The lines go with the price versions of the cards they were priced at.
        QJsonObject sent = calls.withVersions("POST", path, body);
        sent.insert(QStringLiteral("idempotency_key"), newKey());
        QJsonObject calculation;
        if (!preview.isEmpty()) {
            const Answer previewed = calls.send("POST", preview, sent);
            QVERIFY2(previewed.status == 200, previewed.body.constData());
            calculation = previewed.object;
            // A quote is saved as it was calculated, without a hash.
            const bool purchase = path.contains(QLatin1String("purchase-receipts"));
            if (path != QLatin1String("/api/v1/quotes"))
                sent.insert(purchase ? QStringLiteral("expected_calculation_hash")
                                     : QStringLiteral("expected_hash"),
                    calculation.value(purchase ? QLatin1String("calculation_hash")
                                               : QLatin1String("expected_hash")));
        }
        const Answer saved = calls.send("POST", path, sent);
        QVERIFY2(saved.status == 201
                || (path.endsWith(QLatin1String("/reverse")) && saved.status == 200),
            saved.body.constData());
        QStringList failures = mismatches(saved.object, checks);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        // What the calculation showed is what was kept.
        for (const char *key : { "subtotal", "discount_total", "tax_total", "grand_total" }) {
            if (!calculation.isEmpty())
                QCOMPARE(
                    saved.object.value(QLatin1String(key)), calculation.value(QLatin1String(key)));
        }

        for (const QString &read : reads) {
            const QStringList parts = read.split(QStringLiteral(" | "));
            const Answer answer = calls.get(filled(parts.first(), saved.object));
            QVERIFY2(answer.status == 200, qPrintable(read));
            if (parts.size() > 1) {
                QStringList wanted;
                for (const QString &check : parts.mid(1))
                    wanted << filled(check, saved.object);
                failures = mismatches(QJsonDocument::fromJson(answer.body).isArray()
                        ? QJsonValue(QJsonDocument::fromJson(answer.body).array())
                        : QJsonValue(answer.object),
                    wanted);
                QVERIFY2(failures.isEmpty(),
                    qPrintable(read + QLatin1String(": ") + failures.join(QStringLiteral("; "))));
                continue;
            }
            const QString id = saved.object.value(QLatin1String("id")).toString();
            const bool list = answer.object.contains(QLatin1String("items"));
            const QJsonObject found = list ? rowOf(answer, id) : answer.object;
            QVERIFY2(!found.isEmpty(), qPrintable(read + QLatin1String(" lacks ") + id));
            QCOMPARE(found.value(QLatin1String("id")).toString(), id);
            QCOMPARE(found.value(QLatin1String("grand_total")),
                saved.object.value(QLatin1String("grand_total")));
            if (!list) {
                QCOMPARE(found.value(QLatin1String("lines")),
                    saved.object.value(QLatin1String("lines")));
                QCOMPARE(found.value(QLatin1String("fx_snapshot")),
                    saved.object.value(QLatin1String("fx_snapshot")));
            }
        }

        const QString reference = saved.object.contains(QLatin1String("delivery_no"))
            ? saved.object.value(QLatin1String("delivery_no")).toString()
            : saved.object.value(QLatin1String("document_no")).toString();
        QStringList expected = moved;
        expected.sort();
        QCOMPARE(movementsOf(calls, reference), expected);
        for (const QString &movement : moved) {
            const QStringList parts = movement.split(QLatin1Char(' '));
            const DevDecimal::Value change
                = DevDecimal::parse(balance(calls, parts.at(0), parts.at(1)))
                - DevDecimal::parse(before.value(movement));
            QVERIFY2(change == DevDecimal::parse(parts.at(2)), qPrintable(movement));
        }

        if (!pdf.isEmpty()) {
            const Answer file = calls.get(filled(pdf, saved.object));
            QCOMPARE(file.status, 200);
            QVERIFY(file.body.startsWith("%PDF-"));
            for (const QString &text : printed)
                QVERIFY2(DevPdf::textOf(file.body).contains(text), qPrintable(text));
        }
        QCOMPARE(run->server.missing(), QStringList());
    }

    // Every fixture document adds up by the rule a server applies, worked
    // out here on its own: each line's subtotal (quantity × net unit
    // price), discount, tax and total, rounded to cents; a document's totals
    // the sums of its lines; a foreign-currency document's TRY prices its
    // prices at its rate (4 decimals) and its lines and totals in its
    // currency; every list row, snapshot and revision entry with the
    // record's figures; and every party, product, warehouse, tax rate and
    // source it names a record.
    void fixtureDocumentsAddUp()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        QStringList failures;
        const auto names = [&calls](const QString &list) {
            QHash<QString, QString> found;
            const Answer answer = calls.get(list);
            const QJsonDocument document = QJsonDocument::fromJson(answer.body);
            const QJsonArray rows = document.isArray() ? document.array()
                                                       : document.object().value("items").toArray();
            for (const QJsonValue &row : rows)
                found.insert(
                    row.toObject().value("id").toString(), row.toObject().value("name").toString());
            return found;
        };
        const QHash<QString, QString> customers
            = names(QStringLiteral("/api/v1/customers?search=&page=1&page_size=100&is_active="));
        const QHash<QString, QString> suppliers
            = names(QStringLiteral("/api/v1/suppliers?search=&page=1&page_size=100&is_active="));
        const QHash<QString, QString> warehouses
            = names(QStringLiteral("/api/v1/lookups/warehouses"));
        const QHash<QString, QString> products
            = names(QStringLiteral("/api/v1/products?search=&page=1&page_size=100&is_active="));
        QHash<QString, qint64> taxes; // id → rate in ten-thousandths of a percent
        for (const QJsonValue &row :
            QJsonDocument::fromJson(calls.get(QStringLiteral("/api/v1/tax-rates")).body).array())
            taxes.insert(row.toObject().value("id").toString(),
                scaled(row.toObject().value("rate_percent").toString(), 4));
        QVERIFY(!customers.isEmpty() && !suppliers.isEmpty() && !products.isEmpty());
        QVERIFY(taxes.contains(QStringLiteral("tax-20")));

        // Every record of every family, by its list, with its list row.
        struct Listed
        {
            QString family;
            QString detail;
            QJsonObject row;
        };
        QList<Listed> listed;
        const auto rowsOf = [&calls](const QString &path) {
            return calls.get(path).object.value("items").toArray();
        };
        for (const QJsonValue &row :
            rowsOf(QStringLiteral("/api/v1/sales?search=&page=1&page_size=100")))
            listed.append({ "sales", "/api/v1/sales/" + row.toObject().value("id").toString(),
                row.toObject() });
        for (const QJsonValue &row :
            rowsOf(QStringLiteral("/api/v1/purchase-receipts?search=&page=1&page_size=100")))
            listed.append(
                { "purchases", "/api/v1/purchase-receipts/" + row.toObject().value("id").toString(),
                    row.toObject() });
        for (const char *archive : { "false", "true" }) {
            for (const QJsonValue &row :
                rowsOf(QStringLiteral("/api/v1/quotes?search=&page=1&page_size=100&is_archived=")
                    + archive))
                listed.append({ "quotes", "/api/v1/quotes/" + row.toObject().value("id").toString(),
                    row.toObject() });
        }
        int forms = 0;
        for (const QJsonValue &row :
            rowsOf(QStringLiteral("/api/v1/documents?search=&kind=&page=1&page_size=100"))) {
            const QJsonObject entry = row.toObject();
            const QString family = entry.value("family").toString();
            const QString id = entry.value("id").toString();
            const Answer opened = calls.get("/api/v1/documents/" + family + "/" + id);
            if (opened.status != 200
                || opened.object.value("grand_total") != entry.value("grand_total")
                || opened.object.value("kind") != entry.value("kind"))
                failures << QStringLiteral("document centre row %1/%2").arg(family, id);
            if (family == QLatin1String("forms")) {
                listed.append({ "forms", "/api/v1/documents/forms/" + id, entry });
                ++forms;
            }
        }
        QVERIFY(forms >= 4);
        QVERIFY(listed.size() >= 22);

        int documents = 0;
        for (const Listed &entry : listed) {
            const Answer opened = calls.get(entry.detail);
            if (opened.status != 200) {
                failures << entry.detail + QStringLiteral(" does not open");
                continue;
            }
            QList<QJsonObject> records { opened.object };
            if (entry.family == QLatin1String("quotes")) {
                const QJsonArray revisions
                    = QJsonDocument::fromJson(calls.get(entry.detail + "/revisions").body).array();
                if (revisions.isEmpty())
                    failures << entry.detail + QStringLiteral(" lists no revisions");
                for (const QJsonValue &revision : revisions) {
                    const int number = revision.toObject().value("revision").toInt();
                    const QJsonObject read
                        = calls.get(entry.detail + QStringLiteral("?revision=%1").arg(number))
                              .object;
                    if (read.value("grand_total") != revision.toObject().value("grand_total"))
                        failures << QStringLiteral("%1 revision %2: entry %3, record %4")
                                        .arg(entry.detail)
                                        .arg(number)
                                        .arg(revision.toObject().value("grand_total").toString(),
                                            read.value("grand_total").toString());
                    if (number != opened.object.value("revision").toInt())
                        records.append(read);
                }
            }
            for (const QJsonObject &record : records) {
                ++documents;
                const QString name = entry.detail
                    + QStringLiteral(" (revision %1)").arg(record.value("revision").toInt());
                failures << addsUp(name, record, taxes);
                if (entry.row.value("grand_total") != opened.object.value("grand_total"))
                    failures << name + QStringLiteral(": list row says ")
                            + entry.row.value("grand_total").toString();
                // The parties and records it names.
                const QString customer = record.value("customer_id").toString();
                const QString supplier = record.value("supplier_id").toString();
                const QString party
                    = supplier.isEmpty() ? customers.value(customer) : suppliers.value(supplier);
                if (party.isEmpty() || record.value("party_name").toString() != party)
                    failures << name
                            + QStringLiteral(": party %1 %2 is %3")
                                  .arg(customer + supplier, party,
                                      record.value("party_name").toString());
                const QString warehouse = record.value("warehouse_id").toString();
                if (!warehouse.isEmpty() && !warehouses.contains(warehouse))
                    failures << name + QStringLiteral(": warehouse ") + warehouse;
                for (const QJsonValue &line : record.value("lines").toArray()) {
                    const QString id = line.toObject().value("product_id").toString();
                    if (!id.isEmpty() && !products.contains(id))
                        failures << name + QStringLiteral(": product ") + id;
                }
                const QString source = record.value("source_sale_id").toString();
                if (!source.isEmpty() && calls.get("/api/v1/sales/" + source).status != 200)
                    failures << name + QStringLiteral(": source ") + source;
                const QString kind = record.value("kind").toString();
                if ((kind == QLatin1String("COLLECTION") || kind == QLatin1String("PAYMENT"))
                    && (!record.value("lines").toArray().isEmpty()
                        || scaled(record.value("grand_total").toString(), 2) <= 0))
                    failures << name + QStringLiteral(": a receipt is an amount above zero");
                // A sale or form keeps its figures again as the client reads them.
                const QJsonObject snapshot = record.value("snapshot").toObject();
                if (entry.family == QLatin1String("sales")
                    || entry.family == QLatin1String("forms")) {
                    for (const char *key : { "subtotal", "discount_total", "tax_total", "lines",
                             "payment_terms", "fx_snapshot" }) {
                        if (snapshot.value(QLatin1String(key)) != record.value(QLatin1String(key)))
                            failures << name + QStringLiteral(": snapshot ") + QLatin1String(key);
                    }
                    if (snapshot.value("customer_snapshot").toObject().value("name").toString()
                        != party)
                        failures << name + QStringLiteral(": snapshot party");
                }
            }
        }
        QVERIFY(documents >= 24);
        QVERIFY2(
            failures.join(QString()).isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    }

    // What a server refuses in a document's body, with 422 naming the
    // field (409 for a calculation that no longer holds, 404 for an unknown
    // id in the path); a refused write leaves the lists as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("stalePreview");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("list");
        const QString sales = QStringLiteral("/api/v1/sales?search=&page=1&page_size=100");
        const QString purchases = QStringLiteral("/api/v1/purchase-receipts?search=&page=1");
        const QString documents = QStringLiteral("/api/v1/documents?search=&kind=&page=1");
        const QString quotes = QStringLiteral("/api/v1/quotes?search=&page=1&is_archived=false");
        const QJsonObject sale { { "kind", "SALE" }, { "allow_negative_stock", true },
            { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
            { "lines", QJsonArray { product("prd-nym-3x25", "1", nullptr) } } };
        const QJsonObject purchase { { "supplier_id", "sup-anadolu-elektrik" },
            { "warehouse_id", "wh-merkez" }, { "reference_number", "AE-1" },
            { "document_date", "2026-03-02" },
            { "lines", QJsonArray { product("prd-nym-3x25", "1", "18.4") } } };
        const QJsonObject order { { "kind", "SALES_ORDER" }, { "customer_id", "cus-karadeniz" },
            { "document_date", "2026-03-02" },
            { "lines", QJsonArray { product("prd-cat6", "1", nullptr) } } };
        const QJsonObject quote { { "customer_id", "cus-ege-cam" }, { "title", "Teklif" },
            { "issuer_name", "Yarnelit Örnek Ticaret Ltd. Şti." },
            { "lines", QJsonArray { product("prd-cc200", "1", nullptr) } } };
        const auto with = [](QJsonObject body, const QString &key, const QJsonValue &value) {
            body.insert(key, value);
            return body;
        };
        const auto withLine = [](QJsonObject body, const QString &key, const QJsonValue &value) {
            QJsonArray lines = body.value("lines").toArray();
            QJsonObject line = lines.at(0).toObject();
            line.insert(key, value);
            lines.replace(0, line);
            body.insert("lines", lines);
            return body;
        };
        QJsonArray many;
        for (int i = 0; i < 101; ++i)
            many.append(product("prd-nym-3x25", "1", nullptr));
        const QJsonObject fx = usd("35.6421");

        QTest::newRow("sale for an unknown customer")
            << "/api/v1/sales" << with(sale, "customer_id", "cus-yok") << QString() << 422
            << "customer_id" << sales;
        QJsonObject nobody = sale;
        nobody.remove("customer_id");
        QTest::newRow("sale without a customer")
            << "/api/v1/sales" << nobody << QString() << 422 << "customer_id" << sales;
        QTest::newRow("sale of an unknown product")
            << "/api/v1/sales" << withLine(sale, "product_id", "prd-yok") << QString() << 422
            << "lines.0.product_id" << sales;
        QTest::newRow("material line without a product")
            << "/api/v1/sales" << withLine(sale, "product_id", QJsonValue()) << QString() << 422
            << "lines.0.product_id" << sales;
        QTest::newRow("sale from an unknown warehouse")
            << "/api/v1/sales" << with(sale, "warehouse_id", "wh-yok") << QString() << 422
            << "warehouse_id" << sales;
        QTest::newRow("sale without a warehouse")
            << "/api/v1/sales" << with(sale, "warehouse_id", QJsonValue()) << QString() << 422
            << "warehouse_id" << sales;
        QTest::newRow("unknown tax rate")
            << "/api/v1/sales/calculate" << withLine(sale, "tax_rate_id", "tax-99") << QString()
            << 422 << "lines.0.tax_rate_id" << sales;
        QTest::newRow("purchase from an unknown supplier")
            << "/api/v1/purchase-receipts" << with(purchase, "supplier_id", "sup-yok") << QString()
            << 422 << "supplier_id" << purchases;
        QTest::newRow("quote for an unknown customer")
            << "/api/v1/quotes" << with(quote, "customer_id", "cus-yok") << QString() << 422
            << "customer_id" << quotes;
        // The editor marks the issuer as required: a quote names who issues it.
        QJsonObject unissued = quote;
        unissued.remove("issuer_name");
        QTest::newRow("quote without an issuer")
            << "/api/v1/quotes" << unissued << QString() << 422 << "issuer_name" << quotes;
        QTest::newRow("quote with an empty issuer")
            << "/api/v1/quotes" << with(quote, "issuer_name", "") << QString() << 422
            << "issuer_name" << quotes;
        QTest::newRow("quote with an issuer of spaces")
            << "/api/v1/quotes" << with(quote, "issuer_name", "  ") << QString() << 422
            << "issuer_name" << quotes;
        QTest::newRow("negative price") << "/api/v1/sales" << withLine(sale, "unit_price_net", "-5")
                                        << QString() << 422 << "lines.0.unit_price_net" << sales;
        QTest::newRow("discount over 100 %")
            << "/api/v1/quotes" << withLine(quote, "discount_rate", "100.5") << QString() << 422
            << "lines.0.discount_rate" << quotes;
        QTest::newRow("negative discount")
            << "/api/v1/purchase-receipts" << withLine(purchase, "discount_rate", "-1") << QString()
            << 422 << "lines.0.discount_rate" << purchases;
        QTest::newRow("quantity zero")
            << "/api/v1/documents/forms" << withLine(order, "quantity", "0") << QString() << 422
            << "lines.0.quantity" << documents;
        QTest::newRow("negative quantity") << "/api/v1/sales" << withLine(sale, "quantity", "-2")
                                           << QString() << 422 << "lines.0.quantity" << sales;
        QTest::newRow("101 lines")
            << "/api/v1/sales" << with(sale, "lines", many) << QString() << 422 << "lines" << sales;
        QTest::newRow("labour line without a description")
            << "/api/v1/documents/forms"
            << with(order, "lines", QJsonArray { labour("", "Saat", "1", "100") }) << QString()
            << 422 << "lines.0.description" << documents;
        QTest::newRow("document date of 30 February")
            << "/api/v1/documents/forms" << with(order, "document_date", "2026-02-30") << QString()
            << 422 << "document_date" << documents;
        QTest::newRow("document date in words")
            << "/api/v1/purchase-receipts" << with(purchase, "document_date", "dün") << QString()
            << 422 << "document_date" << purchases;
        QTest::newRow("due date of 30 February")
            << "/api/v1/sales"
            << with(sale, "payment_terms",
                   QJsonObject {
                       { "mode", "TERM" }, { "due_date", "2026-02-30" }, { "method", "BANK" } })
            << QString() << 422 << "payment_terms.due_date" << sales;
        QTest::newRow("term without a due date")
            << "/api/v1/purchase-receipts"
            << with(purchase, "payment_terms",
                   QJsonObject { { "mode", "TERM" }, { "method", "BANK" } })
            << QString() << 422 << "payment_terms.due_date" << purchases;
        QTest::newRow("quote valid until 31 April")
            << "/api/v1/quotes" << with(quote, "valid_until", "2026-04-31") << QString() << 422
            << "valid_until" << quotes;
        QTest::newRow("rate of zero")
            << "/api/v1/purchase-receipts" << with(purchase, "fx", with(fx, "rate", "0"))
            << QString() << 422 << "fx.rate" << purchases;
        QTest::newRow("currency of no code")
            << "/api/v1/quotes" << with(quote, "fx", with(fx, "currency", "XYZ")) << QString()
            << 422 << "fx.currency" << quotes;
        QTest::newRow("rate of no day")
            << "/api/v1/sales" << with(sale, "fx", with(fx, "rate_date", "dün")) << QString() << 422
            << "fx.rate_date" << sales;
        QTest::newRow("collection of nothing")
            << "/api/v1/documents/forms"
            << QJsonObject { { "kind", "COLLECTION" }, { "customer_id", "cus-anadolu" },
                   { "amount", "0" }, { "payment_method", "CASH" } }
            << QString() << 422 << "amount" << documents;
        QTest::newRow("dispatch of no sale")
            << "/api/v1/documents/forms"
            << QJsonObject { { "kind", "DISPATCH" }, { "source_sale_id", "sat-9999" },
                   { "shipping_address", "Moda" } }
            << QString() << 422 << "source_sale_id" << documents;
        QTest::newRow("supplier's number again")
            << "/api/v1/purchase-receipts"
            << with(with(purchase, "supplier_id", "sup-egeelektrik"), "reference_number",
                   " ege2026000871 ")
            << QString() << 422 << "reference_number" << purchases;
        // Saved with the token of a calculation of another quantity.
        QTest::newRow("stale purchase")
            << "/api/v1/purchase-receipts" << purchase << "/api/v1/purchase-receipts/calculate"
            << 409 << QString() << purchases;
        QTest::newRow("stale sale")
            << "/api/v1/sales" << sale << "/api/v1/sales/calculate" << 409 << QString() << sales;
        QTest::newRow("stale invoice") << "/api/v1/sales/invoice" << sale
                                       << "/api/v1/sales/calculate" << 409 << QString() << sales;
        QTest::newRow("stale form")
            << "/api/v1/documents/forms" << order << "/api/v1/documents/forms/calculate" << 409
            << QString() << documents;
        // A sale is invoiced once: SAT/2026/0041 has FTR/2026/0042.
        QTest::newRow("second invoice of a sale")
            << "/api/v1/sales/sat-0041/invoice" << QJsonObject() << QString() << 409 << QString()
            << sales;
        // A line at the card price goes with the version of the prices it
        // was shown at: the Dübel's card stands at version 1.
        QJsonObject older = sale;
        QJsonObject line = product("prd-dubel-8", "1", nullptr);
        line.insert("expected_price_version", 0);
        older.insert("lines", QJsonArray { line });
        QTest::newRow("sale at an older card price")
            << "/api/v1/sales" << older << QString() << 409 << QString() << sales;
        QJsonObject olderQuote = quote;
        olderQuote.insert("lines", QJsonArray { line });
        QTest::newRow("quote at an older card price")
            << "/api/v1/quotes" << olderQuote << QString() << 409 << QString() << quotes;
        QTest::newRow("invoice of an unknown sale")
            << "/api/v1/sales/sat-9999/invoice" << QJsonObject() << QString() << 404 << QString()
            << sales;
        QTest::newRow("reversal of an unknown receipt")
            << "/api/v1/documents/forms/mkb-9999/reverse"
            << QJsonObject { { "reason", "Yanlış tutar" } } << QString() << 404 << QString()
            << documents;
        QTest::newRow("delivery of an unknown quote")
            << "/api/v1/quotes/tkl-9999/delivery" << QJsonObject { { "warehouse_id", "wh-merkez" } }
            << QString() << 404 << QString() << quotes;
    }

    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, stalePreview);
        QFETCH(int, status);
        QFETCH(QString, field);
        QFETCH(QString, list);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QByteArray listed = calls.get(list).body;
        // Sent as the client sends a save: with the versions of its lines'
        // cards and a calculation's token, which a value refused before
        // any calculation leaves unread.
        QJsonObject sent = calls.withVersions("POST", path, body);
        sent.insert(QStringLiteral("idempotency_key"), newKey());
        static const QHash<QString, QString> calculations {
            { QStringLiteral("/api/v1/purchase-receipts"),
                QStringLiteral("/api/v1/purchase-receipts/calculate") },
            { QStringLiteral("/api/v1/sales"), QStringLiteral("/api/v1/sales/calculate") },
            { QStringLiteral("/api/v1/sales/invoice"), QStringLiteral("/api/v1/sales/calculate") },
            { QStringLiteral("/api/v1/documents/forms"),
                QStringLiteral("/api/v1/documents/forms/calculate") },
        };
        if (stalePreview.isEmpty() && calculations.contains(path)) {
            const bool purchase = path.contains(QLatin1String("purchase-receipts"));
            const Answer calculated = calls.send("POST", calculations.value(path), sent);
            const QJsonValue token = calculated.object.value(
                purchase ? QLatin1String("calculation_hash") : QLatin1String("expected_hash"));
            sent.insert(purchase ? QStringLiteral("expected_calculation_hash")
                                 : QStringLiteral("expected_hash"),
                token.isString() ? token : QJsonValue(QStringLiteral("hesap")));
        }
        if (!stalePreview.isEmpty()) {
            const Answer previewed = calls.send("POST", stalePreview, sent);
            QCOMPARE(previewed.status, 200);
            const bool purchase = path.contains(QLatin1String("purchase-receipts"));
            sent.insert(purchase ? QStringLiteral("expected_calculation_hash")
                                 : QStringLiteral("expected_hash"),
                previewed.object.value(
                    purchase ? QLatin1String("calculation_hash") : QLatin1String("expected_hash")));
            QJsonArray lines = sent.value("lines").toArray();
            QJsonObject line = lines.at(0).toObject();
            line.insert("quantity", "7");
            lines.replace(0, line);
            sent.insert("lines", lines);
        }
        const Answer answer = calls.send("POST", path, sent);
        QVERIFY2(answer.status == status, answer.body.constData());
        if (!field.isEmpty()) {
            const QJsonArray fields
                = answer.object.value("error").toObject().value("fields").toArray();
            QVERIFY2(fields.contains(field), answer.body.constData());
            QVERIFY(!answer.object.value("error").toObject().value("message").toString().isEmpty());
        }
        QCOMPARE(calls.get(list).body, listed);
    }

    // A card waiting for its catalog price (the LED panel the Noas catalog
    // opened) has no card, cash or purchase price: its prices say so, a
    // line of any document at its card price is refused at the line's
    // price with a sentence naming the card, and a line at a typed price is
    // priced at it. A material use on a work order is held to the same.
    void aCardAwaitingItsCatalogPriceGoesOnlyAtATypedPrice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("sale") << "/api/v1/sales/calculate"
                              << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                                     { "customer_id", "cus-anadolu" },
                                     { "warehouse_id", "wh-merkez" } };
        QTest::newRow("proforma") << "/api/v1/sales/calculate"
                                  << QJsonObject { { "kind", "PROFORMA" },
                                         { "customer_id", "cus-anadolu" },
                                         { "warehouse_id", "wh-merkez" } };
        QTest::newRow("quote") << "/api/v1/quotes/calculate"
                               << QJsonObject { { "customer_id", "cus-ege-cam" },
                                      { "title", "Teklif" } };
        QTest::newRow("sales order")
            << "/api/v1/documents/forms/calculate"
            << QJsonObject { { "kind", "SALES_ORDER" }, { "customer_id", "cus-karadeniz" },
                   { "document_date", "2026-03-02" } };
        QTest::newRow("purchase order")
            << "/api/v1/documents/forms/calculate"
            << QJsonObject { { "kind", "PURCHASE_ORDER" },
                   { "supplier_id", "sup-anadolu-elektrik" }, { "warehouse_id", "wh-merkez" },
                   { "document_date", "2026-03-02" } };
        QTest::newRow("purchase receipt")
            << "/api/v1/purchase-receipts/calculate"
            << QJsonObject { { "supplier_id", "sup-anadolu-elektrik" },
                   { "warehouse_id", "wh-merkez" }, { "reference_number", "AE-77" },
                   { "document_date", "2026-03-02" } };
    }

    void aCardAwaitingItsCatalogPriceGoesOnlyAtATypedPrice()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const Answer prices
            = calls.get(QStringLiteral("/api/v1/products/prd-katalog-led/sale-prices"));
        QCOMPARE(prices.status, 200);
        QVERIFY(prices.object.value("catalog_pending").toBool());
        for (const char *key : { "card_price_net", "card_price_gross", "cash_price_net",
                 "cash_price_gross", "purchase_price_net", "purchase_price_gross" })
            QVERIFY2(prices.object.value(QLatin1String(key)).isNull(), key);

        QJsonObject atCard = body;
        atCard.insert("lines", QJsonArray { product("prd-katalog-led", "2", nullptr) });
        const Answer refused = calls.send("POST", path, atCard);
        QVERIFY2(refused.status == 422, refused.body.constData());
        const QJsonObject error = refused.object.value("error").toObject();
        QCOMPARE(error.value("fields").toArray(), QJsonArray { "lines.0.unit_price_net" });
        QCOMPARE(error.value("message").toString(),
            QStringLiteral("AKS-LED-10W kartı katalog fiyatını bekliyor; kartın fiyatı yok. "
                           "Satırın fiyatını yazın."));

        QJsonObject typed = body;
        typed.insert("lines", QJsonArray { product("prd-katalog-led", "2", "12.5") });
        const Answer priced = calls.send("POST", path, typed);
        QVERIFY2(priced.status == 200, priced.body.constData());
        QCOMPARE(priced.object.value("lines").toArray().at(0).toObject().value("unit_price_net"),
            QJsonValue("12.5000"));
    }

    // The card saved with a sale price stops waiting: its prices say so,
    // and a line at its card price is priced at it. A purchase price alone
    // leaves it waiting.
    void aCardPricedStopsWaiting()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString card = QStringLiteral("/api/v1/products/prd-katalog-led");
        const QString prices = card + QStringLiteral("/sale-prices");
        QCOMPARE(calls.change("PATCH", card, { { "purchase_price_net", "8.4000" } }).status, 200);
        QVERIFY(calls.get(prices).object.value("catalog_pending").toBool());
        QCOMPARE(calls.change("PATCH", card, { { "sale_price_net", "12.9000" } }).status, 200);
        const Answer priced = calls.get(prices);
        QVERIFY(!priced.object.value("catalog_pending").toBool());
        QCOMPARE(priced.object.value("card_price_net"), QJsonValue("12.9000"));
        QCOMPARE(priced.object.value("purchase_price_net"), QJsonValue("8.4000"));
        const QJsonObject sale { { "kind", "SALE" }, { "allow_negative_stock", true },
            { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
            { "lines", QJsonArray { product("prd-katalog-led", "2", nullptr) } } };
        const Answer calculated = calls.send(
            "POST", "/api/v1/sales/calculate", calls.withVersions("POST", "/api/v1/sales", sale));
        QVERIFY2(calculated.status == 200, calculated.body.constData());
        QCOMPARE(calculated.object.value("lines").toArray().at(0).toObject().value("unit_price_net"),
            QJsonValue("12.9000"));
    }

    void aFieldUseOfACardAwaitingItsCatalogPriceGoesOnlyAtATypedPrice()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString preview = QStringLiteral(
            "/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501/entries/preview");
        QJsonObject use { { "action", "USE" }, { "reason", "Pano aydınlatması" },
            { "quantity", "1" }, { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
            { "product_id", "prd-katalog-led" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" }, { "billable", true } };
        const Answer refused
            = calls.send("POST", preview, calls.withVersions("POST", preview, use));
        QVERIFY2(refused.status == 422, refused.body.constData());
        const QJsonObject error = refused.object.value("error").toObject();
        QCOMPARE(error.value("fields").toArray(), QJsonArray { "unit_price_net" });
        QVERIFY(error.value("message").toString().startsWith(QStringLiteral("AKS-LED-10W kartı")));
        // At a price of its own the use is not refused for its price (the
        // van carries none of the panel: that is what it is refused for).
        use.insert("unit_price_net", "12.5");
        const Answer typed = calls.send("POST", preview, calls.withVersions("POST", preview, use));
        QVERIFY2(!typed.object.value("error").toObject().value("fields").toArray().contains(
                     QJsonValue("unit_price_net")),
            typed.body.constData());
        QVERIFY2(typed.status != 422, typed.body.constData());
    }

    // A new revision names its issuer as the quote does: one that sends an
    // empty issuer is refused naming it, and nothing changes; one that
    // leaves the issuer out keeps the quote's own.
    void aRevisionKeepsItsIssuer()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString path = QStringLiteral("/api/v1/quotes/tkl-0039");
        const QJsonObject before = calls.get(path).object;
        QJsonObject revision { { "customer_id", "cus-anadolu" }, { "title", "İkinci sürüm" },
            { "issuer_name", "" }, { "expected_revision", 1 },
            { "lines", QJsonArray { product("prd-priz-ak", "2", nullptr) } } };
        const Answer refused = calls.change("PATCH", path, revision);
        QVERIFY2(refused.status == 422, refused.body.constData());
        QCOMPARE(refused.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "issuer_name" });
        QCOMPARE(calls.get(path).object, before);

        revision.remove("issuer_name");
        const Answer saved = calls.change("PATCH", path, revision);
        QVERIFY2(saved.status == 200, saved.body.constData());
        QCOMPARE(saved.object.value("revision").toInt(), 2);
        QCOMPARE(saved.object.value("issuer_name"), before.value("issuer_name"));
    }
};

QTEST_GUILESS_MAIN(TestDevServerDocuments)
#include "tst_devserverdocuments.moc"
