#include "DevServer.h"
#include "DevServerCalls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The sessions of an account on the development server end with the
// password they were opened with, and with the account.
class TestDevServerSessions : public QObject
{
    Q_OBJECT

private:
    static QString password() { return QStringLiteral("yarnelit-gelistirme"); }

private slots:
    void passwordsAndStopsEndSessions_data();
    void passwordsAndStopsEndSessions();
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

QTEST_GUILESS_MAIN(TestDevServerSessions)
#include "tst_devserversessions.moc"
