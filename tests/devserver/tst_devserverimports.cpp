#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevXlsx.h"
#include "DevZip.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <memory>

// The Excel stock import of the development server, with workbooks made in
// the test: a preview says per row what its apply does, from the store as
// it stands; the apply does that once and the store shows it everywhere (the
// balances, the history with its document, the product cards, the cost
// report); what cannot be applied is refused, the whole file or the row
// and field at fault.
class TestDevServerImports : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    static QStringList headings()
    {
        return { "Stok kodu", "Depo kodu", "Miktar", "Birim", "Ürün adı", "Alış net", "Satış net",
            "Kritik stok", "Barkod", "Marka", "Model" };
    }

    // A workbook of the template's headings, then `rows`.
    static QByteArray workbook(const QList<QStringList> &rows)
    {
        return DevXlsx::workbook(QStringLiteral("Stok"), QList<QStringList> { headings() } + rows);
    }

    // A workbook of the template's headings, then rows as another program
    // may write them (the XML of their <row> elements).
    static QByteArray workbookOfRows(const QByteArray &rows)
    {
        QByteArray heading = "<row r=\"1\">";
        for (const QString &text : headings())
            heading += "<c t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
        return DevXlsx::workbookOfSheetData(QStringLiteral("Stok"), heading + "</row>" + rows);
    }

    // `file` with its sheet's XML given a document type that declares the
    // entity "kod", which a cell then names.
    static QByteArray withDocumentType(const QByteArray &file)
    {
        QList<DevZip::Entry> parts;
        DevZip::read(file, &parts, nullptr);
        QList<QPair<QByteArray, QByteArray>> files;
        for (const DevZip::Entry &part : std::as_const(parts)) {
            QByteArray data = part.data;
            if (part.name == QLatin1String("xl/worksheets/sheet1.xml"))
                data.replace("<worksheet",
                        "<!DOCTYPE worksheet [<!ENTITY kod \"KBL-NYM-325\">]>"
                        "<worksheet")
                    .replace(">KBL-NYM-325<", ">&kod;<");
            files.append({ part.name.toUtf8(), data });
        }
        return DevZip::archive(files, true);
    }

    static Answer preview(DevServerCalls &calls, const QByteArray &file,
        const QString &mode = QStringLiteral("BALANCE"),
        const QString &reference = QStringLiteral("SAYIM-2026-10"),
        const QString &kind = QStringLiteral("STOCK"))
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("kind"), kind);
        query.addQueryItem(QStringLiteral("mode"), mode);
        query.addQueryItem(QStringLiteral("document_reference"), reference);
        return calls.sendBytes("POST",
            QStringLiteral("/api/v1/imports/preview?") + query.toString(QUrl::FullyEncoded), file,
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }

    static Answer apply(DevServerCalls &calls, const QString &id)
    {
        return calls.send("POST", QStringLiteral("/api/v1/imports/%1/apply").arg(id));
    }

    static QStringList column(const QJsonArray &rows, const char *key)
    {
        QStringList values;
        for (const QJsonValue &row : rows)
            values << row.toObject().value(QLatin1String(key)).toVariant().toString();
        return values;
    }

    // "row:field" of each error of a preview.
    static QStringList faults(const QJsonObject &preview)
    {
        QStringList faults;
        for (const QJsonValue &error : preview.value(QLatin1String("errors")).toArray())
            faults << QStringLiteral("%1:%2")
                          .arg(error.toObject().value("row").toInt())
                          .arg(error.toObject().value("field").toString());
        return faults;
    }

    static int movementCount(DevServerCalls &calls)
    {
        return calls.get(QStringLiteral("/api/v1/stock/movements?page_size=1"))
            .object.value(QLatin1String("total"))
            .toInt();
    }

    static QJsonObject first(DevServerCalls &calls, const QString &path)
    {
        return calls.get(path).object.value(QLatin1String("items")).toArray().first().toObject();
    }

    static QString balance(DevServerCalls &calls, const char *product, const char *warehouse)
    {
        return first(calls,
            QStringLiteral("/api/v1/products/%1/warehouse-stocks?warehouse_id=%2")
                .arg(QLatin1String(product), QLatin1String(warehouse)))
            .value(QLatin1String("quantity"))
            .toString();
    }

    // The value of the product's stock in the warehouse, as the stock
    // report books it.
    static QString stockValue(
        DevServerCalls &calls, const QString &product, const QString &warehouse)
    {
        return first(calls,
            QStringLiteral("/api/v1/reports/stock?start_date=2026-03-01&end_date=2026-03-31"
                           "&warehouse_id=%1&product_id=%2")
                .arg(warehouse, product))
            .value(QLatin1String("stock_value_net"))
            .toString();
    }

    // Kuruş of a figure of the reports ("350.96").
    static qint64 kurus(const QString &amount)
    {
        const QStringList parts = amount.split(QLatin1Char('.'));
        const qint64 whole = parts.first().toLongLong();
        const qint64 cents = parts.value(1).leftJustified(2, QLatin1Char('0')).left(2).toLongLong();
        return amount.startsWith(QLatin1Char('-')) ? whole * 100 - cents : whole * 100 + cents;
    }

private slots:
    // A count of four rows as final balances: the cable in Merkez depo
    // from 1 250,5 m to 1 260,5, its thinner sister in the branch from 300 m
    // to 280, a new cable opened with 100 m, and the socket's card with a
    // new price and minimum. The preview says so; the apply does it, once,
    // and every place that shows stock, cards and costs shows it.
    void cleanImportAppliesAsPreviewed()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const int movementsBefore = movementCount(calls);
        const QString thinValueBefore = stockValue(calls, "prd-nym-3x15", "wh-sube");
        const QByteArray file = workbook({
            { "KBL-NYM-325", "MERKEZ", "1260,5" },
            { "kbl-nym-315", "sube1", "280" },
            { "KBL-NYM-34", "MERKEZ", "100", "MT", "NYM kablo 3x4 mm²", "30,50", "44.90", "50", "",
                "Öznur", "NYM 3x4" },
            { "AKS-PRZ-01", "", "", "", "", "", "89,90", "15" },
        });
        const Answer previewed = preview(calls, file);
        QCOMPARE(previewed.status, 200);
        const QJsonObject plan = previewed.object;
        QCOMPARE(faults(plan), QStringList());
        QVERIFY(plan.value("can_apply").toBool());
        const QString id = plan.value("id").toString();
        QCOMPARE(id, QStringLiteral("imp-0001"));
        QVERIFY(!plan.value("expected_hash").toString().isEmpty());
        const QJsonArray rows = plan.value("rows").toArray();
        QCOMPARE(column(rows, "row"), QStringList({ "2", "3", "4", "4", "5" }));
        QCOMPARE(column(rows, "sku"),
            QStringList(
                { "KBL-NYM-325", "KBL-NYM-315", "KBL-NYM-34", "KBL-NYM-34", "AKS-PRZ-01" }));
        QCOMPARE(column(rows, "operation"),
            QStringList({ "BALANCE", "BALANCE", "CREATE", "BALANCE", "UPDATE" }));
        QCOMPARE(column(rows, "warehouse"), QStringList({ "MERKEZ", "SUBE1", "", "MERKEZ", "" }));
        QCOMPARE(column(rows, "before").mid(0, 2), QStringList({ "1250.500", "300.000" }));
        QCOMPARE(column(rows, "after").mid(0, 2), QStringList({ "1260.500", "280.000" }));
        QCOMPARE(column(rows, "delta"), QStringList({ "10.000", "-20.000", "", "100.000", "" }));
        QCOMPARE(rows.at(2).toObject().value("unit_code").toString(), QStringLiteral("MT"));
        QCOMPARE(rows.at(2).toObject().value("after").toObject(),
            (QJsonObject { { "name", "NYM kablo 3x4 mm²" }, { "purchase_price_net", "30.5000" },
                { "sale_price_net", "44.9000" }, { "min_stock", "50.000" }, { "brand", "Öznur" },
                { "model", "NYM 3x4" } }));
        QCOMPARE(rows.at(4).toObject().value("before").toObject(),
            (QJsonObject { { "sale_price_net", "79.9000" }, { "min_stock", "40.000" } }));
        QCOMPARE(rows.at(4).toObject().value("after").toObject(),
            (QJsonObject { { "sale_price_net", "89.9000" }, { "min_stock", "15.000" } }));
        // Nothing moves before the apply.
        QCOMPARE(movementCount(calls), movementsBefore);
        QCOMPARE(balance(calls, "prd-nym-3x25", "wh-merkez"), QStringLiteral("1250.500"));

        const Answer applied = apply(calls, id);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value("created").toInt(), 1);
        QCOMPARE(applied.object.value("updated").toInt(), 1);
        QVERIFY(!applied.object.value("replayed").toBool());
        const QJsonArray movements = applied.object.value("movements").toArray();
        QCOMPARE(movements.size(), 3);
        QCOMPARE(movementCount(calls), movementsBefore + 3);
        for (const QJsonValue &movement : movements) {
            const QString movementId = movement.toObject().value("id").toString();
            const Answer stored = calls.get("/api/v1/stock/movements/" + movementId);
            QCOMPARE(stored.status, 200);
            QCOMPARE(
                stored.object.value("reference_type").toString(), QStringLiteral("STOCK_IMPORT"));
            QCOMPARE(stored.object.value("reference_number").toString(),
                QStringLiteral("SAYIM-2026-10"));
            QCOMPARE(stored.object.value("reference_id").toString(), id);
            QCOMPARE(
                stored.object.value("created_by_username").toString(), QStringLiteral("yonetici"));
        }

        // The balances, and the history with its document, which opens.
        QCOMPARE(balance(calls, "prd-nym-3x25", "wh-merkez"), QStringLiteral("1260.500"));
        QCOMPARE(balance(calls, "prd-nym-3x15", "wh-sube"), QStringLiteral("280.000"));
        const QJsonObject newest = first(calls,
            "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-nym-3x25&page_size=20"
            "&page=1");
        QCOMPARE(newest.value("movement_type").toString(), QStringLiteral("RECEIPT"));
        QCOMPARE(newest.value("quantity_delta").toString(), QStringLiteral("10.000"));
        QCOMPARE(newest.value("balance_before").toString(), QStringLiteral("1250.500"));
        QCOMPARE(newest.value("balance_after").toString(), QStringLiteral("1260.500"));
        QCOMPARE(newest.value("reference_number").toString(), QStringLiteral("SAYIM-2026-10"));
        QCOMPARE(newest.value("note").toString(), QStringLiteral("Excel satırı 2"));
        const Answer document = calls.get("/api/v1/imports/" + id);
        QCOMPARE(document.status, 200);
        QCOMPARE(document.object.value("document_reference").toString(),
            QStringLiteral("SAYIM-2026-10"));
        QCOMPARE(document.object.value("status").toString(), QStringLiteral("APPLIED"));
        QCOMPARE(document.object.value("movement_ids").toArray().size(), 3);

        // The cards: the socket's new price and minimum, the new cable.
        const QJsonObject socket
            = calls.get("/api/v1/products/prd-priz-ak/overview").object.value("product").toObject();
        QCOMPARE(socket.value("sale_price_net").toString(), QStringLiteral("89.9000"));
        QCOMPARE(socket.value("min_stock").toString(), QStringLiteral("15.000"));
        QCOMPARE(socket.value("purchase_price_net").toString(), QStringLiteral("48.0000"));
        const Answer found = calls.get("/api/v1/products?search=KBL-NYM-34&page=1");
        QCOMPARE(found.object.value("total").toInt(), 1);
        const QJsonObject cable = found.object.value("items").toArray().first().toObject();
        QCOMPARE(cable.value("name").toString(), QStringLiteral("NYM kablo 3x4 mm²"));
        QCOMPARE(cable.value("unit_id").toString(), QStringLiteral("unit-mt"));
        QCOMPARE(cable.value("purchase_price_net").toString(), QStringLiteral("30.5000"));
        const QString cableId = cable.value("id").toString();
        const Answer card = calls.get("/api/v1/products/" + cableId + "/overview");
        QCOMPARE(card.status, 200);
        QCOMPARE(card.object.value("total_stock").toString(), QStringLiteral("100.000"));
        QCOMPARE(card.object.value("unit_code").toString(), QStringLiteral("MT"));

        // The costs, by the one rule: 10 m more of the cable at its average
        // of 35,0959 (350,96), its stock worth 43 887,41 + 350,96; the new
        // cable's 100 m at its card's purchase price, 3 050,00; the branch's
        // 20 m less of the thinner cable booked as its stock's value fell.
        const QJsonObject received = first(calls,
            "/api/v1/reports/movements?start_date=2026-03-02&end_date=2026-03-02"
            "&product_id=prd-nym-3x25");
        QCOMPARE(received.value("document_no").toString(), QStringLiteral("SAYIM-2026-10"));
        QCOMPARE(received.value("unit_cost_net").toString(), QStringLiteral("35.0959"));
        QCOMPARE(received.value("total_cost_net").toString(), QStringLiteral("350.96"));
        QCOMPARE(stockValue(calls, "prd-nym-3x25", "wh-merkez"), QStringLiteral("44238.37"));
        QCOMPARE(stockValue(calls, cableId, "wh-merkez"), QStringLiteral("3050.00"));
        const QJsonObject issued = first(calls,
            "/api/v1/reports/movements?start_date=2026-03-02&end_date=2026-03-02"
            "&product_id=prd-nym-3x15");
        QCOMPARE(issued.value("quantity_delta").toString(), QStringLiteral("-20.000"));
        QCOMPARE(kurus(stockValue(calls, "prd-nym-3x15", "wh-sube")),
            kurus(thinValueBefore) + kurus(issued.value("total_cost_net").toString()));
        QVERIFY(kurus(issued.value("total_cost_net").toString()) < 0);

        // Applied again: its result, written once.
        const Answer again = apply(calls, id);
        QCOMPARE(again.status, 200);
        QVERIFY(again.object.value("replayed").toBool());
        QCOMPARE(column(again.object.value("movements").toArray(), "id"), column(movements, "id"));
        QCOMPARE(movementCount(calls), movementsBefore + 3);
        QCOMPARE(balance(calls, "prd-nym-3x25", "wh-merkez"), QStringLiteral("1260.500"));
        QCOMPARE(
            calls.get("/api/v1/products?search=KBL-NYM-34&page=1").object.value("total").toInt(),
            1);
        // The same document previewed again is refused: its stock is in.
        const Answer twice = preview(calls, file);
        QCOMPARE(twice.status, 422);
        QCOMPARE(twice.object.value("error").toObject().value("fields").toArray(),
            QJsonArray { "document_reference" });
        QCOMPARE(run->server.missing(), QStringList());
    }

    // Receipts add to the stock and issues take from it; neither touches
    // another warehouse.
    void receiptsAndIssues_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("movementType");
        QTest::newRow("receipt") << "RECEIPT"
                                 << "5"
                                 << "RECEIPT"
                                 << "47.000"
                                 << "RECEIPT";
        QTest::newRow("issue") << "ISSUE"
                               << "2"
                               << "ISSUE"
                               << "40.000"
                               << "ISSUE";
        QTest::newRow("issue of the whole stock") << "ISSUE"
                                                  << "42"
                                                  << "ISSUE"
                                                  << "0.000"
                                                  << "ISSUE";
    }

    void receiptsAndIssues()
    {
        QFETCH(QString, mode);
        QFETCH(QString, quantity);
        QFETCH(QString, operation);
        QFETCH(QString, after);
        QFETCH(QString, movementType);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString branch = balance(calls, "prd-rekor-m20", "wh-sube");
        const Answer previewed
            = preview(calls, workbook({ { "BGL-REK-M20", "MERKEZ", quantity } }), mode, "IRS-77");
        QCOMPARE(previewed.status, 200);
        const QJsonObject row = previewed.object.value("rows").toArray().first().toObject();
        QCOMPARE(row.value("operation").toString(), operation);
        QCOMPARE(row.value("before").toString(), QStringLiteral("42.000"));
        QCOMPARE(row.value("after").toString(), after);
        const Answer applied = apply(calls, previewed.object.value("id").toString());
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value("movements")
                     .toArray()
                     .first()
                     .toObject()
                     .value("movement_type")
                     .toString(),
            movementType);
        QCOMPARE(balance(calls, "prd-rekor-m20", "wh-merkez"), after);
        QCOMPARE(balance(calls, "prd-rekor-m20", "wh-sube"), branch);
    }

    // A file the import cannot read as a sheet of stock rows, or a request
    // that asks for what it does not do, is refused whole with 422 naming
    // what is at fault; nothing is kept, not even an id.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("says");
        const QByteArray good = workbook({ { "KBL-NYM-325", "MERKEZ", "5" } });
        QList<QStringList> many;
        for (int i = 0; i < 501; ++i)
            many << QStringList { "KBL-NYM-325", "MERKEZ", "5" };
        QTest::newRow("text file")
            << QByteArray("Stok kodu;Depo kodu;Miktar\nKBL-NYM-325;MERKEZ;5\n") << "STOCK"
            << "BALANCE"
            << "S-1"
            << "file"
            << "Excel çalışma kitabı";
        QTest::newRow("archive without a workbook")
            << DevZip::archive({ { "notlar.txt", "KBL-NYM-325 5" } }) << "STOCK"
            << "BALANCE"
            << "S-1"
            << "file"
            << "Excel çalışma kitabı";
        QTest::newRow("sheet without the headings")
            << DevXlsx::workbook("Stok", { { "Kod", "Adet" }, { "KBL-NYM-325", "5" } }) << "STOCK"
            << "BALANCE"
            << "S-1"
            << "file"
            << "“Stok kodu”, “Depo kodu”, “Miktar” başlığı yok";
        QTest::newRow("a heading missing")
            << DevXlsx::workbook("Stok", { { "Stok kodu", "Miktar" }, { "KBL-NYM-325", "5" } })
            << "STOCK"
            << "BALANCE"
            << "S-1"
            << "file"
            << "“Depo kodu” başlığı yok";
        QTest::newRow("a heading twice") << DevXlsx::workbook("Stok",
            { { "Stok kodu", "Depo kodu", "Miktar", "MİKTAR" }, { "KBL-NYM-325", "MERKEZ", "5" } })
                                         << "STOCK"
                                         << "BALANCE"
                                         << "S-1"
                                         << "file"
                                         << "“Miktar” başlığı sayfada iki kez";
        QTest::newRow("empty sheet") << DevXlsx::workbook("Stok", {}) << "STOCK"
                                     << "BALANCE"
                                     << "S-1"
                                     << "file"
                                     << "Çalışma sayfası boş";
        QTest::newRow("headings only") << workbook({}) << "STOCK"
                                       << "BALANCE"
                                       << "S-1"
                                       << "file"
                                       << "başlıklardan başka satır yok";
        QTest::newRow("over 500 rows") << workbook(many) << "STOCK"
                                       << "BALANCE"
                                       << "S-1"
                                       << "file"
                                       << "en fazla 500 satır";
        // A sheet is bounded while it is read: what lies past its bounds
        // is refused at once, whatever it packs to.
        QTest::newRow("a filled cell right of the columns read")
            << workbookOfRows("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>KBL-NYM-325</t>"
                              "</is></c><c r=\"IW2\" t=\"inlineStr\"><is><t>not</t></is></c>"
                              "</row>")
            << "STOCK"
            << "BALANCE"
            << "S-1"
            << "file"
            << "IW2 hücresi okunmuyor: en fazla 256 sütun (A–IV)";
        QTest::newRow("a text longer than a cell holds")
            << workbook({ { "KBL-NYM-325", "MERKEZ", "5", "", QString(32768, u'a') } }) << "STOCK"
            << "BALANCE"
            << "S-1"
            << "file"
            << "32.767 karakterden uzun bir hücre";
        QTest::newRow("empty rows past what a sheet holds")
            << workbookOfRows(QByteArray("<row/>").repeated(40000)) << "STOCK"
            << "BALANCE"
            << "S-1"
            << "file"
            << "32.128 hücreden fazlasını";
        QTest::newRow("a document type") << withDocumentType(good) << "STOCK"
                                         << "BALANCE"
                                         << "S-1"
                                         << "file"
                                         << "Excel çalışma kitabı";
        QTest::newRow("another kind") << good << "PRICES"
                                      << "BALANCE"
                                      << "S-1"
                                      << "kind"
                                      << "Aktarım türü geçersiz";
        QTest::newRow("another mode") << good << "STOCK"
                                      << "TRANSFER"
                                      << "S-1"
                                      << "mode"
                                      << "Miktarın anlamı geçersiz";
        QTest::newRow("no document") << good << "STOCK"
                                     << "BALANCE"
                                     << "  "
                                     << "document_reference"
                                     << "Belge / sayım numarası gerekli";
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(QString, reference);
        QFETCH(QString, field);
        QFETCH(QString, says);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const Answer refused = preview(calls, file, mode, reference, kind);
        QCOMPARE(refused.status, 422);
        const QJsonObject error = refused.object.value("error").toObject();
        QCOMPARE(error.value("fields").toArray(), QJsonArray { field });
        QVERIFY2(error.value("message").toString().contains(says),
            qPrintable(error.value("message").toString()));
        const Answer next = preview(calls, workbook({ { "KBL-NYM-325", "MERKEZ", "5" } }));
        QCOMPARE(next.status, 200);
        QCOMPARE(next.object.value("id").toString(), QStringLiteral("imp-0001"));
    }

    // Rows that cannot be applied are listed by row and field, beside the
    // row that could; the preview cannot be applied, and an apply asked all
    // the same moves nothing.
    void rowsInError_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("says");
        const auto rows
            = [](std::initializer_list<QStringList> list) { return QList<QStringList>(list); };
        QTest::newRow("unknown warehouse")
            << "BALANCE" << rows({ { "KBL-NYM-325", "DEPO-9", "5" } })
            << QStringList { "2:warehouse" } << "Depo kodu: DEPO-9 kodlu depo yok.";
        QTest::newRow("quantity without a warehouse")
            << "RECEIPT" << rows({ { "KBL-NYM-325", "", "5" } }) << QStringList { "2:warehouse" }
            << "depo kodu olmalı";
        QTest::newRow("quantity in words")
            << "BALANCE" << rows({ { "KBL-NYM-325", "MERKEZ", "on iki" } })
            << QStringList { "2:quantity" } << "on iki bir sayı değil";
        QTest::newRow("quantity with thousands")
            << "BALANCE" << rows({ { "KBL-NYM-325", "MERKEZ", "1.250,5" } })
            << QStringList { "2:quantity" } << "bir sayı değil";
        QTest::newRow("a fraction of a roll")
            << "RECEIPT" << rows({ { "KBL-TTR-21", "MERKEZ", "2,5" } })
            << QStringList { "2:quantity" } << "RULO birimi küsuratlı olamaz";
        QTest::newRow("three decimals of a metre")
            << "RECEIPT" << rows({ { "KBL-NYM-325", "MERKEZ", "10.125" } })
            << QStringList { "2:quantity" } << "MT biriminde en fazla 2 ondalık";
        QTest::newRow("issue beyond the stock")
            << "ISSUE" << rows({ { "KBL-CAT6-305", "MERKEZ", "5" } })
            << QStringList { "2:quantity" } << "yetersiz stok: MERKEZ deposunda 3 RULO var";
        QTest::newRow("balance below zero")
            << "BALANCE" << rows({ { "KBL-NYM-325", "MERKEZ", "-1" } })
            << QStringList { "2:quantity" } << "sıfırdan küçük olamaz";
        QTest::newRow("receipt of nothing")
            << "RECEIPT" << rows({ { "KBL-NYM-325", "MERKEZ", "0" } })
            << QStringList { "2:quantity" } << "sıfırdan büyük olmalı";
        QTest::newRow("a row twice")
            << "RECEIPT"
            << rows({ { "KBL-NYM-325", "MERKEZ", "5" }, { "kbl-nym-325", "merkez", "6" } })
            << QStringList { "3:sku" } << "2. satırda da var";
        QTest::newRow("unknown stock code")
            << "RECEIPT" << rows({ { "KBL-YOK-1", "MERKEZ", "5" } }) << QStringList { "2:sku" }
            << "KBL-YOK-1 stok kodlu ürün yok";
        QTest::newRow("no stock code") << "RECEIPT" << rows({ { "", "MERKEZ", "5" } })
                                       << QStringList { "2:sku" } << "Stok kodu: boş";
        QTest::newRow("product out of use")
            << "RECEIPT" << rows({ { "KBL-NYAF-15-ESKI", "MERKEZ", "5" } })
            << QStringList { "2:sku" } << "kullanımda olmayan";
        QTest::newRow("new product without a unit")
            << "RECEIPT" << rows({ { "KBL-NYM-34", "MERKEZ", "5", "", "NYM 3x4" } })
            << QStringList { "2:unit_code" } << "yeni ürünün birimi gerekli";
        QTest::newRow("another unit")
            << "RECEIPT" << rows({ { "KBL-NYM-325", "MERKEZ", "5", "RULO" } })
            << QStringList { "2:unit_code" } << "temel biriminde (MT)";
        QTest::newRow("another product's barcode")
            << "RECEIPT"
            << rows({ { "AKS-PRZ-01", "MERKEZ", "5", "", "", "", "", "", "8691234500019" } })
            << QStringList { "2:barcode" }
            << "8691234500019 barkodu başka bir üründe (KBL-NYM-325)";
        QTest::newRow("a price in words")
            << "RECEIPT" << rows({ { "AKS-PRZ-01", "", "", "", "", "", "ucuz" } })
            << QStringList { "2:sale_price_net" } << "Satış net: ucuz";
        QTest::newRow("one card, two names")
            << "RECEIPT"
            << rows({ { "AKS-PRZ-01", "MERKEZ", "5", "", "Priz" },
                   { "AKS-PRZ-01", "SUBE1", "5", "", "Priz beyaz" } })
            << QStringList { "3:name" } << "2. satırda aynı ürün için başka bir değer yazılmış";
        QTest::newRow("several faults of a row")
            << "BALANCE" << rows({ { "KBL-NYM-325", "DEPO-9", "beş" } })
            << QStringList { "2:warehouse", "2:quantity" } << "DEPO-9";
    }

    void rowsInError()
    {
        QFETCH(QString, mode);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, faults);
        QFETCH(QString, says);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const int movementsBefore = movementCount(calls);
        // A row that could be applied, after those at fault.
        const Answer previewed
            = preview(calls, workbook(rows << QStringList { "BGL-REK-M20", "MERKEZ", "1" }), mode);
        QCOMPARE(previewed.status, 200);
        QCOMPARE(TestDevServerImports::faults(previewed.object), faults);
        const QJsonArray errors = previewed.object.value("errors").toArray();
        QVERIFY2(errors.first().toObject().value("message").toString().contains(says),
            qPrintable(errors.first().toObject().value("message").toString()));
        QCOMPARE(column(previewed.object.value("rows").toArray(), "sku").constLast(),
            QStringLiteral("BGL-REK-M20"));
        QVERIFY(!previewed.object.value("can_apply").toBool());
        const Answer applied = apply(calls, previewed.object.value("id").toString());
        QCOMPARE(applied.status, 409);
        QCOMPARE(movementCount(calls), movementsBefore);
        QCOMPARE(balance(calls, "prd-rekor-m20", "wh-merkez"), QStringLiteral("42.000"));
    }

    // What the preview showed is what the apply does: a store that moved
    // since (a receipt of the same cable) is not applied over, until the
    // file is previewed again.
    void storeChangedSinceThePreview()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QByteArray file = workbook({ { "KBL-NYM-325", "MERKEZ", "1300" } });
        const Answer stale = preview(calls, file);
        QCOMPARE(stale.status, 200);
        const Answer receipt = calls.send("POST", "/api/v1/stock/receipts",
            { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" },
                { "quantity", "5" }, { "note", "Teslimat" },
                { "idempotency_key", "1b4e28ba-2fa1-41d2-883f-0016d3cca427" } });
        QCOMPARE(receipt.status, 201);
        const int movementsBefore = movementCount(calls);
        const Answer refused = apply(calls, stale.object.value("id").toString());
        QCOMPARE(refused.status, 409);
        QVERIFY(refused.object.value("error").toObject().value("message").toString().contains(
            "önizlemeden sonra değişti"));
        QCOMPARE(movementCount(calls), movementsBefore);

        const Answer fresh = preview(calls, file);
        QCOMPARE(fresh.object.value("rows").toArray().first().toObject().value("delta").toString(),
            QStringLiteral("44.500"));
        QCOMPARE(apply(calls, fresh.object.value("id").toString()).status, 200);
        QCOMPARE(balance(calls, "prd-nym-3x25", "wh-merkez"), QStringLiteral("1300.000"));
    }

    // The template a person downloads holds the headings the import reads;
    // filled in, it imports.
    void templateFilledInImports()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const Answer downloaded = calls.get("/api/v1/imports/template");
        QCOMPARE(downloaded.status, 200);
        QList<DevXlsx::Row> sheet;
        QString error;
        QVERIFY2(DevXlsx::sheet(downloaded.body, &sheet, &error), qPrintable(error));
        QCOMPARE(sheet.size(), 1);
        QCOMPARE(sheet.first().cells, headings());
        QList<QStringList> filled { sheet.first().cells };
        filled << QStringList { "AKS-BNT-19", "SUBE1", "12" };
        const Answer previewed = preview(
            calls, DevXlsx::workbook(QStringLiteral("Stok"), filled), "RECEIPT", "IRS-2026-0310");
        QCOMPARE(previewed.status, 200);
        QVERIFY(previewed.object.value("can_apply").toBool());
        QCOMPARE(apply(calls, previewed.object.value("id").toString()).status, 200);
    }

    // The import is the role gate's: a seller neither previews nor applies
    // one, and nothing is kept or moved; an unknown import is 404.
    void rightsAndUnknownImports()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QByteArray file = workbook({ { "KBL-NYM-325", "MERKEZ", "1300" } });
        DevServerCalls seller(run->server);
        QVERIFY(seller.signIn(QStringLiteral("satis")));
        QCOMPARE(preview(seller, file).status, 403);
        const Answer previewed = preview(calls, file);
        QCOMPARE(previewed.object.value("id").toString(), QStringLiteral("imp-0001"));
        QCOMPARE(apply(seller, QStringLiteral("imp-0001")).status, 403);
        QCOMPARE(seller.get("/api/v1/imports/template").status, 403);
        QCOMPARE(balance(calls, "prd-nym-3x25", "wh-merkez"), QStringLiteral("1250.500"));
        QCOMPARE(apply(calls, QStringLiteral("imp-0099")).status, 404);
        QCOMPARE(calls.get("/api/v1/imports/imp-0099").status, 404);
        QCOMPARE(apply(calls, QStringLiteral("imp-0001")).status, 200);
        QCOMPARE(balance(calls, "prd-nym-3x25", "wh-merkez"), QStringLiteral("1300.000"));
    }
};

QTEST_MAIN(TestDevServerImports)
#include "tst_devserverimports.moc"
