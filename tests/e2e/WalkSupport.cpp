/*
 * Drives the client window against a development server: signs in, presses and fills controls by
 * object name, turns the wheel, drags, and waits until a screen's data is there. The free
 * functions take the window or its backend as an argument; WindowFixture owns a server and a
 * client, forwards to those functions and adds longer flows built from them. startSignedIn() comes
 * before the fixture's other window calls, since they dereference the client it creates. Steps
 * report failure through a false, null or empty result, or through Qt Test's verify macros, which
 * leave just the function they stand in. The reach checks scroll views with the wheel and put them
 * back afterwards.
 */
#include "WalkSupport.h"

#include "AppController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "FieldController.h"
#include "FinanceController.h"
#include "FitCheck.h"
#include "LockedFields.h"
#include "PhotoController.h"
#include "ProductDetailsController.h"
#include "PurchaseController.h"
#include "ReferenceController.h"
#include "SessionManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace WalkSupport {

// Reads `busy` through the meta-object, so one helper serves controllers of unrelated classes. A
// controller without that property yields an invalid variant, which reads as false, and so counts
// as idle at once. A request that has not yet raised `busy` is not waited for either: a caller
// that needs new data also has to wait for the data itself.
bool idle(QObject *controller, int timeoutMs)
{
    return TestSupport::waitUntil(
        [controller] { return !controller->property("busy").toBool(); }, timeoutMs);
}

// The warning names the control, so that in a long chain of && steps the log tells which press
// stopped it.
bool press(ClientWindow &client, const QString &name)
{
    if (client.press(name))
        return true;
    qWarning("%s cannot be pressed", qPrintable(name));
    return false;
}

// The order matters: the fixtures are loaded before the server listens, and it listens before the
// client signs in at its address. `error` must point to a string, since it is written without a
// check. A failure after the window was made leaves `client` set.
bool startClient(DevServer &server, std::unique_ptr<ClientWindow> &client, QString *error,
    const QString &account, int signInMs, const QString &fixtures)
{
    ClientWindow::prepareApplication();
    if (!server.load(fixtures.isEmpty() ? DevServer::defaultFixtures() : fixtures, error))
        return false;
    if (!server.listen()) {
        *error = QStringLiteral("the development server cannot listen");
        return false;
    }
    client = std::make_unique<ClientWindow>();
    if (!client->load(error))
        return false;
    // An empty account stops at the sign-in page and counts as success: the short circuit skips
    // signIn() and its timeout.
    return account.isEmpty()
        || client->signIn(
            server.url(), account, QStringLiteral("yarnelit-gelistirme"), signInMs, error);
}

// A failed QVERIFY returns from this helper and marks the test as failed, but the caller goes on
// with its next line. A caller that must stop has to look at QTest::currentTestFailed().
void saveShot(const ClientWindow &client, const char *folder, const QString &name)
{
    QVERIFY(client.saveShot(
        QStringLiteral(YARNELIT_TEST_BINARY_DIR "/test-artifacts/") + QLatin1String(folder), name));
}

// The page is looked up after showSlot() and checked for null before its visibility is read. As in
// saveShot(), a failure here does not stop the caller.
void showWide(ClientWindow &client, int slot)
{
    QVERIFY(client.resize(1280, 900));
    client.showSlot(slot);
    QVERIFY(client.page(slot) && client.page(slot)->isVisible());
}

// Looks the item up anew on each poll, since the page may create it later than the call. The
// pointer returned is borrowed from the scene and holds no claim on the item; null means that the
// time ran out.
QQuickItem *waitShown(const ClientWindow &client, const QString &name, int timeoutMs)
{
    QQuickItem *found = nullptr;
    TestSupport::waitUntil(
        [&] {
            found = client.shownItem(name);
            return found != nullptr;
        },
        timeoutMs);
    if (!found)
        qWarning("%s is not shown", qPrintable(name));
    return found;
}

// Writes the text property instead of typing, so the new text replaces whatever the field held. Qt
// emits textEdited for a user's edits and not for a property write, hence the signal sent by hand
// below. True means that the field was found, not that it kept the text: verifyText() checks that.
bool fill(const ClientWindow &client, const QString &name, const QString &text)
{
    QQuickItem *field = waitShown(client, name);
    if (!field)
        return false;
    field->forceActiveFocus();
    field->setProperty("text", text);
    // A line editor tells its form of the edit; a text area has no such signal.
    if (field->metaObject()->indexOfSignal("textEdited()") >= 0)
        QMetaObject::invokeMethod(field, "textEdited");
    client.settle();
    return true;
}

// A function written in QML takes its parameters as QVariant, so the map is wrapped in one for the
// call to match. False when the picker is not shown in time or has no such method with one
// argument.
bool choose(const ClientWindow &client, const QString &name, const QVariantMap &record)
{
    QQuickItem *picker = waitShown(client, name);
    return picker && QMetaObject::invokeMethod(picker, "choose", Q_ARG(QVariant, QVariant(record)));
}

// Looks once, without waiting, so the field has to be on the page already. The first check returns
// before the null pointer would be read.
void verifyText(const ClientWindow &client, const QString &name, const QString &text)
{
    QQuickItem *field = client.shownItem(name);
    QVERIFY2(field, qPrintable(name));
    QCOMPARE(field->property("text").toString(), text);
}

// A missing item and an item with an empty text both give an empty string; a caller that must tell
// them apart has to look for the item itself.
QString shownText(const ClientWindow &client, const QString &name, QQuickItem *within)
{
    QQuickItem *found = client.shownItem(name, within);
    return found ? found->property("text").toString() : QString();
}

QStringList shownTexts(const ClientWindow &client)
{
    QStringList texts;
    // Matching with inherits() also catches types derived in QML, whose own class names are
    // generated. Text, line editors and text areas share no text base class in Qt Quick, so the
    // three are named one by one.
    for (QQuickItem *item : ClientWindow::itemsBelow(client.rootItem())) {
        if (!item->inherits("QQuickText") && !item->inherits("QQuickTextInput")
            && !item->inherits("QQuickTextEdit"))
            continue;
        // An item with opacity 0 still reports isVisible() as true, so the opacity is asked for
        // separately.
        if (!onScreen(item) || item->opacity() <= 0)
            continue;
        const QString text = item->property("text").toString().trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// The popup is looked up inside the wait, because it may be created on demand after the press that
// opens it. `opened` turns true once the enter transition has ended, later than `visible`, so the
// popup stands in its place when this returns true.
bool popupOpened(const ClientWindow &client, const QString &name)
{
    return QTest::qWaitFor([&client, &name] {
        QObject *popup = client.window()->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    });
}

// Walks the visual tree, where items made by a Loader or a Repeater hang even if their QObject
// parent is another. Direct children are compared before the search goes deeper, so a near match
// wins over one nested in an earlier sibling. `parent` itself is not compared, and a null parent
// gives null.
QQuickItem *childNamed(QQuickItem *parent, const char *name)
{
    if (!parent)
        return nullptr;
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == QLatin1String(name))
            return child;
    }
    for (QQuickItem *child : children) {
        if (QQuickItem *found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

// Finds an item of a popup whether or not it is shown, so a caller that clicks it has to wait for
// it to be visible. The QObject tree is tried first, then the visual trees of the content and the
// footer.
QQuickItem *inPopup(const ClientWindow &client, const char *popupName, const char *name)
{
    QObject *frame = client.window()->findChild<QObject *>(QLatin1String(popupName));
    if (!frame)
        return nullptr;
    if (auto *found = frame->findChild<QQuickItem *>(QLatin1String(name)))
        return found;
    // `footer` belongs to dialogs. On a popup without it the property read gives an invalid
    // variant, so `root` is null and childNamed() returns null for it.
    for (const char *part : { "contentItem", "footer" }) {
        auto *root = frame->property(part).value<QQuickItem *>();
        if (QQuickItem *found = childNamed(root, name))
            return found;
    }
    return nullptr;
}

// close() works whatever the popup's closePolicy says, as that policy governs a user's clicks and
// Escape. A popup still in a transition does not report `opened` and is passed over. The window
// settles once, after the last close was asked for.
void closePopups(ClientWindow &client)
{
    for (QObject *popup : client.window()->findChildren<QObject *>()) {
        if (popup->inherits("QQuickPopup") && popup->property("opened").toBool())
            QMetaObject::invokeMethod(popup, "close");
    }
    client.settle();
}

// The version and the screen go into one arg() call, which fills both places in a single pass: a
// "%2" inside the version would stay as it is. With version 1.2.0 and screen "Teklif listesi" the
// middle reads "1.2.0 · Teklif listesi".
QString expectedTitle(const QString &screen)
{
    return QStringLiteral("Yarnelit %1 · %2 | ZUV Software")
        .arg(QCoreApplication::applicationVersion(), screen);
}

// Waits for the stock data to be ready and for the rates request to be over. For the rates that
// means that no request is running, not that rates have arrived.
bool startDataLoaded(AppController *backend)
{
    return TestSupport::waitUntil(
        [backend] {
            return backend->inventory()->ready() && !backend->inventory()->busy()
                && !backend->fx()->ratesBusy();
        },
        15000);
}

// A plain search through the model by id. An unknown id gives an empty map, which callers test
// with isEmpty(), so this should run after the products have loaded.
QVariantMap product(AppController *backend, const QString &id)
{
    ProductsModel *products = backend->inventory()->products();
    for (int i = 0; i < products->count(); ++i) {
        if (products->at(i).value(QStringLiteral("id")).toString() == id)
            return products->at(i);
    }
    return {};
}

QVariantMap fixtureProduct(AppController *backend)
{
    ProductsModel *products = backend->inventory()->products();
    for (int i = 0; i < products->count(); ++i) {
        if (products->at(i).value(QStringLiteral("id")) == QStringLiteral("prd-nym-3x25"))
            return products->at(i);
    }
    return {};
}

// Pages 24 and 25 show a record chosen elsewhere, so opened by slot alone they would have nothing
// to work on. This hands them the records directly; a page that does not exist is skipped.
void prepareFixturePages(ClientWindow &client)
{
    if (QQuickItem *sheet = client.page(24)) {
        const QVariantMap catalog { { QStringLiteral("id"), QStringLiteral("cat-oztas-2026") },
            { QStringLiteral("supplier_id"), QStringLiteral("sup-anadolu-elektrik") },
            { QStringLiteral("manufacturer_id"), QStringLiteral("man-oztas-kablo") },
            { QStringLiteral("manufacturer_name"),
                QStringLiteral("Anadolu Elektrik Toptan A.Ş.") } };
        // The second argument is an invalid QVariant, which arrives in QML as undefined.
        QMetaObject::invokeMethod(
            sheet, "beginCatalog", Q_ARG(QVariant, catalog), Q_ARG(QVariant, QVariant()));
    }
    if (QQuickItem *shelf = client.page(25)) {
        shelf->setProperty("supplier",
            QVariantMap { { QStringLiteral("id"), QStringLiteral("sup-anadolu-elektrik") },
                { QStringLiteral("name"), QStringLiteral("Anadolu Elektrik Toptan A.Ş.") } });
        shelf->setProperty("warehouse",
            QVariantMap { { QStringLiteral("id"), QStringLiteral("wh-merkez") },
                { QStringLiteral("name"), QStringLiteral("Merkez depo") } });
    }
}

// Waits for the data that makes a slot's page worth looking at. `what` is filled before the wait,
// so the caller can say what did not happen when the result is false. A slot without a case has
// nothing to wait for: true, with `what` empty. Slot 8 does more than wait, as
// commerceSectionShown() also switches the page to its first section.
bool slotLoaded(ClientWindow &client, QQuickItem *page, int slot, QString *what)
{
    AppController *backend = client.backend();
    switch (slot) {
    case 1:
        *what = QStringLiteral("lists the products");
        return productsShown(backend->inventory());
    case 8:
        *what = QStringLiteral("lists the customers");
        return commerceSectionShown(client, page, 0);
    case 15:
        *what = QStringLiteral("shows the sales report");
        return salesReportShown(backend);
    case 16:
        *what = QStringLiteral("lists the work orders");
        return workOrdersShown(backend);
    case 17:
        *what = QStringLiteral("shows the cable's card with its cover");
        return productCardShown(backend);
    case 18:
        *what = QStringLiteral("lists the documents");
        return listShown(backend->documents());
    case 20:
        *what = QStringLiteral("lists the current accounts");
        return listShown(backend->finance());
    case 21:
        *what = QStringLiteral("lists the categories");
        return definitionsShown(backend);
    case 22:
        *what = QStringLiteral("lists the treasury accounts");
        return listShown(backend->treasury());
    case 24:
    case 25:
        *what = QStringLiteral("shows the worksheet with photos");
        return worksheetShown(backend, page);
    default:
        what->clear();
        return true;
    }
}

// Scrolls the nearest view around `target` so that its top edge stands 8 px below the view's top.
// False when no view surrounds it.
bool scrollToTop(QQuickItem *target)
{
    for (QQuickItem *parent = target->parentItem(); parent; parent = parent->parentItem()) {
        if (!parent->inherits("QQuickFlickable"))
            continue;
        auto *content = parent->property("contentItem").value<QQuickItem *>();
        // Measured against the content item, the position does not depend on how far the view is
        // scrolled now. The result is kept between 0 and the last scroll position: with top 500,
        // content 900 high and a view 600 high, `most` is 300, so contentY becomes 300 and not
        // 492. Content shorter than the view makes `most` negative, and the outer qMax gives 0.
        const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = parent->property("contentHeight").toReal() - parent->height();
        parent->setProperty("contentY", qMax<qreal>(0, qMin(top - 8, most)));
        return true;
    }
    return false;
}

// True when some part of the item overlaps the window; touching its edge is not enough. Clipping
// by views around the item is not looked at here, which is what inView() adds. Accepts null.
bool onScreen(QQuickItem *item)
{
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0 || !item->window())
        return false;
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return area.intersects(QRectF(0, 0, item->window()->width(), item->window()->height()));
}

// onScreen() runs first because it rules out a null item and one without a window, both of which
// the next lines would dereference. An item that exactly fills the window counts as whole.
bool wholeOnScreen(QQuickItem *item)
{
    if (!onScreen(item))
        return false;
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, item->window()->width(), item->window()->height()).contains(area);
}

namespace {

// No clipping item between `item` and `outer` (the window's root when null,
// `outer` itself not counted) cuts anything of `item` off.
bool uncutBelow(const QQuickItem *item, const QQuickItem *outer)
{
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Half a pixel of slack on each side keeps fractional layout positions from counting as a cut:
    // in a view that ends at 100, an item ending at 100.3 is whole and one ending at 100.6 is cut.
    for (const QQuickItem *at = item->parentItem(); at && at != outer; at = at->parentItem()) {
        if (at->clip()
            && !at->mapRectToScene(QRectF(0, 0, at->width(), at->height()))
                    .adjusted(-0.5, -0.5, 0.5, 0.5)
                    .contains(area))
            return false;
    }
    return true;
}

} // namespace

// The order keeps a null item away from uncutBelow(), which does not check for it.
bool inView(QQuickItem *item)
{
    return wholeOnScreen(item) && uncutBelow(item, nullptr);
}

// Sends one wheel event per notch at `point`, in window coordinates. Negative notches scroll
// towards the end, positive ones back. 120 is Qt's unit for one notch, so notches -1 with atOnce 5
// is a single event of -600. Zero notches send nothing.
void wheel(ClientWindow &client, const QPointF &point, int notches, int atOnce,
    Qt::KeyboardModifiers modifiers)
{
    QQuickWindow *window = client.window();
    const int step = (notches < 0 ? -120 : 120) * std::max(1, atOnce);
    // A person's turns come a tenth of a second apart or more; a view
    // reads its speed from their times.
    static ulong timestamp = 0;
    // The timestamp is static, so it keeps rising over calls and two calls in a row do not look
    // like turns made at the same moment. Settling after each notch lets the next one meet the
    // view where this one left it.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        timestamp += 150;
        QWheelEvent event(point, window->mapToGlobal(point), QPoint(), QPoint(0, step),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        event.setTimestamp(timestamp);
        QGuiApplication::sendEvent(window, &event);
        client.settle();
    }
}

// Moves the shown views that are wider inside than outside to one of their ends, by property and
// without the wheel, and returns how many there were. Zero tells the caller that there is nothing
// to see sideways.
int scrollSideways(ClientWindow &client, QQuickItem *root, bool toEnd)
{
    int views = 0;
    for (QQuickItem *item : ClientWindow::itemsBelow(root)) {
        if (!item->inherits("QQuickFlickable") || !onScreen(item)
            || !item->property("interactive").toBool()
            || item->property("contentWidth").toReal() <= item->width() + 0.5)
            continue;
        ++views;
        // An item view's content need not begin at 0, so both ends are counted from originX. With
        // originX 0, content 900 wide, margins of 10 and a view 400 wide, the start is -10 and the
        // end 510.
        const qreal start
            = item->property("originX").toReal() - item->property("leftMargin").toReal();
        const qreal end = item->property("originX").toReal()
            + item->property("contentWidth").toReal() + item->property("rightMargin").toReal()
            - item->width();
        item->setProperty("contentX", toEnd ? end : start);
    }
    client.settle();
    return views;
}

// Presses, moves in 12 equal steps and releases. From x 0 to x 120 the moves go to 10, 20 and so
// on up to 120, so the last one already stands on `to` and the release adds no distance.
void drag(ClientWindow &client, const QPointF &from, const QPointF &to)
{
    QQuickWindow *window = client.window();
    constexpr int steps = 12;
    // The events carry the time a person takes, a frame apart, and the
    // button held while the mouse moves.
    static ulong timestamp = 0;
    // A move carries no button of its own but names the held one; the release names the button and
    // holds none. The wait after each event gives the scene real time to follow, while the
    // timestamp is what the handlers compute speed from.
    const auto send
        = [&](QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held) {
              timestamp += 16;
              QMouseEvent event(type, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
              event.setTimestamp(timestamp);
              QGuiApplication::sendEvent(window, &event);
              QTest::qWait(16);
          };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= steps; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / steps, Qt::NoButton, Qt::LeftButton);
    // The mouse rests before it lets go: a drag, not a throw.
    timestamp += 200;
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    client.settle();
}

namespace {

// Unlike onScreen() this ignores where the item stands, so a control scrolled out of sight still
// counts as shown. Opacity is checked on the ancestors too: a faded parent hides its children, but
// they keep reporting their own opacity. `item` must not be null.
bool isShown(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() <= 0.01)
            return false;
    }
    return item->width() > 0 && item->height() > 0;
}

// Where each view at or below `root` and around it stands, to put it
// back: the wheel moves the views it passes over too.
QList<QPair<QPointer<QQuickItem>, QPointF>> viewPlaces(QQuickItem *root)
{
    QList<QQuickItem *> items = ClientWindow::itemsBelow(root);
    items.prepend(root);
    for (QQuickItem *at = root->parentItem(); at; at = at->parentItem())
        items.append(at);
    // Guarded pointers, because turning the wheel can make a list destroy the row that holds one
    // of these views.
    QList<QPair<QPointer<QQuickItem>, QPointF>> places;
    for (QQuickItem *item : std::as_const(items)) {
        if (item->inherits("QQuickFlickable"))
            places.append({ item,
                QPointF(
                    item->property("contentX").toReal(), item->property("contentY").toReal()) });
    }
    return places;
}

void putBack(ClientWindow &client, const QList<QPair<QPointer<QQuickItem>, QPointF>> &places)
{
    // Views that have gone since viewPlaces() ran are skipped. The positions are set directly, so
    // the return takes no wheel events.
    for (const auto &place : places) {
        if (!place.first)
            continue;
        place.first->setProperty("contentX", place.second.x());
        place.first->setProperty("contentY", place.second.y());
    }
    client.settle();
}

// The page's own scrolled body: the outermost shown view below `page` that
// scrolls up and down.
QQuickItem *scrolledBody(QQuickItem *page)
{
    // Item views are left out because their scrolling belongs to their records and not to the
    // page. The first match is returned, so this relies on itemsBelow() listing a parent before
    // its children. Content taller than the view by 1 px or less does not count as scrolling.
    for (QQuickItem *item : ClientWindow::itemsBelow(page)) {
        if (item->inherits("QQuickFlickable") && !item->inherits("QQuickItemView") && isShown(item)
            && item->property("interactive").toBool()
            && item->property("contentHeight").toReal() > item->height() + 1)
            return item;
    }
    return nullptr;
}

} // namespace

// Returns an empty string when the page has no scrolled body or passes, otherwise a sentence
// naming the first check that did not hold: the wheel gets the body to its end, the body lies
// whole in view, and the lowest usable control lies within the scrolled content. The page's views
// are put back before returning in the last two lines.
QString lastControlOutOfReach(ClientWindow &client, QQuickItem *page)
{
    QQuickItem *body = page ? scrolledBody(page) : nullptr;
    if (!body)
        return QString();
    // Worked out anew on each call, because the content's height can change while scrolling, for
    // example as a list creates rows and corrects its estimate.
    const auto end = [body] {
        return body->property("originY").toReal() + body->property("contentHeight").toReal()
            - body->height();
    };
    // Taken before the first turn, as the wheel may also move views that lie under the pointer
    // inside the body. The loop that follows is bounded by 200 turns, so a body that does not
    // react cannot hang the test.
    const auto places = viewPlaces(page);
    const QPointF middle = body->mapToScene(QPointF(body->width() / 2, body->height() / 2));
    // Quick turns of five notches each, as a person spins down a long page.
    for (int turn = 0; turn < 200 && body->property("contentY").toReal() < end() - 1; ++turn)
        wheel(client, middle, -1, 5);
    // A view glides on after the last turn. The result of this wait is dropped on purpose, since
    // the position check below decides whether the end was reached.
    static_cast<void>(QTest::qWaitFor([body] { return !body->property("moving").toBool(); }, 3000));
    client.settle();
    QString found;
    if (body->property("contentY").toReal() < end() - 1) {
        found = QStringLiteral("%1 does not scroll to its end with the wheel (%2 of %3)")
                    .arg(body->objectName())
                    .arg(body->property("contentY").toReal())
                    .arg(end());
    } else if (!inView(body)) {
        found = QStringLiteral("%1 lies partly outside the window or its view")
                    .arg(body->objectName());
    } else {
        // The control lowest in the body lies within what the body scrolls
        // over. The lists and views inside it scroll on their own: of their
        // controls, those they show now count.
        auto *content = body->property("contentItem").value<QQuickItem *>();
        // In the content item's own coordinates, the same that `bottom` is mapped to below, so the
        // scroll position plays no part in the comparison.
        const qreal contentEnd
            = body->property("originY").toReal() + body->property("contentHeight").toReal();
        QQuickItem *last = nullptr;
        qreal lowest = -1;
        // uncutBelow() with `body` as the outer limit drops controls that a list inside the body
        // cuts off, while the body's own clipping is left out of account.
        for (QQuickItem *item : ClientWindow::itemsBelow(body)) {
            if (!isShown(item) || !item->isEnabled() || !uncutBelow(item, body)
                || !(item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
                    || item->inherits("QQuickComboBox")))
                continue;
            const qreal bottom = item->mapToItem(content, QPointF(0, item->height())).y();
            if (bottom > lowest) {
                lowest = bottom;
                last = item;
            }
        }
        // One pixel of slack again: with content ending at 1200, a button whose bottom is at 1230
        // is reported and one at 1200.8 is not. Without a usable control in the body `last` stays
        // null and nothing is reported.
        if (last && lowest > contentEnd + 1)
            found = QStringLiteral("%1 «%2» lies below the end of %3")
                        .arg(last->objectName(), last->property("text").toString(),
                            body->objectName());
    }
    putBack(client, places);
    return found;
}

namespace {

QRectF sceneArea(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QPointF middleOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// What of `item` a person can see: its area within the window and within
// every clipping item around it.
QRectF seenArea(const QQuickItem *item)
{
    // The item must be in a window. pressReaches() checks that for its control, and the views
    // around that control share its window. Parts that do not overlap leave an empty rectangle,
    // which contains no point.
    QRectF area = sceneArea(item) & QRectF(QPointF(0, 0), QSizeF(item->window()->size()));
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->clip())
            area &= sceneArea(at);
    }
    return area;
}

// The views around `item` whose content holds it, the outermost first.
QList<QQuickItem *> viewsAround(const QQuickItem *item)
{
    QList<QQuickItem *> views;
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (!at->inherits("QQuickFlickable"))
            continue;
        // Being below a view is not enough: a scroll bar, say, is a child of the view but not of
        // its content and does not move when it scrolls. Prepending while climbing puts the
        // outermost view first.
        auto *content = at->property("contentItem").value<QQuickItem *>();
        if (content && content->isAncestorOf(item))
            views.prepend(at);
    }
    return views;
}

// ListView and GridView derive from QQuickItemView; TableView does not, so it needs a test of its
// own.
bool isListOfRecords(const QQuickItem *item)
{
    return item->inherits("QQuickItemView") || item->inherits("QQuickTableView");
}

// Controls a person presses: buttons (menu entries, tabs and check boxes
// among them) and choice lists.
bool isControl(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox");
}

// How far the views at or below `view` have scrolled, taken together.
QPointF scrolledBelow(QQuickItem *view)
{
    // wheelIntoReach() compares this sum before and after a turn. The views inside are included
    // because one of them may take the turn: the outer view then stands still, yet something moved
    // and the next turn may get further.
    QList<QQuickItem *> views = ClientWindow::itemsBelow(view);
    views.prepend(view);
    QPointF total;
    for (QQuickItem *item : std::as_const(views)) {
        if (item->inherits("QQuickFlickable"))
            total += QPointF(
                item->property("contentX").toReal(), item->property("contentY").toReal());
    }
    return total;
}

// The wheel's notch that brings the span from `start` to `end` towards the
// view's span from `first` to `last`: 1 when it lies before, -1 when after,
// 0 when the view shows it whole, or its middle when it is the longer.
int towards(qreal start, qreal end, qreal first, qreal last)
{
    // For a view from 0 to 400: a span 450 to 490 gives -1, one from -30 to 10 gives 1, and one
    // from 100 to 140 gives 0. A span 300 to 900 is longer than the view, so its middle decides:
    // 600 lies after 400, which gives -1.
    constexpr qreal slack = 0.5;
    if (end - start > last - first) {
        const qreal middle = (start + end) / 2;
        return middle < first ? 1 : middle > last ? -1 : 0;
    }
    return start < first - slack ? 1 : end > last + slack ? -1 : 0;
}

// Falls back to the class name, so that a control without an object name can still be told apart
// in a message.
QString nameOf(const QQuickItem *item)
{
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                        : item->objectName();
}

// The room that lists of records above `control` in the page's scrolled
// body leave empty below their rows, where giving it up would bring
// `control`, now below the fold, whole into view: "82 px that countLines
// leaves empty"; "" otherwise.
QString roomLeftAbove(QQuickItem *control)
{
    // The slack keeps a few pixels of rounding or padding at a list's end from being reported as
    // empty room. The search below takes the outermost view that scrolls up and down and is not
    // itself a list of records.
    constexpr qreal slack = 8;
    QQuickItem *body = nullptr;
    for (QQuickItem *view : viewsAround(control)) {
        if (!isListOfRecords(view)
            && view->property("contentHeight").toReal() > view->height() + 0.5) {
            body = view;
            break;
        }
    }
    if (!body)
        return QString();
    const QRectF seen = seenArea(body);
    const QRectF area = sceneArea(control);
    // Concerns just a control whose bottom edge lies below what the body shows. One whose top is
    // above the view has been scrolled past, and room given up above it would not help.
    if (area.bottom() <= seen.bottom() + 0.5 || area.top() < seen.top())
        return QString();
    qreal empty = 0;
    QStringList lists;
    for (QQuickItem *item : ClientWindow::itemsBelow(body)) {
        // A list without rows shows what it says of that in its room.
        if (!isListOfRecords(item) || !isShown(item) || item->property("count").toInt() <= 0
            || item->isAncestorOf(control) || sceneArea(item).bottom() > area.top() + 0.5)
            continue;
        // Only a list that the body's own layout places: one inside another
        // scrolled view gives its room to that view.
        QQuickItem *holder = item->parentItem();
        // Climbs to the nearest view around the list; if that is not `body`, the list is skipped.
        while (holder && !holder->inherits("QQuickFlickable"))
            holder = holder->parentItem();
        if (holder != body)
            continue;
        // A list 300 high with rows of 200 and margins of 10 and 10 uses 220 and leaves 80. If the
        // control ends at 460 and the view at 400, 460 - 80 = 380 fits, so the room is reported.
        // With 40 left it would end at 420, still out of sight, and the result is empty.
        const qreal used = item->property("contentHeight").toReal()
            + item->property("topMargin").toReal() + item->property("bottomMargin").toReal();
        const qreal left = item->height() - used;
        if (left > slack) {
            empty += left;
            lists << nameOf(item);
        }
    }
    if (empty <= 0 || area.bottom() - empty > seen.bottom() + 0.5)
        return QString();
    return QStringLiteral("%1 px that %2 %3 empty")
        .arg(qRound(empty))
        .arg(lists.join(QLatin1String(" and ")),
            lists.size() == 1 ? QLatin1String("leaves") : QLatin1String("leave"));
}

} // namespace

// Tells whether a press at the control's middle would get to it. The middle must be within what a
// person sees, and the item taking the press must be the control or something inside it, which the
// climb from `hit` finds out. Another item lying on top has other ancestors, so the climb ends at
// null.
bool pressReaches(const ClientWindow &client, QQuickItem *control)
{
    if (!control || !isShown(control) || !control->isEnabled() || !control->window())
        return false;
    const QPointF middle = middleOf(control);
    if (!seenArea(control).contains(middle))
        return false;
    QQuickItem *hit = client.pressTaker(middle);
    while (hit && hit != control)
        hit = hit->parentItem();
    return hit != nullptr;
}

// Turns the wheel notch by notch until pressReaches() holds, which is asked before the first turn,
// so a control already in reach moves nothing. The views stay where the wheel left them: the
// caller saves and restores them with viewPlaces() and putBack(). `guard` becomes null if a list
// destroys the control while scrolling.
bool wheelIntoReach(ClientWindow &client, QQuickItem *control)
{
    QPointer<QQuickItem> guard(control);
    // Where over the view the wheel turns: its middle, else beside its
    // edges, where a list inside it that keeps the turns for itself leaves
    // room.
    int spot = 0;
    for (int turn = 0; turn < 200 && guard && isShown(guard); ++turn) {
        if (pressReaches(client, guard))
            return true;
        // The outermost view that does not show the control whole yet (its
        // middle, when the view is smaller than the control): up and down
        // with the wheel, sideways with Shift held.
        const QRectF area = sceneArea(guard);
        QQuickItem *view = nullptr;
        int notch = 0;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (QQuickItem *around : viewsAround(guard)) {
            // A view of which nothing is seen offers no place to put the pointer, so the attempt
            // ends there.
            const QRectF seen = seenArea(around);
            if (seen.isEmpty())
                return false;
            const bool upDown = around->property("contentHeight").toReal() > around->height() + 0.5;
            const bool sideways = around->property("contentWidth").toReal() > around->width() + 0.5;
            // Up and down comes first; sideways is tried once this view needs no vertical turn.
            // The loop stops at the outermost view that still has to move, since moving it shifts
            // the views inside along with it.
            notch = upDown ? towards(area.top(), area.bottom(), seen.top(), seen.bottom()) : 0;
            modifiers = Qt::NoModifier;
            if (notch == 0 && sideways) {
                notch = towards(area.left(), area.right(), seen.left(), seen.right());
                modifiers = Qt::ShiftModifier;
            }
            if (notch != 0) {
                view = around;
                break;
            }
        }
        // The surrounding views already show the control as well as they can, yet a press does not
        // reach it: more turns would change nothing.
        if (!view)
            return false;
        const QRectF seen = seenArea(view);
        const QPointF spots[] = { seen.center(), QPointF(seen.left() + 4, seen.center().y()),
            QPointF(seen.right() - 4, seen.center().y()) };
        const QPointF before = scrolledBelow(view);
        wheel(client, spots[spot], notch, 1, modifiers);
        if (!guard)
            return false;
        // A turn that moved nothing passes on to the next of the three spots, and after the third
        // the attempt ends. `spot` is not set back after progress, so a place found to be useless
        // is not tried again.
        if ((scrolledBelow(view) - before).manhattanLength() < 0.5 && ++spot == 3)
            return false;
    }
    return guard && pressReaches(client, guard);
}

// Lists the enabled, shown controls below `root` that a person could not press, as messages ready
// for a test's output; an empty list means that none was found. It gathers the controls, judges
// empty room above them, and then tries to reach each with the wheel. A null root gives an empty
// list.
QStringList actionsOutOfReach(ClientWindow &client, QQuickItem *root)
{
    QStringList found;
    if (!root)
        return found;
    const auto places = viewPlaces(root);
    QList<QPointer<QQuickItem>> controls;
    for (QQuickItem *item : ClientWindow::itemsBelow(root)) {
        if (!isControl(item) || !isShown(item) || !item->isEnabled())
            continue;
        // Parts of a control (a choice list's indicator) go with it.
        bool part = false;
        // A row whose middle lies outside its list is one that the list has created beyond its
        // edge. Its buttons come with the list's own scrolling, so they are not held against the
        // page.
        bool unshownRow = false;
        for (QQuickItem *at = item->parentItem(); at && at != root; at = at->parentItem()) {
            part = part || isControl(at);
            if (isListOfRecords(at) && !sceneArea(at).contains(middleOf(item)))
                unshownRow = true;
        }
        if (!part && !unshownRow)
            controls.append(item);
    }
    // A control below the fold that a list above it would show, did the
    // list not keep room it leaves empty.
    for (const QPointer<QQuickItem> &control : std::as_const(controls)) {
        // This pass finishes before the next one turns the wheel, because roomLeftAbove() measures
        // positions on the page as it was found.
        const QString room = roomLeftAbove(control);
        if (!room.isEmpty())
            found << QStringLiteral(
                "«%1» (%2): below the fold, where the %3 above it would show it")
                         .arg(control->property("text").toString(), nameOf(control), room);
    }
    for (const QPointer<QQuickItem> &control : std::as_const(controls)) {
        // Asked again for each control, since the turns made for an earlier one may have removed,
        // hidden or disabled it. The views are not put back in between: each attempt starts where
        // the last one left them.
        if (!control || !isShown(control) || !control->isEnabled() || pressReaches(client, control))
            continue;
        if (wheelIntoReach(client, control))
            continue;
        // The wheel can also destroy the control during the attempt; then there is nothing left to
        // describe.
        if (!control)
            continue;
        const QPointF middle = middleOf(control);
        QString why;
        // Two different findings: either the wheel could not bring the middle into sight, or it is
        // in sight but something else takes the press, and then the message names what does.
        if (!seenArea(control).contains(middle)) {
            why = QStringLiteral("out of sight at (%1, %2), the wheel brings it no nearer")
                      .arg(qRound(middle.x()))
                      .arg(qRound(middle.y()));
        } else {
            QQuickItem *hit = client.pressTaker(middle);
            why = QStringLiteral("a press at its middle reaches %1")
                      .arg(hit ? nameOf(hit) : QStringLiteral("nothing"));
        }
        found << QStringLiteral("«%1» (%2): %3")
                     .arg(control->property("text").toString(), nameOf(control), why);
    }
    putBack(client, places);
    return found;
}

// The item to search for what a person can act on now: the open popup with the highest z, or the
// current page when none is open. On equal z the later one found wins. Tooltips do not count, as
// they merely describe something.
QQuickItem *topLayer(const ClientWindow &client)
{
    QObject *top = nullptr;
    for (QObject *popup : client.window()->findChildren<QObject *>()) {
        if (popup->inherits("QQuickPopup") && !popup->inherits("QQuickToolTip")
            && popup->property("opened").toBool()
            && (!top || popup->property("z").toReal() >= top->property("z").toReal()))
            top = popup;
    }
    if (!top)
        return client.page(client.window()->property("pageIndex").toInt());
    QQuickItem *item = top->property("contentItem").value<QQuickItem *>();
    // Climbs from the content to the item placed directly in the overlay. That one also holds a
    // dialog's header and footer, so a search below it finds the footer's buttons too.
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item;
}

// Switches the page to a section and waits until its list has rows, the first row's open button is
// on screen and the window's title has followed. `index` picks from both arrays and must be 0 to
// 3. Index 1 waits for "quoteTableList", "quoteTableOpen0" and the title "Teklif listesi".
bool commerceSectionShown(ClientWindow &client, QQuickItem *page, int index)
{
    static const char *const tables[]
        = { "customerTable", "quoteTable", "supplierTable", "purchaseTable" };
    static const char *const titles[]
        = { "Müşteri defteri", "Teklif listesi", "Tedarikçi defteri", "Satın alma ve stok girişi" };
    page->setProperty("sectionIndex", index);
    const QString table = QLatin1String(tables[index]);
    const QString title = QString::fromUtf8(titles[index]);
    return TestSupport::waitUntil(
        [&] {
            QQuickItem *rows = client.shownItem(table + QStringLiteral("List"), page);
            return onScreen(rows) && rows->property("count").toInt() > 0
                && onScreen(client.shownItem(table + QStringLiteral("Open0"), page))
                && client.screenTitle() == title;
        },
        15000);
}

// Waits for the cover's image and not just its id, so a picture taken afterwards shows it. A
// product without a cover photo runs into the timeout and gives false.
bool productCardShown(AppController *backend)
{
    return TestSupport::waitUntil(
        [backend] {
            const QString cover = backend->productDetails()
                                      ->overview()
                                      .value(QStringLiteral("product"))
                                      .toMap()
                                      .value(QStringLiteral("cover_photo_id"))
                                      .toString();
            return !backend->productDetails()->busy() && !backend->photos()->busy()
                && !cover.isEmpty()
                && !backend->photos()->images().value(cover).toString().isEmpty();
        },
        15000);
}

// Waits for the section to match as well as for the controller to be idle, so rows of the section
// shown before do not pass for the new ones. After a timeout it returns what the listing holds
// then, which leaves it to the caller to judge the rows.
QVariantList sectionShown(AppController *backend, const QString &section)
{
    TestSupport::waitUntil(
        [backend, section] {
            return backend->productDetails()->section() == section
                && !backend->productDetails()->busy();
        },
        15000);
    return backend->productDetails()->listing().value(QStringLiteral("items")).toList();
}

// The kind is compared too, as the same controller keeps rows of other kinds and those would also
// be non-empty.
bool definitionsShown(AppController *backend)
{
    return TestSupport::waitUntil(
        [backend] {
            return !backend->references()->busy() && !backend->references()->rows().isEmpty()
                && backend->references()->kind() == QStringLiteral("categories");
        },
        15000);
}

// Needs three thumbnails or more as well as rows, so the sheet is not judged before its photos are
// there. A null page does not crash but waits out the time and gives false.
bool worksheetShown(AppController *backend, QQuickItem *page)
{
    CatalogController *catalogs = backend->catalogs();
    return TestSupport::waitUntil(
        [catalogs, page] {
            return page && !catalogs->busy() && catalogs->thumbnails().size() >= 3
                && !page->property("worksheetRows").toList().isEmpty();
        },
        15000);
}

// An idle controller may still hold a report of another kind; the kind tells that the sales report
// is the one loaded.
bool salesReportShown(AppController *backend)
{
    ReportsController *reports = backend->reports();
    return TestSupport::waitUntil(
        [reports] {
            return !reports->busy()
                && reports->report().value(QStringLiteral("kind")).toString()
                == QLatin1String("sales");
        },
        15000);
}

// Works like salesReportShown(), but an empty list of work orders does not pass either.
bool workOrdersShown(AppController *backend)
{
    FieldController *field = backend->field();
    return TestSupport::waitUntil(
        [field] {
            const QVariantMap directory = field->directory();
            return !field->busy()
                && directory.value(QStringLiteral("kind")) == QLatin1String("work-orders")
                && !directory.value(QStringLiteral("items")).toList().isEmpty();
        },
        15000);
}

bool productsShown(InventoryController *inventory)
{
    return TestSupport::waitUntil(
        [inventory] { return !inventory->busy() && inventory->products()->count() > 0; }, 15000);
}

WindowFixture::WindowFixture(const char *shotFolder)
    : m_shotFolder(shotFolder)
{
}

// Defaulted here, where ClientWindow is a complete type, as the unique_ptr needs to delete it.
WindowFixture::~WindowFixture() = default;

bool WindowFixture::startSignedIn(QString *error)
{
    return startClient(m_server, m_client, error, QStringLiteral("yonetici"));
}

AppController *WindowFixture::backend() const
{
    return m_client->backend();
}

QQuickItem *WindowFixture::shown(const QString &name) const
{
    return m_client->shownItem(name);
}

QQuickItem *WindowFixture::waitShown(const QString &name, int timeoutMs) const
{
    return WalkSupport::waitShown(*m_client, name, timeoutMs);
}

// Gives four entries or none: no row gives an empty list, while a cell without a value adds an
// empty string, so the remaining values keep their column's index.
QStringList WindowFixture::lineValues(const QString &view, int index) const
{
    QStringList values;
    QQuickItem *lines = shown(view);
    QQuickItem *row
        = lines ? m_client->shownItem(QStringLiteral("documentLine%1").arg(index), lines) : nullptr;
    if (!row)
        return values;
    for (int cell = 0; cell < 4; ++cell) {
        QQuickItem *column
            = m_client->shownItem(QStringLiteral("documentLineCell%1").arg(cell), row);
        QQuickItem *value
            = column ? m_client->shownItem(QStringLiteral("documentLineValue"), column) : nullptr;
        values.append(value ? value->property("text").toString() : QString());
    }
    return values;
}

// Opens a work order through the page's own method and then one of its sections, waiting for the
// controller between the steps so that no step acts on the data of the one before. Returns the
// orders page, or null when a step did not succeed.
QQuickItem *WindowFixture::openWorkSection(const QString &id, int section) const
{
    QObject *field = backend()->field();
    show(16);
    QQuickItem *orders = nullptr;
    if (press(QStringLiteral("fieldOrdersTab")))
        orders = waitShown(QStringLiteral("workOrdersPage"));
    if (!orders || !idle(field)
        || !QMetaObject::invokeMethod(
            orders, "openWork", Q_ARG(QVariant, QVariant(QVariantMap { { "id", id } }))))
        return nullptr;
    if (!TestSupport::waitUntil([orders, field] {
            return orders->property("detailMode").toBool() && !field->property("busy").toBool();
        })) {
        qWarning("The work order %s did not open", qPrintable(id));
        return nullptr;
    }
    if (!press(QStringLiteral("workSection%1").arg(section)) || !idle(field))
        return nullptr;
    return orders;
}

// Leaves the box ticked whatever its state was: one already ticked is not clicked, as a click
// would clear it. Open popups are closed first because they could lie over the box and take the
// click.
bool WindowFixture::tick(const QString &name) const
{
    closePopups();
    QQuickItem *box = waitShown(name);
    if (!box)
        return false;
    if (box->property("checked").toBool())
        return true;
    m_client->click(m_client->shownItem(QStringLiteral("formCheckBoxBox"), box));
    if (!TestSupport::waitUntil([box] { return box->property("checked").toBool(); }))
        return false;
    // What the box shows moves the fields below it into place.
    m_client->settle();
    return true;
}

// The steps depend on their order: ticking the details brings up the currency fields, and the
// product picker belongs to the dialog opened just before it. The && chain stops at the first step
// that fails. The dialog is left open with the product chosen.
bool WindowFixture::saleLineInEuro(const QString &rate) const
{
    return tick(QStringLiteral("saleMoreDetails"))
        && pick(QStringLiteral("saleFxCurrency"), QStringLiteral("EUR · Euro"))
        && fill(QStringLiteral("saleFxRate"), rate) && press(QStringLiteral("openSaleLineEditor"))
        && opened("saleLineEditorDialog")
        && choose(QStringLiteral("saleProductPicker"), product(QStringLiteral("prd-priz-ak")));
}

void WindowFixture::key(Qt::Key pressed) const
{
    QTest::keyClick(m_client->window(), pressed);
    m_client->settle();
}

// Sends real key events, unlike fill(), so they go to whatever has the focus. toLatin1() gives 0
// for a letter outside Latin-1, such as ş or ğ, so the text has to keep to Latin-1.
void WindowFixture::typeKeys(const QString &text) const
{
    for (const QChar c : text)
        QTest::keyClick(m_client->window(), c.toLatin1());
    m_client->settle();
}

bool WindowFixture::press(const QString &name) const
{
    return WalkSupport::press(*m_client, name);
}

// Clicks at window coordinates, so an item lying over the target gets the click as it would from a
// person. The window settles before the middle is measured: a layout still moving would leave the
// point beside the target.
void WindowFixture::clickMiddle(QQuickItem *target) const
{
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible() && target->isEnabled());
    m_client->settle();
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_client->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    m_client->settle();
}

bool WindowFixture::fill(const QString &name, const QString &text) const
{
    return WalkSupport::fill(*m_client, name, text);
}

bool WindowFixture::choose(const QString &name, const QVariantMap &record) const
{
    return WalkSupport::choose(*m_client, name, record);
}

// Opens a choice list and clicks the entry with this label. True means that the entry was clicked
// and the list went away; whether the field took the value is for the caller to check.
bool WindowFixture::pick(const QString &name, const QString &label) const
{
    QQuickItem *select = waitShown(name);
    if (!select || !m_client->press(select))
        return false;
    auto *list = select->property("popup").value<QObject *>();
    if (!list || !QTest::qWaitFor([list] { return list->property("opened").toBool(); }))
        return false;
    QQuickItem *entry = nullptr;
    // The search is repeated because the list creates its entries as it opens. Visible entries
    // alone are taken, since a click needs a place on the screen.
    const bool listed = QTest::qWaitFor([&] {
        const auto content = list->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *candidate : ClientWindow::itemsBelow(content)) {
            if (candidate->property("label").toString() == label && candidate->isVisible())
                entry = candidate;
        }
        return entry != nullptr;
    });
    if (!listed) {
        qWarning("%s lists no %s", qPrintable(name), qPrintable(label));
        return false;
    }
    m_client->click(entry);
    return QTest::qWaitFor([list] { return !list->property("visible").toBool(); });
}

void WindowFixture::verifyText(const QString &name, const QString &text) const
{
    WalkSupport::verifyText(*m_client, name, text);
}

// Like topLayer(), but a popup counts just when it is modal: beside a menu or another popup that
// is not modal the person can still work on the page, so the page is the answer.
QQuickItem *WindowFixture::wherePersonIs() const
{
    QObject *top = nullptr;
    for (QObject *popup : m_client->window()->findChildren<QObject *>()) {
        if (popup->inherits("QQuickPopup") && popup->property("opened").toBool()
            && popup->property("modal").toBool()
            && (!top || popup->property("z").toReal() >= top->property("z").toReal()))
            top = popup;
    }
    if (!top)
        return m_client->page(m_client->window()->property("pageIndex").toInt());
    // The item that draws a popup sits in the window's overlay.
    QQuickItem *item = top->property("contentItem").value<QQuickItem *>();
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item;
}

// Uses `visible` and not `opened`, so a popup still opening or closing is listed too. The list is
// sorted so that two results can be compared directly, as verifyLocked() does.
QStringList WindowFixture::openPopups() const
{
    QStringList open;
    for (QObject *popup : m_client->window()->findChildren<QObject *>()) {
        if (popup->inherits("QQuickPopup") && popup->property("visible").toBool())
            open.append(popup->objectName().isEmpty()
                    ? QString::fromLatin1(popup->metaObject()->className())
                    : popup->objectName());
    }
    open.sort();
    return open;
}

// Counts the recorded requests that are not GET. The number is meant to be compared with an
// earlier one: verifyLocked() reads it before and after to show that nothing was sent.
int WindowFixture::writes() const
{
    int count = 0;
    for (const FakeRequest &request : m_server.server().requests())
        count += request.method == "GET" ? 0 : 1;
    return count;
}

// Checks that while a write is held, the fields around the person are locked and stray keys do
// nothing. The writes and open popups are noted first and compared at the end, so whatever happens
// in between shows up. `notCarried` goes to the field check as it is.
void WindowFixture::verifyLocked(const QStringList &notCarried, bool fieldsShown) const
{
    m_client->settle();
    QQuickItem *where = wherePersonIs();
    QVERIFY(where);
    const int before = writes();
    const QStringList popups = openPopups();

    // Enter and Space where the held write left the focus. A button the
    // person sees whole and can press is theirs to press (the retry they
    // just used); anything else, a button hidden, disabled or out of view
    // included, presses nothing and opens nothing.
    QQuickItem *focused = m_client->window()->activeFocusItem();
    const bool pressable = focused && focused->inherits("QQuickAbstractButton")
        && focused->isVisible() && focused->isEnabled() && inView(focused);
    if (!pressable) {
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QTest::keyClick(m_client->window(), Qt::Key_Space);
        m_client->settle();
    }

    int count = 0;
    const QStringList faults = LockedFields::faults(*m_client, where, notCarried, &count);
    // Without this check a page on which no field was found would pass, since no fields also means
    // no faults. A caller that expects none says so with `fieldsShown`.
    QVERIFY2(count > 0 || !fieldsShown, "no field of the held write where the person is");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(openPopups(), popups);
    QCOMPARE(writes(), before);
}

void WindowFixture::closePopups() const
{
    WalkSupport::closePopups(*m_client);
}

// Waits for both signs of a finished sign-out: the session is no longer authenticated and the
// sign-in button is visible. Open popups go first, because they could cover the account button.
bool WindowFixture::signOut() const
{
    closePopups();
    if (!press(QStringLiteral("navigationAccount")) || !opened("navigationAccountMenu")
        || !press(QStringLiteral("navigationAccountLogout")))
        return false;
    SessionManager *session = backend()->session();
    const bool out = QTest::qWaitFor([this, session] {
        QQuickItem *login = m_client->item(QStringLiteral("loginButton"));
        return !session->authenticated() && login && login->isVisible();
    });
    if (!out)
        qWarning("the sign-in page did not come after the sign-out");
    return out;
}

QStringList WindowFixture::shownTexts() const
{
    return WalkSupport::shownTexts(*m_client);
}

void WindowFixture::show(int slot) const
{
    showWide(*m_client, slot);
}

QVariantMap WindowFixture::product(const QString &id) const
{
    return WalkSupport::product(backend(), id);
}

// Slot 1 is shown first and its products awaited, because the receipt starts from a product's
// record. The window's own productAction then leads to page 2, where step 1 is the form. An
// unknown id gives null before anything is opened.
QQuickItem *WindowFixture::openManualReceipt(const QString &id) const
{
    show(1);
    ProductsModel *products = backend()->inventory()->products();
    if (!TestSupport::waitUntil([products] { return products->count() > 0; }))
        return nullptr;
    const QVariantMap record = product(id);
    if (record.isEmpty()
        || !QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("receipt")), Q_ARG(QVariant, record)))
        return nullptr;
    QQuickItem *page = m_client->page(2);
    if (!page || !TestSupport::waitUntil([page] { return page->isVisible(); })
        || !idle(backend()->packaging()) || !press(QStringLiteral("stockManualReceiptButton"))
        || !TestSupport::waitUntil([page] { return page->property("step").toInt() == 1; }))
        return nullptr;
    return page;
}

// Leaves the client with a catalog link whose outcome is unknown: it opens the catalog, its first
// entry and the entry's dialog, ticks the acknowledgement and presses the link button while the
// server is told to hang up. Each failing step is named in the warning.
bool WindowFixture::holdNoasCodeLink()
{
    const auto fail = [](const char *step) {
        qWarning("The code link was not held: %s", step);
        return false;
    };
    CatalogController *catalogs = backend()->catalogs();
    // The same `items` key holds the catalogs first and, once one is open, its entries. That is
    // why idle() comes between opening the catalog and reading the list again.
    const auto items = [catalogs] {
        return catalogs->data().value(QStringLiteral("items")).toList();
    };
    const auto listed = [&items] { return !items().isEmpty(); };
    m_client->showSlot(23);
    QQuickItem *page = m_client->page(23);
    if (!page || !idle(catalogs) || !TestSupport::waitUntil(listed))
        return fail("the catalogs page");
    QVariantMap noas;
    for (const QVariant &row : items()) {
        if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("cat-noas-2026"))
            noas = row.toMap();
    }
    // An earlier step left a catalog open: back to the list of catalogs.
    if (noas.isEmpty()) {
        if (!press(QStringLiteral("catalogBack")) || !idle(catalogs)
            || !TestSupport::waitUntil(listed))
            return fail("the list of catalogs");
        for (const QVariant &row : items()) {
            if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("cat-noas-2026"))
                noas = row.toMap();
        }
    }
    if (noas.isEmpty())
        return fail("NOAS's catalog");
    QMetaObject::invokeMethod(page, "openCatalog", Q_ARG(QVariant, noas));
    QQuickItem *body = idle(catalogs) ? shown(QStringLiteral("catalogsBody")) : nullptr;
    auto *view = body ? body->property("item").value<QQuickItem *>() : nullptr;
    if (!view || !TestSupport::waitUntil(listed))
        return fail("NOAS's entries");
    QMetaObject::invokeMethod(view, "openEntry", Q_ARG(QVariant, items().first()));
    if (!opened("catalogEntryDialog"))
        return fail("the entry's dialog");
    QQuickItem *acknowledged = inPopup("catalogEntryDialog", "catalogLinkAcknowledged");
    if (!acknowledged)
        return fail("the link's acknowledgement");
    clickMiddle(acknowledged);
    if (!TestSupport::waitUntil([acknowledged] { return acknowledged->property("checked").toBool(); }))
        return fail("the acknowledgement ticked");
    // Set before the click, because the request goes out with it. The path names one entry, so the
    // entry opened above has to be that one.
    m_server.server().hangUpOnce(
        "PUT", QStringLiteral("/api/v1/catalogs/entries/ent-noas-0101/product"));
    clickMiddle(inPopup("catalogEntryDialog", "catalogLink"));
    // `pending` with `busy` off is the held state: the request has ended, but its result is still
    // open.
    if (!TestSupport::waitUntil([catalogs] { return catalogs->pending() && !catalogs->busy(); }))
        return fail("the link held");
    return true;
}

// Brings the quick sale to its form with customer, warehouse and one line of three pieces, and
// returns the page, or null when a step it waits for does not come.
QQuickItem *WindowFixture::quickSaleWithLine() const
{
    QObject *business = backend()->business();
    m_client->showSlot(12);
    QQuickItem *page = m_client->page(12);
    if (!idle(business))
        return nullptr;
    // An earlier test may have left the sale at a later step; going back first makes the button
    // for a new sale available.
    if (page->property("step").toInt() != 0)
        press(QStringLiteral("saleBackButton"));
    if (!press(QStringLiteral("newSaleButton"))
        || !TestSupport::waitUntil([page] { return page->property("step").toInt() == 1; }))
        return nullptr;
    choose(QStringLiteral("saleCustomerPicker"),
        { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } });
    choose(QStringLiteral("saleWarehousePicker"),
        { { "id", "wh-merkez" }, { "name", "Merkez depo" } });
    if (!press(QStringLiteral("openSaleLineEditor")))
        return nullptr;
    const QVariantMap product = WalkSupport::fixtureProduct(backend());
    choose(QStringLiteral("saleProductPicker"), product);
    QObject *catalogs = backend()->catalogs();
    const QString id = product.value(QStringLiteral("id")).toString();
    // Waits until the prices loaded are those of the product just chosen, so the line is not added
    // with none or with another product's.
    if (!TestSupport::waitUntil([catalogs, id] {
            return catalogs->property("prices").toMap().value(QStringLiteral("product_id")) == id;
        }))
        return nullptr;
    fill(QStringLiteral("saleQuantity"), QStringLiteral("3"));
    if (!press(QStringLiteral("addSaleLineButton"))
        || !TestSupport::waitUntil([page] { return !page->property("lines").toList().isEmpty(); }))
        return nullptr;
    return page;
}

// Fills an advance payment for the first employee without sending it. Returns that employee, so
// the caller can compare names or ids later; an empty map means that a step failed.
QVariantMap WindowFixture::hrPaymentFilled() const
{
    QObject *hr = backend()->hr();
    m_client->showSlot(11);
    if (!TestSupport::waitUntil([hr] {
            return !hr->property("busy").toBool() && !hr->property("employees").toList().isEmpty();
        }))
        return {};
    const QVariantMap first = hr->property("employees").toList().constFirst().toMap();
    // "Diğer işlemler" and its "Ödeme / avans".
    if (!press(QStringLiteral("hrActionsButton")) || !press(QStringLiteral("hrTask6"))
        || !choose(QStringLiteral("hrOperationEmployeePicker"), first) || !idle(hr)
        || !fill(QStringLiteral("hrPayment_amount"), QStringLiteral("1500")))
        return {};
    fill(QStringLiteral("hrPayment_note"), QStringLiteral("Mart avansı elden"));
    return first;
}

// Opens one treasury account by its id and fills an expense of 250 without sending it. The form's
// button is pressed once the account's profile is showing and its data has arrived.
bool WindowFixture::treasuryExpenseFilled() const
{
    FinanceController *treasury = backend()->treasury();
    m_client->showSlot(22);
    QQuickItem *page = m_client->page(22);
    if (!WalkSupport::listShown(treasury))
        return false;
    const QVariant account = QVariantMap { { QStringLiteral("id"), QStringLiteral("ta-0001") } };
    QMetaObject::invokeMethod(page, "openRow", Q_ARG(QVariant, account));
    return TestSupport::waitUntil([page, treasury] {
        return page->property("profile").toBool() && !treasury->busy();
    }) && press(QStringLiteral("treasuryExpense"))
        && fill(QStringLiteral("treasuryForm_amount"), QStringLiteral("250"))
        && fill(QStringLiteral("treasuryForm_description"), QStringLiteral("Kırtasiye gideri"));
}

bool WindowFixture::idle(QObject *controller, int timeoutMs)
{
    return WalkSupport::idle(controller, timeoutMs);
}

void WindowFixture::shot(const QString &name) const
{
    saveShot(*m_client, m_shotFolder, name);
}

// Tests the top layer at a wide size and at 360x480 and takes a picture of each. The findings of
// both sizes are gathered before the check, so one run reports them together.
void WindowFixture::verifyInReach(const QString &name) const
{
    QStringList unreached;
    for (const QSize size : { QSize(1280, 820), QSize(360, 480) }) {
        QVERIFY(m_client->resize(size.width(), size.height()));
        FitCheck::settle(m_client->window());
        const QString picture
            = QStringLiteral("%1 %2x%3").arg(name).arg(size.width()).arg(size.height());
        shot(picture + QStringLiteral(".png"));
        const QStringList found = actionsOutOfReach(*m_client, topLayer(*m_client));
        for (const QString &finding : found)
            unreached << picture + QStringLiteral(": ") + finding;
    }
    // Back to the size showWide() uses, ahead of the final check, so that a finding does not leave
    // the narrow window to the next test.
    QVERIFY(m_client->resize(1280, 900));
    QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(QLatin1Char('\n'))));
}

// Has to run while the test is still the current one, for instance from cleanup(). Spaces become
// hyphens: test "opensPage" with the data tag "wide view" gives "opensPage-wide-view-failed.png".
void WindowFixture::shotIfFailed() const
{
    if (!QTest::currentTestFailed())
        return;
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
    shot(name.replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral("-failed.png"));
}

// Looks for sentences on screen that tell the person to press a button that is not there. Button
// names come from quotes and from the known labels below, and are compared with the texts of the
// buttons on screen. A button's own label names itself and so causes no finding.
QStringList WindowFixture::namedButtonsMissing() const
{
    // The labels of the client's retry buttons, which the sentences of a
    // write whose outcome is unknown name.
    static const QStringList retryLabels { QStringLiteral("Aynı kaydı kontrol et / tekrar dene"),
        QStringLiteral("Kaydı kontrol et / aynı isteği tekrar dene"),
        QStringLiteral("Firma ayarları kaydını kontrol et / tekrar dene"),
        QStringLiteral("Aynı belgeyi kontrol et / tekrar dene"),
        QStringLiteral("Aynı belgenin sonucunu kontrol et / yeniden dene"),
        QStringLiteral("Aynı işlemin sonucunu kontrol et / yeniden dene"),
        QStringLiteral("Aynı kasa işlemini kontrol et / yeniden dene"),
        QStringLiteral("Aynı işlemi tekrar kontrol et"), QStringLiteral("Aynı işlemi tekrar dene"),
        QStringLiteral("Aynı isteği tekrar dene"), QStringLiteral("Aynı işlemi yeniden dene"),
        QStringLiteral("Aynı aktarımı yeniden dene"), QStringLiteral("Aynı teslimi yeniden dene"),
        QStringLiteral("Aynı teklifi yeniden dene"), QStringLiteral("Aynı alışı yeniden dene"),
        QStringLiteral("Aynı kaydı yeniden dene"), QStringLiteral("Durumu sorgula") };
    // Takes a quoted name when the word "ile" or a word starting with "düğme" follows. “Durumu
    // sorgula” ile gives Durumu sorgula; a quote followed by "ilerleyen" gives nothing, as a
    // letter comes after "ile".
    static const QRegularExpression quoted(
        QStringLiteral("“([^”]+)”\\s+(?:ile(?![a-zçğıöşü])|düğme)"));
    QStringList buttons;
    for (QQuickItem *item : ClientWindow::itemsBelow(m_client->rootItem())) {
        if (item->inherits("QQuickAbstractButton") && onScreen(item))
            buttons.append(item->property("text").toString());
    }
    QStringList faults;
    for (const QString &text : shownTexts()) {
        QStringList named;
        for (auto match = quoted.globalMatch(text); match.hasNext();)
            named.append(match.next().captured(1));
        for (const QString &label : retryLabels) {
            // A label names the button when no other letter follows it
            // ("Aynı teklifi yeniden deneyin" asks, it names nothing).
            const QRegularExpression alone(
                QRegularExpression::escape(label) + QStringLiteral("(?![a-zçğıöşü])"));
            if (alone.match(text).hasMatch())
                named.append(label);
        }
        for (const QString &name : std::as_const(named)) {
            if (!buttons.contains(name))
                faults.append(QStringLiteral("\"%1\" names the button \"%2\", which is not shown")
                                  .arg(text, name));
        }
    }
    // A label that is both quoted and in the list is found twice in the same sentence.
    faults.removeDuplicates();
    return faults;
}

QString WindowFixture::banner(const char *name, QQuickItem *within) const
{
    return shownText(*m_client, QLatin1String(name), within);
}

QObject *WindowFixture::popup(const char *name) const
{
    return m_client->window()->findChild<QObject *>(QLatin1String(name));
}

QQuickItem *WindowFixture::inPopup(const char *popupName, const char *name) const
{
    return WalkSupport::inPopup(*m_client, popupName, name);
}

bool WindowFixture::opened(const char *popupName) const
{
    return popupOpened(*m_client, QLatin1String(popupName));
}

// Waits for `visible` to go, since `opened` is already false while the exit transition still draws
// the popup. A popup that does not exist cannot be told from a wrong name, so it gives false after
// the wait.
bool WindowFixture::closed(const char *popupName) const
{
    return QTest::qWaitFor([this, popupName] {
        QObject *frame = popup(popupName);
        return frame && !frame->property("visible").toBool();
    });
}

// Keeps one change at a time: a second call replaces the first, and an empty `change` makes
// answered() pass answers on as they are.
void AnswerChange::set(const QByteArray &method, const QString &path, Change change)
{
    m_method = method;
    m_path = path;
    m_change = std::move(change);
}

// Alters the answer to one method and path, and just when its status is 200; others are returned
// as they came. The body has to be a JSON object, as an array would turn into an empty object
// here. The change works on a copy, so `answer` keeps its body.
FakeResponse AnswerChange::answered(const FakeRequest &request, const FakeResponse &answer) const
{
    if (!m_change || request.method != m_method || request.path != m_path || answer.status != 200)
        return answer;
    QJsonObject record = QJsonDocument::fromJson(answer.body).object();
    m_change(record);
    FakeResponse changed = answer;
    changed.body = QJsonDocument(record).toJson(QJsonDocument::Compact);
    return changed;
}

// Finds the quote's place in the controller's list and presses the open button with that number,
// so it relies on the table showing the rows in the same order. An id that is not listed leaves
// the index at -1 and gives false without a press.
bool WindowFixture::openQuoteFromList(const QString &id, const QString &path) const
{
    show(8);
    QQuickItem *commerce = m_client->page(8);
    if (!commerceSectionShown(*m_client, commerce, 1))
        return false;
    CommerceController *controller = backend()->commerce();
    if (!idle(controller))
        return false;
    const QVariantList rows = controller->quotes();
    int index = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).toMap().value(QStringLiteral("id")) == id)
            index = i;
    }
    // Counted before the press: the wait then needs one more read of `path` than there was, so a
    // read made by an earlier step does not pass for this one.
    const int reads = m_server.server().requestCount("GET", path);
    return index >= 0 && press(QStringLiteral("quoteTableOpen%1").arg(index))
        && TestSupport::waitUntil(
            [this, path, reads] { return m_server.server().requestCount("GET", path) > reads; })
        && idle(controller);
}

// Returns to the list of quotes so that the next step starts from there; outside the editor it
// just waits for the controller. Popups are closed first, as they could cover the button.
void WindowFixture::leaveQuote() const
{
    closePopups();
    QQuickItem *quotes = m_client->item(QStringLiteral("quotesPage"));
    if (quotes && quotes->property("editing").toBool()) {
        QVERIFY(press(QStringLiteral("showQuoteListButton")));
        QTRY_VERIFY(!quotes->property("editing").toBool());
    }
    QVERIFY(idle(backend()->commerce()));
}

} // namespace WalkSupport
