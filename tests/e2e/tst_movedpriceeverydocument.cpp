#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "BusinessController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevServer.h"
#include "DocumentsController.h"
#include "FakeServer.h"
#include "OtherComputer.h"
#include "PurchaseController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <functional>

// A product's card price that moves between a document's line and its
// calculation, in every document the client prices from a card: in the main
// window against the development server, on a real display. Each document
// takes a product at the price its line shows (its card price, its cash
// price where the page offers one, or for a purchase its purchase price);
// another account then moves that price, and the page's calculation prices
// the line at the new one. The line shows the price its total is worked out
// at and says that the price moved, with both prices; the save waits and
// says why; once the person confirms the new price at the line the save
// goes, and the stored document holds that price. Each document is also
// walked with the price moved once more between the confirmation and the
// save: nothing is stored at a price the person did not see. The pictures
// are written to test-artifacts/moved-price-every-document/ in the build
// folder, one for each row.

namespace {

// How a person gets to each document the client can start, and which
// calculation prices its lines. A document whose lines take no price from a
// product's card says why instead of naming a route.
struct Place
{
    // "sales": the sales page's documents; "documents": the document
    // centre's kinds (QUOTE and PURCHASE_RECEIPT open on the commerce page);
    // "commerce": the same two begun on the commerce page itself.
    const char *page;
    const char *kind;
    const char *opens;
    // The calculation that prices the lines, or empty.
    const char *route;
    // What the line's note says is saved at the new price.
    const char *saved;
    // "CARD", or "CASH" for a line at the product's cash price, which the
    // sales page and the quote offer beside the card price.
    const char *price;
    // Why the lines of a document without a route are not priced from a card.
    const char *because;
};

const Place kPlaces[] = {
    { "sales", "SALE",
        "Satış belgeleri › \"Hızlı satış\", \"Ürün ekle\", stok kodu, \"Sepete ekle\"",
        "/api/v1/sales/calculate", "Satış", "CARD", "" },
    { "sales", "PROFORMA",
        "Satış belgeleri › \"Proforma\", \"Ürün ekle\", stok kodu, \"Sepete ekle\"",
        "/api/v1/sales/calculate", "Proforma", "CARD", "" },
    { "sales", "SALE",
        "Satış belgeleri › \"Hızlı satış\", \"Ürün ekle\", stok kodu, \"Peşin fiyatı\"",
        "/api/v1/sales/calculate", "Satış", "CASH", "" },
    { "sales", "PROFORMA",
        "Satış belgeleri › \"Proforma\", \"Ürün ekle\", stok kodu, \"Peşin fiyatı\"",
        "/api/v1/sales/calculate", "Proforma", "CASH", "" },
    { "sales", "INVOICE", "Kaydedilmiş bir satışın belgesinde fatura taslağı oluşturulur", "", "",
        "CARD", "the invoice draft takes the saved sale's stored lines; nothing is calculated" },
    { "sales", "POS_RECEIPT", "Kaydedilmiş bir satışın kasa fişi paneli", "", "", "CARD",
        "the receipt takes the saved sale's stored total; nothing is priced" },
    { "documents", "INVOICE", "Belge merkezi › \"Yeni belge\" › \"Fatura\", \"Ürün / hizmet ekle\"",
        "/api/v1/sales/calculate", "Belge", "CARD", "" },
    { "documents", "PROFORMA",
        "Belge merkezi › \"Yeni belge\" › \"Proforma fatura\", \"Ürün / hizmet ekle\"",
        "/api/v1/sales/calculate", "Belge", "CARD", "" },
    { "documents", "SALES_ORDER",
        "Belge merkezi › \"Yeni belge\" › \"Satış siparişi\", \"Ürün / hizmet ekle\"",
        "/api/v1/documents/forms/calculate", "Belge", "CARD", "" },
    { "documents", "PURCHASE_ORDER",
        "Belge merkezi › \"Yeni belge\" › \"Alış siparişi\", \"Ürün ekle\" (kart alış fiyatı)",
        "/api/v1/documents/forms/calculate", "Belge", "CARD", "" },
    { "documents", "QUOTE",
        "Belge merkezi › \"Yeni belge\" › \"Teklif\": teklif düzenleyicisi, \"Ürün / hizmet ekle\"",
        "/api/v1/quotes/calculate", "Teklif", "CARD", "" },
    { "documents", "QUOTE",
        "Belge merkezi › \"Yeni belge\" › \"Teklif\": teklif düzenleyicisi, \"Peşin fiyatı\"",
        "/api/v1/quotes/calculate", "Teklif", "CASH", "" },
    { "documents", "PURCHASE_RECEIPT",
        "Belge merkezi › \"Yeni belge\" › \"Alış teslimi\": alış düzenleyicisi, \"Ürün ekle\", "
        "fiyat "
        "boş (kart alış fiyatı)",
        "/api/v1/purchase-receipts/calculate", "Alış", "CARD", "" },
    { "commerce", "QUOTE", "Teklifler › \"Yeni teklif\", \"Ürün / hizmet ekle\"",
        "/api/v1/quotes/calculate", "Teklif", "CARD", "" },
    { "commerce", "PURCHASE_RECEIPT",
        "Satın alma ve stok girişi › \"Yeni satın alma\", \"Ürün ekle\", fiyat boş (kart alış "
        "fiyatı)",
        "/api/v1/purchase-receipts/calculate", "Alış", "CARD", "" },
    { "documents", "DISPATCH", "Belge merkezi › \"Yeni belge\" › \"Sevk irsaliyesi\"", "", "CARD",
        "", "a dispatch carries its source delivery's products and takes no prices" },
    { "documents", "COLLECTION", "Belge merkezi › \"Yeni belge\" › \"Tahsilat makbuzu\"", "",
        "CARD", "", "a receipt carries a typed amount and no lines" },
    { "documents", "PAYMENT", "Belge merkezi › \"Yeni belge\" › \"Ödeme makbuzu\"", "", "CARD", "",
        "a receipt carries a typed amount and no lines" },
};

const Place *placeOf(const QString &page, const QString &kind)
{
    for (const Place &place : kPlaces) {
        if (page == QLatin1String(place.page) && kind == QLatin1String(place.kind))
            return &place;
    }
    return nullptr;
}

// The products the lines take: one with a card price only, and one with
// separate card and cash prices.
struct Item
{
    QString id;
    QString sku;
};
const Item kCardOnly { QStringLiteral("prd-dubel-8"), QStringLiteral("BGL-DBL-8") };
const Item kCardAndCash { QStringLiteral("prd-rekor-m20"), QStringLiteral("BGL-REK-M20") };

QVariantList linesOf(const QJsonObject &record)
{
    const QJsonArray lines = record.value(QStringLiteral("lines")).toArray();
    if (!lines.isEmpty())
        return lines.toVariantList();
    return record.value(QStringLiteral("snapshot"))
        .toObject()
        .value(QStringLiteral("lines"))
        .toArray()
        .toVariantList();
}

} // namespace

class TestMovedPriceEveryDocument : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestMovedPriceEveryDocument()
        : WalkSupport::WindowFixture("moved-price-every-document")
    {
    }

private:
    // What differs between the pages a row walks: the names of what the
    // person presses and reads, and where the saved record is read back.
    struct Screen
    {
        QObject *controller = nullptr;
        QString lines;
        QString confirm;
        QString hint;
        QString calculate;
        QString save;
        QString savedPath;
        // The page is ready for its save (the calculation arrived).
        std::function<bool()> calculated;
        // Presses the save and waits for the stored record's id.
        std::function<QString()> saved;
    };

    std::unique_ptr<OtherComputer> m_other;
    // The product of the row, and whether its line goes at the cash price.
    Item m_item = kCardOnly;
    bool m_cash = false;
    // The key and price a row moved, to put back after it.
    QString m_movedKey;
    QString m_priceBefore;

    // The price under `key` of the product moves to `price`, by another
    // account that reads the version it changes first.
    bool moveCard(const QString &key, const QString &price)
    {
        const ApiResult read
            = m_other->call("GET", QStringLiteral("/api/v1/products?search=%1").arg(m_item.sku));
        if (!read.ok) {
            qWarning("product read failed: %s", qPrintable(read.message));
            return false;
        }
        QJsonValue version;
        for (const QJsonValue &row :
            read.data.toObject().value(QStringLiteral("items")).toArray()) {
            if (row.toObject().value(QStringLiteral("id")).toString() == m_item.id)
                version = row.toObject().value(QStringLiteral("price_version"));
        }
        if (version.isUndefined())
            return false;
        const ApiResult moved
            = m_other->call("PATCH", QStringLiteral("/api/v1/products/") + m_item.id,
                { { key, price }, { "expected_price_version", version } });
        if (!moved.ok)
            qWarning("price move failed: %s", qPrintable(moved.message));
        return moved.ok;
    }

    QString lineNote(const QString &view, int index = 0) const
    {
        QQuickItem *lines = shown(view);
        QQuickItem *row = lines
            ? m_client->shownItem(QStringLiteral("documentLine%1").arg(index), lines)
            : nullptr;
        QQuickItem *note
            = row ? m_client->shownItem(QStringLiteral("documentLineNote"), row) : nullptr;
        return note ? note->property("text").toString() : QString();
    }

    // The last calculation the window asked for.
    QString lastCalculation() const
    {
        QString path;
        for (const FakeRequest &request : m_server.server().requests()) {
            if (request.method == "POST" && request.path.endsWith(QLatin1String("/calculate")))
                path = request.path;
        }
        return path;
    }

    // The requests so far that would record something: a calculation
    // records nothing.
    int recordingWrites() const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requests())
            count += request.method != "GET" && !request.path.endsWith(QLatin1String("/calculate"));
        return count;
    }

    // The row's product found by its code in the product picker `picker` and
    // picked, as a person picks it: the row as the server has it now.
    bool pickProduct(const QString &picker) const
    {
        return press(picker + QStringLiteral("Open"))
            && fill(picker + QStringLiteral("Search"), m_item.sku)
            && press(picker + QStringLiteral("Find")) && idle(backend()->lookup())
            && press(picker + QStringLiteral("Row0"));
    }

    // After a row, nothing of its draft stays for the next one, whether it
    // was saved, refused or failed midway.
    void dropDrafts() const
    {
        closePopups();
        for (QObject *controller :
            std::initializer_list<QObject *> { backend()->business(), backend()->documents() })
            QMetaObject::invokeMethod(controller, "clearDraft");
        QMetaObject::invokeMethod(backend()->commerce(), "newQuote");
        QMetaObject::invokeMethod(backend()->purchases(), "newReceipt");
        m_client->page(12)->setProperty("step", 0);
        QQuickItem *documents = m_client->page(18);
        documents->setProperty("lines", QVariantList());
        QMetaObject::invokeMethod(documents, "showList");
        m_client->settle();
    }

    // The sales page's new document of `kind` with the line at the card
    // price.
    Screen salesDocument(const QString &kind)
    {
        Screen screen;
        QObject *business = backend()->business();
        screen.controller = business;
        show(12);
        QQuickItem *page = m_client->page(12);
        if (!idle(business))
            return {};
        // From a document saved before, back to the list.
        if (page->property("step").toInt() >= 4 && !press(QStringLiteral("saleBackButton")))
            return {};
        if (!QTest::qWaitFor([page] { return page->property("step").toInt() == 0; }, 5000))
            return {};
        if (!press(kind == QLatin1String("SALE") ? QStringLiteral("newSaleButton")
                                                 : QStringLiteral("newProformaButton")))
            return {};
        if (!QTest::qWaitFor([&] { return page->property("step").toInt() == 1; }, 5000))
            return {};
        if (!choose(QStringLiteral("saleCustomerPicker"),
                { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }))
            return {};
        if (shown(QStringLiteral("saleWarehousePicker"))
            && !choose(QStringLiteral("saleWarehousePicker"),
                { { "id", "wh-merkez" }, { "name", "Merkez depo" } }))
            return {};
        if (!press(QStringLiteral("openSaleLineEditor")) || !opened("saleLineEditorDialog")
            || !pickProduct(QStringLiteral("saleProductPicker")))
            return {};
        QObject *catalogs = backend()->catalogs();
        if (!QTest::qWaitFor(
                [&] {
                    return catalogs->property("prices")
                               .toMap()
                               .value(QStringLiteral("product_id"))
                               .toString()
                        == m_item.id;
                },
                5000))
            return {};
        if ((m_cash && !pick(QStringLiteral("salePriceMode"), QStringLiteral("Peşin fiyatı")))
            || !fill(QStringLiteral("saleQuantity"), QStringLiteral("2"))
            || !press(QStringLiteral("addSaleLineButton")))
            return {};
        if (!QTest::qWaitFor([&] { return page->property("lines").toList().size() == 1; }, 5000))
            return {};
        screen.lines = QStringLiteral("saleDraftLines");
        screen.confirm = QStringLiteral("confirmSalePrice0");
        screen.hint = QStringLiteral("salePriceConfirmHint");
        screen.calculate = screen.save = QStringLiteral("saleNextButton");
        screen.savedPath = QStringLiteral("/api/v1/sales/");
        screen.calculated = [page] { return page->property("step").toInt() == 3; };
        screen.saved = [this, page, business]() -> QString {
            if (!press(QStringLiteral("saleNextButton")))
                return {};
            return savedId(
                business, "document", [page] { return page->property("step").toInt() == 4; });
        };
        return screen;
    }

    // The document centre's new document of `kind`, with the line at the
    // card's price (the purchase price for a purchase order).
    Screen documentCentreDocument(const QString &kind)
    {
        Screen screen;
        QObject *documents = backend()->documents();
        screen.controller = documents;
        QQuickItem *page = m_client->page(18);
        if (!pressDocumentCard(kind))
            return {};
        if (!QTest::qWaitFor(
                [&] { return page->property("mode").toString() == QStringLiteral("create"); },
                5000))
            return {};
        const bool purchase = kind == QLatin1String("PURCHASE_ORDER");
        if (!choose(QStringLiteral("documentPartyPicker"),
                purchase ? QVariantMap { { "id", "sup-marmara-kablo" },
                    { "name", "Marmara Kablo ve Elektrik Malz. Ltd. Şti." } }
                         : QVariantMap { { "id", "cus-anadolu" },
                             { "name", "Anadolu Yapı Market Ltd. Şti." } }))
            return {};
        if (shown(QStringLiteral("documentWarehousePicker"))
            && !choose(QStringLiteral("documentWarehousePicker"),
                { { "id", "wh-merkez" }, { "name", "Merkez depo" } }))
            return {};
        if (!press(QStringLiteral("openAccountingLineEditor"))
            || !pickProduct(QStringLiteral("documentProductPicker"))
            || !fill(QStringLiteral("documentQuantity"), QStringLiteral("2"))
            || !press(QStringLiteral("addAccountingLine")))
            return {};
        if (!QTest::qWaitFor([&] { return page->property("lines").toList().size() == 1; }, 5000))
            return {};
        screen.lines = QStringLiteral("accountingDraftLines");
        screen.confirm = QStringLiteral("confirmDocumentPrice0");
        screen.hint = QStringLiteral("documentPriceConfirmHint");
        screen.calculate = screen.save = QStringLiteral("accountingNextButton");
        const bool sale = kind == QLatin1String("INVOICE") || kind == QLatin1String("PROFORMA");
        screen.savedPath
            = sale ? QStringLiteral("/api/v1/sales/") : QStringLiteral("/api/v1/documents/forms/");
        screen.calculated = [page] { return page->property("step").toInt() == 2; };
        screen.saved = [this, page, documents]() -> QString {
            if (!press(QStringLiteral("accountingNextButton")))
                return {};
            return savedId(documents, "document",
                [page] { return page->property("mode").toString() == QLatin1String("detail"); });
        };
        return screen;
    }

    // A quote begun from the document centre's card, or with "Yeni teklif"
    // on the commerce page.
    Screen quoteEditor(bool fromCentre)
    {
        Screen screen;
        QObject *commerce = backend()->commerce();
        screen.controller = commerce;
        if (fromCentre ? !startFromDocumentCentre(QStringLiteral("QUOTE"))
                       : !startOnCommercePage(1, QStringLiteral("newQuoteButton")))
            return {};
        if (!waitShown(QStringLiteral("quoteCustomer"))
            || !choose(QStringLiteral("quoteCustomer"),
                { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } })
            || !fill(QStringLiteral("quoteTitle"), QStringLiteral("Bağlantı teklifi"))
            || !fill(QStringLiteral("quoteIssuer"), QStringLiteral("Yarnelit Ticaret"))
            || !press(QStringLiteral("openQuoteLineEditor")) || !opened("quoteLineEditorDialog")
            || !pickProduct(QStringLiteral("quoteProduct")))
            return {};
        if (!QTest::qWaitFor(
                [&] {
                    return backend()
                               ->catalogs()
                               ->property("prices")
                               .toMap()
                               .value("product_id")
                               .toString()
                        == m_item.id;
                },
                5000))
            return {};
        if ((m_cash && !pick(QStringLiteral("quoteLinePriceMode"), QStringLiteral("Peşin fiyatı")))
            || !fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("2"))
            || !press(QStringLiteral("addQuoteLineButton")))
            return {};
        if (!QTest::qWaitFor(
                [&] { return commerce->property("lines").toList().size() == 1; }, 5000))
            return {};
        screen.lines = QStringLiteral("quoteLines");
        screen.confirm = QStringLiteral("confirmQuotePrice0");
        screen.hint = QStringLiteral("quotePriceConfirmHint");
        screen.calculate = QStringLiteral("calculateQuoteButton");
        screen.save = QStringLiteral("saveQuoteButton");
        screen.savedPath = QStringLiteral("/api/v1/quotes/");
        screen.calculated = [commerce] { return holdsCalculation(commerce); };
        screen.saved = [this, commerce]() -> QString {
            if (!press(QStringLiteral("saveQuoteButton")) || !idle(commerce))
                return {};
            return savedId(commerce, "quote");
        };
        return screen;
    }

    // A purchase receipt begun from the document centre's card, or with
    // "Yeni satın alma" on the commerce page, its line left to the card's
    // purchase price.
    Screen purchaseEditor(bool fromCentre)
    {
        Screen screen;
        QObject *purchases = backend()->purchases();
        screen.controller = purchases;
        if (fromCentre ? !startFromDocumentCentre(QStringLiteral("PURCHASE_RECEIPT"))
                       : !startOnCommercePage(3, QStringLiteral("newPurchaseButton")))
            return {};
        const QString reference
            = QStringLiteral("KAYAN-%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
        if (!waitShown(QStringLiteral("purchaseSupplier"))
            || !choose(QStringLiteral("purchaseSupplier"),
                { { "id", "sup-marmara-kablo" },
                    { "name", "Marmara Kablo ve Elektrik Malz. Ltd. Şti." } })
            || !choose(QStringLiteral("purchaseWarehouse"),
                { { "id", "wh-merkez" }, { "name", "Merkez depo" } })
            || !fill(QStringLiteral("purchaseReference"), reference)
            || !press(QStringLiteral("openPurchaseLineEditor"))
            || !pickProduct(QStringLiteral("purchaseProduct"))
            || !fill(QStringLiteral("purchaseQuantity"), QStringLiteral("2"))
            || !press(QStringLiteral("addPurchaseLineButton")))
            return {};
        if (!QTest::qWaitFor(
                [&] { return purchases->property("lines").toList().size() == 1; }, 5000))
            return {};
        screen.lines = QStringLiteral("purchaseLines");
        screen.confirm = QStringLiteral("confirmPurchasePrice0");
        screen.hint = QStringLiteral("purchasePriceConfirmHint");
        screen.calculate = QStringLiteral("calculatePurchaseButton");
        screen.save = QStringLiteral("receivePurchaseButton");
        screen.savedPath = QStringLiteral("/api/v1/purchase-receipts/");
        screen.calculated = [purchases] { return holdsCalculation(purchases); };
        screen.saved = [this, purchases]() -> QString {
            if (!press(QStringLiteral("receivePurchaseButton")) || !opened("purchaseConfirmDialog")
                || !press(QStringLiteral("purchaseConfirmButton")) || !idle(purchases))
                return {};
            return savedId(purchases, "receipt");
        };
        return screen;
    }

    // Whether the controller holds a calculation with its grand total.
    static bool holdsCalculation(QObject *controller)
    {
        return !controller->property("calculation")
                    .toMap()
                    .value(QStringLiteral("grand_total"))
                    .isNull();
    }

    // After a save: waits until `done` holds (by default, until the
    // controller's `record` has an id), the save failed, or a moved price
    // waits for its confirmation; then the id of `record`, "" when none of
    // that came in time.
    static QString savedId(QObject *controller, const char *record, std::function<bool()> done = {})
    {
        const auto id = [controller, record] {
            return controller->property(record).toMap().value(QStringLiteral("id")).toString();
        };
        if (!done)
            done = [id] { return !id().isEmpty(); };
        if (!QTest::qWaitFor(
                [&] {
                    return done() || controller->property("failed").toBool()
                        || controller->property("pricesToConfirm").toInt() > 0;
                },
                10000))
            return {};
        idle(controller);
        return id();
    }

    // The commerce page's section `section` shown, and its button `button`
    // pressed.
    bool startOnCommercePage(int section, const QString &button)
    {
        show(8);
        QQuickItem *page = m_client->page(8);
        page->setProperty("sectionIndex", section);
        m_client->settle();
        return press(button);
    }

    // The document centre's card of `kind` pressed; it opens its task on
    // the commerce page.
    bool startFromDocumentCentre(const QString &kind)
    {
        return pressDocumentCard(kind)
            && QTest::qWaitFor([this] { return m_client->page(8)->isVisible(); }, 5000);
    }

    // The document centre shown with its cards, and the card of `kind` pressed.
    bool pressDocumentCard(const QString &kind)
    {
        show(18);
        QQuickItem *page = m_client->page(18);
        if (!idle(backend()->documents()))
            return false;
        // The cards stay up after an earlier card opened its task elsewhere.
        if (page->property("mode").toString() != QLatin1String("choose")
            && !press(QStringLiteral("newAccountingDocument")))
            return false;
        if (!QTest::qWaitFor(
                [page] { return page->property("mode").toString() == QLatin1String("choose"); },
                5000))
            return false;
        return press(QStringLiteral("createDocument") + kind);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
        m_other = std::make_unique<OtherComputer>(m_server.url(), QStringLiteral("yonetici"));
    }

    void cleanup()
    {
        shotIfFailed();
        dropDrafts();
        closePopups();
        // The price goes back, so that the next document starts from it.
        if (!m_movedKey.isEmpty() && !moveCard(m_movedKey, m_priceBefore))
            qWarning("the price of %s could not be put back", qPrintable(m_movedKey));
        m_movedKey.clear();
    }

    void cleanupTestCase()
    {
        m_client.reset();
        m_other.reset();
    }

    // Every document the pages offer to start has its row: the kinds of the
    // document centre's cards, and the kinds the sales page lists.
    void everyDocumentOfferedHasItsRow()
    {
        show(18);
        QQuickItem *documents = m_client->page(18);
        QTRY_VERIFY(!documents->property("startableTypes").toList().isEmpty());
        for (const QVariant &type : documents->property("startableTypes").toList()) {
            const QString kind = type.toMap().value(QStringLiteral("kind")).toString();
            QVERIFY2(placeOf(QStringLiteral("documents"), kind),
                qPrintable(
                    QStringLiteral("the document centre offers %1, which has no row").arg(kind)));
        }
        show(12);
        QQuickItem *filter = waitShown(QStringLiteral("salesKindFilter"));
        QVERIFY(filter);
        const QVariantList kinds = filter->property("model").toList();
        QVERIFY(kinds.size() > 1);
        for (const QVariant &entry : kinds) {
            const QString kind = entry.toMap().value(QStringLiteral("value")).toString();
            if (kind.isEmpty())
                continue;
            QVERIFY2(placeOf(QStringLiteral("sales"), kind),
                qPrintable(QStringLiteral("the sales page lists %1, which has no row").arg(kind)));
        }
        // A row that prices from a card names its route; one that does
        // not says why.
        for (const Place &place : kPlaces)
            QVERIFY2(*place.route != '\0' || *place.because != '\0', place.kind);
    }

    void movedCardPriceToldAtTheLine_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("cash");
        QTest::addColumn<bool>("again");
        for (const Place &place : kPlaces) {
            if (*place.route == '\0')
                continue;
            const bool cash = qstrcmp(place.price, "CASH") == 0;
            for (const bool again : { false, true }) {
                QTest::addRow("%s %s %s%s", place.page, place.kind, cash ? "cash" : "card",
                    again ? ", moved again before the save" : "")
                    << QString::fromLatin1(place.page) << QString::fromLatin1(place.kind)
                    << QString::fromLatin1(place.route) << QString::fromUtf8(place.saved) << cash
                    << again;
            }
        }
    }

    void movedCardPriceToldAtTheLine()
    {
        QFETCH(QString, page);
        QFETCH(QString, kind);
        QFETCH(QString, route);
        QFETCH(QString, saved);
        QFETCH(bool, cash);
        QFETCH(bool, again);
        const bool purchase = kind.startsWith(QLatin1String("PURCHASE_"));
        // Dübel 8 mm: card 129, purchase 84; M20 gland: cash 219.
        m_item = cash ? kCardAndCash : kCardOnly;
        m_cash = cash;
        const QString key = cash ? QStringLiteral("cash_sale_price_net")
            : purchase           ? QStringLiteral("purchase_price_net")
                                 : QStringLiteral("sale_price_net");
        const QString before = cash ? QStringLiteral("219.0000")
            : purchase              ? QStringLiteral("84.0000")
                                    : QStringLiteral("129.0000");
        const QString after = cash ? QStringLiteral("225.5000")
            : purchase             ? QStringLiteral("91.5000")
                                   : QStringLiteral("150.0000");
        const QString third = cash ? QStringLiteral("231.0000")
            : purchase             ? QStringLiteral("95.0000")
                                   : QStringLiteral("155.0000");
        const QString price = cash ? QStringLiteral("Peşin")
            : purchase             ? QStringLiteral("Kart alış")
                                   : QStringLiteral("Kart");

        Screen screen;
        if (page == QLatin1String("sales"))
            screen = salesDocument(kind);
        else if (kind == QLatin1String("QUOTE"))
            screen = quoteEditor(page == QLatin1String("documents"));
        else if (kind == QLatin1String("PURCHASE_RECEIPT"))
            screen = purchaseEditor(page == QLatin1String("documents"));
        else
            screen = documentCentreDocument(kind);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(screen.controller && !screen.lines.isEmpty(), "the document and its line");
        m_client->settle();
        QCOMPARE(lineValues(screen.lines).value(1), before);

        // Another account moves the price the line was taken at.
        m_priceBefore = before;
        m_movedKey = key;
        QVERIFY(moveCard(key, after));

        QVERIFY(press(screen.calculate));
        QVERIFY(idle(screen.controller));
        QVERIFY2(!screen.controller->property("failed").toBool(),
            qPrintable(screen.controller->property("message").toString()));
        QTRY_VERIFY(screen.calculated());
        QCOMPARE(lastCalculation(), route);
        m_client->settle();
        QVERIFY(WalkSupport::scrollToTop(shown(screen.lines)));
        m_client->settle();

        // The line shows the price its total is worked out at, and says
        // that the price moved, with both prices.
        const QVariantMap calculated = screen.controller->property("calculation")
                                           .toMap()
                                           .value(QStringLiteral("lines"))
                                           .toList()
                                           .value(0)
                                           .toMap();
        QCOMPARE(calculated.value(QStringLiteral("unit_price_net")).toString(), after);
        const QStringList values = lineValues(screen.lines);
        QCOMPARE(values.value(1), after);
        QCOMPARE(values.value(3), calculated.value(QStringLiteral("grand_total")).toString());
        const QString note = lineNote(screen.lines);
        QVERIFY2(note.contains(before) && note.contains(after), qPrintable(note));
        // It names the price that moved and the document saved at it.
        QVERIFY2(note.startsWith(price + QStringLiteral(" fiyatı değişti"))
                && note.contains(saved + QStringLiteral(" yeni fiyatla kaydedilir")),
            qPrintable(note));

        // The save waits, and says why.
        QQuickItem *confirm = waitShown(screen.confirm);
        QVERIFY(confirm);
        QVERIFY(confirm->isEnabled());
        QQuickItem *save = shown(screen.save);
        QVERIFY(save);
        QVERIFY2(!save->isEnabled(), "the save waits for the new price to be confirmed");
        QQuickItem *hint = waitShown(screen.hint);
        QVERIFY(hint);
        QVERIFY2(!hint->property("text").toString().isEmpty(), "the wait says why");
        QCOMPARE(screen.controller->property("pricesToConfirm").toInt(), 1);
        shot(
            QStringLiteral("%1-%2-%3-moved.png")
                .arg(page, kind.toLower(), cash ? QStringLiteral("cash") : QStringLiteral("card")));

        // Confirmed at the line, the save goes.
        QVERIFY(press(screen.confirm));
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(!shown(screen.confirm));
        QVERIFY(!shown(screen.hint));
        QVERIFY2(lineNote(screen.lines).contains(QStringLiteral("onaylandı"))
                && lineNote(screen.lines)
                       .contains(saved + QStringLiteral(" bu fiyatla kaydedilir")),
            qPrintable(lineNote(screen.lines)));
        QCOMPARE(lineValues(screen.lines).value(1), after);

        // The price may move once more between the confirmation and the
        // save: the save then stores nothing at a price the person did not
        // see. It is refused and says so, or the new move is told at the
        // line as the first was, and the save waits for it again.
        if (again)
            QVERIFY(moveCard(key, third));
        QString id = screen.saved();
        QString message = screen.controller->property("message").toString();
        QString confirmed = after;
        if (again && id.isEmpty()) {
            const QString shotName
                = QStringLiteral("%1-%2-%3-again.png")
                      .arg(page, kind.toLower(),
                          cash ? QStringLiteral("cash") : QStringLiteral("card"));
            if (screen.controller->property("pricesToConfirm").toInt() == 0) {
                // Refused as changed after its calculation: the save and the
                // confirmation are withdrawn until a new calculation, and the
                // line says why; the refused draft is not offered again.
                QVERIFY2(screen.controller->property("failed").toBool() && !message.isEmpty(),
                    qPrintable(message));
                m_client->settle();
                shot(shotName);
                const QString withdrawn = lineNote(screen.lines);
                QVERIFY2(withdrawn.contains(QStringLiteral("kaydedilmedi"))
                        && !withdrawn.contains(QStringLiteral(" bu fiyatla kaydedilir")),
                    qPrintable(withdrawn));
                QQuickItem *calculate = shown(screen.calculate);
                QVERIFY(calculate);
                QVERIFY2(screen.calculate != screen.save || !save->isVisible()
                        || save->property("text").toString().contains(QStringLiteral("hesapla")),
                    qPrintable(save->property("text").toString()));
                QVERIFY2(screen.calculate == screen.save || !save->isEnabled(),
                    "the refused draft is not offered for saving again");
                const int saves = recordingWrites();
                QVERIFY(press(screen.calculate));
                QVERIFY(idle(screen.controller));
                QCOMPARE(recordingWrites(), saves);
                m_client->settle();
                QVERIFY(WalkSupport::scrollToTop(shown(screen.lines)));
                m_client->settle();
                const QString movedAgain = lineNote(screen.lines);
                QVERIFY2(movedAgain.contains(after) && movedAgain.contains(third),
                    qPrintable(movedAgain));
                QVERIFY(waitShown(screen.confirm));
                QVERIFY(press(screen.confirm));
                QTRY_VERIFY(save->isEnabled());
                confirmed = third;
                id = screen.saved();
                message = screen.controller->property("message").toString();
                QVERIFY2(!id.isEmpty(), qPrintable(message));
                const ApiResult stored = m_other->call("GET", screen.savedPath + id);
                QVERIFY2(stored.ok, qPrintable(stored.message));
                const QVariantList lines = linesOf(stored.data.toObject());
                QCOMPARE(lines.size(), 1);
                QCOMPARE(
                    lines.constFirst().toMap().value(QStringLiteral("unit_price_net")).toString(),
                    confirmed);
                return;
            }
            m_client->settle();
            QVERIFY(WalkSupport::scrollToTop(shown(screen.lines)));
            m_client->settle();
            QCOMPARE(lineValues(screen.lines).value(1), third);
            const QString movedAgain = lineNote(screen.lines);
            QVERIFY2(
                movedAgain.contains(after) && movedAgain.contains(third), qPrintable(movedAgain));
            QVERIFY2(!save->isEnabled(), "the save waits for the newer price to be confirmed");
            QVERIFY(waitShown(screen.hint));
            shot(shotName);
            QVERIFY(press(screen.confirm));
            QTRY_VERIFY(save->isEnabled());
            confirmed = third;
            id = screen.saved();
            message = screen.controller->property("message").toString();
        }
        QVERIFY2(!id.isEmpty(), qPrintable(message));
        QVERIFY2(!screen.controller->property("failed").toBool(),
            qPrintable(screen.controller->property("message").toString()));

        // The stored document holds the price confirmed.
        const ApiResult stored = m_other->call("GET", screen.savedPath + id);
        QVERIFY2(stored.ok, qPrintable(stored.message));
        const QVariantList lines = linesOf(stored.data.toObject());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.constFirst().toMap().value(QStringLiteral("unit_price_net")).toString(),
            confirmed);
    }
};

QTEST_MAIN(TestMovedPriceEveryDocument)
#include "tst_movedpriceeverydocument.moc"
