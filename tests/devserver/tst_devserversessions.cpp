#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevWriteKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

// The sessions of an account on the development server end with the
// password they were opened with, and with the account; an account is held
// by its user record, never by its name; and a request of an ended session
// gets 401 on every route, whatever it asks.
class TestDevServerSessions : public QObject
{
    Q_OBJECT

private:
    static QString password() { return QStringLiteral("yarnelit-gelistirme"); }
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // A server of its own on a clock the test moves, signed in as the master.
    struct Run
    {
        DevServer server;
        qint64 now = 0;
        std::unique_ptr<DevServerCalls> master;
    };

    static std::unique_ptr<Run> start()
    {
        auto run = std::make_unique<Run>();
        QString error;
        if (!run->server.load(DevServer::defaultFixtures(), &error) || !run->server.listen())
            return nullptr;
        Run *raw = run.get();
        run->server.setClock([raw] { return raw->now; });
        run->master = std::make_unique<DevServerCalls>(run->server);
        return run->master->signIn() ? std::move(run) : nullptr;
    }

    // A new account of `role` made by the master; its id.
    static QString made(Run &run, const char *username, const char *role)
    {
        return run.master
            ->send("POST", QStringLiteral("/api/v1/users"),
                { { "username", username }, { "password", password() }, { "role", role } })
            .object.value("id")
            .toString();
    }

    static QJsonObject me(DevServerCalls &calls)
    {
        const DevServerCalls::Answer answer = calls.get(QStringLiteral("/api/v1/auth/me"));
        return answer.status == 200 ? answer.object : QJsonObject();
    }

    // The status a sign-in as `username` with `password` gets.
    static int signInStatus(DevServer &server, const QString &username, const QString &password)
    {
        DevServerCalls calls(server);
        return calls
            .send("POST", QStringLiteral("/api/v1/auth/login"),
                { { "username", username }, { "password", password } })
            .status;
    }

private slots:
    void passwordsAndStopsEndSessions_data();
    void passwordsAndStopsEndSessions();
    void renameResetAndStopFollowTheRecord();
    void noAccountTakesAnothersName();
    void theLastMasterKeepsItsRole_data();
    void theLastMasterKeepsItsRole();
    void everyWriteOfAnEndedSessionIsRefused_data();
    void everyWriteOfAnEndedSessionIsRefused();
    void aRestartBeginsFromTheFixtures();
};

void TestDevServerSessions::passwordsAndStopsEndSessions_data()
{
    // Whose two sessions, whether the first of them writes (else the
    // master), the writes, and the password the account then signs in with.
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QJsonArray>("writes");
    QTest::addColumn<QString>("after");
    const auto write = [](const char *method, const char *path, const QJsonObject &body) {
        return QJsonObject { { "method", method }, { "path", path }, { "body", body } };
    };
    QTest::newRow("own password changed")
        << "satis" << true
        << QJsonArray { write("POST", "/api/v1/auth/change-password",
               { { "current_password", password() }, { "new_password", "yeni-uzun-parola" } }) }
        << "yeni-uzun-parola";
    QTest::newRow("password reset by the master")
        << "depo" << false
        << QJsonArray { write(
               "POST", "/api/v1/users/usr-0003/password", { { "password", "baska-uzun-parola" } }) }
        << "baska-uzun-parola";
    QTest::newRow("own password set on the accounts page")
        << "yonetici" << true
        << QJsonArray { write(
               "POST", "/api/v1/users/usr-0001/password", { { "password", "baska-uzun-parola" } }) }
        << "baska-uzun-parola";
    QTest::newRow("account stopped and started again")
        << "depo" << false
        << QJsonArray { write("PATCH", "/api/v1/users/usr-0003",
                            { { "role", "USER" }, { "is_active", false } }),
               write("PATCH", "/api/v1/users/usr-0003",
                   { { "role", "USER" }, { "is_active", true } }) }
        << password();
}

// A password changed or set ends every other session of its account, and
// one whose account was stopped never comes back; the session that changed
// its own password goes on, and the new password signs in.
void TestDevServerSessions::passwordsAndStopsEndSessions()
{
    QFETCH(QString, account);
    QFETCH(bool, own);
    QFETCH(QJsonArray, writes);
    QFETCH(QString, after);
    const auto run = DevServerRun::start();
    QVERIFY(run);
    DevServerCalls first(run->server);
    DevServerCalls second(run->server);
    QVERIFY(first.signIn(account, password()));
    QVERIFY(second.signIn(account, password()));
    DevServerCalls &writer = own ? first : *run->calls;
    for (const QJsonValue &value : writes) {
        const QJsonObject write = value.toObject();
        const DevServerCalls::Answer answer
            = writer.send(write.value("method").toString().toLatin1(),
                write.value("path").toString(), write.value("body").toObject());
        QVERIFY2(answer.status == 200, answer.body.constData());
    }
    const QString me = QStringLiteral("/api/v1/auth/me");
    QCOMPARE(first.get(me).status, own ? 200 : 401);
    QCOMPARE(second.get(me).status, 401);
    QCOMPARE(second.get(QStringLiteral("/api/v1/products?page=1")).status, 401);
    // The master's session is another account's, unless the account is the master's.
    QCOMPARE(run->calls->get(me).status, account == QLatin1String("yonetici") ? 401 : 200);
    DevServerCalls again(run->server);
    QVERIFY(again.signIn(account, after));
    QCOMPARE(again.get(me).status, 200);
    QCOMPARE(second.get(me).status, 401);
}

// A user name is fixed once the account is made; a password set and a
// stop reach the account of the record they name, with every session it
// has; a reactivation brings no session back.
void TestDevServerSessions::renameResetAndStopFollowTheRecord()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls &master = *run->master;
    DevServerCalls depo(run->server);
    QVERIFY(depo.signIn(QStringLiteral("depo")));
    const QString user = QStringLiteral("/api/v1/users/usr-0003");

    // A rename is refused: the name signs in as it did, its session lives.
    const DevServerCalls::Answer renamed
        = master.send("PATCH", user, { { "username", "depo.sorumlusu" } });
    QCOMPARE(renamed.status, 422);
    QCOMPARE(renamed.object.value("error").toObject().value("fields").toArray(),
        QJsonArray { "username" });
    QCOMPARE(me(depo).value("username").toString(), QStringLiteral("depo"));
    QCOMPARE(signInStatus(run->server, QStringLiteral("depo.sorumlusu"), password()), 401);
    QCOMPARE(signInStatus(run->server, QStringLiteral("depo"), password()), 200);

    // A password set by the master is the record's: the new one signs in as
    // it, the old one no longer, and every session it had ends.
    const QString reset = QStringLiteral("depo-yeni-parolasi");
    QCOMPARE(
        master.send("POST", user + QStringLiteral("/password"), { { "password", reset } }).status,
        200);
    QCOMPARE(depo.get(QStringLiteral("/api/v1/auth/me")).status, 401);
    QCOMPARE(signInStatus(run->server, QStringLiteral("depo"), password()), 401);
    QVERIFY(depo.signIn(QStringLiteral("depo"), reset));
    QCOMPARE(me(depo).value("id").toString(), QStringLiteral("usr-0003"));

    // Stopped, its sessions end and it is refused at the sign-in; started
    // again, it signs in anew and the ended session stays ended.
    QCOMPARE(
        master.send("PATCH", user, { { "role", "USER" }, { "is_active", false } }).status, 200);
    QCOMPARE(depo.get(QStringLiteral("/api/v1/products?page=1")).status, 401);
    QCOMPARE(signInStatus(run->server, QStringLiteral("depo"), reset), 403);
    QCOMPARE(master.send("PATCH", user, { { "role", "USER" }, { "is_active", true } }).status, 200);
    QCOMPARE(depo.get(QStringLiteral("/api/v1/auth/me")).status, 401);
    DevServerCalls again(run->server);
    QVERIFY(again.signIn(QStringLiteral("depo"), reset));
    QCOMPARE(me(again).value("id").toString(), QStringLiteral("usr-0003"));
    // The master's own session was never touched.
    QCOMPARE(me(master).value("role").toString(), QStringLiteral("MASTER"));
}

// No account can become another by its name: the master's name is fixed,
// a new account cannot take it, and a password an administrator sets
// reaches only the record it names. A record without a password of its
// own signs in with the one set for it.
void TestDevServerSessions::noAccountTakesAnothersName()
{
    const auto run = start();
    QVERIFY(run);
    QVERIFY(!made(*run, "mudur", "ADMIN").isEmpty());
    DevServerCalls admin(run->server);
    QVERIFY(admin.signIn(QStringLiteral("mudur")));
    const QString users = QStringLiteral("/api/v1/users");
    const QByteArray before = run->master->get(users + QStringLiteral("?search=&page=1")).body;

    QCOMPARE(run->master
                 ->send("PATCH", users + QStringLiteral("/usr-0001"), { { "username", "patron" } })
                 .status,
        422);
    const DevServerCalls::Answer taken = admin.send("POST", users,
        { { "username", "yonetici" }, { "password", "ele-gecirme-parolasi" }, { "role", "USER" } });
    QCOMPARE(taken.status, 422);
    QCOMPARE(taken.object.value("error").toObject().value("fields").toArray(),
        QJsonArray { "username" });
    QCOMPARE(admin
                 .send("POST", users + QStringLiteral("/usr-0001/password"),
                     { { "password", "ele-gecirme-parolasi" } })
                 .status,
        403);
    QCOMPARE(run->master->get(users + QStringLiteral("?search=&page=1")).body, before);
    QCOMPARE(signInStatus(
                 run->server, QStringLiteral("yonetici"), QStringLiteral("ele-gecirme-parolasi")),
        401);
    QCOMPARE(signInStatus(run->server, QStringLiteral("yonetici"), password()), 200);
    QCOMPARE(me(*run->master).value("id").toString(), QStringLiteral("usr-0001"));

    // The fixtures' old technician had no password: started again and given
    // one, it signs in as its own record.
    QCOMPARE(run->master
                 ->send("PATCH", users + QStringLiteral("/usr-0004"),
                     { { "role", "USER" }, { "is_active", true } })
                 .status,
        200);
    QCOMPARE(signInStatus(run->server, QStringLiteral("eski.teknisyen"), QString()), 401);
    QCOMPARE(admin
                 .send("POST", users + QStringLiteral("/usr-0004/password"),
                     { { "password", "teknisyen-parolasi" } })
                 .status,
        200);
    DevServerCalls technician(run->server);
    QVERIFY(
        technician.signIn(QStringLiteral("eski.teknisyen"), QStringLiteral("teknisyen-parolasi")));
    QCOMPARE(me(technician).value("id").toString(), QStringLiteral("usr-0004"));
    QCOMPARE(me(technician).value("role").toString(), QStringLiteral("USER"));
}

void TestDevServerSessions::theLastMasterKeepsItsRole_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<bool>("secondMaster");
    QTest::addColumn<QString>("refused");
    QTest::newRow("the only master demoted")
        << QJsonObject { { "role", "ADMIN" }, { "is_active", true } } << false << "role";
    QTest::newRow("the only master stopped")
        << QJsonObject { { "role", "MASTER" }, { "is_active", false } } << false << "is_active";
    QTest::newRow("a master demoted beside another")
        << QJsonObject { { "role", "ADMIN" }, { "is_active", true } } << true << QString();
    QTest::newRow("a master stopped beside another")
        << QJsonObject { { "role", "MASTER" }, { "is_active", false } } << true << QString();
}

// The last active master keeps its role and its activity: only a master
// gives the role, so without one nobody could give it back. Beside another
// active master, either may change.
void TestDevServerSessions::theLastMasterKeepsItsRole()
{
    QFETCH(QJsonObject, change);
    QFETCH(bool, secondMaster);
    QFETCH(QString, refused);
    const auto run = start();
    QVERIFY(run);
    DevServerCalls *writer = run->master.get();
    DevServerCalls second(run->server);
    if (secondMaster) {
        QVERIFY(!made(*run, "ikinci.master", "MASTER").isEmpty());
        QVERIFY(second.signIn(QStringLiteral("ikinci.master")));
        writer = &second;
    }
    const DevServerCalls::Answer answer
        = writer->send("PATCH", QStringLiteral("/api/v1/users/usr-0001"), change);
    if (refused.isEmpty()) {
        QVERIFY2(answer.status == 200, answer.body.constData());
        // The other master gives the role back.
        QCOMPARE(second
                     .send("PATCH", QStringLiteral("/api/v1/users/usr-0001"),
                         { { "role", "MASTER" }, { "is_active", true } })
                     .status,
            200);
        QCOMPARE(signInStatus(run->server, QStringLiteral("yonetici"), password()), 200);
        return;
    }
    QVERIFY2(answer.status == 422, answer.body.constData());
    QCOMPARE(
        answer.object.value("error").toObject().value("fields").toArray(), QJsonArray { refused });
    QCOMPARE(me(*run->master).value("role").toString(), QStringLiteral("MASTER"));
    QCOMPARE(signInStatus(run->server, QStringLiteral("yonetici"), password()), 200);
}

void TestDevServerSessions::everyWriteOfAnEndedSessionIsRefused_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    for (const DevWriteKeys::Rule &rule : DevWriteKeys::rules()) {
        QTest::newRow(qPrintable(QString::fromLatin1(rule.method) + QLatin1Char(' ') + rule.path))
            << rule.method << rule.path;
    }
}

// A write on every route of the server, sent with a session that ended
// (its password changed from another session, its account stopped, its
// lifetime over), with a token never given or with none: 401 before
// anything else is looked at, never "missing", and nothing changes. The
// client signs out on it ("Kaydet" on a new customer included).
void TestDevServerSessions::everyWriteOfAnEndedSessionIsRefused()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    const auto run = start();
    QVERIFY(run);
    const QString path = run->master->filled(route);
    const auto read = [&run, &path] {
        const DevServerCalls::Answer answer = run->master->get(path);
        run->server.clearMissing();
        return answer.status == 200 ? answer.body : QByteArray();
    };

    QVERIFY(!made(*run, "kasa.sefi", "ADMIN").isEmpty());
    const QString closing = made(*run, "kapanan", "ADMIN");
    QVERIFY(!closing.isEmpty());
    DevServerCalls changed(run->server);
    DevServerCalls changing(run->server);
    DevServerCalls stopped(run->server);
    DevServerCalls expired(run->server);
    QVERIFY(changed.signIn(QStringLiteral("kasa.sefi")));
    QVERIFY(changing.signIn(QStringLiteral("kasa.sefi")));
    QVERIFY(stopped.signIn(QStringLiteral("kapanan")));
    QCOMPARE(changing
                 .send("POST", QStringLiteral("/api/v1/auth/change-password"),
                     { { "current_password", password() }, { "new_password", "kasa-yeni-parola" } })
                 .status,
        200);
    QCOMPARE(run->master
                 ->send("PATCH", QStringLiteral("/api/v1/users/") + closing,
                     { { "role", "ADMIN" }, { "is_active", false } })
                 .status,
        200);
    run->server.setTokenLifetime(60);
    QVERIFY(expired.signIn(QStringLiteral("satis")));
    run->now += 60 * 1000;
    DevServerCalls unknown(run->server);
    unknown.setToken("0123456789abcdef0123456789abcdef");
    DevServerCalls none(run->server);

    // The master's own session, of an hour, reads what each write leaves.
    const QByteArray before = read();
    const QJsonObject body { { "name", "Oturumsuz kayıt" }, { "idempotency_key", newKey() } };
    const QList<QPair<const char *, DevServerCalls *>> ways { { "password changed", &changed },
        { "account stopped", &stopped }, { "lifetime over", &expired },
        { "token never given", &unknown }, { "no token", &none } };
    for (const auto &[way, calls] : ways) {
        const DevServerCalls::Answer answer = calls->send(method, path, body);
        QVERIFY2(answer.status == 401,
            qPrintable(QLatin1String(way) + QStringLiteral(": ") + QString::fromUtf8(answer.body)));
        QCOMPARE(answer.object.value("error").toObject().value("message").toString(),
            QStringLiteral("Oturum gerekli."));
    }
    QCOMPARE(run->server.missing(), QStringList());
    QCOMPARE(read(), before);
}

// What a run writes lives in its memory only: a server started again on the
// fixtures has none of it, and every account signs in with the fixtures'
// password again.
void TestDevServerSessions::aRestartBeginsFromTheFixtures()
{
    const QString customers = QStringLiteral("/api/v1/customers?search=Yeniden&page=1");
    {
        const auto run = start();
        QVERIFY(run);
        QCOMPARE(run->master
                     ->send("POST", QStringLiteral("/api/v1/customers"),
                         { { "name", "Yeniden Başlat Ltd" }, { "type", "COMPANY" },
                             { "idempotency_key", newKey() } })
                     .status,
            201);
        QCOMPARE(run->master
                     ->send("POST", QStringLiteral("/api/v1/users/usr-0003/password"),
                         { { "password", "baska-uzun-parola" }, { "idempotency_key", newKey() } })
                     .status,
            200);
        QCOMPARE(run->master->get(customers).object.value("total").toInt(), 1);
        QCOMPARE(signInStatus(run->server, QStringLiteral("depo"), password()), 401);
    }
    const auto again = start();
    QVERIFY(again);
    QCOMPARE(again->master->get(customers).object.value("total").toInt(), 0);
    QCOMPARE(signInStatus(again->server, QStringLiteral("depo"), password()), 200);
    QCOMPARE(
        signInStatus(again->server, QStringLiteral("depo"), QStringLiteral("baska-uzun-parola")),
        401);
}

QTEST_GUILESS_MAIN(TestDevServerSessions)
#include "tst_devserversessions.moc"
