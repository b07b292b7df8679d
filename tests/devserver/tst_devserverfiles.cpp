/*
 * Runs end-to-end checks against a development server, sending it uploads over its HTTP API and
 * reading back what it kept. The helpers build the input (pictures, ZIPs, PDFs, workbooks, JSON)
 * and wrap the requests, and the slots compare the answers with figures worked out by hand.
 * Imports follow one path: a preview returns a plan with an id and a hash, an apply sends both
 * back, and the galleries, products or catalogs are then read again. Each test starts its own
 * server run, so counts are taken before a change and compared after it, and no test relies on
 * another's data.
 */
#include "DevPdf.h"
#include "DevSampleFiles.h"
#include "DevSampleForms.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevZip.h"
#include "MediaTypes.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <QTest>
#include <QUuid>

#include <memory>

// The files the development server reads: a ZIP of product photos is
// previewed from what the archive holds and applied as previewed, and
// nothing else.
class TestDevServerFiles : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    using Run = DevServerRun;

    // The tests check the returned pointer with QVERIFY before they touch run->calls, so a server
    // that did not start ends the test there. Qt Test calls a data-driven slot once per row, so
    // each row gets a run of its own and may change galleries and catalogs freely.
    static std::unique_ptr<Run> start() { return DevServerRun::start(); }

    // Tests that need a certain encoding name it; the rest get a JPEG. The same helper also gives
    // the BMP that an upload must refuse and the small JPEG that stands in for "not a PDF" and
    // "not a workbook", so its bytes must be a real file of the named format.
    static QByteArray picture(int width, int height, const char *format = "JPEG")
    {
        return DevSampleFiles::picture(width, height, format);
    }

    // A JPEG of 7000 × 5000 pixels of one colour: 35 megapixels, more than
    // any photo may have, in some 550 KB.
    static QByteArray vastPicture()
    {
        // A local static is built on the first call and kept, so the costly encoding of 35
        // megapixels happens once although several data rows ask for it. The copies returned share
        // the same bytes, as QByteArray is implicitly shared.
        static const QByteArray jpeg = picture(7000, 5000);
        return jpeg;
    }

    static QJsonArray photosOf(DevServerCalls &calls, const QString &product)
    {
        // An answer without an "items" array reads as an empty gallery, because a missing JSON
        // value turns into an empty array. Callers take this list before and after a step and
        // compare sizes or the whole arrays.
        return calls.get(QStringLiteral("/api/v1/products/%1/photos").arg(product))
            .object.value(QLatin1String("items"))
            .toArray();
    }

    static Answer previewPhotos(DevServerCalls &calls, const QByteArray &zip)
    {
        // The key is a new UUID at each call, so two previews of the same bytes are two requests
        // and not one repeated. It is written without braces because braces may not stand
        // unescaped in a URL.
        return calls.sendBytes("POST",
            QStringLiteral("/api/v1/photo-import/preview?idempotency_key=%1")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)),
            zip, "application/zip");
    }

    static Answer applyPhotos(DevServerCalls &calls, const QJsonObject &batch)
    {
        // The batch must be the object a preview returned: its id goes into the path and its hash
        // into the body, which ties the apply to what was previewed. The idempotency key is new
        // each time, so applying one batch twice sends two distinct requests, and the refusal of
        // the second comes from the state of the batch, not from a repeated key.
        return calls.send("POST",
            QStringLiteral("/api/v1/photo-import/%1/apply")
                .arg(batch.value(QLatin1String("id")).toString()),
            { { QStringLiteral("idempotency_key"),
                  QUuid::createUuid().toString(QUuid::WithoutBraces) },
                { QStringLiteral("expected_hash"), batch.value(QLatin1String("expected_hash")) } });
    }

    static QStringList column(const QJsonArray &rows, const char *key)
    {
        // Values pass through QVariant so that numbers and booleans compare as text: 320 becomes
        // "320" and true becomes "true". A null and a missing key both become an empty text, so a
        // test that must tell null from empty looks at the row itself as well. The order of the
        // rows is kept, which makes each comparison a check of the order too.
        QStringList values;
        for (const QJsonValue &row : rows)
            values << row.toObject().value(QLatin1String(key)).toVariant().toString();
        return values;
    }

    // The texts of a list, one after another.
    static QString joined(const QJsonArray &texts)
    {
        // One search over the result covers all warnings of a row. The bar between the texts keeps
        // the end of one and the start of the next from forming a phrase that neither holds.
        QStringList shown;
        for (const QJsonValue &text : texts)
            shown << text.toString();
        return shown.join(QLatin1Char('|'));
    }

    // The lines of the price list every PDF of the tests holds.
    static QStringList priceLines()
    {
        // Two spaces mark the border between cells and single spaces belong to a cell; both PDF
        // writers below split on that. Of the seven lines four are products. The title, the column
        // headings and the closing note must not become rows. The product lines differ on purpose:
        // a dollar sign, the letters USD, a unit in the place of the dots, and a text where the
        // price would be.
        return { QStringLiteral("NOAS 2026 Mart Fiyat Listesi"), QStringLiteral("Kod  Ürün  Fiyat"),
            QStringLiteral("NS-LP6060-40  LED Panel 60x60 40W Beyaz Işık  ......  14,90 $"),
            QStringLiteral("NS-LP3030-18  LED Panel 30x30 18W Günışığı  ......  7,85 $"),
            QStringLiteral("NS-DL-12-RND  Downlight 12W Yuvarlak  ADET  1.250,50 USD"),
            QStringLiteral("NS-PR-150-IP65  Projektör 150W IP65  ......  FİYAT SORUNUZ"),
            QStringLiteral("Fiyatlar KDV hariçtir. Sayfa 1") };
    }

    // The price list as Qt's PDF writer makes it: text in a composite
    // font drawn by a painter, a piece at a time.
    static QByteArray qtPriceList()
    {
        // The bytes are complete only after painter.end(), which finishes the page and writes the
        // end of the document; they are returned after that. QPdfWriter writes into the buffer,
        // and the buffer into this array, so the three must live together until then.
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dots an inch one painter unit is one PDF point, so the positions below are points
        // on an A4 page of about 595 by 842. At another resolution the same numbers would put the
        // text elsewhere and at another size.
        writer.setResolution(72);
        QPainter painter(&writer);
        // The family name is taken from the font just registered instead of being written out.
        // value(0) gives an empty name when the registration yields no family, where at(0) would
        // stop the program, and Qt then chooses a font itself.
        QFont font(QFontDatabase::applicationFontFamilies(
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/GoogleSansFlex-Regular.ttf")))
                       .value(0));
        font.setPixelSize(10);
        painter.setFont(font);
        int y = 60;
        for (const QString &line : priceLines()) {
            // Each cell where a table puts it.
            int x = 40;
            // Each cell is drawn by its own call, and the next starts 30 points after the measured
            // end of this one. The reader of the PDF therefore sees a gap between columns but no
            // space characters for it, and has to find the columns by position.
            for (const QString &cell : line.split(QStringLiteral("  "))) {
                painter.drawText(x, y, cell);
                x += painter.fontMetrics().horizontalAdvance(cell) + 30;
            }
            y += 16;
        }
        painter.end();
        return pdf;
    }

    // The price list as an older office program writes it: a simple font
    // with Windows' encoding and the Turkish letters among its
    // differences, the cells placed by a text array.
    static QByteArray simplePriceList()
    {
        // The content stream is written by hand. Tf picks font F1 at 10 points, TL sets the line
        // height of 14 that T* uses later, and Td puts the first line at 50, 800, near the top of
        // the page. The text object opened by BT is closed by ET after the last line.
        QByteArray content = "BT /F1 10 Tf 14 TL 50 800 Td\n";
        for (const QString &line : priceLines()) {
            QByteArray cells;
            for (const QString &cell : line.split(QStringLiteral("  "))) {
                QByteArray bytes;
                for (const QChar c : cell) {
                    static const QString turkish = QStringLiteral("şİğıŞĞÜüÖöÇç");
                    // The place of a letter in this string is its place in the font's Differences
                    // array, which starts at 128, so both must keep the same order. Example: "ı"
                    // is at 3, gives 128 + 3 = 131 and is written as \203. The codes run from \200
                    // to \213, three octal digits in each case, so a digit that follows in the
                    // text cannot be read as part of the escape. Brackets are escaped because they
                    // delimit a PDF string.
                    const qsizetype at = turkish.indexOf(c);
                    if (at >= 0)
                        bytes += "\\" + QByteArray::number(0200 + int(at), 8);
                    else if (c == QLatin1Char('(') || c == QLatin1Char(')'))
                        bytes += QByteArray("\\") + char(c.unicode());
                    else
                        bytes += char(c.unicode());
                }
                // A number in a TJ array is in thousandths of the font size and is subtracted from
                // the position, so -3000 at 10 points moves 30 points to the right. That is the
                // same gap that qtPriceList() leaves between its cells.
                cells += (cells.isEmpty() ? "" : " -3000 ") + QByteArray("(") + bytes + ")";
            }
            // TJ shows the cells of one line, and T* then goes down by the 14 points set at the
            // start.
            content += "[" + cells + "] TJ T*\n";
        }
        content += "ET";
        // The place in this list fixes the object number, one more than the index: 1 catalog, 2
        // pages, 3 page, 4 font, 5 content. The references such as "5 0 R" are written out with
        // those numbers, so moving or inserting an entry means changing them, and the /Size in the
        // trailer too, which counts the five objects and object 0. The stream length is taken from
        // the content itself.
        const QList<QByteArray> objects {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 "
            "0 R >> >> /Contents 5 0 R >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
            "/BaseEncoding /WinAnsiEncoding /Differences [128 /scedilla /Idotaccent /gbreve "
            "/dotlessi /Scedilla /Gbreve /Udieresis /udieresis /Odieresis /odieresis /Ccedilla "
            "/ccedilla] >> >>",
            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
                + "\nendstream",
        };
        QByteArray pdf("%PDF-1.4\n");
        for (int i = 0; i < objects.size(); ++i)
            pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
        // The file ends with a trailer and no cross-reference table, so a reader has to find the
        // objects by the "n 0 obj" lines in the file.
        return pdf + "trailer\n<< /Root 1 0 R /Size 6 >>\n%%EOF\n";
    }

    static Answer previewPdf(DevServerCalls &calls, const QByteArray &pdf,
        const QString &manufacturer = QStringLiteral("NOAS"),
        const QString &basis = QStringLiteral("NET"))
    {
        // The file name is fixed, and the apply test expects to find it again on the catalog that
        // was made. All three values are put in by one arg() call, which replaces the markers
        // together, so a percent sign inside a value is not taken for another marker.
        return calls.sendBytes("POST",
            QStringLiteral("/api/v1/catalogs/imports/pdf?idempotency_key=%1&manufacturer_code=%2"
                           "&filename=noas-mart.pdf&price_basis=%3")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), manufacturer, basis),
            pdf, "application/pdf");
    }

    static Answer applyPlan(DevServerCalls &calls, const QString &prefix, const QJsonObject &plan)
    {
        // The prefix picks the kind of plan: "imports" for price lists, "imports/xlsx" for
        // workbooks and "packages" for catalog packages. As with the photos, id and hash come from
        // the preview, and a new key makes each apply a request of its own.
        return calls.send("POST",
            QStringLiteral("/api/v1/catalogs/%1/%2/apply")
                .arg(prefix, plan.value(QLatin1String("id")).toString()),
            { { QStringLiteral("idempotency_key"),
                  QUuid::createUuid().toString(QUuid::WithoutBraces) },
                { QStringLiteral("expected_hash"), plan.value(QLatin1String("expected_hash")) } });
    }

    // A supplier workbook sent for its preview as the client sends it.
    static Answer previewWorkbook(DevServerCalls &calls, const QByteArray &workbook,
        const QString &filename, const QString &mode = QStringLiteral("CATALOG"))
    {
        // The file name and the mode go into the URL as they are, so callers give names without
        // spaces or signs that a query would need escaped. In the tests "CATALOG" lets a row open
        // a product card and "PRICES" does not.
        return calls.sendBytes("POST",
            QStringLiteral("/api/v1/catalogs/imports/xlsx?idempotency_key=%1&filename=%2&mode=%3")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), filename, mode),
            workbook, xlsxType);
    }

    // The sentence of the error an answer carries; empty when it has none.
    static QString refusal(const Answer &answer)
    {
        // Each missing level of the JSON gives an empty value for the next, so an answer of any
        // shape can be passed in. Tests use an empty result to mean that a refusal gave no reason.
        return answer.object.value(QLatin1String("error"))
            .toObject()
            .value(QLatin1String("message"))
            .toString();
    }

    static QJsonArray rowsOf(DevServerCalls &calls, const QString &path)
    {
        // This reads one page of up to a hundred rows and follows no further page, so a count
        // taken from it is the length of the list only while the list is no longer than that. The
        // query is added here; the path must not bring its own.
        return calls.get(path + QStringLiteral("?page_size=100"))
            .object.value(QLatin1String("items"))
            .toArray();
    }

    // The key is a parameter, so the same search finds a row by sku, name, supplier or file name
    // as well as by id. The first match wins. No match gives an empty object, so isEmpty() on the
    // result asks whether the row is absent. An empty value would match the first row that lacks
    // the key.
    static QJsonObject withId(const QJsonArray &rows, const QString &key, const QString &value)
    {
        for (const QJsonValue &row : rows) {
            if (row.toObject().value(key).toString() == value)
                return row.toObject();
        }
        return {};
    }

    static QJsonObject productLine(
        const char *id, const char *quantity, const char *price, const char *discount = "0")
    {
        // Quantity, price and discount travel as decimal text, so a price such as 44.6329 reaches
        // the server with exactly those digits and not as a binary fraction. The discount is in
        // percent: "10" takes a tenth off.
        return { { "line_type", "PRODUCT" }, { "product_id", id }, { "quantity", quantity },
            { "unit_price_net", price }, { "discount_rate", discount },
            { "tax_rate_id", "tax-20" } };
    }

    // `body` saved at `path` as the client saves it: its calculation first,
    // then the save with the calculation's token and a key of its own.
    static QJsonObject saved(DevServerCalls &calls, const QString &path, QJsonObject body)
    {
        // The path decides the field names, not the kind in the body. Purchase receipts answer
        // with "calculation_hash" and want it back as "expected_calculation_hash", while sales and
        // forms use "expected_hash" both ways. A purchase order is saved under the forms path,
        // which does not contain the word, so it takes the second way.
        const bool purchase = path.contains(QLatin1String("purchase"));
        // The calculation is asked for with the body before the token and the key are added, and
        // the same content is saved afterwards, so the token fits what is saved. Only the JSON
        // object of the save is returned, without its status, so callers look for an "id" in it to
        // know that the save worked.
        const QJsonObject calculation
            = calls.send("POST", path + QStringLiteral("/calculate"), body).object;
        body.insert(purchase ? QStringLiteral("expected_calculation_hash")
                             : QStringLiteral("expected_hash"),
            calculation.value(
                purchase ? QLatin1String("calculation_hash") : QLatin1String("expected_hash")));
        body.insert(
            QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        return calls.send("POST", path, body).object;
    }

    // The amounts of `text` that stand without their currency: a figure
    // with two or four decimals not followed by one.
    static QStringList bareAmounts(const QString &text)
    {
        // An amount is up to three digits, further groups of three after points, then a comma and
        // two or four decimals. The lookbehind stops a match from starting inside a figure or
        // after a percent sign, and the first lookahead stops it from ending early. So "4.463,29
        // TRY" gives nothing, since neither the whole nor its tail "463,29" may match, while
        // "4.463,29" at the end of a line is returned. Without the check for a following digit,
        // "44,6329 TRY" would match as "44,63". A size such as "3x2,5" has one decimal and is left
        // alone.
        static const QRegularExpression amount(
            QStringLiteral("(?<![\\d.,%])-?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?:\\d{2})?(?![\\d,])(?! "
                           "(?:TRY|USD|EUR|GBP)\\b)"));
        QStringList bare;
        for (auto it = amount.globalMatch(text); it.hasNext();)
            bare << it.next().captured();
        return bare;
    }

private slots:
    // An archive of two pictures for one product and one for another is
    // previewed as those three photos, and applied it adds exactly them, as
    // JPEG, to the two galleries; a second apply adds nothing.
    void photoArchiveAddsWhatItHolds_data()
    {
        // Both rows expect the same outcome; only the way the bytes are packed in the archive
        // differs.
        QTest::addColumn<bool>("deflate");
        QTest::newRow("stored") << false;
        QTest::newRow("deflated, as archivers make it") << true;
    }

    void photoArchiveAddsWhatItHolds()
    {
        QFETCH(bool, deflate);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonArray cableBefore = photosOf(calls, QStringLiteral("prd-cat6"));
        const QJsonArray cordBefore = photosOf(calls, QStringLiteral("prd-ttr-2x1"));
        // The names carry what is tested: the stem is the product's id, a folder before it does
        // not matter, "__2" marks a further photo of the same product, and the ending may be in
        // capitals. The entry under __MACOSX is the kind of companion file macOS adds to its
        // archives. It must count neither as a photo nor as an error, which is why four entries
        // give a total of three.
        const QByteArray zip = DevZip::archive(
            { { "fotolar/prd-cat6.jpg", picture(320, 240) },
                { "fotolar/prd-cat6__2.png", picture(100, 80, "PNG") },
                { "prd-ttr-2x1.JPG", picture(64, 64) }, { "__MACOSX/._prd-cat6.jpg", "x" } },
            deflate);
        const Answer preview = previewPhotos(calls, zip);
        QCOMPARE(preview.status, 200);
        const QJsonObject batch = preview.object;
        QCOMPARE(batch.value(QLatin1String("photo_count")).toInt(), 3);
        QCOMPARE(batch.value(QLatin1String("product_count")).toInt(), 2);
        QCOMPARE(batch.value(QLatin1String("total")).toInt(), 3);
        QVERIFY(batch.value(QLatin1String("errors")).toArray().isEmpty());
        QVERIFY(batch.value(QLatin1String("can_apply")).toBool());
        const QJsonArray rows = batch.value(QLatin1String("items")).toArray();
        // The rows stand in the order of the archive and show the full name with its folder. The
        // columns below are compared in that same order.
        QCOMPARE(column(rows, "filename"),
            QStringList({ "fotolar/prd-cat6.jpg", "fotolar/prd-cat6__2.png", "prd-ttr-2x1.JPG" }));
        QCOMPARE(
            column(rows, "product_id"), QStringList({ "prd-cat6", "prd-cat6", "prd-ttr-2x1" }));
        QCOMPARE(
            column(rows, "sku"), QStringList({ "KBL-CAT6-305", "KBL-CAT6-305", "KBL-TTR-21" }));
        QCOMPARE(column(rows, "status"), QStringList({ "READY", "READY", "READY" }));
        QCOMPARE(column(rows, "width"), QStringList({ "320", "100", "64" }));
        QCOMPARE(column(rows, "height"), QStringList({ "240", "80", "64" }));
        // The preview adds nothing.
        QCOMPARE(photosOf(calls, QStringLiteral("prd-cat6")), cableBefore);

        const Answer applied = applyPhotos(calls, batch);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("added")).toInt(), 3);
        QCOMPARE(applied.object.value(QLatin1String("product_count")).toInt(), 2);
        const QJsonArray cable = photosOf(calls, QStringLiteral("prd-cat6"));
        // Two of the three photos belong to the cable and one to the cord, so the galleries grow
        // by two and by one.
        QCOMPARE(cable.size(), cableBefore.size() + 2);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-ttr-2x1")).size(), cordBefore.size() + 1);
        // Each added photo reads back as the JPEG of the picture sent.
        for (qsizetype i = cableBefore.size(); i < cable.size(); ++i) {
            // The loop starts at the old size of the gallery, as the added photos are listed after
            // those already there.
            const QJsonObject photo = cable.at(i).toObject();
            const Answer file = calls.get(QStringLiteral("/api/v1/products/prd-cat6/photos/%1/file")
                                              .arg(photo.value(QLatin1String("id")).toString()));
            QCOMPARE(file.status, 200);
            // These three bytes open a JPEG file. One of the two photos was sent as a PNG, so this
            // shows that it was converted and not just stored. Naming the format in fromData()
            // makes the decoder refuse other formats, which would leave a null image of width 0
            // and fail the comparison.
            QVERIFY(file.body.startsWith("\xFF\xD8\xFF"));
            const QImage image = QImage::fromData(file.body, "JPEG");
            QCOMPARE(image.width(), photo.value(QLatin1String("width")).toInt());
            QCOMPARE(image.height(), photo.value(QLatin1String("height")).toInt());
        }
        // A batch is spent by its apply. The second call brings the right id and hash with a new
        // key and is still answered 409, and the gallery count after it shows that nothing was
        // added twice.
        QCOMPARE(applyPhotos(calls, batch).status, 409);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-cat6")).size(), cableBefore.size() + 2);
    }

    // What is not a ZIP of photos is refused whole; an archive with a file
    // that cannot be taken lists it with its reason, beside the photos that
    // could, and applies nothing.
    void photoArchiveRefusesWhatItCannotTake_data()
    {
        // A row with status 422 expects the archive to be refused as a whole and names no file. A
        // row with status 200 expects a preview in which exactly one file, the one named in
        // "refused", is in error.
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("refused");
        const QByteArray photo = picture(40, 30);
        QTest::newRow("not a ZIP") << picture(10, 10) << 422 << QString();
        // The directory of a ZIP and the record that leads to it stand at the end of the file, so
        // the first 60 bytes hold the start of an entry and no directory.
        QTest::newRow("a ZIP cut short")
            << DevZip::archive({ { "prd-cat6.jpg", photo } }).left(60) << 422 << QString();
        QTest::newRow("an empty ZIP") << DevZip::archive({}) << 422 << QString();
        // 24 MiB of zeros pack to a few KiB; a photo never unpacks that far.
        QTest::newRow("an entry that unpacks past any photo")
            << DevZip::archive({ { "prd-cat6.jpg", QByteArray(24 * 1024 * 1024, '\0') } }, true)
            << 422 << QString();
        // Entries whose directory points at the same bytes, however few: an
        // archive of them could unpack one entry a hundred times over.
        QTest::newRow("entries sharing one entry's bytes")
            << DevSampleFiles::overlappingArchive(2, 1000) << 422 << QString();
        // Two entries with the very same path refuse the archive as a whole. The row below with
        // one name in two folders is different: there only the second file is in error.
        QTest::newRow("an entry named twice")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "prd-cat6.jpg", photo } }) << 422
            << QString();
        // The directory says 1000 bytes; the entry unpacks to 1 MiB, and is
        // unpacked no further than it said.
        QByteArray understated
            = DevZip::archive({ { "prd-cat6.jpg", QByteArray(1024 * 1024, '\0') } }, true);
        const qsizetype directory
            = qFromLittleEndian<quint32>(understated.constData() + understated.size() - 6);
        // The unpacked size stands at byte 22 of the entry's local header, here at the start of
        // the file, and at byte 24 of its directory record. Both are set to 1000 so that they
        // agree with each other, and only the unpacking can show that the entry is longer.
        qToLittleEndian(quint32(1000), understated.data() + 22);
        qToLittleEndian(quint32(1000), understated.data() + directory + 24);
        QTest::newRow("an entry longer than it says") << understated << 422 << QString();
        QTest::newRow("a text file")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "notlar.txt", "fiyatlar" } }) << 200
            << "notlar.txt";
        QTest::newRow("no such product")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "prd-yok.jpg", photo } }) << 200
            << "prd-yok.jpg";
        // The name is that of a real product and ends in .jpg, so only a look at the content can
        // tell that it is no picture.
        QTest::newRow("text named as a picture")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "prd-ttr-2x1.jpg", "JFIF değil" } })
            << 200 << "prd-ttr-2x1.jpg";
        // Without the folder both names are the same, so both claim to be the first photo of one
        // product. The archive of twelve below holds equal bytes too, under different numbers, and
        // expects only its last file refused; it is the name that clashes here, not the content.
        QTest::newRow("the same photo twice")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "eski/prd-cat6.jpg", photo } }) << 200
            << "eski/prd-cat6.jpg";
        // The cable has one photo already.
        QList<QPair<QByteArray, QByteArray>> twelve;
        // One photo is in the gallery and twelve are sent: the files up to __11 fill it to 12, and
        // __12 would be the 13th. So exactly that last file is expected in error, and the other
        // eleven stay READY.
        for (int i = 1; i <= 12; ++i)
            twelve.append({ "prd-cat6__" + QByteArray::number(i) + ".jpg", photo });
        QTest::newRow("a 13th active photo of a product")
            << DevZip::archive(twelve) << 200 << "prd-cat6__12.jpg";
        // The file is small in bytes and a valid JPEG, so its pixel count is what sets it apart
        // from the photos that are taken.
        QTest::newRow("a JPEG of 35 megapixels")
            << DevZip::archive({ { "prd-cat6.jpg", photo }, { "prd-ttr-2x1.jpg", vastPicture() } })
            << 200 << "prd-ttr-2x1.jpg";
    }

    // Photos in PNG and WebP as a person sends them, up to the client's 5 MB
    // a photo: eight PNGs of a megapixel each, a PNG of 2048 × 2048 and
    // WebPs of 3 megapixels, all taken in one archive and kept as the JPEG
    // of each picture.
    void photoArchiveTakesPngAndWebpPhotos()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonArray cableBefore = photosOf(calls, QStringLiteral("prd-cat6"));
        const QJsonArray cordBefore = photosOf(calls, QStringLiteral("prd-ttr-2x1"));
        QList<QPair<QByteArray, QByteArray>> files;
        for (int n = 1; n <= 4; ++n) {
            // The first photo of a product has no number in its name and the next ones have "__2"
            // to "__4". The loop makes four files for each of the two products, eight in all.
            const QByteArray number = n == 1 ? QByteArray() : "__" + QByteArray::number(n);
            files.append({ "prd-cat6" + number + ".png", picture(1000, 1000, "PNG") });
            files.append({ "prd-ttr-2x1" + number + ".png", picture(1000, 1000, "PNG") });
        }
        // With these three the cable has six files and the cord five, eleven together, which the
        // counts below expect.
        files.append({ "prd-cat6__5.png", picture(2048, 2048, "PNG") });
        files.append({ "prd-cat6__6.webp", picture(2000, 1500, "WEBP") });
        files.append({ "prd-ttr-2x1__5.webp", picture(2000, 1500, "WEBP") });
        const Answer preview = previewPhotos(calls, DevZip::archive(files));
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonObject batch = preview.object;
        QVERIFY2(batch.value(QLatin1String("errors")).toArray().isEmpty(), preview.body.constData());
        QCOMPARE(batch.value(QLatin1String("photo_count")).toInt(), files.size());
        QVERIFY(batch.value(QLatin1String("can_apply")).toBool());
        const Answer applied = applyPhotos(calls, batch);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("added")).toInt(), files.size());
        const QJsonArray cable = photosOf(calls, QStringLiteral("prd-cat6"));
        QCOMPARE(cable.size(), cableBefore.size() + 6);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-ttr-2x1")).size(), cordBefore.size() + 5);
        // The new cable photos keep the order they were added in: the plain name, __2, __3, __4,
        // then __5. The picture of 2048 pixels is therefore the fifth, at offset 4 after the old
        // ones.
        const QJsonObject largest = cable.at(cableBefore.size() + 4).toObject();
        QCOMPARE(largest.value(QLatin1String("width")).toInt(), 2048);
        const Answer file = calls.get(QStringLiteral("/api/v1/products/prd-cat6/photos/%1/file")
                                          .arg(largest.value(QLatin1String("id")).toString()));
        // The stored file is decoded as well, so both the record and the picture itself must show
        // that the photo was not made smaller.
        QCOMPARE(QImage::fromData(file.body, "JPEG").size(), QSize(2048, 2048));
    }

    void photoArchiveRefusesWhatItCannotTake()
    {
        QFETCH(QByteArray, upload);
        QFETCH(int, status);
        QFETCH(QString, refused);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonArray before = photosOf(calls, QStringLiteral("prd-cat6"));
        const Answer preview = previewPhotos(calls, upload);
        QCOMPARE(preview.status, status);
        // An upload refused as a whole gives no batch, so there are no rows to look at and nothing
        // to apply. The test needs only a reason in the answer.
        if (status != 200) {
            QVERIFY(!refusal(preview).isEmpty());
            return;
        }
        const QJsonObject batch = preview.object;
        // A single file in error blocks the whole batch, even though the others are READY.
        QVERIFY(!batch.value(QLatin1String("can_apply")).toBool());
        const QJsonArray errors = batch.value(QLatin1String("errors")).toArray();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().toObject().value(QLatin1String("filename")).toString(), refused);
        QVERIFY(!errors.first().toObject().value(QLatin1String("message")).toString().isEmpty());
        const QJsonArray rows = batch.value(QLatin1String("items")).toArray();
        // The rows in error and the good ones are in one list. A row carries an error text exactly
        // when it is the refused file, so a reason placed on the wrong row fails as well as a
        // missing one.
        for (const QJsonValue &row : rows) {
            const bool bad = row.toObject().value(QLatin1String("filename")).toString() == refused;
            QCOMPARE(row.toObject().value(QLatin1String("status")).toString(),
                bad ? QStringLiteral("ERROR") : QStringLiteral("READY"));
            QCOMPARE(row.toObject().value(QLatin1String("error")).isString(), bad);
        }
        // The apply is sent although the preview said it cannot be done, to show that the server
        // itself holds to it and does not leave it to the client. The gallery is then compared as
        // a whole: not even the good photos may have been added.
        QCOMPARE(applyPhotos(calls, batch).status, 409);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-cat6")), before);
    }

    // A photo sent on its own is judged as one of an archive: by its header
    // before anything of it is decoded. A JPEG is kept as sent; a PNG or
    // WebP as the JPEG of it, drawn on white.
    void photoUploadTakesWhatAGalleryKeeps_data()
    {
        // A row is either taken, with 201 and the size kept, or refused, with 422, an empty size
        // and a piece of the message that must appear.
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<int>("status");
        // The size kept, or what the refusal says.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("said");
        QTest::newRow("a JPEG") << picture(320, 240) << 201 << QSize(320, 240) << QString();
        QTest::newRow("a transparent PNG")
            << picture(100, 80, "PNG") << 201 << QSize(100, 80) << QString();
        QTest::newRow("a WebP of 4 megapixels")
            << picture(2000, 2000, "WEBP") << 201 << QSize(2000, 2000) << QString();
        // The picture must be far below the 5 MB limit, or the row that follows could be refused
        // for its bytes and would say nothing about the 32 megapixels: 7000 × 5000 is 35 million.
        QVERIFY(vastPicture().size() < 1024 * 1024);
        QTest::newRow("a JPEG of 35 megapixels")
            << vastPicture() << 422 << QSize() << "en fazla 32 megapiksel";
        QTest::newRow("a PNG of 5 megapixels")
            << picture(2500, 2000, "PNG") << 201 << QSize(2500, 2000) << QString();
        QTest::newRow("a PNG of 2048 × 2048")
            << picture(2048, 2048, "PNG") << 201 << QSize(2048, 2048) << QString();
        QTest::newRow("a BMP") << picture(64, 48, "BMP") << 422 << QSize() << "JPEG, PNG veya WebP";
        // The header is that of a small valid JPEG and the zeros after it only add length. 5 MiB
        // of them plus the picture is just over the limit, so the size of the file is the one
        // thing wrong with it.
        QByteArray large = picture(64, 48);
        large.append(5 * 1024 * 1024, '\0');
        QTest::newRow("a JPEG over 5 MB") << large << 422 << QSize() << "5 MB";
        // The text starts with a word found in many JPEG files, but not with the bytes a JPEG
        // opens with.
        QTest::newRow("text") << QByteArray("JFIF değil") << 422 << QSize()
                              << "JPEG, PNG veya WebP";
    }

    void photoUploadTakesWhatAGalleryKeeps()
    {
        QFETCH(QByteArray, upload);
        QFETCH(int, status);
        QFETCH(QSize, size);
        QFETCH(QString, said);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString photos = QStringLiteral("/api/v1/products/prd-cat6/photos");
        const Answer before = calls.get(photos);
        // The version is the one the gallery had just before, as the client would send it. Each
        // upload goes out under the same general content type, so the server has to tell JPEG,
        // PNG, WebP and the rest by their bytes. The name "foto" is given without an ending for
        // the same reason, and it comes back in the refusals.
        const Answer answer = calls.sendBytes("POST",
            photos
                + QStringLiteral("?idempotency_key=%1&expected_version=%2&filename=foto")
                      .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                      .arg(before.object.value(QLatin1String("version")).toInteger()),
            upload, "application/octet-stream");
        QVERIFY2(answer.status == status, answer.body.constData());
        if (status != 201) {
            QVERIFY2(refusal(answer).contains(said), answer.body.constData());
            // It names the file, and what to change of it.
            QVERIFY2(refusal(answer).startsWith(QStringLiteral("foto: ")), answer.body.constData());
            // The dollar sign ties the words to the end of the message, so the advice to choose
            // the file again must be its last sentence.
            QVERIFY2(refusal(answer).contains(QRegularExpression(QStringLiteral("yeniden seçin\\.$"))),
                answer.body.constData());
            // The raw bytes of the gallery's answer are compared, so a refused upload may not even
            // raise the version.
            QCOMPARE(calls.get(photos).body, before.body);
            return;
        }
        const QString id = answer.object.value(QLatin1String("photo_id")).toString();
        // The photo is looked up by the id the upload returned, so the size is checked on the
        // right record however many photos the gallery holds.
        const QJsonObject photo
            = withId(photosOf(calls, QStringLiteral("prd-cat6")), QStringLiteral("id"), id);
        QCOMPARE(photo.value(QLatin1String("width")).toInt(), size.width());
        QCOMPARE(photo.value(QLatin1String("height")).toInt(), size.height());
        const Answer file = calls.get(photos + QLatin1Char('/') + id + QStringLiteral("/file"));
        QCOMPARE(file.status, 200);
        const QImage kept = QImage::fromData(file.body, "JPEG");
        QCOMPARE(kept.size(), size);
        // A JPEG must come back byte for byte, which shows it was not encoded again. For the
        // others one pixel is enough: white showing through the transparent red lifts its green to
        // about 158, while a black ground would leave it far lower. JPEG changes colours a little,
        // so values from 147 to 169 pass.
        if (upload.startsWith("\xFF\xD8\xFF"))
            QCOMPARE(file.body, upload);
        else // half transparent red on white
            QVERIFY2(qAbs(qGreen(kept.pixel(5, 5)) - 158) < 12,
                qPrintable(QString::number(kept.pixel(5, 5), 16)));
    }

    // A photo turned into JPEG stays within the photo limit, at a lower
    // quality or a smaller size, and its record gives the size kept; a
    // thumbnail is the photo within 320 pixels on its longest side.
    void keptPhotosAndThumbnailsStayWithinTheirSizes()
    {
        // A grainy WebP under 5 MB whose JPEG at the usual quality is over it.
        QImage grain(3200, 2400, QImage::Format_RGB32);
        // The fixed seed gives the same noise in each run, so the file sizes that the test depends
        // on do not change from run to run.
        QRandomGenerator random(7);
        for (int y = 0; y < grain.height(); ++y) {
            // Each pixel gets random colour and a full alpha byte, which RGB32 expects. Noise
            // without any pattern compresses badly, and that is what makes the JPEG so large.
            auto *line = reinterpret_cast<QRgb *>(grain.scanLine(y));
            for (int x = 0; x < grain.width(); ++x)
                line[x] = random.generate() | 0xFF000000u;
        }
        // The same picture is encoded in two ways, so the sizes compared below differ only by
        // format and quality.
        const auto encoded = [&grain](const char *format, int quality) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            grain.save(&buffer, format, quality);
            return bytes;
        };
        const qint64 limit = 5 * 1024 * 1024;
        // These two checks hold up the rest of the test. The WebP must be within 5 MiB, or the
        // upload would be refused, and the JPEG at quality 90 must be over it, or nothing would
        // need to be made smaller. If an encoder gives other sizes, the test stops here with the
        // size in its message.
        const QByteArray webp = encoded("WEBP", 30);
        QVERIFY2(webp.size() <= limit, qPrintable(QString::number(webp.size())));
        const QByteArray usual = encoded("JPEG", 90);
        QVERIFY2(usual.size() > limit, qPrintable(QString::number(usual.size())));

        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString photos = QStringLiteral("/api/v1/products/prd-cat6/photos");
        // The gallery's version is read inside the call, so it is the current one when the upload
        // is sent.
        const Answer answer = calls.sendBytes("POST",
            photos
                + QStringLiteral("?idempotency_key=%1&expected_version=%2&filename=tane.webp")
                      .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                      .arg(calls.get(photos).object.value(QLatin1String("version")).toInteger()),
            webp, "image/webp");
        QVERIFY2(answer.status == 201, answer.body.constData());
        const QString id = answer.object.value(QLatin1String("photo_id")).toString();
        const Answer file = calls.get(photos + QLatin1Char('/') + id + QStringLiteral("/file"));
        QVERIFY2(file.body.size() <= limit, qPrintable(QString::number(file.body.size())));
        const QImage kept = QImage::fromData(file.body, "JPEG");
        QVERIFY(!kept.isNull());
        // The server may have lowered the quality or the dimensions, and the test accepts either.
        // What it demands is that the record gives the size of the file as it is, not that of the
        // picture sent.
        const QJsonObject photo
            = withId(photosOf(calls, QStringLiteral("prd-cat6")), QStringLiteral("id"), id);
        QCOMPARE(QSize(photo.value(QLatin1String("width")).toInt(),
                     photo.value(QLatin1String("height")).toInt()),
            kept.size());

        // Thumbnails: of the photo just kept, and of a fixture's photo.
        for (const QString &path : { photos + QLatin1Char('/') + id,
                 QStringLiteral("/api/v1/products/prd-nym-3x25/photos/ph-nym-kapak") }) {
            const Answer full = calls.get(path + QStringLiteral("/file"));
            const Answer thumbnail = calls.get(path + QStringLiteral("/file?thumbnail=true"));
            QCOMPARE(thumbnail.status, 200);
            const QImage small = QImage::fromData(thumbnail.body, "JPEG");
            const QImage whole = QImage::fromData(full.body, "JPEG");
            QVERIFY(!small.isNull() && !whole.isNull());
            // scaled() would also enlarge: a photo of 200 × 100 would be expected as 320 × 160. A
            // photo already within the limit must keep its size, so it is compared as it is. A
            // larger one shrinks in proportion, as 3200 × 2400 to 320 × 240.
            const bool smallAlready = whole.width() <= 320 && whole.height() <= 320;
            QCOMPARE(small.size(),
                smallAlready ? whole.size() : whole.size().scaled(320, 320, Qt::KeepAspectRatio));
            // A thumbnail is there to save transfer, so its file may not be larger than the full
            // photo, even where the dimensions are the same.
            QVERIFY2(thumbnail.body.size() <= full.body.size(), qPrintable(path));
        }
    }

    // The rows come 20 a page, the second page from the same preview.
    void photoArchivePagesItsRows()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Eleven photos each for two products make 22 rows. The first page takes the cable's
        // eleven and nine of the cord's, so the second begins with the cord's tenth.
        const QJsonObject batch = previewPhotos(calls,
            DevSampleFiles::photoArchive({ { QStringLiteral("prd-cat6"), 11 },
                { QStringLiteral("prd-ttr-2x1"),
                    11 } })).object;
        QCOMPARE(batch.value(QLatin1String("total")).toInt(), 22);
        QCOMPARE(batch.value(QLatin1String("items")).toArray().size(), 20);
        // The second page is asked for by the id of the batch, without sending the archive again.
        // An id that was never given out is answered 404.
        const Answer second = calls.get(QStringLiteral("/api/v1/photo-import/%1?page=2")
                                            .arg(batch.value(QLatin1String("id")).toString()));
        QCOMPARE(second.status, 200);
        QCOMPARE(second.object.value(QLatin1String("page")).toInt(), 2);
        QCOMPARE(column(second.object.value(QLatin1String("items")).toArray(), "filename"),
            QStringList({ "prd-ttr-2x1__10.jpg", "prd-ttr-2x1__11.jpg" }));
        QCOMPARE(calls.get(QStringLiteral("/api/v1/photo-import/zip-yok")).status, 404);
    }

    // A price list PDF is previewed from its own lines, whoever wrote it:
    // each row's code, name, price and currency, compared with the
    // manufacturer's catalog; other lines are headings.
    void priceListPdfPreviewsItsRows_data()
    {
        // The three files hold the same lines but differ in how the text is stored: fonts,
        // encodings and the way the cells are placed. One set of expectations serves them all, so
        // a reader that fits only one writer fails the other rows.
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("the server's own writer") << DevSampleFiles::priceList(priceLines());
        QTest::newRow("Qt's PDF writer") << qtPriceList();
        QTest::newRow("a simple font with differences") << simplePriceList();
    }

    void priceListPdfPreviewsItsRows()
    {
        QFETCH(QByteArray, pdf);
        auto run = start();
        QVERIFY(run);
        const Answer preview = previewPdf(*run->calls, pdf);
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonObject plan = preview.object;
        QCOMPARE(plan.value(QLatin1String("kind")).toString(), QStringLiteral("IMPORT"));
        const QJsonObject parameters = plan.value(QLatin1String("parameters")).toObject();
        // The title comes from the first line of the list.
        QCOMPARE(parameters.value(QLatin1String("title")).toString(),
            QStringLiteral("NOAS 2026 Mart Fiyat Listesi"));
        const QJsonArray rows = plan.value(QLatin1String("items")).toArray();
        QCOMPARE(column(rows, "manufacturer_code"),
            QStringList({ "NS-LP6060-40", "NS-LP3030-18", "NS-DL-12-RND", "NS-PR-150-IP65" }));
        // The dots between name and price are no part of the name, and the unit ADET is taken out
        // of it. The Turkish letters must survive each of the font encodings.
        QCOMPARE(column(rows, "name"),
            QStringList({ "LED Panel 60x60 40W Beyaz Işık", "LED Panel 30x30 18W Günışığı",
                "Downlight 12W Yuvarlak", "Projektör 150W IP65" }));
        // Turkish figures are turned into plain decimals with four places: "14,90" becomes
        // 14.9000, and "1.250,50" becomes 1250.5000. The last product asks the reader to enquire
        // about the price and so has none. column() shows that as an empty text, and the next
        // check makes sure it is a real null and not a zero or an empty string.
        QCOMPARE(column(rows, "unit_price"), QStringList({ "14.9000", "7.8500", "1250.5000", "" }));
        QVERIFY(rows.at(3).toObject().value(QLatin1String("unit_price")).isNull());
        // The row without a price names no currency either and is given TRY.
        QCOMPARE(column(rows, "currency"), QStringList({ "USD", "USD", "USD", "TRY" }));
        QCOMPARE(column(rows, "change"), QStringList({ "CHANGED", "SAME", "NEW", "NEW" }));
        QCOMPARE(plan.value(QLatin1String("total")).toInt(), 4);
        // Without a unit in the row or a default one, a row is to review.
        QCOMPARE(plan.value(QLatin1String("review_count")).toInt(), 3);
        // Of the four rows two codes are new, one has another price than the catalog and one is
        // the same. "absent" counts in the other direction: codes the catalog has and the list
        // does not.
        const QJsonObject comparison = parameters.value(QLatin1String("comparison")).toObject();
        QCOMPARE(comparison.value(QLatin1String("new")).toInt(), 2);
        QCOMPARE(comparison.value(QLatin1String("changed")).toInt(), 1);
        QCOMPARE(comparison.value(QLatin1String("absent")).toInt(), 4);
        QCOMPARE(parameters.value(QLatin1String("new_products")).toInt(), 2);
        // Three rows are marked for review, and the plan may still be applied. A review is work
        // for later, not an error.
        QVERIFY(plan.value(QLatin1String("can_apply")).toBool());
    }

    // The apply keeps the list as a new catalog of the manufacturer beside
    // the old one, links each code to the product it had, and opens a
    // card awaiting review for each new code; nothing more, and once.
    void priceListApplyKeepsWhatItPreviewed()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QString catalogs = QStringLiteral("/api/v1/catalogs");
        // The entries of the old catalog are kept here to be compared at the end, since the apply
        // must add a catalog and not rewrite this one.
        const QJsonArray oldEntries
            = rowsOf(calls, catalogs + QStringLiteral("/cat-noas-2026/entries"));
        const int products = rowsOf(calls, QStringLiteral("/api/v1/products")).size();
        const QJsonObject plan = previewPdf(calls, DevSampleFiles::priceList(priceLines())).object;
        // The preview changes nothing.
        QCOMPARE(rowsOf(calls, QStringLiteral("/api/v1/products")).size(), products);
        const Answer applied = applyPlan(calls, QStringLiteral("imports"), plan);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("created")).toInt(), 2);
        const QString id = applied.object.value(QLatin1String("catalog_id")).toString();
        const QJsonObject catalog = withId(rowsOf(calls, catalogs), QStringLiteral("id"), id);
        QCOMPARE(
            catalog.value(QLatin1String("manufacturer_id")).toString(), QStringLiteral("man-noas"));
        QCOMPARE(
            catalog.value(QLatin1String("filename")).toString(), QStringLiteral("noas-mart.pdf"));
        QCOMPARE(catalog.value(QLatin1String("row_count")).toInt(), 4);
        const QJsonArray entries
            = rowsOf(calls, catalogs + QLatin1Char('/') + id + QStringLiteral("/entries"));
        // The entries must have the same codes in the same order as the preview's rows: what is
        // kept is what was shown.
        QCOMPARE(column(entries, "manufacturer_code"),
            column(plan.value(QLatin1String("items")).toArray(), "manufacturer_code"));
        QCOMPARE(
            column(entries, "unit_price"), QStringList({ "14.9000", "7.8500", "1250.5000", "" }));
        // The panel keeps its product; the new codes have cards to review.
        QCOMPARE(
            withId(entries, QStringLiteral("manufacturer_code"), QStringLiteral("NS-LP6060-40"))
                .value(QLatin1String("product_id"))
                .toString(),
            QStringLiteral("prd-katalog-led"));
        // This code was in the old catalog without a product, so the new entry has none either:
        // the field is left out, and no card is opened for it. Only codes new to the manufacturer
        // get one, which is why the products grow by two and not by three.
        QVERIFY(withId(entries, QStringLiteral("manufacturer_code"), QStringLiteral("NS-LP3030-18"))
                    .value(QLatin1String("product_id"))
                    .isUndefined());
        const QJsonArray after = rowsOf(calls, QStringLiteral("/api/v1/products"));
        QCOMPARE(after.size(), products + 2);
        // The card takes its name from the row and its unit from the ADET written there.
        const QJsonObject card
            = withId(after, QStringLiteral("sku"), QStringLiteral("NS-DL-12-RND"));
        QCOMPARE(
            card.value(QLatin1String("name")).toString(), QStringLiteral("Downlight 12W Yuvarlak"));
        QVERIFY(card.value(QLatin1String("catalog_pending")).toBool());
        QCOMPARE(card.value(QLatin1String("unit_id")).toString(), QStringLiteral("unit-adet"));
        QCOMPARE(
            withId(entries, QStringLiteral("manufacturer_code"), QStringLiteral("NS-DL-12-RND"))
                .value(QLatin1String("product_id"))
                .toString(),
            card.value(QLatin1String("id")).toString());
        // The old catalog stays as it was.
        QCOMPARE(rowsOf(calls, catalogs + QStringLiteral("/cat-noas-2026/entries")), oldEntries);
        // The plan is spent, as with the photos: a second apply is a conflict and opens no further
        // cards.
        QCOMPARE(applyPlan(calls, QStringLiteral("imports"), plan).status, 409);
        QCOMPARE(rowsOf(calls, QStringLiteral("/api/v1/products")).size(), products + 2);
        // The plan can still be read after its apply, and it now says itself that it cannot be
        // applied.
        const Answer page = calls.get(QStringLiteral("/api/v1/catalogs/plans/%1")
                                          .arg(plan.value(QLatin1String("id")).toString()));
        QVERIFY(!page.object.value(QLatin1String("can_apply")).toBool());
    }

    // A price is the last figure that its column's gap sets apart, never a
    // figure that ends the name; thousands grouped by spaces stay one price
    // inside their column. Where no gap tells them apart (a line written
    // as one text), a figure whose groups may belong to the name or to the
    // price gives no price, and says so.
    void priceListReadsThePriceByItsColumn_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("warning");
        // The two helpers are the point of the data. table() hands over the cells one by one, so
        // there are gaps between the columns, while text() writes the same kind of line as one
        // string with single spaces, so position tells nothing.
        const auto table = [](const QStringList &row) {
            return DevSampleFiles::priceTable(
                { { QStringLiteral("NOAS 2026 Nisan Fiyat Listesi") }, row });
        };
        const auto text = [](const QString &line) {
            return DevSampleFiles::priceList({ QStringLiteral("NOAS 2026 Nisan"), line });
        };
        const QString unclear = QStringLiteral("ayırt edilemedi");
        // The 100 ends the name's own cell. Read without regard to the columns, "100 145,00" could
        // be taken for 100145.00.
        QTest::newRow("a name ending in a count")
            << table({ "NS-1001", "Dübel 8 mm paket 100", "145,00 TL" }) << "Dübel 8 mm paket 100"
            << "145.0000"
            << "TRY" << QString();
        // With no currency in the row the price is still taken. The currency becomes TRY, and a
        // warning says that the source gave none.
        QTest::newRow("a name ending in a size, no currency")
            << table({ "NS-1002", "Otomatik sigorta C 16", "189,90" }) << "Otomatik sigorta C 16"
            << "189.9000"
            << "TRY"
            << "para birimi yok";
        QTest::newRow("a name ending in 1")
            << table({ "NS-000001", "Ürün 1", "106,92 TL" }) << "Ürün 1" << "106.9200"
            << "TRY" << QString();
        // Two figures 1 stand side by side here. The first closes the name's cell, and the second
        // opens the price's cell and counts as its thousands: 1106.92, not 106.92.
        QTest::newRow("thousands by a space in the price column")
            << table({ "NS-1003", "Kablo makarası 1", "1 106,92 TL" }) << "Kablo makarası 1"
            << "1106.9200"
            << "TRY" << QString();
        QTest::newRow("dollars before thousands by a point")
            << table({ "NS-1004", "Profil 40x40", "$ 1.250,50" }) << "Profil 40x40" << "1250.5000"
            << "USD" << QString();
        QTest::newRow("euros in a column of their own")
            << table({ "NS-1005", "Armatür seri 2", "12,50", "EUR" }) << "Armatür seri 2"
            << "12.5000"
            << "EUR" << QString();
        QTest::newRow("pounds after thousands by a space")
            << table({ "NS-1006", "Grup priz 3", "2 245,50 £" }) << "Grup priz 3" << "2245.5000"
            << "GBP" << QString();
        // As one text "100 145,00" can be a pack of 100 at 145.00 or a price of 100145.00. The
        // same words had a clear price as a table above; here the price stays empty and the row
        // warns.
        QTest::newRow("a line as one text, a count before the price")
            << text(QStringLiteral("NS-1001 Dübel 8 mm paket 100 145,00 TL"))
            << "Dübel 8 mm paket 100" << QString() << "TRY" << unclear;
        QTest::newRow("a line as one text, a series before the price")
            << text(QStringLiteral("NS-1007 Anahtar seri 2 112,30")) << "Anahtar seri 2"
            << QString() << "TRY" << unclear;
        // The "mm" between the two figures keeps them apart, so the price is clear even without
        // columns.
        QTest::newRow("a line as one text, a size before the price")
            << text(QStringLiteral("NS-1008 Kablo 3x2,5 mm 27,90 TL")) << "Kablo 3x2,5 mm"
            << "27.9000"
            << "TRY" << QString();
        // The point already groups the thousands in "1.106,92", and a lone 1 before it cannot be a
        // further group of the same figure, so it belongs to the name.
        QTest::newRow("a line as one text, thousands by a point")
            << text(QStringLiteral("NS-1009 Ürün 1 1.106,92 USD")) << "Ürün 1" << "1106.9200"
            << "USD" << QString();
    }

    void priceListReadsThePriceByItsColumn()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, currency);
        QFETCH(QString, warning);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const Answer preview = previewPdf(calls, pdf);
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonArray rows = preview.object.value(QLatin1String("items")).toArray();
        // The title line must not become a row.
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        QCOMPARE(row.value(QLatin1String("name")).toString(), name);
        QCOMPARE(row.value(QLatin1String("unit_price")).toString(), price);
        // An unclear price must be null. An empty text or a zero would pass for a value that the
        // list had given.
        QCOMPARE(row.value(QLatin1String("unit_price")).isNull(), price.isEmpty());
        QCOMPARE(row.value(QLatin1String("currency")).toString(), currency);
        const QString warnings = joined(row.value(QLatin1String("warnings")).toArray());
        // This check works both ways: the warning about an unclear price must be there when it is
        // expected and must be missing on all other rows. The check after it looks for the
        // expected warning of any kind, and a row that expects none passes it, since an empty text
        // is contained in each string.
        QCOMPARE(warnings.contains(QStringLiteral("ayırt edilemedi")),
            warning == QStringLiteral("ayırt edilemedi"));
        QVERIFY2(warnings.contains(warning), qPrintable(warnings));
        if (!price.isEmpty())
            return;
        // A price that waits for a person is not "missing from the source",
        // and the row is one to review.
        QVERIFY2(!warnings.contains(QStringLiteral("Kaynakta fiyat yok")), qPrintable(warnings));
        QCOMPARE(preview.object.value(QLatin1String("review_count")).toInt(), 1);
        // Applied, the entry keeps no price, its warning, and the line as the
        // page gives it for the person to read.
        const Answer applied = applyPlan(calls, QStringLiteral("imports"), preview.object);
        QVERIFY2(applied.status == 200, applied.body.constData());
        const QJsonObject entry = rowsOf(calls,
            QStringLiteral("/api/v1/catalogs/%1/entries")
                .arg(applied.object.value(QLatin1String("catalog_id")).toString()))
                                      .first()
                                      .toObject();
        QVERIFY(entry.value(QLatin1String("unit_price")).isNull());
        QVERIFY(joined(entry.value(QLatin1String("warnings")).toArray()).contains(warning));
        // The evidence is what a person needs to settle the price later, so it has to be kept with
        // the entry and not only shown in the preview.
        QVERIFY(!entry.value(QLatin1String("evidence")).toString().isEmpty());
    }

    // Each price stands with its own currency: written beside it, in a
    // column of its own, or in the heading over its column. A row of
    // several prices (in lira and in euros) keeps its name whole and waits
    // for a person to say which price the catalog takes; a count before a
    // unit word is the pack's size, no unit of the row.
    void priceListKeepsEachPriceWithItsCurrency_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("warning");
        // "warning" must be among the texts of the row and "notWarned" must not, so each case can
        // also rule out the message that a wrong reading would bring.
        QTest::addColumn<QString>("notWarned");
        const QStringList title { QStringLiteral("NOAS 2026 Nisan Fiyat Listesi") };
        // The message gives both prices with their currencies in one form, whether the currency
        // was beside the figure or in the heading, so the same text serves the first two rows.
        const QString twoPrices = QStringLiteral(
            "Satırda birden çok fiyat sütunu var (1.250,00 TRY · 38,50 EUR); alınacak fiyatı "
            "kaynaktan kontrol edip girin.");
        const QString noUnit = QStringLiteral("Kaynakta birim belirtilmemiş");
        // The figures carry no currency themselves; "TL" and "EUR" stand only in the heading row.
        // The 100 at the end of the name must not be drawn into 1.250,00.
        QTest::newRow("a lira and a euro column under their heading")
            << DevSampleFiles::priceTable({ title, { "Kod", "Ürün", "Birim", "TL", "EUR" },
                   { "NS-9001", "Kablo NYM 3x2,5 100", "Rulo", "1.250,00", "38,50" } })
            << "Kablo NYM 3x2,5 100"
            << "RULO" << QString() << "TRY" << twoPrices << "Kaynakta fiyat yok";
        QTest::newRow("a lira and a euro price, each marked") << DevSampleFiles::priceTable(
            { title, { "NS-9001", "Kablo NYM 3x2,5 100", "Rulo", "1.250,00 TL", "38,50 EUR" } })
                                                              << "Kablo NYM 3x2,5 100"
                                                              << "RULO" << QString() << "TRY"
                                                              << twoPrices << noUnit;
        // The heading gives the currency inside brackets beside another word. As the source did
        // name it, the warning about a missing currency would be wrong.
        QTest::newRow("one price under a heading that names its currency")
            << DevSampleFiles::priceTable({ title, { "Kod", "Ürün", "Birim", "Fiyat (EUR)" },
                   { "NS-9002", "Armatür seri 3", "ADET", "12,50" } })
            << "Armatür seri 3"
            << "ADET"
            << "12.5000"
            << "EUR" << QString() << "para birimi yok";
        // In "200 adet" the count belongs to the unit word, so both stay in the name, the unit is
        // left empty and the row says that the source gave none. In the next case "mt" follows a
        // size and not a count, so it is taken out of the name as the unit MT.
        QTest::newRow("a pack size at the end of the name")
            << DevSampleFiles::priceTable(
                   { title, { "NS-9003", "Vida 4x40 200 adet", "86,40 TL" } })
            << "Vida 4x40 200 adet" << QString() << "86.4000"
            << "TRY" << noUnit << QString();
        QTest::newRow("a unit as the name's last word") << DevSampleFiles::priceTable(
            { title, { "NS-9004", "Kablo kanalı 40x16 mt", "21,00 TL" } })
                                                        << "Kablo kanalı 40x16"
                                                        << "MT"
                                                        << "21.0000"
                                                        << "TRY" << QString() << noUnit;
        // A bare 100 with neither decimals nor a currency is not a second price. It joins the
        // name, and the single price is taken without a warning.
        QTest::newRow("a count column before the price")
            << DevSampleFiles::priceTable(
                   { title, { "NS-9005", "Dübel 8 mm", "100", "145,00 TL" } })
            << "Dübel 8 mm 100" << QString() << "145.0000"
            << "TRY" << QString() << "birden çok fiyat";
    }

    void priceListKeepsEachPriceWithItsCurrency()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, price);
        QFETCH(QString, currency);
        QFETCH(QString, warning);
        QFETCH(QString, notWarned);
        auto run = start();
        QVERIFY(run);
        const Answer preview = previewPdf(*run->calls, pdf);
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonArray rows = preview.object.value(QLatin1String("items")).toArray();
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        QCOMPARE(row.value(QLatin1String("name")).toString(), name);
        QCOMPARE(row.value(QLatin1String("unit_code")).toString(), unit);
        QCOMPARE(row.value(QLatin1String("unit_price")).toString(), price);
        QCOMPARE(row.value(QLatin1String("currency")).toString(), currency);
        const QString warnings = joined(row.value(QLatin1String("warnings")).toArray());
        QVERIFY2(warnings.contains(warning), qPrintable(warnings));
        // The guard is needed because each string contains the empty one: without it a row that
        // rules nothing out would fail here.
        if (!notWarned.isEmpty())
            QVERIFY2(!warnings.contains(notWarned), qPrintable(warnings));
    }

    // A later list corrects the name of a card an earlier list opened,
    // while the card awaits its review under that name; a card a person
    // named keeps the person's name.
    void aLaterListNamesItsCardsAnew()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QStringList title { QStringLiteral("NOAS 2026 Nisan Fiyat Listesi") };
        // The earlier list read a unit and a price into the names.
        const Answer first = previewPdf(calls,
            DevSampleFiles::priceTable(
                { title, { "NS-9001", "Kablo NYM 3x2,5 100 Rulo 1.250,00", "38,50 EUR" },
                    { "NS-9002", "Kablo NYM 3x1,5 100 Rulo 890,00", "27,40 EUR" } }));
        QVERIFY2(first.status == 200, first.body.constData());
        QCOMPARE(applyPlan(calls, QStringLiteral("imports"), first.object).status, 200);
        const QJsonArray products = rowsOf(calls, QStringLiteral("/api/v1/products"));
        // Both cards were opened by the first list. One is left as it is and the other is renamed
        // by hand, so that the second list meets both cases.
        const QJsonObject made = withId(products, QStringLiteral("sku"), QStringLiteral("NS-9001"));
        const QJsonObject named
            = withId(products, QStringLiteral("sku"), QStringLiteral("NS-9002"));
        QCOMPARE(made.value(QLatin1String("name")).toString(),
            QStringLiteral("Kablo NYM 3x2,5 100 Rulo 1.250,00"));
        // The change sends back the price version read with the card, as the client does. From
        // here on this name is a person's and not the list's.
        const Answer renamed = calls.send("PATCH",
            QStringLiteral("/api/v1/products/") + named.value(QLatin1String("id")).toString(),
            { { "name", "NYM kablo 3x1,5 (100 m rulo)" },
                { "expected_price_version", named.value(QLatin1String("price_version")) },
                { "idempotency_key", QUuid::createUuid().toString(QUuid::WithoutBraces) } });
        QVERIFY2(renamed.status == 200, renamed.body.constData());

        // The same two codes come again, now with unit and prices in cells of their own, so the
        // names are read without them.
        const Answer second = previewPdf(calls,
            DevSampleFiles::priceTable(
                { title, { "NS-9001", "Kablo NYM 3x2,5 100", "Rulo", "1.250,00 TL", "38,50 EUR" },
                    { "NS-9002", "Kablo NYM 3x1,5 100", "Rulo", "890,00 TL", "27,40 EUR" } }));
        QVERIFY2(second.status == 200, second.body.constData());
        const Answer applied = applyPlan(calls, QStringLiteral("imports"), second.object);
        QVERIFY2(applied.status == 200, applied.body.constData());
        // Both codes already have cards, so the second list creates none; the number of products
        // at the end confirms it.
        QCOMPARE(applied.object.value(QLatin1String("created")).toInt(), 0);
        const QJsonArray after = rowsOf(calls, QStringLiteral("/api/v1/products"));
        QCOMPARE(withId(after, QStringLiteral("sku"), QStringLiteral("NS-9001"))
                     .value(QLatin1String("name"))
                     .toString(),
            QStringLiteral("Kablo NYM 3x2,5 100"));
        QCOMPARE(withId(after, QStringLiteral("sku"), QStringLiteral("NS-9002"))
                     .value(QLatin1String("name"))
                     .toString(),
            QStringLiteral("NYM kablo 3x1,5 (100 m rulo)"));
        QCOMPARE(after.size(), products.size());
    }

    // A catalog JSON file is previewed from its items the same way; what is
    // not a catalog is refused with the field it lacks.
    void catalogJsonPreviewsItsItems_data()
    {
        QTest::addColumn<QJsonObject>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        // The first item has the price the manufacturer's catalog already holds and is expected as
        // SAME, and the second has a code that is not in it. The first also names no currency
        // here, and its row is expected in USD.
        const QJsonArray items { DevSampleFiles::catalogItem(QStringLiteral("NS-LP6060-40"),
                                     QStringLiteral("LED Panel 60x60 40W Beyaz Işık"),
                                     QStringLiteral("14.20")),
            DevSampleFiles::catalogItem(QStringLiteral("NS-TR-48"), QStringLiteral("Ray spot 48W"),
                QStringLiteral("22.50"), QStringLiteral("EUR")) };
        QTest::newRow("a catalog") << DevSampleFiles::catalogJson(
            QStringLiteral("NOAS"), QStringLiteral("NOAS ek liste"), items)
                                   << 200 << QString();
        QTest::newRow("no manufacturer")
            << QJsonObject { { "items", items } } << 422 << "manufacturer_code";
        // The items are the good ones of the first row, so the manufacturer alone can be the
        // reason for the refusal.
        QTest::newRow("an unknown manufacturer")
            << DevSampleFiles::catalogJson(QStringLiteral("YOK"), QString(), items) << 422
            << "manufacturer_code";
        QTest::newRow("no items") << DevSampleFiles::catalogJson(QStringLiteral("NOAS"), QString(),
            {}) << 422 << "items";
        QJsonArray badPrice = items;
        // at() gives a copy, so the changed object has to be put back with replace(). The array is
        // a copy of the good one as well, which stays intact. The refusal names the item by its
        // index from 0, so the second one is "items.1".
        QJsonObject bad = badPrice.at(1).toObject();
        bad.insert(QStringLiteral("unit_price"), QStringLiteral("yirmi"));
        badPrice.replace(1, bad);
        QTest::newRow("a price that is no number")
            << DevSampleFiles::catalogJson(QStringLiteral("NOAS"), QString(), badPrice) << 422
            << "items.1.unit_price";
    }

    void catalogJsonPreviewsItsItems()
    {
        QFETCH(QJsonObject, file);
        QFETCH(int, status);
        QFETCH(QString, field);
        auto run = start();
        QVERIFY(run);
        // The client adds these two fields to the file's own content; the data rows hold only what
        // a file would.
        QJsonObject body = file;
        body.insert(QStringLiteral("create_products"), true);
        body.insert(
            QStringLiteral("idempotency_key"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        const Answer preview
            = run->calls->send("POST", QStringLiteral("/api/v1/catalogs/imports/preview"), body);
        QCOMPARE(preview.status, status);
        if (status != 200) {
            // The first field named must be the one at fault, so that the client can point to the
            // right place in the file.
            QCOMPARE(preview.object.value(QLatin1String("error"))
                         .toObject()
                         .value(QLatin1String("fields"))
                         .toArray()
                         .first()
                         .toString(),
                field);
            return;
        }
        const QJsonObject plan = preview.object;
        QCOMPARE(plan.value(QLatin1String("parameters"))
                     .toObject()
                     .value(QLatin1String("title"))
                     .toString(),
            QStringLiteral("NOAS ek liste"));
        QCOMPARE(column(plan.value(QLatin1String("items")).toArray(), "change"),
            QStringList({ "SAME", "NEW" }));
        QCOMPARE(column(plan.value(QLatin1String("items")).toArray(), "currency"),
            QStringList({ "USD", "EUR" }));
    }

    // What is not a price list with text is refused whole.
    void priceListRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("basis");
        // In this row and the next two the file itself is wrong: a JPEG, no bytes at all, and a
        // proper PDF whose lines hold no code or price. In the last two the file is the good list
        // and only a parameter is wrong. All five must give 422 with a reason.
        QTest::newRow("not a PDF") << picture(8, 8) << "NOAS"
                                   << "NET";
        QTest::newRow("an empty file") << QByteArray() << "NOAS"
                                       << "NET";
        QTest::newRow("a PDF without price rows") << DevSampleFiles::priceList(
            { QStringLiteral("Genel koşullar"), QStringLiteral("Teslim süresi 3 gündür.") })
                                                  << "NOAS"
                                                  << "NET";
        QTest::newRow("no such manufacturer") << DevSampleFiles::priceList(priceLines()) << "YOK"
                                              << "NET";
        QTest::newRow("another price basis") << DevSampleFiles::priceList(priceLines()) << "NOAS"
                                             << "BRUT";
    }

    void priceListRefusesWhatItCannotRead()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, manufacturer);
        QFETCH(QString, basis);
        auto run = start();
        QVERIFY(run);
        const Answer preview = previewPdf(*run->calls, pdf, manufacturer, basis);
        QCOMPARE(preview.status, 422);
        QVERIFY(!refusal(preview).isEmpty());
    }

    // A supplier workbook is previewed from its rows under the headings it
    // has: a code the company stocks updates its product, a new one opens
    // a card (only when the workbook may create products), a note asks for
    // a review, and a row that cannot be taken says why. The apply keeps
    // each supplier's rows as its catalog and opens the new cards; the same
    // file again changes nothing.
    void supplierWorkbookKeepsItsRows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<int>("errors");
        // "cards" is the number of product cards the apply opens. Several later counts are derived
        // from it and from "errors".
        QTest::addColumn<int>("cards");
        // The unknown supplier's row opens a supplier card when it is taken.
        QTest::newRow("products and prices")
            << "CATALOG" << QStringList { "UPDATE", "NEW", "REVIEW", "NEW", "NEW" } << 1 << 2;
        // The operation of a row says what it would be, and stays NEW even where the row cannot be
        // taken. Without the right to open cards the three NEW rows are all errors; in the other
        // mode only the one without a price is.
        QTest::newRow("prices only")
            << "PRICES" << QStringList { "UPDATE", "NEW", "REVIEW", "NEW", "NEW" } << 3 << 0;
    }

    void supplierWorkbookKeepsItsRows()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, operations);
        QFETCH(int, errors);
        QFETCH(int, cards);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Each row stands for one case: a code in stock, a new code, a note that asks for a check,
        // a row without a price and a supplier nobody knows. Prices are written once with a comma
        // and once with a point, and both must be read.
        const QByteArray workbook = DevSampleFiles::supplierWorkbook({
            { "Tedarikçi", "Ürün kodu", "Ürün adı", "Kategori", "Fiyat", "Döviz", "Not" },
            { "Marmara Kablo ve Elektrik Malz. Ltd. Şti.", "KBL-NYM-325", "NYM kablo 3x2,5 mm²",
                "Kablo", "19,40", "TRY", "" },
            { "Marmara Kablo ve Elektrik Malz. Ltd. Şti.", "KBL-NYM-416", "NYM kablo 4x16 mm²",
                "Kablo > Enerji kabloları", "212.75", "TRY", "" },
            { "Anadolu Elektrik Toptan A.Ş.", "FS-M8X40", "Fischer çelik dübel M8 x 40",
                "Bağlantı elemanları", "2,75", "EUR", "Kutu içi adet teyit edilmeli." },
            { "Anadolu Elektrik Toptan A.Ş.", "DX-450", "İç cephe boyası 2,5 L", "Boya", "", "TRY",
                "" },
            { "Bilinmeyen Tedarikçi", "ZZ-1", "Deneme", "", "10", "TRY", "" },
        });
        const int products = rowsOf(calls, QStringLiteral("/api/v1/products")).size();
        const Answer preview
            = previewWorkbook(calls, workbook, QStringLiteral("tedarik.xlsx"), mode);
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonObject plan = preview.object;
        const QJsonArray rows = plan.value(QLatin1String("items")).toArray();
        // The numbers are those of the sheet, where the headings take row 1, so a person can find
        // the row in the file.
        QCOMPARE(column(rows, "excel_row"), QStringList({ "2", "3", "4", "5", "6" }));
        QCOMPARE(column(rows, "operation"), operations);
        QCOMPARE(column(rows, "unit_price"),
            QStringList({ "19.4000", "212.7500", "2.7500", "", "10.0000" }));
        QCOMPARE(plan.value(QLatin1String("error_count")).toInt(), errors);
        QCOMPARE(plan.value(QLatin1String("review_count")).toInt(), 1);
        const QJsonObject parameters = plan.value(QLatin1String("parameters")).toObject();
        QCOMPARE(
            parameters.value(QLatin1String("filename")).toString(), QStringLiteral("tedarik.xlsx"));
        // The rows that can be taken are the five less the errors. With cards allowed that is 4:
        // one update, two new and one review. With prices only it is 2: the update and the review.
        QCOMPARE(parameters.value(QLatin1String("product_count")).toInt(), 5 - errors);
        QCOMPARE(parameters.value(QLatin1String("new_count")).toInt(), cards);
        QCOMPARE(parameters.value(QLatin1String("updated_count")).toInt(), 1);
        QVERIFY(!withId(rows, QStringLiteral("manufacturer_code"), QStringLiteral("DX-450"))
                     .value(QLatin1String("errors"))
                     .toArray()
                     .isEmpty());

        const Answer applied = applyPlan(calls, QStringLiteral("imports/xlsx"), plan);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("already_imported")).toBool(), false);
        QCOMPARE(applied.object.value(QLatin1String("review")).toInt(), 1);
        // The product in stock is updated in both modes, and the new cards are added to it. The
        // row to review is counted on its own.
        QCOMPARE(applied.object.value(QLatin1String("products")).toInt(), 1 + cards);
        const QJsonArray after = rowsOf(calls, QStringLiteral("/api/v1/products"));
        QCOMPARE(after.size(), products + cards);
        // The new product must exist in the first mode and must not in the second. The supplier
        // below follows the same rule: its card is opened only when its row is taken.
        QCOMPARE(withId(after, QStringLiteral("sku"), QStringLiteral("KBL-NYM-416")).isEmpty(),
            cards == 0);
        QCOMPARE(withId(rowsOf(calls, QStringLiteral("/api/v1/suppliers")), QStringLiteral("name"),
                     QStringLiteral("Bilinmeyen Tedarikçi"))
                     .isEmpty(),
            cards == 0);
        // The supplier's rows stand as its catalog, each at its price.
        const QJsonObject catalog = withId(rowsOf(calls, QStringLiteral("/api/v1/catalogs")),
            QStringLiteral("supplier_id"), QStringLiteral("sup-marmara-kablo"));
        QVERIFY(!catalog.isEmpty());
        const QJsonArray entries = rowsOf(calls,
            QStringLiteral("/api/v1/catalogs/%1/entries")
                .arg(catalog.value(QLatin1String("id")).toString()));
        // A row in error does not reach the catalog, so with prices only the new code is missing
        // from it.
        QCOMPARE(column(entries, "manufacturer_code"),
            cards ? QStringList({ "KBL-NYM-325", "KBL-NYM-416" }) : QStringList({ "KBL-NYM-325" }));
        QCOMPARE(entries.first().toObject().value(QLatin1String("product_id")).toString(),
            QStringLiteral("prd-nym-3x25"));

        // The same workbook previewed and applied again changes nothing.
        const QJsonObject again
            = previewWorkbook(calls, workbook, QStringLiteral("tedarik.xlsx"), mode).object;
        const int catalogCount = rowsOf(calls, QStringLiteral("/api/v1/catalogs")).size();
        const Answer twice = applyPlan(calls, QStringLiteral("imports/xlsx"), again);
        QCOMPARE(twice.status, 200);
        QVERIFY(twice.object.value(QLatin1String("already_imported")).toBool());
        QCOMPARE(rowsOf(calls, QStringLiteral("/api/v1/catalogs")).size(), catalogCount);
        QCOMPARE(rowsOf(calls, QStringLiteral("/api/v1/products")).size(), products + cards);
    }

    // A workbook without the headings it needs, or no workbook at all, is
    // refused whole.
    void supplierWorkbookRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        // An .xlsx file is itself a ZIP, so this one opens well and fails only because it holds no
        // workbook.
        QTest::newRow("not a workbook") << DevZip::archive({ { "notlar.txt", "fiyat" } });
        QTest::newRow("a picture") << picture(4, 4);
        QTest::newRow("no price heading")
            << DevSampleFiles::supplierWorkbook({ { "Tedarikçi", "Ürün kodu", "Ürün adı" },
                   { "Anadolu Elektrik Toptan A.Ş.", "A-1", "Bir" } });
        QTest::newRow("an empty sheet") << DevSampleFiles::supplierWorkbook({});
    }

    void supplierWorkbookRefusesWhatItCannotRead()
    {
        QFETCH(QByteArray, workbook);
        auto run = start();
        QVERIFY(run);
        const Answer preview = previewWorkbook(*run->calls, workbook, QStringLiteral("a.xlsx"));
        QCOMPARE(preview.status, 422);
        QVERIFY(!refusal(preview).isEmpty());
    }

    // A catalog package is previewed catalog by catalog from its manifest,
    // its photos matched to its codes; the apply keeps each catalog and
    // puts each matched photo in its product's gallery.
    void catalogPackageKeepsItsCatalogsAndPhotos()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Two manufacturers with two items and one make the three products counted below. One item
        // is given without a price.
        const QJsonArray catalogs {
            DevSampleFiles::catalogJson(QStringLiteral("NOAS"), QStringLiteral("NOAS 2026 Nisan"),
                { DevSampleFiles::catalogItem(QStringLiteral("NS-LP6060-40"),
                      QStringLiteral("LED Panel 60x60 40W Beyaz Işık"), QStringLiteral("15.10")),
                    DevSampleFiles::catalogItem(
                        QStringLiteral("NS-TR-48"), QStringLiteral("Ray spot 48W"), QString()) }),
            DevSampleFiles::catalogJson(QStringLiteral("VIKO"), QStringLiteral("Viko Karre 2026"),
                { DevSampleFiles::catalogItem(QStringLiteral("VK-90101"),
                    QStringLiteral("Karre anahtar beyaz"), QStringLiteral("41.20"),
                    QStringLiteral("TRY")) }),
        };
        // A photo is named by manufacturer and code. The second names a code that no item has, so
        // of the two sent only one is matched.
        const QByteArray package
            = DevSampleFiles::catalogPackage(QStringLiteral("2026.04"), catalogs,
                { { QStringLiteral("NOAS/NS-LP6060-40"), picture(60, 60) },
                    { QStringLiteral("NOAS/NS-YOK-1"), picture(60, 60) } });
        const QJsonArray panelBefore = photosOf(calls, QStringLiteral("prd-katalog-led"));
        const Answer preview = calls.sendBytes("POST",
            QStringLiteral("/api/v1/catalogs/packages/preview?idempotency_key=%1")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)),
            package, "application/zip");
        QVERIFY2(preview.status == 200, preview.body.constData());
        const QJsonObject plan = preview.object;
        QCOMPARE(plan.value(QLatin1String("kind")).toString(), QStringLiteral("CATALOG_PACKAGE"));
        QCOMPARE(plan.value(QLatin1String("total")).toInt(), 2);
        const QJsonObject parameters = plan.value(QLatin1String("parameters")).toObject();
        // The version is the one given to the package, and the counts run over all its catalogs
        // together.
        QCOMPARE(parameters.value(QLatin1String("version")).toString(), QStringLiteral("2026.04"));
        QCOMPARE(parameters.value(QLatin1String("products")).toInt(), 3);
        QCOMPARE(parameters.value(QLatin1String("photos")).toInt(), 1);
        const QJsonArray rows = plan.value(QLatin1String("items")).toArray();
        QCOMPARE(column(rows, "name"), QStringList({ "NOAS Aydınlatma", "Viko" }));
        QCOMPARE(column(rows, "products"), QStringList({ "2", "1" }));
        QCOMPARE(column(rows, "title"), QStringList({ "NOAS 2026 Nisan", "Viko Karre 2026" }));
        QCOMPARE(rows.at(0).toObject().value(QLatin1String("warnings")).toArray().size(), 2);

        const Answer applied = applyPlan(calls, QStringLiteral("packages"), plan);
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.object.value(QLatin1String("catalogs")).toInt(), 2);
        // The matched photo goes to the gallery of the product that its code is linked to. Here
        // that is a product which was there before the package, so its gallery grows by one.
        QCOMPARE(applied.object.value(QLatin1String("photos")).toInt(), 1);
        QCOMPARE(photosOf(calls, QStringLiteral("prd-katalog-led")).size(), panelBefore.size() + 1);
        const QJsonArray listed = rowsOf(calls, QStringLiteral("/api/v1/catalogs"));
        // Each id the apply returned must be found in the list of catalogs, so the answer cannot
        // name one that was not kept.
        for (const QJsonValue &id : applied.object.value(QLatin1String("catalog_ids")).toArray())
            QVERIFY(!withId(listed, QStringLiteral("id"), id.toString()).isEmpty());
        QCOMPARE(applyPlan(calls, QStringLiteral("packages"), plan).status, 409);
    }

    // A package's PNG and WebP photos are turned into JPEG, each of them:
    // two PNGs of 3 megapixels are both taken.
    void catalogPackageTakesPngPhotos()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // Both items have a price and a photo of their own here, so there is no cause for a
        // warning, and the test can expect none at the end.
        const QJsonArray catalogs { DevSampleFiles::catalogJson(QStringLiteral("NOAS"),
            QStringLiteral("NOAS 2026 Nisan"),
            { DevSampleFiles::catalogItem(QStringLiteral("NS-LP6060-40"),
                  QStringLiteral("LED Panel 60x60 40W Beyaz Işık"), QStringLiteral("15.10")),
                DevSampleFiles::catalogItem(QStringLiteral("NS-TR-48"),
                    QStringLiteral("Ray spot 48W"), QStringLiteral("9.80")) }) };
        // Each picture has 2000 × 1500 pixels, which is 3 megapixels. Two of them show that the
        // first conversion does not use up what the second needs.
        const QByteArray package
            = DevSampleFiles::catalogPackage(QStringLiteral("2026.04"), catalogs,
                { { QStringLiteral("NOAS/NS-LP6060-40"), picture(2000, 1500, "PNG") },
                    { QStringLiteral("NOAS/NS-TR-48"), picture(2000, 1500, "PNG") } });
        const Answer preview = calls.sendBytes("POST",
            QStringLiteral("/api/v1/catalogs/packages/preview?idempotency_key=%1")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)),
            package, "application/zip");
        QVERIFY2(preview.status == 200, preview.body.constData());
        QCOMPARE(preview.object.value(QLatin1String("parameters"))
                     .toObject()
                     .value(QLatin1String("photos"))
                     .toInt(),
            2);
        QCOMPARE(preview.object.value(QLatin1String("items"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QLatin1String("warnings"))
                     .toArray(),
            QJsonArray());
    }

    // Each document's PDF read back as a person reads it: the column
    // headings, each line's quantity × net unit price = its net amount
    // with the KDV named where it is added, Turkish dates, the supplier's
    // document number and the due date, and every amount with its
    // currency; a foreign-currency document's lines in its currency and its
    // totals again in TRY, named.
    void documentPdfsReadAsAPersonReads_data()
    {
        // "path" is where the body is saved, and "pdf" is the address of its document with a place
        // for the new id. "shown" must all be in the text. "absent" holds what a raw record would
        // print, such as dates and figures in machine form.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // 100 × 44.6329 = 4 463.29, KDV 20 % 892.658 → 892.66: 5 355.95.
        QTest::newRow("purchase on term")
            << "/api/v1/purchase-receipts"
            << QJsonObject { { "supplier_id", "sup-ege-cam" }, { "warehouse_id", "wh-merkez" },
                   { "reference_number", "EGE-A-60112" }, { "document_date", "2026-03-02" },
                   { "fx", QJsonValue() }, { "note", QJsonValue() },
                   { "payment_terms",
                       QJsonObject { { "mode", "TERM" }, { "due_date", "2026-04-01" },
                           { "method", "BANK" } } },
                   { "lines", QJsonArray { productLine("prd-vc100", "100", "44.6329") } } }
            << "/api/v1/documents/purchases/%1/pdf"
            << QStringList { "Yarnelit Örnek Ticaret Ltd. Şti.", "Belge tarihi:  02.03.2026",
                   "Tedarikçi:  Ege Cam ve Alüminyum San. A.Ş. · Bornova V.D. 3310987654",
                   "Tedarikçi belge no:  EGE-A-60112", "Ödeme:  Vadeli · cari hesaptan ödenir",
                   "Vade tarihi:  01.04.2026", "Para birimi:  TRY",
                   "#  Ürün / hizmet  Kod  Miktar  Birim  Birim fiyat  Net tutar  KDV  KDV  Toplam",
                   "KDV hariç  KDV hariç  oranı  tutarı  KDV dahil",
                   "1  Vitrin camı 100x200 temperli  VC-100  100  Adet  44,6329 TRY  4.463,29 TRY  "
                   "%20  892,66 TRY  5.355,95 TRY",
                   "Tutar (KDV hariç):  4.463,29 TRY", "KDV:  892,66 TRY",
                   "Genel toplam (KDV dahil):  5.355,95 TRY" }
            << QStringList { "2026-03-02", "2026-04-01", "44.6329" };
        // 2 × 2.10 USD = 4.20, 10 % off 0.42, KDV 0.756 → 0.76: 4.54 USD;
        // in TRY 2.10 → 74.8484, 149.70 − 14.97 + 26.95 = 161.68.
        QTest::newRow("sale in USD")
            << "/api/v1/sales"
            << QJsonObject { { "kind", "SALE" }, { "allow_negative_stock", true },
                   { "customer_id", "cus-karadeniz" }, { "warehouse_id", "wh-merkez" },
                   { "title", "Dövizli satış" },
                   { "fx",
                       QJsonObject { { "currency", "USD" }, { "rate", "35.6421" },
                           { "rate_date", "2026-03-02" }, { "side", "SELL" }, { "source", "TCMB" },
                           { "snapshot_id", QJsonValue() } } },
                   { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CARD" } } },
                   { "lines", QJsonArray { productLine("prd-priz-ak", "2", "2.1", "10") } } }
            << "/api/v1/sales/%1/pdf"
            << QStringList { "Müşteri:  Karadeniz Otel İşletmeleri Tic. Ltd. Şti. · Karadeniz V.D. "
                             "5280011223",
                   "Ödeme:  Peşin · Kredi kartı / POS",
                   "Para birimi:  USD · kur 1 USD = 35,6421 TRY (TCMB satış kuru, 02.03.2026)",
                   "1  Topraklı priz beyaz  AKS-PRZ-01  2  Adet  2,10 USD  4,20 USD  -0,42 USD "
                   "(%10)  "
                   "3,78 USD  %20  0,76 USD  4,54 USD",
                   "Genel toplam (KDV dahil):  4,54 USD", "TRY karşılığı · 1 USD = 35,6421 TRY",
                   "Tutar (KDV hariç, TRY):  149,70 TRY", "İskonto (TRY):  -14,97 TRY",
                   "Genel toplam (KDV dahil, TRY):  161,68 TRY" }
            << QStringList { "74,8484", "2026-03-02" };
        // A dispatch note states goods and not their worth, so neither a currency nor a total may
        // appear anywhere in it.
        QTest::newRow("dispatch note")
            << "/api/v1/documents/forms"
            << DevSampleForms::dispatchNote("source_sale_id", "sat-0043")
            << "/api/v1/documents/forms/%1/pdf"
            << QStringList { "Kaynak belge:  SAT/2026/0043", "Sevk zamanı:  02.03.2026 09:00",
                   "Plaka:  34 YRN 128", "#  Ürün  Kod  Miktar  Birim",
                   "1  Mutfak dolabı modülü 80 cm  MD-080  3  Adet",
                   "Sevk irsaliyesi fiyat içermez." }
            << QStringList { "TRY", "Genel toplam" };
        QTest::newRow("collection receipt")
            << "/api/v1/documents/forms" << DevSampleForms::collection()
            << "/api/v1/documents/forms/%1/pdf"
            << QStringList { "Cari:  Karadeniz Otel İşletmeleri Tic. Ltd. Şti. · Karadeniz V.D. "
                             "5280011223",
                   "Ödeme şekli:  EFT / havale", "Referans:  EFT-1", "Tutar:  2.500,50 TRY" }
            << QStringList { "2500.50", "KDV" };
    }

    void documentPdfsReadAsAPersonReads()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, pdf);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonObject record = saved(calls, path, body);
        // A save that failed gives an object without an id, and the message then prints that
        // object, which carries the server's reason.
        QVERIFY2(record.contains(QLatin1String("id")), QJsonDocument(record).toJson().constData());
        const Answer file = calls.get(pdf.arg(record.value(QLatin1String("id")).toString()));
        QCOMPARE(file.status, 200);
        const QString text = DevPdf::textOf(file.body);
        QVERIFY(text.startsWith(QStringLiteral("Yarnelit Örnek Ticaret Ltd. Şti.")));
        for (const QString &line : shown)
            QVERIFY2(text.split(QLatin1Char('\n')).contains(line) || text.contains(line),
                qPrintable(line + QStringLiteral("\n---\n") + text));
        // The message shows the text that should be missing and below it the whole document, so
        // the place can be found from the test's output.
        for (const QString &gone : absent)
            QVERIFY2(!text.contains(gone), qPrintable(gone + QStringLiteral("\n---\n") + text));
        // The list is compared with an empty one instead of being tested for emptiness, which lets
        // a failure show the first amount without a currency.
        QCOMPARE(bareAmounts(text), QStringList());
    }

    // The text of `pdf` as poppler's pdftotext reads it, its columns two
    // spaces apart; empty when it cannot.
    static QString otherReader(const QByteArray &pdf)
    {
        // This helper stands among the slots but is not run as a test, since Qt Test calls only
        // slots that return nothing and take no arguments.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            qWarning("pdftotext is missing: scripts/yarnelit.sh installs poppler-utils");
        QProcess reader;
        // The two dashes make pdftotext read from its input and write to its output, so no file is
        // needed. The -layout option keeps columns side by side on one line, padded with spaces.
        // When the program was not found, the start fails and the empty text that results fails
        // the tests that use it.
        reader.start(
            pdftotext, { QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-") });
        if (!reader.waitForStarted())
            return {};
        reader.write(pdf);
        // Closing the input tells the program that the PDF is complete. Without it the reader
        // would wait for more and the call below for the reader.
        reader.closeWriteChannel();
        if (!reader.waitForFinished() || reader.exitCode() != 0)
            return {};
        QString text = QString::fromUtf8(reader.readAllStandardOutput());
        // The padding depends on the width of the columns, so runs of spaces are cut to two. The
        // expected lines can then be written in the same form as for the server's own reader.
        static const QRegularExpression gaps(QStringLiteral(" {2,}"));
        return text.replace(gaps, QStringLiteral("  "));
    }

    // Another reader than the server's own (poppler's pdftotext) reads the
    // same headings, dates and sums off a fixture purchase.
    void pdfsReadTheSameInAnotherReader()
    {
        auto run = start();
        QVERIFY(run);
        // The line checked adds up by hand: 3 × 4.500,00 is 13.500,00, less 5 % (675,00) is
        // 12.825,00, and 20 % tax of 2.565,00 gives 15.390,00. The document's total is higher, so
        // this line is not its only one.
        const QString text = otherReader(
            run->calls->get(QStringLiteral("/api/v1/documents/sales/sat-0042/pdf")).body);
        QVERIFY(!text.isEmpty());
        for (const QString &line :
            { QStringLiteral("Yarnelit Örnek Ticaret Ltd. Şti."),
                QStringLiteral("Fatura FTR/2026/0042"), QStringLiteral("Belge tarihi:  28.02.2026"),
                QStringLiteral("Vade tarihi:  30.03.2026"),
                QStringLiteral("Kaynak satış:  SAT/2026/0041"),
                QStringLiteral("Birim fiyat  Tutar  İskonto  Net tutar  KDV  KDV  Toplam"),
                QStringLiteral(
                    "1  Mutfak dolabı modülü 80 cm  MD-080  3  Adet  4.500,00 TRY  13.500,00 TRY  "
                    "-675,00 TRY (%5)  12.825,00 TRY  %20  2.565,00 TRY  15.390,00 TRY"),
                QStringLiteral("Genel toplam (KDV dahil):  18.432,50 TRY") })
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
    }

    // What the one who receives a document reads, in another reader than
    // the server's: a purchase order says nothing of payment terms it was
    // never given (no review of ours); an invoice draft whose e-Arşiv was
    // sent says under its number that it is a draft, not the e-document.
    void sentDocumentsReadAsTheirReceiverReadsThem()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        // No payment terms are sent, so the document has nothing to say about them. The total is
        // 20 × 44.6329 = 892.658, rounded to 892.66, and 178.53 tax, together 1071.19.
        const QJsonObject order = saved(calls, QStringLiteral("/api/v1/documents/forms"),
            { { "kind", "PURCHASE_ORDER" }, { "supplier_id", "sup-ege-cam" },
                { "warehouse_id", "wh-merkez" }, { "reference", "SP-7" },
                { "lines", QJsonArray { productLine("prd-vc100", "20", "44.6329") } } });
        QVERIFY2(order.contains(QLatin1String("id")), QJsonDocument(order).toJson().constData());
        const QString orderText
            = otherReader(calls
                              .get(QStringLiteral("/api/v1/documents/forms/%1/pdf")
                                       .arg(order.value(QLatin1String("id")).toString()))
                              .body);
        for (const QString &line : { QStringLiteral("Alış siparişi"),
                 QStringLiteral("Tedarikçi:  Ege Cam ve Alüminyum San. A.Ş."),
                 QStringLiteral("Referans:  SP-7"),
                 QStringLiteral("Genel toplam (KDV dahil):  1.071,19 TRY") })
            QVERIFY2(
                orderText.contains(line), qPrintable(line + QStringLiteral("\n---\n") + orderText));
        // The second text is the stem of the Turkish words for reviewing, so it catches them in
        // whatever form they might appear.
        for (const QString &gone : { QStringLiteral("Ödeme"), QStringLiteral("incelen") })
            QVERIFY2(!orderText.contains(gone),
                qPrintable(gone + QStringLiteral("\n---\n") + orderText));

        // The steps build on one another: the sale is saved, an invoice is made from it, an
        // e-document is prepared for the invoice, and that is sent. Only then is the PDF read, as
        // the draft mark has to stay even after the sending.
        const QJsonObject sale = saved(calls, QStringLiteral("/api/v1/sales"),
            { { "kind", "SALE" }, { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
                { "allow_negative_stock", true },
                { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                { "lines", QJsonArray { productLine("prd-priz-ak", "1", "79.9") } } });
        const Answer invoice = calls.send("POST",
            QStringLiteral("/api/v1/sales/%1/invoice")
                .arg(sale.value(QLatin1String("id")).toString()),
            { { "idempotency_key", QUuid::createUuid().toString(QUuid::WithoutBraces) } });
        QCOMPARE(invoice.status, 201);
        const QString invoiceId = invoice.object.value(QLatin1String("id")).toString();
        const QString number = invoice.object.value(QLatin1String("document_no")).toString();
        const Answer prepared
            = calls.send("POST", QStringLiteral("/api/v1/sales/%1/e-document").arg(invoiceId),
                { { "kind", "EARSIV" }, { "receiver_alias", QJsonValue::Null } });
        QCOMPARE(prepared.status, 201);
        // The sending is confirmed but the live use is not, and the server accepts that with 200.
        QCOMPARE(calls
                     .send("POST",
                         QStringLiteral("/api/v1/e-documents/%1/send")
                             .arg(prepared.object.value(QLatin1String("id")).toString()),
                         { { "confirm_send", true }, { "confirm_live", false } })
                     .status,
            200);
        const QString invoiceText
            = otherReader(calls.get(QStringLiteral("/api/v1/sales/%1/pdf").arg(invoiceId)).body);
        QVERIFY2(invoiceText.contains(QStringLiteral("Fatura %1 · TASLAK").arg(number)),
            qPrintable(invoiceText));
        QVERIFY2(invoiceText.contains(QStringLiteral("Fatura taslağıdır; resmî e-belge değildir.")),
            qPrintable(invoiceText));
    }

    // One issuer: the company settings' name on the profile, on every
    // fixture document and quote, and on a new document; a changed name
    // is on the documents made after the change.
    void documentsNameTheCompanyOfTheSettings()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QJsonObject settings = calls.get(QStringLiteral("/api/v1/company/settings")).object;
        const QString name = settings.value(QLatin1String("profile"))
                                 .toObject()
                                 .value(QLatin1String("legal_name"))
                                 .toString();
        QCOMPARE(name, QStringLiteral("Yarnelit Örnek Ticaret Ltd. Şti."));
        QCOMPARE(calls.get(QStringLiteral("/api/v1/company/profile"))
                     .object.value(QLatin1String("legal_name"))
                     .toString(),
            name);
        // The count guards the loop: with an empty list no check inside would run and the test
        // would pass without having looked at a document.
        int read = 0;
        for (const QJsonValue &row : rowsOf(calls, QStringLiteral("/api/v1/documents"))) {
            const QString family = row.toObject().value(QLatin1String("family")).toString();
            const QString id = row.toObject().value(QLatin1String("id")).toString();
            const QJsonObject document
                = calls.get(QStringLiteral("/api/v1/documents/%1/%2").arg(family, id)).object;
            // Quotes carry the issuer in a field of their own, while the other documents keep it
            // in the snapshot of the company. The printed page is checked as well, as it could
            // name someone else than the record does.
            const QString issuer = family == QLatin1String("quotes")
                ? document.value(QLatin1String("issuer_name")).toString()
                : document.value(QLatin1String("snapshot"))
                      .toObject()
                      .value(QLatin1String("company"))
                      .toObject()
                      .value(QLatin1String("legal_name"))
                      .toString();
            QVERIFY2(issuer == name,
                qPrintable(family + QLatin1Char('/') + id + QStringLiteral(": ") + issuer));
            const QString printed = DevPdf::textOf(
                calls.get(QStringLiteral("/api/v1/documents/%1/%2/pdf").arg(family, id)).body);
            QVERIFY2(printed.startsWith(name), qPrintable(family + QLatin1Char('/') + id));
            ++read;
        }
        QVERIFY(read >= 10);

        // The settings page sends its forms' fields and nothing else.
        QJsonObject profile;
        // The form is rebuilt field by field from the settings that were read, so only the name
        // changes. Texts and yes-or-no fields are copied apart, because toString() on a boolean
        // would give an empty text.
        const QJsonObject shown = settings.value(QLatin1String("profile")).toObject();
        for (const char *key : { "tax_number", "tax_office", "address", "city", "district",
                 "postal_code", "country", "phone", "email", "website" })
            profile.insert(QLatin1String(key), shown.value(QLatin1String(key)).toString());
        profile.insert(QStringLiteral("legal_name"), QStringLiteral("Yarnelit Deneme A.Ş."));
        profile.insert(QStringLiteral("is_demo"), shown.value(QLatin1String("is_demo")).toBool());
        QJsonObject integration;
        const QJsonObject held = settings.value(QLatin1String("integration")).toObject();
        for (const char *key : { "provider", "environment", "invoice_prefix", "sender_alias" })
            integration.insert(QLatin1String(key), held.value(QLatin1String(key)).toString());
        for (const char *key : { "efatura_enabled", "earsiv_enabled" })
            integration.insert(QLatin1String(key), held.value(QLatin1String(key)).toBool());
        // The revision read at the start is sent back with the change. The credentials are neither
        // sent nor cleared.
        const QJsonObject changed { { "expected_revision", settings.value("revision") },
            { "profile", profile }, { "integration", integration },
            { "clear_credentials", false } };
        QCOMPARE(
            calls.send("PUT", QStringLiteral("/api/v1/company/settings"), changed).status, 200);
        QCOMPARE(calls.get(QStringLiteral("/api/v1/company/profile"))
                     .object.value(QLatin1String("legal_name"))
                     .toString(),
            QStringLiteral("Yarnelit Deneme A.Ş."));
        // The sale is made after the change, so both its snapshot and its printed page must carry
        // the new name.
        const QJsonObject sale = saved(calls, QStringLiteral("/api/v1/sales"),
            { { "kind", "SALE" }, { "customer_id", "cus-anadolu" }, { "warehouse_id", "wh-merkez" },
                { "allow_negative_stock", true },
                { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } },
                { "lines", QJsonArray { productLine("prd-priz-ak", "1", "79.9") } } });
        QCOMPARE(sale.value(QLatin1String("snapshot"))
                     .toObject()
                     .value(QLatin1String("company"))
                     .toObject()
                     .value(QLatin1String("legal_name"))
                     .toString(),
            QStringLiteral("Yarnelit Deneme A.Ş."));
        QVERIFY(DevPdf::textOf(calls
                                   .get(QStringLiteral("/api/v1/sales/%1/pdf")
                                            .arg(sale.value(QLatin1String("id")).toString()))
                                   .body)
                    .startsWith(QStringLiteral("Yarnelit Deneme A.Ş.")));
    }

    // Two variants of one new code in a workbook open one product card,
    // which both rows' entries name.
    void variantsOfOneCodeOpenOneCard()
    {
        auto run = start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const int products = rowsOf(calls, QStringLiteral("/api/v1/products")).size();
        // Both rows have the same code and differ in name and price, as two finishes of one lock
        // do.
        const QByteArray workbook = DevSampleFiles::supplierWorkbook({
            { "Tedarikçi", "Ürün kodu", "Ürün adı", "Fiyat", "Döviz" },
            { "Anadolu Elektrik Toptan A.Ş.", "KL-68", "Silindir kilit 68 mm nikel", "12.40",
                "USD" },
            { "Anadolu Elektrik Toptan A.Ş.", "KL-68", "Silindir kilit 68 mm pirinç", "13.10",
                "USD" },
        });
        const QJsonObject plan
            = previewWorkbook(calls, workbook, QStringLiteral("kilit.xlsx")).object;
        const QJsonArray rows = plan.value(QLatin1String("items")).toArray();
        // Both rows are marked, not only the second. Since the code cannot tell them apart, each
        // record key adds the row of the sheet to it: rows 2 and 3, after the headings.
        QCOMPARE(column(rows, "duplicate_code"), QStringList({ "true", "true" }));
        QCOMPARE(column(rows, "source_record_key"), QStringList({ "KL-68#2", "KL-68#3" }));
        QCOMPARE(applyPlan(calls, QStringLiteral("imports/xlsx"), plan).status, 200);
        const QJsonArray after = rowsOf(calls, QStringLiteral("/api/v1/products"));
        // One card for two rows: the first row to need the code opens it and the other must be
        // linked to the same one.
        QCOMPARE(after.size(), products + 1);
        const QString card = withId(after, QStringLiteral("sku"), QStringLiteral("KL-68"))
                                 .value(QLatin1String("id"))
                                 .toString();
        // The catalog is found by the name of the file, which only this workbook has.
        const QJsonObject catalog = withId(rowsOf(calls, QStringLiteral("/api/v1/catalogs")),
            QStringLiteral("filename"), QStringLiteral("kilit.xlsx"));
        const QJsonArray entries = rowsOf(calls,
            QStringLiteral("/api/v1/catalogs/%1/entries")
                .arg(catalog.value(QLatin1String("id")).toString()));
        QCOMPARE(column(entries, "product_id"), QStringList({ card, card }));
    }
};

// The macro writes the main function and creates the application object before the tests run.
// Drawing text with QPainter and loading a font need a GUI application to exist. The moc file is
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestDevServerFiles)
#include "tst_devserverfiles.moc"
