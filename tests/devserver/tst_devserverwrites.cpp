#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevWriteRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>

// A write of the development server touches only the record its path
// names: a body that names another record, by "id" or by the key of a
// record the path names, is refused with 422 naming the key and changes
// nothing; a PATCH, PUT or DELETE on no write route changes nothing.
class TestDevServerWrites : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;
    using Route = DevWriteRoutes::Route;

    // A route's path with a record of the store in each brace, and for
    // each brace's key another record of the same kind.
    struct Filled
    {
        QString path;
        // The lists the records of the braces are read from, in order.
        QStringList lists;
        QHash<QString, QString> others;
    };

    // Where the records of a brace are listed when it is not the path
    // before it ("/api/v1/fx/products/{product_id}" names a product of
    // "/api/v1/products"): by that path, with the braces before it filled.
    static QString listOf(DevServerCalls &calls, const QString &before)
    {
        if (before == QLatin1String("/api/v1/fx/products"))
            return QStringLiteral("/api/v1/products");
        if (before == QLatin1String("/api/v1/catalogs/rules"))
            return QStringLiteral("/api/v1/suppliers");
        if (before.startsWith(QLatin1String("/api/v1/catalogs/rules/")))
            return QStringLiteral("/api/v1/catalogs/manufacturers");
        if (before == QLatin1String("/api/v1/catalogs/entries")) {
            // The entries of the first catalog that has two.
            for (const QString &catalog : idsAt(calls, QStringLiteral("/api/v1/catalogs"))) {
                const QString entries = QStringLiteral("/api/v1/catalogs/%1/entries").arg(catalog);
                if (idsAt(calls, entries).size() >= 2)
                    return entries;
            }
        }
        return before;
    }

    // The ids of the rows a list answers, its first hundred.
    static QStringList idsAt(DevServerCalls &calls, const QString &list)
    {
        const QJsonDocument answer = QJsonDocument::fromJson(
            calls.get(list + QStringLiteral("?page=1&page_number=1&page_size=100")).body);
        const QJsonArray rows
            = answer.isArray() ? answer.array() : answer.object().value("items").toArray();
        QStringList ids;
        for (const QJsonValue &row : rows) {
            const QString id = row.toObject().value("id").toString();
            if (!id.isEmpty())
                ids << id;
        }
        return ids;
    }

    // Fills the braces of `parts` from `at` on, after `filled`: each with
    // a record of a list that holds another, trying the records of the
    // braces before it until those after it fill too.
    static bool fill(DevServerCalls &calls, const QStringList &parts, qsizetype at, Filled *filled)
    {
        if (at == parts.size())
            return true;
        const QString part = parts.at(at);
        if (!part.startsWith(QLatin1Char('{'))) {
            Filled next = *filled;
            next.path += QLatin1Char('/') + part;
            if (!fill(calls, parts, at + 1, &next))
                return false;
            *filled = next;
            return true;
        }
        const QString list = listOf(calls, filled->path);
        const QStringList ids = idsAt(calls, list);
        if (ids.size() < 2)
            return false;
        for (const QString &id : ids) {
            Filled next = *filled;
            next.path += QLatin1Char('/') + id;
            next.lists << list;
            const QString key = part.mid(1).chopped(1);
            next.others.insert(key, ids.at(ids.at(0) == id ? 1 : 0));
            if (fill(calls, parts, at + 1, &next)) {
                *filled = next;
                return true;
            }
        }
        return false;
    }

    static std::unique_ptr<DevServerRun> start() { return DevServerRun::start(); }

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

private slots:
    // Every PATCH, PUT and DELETE route of the server, each key by which a
    // body names a record of its path: the body names another record of
    // that kind.
    void aBodyNamingAnotherRecordIsRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key");
        int rows = 0;
        for (const Route &route : DevWriteRoutes::routes()) {
            if (!DevWriteRoutes::routedOnly(route.method))
                continue;
            QStringList keys;
            for (const QString &part : route.path.split(QLatin1Char('/'))) {
                if (part.startsWith(QLatin1Char('{')))
                    keys << part.mid(1).chopped(1);
            }
            if (route.writesLast && !keys.isEmpty())
                keys << QStringLiteral("id");
            for (const QString &key : keys) {
                const QByteArray name
                    = route.method + ' ' + route.path.toUtf8() + ' ' + key.toUtf8();
                QTest::newRow(name.constData()) << route.method << route.path << key;
                ++rows;
            }
        }
        QVERIFY(rows > 20);
    }

    void aBodyNamingAnotherRecordIsRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QString, key);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        Filled filled;
        QVERIFY2(fill(calls, route.split(QLatin1Char('/'), Qt::SkipEmptyParts), 0, &filled),
            "no two records of each brace in the store; say in listOf where they are listed");
        const QString other = filled.others.value(key == QLatin1String("id")
                ? route.section(QLatin1Char('{'), -1).section(QLatin1Char('}'), 0, 0)
                : key);
        QVERIFY(!other.isEmpty());

        // The record and the other one, as their lists and the path show them.
        const auto shown = [&] {
            QList<QByteArray> bodies;
            for (const QString &list : filled.lists)
                bodies
                    << calls.get(list + QStringLiteral("?page=1&page_number=1&page_size=100")).body;
            bodies << calls.get(filled.path).body;
            return bodies;
        };
        const QList<QByteArray> before = shown();
        const Answer answer = calls.send(method, filled.path,
            { { key, other }, { QStringLiteral("idempotency_key"), newKey() } });
        QVERIFY2(answer.status == 422, answer.body.constData());
        QCOMPARE(
            answer.object.value("error").toObject().value("fields").toArray(), QJsonArray { key });
        QVERIFY(!answer.object.value("error").toObject().value("message").toString().isEmpty());
        QCOMPARE(shown(), before);
    }

    // A route that writes a record its braces only find (a catalog rule)
    // or that no brace names (settings): the record keeps its own id
    // whatever id a body carries.
    void aRecordKeepsItsOwnId_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        for (const Route &route : DevWriteRoutes::routes()) {
            if (DevWriteRoutes::routedOnly(route.method)
                && (!route.writesLast || !route.path.contains(QLatin1Char('{'))))
                QTest::newRow(route.path.toUtf8().constData()) << route.method << route.path;
        }
    }

    void aRecordKeepsItsOwnId()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        Filled filled;
        QVERIFY(fill(calls, route.split(QLatin1Char('/'), Qt::SkipEmptyParts), 0, &filled));
        const Answer before = calls.get(filled.path);
        QCOMPARE(before.status, 200);
        const QJsonValue id = before.object.value("id");
        QJsonObject body = before.object;
        body.insert(QStringLiteral("id"), QStringLiteral("baska-bir-kayit"));
        body.insert(QStringLiteral("idempotency_key"), newKey());
        for (const char *version : { "revision", "version" }) {
            if (before.object.contains(QLatin1String(version)))
                body.insert(QStringLiteral("expected_") + QLatin1String(version),
                    before.object.value(QLatin1String(version)));
        }
        const Answer answer = calls.send(method, filled.path, body);
        const Answer after = calls.get(filled.path);
        QVERIFY2(after.object.value("id") == id, after.body.constData());
        QVERIFY2(answer.object.value("id") != QJsonValue(QStringLiteral("baska-bir-kayit")),
            answer.body.constData());
    }

    // A PATCH, PUT or DELETE on a path that no write route names is
    // missing, whatever record it names, and changes nothing.
    void aWriteOnNoRouteIsMissing_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("an employee patched")
            << QByteArray("PATCH") << "/api/v1/hr/employees/emp-0002"
            << "/api/v1/hr/employees/emp-0002";
        QTest::newRow("a customer put") << QByteArray("PUT") << "/api/v1/customers/cus-anadolu"
                                        << "/api/v1/customers/cus-anadolu";
        QTest::newRow("a customer deleted")
            << QByteArray("DELETE") << "/api/v1/customers/cus-anadolu"
            << "/api/v1/customers/cus-anadolu";
    }

    void aWriteOnNoRouteIsMissing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, readBack);
        const auto run = start();
        QVERIFY(run);
        const QByteArray before = run->calls->get(readBack).body;
        QVERIFY(!before.isEmpty());
        const Answer answer = run->calls->send(method, path,
            { { "full_name", "Başka Ad" }, { "name", "Başka Ad" }, { "is_active", false } });
        QVERIFY2(answer.status == 404, answer.body.constData());
        QCOMPARE(run->server.missing(),
            QStringList { QString::fromLatin1(method) + QLatin1Char(' ') + path });
        QCOMPARE(run->calls->get(readBack).body, before);
    }

    // A record made under another, or an action on a record, names the
    // records of its path and no other.
    void aWriteUnderARecordNamesItsRecord_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("readBack");
        QTest::newRow("a packaging of another product")
            << "/api/v1/products/prd-nym-3x25/packagings"
            << QJsonObject { { "product_id", "prd-cat6" }, { "code", "KOLI-9" },
                   { "unit_id", "unit-kutu" }, { "base_quantity", "10" } }
            << "product_id"
            << QStringList { "/api/v1/products/prd-nym-3x25/packagings",
                   "/api/v1/products/prd-cat6/packagings" };
        QTest::newRow("an assignment of another job")
            << "/api/v1/hr/jobs/job-0002/assignments"
            << QJsonObject { { "job_id", "job-0001" }, { "employee_id", "emp-0003" },
                   { "duty", "Usta" }, { "start_date", "2026-03-02" } }
            << "job_id"
            << QStringList { "/api/v1/hr/jobs/job-0002/assignments",
                   "/api/v1/hr/jobs/job-0001/assignments" };
        QTest::newRow("a password of another account")
            << "/api/v1/users/usr-0003/password"
            << QJsonObject { { "user_id", "usr-0001" }, { "password", "baska-uzun-parola" } }
            << "user_id" << QStringList { "/api/v1/users?page=1" };
    }

    void aWriteUnderARecordNamesItsRecord()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, key);
        QFETCH(QStringList, readBack);
        const auto run = start();
        QVERIFY(run);
        QList<QByteArray> before;
        for (const QString &read : readBack)
            before << run->calls->get(read).body;
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const Answer answer = run->calls->send("POST", path, body);
        QVERIFY2(answer.status == 422, answer.body.constData());
        QCOMPARE(
            answer.object.value("error").toObject().value("fields").toArray(), QJsonArray { key });
        for (qsizetype i = 0; i < readBack.size(); ++i)
            QCOMPARE(run->calls->get(readBack.at(i)).body, before.at(i));
        // Every account still signs in with the password it had.
        for (const char *account : { "yonetici", "depo" }) {
            DevServerCalls calls(run->server);
            QVERIFY(calls.signIn(QLatin1String(account)));
        }
    }
    // The company settings keep the integrator's account as the client
    // reads it back: a save with an account marks one stored and keeps its
    // user name, never its password; a save without one keeps it; a
    // removal takes it away. What asks for the removal is no value of the
    // settings.
    void companySettingsKeepTheAccountAsSaved()
    {
        const auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString path = QStringLiteral("/api/v1/company/settings");
        const auto save = [&](const QJsonObject &account) {
            const QJsonObject now = calls.get(path).object;
            QJsonObject body { { "expected_revision", now.value("revision") },
                { "profile", now.value("profile") }, { "integration", now.value("integration") },
                { "clear_credentials", false } };
            for (auto it = account.begin(); it != account.end(); ++it)
                body.insert(it.key(), it.value());
            return calls.send("PUT", path, body);
        };

        Answer saved = save({ { "username", "h10-kisi" }, { "password", "h10-parola" } });
        QCOMPARE(saved.status, 200);
        QJsonObject held = calls.get(path).object;
        QCOMPARE(held.value("credentials_configured"), QJsonValue(true));
        QCOMPARE(held.value("username"), QJsonValue("h10-kisi"));
        QVERIFY2(!held.contains("password") && !held.contains("clear_credentials"),
            calls.get(path).body.constData());
        QCOMPARE(saved.object, held);

        QCOMPARE(save({}).status, 200);
        held = calls.get(path).object;
        QCOMPARE(held.value("credentials_configured"), QJsonValue(true));
        QCOMPARE(held.value("username"), QJsonValue("h10-kisi"));

        QCOMPARE(save({ { "clear_credentials", true } }).status, 200);
        held = calls.get(path).object;
        QCOMPARE(held.value("credentials_configured"), QJsonValue(false));
        QVERIFY2(!held.contains("username") && !held.contains("clear_credentials"),
            calls.get(path).body.constData());
    }
};

QTEST_GUILESS_MAIN(TestDevServerWrites)
#include "tst_devserverwrites.moc"
