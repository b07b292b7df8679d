#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevWriteKeys.h"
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
// nothing; a PATCH, PUT or DELETE on no write route changes nothing. A
// write changes only what its route lets it: a key the client never sends
// there, a flag that is no JSON boolean and an id of no definition are
// refused with 422 naming them.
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

    static QString listOf(DevServerCalls &calls, const QString &before)
    {
        return calls.listOf(before);
    }

    static QStringList idsAt(DevServerCalls &calls, const QString &list)
    {
        return calls.idsAt(list);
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

    using Rule = DevWriteKeys::Rule;

    // The rules of the table whose keys are the route's own to check.
    static QList<Rule> checkedRules()
    {
        QList<Rule> checked;
        for (const Rule &rule : DevWriteKeys::rules()) {
            if (rule.keys != QStringList { QStringLiteral("*") })
                checked << rule;
        }
        return checked;
    }

    // The first key of `rule`'s body (not below another) that `take` takes.
    static QString firstKey(const Rule &rule, const std::function<bool(const QString &)> &take)
    {
        for (const QString &key : rule.keys) {
            if (!key.contains(QLatin1Char('.')) && take(key))
                return key;
        }
        return QString();
    }

    // One server for the refusals of every route: a refused write changes
    // nothing, and each row checks that it did not.
    std::unique_ptr<DevServerRun> m_refusing;
    // `key` sent alone with `value` to `route` (its ids filled in): refused
    // with 422 naming the key and a sentence, nothing missing, and nothing
    // read back on its path changed.
    void verifyKeyRefused(
        const QByteArray &method, const QString &route, const QString &key, const QJsonValue &value)
    {
        DevServerRun *run = refusing();
        QVERIFY(run);
        const QString path = run->calls->filled(route);
        const QByteArray before = readBack(*run, path);
        const Answer answer
            = run->calls->send(method, path, { { key, value }, { "idempotency_key", newKey() } });
        QVERIFY2(answer.status == 422, answer.body.constData());
        const QJsonObject error = answer.object.value("error").toObject();
        QCOMPARE(error.value("fields").toArray(), QJsonArray { key });
        QVERIFY(!error.value("message").toString().isEmpty());
        QCOMPARE(run->server.missing(), QStringList());
        QCOMPARE(readBack(*run, path), before);
    }

    DevServerRun *refusing()
    {
        if (!m_refusing)
            m_refusing = start();
        return m_refusing.get();
    }

    // What `method` `path` answers a read of it, when it answers one: the
    // record or list a refused write must leave as it was.
    static QByteArray readBack(DevServerRun &run, const QString &path)
    {
        const Answer read = run.calls->get(path);
        run.server.clearMissing();
        return read.status == 200 ? read.body : QByteArray();
    }

private slots:
    void cleanupTestCase() { m_refusing.reset(); }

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

    // Every write route of the server with a key the client never sends
    // there, a flag of another kind than a JSON boolean and an id of no
    // unit, category or tax rate: each refused with 422 naming it, before
    // anything is carried out.
    void everyWriteRouteTakesOnlyItsKeys_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        // The links and fields of a record that its route never changes.
        const QHash<QString, QPair<QString, QJsonValue>> foreign {
            { QStringLiteral("/api/v1/customers/*"),
                { QStringLiteral("finance_account_id"), QStringLiteral("fa-0013") } },
            { QStringLiteral("/api/v1/suppliers/*"),
                { QStringLiteral("finance_account_id"), QStringLiteral("fa-0013") } },
            { QStringLiteral("/api/v1/users/*"),
                { QStringLiteral("username"), QStringLiteral("depo.sorumlusu") } },
            { QStringLiteral("/api/v1/products/*"), { QStringLiteral("price_version"), 99 } },
            { QStringLiteral("/api/v1/products/*/packagings/*"),
                { QStringLiteral("base_quantity"), QStringLiteral("55") } },
            { QStringLiteral("/api/v1/reference-data/warehouses/*"),
                { QStringLiteral("is_active"), false } },
            { QStringLiteral("/api/v1/stock/conversion"),
                { QStringLiteral("note"), QStringLiteral("Not") } },
        };
        const auto isFlag = [](const QString &key) { return DevWriteKeys::flags().contains(key); };
        const auto isId = [](const QString &key) {
            return key == QLatin1String("unit_id") || key == QLatin1String("category_id")
                || key.endsWith(QLatin1String("tax_rate_id"));
        };
        int rows = 0;
        for (const Rule &rule : checkedRules()) {
            const QString name = QString::fromLatin1(rule.method) + QLatin1Char(' ') + rule.path;
            const auto row = [&](const char *what, const QString &key, const QJsonValue &value) {
                QTest::newRow(qPrintable(name + QStringLiteral(": ") + QLatin1String(what)))
                    << rule.method << rule.path << key << value;
                ++rows;
            };
            const auto own = foreign.value(
                rule.path, { QStringLiteral("created_by_username"), QStringLiteral("yonetici") });
            row("a key the client never sends", own.first, own.second);
            const QString flag = firstKey(rule, isFlag);
            row("a flag as text", flag.isEmpty() ? QStringLiteral("is_active") : flag,
                QStringLiteral("false"));
            const QString id = firstKey(rule, isId);
            row("an id of nothing", id.isEmpty() ? QStringLiteral("unit_id") : id,
                QStringLiteral("unit-yok"));
        }
        QVERIFY(rows > 300);
    }

    void everyWriteRouteTakesOnlyItsKeys()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        verifyKeyRefused(method, route, key, value);
    }

    // A flag is a JSON boolean wherever a route takes it: text, a number or
    // null is refused, not read as false (an employee's insurance alone may
    // be null, not yet known).
    void flagsAreJsonBooleans_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QJsonValue>("value");
        for (const Rule &rule : checkedRules()) {
            for (const QString &flag : rule.keys) {
                if (!DevWriteKeys::flags().contains(flag))
                    continue;
                QList<QJsonValue> values { QStringLiteral("false"), 0, 1, QStringLiteral("no"),
                    QStringLiteral("true") };
                if (!DevWriteKeys::unknowable().contains(flag))
                    values << QJsonValue(QJsonValue::Null);
                for (const QJsonValue &value : values) {
                    const QString shown = value.isNull() ? QStringLiteral("null")
                        : value.isString() ? QLatin1Char('"') + value.toString() + QLatin1Char('"')
                                           : QString::number(value.toInt());
                    QTest::newRow(qPrintable(QString::fromLatin1(rule.method) + QLatin1Char(' ')
                        + rule.path + QLatin1Char(' ') + flag + QLatin1Char('=') + shown))
                        << rule.method << rule.path << flag << value;
                }
            }
        }
    }

    void flagsAreJsonBooleans()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QString, flag);
        QFETCH(QJsonValue, value);
        verifyKeyRefused(method, route, flag, value);
    }

    // Writes that would change what their route never lets, refused: a
    // seller moving a customer's books to another current account, a
    // customer kept active by a flag of text, a product on a unit or in a
    // category that does not exist, a password sent with an account's
    // rights, a user renamed, a reversal of another vehicle's entry. Each
    // changes nothing that is read.
    void aWriteChangesOnlyWhatItsRouteLets_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("reads");
        QTest::newRow("a customer's current account")
            << "satis" << QByteArray("PATCH") << "/api/v1/customers/cus-anadolu"
            << QJsonObject { { "finance_account_id", "fa-0013" } } << "finance_account_id"
            << QStringList { "/api/v1/customers/cus-anadolu", "/api/v1/finance/accounts?page=1",
                   "/api/v1/customers?search=&page=1&page_size=100&is_active=" };
        QTest::newRow("a customer archived by a text")
            << "yonetici" << QByteArray("PATCH") << "/api/v1/customers/cus-anadolu"
            << QJsonObject { { "name", "Anadolu Yapı Market Ltd. Şti." }, { "is_active", "false" } }
            << "is_active"
            << QStringList { "/api/v1/customers?search=&page=1&page_size=100&is_active=true" };
        QTest::newRow("a product on a unit that does not exist")
            << "yonetici" << QByteArray("POST") << "/api/v1/products"
            << QJsonObject { { "sku", "YOK-01" }, { "name", "Birimsiz ürün" },
                   { "unit_id", "unit-yok" } }
            << "unit_id"
            << QStringList { "/api/v1/products?search=&page=1&page_size=100&is_active=" };
        QTest::newRow("a product changed to a category that does not exist")
            << "yonetici" << QByteArray("PATCH") << "/api/v1/products/prd-nym-3x25"
            << QJsonObject { { "category_id", "cat-yok" }, { "expected_price_version", 4 } }
            << "category_id" << QStringList { "/api/v1/products/prd-nym-3x25" };
        QTest::newRow("a password with an account's rights")
            << "yonetici" << QByteArray("PATCH") << "/api/v1/users/usr-0003"
            << QJsonObject { { "role", "USER" }, { "is_active", true },
                   { "password", "baska-uzun-parola" } }
            << "password" << QStringList { "/api/v1/users?search=&page=1" };
        QTest::newRow("a user renamed")
            << "yonetici" << QByteArray("PATCH") << "/api/v1/users/usr-0003"
            << QJsonObject { { "username", "depo.sorumlusu" } } << "username"
            << QStringList { "/api/v1/users?search=&page=1" };
        // ve-0305 is the other van's maintenance.
        QTest::newRow("another vehicle's entry reversed")
            << "yonetici" << QByteArray("POST") << "/api/v1/field/vehicle-entries"
            << QJsonObject { { "kind", "REVERSE" },
                   { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                   { "reversal_of_id", "ve-0305" }, { "note", "Yanlış araç" } }
            << "reversal_of_id"
            << QStringList { "/api/v1/field/vehicle-entries?page_number=1&page_size=100" };
    }

    void aWriteChangesOnlyWhatItsRouteLets()
    {
        QFETCH(QString, account);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, key);
        QFETCH(QStringList, reads);
        const auto run = start();
        QVERIFY(run);
        DevServerCalls calls(run->server);
        QVERIFY(calls.signIn(account));
        QList<QByteArray> before;
        for (const QString &read : reads)
            before << run->calls->get(read).body;
        // A posting goes as it was previewed.
        if (path.endsWith(QLatin1String("/vehicle-entries")))
            body.insert(QStringLiteral("expected_hash"), DevServerKeys::tokenOf(body));
        body.insert(QStringLiteral("idempotency_key"), newKey());
        const Answer answer = calls.send(method, path, body);
        QVERIFY2(answer.status == 422, answer.body.constData());
        QCOMPARE(
            answer.object.value("error").toObject().value("fields").toArray(), QJsonArray { key });
        for (qsizetype i = 0; i < reads.size(); ++i)
            QCOMPARE(run->calls->get(reads.at(i)).body, before.at(i));
        // The account's password is the one it had; the name it has is its own.
        DevServerCalls depo(run->server);
        QVERIFY(depo.signIn(QStringLiteral("depo")));
        QVERIFY(!DevServerCalls(run->server).signIn(QStringLiteral("depo.sorumlusu")));
        QVERIFY(!DevServerCalls(run->server)
                     .signIn(QStringLiteral("depo"), QStringLiteral("baska-uzun-parola")));
    }
};

QTEST_GUILESS_MAIN(TestDevServerWrites)
#include "tst_devserverwrites.moc"
