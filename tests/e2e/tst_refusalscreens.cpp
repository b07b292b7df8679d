#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "FieldController.h"
#include "PurchaseController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// A value refused, in the main window against the development server, told
// at the field it is about: a customer or supplier card the server refuses
// (HTTP 422) names each refused field once and marks it under the field; a
// line's quantity of 0 in the document, quote, sale and purchase line
// editors is told under the quantity and not a second time above; an HR and
// a field operation whose preview the server refuses mark the field refused.
// Each form is filled and sent with the buttons a person presses. The
// pictures are written to test-artifacts/refusals/ in the build folder.
class TestRefusalScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestRefusalScreens()
        : WalkSupport::WindowFixture("refusals")
    {
    }

    // One form and the refusal it meets.
    struct Case
    {
        // The row's name, which also names its screenshot.
        const char *name;
        // Brings the form to the press that sends it; the button pressed.
        QString (TestRefusalScreens::*prepare)() = nullptr;
        // The sentence under the refused field, and what is said above the
        // form: "" when the refusal is told at the field alone.
        QString field;
        QString fieldSays;
        QString banner;
        QString bannerSays;
        // The field a person types into, which takes the sentence away
        // ("" where the form checks again only when sent).
        QString typedInto = {};
    };

private:
    // The next request to this path is refused with 422 naming `m_fields`.
    QString m_refusing;
    QStringList m_fields;

    static QString workOrder() { return QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501"); }

    // A new card of the commerce page's `section` (0 customers, 2
    // suppliers) with a phone and no name: the development server refuses
    // the name.
    QString newCard(int section, const QString &prefix)
    {
        show(8);
        if (!WalkSupport::commerceSectionShown(*m_client, m_client->page(8), section))
            return {};
        const QString suffix = prefix.at(0).toUpper() + prefix.mid(1);
        if (!press(QStringLiteral("new%1Button").arg(suffix)))
            return {};
        if (!fill(prefix + QStringLiteral("_phone"), QStringLiteral("02165550101")))
            return {};
        return QStringLiteral("save%1Button").arg(suffix);
    }
    QString customerCard() { return newCard(0, QStringLiteral("customer")); }
    QString supplierCard() { return newCard(2, QStringLiteral("supplier")); }

    // The document centre's invoice with a line of the cable at 0.
    QString documentLine()
    {
        show(18);
        QQuickItem *page = m_client->page(18);
        if (!idle(backend()->documents()))
            return {};
        if (page->property("mode").toString() != QLatin1String("choose")
            && !press(QStringLiteral("newAccountingDocument")))
            return {};
        if (!press(QStringLiteral("createDocumentINVOICE")) || !TestSupport::waitUntil([page] {
                return page->property("mode").toString() == QLatin1String("create");
            }))
            return {};
        if (!choose(QStringLiteral("documentPartyPicker"),
                { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } })
            || !press(QStringLiteral("openAccountingLineEditor"))
            || !choose(
                QStringLiteral("documentProductPicker"), product(QStringLiteral("prd-nym-3x25")))
            || !fill(QStringLiteral("documentQuantity"), QStringLiteral("0")))
            return {};
        return QStringLiteral("addAccountingLine");
    }

    // The document centre's collection receipt, whose amount the server's
    // check refuses.
    QString collection()
    {
        show(18);
        QQuickItem *page = m_client->page(18);
        if (!idle(backend()->documents()))
            return {};
        // The draft left by another case is let go.
        if (page->property("mode").toString() == QLatin1String("create")) {
            press(QStringLiteral("accountingCancelWizard"));
            if (waitShown(QStringLiteral("discardQuestion"), 3000))
                press(QStringLiteral("discardConfirmButton"));
            TestSupport::waitUntil(
                [page] { return page->property("mode").toString() == QLatin1String("list"); });
        }
        if (page->property("mode").toString() != QLatin1String("choose")
            && !press(QStringLiteral("newAccountingDocument")))
            return {};
        if (!press(QStringLiteral("createDocumentCOLLECTION")) || !TestSupport::waitUntil([page] {
                return page->property("mode").toString() == QLatin1String("create");
            }))
            return {};
        if (!choose(QStringLiteral("documentPartyPicker"),
                { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } })
            || !fill(QStringLiteral("documentAmount"), QStringLiteral("250")))
            return {};
        m_refusing = QStringLiteral("/api/v1/documents/forms/calculate");
        m_fields = { QStringLiteral("amount") };
        return QStringLiteral("accountingNextButton");
    }

    // The product's prices arrived for the line editor.
    bool pricesOf(const QString &id)
    {
        QObject *catalogs = backend()->catalogs();
        return TestSupport::waitUntil([catalogs, id] {
            return catalogs->property("prices").toMap().value(QStringLiteral("product_id")) == id;
        });
    }

    // A new quote with a line of the socket at 0.
    QString quoteLine()
    {
        show(8);
        if (!WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 1)
            || !press(QStringLiteral("newQuoteButton"))
            || !press(QStringLiteral("openQuoteLineEditor"))
            || !choose(QStringLiteral("quoteProduct"), product(QStringLiteral("prd-priz-ak")))
            || !pricesOf(QStringLiteral("prd-priz-ak"))
            || !fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("0")))
            return {};
        return QStringLiteral("addQuoteLineButton");
    }

    // A quick sale with a line of the cable at 0.
    QString saleLine()
    {
        show(12);
        QQuickItem *sales = m_client->page(12);
        if (!idle(backend()->business()))
            return {};
        if (sales->property("step").toInt() != 0)
            press(QStringLiteral("saleBackButton"));
        if (!press(QStringLiteral("newSaleButton"))
            || !TestSupport::waitUntil([sales] { return sales->property("step").toInt() == 1; })
            || !choose(QStringLiteral("saleCustomerPicker"),
                { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } })
            || !press(QStringLiteral("openSaleLineEditor"))
            || !choose(QStringLiteral("saleProductPicker"), product(QStringLiteral("prd-nym-3x25")))
            || !pricesOf(QStringLiteral("prd-nym-3x25"))
            || !fill(QStringLiteral("saleQuantity"), QStringLiteral("0")))
            return {};
        return QStringLiteral("addSaleLineButton");
    }

    // A purchase receipt with a line of the cable at 0.
    QString purchaseLine()
    {
        show(8);
        if (!WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 3)
            || !press(QStringLiteral("newPurchaseButton"))
            || !choose(QStringLiteral("purchaseSupplier"),
                { { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } })
            || !press(QStringLiteral("openPurchaseLineEditor"))
            || !choose(QStringLiteral("purchaseProduct"), product(QStringLiteral("prd-nym-3x25")))
            || !fill(QStringLiteral("purchaseQuantity"), QStringLiteral("0")))
            return {};
        return QStringLiteral("addPurchaseLineButton");
    }

    // "Ödeme / avans" of the first employee, checked by the server, which
    // refuses the amount.
    QString hrPayment()
    {
        if (hrPaymentFilled().isEmpty()
            || !fill(QStringLiteral("hrPayment_amount"), QStringLiteral("999999999")))
            return {};
        m_refusing = QStringLiteral("/api/v1/hr/payments/preview");
        m_fields = { QStringLiteral("amount") };
        return QStringLiteral("previewHrOperation");
    }

    // "İşçilik ekle" on a work order, checked by the server, which refuses
    // the quantity.
    QString workEntry()
    {
        FieldController *field = backend()->field();
        show(16);
        QQuickItem *orders = waitShown(QStringLiteral("workOrdersPage"));
        if (!orders || !idle(field))
            return {};
        const QVariant work = QVariantMap { { QStringLiteral("id"), workOrder() } };
        QMetaObject::invokeMethod(orders, "openWork", Q_ARG(QVariant, work));
        if (!TestSupport::waitUntil([orders, field] {
                return orders->property("detailMode").toBool() && !field->busy();
            }))
            return {};
        if (!press(QStringLiteral("workSection3")) || !press(QStringLiteral("workLaborNew"))
            || !fill(
                QStringLiteral("workEntry_description"), QStringLiteral("Pano montajı işçiliği"))
            || !fill(QStringLiteral("workEntry_quantity"), QStringLiteral("400"))
            || !fill(QStringLiteral("workEntry_reason"), QStringLiteral("Sahada pano montajı")))
            return {};
        fill(QStringLiteral("workEntryPricingPrice"), QStringLiteral("850"));
        m_refusing = QStringLiteral("/api/v1/field/work-orders/") + workOrder()
            + QStringLiteral("/entries/preview");
        m_fields = { QStringLiteral("quantity") };
        return QStringLiteral("workEntryPreview");
    }

    static QList<Case> cases()
    {
        using T = TestRefusalScreens;
        const QString zero = QStringLiteral("Bu değer sıfırdan büyük olmalı.");
        const QString refused = QStringLiteral("Sunucu bu değeri kabul etmedi.");
        return {
            { "customer card", &T::customerCard, QStringLiteral("customer_nameMessage"), refused,
                QStringLiteral("customerEditorMessage"),
                QStringLiteral("Müşteri adı gerekli. Kontrol edin: Ad / unvan."),
                QStringLiteral("customer_name") },
            { "supplier card", &T::supplierCard, QStringLiteral("supplier_nameMessage"), refused,
                QStringLiteral("supplierEditorMessage"),
                QStringLiteral("Tedarikçi adı gerekli. Kontrol edin: Ad."),
                QStringLiteral("supplier_name") },
            { "document line quantity", &T::documentLine, QStringLiteral("documentQuantityMessage"),
                zero, QStringLiteral("entryErrorBanner"), QString() },
            { "collection amount", &T::collection, QStringLiteral("documentAmountMessage"), refused,
                QStringLiteral("accountingDocumentBanner"),
                QStringLiteral("Değer kabul edilmedi (deneme). Kontrol edin: Tutar."),
                QStringLiteral("documentAmount") },
            { "quote line quantity", &T::quoteLine, QStringLiteral("quoteLineQuantityMessage"),
                zero, QStringLiteral("entryErrorBanner"), QString() },
            { "sale line quantity", &T::saleLine, QStringLiteral("saleQuantityMessage"), zero,
                QStringLiteral("entryErrorBanner"), QString() },
            { "purchase line quantity", &T::purchaseLine, QStringLiteral("purchaseQuantityMessage"),
                zero, QStringLiteral("entryErrorBanner"), QString() },
            { "HR payment amount", &T::hrPayment, QStringLiteral("hrPayment_amountMessage"),
                refused, QStringLiteral("entryErrorBanner"),
                QStringLiteral("Değer kabul edilmedi (deneme). Kontrol edin: Tutar."),
                QStringLiteral("hrPayment_amount") },
            { "work entry quantity", &T::workEntry, QStringLiteral("workEntry_quantityMessage"),
                refused, QStringLiteral("entryErrorBanner"),
                QStringLiteral("Değer kabul edilmedi (deneme). Kontrol edin: Miktar."),
                QStringLiteral("workEntry_quantity") },
        };
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                if (m_refusing.isEmpty() || request.path != m_refusing)
                    return answer;
                m_refusing.clear();
                return FakeResponse::error(
                    422, QStringLiteral("Değer kabul edilmedi (deneme)."), m_fields);
            });
    }

    void cleanup()
    {
        shotIfFailed();
        m_refusing.clear();
        closePopups();
    }

    void cleanupTestCase()
    {
        m_server.server().setAnswerFilter({});
        m_client.reset();
    }

    // One row a case, in the order of the table.
    void refusalToldAtTheField_data()
    {
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int index = 0; index < all.size(); ++index)
            QTest::newRow(all.at(index).name) << index;
    }

    void refusalToldAtTheField()
    {
        QFETCH(int, index);
        const Case c = cases().at(index);
        const QString name = QString::fromUtf8(c.name);
        const QString file = QString(name).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString submit = (this->*c.prepare)();
        QVERIFY2(!submit.isEmpty(), "the form did not reach its last press");
        QVERIFY(press(submit));

        QQuickItem *message = waitShown(c.field);
        QVERIFY2(message, qPrintable(c.field + QStringLiteral(" not shown")));
        QTRY_COMPARE(message->property("text").toString(), c.fieldSays);
        QVERIFY(WalkSupport::inView(message));
        m_client->settle();
        shot(file + QStringLiteral(".png"));
        // Above the form the refusal is said once, naming each field once,
        // or not at all when the field alone tells it.
        QCOMPARE(banner(c.banner.toUtf8().constData(), wherePersonIs()), c.bannerSays);
        // Nowhere else in the window is the field's sentence said again.
        const QStringList texts = shownTexts();
        QVERIFY2(texts.count(c.fieldSays) == 1, qPrintable(texts.join(QStringLiteral(" | "))));

        if (!c.typedInto.isEmpty()) {
            QVERIFY(fill(c.typedInto, QStringLiteral("7")));
            QTRY_VERIFY(!shown(c.field));
        }
    }
};

QTEST_MAIN(TestRefusalScreens)

#include "tst_refusalscreens.moc"
