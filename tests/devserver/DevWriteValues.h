#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What each value of a write of the development server may be, route by
// route: beside the kind of every key (DevWriteKinds), its codes, its
// range, a real date, a record it names, whether it may be left out, and
// which of two dates may not come before the other. A value its record
// cannot mean is refused with 422 naming the key (with its place in the
// body: "lines.0.discount_rate"), every such key of the body at once,
// before anything is carried out: nothing is stored that a read of the
// record, a calculation or a list of others could not take.
//
// The keys of a route are those of the key table (DevWriteKeys), each
// with its rule here; a key with no rule beyond its kind ("free") is named
// too, so that the table says of every key what it takes. The nulls the
// client sends for empty fields stay taken wherever a value may be left
// out, and so is an empty text (an empty field).
//
// The idempotency key is the request's: where a body carries one, it is a
// text that is not empty.
class DevWriteValues
{
public:
    enum class Is {
        Free, // nothing beyond its kind
        Code, // one of `codes`
        Decimal, // a decimal with a point, from `least` to `most`
        Whole, // a whole number, from `least` to `most`
        Date, // a real day, "yyyy-MM-dd"
        Month, // the first day of a month, "yyyy-MM-01"
        Moment, // a real day, or a day and a time ("yyyy-MM-ddTHH:mm…")
        Clock, // a time of day, "HH:mm"
        Record, // the id of a row of one of `lists`
        Currency, // a currency the documents take
        Reason, // a text of at least `shortest` characters
        Text, // a text of at most `longest` characters
    };
    struct Rule
    {
        // As the key table writes it: "discount_rate", "lines.quantity",
        // "payment_terms.mode", "departments.section_no".
        QString key;
        Is is = Is::Free;
        QStringList codes;
        // The range of a figure, as decimal texts; empty: no bound.
        QString least;
        QString most;
        // The least itself is out of the range (a quantity above 0).
        bool aboveLeast = false;
        // The lists whose rows it may name (a record of the field plan's
        // people is one of the personnel's too).
        QStringList lists;
        // The sentence of an id of no row of `lists`.
        QString unknown;
        int shortest = 0;
        int longest = 0;
        // A value that the route cannot do without: sent with a new record
        // (POST), and never null or blank where it is sent; with `ifKey`,
        // only where the body (or the line) has `ifValue` at `ifKey`.
        bool required = false;
        QString ifKey;
        QString ifValue;
        // A list that holds at least one item.
        bool filled = false;
        // The sentence of a value out of its range or codes, or left out,
        // where the route has its own ("Miktar sıfırdan büyük olmalı.").
        QString sentence;
    };
    // Two days (or times) of a body, the second not before the first.
    struct Order
    {
        QString first;
        QString then;
        // The second must come after the first (a visit's end after its
        // start), not only not before it.
        bool after = false;
    };
    struct Route
    {
        QByteArray method;
        QString path;
        QList<Rule> rules;
        QList<Order> orders;

        const Rule *ruleOf(const QString &key) const;
    };

    static const QList<Route> &routes();
    // The route of `method` `path` (a star of the table standing for one
    // segment), or null.
    static const Route *routeOf(const QByteArray &method, const QString &path);

    // Refuses a write with a value its record cannot mean, a required
    // value or expected version left out (DevVersions), or an idempotency
    // key that is no text: 422 naming every such key.
    static bool refused(
        const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response);
    // Why `value` at `place` breaks `rule`, or an empty sentence.
    static QString fault(const DevFixtures &fixtures, const Rule &rule, const QString &place,
        const QJsonValue &value);
};
