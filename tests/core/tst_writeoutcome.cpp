#include "AnswerReader.h"
#include "ApiResult.h"
#include "WriteOutcome.h"

#include <QJsonObject>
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
