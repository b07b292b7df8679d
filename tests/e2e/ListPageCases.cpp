/*
 * Builds the table of lists that the window tests walk, each entry made of object names, server
 * paths and closures that drive a ClientWindow. Small factories turn names and texts into steps,
 * so nothing touches a window until a step is run. A step that chains several actions stops at the
 * first one that fails and answers false. The remaining functions read the window back: how many
 * rows a list has, what it says of empty lists, and whether its controllers are idle. No step
 * waits for that idleness itself, so a caller runs `settled` between a step and such a reading.
 */
#include "ListPageCases.h"

#include "AppController.h"
#include "ClientWindow.h"
#include "WalkSupport.h"

#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantList>

namespace ListPageCases {

namespace {

// This id serves twice: `openCableCard` and the stock history look the product up by it, and `all`
// builds the paths of the product card's reads from it. The two uses must name the same product,
// or the card would ask for other paths than its case lists.
const QString kCable = QStringLiteral("prd-nym-3x25");

Step press(const QString &name)
{
    // The name is captured by copy, because the step outlives this call: `all` returns it inside a
    // Case and it runs later.
    return [name](ClientWindow &client) { return WalkSupport::press(client, name); };
}

Step searchFor(const QString &field, const QString &text)
{
    // Calls the three-argument `search` of the header, with the text fixed now. An empty text is
    // allowed too: "products by code" uses one as its preparation.
    return [field, text](ClientWindow &client) { return search(client, field, text); };
}

// A section of the commerce page.
Step commerceSection(int index)
{
    return [index](ClientWindow &client) {
        // A missing page gives false instead of a crash. `setProperty` answers true only for a
        // property that the page declares, so a page without `sectionIndex` fails the step as
        // well.
        return client.page(8) && client.page(8)->setProperty("sectionIndex", index);
    };
}

// A tab of the field workspace, then one of its own tabs when it has them.
Step fieldTab(const QString &tab, const QString &inner = QString())
{
    return [tab, inner](ClientWindow &client) {
        // The order matters, since the inner tab belongs to the workspace that the first press
        // opens. "field teams" presses fieldPlanningTab and then fieldTab1; "field work orders"
        // gives no inner tab and needs just the one press.
        return WalkSupport::press(client, tab)
            && (inner.isEmpty() || WalkSupport::press(client, inner));
    };
}

bool fixturePages(ClientWindow &client)
{
    WalkSupport::prepareFixturePages(client);
    // This is true whatever the preparation did, so a failure there shows only in what the test
    // does next. Both cases that use this step set `prepareFirst`, which runs it before their slot
    // is shown.
    return true;
}

bool openCableCard(ClientWindow &client)
{
    const QVariantMap cable = WalkSupport::product(client.backend(), kCable);
    // An empty record means the product was not found, and the card is then not opened. QML
    // functions take their untyped parameters as QVariant, hence the Q_ARG type. True means that
    // the window's function was called, not that the card has its data.
    return !cable.isEmpty()
        && QMetaObject::invokeMethod(client.window(), "openProductCard", Q_ARG(QVariant, cable));
}

Search inField(const QString &field)
{
    // Fixes the field and leaves the text open, the reverse use of `searchFor`, which fixes both.
    // A test can thus search one list for several texts.
    return
        [field](ClientWindow &client, const QString &text) { return search(client, field, text); };
}

// `c`, searched in its page's field `field`, where `rowText` finds a row;
// another query is a search for what no row holds unless `c` has its own.
Case searched(Case c, const QString &field, const QString &rowText)
{
    c.search = inField(field);
    c.rowText = rowText;
    // A query that the case brought along is kept, as for the two price sheets. Otherwise the same
    // field is searched for the text that no row holds: "customers" gets a search of
    // customerSearch for "zzzyok", which should leave its empty state showing.
    if (!c.newQuery)
        c.newQuery = searchFor(field, noRowText());
    return c;
}

// The filter dialog of the reports or of the vehicle ledger: `values` typed
// into its fields, then applied.
Step filtered(
    const QString &open, const QList<QPair<QString, QString>> &values, const QString &apply)
{
    // All three arguments are copied into the step, as callers pass temporaries.
    return [open, values, apply](ClientWindow &client) {
        if (!WalkSupport::press(client, open))
            return false;
        // Fields are filled in the order given. When one cannot be filled, the step ends without
        // pressing the apply button, so the dialog stays as it was at that moment.
        for (const auto &[field, value] : values) {
            if (!WalkSupport::fill(client, field, value))
                return false;
        }
        return WalkSupport::press(client, apply);
    };
}

// The sales report of the fixtures' month.
bool salesReportOfMarch(ClientWindow &client)
{
    // The tab is pressed first because the case's other query moves to reportTab1; running this
    // step again brings the page back to the sales report. The trailing call runs the step that
    // `filtered` returns at once.
    return WalkSupport::press(client, QStringLiteral("reportTab0"))
        && filtered(QStringLiteral("reportFiltersButton"),
            { { QStringLiteral("reportStartDate"), QStringLiteral("2026-03-01") },
                { QStringLiteral("reportEndDate"), QStringLiteral("2026-03-31") } },
            QStringLiteral("reportApplyButton"))(client);
}

// The stock report searched in its filter dialog.
bool stockReportSearched(ClientWindow &client, const QString &text)
{
    // Goes to the stock tab by itself, so it works from the sales report that the case's
    // preparation shows. Its signature is already that of a Search, so it goes into the case
    // without `inField`.
    return WalkSupport::press(client, QStringLiteral("reportTab1"))
        && filtered(QStringLiteral("reportFiltersButton"),
            { { QStringLiteral("reportSearch"), text } },
            QStringLiteral("reportApplyButton"))(client);
}

// The vehicle ledger of the fixtures' weeks (February and March 2026).
bool vehicleLedgerOfTheFixtures(ClientWindow &client)
{
    // The two dates span both months of the fixtures, from the first day of February to the last
    // of March, so the ledger does not depend on the day the tests run.
    return WalkSupport::press(client, QStringLiteral("fieldVehicleLedgerTab"))
        && filtered(QStringLiteral("vehicleLedgerFilterButton"),
            { { QStringLiteral("vehicleLedgerStart"), QStringLiteral("2026-02-01") },
                { QStringLiteral("vehicleLedgerEnd"), QStringLiteral("2026-03-31") } },
            QStringLiteral("vehicleLedgerApplyFilters"))(client);
}

} // namespace

QString noRowText()
{
    return QStringLiteral("zzzyok");
}

int rows(QQuickItem *list)
{
    // A list that is missing gives -1, so a caller can tell it from a list that is there with 0
    // rows.
    if (!list)
        return -1;
    const QVariant records = list->property("rowList");
    // `property` returns an invalid QVariant for a name the item does not have, which sends list
    // views on to their `count`. A record table with an empty `rowList` is still valid and gives
    // 0, not the value of `count`.
    return records.isValid() ? int(records.toList().size()) : list->property("count").toInt();
}

bool search(ClientWindow &client, const QString &name, const QString &text)
{
    if (!WalkSupport::fill(client, name, text))
        return false;
    // The key goes to the window, which hands it to the item with the keyboard focus, so the field
    // must hold the focus after `fill`. True means typed and entered; the answer may still be on
    // its way.
    QTest::keyClick(client.window(), Qt::Key_Return);
    return true;
}

QStringList emptyClaims(const ClientWindow &client)
{
    QStringList claims;
    for (QQuickItem *item : ClientWindow::itemsBelow(client.rootItem())) {
        const QString name = item->objectName();
        // Qt Quick still calls an item visible at zero opacity, so opacity is tested on its own.
        // Only that of the item itself is read here, not that of its parents.
        if (!WalkSupport::onScreen(item) || item->opacity() <= 0)
            continue;
        if (name.endsWith(QLatin1String("Empty"))) {
            QStringList texts;
            QList<QQuickItem *> parts = ClientWindow::itemsBelow(item);
            // The empty state may itself be the text item, so it is looked at along with what lies
            // below it.
            parts.prepend(item);
            for (QQuickItem *part : std::as_const(parts)) {
                const QString text = part->property("text").toString().trimmed();
                // A button has a `text` property besides the label that draws it. Taking only
                // QQuickText items keeps such a text from being listed twice.
                if (part->inherits("QQuickText") && part->isVisible() && !text.isEmpty())
                    texts << text;
            }
            // Two texts A and B below customerTableEmpty give "customerTableEmpty: A / B". A shown
            // empty state without any text is still reported, with nothing after the colon.
            claims << name + QStringLiteral(": ") + texts.join(QLatin1String(" / "));
        } else if (name.endsWith(QLatin1String("PaginationSummary"))
            && item->property("text").toString().endsWith(QLatin1String(" · 0 kayıt"))) {
            claims << name + QStringLiteral(": ") + item->property("text").toString();
        }
    }
    return claims;
}

QStringList counts(const ClientWindow &client)
{
    QStringList shown;
    for (QQuickItem *item : ClientWindow::itemsBelow(client.rootItem())) {
        const QString text = item->property("text").toString();
        if (item->objectName().endsWith(QLatin1String("PaginationSummary"))
            && WalkSupport::onScreen(item) && text.endsWith(QLatin1String(" kayıt")))
            shown << item->objectName() + QStringLiteral(": ") + text;
    }
    return shown;
}

bool settled(ClientWindow &client, int timeoutMs)
{
    QList<QObject *> controllers;
    const QMetaObject *meta = client.backend()->metaObject();
    // Starting at `propertyOffset` leaves out what the backend inherits, such as QObject's
    // `objectName`, and reads only the properties its own class declares.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        QObject *controller = meta->property(i).read(client.backend()).value<QObject *>();
        // Null properties and objects without a `busy` property are passed over, so a controller
        // that lacks `busy` is not waited for.
        if (controller && controller->metaObject()->indexOfProperty("busy") >= 0)
            controllers << controller;
    }
    const auto idle = [&controllers] {
        for (QObject *controller : std::as_const(controllers)) {
            if (controller->property("busy").toBool())
                return false;
        }
        return true;
    };
    // A page asks for its lists once it is drawn: idle twice, a frame apart.
    client.settle();
    // Each of the two waits has the full `timeoutMs`, so a call with the default 15000 can take
    // about 30 seconds, besides the frames, before it answers.
    if (!QTest::qWaitFor(idle, timeoutMs))
        return false;
    client.settle();
    return QTest::qWaitFor(idle, timeoutMs);
}

// Builds the whole table anew on each call. Cases that share widgets differ by their tab and path:
// "field plan" and "field teams" both use fieldTable and fieldSearch, and even the same row text,
// but read dispatches and teams.
QList<Case> all()
{
    const QString products = QStringLiteral("/api/v1/products");
    const QString cableCard = products + QLatin1Char('/') + kCable;
    Case reports { QStringLiteral("reports"), 15, salesReportOfMarch,
        { QStringLiteral("/api/v1/reports/sales"), QStringLiteral("/api/v1/reports/stock") },
        QStringLiteral("reportTable"), QStringLiteral("reportTableEmpty"), nullptr,
        press(QStringLiteral("reportTab1")) };
    // The reports do not go through `searched`, because their search sits in a filter dialog and
    // not in a field of the page. Search and row text are therefore set here, and the row text
    // belongs to the stock report.
    reports.search = stockReportSearched;
    reports.rowText = QStringLiteral("Spiral boru 16 mm gri");
    // Members are filled by position, so a new one in the middle of Case would shift these lists.
    // The price sheets spell theirs out up to the last flag: false for `notFound`, true for
    // `prepareFirst`.
    return {
        { QStringLiteral("stock history"), 3, nullptr,
            { QStringLiteral("/api/v1/stock/movements") }, QStringLiteral("historyList"),
            QStringLiteral("historyEmpty"), nullptr,
            [](ClientWindow &client) {
                // Choosing a product narrows the history to another query. This case has no
                // `search`, so its `rowText` stays empty too.
                return WalkSupport::choose(client, QStringLiteral("historyProductPicker"),
                    WalkSupport::product(client.backend(), kCable));
            } },
        { QStringLiteral("product card"), 17, openCableCard,
            { cableCard + QStringLiteral("/warehouse-stocks"),
                cableCard + QStringLiteral("/sales") },
            QStringLiteral("productDetailTable"), QStringLiteral("productDetailTableEmpty"),
            nullptr, press(QStringLiteral("productDetailsTab5")) },
        searched({ QStringLiteral("users"), 7, nullptr, { QStringLiteral("/api/v1/users") },
                     QStringLiteral("accountsTable"), QStringLiteral("accountsTableEmpty"),
                     press(QStringLiteral("accountSearchButton")) },
            QStringLiteral("accountSearch"), QStringLiteral("eski.teknisyen")),
        searched({ QStringLiteral("customers"), 8, commerceSection(0),
                     { QStringLiteral("/api/v1/customers") }, QStringLiteral("customerTable"),
                     QStringLiteral("customerTableEmpty") },
            QStringLiteral("customerSearch"), QStringLiteral("Ayşe Demir")),
        searched(
            { QStringLiteral("quotes"), 8, commerceSection(1), { QStringLiteral("/api/v1/quotes") },
                QStringLiteral("quoteTable"), QStringLiteral("quoteTableEmpty") },
            QStringLiteral("quoteSearch"), QStringLiteral("Cephe camı değişimi")),
        searched({ QStringLiteral("suppliers"), 8, commerceSection(2),
                     { QStringLiteral("/api/v1/suppliers") }, QStringLiteral("supplierTable"),
                     QStringLiteral("supplierTableEmpty") },
            QStringLiteral("supplierSearch"), QStringLiteral("Mehmet Yıldız")),
        searched({ QStringLiteral("purchases"), 8, commerceSection(3),
                     { QStringLiteral("/api/v1/purchase-receipts") },
                     QStringLiteral("purchaseTable"), QStringLiteral("purchaseTableEmpty") },
            QStringLiteral("purchaseSearch"), QStringLiteral("ALS-2026-0141")),
        searched({ QStringLiteral("HR directory"), 11, nullptr,
                     { QStringLiteral("/api/v1/hr/employees") }, QStringLiteral("hrDirectoryTable"),
                     QStringLiteral("hrDirectoryTableEmpty") },
            QStringLiteral("hrDirectorySearch"), QStringLiteral("Zeynep Arslan")),
        searched(
            { QStringLiteral("sales documents"), 12, nullptr, { QStringLiteral("/api/v1/sales") },
                QStringLiteral("salesTable"), QStringLiteral("salesTableEmpty") },
            QStringLiteral("salesSearch"), QStringLiteral("PRF/2026/0012")),
        reports,
        searched(
            { QStringLiteral("field work orders"), 16, fieldTab(QStringLiteral("fieldOrdersTab")),
                { QStringLiteral("/api/v1/field/work-orders") }, QStringLiteral("workDirectory"),
                QStringLiteral("workDirectoryEmpty") },
            QStringLiteral("workSearch"), QStringLiteral("Kombi bakımı ve petek temizliği")),
        searched({ QStringLiteral("field plan"), 16,
                     fieldTab(QStringLiteral("fieldPlanningTab"), QStringLiteral("fieldTab0")),
                     { QStringLiteral("/api/v1/field/dispatches") }, QStringLiteral("fieldTable"),
                     QStringLiteral("fieldTableEmpty") },
            QStringLiteral("fieldSearch"), QStringLiteral("Servis Ekibi · Kadıköy")),
        searched({ QStringLiteral("field teams"), 16,
                     fieldTab(QStringLiteral("fieldPlanningTab"), QStringLiteral("fieldTab1")),
                     { QStringLiteral("/api/v1/field/teams") }, QStringLiteral("fieldTable"),
                     QStringLiteral("fieldTableEmpty") },
            QStringLiteral("fieldSearch"), QStringLiteral("Servis Ekibi · Kadıköy")),
        searched({ QStringLiteral("field vehicles"), 16,
                     fieldTab(QStringLiteral("fieldPlanningTab"), QStringLiteral("fieldTab2")),
                     { QStringLiteral("/api/v1/field/vehicles") }, QStringLiteral("fieldTable"),
                     QStringLiteral("fieldTableEmpty") },
            QStringLiteral("fieldSearch"), QStringLiteral("34DFR482")),
        searched(
            { QStringLiteral("vehicle ledger"), 16, vehicleLedgerOfTheFixtures,
                { QStringLiteral("/api/v1/field/vehicle-entries") },
                QStringLiteral("vehicleLedgerTable"), QStringLiteral("vehicleLedgerTableEmpty") },
            QStringLiteral("vehicleLedgerSearch"), QStringLiteral("34DFR482")),
        searched(
            { QStringLiteral("document centre"), 18, nullptr,
                { QStringLiteral("/api/v1/documents") }, QStringLiteral("accountingDocumentsTable"),
                QStringLiteral("accountingDocumentsTableEmpty") },
            QStringLiteral("accountingDocumentSearch"),
            QStringLiteral("Karadeniz Otel İşletmeleri Tic. Ltd. Şti.")),
        searched({ QStringLiteral("finance accounts"), 20, nullptr,
                     { QStringLiteral("/api/v1/finance/accounts") }, QStringLiteral("financeTable"),
                     QStringLiteral("financeTableEmpty") },
            QStringLiteral("financeSearch"), QStringLiteral("Bora Tekstil Ltd. Şti.")),
        searched({ QStringLiteral("definitions"), 21, nullptr,
                     { QStringLiteral("/api/v1/reference-data/categories") },
                     QStringLiteral("referenceTable"), QStringLiteral("referenceTableEmpty") },
            QStringLiteral("referenceSearch"), QStringLiteral("Bağlantı elemanları")),
        searched({ QStringLiteral("treasury"), 22, nullptr,
                     { QStringLiteral("/api/v1/treasury/accounts") },
                     QStringLiteral("treasuryTable"), QStringLiteral("treasuryTableEmpty") },
            QStringLiteral("treasurySearch"), QStringLiteral("Merkez kasa")),
        // The price sheets say nothing of an empty sheet: their other
        // query is a search that finds rows.
        searched(
            { QStringLiteral("supplier price sheet"), 24, fixturePages,
                { QStringLiteral("/api/v1/catalogs/cat-oztas-2026/worksheet") },
                QStringLiteral("sheetRows"), QString(), nullptr,
                searchFor(QStringLiteral("supplierPricingPageSearch"), QStringLiteral("kablo")),
                false, true },
            QStringLiteral("supplierPricingPageSearch"), QStringLiteral("TTR kordon 2x1 mm²")),
        searched({ QStringLiteral("quick shelf count"), 25, fixturePages,
                     { QStringLiteral("/api/v1/catalogs/worksheet") }, QStringLiteral("sheetRows"),
                     QString(), nullptr,
                     searchFor(QStringLiteral("quickShelfPageSearch"), QStringLiteral("kablo")),
                     false, true },
            QStringLiteral("quickShelfPageSearch"), QStringLiteral("OZT-PRZ-01")),
        searched({ QStringLiteral("catalogs"), 23, nullptr, { QStringLiteral("/api/v1/catalogs") },
                     QStringLiteral("catalogRecords"), QStringLiteral("catalogRecordsEmpty") },
            QStringLiteral("catalogSearch"), QStringLiteral("NOAS Aydınlatma")),
        searched({ QStringLiteral("products"), 1, nullptr, { products },
                     QStringLiteral("productList"), QStringLiteral("productEmpty") },
            QStringLiteral("productSearch"), QStringLiteral("Sıva altı anahtar, beyaz")),
        { QStringLiteral("products by code"), 1,
            searchFor(QStringLiteral("productSearch"), QString()),
            { products, products + QStringLiteral("/resolve") }, QStringLiteral("productList"),
            QStringLiteral("productEmpty"), nullptr,
            [](ClientWindow &client) {
                // The code is filled in before its button is pressed, which sends the look-up to
                // the second path of this case. It finds nothing, hence the true for `notFound`
                // below.
                return WalkSupport::fill(
                           client, QStringLiteral("productCode"), QStringLiteral("YOK-404"))
                    && WalkSupport::press(client, QStringLiteral("resolveProductCodeButton"));
            },
            true },
    };
}

} // namespace ListPageCases
