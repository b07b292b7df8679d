#include "DevServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The development server: sign-in from the fixture accounts, the profile of
// the signed-in user and the fixture resources behind the bearer token.
class TestDevServer : public QObject
{
    Q_OBJECT

private:
    struct Answer
    {
        int status = 0;
        QJsonObject object;
    };

    Answer send(const QByteArray &method, const QString &path,
        const QJsonObject &body = QJsonObject(), const QByteArray &token = QByteArray())
    {
        QNetworkRequest request(m_server.url().resolved(QUrl(path)));
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = method == "GET"
            ? m_network.get(request)
            : m_network.sendCustomRequest(
                request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.object = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    struct File
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    // A request without a body, as a download sends it.
    static File fetch(QNetworkAccessManager &network, const QByteArray &method, const QUrl &url,
        const QByteArray &token)
    {
        QNetworkRequest request(url);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = network.sendCustomRequest(request, method);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        File file { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->rawHeader("Content-Type"), reply->readAll() };
        reply->deleteLater();
        return file;
    }

    QByteArray signIn(const QString &username, const QString &password)
    {
        const Answer answer = send("POST", QStringLiteral("/api/v1/auth/login"),
            { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
        return answer.object.value(QLatin1String("access_token")).toString().toLatin1();
    }

    DevServer m_server;
    QNetworkAccessManager m_network;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_server.listen());
        QCOMPARE(m_server.url().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(m_server.url().scheme(), QStringLiteral("http"));
        QVERIFY(m_server.resources().contains(QStringLiteral("GET /api/v1/users")));
        QVERIFY(m_server.resources().contains(QStringLiteral("GET /api/v1/lookups/warehouses")));
    }

    void signInChecksTheAccount_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("master") << "yonetici"
                                << "yarnelit-gelistirme" << 200;
        QTest::newRow("seller") << "satis"
                                << "yarnelit-gelistirme" << 200;
        QTest::newRow("wrong password") << "yonetici"
                                        << "yanlis" << 401;
        QTest::newRow("password of another case") << "yonetici"
                                                  << "Yarnelit-gelistirme" << 401;
        QTest::newRow("unknown user") << "kimse"
                                      << "yarnelit-gelistirme" << 401;
        QTest::newRow("empty") << ""
                               << "" << 401;
    }

    void signInChecksTheAccount()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(int, status);
        const Answer answer = send("POST", QStringLiteral("/api/v1/auth/login"),
            { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
        QCOMPARE(answer.status, status);
        if (status == 200) {
            QVERIFY(answer.object.value(QLatin1String("access_token")).toString().size() >= 32);
            QVERIFY(answer.object.value(QLatin1String("expires_in")).toInt() > 0);
        } else {
            QCOMPARE(answer.object.value(QLatin1String("error"))
                         .toObject()
                         .value(QLatin1String("message"))
                         .toString(),
                QStringLiteral("Kullanıcı adı veya parola hatalı."));
        }
    }

    void profileBelongsToTheToken()
    {
        const QByteArray master
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QByteArray seller
            = signIn(QStringLiteral("satis"), QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(master != seller);
        const Answer mine = send("GET", QStringLiteral("/api/v1/auth/me"), {}, master);
        QCOMPARE(mine.status, 200);
        QCOMPARE(mine.object.value(QLatin1String("role")).toString(), QStringLiteral("MASTER"));
        QCOMPARE(
            mine.object.value(QLatin1String("username")).toString(), QStringLiteral("yonetici"));
        const Answer theirs = send("GET", QStringLiteral("/api/v1/auth/me"), {}, seller);
        QCOMPARE(theirs.object.value(QLatin1String("role")).toString(), QStringLiteral("SELLER"));
        QCOMPARE(send("GET", QStringLiteral("/api/v1/auth/me")).status, 401);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/auth/me"), {}, "not-a-token").status, 401);
    }

    void resourcesNeedASession()
    {
        const QByteArray token
            = signIn(QStringLiteral("depo"), QStringLiteral("yarnelit-gelistirme"));
        QCOMPARE(send("GET", QStringLiteral("/api/v1/users?page=1&page_size=20")).status, 401);
        const Answer users
            = send("GET", QStringLiteral("/api/v1/users?page=1&page_size=20"), {}, token);
        QCOMPARE(users.status, 200);
        QCOMPARE(users.object.value(QLatin1String("total")).toInt(), 4);
        QCOMPARE(users.object.value(QLatin1String("items")).toArray().size(), 4);
        const Answer unknown = send("GET", QStringLiteral("/api/v1/nothing-here"), {}, token);
        QCOMPARE(unknown.status, 404);
        QCOMPARE(send("DELETE", QStringLiteral("/api/v1/users"), {}, token).status, 404);
    }

    // A request that no resource answers is reported as missing, with its
    // method and path (never its query), so that a walk can fail on it.
    void missingResourcesAreReported()
    {
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        m_server.clearMissing();
        QSignalSpy reported(&m_server, &DevServer::missingResource);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/nothing-here?page=2"), {}, token).status, 404);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/sales/sat-9999"), {}, token).status, 404);
        QCOMPARE(send("GET", QStringLiteral("/api/v1/users"), {}, token).status, 200);
        QCOMPARE(m_server.missing(),
            QStringList({ "GET /api/v1/nothing-here", "GET /api/v1/sales/sat-9999" }));
        QCOMPARE(reported.size(), 2);
        // An invoice without an electronic document answers 404 as the
        // client expects it: that is an answer, not a missing resource.
        QCOMPARE(send("GET", QStringLiteral("/api/v1/sales/sat-0042/e-document"), {}, token).status,
            404);
        QCOMPARE(m_server.missing().size(), 2);
        m_server.clearMissing();
    }

    // Every row of the sales list and of the document centre's list opens.
    void listedDocumentsOpen_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("records");
        QTest::newRow("sales") << "/api/v1/sales?search=&page=1&page_size=20"
                               << "/api/v1/sales/";
        QTest::newRow("document centre") << "/api/v1/documents?search=&kind=&page=1&page_size=20"
                                         << "/api/v1/documents/";
    }

    void listedDocumentsOpen()
    {
        QFETCH(QString, list);
        QFETCH(QString, records);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonArray rows
            = send("GET", list, {}, token).object.value(QLatin1String("items")).toArray();
        QVERIFY(rows.size() >= 4);
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const QString family = row.value(QLatin1String("family")).toString();
            const QString path = records
                + (family.isEmpty() ? QString() : family + QLatin1Char('/'))
                + row.value(QLatin1String("id")).toString();
            const Answer opened = send("GET", path, {}, token);
            QVERIFY2(opened.status == 200, qPrintable(path));
            QCOMPARE(opened.object.value(QLatin1String("kind")), row.value(QLatin1String("kind")));
            QCOMPARE(opened.object.value(QLatin1String("document_no")),
                row.value(QLatin1String("document_no")));
            const File pdf = fetch(m_network, "GET",
                m_server.url().resolved(QUrl(path + QStringLiteral("/pdf"))), token);
            QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
            QVERIFY(pdf.body.startsWith("%PDF-"));
        }
    }

    // A calculation prices the lines that were sent: the product's cash or
    // card price unless the line brings its own, its discount and its tax.
    void calculationPricesTheLinesSent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("line");
        QTest::addColumn<QString>("lineTotal");
        QTest::addColumn<QString>("grandTotal");
        const auto cable = [](const char *quantity, const char *mode, const char *discount) {
            return QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                { "quantity", quantity }, { "discount_rate", discount },
                { "tax_rate_id", "tax-20" }, { "price_mode", mode } };
        };
        // 50 × 26.50 = 1 325.00, tax 265.00.
        QTest::newRow("cash price")
            << "/api/v1/sales/calculate" << cable("50", "CASH", "0") << "1590.00"
            << "1590.00";
        // 50 × 27.90 = 1 395.00, 10 % off 1 255.50, tax 251.10.
        QTest::newRow("card price, discount")
            << "/api/v1/sales/calculate" << cable("50", "CARD", "10") << "1506.60"
            << "1506.60";
        // 2.5 × 27.90 = 69.75, tax 13.95.
        QTest::newRow("decimal quantity")
            << "/api/v1/sales/calculate" << cable("2.5", "CARD", "0") << "83.70"
            << "83.70";
        QJsonObject labour { { "line_type", "LABOR" }, { "description", "Montaj" },
            { "quantity", "3" }, { "unit_price_net", "450.0000" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-10" } };
        // 3 × 450 = 1 350, tax 10 %.
        QTest::newRow("labour, own price")
            << "/api/v1/documents/forms/calculate" << labour << "1485.00"
            << "1485.00";
    }

    void calculationPricesTheLinesSent()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, line);
        QFETCH(QString, lineTotal);
        QFETCH(QString, grandTotal);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonObject body {
            { "kind", path.contains(QLatin1String("forms")) ? "SALES_ORDER" : "SALE" },
            { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
            { "lines", QJsonArray { line } }
        };
        const Answer answer = send("POST", path, body, token);
        QCOMPARE(answer.status, 200);
        const QJsonObject priced
            = answer.object.value(QLatin1String("lines")).toArray().at(0).toObject();
        QCOMPARE(priced.value(QLatin1String("grand_total")).toString(), lineTotal);
        QCOMPARE(answer.object.value(QLatin1String("grand_total")).toString(), grandTotal);
        QCOMPARE(answer.object.value(QLatin1String("customer_snapshot"))
                     .toObject()
                     .value("name")
                     .toString(),
            QStringLiteral("Anadolu Yapı Market Ltd. Şti."));
        QVERIFY(!answer.object.value(QLatin1String("expected_hash")).toString().isEmpty());
        // The same draft gives the same token; another draft another one.
        QCOMPARE(send("POST", path, body, token).object.value(QLatin1String("expected_hash")),
            answer.object.value(QLatin1String("expected_hash")));
        QJsonObject other = body;
        other.insert(QStringLiteral("customer_id"), QStringLiteral("cus-ege-cam"));
        QVERIFY(send("POST", path, other, token).object.value(QLatin1String("expected_hash"))
            != answer.object.value(QLatin1String("expected_hash")));
    }

    // Each write answers a record of the kind that was asked for, with the
    // lines that were sent, and that record then opens by its id.
    void writesAnswerTheirOwnKind_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answeredKind");
        QTest::addColumn<QString>("opened");
        QTest::newRow("sale") << "/api/v1/sales"
                              << "SALE"
                              << "SALE"
                              << "/api/v1/sales/%1";
        QTest::newRow("proforma") << "/api/v1/sales"
                                  << "PROFORMA"
                                  << "PROFORMA"
                                  << "/api/v1/sales/%1";
        QTest::newRow("invoice of the document centre") << "/api/v1/sales/invoice"
                                                        << "SALE"
                                                        << "INVOICE"
                                                        << "/api/v1/documents/sales/%1";
        QTest::newRow("sales order") << "/api/v1/documents/forms"
                                     << "SALES_ORDER"
                                     << "SALES_ORDER"
                                     << "/api/v1/documents/forms/%1";
        QTest::newRow("collection") << "/api/v1/documents/forms"
                                    << "COLLECTION"
                                    << "COLLECTION"
                                    << "/api/v1/documents/forms/%1";
    }

    void writesAnswerTheirOwnKind()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(QString, answeredKind);
        QFETCH(QString, opened);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonObject body { { "kind", kind }, { "customer_id", "cus-karadeniz" },
            { "warehouse_id", "wh-merkez" }, { "amount", "750.00" }, { "payment_method", "BANK" },
            { "idempotency_key", "4e3f8a52-5d1c-4a0e-9f6b-1d2c3b4a5e60" },
            { "lines",
                QJsonArray { QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-cat6" },
                                 { "quantity", "2" }, { "discount_rate", "0" },
                                 { "tax_rate_id", "tax-20" }, { "price_mode", "CARD" } },
                    QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-priz-ak" },
                        { "quantity", "5" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
                        { "price_mode", "CARD" } } } } };
        const Answer saved = send("POST", path, body, token);
        QCOMPARE(saved.status, 201);
        QCOMPARE(saved.object.value(QLatin1String("kind")).toString(), answeredKind);
        const QJsonObject snapshot = saved.object.value(QLatin1String("snapshot")).toObject();
        QCOMPARE(
            snapshot.value(QLatin1String("customer_snapshot")).toObject().value("name").toString(),
            QStringLiteral("Karadeniz Otel İşletmeleri Tic. Ltd. Şti."));
        QStringList products;
        for (const QJsonValue line : snapshot.value(QLatin1String("lines")).toArray())
            products << line.toObject().value(QLatin1String("product_id")).toString();
        if (kind == QLatin1String("COLLECTION")) {
            QCOMPARE(saved.object.value(QLatin1String("grand_total")).toString(),
                QStringLiteral("750.00"));
            QVERIFY(products.isEmpty());
        } else {
            QCOMPARE(products, QStringList({ "prd-cat6", "prd-priz-ak" }));
        }
        const QString id = saved.object.value(QLatin1String("id")).toString();
        const Answer read = send("GET", opened.arg(id), {}, token);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.object.value(QLatin1String("document_no")),
            saved.object.value(QLatin1String("document_no")));
        QCOMPARE(read.object.value(QLatin1String("kind")).toString(), answeredKind);
        // A second save is a document of its own.
        QVERIFY(send("POST", path, body, token).object.value(QLatin1String("id")).toString() != id);
    }

    // A new directory entry is the record sent with an id of its own; a
    // change is the listed row with the changes. No password comes back.
    void directoryWritesAnswerTheRecord_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("new customer")
            << QByteArray("POST") << "/api/v1/customers"
            << QJsonObject { { "name", "Marmara Aydınlatma" }, { "type", "COMPANY" } } << "cus-0005"
            << "Marmara Aydınlatma";
        QTest::newRow("new user") << QByteArray("POST") << "/api/v1/users"
                                  << QJsonObject { { "username", "muhasebe" },
                                         { "password", "Gizli-2026!" }, { "role", "ADMIN" } }
                                  << "usr-0005" << QString();
        QTest::newRow("changed supplier")
            << QByteArray("PATCH") << "/api/v1/suppliers/sup-ege-cam"
            << QJsonObject { { "phone", "0232 444 77 31" }, { "expected_updated_at", "x" } }
            << "sup-ege-cam"
            << "Ege Cam ve Alüminyum San. A.Ş.";
    }

    void directoryWritesAnswerTheRecord()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, id);
        QFETCH(QString, name);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        m_server.clearMissing();
        const Answer answer = send(method, path, body, token);
        QCOMPARE(answer.status, method == "POST" ? 201 : 200);
        QCOMPARE(answer.object.value(QLatin1String("id")).toString(), id);
        if (!name.isEmpty())
            QCOMPARE(answer.object.value(QLatin1String("name")).toString(), name);
        for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
            if (it.key() == QLatin1String("password")
                || it.key().startsWith(QLatin1String("expected_")))
                QVERIFY(!answer.object.contains(it.key()));
            else
                QCOMPARE(answer.object.value(it.key()), it.value());
        }
        QVERIFY(m_server.missing().isEmpty());
    }

    // A purchase receipt is calculated from the lines sent at their own
    // prices and received with them; it then opens by its id.
    void purchaseReceiptIsReceived()
    {
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonObject body { { "supplier_id", "sup-anadolu-elektrik" },
            { "warehouse_id", "wh-merkez" },
            { "lines",
                QJsonArray { QJsonObject { { "product_id", "prd-cat6" }, { "quantity", "3" },
                    { "unit_price_net", "2950.0000" }, { "discount_rate", "10" },
                    { "tax_rate_id", "tax-20" } } } } };
        const Answer calculation
            = send("POST", QStringLiteral("/api/v1/purchase-receipts/calculate"), body, token);
        // 3 × 2 950 = 8 850, 10 % off 7 965, tax 1 593.
        QCOMPARE(calculation.object.value(QLatin1String("grand_total")).toString(),
            QStringLiteral("9558.00"));
        QVERIFY(!calculation.object.value(QLatin1String("calculation_hash")).toString().isEmpty());
        const Answer received
            = send("POST", QStringLiteral("/api/v1/purchase-receipts"), body, token);
        QCOMPARE(received.status, 201);
        QCOMPARE(received.object.value(QLatin1String("supplier_snapshot"))
                     .toObject()
                     .value("name")
                     .toString(),
            QStringLiteral("Anadolu Elektrik Toptan A.Ş."));
        const QString id = received.object.value(QLatin1String("id")).toString();
        QCOMPARE(send("GET", QStringLiteral("/api/v1/purchase-receipts/") + id, {}, token)
                     .object.value(QLatin1String("grand_total"))
                     .toString(),
            QStringLiteral("9558.00"));
    }

    // An invoice draft made from a saved sale refers to it; its electronic
    // document is prepared, sent to the test environment and queried.
    void invoiceOfASaleAndItsElectronicDocument()
    {
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const QJsonObject body { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
            { "warehouse_id", "wh-merkez" },
            { "lines",
                QJsonArray {
                    QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                        { "quantity", "100" }, { "discount_rate", "0" },
                        { "tax_rate_id", "tax-20" }, { "price_mode", "CASH" } } } } };
        const Answer sale = send("POST", QStringLiteral("/api/v1/sales"), body, token);
        const QString saleId = sale.object.value(QLatin1String("id")).toString();
        // No fiscal receipt was prepared for it, and a sale has no e-document.
        QCOMPARE(send("GET", QStringLiteral("/api/v1/sales/%1/pos-receipt").arg(saleId), {}, token)
                     .status,
            404);
        QCOMPARE(send("POST", QStringLiteral("/api/v1/sales/%1/e-document").arg(saleId),
                     { { "kind", "EFATURA" } }, token)
                     .status,
            409);

        const Answer invoice
            = send("POST", QStringLiteral("/api/v1/sales/%1/invoice").arg(saleId), {}, token);
        QCOMPARE(invoice.status, 201);
        QCOMPARE(invoice.object.value(QLatin1String("kind")).toString(), QStringLiteral("INVOICE"));
        QCOMPARE(invoice.object.value(QLatin1String("source_sale_id")).toString(), saleId);
        QCOMPARE(invoice.object.value(QLatin1String("grand_total")),
            sale.object.value(QLatin1String("grand_total")));
        QCOMPARE(invoice.object.value(QLatin1String("snapshot")).toObject().value("source_number"),
            sale.object.value(QLatin1String("document_no")));
        const QString invoiceId = invoice.object.value(QLatin1String("id")).toString();
        // An invoice draft is made from a sale only.
        QCOMPARE(send("POST", QStringLiteral("/api/v1/sales/%1/invoice").arg(invoiceId), {}, token)
                     .status,
            409);

        QCOMPARE(
            send("GET", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoiceId), {}, token)
                .status,
            404);
        const Answer prepared
            = send("POST", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoiceId),
                { { "kind", "EARSIV" }, { "receiver_alias", QJsonValue::Null } }, token);
        QCOMPARE(prepared.status, 201);
        QCOMPARE(
            prepared.object.value(QLatin1String("status")).toString(), QStringLiteral("PREPARED"));
        QCOMPARE(prepared.object.value(QLatin1String("kind")).toString(), QStringLiteral("EARSIV"));
        QCOMPARE(
            prepared.object.value(QLatin1String("environment")).toString(), QStringLiteral("TEST"));
        const QString eDocument = prepared.object.value(QLatin1String("id")).toString();
        QCOMPARE(
            send("GET", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoiceId), {}, token)
                .object.value(QLatin1String("id"))
                .toString(),
            eDocument);
        const QString actions = QStringLiteral("/api/v1/e-documents/%1/%2");
        const QJsonObject confirm { { "confirm_send", true }, { "confirm_live", false } };
        QCOMPARE(send("POST", actions.arg(eDocument, "send"), confirm, token)
                     .object.value(QLatin1String("status"))
                     .toString(),
            QStringLiteral("SENDING"));
        QCOMPARE(send("POST", actions.arg(eDocument, "send"), confirm, token).status, 409);
        const Answer queried = send("POST", actions.arg(eDocument, "query"), {}, token);
        QCOMPARE(
            queried.object.value(QLatin1String("status")).toString(), QStringLiteral("SUBMITTED"));
        QVERIFY(!queried.object.value(QLatin1String("provider_number")).toString().isEmpty());
        // The fixtures' prepared electronic document is sent the same way.
        QCOMPARE(send("POST", actions.arg("edoc-0007", "send"), confirm, token)
                     .object.value(QLatin1String("status"))
                     .toString(),
            QStringLiteral("SENDING"));
    }

    // A fixture named with "~key=value" answers only requests whose query
    // carries that item; every other query gets the plain fixture.
    void queryVariantsAnswerTheirPage_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("page");
        QTest::newRow("page 2") << "/api/v1/photo-import/zip-nym-0001?page=2" << 2;
        QTest::newRow("page 1") << "/api/v1/photo-import/zip-nym-0001?page=1" << 1;
        QTest::newRow("no query") << "/api/v1/photo-import/zip-nym-0001" << 1;
        QTest::newRow("another item") << "/api/v1/photo-import/zip-nym-0001?sayfa=2" << 1;
    }

    void queryVariantsAnswerTheirPage()
    {
        QFETCH(QString, target);
        QFETCH(int, page);
        QVERIFY(m_server.resources().contains(
            QStringLiteral("GET /api/v1/photo-import/zip-nym-0001?page=2")));
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        QCOMPARE(send("GET", target).status, 401);
        const Answer answer = send("GET", target, {}, token);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object.value(QLatin1String("page")).toInt(), page);
        QCOMPARE(
            answer.object.value(QLatin1String("id")).toString(), QStringLiteral("zip-nym-0001"));
    }

    // A fixture named with "~key=value" also answers a request whose JSON
    // body holds that string: the visit preview of one team is free of
    // conflicts, every other team's clashes.
    void bodyVariantsAnswerTheirPreview_data()
    {
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("free team") << "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02" << true;
        QTest::newRow("busy team") << "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01" << false;
        QTest::newRow("no team") << QString() << false;
    }

    void bodyVariantsAnswerTheirPreview()
    {
        QFETCH(QString, team);
        QFETCH(bool, canSave);
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        QJsonObject body { { QStringLiteral("work_date"), QStringLiteral("2025-03-17") } };
        if (!team.isEmpty())
            body.insert(QStringLiteral("team_id"), team);
        const Answer answer
            = send("POST", QStringLiteral("/api/v1/field/dispatches/preview"), body, token);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.object.value(QLatin1String("can_save")).toBool(), canSave);
    }

    void documentPdfIsServedAsPdf()
    {
        const QByteArray token
            = signIn(QStringLiteral("satis"), QStringLiteral("yarnelit-gelistirme"));
        const QUrl url
            = m_server.url().resolved(QUrl(QStringLiteral("/api/v1/documents/forms/irs-0001/pdf")));
        QCOMPARE(fetch(m_network, "GET", url, QByteArray()).status, 401);
        const File pdf = fetch(m_network, "GET", url, token);
        QCOMPARE(pdf.status, 200);
        QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
        QVERIFY(pdf.body.startsWith("%PDF-"));
        QVERIFY(pdf.body.trimmed().endsWith("%%EOF"));
    }

    // The stock import: a preview with rows of every operation, its apply
    // and a real workbook as the template.
    void stockImportIsServed()
    {
        const QByteArray token
            = signIn(QStringLiteral("yonetici"), QStringLiteral("yarnelit-gelistirme"));
        const Answer preview = send("POST",
            QStringLiteral(
                "/api/v1/imports/preview?kind=STOCK&mode=BALANCE&document_reference=S-1"),
            {}, token);
        QCOMPARE(preview.status, 200);
        QStringList operations;
        for (const QJsonValue row : preview.object.value(QLatin1String("rows")).toArray())
            operations << row.toObject().value(QLatin1String("operation")).toString();
        QCOMPARE(operations, (QStringList { "BALANCE", "RECEIPT", "CREATE", "UPDATE" }));
        const QString id = preview.object.value(QLatin1String("id")).toString();
        const Answer applied
            = send("POST", QStringLiteral("/api/v1/imports/%1/apply").arg(id), {}, token);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("movements")).toArray().size(), 2);
        const File workbook = fetch(m_network, "GET",
            m_server.url().resolved(QUrl(QStringLiteral("/api/v1/imports/template"))), token);
        QCOMPARE(workbook.status, 200);
        QVERIFY(workbook.body.startsWith("PK"));
    }

    // A fixture file that is no JSON is served byte for byte with the content
    // type of its extension; files of other kinds are no resources.
    void filesAreServedWithTheTypeOfTheirExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("pdf") << "GET/api/v1/x/7/pdf.pdf" << QByteArray("GET") << "/api/v1/x/7/pdf"
                             << 200 << QByteArray("application/pdf");
        QTest::newRow("jpg") << "GET/api/v1/photos/p 1/image.jpg" << QByteArray("GET")
                             << "/api/v1/photos/p%201/image" << 200 << QByteArray("image/jpeg");
        QTest::newRow("xlsx")
            << "GET/api/v1/template.xlsx" << QByteArray("GET") << "/api/v1/template" << 200
            << QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        QTest::newRow("zip") << "POST/api/v1/export.zip" << QByteArray("POST") << "/api/v1/export"
                             << 200 << QByteArray("application/zip");
        QTest::newRow("other files are no resources")
            << "GET/api/v1/notes.txt" << QByteArray("GET") << "/api/v1/notes" << 404
            << QByteArray("application/json");
    }

    void filesAreServedWithTheTypeOfTheirExtension()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        // Bytes that a text conversion would damage.
        const QByteArray bytes("\x00\xff\xd8\r\n\x1a body", 12);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto write = [&dir](const QString &name, const QByteArray &content) {
            const QString target = dir.filePath(name);
            QDir().mkpath(QFileInfo(target).path());
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        };
        write(QStringLiteral("accounts.json"),
            R"([{"username":"a","password":"b","profile":{"id":"1","username":"a","role":"USER"}}])");
        write(QStringLiteral("resources/") + file, bytes);

        DevServer server;
        QString error;
        QVERIFY2(server.load(dir.path(), &error), qPrintable(error));
        QVERIFY(server.listen());
        QNetworkRequest login(server.url().resolved(QUrl(QStringLiteral("/api/v1/auth/login"))));
        login.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = m_network.post(login, R"({"username":"a","password":"b"})");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        const QByteArray token = QJsonDocument::fromJson(reply->readAll())
                                     .object()
                                     .value(QLatin1String("access_token"))
                                     .toString()
                                     .toLatin1();
        reply->deleteLater();

        const File answer = fetch(m_network, method, server.url().resolved(QUrl(path)), token);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.contentType, contentType);
        if (status == 200)
            QCOMPARE(answer.body, bytes);
    }

    void requestLogNeverKeepsSecrets()
    {
        // The program forgets each request once answered; nothing with the
        // password stays in memory.
        DevServer server;
        QString error;
        QVERIFY(server.load(DevServer::defaultFixtures(), &error));
        QVERIFY(server.listen());
        server.setKeepRequestLog(false);
        QNetworkRequest request(server.url().resolved(QUrl(QStringLiteral("/api/v1/auth/login"))));
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply
            = m_network.post(request, R"({"username":"depo","password":"yarnelit-gelistirme"})");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        reply->deleteLater();
        QTRY_COMPARE(server.server().requestCount(), 0);
    }

    void fixtureFoldersAreChecked_data()
    {
        QTest::addColumn<QString>("accounts");
        QTest::addColumn<QString>("resourceName");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("errorPart");
        const QString account = QStringLiteral(
            R"([{"username":"a","password":"b","profile":{"id":"1","username":"a","role":"USER"}}])");
        QTest::newRow("missing accounts") << QString() << QString() << QString() << "accounts.json";
        QTest::newRow("accounts not a list")
            << "{}" << QString() << QString() << "list of accounts";
        QTest::newRow("account without password")
            << R"([{"username":"a","profile":{"id":"1"}}])" << QString() << QString() << "password";
        QTest::newRow("broken resource") << account << "GET/api/v1/users.json"
                                         << "{"
                                         << "users.json";
        QTest::newRow("resource outside a method folder") << account << "users.json"
                                                          << "{}"
                                                          << "method";
        QTest::newRow("valid") << account << "GET/api/v1/users.json"
                               << "{}" << QString();
    }

    void fixtureFoldersAreChecked()
    {
        QFETCH(QString, accounts);
        QFETCH(QString, resourceName);
        QFETCH(QString, resource);
        QFETCH(QString, errorPart);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto write = [&dir](const QString &name, const QString &text) {
            const QString path = dir.filePath(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        };
        if (!accounts.isNull())
            write(QStringLiteral("accounts.json"), accounts);
        if (!resourceName.isNull())
            write(QStringLiteral("resources/") + resourceName, resource);
        DevServer server;
        QString error;
        const bool loaded = server.load(dir.path(), &error);
        QCOMPARE(loaded, errorPart.isNull());
        if (!loaded)
            QVERIFY2(error.contains(errorPart), qPrintable(error));
        QVERIFY(!server.load(dir.filePath(QStringLiteral("no-such-folder")), &error));
    }
};

QTEST_GUILESS_MAIN(TestDevServer)

#include "tst_devserver.moc"
