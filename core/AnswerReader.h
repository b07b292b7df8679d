#pragma once

#include "ApiResult.h"
#include "JsonParts.h"
#include "ListEnvelope.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// Takes from a server answer what a controller needs, in the shape it needs
// it. Every reading is a pure function of the JSON value: nothing else is
// looked at and nothing is kept. An answer of the wrong shape is never
// installed: `checked` turns it into the failure of a 2xx answer that is not
// usable, so reads keep what they showed and writes stay held as uncertain.
namespace AnswerReader {

enum class Shape {
    Object, // one record: a JSON object
    List, // a bare JSON array
    Envelope, // a paged list: an object whose "items" is an array
};

// Whether `data` has `shape` at its top level.
bool fits(const QJsonValue &data, Shape shape);

// The record, or nothing when `data` is not an object.
std::optional<QJsonObject> object(const QJsonValue &data);
// The array, or nothing when `data` is not an array.
std::optional<QJsonArray> list(const QJsonValue &data);
// The objects of `values`, in order; anything else in it is left out.
QJsonArray records(const QJsonArray &values);
// The paged list: its records (objects only) and a total that counts only
// records and is never smaller than the records received, so a count never
// disagrees with the rows shown. Nothing when `data` is not an object or its
// "items" is not an array.
//
// A list keeps the page it asked for: with a `pageSize` above 0, only the
// first `pageSize` records are kept and `sent` tells how many came, so that
// an answer far larger than its page (a server that ignores the page size)
// costs no more than the page, however its rows are shown afterwards. A list
// that is not paged passes 0 and keeps every record.
std::optional<ListEnvelope> envelope(const QJsonValue &data, int pageSize);
// The whole paged answer, for screens that read more of it than the list:
// its "items" and "total" replaced by those of `envelope`, every other key
// as it came, and under `SentKey` the records the server sent when they were
// more than the page (`ListEnvelope::sent`), so that the page's pager can say
// so.
std::optional<QJsonObject> envelopeObject(const QJsonValue &data, int pageSize);
// The client's own key of a paged answer kept whole: how many records the
// server sent for the page when it sent more than the page holds, else 0.
inline constexpr QLatin1String SentKey("items_sent");
// A decimal string as the server writes amounts ("12.50", "-3", "0"), or
// nothing for anything else, numbers included: amounts never pass through a
// binary floating point.
std::optional<QString> decimal(const QJsonValue &value);
// A figure that may come as a decimal string or as a number, as its decimal
// text: a decimal string as it stands, a finite number written once in its
// shortest decimal form without an exponent ("12.5", "1000000"). Nothing for
// anything else. From there it is shown and drawn as the text it is.
std::optional<QString> figureText(const QJsonValue &value);
// A decimal string above zero, as a currency's rate is ("36.4215"), or
// nothing for anything else: zero and below would price nothing.
std::optional<QString> rate(const QJsonValue &value);

// Whether `code` names a currency the client prices documents in: "TRY",
// "USD", "EUR" or "GBP", exactly so.
bool knownCurrency(const QString &code);
// Whether `value` is a decimal string (as `decimal` reads it) from `least`
// up to `most`, both given as decimal strings without a sign, with at most
// `scale` decimals; above `least` only, when `aboveLeast`.
bool decimalWithin(const QJsonValue &value, const QString &least, const QString &most, int scale,
    bool aboveLeast = false);

// The result as a controller takes it: a success whose data does not have
// `shape` becomes a failure with the generic sentence, uncertain like any 2xx
// answer that cannot be used. Any other result is returned unchanged.
ApiResult checked(const ApiResult &result, Shape shape);

// `callback` called with the checked result.
std::function<void(const ApiResult &)> expecting(
    Shape shape, std::function<void(const ApiResult &)> callback);

// What one field of a record holds.
enum class Kind {
    Id, // a string that is not empty
    Text, // a string
    Decimal, // a decimal string, as `decimal` reads it
    Integer, // a whole number that an int holds
    // A whole number the client keeps and sends back: a version, a
    // revision or a count, from 0 up to the largest an int holds.
    Count,
    Rate, // a decimal string above zero, as `rate` reads it
    // A document's currency record ("fx_snapshot"): an empty object (a TRY
    // document), or one whose "currency" is a currency the client knows
    // (`knownCurrency`); one other than TRY comes with its "rate" above zero
    // and, where it lists them, "original_lines" priced with decimals, the
    // prices the document shows in its currency. A record without its
    // currency, or with one the client does not know, prices nothing.
    Fx,
    Currency, // the code of a currency the client knows (`knownCurrency`)
    // A line's quantity as a document line holds it: a decimal string above
    // zero with at most 3 decimals, at most "999999999999999.999".
    Quantity,
    // A discount rate in percent: a decimal string from 0 to 100 with at
    // most 4 decimals.
    Percent,
    Flag, // true or false
    Record, // an object
    Records, // an array of objects
    // A price or a cost as a document or a card holds it: a decimal string
    // from 0 with at most 4 decimals, at most "999999999999999.9999".
    Price,
    // A quantity that may be zero, as a count or a stock holds it: a decimal
    // string from 0 with at most 3 decimals.
    Measure,
    // A calendar date written "YYYY-MM-DD" that exists.
    Date,
    // One of the codes the field lists (`Field::codes`), exactly so.
    Code,
    // A list of texts (the reasons a row is refused, its warnings).
    Texts,
    // A markup over cost in percent: a decimal string from 0 with at most
    // 4 decimals; never below zero.
    Markup,
    // What a row changes: a figure (a decimal string, as `decimal` reads
    // it), or a record of the values it changes, which the fields under it
    // declare.
    FigureOrRecord,
    // A record of counts by their keys: a revision for each record it names
    // by its id.
    Counts,
    // A record of texts by their keys: the label of each code.
    Labels,
    // A text, or a number shown as it is written (a record's number).
    TextOrNumber,
    // A part of a whole in percent, drawn as a bar: a decimal text from 0
    // to 100 (a number is taken as its text first, `Taken::TextOfNumber`).
    Share,
    // A list of any entries: where records are read from it, the entries
    // that are no records are left out.
    List,
    // What a table's cell shows as it comes: a text, a number or a flag.
    Cell,
};

// How a value in a form other than its kind is taken before it is checked,
// as the answer's own rules take it: what they read as empty, as none, or
// as a text is so for every page that reads it.
enum class Taken {
    AsItStands,
    // Missing or null: the empty value of its kind, an empty list or record,
    // or 0 of a count ("0 when absent", "missing: empty").
    EmptyWhenMissing,
    // An empty record is none, as if it were missing ("missing or an empty
    // map").
    NoneWhenEmpty,
    // A number is its decimal text (`figureText`), taken once: a figure that
    // comes as a string or as a number is the same text for every page.
    TextOfNumber,
};

// One field that a record must carry with its kind. `key` is a key of the
// record, or a path of keys joined by "." into nested records, where "*"
// stands for every element of an array. An optional field may be missing or
// null; when it is there, it has its kind. A field that must be there under a
// list, or under a record declared as one that may be missing, must be there
// in each entry, or where the record is. The fields under a key hold where
// its value is a record (or a list); a value its own kind takes otherwise
// (a figure of `FigureOrRecord`) has nothing under it.
struct Field
{
    QByteArray key;
    Kind kind;
    bool optional = false;
    // The codes a `Kind::Code` field may hold; a code the client does not
    // know is never taken for one it knows.
    QStringList codes = {};
    // Where the rest of the record may be shown without it: a value that
    // breaks the field is taken away, so that it is shown as missing and
    // kept out of every total and every send (`withoutBroken`). Otherwise
    // it makes the whole answer unusable.
    bool unknown = false;
    // How a value of another form is taken before it is checked.
    Taken taken = Taken::AsItStands;
};
using Fields = QList<Field>;

// Fields as the declarations write them, one small function for each way
// a field is taken.
// A value shown to the person (a name, a note, a figure): when it breaks
// its kind it is taken away, so that it shows as missing and is never
// totalled or sent.
Field shown(const QByteArray &key, Kind kind = Kind::Text);
// Texts shown only as texts, each as `shown` takes it.
Fields shownTexts(std::initializer_list<const char *> keys);
// `keys` shown as `kind`, each as `shown` takes it.
Fields shownAs(Kind kind, std::initializer_list<const char *> keys);
// A value the client decides by or sends back, which may be missing: when
// it is there, it has its kind, or nothing of the answer is used.
Field mayHave(const QByteArray &key, Kind kind);
// A value that must be there, of its kind, or nothing of the answer is used.
Field mustHave(const QByteArray &key, Kind kind);
// A code of `codes` the client decides by, which may be missing; one it
// does not know fails the answer.
Field mayHaveCode(const QByteArray &key, const QStringList &codes);
// A code of `codes` that is only shown: one the client does not know is
// taken away, and shown as missing.
Field shownCode(const QByteArray &key, const QStringList &codes);
// A count that is 0 when the answer does not give it: a count of things the
// record has none of when it names none.
Field counted(const QByteArray &key);
// A list or a record that is empty when the answer does not give it.
Field emptyWhenMissing(const QByteArray &key, Kind kind);
// A record that may be missing, and is none when it is empty.
Field noneWhenEmpty(const QByteArray &key, Kind kind = Kind::Record);
// A figure only shown, that may come as a decimal string or as a number:
// taken as its decimal text, and as `shown` takes it.
Field shownFigure(const QByteArray &key, Kind kind = Kind::Decimal);

// `value` as `field` takes a value of another form (`Field::taken`); the
// undefined value when it is none.
QJsonValue takenAs(const Field &field, const QJsonValue &value);

// Whether `value` is of `kind`; a `Kind::Code` is one of `codes`.
bool isKind(const QJsonValue &value, Kind kind, const QStringList &codes = {});

// Where an answer first breaks its fields, and how.
struct Break
{
    enum class Why {
        Missing, // missing or null where it must be there
        Wrong, // of another kind, or past its range
        UnknownCode, // a code the client does not know
    };
    const Field *field = nullptr;
    Why why = Why::Wrong;
    // The path of the value in the answer, a list's entries by their places
    // ("lines.0.unit_price_net"), and the value found there.
    QByteArray path;
    QJsonValue value;
};

// `fields` made ready to check many answers: each answer is walked once,
// every field of a list's rows checked on the same pass over its rows.
class FieldTree
{
public:
    explicit FieldTree(const Fields &fields);
    // `root` with each value of another form taken as its field takes it
    // (`Field::taken`): a missing list given as empty, a count as 0, an
    // empty record as none, a number as its text. `root` itself when no
    // field takes anything. `taken`: a list whose entries went through
    // `takeEntries`, which are not walked again.
    QJsonValue taken(const QJsonValue &root, const JsonParts::ListPlace *taken = nullptr) const;
    // Whether every field is in `root` with its kind.
    bool holds(const QJsonValue &root) const;
    // `root` with only the keys of the fields: what nobody declared is left
    // out, and so is everything under a key that only declares what it holds.
    // Records with nothing to leave out are kept as they are, and a long list
    // is cut in parts side by side. The answer is expected to hold the fields.
    QJsonValue cut(const QJsonValue &root) const;
    // The entries of a part of the list at `place`, checked and cut as `holds`
    // and `cut` do them, on the calling thread: the work done on a long list
    // part by part where it is parsed. False, with `entries` as they were,
    // when one breaks its fields or nothing is declared of the list's entries.
    bool takeEntries(const JsonParts::ListPlace &place, QJsonArray &entries) const;
    // `holds` and `cut` of an answer whose list at `taken` went through
    // `takeEntries` whole: its entries are not walked again.
    bool holds(const QJsonValue &root, const JsonParts::ListPlace &taken) const;
    QJsonValue cut(const QJsonValue &root, const JsonParts::ListPlace &taken) const;
    // Where `root` first breaks the fields (the first of `breaks`), or
    // nothing when it holds them.
    std::optional<Break> firstBreak(const QJsonValue &root) const;
    // Every place where `root` breaks the fields, in the order the fields
    // were declared: what a record lacks is named whole, as it is declared,
    // not as its keys happen to sort.
    QList<Break> breaks(const QJsonValue &root) const;

private:
    struct Node
    {
        QList<Field> here;
        // By their keys as Latin-1, which a record is searched by fastest.
        std::map<QByteArray, std::shared_ptr<Node>> children;
        // The same by their keys as text, for a record walked key by key:
        // by the length of the key, then one after the other (a few keys of
        // each length). And how many of them must be there.
        QList<QList<std::pair<QString, const Node *>>> named;
        int requiredChildren = 0;
        std::shared_ptr<Node> each;
        // A field at this node or under it must be there.
        bool required = false;
        // A field at this node or under it takes a value of another form.
        bool takes = false;
    };
    // Fills `named` and `requiredChildren` of `node` and the nodes under it.
    static void index(Node &node);
    // The child of `node` under `key`, looked up by its text; null when
    // none is declared there.
    static const Node *named(const Node &node, const QString &key);
    // The node of the entries of the list at `place`; null when nothing is
    // declared of them.
    const Node *entriesAt(const JsonParts::ListPlace &place) const;
    // `taken`: the entries' node of a list that was checked and cut already.
    static bool holds(const QJsonValue &value, const Node &node, const Node *taken = nullptr);
    static bool eachHolds(const QJsonArray &entries, const Node &node, bool inner);
    // `value` cut to `node`; `changed` tells whether anything was left out.
    static QJsonValue cut(
        const QJsonValue &value, const Node &node, bool *changed, const Node *taken = nullptr);
    // The keys of a row of a list, in their order, and the nodes of the
    // list's entries they are declared at (null for a key nobody declared):
    // one shape serves the rows of one list.
    struct RowShape
    {
        QStringList keys;
        // The same as Latin-1, when they are all Latin-1 letters.
        QByteArrayList latin1;
        QList<const Node *> declared;
        // Whether `record` has these keys and no other.
        bool fits(const QJsonObject &record) const;
    };
    // `value` checked against `node` and, when it holds, cut to it: a record
    // of fewer keys than declared in one walk over its keys, which are
    // likely those of the row before it (`shape`).
    static bool take(const QJsonValue &value, const Node &node, QJsonValue *kept, bool *changed,
        RowShape *shape);
    // `record` without the keys not `declared` by place, with the values of
    // `below` put in at their places.
    static QJsonObject keptOf(QJsonObject record, const QVarLengthArray<char, 64> &declared,
        QVarLengthArray<std::pair<qsizetype, QJsonValue>, 8> &below);
    static QJsonArray cutEach(const QJsonArray &entries, const Node &node, bool *changed);
    // Every break under `node`, into `found`.
    static void breaksAt(
        const QJsonValue &value, const Node &node, const QByteArray &path, QList<Break> &found);
    // `value` taken as the fields at `node` and under it take it; `changed`
    // tells whether anything was taken otherwise. `skip`: entries not walked.
    static QJsonValue taken(
        const QJsonValue &value, const Node &node, bool *changed, const Node *skip);
    std::shared_ptr<Node> m_root;
    // The place of each field's key among the declared fields.
    QHash<QByteArray, int> m_order;
};

// Whether every field of `fields` is in `record` with its kind.
bool hasFields(const QJsonObject &record, const Fields &fields);
// The same from any JSON value: a bare list's rows are "*.<key>".
bool hasFields(const QJsonValue &root, const Fields &fields);
// `root` without the values that break those of `fields` that may be
// unknown (`Field::unknown`); `root` itself when none does.
QJsonValue withoutBroken(const QJsonValue &root, const Fields &fields);

// A write's answer as a controller takes it. A 2xx answer that is not a
// record carrying `fields` with their kinds is not a success the write can
// show: it becomes an uncertain failure with the sentence of a write whose
// answer could not be read, so the controller holds the write as it does for
// an empty answer. Any other failure is told by the one rule of writes
// (WriteOutcome): a server error or a lost answer says that the write may
// have been carried out.
ApiResult written(const ApiResult &result, const Fields &fields = {});

// The sentence of a read whose answer could not be used, after what was
// wrong with it: the server answered, and a retry would not mend it.
QString unusableSentence(const QString &wrong);
// The sentence of a read whose answer is not of the shape it needs.
QString wrongShapeSentence();

// A success whose answer breaks what it may hold, as a controller takes it:
// of a read (or a request that records nothing) a failure with the generic
// sentence; of a write an uncertain failure told as `written` tells it. Any
// other result is returned unchanged.
ApiResult unusable(const ApiResult &result);

// A read's answer, or the answer of a request that writes nothing (a preview,
// a calculation), as a controller takes it. A success that is not a record
// carrying `fields` with their kinds becomes a failure with the generic
// sentence, as `checked` makes it, so nothing is built from it and what was
// shown stays. Any other result is returned unchanged.
ApiResult checked(const ApiResult &result, const Fields &fields);

// A list's answer as a controller takes it: `shape` (a bare list or a paged
// list) whose records carry `fields` with their kinds. Only the records the
// list keeps are looked at: the first `limit` of them, or every one when
// `limit` is 0; entries that are no records are left out as `envelope` and
// `records` leave them. A success of another shape, or with a record that
// lacks a field or has it of another kind, becomes a failure with the generic
// sentence, so no row of it is shown or taken. Any other result is returned
// unchanged.
ApiResult checkedRows(const ApiResult &result, Shape shape, const Fields &fields, int limit = 0);

// An answer of `shape` as a controller takes it: a record carrying `fields`
// as the `checked` of fields takes it, a list whose records carry them as
// `checkedRows` takes it.
ApiResult checked(const ApiResult &result, Shape shape, const Fields &fields, int limit);

} // namespace AnswerReader
