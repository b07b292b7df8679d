/*
 * Walks a client window through its 27 page slots, pressing section buttons and buttons that open
 * something, and resizes the window at each stop between a wide and a narrow size. A stop is
 * logged, photographed if a folder is set, and handed to a hook; the screens behind sections and
 * in-page forms are visited recursively. Sets of keys already seen, cleared for each slot, keep
 * the recursion finite. After an action the walk closes what was opened and returns to the
 * starting screen, so the next key is looked up on the page it came from. Failures are collected
 * and do not stop the walk.
 */
#include "StressWalk.h"

#include "AppController.h"
#include "ClientWindow.h"
#include "WalkSupport.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

namespace {

// Buttons that switch a page between its sections and tabs, by object name.
const QRegularExpression &sectionName()
{
    // Matches names such as "ordersTab", "ordersTab_open" or "stockHistory2"; the first letter
    // must be lower case, so "Tab1" does not match.
    static const QRegularExpression pattern(
        QStringLiteral("^[a-z]\\w*(Tab|Section|History)(_\\w+|\\d+)?$"));
    return pattern;
}

// Buttons that open a form, an editor or a record.
bool opensSomething(const QString &text, const QString &objectName)
{
    static const QRegularExpression newThing(QStringLiteral("^Yeni\\s"));
    // Only the first row of a list is opened: "orderOpen0" passes, while "orderOpen3" and
    // "orderOpen10" are turned away.
    static const QRegularExpression laterRow(QStringLiteral("Open[1-9]\\d*$"));
    // The refusals come first, so a text ending in "kapat" is refused even when a later test would
    // accept it.
    if (laterRow.match(objectName).hasMatch() || text.endsWith(QStringLiteral("kapat")))
        return false;
    return newThing.match(text).hasMatch() || text == QStringLiteral("Görev planla")
        || text.contains(QStringLiteral("düzenle"), Qt::CaseInsensitive)
        || objectName.endsWith(QStringLiteral("Open0"));
}

// The buttons of a list's rows, which come and go as the rows load.
bool rowButton(const QString &objectName)
{
    // Unlike the test in opensSomething, this one includes row 0, since that row also appears only
    // once the list has loaded.
    static const QRegularExpression pattern(QStringLiteral("(Open|Archive)\\d+$"));
    return pattern.match(objectName).hasMatch();
}

// Buttons that leave a form, an editor or a record shown inside its page.
bool leavesForm(const QString &text, const QString &objectName)
{
    // The whole text has to match: "Geri" counts, and so does "Listeye dön", but a longer text
    // that merely contains "Geri" does not.
    static const QRegularExpression byText(QStringLiteral(
        "^(Vazgeç|Geri|Listeye dön|.+ dön|.+ kapat|.+ geçmişi|Dosya listesi|Belge listesi|‹ .+)$"));
    static const QRegularExpression byName(
        QStringLiteral("(Back|BackButton|BackToList|Return|ReturnButton|ListButton)$"));
    return byText.match(text).hasMatch() || byName.match(objectName).hasMatch();
}

bool isButton(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton");
}

// A file name part made of the stop's name.
QString slug(const QString &name)
{
    // "ı" has no plain letter in its decomposition.
    QString folded = name.normalized(QString::NormalizationForm_KD);
    // The compatibility decomposition above splits "ö" into "o" and a combining mark, and the loop
    // below drops the mark. The dotless i has to be replaced by hand, or it would become a dash.
    folded.replace(QChar(0x0131), QLatin1Char('i'));
    QString result;
    for (const QChar c : folded) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            result += c.toLower();
        else if (c.category() != QChar::Mark_NonSpacing && !result.endsWith(QLatin1Char('-')))
            result += QLatin1Char('-');
    }
    // Runs of other characters have become one dash, so "Görev planla" gives "gorev-planla" and
    // "slot 03 · Stok" gives "slot-03-stok". A dash at the end is cut here.
    while (result.endsWith(QLatin1Char('-')))
        result.chop(1);
    return result.left(80);
}

// A null popup counts as not shown, which lets closePopup pass a guarded pointer that goes null
// when the popup is destroyed.
bool popupShown(QObject *popup)
{
    return popup && popup->property("visible").toBool();
}

// The item that draws `popup` on the window's overlay.
QQuickItem *popupItem(QObject *popup)
{
    QQuickItem *item = popup->property("contentItem").value<QQuickItem *>();
    // A dialog's footer buttons lie beside its content item, not below it, so the climb goes on to
    // the item directly under the overlay. Without an overlay above, it ends at the topmost
    // parent.
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay"))
        item = item->parentItem();
    return item;
}

} // namespace

StressWalk::StressWalk(ClientWindow &client, QTextStream &log)
    : m_client(client)
    , m_log(log)
{
}

// An empty folder turns pictures off: stops are still shown and reported, with an empty picture
// path.
void StressWalk::setPictures(const QString &folder, const QString &prefix)
{
    m_pictureFolder = folder;
    m_picturePrefix = prefix;
}

bool StressWalk::walk()
{
    prepare();
    for (int slot = 0; slot < 27; ++slot)
        walkSlot(slot);
    // Leaves the window wide for whatever uses it next, and clears the stop's name that failure
    // messages quote.
    resizeTo(m_wide);
    m_current.clear();
    // A load that failed in prepare counts here too, although the walk went on after it.
    return m_failures.isEmpty();
}

void StressWalk::prepare()
{
    AppController *backend = m_client.backend();
    if (!WalkSupport::startDataLoaded(backend))
        fail(QStringLiteral("the inventory and the exchange rates did not load after sign-in"));
    // Read after the wait for the start data; openSlot needs this product for slot 17 and refuses
    // the slot when it is empty.
    m_product = WalkSupport::fixtureProduct(backend);
    WalkSupport::prepareFixturePages(m_client);
}

void StressWalk::walkSlot(int slot)
{
    // Keys are remembered per slot, because two pages may have buttons with the same object name
    // and text, and both should be walked.
    m_sectionsSeen.clear();
    m_actionsSeen.clear();
    m_titlesSeen.clear();
    resizeTo(m_wide);
    // A slot that does not open is logged and skipped, not counted as a failure.
    if (!openSlot(slot)) {
        m_log << "slot " << slot << ": not open to this user" << Qt::endl;
        return;
    }
    QString loads;
    // An unfinished load is only noted; the page is walked in the state it has reached.
    if (!WalkSupport::slotLoaded(m_client, page(slot), slot, &loads))
        m_log << "slot " << slot << ": it did not finish loading (" << loads << ")" << Qt::endl;
    waitIdle(page(slot));
    const QString name = QStringLiteral("slot %1 · %2")
                             .arg(slot, 2, 10, QLatin1Char('0'))
                             .arg(m_client.screenTitle());
    visit(slot, name, QStringLiteral("page"), 0);

    // Destinations of the navigation that open this page on another of its
    // sections (the commerce page's suppliers and purchases), when the walk
    // has not shown that screen yet.
    QObject *catalog = m_client.window()->findChild<QObject *>(QStringLiteral("navigationCatalog"));
    const QVariantList destinations
        = catalog ? catalog->property("destinations").toList() : QVariantList();
    for (const QVariant &destination : destinations) {
        const QVariantMap entry = destination.toMap();
        // An entry without a "tab" reads as 0 and is skipped along with tab 0; only positive tabs
        // lead to another section.
        if (entry.value(QStringLiteral("page")).toInt() != slot
            || entry.value(QStringLiteral("tab")).toInt() <= 0)
            continue;
        QMetaObject::invokeMethod(m_client.window(), "openDestination", Q_ARG(QVariant, entry));
        m_client.settle();
        waitIdle(page(slot));
        // The title can be compared only after the destination has opened. show adds the title of
        // every stop to the set, so a section already reached through its button is not walked
        // twice.
        if (m_client.window()->property("pageIndex").toInt() != slot
            || m_titlesSeen.contains(m_client.screenTitle()))
            continue;
        // Starts at depth 1, like a section reached from the page itself, which leaves two further
        // levels of sections below it.
        visit(slot, name + QStringLiteral(" · ") + entry.value(QStringLiteral("title")).toString(),
            QStringLiteral("section"), 1);
    }
}

// Opens `slot` the way the window's navigation does, when the session may.
bool StressWalk::openSlot(int slot)
{
    QQuickWindow *window = m_client.window();
    if (window->property("pageIndex").toInt() == slot)
        return true;
    // Slot 17 shows one product, so it is opened with a record instead of a slot number.
    if (slot == 17) {
        if (m_product.isEmpty())
            return false;
        QMetaObject::invokeMethod(window, "openProductCard", Q_ARG(QVariant, m_product));
    } else {
        QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, slot));
        // A slot the session may not see stays closed: nothing to wait for.
        if (window->property("pageIndex").toInt() != slot && !m_client.canShow(slot))
            return false;
    }
    const bool shown = QTest::qWaitFor(
        [window, slot] { return window->property("pageIndex").toInt() == slot; }, 3000);
    m_client.bodiesBuilt();
    m_client.settle();
    // The index can change before the page exists or is visible, so all three are required.
    return shown && page(slot) && page(slot)->isVisible();
}

// Shows a stop, presses what opens something there, then walks the sections
// and tabs that it shows and no outer stop has taken.
void StressWalk::visit(int slot, const QString &name, const QString &kind, int depth)
{
    show(slot, name, kind);
    QStringList sections;
    // Depth limits only the sections: a page at 0 leads to sections at 1, 2 and 3, and at 3 no
    // more are gathered. Actions are still tried there, and end because each key is marked once
    // tried.
    if (depth < 3) {
        for (QQuickItem *button : sectionButtons(page(slot))) {
            const QString key = keyOf(button);
            if (!m_sectionsSeen.contains(key)) {
                // Marked before anything is pressed, so that an inner visit that also shows these
                // buttons leaves them to this one.
                m_sectionsSeen.insert(key);
                sections << key;
            }
        }
    }
    // Keys are kept instead of item pointers, since a press may rebuild the page and destroy the
    // buttons found now.
    QStringList actions;
    for (QQuickItem *button : actionButtons(page(slot))) {
        const QString key = keyOf(button);
        if (!m_actionsSeen.contains(key))
            actions << key;
    }
    // Actions go before sections because pressing a section changes the screen that these action
    // buttons belong to.
    for (const QString &key : actions)
        tryAction(slot, name, key, depth);
    for (const QString &key : sections) {
        // Looked up anew for each key, as the visits in between may have removed the button.
        QQuickItem *button = buttonByKey(page(slot), key, true);
        if (!button) {
            m_log << "  section " << key << " is no longer shown" << Qt::endl;
            continue;
        }
        const QString text = textOf(button);
        m_log << "  section " << text << Qt::endl;
        if (!m_client.press(button)) {
            m_log << "  section " << text << " cannot be pressed" << Qt::endl;
            continue;
        }
        waitIdle(page(slot));
        visit(slot, name + QStringLiteral(" · ") + text, QStringLiteral("section"), depth + 1);
    }
}

void StressWalk::tryAction(int slot, const QString &name, const QString &key, int depth)
{
    // Marked before the lookup, so a button that is gone or cannot be pressed is not gathered
    // again in this slot.
    m_actionsSeen.insert(key);
    QQuickItem *button = buttonByKey(page(slot), key, false);
    if (!button || !button->isEnabled())
        return;
    QQuickWindow *window = m_client.window();
    const QString text = textOf(button);
    // The screen and the open popups are recorded before the press: the wait below compares
    // against them, and restore uses them as its target.
    const Screen screen = screenOf(slot);
    const QSet<QObject *> before = openPopups();
    m_log << "  press " << text << " (" << button->objectName() << ")" << Qt::endl;
    if (!m_client.press(button)) {
        m_log << "  " << text << " cannot be pressed" << Qt::endl;
        return;
    }
    QString kind;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const QSet<QObject *> now = openPopups();
            for (QObject *popup : now) {
                // "visible" is already true while a popup is still animating in; waiting for
                // "opened" keeps the picture from catching it halfway.
                if (!before.contains(popup) && popup->property("opened").toBool())
                    kind = QStringLiteral("dialog");
            }
            if (kind.isEmpty() && window->property("pageIndex").toInt() != slot)
                kind = QStringLiteral("page change");
            // Tested last, since a dialog or a change of page says more precisely what happened
            // than a difference in title or buttons.
            if (kind.isEmpty() && screenOf(slot) != screen)
                kind = QStringLiteral("screen");
            return !kind.isEmpty();
        },
        3000));
    if (kind.isEmpty()) {
        m_log << "  " << text << " opened nothing to walk" << Qt::endl;
        // Something may still have appeared without meeting the tests, such as a popup that never
        // finished opening, so the cleanup runs here as well.
        restore(slot, screen, before);
        return;
    }
    // The press may have led to another page, so the wait is for the page now current and not for
    // the slot's.
    waitIdle(page(window->property("pageIndex").toInt()));
    // Only a new screen inside the same page is walked further. Dialogs and other pages are shown
    // once, and another page gets its own walk under its own slot.
    if (kind == QLatin1String("screen"))
        visit(slot, name + QStringLiteral(" · ") + text, kind, depth + 1);
    else
        show(slot, name + QStringLiteral(" · ") + text, kind);
    restore(slot, screen, before);
}

void StressWalk::show(int slot, const QString &name, const QString &kind)
{
    m_current = name;
    m_titlesSeen.insert(m_client.screenTitle());
    const int number = ++m_stops;
    m_log << QStringLiteral("stop %1: %2 (%3)").arg(number, 3, 10, QLatin1Char('0')).arg(name, kind)
          << Qt::endl;
    const auto stop = [&](QSize size, const QString &label) {
        Stop shown { slot, name, kind, size, QString() };
        if (!m_pictureFolder.isEmpty()) {
            const QString file = QStringLiteral("%1%2-%3-%4.png")
                                     .arg(m_picturePrefix)
                                     .arg(number, 3, 10, QLatin1Char('0'))
                                     .arg(slug(name), label);
            // With prefix "a-", stop 7 and label "wide", the name is "a-007-", the slug and
            // "-wide.png". A picture that cannot be saved is a failure, but the hook below still
            // runs.
            if (m_client.saveShot(m_pictureFolder, file))
                shown.picture = QDir(m_pictureFolder).filePath(file);
            else
                fail(QStringLiteral("could not save %1").arg(file));
        }
        if (m_hook)
            m_hook(shown);
    };
    m_client.settle();
    stop(m_wide, QStringLiteral("wide"));
    // Every round goes narrow and back to wide, but only the first reports the narrow size: three
    // rounds make six resizes and two reports. Ending wide matters, because the next stop is
    // reported as wide without a resize of its own.
    for (int round = 0; round < m_rounds; ++round) {
        if (!resizeTo(m_narrow))
            fail(QStringLiteral("%1: the window does not take the narrow size").arg(name));
        if (round == 0)
            stop(m_narrow, QStringLiteral("narrow"));
        if (!resizeTo(m_wide))
            fail(QStringLiteral("%1: the window does not take the wide size").arg(name));
    }
}

bool StressWalk::resizeTo(QSize size)
{
    QQuickWindow *window = m_client.window();
    // A window that already has the size is left alone and counts as a success.
    if (window->size() == size)
        return true;
    return m_client.resize(size.width(), size.height());
}

// Closes what a button opened, with the dialog's own button where it has one,
// and goes back to the page and the screen the button was pressed on.
void StressWalk::restore(int slot, const Screen &screen, const QSet<QObject *> &before)
{
    // Popups go first, as they lie over the page whose buttons are needed next. The set is read
    // again on each pass, because closing one popup may close or open others; eight passes bound
    // the loop.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QSet<QObject *> opened = openPopups() - before;
        if (opened.isEmpty())
            break;
        closePopup(*opened.begin());
    }
    QQuickWindow *window = m_client.window();
    if (window->property("pageIndex").toInt() != slot) {
        m_log << "  back to slot " << slot << Qt::endl;
        QMetaObject::invokeMethod(window, "goBack", Q_ARG(QVariant, slot));
        if (!QTest::qWaitFor(
                [window, slot] { return window->property("pageIndex").toInt() == slot; }, 3000))
            fail(QStringLiteral("%1: the window does not go back to slot %2")
                     .arg(m_current)
                     .arg(slot));
        m_client.settle();
    }
    // One press may leave only one level, for example an editor inside a record, so up to three
    // returns are tried and the screen is compared after each.
    for (int attempt = 0; attempt < 3 && screenOf(slot) != screen; ++attempt) {
        if (!returnWithinPage(page(slot), screen))
            break;
        static_cast<void>(
            QTest::qWaitFor([this, slot, &screen] { return screenOf(slot) == screen; }, 2000));
    }
    // Only a different title is reported; a screen that differs just in its buttons passes
    // silently.
    if (screenOf(slot).title != screen.title)
        m_log << "  the page stays on \"" << screenOf(slot).title << "\"" << Qt::endl;
    // Returning within the page may itself have opened a popup, so those not open before the press
    // are closed once more.
    for (int attempt = 0; attempt < 4; ++attempt) {
        QSet<QObject *> opened = openPopups() - before;
        if (opened.isEmpty())
            break;
        closePopup(*opened.begin());
    }
}

// Tries three ways in turn, each with its own wait: the dialog's reject button, Escape, then a
// direct close(). Only a popup that outlasts all three is a failure.
void StressWalk::closePopup(QObject *popup)
{
    // The popup may be destroyed as it closes, so the waits below look at it through a pointer
    // that then becomes null.
    QPointer<QObject> guard(popup);
    const QString name = popup->objectName();
    const QString reject = popup->property("rejectObjectName").toString();
    QQuickItem *button = nullptr;
    // A popup without a reject button's name, or whose button is hidden or disabled, goes straight
    // to Escape.
    if (!reject.isEmpty()) {
        for (QQuickItem *candidate : ClientWindow::itemsBelow(popupItem(popup))) {
            if (candidate->objectName() == reject && candidate->isVisible()
                && candidate->isEnabled())
                button = candidate;
        }
    }
    const auto closed = [guard] { return !popupShown(guard); };
    if (button) {
        m_log << "  close " << (name.isEmpty() ? QStringLiteral("the dialog") : name) << " with "
              << textOf(button) << Qt::endl;
        m_client.press(button);
        if (QTest::qWaitFor(closed, 2000))
            return;
    }
    m_log << "  close " << (name.isEmpty() ? QStringLiteral("the pop-up") : name) << " with Escape"
          << Qt::endl;
    QTest::keyClick(m_client.window(), Qt::Key_Escape);
    if (QTest::qWaitFor(closed, 1500))
        return;
    m_log << "  close " << (name.isEmpty() ? QStringLiteral("the pop-up") : name)
          << " by its close()" << Qt::endl;
    if (guard)
        QMetaObject::invokeMethod(guard, "close");
    if (!QTest::qWaitFor(closed, 2000))
        fail(QStringLiteral("%1: %2 stays open").arg(m_current, name));
}

// Leaves a form, an editor or a record shown inside the page with its own
// return button, one that the screen left did not show, throwing away the
// draft when the page asks.
bool StressWalk::returnWithinPage(QQuickItem *page, const Screen &left)
{
    if (!page)
        return false;
    QQuickItem *button = nullptr;
    for (QQuickItem *candidate : ClientWindow::itemsBelow(page)) {
        // A return button that the earlier screen already showed would lead out of that screen
        // too, so only buttons that have appeared since are accepted.
        if (isButton(candidate) && candidate->isVisible() && candidate->isEnabled()
            && !left.buttons.contains(keyOf(candidate))
            && leavesForm(textOf(candidate), candidate->objectName())) {
            button = candidate;
            break;
        }
    }
    if (!button)
        return false;
    m_log << "  return with " << textOf(button) << Qt::endl;
    if (!m_client.press(button))
        return false;
    QQuickItem *discard = nullptr;
    // The question about the draft is optional: if it does not appear within half a second, the
    // return goes on without it.
    if (QTest::qWaitFor(
            [this, &discard] {
                discard = m_client.shownItem(QStringLiteral("discardConfirmButton"));
                return discard != nullptr;
            },
            500)) {
        m_log << "  throw the draft away" << Qt::endl;
        m_client.press(discard);
    }
    m_client.settle();
    // True means that a return button was pressed, not that the wanted screen is back; restore
    // checks that itself.
    return true;
}

void StressWalk::waitIdle(QQuickItem *page) const
{
    if (page) {
        QPointer<QQuickItem> guard(page);
        // A page without a "refreshBusy" property reads as false and ends the wait at once, as
        // does a page destroyed meanwhile. After ten seconds the walk goes on regardless.
        static_cast<void>(QTest::qWaitFor(
            [guard] { return !guard || !guard->property("refreshBusy").toBool(); }, 10000));
    }
    m_client.settle();
}

void StressWalk::fail(const QString &what)
{
    m_failures << what;
    m_log << "FAILED: " << what << Qt::endl;
}

QQuickItem *StressWalk::page(int slot) const
{
    return m_client.page(slot);
}

// What tells one screen of a page from another: the window's screen title,
// the subtitle of the page's header and the buttons shown (but those of a
// list's rows).
StressWalk::Screen StressWalk::screenOf(int slot) const
{
    Screen screen;
    screen.title = m_client.screenTitle();
    if (QQuickItem *header = m_client.shownItem(QStringLiteral("pageHeader"), page(slot)))
        screen.title += QStringLiteral(" | ") + header->property("subtitle").toString();
    for (QQuickItem *item : ClientWindow::itemsBelow(page(slot))) {
        // Disabled buttons are included, so a button that merely becomes enabled does not make it
        // look like another screen.
        if (isButton(item) && item->isVisible() && !rowButton(item->objectName()))
            screen.buttons.insert(keyOf(item));
    }
    return screen;
}

QList<QQuickItem *> StressWalk::sectionButtons(QQuickItem *page) const
{
    QList<QQuickItem *> found;
    if (!page)
        return found;
    for (QQuickItem *item : ClientWindow::itemsBelow(page)) {
        if (isButton(item) && item->isVisible() && item->isEnabled()
            && sectionName().match(item->objectName()).hasMatch())
            found << item;
    }
    return found;
}

QList<QQuickItem *> StressWalk::actionButtons(QQuickItem *page) const
{
    QList<QQuickItem *> found;
    if (!page)
        return found;
    for (QQuickItem *item : ClientWindow::itemsBelow(page)) {
        // Section buttons are left out even if their text sounds like an action, so no button is
        // both pressed as an action and walked as a section.
        if (isButton(item) && item->isVisible() && item->isEnabled()
            && !sectionName().match(item->objectName()).hasMatch()
            && opensSomething(textOf(item), item->objectName()))
            found << item;
    }
    return found;
}

QQuickItem *StressWalk::buttonByKey(QQuickItem *page, const QString &key, bool section) const
{
    // The same filter that gathered the key is used again, so a button that has since been hidden
    // or disabled is not found. Of several with the same key, the first is taken.
    const QList<QQuickItem *> candidates = section ? sectionButtons(page) : actionButtons(page);
    for (QQuickItem *button : candidates) {
        if (keyOf(button) == key)
            return button;
    }
    return nullptr;
}

QSet<QObject *> StressWalk::openPopups() const
{
    QSet<QObject *> open;
    for (QObject *object : m_client.window()->findChildren<QObject *>()) {
        // Tooltips come and go with the pointer; counted here, one could pass for a dialog that a
        // press had opened.
        if (object->inherits("QQuickPopup") && !object->inherits("QQuickToolTip")
            && popupShown(object))
            open.insert(object);
    }
    return open;
}

QString StressWalk::keyOf(QQuickItem *button)
{
    // The text tells apart buttons that share an object name. It also means that a button whose
    // text changes gets a new key and counts as a different one.
    return button->objectName() + QLatin1Char('|') + textOf(button);
}

QString StressWalk::textOf(QQuickItem *button)
{
    return button->property("text").toString();
}
