/*
 * Tests how AnswerReader judges the JSON body of a server's answer before the client uses it.
 * Results are built by hand, so no server takes part. The earlier tests go through functions that
 * turn an unusable success into a failure with a sentence for the user. The later ones work on
 * FieldTree, which checks, cuts and converts an answer by declared paths such as "lines.*.price".
 * Most slots fetch their rows from a table of the same name, and the tests that resize the global
 * thread pool put it back when they end.
 */
#include "AnswerReader.h"

#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>

using AnswerReader::Fields;
using AnswerReader::Kind;
using AnswerReader::Shape;

// Test columns hold their values as QVariant, so types used in addColumn and QFETCH have to be
// declared to the meta-type system. The macro specialises a Qt template and therefore stands at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(AnswerReader::Shape)
Q_DECLARE_METATYPE(AnswerReader::Kind)
Q_DECLARE_METATYPE(AnswerReader::Fields)

namespace {

// What a read says of an answer that is not of the shape it needs.
const QString kGeneric
    = AnswerReader::unusableSentence(QStringLiteral("Sunucunun yanıtı beklenen biçimde değil."));
// What a write says when its answer cannot be used: the answer could not be read, and the
// operation may have been saved. It differs from kGeneric so that a user does not simply repeat a
// write that was carried out.
const QString kUnknown = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");

// Gives the value an answer would carry for a JSON text. Text that does not parse to an array or
// an object ends as null without an error, so a slip in a table's literal shows up as a null row.
// Plain texts and numbers are therefore written as QJsonValue in the tables.
QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue();
}

// A successful answer as the network layer would hand it on. The message and the uncertain flag
// keep their defaults, which the tests rely on when they expect an empty message and a certain
// result. Tests of a write change the status to 201 afterwards.
ApiResult success(const QJsonValue &data)
{
    ApiResult result;
    result.ok = true;
    result.status = 200;
    result.data = data;
    return result;
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot with a partner ending in
// _data runs once for each row of that table, and one without a partner runs once. A new test has
// to be declared here as well as defined below, or it is not run.
class TestAnswerReader : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
    void wrongShapeIsUncertainFailure();
    void failuresPassUnchanged();
    void envelope_data();
    void envelope();
    void decimal_data();
    void decimal();
    void kinds_data();
    void kinds();
    void written_data();
    void written();
    void writtenFailuresPassUnchanged();
    // A preview and a write are judged by the same records, so the rows are shared. What differs
    // is the sentence expected when a record is refused: kGeneric for checkedFields, kUnknown for
    // written.
    void checkedFields_data() { written_data(); }
    void checkedFields();
    void checkedFieldsFailuresPassUnchanged();
    void checkedRows_data();
    void checkedRows();
    void longListIsJudgedWhole_data();
    void longListIsJudgedWhole();
    void cutKeepsOnlyWhatIsDeclared_data();
    void cutKeepsOnlyWhatIsDeclared();
    void longListIsCutWhole_data();
    void longListIsCutWhole();
    void entriesTakenAsWhole_data();
    void entriesTakenAsWhole();
    void firstBreakNamesThePlace_data();
    void firstBreakNamesThePlace();
    void figureText_data();
    void figureText();
    void takenForms_data();
    void takenForms();
    void takenWhereEntriesAreParsed();
    void breaksNameWhatIsLackingInOrder();
};

// The shape is judged by the outer form alone: empty objects and lists fit, and the entries of a
// list are not looked at. A null fits neither an object nor, as items, an envelope.
void TestAnswerReader::shapes_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("fits");

    QTest::newRow("object as object") << json(R"({"id":"a"})") << Shape::Object << true;
    QTest::newRow("empty object as object") << json("{}") << Shape::Object << true;
    QTest::newRow("array as object") << json("[]") << Shape::Object << false;
    QTest::newRow("null as object") << QJsonValue() << Shape::Object << false;
    QTest::newRow("array as list") << json(R"([{"id":"a"}])") << Shape::List << true;
    QTest::newRow("empty array as list") << json("[]") << Shape::List << true;
    QTest::newRow("object as list") << json(R"({"items":[]})") << Shape::List << false;
    QTest::newRow("envelope") << json(R"({"items":[],"total":0})") << Shape::Envelope << true;
    // The total is no part of the shape, because envelope() counts the rows where it is missing.
    // The items are: without them there is nothing to show, as the row with just a total expects.
    QTest::newRow("envelope without total") << json(R"({"items":[]})") << Shape::Envelope << true;
    QTest::newRow("string items") << json(R"({"items":"abc","total":1})") << Shape::Envelope
                                  << false;
    QTest::newRow("object items") << json(R"({"items":{"id":"a"}})") << Shape::Envelope << false;
    QTest::newRow("null items") << json(R"({"items":null})") << Shape::Envelope << false;
    QTest::newRow("no items") << json(R"({"total":3})") << Shape::Envelope << false;
    QTest::newRow("array as envelope") << json(R"([{"id":"a"}])") << Shape::Envelope << false;
}

// Asks the same question of the plain test, of the function that turns a misfit into a failure,
// and of the readers that return an optional. They have to agree, since callers use one or the
// other.
void TestAnswerReader::shapes()
{
    QFETCH(QJsonValue, data);
    QFETCH(Shape, shape);
    QFETCH(bool, fits);

    QCOMPARE(AnswerReader::fits(data, shape), fits);
    const ApiResult checked = AnswerReader::checked(success(data), shape);
    QCOMPARE(checked.ok, fits);
    QCOMPARE(checked.uncertain, !fits);
    QCOMPARE(checked.message, fits ? QString() : kGeneric);
    // These two readers go by the JSON type and not by the shape of the row. An array asked for as
    // an envelope does not fit, yet list() still returns it.
    QCOMPARE(AnswerReader::object(data).has_value(), data.isObject());
    QCOMPARE(AnswerReader::list(data).has_value(), data.isArray());
    // The expectation in fits answers for the row's own shape, so it can be compared with
    // envelope() in envelope rows alone. The row "array as list" fits, for example, but is no
    // envelope.
    if (shape == Shape::Envelope)
        QCOMPARE(AnswerReader::envelope(data, 20).has_value(), fits);
}

void TestAnswerReader::wrongShapeIsUncertainFailure()
{
    // A write answered 201 with a body that is no record may have been saved.
    ApiResult created = success(json("[]"));
    created.status = 201;
    // The message of the success is set so that the comparison below proves it is replaced. Left
    // in place, it would tell the user "saved" over an answer that could not be read.
    created.message = QStringLiteral("Kaydedildi.");
    const ApiResult checked = AnswerReader::checked(created, Shape::Object);
    QVERIFY(!checked.ok);
    QVERIFY(checked.uncertain);
    QCOMPARE(checked.status, 201);
    QCOMPARE(checked.message, kGeneric);

    // The checks inside the callback count for nothing if it is not called, so the call itself is
    // recorded and verified. A check that fails in there leaves the lambda and not the test
    // function.
    bool called = false;
    const auto callback = AnswerReader::expecting(Shape::Envelope, [&](const ApiResult &result) {
        called = true;
        QVERIFY(!result.ok);
        QCOMPARE(result.message, kGeneric);
    });
    callback(success(json(R"({"items":"x"})")));
    QVERIFY(called);
}

// The body is an object where a list is asked for, which would be a misfit in a success. A failure
// is not judged by its shape: the server's own sentence stays, and the result stays certain, so a
// plain 404 is not told as something that may have happened.
void TestAnswerReader::failuresPassUnchanged()
{
    ApiResult notFound;
    notFound.status = 404;
    notFound.data = json(R"({"error":{"message":"Kaynak bulunamadı."}})");
    notFound.message = QStringLiteral("Kaynak bulunamadı.");
    const ApiResult checked = AnswerReader::checked(notFound, Shape::List);
    QVERIFY(!checked.ok);
    QVERIFY(!checked.uncertain);
    QCOMPARE(checked.message, notFound.message);
}

// The column sent is 0 while the page holds all the records that came, and otherwise the number of
// records that came. The total expected is the server's figure less the entries that are no
// records, but not below the number of records.
void TestAnswerReader::envelope_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("sent");

    QTest::newRow("whole page") << json(R"({"items":[{},{}],"total":42})") << 20 << 2 << 42 << 0;
    QTest::newRow("missing total counts the rows")
        << json(R"({"items":[{},{},{},{},{}]})") << 20 << 5 << 5 << 0;
    QTest::newRow("null total counts the rows")
        << json(R"({"items":[{},{}],"total":null})") << 20 << 2 << 2 << 0;
    QTest::newRow("text total counts the rows")
        << json(R"({"items":[{}],"total":"9"})") << 20 << 1 << 1 << 0;
    // The server says 1 but three rows came. A total below the rows would make a pager hide rows
    // it has, so the count of the rows wins.
    QTest::newRow("total below the rows")
        << json(R"({"items":[{},{},{}],"total":1})") << 20 << 3 << 3 << 0;
    // Two of the six entries are records. Taking the four others off the stated total of 2 would
    // go below zero, so the total stays at the 2 records there are.
    QTest::newRow("null and text rows left out")
        << json(R"({"items":[null,{"id":"a"},"b",3,[],{"id":"c"}],"total":2})") << 20 << 2 << 2
        << 0;
    // One of the three entries is null. It is taken off the stated total as well, 30 - 1 = 29, so
    // that the pager does not count a row that cannot be shown.
    QTest::newRow("null row of a longer list")
        << json(R"({"items":[{"id":"a"},null,{"id":"b"}],"total":30})") << 20 << 2 << 29 << 0;
    QTest::newRow("empty") << json(R"({"items":[],"total":0})") << 20 << 0 << 0 << 0;

    // A server that ignores the page size: the page asked for is kept, and
    // what came is told.
    QTest::newRow("more than the page")
        << json(R"({"items":[{"id":"a"},{"id":"b"},{"id":"c"},{"id":"d"}],"total":4})") << 2 << 2
        << 4 << 4;
    // The server has 9 records and sent the 2 asked for. Nothing was left out of what came, so
    // sent stays 0 although the total is larger than the page.
    QTest::newRow("exactly the page") << json(R"({"items":[{},{}],"total":9})") << 2 << 2 << 9 << 0;
    // Five entries came, of which a, c and d are records. The page of 2 keeps a and c, the total
    // falls from 5 to 3, and sent is 3. The null and the text do not use up a place on the page.
    QTest::newRow("rows that are no records neither kept nor sent")
        << json(R"({"items":[null,{"id":"a"},"b",{"id":"c"},{"id":"d"}],"total":5})") << 2 << 2 << 3
        << 3;
    // Both corrections meet here: five records came, so the total of 1 is raised to 5, and since
    // just 2 of them are kept, sent is 5 too.
    QTest::newRow("records beyond the page count in a short total")
        << json(R"({"items":[{},{},{},{},{}],"total":1})") << 2 << 2 << 5 << 5;
    // A page size of 0 sets no limit, so nothing is left out and sent is 0.
    QTest::newRow("no page size keeps every record")
        << json(R"({"items":[{},{},{},{},{}],"total":5})") << 0 << 5 << 5 << 0;
}

// Checks the page as a struct and then as a JSON object, which has to carry the same rows, total
// and sent count for code that reads by key.
void TestAnswerReader::envelope()
{
    QFETCH(QJsonValue, data);
    QFETCH(int, pageSize);
    QFETCH(int, rows);
    QFETCH(int, total);
    QFETCH(int, sent);

    const std::optional<ListEnvelope> page = AnswerReader::envelope(data, pageSize);
    QVERIFY(page.has_value());
    QCOMPARE(page->items.size(), rows);
    for (const QJsonValue &row : page->items)
        QVERIFY(row.isObject());
    QCOMPARE(page->total, total);
    QCOMPARE(page->sent, sent);
    // The page is the first records, in their order.
    const QJsonArray records = AnswerReader::records(data.toObject().value("items").toArray());
    for (qsizetype i = 0; i < page->items.size(); ++i)
        QCOMPARE(page->items.at(i), records.at(i));

    const std::optional<QJsonObject> whole = AnswerReader::envelopeObject(data, pageSize);
    QVERIFY(whole.has_value());
    QCOMPARE(whole->value("items").toArray(), page->items);
    QCOMPARE(whole->value("total").toInt(), total);
    // The page's pager says what came, also as 0 over a page that said more.
    QVERIFY(whole->value(AnswerReader::SentKey).isDouble());
    // toInt() gives 0 for a missing key too, so this comparison alone would pass without the key.
    // The check for a number above closes that gap for the rows that expect 0.
    QCOMPARE(whole->value(AnswerReader::SentKey).toInt(), sent);
}

// The form accepted is an optional minus, digits, and a point with digits on both sides of it.
// JSON numbers are refused even where they look harmless, because a parsed fraction is a binary
// figure and no longer the text the server wrote.
void TestAnswerReader::decimal_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("valid");

    QTest::newRow("amount") << QJsonValue(QStringLiteral("12.50")) << true;
    QTest::newRow("whole") << QJsonValue(QStringLiteral("3")) << true;
    QTest::newRow("negative") << QJsonValue(QStringLiteral("-0.125")) << true;
    // More digits than a double can hold. The value passes because it is checked as text and not
    // converted to a number on the way.
    QTest::newRow("long") << QJsonValue(QStringLiteral("123456789012345678901234.000001")) << true;
    QTest::newRow("number") << QJsonValue(12.5) << false;
    QTest::newRow("null") << QJsonValue() << false;
    QTest::newRow("object") << json(R"({"value":"1"})") << false;
    QTest::newRow("empty") << QJsonValue(QString()) << false;
    QTest::newRow("comma") << QJsonValue(QStringLiteral("12,50")) << false;
    QTest::newRow("group separator") << QJsonValue(QStringLiteral("1.234.567")) << false;
    QTest::newRow("exponent") << QJsonValue(QStringLiteral("1e3")) << false;
    QTest::newRow("bare point") << QJsonValue(QStringLiteral("5.")) << false;
    QTest::newRow("leading point") << QJsonValue(QStringLiteral(".5")) << false;
    QTest::newRow("sign only") << QJsonValue(QStringLiteral("-")) << false;
    QTest::newRow("spaces") << QJsonValue(QStringLiteral(" 1")) << false;
    QTest::newRow("NaN") << QJsonValue(QStringLiteral("NaN")) << false;
    // These are the digits 1 and 2 in another script. Unicode counts them as digits and
    // QChar::isDigit() accepts them, so a check built on it would let them through; digits here
    // mean 0 to 9.
    QTest::newRow("Arabic-Indic digits") << QJsonValue(QStringLiteral("\u0661\u0662")) << false;
}

void TestAnswerReader::decimal()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, valid);

    const std::optional<QString> text = AnswerReader::decimal(value);
    QCOMPARE(text.has_value(), valid);
    // The text has to come back character for character: "12.50" keeps its last zero, which a trip
    // through a number would lose.
    if (valid)
        QCOMPARE(*text, value.toString());
}

// The kinds a read decides by: whole numbers within what the client keeps
// them in, rates above zero, and a currency record whose rate can price.
void TestAnswerReader::kinds_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("fits");

    // One table serves both kinds, as they differ just below zero: -1 is an Integer but no Count.
    // The bounds are those of a 32-bit int, so 2147483647 fits and 2147483648 does not. Doubles
    // hold these whole numbers exactly, so the rows at the edge are not blurred by rounding.
    const struct
    {
        const char *name;
        double number;
        bool integer;
        bool count;
    } numbers[] = {
        { "zero", 0, true, true },
        { "revision", 3, true, true },
        { "largest int", 2147483647.0, true, true },
        { "past the largest int", 2147483648.0, false, false },
        { "1e20", 1e20, false, false },
        { "below zero", -1, true, false },
        { "least int", -2147483648.0, true, false },
        { "below the least int", -2147483649.0, false, false },
        { "fraction", 2.5, false, false },
    };
    for (const auto &number : numbers) {
        QTest::addRow("integer: %s", number.name)
            << QJsonValue(number.number) << Kind::Integer << number.integer;
        QTest::addRow("count: %s", number.name)
            << QJsonValue(number.number) << Kind::Count << number.count;
    }
    QTest::newRow("count: null") << QJsonValue() << Kind::Count << false;
    QTest::newRow("count: text") << QJsonValue(QStringLiteral("3")) << Kind::Count << false;

    // A rate is a decimal text with a value above zero. "0.0000" and "-0" are well-formed decimals
    // and still fail, because a price cannot be divided by them. The number 36.42 fails for its
    // type, not for its value.
    QTest::newRow("rate") << QJsonValue(QStringLiteral("36.4215")) << Kind::Rate << true;
    QTest::newRow("rate: small") << QJsonValue(QStringLiteral("0.0001")) << Kind::Rate << true;
    QTest::newRow("rate: zero") << QJsonValue(QStringLiteral("0")) << Kind::Rate << false;
    QTest::newRow("rate: zeros") << QJsonValue(QStringLiteral("0.0000")) << Kind::Rate << false;
    QTest::newRow("rate: negative") << QJsonValue(QStringLiteral("-36.42")) << Kind::Rate << false;
    QTest::newRow("rate: negative zero") << QJsonValue(QStringLiteral("-0")) << Kind::Rate << false;
    QTest::newRow("rate: number") << QJsonValue(36.42) << Kind::Rate << false;
    QTest::newRow("rate: null") << QJsonValue() << Kind::Rate << false;

    // Records a price can be worked out from. A foreign currency needs its rate, lira does without
    // one, and the original lines may be missing. An empty record passes too, as it names neither
    // a currency nor a rate.
    const char *const records[][2] = {
        { "foreign",
            R"({"currency":"USD","rate":"36.0000","original_lines":[{"unit_price_net":"425.0000"}]})" },
        { "foreign without its lines", R"({"currency":"EUR","rate":"37.5890"})" },
        { "lira", R"({"currency":"TRY"})" },
        { "lira at its rate", R"({"currency":"TRY","rate":"1"})" },
        { "pound", R"({"currency":"GBP","rate":"45.1200"})" },
        { "empty", R"({})" },
    };
    for (const auto &record : records)
        QTest::addRow("fx: %s", record[0]) << json(record[1]) << Kind::Fx << true;
    // Each record breaks one rule of the currency record. The rate of lira may be missing, but a
    // list in its place still fails. An empty record passes above, while one with a null currency,
    // or with a rate and no currency, is refused here.
    const char *const wrong[][2] = {
        { "rate null", R"({"currency":"USD","rate":null})" },
        { "rate missing", R"({"currency":"USD"})" },
        { "rate zero", R"({"currency":"USD","rate":"0"})" },
        { "rate negative", R"({"currency":"USD","rate":"-36.0000"})" },
        { "rate a number", R"({"currency":"USD","rate":36})" },
        { "currency a number", R"({"currency":840,"rate":"36.0000"})" },
        { "lira rate a list", R"({"currency":"TRY","rate":[]})" },
        { "line without its price", R"({"currency":"USD","rate":"36","original_lines":[{}]})" },
        { "line price null",
            R"({"currency":"USD","rate":"36","original_lines":[{"unit_price_net":null}]})" },
        { "lines an object", R"({"currency":"USD","rate":"36","original_lines":{}})" },
        { "a list", R"([])" },
        // A record that does not name a currency the client knows.
        { "null currency", R"({"currency":null,"rate":null})" },
        { "null currency at a rate", R"({"currency":null,"rate":"36.0000"})" },
        { "no currency at a rate", R"({"rate":"36.0000","original_lines":[]})" },
        { "empty currency", R"({"currency":"","rate":"36.0000"})" },
        { "unknown currency", R"({"currency":"CHF","rate":"36.0000"})" },
        { "currency in small letters", R"({"currency":"usd","rate":"36.0000"})" },
    };
    for (const auto &record : wrong)
        QTest::addRow("fx: %s", record[0]) << json(record[1]) << Kind::Fx << false;
    QTest::newRow("fx: text") << QJsonValue(QStringLiteral("USD")) << Kind::Fx << false;

    // Codes are compared letter for letter. Small letters, a leading space and the everyday "TL"
    // are refused rather than corrected, so code further on can compare with the four codes
    // directly.
    for (const char *code : { "TRY", "USD", "EUR", "GBP" })
        QTest::addRow("currency: %s", code)
            << QJsonValue(QLatin1String(code)) << Kind::Currency << true;
    for (const char *code : { "CHF", "", "usd", "TL", " USD" })
        QTest::addRow("currency: '%s'", code)
            << QJsonValue(QLatin1String(code)) << Kind::Currency << false;
    QTest::newRow("currency: null") << QJsonValue() << Kind::Currency << false;
    QTest::newRow("currency: number") << QJsonValue(949) << Kind::Currency << false;

    // A quantity is above zero, below 1000000000000000 and has at most three decimals. A percent
    // runs from 0 to 100 with at most four. So "0.0001" is a percent but no quantity, "150" a
    // quantity but no percent, and "12.5001" has one decimal too many for a quantity. Leading
    // zeros do not count against the length, as the row with twenty of them shows.
    const struct
    {
        const char *text;
        bool quantity;
        bool percent;
    } decimals[] = {
        { "0", false, true },
        { "-0", false, true },
        { "0.000", false, true },
        { "0.001", true, true },
        { "0.0001", false, true },
        { "2", true, true },
        { "-2", false, false },
        { "-0.5", false, false },
        { "12.5000", true, true },
        // Zeros after the last digit add no decimal.
        { "12.50000", true, true },
        { "12.5001", false, true },
        { "12.345678", false, false },
        { "100", true, true },
        { "100.0000", true, true },
        { "100.00001", false, false },
        { "100.0001", false, false },
        { "150", true, false },
        { "999999999999999.999", true, false },
        { "1000000000000000", false, false },
        { "000000000000000000001", true, true },
        { "1e2", false, false },
        { "1,5", false, false },
        { "", false, false },
    };
    for (const auto &decimal : decimals) {
        QTest::addRow("quantity: '%s'", decimal.text)
            << QJsonValue(QLatin1String(decimal.text)) << Kind::Quantity << decimal.quantity;
        QTest::addRow("percent: '%s'", decimal.text)
            << QJsonValue(QLatin1String(decimal.text)) << Kind::Percent << decimal.percent;
    }
    // The texts "2" and "15" pass as these kinds, the same values as JSON numbers do not: figures
    // have to arrive as text.
    QTest::newRow("quantity: number") << QJsonValue(2) << Kind::Quantity << false;
    QTest::newRow("percent: number") << QJsonValue(15) << Kind::Percent << false;
}

void TestAnswerReader::kinds()
{
    QFETCH(QJsonValue, value);
    QFETCH(Kind, kind);
    QFETCH(bool, fits);

    QCOMPARE(AnswerReader::isKind(value, kind), fits);
    // A record read by the field: an optional field may be missing or null,
    // where it is there it has its kind.
    const QJsonObject record { { QStringLiteral("field"), value } };
    QCOMPARE(AnswerReader::hasFields(record, { { "field", kind } }), fits);
    // Making the field optional changes the verdict for null alone. "count: null" fails as a
    // required field and passes as an optional one, while "count: text" fails both ways.
    QCOMPARE(AnswerReader::hasFields(record, { { "field", kind, true } }), fits || value.isNull());
}

// Rows are judged by one of three field lists: a flat record, one with a record inside it, and one
// with a list of records. The expected value shown tells whether the record may be used as it
// came.
void TestAnswerReader::written_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<bool>("shown");

    // The third member of a field makes it optional, so unit_cost_net may be missing or null, but
    // a number in it still fails. A Decimal may be below zero, which the balance of "-3" relies
    // on; the stricter kinds such as Price and Quantity refuse that.
    const Fields movement { { "id", Kind::Id }, { "movement_type", Kind::Text },
        { "balance_after", Kind::Decimal }, { "unit_cost_net", Kind::Decimal, true } };
    QTest::newRow("record with its kinds")
        << json(R"({"id":"m-1","movement_type":"RECEIPT","balance_after":"12.500"})") << movement
        << true;
    QTest::newRow("optional field null")
        << json(R"({"id":"m-1","movement_type":"ISSUE","balance_after":"-3","unit_cost_net":null})")
        << movement << true;
    QTest::newRow("optional field of another kind")
        << json(R"({"id":"m-1","movement_type":"ISSUE","balance_after":"3","unit_cost_net":2.5})")
        << movement << false;
    QTest::newRow("figure as a number")
        << json(R"({"id":"m-1","movement_type":"RECEIPT","balance_after":12345})") << movement
        << false;
    QTest::newRow("figure with a comma")
        << json(R"({"id":"m-1","movement_type":"RECEIPT","balance_after":"12,5"})") << movement
        << false;
    QTest::newRow("code as a number")
        << json(R"({"id":"m-1","movement_type":1,"balance_after":"1"})") << movement << false;
    QTest::newRow("id as a number")
        << json(R"({"id":7,"movement_type":"RECEIPT","balance_after":"1"})") << movement << false;
    // An id is a text with something in it. An empty one would pass as a text, but no later
    // request could name the record by it.
    QTest::newRow("empty id") << json(R"({"id":"","movement_type":"RECEIPT","balance_after":"1"})")
                              << movement << false;
    QTest::newRow("required field missing")
        << json(R"({"id":"m-1","balance_after":"1"})") << movement << false;
    QTest::newRow("required field null")
        << json(R"({"id":"m-1","movement_type":null,"balance_after":"1"})") << movement << false;
    // A record of more keys than the fields is searched field by field, one
    // of fewer walked key by key: the same judgement either way.
    QTest::newRow("required field missing among other keys")
        << json(R"({"id":"m-1","balance_after":"1","a":1,"b":2,"c":3})") << movement << false;
    // Five keys stand against four declared fields. Keys nobody declared do not fail a record, so
    // a server may add fields without breaking the client.
    QTest::newRow("record with its kinds among other keys")
        << json(R"({"id":"m-1","movement_type":"X","balance_after":"1","a":1,"b":2})") << movement
        << true;
    QTest::newRow("field of another kind beside an unasked one")
        << json(R"({"id":"m-1","movement_type":"X","balance_after":1})") << movement << false;
    QTest::newRow("array for the record") << json(R"([{"id":"m-1"}])") << movement << false;
    // With no fields asked the answer still has to be an object, which keeps a list from passing
    // as a record.
    QTest::newRow("any object when nothing is asked") << json("{}") << Fields() << true;
    QTest::newRow("no object when nothing is asked") << json("[]") << Fields() << false;

    // A dotted path leads into a nested record. The line is declared by itself as a required
    // Record as well, so an answer without it fails.
    const Fields entry { { "revision", Kind::Integer }, { "line", Kind::Record },
        { "line.product_id", Kind::Id }, { "line.counted_quantity", Kind::Decimal, true } };
    QTest::newRow("nested record")
        << json(R"({"revision":4,"line":{"product_id":"p-1","counted_quantity":null}})") << entry
        << true;
    QTest::newRow("nested field of another kind")
        << json(R"({"revision":4,"line":{"product_id":"p-1","counted_quantity":5}})") << entry
        << false;
    QTest::newRow("nested record missing") << json(R"({"revision":4})") << entry << false;
    QTest::newRow("whole number with a fraction")
        << json(R"({"revision":4.5,"line":{"product_id":"p-1"}})") << entry << false;
    QTest::newRow("whole number as text")
        << json(R"({"revision":"4","line":{"product_id":"p-1"}})") << entry << false;

    // The star stands for the elements of the list. An empty list has no element that could lack
    // its product_id and passes, whereas the list itself is required. Because lines is declared as
    // Records, an element that is no object fails the answer.
    const Fields document { { "lines", Kind::Records }, { "lines.*.product_id", Kind::Id },
        { "is_active", Kind::Flag, true } };
    QTest::newRow("every element of a list")
        << json(R"({"lines":[{"product_id":"a"},{"product_id":"b"}],"is_active":false})")
        << document << true;
    QTest::newRow("empty list") << json(R"({"lines":[]})") << document << true;
    QTest::newRow("one element of another kind")
        << json(R"({"lines":[{"product_id":"a"},{"product_id":2}]})") << document << false;
    QTest::newRow("element that is no record")
        << json(R"({"lines":[{"product_id":"a"},"b"]})") << document << false;
    QTest::newRow("list as an object")
        << json(R"({"lines":{"product_id":"a"}})") << document << false;
    // The text "false" is not read as a flag. Converted loosely, a text that is not empty could
    // count as true and turn the meaning around.
    QTest::newRow("flag as text") << json(R"({"lines":[],"is_active":"false"})") << document
                                  << false;
}

// Gives each record to written() as the body of a 201. A record that lacks its fields turns the
// success into an uncertain failure, but the status stays 201, so it can still be seen that the
// server accepted the write.
void TestAnswerReader::written()
{
    QFETCH(QJsonValue, data);
    QFETCH(Fields, fields);
    QFETCH(bool, shown);

    ApiResult created = success(data);
    created.status = 201;
    const ApiResult result = AnswerReader::written(created, fields);
    QCOMPARE(result.ok, shown);
    // Not shown, the write is held: it was carried out or may have been.
    QCOMPARE(result.uncertain, !shown);
    QCOMPARE(result.message, shown ? QString() : kUnknown);
    QCOMPARE(result.status, 201);
    // hasFields() takes an object, so rows with an array are left to the checks above. For the
    // others it has to reach the same verdict as written().
    if (data.isObject())
        QCOMPARE(AnswerReader::hasFields(data.toObject(), fields), shown);
}

// Three failures reach written(): a refusal by the server, a request that was not sent, and a
// success that an earlier check had already turned into a failure. The first two keep their
// sentence and just the third is given another.
void TestAnswerReader::writtenFailuresPassUnchanged()
{
    ApiResult refused;
    refused.status = 422;
    refused.message = QStringLiteral("Miktar geçersiz.");
    const ApiResult kept = AnswerReader::written(refused, { { "id", Kind::Id } });
    QVERIFY(!kept.ok);
    QVERIFY(!kept.uncertain);
    QCOMPARE(kept.message, refused.message);

    // A request that never left says so.
    ApiResult lost;
    lost.status = 0;
    lost.uncertain = true;
    lost.message = QStringLiteral("Sunucuya bağlanılamadı.");
    QCOMPARE(AnswerReader::written(lost).message, lost.message);

    // A success whose body could not be read, turned into a failure by the
    // reader of shapes, tells that the write may have been done.
    ApiResult shaped = AnswerReader::checked(success(json("[]")), Shape::Object);
    QCOMPARE(shaped.message, kGeneric);
    // The lost request and this result are both uncertain failures when they arrive. What sets
    // them apart is the status, 0 against the 200 kept by checked(), and the message. For this one
    // the generic sentence would hide that the server had already answered the write with a
    // success.
    const ApiResult held = AnswerReader::written(shaped);
    QVERIFY(!held.ok);
    QVERIFY(held.uncertain);
    QCOMPARE(held.message, kUnknown);
}

// An answer that writes nothing (a preview, a calculation) is used only with
// the fields it shows; otherwise it is a failure with the generic sentence.
void TestAnswerReader::checkedFields()
{
    QFETCH(QJsonValue, data);
    QFETCH(Fields, fields);
    QFETCH(bool, shown);

    const ApiResult result = AnswerReader::checked(success(data), fields);
    QCOMPARE(result.ok, shown);
    QCOMPARE(result.message, shown ? QString() : kGeneric);
    QCOMPARE(result.status, 200);
    // The body stays in the result even when it is refused, so that the caller can still look at
    // what came.
    QCOMPARE(result.data, data);
}

// The error body has no id, so judging it by the fields would replace the server's sentence. The
// data is compared too, because the list of fields inside it has to survive for whoever shows the
// error at its place.
void TestAnswerReader::checkedFieldsFailuresPassUnchanged()
{
    ApiResult refused;
    refused.status = 422;
    refused.data = json(R"({"error":{"message":"Tutar geçersiz.","fields":["body.amount"]}})");
    refused.message = QStringLiteral("Tutar geçersiz.");
    const ApiResult kept = AnswerReader::checked(refused, Fields { { "id", Kind::Id } });
    QVERIFY(!kept.ok);
    QVERIFY(!kept.uncertain);
    QCOMPARE(kept.message, refused.message);
    QCOMPARE(kept.data, refused.data);
}

// The limit is the number of records kept, with 0 for no limit. It decides which records are
// judged at all, so the same wrong record can fail one row of this table and be passed over in
// another.
void TestAnswerReader::checkedRows_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("used");

    // The two raw strings are joined into one JSON text. The second record has no price_version,
    // which is allowed because the field is optional.
    const char *good = R"({"items":[{"id":"p-1","name":"Vida","price_version":2},)"
                       R"({"id":"p-2","name":"Pul"}],"total":2})";
    QTest::newRow("every record with its kinds") << json(good) << Shape::Envelope << 0 << true;
    QTest::newRow("a field missing where it may")
        << json(R"({"items":[{"id":"p-1","price_version":null}],"total":1})") << Shape::Envelope
        << 0 << true;
    QTest::newRow("a name as a number")
        << json(R"({"items":[{"id":"p-1","name":12345}],"total":1})") << Shape::Envelope << 0
        << false;
    QTest::newRow("a version as a text, second record")
        << json(R"({"items":[{"id":"p-1"},{"id":"p-2","price_version":"2"}],"total":2})")
        << Shape::Envelope << 0 << false;
    QTest::newRow("an id missing")
        << json(R"({"items":[{"name":"Vida"}],"total":1})") << Shape::Envelope << 0 << false;
    QTest::newRow("entries that are no records are left out")
        << json(R"({"items":[7,"x",null,{"id":"p-1"}],"total":4})") << Shape::Envelope << 0 << true;
    // With a limit of 1 just p-1 is kept. The name of p-2 is a number, but that record will not be
    // shown, so it does not cost the user the page.
    QTest::newRow("a record past the page kept is not looked at")
        << json(R"({"items":[{"id":"p-1"},{"id":"p-2","name":1}],"total":2})") << Shape::Envelope
        << 1 << true;
    // The entry 3 is no record and does not count towards the limit of 1. The first record is
    // therefore p-1, whose name is a number, and the list fails. If the limit counted entries, the
    // wrong record would slip past.
    QTest::newRow("a record of the page kept is looked at")
        << json(R"({"items":[3,{"id":"p-1","name":1},{"id":"p-2"}],"total":3})") << Shape::Envelope
        << 1 << false;
    QTest::newRow("a bare list of records")
        << json(R"([{"id":"r-1"},{"id":"r-2"}])") << Shape::List << 0 << true;
    QTest::newRow("a bare list with a wrong record")
        << json(R"([{"id":"r-1"},{"id":2}])") << Shape::List << 0 << false;
    QTest::newRow("a list where a page is asked")
        << json(R"([{"id":"r-1"}])") << Shape::Envelope << 0 << false;
    QTest::newRow("items not a list")
        << json(R"({"items":{"id":"p-1"},"total":1})") << Shape::Envelope << 0 << false;
}

// A list is used only when the records it keeps carry their fields with
// their kinds; otherwise it is a failure with the generic sentence.
void TestAnswerReader::checkedRows()
{
    QFETCH(QJsonValue, data);
    QFETCH(Shape, shape);
    QFETCH(int, limit);
    QFETCH(bool, used);

    // The paths start at the row and not at the answer, "id" rather than "items.*.id". That lets
    // one list of fields serve a bare list and an envelope alike.
    const Fields fields { { "id", Kind::Id }, { "name", Kind::Text, true },
        { "price_version", Kind::Integer, true } };
    const ApiResult result = AnswerReader::checkedRows(success(data), shape, fields, limit);
    QCOMPARE(result.ok, used);
    QCOMPARE(result.uncertain, !used);
    QCOMPARE(result.message, used ? QString() : kGeneric);
    // The list is judged but not changed: entries that are no records and rows past the limit are
    // still in the data. Dropping them is the work of envelope() and records().
    QCOMPARE(result.data, data);

    // A failure is told as it came.
    ApiResult failed;
    // The same body that was just judged comes back inside a failure. In the rows where it is
    // whole the result has to stay a failure, and in the others the message must not become the
    // generic one.
    failed.status = 503;
    failed.uncertain = true;
    failed.data = data;
    failed.message = QStringLiteral("Bakımda.");
    const ApiResult kept = AnswerReader::checkedRows(failed, shape, fields, limit);
    QVERIFY(!kept.ok);
    QCOMPARE(kept.message, failed.message);
}

// A list of thousands of rows is walked in parts side by side: one broken
// row anywhere in it, in any part, fails the whole answer; none passes it.
void TestAnswerReader::longListIsJudgedWhole_data()
{
    // The column broken is the index of the bad row, counted from 0: 19999 is the last of 20000,
    // and -1 matches no row. The first, a middle and the last row are tried so that a part left
    // out at either end would show, and 100 rows stand for a short list.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("broken");
    QTest::addColumn<int>("threads");
    for (const int threads : { 1, 4 }) {
        const QByteArray pool = " (" + QByteArray::number(threads) + " threads)";
        QTest::newRow("all whole" + pool) << 20000 << -1 << threads;
        QTest::newRow("first row broken" + pool) << 20000 << 0 << threads;
        QTest::newRow("a middle row broken" + pool) << 20000 << 9999 << threads;
        QTest::newRow("last row broken" + pool) << 20000 << 19999 << threads;
        QTest::newRow("short list, last row broken" + pool) << 100 << 99 << threads;
    }
}

void TestAnswerReader::longListIsJudgedWhole()
{
    QFETCH(int, rows);
    QFETCH(int, broken);
    QFETCH(int, threads);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    // The pool belongs to the whole process, so a changed size would reach the tests that follow.
    // A failed QCOMPARE returns from the function at once, hence a guard and not a line at the
    // end.
    const auto restore = qScopeGuard([pool, before] { pool->setMaxThreadCount(before); });

    QJsonArray items;
    for (int row = 0; row < rows; ++row) {
        // The broken row has the price "-1", a good decimal but below zero, so it fails for its
        // kind alone. The rows carry a list of their own, which takes the walk one level deeper
        // inside the parts.
        items.append(QJsonObject { { "id", QStringLiteral("p-%1").arg(row) },
            { "price", row == broken ? QStringLiteral("-1") : QStringLiteral("12.50") },
            { "lines", QJsonArray { QJsonObject { { "quantity", "1" } } } } });
    }
    const QJsonObject answer { { "items", items } };
    const AnswerReader::Fields fields { { "items.*.id", AnswerReader::Kind::Id },
        { "items.*.price", AnswerReader::Kind::Price },
        { "items.*.lines.*.quantity", AnswerReader::Kind::Quantity } };
    QCOMPARE(AnswerReader::FieldTree(fields).holds(answer), broken < 0);
}

// An answer goes on with the declared keys only: what nobody declared is
// left out at every depth, a key that declares nothing under it keeps all
// it holds, and what is missing stays missing.
void TestAnswerReader::cutKeepsOnlyWhatIsDeclared_data()
{
    // The second column is the answer expected after the cut. A row whose two columns are equal
    // shows something that has to stay.
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QJsonValue>("cut");
    QTest::newRow("a key nobody declared") << json(R"({"id":"q-1","note":"x","total":"5.00"})")
                                           << json(R"({"id":"q-1","total":"5.00"})");
    QTest::newRow("nothing to leave out")
        << json(R"({"id":"q-1","total":"5.00"})") << json(R"({"id":"q-1","total":"5.00"})");
    QTest::newRow("in a nested record")
        << json(R"({"id":"q-1","customer":{"name":"A","tax_number":"1"}})")
        << json(R"({"id":"q-1","customer":{"name":"A"}})");
    QTest::newRow("in every line of a list")
        << json(R"({"id":"q-1","lines":[{"quantity":"1","cost":"3"},{"quantity":"2"}]})")
        << json(R"({"id":"q-1","lines":[{"quantity":"1"},{"quantity":"2"}]})");
    // Nothing is declared below basket, so its content is kept whole, down to the list in b.
    // Compare customer: as soon as customer.name is declared, the keys beside it go.
    QTest::newRow("a record that declares nothing under it")
        << json(R"({"id":"q-1","basket":{"a":1,"b":[2]}})")
        << json(R"({"id":"q-1","basket":{"a":1,"b":[2]}})");
    // The null stays a null, and total, lines and basket are not added. Filling in missing values
    // is done by taken(), not by cut().
    QTest::newRow("what is missing or null")
        << json(R"({"id":"q-1","customer":null})") << json(R"({"id":"q-1","customer":null})");
    QTest::newRow("a bare list") << json(R"([{"id":"a","x":1},{"id":"b"}])")
                                 << json(R"([{"id":"a"},{"id":"b"}])");
}

void TestAnswerReader::cutKeepsOnlyWhatIsDeclared()
{
    QFETCH(QJsonValue, answer);
    QFETCH(QJsonValue, cut);
    // The fields are optional so that a row can give just the part it is about. The records
    // customer and lines are declared besides the paths inside them.
    const Fields record { { "id", Kind::Id, true }, { "total", Kind::Decimal, true },
        { "customer", Kind::Record, true }, { "customer.name", Kind::Text, true },
        { "lines", Kind::Records, true }, { "lines.*.quantity", Kind::Quantity, true },
        { "basket", Kind::Record, true } };
    // A bare list has no key in front of its rows, so its path begins with the star.
    const AnswerReader::FieldTree tree(answer.isArray() ? Fields { { "*.id", Kind::Id } } : record);
    // The answer has to hold first, so that a difference in the comparison below comes from the
    // cutting and not from a row of the table that breaks its fields.
    QVERIFY(tree.holds(answer));
    QCOMPARE(tree.cut(answer), cut);
}

// A list of thousands of rows is cut in parts side by side, and comes out
// whole and in its order.
void TestAnswerReader::longListIsCutWhole_data()
{
    // The same list is cut with one thread and with four. The result has to be the same, so the
    // order of the rows cannot depend on which part is done first.
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("four threads") << 4;
}

void TestAnswerReader::longListIsCutWhole()
{
    QFETCH(int, threads);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    const auto restore = qScopeGuard([pool, before] { pool->setMaxThreadCount(before); });

    QJsonArray items;
    QJsonArray expected;
    for (int row = 0; row < 20000; ++row) {
        const QString id = QStringLiteral("p-%1").arg(row);
        // Some rows have nothing to leave out, so that parts kept as they
        // came and parts cut are put together.
        QJsonObject item { { "id", id } };
        // The rows up to 4999 all have the extra key. After them just the multiples of 7 do: 5005
        // = 7 x 715 has it, 5006 does not. Cut and untouched rows therefore stand next to each
        // other.
        if (row < 5000 || row % 7 == 0)
            item.insert(QStringLiteral("secret"), row);
        items.append(item);
        expected.append(QJsonObject { { "id", id } });
    }
    const AnswerReader::FieldTree tree({ { "items.*.id", Kind::Id } });
    // The key extra is declared nowhere and goes as well, so the cut is checked at the top of the
    // answer and inside its rows. Arrays compare element by element, so a row out of place fails
    // here.
    QCOMPARE(tree.cut(QJsonObject { { "items", items }, { "extra", 1 } }),
        QJsonValue(QJsonObject { { "items", expected } }));
}

// The entries of a list taken where they are parsed are judged and cut as
// the whole answer is, row by row, whatever keys each row has: a row of as
// many keys as the one before but other ones is read for its own keys.
void TestAnswerReader::entriesTakenAsWhole_data()
{
    // Where holds is false the cut is left as a null, since the test then compares with the rows
    // as they came.
    QTest::addColumn<QJsonValue>("rows");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<QJsonValue>("cut");
    QTest::newRow("rows of one shape") << json(R"([{"id":"a","x":1},{"id":"b","x":2}])") << true
                                       << json(R"([{"id":"a"},{"id":"b"}])");
    // Both rows have two keys, but the second one is price where the first had x. Read by the
    // layout of the row before, the price would pass as an undeclared key and the "-1" would go
    // unnoticed.
    QTest::newRow("a broken price where the row before had a key nobody declared")
        << json(R"([{"id":"a","x":1},{"id":"b","price":"-1"}])") << false << QJsonValue();
    QTest::newRow("a key nobody declared where the row before had a price")
        << json(R"([{"id":"a","price":"1.00"},{"id":"b","x":"1"}])") << true
        << json(R"([{"id":"a","price":"1.00"},{"id":"b"}])");
    // The second row has two keys like the first, yet no id among them. An equal number of keys
    // must not be taken as a sign that the required ones are there.
    QTest::newRow("the id missing from a row of as many keys")
        << json(R"([{"id":"a","x":1},{"x":1,"y":2}])") << false << QJsonValue();
    QTest::newRow("the id of another kind in a row of the same keys")
        << json(R"([{"id":"a","x":1},{"id":"b","x":1},{"id":7,"x":1}])") << false << QJsonValue();
    // The letter in the key lies outside Latin-1 while the declared names are plain ASCII. Such a
    // key has to be told apart from them and left out like other undeclared ones.
    QTest::newRow("keys not of Latin-1") << json(R"([{"id":"a","ş":1},{"id":"b","ş":2}])") << true
                                         << json(R"([{"id":"a"},{"id":"b"}])");
    // The 5 stays in its place and does not fail the list, because items itself is not declared as
    // Records here. This differs from envelope(), which drops such entries.
    QTest::newRow("entries that are no records") << json(R"([{"id":"a"},5,{"id":"b","x":1}])")
                                                 << true << json(R"([{"id":"a"},5,{"id":"b"}])");
    QTest::newRow("lines in a row")
        << json(R"([{"id":"a","lines":[{"quantity":"1","cost":"3"}]},{"id":"b","x":1}])") << true
        << json(R"([{"id":"a","lines":[{"quantity":"1"}]},{"id":"b"}])");
    QTest::newRow("a broken line in a row")
        << json(R"([{"id":"a","lines":[{"quantity":"-1"}]}])") << false << QJsonValue();
    QTest::newRow("rows of every declared key and more")
        << json(
               R"([{"id":"a","price":"2.00","lines":[],"x":1},{"id":"b","price":"3.00","lines":[]}])")
        << true
        << json(R"([{"id":"a","price":"2.00","lines":[]},{"id":"b","price":"3.00","lines":[]}])");
}

// Compares two ways to one result: judging and cutting the finished answer, and taking the rows by
// themselves before the answer is put together around them.
void TestAnswerReader::entriesTakenAsWhole()
{
    QFETCH(QJsonValue, rows);
    QFETCH(bool, holds);
    QFETCH(QJsonValue, cut);
    const AnswerReader::FieldTree tree({ { "items.*.id", Kind::Id },
        { "items.*.price", Kind::Price, true }, { "items.*.lines", Kind::Records, true },
        { "items.*.lines.*.quantity", Kind::Quantity } });
    const QJsonObject answer { { "items", rows } };
    QCOMPARE(tree.holds(answer), holds);

    // takeEntries() works on the array it is given, so it gets a copy. The rows as they came are
    // needed afterwards for the comparison with a refused list.
    QJsonArray entries = rows.toArray();
    QCOMPARE(tree.takeEntries({ "items", false }, entries), holds);
    // A list that breaks its fields is left as it came, to be judged whole.
    QCOMPARE(QJsonValue(entries), holds ? cut : rows);
    if (holds) {
        QCOMPARE(tree.cut(answer), QJsonValue(QJsonObject { { "items", cut } }));
        // Taken, the list is not walked again.
        const QJsonObject taken { { "items", entries } };
        // The place names the list that was taken already. With it the verdict and the cut have to
        // come out as they do without it, and the rows stay as takeEntries() left them.
        QVERIFY(tree.holds(taken, { "items", false }));
        QCOMPARE(tree.cut(taken, { "items", false }), QJsonValue(taken));
    }
    // A list nothing declares the entries of is not taken.
    QJsonArray others = rows.toArray();
    QVERIFY(!tree.takeEntries({ "others", false }, others));
    QVERIFY(!tree.takeEntries({ QByteArray(), true }, others));
}

// Where an answer first breaks, and how, with the place of the line in it.
void TestAnswerReader::firstBreakNamesThePlace_data()
{
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QByteArray>("path");
    // The reason travels as an int, since its type is not declared for test columns above. -1
    // stands for an answer that does not break.
    QTest::addColumn<int>("why");
    using Why = AnswerReader::Break::Why;
    QTest::newRow("whole") << json(R"({"status":"OPEN","lines":[{"price":"1.00"}]})")
                           << QByteArray() << -1;
    QTest::newRow("missing") << json(R"({"lines":[]})") << QByteArray("status")
                             << int(Why::Missing);
    // A required field that is null is told as missing, not as a wrong value.
    QTest::newRow("null") << json(R"({"status":null,"lines":[]})") << QByteArray("status")
                          << int(Why::Missing);
    // A text that is not among the listed codes has a reason of its own. The number in the next
    // row is no code at all and is told as wrong, so a new code of the server can be told from a
    // broken answer.
    QTest::newRow("unknown code") << json(R"({"status":"ON_HOLD_X","lines":[]})")
                                  << QByteArray("status") << int(Why::UnknownCode);
    QTest::newRow("code of another kind")
        << json(R"({"status":3,"lines":[]})") << QByteArray("status") << int(Why::Wrong);
    // The star of the declared path is replaced by the index of the row, counted from 0, so
    // lines.1.price is the second line. Its undeclared name is no break.
    QTest::newRow("second line's price missing")
        << json(R"({"status":"OPEN","lines":[{"price":"1.00"},{"name":"x"}]})")
        << QByteArray("lines.1.price") << int(Why::Missing);
    QTest::newRow("first line's price below zero")
        << json(R"({"status":"OPEN","lines":[{"price":"-5.00"}]})") << QByteArray("lines.0.price")
        << int(Why::Wrong);
    // The break is told at the list itself. There are no elements to go into, so no path below it
    // is named.
    QTest::newRow("lines not a list")
        << json(R"({"status":"OPEN","lines":"x"})") << QByteArray("lines") << int(Why::Wrong);
}

void TestAnswerReader::firstBreakNamesThePlace()
{
    QFETCH(QJsonValue, answer);
    QFETCH(QByteArray, path);
    QFETCH(int, why);
    // The last member of status lists the codes the client knows. They belong to the field, so a
    // Code elsewhere can have others.
    const AnswerReader::FieldTree tree({ { "status", Kind::Code, false, { "OPEN", "DONE" } },
        { "lines", Kind::Records }, { "lines.*.price", Kind::Price } });
    const std::optional<AnswerReader::Break> broken = tree.firstBreak(answer);
    QCOMPARE(broken.has_value(), why >= 0);
    QCOMPARE(tree.holds(answer), why < 0);
    // A whole answer has no break to look into, and reading an empty optional would be undefined.
    if (!broken)
        return;
    QCOMPARE(broken->path, path);
    QCOMPARE(int(broken->why), why);
    QVERIFY(broken->field);
}

// A figure that may come as a decimal string or as a number is one text,
// written once: never through a binary figure again, never with an exponent.
void TestAnswerReader::figureText_data()
{
    // The answer is kept as JSON text and parsed in the test, so the numbers go through the same
    // parser as a real answer. A C++ literal would already have fixed how the number is held. An
    // empty text stands for no figure.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("a decimal string as it stands") << QByteArray(R"({"v":"12.50"})") << "12.50";
    QTest::newRow("a negative string") << QByteArray(R"({"v":"-3"})") << "-3";
    QTest::newRow("a whole number") << QByteArray(R"({"v":12})") << "12";
    QTest::newRow("a fraction") << QByteArray(R"({"v":12.5})") << "12.5";
    QTest::newRow("a small fraction") << QByteArray(R"({"v":0.0001})") << "0.0001";
    // The shortest usual form of this number has an exponent, which decimal() would refuse. It has
    // to be written out: 1e-7 is a 1 in the seventh decimal.
    QTest::newRow("a tiny fraction, written out") << QByteArray(R"({"v":1e-7})") << "0.0000001";
    QTest::newRow("a large number, written out")
        << QByteArray(R"({"v":1e21})") << "1000000000000000000000";
    // This is 2^53 + 1, the first whole number a double cannot hold. Read as a double it would
    // become 9007199254740992, so the text has to come from the integer the parser keeps.
    QTest::newRow("a whole number past a double's digits")
        << QByteArray(R"({"v":9007199254740993})") << "9007199254740993";
    QTest::newRow("a negative fraction") << QByteArray(R"({"v":-45.25})") << "-45.25";
    // An exponent is accepted in a JSON number, as in the 1e-7 above, but not in a text. Texts
    // follow the rule of decimal(), and nothing is worked out from them.
    QTest::newRow("an exponent in a string") << QByteArray(R"({"v":"1e2"})") << QString();
    QTest::newRow("a comma") << QByteArray(R"({"v":"1,5"})") << QString();
    QTest::newRow("a flag") << QByteArray(R"({"v":true})") << QString();
    QTest::newRow("null") << QByteArray(R"({"v":null})") << QString();
    QTest::newRow("a record") << QByteArray(R"({"v":{}})") << QString();
}

void TestAnswerReader::figureText()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    const QJsonValue value = QJsonDocument::fromJson(answer).object().value(QLatin1String("v"));
    const std::optional<QString> taken = AnswerReader::figureText(value);
    QCOMPARE(taken.has_value(), !text.isEmpty());
    if (taken)
        QCOMPARE(*taken, text);
}

// A value the answer gives in another form is taken as its field takes it,
// before it is checked: a list or a count not given is empty or 0, an empty
// record is none, a number is its text. What is there in its own form stays.
void TestAnswerReader::takenForms_data()
{
    // The middle column is the answer after its values were put into the form of their fields, the
    // last one whether that result then holds. A row can be converted in part and still fail.
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QJsonValue>("taken");
    QTest::addColumn<bool>("holds");
    QTest::newRow("nothing given")
        << json(R"({"id":"w"})") << json(R"({"id":"w","items":[],"visits":{"total":0},"lost":0})")
        << true;
    QTest::newRow("nulls") << json(R"({"id":"w","items":null,"visits":null,"lost":null})")
                           << json(R"({"id":"w","items":[],"visits":{"total":0},"lost":0})")
                           << true;
    // The record is there, so it is kept with its key done, and just the missing count inside it
    // is added as 0.
    QTest::newRow("a record without its count")
        << json(R"({"id":"w","items":[],"visits":{"done":2},"lost":1})")
        << json(R"({"id":"w","items":[],"visits":{"done":2,"total":0},"lost":1})") << true;
    QTest::newRow("given, as they are")
        << json(R"({"id":"w","items":[{"a":1}],"visits":{"total":3},"lost":2})")
        << json(R"({"id":"w","items":[{"a":1}],"visits":{"total":3},"lost":2})") << true;
    // The empty delivery is removed. Left in place it would fail, since delivery.no is required
    // wherever there is a delivery.
    QTest::newRow("an empty record is none")
        << json(R"({"id":"w","delivery":{}})")
        << json(R"({"id":"w","items":[],"visits":{"total":0},"lost":0})") << true;
    QTest::newRow("a record with a key is one")
        << json(R"({"id":"w","delivery":{"no":"T-1"}})")
        << json(R"({"id":"w","delivery":{"no":"T-1"},"items":[],"visits":{"total":0},"lost":0})")
        << true;
    // One key is enough to make the record count as given, so it stays and fails for its missing
    // number. The undeclared note is still there, because taking does not cut.
    QTest::newRow("a record that lacks what it must have")
        << json(R"({"id":"w","delivery":{"note":"x"}})")
        << json(R"({"id":"w","delivery":{"note":"x"},"items":[],"visits":{"total":0},"lost":0})")
        << false;
    // The numbers become the texts "12.5" and "7", and "3.00" is left alone with its zeros. The
    // other keys are filled in as in the rows above.
    QTest::newRow("figures as numbers, in every row")
        << json(R"({"id":"w","rows":[{"sum":12.5},{"sum":"3.00"},{"sum":7}]})")
        << json(
               R"({"id":"w","rows":[{"sum":"12.5"},{"sum":"3.00"},{"sum":"7"}],"items":[],"visits":{"total":0},"lost":0})")
        << true;
    // What is there and of another kind is not made good: it is judged.
    QTest::newRow("a list that is no list")
        << json(R"({"id":"w","items":"none"})")
        << json(R"({"id":"w","items":"none","visits":{"total":0},"lost":0})") << false;
    // The conversion goes one way. A number is turned into text for a figure field, but a text is
    // not turned into a number for a count.
    QTest::newRow("a count as text")
        << json(R"({"id":"w","lost":"2"})")
        << json(R"({"id":"w","lost":"2","items":[],"visits":{"total":0}})") << false;
    QTest::newRow("a figure as a flag")
        << json(R"({"id":"w","rows":[{"sum":true}]})")
        << json(R"({"id":"w","rows":[{"sum":true}],"items":[],"visits":{"total":0},"lost":0})")
        << false;
}

namespace {

// The fields that takenForms() reads its table by, built once on the first call. The record visits
// is filled in when it is missing, and visits.total then sets the 0 inside it, which is how an
// answer with neither ends with a total. The list rows is not declared by itself, so unlike items
// it is not added when it is missing.
const Fields &takingFields()
{
    static const Fields fields { { "id", Kind::Id },
        AnswerReader::emptyWhenMissing("items", Kind::List),
        AnswerReader::emptyWhenMissing("visits", Kind::Record),
        AnswerReader::counted("visits.total"), AnswerReader::counted("lost"),
        AnswerReader::noneWhenEmpty("delivery"), { "delivery.no", Kind::Id },
        { "rows.*.sum", Kind::Decimal, true, {}, false, AnswerReader::Taken::TextOfNumber } };
    return fields;
}

} // namespace

void TestAnswerReader::takenForms()
{
    QFETCH(QJsonValue, answer);
    QFETCH(QJsonValue, taken);
    QFETCH(bool, holds);
    const AnswerReader::FieldTree tree(takingFields());
    const QJsonValue made = tree.taken(answer);
    // Objects compare by their keys and values whatever the order they were written in, so the
    // literals in the table may list the added keys at the end.
    QCOMPARE(made, taken);
    QCOMPARE(tree.holds(made), holds);
    // Taken once, the answer is taken as it is.
    QCOMPARE(tree.taken(made), made);
    // A tree that takes nothing gives the answer back as it came.
    QCOMPARE(AnswerReader::FieldTree({ { "id", Kind::Id } }).taken(answer), answer);
}

// The rows of a long list taken where they are parsed are taken as the
// whole answer takes them, and not walked again afterwards.
void TestAnswerReader::takenWhereEntriesAreParsed()
{
    // The fields cover both conversions a row can need: a count that is set to 0 and a number that
    // becomes its text.
    const AnswerReader::FieldTree tree(
        { { "items.*.id", Kind::Id }, AnswerReader::counted("items.*.visits"),
            { "items.*.sum", Kind::Decimal, true, {}, true, AnswerReader::Taken::TextOfNumber } });
    // The first row needs both conversions, the second has its values in their own form already.
    // The second therefore shows that 3 is not reset and "1.0" is not rewritten.
    const QJsonArray rows
        = json(R"([{"id":"a","sum":2.5},{"id":"b","visits":3,"sum":"1.0"}])").toArray();
    const QJsonValue expected
        = json(R"([{"id":"a","sum":"2.5","visits":0},{"id":"b","visits":3,"sum":"1.0"}])");
    QJsonArray entries = rows;
    QVERIFY(tree.takeEntries({ "items", false }, entries));
    QCOMPARE(QJsonValue(entries), expected);
    const QJsonObject whole { { "items", rows } };
    // The long way round: the whole answer is first taken and then cut. It has to end with the
    // same rows as the single call above.
    QCOMPARE(tree.cut(tree.taken(whole)), QJsonValue(QJsonObject { { "items", expected } }));
    const JsonParts::ListPlace place { "items", false };
    const QJsonObject parsed { { "items", entries } };
    // Given the place, taken() has to leave the list as it is, since its rows were converted when
    // they were parsed.
    QCOMPARE(tree.taken(parsed, &place), QJsonValue(parsed));
}

// A record that lacks several fields is told by every one it lacks, in the
// order they are declared, not by the first of its keys as they sort.
void TestAnswerReader::breaksNameWhatIsLackingInOrder()
{
    // The fields are declared in an order that differs from the alphabet, in which billable_lines
    // would come first and work_no last. QJsonObject sorts its keys, so the order expected below
    // can come from the declaration alone. The revision is given and does not appear among the
    // breaks.
    const AnswerReader::FieldTree tree({ { "work_no", Kind::Text }, { "revision", Kind::Count },
        { "billable_lines", Kind::Count }, { "id", Kind::Id } });
    const QList<AnswerReader::Break> breaks = tree.breaks(json(R"({"revision":2})"));
    QStringList paths;
    for (const AnswerReader::Break &each : breaks) {
        QCOMPARE(each.why, AnswerReader::Break::Why::Missing);
        paths.append(QString::fromLatin1(each.path));
    }
    QCOMPARE(paths, (QStringList { "work_no", "billable_lines", "id" }));
    // A whole record gives no breaks at all. The letter outside Latin-1 is fine in a text, and 0
    // is a valid count and not a missing one.
    QVERIFY(
        tree.breaks(json(R"({"work_no":"İ","revision":1,"billable_lines":0,"id":"x"})")).isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// here because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAnswerReader)
#include "tst_answerreader.moc"
