#include "AnswerReader.h"
#include "ApiResult.h"
#include "AreaController.h"
#include "ControllerRig.h"
#include "WriteOutcome.h"
#include "WriteTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

Q_DECLARE_METATYPE(ApiResult)
Q_DECLARE_METATYPE(WriteOutcome::Kind)

namespace {

const QString kAdvice = QStringLiteral("Listede kontrol edin.");
const QString kNoConnection = QStringLiteral(
    "Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin.");

// A write's answer as the REST client hands it over.
ApiResult answer(int status, bool written, const QByteArray &body,
    const QByteArray &contentType = "application/json")
{
    ApiResult::Reply reply;
    reply.status = status;
    reply.networkError = status < 200 || status > 299;
    reply.body = body;
    reply.contentTypeHeader = contentType;
    reply.requestWritten = written;
    return ApiResult::fromReply(reply, "application/json", "POST");
}

const QString kCustomers = QStringLiteral("/api/v1/customers");
const QString kQuote = QStringLiteral("/api/v1/quotes/q-1");

// A controller of no area that holds one write through the cycle every area
// shares: its look reads the customer list (or the quote) and judges the
// record by the write's row, and what it is told is noted.
class CycleProbe : public AreaController
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    using AreaController::AreaController;

    // What the area was told, in order: "saved", "refused", or a look's
    // verdict ("Saved", "NotSaved", "Other", "Unknown", "Missing"), with
    // " (held)" while the write stays held.
    QStringList told;
    QJsonObject shown;

    bool busy() const { return requesting(); }
    HeldWrite::Stage stage() const { return heldWrite().stage(); }

    void hold(const QString &row, const QByteArray &method, const QString &path,
        const QJsonObject &body)
    {
        HeldWrite::Steps steps;
        steps.answered = [this](const ApiResult &answer, bool) {
            told << (answer.ok ? QStringLiteral("saved") : QStringLiteral("refused"));
            writeOutcome(answer, QStringLiteral("Kaydedildi."));
        };
        const bool list = path == kCustomers;
        steps.look = [this, body, row, list](
                         const HeldWrite::Why &, const HeldWrite::Looked &looked) {
            send(
                "GET", list ? kCustomers + QStringLiteral("?search=Deniz") : kQuote, QJsonObject(),
                [looked, body, row, list](const ApiResult &read) {
                    if (!read.ok) {
                        looked(read, {});
                        return;
                    }
                    const QJsonObject record = list
                        ? read.data.toObject().value("items").toArray().first().toObject()
                        : read.data.toObject();
                    HeldWrite::Found found;
                    if (record.isEmpty()) {
                        found.verdict = SentEdit::Verdict::NotSaved;
                        found.missing = true;
                    } else {
                        const SentEdit::Judgement judged = SentEdit::judgeCreate(
                            body, record, WriteTable::row(row).proof());
                        found.verdict = judged.verdict;
                        found.record = record;
                    }
                    looked(read, found);
                },
                list ? AnswerReader::Shape::Envelope : AnswerReader::Shape::Object);
        };
        steps.told = [this](const HeldWrite::Why &, const HeldWrite::Found &found, bool held) {
            static const QStringList names { QStringLiteral("Saved"), QStringLiteral("NotSaved"),
                QStringLiteral("Other"), QStringLiteral("Unknown") };
            told << (found.missing ? QStringLiteral("Missing") : names.at(int(found.verdict)))
                    + (held ? QStringLiteral(" (held)") : QString());
            shown = found.record;
            setOutcome(found.verdict != SentEdit::Verdict::Saved,
                found.verdict == SentEdit::Verdict::Unknown || found.missing
                    ? QStringLiteral("Sonuç bilinmiyor.")
                    : QStringLiteral("Kayıt okundu."));
        };
        steps.advice = QStringLiteral("Listede kontrol edin.");
        steps.lookAgain = QStringLiteral("Yeniden ara");
        holdWrite(HeldWrite::Write { row, method, path, body, QString(), QStringLiteral("Deniz") },
            steps);
    }
    void retry() { retryHeld(); }
};

struct CycleRig : ControllerRig
{
    CycleProbe *probe = nullptr;
    CycleRig()
    {
        probe = new CycleProbe(&api, session.get(), &server);
        busy = [this] { return probe->busy(); };
    }
    // The next request goes to a port where nothing listens.
    void unreachable(const std::function<void()> &sending)
    {
        const QString served = api.serverUrl().toString();
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QVERIFY(api.setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        sending();
        QVERIFY(idle());
        QVERIFY(api.setServerUrl(served));
    }
    QList<QByteArray> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QByteArray> sent;
        for (const FakeRequest &request : server.requestsTo(path)) {
            if (request.method == method)
                sent.append(request.body);
        }
        return sent;
    }
};

const QJsonObject kCard { { "name", "Deniz Yapı" }, { "phone", "0232 111 22 33" } };

// The quote as its read shows it, archived or not.
QJsonObject quoteRead(bool archived)
{
    return QJsonObject { { "id", "q-1" }, { "quote_no", "TKL-2026-0040" }, { "revision", 3 },
        { "status", "DRAFT" }, { "grand_total", "120.00" }, { "lines", QJsonArray() },
        { "is_archived", archived } };
}

// A card as the server keeps it, made now.
QJsonObject made(const QJsonObject &card)
{
    QJsonObject record = card;
    record.insert("id", "cus-32");
    record.insert("is_active", true);
    record.insert("created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return record;
}

QJsonObject listed(const QJsonObject &card)
{
    return QJsonObject { { "items", QJsonArray { made(card) } }, { "total", 1 } };
}

} // namespace

// What became of a write, by what came back, and what the person reads:
// whatever came back from a server that had the request says that the write
// may have been carried out, with the place's advice, and names what came
// back; only a request that never left says that the server could not be
// reached.
class TestWriteOutcome : public QObject
{
    Q_OBJECT

private slots:
    void sentence_data()
    {
        QTest::addColumn<ApiResult>("result");
        QTest::addColumn<WriteOutcome::Kind>("kind");
        QTest::addColumn<QString>("sentence");
        using Kind = WriteOutcome::Kind;
        const QByteArray record = R"({"id":"r-1"})";
        const QByteArray serverError = R"json({"error":{"message":"Sunucu hatası (deneme)"}})json";
        QTest::newRow("saved") << answer(201, true, record) << Kind::Done << QString();
        QTest::newRow("refused") << answer(422, true, R"({"error":{"message":"Miktar geçersiz."}})")
                                 << Kind::Refused << QStringLiteral("Miktar geçersiz.");
        QTest::newRow("conflict") << answer(409, true, QByteArray()) << Kind::Refused
                                  << QStringLiteral(
                                         "Sunucu isteği tamamlayamadı. Yeniden deneyin.");
        QTest::newRow("never left")
            << answer(0, false, QByteArray()) << Kind::NotSent << kNoConnection;
        QTest::newRow("answer lost")
            << answer(0, true, QByteArray()) << Kind::Unknown
            << QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir. ") + kAdvice;
        QTest::newRow("server error with its sentence")
            << answer(500, true, serverError) << Kind::Unknown
            << QStringLiteral("Sunucu hatası (deneme). İşlem yine de kaydedilmiş olabilir. ")
                + kAdvice;
        QTest::newRow("server error ending its sentence")
            << answer(503, true, R"({"error":{"message":"Bakımdayız!"}})") << Kind::Unknown
            << QStringLiteral("Bakımdayız! İşlem yine de kaydedilmiş olabilir. ") + kAdvice;
        QTest::newRow("server error without a sentence")
            << answer(502, true, "<html>", "text/html") << Kind::Unknown
            << QStringLiteral("Sunucu isteği tamamlayamadı; işlem yine de kaydedilmiş olabilir. ")
                + kAdvice;
        QTest::newRow("payment required")
            << answer(402, true, QByteArray()) << Kind::Unknown
            << QStringLiteral("Sunucu isteği tamamlayamadı; işlem yine de kaydedilmiş olabilir. ")
                + kAdvice;
        QTest::newRow("success not read")
            << answer(200, true, "<html>", "text/html") << Kind::Unknown
            << QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir. ") + kAdvice;
        QTest::newRow("success of the wrong shape")
            << AnswerReader::checked(answer(200, true, "[]"), AnswerReader::Shape::Object)
            << Kind::Unknown
            << QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir. ") + kAdvice;
    }

    void sentence()
    {
        QFETCH(ApiResult, result);
        QFETCH(WriteOutcome::Kind, kind);
        QCOMPARE(WriteOutcome::of(result), kind);
        QTEST(WriteOutcome::sentence(result, kAdvice), "sentence");
        // The reader of write answers tells them the same way, and telling
        // twice adds nothing.
        const ApiResult read = AnswerReader::written(result, { { "id", AnswerReader::Kind::Id } });
        QCOMPARE(WriteOutcome::of(read), kind);
        QCOMPARE(WriteOutcome::sentence(read, kAdvice), WriteOutcome::sentence(result, kAdvice));
        QCOMPARE(WriteOutcome::told(WriteOutcome::told(result)).message,
            WriteOutcome::told(result).message);
    }

    // A look at a write's record after its answer was lost that failed
    // proves nothing: the write's sentence stays first, what went wrong with
    // the look follows it, then what was kept from going and the button that
    // looks again. However the look failed, the write is never told as not
    // saved.
    void lookFailed_data()
    {
        QTest::addColumn<ApiResult>("look");
        QTest::addColumn<QString>("why");
        // The look is a read: its failure is told as a read's.
        const auto read = [](int status, const QByteArray &body,
                              const QByteArray &contentType = "application/json") {
            ApiResult::Reply reply;
            reply.status = status;
            reply.networkError = status < 200 || status > 299;
            reply.body = body;
            reply.contentTypeHeader = contentType;
            reply.requestWritten = true;
            return ApiResult::fromReply(reply, "application/json", "GET");
        };
        QTest::addRow("server error")
            << read(500, R"({"error":{"message":"Sunucu hatası (deneme)."}})")
            << QStringLiteral("Sunucu hatası (deneme).");
        QTest::addRow("an answer that cannot be read") << read(200, "<html>",
            "text/html") << QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
        QTest::addRow("no answer")
            << read(0, "")
            << QStringLiteral(
                   "Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.");
        QTest::addRow("a sentence without its full stop")
            << read(503, R"({"error":{"message":"Bakımda"}})") << QStringLiteral("Bakımda.");
    }

    void lookFailed()
    {
        QFETCH(ApiResult, look);
        QFETCH(QString, why);
        const QString said
            = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
        const QString told = WriteOutcome::lookFailed(
            said, look, QStringLiteral("Yeniden gönderilmedi."), QStringLiteral("Yeniden oku"));
        QCOMPARE(told,
            said + QStringLiteral(" Kayıt okunamadı: ") + why
                + QStringLiteral(" Sonuç hâlâ bilinmiyor. Yeniden gönderilmedi. “Yeniden oku” ile "
                                 "yeniden bakın."));
        QVERIFY(!told.contains(QStringLiteral("kaydedilmedi")));
    }

    // A create without a key whose answer was lost is looked for at once; a
    // look that fails proves nothing and keeps it held with its own
    // sentence, and its retry looks again, sending nothing.
    void lostCreateLooksAgainAfterAFailedLook()
    {
        CycleRig rig;
        QVERIFY(rig.signInAs());
        rig.server.hangUpOnce("POST", kCustomers);
        rig.server.on("POST", kCustomers, FakeResponse::json(made(kCard), 201));
        rig.server.on("GET", kCustomers, FakeResponse::error(500, QStringLiteral("Bakımda.")));
        rig.probe->hold(QStringLiteral("customers-create"), "POST", kCustomers, kCard);
        QVERIFY(rig.idle());
        QCOMPARE(rig.probe->stage(), HeldWrite::Stage::LookFailed);
        QVERIFY(rig.probe->pending());
        QVERIFY(rig.probe->retryLooks());
        QVERIFY(rig.probe->outcomeUnknown());
        const QString said = rig.probe->message();
        QVERIFY2(said.contains(QStringLiteral("Kayıt okunamadı: Bakımda.")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("“Yeniden ara” ile yeniden bakın.")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("tamamlanamadı")), qPrintable(said));
        QVERIFY(rig.probe->told.isEmpty());

        rig.server.on("GET", kCustomers, FakeResponse::json(listed(kCard)));
        rig.probe->retry();
        QVERIFY(rig.idle());
        QCOMPARE(rig.probe->told, QStringList { QStringLiteral("Saved") });
        QVERIFY(!rig.probe->pending());
        QCOMPARE(rig.bodies("POST", kCustomers).size(), 1);
    }

    // A create's look that finds a record of its name made after the send
    // that holds one value otherwise cannot tell the person's own, changed
    // since, from another's: the write stays held beside the record found,
    // the retry only looks, and it goes again only on the person's word.
    void createFoundChangedWaitsForThePersonsWord()
    {
        CycleRig rig;
        QVERIFY(rig.signInAs());
        rig.server.hangUpOnce("POST", kCustomers);
        rig.server.on("POST", kCustomers, FakeResponse::json(made(kCard), 201));
        QJsonObject changed = kCard;
        changed.insert("phone", "0232 999 88 77");
        rig.server.on("GET", kCustomers, FakeResponse::json(listed(changed)));
        rig.probe->hold(QStringLiteral("customers-create"), "POST", kCustomers, kCard);
        QVERIFY(rig.idle());
        QCOMPARE(rig.probe->told, QStringList { QStringLiteral("Unknown (held)") });
        QCOMPARE(rig.probe->stage(), HeldWrite::Stage::Unproven);
        QVERIFY(rig.probe->pending());
        QVERIFY(rig.probe->anewOffered());
        QVERIFY(rig.probe->retryLooks());
        QCOMPARE(rig.probe->heldFound().value("phone").toString(), "0232 999 88 77");
        QVERIFY(rig.probe->outcomeUnknown());

        rig.probe->retry();
        QVERIFY(rig.idle());
        QCOMPARE(rig.bodies("POST", kCustomers).size(), 1);
        QVERIFY(rig.probe->pending());

        rig.probe->sendHeldAnew();
        QVERIFY(rig.idle());
        QCOMPARE(rig.bodies("POST", kCustomers).size(), 2);
        QVERIFY2(!rig.probe->pending(), qPrintable(rig.probe->told.join(u'|') + rig.probe->message()));
        QCOMPARE(rig.probe->told.last(), QStringLiteral("saved"));
    }

    // A write with its own key goes again with it; refused, it is no
    // outcome of its own: the record is read, and, the key having made
    // nothing, a record that holds what was sent is another's.
    void keyedResendRefusedIsReadAndJudged()
    {
        CycleRig rig;
        QVERIFY(rig.signInAs());
        const QString path = kQuote + QStringLiteral("/visibility");
        const QJsonObject body { { "is_archived", true }, { "expected_visibility_revision", 2 },
            { "idempotency_key", "k-1" } };
        rig.server.hangUpOnce("PATCH", path);
        rig.server.on("PATCH", path, FakeResponse::error(409, QStringLiteral("Teklif değişti.")));
        rig.server.on("GET", kQuote, FakeResponse::json(quoteRead(true)));
        rig.probe->hold(QStringLiteral("quote-visibility"), "PATCH", path, body);
        QVERIFY(rig.idle());
        QCOMPARE(rig.probe->stage(), HeldWrite::Stage::Unknown);
        QVERIFY(!rig.probe->retryLooks());
        QCOMPARE(rig.server.requestsTo(kQuote).size(), 0);
        rig.probe->retry();
        QVERIFY(rig.idle());
        const QList<QByteArray> sent = rig.bodies("PATCH", path);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0), sent.at(1));
        QVERIFY2(rig.probe->told == QStringList { QStringLiteral("Other") },
            qPrintable(rig.probe->told.join(u'|') + rig.probe->message()));
        QVERIFY(!rig.probe->pending());
        QCOMPARE(rig.probe->shown.value("is_archived").toBool(), true);
    }

    // A write that never reached the server was not carried out: it is held
    // as it was, sent again unchanged, and a record the refusal of that
    // send points to is another's, however alike.
    void neverSentThenAnothersRecordOfTheName()
    {
        CycleRig rig;
        QVERIFY(rig.signInAs());
        rig.unreachable(
            [&] { rig.probe->hold(QStringLiteral("customers-create"), "POST", kCustomers, kCard); });
        QCOMPARE(rig.probe->stage(), HeldWrite::Stage::NotSent);
        QVERIFY(rig.probe->pending());
        QVERIFY(!rig.probe->outcomeUnknown());
        QVERIFY(rig.probe->message().contains(QStringLiteral("bağlanılamadı")));
        rig.server.on("POST", kCustomers, FakeResponse::error(422, QStringLiteral("Bu ad kullanılıyor.")));
        rig.server.on("GET", kCustomers, FakeResponse::json(listed(kCard)));
        rig.probe->retry();
        QVERIFY(rig.idle());
        QCOMPARE(rig.bodies("POST", kCustomers).size(), 1);
        QCOMPARE(rig.probe->told, QStringList { QStringLiteral("Other") });
        QVERIFY(!rig.probe->pending());
        QCOMPARE(rig.probe->shown.value("id").toString(), "cus-32");
    }

    // The refusal of a first send that reached no earlier one is the
    // write's outcome: nothing is looked at and nothing stays held.
    void firstRefusalIsTheOutcome()
    {
        CycleRig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("POST", kCustomers, FakeResponse::error(422, QStringLiteral("Ad eksik.")));
        rig.probe->hold(QStringLiteral("customers-create"), "POST", kCustomers, kCard);
        QVERIFY(rig.idle());
        QCOMPARE(rig.probe->told, QStringList { QStringLiteral("refused") });
        QVERIFY(!rig.probe->pending());
        QCOMPARE(rig.server.requestsTo(kCustomers).size(), 1);
        QVERIFY(rig.probe->failed());
    }

    // A change with its version goes again at once; refused, its record is
    // read, and when that read fails it stays held: the next retry looks
    // again and never sends the change a third time.
    void versionedResendRefusedThenLookFails()
    {
        CycleRig rig;
        QVERIFY(rig.signInAs());
        const QString path = kQuote + QStringLiteral("/visibility");
        const QJsonObject body { { "is_archived", true }, { "expected_visibility_revision", 2 } };
        rig.server.hangUpOnce("PATCH", path);
        rig.server.on("PATCH", path, FakeResponse::error(409, QStringLiteral("Teklif değişti.")));
        rig.server.on("GET", kQuote, FakeResponse::error(503, QStringLiteral("Bakımda.")));
        rig.probe->hold(QStringLiteral("quote-visibility"), "PATCH", path, body);
        QVERIFY(rig.idle());
        rig.probe->retry();
        QVERIFY(rig.idle());
        QCOMPARE(rig.probe->stage(), HeldWrite::Stage::LookFailed);
        QVERIFY(rig.probe->outcomeUnknown());
        QVERIFY2(rig.probe->message().contains(QStringLiteral("bilinmiyor")),
            qPrintable(rig.probe->message()));
        rig.server.on("GET", kQuote, FakeResponse::json(quoteRead(true)));
        rig.probe->retry();
        QVERIFY(rig.idle());
        QCOMPARE(rig.bodies("PATCH", path).size(), 2);
        QCOMPARE(rig.probe->told, QStringList { QStringLiteral("Saved") });
        QVERIFY(!rig.probe->pending());
    }

    // A success whose record lacks what is shown of it was carried out: it is
    // held as unknown, told as an answer that came and could not be read.
    void successWithoutItsFields()
    {
        const ApiResult read = AnswerReader::written(
            answer(201, true, R"({"id":7})"), { { "id", AnswerReader::Kind::Id } });
        QVERIFY(!read.ok);
        QVERIFY(read.uncertain);
        QCOMPARE(WriteOutcome::of(read), WriteOutcome::Kind::Unknown);
        QCOMPARE(read.message, ApiResult::answerUnreadableMessage());
    }
};

QTEST_GUILESS_MAIN(TestWriteOutcome)
#include "tst_writeoutcome.moc"
