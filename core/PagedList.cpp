/*
 * Keeps one page of a list and the state of its query, from begin() to accept() or fail().
 */
#include "PagedList.h"

#include "AnswerReader.h"
#include "ApiPath.h"
#include "ListEnvelope.h"

QString PagedList::begin(const QString &search, int requested)
{
    page = qMax(requested, 1);
    // Only the generation and page change here; query.ask() is a separate call.
    ++generation;
    return QStringLiteral("search=") + ApiPath::queryValue(search) + QStringLiteral("&page=")
        + QString::number(page);
}

int PagedList::accept(const QJsonValue &data, int pageSize)
{
    const ListEnvelope envelope = AnswerReader::envelope(data, pageSize).value_or(ListEnvelope());
    items = envelope.items.toVariantList();
    total = envelope.total;
    sent = envelope.sent;
    query.answered();
    const int pages = ListEnvelope::pageCount(total, pageSize);
    // With page 5 asked and three pages left this returns 3.
    return pages < page ? pages : 0;
}

void PagedList::fail()
{
    if (!query.fail()) {
        items.clear();
        sent = 0;
    }
}

void PagedList::clear()
{
    items.clear();
    page = 1;
    total = 0;
    sent = 0;
    query.clear();
}
