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
#include <QTest>

// Drafts on the quotes, purchases, sales and document pages, in a real
// window against the development server, driven with the controls a person
// uses: every control that would replace a draft holding edits asks first and
// keeps the draft when told to, a foreign-currency document shows each figure
// under the currency it is in (the calculation answered as a converting
// server answers it), and a quote line changed to another product while the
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
    // How the read of the socket's record (the product list searched with
    // its key) is answered: "" as the server answers, "fail" with a 500,
    // "stall" never.
    QString m_nameRead;
    // How many times the socket's record was asked for.
    int m_socketReads = 0;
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
            && request.queryValue(QStringLiteral("search")) == QLatin1String(kSocketKey)) {
            ++m_socketReads;
            if (m_nameRead == QLatin1String("fail"))
                return FakeResponse::error(500, QStringLiteral("Sunucu hatası (deneme)."));
            if (m_nameRead == QLatin1String("stall"))
                return FakeResponse(answer).held();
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

    // Chooses the entry `label` of the shown choice list `name` as a person
    // does: its list opened with a click, the entry clicked.
    bool pick(const QString &name, const QString &label) const
    {
        QQuickItem *select = waitShown(name);
        if (!select || !m_client->press(select))
            return false;
        auto *list = select->property("popup").value<QObject *>();
        if (!list || !QTest::qWaitFor([list] { return list->property("opened").toBool(); }))
            return false;
        QQuickItem *entry = nullptr;
        const bool listed = QTest::qWaitFor([&] {
            const auto content = list->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *candidate : ClientWindow::itemsBelow(content)) {
                if (candidate->property("label").toString() == label && candidate->isVisible())
                    entry = candidate;
            }
            return entry != nullptr;
        });
        if (!listed)
            return false;
        m_client->click(entry);
        return QTest::qWaitFor([list] { return !list->property("visible").toBool(); });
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

    // The quotes section with TKL-2026-0042 (revision 2) open from its row.
    QQuickItem *openQuoteRow()
    {
        show(8);
        QQuickItem *commerce = m_client->page(8);
        if (!WalkSupport::commerceSectionShown(*m_client, commerce, 1))
            return nullptr;
        CommerceController *controller = backend()->commerce();
        const QVariantList rows = controller->quotes();
        int index = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")).toString()
                == QLatin1String("tkl-0042"))
                index = i;
        }
        QQuickItem *quotes = item(QStringLiteral("quotesPage"));
        if (index < 0 || !press(QStringLiteral("quoteTableOpen%1").arg(index)) || !idle(controller)
            || !TestSupport::waitUntil([quotes] { return quotes->property("editing").toBool(); })
            || controller->quote().value(QStringLiteral("revision")).toInt() != 2)
            return nullptr;
        return quotes;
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

    // Back to the quote list, the draft let go.
    void leaveQuote()
    {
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
        closePopups();
        m_client->click(m_client->shownItem(
            QStringLiteral("formCheckBoxBox"), waitShown(QStringLiteral("saleMoreDetails"))));
        QTRY_VERIFY(shown(QStringLiteral("saleMoreDetails"))->property("checked").toBool());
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
        QVERIFY(fill(QStringLiteral("quoteLineCode"), QStringLiteral("BGL-KNL-4016")));
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QTRY_COMPARE(item(QStringLiteral("quoteProduct"))->property("currentValue").toString(),
            QStringLiteral("prd-kanal-40"));
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            QStringLiteral("prd-kanal-40"));
        m_client->settle();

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
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_VERIFY(closed("quoteLineEditorDialog"));
        const QVariantMap line = controller->lines().constFirst().toMap();
        QCOMPARE(
            line.value(QStringLiteral("product_id")).toString(), QStringLiteral("prd-kanal-40"));
        QCOMPARE(line.value(QStringLiteral("description")).toString(),
            QStringLiteral("Kablo kanalı 40x16 mm"));
        leaveQuote();
    }
};

QTEST_MAIN(TestDraftScreens)
#include "tst_draftscreens.moc"
