/*
 * Drives the client's main window for the tests: builds it from QML in its own engine, takes the
 * backend object out of it, signs in, then finds items, clicks them, resizes the window and saves
 * pictures. A successful load() has to come before the other instance calls, because it sets the
 * window and backend pointers that they use unchecked. Lookups first wait until the shown page
 * bodies are built, and the presses wait for a drawn frame before they read positions, so clicks
 * go to where an item is after its layout. Nearly all of these waits run the event loop, so items
 * can appear or vanish during a call.
 */
#include "ClientWindow.h"

#include "FitCheck.h"
#include "QmlWarningCheck.h"
#include "TestSupport.h"

#include "AppController.h"
#include "Startup.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>

void ClientWindow::prepareApplication()
{
    Startup::prepareClient();
}

ClientWindow::ClientWindow() = default;

ClientWindow::~ClientWindow() = default;

bool ClientWindow::load(QString *error)
{
    // A warning of the window's QML that a test did not expect fails it.
    QmlWarningCheck::watch(&m_engine);
    // Loaded after the watch is set, so warnings raised while the window is being built count too.
    Startup::loadMain(m_engine, Startup::mainComponentUrl());
    // The list is empty when the component fails to load, and the cast gives null when the root is
    // no window; both end in the same error. The engine owns the window, so the pointer is only
    // borrowed.
    const QList<QObject *> roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!m_window) {
        *error = QStringLiteral("the main window could not be created");
        return false;
    }
    m_backend = m_window->findChild<AppController *>(QStringLiteral("appController"));
    if (!m_backend) {
        *error = QStringLiteral("the main window holds no application object");
        return false;
    }
    // The work of a request takes this build's time, the client's deadline
    // with it.
    m_backend->api()->setTimeScale(TestSupport::timeScale());
    return true;
}

// Signs in through the backend, without touching the page. The error text is written only when the
// result is false.
bool ClientWindow::signIn(const QUrl &server, const QString &username, const QString &password,
    int timeoutMs, QString *error)
{
    SessionManager *session = m_backend->session();
    // The answer is the reason for a refusal; an empty one means that the server was accepted. The
    // login then uses the address as the settings hold it, not the argument.
    const QString refused = m_backend->settings()->selectServer(server.toString(), QString());
    if (!refused.isEmpty()) {
        *error = refused;
        return false;
    }
    session->loginWithOptions(m_backend->settings()->serverUrl(), username, password, false);
    return waitForSession(timeoutMs, error);
}

// Signs in as a person would, by clicks and keys. It chooses no server itself: the settings must
// already hold exactly this one, or it fails before typing.
bool ClientWindow::signInThroughPage(const QUrl &server, const QString &username,
    const QString &password, int timeoutMs, QString *error)
{
    const QString chosen = m_backend->settings()->serverUrl();
    // The label is compared with the host alone, so a differing port shows up only in the stored
    // address.
    QQuickItem *label = item(QStringLiteral("selectedServerLabel"));
    if (chosen != server.toString() || !label
        || label->property("text").toString() != server.host()) {
        *error = QStringLiteral("the sign-in page does not show %1 as the server (it holds \"%2\")")
                     .arg(server.toString(), chosen);
        return false;
    }
    QQuickItem *usernameField = item(QStringLiteral("loginUsername"));
    QQuickItem *passwordField = item(QStringLiteral("loginPassword"));
    QQuickItem *button = item(QStringLiteral("loginButton"));
    if (!usernameField || !passwordField || !button) {
        *error = QStringLiteral("the sign-in page lacks its fields or its button");
        return false;
    }
    // The click gives the field the focus, since the keys are sent to the window and not to the
    // field. Characters outside Latin-1 have no value in toLatin1(), so names and passwords typed
    // here must keep to it.
    const auto type = [this](QQuickItem *field, const QString &text) {
        click(field);
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    };
    type(usernameField, username);
    type(passwordField, password);
    if (!button->isEnabled()) {
        *error = QStringLiteral("the sign-in button is disabled");
        return false;
    }
    click(button);
    return waitForSession(timeoutMs, error);
}

// Waits for the sign-in button as well as for the session's end, so a test can go on with the
// sign-in page straight away. False means that the two did not both hold in time.
bool ClientWindow::endSession(int timeoutMs)
{
    SessionManager *session = m_backend->session();
    session->logout();
    return TestSupport::waitUntil(
        [this, session] {
            QQuickItem *login = item(QStringLiteral("loginButton"));
            return !session->authenticated() && login && login->isVisible();
        },
        timeoutMs);
}

bool ClientWindow::waitForSession(int timeoutMs, QString *error)
{
    SessionManager *session = m_backend->session();
    // A session that is already idle is not waited for; its outcome is read at once below.
    if (session->busy()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The signal also comes for changes in the middle of a sign-in, so the loop ends only when
        // the session is no longer busy.
        QObject::connect(session, &SessionManager::changed, &loop, [&loop, session] {
            if (!session->busy())
                loop.quit();
        });
        timer.start(TestSupport::patience(timeoutMs));
        loop.exec();
    }
    // A session still busy here ran into the timer; an idle one without a sign-in was refused and
    // carries its own error text.
    if (!session->authenticated()) {
        *error = session->busy() ? QStringLiteral("the sign-in did not finish in time")
                                 : session->error();
        return false;
    }
    return true;
}

// The first match may be a hidden one, as pages share names. Use shownItem() where visibility
// matters.
QQuickItem *ClientWindow::item(const QString &objectName) const
{
    const QList<QQuickItem *> found = items(objectName);
    return found.isEmpty() ? nullptr : found.constFirst();
}

// Joins two searches, by object ownership and by the visual tree, and keeps an item found by both
// only once. Hidden items are included.
QList<QQuickItem *> ClientWindow::items(const QString &objectName) const
{
    bodiesBuilt();
    QList<QQuickItem *> found = m_window->findChildren<QQuickItem *>(objectName);
    // Items that a Repeater makes hang in the item tree only.
    QList<QQuickItem *> pending { m_window->contentItem() };
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeFirst();
        if (next->objectName() == objectName && !found.contains(next))
            found.append(next);
        pending.append(next->childItems());
    }
    return found;
}

// A click in the middle of `item`, where a person would click.
void ClientWindow::click(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

namespace {

// Popups are objects and not items, and their class is private to Qt, hence the search over plain
// objects and the check by class name. A popup still in its opening transition does not count as
// opened.
bool modalPopupOpen(const QQuickWindow *window)
{
    for (const QObject *popup : window->findChildren<QObject *>()) {
        if (popup->inherits("QQuickPopup") && popup->property("opened").toBool()
            && popup->property("modal").toBool())
            return true;
    }
    return false;
}

} // namespace

QQuickItem *ClientWindow::pressTaker(const QPointF &scenePoint) const
{
    // Under an open modal popup the overlay counts as a taker, since it keeps clicks from the page
    // below; otherwise the search looks through it.
    return itemAt(m_window->contentItem(), scenePoint, !modalPopupOpen(m_window));
}

// The topmost visible item under `scenePoint` that takes mouse clicks, in
// the order the window stacks them; null when none does. With
// `overlayPasses`, the popups' overlay takes none itself.
QQuickItem *ClientWindow::itemAt(QQuickItem *item, const QPointF &scenePoint, bool overlayPasses)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    // Children may reach beyond their parent, so a point outside ends the search only where the
    // item clips.
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    // The stable sort keeps the sibling order for equal z, and the walk from the back meets the
    // topmost first: A, B, C with z 0, 1, 0 sort to A, C, B and are tried as B, C, A.
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
        [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem *hit = itemAt(*child, scenePoint, overlayPasses))
            return hit;
    }
    // Tested after the children, so the popups inside the overlay can still be hit.
    if (overlayPasses && item->inherits("QQuickOverlay"))
        return nullptr;
    return inside && item->acceptedMouseButtons() != Qt::NoButton ? item : nullptr;
}

bool ClientWindow::press(const QString &objectName, int timeoutMs)
{
    QQuickItem *button = nullptr;
    // Pages share dialogs and buttons of one name: the one shown counts.
    const bool ready = QTest::qWaitFor(
        [this, &button, &objectName] {
            for (QQuickItem *candidate : items(objectName)) {
                if (candidate->isVisible() && candidate->isEnabled() && candidate->width() > 0) {
                    button = candidate;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (!ready)
        return false;
    // A frame is drawn first so that pending layout is done before the button's position is read.
    settle();
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    // Clicked where the button is the item that takes the click there; a
    // button scrolled away or covered gets its click signal instead.
    QQuickItem *hit = QRectF(0, 0, m_window->width(), m_window->height()).contains(centre)
        ? itemAt(m_window->contentItem(), centre)
        : nullptr;
    // The hit may be a part inside the button, such as its label, so the parents are climbed.
    // Something unrelated on top climbs to null and leads to the signal below.
    while (hit && hit != button)
        hit = hit->parentItem();
    if (hit) {
        click(button);
        return true;
    }
    // Emits the signal without any mouse event, so focus and pressed state do not change. False
    // when the item has no such signal.
    return QMetaObject::invokeMethod(button, "clicked");
}

// Replaces the chooser's `answer` property by a script function that returns the file's address,
// so no file dialog needs to be worked by hand. False when the chooser or its engine is not found,
// or when the property cannot be set.
bool ClientWindow::answerChooser(const QString &objectName, const QUrl &file)
{
    QObject *chooser = m_window->findChild<QObject *>(objectName);
    if (!chooser)
        return false;
    QJSEngine *engine = qmlEngine(chooser);
    if (!engine)
        return false;
    // The address goes in as an argument and is held by the inner function, so it needs no quoting
    // as script text.
    const QJSValue answer
        = engine
              ->evaluate(QStringLiteral("(function (file) { return function () { return file } })"))
              .call({ QJSValue(file.toString()) });
    return chooser->setProperty("answer", QVariant::fromValue(answer));
}

// Returns the first visible match in depth-first order, below `within` or, when that is null,
// below the window's root. `within` itself is not a candidate.
QQuickItem *ClientWindow::shownItem(const QString &objectName, QQuickItem *within) const
{
    bodiesBuilt();
    for (QQuickItem *candidate : itemsBelow(within ? within : rootItem())) {
        if (candidate->objectName() == objectName && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

// Lists parents before their children and siblings in order, without `root` itself; a null root
// gives an empty list.
QList<QQuickItem *> ClientWindow::itemsBelow(QQuickItem *root)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    QList<QQuickItem *> pending = root->childItems();
    // The list is used as a stack, so children go on in reverse. With A (a1, a2) and B below the
    // root, the result is A, a1, a2, B.
    std::reverse(pending.begin(), pending.end());
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        found << item;
        const QList<QQuickItem *> children = item->childItems();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending << *it;
    }
    return found;
}

QQuickItem *ClientWindow::rootItem() const
{
    QQuickItem *root = m_window->contentItem();
    while (root && root->parentItem())
        root = root->parentItem();
    return root;
}

namespace {

// Scrolls every Flickable around `item` so that its middle lies in view.
void scrollIntoView(QQuickItem *item)
{
    // Goes from the innermost Flickable outwards, so each outer one measures the item where the
    // inner ones have already moved it.
    for (QQuickItem *node = item->parentItem(); node; node = node->parentItem()) {
        if (!node->inherits("QQuickFlickable"))
            continue;
        auto *content = node->property("contentItem").value<QQuickItem *>();
        // An item that hangs on the Flickable but outside its content does not move with
        // scrolling.
        if (!content || !content->isAncestorOf(item))
            continue;
        const QPointF middle
            = item->mapToItem(content, QPointF(item->width() / 2, item->height() / 2));
        // The furthest scroll position. With content 2000 high in a view of 600 it is 1400: a
        // middle at 1900 asks for 1600 and gets 1400, one at 100 asks for -200 and gets 0. Content
        // shorter than the view makes it negative, which also ends at 0.
        const qreal most = node->property("contentHeight").toReal() - node->height();
        const qreal top = node->property("contentY").toReal();
        if (middle.y() < top || middle.y() > top + node->height())
            node->setProperty(
                "contentY", qMax<qreal>(0, qMin(middle.y() - node->height() / 2, most)));
    }
}

} // namespace

// Unlike the press by name, this one scrolls the item into view and has no signal to fall back on:
// a middle that stays outside the window gives false. It does not check whether something else
// covers the item.
bool ClientWindow::press(QQuickItem *button)
{
    if (!button)
        return false;
    // The waits below run events that may destroy the item; the guard then turns null, which is
    // why it is tested again after the frame.
    QPointer<QQuickItem> guard(button);
    const auto ready = [this, guard] {
        return guard && guard->isVisible() && guard->isEnabled() && guard->window() == m_window;
    };
    if (!QTest::qWaitFor(ready, 3000))
        return false;
    scrollIntoView(button);
    settle();
    if (!guard)
        return false;
    const QPointF middle = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    if (!QRectF(QPointF(0, 0), QSizeF(m_window->size())).contains(middle))
        return false;
    click(button);
    return true;
}

// The events are run once so that the page change takes effect before its body is waited for, and
// again after the layout is asked for. Requests that the page starts are not waited for.
void ClientWindow::showSlot(int slot)
{
    m_window->setProperty("pageIndex", slot);
    QCoreApplication::processEvents();
    bodiesBuilt();
    if (QQuickItem *content = m_window->contentItem())
        content->polish();
    QCoreApplication::processEvents();
}

void ClientWindow::bodiesBuilt() const
{
    // A page shown for the first time builds its body in frames: a test acts
    // on a page once its body is whole, as a person sees it. The items are
    // looked up again at each turn: waiting lets the window drop some.
    const auto building = [this]() -> QQuickItem * {
        for (QQuickItem *item : itemsBelow(rootItem())) {
            // Hidden pages are passed over, as they may stay unbuilt. The class name is the one
            // the QML engine gives to a type from PageBody.qml, with a number after this prefix.
            if (item->isVisible()
                && QByteArrayView(item->metaObject()->className()).startsWith("PageBody_QMLTYPE")
                && !item->property("built").toBool())
                return item;
        }
        return nullptr;
    };
    // Running out of time only warns, and the caller goes on with the body as it stands.
    if (!QTest::qWaitFor([&building] { return !building(); }, 15000))
        qWarning("a page's body was not built");
}

// Waits for the next frame to be shown. The timer ends the wait after a second where the window
// draws nothing.
void ClientWindow::settle() const
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    m_window->requestUpdate();
    timer.start(1000);
    loop.exec();
}

bool ClientWindow::resize(int width, int height) const
{
    // The X server may still answer an earlier resize after this one took
    // effect and put the old size back; ask again until the size holds.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_window->resize(width, height);
        if (!QTest::qWaitFor([this, width] { return m_window->width() == width; }))
            return false;
        // Only the width was waited for. This frame gives a late answer time to arrive, and then
        // both sides are checked; after five rounds without a hold the result is false.
        settle();
        if (m_window->width() == width && m_window->height() == height)
            return true;
    }
    return false;
}

// The folder is made when needed, and the picture format follows from the ending of `name`.
bool ClientWindow::saveShot(const QString &folder, const QString &name) const
{
    if (!QDir().mkpath(folder))
        return false;
    FitCheck::settle(m_window);
    return m_window->grabWindow().save(folder + QLatin1Char('/') + name);
}

QString ClientWindow::screenTitle() const
{
    return m_window->property("currentScreenTitle").toString();
}

// Counts the direct child items of the page container from 0, hidden ones too; a slot out of range
// gives null.
QQuickItem *ClientWindow::page(int slot) const
{
    auto *pages = m_window->findChild<QQuickItem *>(QStringLiteral("workspacePages"));
    if (!pages)
        return nullptr;
    const QList<QQuickItem *> children = pages->childItems();
    return slot >= 0 && slot < children.size() ? children.at(slot) : nullptr;
}
