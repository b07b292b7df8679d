#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevLink.h"
#include "DevPreviewBudget.h"
#include "DevXlsx.h"
#include "FakeServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class DevServerStock;

// The Excel stock import of the development server. The template a person
// downloads is a workbook whose first row holds the headings the import
// reads ("Stok kodu", "Depo kodu", "Miktar", then the unit and the product
// card's fields). A workbook sent for a preview is read whole: each row is
// matched to a product of the store by its stock code and to a warehouse
// by its code, and the preview says per row what the apply will do, from
// the store as it stands: the stock of the row's warehouse before and
// after (its quantity as the final balance, as a receipt added or as an
// issue taken away, by the mode asked for), and a product card opened for
// a new stock code or changed where the row's card fields differ. A row
// that cannot be applied (an unknown warehouse or stock code, a quantity
// that is no decimal or has more decimals than its unit allows, an issue
// beyond the stock, a row that repeats another) is listed with its row
// and field, and a preview with one such row applies nothing. The preview
// is kept under a new id with a hash of what it will do; its apply does
// that, as one operation, once: the product cards, then stock movements
// that name the import as their document (by its document reference) and
// its author; a second apply answers the first one's result, writing
// nothing. A store that changed since the preview in a way that changes
// what it would do is not applied: the preview must be made again.
class DevStockImports
{
public:
    // `stock` holds the movements and balances, and `previews` counts the
    // imports waiting to be applied with the other previews (without one,
    // they have a budget of their own); they outlive this object.
    void load(
        const DevFixtures &fixtures, DevServerStock *stock, DevPreviewBudget *previews = nullptr);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

    // The headings the import reads, in the template's order.
    static QStringList headings();
    // The template: a sheet of the headings, ready to be filled in.
    static QByteArray templateWorkbook();

private:
    // One row of the sheet: its number and its cells by field key.
    struct Line
    {
        int number = 0;
        QHash<QString, QString> cells;
    };
    // One thing the apply does.
    struct Step
    {
        enum class Kind { Create, Update, Move };
        Kind kind = Kind::Move;
        int row = 0;
        QString sku;
        QString productId; // empty for a product that the import creates
        QJsonObject fields; // Create, Update: the card's fields as kept
        QString warehouseId; // Move
        DevDecimal::Value delta = 0; // Move, in the base unit
    };
    // What a sheet does to the store as it stands now.
    struct Plan
    {
        QJsonArray rows;
        QJsonArray errors;
        QList<Step> steps;
    };
    // A preview kept for its apply, and the document its movements name.
    struct Import
    {
        QJsonObject record;
        QList<Line> lines; // until it is applied
        bool applied = false;
        QJsonObject result; // the apply's answer
    };

    FakeResponse preview(const FakeRequest &request);
    FakeResponse apply(const QString &id);
    // The plan of `lines` in `mode` against the store.
    Plan plan(const QList<Line> &lines, const QString &mode) const;
    // The hash of what a plan does, for the preview of `record`.
    static QString hashOf(const QJsonObject &record, const Plan &plan);
    // The kept import whose document reference is `reference` and that
    // was applied, or an empty string.
    QString appliedUnder(const QString &reference) const;
    // The kept imports that were not applied, oldest first.
    QStringList waiting() const;

    DevFixtures m_fixtures;
    DevLink<DevServerStock> m_stock;
    QHash<QString, Import> m_imports;
    DevPreviewBudget m_ownPreviews;
    DevLink<DevPreviewBudget> m_previews = &m_ownPreviews;
    QStringList m_order; // ids, oldest first
};
