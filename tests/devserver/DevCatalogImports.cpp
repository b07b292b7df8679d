/*
 * Reads price lists from catalog JSON, PDF, package ZIP and supplier workbooks, keeps each as a
 * plan to look at, and writes a plan to the store once. Every preview ends in keep(), which gives
 * the plan an id and a hash; apply() asks for that hash back. To write a catalog, snapshotOf()
 * reads the store, made() builds the records from that snapshot alone, which lets it run on
 * another thread, and commit() checks that the store still agrees before it writes. Workbook rows
 * are grouped by supplier when applied and then take the same three steps.
 */
#include "DevCatalogImports.h"

#include "DevDecimal.h"
#include "DevLedgers.h"
#include "DevListQuery.h"
#include "DevPdfReader.h"
#include "DevPricing.h"
#include "DevProductSections.h"
#include "DevServerPhotos.h"
#include "DevXlsx.h"
#include "DevZip.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

namespace {

const QString kApi = QStringLiteral("/api/v1");
const QString kCatalogs = QStringLiteral("/api/v1/catalogs");
const QString kProducts = QStringLiteral("/api/v1/products");
// Source rows, the heading not counted.
const int kWorkbookRows = 5000;
const qint64 kWorkbookBytes = 10 * 1024 * 1024;
// The oldest plan goes when another would pass this number (keep).
const int kKeptPlans = 20;
// The rows of a plan past which its records are made apart from the
// connections before it is applied.
const qsizetype kApartRows = 2000;

const auto text = &DevFixtures::text;
const auto refused = &DevFixtures::refused;

// The company's products, read once for the rows of a plan: found by their
// ids and by their stock codes (the first product of a code, case folded),
// the new ones added as they are made, and written back once. A plan of
// tens of thousands of rows looked each of its codes up, and added each
// new card, by going through every product.
class ProductBook
{
public:
    explicit ProductBook(const QJsonArray &products)
        : m_rows(products)
    {
        m_byId.reserve(m_rows.size());
        m_bySku.reserve(m_rows.size());
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            index(i);
    }

    // The product that `code` names: by the old catalog's link, else by
    // stock code; empty when none.
    QString linked(const QString &code, const QHash<QString, QString> &links) const
    {
        // A link counts while its product is in the list; otherwise the stock code decides. Links
        // are looked up by the code as written, stock codes without regard to case.
        const QString link = links.value(code);
        if (!link.isEmpty() && m_byId.contains(link))
            return link;
        return m_bySku.value(code.toCaseFolded());
    }
    QJsonObject row(const QString &id) const
    {
        const qsizetype at = m_byId.value(id, -1);
        return at < 0 ? QJsonObject() : m_rows.at(at).toObject();
    }
    void add(const QJsonObject &product)
    {
        // The row has to be in the list before index() runs, as index() reads it back by its
        // place.
        m_rows.append(product);
        index(m_rows.size() - 1);
        m_added = true;
    }
    // Writes the products back when any was added.
    void save(DevFixtures &fixtures)
    {
        // What is written is the list read at construction plus the additions: a product written
        // to the store in between is not in it. Keep other writes of products out of the time
        // between making the book and saving it.
        if (m_added)
            fixtures.putRows(kProducts, m_rows);
        m_added = false;
    }

private:
    void index(qsizetype at)
    {
        const QJsonObject product = m_rows.at(at).toObject();
        const QString id = text(product, QStringLiteral("id"));
        m_byId.insert(id, at);
        const QString sku = text(product, QStringLiteral("sku")).toCaseFolded();
        if (!m_bySku.contains(sku))
            m_bySku.insert(sku, id);
    }

    QJsonArray m_rows;
    QHash<QString, qsizetype> m_byId;
    QHash<QString, QString> m_bySku;
    bool m_added = false;
};

// SHA-256 cut to its first 16 hex digits, 64 bits: a short mark to tell one upload or plan from
// another, unlike the whole digest that rowsHash() returns.
QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

// A name compared as a person reads it: case and Turkish dots aside.
QString folded(const QString &name)
{
    return DevListQuery::lower(name.simplified());
}

// The id of the unit with `code` among `units`, or an empty one.
QString unitIn(const QJsonArray &units, const QString &code)
{
    for (const QJsonValue &unit : units) {
        if (text(unit.toObject(), QStringLiteral("code")).compare(code, Qt::CaseInsensitive) == 0)
            return text(unit.toObject(), QStringLiteral("id"));
    }
    return {};
}

// The category of `name` ("Kablo > Enerji kabloları": its last part) among
// `categories`, or an empty object.
QJsonObject categoryIn(const QJsonArray &categories, const QString &name)
{
    // section(-1) takes what follows the last ">", and folded() drops the space left before it. A
    // name without ">" is taken whole. An empty name matches no category, not even one that has no
    // name itself.
    const QString wanted = folded(name.section(QLatin1Char('>'), -1));
    for (const QJsonValue &category : categories) {
        if (!wanted.isEmpty()
            && folded(text(category.toObject(), QStringLiteral("name"))) == wanted)
            return category.toObject();
    }
    return {};
}

// The tax rate a new card takes: that of 20 %, else the last.
QString newCardTax(const QJsonArray &rates)
{
    // While tax is empty a rate is taken whatever its percentage; after that only one of 20 %
    // replaces it. Rates of 1, 10 and 20 % give the 20 % one, while 1 and 10 % alone give the 1 %
    // one. No rates at all give an empty id.
    QString tax;
    for (const QJsonValue &rate : rates) {
        if (tax.isEmpty()
            || DevDecimal::parse(text(rate.toObject(), QStringLiteral("rate_percent")))
                == DevDecimal::units(20))
            tax = text(rate.toObject(), QStringLiteral("id"));
    }
    return tax;
}

// The currency a price list writes: "$", "USD", "€", "TL", …
QString currencyOf(const QString &written)
{
    // The keys stand as folded() writes them, since the text is folded before it is looked up:
    // "Eur" and " EUR " both give "EUR". Text not listed gives an empty string, which the callers
    // read as no currency.
    static const QHash<QString, QString> currencies {
        { QStringLiteral("$"), QStringLiteral("USD") },
        { QStringLiteral("usd"), QStringLiteral("USD") },
        { QStringLiteral("€"), QStringLiteral("EUR") },
        { QStringLiteral("eur"), QStringLiteral("EUR") },
        { QStringLiteral("euro"), QStringLiteral("EUR") },
        { QStringLiteral("£"), QStringLiteral("GBP") },
        { QStringLiteral("gbp"), QStringLiteral("GBP") },
        { QStringLiteral("tl"), QStringLiteral("TRY") },
        { QStringLiteral("₺"), QStringLiteral("TRY") },
        { QStringLiteral("try"), QStringLiteral("TRY") },
    };
    return currencies.value(folded(written));
}

// The codes a row may carry. A catalog JSON file with another one is refused whole; in a workbook
// it is an error of that row alone.
const QStringList &currencies()
{
    static const QStringList known { QStringLiteral("TRY"), QStringLiteral("USD"),
        QStringLiteral("EUR"), QStringLiteral("GBP") };
    return known;
}

// The unit codes a price list writes in its own column.
QString unitOf(const QString &written)
{
    // Text not listed gives an empty code, and priceRows() then leaves the word in the product's
    // name.
    static const QHash<QString, QString> units {
        { QStringLiteral("adet"), QStringLiteral("ADET") },
        { QStringLiteral("ad"), QStringLiteral("ADET") },
        { QStringLiteral("ad."), QStringLiteral("ADET") },
        { QStringLiteral("mt"), QStringLiteral("MT") },
        { QStringLiteral("m"), QStringLiteral("MT") },
        { QStringLiteral("metre"), QStringLiteral("MT") },
        { QStringLiteral("kg"), QStringLiteral("KG") },
        { QStringLiteral("kutu"), QStringLiteral("KUTU") },
        { QStringLiteral("rulo"), QStringLiteral("RULO") },
        { QStringLiteral("lt"), QStringLiteral("LT") },
    };
    return units.value(folded(written));
}

// The cells of a line as the page sets them apart: a column's gap is two
// spaces or more as the page is read (DevPdfReader); each cell with its
// words one space apart.
QStringList cellsOf(const QString &line)
{
    QStringList cells;
    QString cell;
    int spaces = 0;
    const auto end = [&cells, &cell] {
        if (!cell.isEmpty())
            cells << cell;
        cell.clear();
    };
    // A run of spaces is judged when the next character comes: "NYA 3x2,5   Adet" has one space,
    // which joins, and then three, which close the cell, giving "NYA 3x2,5" and "Adet". Leading
    // spaces make no empty cell, as end() drops one, and trailing spaces are not judged at all.
    for (const QChar c : line) {
        if (c.isSpace()) {
            ++spaces;
            continue;
        }
        if (spaces >= 2)
            end();
        else if (spaces == 1 && !cell.isEmpty())
            cell += QLatin1Char(' ');
        spaces = 0;
        cell += c;
    }
    end();
    return cells;
}

// A missing price goes out as null, so that whoever reads the plan or the entry can tell it from a
// price of zero.
QJsonValue priceValue(const QString &price)
{
    return price.isEmpty() ? QJsonValue() : QJsonValue(price);
}

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

void DevCatalogImports::load(
    const DevFixtures &fixtures, DevServerPhotos *photos, DevPreviewBudget *previews)
{
    m_fixtures = fixtures;
    m_photos = photos;
    // The old plans are taken out of the budget they were kept in, so this has to come before
    // m_previews is changed. On the first load m_order is empty and m_previews is not touched
    // before it is set.
    for (const QString &id : std::as_const(m_order))
        m_previews->forget(id);
    m_ownPreviews.clear();
    // A caller that shares no budget gets one of this object's own, so that keep() can rely on the
    // pointer.
    m_previews = previews ? previews : &m_ownPreviews;
    m_plans.clear();
    m_order.clear();
    m_importedFiles.clear();
}

// The routes whose path holds no id. The plan and apply routes hold one and are matched by pattern
// in answer().
QStringList DevCatalogImports::fixedRoutes()
{
    return { QStringLiteral("POST /api/v1/catalogs/imports/preview"),
        QStringLiteral("POST /api/v1/catalogs/imports/pdf"),
        QStringLiteral("POST /api/v1/catalogs/imports/xlsx"),
        QStringLiteral("POST /api/v1/catalogs/packages/preview") };
}

// Returns false and leaves the response alone when the request is none of its routes. That
// includes a plan or apply path whose id is not among the kept plans, so the caller is free to
// answer it in another way.
bool DevCatalogImports::answer(const FakeRequest &request, FakeResponse *response)
{
    static const QRegularExpression planPath(QStringLiteral("^/api/v1/catalogs/plans/([^/]+)$"));
    // In "/imports/xlsx/plan-xlsx-1/apply" the pattern first tries "imports" with the id "xlsx",
    // fails because "/apply" does not follow, and goes on to "imports/xlsx" with the id
    // "plan-xlsx-1".
    static const QRegularExpression applyPath(
        QStringLiteral("^/api/v1/catalogs/(imports|imports/xlsx|packages)/([^/]+)/apply$"));
    const bool post = request.method == "POST";
    QRegularExpressionMatch match;
    if (post && request.path == kCatalogs + QStringLiteral("/imports/preview")) {
        *response = previewJson(request);
    } else if (post && request.path == kCatalogs + QStringLiteral("/imports/pdf")) {
        *response = previewPdf(request);
    } else if (post && request.path == kCatalogs + QStringLiteral("/imports/xlsx")) {
        *response = previewWorkbook(request);
    } else if (post && request.path == kCatalogs + QStringLiteral("/packages/preview")) {
        *response = previewPackage(request);
    } else if (request.method == "GET" && (match = planPath.match(request.path)).hasMatch()
        && m_plans.contains(match.captured(1))) {
        *response = planPage(match.captured(1), request.queryValue(QStringLiteral("page")).toInt(),
            request.queryValue(QStringLiteral("page_size")).toInt());
    } else if (post && (match = applyPath.match(request.path)).hasMatch()
        && m_plans.contains(match.captured(2))) {
        *response = apply(match.captured(1), match.captured(2), request);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reading price lists

QString DevCatalogImports::decimalOf(const QString &written)
{
    // A comma marks the decimals, so the points beside it are grouping: "1.234,50" becomes
    // "1234.5000". Without a comma, points that stand before groups of three digits are grouping
    // too: "1.234" is 1234, while "12.50" stays twelve and a half. Text that cannot be read and
    // negative amounts give an empty string, which callers tell apart from a price of zero.
    QString digits = written.trimmed();
    digits.remove(QLatin1Char(' '));
    digits.remove(QChar(0x00A0));
    static const QRegularExpression thousands(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})+$"));
    if (digits.contains(QLatin1Char(','))) {
        digits.remove(QLatin1Char('.'));
        digits.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (thousands.match(digits).hasMatch()) {
        digits.remove(QLatin1Char('.'));
    }
    DevDecimal::Value value = 0;
    if (!DevDecimal::read(digits, &value, DevDecimal::kAmount) || value < 0)
        return {};
    return DevDecimal::format(value, 4);
}

// Works on a line from both ends: the code must begin its first cell, prices are taken off the
// right, then the unit, and what remains between them is the name. A line without a code may be a
// heading whose currencies serve the rows below it. Those currencies last until another heading
// names some, and no further than this call, which gets one page.
QList<DevCatalogImports::Row> DevCatalogImports::priceRows(const QStringList &lines, int page)
{
    // A code: letters, digits and joiners, with at least one digit.
    static const QRegularExpression code(
        QStringLiteral("^([\\p{L}0-9][\\p{L}0-9./_-]{2,})(?:\\s+(.+))?$"));
    static const QString currency(QStringLiteral("(\\$|€|£|₺|TL|USD|EUR|GBP|TRY)"));
    // A figure at the end of a cell: thousands grouped by points or spaces,
    // or none, and a currency before or after it.
    static const QRegularExpression price(QStringLiteral("(?:\\s|^)(?:") + currency
            + QStringLiteral("\\s*)?([0-9]{1,3}(?:[. ][0-9]{3})*(?:,[0-9]{1,4})?"
                             "|[0-9]+(?:[.,][0-9]{1,4})?)\\s*")
            + currency + QStringLiteral("?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression currencyCell(
        QRegularExpression::anchoredPattern(currency), QRegularExpression::CaseInsensitiveOption);
    // A heading's cell that names the currency of its column ("Fiyat (EUR)").
    static const QRegularExpression currencyHeading(
        QStringLiteral("(?:^|[\\s(/])") + currency + QStringLiteral("(?:$|[\\s)/])"),
        QRegularExpression::CaseInsensitiveOption);
    // Read on the text in small letters, the Turkish way.
    static const QRegularExpression ask(
        QStringLiteral("\\s*(fiyat sorunuz|sorunuz|teklif isteyiniz|-+)$"));
    static const QRegularExpression leaders(QStringLiteral("\\s*(?:\\.{3,}|…+|·{2,})\\s*"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    // A plain count such as "200". Found before a unit word it marks a pack size, which stays in
    // the name.
    static const QRegularExpression figure(QStringLiteral("^[0-9]+(?:[.,][0-9]+)?$"));
    // The currencies of the price columns the last heading named, from the
    // right: the last price column's first.
    QStringList headingCurrencies;
    QList<Row> rows;
    for (const QString &line : lines) {
        const QStringList columns = cellsOf(line);
        if (columns.isEmpty())
            continue;
        // A code has at least three characters and, by the next check, a digit: "Kablo" at the
        // start of a line makes it a heading, "NYA-25" makes it a row.
        const QRegularExpressionMatch coded = code.match(columns.first());
        if (!coded.hasMatch() || !coded.captured(1).contains(digit)) {
            // A heading: the currencies of its last columns, when it names
            // them.
            QStringList named;
            // Goes from the right and stops at the first column that names no currency; the first
            // column is not looked at. "Kod   Ad   Liste (USD)   Net (TL)" gives TRY, then USD.
            for (qsizetype c = columns.size() - 1; c > 0; --c) {
                const QRegularExpressionMatch mark = currencyHeading.match(columns.at(c));
                if (!mark.hasMatch())
                    break;
                named << currencyOf(mark.captured(1));
            }
            // A heading that names no currency, such as a section title between rows, leaves the
            // earlier ones in force.
            if (!named.isEmpty())
                headingCurrencies = named;
            continue;
        }
        // The cells after the code, leaders ("……") left out.
        QStringList cells;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // The first column gives what follows the code in the same cell, which may be nothing;
            // the others are taken whole.
            QString cell = c == 0 ? coded.captured(2) : columns.at(c);
            if (cell.contains(QLatin1String("...")) || cell.contains(QChar(0x2026))
                || cell.contains(QChar(0x00B7)))
                cell = cell.replace(leaders, QStringLiteral(" ")).simplified();
            if (!cell.isEmpty() && cell != QStringLiteral("·"))
                cells << cell;
        }
        Row row;
        row.code = coded.captured(1).toUpper();
        row.page = page;
        row.evidence = line.trimmed();
        // The price columns at the end of the line, each a cell of its own
        // with its currency (written beside it, in a column of its own after
        // it, or named by the heading over its column), the last first.
        struct Priced
        {
            QString figure;
            QString currency;
        };
        QList<Priced> priced;
        QString columnCurrency;
        // One cell is held back for the name. A line with a single cell after its code therefore
        // goes to the branch below that looks for a price inside the cell.
        while (cells.size() > 1) {
            const QString &last = cells.last();
            // A cell that is just a currency belongs to the figure on its left, so it is held for
            // the next turn: the cells "145,00" and "USD" make one price of 145,00 in USD. A
            // second currency cell before any figure is no price, and the loop ends there.
            if (columnCurrency.isEmpty() && currencyCell.match(last).hasMatch()) {
                columnCurrency = currencyOf(last);
                cells.removeLast();
                continue;
            }
            const QRegularExpressionMatch whole = price.match(last);
            // The figure has to fill the cell. Words before it mean that this is the name with a
            // number at its end, not a price column.
            if (!whole.hasMatch() || !last.left(whole.capturedStart()).trimmed().isEmpty())
                break;
            // The currency is looked for beside the figure first, then in the column after it,
            // then in the heading.
            QString written
                = currencyOf(whole.captured(1).isEmpty() ? whole.captured(3) : whole.captured(1));
            if (written.isEmpty())
                written = columnCurrency;
            // Both lists run from the right, so the number of prices already taken is the place of
            // this column in the heading: after one price, headingCurrencies.at(1) is the second
            // column from the end.
            if (written.isEmpty() && priced.size() < headingCurrencies.size())
                written = headingCurrencies.at(priced.size());
            // Before the last price, only a figure that reads as a price (in
            // a currency, or with its kuruş) is another price column: a
            // count ("100") there is the name's, as a pack size is.
            if (!priced.isEmpty() && written.isEmpty()
                && !whole.captured(2).contains(QLatin1Char(',')))
                break;
            priced.append({ whole.captured(2), written });
            columnCurrency.clear();
            cells.removeLast();
        }
        if (!columnCurrency.isEmpty()) {
            // A currency with no price of its own before it: left where it was.
            cells << columnCurrency;
        }
        if (priced.size() > 1) {
            // Several prices, each in its column: which one the catalog
            // keeps is the person's to say. The row waits for a look, its
            // name whole.
            QStringList shown;
            // The prices were taken from the right; going backwards shows them in the order they
            // have on the page.
            for (qsizetype i = priced.size() - 1; i >= 0; --i)
                shown << (DevPricing::turkishAmount(
                              DevDecimal::parse(decimalOf(priced.at(i).figure)))
                    + QLatin1Char(' ')
                    + (priced.at(i).currency.isEmpty() ? QStringLiteral("(para birimi yok)")
                                                       : priced.at(i).currency));
            row.priceUnclear = true;
            // The last one taken is the leftmost price column, and its currency is kept for the
            // person to start from. The price itself stays empty, and priceUnclear keeps settle()
            // from also warning that the source has none.
            row.currency = priced.constLast().currency;
            row.warnings << QStringLiteral("Satırda birden çok fiyat sütunu var (%1); "
                                           "alınacak fiyatı kaynaktan kontrol edip girin.")
                                .arg(shown.join(QStringLiteral(" · ")));
        } else if (priced.size() == 1) {
            row.price = decimalOf(priced.constFirst().figure);
            row.currency = priced.constFirst().currency;
        } else {
            // A code with nothing after it is no product row.
            if (cells.isEmpty())
                continue;
            QString last = cells.takeLast();
            const QRegularExpressionMatch inCell = price.match(last);
            // A currency beside the figure settles that it is a price, and the search for a
            // sentence in its place is left out.
            const bool marked = inCell.hasMatch()
                && (!inCell.captured(1).isEmpty() || !inCell.captured(3).isEmpty());
            const QRegularExpressionMatch asked
                = marked ? QRegularExpressionMatch() : ask.match(DevListQuery::lower(last));
            if (marked || (inCell.hasMatch() && !asked.hasMatch())) {
                row.currency = currencyOf(
                    inCell.captured(1).isEmpty() ? inCell.captured(3) : inCell.captured(1));
                if (row.currency.isEmpty() && !headingCurrencies.isEmpty())
                    row.currency = headingCurrencies.constFirst();
                const QString written = inCell.captured(2);
                const QString before = last.left(inCell.capturedStart()).trimmed();
                // A cell such as "Kablo 145,00" gives the name "Kablo" and the price 145,00. A
                // cell of figures alone, "1 106,92", has no name to run into, so it is read whole
                // as 1106,92.
                if (before.isEmpty() || !written.contains(QLatin1Char(' '))) {
                    // A figure that cannot go on to the text before it: the
                    // price.
                    row.price = decimalOf(written);
                    last = before;
                } else {
                    // A figure grouped by spaces right after the name's
                    // words: its first groups may end the name ("… paket
                    // 100 145,00") or begin the price ("1 106,92"). The page
                    // does not say which: the name keeps every figure but
                    // the last group, and the price waits for a person.
                    row.priceUnclear = true;
                    row.warnings << QStringLiteral(
                        "Fiyat sütunu adın sonundaki sayıdan ayırt edilemedi (\"%1\"); fiyatı "
                        "kaynaktan kontrol edip girin.")
                                        .arg(last.mid(inCell.capturedStart()).trimmed());
                    // "Kablo paket 100 145,00" keeps the name "Kablo paket 100"; the warning above
                    // shows "100 145,00" for the person to decide.
                    last = before + QLatin1Char(' ') + written.section(QLatin1Char(' '), 0, -2);
                }
            } else if (asked.hasMatch()) {
                // The source asks the buyer to enquire, or shows dashes: the line is still a
                // product. It is kept without a price, and settle() adds the warning for that.
                last = last.left(asked.capturedStart()).trimmed();
            } else {
                // No price, no sentence in its place: a heading or a note.
                continue;
            }
            if (!last.isEmpty())
                cells << last;
        }
        // A unit in a column of its own, or as the name's last word; a
        // count before that word is the pack's size ("200 adet"), which is
        // no unit of the row.
        if (cells.size() > 1 && !unitOf(cells.last()).isEmpty()) {
            // The unit cell is taken when another cell remains to be the name.
            row.unitCode = unitOf(cells.takeLast());
        } else if (!cells.isEmpty()) {
            QStringList words = cells.last().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // "NYM kablo mt" becomes "NYM kablo" in MT, while "Vida 200 adet" stays whole because
            // a figure comes before the unit word. A name of one word is left alone, or nothing
            // would remain of it.
            if (words.size() > 1 && !unitOf(words.last()).isEmpty()
                && !figure.match(words.at(words.size() - 2)).hasMatch()) {
                row.unitCode = unitOf(words.takeLast());
                cells.last() = words.join(QLatin1Char(' '));
            }
        }
        row.name = cells.join(QLatin1Char(' ')).simplified();
        if (row.name.isEmpty())
            continue;
        rows.append(std::move(row));
    }
    return rows;
}

QJsonObject DevCatalogImports::manufacturer(const QString &code) const
{
    for (const QJsonValue &value : m_fixtures.rows(kCatalogs + QStringLiteral("/manufacturers"))) {
        // An empty code finds no manufacturer; without that check it would find one that has no
        // code of its own.
        if (text(value.toObject(), QStringLiteral("code")).compare(code, Qt::CaseInsensitive) == 0
            && !code.isEmpty())
            return value.toObject();
    }
    return {};
}

QJsonObject DevCatalogImports::currentCatalog(const QString &manufacturerId) const
{
    // The list holds the newest first.
    for (const QJsonValue &value : m_fixtures.rows(kCatalogs)) {
        // A workbook's source has no manufacturer id, and neither has a catalog stored from one.
        // Without the check for an empty id, such a source would take another supplier's catalog
        // as the one it follows.
        if (text(value.toObject(), QStringLiteral("manufacturer_id")) == manufacturerId
            && !manufacturerId.isEmpty())
            return value.toObject();
    }
    return {};
}

QJsonArray DevCatalogImports::entriesOf(const QString &catalogId) const
{
    return catalogId.isEmpty()
        ? QJsonArray()
        : m_fixtures.rows(kCatalogs + QLatin1Char('/') + catalogId + QStringLiteral("/entries"));
}

QString DevCatalogImports::unitId(const QString &code) const
{
    return unitIn(m_fixtures.rows(kApi + QStringLiteral("/units")), code);
}

QString DevCatalogImports::categoryId(const QString &name) const
{
    return text(categoryIn(m_fixtures.rows(kApi + QStringLiteral("/lookups/categories")), name),
        QStringLiteral("id"));
}

// The rows of a catalog JSON file: its manufacturer, its title, and its
// "items" with their codes, names and prices as text.
bool DevCatalogImports::sourceOf(
    const QJsonObject &catalog, Source *source, FakeResponse *refusal) const
{
    // The manufacturer comes first, so a catalog wrong in both is told of its manufacturer.
    // previewJson() keeps to the same order.
    return manufacturerOf(catalog, source, refusal) && rowsOf(catalog, &source->rows, refusal);
}

// The rows stay with the request under "catalog-rows", where prepare() has them read ahead and
// previewJson() picks them up. They are read from the body alone and need nothing from the store,
// so keep lookups in the store out of this step. A refusal is kept along with them and given
// later.
DevCatalogImports::ReadRows DevCatalogImports::readRows(const FakeRequest &request)
{
    return request
        .derived("catalog-rows",
            [&request] {
                const QJsonObject catalog = request.json().toObject();
                ReadRows read;
                read.read = rowsOf(catalog, &read.rows, &read.refusal);
                if (read.read)
                    settle(&read.rows, priceBasisOf(catalog));
                return QVariant::fromValue(read);
            })
        .value<ReadRows>();
}

QString DevCatalogImports::priceBasisOf(const QJsonObject &catalog)
{
    // A file that does not say whether its prices hold the tax counts as UNKNOWN, for which
    // settle() adds a warning to each kept row.
    return catalog.value(QStringLiteral("price_basis")).toString(QStringLiteral("UNKNOWN"));
}

void DevCatalogImports::prepare(const FakeRequest &request)
{
    // The result is not used here, since the request holds it. Without this call previewJson()
    // reads the rows itself, with the same outcome.
    if (request.method == "POST" && request.path == kCatalogs + QStringLiteral("/imports/preview"))
        readRows(request);
}

bool DevCatalogImports::manufacturerOf(
    const QJsonObject &catalog, Source *source, FakeResponse *refusal) const
{
    source->manufacturer = manufacturer(text(catalog, QStringLiteral("manufacturer_code")));
    if (source->manufacturer.isEmpty()) {
        *refusal = refused(text(catalog, QStringLiteral("manufacturer_code")).isEmpty()
                ? QStringLiteral("Katalog dosyasında üretici kodu (manufacturer_code) yok.")
                : QStringLiteral("%1 kodlu üretici tanımlı değil; önce üreticiyi ekleyin.")
                      .arg(text(catalog, QStringLiteral("manufacturer_code"))),
            QStringLiteral("manufacturer_code"));
        return false;
    }
    source->title = text(catalog, QStringLiteral("title"));
    source->priceBasis = priceBasisOf(catalog);
    return true;
}

// The first item that cannot be taken refuses the whole file, and `rows` may by then hold the
// items before it. Messages count from one and keys from zero: an unreadable price in the third
// item is told as row 3 under the key "items.2.unit_price".
bool DevCatalogImports::rowsOf(const QJsonObject &catalog, QList<Row> *rows, FakeResponse *refusal)
{
    const QString currency
        = catalog.value(QStringLiteral("currency")).toString(QStringLiteral("TRY"));
    const QJsonArray items = catalog.value(QStringLiteral("items")).toArray();
    if (items.isEmpty()) {
        *refusal = refused(
            QStringLiteral("Katalog dosyasında ürün satırı (items) yok."), QStringLiteral("items"));
        return false;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        Row row;
        row.code = text(item, QStringLiteral("manufacturer_code")).trimmed().toUpper();
        row.name = text(item, QStringLiteral("name")).simplified();
        row.category = text(item, QStringLiteral("category")).simplified();
        // An item's own currency goes before the file's, and a file that names none counts as TRY.
        row.currency = item.value(QStringLiteral("currency")).toString(currency);
        row.unitCode = text(item, QStringLiteral("unit_code")).toUpper();
        row.page = item.value(QStringLiteral("page")).toInt();
        row.evidence = QStringLiteral("JSON satırı %1").arg(i + 1);
        const auto field = [i] { return QStringLiteral("items.%1.").arg(i); };
        if (row.code.isEmpty() || row.name.isEmpty()) {
            *refusal = refused(QStringLiteral("%1. satırda ürün kodu veya adı boş.").arg(i + 1),
                field()
                    + (row.code.isEmpty() ? QStringLiteral("manufacturer_code")
                                          : QStringLiteral("name")));
            return false;
        }
        // Only a price written as text is read. A number, a null or a missing key leaves the row
        // without a price and does not refuse it.
        if (item.value(QStringLiteral("unit_price")).isString()) {
            row.price = decimalOf(text(item, QStringLiteral("unit_price")));
            if (row.price.isEmpty()) {
                *refusal = refused(QStringLiteral("%1. satırın fiyatı okunamadı.").arg(i + 1),
                    field() + QStringLiteral("unit_price"));
                return false;
            }
        }
        if (!currencies().contains(row.currency)) {
            *refusal = refused(QStringLiteral("%1. satırın para birimi geçersiz.").arg(i + 1),
                field() + QStringLiteral("currency"));
            return false;
        }
        rows->append(row);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Previews

// The plan of a manufacturer's price list: its rows compared with the
// manufacturer's current catalog.
void DevCatalogImports::settle(QList<Row> *rows, const QString &priceBasis)
{
    // A code twice: the first row is kept, and says so.
    QHash<QString, qsizetype> seen;
    // Holds each code's place in `kept`, not in `rows`: the two drift apart as soon as a repeated
    // row is dropped.
    seen.reserve(rows->size());
    QList<Row> kept;
    kept.reserve(rows->size());
    for (Row &row : *rows) {
        const auto first = seen.constFind(row.code);
        if (first != seen.cend()) {
            QStringList &warnings = kept[*first].warnings;
            const QString twice
                = QStringLiteral("Kod dosyada birden çok kez geçiyor; ilk satır alındı.");
            // A code that comes a third time adds no second copy of the warning.
            if (!warnings.contains(twice))
                warnings << twice;
            continue;
        }
        seen.insert(row.code, kept.size());
        kept.append(std::move(row));
    }
    for (Row &row : kept) {
        if (row.price.isEmpty() && !row.priceUnclear)
            row.warnings << QStringLiteral("Kaynakta fiyat yok.");
        // A row without a currency takes TRY. The warning about it is added when there is a price,
        // or an unclear one, that the guess could make wrong.
        if (row.currency.isEmpty()) {
            row.currency = QStringLiteral("TRY");
            if (!row.price.isEmpty() || row.priceUnclear)
                row.warnings << QStringLiteral("Kaynakta para birimi yok; TRY kabul edildi.");
        }
        if (row.unitCode.isEmpty())
            row.warnings << QStringLiteral(
                "Kaynakta birim belirtilmemiş; koli mi adet mi kontrol edin.");
        if (priceBasis == QLatin1String("UNKNOWN"))
            row.warnings << QStringLiteral("Fiyatın KDV dahil mi hariç mi olduğu bilinmiyor.");
    }
    *rows = std::move(kept);
}

// Compares the rows with the manufacturer's current catalog and keeps them as an import plan.
// Nothing is written to the catalogs or products here: the counts say what applying would do to
// the store as it stands now.
FakeResponse DevCatalogImports::keepImport(Source source, const QJsonObject &body)
{
    // Rows read by readRows() are settled already. Going over them again would put their warnings
    // in twice.
    if (!source.settled)
        settle(&source.rows, source.priceBasis);
    const QString manufacturerId = text(source.manufacturer, QStringLiteral("id"));
    QHash<QString, QJsonObject> current;
    for (const QJsonValue &entry :
        entriesOf(text(currentCatalog(manufacturerId), QStringLiteral("id"))))
        current.insert(text(entry.toObject(), QStringLiteral("manufacturer_code")).toUpper(),
            entry.toObject());
    // Read when cards are to be opened; otherwise nothing asks for them.
    const QSet<QString> stocked = source.createProducts ? stockCodes() : QSet<QString>();
    // With 100 codes in the current catalog and 90 rows of which 15 are new, 75 rows met a current
    // code, so 25 of its codes are absent from the new list.
    int fresh = 0;
    int changed = 0;
    int cards = 0;
    int review = 0;
    for (Row &row : source.rows) {
        row.change = QStringLiteral("SAME");
        const auto old = current.constFind(row.code);
        if (old == current.cend()) {
            row.change = QStringLiteral("NEW");
            ++fresh;
            // A new code that a product already carries is linked to that product when the plan is
            // applied, so it is not counted as a new card.
            if (source.createProducts && !stocked.contains(row.code.toCaseFolded()))
                ++cards;
        } else {
            // Written to four places like the row's price, so that "12.5" and "12.5000" are the
            // same price. An entry without a price gives an empty string, which equals that of a
            // row without one.
            const QString oldPrice = old->value(QStringLiteral("unit_price")).isString()
                ? DevDecimal::format(DevDecimal::parse(text(*old, QStringLiteral("unit_price"))), 4)
                : QString();
            // Names are compared folded: a list that changes just the case or the spacing of a
            // name does not count as changed.
            if (oldPrice != row.price || text(*old, QStringLiteral("currency")) != row.currency
                || folded(text(*old, QStringLiteral("name"))) != folded(row.name)) {
                row.change = QStringLiteral("CHANGED");
                ++changed;
            }
        }
        review += !row.warnings.isEmpty();
    }
    // Each code once in the rows: the current ones not met are absent.
    const int absent = int(current.size()) - (int(source.rows.size()) - fresh);
    Plan plan;
    // Its items are made from its rows a page at a time.
    plan.rowItems = true;
    plan.plan = QJsonObject { { QStringLiteral("kind"), QStringLiteral("IMPORT") },
        { QStringLiteral("review_count"), review }, { QStringLiteral("error_count"), 0 },
        { QStringLiteral("parameters"),
            QJsonObject { { QStringLiteral("title"),
                              source.title.isEmpty() ? source.filename : source.title },
                { QStringLiteral("manufacturer_code"),
                    source.manufacturer.value(QStringLiteral("code")) },
                { QStringLiteral("manufacturer_name"),
                    source.manufacturer.value(QStringLiteral("name")) },
                { QStringLiteral("filename"), source.filename },
                { QStringLiteral("price_basis"), source.priceBasis },
                { QStringLiteral("new_products"), cards },
                { QStringLiteral("comparison"),
                    QJsonObject { { QStringLiteral("new"), fresh },
                        { QStringLiteral("changed"), changed },
                        { QStringLiteral("absent"), absent } } } } } };
    // The source is moved, not copied, so this stays below the parameters that still read its
    // title, its file name and its manufacturer.
    plan.sources.append(std::move(source));
    const QJsonObject page
        = keep(std::move(plan), body, body.value(QStringLiteral("page_size")).toInt());
    return FakeResponse::json(page);
}

// A row as the preview shows it. The evidence is not shown; it goes into the catalog entry when
// the plan is applied.
QJsonObject DevCatalogImports::importItem(const Row &row)
{
    return QJsonObject { { QStringLiteral("manufacturer_code"), row.code },
        { QStringLiteral("name"), row.name }, { QStringLiteral("category"), row.category },
        { QStringLiteral("unit_price"), priceValue(row.price) },
        { QStringLiteral("currency"), row.currency },
        { QStringLiteral("unit_code"),
            row.unitCode.isEmpty() ? QJsonValue() : QJsonValue(row.unitCode) },
        { QStringLiteral("page"), row.page }, { QStringLiteral("change"), row.change },
        { QStringLiteral("warnings"), strings(row.warnings) } };
}

// Goes over the rows' fields directly instead of writing them out as JSON first. The change of a
// row is hashed too, so the same file previewed against a different current catalog can give
// another hash.
QString DevCatalogImports::rowsHash(const QList<Row> &rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    chunk.reserve(70000);
    const auto add = [&chunk](QStringView field) {
        chunk.append(QByteArrayView(reinterpret_cast<const char *>(field.utf16()),
            field.size() * qsizetype(sizeof(char16_t))));
        // A separator no text holds: fields are told apart however they split.
        chunk.append("\0\0", 2);
    };
    // The same warnings stand on most rows: each is hashed once, and a row
    // names it by its number.
    QHash<QString, int> warnings;
    QStringList told;
    // For rows with the warnings A, then A and B, the numbers hashed are 0, then 0 and 1, and the
    // texts of A and B go in once after the rows. The texts have to follow, or different warnings
    // with the same numbers would hash alike.
    for (const Row &row : rows) {
        for (const QString *field : { &row.code, &row.name, &row.category, &row.price,
                 &row.currency, &row.unitCode, &row.change })
            add(*field);
        chunk.append(reinterpret_cast<const char *>(&row.page), sizeof(row.page));
        for (const QString &warning : row.warnings) {
            auto known = warnings.constFind(warning);
            if (known == warnings.cend()) {
                known = warnings.insert(warning, int(told.size()));
                told << warning;
            }
            const int number = *known;
            chunk.append(reinterpret_cast<const char *>(&number), sizeof(number));
        }
        chunk.append('\n');
        // Handed to the hash in pieces of 64 KiB and a little more; the rest goes in after the
        // loop. The buffer was reserved somewhat larger, so that the row which passes the mark
        // seldom makes it grow.
        if (chunk.size() >= 65536) {
            hash.addData(chunk);
            chunk.resize(0);
        }
    }
    for (const QString &warning : std::as_const(told))
        add(warning);
    hash.addData(chunk);
    return QString::fromLatin1(hash.result().toHex());
}

FakeResponse DevCatalogImports::previewJson(const FakeRequest &request)
{
    const QJsonObject body = request.json().toObject();
    Source source;
    FakeResponse refusal;
    // Checked against the store as it is now, so it is not part of what is read ahead.
    if (!manufacturerOf(body, &source, &refusal))
        return refusal;
    // The rows follow from the file alone: a long file's were read apart,
    // and are taken from the request, to be changed here without a copy.
    ReadRows read = readRows(request);
    request.forget("catalog-rows");
    if (!read.read)
        return read.refusal;
    source.rows = std::move(read.rows);
    source.settled = true;
    // The JSON arrives as a request body and brings no file name: the title stands in for it.
    source.filename = source.title;
    // Cards are opened for new codes unless the client says otherwise.
    source.createProducts = body.value(QStringLiteral("create_products")).toBool(true);
    return keepImport(std::move(source), body);
}

// The settings come in the query, as the body is the PDF itself. They are checked before the file
// is read, so a wrong setting is told without reading any page.
FakeResponse DevCatalogImports::previewPdf(const FakeRequest &request)
{
    Source source;
    source.manufacturer = manufacturer(request.queryValue(QStringLiteral("manufacturer_code")));
    if (source.manufacturer.isEmpty())
        return refused(
            QStringLiteral("PDF'nin üreticisini seçin."), QStringLiteral("manufacturer_code"));
    source.priceBasis = request.queryValue(QStringLiteral("price_basis"));
    if (!QStringList { QStringLiteral("UNKNOWN"), QStringLiteral("NET"), QStringLiteral("GROSS") }
             .contains(source.priceBasis))
        return refused(QStringLiteral("Fiyat tabanı UNKNOWN, NET veya GROSS olmalı."),
            QStringLiteral("price_basis"));
    const QString unit = request.queryValue(QStringLiteral("default_unit_code"));
    if (!unit.isEmpty() && unitId(unit).isEmpty())
        return refused(QStringLiteral("%1 kodlu birim tanımlı değil.").arg(unit),
            QStringLiteral("default_unit_code"));
    source.filename = request.queryValue(QStringLiteral("filename"));
    QList<QStringList> pages;
    QString error;
    if (!DevPdfReader::pages(request.body, &pages, &error))
        return FakeResponse::error(422, error, { QStringLiteral("file") });
    for (int p = 0; p < pages.size(); ++p) {
        QList<Row> rows = priceRows(pages.at(p), p + 1);
        // The title: the first line of the first page that is no row.
        if (p == 0) {
            // A row keeps its trimmed line as evidence, so a line of the page is known to be a row
            // when its trimmed text is found here.
            QSet<QString> read;
            for (const Row &row : std::as_const(rows))
                read.insert(row.evidence);
            for (const QString &line : pages.at(p)) {
                if (!line.trimmed().isEmpty() && !read.contains(line.trimmed())) {
                    source.title = line.simplified();
                    break;
                }
            }
        }
        // The default unit fills the rows that name none. It goes in before keepImport() settles
        // the rows, which is why those rows then carry no warning about a missing unit.
        for (Row &row : rows) {
            if (row.unitCode.isEmpty())
                row.unitCode = unit.toUpper();
        }
        if (source.rows.isEmpty())
            source.rows = std::move(rows);
        else
            source.rows += std::move(rows);
    }
    if (source.rows.isEmpty())
        return FakeResponse::error(422,
            QStringLiteral("PDF'de okunabilen fiyat satırı yok. Metinli PDF gerekir; taranmış "
                           "sayfalar okunmaz."),
            { QStringLiteral("file") });
    // The file's hash and the settings stand in for a JSON body, so the plan's hash changes when
    // either of them does.
    QJsonObject body;
    body.insert(QStringLiteral("file"), hashOf(request.body));
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        body.insert(key, value);
    return keepImport(std::move(source), body);
}

FakeResponse DevCatalogImports::previewPackage(const FakeRequest &request)
{
    // The directory first: a photo is unpacked only once its header, and
    // its length against its pixels, allow it.
    QList<DevZip::Item> archived;
    QString error;
    if (!DevZip::directory(request.body, &archived, &error))
        return FakeResponse::error(422, error, { QStringLiteral("file") });
    const auto damaged = [](const QString &name) {
        return FakeResponse::error(422,
            QStringLiteral("%1: ZIP içindeki dosya bozuk veya açılamadı.").arg(name),
            { QStringLiteral("file") });
    };
    QByteArray manifest;
    QMap<QString, DevZip::Item> pictures; // "MANUFACTURER/CODE" → picture
    for (const DevZip::Item &item : std::as_const(archived)) {
        if (item.name == QLatin1String("catalog.json")
            && !DevZip::unpack(request.body, item, &manifest))
            return damaged(item.name);
        // "photos/abc/x-12.jpg" is filed under "ABC/X-12", in capitals like the codes it is
        // matched with. Just the last extension is cut: "x.12.jpg" gives "X.12". Of two pictures
        // with the same key, the later in the archive is kept.
        const QStringList parts = item.name.split(QLatin1Char('/'));
        if (parts.size() == 3 && parts.at(0) == QLatin1String("photos"))
            pictures.insert(parts.at(1).toUpper() + QLatin1Char('/')
                    + parts.at(2).section(QLatin1Char('.'), 0, -2).toUpper(),
                item);
    }
    QJsonParseError parse {};
    const QJsonObject package = QJsonDocument::fromJson(manifest, &parse).object();
    const QJsonArray catalogs = package.value(QStringLiteral("catalogs")).toArray();
    if (manifest.isEmpty() || parse.error != QJsonParseError::NoError || catalogs.isEmpty())
        return FakeResponse::error(422,
            QStringLiteral("Katalog paketinde catalog.json veya içinde katalog yok."),
            { QStringLiteral("file") });
    Plan plan;
    QJsonArray items;
    int products = 0;
    int matched = 0;
    // The package's PNG and WebP photos were turned into JPEG before it
    // was carried out (DevServerPhotos::prepare).
    qint64 convertible = DevServerPhotos::ConvertedPixels;
    const DevServerPhotos::Conversions prepared = DevServerPhotos::preparedOf(request);
    for (qsizetype i = 0; i < catalogs.size(); ++i) {
        Source source;
        FakeResponse refusal;
        // One catalog that cannot be read refuses the whole package. No plan has been kept by
        // then, so there is nothing to undo.
        if (!sourceOf(catalogs.at(i).toObject(), &source, &refusal))
            return refusal;
        source.filename = request.queryValue(QStringLiteral("filename"));
        if (source.filename.isEmpty())
            source.filename = source.title;
        const QString code = text(source.manufacturer, QStringLiteral("code")).toUpper();
        QStringList warnings;
        int awaiting = 0;
        QSet<QString> codes;
        for (const Row &row : std::as_const(source.rows)) {
            awaiting += row.price.isEmpty();
            codes.insert(row.code);
        }
        if (awaiting > 0)
            warnings << QStringLiteral("%1 satır fiyat bekliyor").arg(awaiting);
        int strays = 0;
        int unread = 0;
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
            // The slash belongs to the prefix: without it the manufacturer "AB" would also take
            // the pictures of "ABC". A picture under a manufacturer that the package has no
            // catalog of is not counted as a stray either.
            if (!it.key().startsWith(code + QLatin1Char('/')))
                continue;
            const QString photoCode = it.key().mid(code.size() + 1);
            if (!codes.contains(photoCode)) {
                ++strays;
                continue;
            }
            QByteArray bytes;
            if (!DevZip::unpack(request.body, it.value(), &bytes, DevServerPhotos::HeaderBytes))
                return damaged(it.value().name);
            // The start of the photo is weighed against its full length in the archive. One that
            // fails is counted and left out, while a damaged entry refuses the package.
            if (!DevServerPhotos::plausible(bytes, it.value().size)) {
                ++unread;
                continue;
            }
            // A photo no longer than the header part is whole already and is not unpacked a second
            // time.
            if (bytes.size() < it.value().size && !DevZip::unpack(request.body, it.value(), &bytes))
                return damaged(it.value().name);
            const QByteArray photo = DevServerPhotos::kept(bytes, prepared, &convertible);
            if (photo.isEmpty()) {
                ++unread;
                continue;
            }
            source.photos.insert(photoCode, photo);
            ++matched;
        }
        if (strays > 0)
            warnings << QStringLiteral("%1 görsel hiçbir ürün koduyla eşleşmedi").arg(strays);
        if (unread > 0)
            warnings << QStringLiteral("%1 görsel alınamadı: okunamıyor veya fotoğraf "
                                       "sınırlarını aşıyor")
                            .arg(unread);
        products += int(source.rows.size());
        // One item stands for one catalog here, not for one product: the rows and photos wait in
        // the plan's sources until it is applied.
        items.append(QJsonObject {
            { QStringLiteral("name"), source.manufacturer.value(QStringLiteral("name")) },
            { QStringLiteral("manufacturer_code"), code },
            { QStringLiteral("products"), int(source.rows.size()) },
            { QStringLiteral("title"), source.title },
            { QStringLiteral("warnings"), strings(warnings) } });
        plan.sources.append(source);
    }
    plan.plan = QJsonObject { { QStringLiteral("kind"), QStringLiteral("CATALOG_PACKAGE") },
        { QStringLiteral("items"), items }, { QStringLiteral("error_count"), 0 },
        { QStringLiteral("review_count"), 0 },
        { QStringLiteral("parameters"),
            QJsonObject { { QStringLiteral("version"),
                              package.value(QStringLiteral("version")).toVariant().toString() },
                { QStringLiteral("products"), products },
                { QStringLiteral("photos"), matched } } } };
    // The upload is marked by its hash; keep() adds the items to what is hashed.
    QJsonObject body { { QStringLiteral("file"), hashOf(request.body) } };
    return FakeResponse::json(keep(plan, body, 0));
}

// ---------------------------------------------------------------------------
// Supplier workbooks

namespace {

// The column of each key, found by the headings of the first row.
QHash<QString, int> columnsOf(const QStringList &headings)
{
    static const QList<QPair<QString, QStringList>> names {
        { QStringLiteral("supplier"), { QStringLiteral("tedarikçi"), QStringLiteral("supplier") } },
        { QStringLiteral("manufacturer_code"),
            { QStringLiteral("ürün kodu"), QStringLiteral("üretici kodu"), QStringLiteral("kod"),
                QStringLiteral("manufacturer_code") } },
        { QStringLiteral("name"),
            { QStringLiteral("ürün adı"), QStringLiteral("ürün"), QStringLiteral("name") } },
        { QStringLiteral("category"),
            { QStringLiteral("kategori"), QStringLiteral("ortak kategori"),
                QStringLiteral("category") } },
        { QStringLiteral("unit_price"),
            { QStringLiteral("fiyat"), QStringLiteral("kaynak fiyat"),
                QStringLiteral("birim fiyat"), QStringLiteral("unit_price") } },
        { QStringLiteral("currency"),
            { QStringLiteral("döviz"), QStringLiteral("para birimi"),
                QStringLiteral("currency") } },
        { QStringLiteral("unit_code"), { QStringLiteral("birim"), QStringLiteral("unit_code") } },
        { QStringLiteral("source_record_key"),
            { QStringLiteral("kaynak anahtarı"), QStringLiteral("tekil anahtar"),
                QStringLiteral("source_record_key") } },
        { QStringLiteral("package_count"),
            { QStringLiteral("paket adedi"), QStringLiteral("package_count") } },
        { QStringLiteral("box_count"),
            { QStringLiteral("koli adedi"), QStringLiteral("kutu adedi"),
                QStringLiteral("box_count") } },
        { QStringLiteral("review_note"),
            { QStringLiteral("not"), QStringLiteral("kaynak notu"),
                QStringLiteral("review_note") } },
    };
    QHash<QString, int> columns;
    // Columns are read from the left and a key keeps the first column found for it: with both
    // "Fiyat" and "Birim fiyat" in the sheet, the one further left gives the price. Headings that
    // match nothing are passed over.
    for (int c = 0; c < headings.size(); ++c) {
        const QString heading = folded(headings.at(c));
        for (const auto &[key, accepted] : names) {
            for (const QString &name : accepted) {
                if (heading == folded(name) && !columns.contains(key))
                    columns.insert(key, c);
            }
        }
    }
    return columns;
}

} // namespace

// Goes through the sheet twice: first to see where each code stands, then to judge the rows. A
// missing column, an unreadable file or too many rows refuse the upload; a fault in one row is
// noted on its item, and the other rows can still be applied.
FakeResponse DevCatalogImports::previewWorkbook(const FakeRequest &request)
{
    const QString mode = request.queryValue(QStringLiteral("mode"));
    if (mode != QLatin1String("CATALOG") && mode != QLatin1String("PRICES"))
        return refused(
            QStringLiteral("Aktarım türü CATALOG veya PRICES olmalı."), QStringLiteral("mode"));
    QList<DevXlsx::Row> sheet;
    QString error;
    // Measured before the sheet is opened, so a file past the limit costs no unpacking.
    if (request.body.size() > kWorkbookBytes)
        return FakeResponse::error(422,
            QStringLiteral("Tedarikçi Excel dosyası en fazla 10 MB olabilir."),
            { QStringLiteral("file") });
    // The heading and one row past the limit are read, and no more.
    if (!DevXlsx::sheet(request.body, &sheet, &error, DevXlsx::Limits { kWorkbookRows + 1 }))
        return FakeResponse::error(422, error, { QStringLiteral("file") });
    if (sheet.isEmpty())
        return FakeResponse::error(
            422, QStringLiteral("Excel dosyası boş."), { QStringLiteral("file") });
    const QHash<QString, int> columns = columnsOf(sheet.first().cells);
    QStringList missing;
    for (const auto &[key, heading] : QList<QPair<QString, QString>> {
             { QStringLiteral("supplier"), QStringLiteral("Tedarikçi") },
             { QStringLiteral("manufacturer_code"), QStringLiteral("Ürün kodu") },
             { QStringLiteral("name"), QStringLiteral("Ürün adı") },
             { QStringLiteral("unit_price"), QStringLiteral("Fiyat") } }) {
        if (!columns.contains(key))
            missing << QStringLiteral("“%1”").arg(heading);
    }
    if (!missing.isEmpty())
        return FakeResponse::error(422,
            QStringLiteral("Excel'in ilk satırında %1 sütunu yok.")
                .arg(missing.join(QStringLiteral(", "))),
            { QStringLiteral("file") });
    if (sheet.size() - 1 > kWorkbookRows)
        return FakeResponse::error(422,
            QStringLiteral("Excel'de en fazla %1 kaynak satırı olabilir.").arg(kWorkbookRows),
            { QStringLiteral("file") });
    // A column the sheet does not have and a row that ends before the column both read as empty
    // text.
    const auto cell = [&columns](const DevXlsx::Row &row, const QString &key) {
        return columns.contains(key) ? row.cells.value(columns.value(key)).trimmed() : QString();
    };
    // Where each code stands, to name the rows that share one.
    QHash<QString, QList<int>> codeRows;
    // A pass of its own: the warning on a row also names rows further down, which the main loop
    // has not met yet.
    for (qsizetype i = 1; i < sheet.size(); ++i) {
        const QString code = cell(sheet.at(i), QStringLiteral("manufacturer_code")).toUpper();
        if (!code.isEmpty())
            codeRows[code].append(sheet.at(i).number);
    }
    // The suppliers by their names as a person reads them (the last of a
    // name, were there more), read once for every row.
    QHash<QString, QJsonObject> suppliersByName;
    for (const QJsonValue &value : m_fixtures.rows(kApi + QStringLiteral("/suppliers")))
        suppliersByName.insert(folded(text(value.toObject(), QStringLiteral("name"))), value.toObject());
    QJsonArray items;
    QSet<QString> suppliers;
    QSet<QString> categories;
    int newCount = 0;
    int updated = 0;
    int products = 0;
    int errorCount = 0;
    int review = 0;
    for (qsizetype i = 1; i < sheet.size(); ++i) {
        const DevXlsx::Row &line = sheet.at(i);
        const QString supplierName = cell(line, QStringLiteral("supplier"));
        const QString code = cell(line, QStringLiteral("manufacturer_code")).toUpper();
        const QString name = cell(line, QStringLiteral("name")).simplified();
        const QString category = cell(line, QStringLiteral("category")).simplified();
        const QString written = cell(line, QStringLiteral("unit_price"));
        QString currency = cell(line, QStringLiteral("currency")).toUpper();
        const QString note = cell(line, QStringLiteral("review_note"));
        const QJsonObject supplier
            = supplierName.isEmpty() ? QJsonObject() : suppliersByName.value(folded(supplierName));
        QStringList errors;
        QStringList warnings;
        if (supplierName.isEmpty())
            errors << QStringLiteral("Tedarikçi boş.");
        else if (supplier.isEmpty())
            warnings << QStringLiteral(
                "%1 kayıtlı değil; kaydedilince yeni tedarikçi kartı açılır.")
                            .arg(supplierName);
        if (code.isEmpty())
            errors << QStringLiteral("Ürün kodu boş.");
        if (name.isEmpty())
            errors << QStringLiteral("Ürün adı boş.");
        const QString price = decimalOf(written);
        if (written.isEmpty())
            errors << QStringLiteral("Kaynak fiyat boş; satır aktarılmaz.");
        else if (price.isEmpty())
            errors << QStringLiteral("Kaynak fiyat okunamadı: %1").arg(written);
        // "TL" becomes TRY and "€" becomes EUR. Text that names no known currency stays as it was
        // written, and the check below puts it into the error.
        if (currency.isEmpty())
            currency = QStringLiteral("TRY");
        else if (!currencyOf(currency).isEmpty())
            currency = currencyOf(currency);
        if (!currencies().contains(currency))
            errors << QStringLiteral("Para birimi geçersiz: %1").arg(currency);
        // Includes the row itself, so a code counts as shared from two rows on. Rows without a
        // code are not filed and share nothing.
        const QList<int> sharing = codeRows.value(code);
        const bool duplicate = sharing.size() > 1;
        for (const int other : sharing) {
            if (other != line.number)
                warnings << QStringLiteral("Aynı kod %1. satırda başka bir varyantla geçiyor.")
                                .arg(other);
        }
        // Rows 4 and 9 that both carry A12 get the keys "A12#4" and "A12#9"; a code that stands
        // once is its own key. A key given in the sheet is taken as it is.
        QString key = cell(line, QStringLiteral("source_record_key"));
        if (key.isEmpty())
            key = duplicate ? code + QLatin1Char('#') + QString::number(line.number) : code;
        // The product of the code, found by its stock code (the last, were
        // there more).
        const QList<QJsonObject> coded = code.isEmpty()
            ? QList<QJsonObject>()
            : m_fixtures.rowsWhere(kProducts, QStringLiteral("sku"), code, Qt::CaseInsensitive);
        const QString productId
            = coded.isEmpty() ? QString() : text(coded.last(), QStringLiteral("id"));
        QString operation;
        // A note sends the row to review even when its product exists, unless it shares its code
        // with other rows: then it is treated as an update or a new product, and its note stays
        // among the attributes.
        if (!note.isEmpty() && !duplicate) {
            operation = QStringLiteral("REVIEW");
            warnings << note;
        } else if (!productId.isEmpty()) {
            operation = QStringLiteral("UPDATE");
        } else if (mode == QLatin1String("PRICES")) {
            // The error keeps the row out when the plan is applied; the operation is there for the
            // preview to show.
            operation = QStringLiteral("NEW");
            errors << QStringLiteral(
                "Bu kodla ürün yok; yalnız fiyat güncellemesi yeni ürün açmaz.");
        } else {
            operation = QStringLiteral("NEW");
        }
        // Suppliers, categories and operations are counted from the rows without errors, the ones
        // that apply() takes. Names are folded, so "ABC Kablo" and "abc kablo" count as one.
        if (errors.isEmpty()) {
            suppliers.insert(folded(supplierName));
            if (!category.isEmpty())
                categories.insert(folded(category));
            ++products;
            newCount += operation == QLatin1String("NEW");
            updated += operation == QLatin1String("UPDATE");
            review += operation == QLatin1String("REVIEW");
        } else {
            ++errorCount;
        }
        items.append(QJsonObject { { QStringLiteral("excel_row"), line.number },
            { QStringLiteral("supplier"), supplierName },
            { QStringLiteral("supplier_id"), supplier.value(QStringLiteral("id")) },
            { QStringLiteral("manufacturer_code"), code }, { QStringLiteral("name"), name },
            { QStringLiteral("category"), category },
            { QStringLiteral("unit_price"), priceValue(price) },
            { QStringLiteral("currency"), currency },
            { QStringLiteral("unit_code"), cell(line, QStringLiteral("unit_code")).toUpper() },
            { QStringLiteral("source_record_key"), key },
            { QStringLiteral("operation"), operation },
            { QStringLiteral("product_id"), productId.isEmpty() ? QJsonValue() : productId },
            { QStringLiteral("duplicate_code"), duplicate },
            { QStringLiteral("errors"), strings(errors) },
            { QStringLiteral("warnings"), strings(warnings) },
            { QStringLiteral("attributes"),
                QJsonObject { { QStringLiteral("review_note"), note },
                    { QStringLiteral("package_count"),
                        cell(line, QStringLiteral("package_count")) },
                    { QStringLiteral("box_count"), cell(line, QStringLiteral("box_count")) } } } });
    }
    Plan plan;
    // The mode is part of the mark: the same file may be applied once for its catalog and once for
    // its prices, while a second time in the same mode is recognised by apply().
    plan.fileHash = hashOf(request.body) + mode;
    // The same items are shown in the preview and worked through by apply(), so a key renamed here
    // has to be renamed there.
    plan.workbookRows = items;
    plan.plan = QJsonObject { { QStringLiteral("kind"), QStringLiteral("SUPPLIER_XLSX") },
        { QStringLiteral("items"), items }, { QStringLiteral("error_count"), errorCount },
        { QStringLiteral("review_count"), review },
        { QStringLiteral("parameters"),
            QJsonObject {
                { QStringLiteral("filename"), request.queryValue(QStringLiteral("filename")) },
                { QStringLiteral("mode"), mode }, { QStringLiteral("product_count"), products },
                { QStringLiteral("supplier_count"), int(suppliers.size()) },
                { QStringLiteral("category_count"), int(categories.size()) },
                { QStringLiteral("photo_count"), 0 }, { QStringLiteral("new_count"), newCount },
                { QStringLiteral("updated_count"), updated } } } };
    const QJsonObject body { { QStringLiteral("file"), plan.fileHash },
        { QStringLiteral("filename"), request.queryValue(QStringLiteral("filename")) } };
    return FakeResponse::json(keep(plan, body, 0));
}

// ---------------------------------------------------------------------------
// Plans

qint64 DevCatalogImports::bytesOf(const Plan &plan)
{
    qint64 bytes
        = DevPreviewBudget::sizeOf(plan.plan) + DevPreviewBudget::sizeOf(plan.workbookRows);
    for (const Source &source : plan.sources) {
        bytes += DevPreviewBudget::sizeOf(source.manufacturer);
        for (const Row &row : source.rows) {
            bytes += qint64(sizeof(Row)) + DevPreviewBudget::sizeOf(row.code)
                + DevPreviewBudget::sizeOf(row.name) + DevPreviewBudget::sizeOf(row.category)
                + DevPreviewBudget::sizeOf(row.price) + DevPreviewBudget::sizeOf(row.currency)
                + DevPreviewBudget::sizeOf(row.unitCode) + DevPreviewBudget::sizeOf(row.evidence);
            for (const QString &warning : row.warnings)
                bytes += DevPreviewBudget::sizeOf(warning);
        }
        for (auto it = source.photos.cbegin(); it != source.photos.cend(); ++it)
            bytes += DevPreviewBudget::sizeOf(it.key()) + 32 + it.value().size();
    }
    return bytes;
}

// Gives the plan its id, its totals and its hash, stores it, and returns its first page. The
// items, or the rows that stand for them, have to be complete by now: the hash that apply()
// compares is taken here.
QJsonObject DevCatalogImports::keep(Plan plan, const QJsonObject &body, int pageSize)
{
    const QString kind = text(plan.plan, QStringLiteral("kind"));
    static const QHash<QString, QString> prefixes {
        { QStringLiteral("IMPORT"), QStringLiteral("plan-import-") },
        { QStringLiteral("SUPPLIER_XLSX"), QStringLiteral("plan-xlsx-") },
        { QStringLiteral("CATALOG_PACKAGE"), QStringLiteral("plan-package-") },
    };
    const QString id = m_fixtures.claim(prefixes.value(kind));
    const QJsonArray items = plan.plan.value(QStringLiteral("items")).toArray();
    // Rows made into items have no errors.
    qsizetype total = plan.rowItems ? plan.sources.first().rows.size() : items.size();
    qsizetype usable = plan.rowItems ? total : 0;
    // One item without errors is enough to make a plan applicable; those with errors are skipped
    // when it is applied. A package's items have no "errors" key, which reads as an empty list, so
    // they count as usable.
    for (const QJsonValue &item : items)
        usable += item.toObject().value(QStringLiteral("errors")).toArray().isEmpty();
    plan.plan.insert(QStringLiteral("id"), id);
    plan.plan.insert(QStringLiteral("total"), total);
    plan.plan.insert(QStringLiteral("can_apply"), usable > 0);
    // Starts from the body so that its settings are hashed along with the content. Neither the
    // plan's id nor its time goes in: the same upload against an unchanged store gets the same
    // hash under a new id.
    QJsonObject hashed = body;
    // A plan made of its rows is hashed by them: a file's items, which
    // they were read from, are not written out again to be hashed.
    if (plan.rowItems)
        hashed.remove(QStringLiteral("items"));
    hashed.insert(QStringLiteral("plan"),
        plan.rowItems ? QJsonValue(rowsHash(plan.sources.first().rows))
                      : plan.plan.value(QStringLiteral("items")));
    plan.plan.insert(QStringLiteral("expected_hash"),
        hashOf(QJsonDocument(hashed).toJson(QJsonDocument::Compact)));
    plan.plan.insert(QStringLiteral("created_at"), DevFixtures::now());
    m_plans.insert(id, plan);
    // A long run keeps its newest plans only, within the bytes of all
    // previews: an older one is previewed again.
    m_order.append(id);
    // The callback takes a plan that the budget drops out of both m_plans and m_order. The two
    // must name the same plans: the loop below and load() go by m_order, while answer() looks in
    // m_plans.
    m_previews->keep(id, bytesOf(plan), [self = DevLink<DevCatalogImports>(this), id] {
        self->m_plans.remove(id);
        self->m_order.removeOne(id);
    });
    // Tells the budget first, so that it stops counting a plan that is no longer here. With 20
    // plans kept, the 21st pushes out the first.
    while (m_order.size() > kKeptPlans) {
        m_previews->forget(m_order.first());
        m_plans.remove(m_order.takeFirst());
    }
    // Made from the plan in hand, not from m_plans, so the answer does not depend on the plan
    // still being kept.
    return pageOf(plan, 1, pageSize);
}

QJsonObject DevCatalogImports::pageOf(const Plan &plan, int page, int size)
{
    if (!plan.rowItems)
        return planPageOf(plan.plan, page, size, plan.applied);
    // A size of zero or less, which is what a missing query value gives, means 20, and no page
    // holds more than 100. planPageOf() applies the same limits.
    size = size > 0 ? qMin(size, 100) : 20;
    page = qMax(1, page);
    const QList<Row> &rows = plan.sources.first().rows;
    QJsonArray items;
    // Page 3 of 20 begins at row 40. The product is made in qsizetype, so a high page number does
    // not overflow an int. A page past the end has no items.
    for (qsizetype i = qsizetype(page - 1) * size; i < rows.size() && items.size() < size; ++i)
        items.append(importItem(rows.at(i)));
    QJsonObject answer = plan.plan;
    answer.insert(QStringLiteral("items"), items);
    answer.insert(QStringLiteral("page"), page);
    answer.insert(QStringLiteral("page_size"), size);
    // Changed in the answer alone. The plan itself remembers through `applied` that it was carried
    // out.
    if (plan.applied)
        answer.insert(QStringLiteral("can_apply"), false);
    return answer;
}

// For plans whose items are held as JSON: takes the plan by value, so replacing its items by one
// page leaves the kept plan whole.
QJsonObject DevCatalogImports::planPageOf(QJsonObject plan, int page, int size, bool applied)
{
    size = size > 0 ? qMin(size, 100) : 20;
    page = qMax(1, page);
    plan.insert(QStringLiteral("items"),
        DevFixtures::page(plan.value(QStringLiteral("items")).toArray(), page, size));
    plan.insert(QStringLiteral("page"), page);
    plan.insert(QStringLiteral("page_size"), size);
    if (applied)
        plan.insert(QStringLiteral("can_apply"), false);
    return plan;
}

FakeResponse DevCatalogImports::planPage(const QString &id, int page, int size) const
{
    return FakeResponse::json(pageOf(m_plans.value(id), page, size));
}

// Case folded like the stock codes in ProductBook, so that the preview counts a new card where
// applying would find no product.
QSet<QString> DevCatalogImports::stockCodes() const
{
    QSet<QString> codes;
    for (const QJsonValue &value : m_fixtures.rows(kProducts))
        codes.insert(text(value.toObject(), QStringLiteral("sku")).toCaseFolded());
    return codes;
}

// A product card for a code new to the company: no stock, no price yet,
// waiting for its price and unit to be reviewed.
QJsonObject DevCatalogImports::productOf(const Row &row, const Source &source)
{
    // The workbook's way to a card works on the store at once: it claims the id and notes the
    // price change here, where made() collects both for commit(). The card itself is not stored;
    // the caller adds it to its ProductBook.
    const QJsonObject category
        = categoryIn(m_fixtures.rows(kApi + QStringLiteral("/lookups/categories")), row.category);
    // A unit that is missing or unknown becomes ADET.
    QString unit = unitId(row.unitCode);
    if (unit.isEmpty())
        unit = unitId(QStringLiteral("ADET"));
    const QJsonObject product = cardOf(row, source, m_fixtures.claim(QStringLiteral("prd-kat-")),
        unit, category, newCardTax(m_fixtures.rows(kApi + QStringLiteral("/tax-rates"))));
    DevProductSections::notePriceChange(
        m_fixtures, QJsonObject(), product, QStringLiteral("CREATE"));
    return product;
}

// Takes everything it needs as arguments and does not read the store, so that made() can call it
// on another thread.
QJsonObject DevCatalogImports::cardOf(const Row &row, const Source &source, const QString &id,
    const QString &unit, const QJsonObject &category, const QString &tax)
{
    // Every new card starts as one shape, its values set: a card made key
    // by key costs many times more, and a catalog makes tens of thousands.
    static const QJsonObject shape {
        { QStringLiteral("barcode"), QJsonValue() },
        { QStringLiteral("purchase_price_net"), QStringLiteral("0.0000") },
        { QStringLiteral("sale_price_net"), QStringLiteral("0.0000") },
        { QStringLiteral("cash_sale_price_net"), QJsonValue() },
        { QStringLiteral("min_stock"), QStringLiteral("0.000") },
        { QStringLiteral("description"), QJsonValue() },
        { QStringLiteral("is_active"), true },
        { QStringLiteral("catalog_pending"), true },
        { QStringLiteral("price_version"), 0 },
        { QStringLiteral("id"), QJsonValue() },
        { QStringLiteral("sku"), QJsonValue() },
        { QStringLiteral("name"), QJsonValue() },
        { QStringLiteral("unit_id"), QJsonValue() },
        { QStringLiteral("category_id"), QJsonValue() },
        { QStringLiteral("category_name"), QJsonValue() },
        { QStringLiteral("purchase_tax_rate_id"), QJsonValue() },
        { QStringLiteral("sale_tax_rate_id"), QJsonValue() },
        { QStringLiteral("brand"), QJsonValue() },
        { QStringLiteral("model"), QJsonValue() },
    };
    QJsonObject product = shape;
    product.insert(QLatin1String("id"), id);
    product.insert(QLatin1String("sku"), row.code);
    product.insert(QLatin1String("name"), row.name);
    product.insert(QLatin1String("unit_id"), unit);
    // Without a category both keys stay null, as the shape has them.
    if (!category.isEmpty()) {
        product.insert(QLatin1String("category_id"), category.value(QLatin1String("id")));
        product.insert(QLatin1String("category_name"), category.value(QLatin1String("name")));
    }
    product.insert(QLatin1String("purchase_tax_rate_id"), tax);
    product.insert(QLatin1String("sale_tax_rate_id"), tax);
    product.insert(QLatin1String("brand"), source.manufacturer.value(QStringLiteral("name")));
    product.insert(QLatin1String("model"), row.code);
    return product;
}

QString DevCatalogImports::newSupplier(const QString &name)
{
    const QString list = kApi + QStringLiteral("/suppliers");
    const QString id = m_fixtures.claim(QStringLiteral("sup-"));
    QJsonObject supplier;
    // Every key a supplier's card has, empty but its name.
    const QJsonArray rows = m_fixtures.rows(list);
    // The first supplier lends its keys but none of its values. With no supplier yet, the card has
    // just the keys set below.
    const QJsonObject shape = rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    for (auto it = shape.begin(); it != shape.end(); ++it)
        supplier.insert(it.key(), QJsonValue());
    supplier.insert(QStringLiteral("id"), id);
    supplier.insert(QStringLiteral("name"), name);
    supplier.insert(QStringLiteral("type"), QStringLiteral("COMPANY"));
    supplier.insert(QStringLiteral("is_active"), true);
    supplier.insert(QStringLiteral("updated_at"), DevFixtures::stamp());
    // The account is opened with the supplier's id, so the id is claimed before, and the card is
    // stored after, when it can name its account.
    supplier.insert(QStringLiteral("finance_account_id"),
        DevLedgers::openAccount(m_fixtures, name, QStringLiteral("SUPPLIER"), id));
    m_fixtures.putRow(list, supplier, false);
    return id;
}

// Reads the store and sets ids aside, so it has to run where the store may be used. What made()
// needs is then in the snapshot, and the store may change meanwhile: commit() finds that out.
DevCatalogImports::Snapshot DevCatalogImports::snapshotOf(
    const Source &source, const QString &supplierId) const
{
    Snapshot snapshot;
    snapshot.previous = currentCatalog(text(source.manufacturer, QStringLiteral("id")));
    snapshot.previousEntries = entriesOf(text(snapshot.previous, QStringLiteral("id")));
    snapshot.products = m_fixtures.rows(kProducts);
    snapshot.units = m_fixtures.rows(kApi + QStringLiteral("/units"));
    snapshot.categories = m_fixtures.rows(kApi + QStringLiteral("/lookups/categories"));
    snapshot.tax = newCardTax(m_fixtures.rows(kApi + QStringLiteral("/tax-rates")));
    snapshot.supplierId = supplierId;
    snapshot.catalog = m_fixtures.claim(QStringLiteral("cat-imp-"));
    const qint64 rows = source.rows.size();
    // How many cards there will be is not known before the rows are matched, so one id for each
    // row is set aside as the upper bound, and none when no cards are to be opened. commit() gives
    // back those not used.
    snapshot.cards
        = m_fixtures.reserve(QStringLiteral("prd-kat-"), source.createProducts ? rows : 0);
    // Each row becomes one entry, so these ids are used up exactly.
    snapshot.entries = m_fixtures.reserve(QStringLiteral("ent-imp-"), rows);
    snapshot.notes = m_fixtures.reserve(QStringLiteral("prh-"), source.createProducts ? rows : 0);
    snapshot.now = DevFixtures::now();
    snapshot.actor = m_fixtures.actor();
    return snapshot;
}

// Builds the records from its two arguments alone and writes nothing. Changes to existing products
// are noted in `renamed` and `pictured` for commit() to carry out. Do not reach for m_fixtures
// here: applyApart() runs this away from the store.
DevCatalogImports::Made DevCatalogImports::made(const Source &source, const Snapshot &snapshot)
{
    Made made;
    made.previous = text(snapshot.previous, QStringLiteral("id"));
    made.cardIds = snapshot.cards;
    made.noteIds = snapshot.notes;
    QHash<QString, QString> links;
    QSet<QString> known; // the codes the manufacturer's catalog had
    QHash<QString, QString> namedBefore; // code → the name that catalog gave it
    for (const QJsonValue &entry : snapshot.previousEntries) {
        const QString code = text(entry.toObject(), QStringLiteral("manufacturer_code")).toUpper();
        known.insert(code);
        namedBefore.insert(code, text(entry.toObject(), QStringLiteral("name")));
        if (!text(entry.toObject(), QStringLiteral("product_id")).isEmpty())
            links.insert(code, text(entry.toObject(), QStringLiteral("product_id")));
    }
    const QString catalogId = snapshot.catalog;
    QStringList categories;
    // A working copy that is not saved: it lets a later row find a card made by an earlier one.
    // The new cards reach the store through made.cards.
    ProductBook products(snapshot.products);
    QString adet = unitIn(snapshot.units, QStringLiteral("ADET"));
    // Every entry starts as one shape, its values set, as a new card does.
    const QJsonObject entryShape { { QStringLiteral("id"), QJsonValue() },
        { QStringLiteral("manufacturer_code"), QJsonValue() },
        { QStringLiteral("name"), QJsonValue() }, { QStringLiteral("category"), QJsonValue() },
        { QStringLiteral("unit_price"), QJsonValue() },
        { QStringLiteral("currency"), QJsonValue() }, { QStringLiteral("page"), QJsonValue() },
        { QStringLiteral("price_basis"), source.priceBasis },
        { QStringLiteral("evidence"), QJsonValue() }, { QStringLiteral("warnings"), QJsonArray() },
        { QStringLiteral("link_revision"), 1 } };
    qint64 entries = 0;
    for (const Row &row : source.rows) {
        // A row ends in one of three ways: linked to a product, given a new card, or left as an
        // entry without a product. The last happens when no cards are to be opened, or when the
        // previous catalog had the code and no product goes with it: a new list does not open a
        // card that the earlier one left out.
        QString productId = products.linked(row.code, links);
        if (!productId.isEmpty()) {
            ++made.linked;
            made.linkedIds.append(productId);
        } else if (source.createProducts && !known.contains(row.code)) {
            QString unit = unitIn(snapshot.units, row.unitCode);
            if (unit.isEmpty())
                unit = adet;
            // The number of cards made so far picks both the card's id and its note's id. The note
            // therefore has to be added before the card is appended, and card i and note i belong
            // together, as commit() relies on.
            const QJsonObject product = cardOf(row, source, snapshot.cards.id(made.cards.size()),
                unit, categoryIn(snapshot.categories, row.category), snapshot.tax);
            made.notes.append(
                DevProductSections::priceChange(QJsonObject(), product, QStringLiteral("CREATE"),
                    snapshot.notes.id(made.cards.size()), snapshot.now, snapshot.actor));
            made.cards.append(product);
            products.add(product);
            productId = text(product, QStringLiteral("id"));
        }
        QJsonObject entry = entryShape;
        entry.insert(QLatin1String("id"), snapshot.entries.id(entries++));
        entry.insert(QLatin1String("manufacturer_code"), row.code);
        entry.insert(QLatin1String("name"), row.name);
        entry.insert(QLatin1String("category"), row.category);
        entry.insert(QLatin1String("unit_price"), priceValue(row.price));
        entry.insert(QLatin1String("currency"), row.currency);
        entry.insert(QLatin1String("page"), row.page);
        entry.insert(QLatin1String("evidence"), row.evidence);
        if (!row.warnings.isEmpty())
            entry.insert(QLatin1String("warnings"), strings(row.warnings));
        if (!productId.isEmpty()) {
            // Finds a card made a few lines above as well as an old product, since both are in the
            // book.
            const QJsonObject product = products.row(productId);
            QString productName = text(product, QStringLiteral("name"));
            // A card the earlier list opened, not yet reviewed and still
            // under the name that list gave it: the newer list corrects it.
            if (product.value(QStringLiteral("catalog_pending")).toBool()
                && known.contains(row.code) && productName == namedBefore.value(row.code)
                && productName != row.name) {
                // The earlier list said "Kablo 3x2", the card still says so, and the new list says
                // "Kablo 3x2,5": the card is to take the new name. Had a person renamed or
                // reviewed the card, it would stay as it is. The old name is noted too, for
                // commit() to check.
                made.renamed.append({ productId, productName, row.name });
                productName = row.name;
            }
            entry.insert(QStringLiteral("product_id"), productId);
            entry.insert(QStringLiteral("product_name"), productName);
            entry.insert(
                QStringLiteral("product_unit_id"), product.value(QStringLiteral("unit_id")));
            entry.insert(QStringLiteral("product_sku"), product.value(QStringLiteral("sku")));
            // A photo goes to a product, so one whose row has none is left out.
            if (source.photos.contains(row.code))
                made.pictured.append({ productId, row.code });
        }
        if (!row.category.isEmpty() && !categories.contains(row.category))
            categories << row.category;
        made.entries.append(entry);
    }
    for (qsizetype i = 0; i < categories.size(); ++i)
        made.categories.append(QJsonObject {
            { QStringLiteral("id"), QStringLiteral("%1-kat-%2").arg(catalogId).arg(i + 1) },
            { QStringLiteral("name"), categories.at(i) } });
    const QString manufacturerId = text(source.manufacturer, QStringLiteral("id"));
    // The discount rate comes from the catalog this one follows, so a new price list does not lose
    // it.
    made.catalog = QJsonObject { { QStringLiteral("id"), catalogId },
        { QStringLiteral("manufacturer_id"),
            manufacturerId.isEmpty() ? QJsonValue() : QJsonValue(manufacturerId) },
        { QStringLiteral("manufacturer_name"), source.manufacturer.value(QStringLiteral("name")) },
        { QStringLiteral("filename"), source.filename }, { QStringLiteral("title"), source.title },
        { QStringLiteral("row_count"), int(made.entries.size()) },
        { QStringLiteral("categories"), categories.join(QStringLiteral(", ")) },
        { QStringLiteral("default_discount_rate"),
            snapshot.previous.value(QStringLiteral("default_discount_rate")) },
        { QStringLiteral("created_at"), snapshot.now } };
    // A workbook names its supplier; for the other kinds the supplier of the previous catalog is
    // carried on.
    const QString supplier = snapshot.supplierId.isEmpty()
        ? text(snapshot.previous, QStringLiteral("supplier_id"))
        : snapshot.supplierId;
    if (!supplier.isEmpty())
        made.catalog.insert(QStringLiteral("supplier_id"), supplier);
    return made;
}

// Returns the number of photos added, or -1 when the store has moved on since the records were
// made. In that case no record has been written, and store() makes them anew.
int DevCatalogImports::commit(const Source &source, const Made &made)
{
    // The records were made from the store as it was when the apply was
    // asked: they are kept only when what they follow still stands (the
    // manufacturer's catalog, the products the rows link to, a stock code
    // free for each new card).
    const auto stands = [&] {
        if (text(currentCatalog(text(source.manufacturer, QStringLiteral("id"))),
                QStringLiteral("id"))
            != made.previous)
            return false;
        for (const QString &id : made.linkedIds) {
            if (m_fixtures.row(kProducts, id).isEmpty())
                return false;
        }
        // A product with the same stock code may have been added meanwhile; writing the card would
        // give the company two of one code.
        for (const QJsonObject &card : made.cards) {
            if (!m_fixtures
                     .rowsWhere(kProducts, QStringLiteral("sku"), text(card, QStringLiteral("sku")),
                         Qt::CaseInsensitive)
                     .isEmpty())
                return false;
        }
        // The name must still be the one the rename started from, or a person's correction would
        // be overwritten.
        for (const Made::Renamed &card : made.renamed) {
            if (text(m_fixtures.row(kProducts, card.productId), QStringLiteral("name"))
                != card.before)
                return false;
        }
        return true;
    };
    // The ids set aside and not taken go back, where none was given out
    // since.
    const bool kept = stands();
    // With 500 ids set aside and 120 cards made, 120 stay taken and 380 go back; when the records
    // are refused, all 500 do. The notes use the same count because each card has one.
    m_fixtures.giveBack(made.cardIds, kept ? made.cards.size() : 0);
    m_fixtures.giveBack(made.noteIds, kept ? made.cards.size() : 0);
    if (!kept)
        return -1;
    for (const Made::Renamed &card : made.renamed) {
        // Read again from the store and changed in its name alone, so other changes made to the
        // product meanwhile are kept.
        QJsonObject product = m_fixtures.row(kProducts, card.productId);
        product.insert(QStringLiteral("name"), card.after);
        m_fixtures.putRow(kProducts, product, false);
    }
    for (qsizetype i = 0; i < made.cards.size(); ++i) {
        m_fixtures.putRow(kProducts, made.cards.at(i), false);
        DevProductSections::keepPriceChange(
            m_fixtures, text(made.cards.at(i), QStringLiteral("id")), made.notes.at(i));
    }
    int photos = 0;
    // After the cards are written, since a picture may belong to one of them. The count covers the
    // pictures that were accepted, and without a photo store it stays zero.
    for (const auto &[productId, code] : std::as_const(made.pictured)) {
        if (m_photos
            && m_photos->addPicture(productId, code.toLower() + QStringLiteral(".jpg"),
                source.photos.value(code), QStringLiteral("CATALOG")))
            ++photos;
    }
    const QString catalogId = text(made.catalog, QStringLiteral("id"));
    m_fixtures.putRows(
        kCatalogs + QLatin1Char('/') + catalogId + QStringLiteral("/entries"), made.entries);
    m_fixtures.putRows(
        kCatalogs + QLatin1Char('/') + catalogId + QStringLiteral("/categories"), made.categories);
    // The catalog's own row comes last, when its entries and categories are already in place for
    // whoever finds it in the list.
    m_fixtures.putRow(kCatalogs, made.catalog);
    return photos;
}

// Writes one source as a new catalog, from the records prepared for it when there are any.
QJsonObject DevCatalogImports::store(
    const Source &source, const QString &supplierId, const Made *prepared)
{
    Made kept = prepared ? *prepared : Made();
    int photos = prepared ? commit(source, kept) : -1;
    // Either nothing was prepared or the store has changed since. In a package, for one, the first
    // catalog may have opened a card for a code that the second has too; the second's prepared
    // records are then refused and made again here, where its row links to that card.
    if (photos < 0) {
        kept = made(source, snapshotOf(source, supplierId));
        photos = commit(source, kept);
    }
    return QJsonObject { { QStringLiteral("catalog_id"), kept.catalog.value(QStringLiteral("id")) },
        { QStringLiteral("entries"), int(kept.entries.size()) },
        { QStringLiteral("created"), int(kept.cards.size()) },
        { QStringLiteral("linked"), kept.linked }, { QStringLiteral("photos"), photos } };
}

// Returns the work that can be done ahead of apply() away from the store, or an empty function
// when there is none. The checks repeat those of apply() so that no ids are set aside for a
// request it would refuse; the refusal itself is left to apply(). Workbook plans are not taken, as
// they open cards and suppliers while they go.
std::function<void(const FakeRequest &)> DevCatalogImports::applyApart(const FakeRequest &request)
{
    static const QRegularExpression applyPath(
        QStringLiteral("^/api/v1/catalogs/(imports|packages)/([^/]+)/apply$"));
    const QRegularExpressionMatch match = applyPath.match(request.path);
    if (request.method != "POST" || !match.hasMatch() || !m_plans.contains(match.captured(2)))
        return {};
    const Plan &plan = m_plans[match.captured(2)];
    qsizetype rows = 0;
    for (const Source &source : plan.sources)
        rows += source.rows.size();
    // A plan of exactly 2000 rows is already made apart; a smaller one is left to store().
    if (plan.applied || rows < kApartRows || !plan.plan.value(QStringLiteral("can_apply")).toBool()
        || text(request.json().toObject(), QStringLiteral("expected_hash"))
            != text(plan.plan, QStringLiteral("expected_hash")))
        return {};
    // What the store holds now, and the ids the records will take: the
    // records are made from them on a thread of their own.
    QList<QPair<Source, Snapshot>> work;
    for (const Source &source : plan.sources)
        work.append({ source, snapshotOf(source, QString()) });
    // The function holds copies of the sources and snapshots and not this object, so plans may be
    // dropped while it runs. The results stand in the order of the plan's sources, by which
    // apply() matches them.
    return [work](const FakeRequest &request) {
        request.derived("catalog-apply", [&work] {
            QList<Made> all;
            for (const auto &[source, snapshot] : work)
                all.append(made(source, snapshot));
            return QVariant::fromValue(all);
        });
    };
}

FakeResponse DevCatalogImports::apply(
    const QString &kind, const QString &id, const FakeRequest &request)
{
    const QJsonObject body = request.json().toObject();
    // The records made apart for this request, when they were (applyApart).
    const QList<Made> prepared
        = request.derived("catalog-apply", [] { return QVariant::fromValue(QList<Made>()); })
              .value<QList<Made>>();
    request.forget("catalog-apply");
    // answer() has made sure that the id is kept; for an unknown one this would add an empty plan.
    // It is a reference so that `applied` is set on the kept plan and not on a copy.
    Plan &plan = m_plans[id];
    static const QHash<QString, QString> kinds {
        { QStringLiteral("imports"), QStringLiteral("IMPORT") },
        { QStringLiteral("imports/xlsx"), QStringLiteral("SUPPLIER_XLSX") },
        { QStringLiteral("packages"), QStringLiteral("CATALOG_PACKAGE") },
    };
    const QString planKind = text(plan.plan, QStringLiteral("kind"));
    // The route must fit the plan: a workbook's plan asked for under "packages" is answered as not
    // found.
    if (planKind != kinds.value(kind))
        return FakeResponse::error(404, QStringLiteral("Plan bulunamadı."));
    // Asked before the hash, so that a repeated request is told that the plan was applied and not
    // that it has changed.
    if (plan.applied)
        return FakeResponse::error(409, QStringLiteral("Plan zaten uygulandı."));
    if (text(body, QStringLiteral("expected_hash"))
        != text(plan.plan, QStringLiteral("expected_hash")))
        return FakeResponse::error(409, QStringLiteral("Plan değişti; yeniden önizleyin."));
    if (!plan.plan.value(QStringLiteral("can_apply")).toBool())
        return FakeResponse::error(
            409, QStringLiteral("Plandaki hatalar düzeltilmeden uygulanamaz."));
    QJsonObject result { { QStringLiteral("kind"), planKind }, { QStringLiteral("plan_id"), id } };
    if (planKind == QLatin1String("IMPORT")) {
        // An import plan has exactly one source, and so at most one set of prepared records.
        const QJsonObject stored
            = store(plan.sources.first(), QString(), prepared.isEmpty() ? nullptr : &prepared[0]);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            result.insert(it.key(), it.value());
        result.insert(QStringLiteral("updated"), stored.value(QStringLiteral("linked")));
    } else if (planKind == QLatin1String("CATALOG_PACKAGE")) {
        int products = 0;
        int photos = 0;
        QJsonArray catalogs;
        // Catalogs are stored one after another, each seeing the products that those before it
        // added.
        for (qsizetype i = 0; i < plan.sources.size(); ++i) {
            const QJsonObject stored = store(
                plan.sources.at(i), QString(), i < prepared.size() ? &prepared[i] : nullptr);
            products += stored.value(QStringLiteral("entries")).toInt();
            photos += stored.value(QStringLiteral("photos")).toInt();
            catalogs.append(stored.value(QStringLiteral("catalog_id")));
        }
        result.insert(QStringLiteral("catalogs"), int(catalogs.size()));
        result.insert(QStringLiteral("catalog_ids"), catalogs);
        result.insert(QStringLiteral("products"), products);
        result.insert(QStringLiteral("photos"), photos);
    } else {
        // This file was applied in this mode since the last load(). The request still succeeds,
        // with counts of zero and nothing written, and the plan counts as applied.
        if (m_importedFiles.contains(plan.fileHash)) {
            plan.applied = true;
            result.insert(QStringLiteral("products"), 0);
            result.insert(QStringLiteral("suppliers"), 0);
            result.insert(QStringLiteral("review"), 0);
            result.insert(QStringLiteral("already_imported"), true);
            return FakeResponse::json(result);
        }
        const bool catalogMode
            = text(plan.plan.value(QStringLiteral("parameters")).toObject(), QStringLiteral("mode"))
            == QLatin1String("CATALOG");
        // Each supplier's rows as that supplier's catalog; a supplier the
        // company has no card of gets one.
        QHash<QString, QString> created; // name → new supplier
        QHash<QString, Source> bySupplier;
        QStringList order;
        int review = 0;
        ProductBook products(m_fixtures.rows(kProducts));
        // Builds one source for each supplier from the rows without errors. Nothing of the
        // catalogs is written inside the loop, but new suppliers are, as the rows after them need
        // their ids.
        for (const QJsonValue &value : std::as_const(plan.workbookRows)) {
            const QJsonObject item = value.toObject();
            if (!item.value(QStringLiteral("errors")).toArray().isEmpty())
                continue;
            QString supplierId = text(item, QStringLiteral("supplier_id"));
            const QString supplierName = text(item, QStringLiteral("supplier"));
            // A supplier created for an earlier row is found by its folded name, so "ABC Kablo"
            // and "abc kablo" share one new card.
            if (supplierId.isEmpty())
                supplierId = created.value(folded(supplierName));
            if (supplierId.isEmpty()) {
                supplierId = newSupplier(supplierName);
                created.insert(folded(supplierName), supplierId);
            }
            if (!bySupplier.contains(supplierId)) {
                Source source;
                const QJsonObject supplier
                    = m_fixtures.row(kApi + QStringLiteral("/suppliers"), supplierId);
                // The supplier takes the manufacturer's place by name, without an id. The source
                // therefore follows no earlier catalog, and its entries are linked by stock code
                // alone.
                source.manufacturer = QJsonObject { { QStringLiteral("id"), QJsonValue() },
                    { QStringLiteral("name"), supplier.value(QStringLiteral("name")) } };
                source.filename = text(plan.plan.value(QStringLiteral("parameters")).toObject(),
                    QStringLiteral("filename"));
                source.title = source.filename;
                source.priceBasis = QStringLiteral("NET");
                // Cards are opened in this loop, where the mode and the operation of a row are
                // known; made() then just links to them.
                source.createProducts = false;
                bySupplier.insert(supplierId, source);
                // Kept beside the hash, which has no order of its own, so that the catalogs are
                // stored as their suppliers first appear in the sheet.
                order << supplierId;
            }
            Row row;
            row.code = text(item, QStringLiteral("manufacturer_code"));
            row.name = text(item, QStringLiteral("name"));
            row.category = text(item, QStringLiteral("category"));
            row.price = text(item, QStringLiteral("unit_price"));
            row.currency = text(item, QStringLiteral("currency"));
            row.unitCode = text(item, QStringLiteral("unit_code"));
            row.evidence = QStringLiteral("Excel satırı %1")
                               .arg(item.value(QStringLiteral("excel_row")).toInt());
            for (const QJsonValue &warning : item.value(QStringLiteral("warnings")).toArray())
                row.warnings << warning.toString();
            const QString operation = text(item, QStringLiteral("operation"));
            // A row in review still becomes an entry of the catalog, and is linked when a product
            // has its code; what it does not do is open a card.
            if (operation == QLatin1String("REVIEW")) {
                ++review;
                row.warnings << QStringLiteral("Teyit kuyruğunda; ürün açılmadı.");
            } else if (operation == QLatin1String("NEW") && catalogMode
                && products.linked(row.code, {}).isEmpty()) {
                // A new product of the workbook opens as a card to review;
                // a variant that shares its code takes the same card.
                products.add(productOf(row, bySupplier[supplierId]));
            }
            bySupplier[supplierId].rows.append(row);
        }
        // Has to come before the sources are stored: made() looks the codes up among the stored
        // products, and would leave the new ones without a link.
        products.save(m_fixtures);
        int linked = 0;
        for (const QString &supplierId : std::as_const(order)) {
            const QJsonObject stored = store(bySupplier.value(supplierId), supplierId);
            linked += stored.value(QStringLiteral("linked")).toInt();
        }
        m_importedFiles.insert(plan.fileHash);
        // Counts linked rows, not distinct products: two variants that share one card count as
        // two.
        result.insert(QStringLiteral("products"), linked);
        result.insert(QStringLiteral("suppliers"), int(order.size()));
        result.insert(QStringLiteral("review"), review);
        result.insert(QStringLiteral("already_imported"), false);
    }
    // Set once everything is stored; from here on the plan is refused with 409 and its pages say
    // that it cannot be applied.
    plan.applied = true;
    return FakeResponse::json(result);
}
