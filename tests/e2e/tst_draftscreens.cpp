#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevDecimal.h"
#include "DevServer.h"
#include "DocumentsController.h"
#include "FitCheck.h"
#include "PurchaseController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

// Drafts on the quotes, purchases, sales and document pages, in a real
// window against the development server, driven with the controls a person
// uses: every control that would replace a draft holding edits asks first and
// keeps the draft when told to, a foreign-currency document shows each figure
// under the currency it is in (the calculation answered as a converting
// server answers it) and takes the pricing calculator's price in its own
// currency, and a quote line changed to another product while the
// old product's own name cannot be read keeps nothing of that name unasked.
// The pictures are written to test-artifacts/drafts/.
class TestDraftScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestDraftScreens()
        : WalkSupport::WindowFixture("drafts")
    {
    }

private:
    // How the read of a product's own record (the product list searched
    // with its key, `m_nameKey`) is answered: "" as the server answers,
    // "fail" with a 500, "stall" never, "retype" with its name as a number,
    // as a proxy that retypes values would.
    QString m_nameRead;
    QString m_nameKey = QString::fromLatin1(kSocketKey);
    // How many times that record was asked for.
    int m_socketReads = 0;
    // The currency the price example's answer states it is in, at a rate of
    // 50 ("" for none: TRY, as the development server answers).
    QString m_exampleCurrency;
    // The read of TKL-2026-0042's first revision fails with a server error.
    bool m_revisionFails = false;

    static constexpr const char *kSocketKey = "yarnelit:product:prd-priz-ak";

    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    static QString text(const QJsonObject &object, const char *key)
    {
        return object.value(QLatin1String(key)).toString();
    }

    // `value` × `rate`, with `decimals` places.
    static QString times(const QString &value, DevDecimal::Value rate, int decimals)
    {
        return DevDecimal::format(DevDecimal::multiply(DevDecimal::parse(value), rate), decimals);
    }

    // The calculation of a foreign-currency document as a converting server
    // answers it. The development server priced the lines as sent, so its
    // figures are the document currency's: they become the currency
    // snapshot's "original_lines" and "original_totals", and the lines and
    // totals are turned into TRY at the document's rate.
    static QJsonObject converted(const QJsonObject &answer, const QJsonObject &fx)
    {
        const DevDecimal::Value rate = DevDecimal::parse(text(fx, "rate"));
        QJsonObject result = answer;
        QJsonArray originals;
        QJsonArray lines;
        int position = 0;
        for (const QJsonValue &value : answer.value(QStringLiteral("lines")).toArray()) {
            QJsonObject line = value.toObject();
            const DevDecimal::Value net = DevDecimal::parse(text(line, "line_subtotal"))
                - DevDecimal::parse(text(line, "line_discount"));
            originals.append(QJsonObject { { QStringLiteral("position"), ++position },
                { QStringLiteral("quantity"), line.value(QStringLiteral("quantity")) },
                { QStringLiteral("unit_price_net"), line.value(QStringLiteral("unit_price_net")) },
                { QStringLiteral("discount_total"), line.value(QStringLiteral("line_discount")) },
                { QStringLiteral("net_total"), DevDecimal::format(net, 2) },
                { QStringLiteral("tax_total"), line.value(QStringLiteral("line_tax")) },
                { QStringLiteral("grand_total"), line.value(QStringLiteral("grand_total")) } });
            line.insert(
                QStringLiteral("unit_price_net"), times(text(line, "unit_price_net"), rate, 4));
            for (const char *key : { "line_subtotal", "line_discount", "line_tax", "grand_total" })
                line.insert(QLatin1String(key), times(text(line, key), rate, 2));
            lines.append(line);
        }
        QJsonObject totals;
        for (const char *key : { "subtotal", "discount_total", "tax_total", "grand_total" }) {
            totals.insert(QLatin1String(key), answer.value(QLatin1String(key)));
            result.insert(QLatin1String(key), times(text(answer, key), rate, 2));
        }
        QJsonObject snapshot = fx;
        snapshot.insert(QStringLiteral("original_lines"), originals);
        snapshot.insert(QStringLiteral("original_totals"), totals);
        result.insert(QStringLiteral("lines"), lines);
        result.insert(QStringLiteral("fx_snapshot"), snapshot);
        return result;
    }

    FakeResponse answered(const FakeRequest &request, const FakeResponse &answer)
    {
        if (m_revisionFails && request.method == "GET"
            && request.path == QLatin1String("/api/v1/quotes/tkl-0042")
            && request.queryValue(QStringLiteral("revision")) == QLatin1String("1"))
            return FakeResponse::error(500, QStringLiteral("Sunucu hatası (deneme)."));
        if (request.method == "GET" && request.path == QLatin1String("/api/v1/products")
            && request.queryValue(QStringLiteral("search")) == m_nameKey) {
            ++m_socketReads;
            if (m_nameRead == QLatin1String("fail"))
                return FakeResponse::error(500, QStringLiteral("Sunucu hatası (deneme)."));
            if (m_nameRead == QLatin1String("stall"))
                return FakeResponse(answer).held();
            if (m_nameRead == QLatin1String("retype")) {
                QJsonObject list = QJsonDocument::fromJson(answer.body).object();
                QJsonArray items = list.value(QStringLiteral("items")).toArray();
                for (qsizetype i = 0; i < items.size(); ++i) {
                    QJsonObject record = items.at(i).toObject();
                    record.insert(QStringLiteral("name"), 12345);
                    items.replace(i, record);
                }
                list.insert(QStringLiteral("items"), items);
                return FakeResponse::json(list, answer.status);
            }
        }
        if (request.path == QLatin1String("/api/v1/catalogs/prices/example") && answer.status == 200
            && !m_exampleCurrency.isEmpty()) {
            QJsonObject example = QJsonDocument::fromJson(answer.body).object();
            example.insert(QStringLiteral("fx"),
                QJsonObject { { QStringLiteral("currency"), m_exampleCurrency },
                    { QStringLiteral("rate"), QStringLiteral("50") } });
            return FakeResponse::json(example, answer.status);
        }
        const bool calculation = request.path == QLatin1String("/api/v1/sales/calculate")
            || request.path == QLatin1String("/api/v1/purchase-receipts/calculate");
        const QJsonObject fx = request.json().toObject().value(QStringLiteral("fx")).toObject();
        if (!calculation || answer.status != 200 || text(fx, "currency").isEmpty())
            return answer;
        const QJsonObject calculated = QJsonDocument::fromJson(answer.body).object();
        // A server that converts by itself is taken as it answers.
        if (calculated.value(QStringLiteral("fx_snapshot"))
                .toObject()
                .contains(QStringLiteral("original_lines")))
            return answer;
        return FakeResponse::json(converted(calculated, fx), answer.status);
    }

    // The shown question about unsaved input, answered: "Taslağı bırak" when
    // `discard`, else "Düzenlemeye dön". False when no such question shows.
    bool answerDiscard(bool discard) const
    {
        if (!waitShown(QStringLiteral("discardQuestion")))
            return false;
        const QString title
            = WalkSupport::shownText(*m_client, QStringLiteral("discardDialogTitle"));
        if (title != QStringLiteral("Kaydedilmemiş bilgiler")) {
            qWarning("the question reads %s", qPrintable(title));
            return false;
        }
        return press(discard ? QStringLiteral("discardConfirmButton")
                             : QStringLiteral("discardBackButton"))
            && QTest::qWaitFor([this] { return !shown(QStringLiteral("discardQuestion")); });
    }

    // The value texts of the cells of the first row of the lines view `name`,
    // and the captions above them.
    QStringList cells(const QString &name, const char *part = "documentLineValue") const
    {
        QStringList texts;
        QQuickItem *row = m_client->shownItem(QStringLiteral("documentLine0"), waitShown(name));
        for (int cell = 0; row && cell < 4; ++cell) {
            QQuickItem *column
                = m_client->shownItem(QStringLiteral("documentLineCell%1").arg(cell), row);
            if (!column)
                continue;
            if (qstrcmp(part, "documentLineValue") == 0) {
                texts.append(WalkSupport::shownText(*m_client, QLatin1String(part), column));
            } else {
                const QList<QQuickItem *> parts = column->childItems();
                texts.append(
                    parts.isEmpty() ? QString() : parts.constFirst()->property("text").toString());
            }
        }
        return texts;
    }

    // The texts of the shown item `name` and of everything below it.
    QString textsOf(const QString &name) const
    {
        QStringList texts;
        if (QQuickItem *root = shown(name)) {
            for (QQuickItem *part : ClientWindow::itemsBelow(root)) {
                if (part->isVisible() && part->inherits("QQuickText"))
                    texts.append(part->property("text").toString());
            }
        }
        return texts.join(QLatin1Char('|'));
    }

    void reveal(const QString &name) const
    {
        if (QQuickItem *target = item(name)) {
            WalkSupport::scrollToTop(target);
            m_client->settle();
        }
    }

    // The quotes section with TKL-2026-0042 (revision 2) open from its row,
    // and a few words typed into its title.
    QQuickItem *openQuoteWithEdits()
    {
        QQuickItem *quotes = openQuoteRow();
        if (!quotes
            || !fill(QStringLiteral("quoteTitle"),
                QStringLiteral("Mutfak dolabı ve montaj, ek kapaklar")))
            return nullptr;
        return backend()->commerce()->dirty() ? quotes : nullptr;
    }

    // The quotes section with the quote `id` open from its row in the list.
    QQuickItem *openQuote(const QString &id)
    {
        show(8);
        QQuickItem *commerce = m_client->page(8);
        if (!WalkSupport::commerceSectionShown(*m_client, commerce, 1))
            return nullptr;
        CommerceController *controller = backend()->commerce();
        if (!idle(controller))
            return nullptr;
        const QVariantList rows = controller->quotes();
        int index = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")).toString() == id)
                index = i;
        }
        if (index < 0) {
            qWarning("%s is not listed", qPrintable(id));
            return nullptr;
        }
        QQuickItem *quotes = item(QStringLiteral("quotesPage"));
        if (!press(QStringLiteral("quoteTableOpen%1").arg(index)) || !idle(controller)
            || !TestSupport::waitUntil([quotes] { return quotes->property("editing").toBool(); }))
            return nullptr;
        return quotes;
    }

    // The quotes section with TKL-2026-0042 (revision 2) open from its row.
    QQuickItem *openQuoteRow()
    {
        QQuickItem *quotes = openQuote(QStringLiteral("tkl-0042"));
        if (!quotes
            || backend()->commerce()->quote().value(QStringLiteral("revision")).toInt() != 2)
            return nullptr;
        return quotes;
    }

    // The open quote line editor's product changed to the cable duct by its
    // code, as a person types it and presses Return; waits for the duct's
    // prices.
    bool changeLineToDuct()
    {
        if (!fill(QStringLiteral("quoteLineCode"), QStringLiteral("BGL-KNL-4016")))
            return false;
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        const bool changed = TestSupport::waitUntil([this] {
            return item(QStringLiteral("quoteProduct"))->property("currentValue").toString()
                == QLatin1String("prd-kanal-40")
                && backend()->catalogs()->property("prices").toMap().value("product_id").toString()
                == QLatin1String("prd-kanal-40");
        });
        m_client->settle();
        return changed;
    }

    // The open line editor's line added: the quote's first line is the cable
    // duct's, under the duct's own name.
    void verifyDuctLineAdded()
    {
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_VERIFY(closed("quoteLineEditorDialog"));
        const QVariantMap line = backend()->commerce()->lines().constFirst().toMap();
        QCOMPARE(
            line.value(QStringLiteral("product_id")).toString(), QStringLiteral("prd-kanal-40"));
        QCOMPARE(line.value(QStringLiteral("description")).toString(),
            QStringLiteral("Kablo kanalı 40x16 mm"));
    }

    // The document centre's list, whatever the page showed before.
    bool showDocumentList()
    {
        show(18);
        QQuickItem *documents = m_client->page(18);
        if (documents->property("mode").toString() != QLatin1String("list")
            && !press(QStringLiteral("documentListButton")))
            return false;
        return TestSupport::waitUntil([documents] {
            return documents->property("mode").toString() == QLatin1String("list");
        }) && WalkSupport::listShown(backend()->documents());
    }

    // Back to the list of sales, the draft let go.
    void leaveSale()
    {
        closePopups();
        show(12);
        QQuickItem *sales = m_client->page(12);
        if (sales->property("step").toInt() == 0)
            return;
        const bool edited = sales->property("dirty").toBool();
        QVERIFY(press(QStringLiteral("saleBackButton")));
        if (edited)
            QVERIFY(answerDiscard(true));
        QTRY_COMPARE(sales->property("step").toInt(), 0);
        QVERIFY(idle(backend()->business()));
    }

    // Back to the quote list, the draft let go.
    void leaveQuote()
    {
        closePopups();
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 1);
        QQuickItem *quotes = item(QStringLiteral("quotesPage"));
        if (!quotes->property("editing").toBool())
            return;
        const bool edited = backend()->commerce()->dirty();
        QVERIFY(press(QStringLiteral("showQuoteListButton")));
        if (edited)
            QVERIFY(answerDiscard(true));
        QTRY_VERIFY(!quotes->property("editing").toBool());
        QVERIFY(idle(backend()->commerce()));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                return answered(request, answer);
            });
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanupTestCase()
    {
        m_server.server().setAnswerFilter({});
        m_client.reset();
    }

    // Every control of the quotes page that would replace the open quote,
    // pressed while its title holds typed words: the question comes, and
    // "Düzenlemeye dön" keeps the quote, its words and the revision the
    // selector shows. The revision selector let go opens the older revision.
    void quoteControlsAsk_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("revision selector") << QStringLiteral("revision");
        QTest::newRow("Teklif listesi") << QStringLiteral("showQuoteListButton");
        QTest::newRow("Yeni teklif") << QStringLiteral("newQuoteButton");
        QTest::newRow("the document centre's quote") << QStringLiteral("createDocumentQUOTE");
    }
    void quoteControlsAsk()
    {
        QFETCH(QString, control);
        QQuickItem *quotes = openQuoteWithEdits();
        QVERIFY(quotes);
        CommerceController *controller = backend()->commerce();
        const int reads
            = m_server.server().requestCount("GET", QStringLiteral("/api/v1/quotes/tkl-0042"));
        if (control == QLatin1String("revision")) {
            QVERIFY(pick(QStringLiteral("quoteRevisionSelect"), QStringLiteral("1")));
        } else if (control.startsWith(QLatin1String("createDocument"))) {
            QVERIFY(showDocumentList());
            QVERIFY(press(QStringLiteral("newAccountingDocument")));
            QVERIFY(press(control));
        } else {
            QVERIFY(press(control));
        }
        QVERIFY(waitShown(QStringLiteral("discardQuestion")));
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("discardQuestion")),
            QStringLiteral("Teklifte kaydedilmemiş değişiklikler var. Taslağı bırakırsanız bu "
                           "değişiklikler kaybolur."));
        if (control == QLatin1String("revision"))
            shot(QStringLiteral("quote-revision-question.png"));
        QVERIFY(answerDiscard(false));
        m_client->settle();
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 8);
        QVERIFY(quotes->property("editing").toBool());
        QCOMPARE(m_server.server().requestCount("GET", QStringLiteral("/api/v1/quotes/tkl-0042")),
            reads);
        QCOMPARE(controller->quote().value(QStringLiteral("revision")).toInt(), 2);
        verifyText(
            QStringLiteral("quoteTitle"), QStringLiteral("Mutfak dolabı ve montaj, ek kapaklar"));
        QVERIFY(controller->dirty());
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("quoteHead")),
            QStringLiteral("TKL-2026-0042 / Sürüm 2 / SENT"));
        QCOMPARE(
            waitShown(QStringLiteral("quoteRevisionSelect"))->property("displayText").toString(),
            QStringLiteral("2"));
        if (control == QLatin1String("revision")) {
            shot(QStringLiteral("quote-revision-kept.png"));
            QVERIFY(pick(QStringLiteral("quoteRevisionSelect"), QStringLiteral("1")));
            QVERIFY(answerDiscard(true));
            QVERIFY(idle(controller));
            QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("quoteHead")),
                QStringLiteral("TKL-2026-0042 / Sürüm 1 / SENT / ARŞİV"));
            QCOMPARE(
                item(QStringLiteral("quoteRevisionSelect"))->property("displayText").toString(),
                QStringLiteral("1"));
            QVERIFY(!controller->dirty());
            shot(QStringLiteral("quote-revision-1.png"));
        }
        leaveQuote();
    }

    // A revision whose read fails leaves the quote on the revision shown, in
    // the editor with the selector on it; the page says which revision could
    // not be read and offers to read it again, which then opens it.
    void failedRevisionOpenStays()
    {
        QQuickItem *quotes = openQuoteRow();
        QVERIFY(quotes);
        CommerceController *controller = backend()->commerce();
        m_revisionFails = true;
        QVERIFY(pick(QStringLiteral("quoteRevisionSelect"), QStringLiteral("1")));
        QTRY_VERIFY(controller->failed() && !controller->busy());
        m_client->settle();
        shot(QStringLiteral("quote-revision-failed.png"));
        QVERIFY(quotes->property("editing").toBool());
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("quoteHead")),
            QStringLiteral("TKL-2026-0042 / Sürüm 2 / SENT"));
        QCOMPARE(
            waitShown(QStringLiteral("quoteRevisionSelect"))->property("displayText").toString(),
            QStringLiteral("2"));
        verifyText(QStringLiteral("quoteTitle"),
            controller->quote().value(QStringLiteral("title")).toString());
        const QString said = banner("commerceMessage");
        QVERIFY2(said.startsWith(
                     QStringLiteral("Teklifin 1. sürümü okunamadı; ekranda 2. sürüm duruyor.")),
            qPrintable(said));
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("quoteRevisionReadAgain")),
            QStringLiteral("1. sürümü yeniden oku"));
        // In the window's least size the button shows whole where it stands.
        QVERIFY(m_client->resize(360, 480));
        reveal(QStringLiteral("quoteRevisionReadAgain"));
        QVERIFY(WalkSupport::inView(item(QStringLiteral("quoteRevisionReadAgain"))));
        shot(QStringLiteral("quote-revision-failed-narrow.png"));
        QVERIFY(m_client->resize(1280, 900));

        m_revisionFails = false;
        QVERIFY(press(QStringLiteral("quoteRevisionReadAgain")));
        QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("quoteHead")),
            QStringLiteral("TKL-2026-0042 / Sürüm 1 / SENT / ARŞİV"));
        QVERIFY(idle(controller));
        QVERIFY(!controller->failed());
        QCOMPARE(item(QStringLiteral("quoteRevisionSelect"))->property("displayText").toString(),
            QStringLiteral("1"));
        QVERIFY(!shown(QStringLiteral("quoteRevisionReadAgain")));
        QVERIFY2(!banner("commerceMessage").contains(QStringLiteral("okunamadı")),
            qPrintable(banner("commerceMessage")));
        shot(QStringLiteral("quote-revision-read-again.png"));
        leaveQuote();
    }

    // The controls of the purchases page that would replace a draft whose
    // supplier and document number are chosen: each asks, and "Düzenlemeye
    // dön" keeps the draft.
    void purchaseControlsAsk_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("Alış geçmişi") << QStringLiteral("purchaseHistoryButton");
        QTest::newRow("Yeni satın alma") << QStringLiteral("newPurchaseButton");
        QTest::newRow("the document centre's purchase receipt")
            << QStringLiteral("createDocumentPURCHASE_RECEIPT");
    }
    void purchaseControlsAsk()
    {
        QFETCH(QString, control);
        show(8);
        QQuickItem *commerce = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, commerce, 3));
        QQuickItem *purchases = item(QStringLiteral("purchasesPage"));
        QVERIFY(press(QStringLiteral("newPurchaseButton")));
        QTRY_VERIFY(purchases->property("editing").toBool());
        QVERIFY(choose(QStringLiteral("purchaseSupplier"),
            { { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } }));
        QVERIFY(fill(QStringLiteral("purchaseReference"), QStringLiteral("AE2026-1201")));
        QVERIFY(purchases->property("dirty").toBool());
        if (control.startsWith(QLatin1String("createDocument"))) {
            QVERIFY(showDocumentList());
            QVERIFY(press(QStringLiteral("newAccountingDocument")));
        }
        QVERIFY(press(control));
        QVERIFY(answerDiscard(false));
        m_client->settle();
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 8);
        QVERIFY(purchases->property("editing").toBool());
        verifyText(QStringLiteral("purchaseReference"), QStringLiteral("AE2026-1201"));
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("purchaseHeading")),
            QStringLiteral("ALIŞ TESLİMİ / TRY"));
        QVERIFY(press(QStringLiteral("purchaseHistoryButton")));
        QVERIFY(answerDiscard(true));
        QTRY_VERIFY(!purchases->property("editing").toBool());
        QVERIFY(idle(backend()->purchases()));
    }

    // The controls that would replace a quick sale whose customer is chosen:
    // the page's "Vazgeç" and the document centre's way to an invoice on the
    // sales page. Each asks; "Düzenlemeye dön" keeps the sale.
    void saleControlsAsk_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("Vazgeç") << QStringLiteral("saleBackButton");
        QTest::newRow("the document centre's invoice") << QStringLiteral("accountingEDocument");
    }
    void saleControlsAsk()
    {
        QFETCH(QString, control);
        show(12);
        QQuickItem *sales = m_client->page(12);
        BusinessController *business = backend()->business();
        QVERIFY(idle(business));
        QVERIFY(press(QStringLiteral("newSaleButton")));
        QTRY_COMPARE(sales->property("step").toInt(), 1);
        QVERIFY(choose(QStringLiteral("saleCustomerPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
        QVERIFY(sales->property("dirty").toBool());
        if (control == QLatin1String("accountingEDocument")) {
            QVERIFY(showDocumentList());
            DocumentsController *documents = backend()->documents();
            const QVariantList rows = documents->listing().value(QStringLiteral("items")).toList();
            int index = -1;
            for (int i = 0; i < rows.size(); ++i) {
                if (rows.at(i).toMap().value(QStringLiteral("id")).toString()
                    == QLatin1String("sat-0042"))
                    index = i;
            }
            QVERIFY(index >= 0);
            QVERIFY(press(QStringLiteral("accountingDocumentsTableOpen%1").arg(index)));
            QVERIFY(idle(documents));
        }
        QVERIFY(press(control));
        QVERIFY(answerDiscard(false));
        show(12);
        QCOMPARE(sales->property("step").toInt(), 1);
        QCOMPARE(sales->property("customer").toMap().value(QStringLiteral("id")).toString(),
            QStringLiteral("cus-anadolu"));
        QVERIFY(press(QStringLiteral("saleBackButton")));
        QVERIFY(answerDiscard(true));
        QTRY_COMPARE(sales->property("step").toInt(), 0);
        QVERIFY(idle(business));
    }

    // The document centre's invoice with a customer chosen: the wizard's
    // cancel, its only way out of the draft on the page, asks; "Düzenlemeye
    // dön" keeps the draft.
    void documentDraftAsks()
    {
        QVERIFY(showDocumentList());
        QQuickItem *documents = m_client->page(18);
        QVERIFY(press(QStringLiteral("newAccountingDocument")));
        QVERIFY(press(QStringLiteral("createDocumentINVOICE")));
        QTRY_COMPARE(documents->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(choose(QStringLiteral("documentPartyPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
        QVERIFY(documents->property("dirty").toBool());
        QVERIFY(press(QStringLiteral("accountingCancelWizard")));
        QVERIFY(answerDiscard(false));
        QCOMPARE(documents->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(documents->property("dirty").toBool());
        QVERIFY(press(QStringLiteral("accountingCancelWizard")));
        QVERIFY(answerDiscard(true));
        QTRY_COMPARE(documents->property("mode").toString(), QStringLiteral("list"));
        QVERIFY(idle(backend()->documents()));
    }

    // A quick sale in USD: a 10 USD cable line calculated by a converting
    // server. The draft row shows its own price and total in USD (from the
    // currency snapshot's lines), the calculated lines below their TRY
    // figures under TRY; no TRY figure stands under USD.
    void usdSaleFigures()
    {
        show(12);
        QQuickItem *sales = m_client->page(12);
        BusinessController *business = backend()->business();
        QVERIFY(idle(business));
        QVERIFY(press(QStringLiteral("newSaleButton")));
        QTRY_COMPARE(sales->property("step").toInt(), 1);
        QVERIFY(choose(QStringLiteral("saleCustomerPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
        // Its box, as a person ticks it.
        QVERIFY(tick(QStringLiteral("saleMoreDetails")));
        QVERIFY(pick(QStringLiteral("saleFxCurrency"), QStringLiteral("USD · Dolar")));
        QVERIFY(fill(QStringLiteral("saleFxRate"), QStringLiteral("35.7058")));
        QVERIFY(press(QStringLiteral("openSaleLineEditor")));
        QVERIFY(
            choose(QStringLiteral("saleProductPicker"), product(QStringLiteral("prd-nym-3x25"))));
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            QStringLiteral("prd-nym-3x25"));
        QVERIFY(fill(QStringLiteral("saleQuantity"), QStringLiteral("1")));
        QVERIFY(fill(QStringLiteral("salePrice"), QStringLiteral("10")));
        QVERIFY(press(QStringLiteral("addSaleLineButton")));
        QTRY_COMPARE(sales->property("lines").toList().size(), 1);
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("saleNextButton")),
            QStringLiteral("Toplamı hesapla"));
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        QTRY_COMPARE(sales->property("step").toInt(), 3);
        const QVariantMap calculation = business->calculation();
        QCOMPARE(
            calculation.value(QStringLiteral("grand_total")).toString(), QStringLiteral("428.47"));

        reveal(QStringLiteral("saleDraftLines"));
        QCOMPARE(cells(QStringLiteral("saleDraftLines"), "caption").mid(1),
            QStringList({ "BİRİM NET / USD", "İSKONTO / KDV", "SATIR TOPLAMI / USD" }));
        QCOMPARE(cells(QStringLiteral("saleDraftLines")).mid(1),
            QStringList({ "10", "%0 / %20", "12.00" }));
        shot(QStringLiteral("usd-sale-draft.png"));
        reveal(QStringLiteral("saleCalculatedLines"));
        QCOMPARE(cells(QStringLiteral("saleCalculatedLines"), "caption").mid(1),
            QStringList({ "BİRİM NET / TRY", "İSKONTO / KDV", "SATIR TOPLAMI / TRY" }));
        QCOMPARE(cells(QStringLiteral("saleCalculatedLines")).mid(1),
            QStringList({ "357.0580", "%0 / %20", "428.47" }));
        QVERIFY2(textsOf(QStringLiteral("saleFxSummary"))
                     .contains(QStringLiteral("12.00 USD  →  428.47 TRY")),
            qPrintable(textsOf(QStringLiteral("saleFxSummary"))));
        shot(QStringLiteral("usd-sale-calculated.png"));

        QVERIFY(press(QStringLiteral("saleBackButton")));
        QTRY_COMPARE(sales->property("step").toInt(), 2);
        QVERIFY(press(QStringLiteral("saleBackButton")));
        QVERIFY(answerDiscard(true));
        QTRY_COMPARE(sales->property("step").toInt(), 0);
    }

    // A purchase in USD: the heading names the draft's currency; once a
    // converting server has calculated it, the calculated lines stand under
    // TRY and the summary shows the USD total beside the TRY one.
    void usdPurchaseFigures()
    {
        show(8);
        QQuickItem *commerce = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, commerce, 3));
        QQuickItem *purchases = item(QStringLiteral("purchasesPage"));
        PurchaseController *controller = backend()->purchases();
        QVERIFY(press(QStringLiteral("newPurchaseButton")));
        QTRY_VERIFY(purchases->property("editing").toBool());
        QVERIFY(choose(QStringLiteral("purchaseSupplier"),
            { { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } }));
        QVERIFY(choose(QStringLiteral("purchaseWarehouse"),
            { { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        QVERIFY(fill(QStringLiteral("purchaseReference"), QStringLiteral("AE2026-1202")));
        QVERIFY(pick(QStringLiteral("purchaseFxCurrency"), QStringLiteral("USD · Dolar")));
        QVERIFY(fill(QStringLiteral("purchaseFxRate"), QStringLiteral("35.7058")));
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("purchaseHeading")),
            QStringLiteral("ALIŞ TESLİMİ / USD"));
        QVERIFY(press(QStringLiteral("openPurchaseLineEditor")));
        QVERIFY(choose(QStringLiteral("purchaseProduct"), product(QStringLiteral("prd-nym-3x25"))));
        QVERIFY(fill(QStringLiteral("purchaseQuantity"), QStringLiteral("1")));
        QVERIFY(fill(QStringLiteral("purchasePrice"), QStringLiteral("10")));
        QVERIFY(pick(QStringLiteral("purchaseTax"), QStringLiteral("KDV %20")));
        QVERIFY(press(QStringLiteral("addPurchaseLineButton")));
        QTRY_COMPARE(controller->lines().size(), 1);
        reveal(QStringLiteral("purchaseLines"));
        QCOMPARE(cells(QStringLiteral("purchaseLines"), "caption").value(1),
            QStringLiteral("BİRİM NET / USD"));
        QCOMPARE(cells(QStringLiteral("purchaseLines")).value(1), QStringLiteral("10"));
        QVERIFY(press(QStringLiteral("calculatePurchaseButton")));
        QVERIFY(idle(controller));
        QTRY_COMPARE(controller->calculation().value(QStringLiteral("grand_total")).toString(),
            QStringLiteral("428.47"));
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("purchaseHeading")),
            QStringLiteral("ALIŞ TESLİMİ / USD"));
        reveal(QStringLiteral("purchaseLines"));
        QCOMPARE(cells(QStringLiteral("purchaseLines"), "caption").mid(1),
            QStringList({ "BİRİM NET / TRY", "İSKONTO / KDV", "SATIR TOPLAMI / TRY" }));
        QCOMPARE(cells(QStringLiteral("purchaseLines")).mid(1),
            QStringList({ "357.0580", "%0 / %20", "428.47" }));
        QVERIFY2(textsOf(QStringLiteral("purchaseFxSummary"))
                     .contains(QStringLiteral("12.00 USD  →  428.47 TRY")),
            qPrintable(textsOf(QStringLiteral("purchaseFxSummary"))));
        shot(QStringLiteral("usd-purchase-calculated.png"));
        reveal(QStringLiteral("purchaseHeading"));
        shot(QStringLiteral("usd-purchase-heading.png"));
        QVERIFY(press(QStringLiteral("purchaseHistoryButton")));
        QVERIFY(answerDiscard(true));
        QTRY_VERIFY(!purchases->property("editing").toBool());
        QVERIFY(idle(controller));
    }

    // The pricing calculator's card price taken into a line of a
    // foreign-currency sale or quote ("Katalog / iskonto / kâr hesabı" on the
    // line, then "Bu fiyatları kullan"), with a catalog price of 50 and a
    // markup of 50, which the development server prices at 75.0000 TRY net:
    // the figure is converted at the document's rate and shown with both
    // currencies before it is taken, refused while the document has no rate,
    // and taken as it stands when the answer states the document's own
    // currency. The TRY figure never goes into the line as it stands.
    void calculatedPriceTaken_data()
    {
        QTest::addColumn<QString>("document"); // "sale", "tkl-0043" or "new quote"
        QTest::addColumn<QString>("rate"); // typed into the document's currency block
        QTest::addColumn<QString>("stated"); // the currency the answer states
        QTest::addColumn<QString>("card"); // the result card's amount
        QTest::addColumn<QString>("taken"); // the line's price; "" refused
        QTest::addColumn<QString>("heading"); // the banner's heading
        QTest::addColumn<QString>("told"); // what the banner says
        const QString noRate = QStringLiteral(
            "Belgenin %1 kuru girilmedi; 75.0000 TRY fiyat %1 olarak alınamaz. Önce belgenin "
            "kurunu girin ya da TCMB kurunu alın.");
        const auto row = [](const char *tag, const char *document, const char *rate,
                             const char *stated, const QString &card, const char *taken,
                             const char *heading, const QString &told) {
            QTest::newRow(tag) << QString::fromUtf8(document) << QString::fromUtf8(rate)
                               << QString::fromUtf8(stated) << card << QString::fromUtf8(taken)
                               << QString::fromUtf8(heading) << told;
        };
        row("EUR sale at 50", "sale", "50", "", "90,00 TL", "1.5000",
            "Belgeye 1.5000 EUR olarak alınır",
            "Kart fiyatı · KDV hariç: 75.0000 TRY → 1.5000 EUR · 1 EUR = 50 TRY");
        row("EUR sale without its rate", "sale", "", "", "90,00 TL", "", "Fiyat belgeye alınamaz",
            noRate.arg("EUR"));
        row("EUR sale, the answer in EUR", "sale", "50", "EUR", QStringLiteral("90,00 \u20AC"),
            "75.0000", "", "");
        row("USD quote TKL-2026-0043", "tkl-0043", "", "", "90,00 TL", "2.0833",
            "Belgeye 2.0833 USD olarak alınır",
            "Kart fiyatı · KDV hariç: 75.0000 TRY → 2.0833 USD · 1 USD = 36.0000 TRY");
        row("new USD quote without its rate", "new quote", "", "", "90,00 TL", "",
            "Fiyat belgeye alınamaz", noRate.arg("USD"));
    }
    void calculatedPriceTaken()
    {
        QFETCH(QString, document);
        QFETCH(QString, rate);
        QFETCH(QString, stated);
        QFETCH(QString, card);
        QFETCH(QString, taken);
        QFETCH(QString, heading);
        QFETCH(QString, told);
        const bool sale = document == QLatin1String("sale");
        const QString line = sale ? QStringLiteral("sale") : QStringLiteral("quoteLine");
        const char *calculatorName = sale ? "pricingCalculator" : "quoteLinePricingDialog";
        const QString shotTag = QString::fromLatin1(QTest::currentDataTag())
                                    .replace(QLatin1Char(' '), QLatin1Char('-'))
                                    .remove(QLatin1Char(','));
        QQuickItem *sales = m_client->page(12);
        CommerceController *commerce = backend()->commerce();
        leaveSale();
        leaveQuote();

        // The document and its line editor on a product.
        if (sale) {
            show(12);
            QVERIFY(idle(backend()->business()));
            QVERIFY(press(QStringLiteral("newSaleButton")));
            QTRY_COMPARE(sales->property("step").toInt(), 1);
            QVERIFY(choose(QStringLiteral("saleCustomerPicker"),
                { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
            // "Diğer bilgiler" stays ticked from one sale to the next.
            QVERIFY(saleLineInEuro(rate));
        } else {
            show(8);
            QVERIFY(WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 1));
            QQuickItem *quotes = item(QStringLiteral("quotesPage"));
            if (document == QLatin1String("new quote")) {
                QVERIFY(press(QStringLiteral("newQuoteButton")));
                QTRY_VERIFY(quotes->property("editing").toBool());
                QVERIFY(pick(QStringLiteral("quoteFxCurrency"), QStringLiteral("USD · Dolar")));
                QVERIFY(fill(QStringLiteral("quoteFxRate"), rate));
                QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
                QVERIFY(opened("quoteLineEditorDialog"));
                QVERIFY(
                    choose(QStringLiteral("quoteProduct"), product(QStringLiteral("prd-priz-ak"))));
            } else {
                QCOMPARE(openQuote(document), quotes);
                QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("quoteHead")),
                    QStringLiteral("TKL-2026-0043 / Sürüm 1 / SENT"));
                QVERIFY(press(QStringLiteral("quoteLinesEdit0")));
                QVERIFY(opened("quoteLineEditorDialog"));
                // The line is edited in the quote's currency.
                verifyText(QStringLiteral("quoteLinePrice"), QStringLiteral("425.0000"));
            }
        }
        const QString productId = sale || document == QLatin1String("new quote")
            ? QStringLiteral("prd-priz-ak")
            : QStringLiteral("prd-om120");
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            productId);

        // The calculator, as a person fills it in.
        m_exampleCurrency = stated;
        QVERIFY(press(sale ? QStringLiteral("saleLineCalculator")
                           : QStringLiteral("quoteLinePricingCalculator")));
        QVERIFY(opened(calculatorName));
        QVERIFY(fill(QStringLiteral("ladderCatalogPrice"), QStringLiteral("50")));
        QVERIFY(fill(QStringLiteral("ladderMarkup"), QStringLiteral("50")));
        QVERIFY(press(QStringLiteral("ladderCalculate")));
        QVERIFY(waitShown(QStringLiteral("ladderResult")));
        m_exampleCurrency.clear();
        QCOMPARE(backend()->catalogs()->property("example").toMap().value("card_price_net"),
            QVariant(QStringLiteral("75.0000")));
        QVERIFY2(textsOf(QStringLiteral("ladderResult")).contains(card),
            qPrintable(textsOf(QStringLiteral("ladderResult"))));

        // What is told before the price is taken.
        const QString bannerName = taken.isEmpty() ? QStringLiteral("ladderOfferRefused")
                                                   : QStringLiteral("ladderOffer");
        if (told.isEmpty()) {
            QVERIFY(!shown(QStringLiteral("ladderOffer")));
            QVERIFY(!shown(QStringLiteral("ladderOfferRefused")));
        } else {
            QQuickItem *banner = waitShown(bannerName);
            QVERIFY2(banner, "the calculator tells how the price goes into the line");
            QVERIFY(WalkSupport::scrollToTop(banner));
            m_client->settle();
            const QStringList texts = textsOf(bannerName).split(QLatin1Char('|'));
            QVERIFY2(texts.contains(heading) && texts.contains(told), qPrintable(texts.join('\n')));
        }
        shot(QStringLiteral("calculated-%1.png").arg(shotTag));
        QQuickItem *use = waitShown(QStringLiteral("ladderUsePrices"));
        QVERIFY(use);
        QCOMPARE(use->isEnabled(), !taken.isEmpty());

        if (taken.isEmpty()) {
            QVERIFY(press(QStringLiteral("ladderClose")));
            QVERIFY(closed(calculatorName));
            verifyText(line + QStringLiteral("Price"), QString());
        } else {
            QVERIFY(press(QStringLiteral("ladderUsePrices")));
            QVERIFY(closed(calculatorName));
            verifyText(line + QStringLiteral("Price"), taken);
            const QString note
                = WalkSupport::shownText(*m_client, line + QStringLiteral("OfferNote"));
            QCOMPARE(note,
                told.isEmpty() ? QString()
                               : QStringLiteral("Hesaplanan fiyattan çevrildi: ")
                        + told.mid(told.indexOf(QLatin1String(": ")) + 2));
            m_client->settle();
            shot(QStringLiteral("taken-%1.png").arg(shotTag));
            if (sale) {
                QVERIFY(press(QStringLiteral("addSaleLineButton")));
                QTRY_COMPARE(sales->property("lines").toList().size(), 1);
                const QVariantMap input = sales->property("lines")
                                              .toList()
                                              .constFirst()
                                              .toMap()
                                              .value(QStringLiteral("input"))
                                              .toMap();
                QCOMPARE(input.value(QStringLiteral("unit_price_net")).toString(), taken);
            } else {
                QVERIFY(press(QStringLiteral("addQuoteLineButton")));
                QVERIFY(closed("quoteLineEditorDialog"));
                QCOMPARE(commerce->lines()
                             .constFirst()
                             .toMap()
                             .value(QStringLiteral("unit_price_net"))
                             .toString(),
                    taken);
            }
        }

        // Back to the lists, the drafts let go.
        if (sale)
            leaveSale();
        else
            leaveQuote();
    }

    // A quote line of the socket (AKS-PRZ-01, named by the socket's own name)
    // opened again while the socket's record cannot be read, then changed to
    // the cable duct by its code: the dialog says that the old product's own
    // name is unknown and takes no line until it is read or the person
    // decides; the duct's line never goes out under the socket's name.
    void ownNameUnread_data()
    {
        QTest::addColumn<QString>("read");
        QTest::newRow("failed") << QStringLiteral("fail");
        QTest::newRow("stalled") << QStringLiteral("stall");
    }
    void ownNameUnread()
    {
        QFETCH(QString, read);
        show(8);
        QQuickItem *commerce = m_client->page(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, commerce, 1));
        CommerceController *controller = backend()->commerce();
        QVERIFY(press(QStringLiteral("newQuoteButton")));
        QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
        QVERIFY(choose(QStringLiteral("quoteProduct"), product(QStringLiteral("prd-priz-ak"))));
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            QStringLiteral("prd-priz-ak"));
        QVERIFY(fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("4")));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(controller->lines().size(), 1);
        QCOMPARE(controller->lines()
                     .constFirst()
                     .toMap()
                     .value(QStringLiteral("description"))
                     .toString(),
            QStringLiteral("Topraklı priz beyaz"));

        m_nameRead = read;
        m_socketReads = 0;
        QVERIFY(press(QStringLiteral("quoteLinesEdit0")));
        QVERIFY(opened("quoteLineEditorDialog"));
        QTRY_COMPARE(m_socketReads, 1);
        QObject *dialog = popup("quoteLineEditorDialog");
        if (read == QLatin1String("fail"))
            QTRY_COMPARE(dialog->property("nameReading").toString(), QString());
        verifyText(QStringLiteral("quoteLineDescription"), QStringLiteral("Topraklı priz beyaz"));
        QVERIFY(changeLineToDuct());

        // Nothing is decided while the old product's name is unknown, and
        // the dialog says so.
        QQuickItem *notice = waitShown(QStringLiteral("quoteLineNameNotice"));
        QVERIFY2(notice, "the dialog tells why the description is open");
        QQuickItem *apply = waitShown(QStringLiteral("addQuoteLineButton"));
        QVERIFY(apply && !apply->isEnabled());
        verifyText(QStringLiteral("quoteLineDescription"), QStringLiteral("Topraklı priz beyaz"));
        if (read == QLatin1String("fail")) {
            // Failed when the line was opened, it was read again at the
            // change, and failed again.
            QTRY_COMPARE(
                notice->property("title").toString(), QStringLiteral("Ürünün kendi adı okunamadı"));
            QCOMPARE(m_socketReads, 2);
        } else {
            QCOMPARE(
                notice->property("title").toString(), QStringLiteral("Ürünün kendi adı okunuyor"));
            shot(QStringLiteral("own-name-reading.png"));
            // The read ends at the request's deadline.
            QTRY_VERIFY_WITH_TIMEOUT(notice->property("title").toString()
                    == QStringLiteral("Ürünün kendi adı okunamadı"),
                30000);
        }
        QVERIFY(WalkSupport::scrollToTop(notice));
        m_client->settle();
        shot(QStringLiteral("own-name-unread-%1.png").arg(read));
        if (read == QLatin1String("fail")) {
            // The narrowest window reads the sentence and its choices whole.
            QVERIFY(m_client->resize(360, 640));
            QVERIFY(WalkSupport::scrollToTop(waitShown(QStringLiteral("quoteLineNameNotice"))));
            m_client->settle();
            const QStringList findings
                = FitCheck::check(m_client->window(), QStringLiteral("narrow"));
            QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
            shot(QStringLiteral("own-name-unread-narrow.png"));
            QVERIFY(m_client->resize(1280, 900));
        }
        QVERIFY(!waitShown(QStringLiteral("addQuoteLineButton"))->isEnabled());

        // Read again: the socket's own name comes, so the description was
        // the socket's name and follows the duct.
        m_nameRead.clear();
        QVERIFY(press(QStringLiteral("quoteLineNameReadAgain")));
        QTRY_VERIFY(!shown(QStringLiteral("quoteLineNameNotice")));
        verifyText(QStringLiteral("quoteLineDescription"), QStringLiteral("Kablo kanalı 40x16 mm"));
        verifyDuctLineAdded();
        leaveQuote();
    }

    // A saved quote's line of the hotel room furniture (OM-120) opened while
    // a proxy before the server types the values of the furniture's own
    // record wrongly (its name comes as the number 12345), then changed to
    // the cable duct by its code, as a tester did. The product button never
    // names the furniture 12345; the record counts as unread, so the change
    // keeps the furniture's name on the duct's line only when the person
    // says so, and the calculation sends the duct under the name chosen.
    void ownNameWrongTyped()
    {
        QVERIFY2(openQuote(QStringLiteral("tkl-0043")), "TKL-2026-0043 opens from the list");
        CommerceController *controller = backend()->commerce();
        QCOMPARE(controller->lines().constFirst().toMap().value("product_id").toString(),
            QStringLiteral("prd-om120"));

        m_nameKey = QStringLiteral("yarnelit:product:prd-om120");
        m_nameRead = QStringLiteral("retype");
        m_socketReads = 0;
        QVERIFY(press(QStringLiteral("quoteLinesEdit0")));
        QVERIFY(opened("quoteLineEditorDialog"));
        QTRY_COMPARE(m_socketReads, 1);
        QObject *dialog = popup("quoteLineEditorDialog");
        QTRY_COMPARE(dialog->property("nameReading").toString(), QString());
        m_client->settle();
        // The product button names the line's product by the line's own
        // name, never by the number the record came with.
        QQuickItem *product = waitShown(QStringLiteral("quoteProduct"));
        QVERIFY(product);
        QCOMPARE(product->property("currentText").toString(),
            QStringLiteral("Otel odası mobilya takımı"));
        // A text that names something as the number, alone or before " · ".
        const QRegularExpression numberName(QStringLiteral("^12345( ·|$)"));
        const QStringList opening = shownTexts().filter(numberName);
        QVERIFY2(opening.isEmpty(), qPrintable(opening.join(QStringLiteral(" | "))));
        verifyText(
            QStringLiteral("quoteLineDescription"), QStringLiteral("Otel odası mobilya takımı"));
        shot(QStringLiteral("own-name-wrong-typed-opened.png"));

        QVERIFY(changeLineToDuct());

        // The furniture's record was read again at the change and still
        // cannot be used: the dialog says so and takes no line meanwhile.
        QQuickItem *notice = waitShown(QStringLiteral("quoteLineNameNotice"));
        QVERIFY2(notice, "the dialog tells why the description is open");
        QTRY_COMPARE(
            notice->property("title").toString(), QStringLiteral("Ürünün kendi adı okunamadı"));
        QCOMPARE(m_socketReads, 2);
        QVERIFY(!waitShown(QStringLiteral("addQuoteLineButton"))->isEnabled());
        verifyText(
            QStringLiteral("quoteLineDescription"), QStringLiteral("Otel odası mobilya takımı"));
        QVERIFY(waitShown(QStringLiteral("quoteLineNameReadAgain")));
        QVERIFY(WalkSupport::scrollToTop(notice));
        m_client->settle();
        const QStringList changed = shownTexts().filter(numberName);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(" | "))));
        shot(QStringLiteral("own-name-wrong-typed-changed.png"));

        // The person takes the duct's own name; the line goes out with it.
        QVERIFY(press(QStringLiteral("quoteLineNameUseProduct")));
        QTRY_VERIFY(!shown(QStringLiteral("quoteLineNameNotice")));
        verifyText(QStringLiteral("quoteLineDescription"), QStringLiteral("Kablo kanalı 40x16 mm"));
        if (QQuickItem *price = shown(QStringLiteral("quoteLinePrice"));
            price && price->property("text").toString().isEmpty())
            QVERIFY(fill(QStringLiteral("quoteLinePrice"), QStringLiteral("1,2500")));
        verifyDuctLineAdded();
        m_nameRead.clear();
        m_nameKey = QString::fromLatin1(kSocketKey);
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(controller));
        const QJsonObject sent = m_server.server().lastRequest().json().toObject();
        QCOMPARE(m_server.server().lastRequest().path, QStringLiteral("/api/v1/quotes/calculate"));
        const QJsonObject first = sent.value(QStringLiteral("lines")).toArray().first().toObject();
        QCOMPARE(
            first.value(QStringLiteral("product_id")).toString(), QStringLiteral("prd-kanal-40"));
        QCOMPARE(first.value(QStringLiteral("description")).toString(),
            QStringLiteral("Kablo kanalı 40x16 mm"));
        leaveQuote();
    }
};

QTEST_MAIN(TestDraftScreens)
#include "tst_draftscreens.moc"
