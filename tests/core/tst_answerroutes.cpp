#include "AnswerRoutes.h"
#include "ApiClient.h"
#include "FakeServer.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTest>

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

// A value each kind takes.
QJsonValue goodValue(const Field &field)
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
        return QJsonArray { QJsonObject() };
    case Kind::Price:
        return QStringLiteral("150.0000");
    case Kind::Measure:
        return QStringLiteral("0.000");
    case Kind::Date:
        return QStringLiteral("2026-03-02");
    case Kind::Code:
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
    }
    return QJsonValue();
}

// `value` placed at `path[at..]` under `into`; "*" is the one element of a list.
QJsonValue placed(
    const QJsonValue &into, const QList<QByteArray> &path, qsizetype at, const QJsonValue &value)
{
    if (at == path.size())
        return value;
    const QByteArray &step = path.at(at);
    if (step == "*") {
        QJsonArray entries = into.isArray() ? into.toArray() : QJsonArray();
        if (entries.isEmpty())
            entries.append(QJsonObject());
        entries.replace(0, placed(entries.at(0), path, at + 1, value));
        return entries;
    }
    QJsonObject record = into.isObject() ? into.toObject() : QJsonObject();
    const QString key = QString::fromLatin1(step);
    if (at + 1 == path.size() && value.isUndefined()) {
        record.remove(key);
        return record;
    }
    const QJsonValue inner = record.value(key);
    record.insert(key, placed(inner, path, at + 1, value));
    return record;
}

QJsonValue withValue(const QJsonValue &answer, const QByteArray &key, const QJsonValue &value)
{
    return placed(answer, key.split('.'), 0, value);
}

// An answer of the route's shape in which every field has a good value.
QJsonValue goodAnswer(const Route &route)
{
    QJsonValue answer;
    switch (*route.shape) {
    case AnswerReader::Shape::Object:
        answer = QJsonObject();
        break;
    case AnswerReader::Shape::List:
        answer = QJsonArray { QJsonObject() };
        break;
    case AnswerReader::Shape::Envelope:
        answer = QJsonObject { { "items", QJsonArray { QJsonObject() } }, { "total", 1 } };
        break;
    }
    // Lists and records first, so that the fields under them land in them.
    for (const bool containers : { true, false }) {
        for (const Field &field : route.fields) {
            const bool container = field.kind == Kind::Record || field.kind == Kind::Records;
            if (container != containers)
                continue;
            if (container && AnswerReader::hasFields(answer, { Field { field.key, field.kind } }))
                continue;
            answer = withValue(answer, field.key, goodValue(field));
        }
    }
    return answer;
}

// The request body a calculation was sent with: as many lines as it answers.
QJsonObject sentFor(const QJsonValue &answer)
{
    const QJsonValue lines = answer.toObject().value(QLatin1String("lines"));
    return lines.isArray() ? QJsonObject { { "lines", lines } } : QJsonObject();
}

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
    QList<Breakage> list;
    if (!field.optional) {
        list.append({ QStringLiteral("missing"), QJsonValue(QJsonValue::Undefined) });
        list.append({ QStringLiteral("null"), QJsonValue(QJsonValue::Null) });
    }
    // Of another JSON kind: a figure or a code written as a number, a number
    // written as text, a list for a record.
    switch (field.kind) {
    case Kind::Count:
    case Kind::Integer:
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
        list.append({ QStringLiteral("record"), QJsonObject() });
        break;
    case Kind::Texts:
        list.append({ QStringLiteral("text"), QStringLiteral("abc") });
        list.append({ QStringLiteral("a number in it"), QJsonArray { 12345 } });
        break;
    case Kind::Labels:
        list.append({ QStringLiteral("list"), QJsonArray() });
        list.append({ QStringLiteral("a label as a number"), QJsonObject { { "LOW", 3 } } });
        break;
    case Kind::TextOrNumber:
        list.append({ QStringLiteral("list"), QJsonArray() });
        list.append({ QStringLiteral("record"), QJsonObject() });
        break;
    case Kind::Counts:
        list.append({ QStringLiteral("list"), QJsonArray() });
        list.append({ QStringLiteral("a count below zero"), QJsonObject { { "cat-1", -1 } } });
        list.append({ QStringLiteral("a count as text"), QJsonObject { { "cat-1", "3" } } });
        break;
    default:
        list.append({ QStringLiteral("number"), 12345 });
        break;
    }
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
    return list;
}

// Whether `route` declares a field under `key`.
bool hasInner(const Route &route, const QByteArray &key)
{
    return std::any_of(route.fields.cbegin(), route.fields.cend(),
        [&key](const Field &field) { return field.key.startsWith(key + '.'); });
}

// Records that go on as they came, each with why: the client reads nothing
// of them itself.
const QMap<QString, QString> &handedOnWhole()
{
    static const QMap<QString, QString> keys {};
    return keys;
}

// `answer` with a key nobody declared in each record of it that declares
// its keys; `at` is the path of `answer` in the route's answer.
QJsonValue withUndeclared(const Route &route, const QJsonValue &answer, const QByteArray &at)
{
    const QByteArray prefix = at.isEmpty() ? QByteArray() : at + '.';
    if (answer.isArray()) {
        QJsonArray entries = answer.toArray();
        for (qsizetype i = 0; i < entries.size(); ++i)
            entries.replace(i, withUndeclared(route, entries.at(i), prefix + '*'));
        return entries;
    }
    if (!answer.isObject())
        return answer;
    if (!at.isEmpty() && !hasInner(route, at))
        return answer;
    QJsonObject record = answer.toObject();
    for (auto it = record.begin(); it != record.end(); ++it)
        *it = withUndeclared(route, *it, prefix + it.key().toLatin1());
    record.insert(QStringLiteral("undeclared_note"), QStringLiteral("nobody reads this"));
    return record;
}

QString routeName(const Route &route)
{
    return QString::fromLatin1(route.method + ' ' + route.path);
}

// The route's path with a segment for each "{}".
QString concrete(const Route &route)
{
    QString path = QString::fromLatin1(route.path);
    path.replace(QLatin1String("{}..."), QLatin1String("x-1"));
    path.replace(QLatin1String("{}"), QLatin1String("x-1"));
    return path;
}

// Whether the route records: checks, calculations, previews and look-ups
// are told by the client's one table of queries.
bool isWrite(const Route &route)
{
    return ApiResult::effectOf(route.method, concrete(route)) == ApiResult::Effect::Records;
}

// The routes read as JSON whose answer holds nothing the client shows as a
// figure, decides by, totals or sends back, each with why. Every other such
// route declares its fields.
const QMap<QString, QString> &withoutFields()
{
    static const QMap<QString, QString> routes {};
    return routes;
}

} // namespace

class TestAnswerRoutes : public QObject
{
    Q_OBJECT

private slots:
    void everyRouteOnce()
    {
        QSet<QString> seen;
        for (const Route &route : AnswerRoutes::all()) {
            QVERIFY2(!seen.contains(routeName(route)), qPrintable(routeName(route)));
            seen.insert(routeName(route));
            QVERIFY2(route.path.startsWith("/api/v1/"), qPrintable(routeName(route)));
            QCOMPARE(AnswerRoutes::find(route.method, concrete(route)), &route);
        }
    }

    // A route read as JSON declares the fields the client takes from it,
    // unless the one table above says why it takes none.
    void everyReadRouteHasFields()
    {
        QStringList bare;
        for (const Route &route : AnswerRoutes::all()) {
            if (route.shape && route.fields.isEmpty()
                && !withoutFields().contains(routeName(route)))
                bare.append(routeName(route));
        }
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1String(", "))));
        for (auto it = withoutFields().cbegin(); it != withoutFields().cend(); ++it) {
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
            const QJsonValue padded = withUndeclared(route, answer, {});
            QVERIFY(padded != answer);
            const ApiResult result
                = AnswerRoutes::read(&route, answered(padded, isWrite(route)), sentFor(answer));
            QVERIFY2(result.ok,
                qPrintable(routeName(route) + QLatin1String(": ")
                    + QString::fromUtf8(QJsonDocument::fromVariant(padded.toVariant())
                                            .toJson(QJsonDocument::Compact))));
            QCOMPARE(result.data, answer);
            QVERIFY(result.raw.isEmpty());
        }
    }

    // Every record and list of records an answer holds declares the keys
    // read from it: it is cut to them. Only what is handed on whole, as it
    // came, declares none, each with why.
    void everyRecordDeclaresItsKeys()
    {
        QStringList bare;
        for (const Route &route : AnswerRoutes::all()) {
            for (const Field &field : route.fields) {
                const bool container = field.kind == Kind::Record || field.kind == Kind::Records
                    || field.kind == Kind::Fx;
                if (!container || hasInner(route, field.key))
                    continue;
                const QString name
                    = routeName(route) + QLatin1Char(' ') + QString::fromLatin1(field.key);
                if (!handedOnWhole().contains(QString::fromLatin1(field.key)))
                    bare.append(name);
            }
        }
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1String(", "))));
    }

    void walk_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QJsonValue>("value");
        const AnswerRoutes::Routes &routes = AnswerRoutes::all();
        for (qsizetype r = 0; r < routes.size(); ++r) {
            const Route &route = routes.at(r);
            if (!route.shape)
                continue;
            for (const Field &field : route.fields) {
                for (const Breakage &breakage : breakagesOf(field)) {
                    const QByteArray name = (routeName(route) + QLatin1Char(' ')
                        + QString::fromLatin1(field.key) + QLatin1String(": ") + breakage.name)
                                                .toUtf8();
                    QTest::newRow(name.constData()) << int(r) << field.key << breakage.value;
                }
            }
        }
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
        const QJsonValue broken = withValue(good, key, value);
        const bool write = isWrite(declared);
        const ApiResult result
            = AnswerRoutes::read(&declared, answered(broken, write), sentFor(good));
        const bool unknownAllowed = std::any_of(declared.fields.cbegin(), declared.fields.cend(),
            [&](const Field &field) { return field.key == key && field.unknown; });
        if (result.ok) {
            QVERIFY2(unknownAllowed, "a broken answer was taken");
            QCOMPARE(result.data, withValue(good, key, QJsonValue(QJsonValue::Undefined)));
            return;
        }
        QVERIFY(result.uncertain);
        if (write) {
            QCOMPARE(result.message, ApiResult::answerUnreadableMessage());
        } else {
            // A read says what was wrong, and that a retry would not mend it.
            QVERIFY2(result.message.startsWith(QStringLiteral("Sunucunun yanıt")),
                qPrintable(result.message));
            QVERIFY2(result.message.endsWith(AnswerRoutes::unusableSentence(QString())),
                qPrintable(result.message));
        }
    }

    // Two fields that disagree fail the read, and so does a calculation that
    // does not price every line it was sent.
    void agreements_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QJsonObject>("sent");
        const QJsonArray two { QJsonObject { { "product_id", "p-1" } },
            QJsonObject { { "product_id", "p-2" } } };
        const AnswerRoutes::Routes &routes = AnswerRoutes::all();
        for (qsizetype r = 0; r < routes.size(); ++r) {
            const Route &route = routes.at(r);
            const QJsonValue good = route.shape ? goodAnswer(route) : QJsonValue();
            for (const AnswerRoutes::Agreement &agreement : route.agreements) {
                const QString name = routeName(route) + QLatin1String(": ");
                if (agreement.holds == AnswerRoutes::Agree::currencyOfSnapshot) {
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
                    QTest::newRow(qPrintable(name + QLatin1String("one line of two")))
                        << int(r) << good << QJsonObject { { "lines", two } };
                    QTest::newRow(qPrintable(name + QLatin1String("a line without its price")))
                        << int(r)
                        << withValue(good, "lines.*.unit_price_net", QJsonValue(QJsonValue::Null))
                        << sentFor(good);
                    QTest::newRow(qPrintable(name + QLatin1String("no lines")))
                        << int(r) << withValue(good, "lines", QJsonValue(QJsonValue::Undefined))
                        << sentFor(good);
                } else {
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
        const ApiResult result
            = AnswerRoutes::read(&declared, answered(answer, isWrite(declared)), sent);
        QVERIFY(!result.ok);
        QVERIFY(result.uncertain);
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
        int checked = 0;
        for (const Route &route : AnswerRoutes::all()) {
            if (!route.shape || route.fields.isEmpty())
                continue;
            const QJsonValue good = goodAnswer(route);
            const Field &first = route.fields.constFirst();
            const QJsonValue broken
                = withValue(good, first.key, breakagesOf(first).constFirst().value);
            for (const bool large : { false, true }) {
                QJsonValue answer = broken;
                if (large && answer.isObject()) {
                    // Past the size read on the reader thread.
                    QJsonObject padded = answer.toObject();
                    padded.insert(QStringLiteral("padding"),
                        QString(int(ApiClient::ReadAsideBytes), QLatin1Char('x')));
                    answer = padded;
                }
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
                const bool unknownAllowed = first.unknown;
                QVERIFY2(!got->ok || unknownAllowed, qPrintable(routeName(route)));
                ++checked;
            }
        }
        QVERIFY(checked > 100);

        server.on("GET", QStringLiteral("/api/v1/no-such-route"),
            FakeResponse::json(QJsonObject { { "id", "x-1" } }));
        std::optional<ApiResult> got;
        QTest::ignoreMessage(QtWarningMsg,
            "No declaration of the answer of GET /api/v1/no-such-route: the answer is not used");
        api.request("GET", QStringLiteral("/api/v1/no-such-route?page=2"), QJsonObject(), this,
            [&got](const ApiResult &result) { got = result; });
        QVERIFY(TestSupport::waitUntil([&got] { return got.has_value(); }));
        QVERIFY(!got->ok);
        QVERIFY(
            AnswerRoutes::undeclaredCalls().contains(QStringLiteral("GET /api/v1/no-such-route")));
    }
};

QTEST_GUILESS_MAIN(TestAnswerRoutes)
#include "tst_answerroutes.moc"
