#include "SessionTraces.h"

#include "AppController.h"
#include "ClientWindow.h"
#include "LockedFields.h"
#include "ViewScrolling.h"
#include "WalkSupport.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

namespace {

bool isPicker(const QQuickItem *item)
{
    return QString::fromLatin1(item->metaObject()->className())
        .startsWith(QLatin1String("SearchPicker"));
}

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The value a person changes: a text, a choice, a tick, a number, a record.
QVariant valueOf(const QQuickItem *field)
{
    if (isPicker(field))
        return field->property("currentText");
    if (field->inherits("QQuickComboBox"))
        return field->property("currentText");
    if (field->inherits("QQuickCheckBox"))
        return field->property("checked");
    if (field->inherits("QQuickSpinBox"))
        return field->property("value");
    return field->property("text");
}

// A field a person can change now: enabled and not read-only.
bool takesInput(const QQuickItem *field)
{
    return field->isEnabled() && !field->property("readOnly").toBool();
}

// The fields below `container` under names that a later look at the same
// place gives again: the object name, else the placeholder, else the kind,
// numbered when several share it.
QList<QPair<QString, QQuickItem *>> named(QQuickItem *container)
{
    QList<QPair<QString, QQuickItem *>> fields;
    QHash<QString, int> seen;
    for (QQuickItem *field : LockedFields::below(container)) {
        QString name = field->objectName();
        if (name.isEmpty())
            name = field->property("placeholderText").toString();
        if (name.isEmpty())
            name = QString::fromLatin1(field->metaObject()->className())
                       .section(QLatin1Char('_'), 0, 0);
        const int number = seen.value(name);
        seen.insert(name, number + 1);
        fields.append(
            { number == 0 ? name : QStringLiteral("%1 #%2").arg(name).arg(number + 1), field });
    }
    return fields;
}

QSet<QObject *> openPopups(QQuickWindow *window)
{
    QSet<QObject *> open;
    for (QObject *popup : window->findChildren<QObject *>()) {
        if (popup->inherits("QQuickPopup") && popup->property("visible").toBool())
            open.insert(popup);
    }
    return open;
}

} // namespace

SessionTraces::SessionTraces(ClientWindow &client)
    : m_client(client)
{
}

int SessionTraces::leave(QQuickItem *container, const QString &where)
{
    int count = 0;
    // A change may take later fields away (a choice that reshapes a form).
    QList<QPair<QString, QPointer<QQuickItem>>> fields;
    for (const auto &[name, item] : named(container))
        fields.append({ name, item });
    for (const auto &[name, field] : std::as_const(fields)) {
        // An earlier change may have hidden it or taken it away.
        if (!field || !WalkSupport::onScreen(field) || !takesInput(field))
            continue;
        const QVariant before = valueOf(field);
        const QSet<QObject *> popups = openPopups(m_client.window());
        const QString fault = change(field);
        if (!fault.isEmpty()) {
            qWarning("%s / %s: %s", qPrintable(where), qPrintable(name), qPrintable(fault));
        } else if (field && valueOf(field) != before) {
            const QString key = where + QStringLiteral(" / ") + name;
            m_before.insert(key, before);
            m_after.insert(key, valueOf(field));
            ++count;
        }
        // What the change opened (a calendar, a list of choices) closes
        // again, as the person goes on to the next field.
        for (QObject *popup : openPopups(m_client.window()) - popups)
            QMetaObject::invokeMethod(popup, "close");
        waitQuiet();
    }
    return count;
}

void SessionTraces::waitQuiet() const
{
    QQuickWindow *window = m_client.window();
    AppController *backend = m_client.backend();
    static_cast<void>(QTest::qWaitFor(
        [window, backend] {
            for (QObject *object : window->findChildren<QObject *>()) {
                if (object->inherits("QQmlTimer") && object->property("running").toBool()
                    && !object->property("repeat").toBool()
                    && object->property("interval").toInt() <= 1000)
                    return false;
            }
            const QMetaObject *meta = backend->metaObject();
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                auto *controller = meta->property(i).read(backend).value<QObject *>();
                if (controller && controller->property("busy").toBool())
                    return false;
            }
            return true;
        },
        15000));
    m_client.settle();
}

QStringList SessionTraces::left(QQuickItem *container, const QString &where, int *count) const
{
    QStringList found;
    int again = 0;
    const auto fields = named(container);
    for (const auto &[name, field] : fields) {
        const QVariant now = valueOf(field);
        if (isText(field) && now.toString().contains(marker()))
            found.append(QStringLiteral("%1 / %2 shows \"%3\"").arg(where, name, now.toString()));
        const QString key = where + QStringLiteral(" / ") + name;
        if (!m_after.contains(key))
            continue;
        ++again;
        if (now == m_after.value(key) && !(isText(field) && now.toString().contains(marker())))
            found.append(QStringLiteral("%1 / %2 still holds \"%3\" (it held \"%4\" before)")
                             .arg(where, name, now.toString(), m_before.value(key).toString()));
    }
    if (count)
        *count = again;
    return found;
}

void SessionTraces::remember(QQuickItem *field, const QString &where, const QVariant &before)
{
    const QString key = where + QStringLiteral(" / ") + field->objectName();
    if (!m_before.contains(key))
        m_before.insert(key, before);
    m_after.insert(key, valueOf(field));
}

QStringList SessionTraces::changes() const
{
    QStringList lines;
    for (auto at = m_after.cbegin(); at != m_after.cend(); ++at)
        lines.append(
            QStringLiteral("%1: \"%2\" → \"%3\"")
                .arg(at.key(), m_before.value(at.key()).toString(), at.value().toString()));
    lines.sort();
    return lines;
}

// Changes `field` as a person does; says why it could not.
QString SessionTraces::change(QQuickItem *field)
{
    QQuickWindow *window = m_client.window();
    ViewScrolling::reveal(field);
    m_client.settle();
    if (!WalkSupport::inView(field))
        return QStringLiteral("cannot be brought into view");
    if (isPicker(field))
        return pick(field) ? QString() : QStringLiteral("no record to pick");
    if (field->inherits("QQuickCheckBox")) {
        m_client.click(field);
        return QString();
    }
    field->forceActiveFocus(Qt::TabFocusReason);
    if (field->inherits("QQuickComboBox")) {
        const int count = field->property("count").toInt();
        if (count < 2)
            return QString();
        const bool last = field->property("currentIndex").toInt() >= count - 1;
        QTest::keyClick(window, last ? Qt::Key_Up : Qt::Key_Down);
        return QString();
    }
    if (field->inherits("QQuickSpinBox")) {
        QTest::keyClick(window, Qt::Key_Up);
        return QString();
    }
    m_client.click(field);
    m_client.settle();
    const auto focused = [window, field] {
        QQuickItem *item = window->activeFocusItem();
        return item == field || (item && field->isAncestorOf(item));
    };
    // A click that the opening of a dialog took: the person clicks again.
    if (!focused()) {
        m_client.click(field);
        m_client.settle();
    }
    if (!focused())
        return QStringLiteral("takes no focus");
    const auto type = [window](const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    };
    // A date field takes a whole date in place of its own, and reads it when
    // the person leaves it.
    const QQuickItem *dateField = field->parentItem();
    if (dateField
        && QString::fromLatin1(dateField->metaObject()->className())
               .startsWith(QLatin1String("DateField"))) {
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        type(dateField->property("withTime").toBool() ? QStringLiteral("03.02.2025 10:30")
                                                      : QStringLiteral("03.02.2025"));
        QTest::keyClick(window, Qt::Key_Tab);
        return QString();
    }
    QTest::keyClick(window, Qt::Key_End);
    type(marker());
    return QString();
}

// Opens the picker's search, waits for the server's records and clicks the
// first one that is not the picker's choice already.
bool SessionTraces::pick(QQuickItem *picker)
{
    QQuickItem *button = nullptr;
    for (QQuickItem *part : ClientWindow::itemsBelow(picker)) {
        if (part->inherits("QQuickAbstractButton")) {
            button = part;
            break;
        }
    }
    if (!button || !m_client.press(button))
        return false;
    QObject *dialog = nullptr;
    QQuickItem *row = nullptr;
    const QString current = picker->property("currentText").toString();
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // The picker's dialog, built by its loader at the first opening
            // (a picker that a Repeater made has no object parent through
            // which the window would find it).
            for (QQuickItem *part : picker->childItems()) {
                auto *built = part->property("item").value<QObject *>();
                if (built && built->inherits("QQuickPopup"))
                    dialog = built;
            }
            if (!dialog || !dialog->property("opened").toBool())
                return false;
            auto *content = dialog->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *item : ClientWindow::itemsBelow(content)) {
                if (item->objectName() != QLatin1String("pickerRowName")
                    || !WalkSupport::onScreen(item))
                    continue;
                if (item->property("text").toString() != current) {
                    row = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
                    return row != nullptr;
                }
            }
            return false;
        },
        8000));
    if (!row) {
        if (dialog)
            QMetaObject::invokeMethod(dialog, "close");
        m_client.settle();
        return false;
    }
    m_client.click(row);
    static_cast<void>(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
    m_client.settle();
    return true;
}
