#pragma once

#include <QCoreApplication>
#include <QString>

// Puts an event filter of type `Filter` on the whole application `app`, once:
// a second call finds the first filter by `name` and does nothing.
template<typename Filter> void installApplicationFilter(QCoreApplication *app, const QString &name)
{
    if (!app || app->findChild<Filter *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new Filter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}
