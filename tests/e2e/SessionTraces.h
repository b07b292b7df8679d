#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class ClientWindow;
class QQuickItem;

// What a person leaves in the fields of the client's window, and whether a
// later session still meets it. `leave` changes every field a person can
// change below a page or a dialog, as a person does (types into text fields,
// picks a record in record pickers, moves selects, ticks boxes, steps spin
// boxes) and remembers what each field held before and after; `left` tells
// which fields of a later look at the same place still hold what was left.
class SessionTraces
{
public:
    // Typed into every text field; a field that takes digits only keeps the
    // digits.
    static QString marker() { return QStringLiteral("q75"); }

    explicit SessionTraces(ClientWindow &client);

    // Changes every field below `container` that takes input and remembers
    // the changes under `where`; how many fields took a change.
    int leave(QQuickItem *container, const QString &where);
    // The fields below `container` that still hold what `leave` left at
    // `where`, one line each, and every text field that shows the marker.
    // `count` receives how many of the changed fields were found again.
    QStringList left(QQuickItem *container, const QString &where, int *count = nullptr) const;

    // Remembers what the field named by its object name at `where` holds
    // now, changed by the person in another way (a scan), and held `before`.
    void remember(QQuickItem *field, const QString &where, const QVariant &before);

    // How many fields took a change, over every place.
    int changed() const { return int(m_after.size()); }
    // The changed fields, "place / field: before → after", for the log.
    QStringList changes() const;

    // Waits until what the last change started has run its course: no
    // short timer (a search's pause) runs and no controller is busy.
    void waitQuiet() const;

private:
    QString change(QQuickItem *field);
    bool pick(QQuickItem *picker);

    ClientWindow &m_client;
    QHash<QString, QVariant> m_before;
    QHash<QString, QVariant> m_after;
};
