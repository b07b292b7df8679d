#pragma once

#include "DevFixtures.h"
#include "DevPreviewBudget.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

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
//   stock, awaiting its price and unit review; a package's photos join the
//   galleries of the products their codes name;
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
    // sentence in place of a price); other lines are headings. A figure
    // joined to the name by a plain space whose groups may belong to either
    // gives no price, and a warning.
    static QList<Row> priceRows(const QStringList &lines, int page);
    // "14,20" or "1.234,50" or "14.20": the decimal string, or empty.
    static QString decimalOf(const QString &written);
    // One page of a kept plan as a preview answers it: its rows of `page`
    // (20 a page unless asked, at most 100), and no apply once applied.
    static QJsonObject planPageOf(QJsonObject plan, int page, int size, bool applied);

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
    };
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

    FakeResponse previewJson(const QJsonObject &body);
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
    FakeResponse apply(const QString &kind, const QString &id, const QJsonObject &body);

    // The manufacturer with `code`, or an empty object.
    QJsonObject manufacturer(const QString &code) const;
    // The newest catalog of the manufacturer, or an empty object.
    QJsonObject currentCatalog(const QString &manufacturerId) const;
    QJsonArray entriesOf(const QString &catalogId) const;
    // A source read from a catalog JSON object; false with the refusal.
    bool sourceOf(const QJsonObject &catalog, Source *source, FakeResponse *refusal) const;
    // The plan of kind "IMPORT" of one source.
    FakeResponse keepImport(Source source, const QJsonObject &body);
    QJsonObject keep(Plan plan, const QJsonObject &body, int pageSize);
    // The bytes that `plan` keeps.
    static qint64 bytesOf(const Plan &plan);
    // Keeps `source` as a new catalog; the counts of what it did.
    QJsonObject store(const Source &source, const QString &supplierId = QString());
    // The stock codes of every product, case folded: a long plan asks of
    // each of its codes once.
    QSet<QString> stockCodes() const;
    // A new product card for `row`, its price change noted; the caller
    // keeps it.
    QJsonObject productOf(const Row &row, const Source &source);
    // A supplier card of `name`, with its current account; its id.
    QString newSupplier(const QString &name);
    QString unitId(const QString &code) const;
    QString categoryId(const QString &name) const;

    DevFixtures m_fixtures;
    DevServerPhotos *m_photos = nullptr;
    DevPreviewBudget m_ownPreviews;
    DevPreviewBudget *m_previews = &m_ownPreviews;
    QHash<QString, Plan> m_plans;
    QStringList m_order; // the plans' ids, oldest first
    QSet<QString> m_importedFiles; // hashes of the workbooks applied
};

Q_DECLARE_TYPEINFO(DevCatalogImports::Row, Q_RELOCATABLE_TYPE);
