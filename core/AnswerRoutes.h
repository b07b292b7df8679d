#pragma once

#include "AnswerReader.h"
#include "ApiResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// What the answer of each route the client calls may hold, declared once by
// the area that calls it (the "…Answers" files beside its controllers), and
// read by the REST client for every answer before any controller or page
// sees it. An answer that breaks its declaration reaches nobody as a
// success: a read fails, and a write is held as of unknown outcome. The
// checks are pure functions of the answer and the request sent, and run
// where the answer is read: on the reader thread for a large one.
namespace AnswerRoutes {

// Two parts of an answer that must agree (a currency and its snapshot, a
// calculation's lines and the lines it was sent), or an answer that must
// say what the request asked (a price for every line). `sent` is the
// request's JSON body, empty for a request without one.
struct Agreement
{
    const char *name;
    bool (*holds)(const QJsonValue &answer, const QJsonObject &sent);
    // What is wrong with an answer that breaks it, in the person's words.
    const char *told;
};

// One route and what its answer may hold.
struct Route
{
    QByteArray method;
    // The path without its query, from "/api/v1"; "{}" stands for one
    // segment (an id, a code, a kind), "{}..." for the rest of the path.
    QByteArray path;
    // The shape of the answer, or nothing for an answer that is not read as
    // JSON (a file, a picture, an answer without a body).
    std::optional<AnswerReader::Shape> shape;
    // The fields, as paths from the answer's root: "items.*.id" for the
    // rows of a paged list, "*.id" for those of a bare list.
    AnswerReader::Fields fields = {};
    QList<Agreement> agreements = {};
    // What the person calls the record the answer holds, as its page names
    // it ("İş dosyası"): a refused read says what that record lacks.
    const char *record = nullptr;
    // A list whose rows keep, beside their declared keys, every key that the
    // answer's own descriptors name (a report's columns name the keys of its
    // rows): `rows` is the rows' path ("items.*"), `namedBy` the paths of the
    // names ("columns.*.key"). What such a key holds is shown as it comes
    // (`Kind::Cell`), a number as its decimal text.
    QByteArray rows = {};
    QList<QByteArray> namedBy = {};

    // The route with its record named.
    Route about(const char *name) const
    {
        Route named = *this;
        named.record = name;
        return named;
    }
};
using Routes = QList<Route>;

// Every route the client calls, with its answer's declaration: the routes
// the areas hand in, each paged list with what it says of its page.
const Routes &all();
// The routes as the areas hand them in. The core knows no area: the list
// is kept above it (app/AnswerDeclarations), where every area is known.
Routes handedIn();

// The declaration of the route that `method` and `path` (a query may follow
// it) call, or nothing.
const Route *find(const QByteArray &method, const QString &path);

// Whether `answer` holds what `route` declares, given the body `sent`, once
// what it gives in another form is taken as its fields take it.
bool holds(const Route &route, const QJsonValue &answer, const QJsonObject &sent);

// The rows of a paged list as the answer gives them. "items" missing or null
// is an empty list, as the lists are read; but beside a "total" that counts
// records it is two fields that disagree, and "items" that is there and no
// list (a text, a number, a record) is no list: an empty list there would
// tell a broken answer as a list without records.
enum class Rows { Listed, NoneGiven, Contradicted, NotAList };
Rows rowsOf(const QJsonValue &answer);

// The result as the client takes it from `route`: a success whose answer
// breaks the declaration becomes `AnswerReader::unusable` (a read's saying
// what was wrong with it), and one that holds it is cut to the declared
// fields, so that no key nobody declared reaches a controller; any other
// result is returned unchanged. Without a route the answer cannot be
// trusted and is unusable too.
// `taken`: the answer's long list whose entries went through `entryWork`
// whole as they were parsed.
ApiResult read(const Route *route, const ApiResult &result, const QJsonObject &sent,
    const std::optional<JsonParts::ListPlace> &taken = std::nullopt);
// The work done on the parts of a long list of the answer of `route` where
// they are parsed: each entry checked against its declaration and cut to it,
// so that `read` does not walk them again. None without a route.
JsonParts::EntryWork entryWork(const Route *route);
// The sentence of a read whose answer could not be used, after what was
// wrong with it: a retry cannot mend it.
QString unusableSentence(const QString &wrong);

// The calls made in this process to routes without a declaration, as
// "METHOD path" (a test looks at them; the answers were not used).
QStringList undeclaredCalls();
void noteUndeclared(const QByteArray &method, const QString &path);

// `fields` under `prefix`: "items.*" for the rows of a paged list, "*" for
// those of a bare list, a key for a nested record.
AnswerReader::Fields under(const QByteArray &prefix, const AnswerReader::Fields &fields);
inline AnswerReader::Fields rows(const AnswerReader::Fields &fields)
{
    return under("items.*", fields);
}
// Whether every line of a document carries its price: a dispatch note's
// lines carry none.
enum class Lines { Priced, Unpriced };
// What a document's lines under `prefix` ("lines", "snapshot.lines") hold
// when they are there: a quantity above zero on every line and, on priced
// lines, a price from zero; a discount from 0 to 100 %, a tax rate from 0 to
// 100 %, figures and texts; the product, tax, price mode and price version a
// line is edited and sent again with.
AnswerReader::Fields documentLines(const QByteArray &prefix, Lines lines = Lines::Priced);
// A document's currency record under `key` ("fx_snapshot"), which a draft
// loads and sends again: its currency and rate, where the rate came from,
// and the lines and totals in the document's currency.
AnswerReader::Fields fxRecord(const QByteArray &key);
// A document's payment terms under `key`: how and when it is paid.
AnswerReader::Fields paymentTerms(const QByteArray &key);
// A party under `key` ("customer_snapshot") as a document keeps it: the
// name, tax details and address it was made for, shown as texts.
AnswerReader::Fields party(const QByteArray &key);

// Agreements that many routes share.
namespace Agree {
// A document's "currency", when it has one, is the currency of its
// "fx_snapshot" (a TRY document has an empty one, or none), at the root of
// the answer, or under its "snapshot".
bool currencyOfSnapshot(const QJsonValue &answer, const QJsonObject &sent);
// A calculation prices every line it was sent: as many "lines" as the
// request's, each with its "unit_price_net".
bool pricesEveryLine(const QJsonValue &answer, const QJsonObject &sent);
// What a document must agree in: its currency and its snapshot's.
const QList<Agreement> &document();
// What a calculation must agree in: a price for every line sent, and its
// currency and its snapshot's.
const QList<Agreement> &calculation();
} // namespace Agree

} // namespace AnswerRoutes
