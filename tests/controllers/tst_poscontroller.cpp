/*
 * Drives a PosController against a fake HTTP server and hand-fed bridge output, and checks the
 * requests it sends, the signals it emits and the state and message it shows. Each test builds its
 * own Rig, signs in, usually opens the receipt of sale "s-1", and then feeds device lines or calls
 * the controller. An answer has to be registered on the server before the call that asks for it. A
 * receipt goes from PREPARED through a claim to SENDING, and from there to COMPLETED or UNKNOWN;
 * much of the suite checks that an unresolved attempt is not sent twice. No bridge process runs
 * here, so commands meant for the device end in one fixed message.
 */
#include "ControllerRig.h"
#include "PosController.h"
#include "PosTestAccess.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// One path serves both the GET that loads the settings and the PUT that saves them, so the checks
// on sent() put the verb in front of it.
const QString kSettings = QStringLiteral("/api/v1/pos/settings");
// GET on this path reads the sale's receipt and POST prepares a new one. Later steps use kReceipt
// instead, which is addressed by receipt id.
const QString kSaleReceipt = QStringLiteral("/api/v1/sales/s-1/pos-receipt");
// The tests append "/claim", "/report", "/unknown" and "/cancel" to this. The "r-1" has to stay
// equal to the id in receiptOf(), because the controller gets the id from the receipt it was
// served.
const QString kReceipt = QStringLiteral("/api/v1/pos/receipts/r-1");

// Expected wherever a command would have to reach the bridge. The suite counts on running where
// the bridge is not supported: probeFailsHere() checks supported() as well, so these expectations
// do not hold on a machine where it is.
const QString kNoBridge
    = QStringLiteral("Token USB bağlantısı için Windows satış bilgisayarını kullanın.");
// Set when the result timer runs out. It has to outlive the server's answer to the unknown report,
// which sendClaimsThenWaitsForTheDevice() checks after releasing that answer.
const QString kOverdue
    = QStringLiteral("Yazarkasa sonucu bekleniyor. Cihazı kontrol edin; yeniden göndermeyin.");
// Expected for a device event whose "connected" is false and also for one without that key; both
// count as a failure.
const QString kDeviceMissing = QStringLiteral(
    "Cihaz bağlı değil veya mali kısım/fiş limiti bilgisi eksik. USB, sürücü ve TokenX Connect "
    "ekranını kontrol edin.");
const QString kDeviceRead
    = QStringLiteral("Mali cihaz bilgileri okundu. KDV/kısım eşleştirmesini kontrol edin.");
// The one message deviceAnswer() expects together with failed() being false. Its check derives the
// flag from the text, so a new row there with another success message would need that check
// changed too.
const QString kCompleted = QStringLiteral("Yazarkasa fişi ve tahsilat doğrulandı.");
const QString kUnverified = QStringLiteral(
    "Cevap kaydedildi; ödeme/fiş tam doğrulanamadı. Yazarkasa geçmişini kontrol edin.");

// The adjacent literals join into one JSON line. The line end is an ordinary literal because a raw
// string would keep the backslash and the n as two characters, and the event would not be ended.
const QByteArray kConnected
    = R"({"event":"device","connected":true,"terminal_id":"AV123",)"
      R"("receipt_limit":2000000,"sections":[{"sectionNo":1,"taxPercent":2000},)"
      R"({"sectionNo":2,"taxPercent":1000}]})"
      "\n";

// Builds the receipt as the server would answer it, with just the status and the attempt varying.
// The total is text, "1250.50", and refusedClaimLeavesTheAttemptUnknown() checks that it comes
// through unchanged.
QJsonObject receiptOf(const QString &status, const QString &attempt = QString())
{
    QJsonObject receipt { { "id", "r-1" }, { "status", status }, { "terminal_id", "AV123" },
        { "payment", "CASH" }, { "total", "1250.50" },
        { "basket",
            QJsonObject { { "lines", QJsonArray { QJsonObject { { "name", "Çay" } } } } } } };
    // Without an attempt the key is left out altogether, so attempt() then reads an empty string
    // from an absent value. The last row of channelOutsideAnAttempt_data() builds on this.
    if (!attempt.isEmpty())
        receipt.insert("attempt_id", attempt);
    return receipt;
}

// The revision tells which version of the settings a test is looking at: Rig serves 4, and the
// tests use 5, 6 or 9 for what the server holds after a change.
QJsonObject settingsOf(int revision)
{
    return QJsonObject { { "revision", revision }, { "enabled", true }, { "terminal_id", "AV123" },
        { "departments",
            QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } } } } };
}

// The device's answer to a send, as a result event carries it.
QJsonObject answerOf(const QString &basket, const QString &attempt)
{
    // basket_id is compared with the id of the open receipt and attempt_id with its running
    // attempt. deviceAnswer() changes one of them at a time to show that both have to match.
    return QJsonObject { { "basket_id", basket }, { "attempt_id", attempt },
        { "receipt_no", "0042" }, { "z_no", "0007" }, { "paid", "1250.50" } };
}

// Compact JSON holds no raw line break, since one inside a string is escaped. The newline added
// here is therefore the sole line end, and one call makes exactly one event.
QByteArray line(const QJsonObject &event)
{
    return QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray resultLine(const QJsonObject &answer)
{
    return line(QJsonObject { { "event", "result" }, { "result", answer } });
}

// The controller on the shared core, with a log of its signals.
struct Rig : ControllerRig
{
    // The base part, with the api and the session, is complete before this body runs, so the
    // controller can be handed both. The settings answer is registered here because signing in
    // with a permitted role already asks for it.
    Rig()
    {
        pos = std::make_unique<PosController>(&api, session.get());
        server.on("GET", kSettings, FakeResponse::json(settingsOf(4)));
        // Each signal goes into the log by name, in the order emitted. Tests compare the whole
        // list, so one extra or one swapped signal makes them fail.
        note(pos.get(), &PosController::changed, "changed");
        note(pos.get(), &PosController::settingsLoaded, "settingsLoaded");
        note(pos.get(), &PosController::reset, "reset");
    }

    // The controller holds pointers to the api and the session of the base part, so it is
    // destroyed first, while both still exist.
    ~Rig() { pos.reset(); }

    // Opens sale "s-1" whose receipt the server answers with `receipt`.
    bool opened(const QJsonObject &receipt)
    {
        server.on("GET", kSaleReceipt, FakeResponse::json(receipt));
        pos->setSale("s-1");
        // Comparing the status shows that the served receipt has really been taken over; an answer
        // that was refused or not read makes the helper return false and ends the calling test at
        // its QVERIFY.
        if (!idle() || pos->receipt().value("status") != receipt.value("status").toVariant())
            return false;
        // Clears the logs so that a test sees just the requests and signals that come after the
        // receipt was opened.
        return logsCleared();
    }

    // Hands bytes to the controller as if the bridge had written them. They need not be a whole
    // line: signOutDuringAClaimDropsItsAnswer() feeds the beginning of one to leave something in
    // the buffer.
    void feed(const QByteArray &bytes) { PosTestAccess::feedOutput(*pos, bytes); }

    // A prepared receipt, a connected device and a claim that the server
    // accepts: the receipt is "SENDING" under the attempt the claim sent.
    bool claimed()
    {
        if (!opened(receiptOf("PREPARED")))
            return false;
        feed(kConnected);
        // The controller makes up the attempt id when it sends, so a fixed answer could not
        // contain it. The handler reads it from the request and echoes it back, which makes the
        // receipt belong to the running attempt.
        server.on("POST", kReceipt + "/claim", [](const FakeRequest &request) {
            return FakeResponse::json(
                receiptOf("SENDING", request.json().toObject().value("attempt_id").toString()));
        });
        pos->send();
        // Waits for the status and not for busy() to end: the controller stays busy after a claim
        // until the device answers, the timer runs out or the attempt is ended in some other way.
        if (!TestSupport::waitUntil([this] { return pos->receipt().value("status") == "SENDING"; })
            || !drained())
            return false;
        return logsCleared();
    }

    QString attempt() const { return pos->receipt().value("attempt_id").toString(); }

    // Every state a refused call must leave alone.
    QVariantList snapshot() const
    {
        // Signals are not part of this list, so a test that expects a refused call to be silent
        // compares the log as well.
        return { pos->settings(), pos->device(), pos->receipt(), pos->saleId(), pos->message(),
            pos->busy(), pos->pending(), pos->failed() };
    }

    std::unique_ptr<PosController> pos;
};

// QUuid::fromString() gives a null id for malformed text but accepts an id with or without braces.
// The second condition therefore asks for the form without them, which is how the attempt id has
// to go out.
bool isAttemptId(const QString &text)
{
    return !QUuid::fromString(text).isNull() && !text.startsWith(QLatin1Char('{'));
}

} // namespace

// Lets a FakeResponse be a column of test data, as recoverReloads_data() uses it. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FakeResponse)

class TestPosController : public QObject
{
    Q_OBJECT

private slots:
    // -- role gate and settings ----------------------------------------------

    void commerceRightGatesEveryRequest_data()
    {
        // The three permitted roles may read settings and receipts. Saving settings is a narrower
        // right, which saveSettings_data() covers: SELLER is allowed here and refused there.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("SELLER") << "SELLER" << true;
        QTest::newRow("SALES") << "SALES" << true;
        QTest::newRow("USER") << "USER" << false;
        QTest::newRow("TECHNICIAN") << "TECHNICIAN" << false;
    }

    void commerceRightGatesEveryRequest()
    {
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        Rig rig;
        rig.serveSignIn(FakeAccount { role });
        QVERIFY(rig.signIn());
        QVERIFY(rig.idle());
        // Signing in alone loads the settings for a permitted role, without a call by the test.
        // For a refused role the map stays empty, and an absent revision converts to 0.
        QCOMPARE(rig.sent(), allowed ? QStringList { "GET " + kSettings } : QStringList());
        QCOMPARE(rig.pos->settings().value("revision").toInt(), allowed ? 4 : 0);
        QCOMPARE(rig.log.contains("settingsLoaded"), allowed);

        rig.server.clearRequests();
        rig.server.on("GET", kSaleReceipt, FakeResponse::json(receiptOf("PREPARED")));
        rig.pos->setSale("s-1");
        rig.pos->loadSettings();
        QVERIFY(rig.idle());
        // The two requests are the receipt read from setSale() and the settings read from
        // loadSettings(). A refused role sends neither, yet the sale id is still taken over, as
        // the next check shows.
        QCOMPARE(rig.sent().size(), allowed ? 2 : 0);
        QCOMPARE(rig.pos->saleId(), QString("s-1"));
        QCOMPARE(rig.pos->receipt().isEmpty(), !allowed);
    }

    void saveSettings_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<QString>("terminal");
        // An undefined JSON value marks the rows in which the save has to be refused. Null or 0
        // would not do, because 0 is a revision that really is sent.
        QTest::addColumn<QJsonValue>("revision"); // sent; undefined: nothing sent
        QTest::addColumn<QString>("terminalSent");
        // The terminal goes out trimmed and in upper case: " av123 " becomes "AV123".
        QTest::newRow("never loaded sends revision 0")
            << "MASTER" << false << " av123 " << QJsonValue(0) << "AV123";
        // Trimming covers other white space too, but leaves the inside alone: "At 9" with a tab at
        // its end is sent as "AT 9", its inner space kept.
        QTest::newRow("loaded sends its revision")
            << "MASTER" << true << "At 9\t" << QJsonValue(4) << "AT 9";
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("ADMIN may not") << "ADMIN" << true << "AV1" << none << QString();
        QTest::newRow("SELLER may not") << "SELLER" << true << "AV1" << none << QString();
        QTest::newRow("lower-case role is another role")
            << "master" << true << "AV1" << none << QString();
    }

    void saveSettings()
    {
        QFETCH(QString, role);
        QFETCH(bool, loadFirst);
        QFETCH(QString, terminal);
        QFETCH(QJsonValue, revision);
        QFETCH(QString, terminalSent);
        Rig rig;
        // The failing read has to be registered before the sign-in, which starts it. Without
        // loaded settings the controller has no revision, and the save then sends 0 as the
        // expected one.
        if (!loadFirst)
            rig.server.on("GET", kSettings, FakeResponse::error(503, "Bakımda."));
        QVERIFY(rig.signInAs(role));
        rig.log.clear();
        const QVariantList departments { QVariantMap { { "tax_rate", "1.5" }, { "section_no", 3 } },
            QVariantMap { { "tax_rate", "20" }, { "section_no", 1 } } };
        rig.server.on("PUT", kSettings, FakeResponse::json(settingsOf(9)));
        rig.pos->saveSettings(true, terminal, departments);
        QVERIFY(rig.idle());
        // A refused role gets neither a request nor a signal, not even "changed", so a panel
        // listening to the controller is not told of anything.
        if (revision.isUndefined()) {
            QCOMPARE(rig.sent(), QStringList());
            QCOMPARE(rig.log, QStringList());
            return;
        }
        QCOMPARE(rig.sent(), QStringList { "PUT " + kSettings });
        const QJsonObject body = rig.server.lastRequest().json().toObject();
        // The whole body is compared, so a key added to the save breaks this test. The rates stay
        // text ("1.5") and the sections stay numbers, just as the caller passed them.
        QCOMPARE(body,
            (QJsonObject { { "expected_revision", revision }, { "enabled", true },
                { "terminal_id", terminalSent },
                { "departments", QJsonArray::fromVariantList(departments) } }));
        // The revision is the one in the server's answer. It is 9 on purpose, which could not come
        // from counting one up from the loaded 4 or from 0.
        QCOMPARE(rig.pos->settings().value("revision").toInt(), 9);
        QCOMPARE(rig.pos->message(),
            QString("Yazarkasa ayarları kaydedildi. Fiş ayrıca onaylanarak gönderilir."));
        QVERIFY(!rig.pos->failed());
        // The order matters to listeners: one "changed" comes before the settings are announced
        // and one after, so the state at the end is announced last.
        QCOMPARE(rig.log, QStringList({ "changed", "settingsLoaded", "changed" }));
    }

    // Departments the server answers with keys of its own beside the rate
    // and the section are read as the row is sent back: the panel hands the
    // rows as loaded to the save, which sends only the rate and the section
    // and is saved.
    void departmentsAreSentBackAsTheirRow()
    {
        Rig rig;
        QJsonObject withKeys = settingsOf(4);
        withKeys.insert("departments",
            QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 },
                             { "name", "KDV %20" }, { "tax_rate_id", "kdv-20" } },
                QJsonObject { { "tax_rate", "10" }, { "section_no", 2 }, { "name", "KDV %10" },
                    { "tax_rate_id", "kdv-10" } } });
        rig.server.on("GET", kSettings, FakeResponse::json(withKeys));
        QVERIFY(rig.signInAs());
        const QJsonArray rows { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } },
            QJsonObject { { "tax_rate", "10" }, { "section_no", 2 } } };
        // The extra keys are already gone after loading, not just at the time of saving:
        // settings() holds rows with the rate and the section alone.
        QCOMPARE(rig.pos->settings().value("departments").toList(), rows.toVariantList());

        QJsonObject saved = withKeys;
        saved.insert("revision", 5);
        rig.server.on("PUT", kSettings, FakeResponse::json(saved));
        // What the panel holds, and a row it was handed with more.
        QVariantList departments = rig.pos->settings().value("departments").toList();
        // The loaded rows have lost their extra keys by now, so they could not show that the save
        // strips any. This third row still carries a tax_rate_id and does show it.
        departments.append(
            QVariantMap { { "tax_rate", "1" }, { "section_no", 3 }, { "tax_rate_id", "kdv-1" } });
        rig.pos->saveSettings(true, "AV123", departments);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().count("PUT " + kSettings), 1);
        QJsonArray sent = rows;
        sent.append(QJsonObject { { "tax_rate", "1" }, { "section_no", 3 } });
        QCOMPARE(rig.server.lastRequest().json().toObject().value("departments").toArray(), sent);
        QVERIFY2(!rig.pos->failed(), qPrintable(rig.pos->message()));
        QCOMPARE(rig.pos->message(),
            QString("Yazarkasa ayarları kaydedildi. Fiş ayrıca onaylanarak gönderilir."));
        QCOMPARE(rig.pos->settings().value("revision").toInt(), 5);
        // The server answered with two rows although three were sent. The controller shows what
        // the server says it holds, not what was sent to it.
        QCOMPARE(rig.pos->settings().value("departments").toList(), rows.toVariantList());
    }

    void refusedSaveKeepsTheLoadedSettings()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("PUT", kSettings,
            FakeResponse::error(409, "Ayarlar başka biri tarafından değiştirildi."));
        // The refusal is the server's 409, so the save does go out even with an empty department
        // list. As no earlier save is unresolved, the server's own sentence is shown unchanged, in
        // contrast to settingsSentAgainMeetAConflict().
        rig.pos->saveSettings(false, "AV9", {});
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->failed());
        QCOMPARE(rig.pos->message(), QString("Ayarlar başka biri tarafından değiştirildi."));
        QCOMPARE(rig.pos->settings().value("revision").toInt(), 4);
        QVERIFY(!rig.log.contains("settingsLoaded"));
    }

    // Settings saved without a usable answer may be in force: the outcome is
    // not known, which no later outcome keeps saying.
    void settingsOfUnknownOutcome()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A 502 does not tell whether the write arrived before the failure, so it counts as an
        // unknown outcome and not as a plain refusal.
        rig.server.on("PUT", kSettings, FakeResponse::error(502, "Ağ geçidi hatası."));
        rig.pos->saveSettings(false, "AV9", {});
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->failed());
        QVERIFY(rig.pos->outcomeUnknown());
        // The GET still serves revision 4 with terminal AV123, not the AV9 that was sent. With the
        // conflict answered, the earlier uncertainty must not linger in outcomeUnknown().
        rig.server.on("PUT", kSettings,
            FakeResponse::error(409, "Ayarlar başka biri tarafından değiştirildi."));
        rig.pos->saveSettings(false, "AV9", {});
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->failed());
        QVERIFY(!rig.pos->outcomeUnknown());
    }

    // A save whose outcome was unknown, saved again and refused as a
    // conflict: the settings read again tell whether the earlier send was
    // saved. Only settings that hold every value sent, each as the server
    // keeps it (a rate with its decimals), are told as saved (and refill the
    // form), said to be followed by another change when the revision moved
    // on by more than this save; otherwise the edit stays, said to be not
    // saved.
    void settingsSentAgainMeetAConflict_data()
    {
        // The "server" text works as a small code that the test takes apart by its beginning and
        // end: "saved" or "followed" in front means the edit was saved, "followed" or "two since"
        // gives revision 6, and a final "other" serves another terminal. "other rate" does not end
        // in "other", so its terminal stays the one sent. A new row has to fit these rules.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral(
            "Önceki gönderim kaydedilmiş: yazarkasa ayarları sunucudaki hâliyle yeniden okundu.");
        const QString notSaved = QStringLiteral(
            "Yazarkasa ayarları siz düzenlerken başka bir işlemle değişti; düzenlemeniz "
            "kaydedilmedi ve formda duruyor. Ayarları yeniden açmak düzenlemenizi bırakır.");
        QTest::newRow("equal") << "saved" << saved;
        QTest::newRow("equal, rates with their decimals") << "saved as 20.00" << saved;
        QTest::newRow("own send followed by another change")
            << "followed"
            << "Önceki gönderim kaydedilmiş; ardından yazarkasa ayarları başka bir işlemle "
               "yeniden değişti. Ayarlar sunucudaki son hâliyle yeniden okundu; kontrol edin.";
        // The person's terminal saved, then another account turned the
        // sending off: saved, and the change that followed is named.
        QTest::newRow("own send, then another's switch")
            << "followed, sending off"
            << "Önceki gönderim kaydedilmiş; ardından yazarkasa ayarları başka bir işlemle "
               "yeniden değişti (değişen: Yazarkasaya gönderim). Ayarlar sunucudaki son "
               "hâliyle yeniden okundu; kontrol edin.";
        // Two changes since and the person's terminal not held: not known.
        QTest::newRow("two changes since, another terminal")
            << "two since, other"
            << "Önceki gönderimin kaydedilip kaydedilmediği bilinmiyor: yazarkasa ayarları siz "
               "düzenledikten sonra birden çok kez değişti ve sunucuda Mali cihaz numarası "
               "başka bir değerde. Düzenlemeniz formda duruyor; ayarları yeniden açmak "
               "düzenlemenizi bırakır.";
        // One change since the loaded revision, and its values are not the ones sent: that change
        // was somebody else's, so the edit is known not to be saved.
        QTest::newRow("another person's terminal") << "other" << notSaved;
        QTest::newRow("another person's rate") << "other rate" << notSaved;
        QTest::newRow("settings not read")
            << "unread"
            << "Önceki gönderimin kaydedilip kaydedilmediği okunamadı; sonuç hâlâ bilinmiyor "
               "ve hiçbir şey yeniden gönderilmedi. Aynı ayarları yeniden kaydettiğinizde önce "
               "ayarlar okunur. Bakımda.";
    }

    void settingsSentAgainMeetAConflict()
    {
        QFETCH(QString, server);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.pos->loadSettings();
        QVERIFY(rig.idle());
        const QVariantList departments { QVariantMap { { "tax_rate", "20" }, { "section_no", 2 } },
            QVariantMap { { "tax_rate", "1" }, { "section_no", 3 } } };
        // The connection ends without an answer, which leaves the first save open. The second save
        // below sends the same values and meets the conflict.
        rig.server.on("PUT", kSettings, FakeResponse::hangUp());
        rig.pos->saveSettings(true, "av9", departments);
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->outcomeUnknown());

        const bool followed = server.startsWith(QLatin1String("followed"));
        const bool twoSince = followed || server.startsWith(QLatin1String("two since"));
        // The loaded revision is 4. At 5 there was one change, which is either this save or
        // somebody else's; at 6 there were two, so the values held have to tell whether one of
        // them was this save.
        QJsonObject now = settingsOf(twoSince ? 6 : 5);
        now.insert("terminal_id", server.endsWith(QLatin1String("other")) ? "AV7" : "AV9");
        if (server == QLatin1String("followed, sending off"))
            now.insert("enabled", false);
        QJsonArray held = QJsonArray::fromVariantList(departments);
        // The sent rates "20" and "1" come back as "20.00" and "1.0000". They have to be compared
        // as numbers, or a save that was kept would be told as lost.
        if (server == QLatin1String("saved as 20.00") || followed)
            held = QJsonArray { QJsonObject { { "tax_rate", "20.00" }, { "section_no", 2 } },
                QJsonObject { { "tax_rate", "1.0000" }, { "section_no", 3 } } };
        else if (server == QLatin1String("other rate"))
            held = QJsonArray { QJsonObject { { "tax_rate", "20.00" }, { "section_no", 2 } },
                QJsonObject { { "tax_rate", "10.00" }, { "section_no", 3 } } };
        now.insert("departments", held);
        // Both answers have to be in place before the save, because the controller uses the
        // settings read to explain the conflict.
        rig.server.on("GET", kSettings,
            server == QLatin1String("unread") ? FakeResponse::error(503, "Bakımda.")
                                              : FakeResponse::json(now));
        rig.server.on(
            "PUT", kSettings, FakeResponse::error(409, "Kayıt başka bir işlemle değişti."));
        rig.log.clear();
        rig.pos->saveSettings(true, "av9", departments);
        QVERIFY(rig.idle());
        QCOMPARE(rig.pos->message(), message);
        const bool saved = server.startsWith(QLatin1String("saved")) || followed;
        QCOMPARE(rig.pos->failed(), !saved);
        const bool unread = server == QLatin1String("unread");
        // The outcome stays open in two cases: two changes with a value that differs, where this
        // save may have been overwritten, and a read that failed. With one change and other values
        // it is settled as not saved.
        QCOMPARE(rig.pos->outcomeUnknown(), server == QLatin1String("two since, other") || unread);
        QCOMPARE(rig.log.contains("settingsLoaded"), saved);
        // If the edit was not saved, the controller keeps revision 4 even though it may have read
        // 5 or 6. Taking over the newer settings would refill the form and lose the person's edit.
        QCOMPARE(rig.pos->settings().value("revision").toInt(),
            saved ? now.value("revision").toInt() : 4);

        // Once told, the next conflict is the server's own; a read that
        // failed told nothing, and the same save reads again, sending nothing.
        rig.server.clearRequests();
        rig.pos->saveSettings(true, "av9", departments);
        QVERIFY(rig.idle());
        // The list holds a single entry in either case. A settled conflict leads to a PUT with no
        // read after its 409, while an unread one leads to the GET alone, and its failure stops
        // the save before anything is written.
        QCOMPARE(rig.sent(), QStringList { (unread ? "GET " : "PUT ") + kSettings });
    }

    // -- the sale's receipt ----------------------------------------------------

    void saleReceiptRead_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("target"); // empty: nothing sent
        QTest::newRow("plain id") << "s-1"
                                  << "/api/v1/sales/s-1/pos-receipt";
        // The id has to stay one path segment. Unencoded, the slash would split it in two and the
        // question mark would start a query; "s 1/2?x" goes out as "s%201%2F2%3Fx".
        QTest::newRow("id as one segment") << "s 1/2?x"
                                           << "/api/v1/sales/s%201%2F2%3Fx/pos-receipt";
        QTest::newRow("empty id") << ""
                                  << "";
        // Dots are not changed by percent-encoding, so ".." would still mean the parent path. Like
        // the empty id it sends nothing, though saleId() takes the value in both cases.
        QTest::newRow("dot-dot") << ".."
                                 << "";
    }

    void saleReceiptRead()
    {
        QFETCH(QString, id);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Answers whatever path is asked for, so a request to a wrong target still completes and
        // shows up in the comparison of sent().
        rig.server.setFallback(
            [](const FakeRequest &) { return FakeResponse::json(receiptOf("COMPLETED")); });
        rig.pos->setSale(id);
        QVERIFY(rig.idle());
        QCOMPARE(rig.pos->saleId(), id);
        QCOMPARE(rig.sent(), target.isEmpty() ? QStringList() : QStringList { "GET " + target });
        QCOMPARE(
            rig.pos->receipt().value("status").toString(), target.isEmpty() ? "" : "COMPLETED");
    }

    void saleWithoutReceipt()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A failure of an earlier step shows until the next answer.
        rig.server.on("GET", kSaleReceipt, FakeResponse::error(500, "Sunucu hatası."));
        rig.pos->setSale("s-1");
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->failed());

        // For setSale() a 404 means that the sale has no receipt yet, which is an ordinary state
        // and no failure. recoverReloads() checks the opposite for recover(), where a receipt was
        // already known.
        rig.server.on("GET", kSaleReceipt, FakeResponse::error(404, "Fiş yok."));
        rig.pos->setSale("s-1");
        // Checked before waiting: setSale() clears the old message within the call itself, not
        // when the answer arrives.
        QVERIFY(rig.pos->message().isEmpty());
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->receipt().isEmpty());
        QVERIFY(!rig.pos->failed());
        QVERIFY(rig.pos->message().isEmpty());
        QVERIFY(!rig.pos->pending());
    }

    void unresolvedReceiptHoldsItsSale()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A receipt that the server already reports as SENDING counts as pending although this
        // controller did not send it, for instance after a restart in the middle of an attempt.
        QVERIFY(rig.opened(receiptOf("SENDING", "att-1")));
        QVERIFY(rig.pos->pending());
        // A device answer that the server does not take is held.
        rig.server.on("POST", kReceipt + "/report", FakeResponse::error(502, "Ağ geçidi hatası."));
        rig.feed(resultLine(answerOf("r-1", "att-1")));
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "POST " + kReceipt + "/report" });
        QVERIFY(rig.pos->pending());
        rig.server.clearRequests();

        const QVariantList before = rig.snapshot();
        // While the receipt is unresolved, neither another sale nor an empty one may replace it.
        // Otherwise the held device answer and the attempt it belongs to would be lost.
        rig.pos->setSale("s-2");
        rig.pos->setSale("");
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.snapshot(), before);

        // The same sale reloads, and the held answer is gone with the old state.
        rig.server.on("GET", kSaleReceipt, FakeResponse::json(receiptOf("UNKNOWN", "att-1")));
        rig.pos->setSale("s-1");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + kSaleReceipt });
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("UNKNOWN"));
        rig.server.clearRequests();
        // This tells whether the held answer is gone. With one still held, recover() would post it
        // to "/report", as failedReportIsKeptAndRecoverSendsItAlone() shows; here it reads the
        // receipt instead.
        rig.pos->recover();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + kSaleReceipt });
    }

    // -- prepare and send --------------------------------------------------------

    void prepareNeedsAConnectedDevice_data()
    {
        QTest::addColumn<QByteArray>("event"); // empty: no device event
        QTest::newRow("no device") << QByteArray();
        QTest::newRow("not connected")
            << QByteArray(R"({"event":"device","connected":false,"terminal_id":"AV1"})"
                          "\n");
        // "connected" has to be the JSON value true. The text "true" does not count as a connected
        // device.
        QTest::newRow("connected as text") << QByteArray(R"({"event":"device","connected":"true"})"
                                                         "\n");
    }

    void prepareNeedsAConnectedDevice()
    {
        QFETCH(QByteArray, event);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A sale without a receipt could be prepared, so the device is the one thing that can hold
        // the prepare back here.
        rig.server.on("GET", kSaleReceipt, FakeResponse::error(404, "Fiş yok."));
        rig.pos->setSale("s-1");
        QVERIFY(rig.idle());
        rig.feed(event);
        rig.log.clear();
        rig.pos->prepare("CASH");
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList { "GET " + kSaleReceipt });
        QCOMPARE(rig.log, QStringList());
    }

    void prepareSendsTheFiscalDevice_data()
    {
        // The second column is the complete device object that the server has to get: terminal,
        // limit and sections. The event's "connected" is not passed on.
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QJsonObject>("device");
        QTest::newRow("read from the device")
            << kConnected
            << QJsonObject { { "terminal_id", "AV123" }, { "receipt_limit", 2000000 },
                   { "sections",
                       QJsonArray { QJsonObject { { "sectionNo", 1 }, { "taxPercent", 2000 } },
                           QJsonObject { { "sectionNo", 2 }, { "taxPercent", 1000 } } } } };
        // Absent fields are sent in a fixed form and not left out: an empty text for the terminal,
        // null for the limit and an empty array for the sections.
        QTest::newRow("fields absent")
            << QByteArray(R"({"event":"device","connected":true})"
                          "\n")
            << QJsonObject { { "terminal_id", "" }, { "receipt_limit", QJsonValue::Null },
                   { "sections", QJsonArray() } };
        QTest::newRow("sections as their row")
            << QByteArray(R"({"event":"device","connected":true,"terminal_id":"AV123",)"
                          R"("receipt_limit":2000000,"sections":[{"sectionNo":1,"taxPercent":2000,)"
                          R"("name":"KDV 20","vat":"x"}]})"
                          "\n")
            << QJsonObject { { "terminal_id", "AV123" }, { "receipt_limit", 2000000 },
                   { "sections",
                       QJsonArray {
                           QJsonObject { { "sectionNo", 1 }, { "taxPercent", 2000 } } } } };
        // The terminal number 77 is sent as the text "77", while the limit keeps its type: here
        // the text "150000.50", in the first row the number 2000000.
        QTest::newRow("values as they stand")
            << QByteArray(R"({"event":"device","connected":true,"terminal_id":77,)"
                          R"("receipt_limit":"150000.50"})"
                          "\n")
            << QJsonObject { { "terminal_id", "77" }, { "receipt_limit", "150000.50" },
                   { "sections", QJsonArray() } };
    }

    void prepareSendsTheFiscalDevice()
    {
        QFETCH(QByteArray, event);
        QFETCH(QJsonObject, device);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A cancelled receipt does not block the sale: a new one may be prepared in its place.
        QVERIFY(rig.opened(receiptOf("CANCELLED")));
        rig.feed(event);
        QCOMPARE(rig.pos->message(), kDeviceRead);
        rig.server.on("POST", kSaleReceipt, FakeResponse::json(receiptOf("PREPARED")));
        rig.pos->prepare("CARD");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "POST " + kSaleReceipt });
        QCOMPARE(rig.server.lastRequest().json().toObject(),
            (QJsonObject { { "payment", "CARD" }, { "device", device } }));
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("PREPARED"));
        QCOMPARE(rig.pos->message(),
            QString(
                "Fiş hazırlandı. Cihaza göndermeden önce tutarı ve ödeme türünü kontrol edin."));
        QVERIFY(!rig.pos->failed());
    }

    // A prepare whose answer was lost, and the read of the sale's receipt
    // after it answered 500: nothing proves what became of it, so it is held
    // with its own sentence and what went wrong with the read, and never
    // prepared again; the recovery reads again, and a read that answers
    // tells it.
    void preparedReceiptWhoseReadFailsIsHeld()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(receiptOf("CANCELLED")));
        rig.feed(kConnected);
        // The prepare loses its answer and the read that follows fails too. Both answers are
        // registered before the call, since the controller goes on to the read without being
        // asked.
        rig.server.on("POST", kSaleReceipt, FakeResponse::hangUp());
        rig.server.on("GET", kSaleReceipt, FakeResponse::error(500, "Sunucu hatası (deneme)."));
        rig.pos->prepare("CASH");
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->pending());
        QVERIFY(rig.pos->outcomeUnknown());
        const QString said = rig.pos->message();
        QVERIFY2(said.contains("Kayıt okunamadı: Sunucu hatası (deneme). Sonuç hâlâ bilinmiyor. "
                               "Fiş yeniden hazırlanmadı."),
            qPrintable(said));
        rig.server.clearRequests();
        // The outcome is open, so this second call has to be ignored. If it went out, the sale
        // could end up with two prepared receipts.
        rig.pos->prepare("CASH");
        QVERIFY(rig.drained());
        QCOMPARE(rig.server.requestCount("POST", kSaleReceipt), 0);

        QJsonObject made = receiptOf("PREPARED");
        made.insert("payment", "CASH");
        // The receipt served now is one that the lost prepare could have made: PREPARED, with the
        // payment asked for and a creation time of this moment in UTC.
        made.insert("created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        rig.server.on("GET", kSaleReceipt, FakeResponse::json(made));
        rig.pos->recover();
        QVERIFY(rig.idle());
        QCOMPARE(rig.server.requestCount("POST", kSaleReceipt), 0);
        QVERIFY(!rig.pos->pending());
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("PREPARED"));
    }

    void sendClaimsThenWaitsForTheDevice()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(receiptOf("PREPARED")));
        rig.feed(kConnected);
        rig.server.on("POST", kReceipt + "/claim", [](const FakeRequest &request) {
            return FakeResponse::json(
                receiptOf("SENDING", request.json().toObject().value("attempt_id").toString()));
        });
        rig.pos->send();
        // Checked before any answer can arrive: send() marks the controller busy and the receipt
        // pending within the call, which closes the gap in which a second send could start.
        QVERIFY(rig.pos->busy());
        QVERIFY(rig.pos->pending());
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList { "POST " + kReceipt + "/claim" });
        QJsonObject claim = rig.server.lastRequest().json().toObject();
        // The id differs in each run. Taking it out of the body lets the rest be compared exactly,
        // while its form is checked separately.
        const QString attempt = claim.take("attempt_id").toString();
        QVERIFY(isAttemptId(attempt));
        QCOMPARE(claim,
            (QJsonObject { { "confirm_send", true },
                { "device",
                    QJsonObject { { "terminal_id", "AV123" }, { "receipt_limit", 2000000 },
                        { "sections",
                            QJsonArray { QJsonObject { { "sectionNo", 1 }, { "taxPercent", 2000 } },
                                QJsonObject {
                                    { "sectionNo", 2 }, { "taxPercent", 1000 } } } } } } }));
        // The send command cannot reach a bridge here; the attempt stays open.
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("SENDING"));
        QCOMPARE(rig.attempt(), attempt);
        QCOMPARE(rig.pos->message(), kNoBridge);
        QVERIFY(rig.pos->failed());
        // Failed and busy hold at the same time: the command did not get through, yet the server
        // has the receipt as SENDING, so the attempt has to stay open until something settles it.
        QVERIFY(rig.pos->busy());
        QVERIFY(PosTestAccess::resultTimerActive(*rig.pos));
        // Qt timers count in milliseconds, so this is three minutes. It is cut to 20 further down
        // so that the timer runs out within the five seconds QTRY_VERIFY waits by default.
        QCOMPARE(PosTestAccess::resultInterval(*rig.pos), 180000);
        QVERIFY(!PosTestAccess::processStarted(*rig.pos));

        // Nothing else starts while the attempt runs.
        rig.pos->send();
        rig.pos->prepare("CASH");
        rig.pos->cancel();
        rig.pos->saveSettings(true, "AV1", {});
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent().size(), 1);

        // The device never answers: the attempt is reported unknown.
        rig.server.clearRequests();
        // The answer is held back so that the checks before releaseAll() see what the controller
        // sets on its own: the receipt turns UNKNOWN as soon as the timer runs out, without
        // waiting for the server.
        rig.server.on("POST", kReceipt + "/unknown",
            FakeResponse::json(receiptOf("UNKNOWN", attempt)).held());
        PosTestAccess::setResultInterval(*rig.pos, 20);
        QTRY_VERIFY(!PosTestAccess::resultTimerActive(*rig.pos));
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("UNKNOWN"));
        QCOMPARE(rig.pos->message(), kOverdue);
        QVERIFY(rig.pos->failed());
        QVERIFY(rig.server.waitForRequests(1));
        QCOMPARE(rig.sent(), QStringList { "POST " + kReceipt + "/unknown" });
        QCOMPARE(rig.server.lastRequest().json().toObject(),
            (QJsonObject { { "attempt_id", attempt } }));
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The attempt is over, so the controller is free again, but the receipt remains unresolved
        // and still holds its sale.
        QVERIFY(!rig.pos->busy());
        QVERIFY(rig.pos->pending());
        QCOMPARE(rig.pos->message(), kOverdue);
    }

    void sendRefusals_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("device");
        QTest::newRow("no device") << "PREPARED" << false;
        QTest::newRow("completed") << "COMPLETED" << true;
        QTest::newRow("cancelled") << "CANCELLED" << true;
        // The status is compared with its case: "prepared" is another status and cannot be sent.
        QTest::newRow("lower-case prepared") << "prepared" << true;
    }

    void sendRefusals()
    {
        QFETCH(QString, status);
        QFETCH(bool, device);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(receiptOf(status)));
        if (device)
            rig.feed(kConnected);
        rig.log.clear();
        // Taken after the device event, which itself changes the device and the message. Taken
        // earlier, the comparison would fail for that reason and not because of send().
        const QVariantList before = rig.snapshot();
        rig.pos->send();
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        QCOMPARE(rig.log, QStringList());
        QCOMPARE(rig.snapshot(), before);
    }

    void refusedClaimLeavesTheAttemptUnknown()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The receipt already carries an attempt, "older". The checks below show that the new id
        // replaces it even though the claim was refused.
        QVERIFY(rig.opened(receiptOf("PREPARED", "older")));
        rig.feed(kConnected);
        rig.server.on("POST", kReceipt + "/claim",
            FakeResponse::error(409, "Fiş başka bir gönderim için ayrıldı."));
        rig.pos->send();
        QVERIFY(rig.idle());
        // The last request is still the claim, so nothing followed the 409. The receipt gets its
        // UNKNOWN status and the new attempt id from the controller, and the total shows that its
        // other fields are kept.
        const QString attempt
            = rig.server.lastRequest().json().toObject().value("attempt_id").toString();
        QVERIFY(isAttemptId(attempt));
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("UNKNOWN"));
        QCOMPARE(rig.attempt(), attempt);
        QCOMPARE(rig.pos->receipt().value("total").toString(), QString("1250.50"));
        QVERIFY(!rig.pos->busy());
        QVERIFY(rig.pos->pending());
        QVERIFY(rig.pos->failed());
        QCOMPARE(rig.pos->message(), QString("Fiş başka bir gönderim için ayrıldı."));
        QVERIFY(!PosTestAccess::resultTimerActive(*rig.pos));
    }

    // -- the device's answer ---------------------------------------------------

    void deviceAnswer_data()
    {
        QTest::addColumn<QString>("basket");
        QTest::addColumn<bool>("sameAttempt");
        QTest::addColumn<QString>("serverStatus"); // empty: the answer is ignored
        QTest::addColumn<QString>("message");
        QTest::newRow("completed") << "r-1" << true << "COMPLETED" << kCompleted;
        QTest::newRow("recorded, not verified") << "r-1" << true << "UNKNOWN" << kUnverified;
        // In the ignored rows the expected message is the one claimed() left behind, when the send
        // command could not reach a bridge. It shows that the answer did not touch the state.
        QTest::newRow("older attempt") << "r-1" << false << "" << kNoBridge;
        QTest::newRow("another receipt") << "r-2" << true << "" << kNoBridge;
        QTest::newRow("no receipt named") << "" << true << "" << kNoBridge;
    }

    void deviceAnswer()
    {
        QFETCH(QString, basket);
        QFETCH(bool, sameAttempt);
        QFETCH(QString, serverStatus);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.claimed());
        const QJsonObject answer
            = answerOf(basket, sameAttempt ? rig.attempt() : QStringLiteral("att-0"));
        QJsonObject accepted = receiptOf(serverStatus, rig.attempt());
        accepted.insert("result", QJsonObject { { "receipt_no", "0042" }, { "z_no", "0007" } });
        // Registered for the ignored rows as well. The empty list of requests therefore comes from
        // the controller's own check and not from an answer the server lacked.
        rig.server.on("POST", kReceipt + "/report", FakeResponse::json(accepted));
        rig.feed(resultLine(answer));
        QVERIFY(rig.idle());
        QCOMPARE(rig.pos->message(), message);
        QVERIFY(rig.pos->failed() == (message != kCompleted));
        if (serverStatus.isEmpty()) {
            // Ignored, yet the event is announced.
            QCOMPARE(rig.sent(), QStringList());
            QCOMPARE(rig.log, QStringList { "changed" });
            // An answer for another receipt or attempt must not end the running one: the
            // controller stays busy and the timer keeps running towards the unknown report.
            QVERIFY(rig.pos->busy());
            QVERIFY(PosTestAccess::resultTimerActive(*rig.pos));
            return;
        }
        QCOMPARE(rig.sent(), QStringList { "POST " + kReceipt + "/report" });
        // The device's answer is passed on whole, with the receipt and Z numbers and the paid
        // amount as the device gave them.
        QCOMPARE(rig.server.lastRequest().json().toObject(), answer);
        QCOMPARE(rig.pos->receipt().value("status").toString(), serverStatus);
        QVERIFY(!rig.pos->busy());
        QVERIFY(!PosTestAccess::resultTimerActive(*rig.pos));
        QCOMPARE(rig.pos->pending(), serverStatus == "UNKNOWN");
    }

    void failedReportIsKeptAndRecoverSendsItAlone()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.claimed());
        const QJsonObject answer = answerOf("r-1", rig.attempt());
        // A 504 leaves open whether the report arrived, so the device's answer has to be kept. The
        // attempt itself ends: the controller is no longer busy, while the receipt stays SENDING
        // and pending.
        rig.server.on("POST", kReceipt + "/report", FakeResponse::empty(504));
        rig.feed(resultLine(answer));
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->failed());
        QVERIFY(!rig.pos->busy());
        QVERIFY(rig.pos->pending());
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("SENDING"));

        rig.server.clearRequests();
        QJsonObject completed = receiptOf("COMPLETED", rig.attempt());
        rig.server.on("POST", kReceipt + "/report", FakeResponse::json(completed));
        rig.pos->recover();
        QVERIFY(rig.idle());
        // The held answer goes out again on its own, with no read of the receipt before or after
        // it, and its body equals the first report. Accepted, it settles the receipt.
        QCOMPARE(rig.sent(), QStringList { "POST " + kReceipt + "/report" });
        QCOMPARE(rig.server.lastRequest().json().toObject(), answer);
        QVERIFY(!rig.pos->pending());
        QCOMPARE(rig.pos->message(), kCompleted);
    }

    void recoverReloads_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("status"); // afterwards
        QTest::addColumn<QString>("message");
        // The receipt read again is still open, so the controller goes on to ask the device
        // through the bridge. That fails here and leaves the bridge message.
        QTest::newRow("still sending asks the bridge")
            << FakeResponse::json(receiptOf("SENDING", "att-1")) << "SENDING" << kNoBridge;
        QTest::newRow("completed meanwhile")
            << FakeResponse::json(receiptOf("COMPLETED", "att-1")) << "COMPLETED"
            << "";
        // A receipt was known before, so its absence proves nothing about the attempt. The old
        // UNKNOWN receipt is kept and the 404 is shown as a failure.
        QTest::newRow("no receipt is a failure")
            << FakeResponse::error(404, "Fiş bulunamadı.") << "UNKNOWN"
            << "Fiş bulunamadı.";
    }

    void recoverReloads()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, status);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(receiptOf("UNKNOWN", "att-1")));
        rig.server.on("GET", kSaleReceipt, answer);
        rig.pos->recover();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + kSaleReceipt });
        QCOMPARE(rig.pos->receipt().value("status").toString(), status);
        QCOMPARE(rig.pos->message(), message);
        // In these rows a message is shown exactly when the recovery failed; a receipt found
        // COMPLETED leaves the message empty.
        QCOMPARE(rig.pos->failed(), !message.isEmpty());
    }

    void recoverEndsARunningAttempt()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.claimed());
        QVERIFY(rig.pos->busy());
        rig.server.on(
            "GET", kSaleReceipt, FakeResponse::json(receiptOf("COMPLETED", rig.attempt())));
        rig.pos->recover();
        // Checked before the answer arrives: recover() stops the timer within the call. If it ran
        // on, it could report the attempt as unknown while the receipt is being read.
        QVERIFY(!PosTestAccess::resultTimerActive(*rig.pos));
        QVERIFY(rig.idle());
        QVERIFY(!rig.pos->busy());
        QVERIFY(!rig.pos->pending());
    }

    // -- cancel ----------------------------------------------------------------

    void cancelOnlyFromPrepared_data()
    {
        // Once a claim has been made the device may have printed, so SENDING and UNKNOWN cannot be
        // cancelled. COMPLETED and CANCELLED are final and send nothing either.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("sent");
        QTest::newRow("prepared") << "PREPARED" << true;
        QTest::newRow("sending") << "SENDING" << false;
        QTest::newRow("unknown") << "UNKNOWN" << false;
        QTest::newRow("completed") << "COMPLETED" << false;
        QTest::newRow("cancelled") << "CANCELLED" << false;
    }

    void cancelOnlyFromPrepared()
    {
        QFETCH(QString, status);
        QFETCH(bool, sent);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(receiptOf(status, "att-1")));
        // Registered for all statuses, so a cancel that slipped through would be answered and
        // would show in sent().
        rig.server.on("POST", kReceipt + "/cancel", FakeResponse::json(receiptOf("CANCELLED")));
        rig.pos->cancel();
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), sent ? QStringList { "POST " + kReceipt + "/cancel" } : QStringList());
        if (!sent)
            return;
        // The request has no fields, but its body is an empty JSON object and not an empty text.
        QCOMPARE(rig.server.lastRequest().body, QByteArray("{}"));
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("CANCELLED"));
        QCOMPARE(rig.pos->message(), QString("Gönderilmemiş hazırlık iptal edildi."));
    }

    // -- the bridge channel ------------------------------------------------------

    void probeFailsHere()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // Gives probe() a device to forget. An old reading must not pass for the result of a new
        // query that failed.
        rig.feed(kConnected);
        rig.log.clear();
        rig.pos->probe();
        QVERIFY(rig.pos->device().isEmpty());
        QCOMPARE(rig.pos->message(), kNoBridge);
        QVERIFY(rig.pos->failed());
        // Both signals come within the call, since nothing is waited for between probe() and this
        // check.
        QCOMPARE(rig.log, QStringList({ "changed", "changed" }));
        QVERIFY(!PosTestAccess::processStarted(*rig.pos));
        QVERIFY(!rig.pos->supported());
    }

    void readyHandsOverTheQueuedCommand_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("taken");
        QTest::newRow("protocol 1") << QByteArray(R"({"event":"ready","protocol":1})") << true;
        QTest::newRow("protocol 2") << QByteArray(R"({"event":"ready","protocol":2})") << false;
        // The protocol has to be the number 1. The text "1" is refused like another version or
        // none at all, and the command stays queued.
        QTest::newRow("protocol as text")
            << QByteArray(R"({"event":"ready","protocol":"1"})") << false;
        QTest::newRow("no protocol") << QByteArray(R"({"event":"ready"})") << false;
    }

    void readyHandsOverTheQueuedCommand()
    {
        QFETCH(QByteArray, event);
        QFETCH(bool, taken);
        Rig rig;
        QVERIFY(rig.signInAs());
        const QJsonObject queued = BridgeLineCodec::recoverCommand("r-1");
        // Puts a command in the queue directly, because no bridge process can be started here to
        // make one wait.
        PosTestAccess::queueCommand(*rig.pos, queued);
        rig.feed(event + '\n');
        QCOMPARE(PosTestAccess::bridgeReady(*rig.pos), taken);
        // A command that is handed over leaves the queue even though the hand-over fails, so a
        // later ready event does not send it a second time.
        QCOMPARE(PosTestAccess::queuedCommand(*rig.pos), taken ? QJsonObject() : queued);
        // Handing it over fails at once on this platform.
        QCOMPARE(rig.pos->message(), taken ? kNoBridge : QString());
        QCOMPARE(rig.log.constLast(), QString("changed"));
    }

    void deviceEvents_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        QTest::newRow("connected") << kConnected << false << kDeviceRead;
        QTest::newRow("without connected") << QByteArray(
            R"({"event":"device","terminal_id":"AV123"})"
            "\n") << true << kDeviceMissing;
        QTest::newRow("connected false") << QByteArray(R"({"event":"device","connected":false})"
                                                       "\n")
                                         << true << kDeviceMissing;
    }

    void deviceEvents()
    {
        QFETCH(QByteArray, event);
        QFETCH(bool, failed);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        // A connected device is known first, so the following event has something to replace. An
        // event without "connected" must not inherit the true of the one before.
        rig.feed(kConnected);
        rig.feed(event);
        // The device is the latest event as a whole, not merged with the earlier one: sections and
        // limit from the first event are gone if the second does not name them.
        QCOMPARE(QJsonObject::fromVariantMap(rig.pos->device()),
            QJsonDocument::fromJson(event).object());
        QCOMPARE(rig.pos->failed(), failed);
        QCOMPARE(rig.pos->message(), message);
    }

    void attemptEndsUnknown_data()
    {
        QTest::addColumn<QByteArray>("event"); // empty: the process's error or exit below
        QTest::addColumn<int>("process"); // 0 none, 1 error, 2 finished
        QTest::addColumn<QString>("message");
        QTest::newRow("error event") << QByteArray(R"({"event":"error","message":"Kağıt bitti."})"
                                                   "\n")
                                     << 0 << "Kağıt bitti.";
        QTest::newRow("ack refused")
            << QByteArray(R"({"event":"ack","accepted":false})"
                          "\n")
            << 0 << "Cihaz gönderimi doğrulamadı. Fişi tekrar göndermeyin; sonucu kontrol edin.";
        // An acknowledgement counts as accepted when it says so; one without the field is treated
        // like a refusal.
        QTest::newRow("ack without accepted")
            << QByteArray(R"({"event":"ack"})"
                          "\n")
            << 0 << "Cihaz gönderimi doğrulamadı. Fişi tekrar göndermeyin; sonucu kontrol edin.";
        // One byte over the limit and without a line end, so it cannot be taken as an event and
        // has to be stopped by the size of the buffer.
        QTest::newRow("output over the limit") << QByteArray(BridgeLineCodec::MaxBufferBytes + 1,
            ' ') << 0 << "Yazarkasa cevabı sınırı aşıyor.";
        QTest::newRow("process error")
            << QByteArray() << 1
            << "Windows yazarkasa köprüsü başlatılamadı. Kurulum dosyasını kontrol edin.";
        QTest::newRow("process finished")
            << QByteArray() << 2
            << "Yazarkasa bağlantısı kapandı. Gönderilmiş işlemin sonucunu kontrol edin.";
    }

    // While an attempt runs, each of these marks it unknown on the server.
    void attemptEndsUnknown()
    {
        QFETCH(QByteArray, event);
        QFETCH(int, process);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.claimed());
        const QString attempt = rig.attempt();
        rig.server.on(
            "POST", kReceipt + "/unknown", FakeResponse::json(receiptOf("UNKNOWN", attempt)));
        if (process == 1)
            PosTestAccess::raiseProcessError(*rig.pos, QProcess::Crashed);
        else if (process == 2)
            PosTestAccess::finishProcess(*rig.pos, 3, QProcess::NormalExit);
        else
            rig.feed(event);
        // Checked before the server answers: the controller marks the receipt UNKNOWN and shows
        // the reason at once, then reports it.
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("UNKNOWN"));
        QCOMPARE(rig.pos->message(), message);
        QVERIFY(rig.pos->failed());
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "POST " + kReceipt + "/unknown" });
        QCOMPARE(rig.server.lastRequest().json().toObject(),
            (QJsonObject { { "attempt_id", attempt } }));
        // The server took the report: the sentence stays, the step did not fail.
        QCOMPARE(rig.pos->message(), message);
        QVERIFY(!rig.pos->failed());
        QVERIFY(!rig.pos->busy());
        QVERIFY(rig.pos->pending());
        QVERIFY(!PosTestAccess::resultTimerActive(*rig.pos));
        // Output left in the buffer would be joined to the next line from the bridge. The row over
        // the limit would otherwise leave more than the limit behind.
        QCOMPARE(PosTestAccess::bufferedOutput(*rig.pos), qsizetype(0));
        // With the process gone its device reading no longer holds, so a new prepare or send has
        // to wait for another device event.
        if (process == 2)
            QVERIFY(rig.pos->device().isEmpty());
    }

    void channelOutsideAnAttempt_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("failed");
        QTest::newRow("error event") << QByteArray(R"({"event":"error","message":"Sürücü yok."})"
                                                   "\n")
                                     << "Sürücü yok." << true;
        QTest::newRow("accepted ack changes nothing") << QByteArray(
            R"({"event":"ack","accepted":true})"
            "\n") << "" << false;
        QTest::newRow("unknown event") << QByteArray(R"({"event":"ping"})"
                                                     "\n")
                                       << "" << false;
        // The prepared receipt has no attempt id, which reads as an empty text, and the answer
        // names an empty one as well. Both ids agree, so it is the status that keeps this answer
        // from being reported.
        QTest::newRow("result for the prepared receipt")
            << resultLine(answerOf("r-1", "")) << "" << false;
    }

    // A prepared receipt is not being sent: nothing goes to the server.
    void channelOutsideAnAttempt()
    {
        QFETCH(QByteArray, event);
        QFETCH(QString, message);
        QFETCH(bool, failed);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(receiptOf("PREPARED")));
        rig.feed(event);
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
        // Even an event that changes nothing is announced, so listeners must expect a "changed"
        // with the same state as before.
        QCOMPARE(rig.log.constLast(), QString("changed"));
        QCOMPARE(rig.pos->receipt().value("status").toString(), QString("PREPARED"));
        QCOMPARE(rig.pos->message(), message);
        QCOMPARE(rig.pos->failed(), failed);
        QVERIFY(!rig.pos->pending());
    }

    // -- sign-out ----------------------------------------------------------------

    void signOutDuringAClaimDropsItsAnswer()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened(receiptOf("PREPARED")));
        rig.feed(kConnected);
        // The claim's answer is held so that the sign-out falls between the request and its
        // answer.
        rig.server.on(
            "POST", kReceipt + "/claim", FakeResponse::json(receiptOf("SENDING", "x")).held());
        rig.pos->send();
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // Together with the unfinished line below, this leaves a queued command and buffered bytes
        // behind, so the checks after the sign-out have something that must have been cleared.
        PosTestAccess::queueCommand(*rig.pos, BridgeLineCodec::probeCommand());
        rig.feed(R"({"event":"ready")");
        rig.session->logout();
        // The state is cleared before "reset" is emitted, and "reset" comes last. The earlier
        // signals of the claim are skipped by looking at the last two entries.
        QCOMPARE(rig.log.mid(rig.log.size() - 2), QStringList({ "changed", "reset" }));
        rig.log.clear();
        // The claim now gets its answer, a SENDING receipt. It belongs to the ended session and
        // must neither bring the receipt back nor emit a signal.
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QCOMPARE(rig.log, QStringList());
        QVERIFY(rig.pos->receipt().isEmpty());
        QVERIFY(rig.pos->saleId().isEmpty());
        QVERIFY(rig.pos->settings().isEmpty());
        QVERIFY(rig.pos->device().isEmpty());
        QVERIFY(!rig.pos->busy());
        QVERIFY(!rig.pos->pending());
        QVERIFY(!PosTestAccess::resultTimerActive(*rig.pos));
        QCOMPARE(PosTestAccess::queuedCommand(*rig.pos), QJsonObject());
        QCOMPARE(PosTestAccess::bufferedOutput(*rig.pos), qsizetype(0));

        // Nothing of the bridge reaches the signed-out controller.
        rig.feed(kConnected);
        rig.feed(R"({"event":"error","message":"Geç kalan hata"})"
                 "\n");
        PosTestAccess::raiseProcessError(*rig.pos, QProcess::Crashed);
        PosTestAccess::finishProcess(*rig.pos, 9, QProcess::CrashExit);
        QCOMPARE(rig.log, QStringList());
        QVERIFY(rig.pos->device().isEmpty());
        QVERIFY(rig.pos->message().isEmpty());
        QVERIFY(!rig.pos->failed());

        // Signing in again starts afresh: the settings are loaded once more, while the former sale
        // and its receipt do not return.
        QVERIFY(rig.signIn());
        QVERIFY(rig.idle());
        QVERIFY(rig.pos->receipt().isEmpty());
        QVERIFY(rig.pos->saleId().isEmpty());
        QCOMPARE(rig.pos->settings().value("revision").toInt(), 4);
        QVERIFY(!PosTestAccess::processStarted(*rig.pos));
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFail_data()
    {
        // Each wrong shape is tried on a read and on a write, because the two differ in what a bad
        // answer leaves open.
        WrongShapes::addColumns();
        WrongShapes::addRows("receipt", AnswerReader::Shape::Object);
        WrongShapes::addRows("claim", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFail()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        // The content type is the right one for JSON, so it is the body alone that makes the
        // answer unusable.
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        if (op == "receipt") {
            rig.server.on("GET", kSaleReceipt, wrong);
            rig.pos->setSale("s-1");
            QVERIFY(rig.idle());
            QVERIFY(rig.pos->receipt().isEmpty());
            QVERIFY(!rig.pos->pending());
        } else {
            // This leaves the sale's GET answering PREPARED, which is the status that the expected
            // claim message quotes after the receipt is read again.
            QVERIFY(rig.opened(receiptOf("PREPARED")));
            rig.feed(kConnected);
            rig.server.on("POST", kReceipt + "/claim", wrong);
            rig.pos->send();
            // The controller reads the receipt once more after the bad answer, so the test waits
            // for the whole step to end and not just for the claim's own answer.
            QVERIFY(TestSupport::waitUntil([&rig] { return !rig.pos->busy(); }));
            QVERIFY(rig.idle());
            // A claim that may have been made is never taken as made: the
            // receipt is unresolved and nothing goes to the device.
            QCOMPARE(rig.pos->receipt().value("status").toString(), QStringLiteral("UNKNOWN"));
            QVERIFY(rig.pos->pending());
        }
        // A claim is a write: one that may have been made says so, and what
        // the receipt read again shows; the attempt stays not known.
        if (op == "claim")
            QCOMPARE(rig.pos->message(),
                WrongShapes::writeSentence()
                    + " Fişi yeniden açıp durumunu kontrol edin; yeniden göndermeyin. Fiş "
                      "sunucuda şu an “PREPARED” durumunda; bu denemenin sonucu bilinmiyor. "
                      "Fişi yeniden göndermeyin; durumunu cihazdan sorgulayın.");
        else
            QVERIFY2(WrongShapes::unusable(rig.pos->message()), qPrintable(rig.pos->message()));
        QVERIFY(rig.pos->failed());
        // A read changes nothing on the server, so its bad answer leaves no outcome open. A claim
        // may have been carried out before the bad answer was sent.
        QCOMPARE(rig.pos->outcomeUnknown(), op == "claim");
    }
};

// Runs the tests with a QCoreApplication, which gives timers and network requests their event loop
// without needing a display. The moc include below is needed because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TestPosController)
#include "tst_poscontroller.moc"
