#include "AnswerRoutes.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "DevDecimal.h"
#include "DevPdf.h"
#include "DevSampleFiles.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevXlsx.h"
#include "FitCheck.h"
#include "InventoryController.h"
#include "ListPageCases.h"
#include "ProductsModel.h"
#include "StockMovementsModel.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

// The main flow of each page against the development server, in a real
// window, as a person walks it: the list, one record opened, and the page's
// main write with its preview and save (and the PDF, workbook or archive
// that the page saves). The main actions are pressed where the page has a
// button for them; fields that a person fills through a picker or a search
// are set on the page. A flow fails when the development server had no
// answer for one of its requests (it reports each missing resource) or
// when a record of another kind than the one asked for comes back. The
// last step of each flow is saved as a picture in test-artifacts/flows/.
class TestFlowWalk : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFlowWalk()
        : WalkSupport::WindowFixture("flows")
    {
    }

private:
    QTemporaryDir m_files;
    // The quote that the quote flow made; it is listed with the others.
    QString m_newQuote;

    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    static QVariantMap map(QObject *object, const char *property)
    {
        return object->property(property).toMap();
    }

    // The quotes section with its list read; null when it does not come.
    QQuickItem *showQuotes()
    {
        show(8);
        if (QTest::currentTestFailed())
            return nullptr;
        m_client->page(8)->setProperty("sectionIndex", 1);
        QObject *controller = backend()->commerce();
        if (!TestSupport::waitUntil([controller] {
                return !controller->property("busy").toBool()
                    && !controller->property("quotes").toList().isEmpty();
            }))
            return nullptr;
        return item(QStringLiteral("quotesPage"));
    }

    // Opens in `quotes` the listed quote whose `key` is `value`, as its row
    // is opened, once the list holds it; true when its editor shows it.
    bool openListedQuote(QQuickItem *quotes, const char *key, const QString &value)
    {
        QObject *controller = backend()->commerce();
        QVariantMap row;
        if (!TestSupport::waitUntil([&] {
                for (const QVariant &entry : controller->property("quotes").toList()) {
                    if (entry.toMap().value(QLatin1String(key)).toString() == value)
                        row = entry.toMap();
                }
                return !row.isEmpty() && !controller->property("busy").toBool();
            }))
            return false;
        return QMetaObject::invokeMethod(quotes, "openRow", Q_ARG(QVariant, row))
            && idle(controller)
            && TestSupport::waitUntil([quotes] { return quotes->property("editing").toBool(); });
    }

    // A file in the walk's own folder, as a person chooses it to save.
    QUrl saveTarget(const QString &name) const
    {
        return QUrl::fromLocalFile(m_files.filePath(name));
    }

    static bool isPdf(const QUrl &file)
    {
        QFile in(file.toLocalFile());
        return in.open(QIODevice::ReadOnly) && in.read(5) == "%PDF-";
    }

    // Calls `function` of the item named `name` with `arguments`.
    bool call(const QString &name, const char *function, const QVariantList &arguments = {}) const
    {
        QQuickItem *target = item(name);
        if (!target)
            return false;
        bool called = false;
        switch (arguments.size()) {
        case 0:
            called = QMetaObject::invokeMethod(target, function);
            break;
        case 1:
            called = QMetaObject::invokeMethod(target, function, Q_ARG(QVariant, arguments.at(0)));
            break;
        default:
            called = QMetaObject::invokeMethod(target, function, Q_ARG(QVariant, arguments.at(0)),
                Q_ARG(QVariant, arguments.at(1)));
        }
        return called;
    }

    bool setText(const QString &name, const QString &text) const
    {
        QQuickItem *field = item(name);
        return field && field->setProperty("text", text);
    }

    // Scrolls the page so that the item named `name` is in view, as a
    // person scrolls to it.
    bool reveal(const QString &name) const
    {
        QQuickItem *target = item(name);
        if (!target)
            return false;
        if (WalkSupport::scrollToTop(target))
            m_client->settle();
        return true;
    }

    // The product ids of a document's lines, in their order.
    static QStringList productIds(const QVariantList &lines)
    {
        QStringList ids;
        for (const QVariant &line : lines)
            ids.append(line.toMap().value(QStringLiteral("product_id")).toString());
        return ids;
    }

    // The inputs of a sale draft's rows.
    static QVariantList inputs(const QVariantList &rows)
    {
        QVariantList lines;
        for (const QVariant &row : rows)
            lines.append(row.toMap().value(QStringLiteral("input")));
        return lines;
    }

    // Types `text` into the shown field named `name` (a dialog's field).
    bool setShownText(const QString &name, const QString &text) const
    {
        QQuickItem *field = m_client->shownItem(name);
        return field && field->setProperty("text", text);
    }

    // Waits until the catalog controller holds the sale prices of the
    // product `id`, as a line editor asks for them; false, with the
    // controller's message, when they do not come.
    bool pricesOf(const QString &id) const
    {
        QObject *catalogs = backend()->catalogs();
        if (TestSupport::waitUntil(
                [catalogs, id] {
                    return map(catalogs, "prices").value(QStringLiteral("product_id")).toString()
                        == id;
                },
                10000))
            return true;
        qWarning("no sale prices of %s: %s", qPrintable(id),
            qPrintable(catalogs->property("message").toString()));
        return false;
    }

    // The customer that a quick sale picks unless a test names another.
    static QVariantMap anadolu()
    {
        return { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } };
    }

    // "Hızlı satış" from the sales list: the customer, the warehouse and the
    // products with their quantities added through the line editor, each
    // with its sale prices.
    void startSale(
        const QList<QPair<QString, QString>> &added, const QVariantMap &customer = anadolu()) const
    {
        QVERIFY(press(QStringLiteral("newSaleButton")));
        QQuickItem *page = m_client->page(12);
        QTRY_COMPARE(page->property("step").toInt(), 1);
        QVERIFY(call(QStringLiteral("saleCustomerPicker"), "choose", { customer }));
        QVERIFY(call(QStringLiteral("saleWarehousePicker"), "choose",
            { QVariantMap { { "id", "wh-merkez" }, { "name", "Merkez depo" } } }));
        for (const auto &[id, quantity] : added) {
            QVERIFY(press(QStringLiteral("openSaleLineEditor")));
            QVERIFY(call(QStringLiteral("saleProductPicker"), "choose", { product(id) }));
            QVERIFY2(pricesOf(id), qPrintable(id));
            QVERIFY(setShownText(QStringLiteral("saleQuantity"), quantity));
            QVERIFY(press(QStringLiteral("addSaleLineButton")));
            QTRY_COMPARE(productIds(inputs(page->property("lines").toList())).constLast(), id);
        }
    }

    // "Yeni teklif" for `customer` titled `title`, the issuer filled, as a
    // person starts a quote.
    void startQuote(const QVariantMap &customer, const QString &title) const
    {
        QVERIFY(press(QStringLiteral("newQuoteButton")));
        QVERIFY(call(QStringLiteral("quoteCustomer"), "choose", { customer }));
        QVERIFY(setText(QStringLiteral("quoteTitle"), title));
        QVERIFY(setText(
            QStringLiteral("quoteIssuer"), QStringLiteral("Yarnelit Örnek Ticaret Ltd. Şti.")));
    }

    // "Hesapla", then the save of the open quote, answered without a failure.
    void calculateAndSaveQuote() const
    {
        QObject *controller = backend()->commerce();
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(controller));
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QVERIFY(idle(controller));
        QVERIFY2(!controller->property("failed").toBool(),
            qPrintable(controller->property("message").toString()));
    }

    // The text of the open quote's version PDF, saved as `name` through its
    // button; empty when it was not saved.
    QString quotePdfText(const QString &name) const
    {
        const QUrl pdf = saveTarget(name);
        if (!m_client->answerChooser(QStringLiteral("quotePdfChooser"), pdf)
            || !press(QStringLiteral("saveQuotePdfButton")) || !idle(backend()->commerce()))
            return {};
        QFile file(pdf.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? DevPdf::textOf(file.readAll()) : QString();
    }

    // "Yeni sayım" named `title`, an empty count of `warehouse`.
    bool createCount(const QString &title, const QVariantMap &warehouse) const
    {
        if (!press(QStringLiteral("newCountButton"))
            || !setText(QStringLiteral("countTitle"), title)
            || !call(QStringLiteral("countWarehouse"), "choose", { warehouse }))
            return false;
        item(QStringLiteral("countScope"))->setProperty("currentIndex", 1);
        return press(QStringLiteral("createCountButton")) && idle(backend()->counts());
    }

    // Finds the product with `code` on the open count and saves `quantity`
    // as its counted total through the count's line editor.
    bool countProduct(const QString &code, const QString &quantity) const
    {
        QObject *counts = backend()->counts();
        if (!setText(QStringLiteral("countCode"), code)
            || !press(QStringLiteral("resolveCountButton")) || !idle(counts)
            || !waitShown(QStringLiteral("countQuantity"))
            || !setShownText(QStringLiteral("countQuantity"), quantity)
            || !press(QStringLiteral("saveCountLineButton")) || !idle(counts))
            return false;
        if (!counts->property("failed").toBool())
            return true;
        qWarning(
            "the count line was not saved: %s", qPrintable(counts->property("message").toString()));
        return false;
    }

    // The window takes the keys as a person's keyboard gives them; false
    // when it does not become active.
    bool activateWindow() const
    {
        m_client->window()->requestActivate();
        return QTest::qWaitForWindowActive(m_client->window());
    }

    static QString describe(const QQuickItem *item)
    {
        return item
            ? QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0)
                + QStringLiteral(" '") + item->objectName() + QLatin1Char('\'')
            : QStringLiteral("nothing");
    }

    // The focus frame of `control` is on screen: in a picture of the window,
    // a line of the focus colour runs along at least three of its four edges
    // (over the middle half of each; an accent stripe may cover one edge).
    bool showsFocusFrame(QQuickItem *control) const
    {
        // A check box frames its box.
        if (control->inherits("QQuickCheckBox"))
            control = control->property("indicator").value<QQuickItem *>();
        m_client->settle();
        const QImage picture = m_client->window()->grabWindow();
        const QRect area
            = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))
                  .toAlignedRect();
        const QColor focus(0x25, 0x63, 0xEB);
        const auto isFocus = [&](int x, int y) {
            if (!picture.rect().contains(x, y))
                return false;
            const QColor pixel = picture.pixelColor(x, y);
            return qAbs(pixel.red() - focus.red()) + qAbs(pixel.green() - focus.green())
                + qAbs(pixel.blue() - focus.blue())
                < 60;
        };
        // A line of the focus colour across the middle half of the edge,
        // within a few pixels of it.
        const auto edge = [&](bool horizontal, int at, int step) {
            const int from
                = horizontal ? area.left() + area.width() / 4 : area.top() + area.height() / 4;
            const int length = (horizontal ? area.width() : area.height()) / 2;
            for (int offset = -1; offset <= 4 && length > 0; ++offset) {
                const int line = at + offset * step;
                int hits = 0;
                for (int i = from; i < from + length; ++i)
                    hits += horizontal ? isFocus(i, line) : isFocus(line, i);
                if (hits * 10 >= length * 9)
                    return true;
            }
            return false;
        };
        const int edges = int(edge(true, area.top(), 1)) + int(edge(true, area.bottom(), -1))
            + int(edge(false, area.left(), 1)) + int(edge(false, area.right(), -1));
        return edges >= 3;
    }

    // The active products of the list, in its order.
    QVariantList activeProducts() const
    {
        QVariantList rows;
        ProductsModel *products = backend()->inventory()->products();
        for (int i = 0; i < products->count(); ++i) {
            if (products->at(i).value(QStringLiteral("is_active")).toBool())
                rows.append(products->at(i));
        }
        return rows;
    }

    // The texts that the shown item `name` shows on screen, in order.
    QStringList textsOf(const QString &name) const
    {
        QQuickItem *shownItem = name.isEmpty() ? nullptr : shown(name);
        if (!shownItem)
            return {};
        QStringList texts;
        for (QQuickItem *item : ClientWindow::itemsBelow(shownItem)) {
            if (item->inherits("QQuickText") && WalkSupport::onScreen(item))
                texts << item->property("text").toString().trimmed();
        }
        texts.removeAll(QString());
        return texts;
    }

    // The finance operation of the open entry dialog previewed, and saved
    // from its review.
    bool previewAndSaveFinance() const
    {
        QObject *finance = backend()->finance();
        if (!press(QStringLiteral("previewFinanceAction")) || !idle(finance))
            return false;
        if (!waitShown(QStringLiteral("financeReviewConfirm"))) {
            qWarning("no review: %s", qPrintable(finance->property("message").toString()));
            return false;
        }
        return press(QStringLiteral("financeReviewConfirm")) && idle(finance)
            && !finance->property("failed").toBool();
    }

    // The rows of the finance page's `section` as its tab lists them: id →
    // the row's `key`.
    QVariantMap financeRows(const char *section, const char *key) const
    {
        QObject *finance = backend()->finance();
        QVariantMap rows;
        if (!press(QStringLiteral("financeTab_") + QLatin1String(section)) || !idle(finance))
            return rows;
        for (const QVariant &row : map(finance, "listing").value(QStringLiteral("items")).toList())
            rows.insert(row.toMap().value(QStringLiteral("id")).toString(),
                row.toMap().value(QLatin1String(key)));
        return rows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->ready() && !backend()->inventory()->busy(); }));
    }

    void init() { m_server.clearMissing(); }

    // Every request of the flow found its resource.
    void cleanup()
    {
        closePopups();
        QVERIFY(TestSupport::waitUntil([this] { return m_server.server().heldCount() == 0; }));
        m_client->settle();
        const QStringList missing = m_server.missing();
        QVERIFY2(missing.isEmpty(),
            qPrintable(QStringLiteral("the development server had no answer for: ")
                + missing.join(QStringLiteral(", "))));
    }

    void cleanupTestCase()
    {
        m_client.reset();
        // Every route the walk called read its answer through a declaration.
        QCOMPARE(AnswerRoutes::undeclaredCalls(), QStringList());
    }

    // Every list page searched as a person searches it, before the flows
    // open records on them: a text no row holds shows the list's empty
    // sentence and no rows; a row's own name finds it. The search is
    // emptied again for the flows after it.
    void listSearch_data()
    {
        QTest::addColumn<int>("index");
        const QList<ListPageCases::Case> cases = ListPageCases::all();
        for (qsizetype i = 0; i < cases.size(); ++i) {
            if (cases.at(i).search)
                QTest::newRow(qPrintable(cases.at(i).tag)) << int(i);
        }
    }
    void listSearch()
    {
        QFETCH(int, index);
        const ListPageCases::Case c = ListPageCases::all().at(index);
        const auto rows = [this, &c] { return ListPageCases::rows(shown(c.list)); };
        const auto seen = [this] { return shownTexts().join(QLatin1String(" | ")); };
        if (c.prepareFirst)
            QVERIFY(c.prepare(*m_client));
        show(c.slot);
        if (!c.prepareFirst && c.prepare)
            QVERIFY(c.prepare(*m_client));
        QVERIFY(waitShown(c.list));
        QTRY_VERIFY2_WITH_TIMEOUT(rows() > 0, qPrintable(seen()), 15000);
        const int all = rows();

        QVERIFY(c.search(*m_client, ListPageCases::noRowText()));
        QTRY_VERIFY2_WITH_TIMEOUT(rows() == 0 && (c.empty.isEmpty() || !textsOf(c.empty).isEmpty()),
            qPrintable(seen()), 15000);
        shot(QStringLiteral("search-%1-none.png").arg(c.tag));

        // The row shows its name in the list, not only in the search field.
        QVERIFY(c.search(*m_client, c.rowText));
        const auto rowShown = [this, &c] {
            const QStringList texts = textsOf(c.list);
            return std::any_of(texts.cbegin(), texts.cend(),
                [&c](const QString &text) { return text.contains(c.rowText); });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            rows() > 0 && rows() <= all && rowShown() && textsOf(c.empty).isEmpty(),
            qPrintable(textsOf(c.list).join(QLatin1String(" | "))), 15000);
        shot(QStringLiteral("search-%1-found.png").arg(c.tag));

        // The other rows back before the flows pick records from the list.
        const int found = rows();
        QVERIFY(c.search(*m_client, QString()));
        QTRY_VERIFY_WITH_TIMEOUT(rows() > (found < all ? found : 0), 15000);
    }

    // Sales: the list and each of its rows, then a new sale of two fixture
    // products through its review and save, its PDF, the invoice draft made
    // from it, and that invoice's electronic document prepared, sent to the
    // test environment and queried.
    void sale()
    {
        show(12);
        QObject *business = backend()->business();
        QVERIFY(idle(business));
        const QVariantList rows = business->property("documents").toList();
        QVERIFY(rows.size() >= 4);
        for (const QVariant &row : rows) {
            const QVariantMap listed = row.toMap();
            QVERIFY(call(QStringLiteral("salesPage"), "showDocument",
                { listed.value(QStringLiteral("id")), QVariant() }));
            QVERIFY(idle(business));
            QVERIFY(idle(backend()->pos()));
            const QVariantMap opened = map(business, "document");
            QCOMPARE(opened.value(QStringLiteral("id")), listed.value(QStringLiteral("id")));
            QCOMPARE(opened.value(QStringLiteral("kind")), listed.value(QStringLiteral("kind")));
            QCOMPARE(opened.value(QStringLiteral("document_no")),
                listed.value(QStringLiteral("document_no")));
            QVERIFY2(!business->property("failed").toBool(),
                qPrintable(business->property("message").toString()));
        }
        QVERIFY(press(QStringLiteral("saleBackButton")));
        QTRY_COMPARE(m_client->page(12)->property("step").toInt(), 0);

        // "Hızlı satış" of two different products.
        startSale({ { "prd-ttr-2x1", "3" }, { "prd-nym-3x15", "12,5" } });
        if (QTest::currentTestFailed())
            return;
        QQuickItem *page = m_client->page(12);
        QCOMPARE(productIds(inputs(page->property("lines").toList())),
            QStringList({ "prd-ttr-2x1", "prd-nym-3x15" }));
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        const QVariantMap calculation = map(business, "calculation");
        const QVariantList priced = calculation.value(QStringLiteral("lines")).toList();
        QCOMPARE(productIds(priced), QStringList({ "prd-ttr-2x1", "prd-nym-3x15" }));
        // 3 rolls at 1 790.00 and 12.5 m at 18.50, at their card prices.
        QCOMPARE(priced.at(0).toMap().value("quantity").toString(), QStringLiteral("3.000"));
        QCOMPARE(priced.at(0).toMap().value("line_subtotal").toString(), QStringLiteral("5370.00"));
        QCOMPARE(priced.at(1).toMap().value("quantity").toString(), QStringLiteral("12.500"));
        QCOMPARE(priced.at(1).toMap().value("line_subtotal").toString(), QStringLiteral("231.25"));
        QCOMPARE(
            calculation.value(QStringLiteral("grand_total")).toString(), QStringLiteral("6721.50"));

        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        const QVariantMap saved = map(business, "document");
        QCOMPARE(saved.value(QStringLiteral("kind")).toString(), QStringLiteral("SALE"));
        const QVariantMap snapshot = saved.value(QStringLiteral("snapshot")).toMap();
        QCOMPARE(productIds(snapshot.value("lines").toList()),
            QStringList({ "prd-ttr-2x1", "prd-nym-3x15" }));
        QCOMPARE(snapshot.value("customer_snapshot").toMap().value("name").toString(),
            QStringLiteral("Anadolu Yapı Market Ltd. Şti."));
        QCOMPARE(saved.value(QStringLiteral("grand_total")),
            calculation.value(QStringLiteral("grand_total")));
        QVERIFY(idle(backend()->pos()));

        QVERIFY(m_client->answerChooser(QStringLiteral("salePdfChooser"), saveTarget("sale.pdf")));
        QVERIFY(press(QStringLiteral("saleSavePdf")));
        QVERIFY(idle(business));
        QCOMPARE(business->property("message").toString(), QStringLiteral("PDF kaydedildi."));
        QVERIFY(isPdf(saveTarget("sale.pdf")));
        shot(QStringLiteral("sale-saved.png"));

        // "Satıştan fatura taslağı oluştur" and its confirmation.
        QVERIFY(press(QStringLiteral("invoiceSaleButton")));
        QVERIFY(press(QStringLiteral("invoiceSaleConfirmButton")));
        QVERIFY(idle(business));
        const QVariantMap invoice = map(business, "document");
        QCOMPARE(invoice.value(QStringLiteral("kind")).toString(), QStringLiteral("INVOICE"));
        QCOMPARE(
            invoice.value(QStringLiteral("source_sale_id")), saved.value(QStringLiteral("id")));
        QCOMPARE(invoice.value(QStringLiteral("grand_total")),
            saved.value(QStringLiteral("grand_total")));

        QVERIFY(press(QStringLiteral("prepareEDocumentButton")));
        QVERIFY(idle(business));
        QCOMPARE(map(business, "eDocument").value(QStringLiteral("status")).toString(),
            QStringLiteral("PREPARED"));
        QCOMPARE(map(business, "eDocument").value(QStringLiteral("environment")).toString(),
            QStringLiteral("TEST"));
        QVERIFY(press(QStringLiteral("sendEDocumentButton")));
        QVERIFY(press(QStringLiteral("sendEDocumentConfirmButton")));
        QVERIFY(idle(business));
        QCOMPARE(map(business, "eDocument").value(QStringLiteral("status")).toString(),
            QStringLiteral("SENDING"));
        QVERIFY(press(QStringLiteral("queryEDocumentButton")));
        QVERIFY(idle(business));
        QCOMPARE(map(business, "eDocument").value(QStringLiteral("status")).toString(),
            QStringLiteral("SUBMITTED"));

        QVERIFY(
            m_client->answerChooser(QStringLiteral("salePdfChooser"), saveTarget("invoice.pdf")));
        QVERIFY(press(QStringLiteral("saleSavePdf")));
        QVERIFY(idle(business));
        QVERIFY(isPdf(saveTarget("invoice.pdf")));
        QVERIFY(reveal(QStringLiteral("saleEDocumentPanel")));
        shot(QStringLiteral("sale-invoice-edocument.png"));
        QVERIFY(press(QStringLiteral("saleBackButton")));
    }

    // A stock receipt of the cable in rolls of 100 m, started from the
    // product list's command: the server converts two rolls to 200 m, the
    // confirmation shows it, and the saved movement adds them to the balance.
    void stockReceipt()
    {
        QQuickItem *page = openManualReceipt(QStringLiteral("prd-nym-3x25"));
        QVERIFY(page);
        page->setProperty("measureId", QStringLiteral("pkg-nym325-top100"));
        page->setProperty("quantityText", QStringLiteral("2"));
        page->setProperty("costText", QStringLiteral("18,40"));
        page->setProperty("noteText", QStringLiteral("Anadolu Elektrik teslimatı"));
        QVERIFY(press(QStringLiteral("submitStockButton")));
        QVERIFY(idle(backend()->packaging()));
        QCOMPARE(backend()
                     ->packaging()
                     ->property("conversion")
                     .toMap()
                     .value("quantity_base")
                     .toString(),
            QStringLiteral("200.000"));
        QVERIFY(press(QStringLiteral("stockConfirmButton")));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        const QVariantMap saved = page->property("savedMovement").toMap();
        QCOMPARE(
            saved.value(QStringLiteral("movement_type")).toString(), QStringLiteral("RECEIPT"));
        QCOMPARE(
            saved.value(QStringLiteral("product_id")).toString(), QStringLiteral("prd-nym-3x25"));
        QCOMPARE(
            saved.value(QStringLiteral("quantity_delta")).toString(), QStringLiteral("200.000"));
        QCOMPARE(
            saved.value(QStringLiteral("balance_after")).toString(), QStringLiteral("1450.500"));
        shot(QStringLiteral("stock-receipt-saved.png"));

        // "Stok hareketleri" lists the receipt first, in the rolls entered.
        show(3);
        StockMovementsModel *history = backend()->inventory()->history();
        QVERIFY(TestSupport::waitUntil([this, history, saved] {
            return !backend()->inventory()->busy() && history->count() > 0
                && history->at(0).value(QStringLiteral("id")) == saved.value(QStringLiteral("id"));
        }));
        QCOMPARE(history->at(0).value(QStringLiteral("packaging_label")).toString(),
            QStringLiteral("2.000 RULO / TOP-100 × 100.000 MT"));
        shot(QStringLiteral("stock-history-receipt.png"));
    }

    // A quick sale whose answer is lost on the way, retried with "Aynı
    // belgeyi kontrol et / tekrar dene": both sends carry the same key and
    // body, and the server keeps one sale that moved the stock once.
    void droppedSaleRetried()
    {
        show(12);
        QObject *business = backend()->business();
        QVERIFY(idle(business));
        QQuickItem *page = m_client->page(12);
        startSale({ { "prd-bd060", "2" } },
            { { "id", "cus-karadeniz" }, { "name", "Karadeniz Otel İşletmeleri Tic. Ltd. Şti." } });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(
            productIds(inputs(page->property("lines").toList())), QStringList({ "prd-bd060" }));
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        QTRY_COMPARE(page->property("step").toInt(), 3);

        // The sale is carried out, and its answer never comes.
        const QString sales = QStringLiteral("/api/v1/sales");
        // The sales written, without the reads of the list at the same path.
        const auto writes = [this, &sales] {
            QList<FakeRequest> posts;
            for (const FakeRequest &request : m_server.server().requestsTo(sales)) {
                if (request.method == "POST")
                    posts.append(request);
            }
            return posts;
        };
        const qsizetype before = writes().size();
        m_server.server().hangUpOnce("POST", sales);
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QTRY_VERIFY_WITH_TIMEOUT(business->property("pending").toBool(), 30000);
        QVERIFY(idle(business));
        QVERIFY(press(QStringLiteral("retrySaleButton")));
        QVERIFY(idle(business));
        QVERIFY2(!business->property("pending").toBool(),
            qPrintable(business->property("message").toString()));
        const QVariantMap saved = map(business, "document");
        QCOMPARE(saved.value(QStringLiteral("kind")).toString(), QStringLiteral("SALE"));
        // The lost send and its retry, alike to the byte, under one key.
        const QList<FakeRequest> sent = writes().mid(before);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        const QString key = sent.at(0).json().toObject().value("idempotency_key").toString();
        QVERIFY2(!key.isEmpty(), sent.at(0).body.constData());
        QCOMPARE(sent.at(1).json().toObject().value("idempotency_key").toString(), key);

        // One record, and the stock moved once: BD-060 had none, so the
        // saved sale warns of -2.
        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        const QString number = saved.value(QStringLiteral("document_no")).toString();
        int listed = 0;
        for (const QJsonValue row :
            calls.get(sales + QStringLiteral("?page=1")).object.value("items").toArray())
            listed += row.toObject().value("document_no").toString() == number;
        QCOMPARE(listed, 1);
        int moved = 0;
        for (const QJsonValue row :
            calls
                .get(QStringLiteral(
                    "/api/v1/stock/movements?warehouse_id=wh-merkez&product_id=prd-bd060"))
                .object.value("items")
                .toArray())
            moved += row.toObject().value("reference_number").toString() == number;
        QCOMPARE(moved, 1);
        const QVariantList negative = saved.value(QStringLiteral("snapshot"))
                                          .toMap()
                                          .value(QStringLiteral("negative_stock"))
                                          .toList();
        QCOMPARE(negative.size(), 1);
        QCOMPARE(negative.constFirst().toMap().value(QStringLiteral("balance")).toString(),
            QStringLiteral("-2.000"));
        // The page warns of it.
        QVERIFY(TestSupport::waitUntil([this] {
            return shownTexts()
                .join(QLatin1Char('\n'))
                .contains(QStringLiteral("Eksi stok: BD-060 · -2.000"));
        }));
        shot(QStringLiteral("sale-retried-negative-stock.png"));
        QVERIFY(press(QStringLiteral("saleBackButton")));
    }

    // Quotes: each listed quote opens; a new quote with two lines is
    // calculated, saved, printed and marked as sent.
    void quote()
    {
        QObject *controller = backend()->commerce();
        QQuickItem *quotes = showQuotes();
        QVERIFY(quotes);
        for (const QVariant &row : controller->property("quotes").toList()) {
            QVERIFY(QMetaObject::invokeMethod(quotes, "openRow", Q_ARG(QVariant, row)));
            QVERIFY(idle(controller));
            QCOMPARE(map(controller, "quote").value(QStringLiteral("id")),
                row.toMap().value(QStringLiteral("id")));
        }
        QVERIFY(press(QStringLiteral("showQuoteListButton")));
        startQuote({ { "id", "cus-ege-cam" }, { "name", "Ege Cam ve Alüminyum San. A.Ş." } },
            QStringLiteral("Ofis katı data altyapısı"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QMetaObject::invokeMethod(controller, "addLine",
            Q_ARG(QVariantMap,
                (QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-cat6" },
                    { "quantity", "4" }, { "unit_price_net", "4390.0000" },
                    { "discount_rate", "8" }, { "tax_rate_id", "tax-20" } }))));
        QVERIFY(QMetaObject::invokeMethod(controller, "addLine",
            Q_ARG(QVariantMap,
                (QVariantMap { { "line_type", "LABOR" },
                    { "description", "Kablo çekimi ve sonlandırma" }, { "quantity", "16" },
                    { "unit_price_net", "650.0000" }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } }))));
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(controller));
        QCOMPARE(map(controller, "calculation").value(QStringLiteral("lines")).toList().size(), 2);
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QVERIFY(idle(controller));
        const QVariantMap saved = map(controller, "quote");
        m_newQuote = saved.value(QStringLiteral("id")).toString();
        QCOMPARE(
            saved.value(QStringLiteral("customer_id")).toString(), QStringLiteral("cus-ege-cam"));
        QCOMPARE(saved.value(QStringLiteral("title")).toString(),
            QStringLiteral("Ofis katı data altyapısı"));
        QCOMPARE(saved.value(QStringLiteral("revision")).toInt(), 1);
        QCOMPARE(productIds(saved.value(QStringLiteral("lines")).toList()),
            QStringList({ "prd-cat6", QString() }));
        QVERIFY(
            m_client->answerChooser(QStringLiteral("quotePdfChooser"), saveTarget("quote.pdf")));
        QVERIFY(press(QStringLiteral("saveQuotePdfButton")));
        QVERIFY(idle(controller));
        QVERIFY(isPdf(saveTarget("quote.pdf")));
        QVERIFY(press(QStringLiteral("quoteSentButton")));
        QVERIFY(idle(controller));
        QCOMPARE(map(controller, "quote").value(QStringLiteral("status")).toString(),
            QStringLiteral("SENT"));
        shot(QStringLiteral("quote-saved.png"));
    }

    // An older revision chosen in the revision chooser, as a person picks
    // it, shows as it was saved: its number, its lines and its total; "Sürüm
    // PDF" saves that revision, and choosing the newest again shows it.
    void quoteRevisions()
    {
        QObject *controller = backend()->commerce();
        QQuickItem *quotes = showQuotes();
        QVERIFY(quotes);
        QVERIFY(openListedQuote(quotes, "id", QStringLiteral("tkl-0042")));
        QCOMPARE(controller->property("revisions").toList().size(), 2);

        // Opens the chooser and picks the entry below the one chosen.
        const auto chooseNext = [this, controller] {
            QQuickItem *chooser = item(QStringLiteral("quoteRevisionSelect"));
            if (!chooser || !m_client->press(chooser))
                return false;
            QObject *popup = chooser->property("popup").value<QObject *>();
            if (!popup || !QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }))
                return false;
            QTest::keyClick(m_client->window(), Qt::Key_Down);
            QTest::keyClick(m_client->window(), Qt::Key_Return);
            return idle(controller);
        };
        QVERIFY(chooseNext());
        const QVariantMap older = map(controller, "quote");
        QCOMPARE(older.value(QStringLiteral("revision")).toInt(), 1);
        QCOMPARE(older.value(QStringLiteral("grand_total")).toString(), QStringLiteral("16740.00"));
        QTRY_VERIFY2(
            shownTexts().contains(QStringLiteral("TKL-2026-0042 / Sürüm 1 / SENT / ARŞİV")),
            qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QTRY_COMPARE(
            item(QStringLiteral("quoteRevisionSelect"))->property("currentText").toString(),
            QStringLiteral("1"));
        QVERIFY(m_client->answerChooser(
            QStringLiteral("quotePdfChooser"), saveTarget("quote-revision-1.pdf")));
        QVERIFY(press(QStringLiteral("saveQuotePdfButton")));
        QVERIFY(idle(controller));
        QFile pdf(saveTarget("quote-revision-1.pdf").toLocalFile());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray printed = pdf.readAll();
        QVERIFY(printed.startsWith("%PDF-"));
        const QString shown = DevPdf::textOf(printed);
        QVERIFY2(shown.contains(QStringLiteral("revizyon 1"))
                && shown.contains(QStringLiteral("16.740,00 TRY")),
            qPrintable(shown));
        shot(QStringLiteral("quote-older-revision.png"));

        // Back to the newest, the same way.
        QQuickItem *chooser = item(QStringLiteral("quoteRevisionSelect"));
        QVERIFY(m_client->press(chooser));
        QObject *popup = chooser->property("popup").value<QObject *>();
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(m_client->window(), Qt::Key_Up);
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(idle(controller));
        QCOMPARE(map(controller, "quote").value(QStringLiteral("revision")).toInt(), 2);
        QTRY_VERIFY(shownTexts().contains(QStringLiteral("TKL-2026-0042 / Sürüm 2 / SENT")));
        QVERIFY(press(QStringLiteral("showQuoteListButton")));
        QVERIFY(idle(controller));
    }

    // Catalogs: each catalog's products open; "Fiyatları güncelle" on
    // NOAS opens its worksheet, where a new markup for its linked product
    // is previewed, reviewed and applied.
    void catalogPrices()
    {
        show(23);
        QObject *catalogs = backend()->catalogs();
        QVERIFY(idle(catalogs));
        QQuickItem *page = m_client->page(23);
        const QVariantList rows = map(catalogs, "data").value(QStringLiteral("items")).toList();
        QVERIFY(rows.size() >= 4);
        QVariantMap noas;
        for (const QVariant &row : rows) {
            QVERIFY(QMetaObject::invokeMethod(page, "openCatalog", Q_ARG(QVariant, row)));
            QVERIFY(idle(catalogs));
            QVERIFY2(!catalogs->property("failed").toBool(),
                qPrintable(catalogs->property("message").toString()));
            if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("cat-noas-2026"))
                noas = row.toMap();
        }
        QVERIFY(QMetaObject::invokeMethod(page, "openCatalog", Q_ARG(QVariant, noas)));
        QVERIFY(idle(catalogs));
        // NS-LP6060-40 "Ürünü incele" → "Üretici kodunu bu ürüne bağla".
        QTRY_VERIFY(item(QStringLiteral("catalogRecordsOpen0")));
        QVERIFY(press(QStringLiteral("catalogRecordsOpen0")));
        QVERIFY(opened("catalogEntryDialog"));
        QQuickItem *acknowledged = inPopup("catalogEntryDialog", "catalogLinkAcknowledged");
        QVERIFY(acknowledged);
        acknowledged->setProperty("checked", true);
        QVERIFY(press(QStringLiteral("catalogLink")));
        QVERIFY(idle(catalogs));
        QVERIFY2(!catalogs->property("failed").toBool(),
            qPrintable(catalogs->property("message").toString()));
        QCOMPARE(catalogs->property("message").toString(),
            QStringLiteral("Üretici kodu ürünle eşleştirildi."));
        QVERIFY(TestSupport::waitUntil([catalogs] {
            const QVariantList entries
                = map(catalogs, "data").value(QStringLiteral("items")).toList();
            return !catalogs->property("busy").toBool() && !entries.isEmpty()
                && entries.constFirst().toMap().value(QStringLiteral("link_revision")).toInt() == 4;
        }));
        // The saved link closes the entry and lists it again.
        QVERIFY(closed("catalogEntryDialog"));
        QVERIFY(press(QStringLiteral("catalogPrices")));
        QQuickItem *sheet = m_client->page(24);
        QTRY_VERIFY(sheet->isVisible());
        // The sheet loads its rows once it is shown; on a busy machine that
        // can start after the catalog's own read has ended.
        QVERIFY(TestSupport::waitUntil(
            [catalogs, sheet] {
                return !catalogs->property("busy").toBool()
                    && !sheet->property("worksheetRows").toList().isEmpty();
            },
            15000));
        QVERIFY2(!catalogs->property("failed").toBool(),
            qPrintable(catalogs->property("message").toString()));
        const QVariantMap worksheet = map(catalogs, "data");
        QCOMPARE(worksheet.value(QStringLiteral("catalog_id")).toString(),
            QStringLiteral("cat-noas-2026"));
        QVariantMap linked;
        for (const QVariant &row : worksheet.value(QStringLiteral("items")).toList()) {
            if (!row.toMap().value(QStringLiteral("product_id")).isNull())
                linked = row.toMap();
        }
        QCOMPARE(linked.value(QStringLiteral("product_id")).toString(),
            QStringLiteral("prd-katalog-led"));
        QVERIFY(QMetaObject::invokeMethod(
            sheet, "editMarkup", Q_ARG(QVariant, linked), Q_ARG(QVariant, QStringLiteral("40"))));
        QCOMPARE(sheet->property("editOrder").toList().size(), 1);
        QVERIFY(press(QStringLiteral("previewSupplierPricesButton")));
        QVERIFY(idle(catalogs));
        // The plan prices the NOAS product with the markup given.
        const QVariantList planned = map(catalogs, "plan").value(QStringLiteral("items")).toList();
        QCOMPARE(planned.size(), 1);
        QCOMPARE(
            planned.constFirst().toMap().value("previous").toMap().value("product_id").toString(),
            QStringLiteral("prd-katalog-led"));
        QCOMPARE(planned.constFirst().toMap().value("rule").toMap().value("markup_rate").toString(),
            QStringLiteral("40.0000"));
        QVERIFY(press(QStringLiteral("saveSupplierPricesButton")));
        QVERIFY(press(QStringLiteral("sheetReviewConfirm")));
        QVERIFY(idle(catalogs));
        QVERIFY2(!catalogs->property("failed").toBool(),
            qPrintable(catalogs->property("message").toString()));
        QCOMPARE(sheet->property("savedResult").toMap().value("updated").toInt(), 1);
        // With the outcome of the save shown, the window's least size still
        // keeps a row of the sheet in view.
        QVERIFY(m_client->resize(360, 480));
        const QStringList squeezed
            = FitCheck::check(m_client->window(), QStringLiteral("saved sheet"))
                  .filter(QStringLiteral("shorter than one row"));
        QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QLatin1Char('\n'))));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(reveal(QStringLiteral("supplierPricesOutcome")));
        shot(QStringLiteral("catalog-prices-applied.png"));
    }

    // Customers, suppliers and purchases: a new customer and a new supplier
    // are saved; every listed purchase opens, and a delivery of cable is
    // calculated and received into stock.
    void purchase()
    {
        show(8);
        QQuickItem *commerce = m_client->page(8);
        QObject *customers = backend()->commerce();
        QObject *purchases = backend()->purchases();
        commerce->setProperty("sectionIndex", 0);
        QVERIFY(idle(customers));
        QVERIFY(QMetaObject::invokeMethod(customers, "saveCustomer", Q_ARG(QString, QString()),
            Q_ARG(QVariantMap,
                (QVariantMap { { "name", "Marmara Aydınlatma Ltd. Şti." }, { "type", "COMPANY" },
                    { "phone", "0212 555 40 40" }, { "city", "İstanbul" } }))));
        QVERIFY(idle(customers));
        QVERIFY2(!customers->property("failed").toBool(),
            qPrintable(customers->property("message").toString()));
        commerce->setProperty("sectionIndex", 2);
        QVERIFY(idle(purchases));
        QVERIFY(QMetaObject::invokeMethod(purchases, "saveSupplier", Q_ARG(QString, QString()),
            Q_ARG(QVariantMap,
                (QVariantMap { { "name", "Trakya Kablo San. A.Ş." }, { "type", "COMPANY" },
                    { "city", "Tekirdağ" } }))));
        QVERIFY(idle(purchases));
        QVERIFY2(!purchases->property("failed").toBool(),
            qPrintable(purchases->property("message").toString()));

        commerce->setProperty("sectionIndex", 3);
        QVERIFY(TestSupport::waitUntil([purchases] {
            return !purchases->property("busy").toBool()
                && !purchases->property("receipts").toList().isEmpty();
        }));
        for (const QVariant &row : purchases->property("receipts").toList()) {
            const QString id = row.toMap().value(QStringLiteral("id")).toString();
            QVERIFY(QMetaObject::invokeMethod(purchases, "openReceipt", Q_ARG(QString, id)));
            QVERIFY(idle(purchases));
            QCOMPARE(map(purchases, "receipt").value(QStringLiteral("id")).toString(), id);
        }
        QVERIFY(QMetaObject::invokeMethod(purchases, "newReceipt"));
        QVERIFY(QMetaObject::invokeMethod(purchases, "addLine",
            Q_ARG(QVariantMap,
                (QVariantMap { { "product_id", "prd-nym-3x25" }, { "quantity", "500" },
                    { "unit_price_net", "18.4000" }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } }))));
        const QVariantMap fields { { "supplier_id", "sup-anadolu-elektrik" },
            { "warehouse_id", "wh-merkez" }, { "reference_number", "AE2026-0311" },
            { "document_date", "2026-03-02" },
            { "payment_terms",
                QVariantMap {
                    { "mode", "TERM" }, { "due_date", "2026-04-01" }, { "method", "BANK" } } } };
        QVERIFY(QMetaObject::invokeMethod(purchases, "calculate", Q_ARG(QVariantMap, fields)));
        QVERIFY(idle(purchases));
        // 500 m × 18.40 = 9 200.00, with tax 11 040.00.
        QCOMPARE(map(purchases, "calculation").value(QStringLiteral("grand_total")).toString(),
            QStringLiteral("11040.00"));
        QVERIFY(QMetaObject::invokeMethod(purchases, "receive", Q_ARG(QVariantMap, fields)));
        QVERIFY(idle(purchases));
        const QVariantMap received = map(purchases, "receipt");
        QCOMPARE(received.value(QStringLiteral("supplier_id")).toString(),
            QStringLiteral("sup-anadolu-elektrik"));
        QCOMPARE(productIds(received.value(QStringLiteral("lines")).toList()),
            QStringList({ "prd-nym-3x25" }));
        QCOMPARE(
            received.value(QStringLiteral("grand_total")).toString(), QStringLiteral("11040.00"));
        shot(QStringLiteral("purchase-received.png"));
    }

    // Stock counts: each listed count opens; a partial count with a typed
    // name is opened, the cable found by its code and counted, the
    // differences reviewed and the count applied.
    void stockCount()
    {
        show(10);
        QObject *counts = backend()->counts();
        QVERIFY(idle(counts));
        const QVariantList rows = counts->property("documents").toList();
        QVERIFY(rows.size() >= 3);
        for (const QVariant &row : rows) {
            QVERIFY(QMetaObject::invokeMethod(
                counts, "open", Q_ARG(QString, row.toMap().value("id").toString())));
            QVERIFY(idle(counts));
            QCOMPARE(map(counts, "document").value(QStringLiteral("count_no")),
                row.toMap().value(QStringLiteral("count_no")));
        }
        // "Yeni sayım" with a name of its own in the branch's warehouse; the
        // cable found by its code and counted with a decimal comma.
        const QString title = QStringLiteral("Şube vitrin rafı sayımı");
        QVERIFY(createCount(title,
            { { "id", "wh-sube" }, { "code", "SUBE1" }, { "name", "Kadıköy şube deposu" } }));
        QCOMPARE(map(counts, "document").value(QStringLiteral("state")).toString(),
            QStringLiteral("OPEN"));
        QCOMPARE(map(counts, "document").value(QStringLiteral("title")).toString(), title);
        QCOMPARE(map(counts, "document").value(QStringLiteral("warehouse_code")).toString(),
            QStringLiteral("SUBE1"));
        QVERIFY(countProduct(QStringLiteral("KBL-NYM-325"), QStringLiteral("172,5")));
        QCOMPARE(map(counts, "product").value(QStringLiteral("product_id")).toString(),
            QStringLiteral("prd-nym-3x25"));
        const QVariantList lines = map(counts, "document").value(QStringLiteral("lines")).toList();
        QCOMPARE(lines.size(), 1);
        // 180 m were on the branch's shelf.
        QCOMPARE(
            lines.at(0).toMap().value("counted_quantity").toString(), QStringLiteral("172.500"));
        QCOMPARE(lines.at(0).toMap().value("difference").toString(), QStringLiteral("-7.500"));
        QVERIFY(press(QStringLiteral("previewCountButton")));
        QVERIFY(idle(counts));
        QVERIFY(map(counts, "review").value(QStringLiteral("can_apply")).toBool());
        QVERIFY(press(QStringLiteral("applyCountButton")));
        QVERIFY(press(QStringLiteral("countApplyConfirmYes")));
        QVERIFY(idle(counts));
        QCOMPARE(map(counts, "document").value(QStringLiteral("state")).toString(),
            QStringLiteral("APPLIED"));
        QCOMPARE(map(counts, "document").value(QStringLiteral("title")).toString(), title);
        shot(QStringLiteral("count-applied.png"));
    }

    // Labels: the cable's labels previewed and saved as a PDF.
    void labels()
    {
        show(9);
        QObject *labels = backend()->labels();
        QVERIFY(QMetaObject::invokeMethod(
            labels, "addProduct", Q_ARG(QVariantMap, product(QStringLiteral("prd-nym-3x25")))));
        QVERIFY(QMetaObject::invokeMethod(
            labels, "addProduct", Q_ARG(QVariantMap, product(QStringLiteral("prd-priz-ak")))));
        QVERIFY(QMetaObject::invokeMethod(labels, "setCopies", Q_ARG(int, 1), Q_ARG(int, 3)));
        QVERIFY(press(QStringLiteral("previewLabelsButton")));
        QVERIFY(idle(labels));
        QVERIFY2(!labels->property("failed").toBool(),
            qPrintable(labels->property("message").toString()));
        // One cable label and three socket labels, on one page.
        QCOMPARE(map(labels, "preview").value(QStringLiteral("label_count")).toInt(), 4);
        QCOMPARE(map(labels, "preview").value(QStringLiteral("page_count")).toInt(), 1);
        QVERIFY(
            m_client->answerChooser(QStringLiteral("labelsSaveChooser"), saveTarget("labels.pdf")));
        QVERIFY(press(QStringLiteral("saveLabelsButton")));
        QVERIFY(idle(labels));
        QVERIFY(isPdf(saveTarget("labels.pdf")));
        shot(QStringLiteral("labels-saved.png"));
    }

    // Reports: each report shown, and saved as a PDF and as a workbook.
    void reports()
    {
        show(15);
        QObject *reports = backend()->reports();
        QVERIFY(idle(reports));
        for (const QString &kind :
            { QStringLiteral("sales"), QStringLiteral("stock"), QStringLiteral("movements") }) {
            const QVariantMap period { { "start_date", reports->property("defaultStart") },
                { "end_date", reports->property("defaultEnd") } };
            QVERIFY(QMetaObject::invokeMethod(
                reports, "load", Q_ARG(QString, kind), Q_ARG(QVariantMap, period)));
            QVERIFY(idle(reports));
            QCOMPARE(map(reports, "report").value(QStringLiteral("kind")).toString(), kind);
            for (const QString &format : { QStringLiteral("pdf"), QStringLiteral("xlsx") }) {
                const QUrl file = saveTarget(kind + QLatin1Char('.') + format);
                QVERIFY(QMetaObject::invokeMethod(
                    reports, "save", Q_ARG(QString, format), Q_ARG(QUrl, file)));
                QVERIFY(idle(reports));
                QVERIFY2(!reports->property("failed").toBool(),
                    qPrintable(reports->property("message").toString()));
                QVERIFY(QFile::exists(file.toLocalFile()));
            }
        }
        shot(QStringLiteral("reports-exported.png"));
    }

    // Users: the list, and a new accounting user.
    void users()
    {
        show(7);
        QObject *accounts = backend()->accounts();
        QVERIFY(idle(accounts));
        QVERIFY(!accounts->property("users").toList().isEmpty());
        QVERIFY(QMetaObject::invokeMethod(accounts, "create",
            Q_ARG(QString, QStringLiteral("muhasebe")),
            Q_ARG(QString, QStringLiteral("Muhasebe-2026!")),
            Q_ARG(QString, QStringLiteral("ADMIN"))));
        QVERIFY(idle(accounts));
        QCOMPARE(m_server.server().requestCount("POST", QStringLiteral("/api/v1/users")), 1);
        QVERIFY2(!accounts->property("failed").toBool(),
            qPrintable(accounts->property("message").toString()));
        shot(QStringLiteral("users-created.png"));
    }

    // Definitions: the categories, and a new one; a new warehouse; both
    // offered where the other pages pick them.
    void definitions()
    {
        show(21);
        QObject *references = backend()->references();
        QVERIFY(TestSupport::waitUntil([references] {
            return !references->property("busy").toBool()
                && !references->property("rows").toList().isEmpty();
        }));
        QVERIFY(QMetaObject::invokeMethod(references, "save", Q_ARG(QVariantMap, QVariantMap()),
            Q_ARG(QVariantMap,
                (QVariantMap { { "name", "Aydınlatma" }, { "parent_id", QVariant() } }))));
        QVERIFY(idle(references));
        QVERIFY2(!references->property("failed").toBool(),
            qPrintable(references->property("message").toString()));
        shot(QStringLiteral("definitions-saved.png"));

        // What the other pages pick from, read again after each save, offers
        // the new definitions: the category, and a warehouse made with the
        // page's own buttons.
        InventoryController *inventory = backend()->inventory();
        const auto offered
            = [inventory](const char *list, const QString &key, const QString &value) {
                  return TestSupport::waitUntil([=] {
                      if (inventory->busy())
                          return false;
                      for (const QVariant &row : inventory->property(list).toList()) {
                          if (row.toMap().value(key).toString() == value)
                              return true;
                      }
                      return false;
                  });
              };
        QVERIFY(offered("categories", QStringLiteral("name"), QStringLiteral("Aydınlatma")));
        closePopups();
        QVERIFY(press(QStringLiteral("referenceTab_warehouses")));
        QVERIFY(idle(references));
        QVERIFY(press(QStringLiteral("newReferenceButton")));
        QVERIFY(opened("referenceEntryDialog"));
        QVERIFY(fill(QStringLiteral("reference_name"), QStringLiteral("Ankara depo")));
        QVERIFY(fill(QStringLiteral("reference_code"), QStringLiteral("ANK")));
        QVERIFY(press(QStringLiteral("saveReferenceButton")));
        QVERIFY(idle(references));
        QVERIFY2(!references->property("failed").toBool(),
            qPrintable(references->property("message").toString()));
        QVERIFY(offered("warehouses", QStringLiteral("code"), QStringLiteral("ANK")));
        shot(QStringLiteral("definitions-warehouse-saved.png"));
    }

    // The product editor: the cable's card changed and saved.
    void productEdit()
    {
        show(1);
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "productAction",
            Q_ARG(QVariant, QStringLiteral("edit")),
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QQuickItem *page = m_client->page(5);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(idle(backend()->packaging()));
        QVERIFY(press(QStringLiteral("saveProductButton")));
        QVERIFY(TestSupport::waitUntil(
            [this] { return !backend()->inventory()->property("saving").toBool(); }));
        QVERIFY(!backend()->inventory()->property("notificationError").toBool());
        shot(QStringLiteral("product-saved.png"));
    }

    // Company settings: reviewed and saved.
    void company()
    {
        show(13);
        QObject *business = backend()->business();
        QVERIFY(idle(business));
        QTRY_VERIFY(item(QStringLiteral("companyView")));
        QVERIFY(call(QStringLiteral("companyView"), "reviewSave"));
        QVERIFY(call(QStringLiteral("companyView"), "confirmSave"));
        QVERIFY(idle(business));
        QTRY_COMPARE(m_client->page(13)->property("step").toInt(), 4);
        shot(QStringLiteral("company-saved.png"));
    }

    // Current accounts, and the cash, bank and card accounts: every listed
    // account opens with its entries; an operation is previewed and posted
    // (a customer's bank collection; a card payment from the bank).
    void financeAndTreasury_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QVariantMap>("operation");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QString>("picture");
        QTest::newRow("finance")
            << 20
            << QVariantMap { { "kind", "PAYMENT" }, { "amount", "5000.0000" },
                   { "entry_date", "2026-03-02" }, { "direction", "IN" }, { "method", "BANK" },
                   { "account_id", "fa-0001" }, { "treasury_account_id", "ta-0002" },
                   { "description", "Mart ara tahsilatı" } }
            << QStringList { "Anadolu Yapı Malzemeleri A.Ş. 44000.0000 39000.0000",
                   "Garanti BBVA · Ticari hesap 137210.7500 142210.7500" }
            << "finance-posted.png";
        QTest::newRow("treasury")
            << 22
            << QVariantMap { { "kind", "TRANSFER" }, { "amount", "7500.0000" },
                   { "entry_date", "2026-03-02" }, { "account_id", "ta-0003" },
                   { "destination_id", "ta-0004" }, { "description", "Kart borcu ödemesi" },
                   { "reference", "" } }
            << QStringList { "Ziraat Bankası · Vadesiz TL 46800.0000 39300.0000",
                   "İş Bankası şirket kartı -17951.3000 -10451.3000" }
            << "treasury-posted.png";
    }

    void financeAndTreasury()
    {
        QFETCH(int, slot);
        QFETCH(QVariantMap, operation);
        QFETCH(QStringList, effects);
        QFETCH(QString, picture);
        show(slot);
        QObject *controller = slot == 20 ? static_cast<QObject *>(backend()->finance())
                                         : static_cast<QObject *>(backend()->treasury());
        QVERIFY(TestSupport::waitUntil([controller] {
            return !controller->property("busy").toBool()
                && !map(controller, "listing").value(QStringLiteral("items")).toList().isEmpty();
        }));
        const QVariantList rows
            = map(controller, "listing").value(QStringLiteral("items")).toList();
        for (const QVariant &row : rows) {
            const QString id = row.toMap().value(QStringLiteral("id")).toString();
            QVERIFY(QMetaObject::invokeMethod(controller, "openAccount", Q_ARG(QString, id)));
            QVERIFY(idle(controller));
            QCOMPARE(map(controller, "account").value(QStringLiteral("id")).toString(), id);
        }
        QVERIFY(QMetaObject::invokeMethod(controller, "preview", Q_ARG(QVariantMap, operation)));
        QVERIFY(idle(controller));
        QVERIFY2(!map(controller, "calculation")
                      .value(QStringLiteral("expected_hash"))
                      .toString()
                      .isEmpty(),
            qPrintable(controller->property("message").toString()));
        // The accounts sent, with the amount sent taken or added.
        QStringList previewed;
        for (const QVariant &effect : map(controller, "calculation").value("effects").toList()) {
            const QVariantMap row = effect.toMap();
            previewed << row.value("name").toString() + QLatin1Char(' ')
                    + row.value("before").toString() + QLatin1Char(' ')
                    + row.value("after").toString();
        }
        QCOMPARE(previewed, effects);
        QVERIFY(QMetaObject::invokeMethod(controller, "save"));
        QVERIFY(idle(controller));
        QCOMPARE(map(controller, "result").value(QStringLiteral("kind")).toString(),
            operation.value(QStringLiteral("kind")).toString());
        // The account opened again shows the balance the operation left.
        const QString account = operation.value(QStringLiteral("account_id")).toString();
        QVERIFY(QMetaObject::invokeMethod(controller, "openAccount", Q_ARG(QString, account)));
        QVERIFY(idle(controller));
        QCOMPARE(map(controller, "account").value(QStringLiteral("balance")).toString(),
            effects.constFirst().section(QLatin1Char(' '), -1));
        shot(picture);
    }

    // A purchase paid from its own page and the payment reversed, as a
    // person does it: "Bu alışa ödeme kaydet" opens the payment of the
    // purchase's charge on the finance page, whose preview and save settle
    // it (the purchase shows it paid; the charge leaves the open dues); the
    // payment reversed from the supplier's entries owes the charge again
    // (listed among the dues, the purchase open to pay).
    void purchasePaidAndReversed()
    {
        QObject *purchases = backend()->purchases();
        QObject *finance = backend()->finance();
        // The purchase pr-0142 open on the purchases tab: opened from the
        // list, or read again as the page shows it again.
        const auto openPurchase = [this, purchases] {
            show(8);
            m_client->page(8)->setProperty("sectionIndex", 3);
            if (!idle(purchases))
                return false;
            if (shown(QStringLiteral("purchasePayButton"))
                && map(purchases, "receipt").value(QStringLiteral("id"))
                    == QStringLiteral("pr-0142"))
                return true;
            // Another receipt open: back to the list.
            if (!shown(QStringLiteral("purchaseTable"))
                && !press(QStringLiteral("purchaseHistoryButton")))
                return false;
            if (!TestSupport::waitUntil([purchases] {
                    return !purchases->property("busy").toBool()
                        && !purchases->property("receipts").toList().isEmpty();
                }))
                return false;
            const QVariantList rows = purchases->property("receipts").toList();
            for (int i = 0; i < rows.size(); ++i) {
                if (rows.at(i).toMap().value(QStringLiteral("id")) == QStringLiteral("pr-0142")
                    && press(QStringLiteral("purchaseTableOpen%1").arg(i)) && idle(purchases)
                    && waitShown(QStringLiteral("purchasePayButton")))
                    return true;
            }
            shot(QStringLiteral("purchase-not-opened.png"));
            return false;
        };
        const auto financeStatus = [purchases] {
            return map(purchases, "receipt")
                .value(QStringLiteral("finance"))
                .toMap()
                .value(QStringLiteral("status"))
                .toString();
        };

        QVERIFY(openPurchase());
        QCOMPARE(financeStatus(), QStringLiteral("OPEN"));
        QVERIFY(press(QStringLiteral("purchasePayButton")));
        QVERIFY(waitShown(QStringLiteral("financeChargeLine")));
        QVERIFY(previewAndSaveFinance());
        QCOMPARE(map(finance, "result").value(QStringLiteral("allocation_count")).toInt(), 1);
        closePopups();
        QVERIFY(!financeRows("dues", "remaining").contains(QStringLiteral("fe-pr-0142")));
        QVERIFY(openPurchase());
        QCOMPARE(financeStatus(), QStringLiteral("PAID"));
        QVERIFY(!shown(QStringLiteral("purchasePayButton"))->isEnabled());
        shot(QStringLiteral("purchase-paid.png"));

        // The payment, the newest of the supplier's entries, reversed.
        QVERIFY(press(QStringLiteral("purchaseAccountButton")));
        QVERIFY(TestSupport::waitUntil([finance] {
            return !finance->property("busy").toBool()
                && map(finance, "account").value(QStringLiteral("id")) == QStringLiteral("fa-0009")
                && !map(finance, "listing").value(QStringLiteral("items")).toList().isEmpty();
        }));
        const QVariantMap payment
            = map(finance, "listing").value(QStringLiteral("items")).toList().constFirst().toMap();
        QCOMPARE(payment.value(QStringLiteral("kind")).toString(), QStringLiteral("SETTLEMENT"));
        QVERIFY(press(QStringLiteral("financeTableOpen0")));
        QVERIFY(press(QStringLiteral("financeEntryReverse")));
        QVERIFY(fill(QStringLiteral("financeForm_description"), QStringLiteral("Yanlış ödeme")));
        QVERIFY(previewAndSaveFinance());
        closePopups();
        QCOMPARE(financeRows("dues", "remaining").value(QStringLiteral("fe-pr-0142")).toString(),
            QStringLiteral("-52840.0000"));
        shot(QStringLiteral("purchase-payment-reversed.png"));
        QVERIFY(openPurchase());
        QCOMPARE(financeStatus(), QStringLiteral("OPEN"));
        QVERIFY(shown(QStringLiteral("purchasePayButton"))->isEnabled());
    }

    // A payment's allocation undone from its allocations, as a person does
    // it: "Belge dağıtımları" of the payment, "Çöz" on the allocation, and
    // the unmatch previewed and saved: the invoice is owed again among the
    // dues, and the payment has that much unallocated.
    void allocationUnmatched()
    {
        QObject *finance = backend()->finance();
        show(20);
        QVERIFY(QMetaObject::invokeMethod(
            m_client->page(20), "beginAccount", Q_ARG(QVariant, QStringLiteral("fa-0001"))));
        QVERIFY(TestSupport::waitUntil([finance] {
            return !finance->property("busy").toBool()
                && map(finance, "account").value(QStringLiteral("id")) == QStringLiteral("fa-0001")
                && !map(finance, "listing").value(QStringLiteral("items")).toList().isEmpty();
        }));
        const QVariantList entries
            = map(finance, "listing").value(QStringLiteral("items")).toList();
        int payment = 0;
        while (payment < entries.size()
            && entries.at(payment).toMap().value(QStringLiteral("id")) != QStringLiteral("fe-1002"))
            ++payment;
        QVERIFY(payment < entries.size());
        QVERIFY(press(QStringLiteral("financeTableOpen%1").arg(payment)));
        QVERIFY(press(QStringLiteral("financeEntryAllocations")));
        QVERIFY(opened("financeAllocationsDialog"));
        QVERIFY(idle(finance));
        QCOMPARE(map(finance, "events").value(QStringLiteral("total")).toInt(), 1);
        QVERIFY(press(QStringLiteral("financeAllocationsTableOpen0")));
        QVERIFY(fill(QStringLiteral("financeForm_description"), QStringLiteral("Yanlış fatura")));
        QVERIFY(previewAndSaveFinance());
        closePopups();
        QCOMPARE(financeRows("dues", "remaining").value(QStringLiteral("fe-1001")).toString(),
            QStringLiteral("36500.0000"));
        QCOMPARE(financeRows("entries", "unallocated").value(QStringLiteral("fe-1002")).toString(),
            QStringLiteral("15000.0000"));
        shot(QStringLiteral("allocation-unmatched.png"));
    }

    // Staff and pay: every employee and job opens; a month's salary of the
    // first employee is previewed and posted.
    void staff()
    {
        show(11);
        QObject *hr = backend()->hr();
        QVERIFY(TestSupport::waitUntil([hr] {
            return !hr->property("busy").toBool() && !hr->property("employees").toList().isEmpty();
        }));
        QVERIFY(
            QMetaObject::invokeMethod(hr, "loadJobs", Q_ARG(QString, QString()), Q_ARG(int, 1)));
        QVERIFY(idle(hr));
        for (const QVariant &job : hr->property("jobs").toList()) {
            const QString id = job.toMap().value(QStringLiteral("id")).toString();
            QVERIFY(QMetaObject::invokeMethod(hr, "openJob", Q_ARG(QString, id)));
            QVERIFY(idle(hr));
            QCOMPARE(map(hr, "job").value(QStringLiteral("id")).toString(), id);
        }
        QVERIFY(QMetaObject::invokeMethod(hr, "clearJob"));
        const QVariantList employees = hr->property("employees").toList();
        for (const QVariant &employee : employees) {
            const QString id = employee.toMap().value(QStringLiteral("id")).toString();
            QVERIFY(QMetaObject::invokeMethod(hr, "openEmployee", Q_ARG(QString, id)));
            QVERIFY(idle(hr));
            QCOMPARE(map(hr, "employee").value(QStringLiteral("id")).toString(), id);
        }
        const QString first = employees.constFirst().toMap().value(QStringLiteral("id")).toString();
        QVERIFY(QMetaObject::invokeMethod(hr, "openEmployee", Q_ARG(QString, first)));
        QVERIFY(idle(hr));
        QVERIFY(QMetaObject::invokeMethod(hr, "preview", Q_ARG(QString, QStringLiteral("payroll")),
            Q_ARG(QVariantMap,
                (QVariantMap { { "period", "2026-02-01" }, { "net_salary", "38500" } }))));
        QVERIFY(idle(hr));
        QVERIFY2(!map(hr, "calculation").isEmpty(), qPrintable(hr->property("message").toString()));
        // The salary sent, added to what the person is owed.
        const QVariantMap calculation = map(hr, "calculation");
        QCOMPARE(
            calculation.value(QStringLiteral("amount_net")).toString(), QStringLiteral("38500.00"));
        QCOMPARE(calculation.value(QStringLiteral("balance_after")).toString(),
            DevDecimal::format(DevDecimal::parse(calculation.value("balance_before").toString())
                    + DevDecimal::units(38500),
                2));
        QVERIFY(QMetaObject::invokeMethod(hr, "post"));
        QVERIFY(idle(hr));
        QVERIFY2(!hr->property("failed").toBool(), qPrintable(hr->property("message").toString()));
        shot(QStringLiteral("staff-payroll-posted.png"));
    }

    // Field work: every work order, dispatch, team and vehicle opens; a
    // material entry of a work order is previewed and posted, and its
    // service report saved as a PDF.
    void fieldWork()
    {
        show(16);
        QObject *field = backend()->field();
        for (const QString &kind : { QStringLiteral("dispatches"), QStringLiteral("teams"),
                 QStringLiteral("vehicles"), QStringLiteral("work-orders") }) {
            QVERIFY(QMetaObject::invokeMethod(field, "load", Q_ARG(QString, kind),
                Q_ARG(QVariantMap, QVariantMap()), Q_ARG(int, 1)));
            QVERIFY(idle(field));
            const QVariantList rows
                = map(field, "directory").value(QStringLiteral("items")).toList();
            QVERIFY2(!rows.isEmpty(), qPrintable(kind));
            for (const QVariant &row : rows) {
                QVERIFY(QMetaObject::invokeMethod(field, "open", Q_ARG(QString, kind),
                    Q_ARG(QString, row.toMap().value(QStringLiteral("id")).toString())));
                QVERIFY(idle(field));
                QVERIFY2(!field->property("failed").toBool(),
                    qPrintable(field->property("message").toString()));
            }
        }
        QVERIFY(
            QMetaObject::invokeMethod(field, "open", Q_ARG(QString, QStringLiteral("work-orders")),
                Q_ARG(QString, QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501"))));
        QVERIFY(idle(field));
        // 30 m of the 50 m of cable loaded on the montage van, at its card
        // price with tax.
        QVERIFY(QMetaObject::invokeMethod(field, "prepareWork",
            Q_ARG(QString, QStringLiteral("entries")),
            Q_ARG(QVariantMap,
                (QVariantMap { { "expected_revision", map(field, "workOrder").value("revision") },
                    { "action", "USE" }, { "reason", "Pano hattı çekildi" },
                    { "dispatch_id", QVariant() }, { "quantity", "30" },
                    { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" },
                    { "product_id", "prd-nym-3x25" }, { "expected_unit_id", "unit-mt" },
                    { "warehouse_id", QVariant() }, { "unit_price_net", QVariant() },
                    { "discount_rate", "0" }, { "tax_rate_id", "tax-20" },
                    { "billable", true } }))));
        QVERIFY(idle(field));
        QVERIFY2(
            !map(field, "preview").isEmpty(), qPrintable(field->property("message").toString()));
        const QVariantMap entered = map(field, "preview").value("snapshot").toMap();
        QCOMPARE(entered.value("allocated_before").toString(), QStringLiteral("50.000"));
        QCOMPARE(entered.value("allocated_after").toString(), QStringLiteral("20.000"));
        QCOMPARE(entered.value("line").toMap().value("grand_total").toString(),
            QStringLiteral("1004.40"));
        QVERIFY(QMetaObject::invokeMethod(field, "postWork"));
        QVERIFY(idle(field));
        QVERIFY2(
            !field->property("failed").toBool(), qPrintable(field->property("message").toString()));
        QVERIFY(QMetaObject::invokeMethod(
            field, "saveWorkPdf", Q_ARG(QUrl, saveTarget("service-report.pdf"))));
        QVERIFY(idle(field));
        QVERIFY(isPdf(saveTarget("service-report.pdf")));
        shot(QStringLiteral("field-entry-posted.png"));
    }

    // A labour entry listed under "İşçilik" is reversed as a person does it:
    // its facts, "Ters kayıt oluştur", a reason, the preview and the review.
    // Listed again, neither the reversed entry nor its reversal offers
    // another reversal.
    void laborEntryReversed()
    {
        QObject *field = backend()->field();
        QQuickItem *orders
            = openWorkSection(QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501"), 3);
        QVERIFY(orders);
        // The row of the records shown that `matches`, or -1.
        const auto rowWhere = [orders](const std::function<bool(const QVariantMap &)> &matches) {
            const QVariantList rows
                = orders->property("records").toMap().value(QStringLiteral("items")).toList();
            for (int i = 0; i < rows.size(); ++i) {
                if (matches(rows.at(i).toMap()))
                    return i;
            }
            return -1;
        };
        const std::function<bool(const QVariantMap &)> entry = [](const QVariantMap &row) {
            return row.value(QStringLiteral("id")) == QStringLiteral("fe-0108");
        };
        const std::function<bool(const QVariantMap &)> reversal = [](const QVariantMap &row) {
            return row.value(QStringLiteral("reversal_of_id")) == QStringLiteral("fe-0108");
        };
        QTRY_VERIFY(rowWhere(entry) >= 0);
        QVERIFY(press(QStringLiteral("workRecordsOpen%1").arg(rowWhere(entry))));
        QVERIFY(opened("workRecordFacts"));
        QVERIFY(press(QStringLiteral("workReverse")));
        QVERIFY(opened("workEntryDialog"));
        QVERIFY(fill(QStringLiteral("workEntry_reason"), QStringLiteral("Saat yanlış girildi")));
        QVERIFY(press(QStringLiteral("workEntryPreview")));
        QVERIFY(idle(field));
        QVERIFY2(waitShown(QStringLiteral("workReviewConfirm")),
            qPrintable(field->property("message").toString()));
        QVERIFY(press(QStringLiteral("workReviewConfirm")));
        QVERIFY(idle(field));
        QVERIFY2(
            !field->property("failed").toBool(), qPrintable(field->property("message").toString()));
        QTRY_VERIFY(rowWhere(reversal) >= 0);
        QVERIFY(idle(field));

        for (const auto &[listed, picture] : { std::pair { entry, "labor-entry-reversed.png" },
                 std::pair { reversal, "labor-entry-reversal.png" } }) {
            QVERIFY(press(QStringLiteral("workRecordsOpen%1").arg(rowWhere(listed))));
            QVERIFY(opened("workRecordFacts"));
            QQuickItem *reverse = inPopup("workRecordFacts", "workReverse");
            QVERIFY(reverse);
            QVERIFY(!reverse->isVisible());
            shot(QLatin1String(picture));
            closePopups();
            QVERIFY(closed("workRecordFacts"));
        }
    }

    // A visit planned for a work order with the team, vehicle and times
    // sent, started with "Ziyareti başlat", and listed so; a completed work
    // order billed for cash into an invoice draft that opens.
    void fieldVisitAndBilling()
    {
        show(16);
        QObject *field = backend()->field();
        const QString work = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a503");
        QVERIFY(QMetaObject::invokeMethod(
            field, "open", Q_ARG(QString, QStringLiteral("work-orders")), Q_ARG(QString, work)));
        QVERIFY(idle(field));
        QVERIFY(QMetaObject::invokeMethod(field, "prepareDispatch",
            Q_ARG(QVariantMap,
                (QVariantMap { { "work_date", "2026-03-02" }, { "start_time", "08:00" },
                    { "end_time", "12:00" }, { "note", "Çatı keşfi" }, { "work_order_id", work },
                    { "team_id", "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02" },
                    { "vehicle_id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e02" } }))));
        QVERIFY(idle(field));
        const QVariantMap visit = map(field, "preview");
        QCOMPARE(visit.value(QStringLiteral("period")).toString(),
            QStringLiteral("02.03.2026 08:00 – 12:00"));
        QCOMPARE(visit.value(QStringLiteral("team_name")).toString(),
            QStringLiteral("Servis Ekibi · Kadıköy"));
        QVERIFY(visit.value(QStringLiteral("can_save")).toBool());
        QVERIFY(QMetaObject::invokeMethod(field, "postDispatch"));
        QVERIFY(idle(field));
        QVERIFY2(
            !field->property("failed").toBool(), qPrintable(field->property("message").toString()));
        QTRY_COMPARE(map(field, "dispatch").value(QStringLiteral("status")).toString(),
            QStringLiteral("PLANNED"));
        QVERIFY(idle(field));
        QVERIFY(QMetaObject::invokeMethod(field, "setStatus",
            Q_ARG(QString, QStringLiteral("IN_PROGRESS")),
            Q_ARG(QString, QStringLiteral("Ekip yola çıktı"))));
        QVERIFY(idle(field));
        QVERIFY2(
            !field->property("failed").toBool(), qPrintable(field->property("message").toString()));
        QTRY_COMPARE(map(field, "dispatch").value(QStringLiteral("status")).toString(),
            QStringLiteral("IN_PROGRESS"));
        // The work order's visits, read again, show the started visit.
        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        const QJsonArray visits = calls
                                      .get(QStringLiteral("/api/v1/field/work-orders/") + work
                                          + QStringLiteral("/visits?page=1"))
                                      .object.value("items")
                                      .toArray();
        QCOMPARE(visits.size(), 1);
        QCOMPARE(
            visits.first().toObject().value("status").toString(), QStringLiteral("IN_PROGRESS"));

        const QString completed = QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a505");
        QVERIFY(QMetaObject::invokeMethod(field, "open",
            Q_ARG(QString, QStringLiteral("work-orders")), Q_ARG(QString, completed)));
        QVERIFY(idle(field));
        QVERIFY(QMetaObject::invokeMethod(field, "prepareWork",
            Q_ARG(QString, QStringLiteral("billing")),
            Q_ARG(QVariantMap,
                (QVariantMap { { "expected_revision", map(field, "workOrder").value("revision") },
                    { "kind", "INVOICE" },
                    { "payment_terms",
                        QVariantMap { { "mode", "CASH" }, { "method", "CASH" } } } }))));
        QVERIFY(idle(field));
        const QVariantMap billing = map(field, "preview").value(QStringLiteral("snapshot")).toMap();
        QCOMPARE(billing.value("payment_terms").toMap().value("mode").toString(),
            QStringLiteral("CASH"));
        QCOMPARE(billing.value("grand_total").toString(), QStringLiteral("12780.00"));
        QVERIFY(QMetaObject::invokeMethod(field, "postWork"));
        QVERIFY(idle(field));
        QVERIFY2(
            !field->property("failed").toBool(), qPrintable(field->property("message").toString()));
        const QVariantMap billed = map(field, "workOrder").value(QStringLiteral("billing")).toMap();
        QVERIFY(!billed.value(QStringLiteral("invoice_no")).toString().isEmpty());
        const DevServerCalls::Answer invoice = calls.get(QStringLiteral("/api/v1/sales/")
            + billed.value(QStringLiteral("invoice_id")).toString());
        QCOMPARE(invoice.status, 200);
        QCOMPARE(invoice.object.value("grand_total").toString(), QStringLiteral("12780.00"));
        shot(QStringLiteral("field-visit-billed.png"));
    }

    // The card of every product of the list opens with its overview.
    void everyProductCard()
    {
        show(1);
        QVERIFY(TestSupport::waitUntil(
            [this] { return backend()->inventory()->products()->count() > 0; }));
        QObject *details = backend()->productDetails();
        ProductsModel *products = backend()->inventory()->products();
        QVERIFY(products->count() > 1);
        for (int i = 0; i < products->count(); ++i) {
            const QVariantMap row = products->at(i);
            QVERIFY(QMetaObject::invokeMethod(
                m_client->window(), "openProductCard", Q_ARG(QVariant, row)));
            QTRY_VERIFY(m_client->page(17)->isVisible());
            QTRY_COMPARE(details->property("productId").toString(),
                row.value(QStringLiteral("id")).toString());
            QVERIFY(idle(details));
            const QString sku = row.value(QStringLiteral("sku")).toString();
            QVERIFY2(details->property("error").toString().isEmpty(),
                qPrintable(sku + QLatin1Char(' ') + details->property("error").toString()));
            const QVariantMap card = map(details, "overview").value("product").toMap();
            QCOMPARE(card.value(QStringLiteral("sku")).toString(), sku);
            QCOMPARE(card.value(QStringLiteral("sale_price_net")),
                row.value(QStringLiteral("sale_price_net")));
            if (row.value(QStringLiteral("id")) == QStringLiteral("prd-ttr-2x1"))
                shot(QStringLiteral("product-card-cord.png"));
        }
    }

    // A line of every quote that can be changed, and a line of every active
    // product in a new quote, changed through the line editor: the
    // product's sale prices load, "Değişiklikleri uygula" takes the new
    // quantity, and the saved quote carries it.
    void quoteLineChanges()
    {
        QObject *controller = backend()->commerce();
        QQuickItem *quotes = showQuotes();
        QVERIFY(quotes);
        // Changes the quantity of line `index` to `quantity` in the dialog.
        const auto change = [&](int index, const QString &quantity) {
            const QString id = controller->property("lines")
                                   .toList()
                                   .at(index)
                                   .toMap()
                                   .value(QStringLiteral("product_id"))
                                   .toString();
            QVERIFY(press(QStringLiteral("quoteLinesEdit%1").arg(index)));
            QVERIFY2(pricesOf(id), qPrintable(id));
            QVERIFY(setShownText(QStringLiteral("quoteLineQuantity"), quantity));
            QVERIFY(press(QStringLiteral("addQuoteLineButton")));
            QTRY_COMPARE(controller->property("lines")
                             .toList()
                             .at(index)
                             .toMap()
                             .value(QStringLiteral("quantity"))
                             .toString(),
                quantity);
        };
        // Calculates and saves the open quote; its lines carry `quantity`.
        const auto save = [&](const QString &quantity) {
            calculateAndSaveQuote();
            if (QTest::currentTestFailed())
                return;
            for (const QVariant &line : map(controller, "quote").value("lines").toList()) {
                if (!line.toMap().value(QStringLiteral("product_id")).toString().isEmpty())
                    QCOMPARE(line.toMap().value(QStringLiteral("quantity")).toString(),
                        quantity + QStringLiteral(".000"));
            }
        };

        QStringList changed;
        for (const QVariant &row : controller->property("quotes").toList()) {
            const QString status = row.toMap().value(QStringLiteral("status")).toString();
            if (status != QLatin1String("DRAFT") && status != QLatin1String("SENT"))
                continue;
            changed.append(row.toMap().value(QStringLiteral("id")).toString());
            m_client->settle();
            QVERIFY(idle(controller));
            QVERIFY(QMetaObject::invokeMethod(quotes, "openRow", Q_ARG(QVariant, row)));
            QVERIFY(idle(controller));
            QCOMPARE(map(controller, "quote").value(QStringLiteral("id")),
                row.toMap().value(QStringLiteral("id")));
            QTRY_VERIFY(quotes->property("editing").toBool());
            const QVariantList lines = controller->property("lines").toList();
            for (int i = 0; i < lines.size(); ++i) {
                if (!lines.at(i).toMap().value(QStringLiteral("product_id")).toString().isEmpty())
                    change(i, QStringLiteral("7"));
                if (QTest::currentTestFailed())
                    return;
            }
            save(QStringLiteral("7"));
            if (QTest::currentTestFailed())
                return;
            QVERIFY(press(QStringLiteral("showQuoteListButton")));
        }
        QVERIFY(!changed.isEmpty());
        // The quote the quote flow made, when it ran before, is among them:
        // its line has a typed price and a discount of another rate, which
        // shows every cell of the line editor's pricing grid at once (that
        // grid once never settled in this window).
        if (!m_newQuote.isEmpty())
            QVERIFY2(changed.contains(m_newQuote), qPrintable(m_newQuote));

        startQuote(
            { { "id", "cus-karadeniz" }, { "name", "Karadeniz Otel İşletmeleri Tic. Ltd. Şti." } },
            QStringLiteral("Ürün yelpazesi teklifi"));
        if (QTest::currentTestFailed())
            return;
        const QVariantList products = activeProducts();
        QVERIFY(products.size() >= 18);
        for (const QVariant &record : products) {
            const QString id = record.toMap().value(QStringLiteral("id")).toString();
            QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
            QVERIFY(call(QStringLiteral("quoteProduct"), "choose", { record }));
            QVERIFY2(pricesOf(id), qPrintable(id));
            QVERIFY(setShownText(QStringLiteral("quoteLineQuantity"), QStringLiteral("2")));
            // A card waiting for its catalog price has no card price: its
            // line goes at a price typed for it.
            if (record.toMap().value(QStringLiteral("catalog_pending")).toBool())
                QVERIFY(setShownText(QStringLiteral("quoteLinePrice"), QStringLiteral("120")));
            QVERIFY(press(QStringLiteral("addQuoteLineButton")));
            QTRY_COMPARE(productIds(controller->property("lines").toList()).constLast(), id);
            change(int(controller->property("lines").toList().size()) - 1, QStringLiteral("3"));
            if (QTest::currentTestFailed())
                return;
        }
        save(QStringLiteral("3"));
        QCOMPARE(
            productIds(map(controller, "quote").value("lines").toList()).size(), products.size());
        shot(QStringLiteral("quote-every-product.png"));
    }

    // A saved quote's material line changed to another product as a person
    // does it: the line's "Düzenle", the product searched and picked, the
    // quantity typed, the change applied, the quote calculated (the totals
    // card tells that these figures are not saved yet) and saved as a new
    // version. The saved version's line and its PDF carry the new product's
    // name, code and price; nothing of the old product's name stays.
    void quoteLineProductChange()
    {
        QObject *controller = backend()->commerce();
        QQuickItem *quotes = showQuotes();
        QVERIFY(quotes);
        QVERIFY(openListedQuote(quotes, "quote_no", QStringLiteral("TKL-2026-0039")));
        const int revision = map(controller, "quote").value(QStringLiteral("revision")).toInt();
        QCOMPARE(
            controller->property("lines").toList().value(0).toMap().value("product_id").toString(),
            QStringLiteral("prd-bd060"));

        QVERIFY(press(QStringLiteral("quoteLinesEdit0")));
        QVERIFY(pricesOf(QStringLiteral("prd-bd060")));
        verifyText(
            QStringLiteral("quoteLineDescription"), QStringLiteral("Banyo dolabı 60 cm beyaz"));
        QVERIFY(press(QStringLiteral("quoteProductOpen")));
        QVERIFY(fill(QStringLiteral("quoteProductSearch"), QStringLiteral("priz")));
        QVERIFY(press(QStringLiteral("quoteProductFind")));
        QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("pickerRowName"),
                         waitShown(QStringLiteral("quoteProductRow0"))),
            QStringLiteral("Topraklı priz beyaz"));
        QVERIFY(press(QStringLiteral("quoteProductRow0")));
        QVERIFY(pricesOf(QStringLiteral("prd-priz-ak")));
        verifyText(QStringLiteral("quoteLineDescription"), QStringLiteral("Topraklı priz beyaz"));
        QVERIFY(fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("3")));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(
            controller->property("lines").toList().value(0).toMap().value("product_id").toString(),
            QStringLiteral("prd-priz-ak"));

        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(controller));
        QQuickItem *card = waitShown(QStringLiteral("quoteTotals"));
        QVERIFY(card);
        QCOMPARE(card->property("badge").toString(), QStringLiteral("KONTROL / SUNUCU HESABI"));
        QVERIFY(reveal(QStringLiteral("quoteLines")));
        const QStringList texts = shownTexts();
        QVERIFY2(texts.contains(QStringLiteral("1 / Topraklı priz beyaz"))
                && !texts.filter(QRegularExpression(QStringLiteral("^MALZEME · AKS-PRZ-01( ·|$)")))
                        .isEmpty()
                && texts.contains(QStringLiteral("79.9000")),
            qPrintable(texts.join(QStringLiteral(" | "))));
        shot(QStringLiteral("quote-line-product-changed.png"));
        QVERIFY(reveal(QStringLiteral("quoteTotals")));
        shot(QStringLiteral("quote-line-product-changed-totals.png"));
        QVERIFY(press(QStringLiteral("saveQuoteButton")));
        QVERIFY(idle(controller));
        QVERIFY2(!controller->property("failed").toBool(),
            qPrintable(controller->property("message").toString()));
        const QVariantMap saved = map(controller, "quote");
        QCOMPARE(saved.value(QStringLiteral("revision")).toInt(), revision + 1);
        const QVariantMap line = saved.value(QStringLiteral("lines")).toList().value(0).toMap();
        QCOMPARE(
            line.value(QStringLiteral("product_id")).toString(), QStringLiteral("prd-priz-ak"));
        QCOMPARE(line.value(QStringLiteral("description_snapshot")).toString(),
            QStringLiteral("Topraklı priz beyaz"));
        QCOMPARE(
            line.value(QStringLiteral("sku_snapshot")).toString(), QStringLiteral("AKS-PRZ-01"));
        QCOMPARE(
            line.value(QStringLiteral("unit_price_net")).toString(), QStringLiteral("79.9000"));
        QCOMPARE(line.value(QStringLiteral("quantity")).toString(), QStringLiteral("3.000"));

        const QString text = quotePdfText(QStringLiteral("quote-0039.pdf"));
        QVERIFY2(
            text.contains(QStringLiteral("Topraklı priz beyaz  AKS-PRZ-01  3  Adet  79,90 TRY")),
            qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Banyo dolabı 60 cm")), qPrintable(text));
        QVERIFY(press(QStringLiteral("showQuoteListButton")));
    }

    // A name the person typed for a quote line stays with the line when its
    // product changes: after "Hesapla", and after a save and the quote
    // opened again from the list, when the line's own description reads the
    // typed name. A name that is the product's own name follows the new
    // product. All as a person does it: the line editor's fields, "Düzenle"
    // and the product found by its code in the picker. The saved version and
    // its PDF carry the typed name beside the new product's code.
    void quoteLineTypedName()
    {
        QObject *controller = backend()->commerce();
        QQuickItem *quotes = showQuotes();
        QVERIFY(quotes);
        const auto lines = [controller] { return controller->property("lines").toList(); };
        const auto lineValue = [&lines](int index, const char *key) {
            return lines().value(index).toMap().value(QLatin1String(key)).toString();
        };
        // "Düzenle" on line `index`, then the product with `code` picked
        // through the picker's search.
        const auto changeProduct = [&](int index, const QString &code, const QString &id) {
            QVERIFY(press(QStringLiteral("quoteLinesEdit%1").arg(index)));
            QVERIFY(pricesOf(lineValue(index, "product_id")));
            QVERIFY(press(QStringLiteral("quoteProductOpen")));
            QVERIFY(fill(QStringLiteral("quoteProductSearch"), code));
            QVERIFY(press(QStringLiteral("quoteProductFind")));
            QVERIFY(waitShown(QStringLiteral("quoteProductRow0")));
            QVERIFY(press(QStringLiteral("quoteProductRow0")));
            QVERIFY(pricesOf(id));
        };
        const auto description = [this] {
            return WalkSupport::shownText(*m_client, QStringLiteral("quoteLineDescription"));
        };

        startQuote({ { "id", "cus-ege-cam" }, { "name", "Ege Cam ve Alüminyum San. A.Ş." } },
            QStringLiteral("Kanal ve dolap teklifi"));
        if (QTest::currentTestFailed())
            return;
        // Line 1 with a typed name, line 2 with the product's own name.
        QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
        QVERIFY(call(QStringLiteral("quoteProduct"), "choose", { product("prd-bd060") }));
        QVERIFY(pricesOf(QStringLiteral("prd-bd060")));
        QVERIFY(fill(QStringLiteral("quoteLineDescription"), QStringLiteral("Ozel kanal X")));
        QVERIFY(fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("2")));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(lines().size(), 1);
        QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
        QVERIFY(call(QStringLiteral("quoteProduct"), "choose", { product("prd-md080") }));
        QVERIFY(pricesOf(QStringLiteral("prd-md080")));
        QVERIFY(fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("1")));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(lines().size(), 2);
        QCOMPARE(lineValue(0, "description"), QStringLiteral("Ozel kanal X"));
        QCOMPARE(lineValue(1, "description"), QStringLiteral("Mutfak dolabı modülü 80 cm"));

        // Calculated: the typed name stays with the product picked next.
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(controller));
        changeProduct(0, QStringLiteral("AKS-PRZ-01"), QStringLiteral("prd-priz-ak"));
        QTRY_COMPARE(description(), QStringLiteral("Ozel kanal X"));
        shot(QStringLiteral("quote-line-typed-name-calculated.png"));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(lineValue(0, "product_id"), QStringLiteral("prd-priz-ak"));
        QCOMPARE(lineValue(0, "description"), QStringLiteral("Ozel kanal X"));
        calculateAndSaveQuote();
        if (QTest::currentTestFailed())
            return;
        const QString id = map(controller, "quote").value(QStringLiteral("id")).toString();
        QCOMPARE(map(controller, "quote").value(QStringLiteral("revision")).toInt(), 1);

        // Saved and opened again: the line's description is the typed name.
        QVERIFY(press(QStringLiteral("showQuoteListButton")));
        QVERIFY(openListedQuote(quotes, "id", id));
        QCOMPARE(lineValue(0, "description"), QStringLiteral("Ozel kanal X"));
        changeProduct(0, QStringLiteral("ANH-SA-01"), QStringLiteral("prd-anahtar"));
        QTRY_COMPARE(description(), QStringLiteral("Ozel kanal X"));
        shot(QStringLiteral("quote-line-typed-name-reopened.png"));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(lineValue(0, "product_id"), QStringLiteral("prd-anahtar"));
        // The product's own name follows the product.
        changeProduct(1, QStringLiteral("VC-100"), QStringLiteral("prd-vc100"));
        QTRY_COMPARE(description(), QStringLiteral("Vitrin camı 100x200 temperli"));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        QTRY_COMPARE(lineValue(1, "product_id"), QStringLiteral("prd-vc100"));
        calculateAndSaveQuote();
        if (QTest::currentTestFailed())
            return;
        const QVariantMap saved = map(controller, "quote");
        QCOMPARE(saved.value(QStringLiteral("revision")).toInt(), 2);
        const QVariantList savedLines = saved.value(QStringLiteral("lines")).toList();
        QCOMPARE(productIds(savedLines), QStringList({ "prd-anahtar", "prd-vc100" }));
        QCOMPARE(
            savedLines.value(0).toMap().value(QStringLiteral("description_snapshot")).toString(),
            QStringLiteral("Ozel kanal X"));
        QCOMPARE(savedLines.value(0).toMap().value(QStringLiteral("sku_snapshot")).toString(),
            QStringLiteral("ANH-SA-01"));
        QCOMPARE(
            savedLines.value(1).toMap().value(QStringLiteral("description_snapshot")).toString(),
            QStringLiteral("Vitrin camı 100x200 temperli"));

        const QString text = quotePdfText(QStringLiteral("quote-typed-name.pdf"));
        QVERIFY2(text.contains(QStringLiteral("Ozel kanal X  ANH-SA-01  "))
                && text.contains(QStringLiteral("Vitrin camı 100x200 temperli  VC-100  ")),
            qPrintable(text));
        for (const QString &gone :
            { QStringLiteral("Topraklı priz"), QStringLiteral("Sıva altı anahtar"),
                QStringLiteral("Banyo dolabı"), QStringLiteral("Mutfak dolabı") })
            QVERIFY2(!text.contains(gone), qPrintable(gone));
        QVERIFY(press(QStringLiteral("showQuoteListButton")));
    }

    // The cable's card: every section and the analysis; then the stock
    // history with one movement's details.
    void productCardAndHistory()
    {
        show(1);
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductCard",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QObject *details = backend()->productDetails();
        QTRY_VERIFY(m_client->page(17)->isVisible());
        QVERIFY(idle(details));
        for (const QString &section : { QStringLiteral("stock"), QStringLiteral("purchases"),
                 QStringLiteral("sales"), QStringLiteral("prices") }) {
            QVERIFY(QMetaObject::invokeMethod(
                details, "showSection", Q_ARG(QString, section), Q_ARG(int, 1)));
            QVERIFY(idle(details));
            QVERIFY2(details->property("error").toString().isEmpty(), qPrintable(section));
        }
        QVERIFY(QMetaObject::invokeMethod(
            details, "showAnalysis", Q_ARG(QString, QStringLiteral("month"))));
        QVERIFY(idle(details));
        QVERIFY(details->property("error").toString().isEmpty());
        shot(QStringLiteral("product-card.png"));

        show(3);
        QVERIFY(TestSupport::waitUntil([this] { return !backend()->inventory()->busy(); }));
        QVERIFY(backend()->inventory()->property("notification").toString().isEmpty()
            || !backend()->inventory()->property("notificationError").toBool());
        shot(QStringLiteral("stock-history.png"));
    }

    // The cable's photos: one uploaded, one taken from an image search, and
    // a ZIP archive of photos imported with its mapping workbook.
    void photos()
    {
        show(1);
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductCard",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QTRY_VERIFY(m_client->page(17)->isVisible());
        QObject *photos = backend()->photos();
        QVERIFY(idle(backend()->productDetails()));
        QVERIFY(idle(photos));
        QVERIFY(QMetaObject::invokeMethod(photos, "upload",
            Q_ARG(QUrl,
                QUrl::fromLocalFile(DevServer::defaultFixtures()
                    + QStringLiteral("/resources/GET/api/v1/products/prd-nym-3x25/photos/"
                                     "ph-nym-kapak/file.jpg")))));
        QVERIFY(idle(photos));
        QCOMPARE(map(photos, "result").value(QStringLiteral("kind")).toString(),
            QStringLiteral("UPLOAD"));
        QVERIFY(
            QMetaObject::invokeMethod(photos, "search", Q_ARG(QString, QStringLiteral("COMMONS")),
                Q_ARG(QString, QStringLiteral("NYM kablo 3x2,5"))));
        QVERIFY(idle(photos));
        QVERIFY2(!photos->property("failed").toBool(),
            qPrintable(photos->property("message").toString()));
        QVERIFY(
            QMetaObject::invokeMethod(photos, "addSearchImage", Q_ARG(int, 0), Q_ARG(bool, true)));
        QVERIFY(idle(photos));
        QVERIFY2(!photos->property("failed").toBool(),
            qPrintable(photos->property("message").toString()));
        QVERIFY(QMetaObject::invokeMethod(photos, "saveMapping",
            Q_ARG(QUrl, saveTarget("fotolar.xlsx")), Q_ARG(QString, QStringLiteral("kablo"))));
        QVERIFY(idle(photos));
        QVERIFY(TestSupport::writeFile(m_files.filePath("fotolar.zip"),
            DevSampleFiles::photoArchive({ { QStringLiteral("prd-nym-3x25"), 1 } })));
        QVERIFY(QMetaObject::invokeMethod(
            photos, "previewZip", Q_ARG(QUrl, saveTarget("fotolar.zip"))));
        QVERIFY(idle(photos));
        QVERIFY2(map(photos, "batch").value(QStringLiteral("can_apply")).toBool(),
            qPrintable(photos->property("message").toString()));
        QVERIFY(QMetaObject::invokeMethod(photos, "applyZip"));
        QVERIFY(idle(photos));
        QVERIFY2(!photos->property("failed").toBool(),
            qPrintable(photos->property("message").toString()));
        // The card's photos tab shows the gallery.
        QVERIFY(QMetaObject::invokeMethod(m_client->page(17), "chooseTab", Q_ARG(QVariant, 4)));
        QVERIFY(idle(photos));
        shot(QStringLiteral("photos-imported.png"));
    }

    // The supplier workbook import: a workbook previewed as a plan and
    // applied.
    void supplierImport()
    {
        show(26);
        QObject *catalogs = backend()->catalogs();
        QVERIFY(QMetaObject::invokeMethod(catalogs, "previewWorkbook",
            Q_ARG(QUrl,
                QUrl::fromLocalFile(
                    QStringLiteral(YARNELIT_TEST_FIXTURES "/catalogs/Tedarikçi şablonu.xlsx"))),
            Q_ARG(QString, QStringLiteral("CATALOG"))));
        QVERIFY(idle(catalogs));
        QVERIFY2(map(catalogs, "plan").value(QStringLiteral("can_apply")).toBool(),
            qPrintable(catalogs->property("message").toString()));
        QVERIFY(QMetaObject::invokeMethod(catalogs, "applyPlan"));
        QVERIFY(idle(catalogs));
        QVERIFY2(!catalogs->property("failed").toBool(),
            qPrintable(catalogs->property("message").toString()));
        shot(QStringLiteral("supplier-import-applied.png"));
    }

    // The Excel stock import: the template saved, filled in with a row of
    // the branch's tape, previewed and applied as the branch's new balance.
    void excelImport()
    {
        show(6);
        QObject *imports = backend()->imports();
        QVERIFY(QMetaObject::invokeMethod(
            imports, "downloadTemplate", Q_ARG(QUrl, saveTarget("template.xlsx"))));
        QVERIFY(idle(imports));
        QVERIFY2(!imports->property("failed").toBool(),
            qPrintable(imports->property("message").toString()));
        QFile saved(saveTarget("template.xlsx").toLocalFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QList<DevXlsx::Row> sheet;
        QString error;
        QVERIFY2(DevXlsx::sheet(saved.readAll(), &sheet, &error), qPrintable(error));
        QCOMPARE(sheet.size(), 1);
        QList<QStringList> filled { sheet.first().cells };
        filled << QStringList { QStringLiteral("AKS-BNT-19"), QStringLiteral("SUBE1"),
            QStringLiteral("12") };
        QVERIFY(TestSupport::writeFile(saveTarget("sayım.xlsx").toLocalFile(),
            DevXlsx::workbook(QStringLiteral("Stok"), filled)));
        QVERIFY(QMetaObject::invokeMethod(imports, "preview", Q_ARG(QUrl, saveTarget("sayım.xlsx")),
            Q_ARG(QString, QStringLiteral("STOCK")), Q_ARG(QString, QStringLiteral("BALANCE")),
            Q_ARG(QString, QStringLiteral("SAYIM-2026-03"))));
        QVERIFY(idle(imports));
        QVERIFY2(imports->property("canApply").toBool(),
            qPrintable(imports->property("message").toString()));
        QVERIFY(QMetaObject::invokeMethod(imports, "apply"));
        QVERIFY(idle(imports));
        QVERIFY2(!imports->property("failed").toBool(),
            qPrintable(imports->property("message").toString()));
        DevServerCalls calls(m_server);
        QVERIFY(calls.signIn());
        QCOMPARE(calls
                     .get(QStringLiteral(
                         "/api/v1/products/prd-bant-19/warehouse-stocks?warehouse_id=wh-sube"))
                     .object.value(QLatin1String("items"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QLatin1String("quantity"))
                     .toString(),
            QStringLiteral("12.000"));
        shot(QStringLiteral("excel-import-applied.png"));
    }

    // The quick shelf count: the cable counted on the worksheet of a
    // catalog, previewed, reviewed and applied.
    void shelfCount()
    {
        show(25);
        QQuickItem *page = m_client->page(25);
        // The reads the page sends on showing are in before the scope changes.
        QVERIFY(TestSupport::waitUntil([page] {
            return !page->property("locked").toBool() && !page->property("reloadWhenIdle").toBool();
        }));
        m_client->settle();
        QVERIFY(idle(backend()->catalogs()));
        page->setProperty("supplier",
            QVariantMap {
                { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } });
        page->setProperty(
            "warehouse", QVariantMap { { "id", "wh-merkez" }, { "name", "Merkez depo" } });
        QVERIFY(QMetaObject::invokeMethod(page, "reload", Q_ARG(QVariant, 1)));
        QObject *catalogs = backend()->catalogs();
        QVERIFY(TestSupport::waitUntil([catalogs] {
            return !catalogs->property("busy").toBool()
                && !map(catalogs, "data").value("items").toList().isEmpty();
        }));
        // The cable and the data cable counted on the shelf.
        const QHash<QString, QString> counted { { "prd-nym-3x25", "1185.5" },
            { "prd-cat6", "12" } };
        for (const QVariant &row : map(catalogs, "data").value(QStringLiteral("items")).toList()) {
            const QString id = row.toMap().value(QStringLiteral("product_id")).toString();
            if (counted.contains(id))
                QVERIFY(QMetaObject::invokeMethod(page, "editQuantity", Q_ARG(QVariant, row),
                    Q_ARG(QVariant, counted.value(id))));
        }
        QVERIFY(press(QStringLiteral("previewShelfButton")));
        QVERIFY(idle(catalogs));
        const QVariantList planned = map(catalogs, "plan").value(QStringLiteral("items")).toList();
        QCOMPARE(planned.size(), 2);
        for (const QVariant &line : planned) {
            QCOMPARE(line.toMap().value(QStringLiteral("counted_quantity")).toString(),
                counted.value(line.toMap().value(QStringLiteral("product_id")).toString()));
        }
        QVERIFY(press(QStringLiteral("sheetReviewConfirm")));
        QVERIFY(idle(catalogs));
        QVERIFY2(!catalogs->property("failed").toBool(),
            qPrintable(catalogs->property("message").toString()));
        shot(QStringLiteral("shelf-count-applied.png"));
    }

    // The document centre: every listed document opens and gives its PDF;
    // then a collection receipt through its preview and save, its PDF and
    // its reversal.
    void documents()
    {
        show(18);
        QObject *documents = backend()->documents();
        QVERIFY(idle(documents));
        QQuickItem *page = m_client->page(18);
        const QVariantList rows = map(documents, "listing").value(QStringLiteral("items")).toList();
        QVERIFY(rows.size() >= 7);
        int number = 0;
        for (const QVariant &row : rows) {
            const QVariantMap listed = row.toMap();
            QVERIFY(QMetaObject::invokeMethod(page, "openRecord",
                Q_ARG(QVariant, listed.value("family")), Q_ARG(QVariant, listed.value("id"))));
            QVERIFY(idle(documents));
            const QVariantMap opened = map(documents, "document");
            QCOMPARE(opened.value(QStringLiteral("id")), listed.value(QStringLiteral("id")));
            QCOMPARE(opened.value(QStringLiteral("kind")), listed.value(QStringLiteral("kind")));
            const QUrl file = saveTarget(QStringLiteral("document-%1.pdf").arg(++number));
            QVERIFY(m_client->answerChooser(QStringLiteral("accountingPdfChooser"), file));
            QVERIFY(press(QStringLiteral("saveAccountingPdf")));
            QVERIFY(idle(documents));
            QVERIFY2(isPdf(file),
                qPrintable(listed.value("document_no").toString() + QLatin1Char(' ')
                    + documents->property("message").toString()));
        }
        QVERIFY(press(QStringLiteral("documentListButton")));

        QVERIFY(press(QStringLiteral("newAccountingDocument")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("choose"));
        QVERIFY(press(QStringLiteral("createDocumentCOLLECTION")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(call(QStringLiteral("documentPartyPicker"), "choose",
            { QVariantMap {
                { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } } }));
        QVERIFY(setText(QStringLiteral("documentAmount"), QStringLiteral("2500,00")));
        QVERIFY(setText(QStringLiteral("documentTitle"), QStringLiteral("Mart ayı ara ödemesi")));
        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        QTRY_COMPARE(page->property("step").toInt(), 2);
        QCOMPARE(map(documents, "calculation").value("grand_total").toString(),
            QStringLiteral("2500.00"));
        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        const QVariantMap saved = map(documents, "document");
        QCOMPARE(saved.value(QStringLiteral("kind")).toString(), QStringLiteral("COLLECTION"));
        QCOMPARE(saved.value(QStringLiteral("grand_total")).toString(), QStringLiteral("2500.00"));
        QCOMPARE(saved.value(QStringLiteral("snapshot"))
                     .toMap()
                     .value("customer_snapshot")
                     .toMap()
                     .value("name")
                     .toString(),
            QStringLiteral("Anadolu Yapı Market Ltd. Şti."));
        QVERIFY(m_client->answerChooser(
            QStringLiteral("accountingPdfChooser"), saveTarget("collection.pdf")));
        QVERIFY(press(QStringLiteral("saveAccountingPdf")));
        QVERIFY(idle(documents));
        QVERIFY(isPdf(saveTarget("collection.pdf")));

        QVERIFY(press(QStringLiteral("reverseAccountingReceipt")));
        QTRY_VERIFY(item(QStringLiteral("accountingReverseReason")));
        QQuickItem *reason = item(QStringLiteral("accountingReverseReason"));
        QVERIFY(setText(
            QStringLiteral("accountingReverseReason"), QStringLiteral("Tutar yanlış girildi")));
        QVERIFY(QMetaObject::invokeMethod(reason, "textEdited"));
        QVERIFY(press(QStringLiteral("accountingReverseConfirm")));
        QVERIFY(idle(documents));
        QVERIFY(!map(documents, "document").value(QStringLiteral("reversed_by")).isNull());
        shot(QStringLiteral("documents-collection-reversed.png"));
    }

    // The keyboard and the wheel as a person uses them, after the flows.

    // From the start page and from the product list, every Tab stop shows
    // its focus frame on screen, in a short window too: a control below the
    // fold is scrolled into view, and Tab passes over the rows a list keeps
    // aside for reuse.
    void tabStopsShowTheirFocus_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QSize>("size");
        QTest::newRow("start page, 800 x 600") << 0 << QSize(800, 600);
        QTest::newRow("start page, 360 x 480") << 0 << QSize(360, 480);
        QTest::newRow("product list, 360 x 480") << 1 << QSize(360, 480);
    }

    void tabStopsShowTheirFocus()
    {
        QFETCH(int, slot);
        QFETCH(QSize, size);
        show(slot);
        QVERIFY(m_client->resize(size.width(), size.height()));
        QVERIFY(activateWindow());
        QQuickWindow *window = m_client->window();
        // As after arriving on the page: the page itself holds the focus.
        m_client->page(slot)->forceActiveFocus();
        QQuickItem *first = nullptr;
        int stops = 0;
        // Round the window once: the page, the navigation and the top bar.
        for (; stops < 40; ++stops) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem *focused = window->activeFocusItem();
            QVERIFY(focused);
            if (focused == first)
                break;
            if (!first)
                first = focused;
            QVERIFY2(showsFocusFrame(focused),
                qPrintable(QStringLiteral("Tab stop %1, %2, shows no focus frame")
                               .arg(stops + 1)
                               .arg(describe(focused))));
            if (stops == 5)
                shot(QStringLiteral("focus-slot%1-%2x%3.png")
                         .arg(slot)
                         .arg(size.width())
                         .arg(size.height()));
        }
        QVERIFY2(stops < 40,
            qPrintable(QStringLiteral("Tab did not come back to %1").arg(describe(first))));
        QVERIFY2(stops >= 12, qPrintable(QString::number(stops)));
    }

    // "Parolamı değiştir" opens on its first field, the next Tab goes to the
    // second, and leaving typed passwords asks about the password form.
    void passwordDialogKeyboard()
    {
        show(4);
        QVERIFY(activateWindow());
        QVERIFY(press(QStringLiteral("openPasswordDialog")));
        QVERIFY(opened("passwordEditorDialog"));
        QQuickWindow *window = m_client->window();
        QTRY_COMPARE(describe(window->activeFocusItem()),
            describe(shown(QStringLiteral("currentPassword"))));
        QVERIFY(showsFocusFrame(window->activeFocusItem()));
        shot(QStringLiteral("password-dialog-opened.png"));
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *typed = window->activeFocusItem();
        QCOMPARE(typed->objectName(), QStringLiteral("newPassword"));
        QTest::keyClick(window, Qt::Key_A);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(opened("passwordEditorDiscard"));
        QQuickItem *question = inPopup("passwordEditorDiscard", "discardQuestion");
        QVERIFY(question);
        QCOMPARE(question->property("text").toString(),
            QStringLiteral(
                "Parola formunda kaydedilmemiş değişiklikler var. Taslağı bırakırsanız bu "
                "değişiklikler kaybolur."));
        shot(QStringLiteral("password-dialog-discard.png"));
        QVERIFY(press(QStringLiteral("discardConfirmButton")));
        QVERIFY(closed("passwordEditorDialog"));
        QCOMPARE(typed->property("text").toString(), QString());
    }

    // Return in "Fatura taslağı oluştur" makes the invoice draft of the
    // open sale.
    void returnCreatesTheInvoiceDraft()
    {
        show(12);
        QVERIFY(activateWindow());
        QObject *business = backend()->business();
        QVERIFY(idle(business));
        // A new sale, which has no fiscal receipt and may be invoiced.
        startSale({ { "prd-ttr-2x1", "1" } });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        QTRY_COMPARE(m_client->page(12)->property("step").toInt(), 3);
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(business));
        const QVariantMap sale = map(business, "document");
        QCOMPARE(sale.value(QStringLiteral("kind")).toString(), QStringLiteral("SALE"));
        QVERIFY(idle(backend()->pos()));
        QVERIFY(press(QStringLiteral("invoiceSaleButton")));
        QVERIFY(opened("invoiceSaleConfirm"));
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(closed("invoiceSaleConfirm"));
        QVERIFY(idle(business));
        const QVariantMap invoice = map(business, "document");
        QCOMPARE(invoice.value(QStringLiteral("kind")).toString(), QStringLiteral("INVOICE"));
        QCOMPARE(invoice.value(QStringLiteral("source_sale_id")), sale.value(QStringLiteral("id")));
        QVERIFY(press(QStringLiteral("saleBackButton")));
    }

    // Return in "Sayımı tamamla" applies the reviewed count.
    void returnCompletesTheCount()
    {
        show(10);
        QVERIFY(activateWindow());
        QObject *counts = backend()->counts();
        QVERIFY(idle(counts));
        QVERIFY(createCount(QStringLiteral("Merkez raf sayımı"),
            { { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        QCOMPARE(map(counts, "document").value(QStringLiteral("state")).toString(),
            QStringLiteral("OPEN"));
        QVERIFY(countProduct(QStringLiteral("KBL-NYM-325"), QStringLiteral("148")));
        QVERIFY(press(QStringLiteral("previewCountButton")));
        QVERIFY(idle(counts));
        QVERIFY(map(counts, "review").value(QStringLiteral("can_apply")).toBool());
        QVERIFY(press(QStringLiteral("applyCountButton")));
        QVERIFY(opened("countApplyConfirm"));
        QTest::keyClick(m_client->window(), Qt::Key_Return);
        QVERIFY(closed("countApplyConfirm"));
        QVERIFY(idle(counts));
        QCOMPARE(map(counts, "document").value(QStringLiteral("state")).toString(),
            QStringLiteral("APPLIED"));
    }

    // The wheel moves the product picker's list by the notches turned and
    // not on after the last one, so a click picks the row under the pointer.
    void pickerWheelStopsWithTheWheel()
    {
        show(3);
        QVERIFY(press(QStringLiteral("historyProductPickerOpen")));
        QVERIFY(opened("historyProductPickerDialog"));
        auto *list = qobject_cast<QQuickItem *>(
            inPopup("historyProductPickerDialog", "historyProductPickerResults"));
        QVERIFY(list);
        // More rows than the list shows.
        QTRY_VERIFY(list->property("count").toInt() >= 10);
        m_client->settle();
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        const QPointF pointer = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QTest::mouseMove(m_client->window(), pointer.toPoint());

        WalkSupport::wheel(*m_client, pointer, -1);
        const qreal notch = list->property("contentY").toReal();
        QVERIFY2(notch > 0, "one notch moves the list at once");
        WalkSupport::wheel(*m_client, pointer, -2);
        QCOMPARE(list->property("contentY").toReal(), 3 * notch);
        QVERIFY(!list->property("moving").toBool());
        m_client->settle();
        m_client->settle();
        QCOMPARE(list->property("contentY").toReal(), 3 * notch);

        int row = -1;
        const QPointF inList = list->mapFromScene(pointer);
        QVERIFY(QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row),
            Q_ARG(qreal, inList.x() + list->property("contentX").toReal()),
            Q_ARG(qreal, inList.y() + list->property("contentY").toReal())));
        QVERIFY(row > 0);
        const QVariantList rows = list->property("model").toList();
        QVERIFY(row < rows.size());
        shot(QStringLiteral("picker-after-wheel.png"));
        QSignalSpy picked(shown(QStringLiteral("historyProductPicker")), SIGNAL(picked(QVariant)));
        QTest::mouseClick(m_client->window(), Qt::LeftButton, Qt::NoModifier, pointer.toPoint());
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toMap().value(QStringLiteral("id")),
            rows.at(row).toMap().value(QStringLiteral("id")));
    }
};

QTEST_MAIN(TestFlowWalk)

#include "tst_flowwalk.moc"
