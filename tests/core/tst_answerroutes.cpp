/*
 * Checks the table of declared answers (AnswerRoutes) from both sides: the table itself is looked
 * over for doubled routes and undeclared keys, and the reader is run on answers built from it.
 * goodAnswer builds an agreeing answer from a route's fields, withValue changes one value in it,
 * breakagesOf and allowedFormsOf say which changes must be refused or taken, and
 * AnswerRoutes::read gives the result that is compared. Data slots pass a route on by its place in
 * AnswerRoutes::all(), so a test finds the same declaration again. The later tests send answers
 * through a FakeServer and an ApiClient, and through JsonParts, to see that the long ways round
 * judge like the direct read.
 */
#include "AnswerRoutes.h"
#include "ApiClient.h"
#include "FakeServer.h"
#include "JsonParts.h"
#include "TestSupport.h"
#include "WriteTable.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <utility>

// Every route the client calls is declared once with what its answer may
// hold, and every answer is read through that declaration. The walk gives
// each declared route a good answer, then the same answer once for every
// way each of its fields can break (missing, null, of another kind,
// negative, past its range, an unknown code): the read fails, or the field
// is marked unknown and taken out of what the client gets, so that nothing
// is shown, totalled or sent from it.
namespace {

using AnswerReader::Field;
using AnswerReader::Kind;
using AnswerRoutes::Route;

// Declared ahead because goodValue below calls it before its definition; the two are split so that
// the change of form stays apart from the choice of value.
QJsonValue goodValueOfKind(const Field &field);

// A value each kind takes, in the form its field keeps: a figure that may
// come as a number as its text.
QJsonValue goodValue(const Field &field)
{
    // The value a good answer holds has to be the one the read gives back, since
    // goodAnswersAreTaken compares the two. A field with Taken::TextOfNumber comes back as text,
    // so the 42 of Kind::TextOrNumber goes in here as "42"; left as a number it would come back
    // changed. figureText returns an optional that is opened unchecked, so the numbers chosen
    // below must be ones it can write.
    const QJsonValue value = goodValueOfKind(field);
    if (field.taken == AnswerReader::Taken::TextOfNumber && value.isDouble())
        return *AnswerReader::figureText(value);
    return value;
}

// Gives one value per kind, kept plain so that a test changes exactly one thing about it. Signs
// and decimals matter: Decimal and Integer are negative to show that these kinds take a sign,
// while a Price has its four decimals and a Quantity its three, the most that breakagesOf leaves
// unbroken. The switch has no default, so a compiler can point out a kind that was added without a
// value.
QJsonValue goodValueOfKind(const Field &field)
{
    switch (field.kind) {
    case Kind::Id:
        return QStringLiteral("x-1");
    case Kind::Text:
        return QStringLiteral("Metin");
    case Kind::Decimal:
        return QStringLiteral("-12.50");
    case Kind::Integer:
        return -3;
    case Kind::Count:
        return 4;
    case Kind::Rate:
        return QStringLiteral("36.1578");
    case Kind::Fx:
        return QJsonObject();
    case Kind::Currency:
        return QStringLiteral("TRY");
    case Kind::Quantity:
        return QStringLiteral("2.500");
    case Kind::Percent:
        return QStringLiteral("12.5");
    case Kind::Flag:
        return true;
    case Kind::Record:
        return QJsonObject();
    case Kind::Records:
        // One empty record, not an empty list: the fields declared under "key.*" are placed into
        // this entry afterwards.
        return QJsonArray { QJsonObject() };
    case Kind::Price:
        return QStringLiteral("150.0000");
    case Kind::Measure:
        return QStringLiteral("0.000");
    case Kind::Date:
        return QStringLiteral("2026-03-02");
    case Kind::Code:
        // The first code the field lists is as good as any other. value(0) gives a default value
        // for a field with no codes where at(0) would go out of range, so a Code field needs at
        // least one code to get a usable value here.
        return field.codes.value(0);
    case Kind::Texts:
        return QJsonArray { QStringLiteral("Metin") };
    case Kind::Markup:
        return QStringLiteral("35.0000");
    case Kind::FigureOrRecord:
        return QJsonObject();
    case Kind::Counts:
        return QJsonObject { { "cat-1", 3 } };
    case Kind::Labels:
        return QJsonObject { { "LOW", "Kritik" } };
    case Kind::TextOrNumber:
        return 42;
    case Kind::Share:
        return QStringLiteral("62.5");
    case Kind::List:
        return QJsonArray { QJsonObject() };
    case Kind::Cell:
        return QStringLiteral("Metin");
    }
    // Reached only for a kind the switch does not name; the answer then holds null for that field.
    return QJsonValue();
}

// `value` placed at `path[at..]` under `into`; "*" is the one element of a list.
QJsonValue placed(
    const QJsonValue &into, const QList<QByteArray> &path, qsizetype at, const QJsonValue &value)
{
    // The path is used up, so the value itself stands here. Above this end each call rebuilds its
    // own container and hands it back. For "lines.*.quantity" put into {}, the record makes
    // "lines", the list step makes [{}], its entry gets "quantity", and the result is
    // {"lines":[{"quantity":...}]}.
    if (at == path.size())
        return value;
    const QByteArray &step = path.at(at);
    // Anything that is not a list is replaced by one, and an empty list first gets a record, so
    // entry 0 exists before it is replaced. Entries after the first stay as they were, which means
    // a change made through "*" touches one row only.
    if (step == "*") {
        QJsonArray entries = into.isArray() ? into.toArray() : QJsonArray();
        if (entries.isEmpty())
            entries.append(QJsonObject());
        entries.replace(0, placed(entries.at(0), path, at + 1, value));
        return entries;
    }
    QJsonObject record = into.isObject() ? into.toObject() : QJsonObject();
    const QString key = QString::fromLatin1(step);
    // An undefined value stands for a missing key, and so the key is taken out at the last step.
    // Steps before the last are still made when they are absent: taking "a.b" out of {} leaves
    // {"a":{}}. A comparison of two answers with the same key taken out therefore applies
    // withValue to both sides.
    if (at + 1 == path.size() && value.isUndefined()) {
        record.remove(key);
        return record;
    }
    const QJsonValue inner = record.value(key);
    record.insert(key, placed(inner, path, at + 1, value));
    return record;
}

// Returns a changed copy and leaves the answer it was given alone, so a test can hold the good
// answer beside the broken one. The key is cut at its dots, "lines.*.quantity" into three steps,
// and so a record key that itself has a dot in it cannot be reached.
QJsonValue withValue(const QJsonValue &answer, const QByteArray &key, const QJsonValue &value)
{
    return placed(answer, key.split('.'), 0, value);
}

// What a route's own agreement (named as the route names it) asks of an
// answer besides its fields' kinds: the good answer made to agree with it,
// and answers that break it, each with its name.
struct OwnAgreement
{
    // Has to be spelled exactly like the name in the route's agreement, as ownAgreement compares
    // the characters. A name that matches nothing makes agreements_data fail with that name.
    const char *name;
    // Applied by goodAnswer at the very end, over the values the kinds gave, because figures that
    // are each good by themselves seldom add up together.
    std::function<QJsonValue(const QJsonValue &)> agree;
    // Is handed the answer after `agree` has been applied to it, so a break may change one figure
    // and rely on the others agreeing.
    std::function<QList<std::pair<QString, QJsonValue>>(const QJsonValue &)> breaks;
};

// A count's lines, or an entry's line, with their figures.
QJsonValue countLines(const QJsonValue &answer, const QJsonValue &expected,
    const QJsonValue &counted, const QJsonValue &difference)
{
    // The three figures are set together so that the caller decides whether they agree. An answer
    // with the key "line" holds a single record and one without it a list, so the prefix becomes
    // "line." or "lines.*." and the same agreement serves both shapes.
    QJsonValue agreed = answer;
    const QByteArray prefix
        = answer.toObject().contains(QLatin1String("line")) ? "line." : "lines.*.";
    agreed = withValue(agreed, prefix + "expected_quantity", expected);
    agreed = withValue(agreed, prefix + "counted_quantity", counted);
    return withValue(agreed, prefix + "difference", difference);
}

// Rows for the agreements whose answers need figures made to fit. The list is static, so the
// pointers ownAgreement returns into it stay good for the whole run.
const QList<OwnAgreement> &ownAgreements()
{
    // Each row reads name, `agree`, `breaks`. A break should go against the agreement and nothing
    // else: if it also broke a field's kind, the read would fail for that reason and the agreement
    // would not be tested at all. Values that are written in an unusual number of decimals are the
    // exception, as there the form of the figure is the point.
    static const QList<OwnAgreement> agreements {
        { "a count line's difference is its count less the ledger's",
            [](const QJsonValue &good) {
                // The count less the ledger is 0.000 - (-12.500) = 12.500. A ledger quantity below
                // zero shows that the subtraction keeps its sign; with the ledger at zero, a
                // difference that ignored it would look right too.
                return countLines(good, QStringLiteral("-12.500"), QStringLiteral("0.000"),
                    QStringLiteral("12.500"));
            },
            [](const QJsonValue &good) {
                // In the first break 146.500 - 246.500 makes -100.000, not -99999.000. In the
                // second the sum is right, 0.000 - 12.5000 = -12.5000, and the four decimals alone
                // are at fault. In the third the ledger's quantity is null, so the difference of
                // 0.000 has nothing it could have been worked out from.
                return QList<std::pair<QString, QJsonValue>> {
                    { QStringLiteral("a difference the count does not make"),
                        countLines(good, QStringLiteral("246.500"), QStringLiteral("146.500"),
                            QStringLiteral("-99999.000")) },
                    { QStringLiteral("the ledger's quantity with four decimals"),
                        countLines(good, QStringLiteral("12.5000"), QStringLiteral("0.000"),
                            QStringLiteral("-12.5000")) },
                    { QStringLiteral("a difference beside no ledger quantity"),
                        countLines(
                            good, QJsonValue(), QStringLiteral("0.000"), QStringLiteral("0.000")) },
                };
            } },
        { "a due's figures go its amount's way", [](const QJsonValue &good) { return good; },
            [](const QJsonValue &good) {
                // The first break has an amount and a remainder above zero beside an available
                // figure below it. The next two set one figure to -20.00, further from zero than
                // the -12.50 a Decimal gets in a good answer. The last, -12.50000, is equal to
                // that -12.50 in value, so what is tested is how many decimals are written.
                return QList<std::pair<QString, QJsonValue>> {
                    { QStringLiteral("a receivable with a payable's amount unreserved"),
                        withValue(withValue(withValue(good, "items.*.amount",
                                                QStringLiteral("36500.0000")),
                                      "items.*.remaining", QStringLiteral("21500.0000")),
                            "items.*.available", QStringLiteral("-21500.0000")) },
                    { QStringLiteral("more left than the amount"),
                        withValue(good, "items.*.remaining", QStringLiteral("-20.00")) },
                    { QStringLiteral("more reserved than left"),
                        withValue(good, "items.*.reserved", QStringLiteral("-20.00")) },
                    { QStringLiteral("an amount with five decimals"),
                        withValue(good, "items.*.amount", QStringLiteral("-12.50000")) },
                };
            } },
        { "a billing's lines add up to its total",
            [](const QJsonValue &good) {
                // The one line makes the subtotal, 100.00, and with 20.00 of tax the total is
                // 120.00. The lines come first and the sums after them, all four set here, since
                // the values the kinds give would not add up.
                QJsonValue agreed
                    = withValue(good, "snapshot.lines.*.line_total", QStringLiteral("100.00"));
                agreed = withValue(agreed, "snapshot.subtotal", QStringLiteral("100.00"));
                agreed = withValue(agreed, "snapshot.tax_total", QStringLiteral("20.00"));
                return withValue(agreed, "snapshot.grand_total", QStringLiteral("120.00"));
            },
            [](const QJsonValue &good) {
                // Each break moves one figure: a total of 130.00 against 100.00 + 20.00, or a
                // single line of 90.00 against a subtotal of 100.00 while subtotal, tax and total
                // still agree with each other.
                return QList<std::pair<QString, QJsonValue>> {
                    { QStringLiteral("a total past its lines and tax"),
                        withValue(good, "snapshot.grand_total", QStringLiteral("130.00")) },
                    { QStringLiteral("lines short of the subtotal"),
                        withValue(good, "snapshot.lines.*.line_total", QStringLiteral("90.00")) },
                };
            } },
        { "a ledger entry goes one way",
            [](const QJsonValue &good) {
                // Direction 1 goes with an amount and litres above zero. All three are set so that
                // each break below can turn one of them against the others.
                QJsonValue agreed = withValue(good, "direction", 1);
                agreed = withValue(agreed, "amount_total", QStringLiteral("1500.50"));
                return withValue(agreed, "liters", QStringLiteral("30.500"));
            },
            [](const QJsonValue &good) {
                // A direction of 3 is a whole number and so of a possible kind, yet no way an
                // entry can go. The second break leaves direction 1 beside an amount below zero.
                // The third turns direction and amount to the minus side together, which leaves
                // the 30.500 litres from `agree` as the one figure that goes the wrong way.
                return QList<std::pair<QString, QJsonValue>> {
                    { QStringLiteral("a direction of 3"), withValue(good, "direction", 3) },
                    { QStringLiteral("an entry's amount below zero"),
                        withValue(good, "amount_total", QStringLiteral("-1500.50")) },
                    { QStringLiteral("a reversal's litres above zero"),
                        withValue(withValue(good, "direction", -1), "amount_total",
                            QStringLiteral("-1500.50")) },
                };
            } },
    };
    return agreements;
}

// Gives null for an agreement without a row here. goodAnswer passes over such an agreement, while
// agreements_data accepts it only if it is one of the two it knows by their functions.
const OwnAgreement *ownAgreement(const AnswerRoutes::Agreement &agreement)
{
    for (const OwnAgreement &own : ownAgreements()) {
        // Compares the text, not the pointers: two equal literals in different source files need
        // not share an address.
        if (qstrcmp(own.name, agreement.name) == 0)
            return &own;
    }
    return nullptr;
}

// An answer of the route's shape in which every field has a good value.
QJsonValue goodAnswer(const Route &route)
{
    // The route must have a shape, as the switch opens the optional without asking. Callers see to
    // that, through forEachJsonRoute or by testing route.shape first.
    QJsonValue answer;
    switch (*route.shape) {
    case AnswerReader::Shape::Object:
        answer = QJsonObject();
        break;
    case AnswerReader::Shape::List:
        answer = QJsonArray { QJsonObject() };
        break;
    case AnswerReader::Shape::Envelope:
        // The total of 1 matches the one row. A total that counts records beside missing rows is
        // refused, so the two must be kept in step here.
        answer = QJsonObject { { "items", QJsonArray { QJsonObject() } }, { "total", 1 } };
        break;
    }
    // Lists and records first, so that the fields under them land in them.
    for (const bool containers : { true, false }) {
        // Two passes over the same fields. If a list were placed after its own rows' keys, its
        // [{}] would wipe them out, so the containers go in first whatever the order of
        // declaration.
        for (const Field &field : route.fields) {
            // Fx and FigureOrRecord are not counted as containers here. Their empty record goes in
            // during the second pass, in declared order, so keys declared under one have to follow
            // it in the table or they would be overwritten.
            const bool container = field.kind == Kind::Record || field.kind == Kind::Records
                || field.kind == Kind::List;
            if (container != containers)
                continue;
            // Placing a deeper container makes the ones above it on the way. With "a.*.b" placed
            // before "a", putting [{}] at "a" would drop the "b" already there, so a container the
            // answer already holds is left as it is. The rows an envelope starts with are kept in
            // the same way.
            if (container && AnswerReader::hasFields(answer, { Field { field.key, field.kind } }))
                continue;
            answer = withValue(answer, field.key, goodValue(field));
        }
    }
    // Runs after every field has its value: an agreement overwrites some of them, and a field
    // placed later would undo it.
    for (const AnswerRoutes::Agreement &agreement : route.agreements) {
        if (const OwnAgreement *own = ownAgreement(agreement))
            answer = own->agree(answer);
    }
    return answer;
}

// The request body a calculation was sent with: as many lines as it answers.
QJsonObject sentFor(const QJsonValue &answer)
{
    // An answer without a list under "lines" gives an empty body, which serves the routes that
    // calculate nothing. Passing the good answer here while reading a broken one keeps the number
    // of lines sent right, so that a failure comes from the break.
    const QJsonValue lines = answer.toObject().value(QLatin1String("lines"));
    return lines.isArray() ? QJsonObject { { "lines", lines } } : QJsonObject();
}

// Stands in for what the network layer hands over after a reply with status 200. `records` says
// whether the call was a write: it decides how a failed read is worded, as a write whose outcome
// is unknown or as a read that names what was wrong.
ApiResult answered(const QJsonValue &data, bool records)
{
    ApiResult result;
    result.ok = true;
    result.status = 200;
    result.data = data;
    result.records = records;
    result.reached = true;
    return result;
}

// One way a field breaks, and the value it then has (undefined: missing).
struct Breakage
{
    QString name;
    QJsonValue value;
};

QList<Breakage> breakagesOf(const Field &field)
{
    // Filled in three steps: what breaks by absence or by JSON kind, then figures below zero, then
    // limits and codes particular to a kind. Several tests use it, and
    // clientReadsThroughTheDeclarations takes the first entry unasked, so the first field of a
    // route must have at least one breakage.
    QList<Breakage> list;
    if (!field.optional) {
        // Missing and null are two rows because they reach the reader differently: withValue takes
        // the key out for an undefined value and writes null for the other. An optional field may
        // be absent, so neither breaks it.
        list.append({ QStringLiteral("missing"), QJsonValue(QJsonValue::Undefined) });
        list.append({ QStringLiteral("null"), QJsonValue(QJsonValue::Null) });
    }
    // Of another JSON kind: a figure or a code written as a number, a number
    // written as text, a list for a record.
    switch (field.kind) {
    case Kind::Count:
    case Kind::Integer:
        // The three fail for different reasons: "4" is text, 2.5 is not whole, and 1e20 is a whole
        // number but far past the 2147483647 of a 32-bit int, where a bare conversion would give a
        // wrong figure.
        list.append({ QStringLiteral("text"), QStringLiteral("4") });
        list.append({ QStringLiteral("fraction"), 2.5 });
        list.append({ QStringLiteral("past an int"), 1e20 });
        break;
    case Kind::Flag:
        list.append({ QStringLiteral("text"), QStringLiteral("true") });
        break;
    case Kind::Record:
    case Kind::Fx:
        list.append({ QStringLiteral("list"), QJsonArray() });
        break;
    case Kind::Records:
        list.append({ QStringLiteral("text"), QStringLiteral("abc") });
        // An empty record has no rows, just like an empty list, and must still not pass for one.
        list.append({ QStringLiteral("record"), QJsonObject() });
        break;
    case Kind::Texts:
        list.append({ QStringLiteral("text"), QStringLiteral("abc") });
        // The list itself is right and its entry is not, so a check of the outer kind alone would
        // let it through.
        list.append({ QStringLiteral("a number in it"), QJsonArray { 12345 } });
        break;
    case Kind::Labels:
        list.append({ QStringLiteral("list"), QJsonArray() });
        list.append({ QStringLiteral("a label as a number"), QJsonObject { { "LOW", 3 } } });
        break;
    case Kind::Share:
        // A share may come as text or as a number, hence its limits are tried in both forms: "-1"
        // and -1 below zero, "150" and 150 past a hundred. A plain number is not a breakage for
        // it, unlike for the kinds in the default case.
        list.append({ QStringLiteral("no figure"), QStringLiteral("abc") });
        list.append({ QStringLiteral("negative"), QStringLiteral("-1") });
        list.append({ QStringLiteral("past 100 %"), QStringLiteral("150") });
        list.append({ QStringLiteral("negative number"), -1 });
        list.append({ QStringLiteral("number past 100 %"), 150 });
        break;
    case Kind::TextOrNumber:
    case Kind::Cell:
        list.append({ QStringLiteral("list"), QJsonArray() });
        list.append({ QStringLiteral("record"), QJsonObject() });
        break;
    case Kind::List:
        list.append({ QStringLiteral("text"), QStringLiteral("abc") });
        list.append({ QStringLiteral("record"), QJsonObject() });
        break;
    case Kind::Counts:
        list.append({ QStringLiteral("list"), QJsonArray() });
        // The keys of such a record are not declared one by one, so the rule for its values, a
        // whole number from zero up, is tested through an entry.
        list.append({ QStringLiteral("a count below zero"), QJsonObject { { "cat-1", -1 } } });
        list.append({ QStringLiteral("a count as text"), QJsonObject { { "cat-1", "3" } } });
        break;
    default:
        // Takes in the kinds that are written as text, such as Id, Price, Date and Code, and also
        // FigureOrRecord: a bare JSON number is not a form they take as it stands.
        list.append({ QStringLiteral("number"), 12345 });
        break;
    }
    // Kinds that may not go below zero. Decimal and Integer are left out because their good
    // values, "-12.50" and -3, are below zero themselves. "-5.000" has three decimals, which a
    // quantity and a price may have, so the sign is what breaks it; a Count gets the number -1, as
    // text would already fail by its kind.
    switch (field.kind) {
    case Kind::Count:
    case Kind::Price:
    case Kind::Measure:
    case Kind::Rate:
    case Kind::Quantity:
    case Kind::Percent:
    case Kind::Markup:
        list.append({ QStringLiteral("negative"),
            field.kind == Kind::Count ? QJsonValue(-1) : QJsonValue(QStringLiteral("-5.000")) });
        break;
    default:
        break;
    }
    // Values of the right JSON kind and sign that go just past a limit. 1.00001 has one decimal
    // more than the four of a price, and 1.0001 one more than the three of a quantity. 2026-02-30
    // is written like a date and names no day. The code "CONTRACT" does its work only while no
    // field lists it among its own codes; such a field would need another word here.
    switch (field.kind) {
    case Kind::Percent:
        list.append({ QStringLiteral("past 100 %"), QStringLiteral("150") });
        break;
    case Kind::Price:
    case Kind::Markup:
        list.append({ QStringLiteral("five decimals"), QStringLiteral("1.00001") });
        break;
    case Kind::Quantity:
    case Kind::Measure:
        list.append({ QStringLiteral("four decimals"), QStringLiteral("1.0001") });
        break;
    case Kind::Rate:
        list.append({ QStringLiteral("zero"), QStringLiteral("0") });
        break;
    case Kind::Date:
        list.append({ QStringLiteral("no such day"), QStringLiteral("2026-02-30") });
        break;
    case Kind::Currency:
    case Kind::Code:
        list.append({ QStringLiteral("unknown code"), QStringLiteral("CONTRACT") });
        break;
    case Kind::Fx:
        list.append({ QStringLiteral("unknown currency"),
            QJsonObject { { "currency", "XAU" }, { "rate", "1" } } });
        break;
    default:
        break;
    }
    // A figure that may come as a number is taken as its text: a number
    // breaks it only where its text would.
    if (field.taken == AnswerReader::Taken::TextOfNumber)
        list.removeIf([&field](const Breakage &breakage) {
            // A number is dropped from the list when its text is good for the field. Where 12345
            // is taken as "12345" and the kind accepts that, it breaks nothing; the 150 of a Share
            // becomes "150", still past a hundred, and stays. Breakages that are not numbers are
            // kept without question.
            const std::optional<QString> text = AnswerReader::figureText(breakage.value);
            return breakage.value.isDouble() && text
                && AnswerReader::isKind(*text, field.kind, field.codes);
        });
    return list;
}

// Whether `route` declares a field under `key`.
bool hasInner(const Route &route, const QByteArray &key)
{
    // The dot after the key matters: without it "line" would count "lines.*.quantity" as one of
    // its own fields.
    return std::any_of(route.fields.cbegin(), route.fields.cend(),
        [&key](const Field &field) { return field.key.startsWith(key + '.'); });
}

// Records that go on as they came, each with why: the client reads nothing
// of them itself.
const QMap<QString, QString> &handedOnWhole()
{
    // Looked up by the field's key alone, without its route, so an entry here excuses that key on
    // every route that declares it. The value is the reason, for the reader.
    static const QMap<QString, QString> keys {};
    return keys;
}

// `answer` with a key nobody declared in each record of it that declares
// its keys; `at` is the path of `answer` in the route's answer.
QJsonValue withUndeclared(const Route &route, const QJsonValue &answer, const QByteArray &at)
{
    // The path grows along with the answer, with '*' for a list's entries, so it is always spelled
    // the way the fields' keys are. At the top the prefix is empty, since those keys start without
    // a dot.
    const QByteArray prefix = at.isEmpty() ? QByteArray() : at + '.';
    if (answer.isArray()) {
        QJsonArray entries = answer.toArray();
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries.replace(i, withUndeclared(route, entries.at(i), prefix + '*'));
        return entries;
    }
    if (!answer.isObject())
        return answer;
    // A record with no keys declared under it is not cut to any, so a key added there would
    // rightly come back and the comparison in goodAnswersAreTaken would fail. The record at the
    // top is padded in any case.
    if (!at.isEmpty() && !hasInner(route, at))
        return answer;
    // The records within are done first, by assigning through the iterator, which adds no key. The
    // new key goes in after the loop because an insertion would make the iterator invalid.
    QJsonObject record = answer.toObject();
    for (auto it = record.begin(); it != record.end(); ++it)
        *it = withUndeclared(route, *it, prefix + it.key().toLatin1());
    record.insert(QStringLiteral("undeclared_note"), QStringLiteral("nobody reads this"));
    return record;
}

// Where a write's record is read back after its answer was lost: the
// route, where the record stands in its answer ("items.*." in a list, a
// key of the answer), and the names the record keeps a row's keys under.
struct Look
{
    // Together with the path this names a declared route. The path is written with its "{}" and
    // has to be equal to the route's own, which writeRowsAreJudgedByDeclaredKeys checks.
    QByteArray method;
    QByteArray path;
    // Put directly in front of a key, with nothing between them, so it has to end with a dot:
    // "items.*." and "id" make "items.*.id". Empty means that the answer is the record.
    QByteArray at = {};
    // From the name a row uses to the name in this answer. A name that starts with '/' is read
    // from the top of the answer and ignores `at`: the count entry's quantity becomes
    // "line.counted_quantity" while its "/revision" becomes plain "revision".
    QHash<QString, QString> renamed = {};
    // The kind of record the look reads, where one row writes records of
    // several kinds (an employee's card or a job's): a key is judged on the
    // looks of one kind.
    QByteArray kind = {};
};

// Keys a row names that no record the client reads carries back, each with
// why: the judge finds them missing in every record, as the server sends it.
const QMap<QString, QString> &notCarriedBack()
{
    // The keys are "row: key", with the key as it is called after the row's own renaming, because
    // that is the spelling the test has in hand when it asks. An entry takes the key out of the
    // judgement on every look of the row, so it belongs here only if no look can carry it. The
    // text beside it is read by people, not by the test.
    static const QMap<QString, QString> keys {
        { "catalog-apply: status", "an applied plan is told by its apply's answer" },
        { "fx-price-apply: status", "an applied price plan is told by its apply's answer" },
        { "import-apply: status", "an applied import is told by its apply's answer" },
        { "photo-import: status", "an applied photo batch is told by its apply's answer" },
        { "photo-import: id", "an applied photo batch answers with its counts" },
        { "photo-import: created_at", "an applied photo batch answers with its counts" },
        { "count-start: status", "a count names its state \"state\"" },
        { "count-apply: status", "a count names its state \"state\"" },
        { "count-entry: id", "an entry is named by its product within its count" },
        { "e-document-prepare: created_at",
            "an e-document stamps its preparation \"prepared_at\"" },
        { "field-membership-create: created_at", "a membership carries no stamp" },
        { "dispatch-status: reason", "a reason is kept in the record's events" },
        { "work-order-status: reason", "a reason is kept in the record's events" },
        { "stock-movement: quantity",
            "a movement keeps what was entered as \"entered_quantity\" and its change signed" },
        { "stock-movement: packaging_id", "a movement names its packaging by its code" },
        { "product-create: tax_rate_id", "a product keeps its purchase and sale tax apart" },
        { "product-update: tax_rate_id", "a product keeps its purchase and sale tax apart" },
        { "photo-write: is_primary", "a photo says it is the cover as \"is_cover\"" },
        { "photo-write: id", "a gallery's change answers with its version" },
        { "photo-write: created_at", "a photo carries no stamp" },
        { "photo-action: is_primary", "a photo says it is the cover as \"is_cover\"" },
        { "photo-action: id", "a gallery's change answers with its version" },
        { "photo-from-search: is_primary", "a photo says it is the cover as \"is_cover\"" },
        { "photo-from-search: id", "a gallery's change answers with its version" },
        { "photo-from-search: created_at", "a photo carries no stamp" },
        { "reference-create: rate", "a tax rate keeps its rate as \"rate_percent\"" },
        { "reference-update: rate", "a tax rate keeps its rate as \"rate_percent\"" },
    };
    return keys;
}

// Each write row's looks: the records read to tell its outcome, and the
// answer of the write sent again with its key.
const QMap<QString, QList<Look>> &looks()
{
    // These name maps are built before the table, which copies them. One record may carry several
    // versions, so it cannot keep each of them as "revision": a catalog entry keeps its link's as
    // "link_revision", and a quote keeps its visibility's as "visibility_revision".
    static const QHash<QString, QString> linkRevision { { "revision", "link_revision" } };
    static const QHash<QString, QString> discount { { "discount_rate", "supplier_discount_rate" },
        { "revision", "supplier_discount_revision" },
        { "updated_at", "supplier_discount_updated_at" } };
    static const QHash<QString, QString> visibility { { "revision", "visibility_revision" } };
    // Shared by several account rows; a row that is also told by its own write's answer adds that
    // look to these.
    static const QList<Look> users { { "GET", "/api/v1/users", "items.*." } };
    // Every row of WriteTable needs an entry, even an empty one: "own-password" has no looks, so
    // it is known here and none of its keys is judged. Looks without a `kind` are judged together,
    // so a key of "field-card-create" must be declared for teams and for vehicles alike.
    // "hr-card-create" marks its looks "employee" and "job", and there it is enough that all looks
    // of one of them declare the key.
    static const QMap<QString, QList<Look>> table {
        { "account-create", users + QList<Look> { { "POST", "/api/v1/users" } } },
        { "account-rights", users + QList<Look> { { "PATCH", "/api/v1/users/{}" } } },
        { "account-hr-access", users },
        { "account-password", users },
        { "own-password", {} },
        { "catalog-rule",
            { { "GET", "/api/v1/catalogs/rules/{}/{}" },
                { "PUT", "/api/v1/catalogs/rules/{}/{}", "rule." } } },
        { "supplier-discount",
            { { "POST", "/api/v1/catalogs/suppliers/{}/discount" },
                { "GET", "/api/v1/catalogs/worksheet", {}, discount },
                { "GET", "/api/v1/catalogs/{}/worksheet", {}, discount } } },
        { "catalog-link",
            { { "PUT", "/api/v1/catalogs/entries/{}/product", {}, linkRevision },
                { "GET", "/api/v1/catalogs/{}/entries", "items.*.", linkRevision } } },
        { "catalog-apply", { { "GET", "/api/v1/catalogs/plans/{}" } } },
        { "fx-refresh", { { "GET", "/api/v1/fx/rates" }, { "POST", "/api/v1/fx/rates/refresh" } } },
        { "fx-basis",
            { { "GET", "/api/v1/fx/products/{}/basis" },
                { "PUT", "/api/v1/fx/products/{}/basis" } } },
        { "fx-price-apply", { { "GET", "/api/v1/fx/prices/{}" } } },
        { "customers-create",
            { { "GET", "/api/v1/customers", "items.*." }, { "POST", "/api/v1/customers" } } },
        { "customers-update",
            { { "GET", "/api/v1/customers", "items.*." }, { "PATCH", "/api/v1/customers/{}" } } },
        { "suppliers-create",
            { { "GET", "/api/v1/suppliers", "items.*." }, { "POST", "/api/v1/suppliers" } } },
        { "suppliers-update",
            { { "GET", "/api/v1/suppliers", "items.*." }, { "PATCH", "/api/v1/suppliers/{}" } } },
        { "quote-create", { { "GET", "/api/v1/quotes/{}" }, { "POST", "/api/v1/quotes" } } },
        { "quote-revision", { { "GET", "/api/v1/quotes/{}" }, { "PATCH", "/api/v1/quotes/{}" } } },
        { "quote-status",
            { { "GET", "/api/v1/quotes/{}" }, { "PATCH", "/api/v1/quotes/{}/status" } } },
        { "quote-delivery",
            { { "GET", "/api/v1/quotes/{}", "delivery." },
                { "POST", "/api/v1/quotes/{}/delivery" } } },
        { "quote-visibility",
            { { "GET", "/api/v1/quotes", "items.*.", visibility },
                { "PATCH", "/api/v1/quotes/{}/visibility", {}, visibility } } },
        { "purchase-receipt",
            { { "GET", "/api/v1/purchase-receipts/{}" },
                { "POST", "/api/v1/purchase-receipts" } } },
        { "count-start",
            { { "GET", "/api/v1/stock-counts/{}" }, { "POST", "/api/v1/stock-counts" } } },
        { "count-entry",
            { { "POST", "/api/v1/stock-counts/{}/entries", "line.",
                { { "quantity", "counted_quantity" }, { "revision", "/revision" } } } } },
        { "count-apply",
            { { "GET", "/api/v1/stock-counts/{}" }, { "POST", "/api/v1/stock-counts/{}/apply" } } },
        { "count-cancel",
            { { "GET", "/api/v1/stock-counts/{}" },
                { "POST", "/api/v1/stock-counts/{}/cancel" } } },
        { "document-create",
            { { "GET", "/api/v1/documents/{}/{}" }, { "POST", "/api/v1/documents/forms" } } },
        { "document-reverse",
            { { "GET", "/api/v1/documents/{}/{}" },
                { "POST", "/api/v1/documents/forms/{}/reverse" } } },
        { "sale-create", { { "GET", "/api/v1/sales/{}" }, { "POST", "/api/v1/sales" } } },
        { "document-invoice",
            { { "GET", "/api/v1/sales/{}" }, { "POST", "/api/v1/sales/invoice" } } },
        { "sale-invoice",
            { { "GET", "/api/v1/sales/{}" }, { "POST", "/api/v1/sales/{}/invoice" } } },
        { "e-document-prepare",
            { { "GET", "/api/v1/sales/{}/e-document" },
                { "POST", "/api/v1/sales/{}/e-document" } } },
        { "e-document-send",
            { { "GET", "/api/v1/sales/{}/e-document" },
                { "POST", "/api/v1/e-documents/{}/send" } } },
        { "company-settings",
            { { "GET", "/api/v1/company/settings" }, { "PUT", "/api/v1/company/settings" } } },
        { "pos-settings",
            { { "GET", "/api/v1/pos/settings" }, { "PUT", "/api/v1/pos/settings" } } },
        { "pos-receipt-prepare",
            { { "GET", "/api/v1/sales/{}/pos-receipt" },
                { "POST", "/api/v1/sales/{}/pos-receipt" } } },
        { "pos-receipt-claim",
            { { "GET", "/api/v1/sales/{}/pos-receipt" },
                { "POST", "/api/v1/pos/receipts/{}/claim" } } },
        { "pos-receipt-report",
            { { "GET", "/api/v1/sales/{}/pos-receipt" },
                { "POST", "/api/v1/pos/receipts/{}/report" },
                { "POST", "/api/v1/pos/receipts/{}/unknown" },
                { "POST", "/api/v1/pos/receipts/{}/cancel" } } },
        { "field-card-create",
            { { "GET", "/api/v1/field/teams/{}" }, { "GET", "/api/v1/field/vehicles/{}" },
                { "POST", "/api/v1/field/teams" }, { "POST", "/api/v1/field/vehicles" } } },
        { "field-card-update",
            { { "GET", "/api/v1/field/teams/{}" }, { "GET", "/api/v1/field/vehicles/{}" },
                { "PUT", "/api/v1/field/teams/{}" }, { "PUT", "/api/v1/field/vehicles/{}" } } },
        { "field-membership",
            { { "GET", "/api/v1/field/teams/{}/memberships", "items.*." },
                { "PUT", "/api/v1/field/teams/{}/memberships/{}" } } },
        { "field-membership-create",
            { { "GET", "/api/v1/field/teams/{}/memberships", "items.*." },
                { "POST", "/api/v1/field/teams/{}/memberships" } } },
        { "work-order-create",
            { { "GET", "/api/v1/field/work-orders/{}" },
                { "POST", "/api/v1/field/work-orders" } } },
        { "dispatch-status",
            { { "GET", "/api/v1/field/dispatches/{}" },
                { "POST", "/api/v1/field/dispatches/{}/status" } } },
        { "work-order-status",
            { { "GET", "/api/v1/field/work-orders/{}" },
                { "POST", "/api/v1/field/work-orders/{}/status" } } },
        { "vehicle-warehouse",
            { { "GET", "/api/v1/field/vehicles/{}" },
                { "POST", "/api/v1/field/vehicles/{}/warehouse" } } },
        { "dispatch-create",
            { { "GET", "/api/v1/field/dispatches/{}" }, { "POST", "/api/v1/field/dispatches" } } },
        { "work-entry",
            { { "GET", "/api/v1/field/work-orders/{}/entries", "items.*." },
                { "POST", "/api/v1/field/work-orders/{}/entries", "entry." } } },
        { "vehicle-entry",
            { { "GET", "/api/v1/field/vehicle-entries", "items.*." },
                { "POST", "/api/v1/field/vehicle-entries", "entry." } } },
        { "finance-operation",
            { { "POST", "/api/v1/finance/operations" },
                { "POST", "/api/v1/treasury/operations" } } },
        { "hr-card-create",
            { { "GET", "/api/v1/hr/employees/{}", {}, {}, "employee" },
                { "POST", "/api/v1/hr/employees", {}, {}, "employee" },
                { "GET", "/api/v1/hr/jobs/{}", {}, {}, "job" },
                { "POST", "/api/v1/hr/jobs", {}, {}, "job" } } },
        { "hr-card-update",
            { { "GET", "/api/v1/hr/employees/{}", {}, {}, "employee" },
                { "PUT", "/api/v1/hr/employees/{}", {}, {}, "employee" },
                { "GET", "/api/v1/hr/jobs/{}", {}, {}, "job" },
                { "PUT", "/api/v1/hr/jobs/{}", {}, {}, "job" } } },
        { "hr-rate",
            { { "GET", "/api/v1/hr/employees/{}/rates", "items.*." },
                { "POST", "/api/v1/hr/employees/{}/rates" } } },
        { "hr-assignment",
            { { "GET", "/api/v1/hr/assignments", "items.*." },
                { "POST", "/api/v1/hr/jobs/{}/assignments" } } },
        { "hr-entry",
            { { "POST", "/api/v1/hr/attendance" }, { "POST", "/api/v1/hr/payroll" },
                { "POST", "/api/v1/hr/payments" } } },
        { "hr-reverse", { { "POST", "/api/v1/hr/entries/{}/reverse" } } },
        { "hr-void",
            { { "GET", "/api/v1/hr/attendance", "items.*." },
                { "POST", "/api/v1/hr/attendance/{}/void" } } },
        { "import-apply", { { "POST", "/api/v1/imports/{}/apply" } } },
        { "stock-movement",
            { { "GET", "/api/v1/stock/movements", "items.*." },
                { "POST", "/api/v1/stock/receipts" }, { "POST", "/api/v1/stock/issues" } } },
        { "product-create",
            { { "GET", "/api/v1/products", "items.*." }, { "POST", "/api/v1/products" } } },
        { "product-update",
            { { "GET", "/api/v1/products", "items.*." }, { "PATCH", "/api/v1/products/{}" } } },
        { "packaging-create",
            { { "GET", "/api/v1/products/{}/packagings", "*." },
                { "POST", "/api/v1/products/{}/packagings" } } },
        { "packaging-active",
            { { "GET", "/api/v1/products/{}/packagings", "*." },
                { "PATCH", "/api/v1/products/{}/packagings/{}" } } },
        { "photo-write",
            { { "GET", "/api/v1/products/{}/photos", "items.*." },
                { "POST", "/api/v1/products/{}/photos" } } },
        { "photo-action",
            { { "GET", "/api/v1/products/{}/photos", "items.*." },
                { "POST", "/api/v1/products/{}/photos/{}/action" } } },
        { "photo-from-search",
            { { "GET", "/api/v1/products/{}/photos", "items.*." },
                { "POST", "/api/v1/products/{}/photos/from-search" } } },
        { "photo-import", { { "POST", "/api/v1/photo-import/{}/apply" } } },
        { "photo-settings",
            { { "GET", "/api/v1/photo-search/settings" },
                { "PUT", "/api/v1/photo-search/settings" } } },
        { "reference-create",
            { { "GET", "/api/v1/reference-data/categories", "items.*." },
                { "POST", "/api/v1/reference-data/categories" } } },
        { "reference-update",
            { { "GET", "/api/v1/reference-data/categories", "items.*." },
                { "PATCH", "/api/v1/reference-data/categories/{}" } } },
    };
    return table;
}

// The name a record keeps the version a change is sent with under.
QString versionKey(const QString &sent)
{
    // "expected_revision" is sent and "revision" is read back. For a name not listed, an empty one
    // included, the result is an empty string, which the caller takes to mean that there is no
    // version to judge by. A new name for a version needs a line here, or it goes unchecked.
    static const QHash<QString, QString> kept { { "expected_revision", "revision" },
        { "expected_updated_at", "updated_at" }, { "expected_price_version", "price_version" },
        { "expected_visibility_revision", "visibility_revision" },
        { "expected_version", "version" } };
    return kept.value(sent);
}

bool declares(const Route &route, const QByteArray &key)
{
    // Compares the whole key with its stars; declaresRowKey does the looser matching on top of
    // this.
    return std::any_of(route.fields.cbegin(), route.fields.cend(),
        [&key](const Field &field) { return field.key == key; });
}

// Whether a row's key is declared on the route: a row names the keys of a
// list's records under the list's ("lines.quantity"), where the answer
// declares them under each of its rows ("lines.*.quantity"), and "a.*" for
// every key within "a".
bool declaresRowKey(const Route &route, QByteArray key)
{
    // "a.*" asks for whatever is within "a", so it comes down to whether "a" itself is declared.
    if (key.endsWith(".*"))
        key.chop(2);
    // A key that already has a '*' in it, as those with a look's "items.*." do, keeps it as a
    // segment of its own and matches when no further star is put in.
    const QList<QByteArray> parts = key.split('.');
    // Each way of reading the segments but the last as lists or records.
    const int ways = 1 << (parts.size() - 1);
    // Each joint between two segments may be "." or ".*.", and one bit of `way` decides for each.
    // "delivery.lines.quantity" has two joints and so four spellings; way 2, with the second bit
    // set, gives "delivery.lines.*.quantity". A key without a dot has one spelling, itself. The
    // number doubles with each segment, which stays small for keys of a few parts.
    for (int way = 0; way < ways; ++way) {
        QByteArray path = parts.constFirst();
        for (qsizetype i = 1; i < parts.size(); ++i)
            path += ((way >> (i - 1)) & 1 ? ".*." : ".") + parts.at(i);
        if (declares(route, path))
            return true;
    }
    return false;
}

// The value at `path` of `answer` ("*" or a number: an entry of a list, the
// first for "*"); undefined where there is none.
QJsonValue valueAt(const QJsonValue &answer, const QByteArray &path)
{
    // Once a step finds nothing the value is undefined, which is neither a list nor a record, so
    // the steps after it keep it undefined and no early return is needed. This is the reading side
    // of `placed`, except that it also takes a number for an entry: "items.0.visits.total" goes
    // into the first row.
    QJsonValue value = answer;
    for (const QByteArray &step : path.split('.')) {
        // Tells whether the step was a number, as toInt gives 0 both for "0" and for a word. A
        // segment of digits is always taken as a place in a list, never as a record's key.
        bool index = false;
        const int at = step == "*" ? 0 : step.toInt(&index);
        if (step == "*" || index)
            value = value.isArray() && at < value.toArray().size()
                ? value.toArray().at(at)
                : QJsonValue(QJsonValue::Undefined);
        else
            value = value.isObject() ? value.toObject().value(QString::fromLatin1(step))
                                     : QJsonValue(QJsonValue::Undefined);
    }
    return value;
}

// The forms a field is given in that the answer's rules take otherwise
// (`Field::taken`), each with the value it is taken as (undefined: none).
QList<std::pair<Breakage, QJsonValue>> allowedFormsOf(const Field &field)
{
    using AnswerReader::Taken;
    // The counterpart of breakagesOf: what is listed here must be taken, and the second half of
    // each pair is what it must be taken as. allowedForms_data makes one row of each pair.
    switch (field.taken) {
    case Taken::AsItStands:
        return {};
    case Taken::EmptyWhenMissing: {
        // The reader is asked for its own idea of empty, a list, a 0 or a record according to the
        // field, and both missing and null must lead to it. The values themselves are pinned in
        // answersAsTheirPagesRead, where they are written out.
        const QJsonValue empty = AnswerReader::takenAs(field, QJsonValue(QJsonValue::Undefined));
        return { { { QStringLiteral("missing"), QJsonValue(QJsonValue::Undefined) }, empty },
            { { QStringLiteral("null"), QJsonValue(QJsonValue::Null) }, empty } };
    }
    case Taken::NoneWhenEmpty:
        // An empty record is to come back as no key at all, so that a page can ask whether it is
        // there instead of looking into it.
        return { { { QStringLiteral("an empty record"), QJsonObject() },
            QJsonValue(QJsonValue::Undefined) } };
    case Taken::TextOfNumber:
        // One whole number and one fraction, because the whole one has to come out as "42" without
        // a decimal point or an exponent.
        return { { { QStringLiteral("a whole number"), 42 }, QStringLiteral("42") },
            { { QStringLiteral("a fraction"), 12.5 }, QStringLiteral("12.5") } };
    }
    return {};
}

QString routeName(const Route &route);

// Each route whose answer is read as JSON, by its place in the table.
void forEachJsonRoute(const std::function<void(int, const Route &)> &each)
{
    // The place is counted over the full table, with the routes that are not read as JSON
    // included, so that AnswerRoutes::all().at(place) finds the route again in the test. It is
    // good within one run; a route added to the table moves those after it.
    const AnswerRoutes::Routes &routes = AnswerRoutes::all();
    for (qsizetype r = 0; r < routes.size(); ++r) {
        if (routes.at(r).shape)
            each(int(r), routes.at(r));
    }
}

QString routeName(const Route &route)
{
    // Method and path pattern as declared, such as "GET /api/v1/quotes/{}". It is used as the key
    // of withoutFields and in row names, so a change of its form has to be followed there.
    return QString::fromLatin1(route.method + ' ' + route.path);
}

// The route's path with a segment for each "{}".
QString concrete(const Route &route)
{
    // The longer mark goes first. If "{}" were replaced before it, "{}..." would turn into
    // "x-1..." and the dots would stay in the path.
    QString path = QString::fromLatin1(route.path);
    path.replace(QLatin1String("{}..."), QLatin1String("x-1"));
    path.replace(QLatin1String("{}"), QLatin1String("x-1"));
    return path;
}

// Whether the route records: checks, calculations, previews and look-ups
// are told by the client's one table of queries.
bool isWrite(const Route &route)
{
    // Asks the client's own rule, with a real path in place of the pattern, so the tests treat a
    // route as a write exactly when the client does. A POST that only calculates is a read here.
    return ApiResult::effectOf(route.method, concrete(route)) == ApiResult::Effect::Records;
}

// The routes read as JSON whose answer holds nothing the client shows as a
// figure, decides by, totals or sends back, each with why. Every other such
// route declares its fields.
const QMap<QString, QString> &withoutFields()
{
    // Keyed by routeName, unlike handedOnWhole, which goes by a field's key.
    // everyReadRouteHasFields also checks the entries themselves, so one that no longer holds true
    // fails the test.
    static const QMap<QString, QString> routes {};
    return routes;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot named without it, which then runs once per row and gets its columns with QFETCH under the
// same names and types. The QVERIFY and QCOMPARE macros return from the function they stand in
// when they fail, so whatever follows one may rely on it.
class TestAnswerRoutes : public QObject
{
    Q_OBJECT

private slots:
    void everyRouteOnce()
    {
        QSet<QString> seen;
        for (const Route &route : AnswerRoutes::all()) {
            // Method and path together make a route, so the same path may stand once under GET and
            // again under POST.
            QVERIFY2(!seen.contains(routeName(route)), qPrintable(routeName(route)));
            seen.insert(routeName(route));
            QVERIFY2(route.path.startsWith("/api/v1/"), qPrintable(routeName(route)));
            // Compares addresses: the look-up must give this very entry. A wider pattern found
            // first, one with "{}" where this route has a word, would answer with its own
            // declaration and the client would read the answer by the wrong fields.
            QCOMPARE(AnswerRoutes::find(route.method, concrete(route)), &route);
        }
    }

    // A route read as JSON declares the fields the client takes from it,
    // unless the one table above says why it takes none.
    void everyReadRouteHasFields()
    {
        // The names are gathered and shown together, so one run tells every route that lacks its
        // fields and not just the first.
        QStringList bare;
        for (const Route &route : AnswerRoutes::all()) {
            if (route.shape && route.fields.isEmpty()
                && !withoutFields().contains(routeName(route)))
                bare.append(routeName(route));
        }
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1String(", "))));
        for (auto it = withoutFields().cbegin(); it != withoutFields().cend(); ++it) {
            // The other direction: an excuse has to name a route that exists, that is read as JSON
            // and that still declares nothing. Once the route gets fields its excuse must go, or
            // it would hide the next gap.
            const auto declared
                = std::find_if(AnswerRoutes::all().cbegin(), AnswerRoutes::all().cend(),
                    [&](const Route &route) { return routeName(route) == it.key(); });
            QVERIFY2(declared != AnswerRoutes::all().cend(), qPrintable(it.key()));
            QVERIFY2(declared->shape && declared->fields.isEmpty(), qPrintable(it.key()));
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        }
    }

    // A good answer is taken with every declared value as it came, and
    // without the keys nobody declared, in every record it holds.
    void goodAnswersAreTaken()
    {
        for (const Route &route : AnswerRoutes::all()) {
            if (!route.shape)
                continue;
            const QJsonValue answer = goodAnswer(route);
            // The undeclared keys go in at every level that is cut. If padding changed nothing,
            // the comparison below would pass without any cutting having been tested, so the two
            // are first checked to differ.
            const QJsonValue padded = withUndeclared(route, answer, {});
            QVERIFY(padded != answer);
            const ApiResult result
                = AnswerRoutes::read(&route, answered(padded, isWrite(route)), sentFor(answer));
            // The message carries the whole padded answer, as the route's name alone would not
            // tell which field was turned down.
            QVERIFY2(result.ok,
                qPrintable(routeName(route) + QLatin1String(": ")
                    + QString::fromUtf8(QJsonDocument::fromVariant(padded.toVariant())
                                            .toJson(QJsonDocument::Compact))));
            // The padded answer went in and the plain one must come out: every added key is gone,
            // and no declared value was changed or lost.
            QCOMPARE(result.data, answer);
            QVERIFY(result.raw.isEmpty());
        }
    }

    // Every key a write is judged by after a lost answer (what its record
    // carries back, what names it, when it was made, its version) is
    // declared on each route its record is read back from, so that the cut
    // never takes from the judge what proves the write.
    void writeRowsAreJudgedByDeclaredKeys()
    {
        QStringList missing;
        for (const WriteTable::Row &row : WriteTable::rows()) {
            // A write added to WriteTable must say here how its outcome is read back. Without this
            // check the row would have no looks and pass in silence.
            if (!looks().contains(row.name)) {
                missing.append(row.name + QStringLiteral(": no look"));
                continue;
            }
            // Starts with what the record carries back, then adds what names it, its time and its
            // version, where the row has them. They are gathered under the names that are sent;
            // the renaming below turns them into the names that are kept.
            QStringList keys = row.carried;
            if (!row.identity.isEmpty())
                keys.append(row.identity);
            if (!row.made.isEmpty())
                keys.append(row.made);
            if (!versionKey(row.version).isEmpty())
                keys.append(versionKey(row.version));
            // A renamed key is kept under its new name, and so are the keys
            // within it.
            for (auto it = row.renamed.cbegin(); it != row.renamed.cend(); ++it)
                keys.replaceInStrings(
                    QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(it.key())
                        + QLatin1String("(?=$|\\.)")),
                    it.value());
            // The reference is bound to the list that value() returns, which keeps that list alive
            // to the end of the loop body. From here on the keys have their new names: a renaming
            // of "a" to "b" also turned "a.x" into "b.x", but left "ab" alone, since the pattern
            // asks for a dot or the end after the name.
            const QList<Look> &rowLooks = looks().value(row.name);
            for (const QString &key : std::as_const(keys)) {
                if (notCarriedBack().contains(row.name + QStringLiteral(": ") + key))
                    continue;
                // The looks of each kind, and whether the key is declared on
                // every look of one of them.
                QMap<QByteArray, QStringList> undeclared;
                for (const Look &look : rowLooks) {
                    // The look-up works on real paths, so each "{}" gets a segment first.
                    const QString concretePath = QString::fromLatin1(look.path).replace(
                        QLatin1String("{}"), QLatin1String("x-1"));
                    const Route *route = AnswerRoutes::find(look.method, concretePath);
                    // Finding some route is not enough: a misspelled word in a look could be
                    // caught by a "{}" of another route, and the keys would then be judged on the
                    // wrong declaration.
                    QVERIFY2(route && route->path == look.path,
                        qPrintable(
                            row.name + QStringLiteral(": ") + QString::fromLatin1(look.path)));
                    const QString name = look.renamed.value(key, key);
                    // Without a slash the key is put under the look's record, "items.*." and "id"
                    // giving "items.*.id"; with one, the slash is cut off and the rest counts from
                    // the top of the answer.
                    const QByteArray kept = name.startsWith(QLatin1Char('/'))
                        ? name.mid(1).toLatin1()
                        : look.at + name.toLatin1();
                    // Asking the map for the kind makes its entry even when nothing is missed.
                    // That empty list is what the test below looks for as proof that a kind
                    // declares the key; were the entry made only on a miss, a fully declared kind
                    // would not appear.
                    QStringList &missed = undeclared[look.kind];
                    if (!declaresRowKey(*route, kept))
                        missed.append(
                            routeName(*route) + QLatin1Char(' ') + QString::fromLatin1(kept));
                }
                // One kind with nothing missed is enough, because a row that writes records of two
                // kinds is read back on the looks of one of them.
                const bool somewhere = std::any_of(undeclared.cbegin(), undeclared.cend(),
                    [](const QStringList &missed) { return missed.isEmpty(); });
                // A row without looks leaves the map empty and is passed over here, which also
                // keeps first() from being asked of an empty map. Of several kinds that lack the
                // key, the one that sorts first is reported.
                if (!somewhere && !undeclared.isEmpty())
                    missing.append(row.name + QStringLiteral(": ")
                        + undeclared.first().join(QStringLiteral(", ")));
            }
        }
        // Each gap gets a line of its own in the log before the single failure below, as a run may
        // find many.
        for (const QString &each : std::as_const(missing))
            qWarning("not declared: %s", qPrintable(each));
        QVERIFY2(missing.isEmpty(), "keys a write is judged by are not declared");
    }

    // Every version and hash a controller sends back with a write is
    // declared where it is read, of its kind, and fails the read when it
    // breaks: it is never taken away as a figure that may be missing.
    void versionsAndHashesSentBackAreDeclared_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("key");
        // The row's name is made of all three parts, because one path comes up several times with
        // different keys, as the quote does with its two versions.
        const auto add = [](const QByteArray &method, const QByteArray &path,
                             const QByteArray &key) {
            QTest::newRow((method + ' ' + path + ' ' + key).constData()) << method << path << key;
        };
        // Hashes of the checks, calculations and previews a save goes with.
        for (const QByteArray path :
            { "/api/v1/sales/calculate", "/api/v1/documents/forms/calculate",
                "/api/v1/quotes/calculate", "/api/v1/finance/preview", "/api/v1/treasury/preview",
                "/api/v1/hr/attendance/preview", "/api/v1/hr/payroll/preview",
                "/api/v1/hr/payments/preview", "/api/v1/field/dispatches/preview",
                "/api/v1/field/work-orders/{}/entries/preview",
                "/api/v1/field/work-orders/{}/billing/preview",
                "/api/v1/field/vehicle-entries/preview", "/api/v1/stock-counts/{}/preview",
                "/api/v1/catalogs/prices/preview", "/api/v1/catalogs/stock/preview",
                "/api/v1/fx/prices/preview", "/api/v1/photo-import/preview",
                "/api/v1/imports/preview", "/api/v1/product-labels/preview" })
            add("POST", path, "expected_hash");
        add("GET", "/api/v1/catalogs/plans/{}", "expected_hash");
        add("GET", "/api/v1/fx/prices/{}", "expected_hash");
        add("GET", "/api/v1/photo-import/{}", "expected_hash");
        // Named differently from the others, but it ends in "hash" as well, and that ending is how
        // the test decides which kind to ask for.
        add("POST", "/api/v1/purchase-receipts/calculate", "calculation_hash");
        // Versions a change goes with.
        add("GET", "/api/v1/quotes/{}", "revision");
        // A quote has two versions that move apart: one for its content and one for whether it is
        // shown. A change of either is sent with its own, so both are needed, here and in the list
        // below, where the first is called "current_revision".
        add("GET", "/api/v1/quotes/{}", "visibility_revision");
        add("GET", "/api/v1/quotes", "items.*.current_revision");
        add("GET", "/api/v1/quotes", "items.*.visibility_revision");
        add("GET", "/api/v1/stock-counts/{}", "revision");
        add("GET", "/api/v1/catalogs/rules/{}/{}", "revision");
        add("GET", "/api/v1/catalogs/worksheet", "supplier_discount_revision");
        add("GET", "/api/v1/catalogs/worksheet", "general_rule.revision");
        add("GET", "/api/v1/catalogs/worksheet", "items.*.product_rule_revision");
        add("GET", "/api/v1/catalogs/{}/entries", "items.*.link_revision");
        add("GET", "/api/v1/fx/products/{}/basis", "revision");
        add("GET", "/api/v1/products/{}/sale-prices", "price_version");
        add("GET", "/api/v1/products", "items.*.price_version");
        add("GET", "/api/v1/products/{}/overview", "product.price_version");
        add("GET", "/api/v1/products/{}/photos", "version");
        add("GET", "/api/v1/photo-search/settings", "revision");
        add("GET", "/api/v1/company/settings", "revision");
        add("GET", "/api/v1/pos/settings", "revision");
        add("GET", "/api/v1/hr/employees/{}", "revision");
        add("GET", "/api/v1/hr/jobs/{}", "revision");
        add("GET", "/api/v1/hr/assignments", "items.*.revision");
        add("GET", "/api/v1/field/work-orders/{}", "revision");
        add("GET", "/api/v1/field/dispatches/{}", "revision");
        add("GET", "/api/v1/field/teams/{}/memberships", "items.*.revision");
        add("GET", "/api/v1/finance/{}", "items.*.revision");
        // Here the calculation hands the version back in every line, and the save sends it on from
        // there.
        add("POST", "/api/v1/sales/calculate", "lines.*.expected_price_version");
        add("POST", "/api/v1/quotes/calculate", "lines.*.expected_price_version");
    }

    void versionsAndHashesSentBackAreDeclared()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, key);
        const Route *route = AnswerRoutes::find(
            method, QString::fromLatin1(path).replace(QLatin1String("{}"), QLatin1String("x-1")));
        QVERIFY(route);
        // Guards the list above against a path that matches another route's pattern, since the
        // look-up alone would accept it.
        QCOMPARE(route->path, path);
        const auto declared = std::find_if(route->fields.cbegin(), route->fields.cend(),
            [&key](const Field &field) { return field.key == key; });
        QVERIFY2(declared != route->fields.cend(), "not declared");
        // A hash must be text, as Id or Text, and a version a Count, a whole number from zero up.
        // Other kinds could let a figure with decimals or a signed number pass as a version.
        const bool hash = key.endsWith("hash");
        QVERIFY(hash ? declared->kind == Kind::Id || declared->kind == Kind::Text
                     : declared->kind == Kind::Count);
        // A field marked `unknown` is removed when it breaks and the read still succeeds. For a
        // version that would leave the client with nothing to send along, so a change would go out
        // without saying which state it was made on; the read has to fail instead.
        QVERIFY2(std::none_of(route->fields.cbegin(), route->fields.cend(),
                     [&key](const Field &field) { return field.key == key && field.unknown; }),
            "a broken version would be taken away, not refused");
    }

    // Every record and list of records an answer holds declares the keys
    // read from it: it is cut to them. Only what is handed on whole, as it
    // came, declares none, each with why.
    void everyRecordDeclaresItsKeys()
    {
        QStringList bare;
        for (const Route &route : AnswerRoutes::all()) {
            for (const Field &field : route.fields) {
                // Fx is counted here, since its snapshot is a record with keys of its own.
                // Kind::List is not asked for the keys of its entries.
                const bool container = field.kind == Kind::Record || field.kind == Kind::Records
                    || field.kind == Kind::Fx;
                if (!container || hasInner(route, field.key))
                    continue;
                const QString name
                    = routeName(route) + QLatin1Char(' ') + QString::fromLatin1(field.key);
                // A gap counts unless handedOnWhole names the key. The check goes by the key
                // alone, while the message gives the route as well.
                if (!handedOnWhole().contains(QString::fromLatin1(field.key)))
                    bare.append(name);
            }
        }
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1String(", "))));
    }

    void walk_data()
    {
        // One row for each route, field and breakage. The column holds QJsonValue itself, so that
        // an undefined value arrives as undefined and makes withValue take the key out; as JSON
        // text it could not be written.
        QTest::addColumn<int>("route");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QJsonValue>("value");
        forEachJsonRoute([](int r, const Route &route) {
            for (const Field &field : route.fields) {
                for (const Breakage &breakage : breakagesOf(field)) {
                    // Route, key and breakage together are unlike those of any other row unless a
                    // route declares a key twice, so a failing case can be run alone by its name.
                    const QByteArray name = (routeName(route) + QLatin1Char(' ')
                        + QString::fromLatin1(field.key) + QLatin1String(": ") + breakage.name)
                                                .toUtf8();
                    QTest::newRow(name.constData()) << r << field.key << breakage.value;
                }
            }
        });
    }

    // The broken answer reaches nobody: a read fails with the generic
    // sentence, a write is held as of unknown outcome, or, where the rest
    // may be shown, the broken value is taken away and nothing else changes.
    void walk()
    {
        QFETCH(int, route);
        QFETCH(QByteArray, key);
        QFETCH(QJsonValue, value);
        const Route &declared = AnswerRoutes::all().at(route);
        const QJsonValue good = goodAnswer(declared);
        // The good answer with one value changed, sent with the lines of the good one. Whatever
        // fails can then be traced to this one value.
        const QJsonValue broken = withValue(good, key, value);
        const bool write = isWrite(declared);
        const ApiResult result
            = AnswerRoutes::read(&declared, answered(broken, write), sentFor(good));
        // The declaration decides which of the two endings is right: a field marked `unknown` may
        // be taken away, any other has to fail the read.
        const bool unknownAllowed = std::any_of(declared.fields.cbegin(), declared.fields.cend(),
            [&](const Field &field) { return field.key == key && field.unknown; });
        if (result.ok) {
            QVERIFY2(unknownAllowed, "a broken answer was taken");
            // Taking the broken value away must leave precisely the good answer without that key.
            // A read that also dropped a neighbouring field or kept the bad value would fail here.
            QCOMPARE(result.data, withValue(good, key, QJsonValue(QJsonValue::Undefined)));
            return;
        }
        // Refused is not the same as failed: the server did answer, and what it did is not known.
        // This holds for reads and for writes, whose messages then differ.
        QVERIFY(result.uncertain);
        if (write) {
            // After a write the person needs to know that it may have been recorded, so the one
            // sentence for that takes the place of any detail about fields.
            QCOMPARE(result.message, ApiResult::answerUnreadableMessage());
        } else {
            // A read says what was wrong, and that a retry would not mend it.
            QVERIFY2(result.message.startsWith(QStringLiteral("Sunucunun ")),
                qPrintable(result.message));
            QVERIFY2(result.message.endsWith(AnswerRoutes::unusableSentence(QString())),
                qPrintable(result.message));
        }
    }

    // Every form the answer's rules take otherwise is taken so, on every
    // route and in every record it is declared in: a list or a count the
    // answer does not give is empty or 0 (and so is every count under it),
    // an empty record is none, a figure given as a number is its text.
    void allowedForms_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QJsonValue>("taken");
        // Counted across the routes so that the check at the end can tell a table with rows from
        // one that came out nearly empty.
        int forms = 0;
        forEachJsonRoute([&forms](int r, const Route &route) {
            for (const Field &field : route.fields) {
                // A paged list's rows go with its total (`listRows`).
                if (route.shape == AnswerReader::Shape::Envelope && field.key == "items")
                    continue;
                // Fields that are taken as they stand give no pairs and so no rows.
                for (const auto &[form, taken] : allowedFormsOf(field)) {
                    const QByteArray name = (routeName(route) + QLatin1Char(' ')
                        + QString::fromLatin1(field.key) + QLatin1String(": ") + form.name)
                                                .toUtf8();
                    QTest::newRow(name.constData()) << r << field.key << form.value << taken;
                    ++forms;
                }
            }
        });
        // If the fields lost their `taken` marks, the loop would produce next to nothing and the
        // test would pass on an empty table. More than 40 forms have to be found.
        QVERIFY(forms > 40);
    }

    void allowedForms()
    {
        QFETCH(int, route);
        QFETCH(QByteArray, key);
        QFETCH(QJsonValue, value);
        QFETCH(QJsonValue, taken);
        const Route &declared = AnswerRoutes::all().at(route);
        const QJsonValue good = goodAnswer(declared);
        const QJsonValue given = withValue(good, key, value);
        const ApiResult result
            = AnswerRoutes::read(&declared, answered(given, isWrite(declared)), sentFor(good));
        QVERIFY2(result.ok, qPrintable(result.message));
        // What stands under the key is judged first; afterwards the key is taken out of both the
        // result and the good answer, and the rest must be equal. The key has to go from both
        // sides because the form given differs from the good value on purpose.
        const QJsonValue got = valueAt(result.data, key);
        // A record that was not given comes back with its counts filled in, so it is not equal to
        // a bare {} and cannot be compared as a whole. With "visits" left out, the result holds
        // "visits" with each declared count at 0, and those are checked one by one.
        if (taken.isObject()) {
            // An empty record: each count under it is 0.
            QVERIFY(got.isObject());
            for (const Field &field : declared.fields) {
                if (field.key.startsWith(key + '.')
                    && field.taken == AnswerReader::Taken::EmptyWhenMissing)
                    QCOMPARE(valueAt(result.data, field.key),
                        AnswerReader::takenAs(field, QJsonValue(QJsonValue::Undefined)));
            }
        } else {
            // Covers an undefined value as well: an empty record that is to be none must leave no
            // key behind, not a null.
            QCOMPARE(got, taken);
        }
        // Everything else comes as it came.
        QCOMPARE(withValue(result.data, key, QJsonValue(QJsonValue::Undefined)),
            withValue(good, key, QJsonValue(QJsonValue::Undefined)));
    }

    // The rows of every paged list: rows not given are none, unless the
    // total counts records; rows that are given and no list are refused.
    // Each refusal says what was wrong in its own sentence.
    void listRows_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QJsonValue>("items");
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<QString>("refused");
        // Has no full stop because it is compared with the start of the message, which may go on
        // after these words. The other sentence is complete.
        const QString contradicted = QStringLiteral("Sunucunun yanıtında liste satırları yok");
        const QString notAList
            = QStringLiteral("Sunucunun yanıtındaki liste satırları bir liste değil.");
        const QJsonValue undefined(QJsonValue::Undefined);
        forEachJsonRoute([&](int r, const Route &route) {
            // Ends the work for this route only, as the body is a function called once per route.
            if (route.shape != AnswerReader::Shape::Envelope)
                return;
            const QString name = routeName(route) + QLatin1String(": ");
            // The first two rows are taken, as nothing speaks of records: no total at all, and a
            // total of 0. The next two are refused because a total of 3 says that there are rows
            // which did not come; showing an empty list would hide them.
            QTest::newRow(qPrintable(name + QLatin1String("no rows, no total")))
                << r << undefined << undefined << QString();
            QTest::newRow(qPrintable(name + QLatin1String("null rows, a total of 0")))
                << r << QJsonValue(QJsonValue::Null) << QJsonValue(0) << QString();
            QTest::newRow(qPrintable(name + QLatin1String("no rows beside a total of 3")))
                << r << undefined << QJsonValue(3) << contradicted;
            QTest::newRow(qPrintable(name + QLatin1String("null rows beside a total of 3")))
                << r << QJsonValue(QJsonValue::Null) << QJsonValue(3) << contradicted;
            // A total of 0 does not excuse rows that are text, and in the row below a total of 1
            // does not make a single record into a list. In both the total is chosen so that it
            // cannot be the reason for the refusal.
            QTest::newRow(qPrintable(name + QLatin1String("rows as a text")))
                << r << QJsonValue(QStringLiteral("none")) << QJsonValue(0) << notAList;
            QTest::newRow(qPrintable(name + QLatin1String("rows as a record")))
                << r << QJsonValue(QJsonObject { { "id", "x-1" } }) << QJsonValue(1) << notAList;
        });
    }

    void listRows()
    {
        QFETCH(int, route);
        QFETCH(QJsonValue, items);
        QFETCH(QJsonValue, total);
        QFETCH(QString, refused);
        const Route &declared = AnswerRoutes::all().at(route);
        // An undefined value for either column takes that key out of the good answer, so "not
        // given" and "null" are truly two cases.
        const QJsonValue answer
            = withValue(withValue(goodAnswer(declared), "items", items), "total", total);
        // Read as a query even where the route is a write, because a write's refusal has one fixed
        // sentence and would hide which of the two reasons was found.
        const ApiResult result = AnswerRoutes::read(&declared, answered(answer, false), {});
        // AnswerRoutes::holds answers the same question without making a result, so the two must
        // come to the same verdict on every row.
        QCOMPARE(AnswerRoutes::holds(declared, answer, {}), refused.isEmpty());
        if (refused.isEmpty()) {
            QVERIFY2(result.ok, qPrintable(result.message));
            // Rows that were not given come out as an empty list, never as a missing key, so a
            // page can loop over them without asking first.
            QCOMPARE(valueAt(result.data, "items"), QJsonValue(QJsonArray()));
            return;
        }
        QVERIFY(!result.ok);
        QVERIFY(result.uncertain);
        QVERIFY2(result.message.startsWith(refused), qPrintable(result.message));
    }

    // A refused read names the record as its page names it and every field
    // it lacks, as the person knows them, in the order they are declared.
    void refusalsNameWhatIsLacking_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("said");
        // Two required fields are missing at once, and the sentence has to give both, joined by
        // "ve", in the order of the declaration and not of the answer.
        QTest::newRow("a work order without its id and revision")
            << QByteArray("GET") << QStringLiteral("/api/v1/field/work-orders/x-1")
            << QByteArray(R"({"work_no":"IS-2025-0040","status":"OPEN"})")
            << QStringLiteral(
                   "Sunucunun gönderdiği iş dosyasında Kayıt kimliği ve Kayıt sürümü yok.");
        // The count is there, but as the text "2", so the sentence says that the value is not
        // valid instead of saying that it is missing.
        QTest::newRow("a work order with a count of another kind")
            << QByteArray("GET") << QStringLiteral("/api/v1/field/work-orders/x-1")
            << QByteArray(R"({"id":"w","revision":1,"unreturned_groups":"2"})")
            << QStringLiteral("Sunucunun gönderdiği iş dosyasındaki Araçta kalan ürün grubu "
                              "geçerli bir değer değil.");
        // The delivery has a note and so is not empty. An empty one would be taken as none; one
        // with something in it must have its number, and the missing key is named without the
        // record it stands in.
        QTest::newRow("a quote's delivery without its number")
            << QByteArray("GET") << QStringLiteral("/api/v1/quotes/x-1")
            << QByteArray(
                   R"({"id":"q","quote_no":"TKL-2026-0040","revision":2,"status":"ACCEPTED","grand_total":"10.00","lines":[],"delivery":{"note":"x"}})")
            << QStringLiteral("Sunucunun gönderdiği teklifte Teslim numarası yok.");
        // Rows are counted from 1 for the person, so entry 0 is reported as "Satır 1".
        QTest::newRow("a user row without its name")
            << QByteArray("GET") << QStringLiteral("/api/v1/users")
            << QByteArray(R"({"items":[{"id":"u-1"}],"total":1})")
            << QStringLiteral(
                   "Sunucunun gönderdiği kullanıcı listesinde Satır 1 · Kullanıcı adı yok.");
    }

    void refusalsNameWhatIsLacking()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, said);
        const Route *route = AnswerRoutes::find(method, path);
        QVERIFY(route);
        // The answer is written as JSON text and parsed here. A literal that does not parse would
        // give an empty record, and the test would then complain of other missing fields than the
        // ones meant.
        const ApiResult result = AnswerRoutes::read(
            route, answered(QJsonDocument::fromJson(answer).object(), false), {});
        QVERIFY(!result.ok);
        // Compared in full, where the walk looks only at the beginning and the end of a message.
        QCOMPARE(result.message, AnswerRoutes::unusableSentence(said));
    }

    // The answers as the pages read them: what a list, a record or a
    // figure is taken as when the answer gives it in a form its rules
    // allow, through the client as every answer comes.
    void answersAsTheirPagesRead_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        // Lets the rows be written as plain literals. `expected` is JSON text, so "0" is a number
        // and R"("7")" a string; an empty one means that the key must not be there.
        const auto row = [](const char *name, const char *method, const char *path,
                             const char *answer, const char *key, const char *expected) {
            QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path)
                                << QByteArray(answer) << QByteArray(key) << QByteArray(expected);
        };
        // Lists whose rows are not given are none.
        row("users searched: no rows", "GET", "/api/v1/users?search=x&page=1",
            R"({"total":0,"page":1})", "items", "[]");
        row("reference data: no rows", "GET", "/api/v1/reference-data/tax-rates?page=1",
            R"({"total":0})", "items", "[]");
        // Neither rows nor total: nothing says that records exist, so the list is empty and not
        // broken.
        row("product picker: no rows", "GET", "/api/v1/products?page=1", R"({})", "items", "[]");
        row("customers: no rows", "GET", "/api/v1/customers?page=1", R"({"total":0})", "items",
            "[]");
        row("suppliers: null rows", "GET", "/api/v1/suppliers?page=1", R"({"items":null})", "items",
            "[]");
        row("sales list: no rows", "GET", "/api/v1/sales?page=1", R"({"page":1})", "items", "[]");
        row("document centre: no rows", "GET", "/api/v1/documents?page=1", R"({})", "items", "[]");
        row("counts: no rows", "GET", "/api/v1/stock-counts?page=1", R"({})", "items", "[]");
        row("employees: no rows", "GET", "/api/v1/hr/employees?page_number=1", R"({})", "items",
            "[]");
        row("an employee's statement: no rows", "GET", "/api/v1/hr/employees/e-1/statement",
            R"({"balance":"0.00"})", "items", "[]");
        row("work orders: no rows", "GET", "/api/v1/field/work-orders?page_number=1",
            R"({"total":0})", "items", "[]");
        row("a product's sales: no rows", "GET", "/api/v1/products/p-1/sales", R"({})", "items",
            "[]");
        row("a finance ledger: no rows", "GET", "/api/v1/finance/dues", R"({})", "items", "[]");
        row("sales report: null rows", "GET", "/api/v1/reports/sales?page=1",
            R"({"kind":"sales","items":null,"total":0})", "items", "[]");
        row("photo search: no candidates", "POST", "/api/v1/products/p-1/photo-search",
            R"({"id":"s-1"})", "items", "[]");
        // Counts not given are 0.
        row("a work order without its visits", "GET", "/api/v1/field/work-orders/w-1",
            R"({"id":"w-1","revision":3,"status":"OPEN","unreturned_groups":0})", "visits",
            R"({"total":0,"PLANNED":0,"IN_PROGRESS":0})");
        // The mirror of the row above it: here the visits are given and the other count is not, so
        // each of the two is seen to be filled in without the help of its neighbour.
        row("a work order without its vehicle groups", "GET", "/api/v1/field/work-orders/w-1",
            R"({"id":"w-1","revision":3,"status":"OPEN","visits":{"total":2,"PLANNED":1}})",
            "unreturned_groups", "0");
        // Two levels are missing from the row, the record and the count in it, and the count must
        // still read as 0.
        row("a listed work order without its visits", "GET",
            "/api/v1/field/work-orders?page_number=1",
            R"({"items":[{"id":"w-1","status":"OPEN"}],"total":1})", "items.0.visits.total", "0");
        row("a photo batch without its counts", "POST", "/api/v1/photo-import/preview",
            R"({"id":"b-1","expected_hash":"h"})", "product_count", "0");
        row("a finance operation without its records", "POST", "/api/v1/finance/operations",
            R"({"id":"o-1","kind":"COLLECTION"})", "entries", "[]");
        row("a stock import applied without its counts", "POST", "/api/v1/imports/i-1/apply",
            R"({"replayed":true})", "created", "0");
        row("a catalog entry never linked", "GET", "/api/v1/catalogs/c-1/entries?page=1",
            R"({"items":[{"id":"e-1"}],"total":1})", "items.0.link_revision", "0");
        // An empty delivery is none.
        row("a quote with an empty delivery", "GET", "/api/v1/quotes/q-1",
            R"({"id":"q-1","quote_no":"TKL-2026-0040","revision":2,"status":"ACCEPTED","grand_total":"10.00","lines":[],"delivery":{}})",
            "delivery", "");
        // Kept.
        row("a membership's activity", "GET", "/api/v1/field/teams/t-1/memberships",
            R"({"items":[{"id":"m-1","is_active":false}],"total":1})", "items.0.is_active",
            "false");
        // A report as it comes: every key its columns name, figures as
        // strings or numbers taken as their text.
        row("a report column outside the usual ones", "GET", "/api/v1/reports/sales?page=1",
            R"({"kind":"sales","columns":[{"key":"quantity","label":"MİKTAR"}],"items":[{"quantity":"12.000"}],"total":1})",
            "items.0.quantity", R"("12.000")");
        // "shelf" is named by the answer's own detail_columns, and that is what keeps it from
        // being cut. Its 7 is a number and comes out as the text "7".
        row("a detail field outside the usual ones", "GET", "/api/v1/reports/stock?page=1",
            R"({"kind":"stock","detail_columns":[{"key":"shelf","label":"RAF"}],"items":[{"shelf":7}],"total":1})",
            "items.0.shelf", R"("7")");
        row("a period as a number", "GET", "/api/v1/reports/sales?page=1",
            R"({"kind":"sales","items":[{"period":2026}],"total":1})", "items.0.period",
            R"("2026")");
        // 1250.5 has to keep its figures as they are: "1250.5", not rounded to a whole and not
        // padded to "1250.50".
        row("a total as a number", "GET", "/api/v1/reports/sales?page=1",
            R"({"kind":"sales","items":[{"grand_total":1250.5}],"total":1})", "items.0.grand_total",
            R"("1250.5")");
        row("a bar as a string", "GET", "/api/v1/reports/sales?page=1",
            R"({"kind":"sales","items":[{"bar_percent":"45.5"}],"total":1})", "items.0.bar_percent",
            R"("45.5")");
        row("a summary's value as a number", "GET", "/api/v1/reports/sales?page=1",
            R"({"kind":"sales","summary":[{"label":"Belge","value":12}],"items":[],"total":0})",
            "summary.0.value", R"("12")");
        // A row sent back is read as its row: the server's own keys are cut.
        row("point-of-sale departments with the server's keys", "GET", "/api/v1/pos/settings",
            R"({"revision":4,"enabled":true,"departments":[{"tax_rate":"20","section_no":1,"name":"KDV 20","tax_rate_id":"t-20"}]})",
            "departments.0", R"({"tax_rate":"20","section_no":1})");
    }

    void answersAsTheirPagesRead()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        FakeServer server;
        QVERIFY(server.listen());
        // The fake server answers by path, so the part from '?' on is cut off, while the request
        // below is still sent with its query. The client has to find the declaration in spite of
        // it.
        server.on(method, path.section(QLatin1Char('?'), 0, 0),
            FakeResponse::json(QJsonDocument::fromJson(answer).object()));
        ApiClient api;
        QVERIFY(api.setServerUrl(server.address()));
        api.setToken("token");
        api.setDoorKept(false);
        // Empty until the callback has run, which is how the wait below tells an answer that came
        // from one that is still on its way.
        std::optional<ApiResult> got;
        api.request(
            method, path, QJsonObject(), this, [&got](const ApiResult &result) { got = result; });
        // The request comes back through the event loop, so the function must stay here until
        // then. If the time runs out the macro returns, and the empty optional is never opened.
        QVERIFY(TestSupport::waitUntil([&got] { return got.has_value(); }));
        QVERIFY2(got->ok, qPrintable(got->message));
        const QJsonValue value = valueAt(got->data, key);
        // An empty expectation is settled before the parsing below, since "[]" has no first entry
        // to compare with.
        if (expected.isEmpty()) {
            QVERIFY2(value.isUndefined(), key.constData());
            return;
        }
        // QJsonDocument reads a list or a record at the top, not a bare 0 or "7". In brackets any
        // value can be parsed, and the first entry is then the one meant.
        const QJsonValue wanted = QJsonDocument::fromJson("[" + expected + "]").array().first();
        QCOMPARE(value, wanted);
    }

    // Two fields that disagree fail the read, and so does a calculation that
    // does not price every line it was sent.
    void agreements_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QJsonObject>("sent");
        // Two lines to send where the good answer has one, for the calculation that leaves a line
        // out.
        const QJsonArray two { QJsonObject { { "product_id", "p-1" } },
            QJsonObject { { "product_id", "p-2" } } };
        const AnswerRoutes::Routes &routes = AnswerRoutes::all();
        for (qsizetype r = 0; r < routes.size(); ++r) {
            const Route &route = routes.at(r);
            // goodAnswer needs a shape, so a route without one gets a null answer and an empty
            // body.
            const QJsonValue good = route.shape ? goodAnswer(route) : QJsonValue();
            for (const AnswerRoutes::Agreement &agreement : route.agreements) {
                const QString name = routeName(route) + QLatin1String(": ");
                // The first two agreements are told by the function they check with, as their
                // breaks are written out right here; the rest are found by name through
                // ownAgreement.
                if (agreement.holds == AnswerRoutes::Agree::currencyOfSnapshot) {
                    // A foreign currency needs the rate it was worked out with, and the lira must
                    // not have another currency's. The rows break the rule from each side, every
                    // value being one that its own field could take.
                    QTest::newRow(qPrintable(name + QLatin1String("USD without its snapshot")))
                        << int(r)
                        << withValue(withValue(good, "currency", QStringLiteral("USD")),
                               "fx_snapshot", QJsonValue(QJsonValue::Null))
                        << sentFor(good);
                    QTest::newRow(qPrintable(name + QLatin1String("TRY with a USD snapshot")))
                        << int(r)
                        << withValue(withValue(good, "currency", QStringLiteral("TRY")),
                               "fx_snapshot",
                               QJsonObject { { "currency", "USD" }, { "rate", "36.1578" } })
                        << sentFor(good);
                } else if (agreement.holds == AnswerRoutes::Agree::pricesEveryLine) {
                    // The answer is good in itself and only the body differs: two lines were sent
                    // and one came back priced. The two rows after it keep the body right and take
                    // the price or the lines out of the answer.
                    QTest::newRow(qPrintable(name + QLatin1String("one line of two")))
                        << int(r) << good << QJsonObject { { "lines", two } };
                    QTest::newRow(qPrintable(name + QLatin1String("a line without its price")))
                        << int(r)
                        << withValue(good, "lines.*.unit_price_net", QJsonValue(QJsonValue::Null))
                        << sentFor(good);
                    QTest::newRow(qPrintable(name + QLatin1String("no lines")))
                        << int(r) << withValue(good, "lines", QJsonValue(QJsonValue::Undefined))
                        << sentFor(good);
                } else if (const OwnAgreement *own = ownAgreement(agreement)) {
                    for (const auto &[broken, answer] : own->breaks(good))
                        QTest::newRow(qPrintable(name + broken))
                            << int(r) << answer << sentFor(good);
                } else {
                    // An agreement that nobody has written a broken answer for stops the run, so a
                    // new one cannot be added to a route without a test that sees it refuse.
                    QFAIL(qPrintable(name + QLatin1String("no broken answer for ")
                        + QLatin1String(agreement.name)));
                }
            }
        }
    }

    void agreements()
    {
        QFETCH(int, route);
        QFETCH(QJsonValue, answer);
        QFETCH(QJsonObject, sent);
        const Route &declared = AnswerRoutes::all().at(route);
        // Only the verdict is compared here, not the wording, as the agreements differ in what
        // they say.
        const ApiResult result
            = AnswerRoutes::read(&declared, answered(answer, isWrite(declared)), sent);
        QVERIFY(!result.ok);
        QVERIFY(result.uncertain);
    }

    // A long list is checked and cut part by part where it is parsed: every
    // route's list answer, whole or with one row broken in each of the ways
    // its fields break, with keys nobody declared in its rows and rows of
    // other keys among them, reads exactly as when the answer is judged
    // whole.
    void longListsReadAsTheWhole_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QJsonValue>("value");
        forEachJsonRoute([](int r, const Route &route) {
            // The lists at the top of the answer, by the key that holds them
            // ("*" for an answer that is the list).
            QSet<QByteArray> lists;
            // "items.*.id" gives "items" and "*.id" gives "*". A list deeper down, such as
            // "snapshot.lines.*.line_total", has no star as its second step and is left out. Many
            // fields share a list, which is why a set collects them.
            for (const Field &field : route.fields) {
                const QList<QByteArray> steps = field.key.split('.');
                if (steps.constFirst() == "*")
                    lists.insert("*");
                else if (steps.size() >= 2 && steps.at(1) == "*")
                    lists.insert(steps.constFirst());
            }
            for (const QByteArray &list : std::as_const(lists)) {
                const QString name = routeName(route) + QLatin1Char(' ') + QString::fromLatin1(list)
                    + QLatin1String(": ");
                // An empty key stands for a list with nothing broken in it, and the test asks one
                // thing more of these rows.
                QTest::newRow(qPrintable(name + QLatin1String("whole")))
                    << r << list << QByteArray() << QJsonValue();
                // What is stored is the key as seen from the row, "id" for "items.*.id", because
                // the test breaks a single entry before it is put into the list.
                const QByteArray prefix = list == "*" ? "*." : list + ".*.";
                for (const Field &field : route.fields) {
                    if (!field.key.startsWith(prefix))
                        continue;
                    for (const Breakage &breakage : breakagesOf(field))
                        QTest::newRow(qPrintable(name + QString::fromLatin1(field.key)
                            + QLatin1String(": ") + breakage.name))
                            << r << list << field.key.mid(prefix.size()) << breakage.value;
                }
            }
        });
    }

    void longListsReadAsTheWhole()
    {
        QFETCH(int, route);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, key);
        QFETCH(QJsonValue, value);
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        // Four threads whatever the machine has, so that the parts are really worked on side by
        // side. The pool is shared by the whole program; the guard sets it back on each way out, a
        // failed check included.
        pool->setMaxThreadCount(4);
        const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });

        const Route &declared = AnswerRoutes::all().at(route);
        const QJsonValue good = goodAnswer(declared);
        // The good answer has one entry in this list, and all rows below are copies of it.
        const QJsonArray one
            = list == "*" ? good.toArray() : good.toObject().value(QLatin1String(list)).toArray();
        QVERIFY(!one.isEmpty());
        // Rows with a key nobody declared, some with two (rows of other keys),
        // and the broken one in a middle part.
        // Enough rows for the list to be the longest of the answer, which is
        // the one parsed in parts.
        const auto textOf = [](const QJsonValue &value) {
            // The value is wrapped in a list because a document cannot hold a bare one. The two
            // brackets are counted for both lengths that are compared and do not matter.
            return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).size();
        };
        // At least 24 rows, and more when the rest of the answer is long. With a good answer of
        // 900 characters and a row of 30, 2 + 900 / 30 makes 32 rows, whose 960 characters
        // outweigh the whole good answer.
        const int kRows = int(std::max<qsizetype>(24, 2 + textOf(good) / textOf(one.first())));
        // Just past the middle, so row 13 of 24: neither the first nor the last part holds it, and
        // a row number counted from the start of a part would show in the message.
        const int kBroken = kRows / 2 + 1;
        QJsonArray rows;
        for (int row = 0; row < kRows; ++row) {
            QJsonValue entry = one.first();
            // Entries that are plain values, as in a list of texts, cannot take a key and stay as
            // they are.
            if (entry.isObject()) {
                QJsonObject record = entry.toObject();
                record.insert(QStringLiteral("note_nobody_declared"), row);
                // QJsonObject keeps its keys in order, so "aa_other" comes ahead of the usual ones
                // and moves them along. Every third row then has its keys in other places than its
                // neighbours, and work that remembered a place from the row before would go wrong.
                if (row % 3 == 0)
                    record.insert(QStringLiteral("aa_other"), QStringLiteral("x"));
                entry = record;
            }
            // Broken after the extra keys are in, so the faulty row looks like the others in
            // everything else.
            if (row == kBroken && !key.isEmpty())
                entry = withValue(entry, key, value);
            rows.append(entry);
        }
        QJsonValue answer = rows;
        if (list != "*") {
            QJsonObject record = good.toObject();
            record.insert(QString::fromLatin1(list), rows);
            answer = record;
        }
        const QByteArray text = answer.isArray()
            ? QJsonDocument(answer.toArray()).toJson(QJsonDocument::Compact)
            : QJsonDocument(answer.toObject()).toJson(QJsonDocument::Compact);
        const bool write = isWrite(declared);
        // Taken from the long answer, not from the good one: a calculation must be sent as many
        // lines as it prices, or each case would fail for that.
        const QJsonObject sent = sentFor(answer);

        // Parsed in parts (however short), the rows worked on as they are.
        std::optional<JsonParts::ListPlace> taken;
        QJsonParseError error {};
        // The 0 is the length from which a text is parsed in parts, so even these short ones go
        // that way. entryWork checks and cuts the rows during the parsing, and `taken` then tells
        // which list was worked on, so that the read does not do it again.
        const QJsonDocument parsed
            = JsonParts::parse(text, &error, 0, AnswerRoutes::entryWork(&declared), &taken);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonValue parts
            = parsed.isArray() ? QJsonValue(parsed.array()) : QJsonValue(parsed.object());
        // A list whose rows keep what the answer names is read whole, with
        // the names; every other is worked on where it is parsed.
        if (key.isEmpty())
            QVERIFY2(taken.has_value() == declared.namedBy.isEmpty(),
                "a whole list was not worked on where it was parsed");
        // Both reads get the same rows; the difference is that this one is told what has been done
        // already. Passing the rows without `taken`, or `taken` with other rows, would make the
        // comparison meaningless.
        const ApiResult inParts
            = AnswerRoutes::read(&declared, answered(parts, write), sent, taken);
        const ApiResult whole = AnswerRoutes::read(&declared, answered(answer, write), sent);
        QCOMPARE(inParts.ok, whole.ok);
        QCOMPARE(inParts.uncertain, whole.uncertain);
        // The message names the row and the field, so equal messages also show that the parts
        // count their rows from the start of the whole list.
        QCOMPARE(inParts.message, whole.message);
        // A failed read's answer is not used.
        if (whole.ok)
            QCOMPARE(inParts.data, whole.data);
    }

    // Through the client: a product list of thousands of rows, read off the
    // window's thread and parsed in parts, comes cut to its declared keys, and
    // one broken row in it fails the read with its line named.
    void clientTakesALongListWhereItIsParsed_data()
    {
        QTest::addColumn<int>("broken");
        QTest::newRow("every row whole") << -1;
        QTest::newRow("row 7001 without its id") << 7000;
    }

    void clientTakesALongListWhereItIsParsed()
    {
        QFETCH(int, broken);
        QJsonArray rows;
        // Many enough for the text to pass both limits checked below.
        constexpr int kRows = 12000;
        for (int row = 0; row < kRows; ++row) {
            QJsonObject record { { "id", QStringLiteral("p-%1").arg(row) },
                { "sku", QStringLiteral("SKU-%1").arg(row) },
                { "name", QStringLiteral("Ürün %1 · paslanmaz bağlantı parçası").arg(row) },
                { "sale_price_net", QStringLiteral("%1.2500").arg(row) },
                { "warehouse_secret", QStringLiteral("nobody declared this") } };
            // The id is a field the read cannot do without, so one missing id among 12000 rows has
            // to fail the whole list.
            if (row == broken)
                record.remove(QStringLiteral("id"));
            rows.append(record);
        }
        const QJsonObject answer { { "items", rows }, { "total", kRows }, { "page", 1 },
            { "page_size", kRows } };
        // Makes sure that the case is what it claims to be. If either limit were raised past this
        // answer, the test would quietly go the short way; it fails here instead, and kRows has to
        // grow.
        QVERIFY(QJsonDocument(answer).toJson(QJsonDocument::Compact).size()
            > qMax(JsonParts::InPartsFrom, qsizetype(ApiClient::ReadAsideBytes)));
        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", QStringLiteral("/api/v1/products"), FakeResponse::json(answer));
        ApiClient api;
        QVERIFY(api.setServerUrl(server.address()));
        api.setToken("token");
        api.setDoorKept(false);
        std::optional<ApiResult> got;
        api.request("GET", QStringLiteral("/api/v1/products?page=1"), QJsonObject(), this,
            [&got](const ApiResult &result) { got = result; });
        QVERIFY(TestSupport::waitUntil([&got] { return got.has_value(); }));
        if (broken >= 0) {
            QVERIFY(!got->ok);
            // The place counts from 0 and the message from 1, so entry 7000 is "Satır 7001".
            QVERIFY2(got->message.contains(QStringLiteral("Satır 7001")), qPrintable(got->message));
            return;
        }
        QVERIFY2(got->ok, qPrintable(got->message));
        const QJsonArray items = got->data.toObject().value(QLatin1String("items")).toArray();
        QCOMPARE(items.size(), kRows);
        // The first row, one at the end of the first half and the last one: rows far apart, so
        // that a part put back in the wrong order or cut short would show in their ids.
        for (const int row : { 0, 5999, kRows - 1 }) {
            const QJsonObject item = items.at(row).toObject();
            QCOMPARE(item.value(QLatin1String("id")).toString(), QStringLiteral("p-%1").arg(row));
            QVERIFY(!item.contains(QLatin1String("warehouse_secret")));
            QCOMPARE(item.value(QLatin1String("sale_price_net")).toString(),
                QStringLiteral("%1.2500").arg(row));
        }
    }

    // The client reads every answer through its route's declaration, also a
    // large one read off the window's thread; an answer of a route that has
    // none is not used, and the call is named.
    void clientReadsThroughTheDeclarations()
    {
        FakeServer server;
        QVERIFY(server.listen());
        ApiClient api;
        QVERIFY(api.setServerUrl(server.address()));
        api.setToken("token");
        // Each route is sent the lines of its good answer, no form's body:
        // they leave without rows.
        api.setDoorKept(false);
        int checked = 0;
        for (const Route &route : AnswerRoutes::all()) {
            // Routes that are not read as JSON, or that declare no field, have nothing that could
            // be broken.
            if (!route.shape || route.fields.isEmpty())
                continue;
            const QJsonValue good = goodAnswer(route);
            const Field &first = route.fields.constFirst();
            // One breakage per route is enough here, since walk tries all of them on the reader;
            // this test is about whether the client uses it. For a field that is not optional, the
            // first breakage is the missing key.
            const QJsonValue broken
                = withValue(good, first.key, breakagesOf(first).constFirst().value);
            // The same broken answer once short and once long, as the client reads the two in
            // different places and both have to go by the declaration.
            for (const bool large : { false, true }) {
                QJsonValue answer = broken;
                if (large && answer.isObject()) {
                    // Past the size read on the reader thread.
                    QJsonObject padded = answer.toObject();
                    // The padding alone is as long as the limit, so the whole text is past it.
                    // Nobody declares the key, which is harmless for the verdict. An answer that
                    // is a list cannot be padded this way and is sent unchanged.
                    padded.insert(QStringLiteral("padding"),
                        QString(int(ApiClient::ReadAsideBytes), QLatin1Char('x')));
                    answer = padded;
                }
                // Set before the request goes out, with the answer of this round.
                server.on(route.method, concrete(route), FakeResponse::json(answer));
                std::optional<ApiResult> got;
                const QJsonObject sent = sentFor(good);
                if (route.method == "GET")
                    api.request(route.method, concrete(route), QJsonObject(), this,
                        [&got](const ApiResult &result) { got = result; });
                else
                    api.request(route.method, concrete(route), sent, this,
                        [&got](const ApiResult &result) { got = result; });
                QVERIFY(TestSupport::waitUntil([&got] { return got.has_value(); }));
                // Where the first field may be unknown, the read may succeed without it; for any
                // other field a good result means that the client did not use the declaration.
                const bool unknownAllowed = first.unknown;
                QVERIFY2(!got->ok || unknownAllowed, qPrintable(routeName(route)));
                ++checked;
            }
        }
        // Two answers are counted for each route, so this asks for more than 50 routes and keeps
        // the loop from passing on a short or empty table.
        QVERIFY(checked > 100);

        server.on("GET", QStringLiteral("/api/v1/no-such-route"),
            FakeResponse::json(QJsonObject { { "id", "x-1" } }));
        std::optional<ApiResult> got;
        // Has to stand before the request that causes the warning. Qt Test fails the test if the
        // message never comes, so the line also checks its text, in which the path is given
        // without the query that is sent.
        QTest::ignoreMessage(QtWarningMsg,
            "No declaration of the answer of GET /api/v1/no-such-route: the answer is not used");
        api.request("GET", QStringLiteral("/api/v1/no-such-route?page=2"), QJsonObject(), this,
            [&got](const ApiResult &result) { got = result; });
        QVERIFY(TestSupport::waitUntil([&got] { return got.has_value(); }));
        QVERIFY(!got->ok);
        // The call is remembered as well as warned of, under the method and the path without its
        // query.
        QVERIFY(
            AnswerRoutes::undeclaredCalls().contains(QStringLiteral("GET /api/v1/no-such-route")));
    }
};

// Runs the class with a QCoreApplication: the network and the waits need an event loop, but no
// window is opened. The moc file below is included because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestAnswerRoutes)
#include "tst_answerroutes.moc"
