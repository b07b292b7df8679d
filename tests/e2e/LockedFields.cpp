#include "LockedFields.h"

#include "ClientWindow.h"
#include "ViewScrolling.h"
#include "WalkSupport.h"

#include <QColor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace LockedFields {

namespace {

bool isPicker(const QQuickItem *item)
{
    return QString::fromLatin1(item->metaObject()->className())
        .startsWith(QLatin1String("SearchPicker"));
}

bool isField(const QQuickItem *item)
{
    return isPicker(item) || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")
        || item->inherits("QQuickComboBox") || item->inherits("QQuickCheckBox")
        || item->inherits("QQuickSpinBox");
}

// A part of another field (a picker's button, a spin box's text): the field
// around it is looked at instead.
bool insideField(const QQuickItem *item, const QQuickItem *container)
{
    for (const QQuickItem *at = item->parentItem(); at && at != container; at = at->parentItem()) {
        if (isPicker(at) || at->inherits("QQuickSpinBox") || at->inherits("QQuickComboBox"))
            return true;
    }
    return false;
}

bool drawn(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->opacity() <= 0)
            return false;
    }
    return WalkSupport::onScreen(const_cast<QQuickItem *>(item));
}

QString nameOf(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    for (const char *property : { "placeholderText", "text" }) {
        const QString text = item->property(property).toString();
        if (!text.isEmpty())
            return QStringLiteral("\"") + text.left(40) + QStringLiteral("\"");
    }
    return QString::fromLatin1(item->metaObject()->className());
}

// The fill the kit gives a field that takes nothing: that of a disabled
// button, as the field's own component reads the kit's theme. Invalid when
// it cannot be read.
QColor lockedFill(QQuickItem *item)
{
    QQmlContext *context = qmlContext(item);
    if (!context)
        return {};
    QQmlExpression expression(context, item, QStringLiteral("Theme.disabled"));
    const QVariant fill = expression.evaluate();
    return expression.hasError() ? QColor() : fill.value<QColor>();
}

// The item that draws the field's fill: a control's background, a check
// box's box, a picker's button.
QQuickItem *fillOf(QQuickItem *field)
{
    if (isPicker(field)) {
        for (QQuickItem *part : ClientWindow::itemsBelow(field)) {
            if (part->inherits("QQuickAbstractButton"))
                return part->property("background").value<QQuickItem *>();
        }
        return nullptr;
    }
    const char *property = field->inherits("QQuickCheckBox") ? "indicator" : "background";
    return field->property(property).value<QQuickItem *>();
}

// The value a person changes: a text, a choice, a tick, a number.
QVariant valueOf(const QQuickItem *field)
{
    for (const char *property : { "text", "currentIndex", "checked", "value" }) {
        if (field->metaObject()->indexOfProperty(property) >= 0
            && !(field->inherits("QQuickCheckBox") && qstrcmp(property, "text") == 0))
            return field->property(property);
    }
    return {};
}

bool opensPopup(const QQuickItem *field)
{
    auto *popup = field->property("popup").value<QObject *>();
    return popup && popup->property("visible").toBool();
}

} // namespace

QList<QQuickItem *> below(QQuickItem *container)
{
    QList<QQuickItem *> fields;
    for (QQuickItem *item : ClientWindow::itemsBelow(container)) {
        if (isField(item) && !insideField(item, container) && drawn(item))
            fields.append(item);
    }
    return fields;
}

QStringList faults(
    ClientWindow &client, QQuickItem *container, const QStringList &notCarried, int *count)
{
    QStringList found;
    QList<QQuickItem *> fields = below(container);
    fields.removeIf([&notCarried](const QQuickItem *field) {
        return notCarried.contains(field->objectName());
    });
    if (count)
        *count = int(fields.size());
    for (QQuickItem *field : std::as_const(fields)) {
        const QString name = nameOf(field);
        QQuickItem *fill = fillOf(field);
        const QColor wanted = lockedFill(field);
        if (field->isEnabled()) {
            found.append(name + QStringLiteral(" is not locked"));
        } else if (!wanted.isValid()) {
            found.append(QStringLiteral("the kit's theme cannot be read"));
        } else if (fill && fill->property("color").value<QColor>() != wanted) {
            found.append(name + QStringLiteral(" is drawn ")
                + fill->property("color").value<QColor>().name() + QStringLiteral(", not ")
                + wanted.name() + QStringLiteral(" as a locked field"));
        }

        // A person clicks it and types.
        ViewScrolling::reveal(field);
        client.settle();
        if (!WalkSupport::inView(field)) {
            found.append(name + QStringLiteral(" cannot be brought into view"));
            continue;
        }
        const QVariant before = valueOf(field);
        client.click(field);
        client.settle();
        QQuickItem *focused = client.window()->activeFocusItem();
        // Keys go where the focus is; one held by a field outside the form
        // is left alone.
        const bool typing = !focused || focused == field || focused->isAncestorOf(field)
            || !(focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"));
        // The person looks at the field now, not at the button that had the
        // focus: a Space or an Enter typed there must press nothing.
        if (focused && focused->inherits("QQuickAbstractButton")) {
            found.append(name + QStringLiteral(" leaves the keyboard focus on ") + nameOf(focused));
        }
        if (typing) {
            for (const Qt::Key key : { Qt::Key_X, Qt::Key_Space, Qt::Key_Return })
                QTest::keyClick(client.window(), key);
            if (field->inherits("QQuickSpinBox"))
                QTest::keyClick(client.window(), Qt::Key_Up);
            client.settle();
        }
        if (opensPopup(field)) {
            found.append(name + QStringLiteral(" opens its choices"));
            QTest::keyClick(client.window(), Qt::Key_Escape);
            client.settle();
        }
        if (valueOf(field) != before)
            found.append(name + QStringLiteral(" took \"") + before.toString()
                + QStringLiteral("\" to \"") + valueOf(field).toString() + QStringLiteral("\""));
    }
    return found;
}

} // namespace LockedFields
