/*
 * Lists the client pages whose lists a test can walk through, and reads back what such a page
 * shows. The table in all is made of steps: functions bound to object names and texts when the
 * table is built, and run later against a ClientWindow, answering whether they could be carried
 * out. The other functions look at the window afterwards: the row count of a list, the texts that
 * claim emptiness, the totals shown. A step does not wait for the server's answer, so settled
 * belongs between a step and a reading. Controls are named by strings, so a name changed in the
 * client shows up when a step runs, not when this is compiled.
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

// One product id serves the history picker, the card opener and the card's request paths in the
// table, so that they all speak of the same product.
const QString kCable = QStringLiteral("prd-nym-3x25");

// The name is captured by value, here and in the makers below, because the step runs long after
// the maker returned.
Step press(const QString &name)
{
    return [name](ClientWindow &client) { return WalkSupport::press(client, name); };
}

Step searchFor(const QString &field, const QString &text)
{
    return [field, text](ClientWindow &client) { return search(client, field, text); };
}

// A section of the commerce page.
Step commerceSection(int index)
{
    // The page is looked up when the step runs, not when the table is built, and a missing page
    // makes the step fail. setProperty answers true only for a property the page declares, so a
    // renamed sectionIndex fails as well. The number 8 must stay the one the commerce rows of the
    // table give.
    return [index](ClientWindow &client) {
        return client.page(8) && client.page(8)->setProperty("sectionIndex", index);
    };
}

// A tab of the field workspace, then one of its own tabs when it has them.
Step fieldTab(const QString &tab, const QString &inner = QString())
{
    // The outer tab comes first, and the inner one is pressed only when that worked. With
    // "fieldPlanningTab" and "fieldTab1" there are two presses; with "fieldOrdersTab" alone there
    // is one.
    return [tab, inner](ClientWindow &client) {
        return WalkSupport::press(client, tab)
            && (inner.isEmpty() || WalkSupport::press(client, inner));
    };
}

// Wraps the preparation as a step. It reports nothing back, so this step always answers true, and
// trouble in it shows only in what the page does next.
bool fixturePages(ClientWindow &client)
{
    WalkSupport::prepareFixturePages(client);
    return true;
}

// Opens the card by calling the window's own function by name instead of clicking through a list.
// The argument goes as a QVariant because that is how a QML function takes an untyped parameter.
// An empty product ends the step before the call, so no card is opened without a record.
bool openCableCard(ClientWindow &client)
{
    const QVariantMap cable = WalkSupport::product(client.backend(), kCable);
    return !cable.isEmpty()
        && QMetaObject::invokeMethod(client.window(), "openProductCard", Q_ARG(QVariant, cable));
}

} // namespace

int rows(QQuickItem *list)
{
    // -1 tells a list that was not found from one that is there with 0 rows.
    if (!list)
        return -1;
    // A list that has rowList is counted by its records, even when there are none; count is asked
    // only when the property is absent.
    const QVariant records = list->property("rowList");
    return records.isValid() ? int(records.toList().size()) : list->property("count").toInt();
}

// Return is sent to the window, which hands it to the item with focus, so the field must hold the
// focus once filled. True means that the key was sent, not that the results have come.
bool search(ClientWindow &client, const QString &name, const QString &text)
{
    if (!WalkSupport::fill(client, name, text))
        return false;
    QTest::keyClick(client.window(), Qt::Key_Return);
    return true;
}

// Collects what the screen says about having no records, as lines of "name: text". Two kinds of
// item count: those whose object name ends in "Empty", and pagination summaries with a total of
// zero. A new empty notice must keep that name ending to be found here.
QStringList emptyClaims(const ClientWindow &client)
{
    QStringList claims;
    for (QQuickItem *item : ClientWindow::itemsBelow(client.rootItem())) {
        const QString name = item->objectName();
        if (!WalkSupport::onScreen(item) || item->opacity() <= 0)
            continue;
        // The notice may be a text itself or hold several, so it is searched along with the items
        // below it. Two visible texts A and B under "historyEmpty" give "historyEmpty: A / B". A
        // notice without any text is still listed, with nothing after the colon.
        if (name.endsWith(QLatin1String("Empty"))) {
            QStringList texts;
            QList<QQuickItem *> parts = ClientWindow::itemsBelow(item);
            parts.prepend(item);
            for (QQuickItem *part : std::as_const(parts)) {
                const QString text = part->property("text").toString().trimmed();
                if (part->inherits("QQuickText") && part->isVisible() && !text.isEmpty())
                    texts << text;
            }
            // The summary is matched below with its separator: " · 0 kayıt" is a claim of
            // emptiness, while " · 10 kayıt", which also ends in "0 kayıt", is not.
            claims << name + QStringLiteral(": ") + texts.join(QLatin1String(" / "));
        } else if (name.endsWith(QLatin1String("PaginationSummary"))
            && item->property("text").toString().endsWith(QLatin1String(" · 0 kayıt"))) {
            claims << name + QStringLiteral(": ") + item->property("text").toString();
        }
    }
    return claims;
}

// Takes the summaries on screen whatever their total, zero included, so that a count can be
// compared with the rows of its list. A summary whose text does not end in " kayıt" is passed
// over.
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

// Finds the controllers through the backend's meta-object instead of a fixed list, so a new one is
// waited for as soon as it is a property of the backend and has a "busy" property of its own. The
// search starts at propertyOffset, which leaves out the properties of the base classes.
bool settled(ClientWindow &client, int timeoutMs)
{
    QList<QObject *> controllers;
    const QMetaObject *meta = client.backend()->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        QObject *controller = meta->property(i).read(client.backend()).value<QObject *>();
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
    // timeoutMs holds for each of the two waits, not for both together: with 5000, the waits can
    // take up to 10 seconds before this answers false.
    if (!QTest::qWaitFor(idle, timeoutMs))
        return false;
    client.settle();
    return QTest::qWaitFor(idle, timeoutMs);
}

// The rows are filled by position. Two steps stand side by side after the name of the empty
// notice, so swapping them still compiles; a nullptr there means that the row has no such step.
// The flags at the end are written only where a row departs from the defaults: the two sheet rows
// and "products by code". The three planning rows share "fieldTable" and "fieldSearch" and differ
// by their inner tab, so their first step decides which list is meant.
QList<Case> all()
{
    const QString products = QStringLiteral("/api/v1/products");
    const QString cableCard = products + QLatin1Char('/') + kCable;
    return {
        { QStringLiteral("stock history"), 3, nullptr,
            { QStringLiteral("/api/v1/stock/movements") }, QStringLiteral("historyList"),
            QStringLiteral("historyEmpty"), nullptr,
            [](ClientWindow &client) {
                // A picker is given the product's whole record, not a text typed into a field.
                return WalkSupport::choose(client, QStringLiteral("historyProductPicker"),
                    WalkSupport::product(client.backend(), kCable));
            } },
        { QStringLiteral("product card"), 17, openCableCard,
            { cableCard + QStringLiteral("/warehouse-stocks"),
                cableCard + QStringLiteral("/sales") },
            QStringLiteral("productDetailTable"), QStringLiteral("productDetailTableEmpty"),
            nullptr, press(QStringLiteral("productDetailsTab5")) },
        { QStringLiteral("users"), 7, nullptr, { QStringLiteral("/api/v1/users") },
            QStringLiteral("accountsTable"), QStringLiteral("accountsTableEmpty"),
            press(QStringLiteral("accountSearchButton")),
            searchFor(QStringLiteral("accountSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("customers"), 8, commerceSection(0),
            { QStringLiteral("/api/v1/customers") }, QStringLiteral("customerTable"),
            QStringLiteral("customerTableEmpty"), nullptr,
            searchFor(QStringLiteral("customerSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("quotes"), 8, commerceSection(1), { QStringLiteral("/api/v1/quotes") },
            QStringLiteral("quoteTable"), QStringLiteral("quoteTableEmpty"), nullptr,
            searchFor(QStringLiteral("quoteSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("suppliers"), 8, commerceSection(2),
            { QStringLiteral("/api/v1/suppliers") }, QStringLiteral("supplierTable"),
            QStringLiteral("supplierTableEmpty"), nullptr,
            searchFor(QStringLiteral("supplierSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("purchases"), 8, commerceSection(3),
            { QStringLiteral("/api/v1/purchase-receipts") }, QStringLiteral("purchaseTable"),
            QStringLiteral("purchaseTableEmpty"), nullptr,
            searchFor(QStringLiteral("purchaseSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("HR directory"), 11, nullptr, { QStringLiteral("/api/v1/hr/employees") },
            QStringLiteral("hrDirectoryTable"), QStringLiteral("hrDirectoryTableEmpty"), nullptr,
            searchFor(QStringLiteral("hrDirectorySearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("sales documents"), 12, nullptr, { QStringLiteral("/api/v1/sales") },
            QStringLiteral("salesTable"), QStringLiteral("salesTableEmpty"), nullptr,
            searchFor(QStringLiteral("salesSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("reports"), 15, press(QStringLiteral("reportTab0")),
            { QStringLiteral("/api/v1/reports/sales"), QStringLiteral("/api/v1/reports/stock") },
            QStringLiteral("reportTable"), QStringLiteral("reportTableEmpty"), nullptr,
            press(QStringLiteral("reportTab1")) },
        { QStringLiteral("field work orders"), 16, fieldTab(QStringLiteral("fieldOrdersTab")),
            { QStringLiteral("/api/v1/field/work-orders") }, QStringLiteral("workDirectory"),
            QStringLiteral("workDirectoryEmpty"), nullptr,
            searchFor(QStringLiteral("workSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("field plan"), 16,
            fieldTab(QStringLiteral("fieldPlanningTab"), QStringLiteral("fieldTab0")),
            { QStringLiteral("/api/v1/field/dispatches") }, QStringLiteral("fieldTable"),
            QStringLiteral("fieldTableEmpty"), nullptr,
            searchFor(QStringLiteral("fieldSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("field teams"), 16,
            fieldTab(QStringLiteral("fieldPlanningTab"), QStringLiteral("fieldTab1")),
            { QStringLiteral("/api/v1/field/teams") }, QStringLiteral("fieldTable"),
            QStringLiteral("fieldTableEmpty"), nullptr,
            searchFor(QStringLiteral("fieldSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("field vehicles"), 16,
            fieldTab(QStringLiteral("fieldPlanningTab"), QStringLiteral("fieldTab2")),
            { QStringLiteral("/api/v1/field/vehicles") }, QStringLiteral("fieldTable"),
            QStringLiteral("fieldTableEmpty"), nullptr,
            searchFor(QStringLiteral("fieldSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("vehicle ledger"), 16, fieldTab(QStringLiteral("fieldVehicleLedgerTab")),
            { QStringLiteral("/api/v1/field/vehicle-entries") },
            QStringLiteral("vehicleLedgerTable"), QStringLiteral("vehicleLedgerTableEmpty"),
            nullptr, searchFor(QStringLiteral("vehicleLedgerSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("document centre"), 18, nullptr, { QStringLiteral("/api/v1/documents") },
            QStringLiteral("accountingDocumentsTable"),
            QStringLiteral("accountingDocumentsTableEmpty"), nullptr,
            searchFor(QStringLiteral("accountingDocumentSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("finance accounts"), 20, nullptr,
            { QStringLiteral("/api/v1/finance/accounts") }, QStringLiteral("financeTable"),
            QStringLiteral("financeTableEmpty"), nullptr,
            searchFor(QStringLiteral("financeSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("definitions"), 21, nullptr,
            { QStringLiteral("/api/v1/reference-data/categories") },
            QStringLiteral("referenceTable"), QStringLiteral("referenceTableEmpty"), nullptr,
            searchFor(QStringLiteral("referenceSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("treasury"), 22, nullptr, { QStringLiteral("/api/v1/treasury/accounts") },
            QStringLiteral("treasuryTable"), QStringLiteral("treasuryTableEmpty"), nullptr,
            searchFor(QStringLiteral("treasurySearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("supplier price sheet"), 24, fixturePages,
            { QStringLiteral("/api/v1/catalogs/cat-oztas-2026/worksheet") },
            QStringLiteral("sheetRows"), QString(), nullptr,
            searchFor(QStringLiteral("supplierPricingPageSearch"), QStringLiteral("zzzyok")), false,
            true },
        { QStringLiteral("quick shelf count"), 25, fixturePages,
            { QStringLiteral("/api/v1/catalogs/worksheet") }, QStringLiteral("sheetRows"),
            QString(), nullptr,
            searchFor(QStringLiteral("quickShelfPageSearch"), QStringLiteral("zzzyok")), false,
            true },
        { QStringLiteral("catalogs"), 23, nullptr, { QStringLiteral("/api/v1/catalogs") },
            QStringLiteral("catalogRecords"), QStringLiteral("catalogRecordsEmpty"), nullptr,
            searchFor(QStringLiteral("catalogSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("products"), 1, nullptr, { products }, QStringLiteral("productList"),
            QStringLiteral("productEmpty"), nullptr,
            searchFor(QStringLiteral("productSearch"), QStringLiteral("zzzyok")) },
        { QStringLiteral("products by code"), 1,
            searchFor(QStringLiteral("productSearch"), QString()),
            { products, products + QStringLiteral("/resolve") }, QStringLiteral("productList"),
            QStringLiteral("productEmpty"), nullptr,
            [](ClientWindow &client) {
                // Fills the field without going through search, so no Return is sent and the
                // button alone asks for the code.
                return WalkSupport::fill(
                           client, QStringLiteral("productCode"), QStringLiteral("YOK-404"))
                    && WalkSupport::press(client, QStringLiteral("resolveProductCodeButton"));
            },
            true },
    };
}

} // namespace ListPageCases
