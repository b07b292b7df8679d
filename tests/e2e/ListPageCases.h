#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ClientWindow;
class QQuickItem;

// Every list of the client's pages as a person meets it in the main window
// against the development server: where it is, which reads fill it, how a
// person reads the same list again or asks for another one, and how they
// search it.
namespace ListPageCases {

using Step = std::function<bool(ClientWindow &)>;
// Searches the shown list for `text` as a person does.
using Search = std::function<bool(ClientWindow &, const QString &text)>;

struct Case
{
    QString tag;
    int slot = 0;
    // Brings the page to the list (a tab, a record); null when showing the
    // slot is enough. It runs again when the page is shown again, after the
    // slot is shown, or before it with `prepareFirst` (a page given its
    // record as another page opens it).
    Step prepare = nullptr;
    // The paths of the GET reads that fill the list, as the server sees them.
    QStringList paths;
    // The list's object name, and its empty state's.
    QString list;
    QString empty;
    // The same query read again; null: the window's refresh button.
    Step sameQuery = nullptr;
    // Another query: another search text, filter or page.
    Step newQuery = nullptr;
    // The other query's read fails as a look-up that finds nothing (404),
    // not as a broken answer.
    bool notFound = false;
    bool prepareFirst = false;
    // How a person searches the list, and what a row of the fixtures shows
    // that a search for it finds; null for a list its page does not search.
    Search search = nullptr;
    QString rowText = QString();
};

// A text that no row of the fixtures holds.
QString noRowText();

QList<Case> all();

// The rows the list `list` shows (a record table's rows, a list view's count).
int rows(QQuickItem *list);

// Types `text` into the shown field `name` and presses Enter there.
bool search(ClientWindow &client, const QString &name, const QString &text);

// What the window claims of empty lists now: each shown empty state (an item
// named "…Empty") with its texts, and each pager that counts no records.
QStringList emptyClaims(const ClientWindow &client);
// The shown pagers that count records ("Sayfa 1 / 1 · 3 kayıt").
QStringList counts(const ClientWindow &client);

// Waits until none of the client's controllers has a request on its way and
// the window has drawn what they answered; false when they stay busy.
bool settled(ClientWindow &client, int timeoutMs = 15000);

} // namespace ListPageCases
