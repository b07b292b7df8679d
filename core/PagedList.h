#pragma once

#include "ListQuery.h"

#include <QJsonValue>
#include <QString>
#include <QVariantList>

// One paged list of server records as last asked for and answered. Each
// request raises the generation, so that only the newest answer is taken.
struct PagedList
{
    QVariantList items;
    int page = 1;
    int total = 0;
    int generation = 0;
    // The records the server sent for the page when they were more than
    // the page holds (`items` keeps the page's first); 0 otherwise.
    int sent = 0;
    // The query the items answer.
    ListQuery query;

    // Starts a request for `page` (at least 1): raises the generation and
    // returns the query "search=…&page=…".
    QString begin(const QString &search, int page);
    // Takes a list answer, at most `pageSize` of its records; returns the
    // last page when the current one now lies past it, else 0.
    int accept(const QJsonValue &data, int pageSize);
    // The read asked last failed: the items of another query go; the total
    // known stays for the pager.
    void fail();
    // No list: no items, page 1, nothing asked; the generation goes on.
    void clear();
};
