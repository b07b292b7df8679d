#pragma once

#include <QJsonArray>
#include <QJsonValue>

#include <optional>

// The paged list answer of the server: {"items": […], "total": n, "page": p}.
// The lookup service and the list screens of every area read it the same way.
struct ListEnvelope
{
    QJsonArray items; // the records of the served page; empty when "items" is not an array
    int total = 0; // records matching the whole query; 0 when absent or not a whole number
    std::optional<int> page; // the page the server served, when it said so as a whole number
    // The records the server sent when they were more than the page asked
    // for, of which `items` keeps only the page's first; 0 when it sent no
    // more than the page.
    int sent = 0;

    // Reads an answer's data; anything but a JSON object is an empty page with a total of 0.
    static ListEnvelope fromJson(const QJsonValue &data);

    // Number of pages for `total` records at `pageSize` a page: at least 1, rounded up.
    static int pageCount(qint64 total, int pageSize);

    // A JSON number without fraction that fits an int; nothing otherwise.
    static std::optional<int> wholeNumber(const QJsonValue &value);
};
