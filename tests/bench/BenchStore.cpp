/*
 * Fills a development server over its HTTP routes with one blocking request at a time. signIn has
 * to come first, because send puts the token it stores on the requests that follow. fill then
 * imports the catalog before the stock that refers to its codes, and countedWarehouse counts what
 * is stocked. They stop at the first answer that failed rejects, whose text error() then returns,
 * and undo nothing done before it.
 */
#include "BenchStore.h"

#include "DevStockImports.h"
#include "DevXlsx.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QUuid>

#include <memory>

namespace {

// The client's most rows of a stock workbook.
constexpr int kWorkbookRows = 500;

QString key()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

BenchStore::BenchStore(const QUrl &server)
    : m_server(server)
{
}

QString BenchStore::code(int n)
{
    // Six digits is the least width, padded with zeros: 17 gives SC-000017, and a longer number is
    // not cut.
    return QStringLiteral("SC-%1").arg(n, 6, 10, QLatin1Char('0'));
}

BenchStore::Answer BenchStore::send(
    const QByteArray &method, const QString &path, const QByteArray &body, const QByteArray &type)
{
    QNetworkRequest request(m_server.resolved(QUrl(path)));
    if (!m_token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_token);
    if (!type.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, type);
    // In milliseconds, so three minutes. A transfer that times out is aborted and still emits
    // finished, which ends the wait below.
    request.setTransferTimeout(180000);
    std::unique_ptr<QNetworkReply> reply(method == "GET"
            ? m_network.get(request)
            : m_network.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, so entering the loop then
    // would wait forever.
    if (!reply->isFinished())
        loop.exec();
    Answer answer;
    // Without an HTTP answer the attribute is missing and the status becomes 0, which failed
    // counts as a failure.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // A body that is not a JSON object gives an empty object, so later lookups yield empty values;
    // the raw bytes stay in body for the error text.
    answer.object = QJsonDocument::fromJson(answer.body).object();
    return answer;
}

BenchStore::Answer BenchStore::sendJson(
    const QByteArray &method, const QString &path, QJsonObject body)
{
    // The key is new on each call, so two requests with equal bodies still differ. The body is
    // taken by value, which leaves the caller's object unchanged.
    if (method != "GET" && !path.endsWith(QLatin1String("/login")))
        body.insert(QStringLiteral("idempotency_key"), key());
    return send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact),
        QByteArrayLiteral("application/json"));
}

bool BenchStore::failed(const char *what, const Answer &answer)
{
    if (answer.status >= 200 && answer.status <= 299)
        return false;
    // The server's text is filled in last, so a "%1" inside it is not taken for a placeholder.
    m_error = QStringLiteral("%1: %2 %3")
                  .arg(QString::fromUtf8(what))
                  .arg(answer.status)
                  .arg(QString::fromUtf8(answer.body.left(300)));
    return true;
}

bool BenchStore::signIn(const QString &username, const QString &password)
{
    const Answer answer = sendJson("POST", QStringLiteral("/api/v1/auth/login"),
        { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
    // Replaces the old token even on failure: an answer without access_token empties it, and
    // sign-in then returns false.
    m_token = answer.object.value(QLatin1String("access_token")).toString().toLatin1();
    return !failed("sign-in", answer) && !m_token.isEmpty();
}

bool BenchStore::fill(int products)
{
    QJsonArray items;
    for (int n = 1; n <= products; ++n)
        items.append(QJsonObject { { "manufacturer_code", code(n) },
            { "name", QStringLiteral("Ölçek ürünü %1").arg(n) }, { "unit_price", "12,50" },
            { "currency", "TRY" }, { "unit_code", "ADET" }, { "category", "Aydınlatma" } });
    const Answer previewed = sendJson("POST", QStringLiteral("/api/v1/catalogs/imports/preview"),
        { { "manufacturer_code", "NOAS" }, { "title", "NOAS ana katalog" },
            { "price_basis", "NET" }, { "currency", "TRY" }, { "items", items },
            { "create_products", true } });
    if (failed("catalog preview", previewed))
        return false;
    // The apply step names the import by the id from the preview and hands its expected_hash back
    // unchanged.
    const Answer applied = sendJson("POST",
        QStringLiteral("/api/v1/catalogs/imports/%1/apply")
            .arg(previewed.object.value(QLatin1String("id")).toString()),
        { { "expected_hash", previewed.object.value(QLatin1String("expected_hash")) } });
    if (failed("catalog apply", applied))
        return false;
    // One workbook per turn: 1200 products start at 1, 501 and 1001 with 500, 500 and 200 rows.
    // The start also goes into document_reference, so each workbook has its own.
    for (int first = 1; first <= products; first += kWorkbookRows) {
        QList<QStringList> sheet { DevStockImports::headings() };
        // Quantities run from 10 (n = 40) to 49 (n = 39), so no product is left with zero stock.
        for (int n = first; n < first + kWorkbookRows && n <= products; ++n)
            sheet.append({ code(n), QStringLiteral("MERKEZ"), QString::number(10 + n % 40) });
        // Goes through send, not sendJson, because the body is the workbook's bytes, which cannot
        // take an idempotency key.
        const Answer preview = send("POST",
            QStringLiteral("/api/v1/imports/preview?kind=STOCK&mode=RECEIPT"
                           "&document_reference=BENCH-%1&file_name=stok.xlsx")
                .arg(first),
            DevXlsx::workbook(QStringLiteral("Stok"), sheet),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        if (failed("stock workbook preview", preview))
            return false;
        const Answer apply = send("POST",
            QStringLiteral("/api/v1/imports/%1/apply")
                .arg(preview.object.value(QLatin1String("id")).toString()),
            "{}", "application/json");
        if (failed("stock workbook apply", apply))
            return false;
    }
    return true;
}

QString BenchStore::countedWarehouse(int differing)
{
    const Answer created = sendJson("POST", QStringLiteral("/api/v1/stock-counts"),
        { { "warehouse_id", "wh-merkez" }, { "title", "Bench: bütün depo" },
            { "scope", "WAREHOUSE" } });
    if (failed("count", created))
        return QString();
    const QString id = created.object.value(QLatin1String("id")).toString();
    // Each entry sends the revision of the answer before it, so the entries have to go one after
    // another.
    int revision = created.object.value(QLatin1String("revision")).toInt();
    const QJsonArray lines = created.object.value(QLatin1String("lines")).toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        QString quantity = line.value(QLatin1String("expected_quantity")).toString();
        if (differing > 0 && i % differing == 0)
            quantity = QString::number(quantity.section(QLatin1Char('.'), 0, 0).toLongLong() + 1);
        const Answer entered
            = sendJson("POST", QStringLiteral("/api/v1/stock-counts/%1/entries").arg(id),
                { { "product_id", line.value(QLatin1String("product_id")) }, { "mode", "SET" },
                    { "expected_revision", revision }, { "quantity", quantity } });
        if (failed("count entry", entered))
            return QString();
        revision = entered.object.value(QLatin1String("revision")).toInt();
    }
    return id;
}
