#pragma once

#include "DevServer.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class AppController;
class ClientWindow;
class InventoryController;
class QQuickItem;

// What the walks over the client's main window share: the fixture records
// they open and the waits for what a page slot loads when it is shown.
namespace WalkSupport {

// Starts the development server on its fixtures and the client's window
// against it; with an `account`, signs in as that development user. Says what
// failed in `error`.
// Waits until `controller` has no request in flight (its "busy" is false).
bool idle(QObject *controller, int timeoutMs = 15000);
// Presses the shown button named `name` in `client`; false, with a warning
// that names it, when it cannot be pressed.
bool press(ClientWindow &client, const QString &name);

// Starts the development server (on `fixtures`, its own unless given) and
// the client's window over it, and signs in with `account` when one is
// given. The sign-in may take long on a busy machine: `signInMs` only bounds
// a sign-in that never ends.
bool startClient(DevServer &server, std::unique_ptr<ClientWindow> &client, QString *error,
    const QString &account = QString(), int signInMs = 15000, const QString &fixtures = QString());

// Saves a picture of the window as `name` in test-artifacts/`folder` of the
// build folder; the test fails when it cannot be written.
void saveShot(const ClientWindow &client, const char *folder, const QString &name);

// Gives the window 1280 by 900 and shows page slot `slot`; the test fails
// when the window keeps another size or the page is not shown.
void showWide(ClientWindow &client, int slot);
// The shown item named `name`, waited for up to `timeoutMs`; null, with a
// warning that names it, when none shows.
QQuickItem *waitShown(const ClientWindow &client, const QString &name, int timeoutMs = 10000);
// Types `text` into the shown field named `name` as the editor takes it.
bool fill(const ClientWindow &client, const QString &name, const QString &text);
// Picks `record` in the shown search picker named `name`.
bool choose(const ClientWindow &client, const QString &name, const QVariantMap &record);
// The shown field named `name` holds `text`; the test fails otherwise.
void verifyText(const ClientWindow &client, const QString &name, const QString &text);
// The text of the shown item named `name` below `within` (the whole window
// when null) as a person sees it: "" when none shows.
QString shownText(const ClientWindow &client, const QString &name, QQuickItem *within = nullptr);
// Every text the window shows now, trimmed, its open popups included.
QStringList shownTexts(const ClientWindow &client);
// Waits until the pop-up named `name` is open; false when it does not open
// within five seconds.
bool popupOpened(const ClientWindow &client, const QString &name);
// The item named `name` among the items under `parent`, nearest first.
QQuickItem *childNamed(QQuickItem *parent, const char *name);
// The item named `name` in the popup named `popupName`: its content lives in
// the window's overlay, under the popup's content item and footer.
QQuickItem *inPopup(const ClientWindow &client, const char *popupName, const char *name);
// Closes the pop-ups open in the window, as a person closes them before
// going on.
void closePopups(ClientWindow &client);

// The window title that names `screen`.
QString expectedTitle(const QString &screen);

// The inventory and the exchange rates have arrived after the sign-in.
bool startDataLoaded(AppController *backend);

// The product with `id`, as the product list holds it (empty when the list
// lacks it).
QVariantMap product(AppController *backend, const QString &id);
// The cable of the fixtures, as the product list holds it (empty when the
// list lacks it).
QVariantMap fixtureProduct(AppController *backend);

// Gives the pages that show a chosen record one from the fixtures: the price
// worksheet opens on a catalog, the shelf count gets a supplier and a
// warehouse.
void prepareFixturePages(ClientWindow &client);

// Waits until page slot `slot` shows what it loads when it is first shown;
// `what` tells what that is ("lists the products"), and stays empty for a
// slot that loads nothing worth the wait (then the answer is true at once).
bool slotLoaded(ClientWindow &client, QQuickItem *page, int slot, QString *what);

// The list of the finance, the treasury or the document page has arrived.
template<typename Controller> bool listShown(Controller *controller)
{
    return TestSupport::waitUntil(
        [controller] {
            return !controller->busy()
                && !controller->listing().value(QStringLiteral("items")).toList().isEmpty();
        },
        15000);
}

// Scrolls the nearest scrolled view around `target` so that `target` stands
// at the top of the view (as far as the view scrolls); false when no
// scrolled view holds it.
bool scrollToTop(QQuickItem *target);
// `item` is on screen: visible with all its parents, with a size, and at
// least partly inside the window.
bool onScreen(QQuickItem *item);
// `item` lies whole inside the window: nothing of it is cut off or hidden
// below the fold.
bool wholeOnScreen(QQuickItem *item);
// `item` shows whole: on screen, and cut by none of the views and clipping
// items around it.
bool inView(QQuickItem *item);
// Turns the mouse wheel over `point` of the window by `notches` (negative:
// towards the person, scrolling down), `atOnce` notches a turn, with
// `modifiers` held.
void wheel(ClientWindow &client, const QPointF &point, int notches, int atOnce = 1,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Moves every shown view below `root` that scrolls sideways to its start,
// or with `toEnd` to its end, as a person who scrolled it there; how many
// views scroll sideways.
int scrollSideways(ClientWindow &client, QQuickItem *root, bool toEnd);
// Drags with the left button from `from` to `to` in the window, as a person
// moves the mouse, in small steps.
void drag(ClientWindow &client, const QPointF &from, const QPointF &to);
// Scrolls the page's scrolled body to its end with the wheel, turned over
// its middle as a person does, and looks whether its last control then shows
// whole. Says what stayed out of reach ("" when nothing did, and for a page
// that has nothing to scroll); every view goes back where it stood.
QString lastControlOutOfReach(ClientWindow &client, QQuickItem *page);
// A press at the middle of `control` lands on it: its middle lies in the
// window and within every view and clipping item around it, and nothing
// drawn over it takes the press there.
bool pressReaches(const ClientWindow &client, QQuickItem *control);
// Turns the wheel over the views around `control` that scroll up and down,
// the outermost first, as a person brings a control into view, until a
// press at its middle reaches it; false when the views stop short of it or
// something else stays over it. The views stay where the wheel left them.
bool wheelIntoReach(ClientWindow &client, QQuickItem *control);
// Every enabled button and choice list shown below `root` (a page, or the
// item of an open dialog) that a person cannot press, however they turn the
// wheel, and every one below the fold that a list of records above it would
// show if it gave up the room it leaves empty: one line each, "«text»
// (objectName): why"; empty when every one can be pressed where the page
// puts it. Of a list's rows, those the list shows count: the list scrolls
// the others in. Every view goes back where it stood.
QStringList actionsOutOfReach(ClientWindow &client, QQuickItem *root);
// What the person looks at: the item of the popup open on top (a dialog, a
// menu), else the page shown.
QQuickItem *topLayer(const ClientWindow &client);
// The commerce page shows its section `index` as a list: the section's
// table is on screen with its first row, and the screen title is the list's.
// What the controller holds does not count: a page may hold a list and show
// an empty form over it.
bool commerceSectionShown(ClientWindow &client, QQuickItem *page, int index);
// The product card shows its overview, its first section and its cover.
bool productCardShown(AppController *backend);
// The product card's `section` has arrived; its records.
QVariantList sectionShown(AppController *backend, const QString &section);
// The definitions page lists the categories.
bool definitionsShown(AppController *backend);
// A worksheet page shows its rows, and the covers of its linked products.
bool worksheetShown(AppController *backend, QQuickItem *page);
// The report book shows the sales report.
bool salesReportShown(AppController *backend);
// The field workspace lists the work orders.
bool workOrdersShown(AppController *backend);
// The product list has arrived.
bool productsShown(InventoryController *inventory);

// What a test of the client's window against the development server holds
// and the steps it takes there. A test class derives from QObject first and
// from this second; its pictures go to test-artifacts/`shotFolder`.
// What a proxy changes in the answers of one route: the record as the
// server answered it, changed in place. None: every answer as the server
// gives it.
class AnswerChange
{
public:
    using Change = std::function<void(QJsonObject &)>;
    void set(const QByteArray &method, const QString &path, Change change);
    FakeResponse answered(const FakeRequest &request, const FakeResponse &answer) const;

private:
    QByteArray m_method;
    QString m_path;
    Change m_change;
};

class WindowFixture
{
protected:
    explicit WindowFixture(const char *shotFolder);
    ~WindowFixture();

    // Starts the server and the window and signs in as the development
    // user "yonetici"; says what failed in `error`.
    bool startSignedIn(QString *error);

    AppController *backend() const;
    // The shown item named `name`, or null.
    QQuickItem *shown(const QString &name) const;
    // The shown item named `name`, waited for.
    QQuickItem *waitShown(const QString &name, int timeoutMs = 10000) const;
    bool press(const QString &name) const;
    // The values the line `index` of the document lines view `view` shows,
    // cell by cell: quantity, unit price, discount and tax, line total;
    // none when the line does not show.
    QStringList lineValues(const QString &view, int index = 0) const;
    // A mouse click in the middle of `target` once it takes presses, as a
    // person's; the window settles after it.
    void clickMiddle(QQuickItem *target) const;
    // Ticks the shown check box named `name` as a person does, by its box,
    // unless it is ticked already, and waits until it is checked.
    bool tick(const QString &name) const;
    // In the quick sale being written: its other details shown, EUR at
    // `rate` as typed, and the line editor open on the white socket.
    bool saleLineInEuro(const QString &rate) const;
    // Presses `pressed` in the window, as a person does, and lets the window settle.
    void key(Qt::Key pressed) const;
    // Types plain `text` key by key where the focus is.
    void typeKeys(const QString &text) const;
    // Types `text` into the shown field named `name` as the editor takes it.
    bool fill(const QString &name, const QString &text) const;
    // Picks `record` in the shown search picker named `name`.
    bool choose(const QString &name, const QVariantMap &record) const;
    // Chooses the entry `label` of the shown choice list `name` as a person
    // does: the list opened with a click, the entry clicked.
    bool pick(const QString &name, const QString &label) const;
    // The shown field named `name` holds `text`.
    void verifyText(const QString &name, const QString &text) const;
    // Where the person is: the top modal popup open in the window, else the
    // page shown.
    QQuickItem *wherePersonIs() const;
    // Every field where the person is, but those named in `notCarried`, is
    // locked as a held write locks the fields it carries (see LockedFields);
    // with `fieldsShown`, there is at least one such field.
    void verifyLocked(const QStringList &notCarried = {}, bool fieldsShown = true) const;
    void closePopups() const;
    // The pop-ups open in the window by name (by class when unnamed), sorted.
    QStringList openPopups() const;
    // The requests so far that would change something on the server.
    int writes() const;
    // Signs out as a person does, from the sidebar's account menu, and
    // waits for the sign-in page; false, with a warning, when it does not
    // come.
    bool signOut() const;
    // Every text the window shows now, its open popups included.
    QStringList shownTexts() const;
    // Page slot `slot` in a window of 1280 by 900.
    void show(int slot) const;
    // The work order `id` open on the field page, whichever tab an earlier
    // step left open, at its section `section` (1 to 4), loaded; the page,
    // or null with a warning.
    QQuickItem *openWorkSection(const QString &id, int section) const;
    // The product of the fixtures' list with `id`.
    QVariantMap product(const QString &id) const;
    // The stock page's manual receipt of the product `id`, opened from the
    // product list's command at its first step; null when it did not open.
    QQuickItem *openManualReceipt(const QString &id) const;
    // A "Hızlı satış" for Anadolu Yapı Market from Merkez depo with three of
    // the fixtures' product added at its card price: the sale page at the
    // line step, or null when a step did not come.
    QQuickItem *quickSaleWithLine() const;
    // The catalogs page with NOAS's catalog open and its first entry's
    // dialog shown, the entry's code link carried out and its answer lost:
    // held, with its retry on the page; the dialog stays open. False, with a
    // warning, when a step did not come.
    bool holdNoasCodeLink();
    // "Ödeme / avans" of 1500 TRY, "Mart avansı elden", to the first
    // employee, filled up to its check: that employee, or an empty map when
    // a step did not come.
    QVariantMap hrPaymentFilled() const;
    // "Diğer para çıkışı" of 250 TRY, "Kırtasiye gideri", from the cash
    // account ta-0001, filled up to its "Kontrol et"; false when a step did
    // not come.
    bool treasuryExpenseFilled() const;
    // Waits until `controller` (any of the client's controllers) is no
    // longer busy.
    static bool idle(QObject *controller, int timeoutMs = 15000);
    // Saves a picture of the window as `name` in the test's folder.
    void shot(const QString &name) const;
    // The quotes section of the commerce page, its list shown; the row of
    // the quote `id` pressed as a person presses it, and its read of
    // `path` answered.
    bool openQuoteFromList(const QString &id, const QString &path) const;
    // Back to the quote list with nothing open.
    void leaveQuote() const;
    // What the person looks at now (the dialog or menu on top, else the
    // page) at the size the window opens with, 1280 by 820, and at its
    // least size, 360 by 480: a picture of each, `name` and the size, and
    // every control there comes into view with the wheel and takes a press
    // at its middle. The window goes back to 1280 by 900.
    void verifyInReach(const QString &name) const;
    // After a failed test function, a picture of the window named after it
    // and its data row.
    void shotIfFailed() const;
    // Each sentence the window shows that names a button (a label of the
    // client's retry buttons, or a quoted name followed by "ile" or
    // "düğmesi") whose button is not shown: one line per fault, empty when
    // every button named is there to press.
    QStringList namedButtonsMissing() const;
    // The text of the banner `name` below `within` as a person sees it: ""
    // when none shows.
    QString banner(const char *name, QQuickItem *within = nullptr) const;

    // A popup's content lives in the window's overlay, under the popup.
    QObject *popup(const char *name) const;
    QQuickItem *inPopup(const char *popupName, const char *name) const;
    // The popup named `popupName` opens, or is closed, within five seconds.
    bool opened(const char *popupName) const;
    bool closed(const char *popupName) const;

    // Declared before the client, so the window goes first.
    DevServer m_server;
    std::unique_ptr<ClientWindow> m_client;

private:
    const char *m_shotFolder;
};

} // namespace WalkSupport
