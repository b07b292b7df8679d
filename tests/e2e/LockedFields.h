#pragma once

#include <QList>
#include <QStringList>

class ClientWindow;
class QQuickItem;

// The fields a held write carries, as a person meets them while its outcome
// is unknown: locked, looking locked, and deaf to typing.
namespace LockedFields {

// The fields a person fills below `container` that are drawn: text fields
// and areas, selects, check boxes, spin boxes and record pickers.
QList<QQuickItem *> below(QQuickItem *container);

// What shows that a field below `container` is not locked as a held write
// locks the fields it carries: each drawn field must be disabled, wear the
// kit's locked look (not the white fill of a field that takes typing) and
// keep its value when a person clicks it and types a letter, a Space and
// Enter; the click must take the keyboard focus off any button, so that
// what is typed presses none. Fields named in
// `notCarried` (a list's search, a filter) are left alone. One line per
// fault; empty when every field is locked. `count` receives the number of
// fields looked at.
QStringList faults(ClientWindow &client, QQuickItem *container, const QStringList &notCarried = {},
    int *count = nullptr);

} // namespace LockedFields
