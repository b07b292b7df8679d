/*
 * Checks how a server's reply becomes an ApiResult: whether it counts as a success, whether its
 * effect is uncertain, and which sentence the user reads. Replies are built in memory, so no
 * server or network takes part. Most checks are tables: a slot ending in _data declares typed
 * columns and named rows, and Qt Test runs the slot of the same name once per row, where QFETCH
 * and QTEST pick values by column name. The expected Turkish sentences are shared constants
 * compared as whole strings, so a changed word or full stop in the client fails the rows that use
 * it. The last table checks how a requested time is turned into timeouts.
 */
#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiResult.h"
#include "WriteOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The fallback, expected when neither the status nor the body gives anything more exact, such as a
// 409 without a body or a 422 that names only unknown fields.
const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
// Expected without a status when the request never left, for reads and writes alike.
const QString kNoConnection = QStringLiteral(
    "Sunucuya bağlanılamadı. Adresi, bağlantıyı ve HTTPS sertifikasını kontrol edin.");
const QString kRedirect = QStringLiteral("Sunucu yönlendirme döndürüyor. Doğrudan API adresini girin.");
// Expected for a 401 only while the body has no message of its own; a server sentence replaces it.
const QString kExpired = QStringLiteral("Oturumunuzun süresi doldu. Yeniden giriş yapın.");
// For a write that was sent but got no status at all. Compare kUnreadable, where a 2xx status did
// come.
const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
// For a write answered with 2xx but with a body that can't be used, such as an empty 200 or 204. A
// read in the same case gets kGeneric, since nothing could have been saved.
const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");
const QString kReadLost
    = QStringLiteral("Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.");
// An answer over the size limit: what to do instead, and of a write, that it
// may have been carried out.
const QString kTooLargeRead
    = QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı. "
                     "Aramayı, filtreleri veya dönemi daraltıp yeniden deneyin.");
const QString kTooLargeWrite = QStringLiteral(
    "Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı; işlem kaydedilmiş olabilir.");
// Of a read that no narrower query makes smaller: only that it was not read.
const QString kTooLargeRecord
    = QStringLiteral("Sunucunun yanıtı çok büyük: 16 MiB sınırını aştığı için okunmadı.");

// Builds the error shape the client reads, {"error":{"message":"...","fields":["..."]}}. A part
// that isn't given leaves its key out, so a test can send field names without a message.
QByteArray errorBody(const QString &message, const QStringList &fields = {})
{
    QJsonObject error;
    // Tests for null, not empty: QString() leaves the key out, while an empty but non-null string
    // would still write "message":"".
    if (!message.isNull())
        error.insert(QStringLiteral("message"), message);
    if (!fields.isEmpty())
        error.insert(QStringLiteral("fields"), QJsonArray::fromStringList(fields));
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact);
}

} // namespace

class TestApiResult : public QObject
{
    Q_OBJECT

private slots:
    void outcome_data();
    void outcome();
    void noStatusSentence_data();
    void noStatusSentence();
    void tooLarge_data();
    void tooLarge();
    void recordsNothing_data();
    void recordsNothing();
    void successCarriesServerMessage();
    void fieldNaming_data();
    void fieldNaming();
    void fieldNamingAppendsToServerMessage();
    void labelTableIsComplete();
    void deadlineTable_data();
    void deadlineTable();
};

// The values of each row must follow the order and types of the columns. Byte strings are wrapped
// in QByteArray because Qt Test stores a bare literal as a QString, which would not match the
// column.
void TestApiResult::outcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("networkError");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    // The content type the caller asked for, passed as the second argument of fromReply(). It
    // decides whether the body is judged as JSON or as a PDF.
    QTest::addColumn<QByteArray>("accepted");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("uncertain");
    QTest::addColumn<QString>("message");

    const QByteArray json = "application/json";
    // With status 0, outcome() also leaves requestWritten false, so this row expects the
    // connection sentence. The result is uncertain even though the method is a read.
    QTest::newRow("no status") << 0 << true << QByteArray() << QByteArray() << json << QByteArray("GET")
                               << false << true << kNoConnection;
    QTest::newRow("2xx object") << 200 << false << QByteArray("{\"a\":1}") << json << json
                                << QByteArray("POST") << true << false << QString();
    QTest::newRow("2xx empty array") << 200 << false << QByteArray("[]") << json << json
                                     << QByteArray("GET") << true << false << QString();
    // For JSON the body alone decides: "[1]" parses, so the text/html header does no harm. The PDF
    // rows below are the reverse, where the header must match.
    QTest::newRow("2xx json, content type ignored")
        << 200 << false << QByteArray("[1]") << QByteArray("text/html") << json << QByteArray("GET")
        << true << false << QString();
    // An empty body is not JSON, so even a 200 is no success. The POST may still have been carried
    // out, hence uncertain and the sentence that says so.
    QTest::newRow("200 empty body") << 200 << false << QByteArray() << json << json
                                    << QByteArray("POST") << false << true << kUnreadable;
    QTest::newRow("204 empty body") << 204 << false << QByteArray() << QByteArray() << json
                                    << QByteArray("PUT") << false << true << kUnreadable;
    // Same reply as the row above but to a GET: the uncertain flag stays true, and only the
    // sentence changes.
    QTest::newRow("204 empty body to a read")
        << 204 << false << QByteArray() << QByteArray() << json << QByteArray("GET") << false
        << true << kGeneric;
    // 42 is valid JSON but neither an object nor an array, and only those two count as a success.
    QTest::newRow("2xx scalar json") << 200 << false << QByteArray("42") << json << json
                                     << QByteArray("GET") << false << true << kGeneric;
    // The status and a parseable "{}" arrived, then the transfer failed. The network error
    // outweighs both, since the body may be incomplete.
    QTest::newRow("2xx network error after headers")
        << 200 << true << QByteArray("{}") << json << json << QByteArray("GET") << false << true
        << kGeneric;
    QTest::newRow("3xx") << 302 << false << QByteArray() << QByteArray() << json << QByteArray("GET")
                         << false << false << kRedirect;
    // The 4xx and 5xx rows set networkError because QNetworkReply reports such statuses as errors.
    // The status must still win over the flag, or this row would end as a connection failure.
    QTest::newRow("401") << 401 << true << QByteArray() << QByteArray() << json << QByteArray("GET")
                         << false << false << kExpired;
    QTest::newRow("401 with server message")
        << 401 << true << errorBody(QStringLiteral("Hatalı")) << json << json << QByteArray("POST")
        << false << false << QStringLiteral("Hatalı");
    // A 402 depends on the method: a read is certain to have changed nothing, while POST, PUT and
    // PATCH in the next rows are uncertain.
    QTest::newRow("402 read") << 402 << true << QByteArray() << QByteArray() << json
                              << QByteArray("GET") << false << false << kGeneric;
    QTest::newRow("402 post") << 402 << true << QByteArray() << QByteArray() << json
                              << QByteArray("POST") << false << true << kGeneric;
    QTest::newRow("402 put") << 402 << true << QByteArray() << QByteArray() << json
                             << QByteArray("PUT") << false << true << kGeneric;
    QTest::newRow("402 patch") << 402 << true << QByteArray() << QByteArray() << json
                               << QByteArray("PATCH") << false << true << kGeneric;
    // The method is compared with its case. "get" is not "GET", so it is taken for a write and the
    // 402 becomes uncertain.
    QTest::newRow("402 lower-case get is a write")
        << 402 << true << QByteArray() << QByteArray() << json << QByteArray("get") << false << true
        << kGeneric;
    QTest::newRow("404 server message")
        << 404 << true << errorBody(QStringLiteral("Ürün bulunamadı.")) << json << json
        << QByteArray("GET") << false << false << QStringLiteral("Ürün bulunamadı.");
    // A 409 is a definite refusal: even for a POST the result is not uncertain, unlike 402 and
    // 500.
    QTest::newRow("409 no body") << 409 << true << QByteArray() << QByteArray() << json
                                 << QByteArray("POST") << false << false << kGeneric;
    QTest::newRow("500") << 500 << true << QByteArray("oops") << QByteArray("text/plain") << json
                         << QByteArray("POST") << false << true << kGeneric;
    // A 5xx is uncertain for a read as well, so the flag alone does not mean that something may
    // have been saved.
    QTest::newRow("503 read") << 503 << true << QByteArray() << QByteArray() << json
                              << QByteArray("GET") << false << true << kGeneric;
    // Success starts at 200. The body "{}" would pass, but 199 fails on its status and is not
    // uncertain.
    QTest::newRow("199") << 199 << false << QByteArray("{}") << json << json << QByteArray("POST")
                         << false << false << kGeneric;
    // A bracket, 16,777,216 spaces and a bracket make 16,777,218 bytes, two over the limit. It is
    // a valid empty array, so only its size can make the row fail.
    QTest::newRow("over 16 MiB") << 200 << false
                                 << QByteArray("[") + QByteArray(16 * 1024 * 1024, ' ') + "]" << json
                                 << json << QByteArray("GET") << false << true << kTooLargeRead;

    const QByteArray pdf = "application/pdf";
    QTest::newRow("pdf exact") << 200 << false << QByteArray("%PDF-1.7") << pdf << pdf
                               << QByteArray("GET") << true << false << QString();
    // Parameters after the type are allowed when the semicolon follows it directly.
    QTest::newRow("pdf with parameter")
        << 200 << false << QByteArray("%PDF-1.7") << QByteArray("application/pdf; name=a.pdf") << pdf
        << QByteArray("GET") << true << false << QString();
    // The type is compared with its case, so capitals are refused although the body is the same as
    // in the accepted rows.
    QTest::newRow("pdf capitals") << 200 << false << QByteArray("%PDF-1.7")
                                  << QByteArray("Application/PDF") << pdf << QByteArray("GET") << false
                                  << true << kGeneric;
    // The text before the semicolon is "application/pdf " with a trailing space, which is not
    // equal to the accepted type.
    QTest::newRow("pdf space before semicolon")
        << 200 << false << QByteArray("%PDF-1.7") << QByteArray("application/pdf ;x=1") << pdf
        << QByteArray("GET") << false << true << kGeneric;
    QTest::newRow("pdf empty body") << 200 << false << QByteArray() << pdf << pdf << QByteArray("GET")
                                    << false << true << kGeneric;
    QTest::newRow("pdf missing content type")
        << 200 << false << QByteArray("%PDF-1.7") << QByteArray() << pdf << QByteArray("GET") << false
        << true << kGeneric;
    // A failed download answers with JSON instead of a PDF. The server's sentence is still taken
    // from it, although the caller accepted only application/pdf.
    QTest::newRow("pdf failed with json error")
        << 404 << true << errorBody(QStringLiteral("Belge yok.")) << json << pdf << QByteArray("GET")
        << false << false << QStringLiteral("Belge yok.");
}

// Runs one row through fromReply(). QTEST compares with the column named in its second argument
// and reports the row on a mismatch.
void TestApiResult::outcome()
{
    QFETCH(int, status);
    QFETCH(bool, networkError);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, accepted);
    QFETCH(QByteArray, method);

    // Whatever carried a status had its request read.
    ApiResult::Reply reply { status, networkError, body, contentType };
    reply.requestWritten = status != 0;
    const ApiResult result = ApiResult::fromReply(reply, accepted, method);
    QCOMPARE(result.status, status);
    QTEST(result.ok, "ok");
    QTEST(result.uncertain, "uncertain");
    QTEST(result.message, "message");
    // The body is kept byte for byte in raw on failure too, including the plain text of the 500
    // row and the body over 16 MiB.
    QCOMPARE(result.raw, body);
}

// Without an HTTP status, a write that left whole may have been carried out,
// and a read that left got no answer; one that never left could not connect.
void TestApiResult::noStatusSentence_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");

    QTest::newRow("post never left") << QByteArray("POST") << false << kNoConnection;
    QTest::newRow("post written") << QByteArray("POST") << true << kUnknownOutcome;
    QTest::newRow("put written") << QByteArray("PUT") << true << kUnknownOutcome;
    QTest::newRow("patch written") << QByteArray("PATCH") << true << kUnknownOutcome;
    QTest::newRow("delete written") << QByteArray("DELETE") << true << kUnknownOutcome;
    QTest::newRow("lower-case get is a write") << QByteArray("get") << true << kUnknownOutcome;
    QTest::newRow("get never left") << QByteArray("GET") << false << kNoConnection;
    QTest::newRow("get written") << QByteArray("GET") << true << kReadLost;
}

// Judges each row twice with the same reply, first without a body and then with a server message.
// The status is never set, so the first comparison also checks that a new Reply starts at 0.
void TestApiResult::noStatusSentence()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, written);

    ApiResult::Reply reply;
    reply.networkError = true;
    reply.requestWritten = written;
    const ApiResult result = ApiResult::fromReply(reply, "application/json", method);
    QCOMPARE(result.status, 0);
    QVERIFY(!result.ok);
    // True in all rows, even where the request never left. What tells the cases apart is
    // requestWritten, through the sentence.
    QVERIFY(result.uncertain);
    QTEST(result.message, "message");

    // The server's own sentence, where a body carried one, still comes first.
    reply.body = errorBody(QStringLiteral("Bakımdayız."));
    QCOMPARE(ApiResult::fromReply(reply, "application/json", method).message,
        QStringLiteral("Bakımdayız."));
}

// An answer over the limit, whether the size guard cut it off (nothing of it
// read) or it came whole: never a success, and never the server's failure.
void TestApiResult::tooLarge_data()
{
    // A row that was cut off carries the tooLarge flag and no body; a whole one carries no flag
    // and a body over the limit. Both ways must lead to the same sentence for the same kind of
    // request.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cut"); // else the whole body came
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("uncertain");
    QTest::addColumn<QString>("message");

    QTest::newRow("read cut off") << 200 << true << QByteArray("GET") << true << kTooLargeRead;
    QTest::newRow("read whole") << 200 << false << QByteArray("GET") << true << kTooLargeRead;
    QTest::newRow("write cut off") << 201 << true << QByteArray("POST") << true << kTooLargeWrite;
    QTest::newRow("write whole") << 200 << false << QByteArray("PUT") << true << kTooLargeWrite;
    // A failure is told by its status, however long its body.
    QTest::newRow("server error") << 500 << true << QByteArray("GET") << true << kGeneric;
    // A 401 stays certain and asks for a new sign-in. Taking the size first would tell the user to
    // narrow a search that can't succeed before signing in.
    QTest::newRow("expired") << 401 << true << QByteArray("GET") << false << kExpired;
}

void TestApiResult::tooLarge()
{
    QFETCH(int, status);
    QFETCH(bool, cut);
    QFETCH(QByteArray, method);

    // A whole body over the limit that also carries a server message.
    QByteArray whole = errorBody(QStringLiteral("Okunmaması gereken ileti"));
    // Spaces after the closing brace keep the JSON valid, and the limit's worth of them plus the
    // object itself is over the limit. The message could therefore be parsed, and only the size
    // check keeps it out of the result.
    whole.append(QByteArray(ApiResult::MaxBodyBytes, ' '));
    // A cut transfer ends as a network error, so the same value fills networkError and empties the
    // body.
    ApiResult::Reply reply { status, cut, cut ? QByteArray() : whole, "application/json" };
    reply.requestWritten = true;
    reply.tooLarge = cut;
    const ApiResult result = ApiResult::fromReply(reply, "application/json", method);
    QVERIFY(!result.ok);
    // Null shows that the body was not parsed. In the rows with a whole body, parsing it would
    // have left the error object here.
    QVERIFY(result.data.isNull());
    QTEST(result.uncertain, "uncertain");
    QTEST(result.message, "message");
}

// A request that records nothing (a calculation, a preview, a look-up, the
// sign-in, a read of one record) whose answer fails says that it could not be
// done, never that something may have been saved; a too large answer advises
// a narrower query only for a list. No reading of it, as a write or not,
// turns it into an unknown outcome.
void TestApiResult::recordsNothing_data()
{
    // The effect travels through the table as an int, a type Qt Test already knows, and is cast
    // back to the enum in recordsNothing().
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<QString>("message");

    // Reads and Lists differ here in one sentence: after a too large answer only Lists advises
    // narrowing the query, since one record can't be narrowed.
    const int reads = int(ApiResult::Effect::Reads);
    const int lists = int(ApiResult::Effect::Lists);
    QTest::newRow("answer lost") << reads << 0 << QByteArray() << false << kReadLost;
    QTest::newRow("empty answer") << reads << 200 << QByteArray() << false << kGeneric;
    QTest::newRow("no content") << reads << 204 << QByteArray() << false << kGeneric;
    QTest::newRow("not json") << reads << 200 << QByteArray("<html>") << false << kGeneric;
    QTest::newRow("server error") << reads << 500 << QByteArray() << false << kGeneric;
    QTest::newRow("payment required") << reads << 402 << QByteArray() << false << kGeneric;
    QTest::newRow("too large") << reads << 200 << QByteArray() << true << kTooLargeRecord;
    QTest::newRow("list too large") << lists << 200 << QByteArray() << true << kTooLargeRead;
}

// Takes a failed answer through fromReply() and then through each helper that words the outcome of
// a write. None of them may turn it into "may have been saved". The same reply is then judged as a
// write, to show that the effect makes the difference.
void TestApiResult::recordsNothing()
{
    QFETCH(int, effect);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, tooLarge);

    // Only the row with status 0 is a network error. The 500 and 402 rows leave the flag false, so
    // their failure has to come from the status alone.
    ApiResult::Reply reply { status, status == 0, body, "application/json" };
    reply.requestWritten = true;
    reply.tooLarge = tooLarge;
    const ApiResult result
        = ApiResult::fromReply(reply, "application/json", ApiResult::Effect(effect));
    QVERIFY(!result.ok);
    QVERIFY(!result.records);
    QTEST(result.message, "message");
    // Demands a certain result only for the 402 row. The other rows may be uncertain, which is why
    // the next check asks WriteOutcome instead of the flag.
    QVERIFY(!result.uncertain || status != 402);
    QVERIFY(WriteOutcome::of(result) != WriteOutcome::Kind::Unknown);
    QCOMPARE(WriteOutcome::told(result).message, result.message);
    // The hint to check the list belongs to unknown outcomes. Here it must not be added, so the
    // sentence equals the plain message.
    QCOMPARE(
        WriteOutcome::sentence(result, QStringLiteral("Listeyi kontrol edin.")), result.message);
    // Passes the result on as if it answered a write. It must stay a failure and must not gain the
    // words for "may have been saved".
    const ApiResult written = AnswerReader::written(result);
    QVERIFY(!written.ok);
    QVERIFY(!written.message.contains(QStringLiteral("kaydedilmiş olabilir")));

    // The same answer to a write may have been carried out.
    const ApiResult write
        = ApiResult::fromReply(reply, "application/json", ApiResult::Effect::Records);
    QVERIFY(write.records);
    // For a write, a lost answer, an unusable 200 or 204, a 500 and a too large answer are all
    // Unknown. The 402 row is left out of this check.
    if (status != 402)
        QCOMPARE(WriteOutcome::of(write), WriteOutcome::Kind::Unknown);
}

// A message is read from the body whatever the status: a 200 with an error object is still a
// success, since its body is a JSON object, and carries the text as a notice.
void TestApiResult::successCarriesServerMessage()
{
    const ApiResult result = ApiResult::fromReply(
        {200, false, errorBody(QStringLiteral("Uyarı metni")), "application/json"},
        "application/json", "POST");
    QVERIFY(result.ok);
    QCOMPARE(result.message, QStringLiteral("Uyarı metni"));
    QVERIFY(result.data.isObject());

    const ApiResult failedDownload = ApiResult::fromReply(
        {500, true, errorBody(QStringLiteral("PDF üretilemedi.")), "application/json"},
        "application/pdf", "GET");
    // The error body is parsed into data even though a PDF was asked for, so a caller can read
    // more than the message.
    QVERIFY(failedDownload.data.isObject());
    QCOMPARE(failedDownload.message, QStringLiteral("PDF üretilemedi."));
}

// The label comes from the last part of a dotted name, and a line number from the part after
// "lines". Names without a label are dropped, and if none is left the fallback sentence is used.
void TestApiResult::fieldNaming_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");

    QTest::newRow("single") << QStringList{QStringLiteral("customer_id")}
                            << QStringLiteral("Kontrol edin: Müşteri.");
    QTest::newRow("unknown only") << QStringList{QStringLiteral("nope"), QStringLiteral("a.b")}
                                  << kGeneric;
    // Indexes count from 0 and are shown from 1, so lines.0 becomes "Satır 1" and lines.12 becomes
    // "Satır 13". The repeated quantity is named once, and the order of the server's list is kept.
    QTest::newRow("example")
        << QStringList{QStringLiteral("lines.0.quantity"), QStringLiteral("lines.0.quantity"),
                       QStringLiteral("lines.12.unit_price_net"), QStringLiteral("customer_id")}
        << QStringLiteral("Kontrol edin: Satır 1 · Miktar, Satır 13 · Net birim fiyat, Müşteri.");
    QTest::newRow("line 99") << QStringList{QStringLiteral("lines.99.quantity")}
                             << QStringLiteral("Kontrol edin: Satır 100 · Miktar.");
    // 99 is the highest index that is shown. From 100 on the line is left out but the field is
    // still named; the next two rows do the same for a part that is no number and for a negative
    // one.
    QTest::newRow("line 100") << QStringList{QStringLiteral("lines.100.quantity")}
                              << QStringLiteral("Kontrol edin: Miktar.");
    QTest::newRow("line x") << QStringList{QStringLiteral("lines.x.quantity")}
                            << QStringLiteral("Kontrol edin: Miktar.");
    QTest::newRow("line -1") << QStringList{QStringLiteral("lines.-1.quantity")}
                             << QStringLiteral("Kontrol edin: Miktar.");
    QTest::newRow("nested lines") << QStringList{QStringLiteral("payment.lines.2.amount")}
                                  << QStringLiteral("Kontrol edin: Satır 3 · Tutar.");
    // The first "lines" is followed by "a", which is no number. The search stops there, so the
    // later lines.2 does not give "Satır 3".
    QTest::newRow("only first lines counts")
        << QStringList{QStringLiteral("lines.a.lines.2.amount")} << QStringLiteral("Kontrol edin: Tutar.");
    // Nothing follows "lines", and the word has no label of its own, so nothing is left to name.
    QTest::newRow("lines last") << QStringList{QStringLiteral("lines")} << kGeneric;
    QTest::newRow("case matters") << QStringList{QStringLiteral("Quantity")} << kGeneric;
    // At most six fields are named. All eight have labels, so phone and email are missing only
    // because of their place in the list.
    QTest::newRow("six of eight")
        << QStringList{QStringLiteral("quantity"), QStringLiteral("currency"), QStringLiteral("rate"),
                       QStringLiteral("sku"), QStringLiteral("barcode"), QStringLiteral("name"),
                       QStringLiteral("phone"), QStringLiteral("email")}
        << QStringLiteral("Kontrol edin: Miktar, Para birimi, İşlem kuru, Stok kodu, Barkod, Ad.");
    // Duplicates are found by the whole text, line included, so the same field on a line and on
    // the document is named twice.
    QTest::newRow("line and plain are distinct")
        << QStringList{QStringLiteral("lines.0.quantity"), QStringLiteral("quantity")}
        << QStringLiteral("Kontrol edin: Satır 1 · Miktar, Miktar.");
}

// The null message makes errorBody() leave the key out, so the sentence seen here comes from the
// field names alone.
void TestApiResult::fieldNaming()
{
    QFETCH(QStringList, fields);
    const ApiResult result = ApiResult::fromReply(
        {422, true, errorBody(QString(), fields), "application/json"}, "application/json", "POST");
    // A 422 means that the input was refused, so even a POST is certain not to have been carried
    // out.
    QVERIFY(!result.uncertain);
    QTEST(result.message, "message");
}

void TestApiResult::fieldNamingAppendsToServerMessage()
{
    // Built by hand because errorBody() takes only strings, and the 7 in the list is the point: an
    // entry that is no string is skipped and its neighbours are still named. lines.1.rate becomes
    // "Satır 2 · İşlem kuru".
    QJsonObject error{{QStringLiteral("message"), QStringLiteral("Geçersiz belge.")},
                      {QStringLiteral("fields"),
                       QJsonArray{QStringLiteral("customer_id"), 7, QStringLiteral("lines.1.rate")}}};
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact);
    const ApiResult result =
        ApiResult::fromReply({422, true, body, "application/json"}, "application/json", "POST");
    QCOMPARE(result.message,
             QStringLiteral("Geçersiz belge. Kontrol edin: Müşteri, Satır 2 · İşlem kuru."));

    // Field names are only read for 422.
    const ApiResult notValidation =
        ApiResult::fromReply({400, true, body, "application/json"}, "application/json", "POST");
    QCOMPARE(notValidation.message, QStringLiteral("Geçersiz belge."));
}

void TestApiResult::labelTableIsComplete()
{
    const QStringList keys{
        "quantity", "fx", "currency", "rate", "rate_date", "reference_rate", "folder_id", "api_key",
        "unit_price_net", "discount_rate", "sale_price_net", "purchase_price_net", "unit_cost_net",
        "tax_rate_id", "unit_id", "product_id", "customer_id", "supplier_id", "warehouse_id",
        "description", "name", "title", "sku", "barcode", "username", "password", "email", "phone",
        "employee_id", "job_id", "team_id", "vehicle_id", "plate", "code", "start_time", "end_time",
        "start_date", "end_date", "duty", "status", "reason", "amount", "work_date", "employee_no",
        "full_name", "effective_from", "net_rate", "gross_monthly", "entry_date", "period",
        "net_salary", "gross_salary", "sgk_days", "sgk_employee_premium", "sgk_employer_premium",
        "days", "hours", "occurred_on", "liters", "start_km", "end_km", "amount_total",
        "document_no", "merchant", "tax_number", "legal_name", "terminal_id"};
    // Guards the list above against a key lost in an edit. Adding a key means raising this number
    // too.
    QCOMPARE(keys.size(), 67);
    // Looks only for a label that isn't empty and prints the key that has none. The wording is
    // compared for just the two keys below.
    for (const QString &key : keys)
        QVERIFY2(!ApiResult::fieldLabel(key).isEmpty(), qPrintable(key));
    QCOMPARE(ApiResult::fieldLabel(QStringLiteral("terminal_id")), QStringLiteral("Mali cihaz numarası"));
    QCOMPARE(ApiResult::fieldLabel(QStringLiteral("tax_rate_id")), QStringLiteral("KDV"));
}

// Times are in milliseconds. Up to 20000, zero and negative values included, the fixed pair 15000
// and 20000 applies. Above that both values equal the request, up to 120000: 20001 gives 20001
// twice, and 180000 is cut to 120000 twice.
void TestApiResult::deadlineTable_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("transferTimeout");
    QTest::addColumn<int>("deadline");
    QTest::newRow("negative") << -5 << 15000 << 20000;
    QTest::newRow("zero") << 0 << 15000 << 20000;
    QTest::newRow("default") << 20000 << 15000 << 20000;
    QTest::newRow("just above") << 20001 << 20001 << 20001;
    QTest::newRow("photo") << 60000 << 60000 << 60000;
    QTest::newRow("just below max") << 119999 << 119999 << 119999;
    QTest::newRow("max") << 120000 << 120000 << 120000;
    QTest::newRow("catalog") << 180000 << 120000 << 120000;
}

// timingFor() is called on the class, so the rule is checked without a client, a timer or any
// waiting.
void TestApiResult::deadlineTable()
{
    QFETCH(int, requested);
    const ApiClient::Timing timing = ApiClient::timingFor(requested);
    QTEST(timing.transferTimeoutMs, "transferTimeout");
    QTEST(timing.deadlineMs, "deadline");
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestApiResult)
#include "tst_apiresult.moc"
