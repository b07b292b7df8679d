#include "DevFixtures.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevVersions.h"
#include "DevWriteKeys.h"
#include "DevWriteKinds.h"
#include "DevWriteValues.h"
#include "WriteWalk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using namespace WriteWalk;

namespace {

QList<Subject> subjects()
{
    QList<Subject> all;
    for (const auto &area : { settingsSubjects, contactSubjects, inventorySubjects,
             commerceSubjects, catalogSubjects, operationsSubjects })
        all += area();
    return all;
}

// A record of the development fixtures for each list a body's ids name:
// the walk's own records ("c-1", "P-1") stand for records of the client's
// server, which the development server holds under its own ids.
const QHash<QString, QString> &stand()
{
    static const QHash<QString, QString> ids {
        { QStringLiteral("/api/v1/reference-data/units"), QStringLiteral("unit-adet") },
        { QStringLiteral("/api/v1/reference-data/categories"), QStringLiteral("cat-kablo") },
        { QStringLiteral("/api/v1/reference-data/tax-rates"), QStringLiteral("tax-20") },
        { QStringLiteral("/api/v1/reference-data/warehouses"), QStringLiteral("wh-merkez") },
        { QStringLiteral("/api/v1/products"), QStringLiteral("prd-nym-3x25") },
        { QStringLiteral("/api/v1/customers"), QStringLiteral("cus-anadolu") },
        { QStringLiteral("/api/v1/suppliers"), QStringLiteral("sup-anadolu-elektrik") },
        { QStringLiteral("/api/v1/hr/employees"), QStringLiteral("emp-0001") },
        { QStringLiteral("/api/v1/hr/jobs"), QStringLiteral("job-0001") },
        { QStringLiteral("/api/v1/hr/customers"), QStringLiteral("cus-0012") },
        { QStringLiteral("/api/v1/field/employees"),
            QStringLiteral("5c7e9a1b-3d5f-4a6c-8e0a-2b4d6f8a0c01") },
        { QStringLiteral("/api/v1/field/jobs"),
            QStringLiteral("6d8f0b2c-4e6a-4c8e-a0b2-d4f6a8c0e201") },
        { QStringLiteral("/api/v1/quotes"), QStringLiteral("tkl-0042") },
        { QStringLiteral("/api/v1/field/teams"),
            QStringLiteral("3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01") },
        { QStringLiteral("/api/v1/field/vehicles"),
            QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01") },
        { QStringLiteral("/api/v1/field/work-orders"),
            QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501") },
        { QStringLiteral("/api/v1/treasury/accounts"), QStringLiteral("ta-0001") },
        { QStringLiteral("/api/v1/catalogs"), QStringLiteral("cat-noas-2026") },
    };
    return ids;
}

// `value` with each id at a key whose rule names a list (`rules`, as the
// value table writes their keys) in place of the walk's own.
QJsonValue standIn(const QJsonValue &value, const QString &at, const DevWriteValues::Route *route)
{
    if (value.isArray()) {
        QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            items.replace(i, standIn(items.at(i), at, route));
        return items;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    static const QHash<QString, QString> definitions {
        { QStringLiteral("unit_id"), QStringLiteral("/api/v1/reference-data/units") },
        { QStringLiteral("expected_unit_id"), QStringLiteral("/api/v1/reference-data/units") },
        { QStringLiteral("category_id"), QStringLiteral("/api/v1/reference-data/categories") },
        { QStringLiteral("tax_rate_id"), QStringLiteral("/api/v1/reference-data/tax-rates") },
        { QStringLiteral("purchase_tax_rate_id"),
            QStringLiteral("/api/v1/reference-data/tax-rates") },
        { QStringLiteral("sale_tax_rate_id"), QStringLiteral("/api/v1/reference-data/tax-rates") },
    };
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = at.isEmpty() ? it.key() : at + QLatin1Char('.') + it.key();
        const DevWriteValues::Rule *rule = route ? route->ruleOf(key) : nullptr;
        QString list = definitions.value(it.key());
        if (rule && rule->is == DevWriteValues::Is::Record)
            list = rule->lists.value(0);
        if (!list.isEmpty() && it->isString() && !it->toString().isEmpty())
            it.value() = stand().value(list, it->toString());
        else
            it.value() = standIn(it.value(), key, route);
    }
    return object;
}

// `object` (at `at` in a body) without the keys its route never takes: the
// walk's fields stand in for a page's form and may hold keys no page sends,
// which the key table refuses (its own tests hold that).
QJsonObject taken(const QJsonObject &object, const QStringList &keys, const QString &at)
{
    QJsonObject kept;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = at.isEmpty() ? it.key() : at + QLatin1Char('.') + it.key();
        bool opens = false;
        for (const QString &one : keys)
            opens = opens || one.startsWith(key + QLatin1Char('.'));
        const bool line = at == QLatin1String("lines");
        if (line ? !DevWriteKinds::lineKindOf(it.key())
                 : !keys.contains(key) && !opens
                    && !(at.isEmpty() && it.key() == QLatin1String("idempotency_key")))
            continue;
        QJsonValue value = it.value();
        if (opens && value.isObject())
            value = taken(value.toObject(), keys, key);
        if ((opens || key == QLatin1String("lines")) && value.isArray()) {
            QJsonArray items = value.toArray();
            for (qsizetype i = 0; i < items.size(); ++i)
                items.replace(i, taken(items.at(i).toObject(), keys, key));
            value = items;
        }
        kept.insert(it.key(), value);
    }
    return kept;
}

// Whether `body` holds a value at `place` ("lines.0.quantity").
bool holds(const QJsonValue &body, const QString &place)
{
    QJsonValue value = body;
    for (const QString &part : place.split(QLatin1Char('.'))) {
        bool index = false;
        const int number = part.toInt(&index);
        if (index ? !value.isArray() || number >= value.toArray().size()
                  : !value.isObject() || !value.toObject().contains(part))
            return false;
        value = index ? value.toArray().at(number) : value.toObject().value(part);
    }
    return true;
}

// The places a refusal names that `body` holds: values the client sent
// that were refused. A key the body lacks is the page's to give (the walk's
// fields stand in for a form), and is left to the window tests of the pages.
QStringList refusedValues(const FakeResponse &refusal, const QJsonValue &body)
{
    QStringList found;
    const QJsonArray fields = QJsonDocument::fromJson(refusal.body)
                                  .object()
                                  .value(QLatin1String("error"))
                                  .toObject()
                                  .value(QLatin1String("fields"))
                                  .toArray();
    for (const QJsonValue &field : fields) {
        if (holds(body, field.toString()))
            found << field.toString();
    }
    return found;
}

} // namespace

// The client's own bodies, as the walk of the write table makes them
// through the controllers, are taken by the development server's tables:
// every key its route takes, of its kind, with a value its record can mean,
// and the versions it is sent with. The ids of the walk's records stand for
// records of the development fixtures of the same lists.
class TestDevServerClientBodies : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevServerRun> m_run;
    DevFixtures m_fixtures;

private slots:
    void initTestCase()
    {
        // The store as the server holds it once it has read its fixtures.
        m_run = DevServerRun::start();
        QVERIFY(m_run);
        m_fixtures = m_run->server.fixtures();
    }

    void everyBodyOfTheWalkIsTaken_data()
    {
        QTest::addColumn<int>("subject");
        const QList<Subject> all = subjects();
        for (qsizetype i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all.at(i).row)) << int(i);
    }

    void everyBodyOfTheWalkIsTaken()
    {
        QFETCH(int, subject);
        const Subject walk = subjects().at(subject);
        const WriteTable::Row &row = WriteTable::row(walk.row);
        const bool create = row.kind == WriteTable::Kind::Create;
        const bool makes = row.kind == WriteTable::Kind::Keyed && !row.made.isEmpty() && walk.makes;

        // The write as the walk makes it when the server stores it as sent.
        ControllerRig rig;
        Store store;
        store.record = walk.record;
        store.exists = !create && !makes;
        QObject *controller = walk.build(rig, [&store, &walk] { return walk.show(store); });
        QVERIFY(controller);
        if (walk.serve)
            walk.serve(rig, store);
        if (store.exists)
            store.kept.insert(store.revision, store.record);
        rig.serveSignIn();
        QVERIFY(rig.signIn());
        QVERIFY(rig.idle());
        QJsonObject read = walk.record;
        if (store.exists) {
            const QJsonDocument shown = QJsonDocument::fromJson(walk.show(store).body);
            const QJsonObject answer = shown.object();
            read = shown.isArray()         ? shown.array().first().toObject()
                : answer.contains("items") ? answer.value("items").toArray().first().toObject()
                                           : answer;
        }
        const QString path = !walk.path.isEmpty()
            ? walk.path
            : QString(row.path).replace(QStringLiteral("{id}"),
                row.path.contains(QLatin1String("products")) ? QStringLiteral("P-1")
                                                             : QStringLiteral("c-1"));
        const QByteArray method = row.method.split(' ').first();
        rig.server.on(method, path, [&](const FakeRequest &request) {
            if (create || makes) {
                store.record = with(walk.record, walk.mine, at(walk.record, walk.mine));
                store.record.insert("id", "r-1");
                store.record.insert("created_at", stamp(60));
                store.exists = true;
                return FakeResponse::json(walk.answer ? walk.answer(store) : store.record, 201);
            }
            store.record = walk.apply
                ? walk.apply(store.record)
                : with(store.record, walk.mine, at(request.json().toObject(), walk.mine));
            ++store.revision;
            store.kept.insert(store.revision, store.record);
            return walk.answer ? FakeResponse::json(walk.answer(store)) : walk.show(store);
        });
        QVERIFY(rig.logsCleared());
        walk.send(controller, read, walk.personal);
        // What the controller does after its answer is no part of the body.
        rig.idle();

        int written = 0;
        for (const FakeRequest &sent : rig.server.requests()) {
            written += sent.method == method && sent.path == path ? 1 : 0;
            if (sent.method == "GET" || !sent.saysJson())
                continue;
            // The walk's ids in the path and the body stand for records of
            // the development fixtures.
            FakeRequest asked = sent;
            const DevWriteKeys::Rule *rule = DevWriteKeys::ruleOf(sent.method, sent.path);
            QVERIFY2(rule, qPrintable(sent.method + ' ' + sent.path));
            const DevWriteValues::Route *route = DevWriteValues::routeOf(sent.method, sent.path);
            const QJsonObject body
                = standIn(taken(sent.json().toObject(), rule->keys, QString()), QString(), route)
                      .toObject();
            asked.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
            const QString seen = QString::fromLatin1(sent.method) + QLatin1Char(' ') + sent.path
                + QLatin1Char(' ') + QString::fromUtf8(asked.body);
            using Check = bool (*)(const DevFixtures &, const FakeRequest &, FakeResponse *);
            for (const Check check : { Check(&DevWriteKeys::refused),
                     Check(&DevWriteKinds::refused), Check(&DevWriteValues::refused) }) {
                FakeResponse refusal;
                QVERIFY2(
                    !check(m_fixtures, asked, &refusal) || refusedValues(refusal, body).isEmpty(),
                    qPrintable(seen + QStringLiteral(" → ") + QString::fromUtf8(refusal.body)));
            }
        }
        QVERIFY2(written > 0, qPrintable(method + ' ' + path));
    }
};

QTEST_GUILESS_MAIN(TestDevServerClientBodies)
#include "tst_devserverclientbodies.moc"
