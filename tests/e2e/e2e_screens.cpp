// yarnelit-e2e-screens: walks the client's main window against a running
// development server and saves what a person sees.
//
//   yarnelit-e2e-screens (--server URL | --expect-server URL) --username NAME
//                        --password TEXT --out DIR
//
// With --server it chooses that server and signs in through the session;
// with --expect-server the sign-in page must already show that server (as
// the demo leaves it), and the walker types the account into the page and
// presses its button, as a person does. Saves sign-in.png, then signs in and
// saves slot-00.png … slot-26.png, a receipt of a fixture product started by
// its product command (receipt-slot-02.png), the same product in the editor
// (edit-slot-05.png), and pictures of the narrow layout (narrow-slot-14.png,
// narrow-slot-01.png, narrow-edit-slot-05.png, narrow-slot-03.png, narrow-receipt-slot-02.png,
// narrow-slot-11.png, narrow-slot-06.png, narrow-slot-17.png, narrow-slot-21.png,
// narrow-slot-20.png, narrow-slot-15.png, narrow-slot-22.png, narrow-slot-18.png,
// narrow-slot-24.png, narrow-slot-25.png, narrow-slot-08.png, narrow-slot-16.png), and the
// commerce page's other sections (slot-08-section-1.png to -3.png).
// Page 17 shows the cable's card; record-slot-17.png one of its purchase lines.
// Then every page again at 1280×820 (it must draw each text and control where
// it drew it the first time), 1920×1080, 1400×900, 800×600 and 360×480, the
// window's least size (size-WxH-slot-NN.png, and size-WxH-slot-NN-end.png
// with its views that scroll sideways at their ends), with the commerce page's other sections
// (size-WxH-slot-08-section-N.png), a catalog's price table
// (size-WxH-catalog-prices.png) and the vehicle ledger
// (size-WxH-vehicle-ledger.png) at each size.
// With --expect-day DAY the client's own date ("today" of its finance
// controller, which its date fields propose) must be DAY once signed in.
// Checks on the way that the window title names the screen shown, and that
// the window's QML warns of nothing (a script error, a binding loop: QML
// WARNING lines); exits 1 on the first failed sign-in or on any failed check. Meant to run on a real
// display (Xvfb).
#include "AppController.h"
#include "CatalogController.h"
#include "FieldController.h"
#include "ClientWindow.h"
#include "FitCheck.h"
#include "QmlWarningCheck.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

using namespace WalkSupport;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int g_unfit = 0;

// Saves a picture of what the window shows, then checks that every text
// there can be read whole.
bool save(ClientWindow &client, const QDir &dir, const QString &name)
{
    if (!client.saveShot(dir.path(), name)) {
        err() << "could not save " << dir.filePath(name) << Qt::endl;
        return false;
    }
    out() << "saved " << dir.filePath(name) << Qt::endl;
    QStringList findings = FitCheck::check(client.window(), name);
    // A list that is still placing a row it just made or reused shows it
    // for one frame; what counts is what stays once the window has settled.
    if (!findings.isEmpty()) {
        client.settle();
        findings = FitCheck::check(client.window(), name);
    }
    for (const QString &finding : findings)
        err() << "UNFIT " << finding << Qt::endl;
    g_unfit += int(findings.size());
    return true;
}

// The sizes a person gives the window, from its minimum up; the first is the
// size the window opens with, where every page is shown a second time.
const QList<QSize> &walkedSizes()
{
    static const QList<QSize> sizes = { QSize(1280, 820), QSize(1920, 1080), QSize(1400, 900),
        QSize(800, 600), QSize(360, 480) };
    return sizes;
}

// Saves what `root` shows with its views that scroll sideways at their ends
// too, as `name` with "-end" before its extension, and puts them back at
// their starts; the fit check looks at that picture as at any other.
bool saveAtEnds(ClientWindow &client, const QDir &dir, const QString &name, QQuickItem *root)
{
    if (!root || scrollSideways(client, root, true) == 0)
        return true;
    QString end = name;
    end.insert(end.lastIndexOf(QLatin1Char('.')), QStringLiteral("-end"));
    const bool saved = save(client, dir, end);
    scrollSideways(client, root, false);
    return saved;
}

// Shows every page at every walked size and saves it, so that the fit check
// looks at each: a table or list keeps three rows in view, nothing is cut at
// the right edge (a view that scrolls sideways is looked at from its start
// and from its end), no figure is cut or broken across lines. At the
// window's first size each page must draw what it shows where it drew it the
// first time. The catalog's price table and the vehicle ledger, screens
// within their pages, are shown too.
template<typename Check>
bool walkSizes(ClientWindow &client, const QDir &dir,
    const QHash<int, QHash<QString, QRectF>> &firstShow, const Check &check)
{
    AppController *backend = client.backend();
    QQuickWindow *window = client.window();
    const QVariantMap product = fixtureProduct(backend);
    for (const QSize &size : walkedSizes()) {
        const QString prefix = QStringLiteral("size-%1x%2-").arg(size.width()).arg(size.height());
        check(client.resize(size.width(), size.height()),
            QStringLiteral("the window takes %1×%2").arg(size.width()).arg(size.height()));
        for (int slot = 0; slot < 27; ++slot) {
            if (slot == 17)
                QMetaObject::invokeMethod(window, "openProductCard", Q_ARG(QVariant, product));
            client.showSlot(slot);
            QQuickItem *page = client.page(slot);
            QString loads;
            const bool loaded = page && slotLoaded(client, page, slot, &loads);
            if (!loads.isEmpty())
                check(loaded, QStringLiteral("%1slot %2 %3").arg(prefix).arg(slot).arg(loads));
            const QString name = prefix + QStringLiteral("slot-%1.png").arg(slot, 2, 10, QLatin1Char('0'));
            if (!save(client, dir, name) || !saveAtEnds(client, dir, name, page))
                return false;
            // The page scrolls with the wheel down to its last control.
            const QString unreached = lastControlOutOfReach(client, page);
            check(unreached.isEmpty(), name + QStringLiteral(": ") + unreached);
            if (page && size == walkedSizes().constFirst() && firstShow.contains(slot)) {
                const QStringList moved
                    = FitCheck::moved(firstShow.value(slot), FitCheck::placements(page), name);
                for (const QString &finding : moved)
                    err() << "UNFIT " << finding << Qt::endl;
                g_unfit += int(moved.size());
            }
        }

        // The quotes, suppliers and purchases, each with its list.
        client.showSlot(8);
        if (QQuickItem *commerce = client.page(8)) {
            for (int section = 1; section < 4; ++section) {
                check(commerceSectionShown(client, commerce, section),
                    prefix + QStringLiteral("slot 8 lists section %1").arg(section));
                const QString name = prefix + QStringLiteral("slot-08-section-%1.png").arg(section);
                if (!save(client, dir, name) || !saveAtEnds(client, dir, name, commerce))
                    return false;
            }
            commerce->setProperty("sectionIndex", 0);
        }

        // The price table of a catalog.
        client.showSlot(23);
        QQuickItem *catalogs = client.page(23);
        QVariantList rows;
        TestSupport::waitUntil(
            [&] {
                rows = backend->catalogs()->property("data").toMap().value(QStringLiteral("items")).toList();
                return catalogs && !catalogs->property("catalogOpen").toBool()
                    && !backend->catalogs()->busy() && !rows.isEmpty();
            },
            15000);
        check(!rows.isEmpty(), prefix + QStringLiteral("the catalogs page lists the catalogs"));
        if (catalogs && !rows.isEmpty()) {
            QMetaObject::invokeMethod(catalogs, "openCatalog", Q_ARG(QVariant, rows.constFirst()));
            check(TestSupport::waitUntil(
                      [&] {
                          QQuickItem *list = client.shownItem(QStringLiteral("catalogRecordsList"), catalogs);
                          return !backend->catalogs()->busy() && list
                              && list->property("count").toInt() > 0;
                      },
                      15000),
                prefix + QStringLiteral("the catalog's price table lists its products"));
            const QString name = prefix + QStringLiteral("catalog-prices.png");
            if (!save(client, dir, name) || !saveAtEnds(client, dir, name, catalogs))
                return false;
            QMetaObject::invokeMethod(catalogs, "restoreNavigation", Q_ARG(QVariant, QVariantMap()));
            TestSupport::waitUntil([&] { return !backend->catalogs()->busy(); }, 15000);
        }

        // The vehicle ledger of the field workspace.
        client.showSlot(16);
        check(workOrdersShown(backend), prefix + QStringLiteral("the field workspace lists the work orders"));
        if (client.press(QStringLiteral("fieldVehicleLedgerTab"))) {
            check(TestSupport::waitUntil([&] { return !backend->field()->busy(); }, 15000),
                prefix + QStringLiteral("the vehicle ledger loads"));
            if (!save(client, dir, prefix + QStringLiteral("vehicle-ledger.png")))
                return false;
            client.press(QStringLiteral("fieldOrdersTab"));
            workOrdersShown(backend);
        } else {
            check(false, prefix + QStringLiteral("the field workspace offers the vehicle ledger"));
        }
    }
    return client.resize(walkedSizes().constFirst().width(), walkedSizes().constFirst().height());
}

} // namespace

int main(int argc, char **argv)
{
    // A plain GUI application: the library links no Qt Widgets, so the mouse
    // helpers of QTest take qApp as the QGuiApplication it is.
    QGuiApplication app(argc, argv);
    ClientWindow::prepareApplication();

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server address."), QStringLiteral("url"));
    const QCommandLineOption expectServer(QStringLiteral("expect-server"),
        QStringLiteral("Server address the sign-in page must already show."),
        QStringLiteral("url"));
    const QCommandLineOption username(QStringLiteral("username"), QStringLiteral("User name."), QStringLiteral("name"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password."), QStringLiteral("text"));
    const QCommandLineOption output(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir"));
    const QCommandLineOption expectDay(QStringLiteral("expect-day"),
        QStringLiteral("The date (yyyy-MM-dd) the client's own clock must give."),
        QStringLiteral("day"));
    parser.addOptions({ server, expectServer, username, password, output, expectDay });
    parser.process(app);
    if (parser.isSet(server) == parser.isSet(expectServer)) {
        err() << "give either --server or --expect-server" << Qt::endl;
        return 2;
    }
    for (const auto &option : { username, password, output }) {
        if (!parser.isSet(option)) {
            err() << "missing --" << option.names().constFirst() << Qt::endl;
            return 2;
        }
    }
    QDir dir(parser.value(output));
    if (!dir.mkpath(QStringLiteral("."))) {
        err() << "cannot create " << dir.path() << Qt::endl;
        return 2;
    }

    ClientWindow client;
    QString error;
    if (!client.load(&error)) {
        err() << error << Qt::endl;
        return 1;
    }
    QQuickWindow *window = client.window();
    int failures = 0;
    auto check = [&failures](bool ok, const QString &what) {
        if (!ok) {
            ++failures;
            err() << "FAILED: " << what << Qt::endl;
        }
    };

    check(window->title() == expectedTitle(QStringLiteral("Güvenli giriş")), QStringLiteral("sign-in title: ") + window->title());
    if (!save(client, dir, QStringLiteral("sign-in.png")))
        return 1;

    const bool signedIn = parser.isSet(server)
        ? client.signIn(QUrl(parser.value(server)), parser.value(username), parser.value(password),
            15000, &error)
        : client.signInThroughPage(QUrl(parser.value(expectServer)), parser.value(username),
            parser.value(password), 15000, &error);
    if (!signedIn) {
        err() << "sign-in failed: " << error << Qt::endl;
        save(client, dir, QStringLiteral("sign-in-failed.png"));
        return 1;
    }
    out() << "signed in as " << client.backend()->session()->username() << " ("
          << client.backend()->session()->roleLabel() << ")" << Qt::endl;
    // The start page shows the warehouse figures and rates once they arrived.
    AppController *backend = client.backend();
    if (parser.isSet(expectDay)) {
        const QString today
            = backend->property("finance").value<QObject *>()->property("today").toString();
        check(today == parser.value(expectDay),
            QStringLiteral("the client's today is %1, not %2").arg(today, parser.value(expectDay)));
    }
    check(startDataLoaded(backend),
        QStringLiteral("the inventory and the exchange rates load after sign-in"));

    // The cable of the fixtures: its card before page 17's picture, and a receipt below.
    const QVariantMap product = fixtureProduct(backend);
    check(!product.isEmpty(), QStringLiteral("the product list holds the cable"));
    // The price worksheet opens on a fixture catalog, as the catalogs page's
    // request does; the shelf count gets a supplier and a warehouse.
    prepareFixturePages(client);

    // Where each page drew its texts and controls the first time it was shown.
    QHash<int, QHash<QString, QRectF>> firstShow;
    for (int slot = 0; slot < 27; ++slot) {
        if (slot == 17) {
            QMetaObject::invokeMethod(window, "openProductCard", Q_ARG(QVariant, product));
            check(productCardShown(backend), QStringLiteral("the cable's card loads with its cover"));
        }
        client.showSlot(slot);
        QQuickItem *page = client.page(slot);
        const QString title = client.screenTitle();
        out() << QStringLiteral("slot %1: %2").arg(slot, 2, 10, QLatin1Char('0')).arg(title) << Qt::endl;
        check(page && page->isVisible(), QStringLiteral("slot %1 is shown").arg(slot));
        check(window->title() == expectedTitle(title), QStringLiteral("slot %1 window title: %2").arg(slot).arg(window->title()));
        QString loads;
        const bool loaded = page && slotLoaded(client, page, slot, &loads);
        if (!loads.isEmpty())
            check(loaded, QStringLiteral("slot %1 %2").arg(slot).arg(loads));
        if (slot == 24)
            check(wholeOnScreen(client.shownItem(QStringLiteral("previewSupplierPricesButton"), page)),
                QStringLiteral("slot 24 shows \"Fiyatları hesapla\" in the window"));
        if (!save(client, dir, QStringLiteral("slot-%1.png").arg(slot, 2, 10, QLatin1Char('0'))))
            return 1;
        // Where the page drew what it shows the first time, once it has
        // rendered (saving the picture lets it).
        if (page)
            firstShow.insert(slot, FitCheck::placements(page));
        if (slot == 8) {
            // Quotes, suppliers and purchases, each with its list.
            const char *names[] = { "", "quotes", "suppliers", "purchases" };
            for (int section = 1; section < 4; ++section) {
                check(commerceSectionShown(client, page, section),
                    QStringLiteral("slot 8 lists the %1").arg(QLatin1String(names[section])));
                if (!save(client, dir, QStringLiteral("slot-08-section-%1.png").arg(section)))
                    return 1;
            }
            page->setProperty("sectionIndex", 0);
        }
        if (slot == 17) {
            // One purchase line of the cable in its record dialog.
            QMetaObject::invokeMethod(page, "chooseTab", Q_ARG(QVariant, 1));
            const QVariantList lines = sectionShown(backend, QStringLiteral("purchases"));
            check(!lines.isEmpty(), QStringLiteral("the cable's purchases load"));
            if (!lines.isEmpty())
                QMetaObject::invokeMethod(page, "openRecord", Q_ARG(QVariant, lines.last()));
            if (!save(client, dir, QStringLiteral("record-slot-17.png")))
                return 1;
            QMetaObject::invokeMethod(page, "closeRecord");
            QMetaObject::invokeMethod(page, "chooseTab", Q_ARG(QVariant, 0));
            sectionShown(backend, QStringLiteral("stock"));
        }
    }

    if (!walkSizes(client, dir, firstShow, check))
        return 1;

    // A receipt of a fixture product through the main window's product
    // command, on the manual path with the product's packagings offered.
    QMetaObject::invokeMethod(window, "productAction",
        Q_ARG(QVariant, QStringLiteral("receipt")), Q_ARG(QVariant, product));
    QQuickItem *movementPage = client.page(2);
    check(movementPage && movementPage->isVisible(),
        QStringLiteral("the receipt command shows the stock movement page"));
    check(TestSupport::waitUntil([backend] {
        return !backend->packaging()->busy() && !backend->productDetails()->busy();
    }, 15000), QStringLiteral("the cable's packagings load"));
    if (movementPage)
        QMetaObject::invokeMethod(movementPage, "chooseManual", Q_ARG(QVariant, true));
    check(movementPage && movementPage->property("step").toInt() == 1,
        QStringLiteral("the receipt of the cable waits for its details"));
    if (!save(client, dir, QStringLiteral("receipt-slot-02.png")))
        return 1;

    // The cable's card in the product editor, through the same command.
    QMetaObject::invokeMethod(window, "productAction",
        Q_ARG(QVariant, QStringLiteral("edit")), Q_ARG(QVariant, product));
    QQuickItem *editPage = client.page(5);
    check(editPage && editPage->isVisible(), QStringLiteral("the edit command shows the product editor"));
    check(editPage && editPage->property("skuText").toString() == QStringLiteral("KBL-NYM-325"),
        QStringLiteral("the editor holds the cable"));
    check(TestSupport::waitUntil([backend] { return !backend->packaging()->busy(); }, 15000),
        QStringLiteral("the cable's packagings load in the editor"));
    if (!save(client, dir, QStringLiteral("edit-slot-05.png")))
        return 1;

    // The narrow layout keeps the page shown.
    client.showSlot(14);
    check(client.resize(420, 820), QStringLiteral("the window takes the narrow size"));
    check(window->property("narrow").toBool(), QStringLiteral("a 420-pixel window is narrow"));
    check(client.page(14) && client.page(14)->isVisible(), QStringLiteral("the about page stays in the narrow layout"));
    if (!save(client, dir, QStringLiteral("narrow-slot-14.png")))
        return 1;
    // The products as cards, and the cable in the editor in one column.
    client.showSlot(1);
    check(client.page(1) && client.page(1)->isVisible(), QStringLiteral("the product list stays in the narrow layout"));
    check(productsShown(backend->inventory()), QStringLiteral("the narrow product list lists the products"));
    if (!save(client, dir, QStringLiteral("narrow-slot-01.png")))
        return 1;
    client.showSlot(5);
    check(client.page(5) && client.page(5)->isVisible(), QStringLiteral("the editor stays in the narrow layout"));
    if (!save(client, dir, QStringLiteral("narrow-edit-slot-05.png")))
        return 1;
    // A list page: the stock movements with their balance on a line of its own.
    client.showSlot(3);
    check(client.page(3) && client.page(3)->isVisible(), QStringLiteral("the stock history stays in the narrow layout"));
    if (!save(client, dir, QStringLiteral("narrow-slot-03.png")))
        return 1;
    client.showSlot(2);
    check(client.page(2) && client.page(2)->isVisible(),
        QStringLiteral("the receipt stays in the narrow layout"));
    if (!save(client, dir, QStringLiteral("narrow-receipt-slot-02.png")))
        return 1;
    // Staff and pay: the employee list, one person a row.
    client.showSlot(11);
    check(TestSupport::waitUntil([backend] {
        return !backend->hr()->employees().isEmpty() && !backend->hr()->busy();
    }, 15000), QStringLiteral("the employee list loads"));
    check(client.page(11) && client.page(11)->isVisible(), QStringLiteral("the HR page stays in the narrow layout"));
    if (!save(client, dir, QStringLiteral("narrow-slot-11.png")))
        return 1;
    // A task page: the Excel import's inputs in one column.
    client.showSlot(6);
    check(client.page(6) && client.page(6)->isVisible(),
        QStringLiteral("the Excel import stays in the narrow layout"));
    if (!save(client, dir, QStringLiteral("narrow-slot-06.png")))
        return 1;

    // The product card: its overview above the stock by warehouse.
    client.showSlot(17);
    check(client.page(17) && client.page(17)->isVisible(), QStringLiteral("the product card stays in the narrow layout"));
    if (!save(client, dir, QStringLiteral("narrow-slot-17.png")))
        return 1;
    // The definitions: the kinds two by two above the categories.
    client.showSlot(21);
    check(definitionsShown(backend), QStringLiteral("the narrow definitions page lists the categories"));
    if (!save(client, dir, QStringLiteral("narrow-slot-21.png")))
        return 1;

    // The quotes, one row above the other.
    client.showSlot(8);
    check(client.page(8) && client.page(8)->isVisible(), QStringLiteral("the commerce page stays in the narrow layout"));
    check(commerceSectionShown(client, client.page(8), 1), QStringLiteral("the narrow commerce page lists the quotes"));
    if (!save(client, dir, QStringLiteral("narrow-slot-08.png")))
        return 1;
    client.page(8)->setProperty("sectionIndex", 0);

    // The current accounts, one row above the other.
    client.showSlot(20);
    check(client.page(20) && client.page(20)->isVisible(), QStringLiteral("the finance page stays in the narrow layout"));
    check(listShown(backend->finance()), QStringLiteral("the narrow finance page lists the current accounts"));
    if (!save(client, dir, QStringLiteral("narrow-slot-20.png")))
        return 1;

    // The report book: one summary line in place of the metric cards.
    client.showSlot(15);
    check(client.page(15) && client.page(15)->isVisible(),
        QStringLiteral("the report book stays in the narrow layout"));
    check(
        salesReportShown(backend), QStringLiteral("the narrow report book shows the sales report"));
    if (!save(client, dir, QStringLiteral("narrow-slot-15.png")))
        return 1;
    // The cash, bank and card accounts.
    client.showSlot(22);
    check(client.page(22) && client.page(22)->isVisible(), QStringLiteral("the treasury page stays in the narrow layout"));
    check(listShown(backend->treasury()), QStringLiteral("the narrow treasury page lists its accounts"));
    if (!save(client, dir, QStringLiteral("narrow-slot-22.png")))
        return 1;
    // The document list, one document a row with its kind under its number.
    client.showSlot(18);
    check(client.page(18) && client.page(18)->isVisible(),
        QStringLiteral("the document centre stays in the narrow layout"));
    check(listShown(backend->documents()),
        QStringLiteral("the narrow document centre lists the documents"));
    if (!save(client, dir, QStringLiteral("narrow-slot-18.png")))
        return 1;

    // The work orders, one order a row with its customer under its title.
    client.showSlot(16);
    check(client.page(16) && client.page(16)->isVisible(),
        QStringLiteral("the field workspace stays in the narrow layout"));
    check(workOrdersShown(backend),
        QStringLiteral("the narrow field workspace lists the work orders"));
    if (!save(client, dir, QStringLiteral("narrow-slot-16.png")))
        return 1;

    // The worksheets scroll sideways in a narrow window.
    for (const int slot : { 24, 25 }) {
        client.showSlot(slot);
        check(client.page(slot) && client.page(slot)->isVisible(),
            QStringLiteral("slot %1 stays in the narrow layout").arg(slot));
        check(worksheetShown(backend, client.page(slot)),
            QStringLiteral("the narrow slot %1 shows the worksheet").arg(slot));
        const QString action = slot == 24 ? QStringLiteral("previewSupplierPricesButton")
                                          : QStringLiteral("previewShelfButton");
        check(wholeOnScreen(client.shownItem(action, client.page(slot))),
            QStringLiteral("the narrow slot %1 shows its action in the window").arg(slot));
        if (!save(client, dir, QStringLiteral("narrow-slot-%1.png").arg(slot)))
            return 1;
    }

    if (g_unfit > 0) {
        err() << "FAILED: " << g_unfit << " texts that do not fit, overlap or are hard to read" << Qt::endl;
        ++failures;
    }
    // The window's QML warned of nothing on the way.
    const QStringList warnings = QmlWarningCheck::unexpected();
    for (const QString &warning : warnings)
        err() << "QML WARNING: " << warning << Qt::endl;
    if (!warnings.isEmpty()) {
        err() << "FAILED: " << warnings.size() << " warnings of the window's QML (QML WARNING lines above)" << Qt::endl;
        ++failures;
    }
    out() << (failures == 0 ? "all checks passed" : "checks failed: ") << (failures ? QString::number(failures) : QString()) << Qt::endl;
    return failures == 0 ? 0 : 1;
}
