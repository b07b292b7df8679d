#pragma once

#include "DevFixtures.h"
#include "DevLink.h"
#include "DevPreviewBudget.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class DevServerPhotos;

// The catalog files a client imports into the development server, read
// from the file that was sent and previewed as a plan of the rows it
// holds: a manufacturer's price list as a PDF (its text lines, in the
// layouts of the supported manufacturers) or as a catalog JSON file, a
// supplier's Excel workbook, and a catalog package (a ZIP of catalogs and
// their photos). Each plan pages like the server's other plans and is
// applied once by its token, doing what its preview said:
// - a price list or package keeps its source as a new catalog of the
//   manufacturer beside the old one, with an entry per row, linked to the
//   product the code already had (by the old catalog's link, else by stock
//   code); a code new to the manufacturer opens a product card with no
//   stock, awaiting its price and unit review, and a card an earlier list
//   opened that still awaits its review under that list's name takes the
//   name the newer list gives it; a package's photos join the galleries of
//   the products their codes name;
// - a supplier workbook keeps each supplier's rows as a catalog of that
//   supplier (a supplier without a card gets one); in "CATALOG" mode its
//   new products open as cards awaiting review, in "PRICES" mode rows only
//   update products that exist; the same file applied again changes
//   nothing.
// Nothing changes before the apply, and rows with errors are skipped.
class DevCatalogImports
{
public:
    // `photos` takes a package's pictures, and `previews` counts the plans
    // kept with the other previews (without one, the plans have a budget
    // of their own); they outlive this object.
    void load(const DevFixtures &fixtures, DevServerPhotos *photos, DevPreviewBudget *previews);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

    // One row of a manufacturer's price list as the plans show it.
    struct Row
    {
        QString code;
        QString name;
        QString category;
        QString price; // a decimal string, or empty while the price is awaited
        QString currency;
        QString unitCode;
        int page = 0;
        QString evidence; // the source line, its columns' gaps kept
        QStringList warnings;
        // A figure stands where the price goes that the page does not set
        // apart from the name: the price waits for a person.
        bool priceUnclear = false;
        QString change; // in a plan of a price list: "NEW", "CHANGED" or "SAME"
    };
    // The rows a page of a price list PDF holds, line by line, read by its
    // columns: the code, the name, an optional unit, and the price with its
    // currency, the last figure that a column's gap sets apart (or a
    // sentence in place of a price); other lines are headings, whose last
    // columns may name the currency of the price columns under them. A
    // figure joined to the name by a plain space whose groups may belong to
    // either gives no price, and a warning; so do several price columns (a
    // price in lira and one in euros), each told with its currency, the
    // name kept whole. A unit is read from its own column, or from the
    // name's last word unless a count stands before it ("200 adet" is the
    // pack's size).
    static QList<Row> priceRows(const QStringList &lines, int page);
    // "14,20" or "1.234,50" or "14.20": the decimal string, or empty.
    static QString decimalOf(const QString &written);
    // One page of a kept plan as a preview answers it: its rows of `page`
    // (20 a page unless asked, at most 100), and no apply once applied.
    static QJsonObject planPageOf(QJsonObject plan, int page, int size, bool applied);

    // The rows of a catalog JSON file as read from it alone, or the
    // refusal of a row that cannot be read.
    struct ReadRows
    {
        bool read = false;
        QList<Row> rows;
        FakeResponse refusal;
    };
    // The rows of the catalog JSON file that `request` sends, read once a
    // request (FakeRequest::derived).
    static ReadRows readRows(const FakeRequest &request);
    // What a request to this class works out from itself alone, done on a
    // thread of its own before it is carried out: a catalog JSON file's rows.
    static void prepare(const FakeRequest &request);

    // The records an apply of one source makes: the new product cards and
    // their price notes, the catalog's entries and categories, the catalog
    // itself, and what they were made from (the catalog they follow, the
    // products the rows link to).
    struct Made
    {
        QString previous;
        QStringList linkedIds;
        int linked = 0;
        QList<QJsonObject> cards;
        QList<QJsonObject> notes; // one for each card
        QJsonArray entries;
        QJsonArray categories;
        QJsonObject catalog;
        QList<QPair<QString, QString>> pictured; // product id, code of its photo
        // The cards an earlier list of the manufacturer opened, still
        // awaiting their review under the name it gave them, named anew as
        // this list names them: product id, the name it had, the new one.
        struct Renamed
        {
            QString productId;
            QString before;
            QString after;
        };
        QList<Renamed> renamed;
        // The ids set aside for the cards and their notes.
        DevFixtures::Block cardIds;
        DevFixtures::Block noteIds;
    };
    // The work of applying a long plan of a catalog file or package that
    // `request` applies, done on a thread of its own before the request
    // is carried out: its records made from what the store holds now, with
    // the ids they take set aside. Empty for any other request; the apply
    // keeps the records when what they follow still stands, and makes them
    // again otherwise.
    std::function<void(const FakeRequest &)> applyApart(const FakeRequest &request);

private:
    // A manufacturer's catalog as read from a file, before it is kept.
    struct Source
    {
        QJsonObject manufacturer;
        QString title;
        QString filename;
        QString priceBasis;
        QList<Row> rows;
        bool createProducts = true;
        QHash<QString, QByteArray> photos; // code → picture
        bool settled = false; // its rows settled already
    };
    // The rows of `rows` as a plan takes them, from the rows alone: each
    // code once (the first row, with a warning), each with what its
    // source does not say (a price, a currency, a unit, whether the price
    // holds the tax) as a warning.
    static void settle(QList<Row> *rows, const QString &priceBasis);
    static QString priceBasisOf(const QJsonObject &catalog);
    // A plan with what its apply needs.
    struct Plan
    {
        QJsonObject plan; // every row
        QList<Source> sources;
        QJsonArray workbookRows; // a supplier workbook's rows
        QString fileHash;
        bool applied = false;
        // The items are the first source's rows, made a page at a time.
        bool rowItems = false;
    };

    FakeResponse previewJson(const FakeRequest &request);
    FakeResponse previewPdf(const FakeRequest &request);
    FakeResponse previewWorkbook(const FakeRequest &request);
    FakeResponse previewPackage(const FakeRequest &request);
    FakeResponse planPage(const QString &id, int page, int size) const;
    // A page of `plan`, its items made from its rows when it keeps them so.
    static QJsonObject pageOf(const Plan &plan, int page, int size);
    // A price list's row as a plan's item.
    static QJsonObject importItem(const Row &row);
    // What a plan's rows say, hashed in one pass.
    static QString rowsHash(const QList<Row> &rows);
    FakeResponse apply(const QString &kind, const QString &id, const FakeRequest &request);

    // The manufacturer with `code`, or an empty object.
    QJsonObject manufacturer(const QString &code) const;
    // The newest catalog of the manufacturer, or an empty object.
    QJsonObject currentCatalog(const QString &manufacturerId) const;
    QJsonArray entriesOf(const QString &catalogId) const;
    // A source read from a catalog JSON object; false with the refusal.
    bool sourceOf(const QJsonObject &catalog, Source *source, FakeResponse *refusal) const;
    // Its manufacturer, title and price basis, from the store.
    bool manufacturerOf(const QJsonObject &catalog, Source *source, FakeResponse *refusal) const;
    // Its rows, from the file alone.
    static bool rowsOf(const QJsonObject &catalog, QList<Row> *rows, FakeResponse *refusal);
    // The plan of kind "IMPORT" of one source.
    FakeResponse keepImport(Source source, const QJsonObject &body);
    QJsonObject keep(Plan plan, const QJsonObject &body, int pageSize);
    // The bytes that `plan` keeps.
    static qint64 bytesOf(const Plan &plan);
    // What the store holds that an apply of a source reads, with the ids
    // its records take set aside.
    struct Snapshot
    {
        QJsonObject previous; // the manufacturer's current catalog
        QJsonArray previousEntries;
        QJsonArray products;
        QJsonArray units;
        QJsonArray categories;
        QString tax; // of a new card
        QString supplierId;
        QString catalog;
        DevFixtures::Block cards;
        DevFixtures::Block entries;
        DevFixtures::Block notes;
        QString now;
        QString actor;
    };
    Snapshot snapshotOf(const Source &source, const QString &supplierId) const;
    // The records that keeping `source` as a new catalog makes, from
    // `snapshot` alone.
    static Made made(const Source &source, const Snapshot &snapshot);
    // Keeps `made` in the store, when what it follows still stands: the
    // photos it added, or -1 when the store changed and it kept nothing.
    int commit(const Source &source, const Made &made);
    // Keeps `source` as a new catalog (with its records made already, when
    // `prepared` holds them); the counts of what it did.
    QJsonObject store(const Source &source, const QString &supplierId = QString(),
        const Made *prepared = nullptr);
    // The stock codes of every product, case folded: a long plan asks of
    // each of its codes once.
    QSet<QString> stockCodes() const;
    // A new product card for `row`, its price change noted; the caller
    // keeps it.
    QJsonObject productOf(const Row &row, const Source &source);
    // The card of `row` of `source` under `id`, in `unit` and `category`
    // (a record of the categories, or none), taxed at `tax`.
    static QJsonObject cardOf(const Row &row, const Source &source, const QString &id,
        const QString &unit, const QJsonObject &category, const QString &tax);
    // A supplier card of `name`, with its current account; its id.
    QString newSupplier(const QString &name);
    QString unitId(const QString &code) const;
    QString categoryId(const QString &name) const;

    DevFixtures m_fixtures;
    DevLink<DevServerPhotos> m_photos;
    DevPreviewBudget m_ownPreviews;
    DevLink<DevPreviewBudget> m_previews = &m_ownPreviews;
    QHash<QString, Plan> m_plans;
    QStringList m_order; // the plans' ids, oldest first
    QSet<QString> m_importedFiles; // hashes of the workbooks applied
};

Q_DECLARE_TYPEINFO(DevCatalogImports::Row, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(DevCatalogImports::ReadRows)
Q_DECLARE_METATYPE(QList<DevCatalogImports::Made>)
