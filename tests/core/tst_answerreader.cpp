#include "AnswerReader.h"

#include <QJsonDocument>
#include <QTest>

using AnswerReader::Shape;

Q_DECLARE_METATYPE(AnswerReader::Shape)

namespace {

const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");

QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue();
}

ApiResult success(const QJsonValue &data)
{
    ApiResult result;
    result.ok = true;
    result.status = 200;
    result.data = data;
    return result;
}

} // namespace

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
};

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
    QTest::newRow("envelope without total") << json(R"({"items":[]})") << Shape::Envelope << true;
    QTest::newRow("string items") << json(R"({"items":"abc","total":1})") << Shape::Envelope
                                  << false;
    QTest::newRow("object items") << json(R"({"items":{"id":"a"}})") << Shape::Envelope << false;
    QTest::newRow("null items") << json(R"({"items":null})") << Shape::Envelope << false;
    QTest::newRow("no items") << json(R"({"total":3})") << Shape::Envelope << false;
    QTest::newRow("array as envelope") << json(R"([{"id":"a"}])") << Shape::Envelope << false;
}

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
    QCOMPARE(AnswerReader::object(data).has_value(), data.isObject());
    QCOMPARE(AnswerReader::list(data).has_value(), data.isArray());
    if (shape == Shape::Envelope)
        QCOMPARE(AnswerReader::envelope(data).has_value(), fits);
}

void TestAnswerReader::wrongShapeIsUncertainFailure()
{
    // A write answered 201 with a body that is no record may have been saved.
    ApiResult created = success(json("[]"));
    created.status = 201;
    created.message = QStringLiteral("Kaydedildi.");
    const ApiResult checked = AnswerReader::checked(created, Shape::Object);
    QVERIFY(!checked.ok);
    QVERIFY(checked.uncertain);
    QCOMPARE(checked.status, 201);
    QCOMPARE(checked.message, kGeneric);

    bool called = false;
    const auto callback = AnswerReader::expecting(Shape::Envelope, [&](const ApiResult &result) {
        called = true;
        QVERIFY(!result.ok);
        QCOMPARE(result.message, kGeneric);
    });
    callback(success(json(R"({"items":"x"})")));
    QVERIFY(called);
}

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

void TestAnswerReader::envelope_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");

    QTest::newRow("whole page") << json(R"({"items":[{},{}],"total":42})") << 2 << 42;
    QTest::newRow("missing total counts the rows")
        << json(R"({"items":[{},{},{},{},{}]})") << 5 << 5;
    QTest::newRow("null total counts the rows")
        << json(R"({"items":[{},{}],"total":null})") << 2 << 2;
    QTest::newRow("text total counts the rows") << json(R"({"items":[{}],"total":"9"})") << 1 << 1;
    QTest::newRow("total below the rows") << json(R"({"items":[{},{},{}],"total":1})") << 3 << 3;
    QTest::newRow("null and text rows left out")
        << json(R"({"items":[null,{"id":"a"},"b",3,[],{"id":"c"}],"total":2})") << 2 << 2;
    QTest::newRow("null row of a longer list")
        << json(R"({"items":[{"id":"a"},null,{"id":"b"}],"total":30})") << 2 << 29;
    QTest::newRow("empty") << json(R"({"items":[],"total":0})") << 0 << 0;
}

void TestAnswerReader::envelope()
{
    QFETCH(QJsonValue, data);
    QFETCH(int, rows);
    QFETCH(int, total);

    const std::optional<ListEnvelope> page = AnswerReader::envelope(data);
    QVERIFY(page.has_value());
    QCOMPARE(page->items.size(), rows);
    for (const QJsonValue &row : page->items)
        QVERIFY(row.isObject());
    QCOMPARE(page->total, total);
}

void TestAnswerReader::decimal_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("valid");

    QTest::newRow("amount") << QJsonValue(QStringLiteral("12.50")) << true;
    QTest::newRow("whole") << QJsonValue(QStringLiteral("3")) << true;
    QTest::newRow("negative") << QJsonValue(QStringLiteral("-0.125")) << true;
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
    QTest::newRow("Arabic-Indic digits") << QJsonValue(QStringLiteral("\u0661\u0662")) << false;
}

void TestAnswerReader::decimal()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, valid);

    const std::optional<QString> text = AnswerReader::decimal(value);
    QCOMPARE(text.has_value(), valid);
    if (valid)
        QCOMPARE(*text, value.toString());
}

QTEST_GUILESS_MAIN(TestAnswerReader)
#include "tst_answerreader.moc"
