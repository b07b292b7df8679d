#include "AppController.h"
#include "BusinessController.h"
#include "CatalogController.h"
#include "ClientWindow.h"
#include "DevServer.h"
#include "DocumentsController.h"
#include "FieldController.h"
#include "FinanceController.h"
#include "HrController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// The money writes of the finance, treasury, HR, field, sales and document
// screens and the company settings, in the main window against the
// development server, each answered once as a proxy that gives every value
// of the answer another type would answer it (the server carried the write
// out). A person fills the form and presses its buttons; the write must not
// be shown as done anywhere in the window: no success card, banner or
// sentence, no figure taken from the wrong answer. The controller holds the
// write with the sentence of an unknown outcome, the screen keeps what it
// showed and offers the same request's retry where the person is, and the
// retry, answered properly, completes it. One picture per case and step goes
// to test-artifacts/wrong-types-money/ in the build folder.
class TestWrongTypesMoney : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestWrongTypesMoney()
        : WalkSupport::WindowFixture("wrong-types-money")
    {
    }

    // One write: where it is made and what it sends.
    struct Case
    {
        int slot = 0;
        const char *controller = "";
        QByteArray method;
        QString path;
        // The buttons that may retry the held write; the one shown where the
        // person is counts.
        QStringList retries;
        // Brings the screen to the last press before the write; returns the
        // button a person presses to send it.
        QQuickItem *(TestWrongTypesMoney::*prepare)() = nullptr;
        // What the screen showed before the write and must still show while
        // it is held (a figure, a line, a form value); checked when set.
        void (TestWrongTypesMoney::*kept)() = nullptr;
        // The fields where the person is that the write does not carry (a
        // list's search and filters): they stay open while it is held.
        QStringList notCarried = {};
        // What the completed retry shows; checked when set.
        void (TestWrongTypesMoney::*completed)() = nullptr;
        // The held write's fields stay where the person is; false where its
        // form closed and the write shows as its sentence and retry alone.
        bool fieldsShown = true;
    };

private:
    // The employee the HR payment is for.
    QString m_employeeId;

    QObject *controllerOf(const Case &c) const
    {
        return backend()->property(c.controller).value<QObject *>();
    }

    // The popups open in the window, the last stacked last.
    QList<QObject *> openPopups() const
    {
        QList<QObject *> found;
        for (QObject *popup : m_client->window()->findChildren<QObject *>()) {
            if (popup->inherits("QQuickPopup") && popup->property("opened").toBool())
                found.append(popup);
        }
        std::stable_sort(found.begin(), found.end(), [](QObject *a, QObject *b) {
            return a->property("z").toReal() < b->property("z").toReal();
        });
        return found;
    }
    static QQuickItem *popupItem(QObject *popup)
    {
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QQuickItem *item = content;
        while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay"))
            item = item->parentItem();
        return item;
    }
    // What says a write is done, in the window's words.
    static bool saysDone(const QString &text)
    {
        static const QRegularExpression done(QStringLiteral(
            "kaydedildi|KAYDEDİLDİ|tamamlandı|TAMAMLANDI|oluşturuldu|OLUŞTURULDU|güncellendi"
            "|GÜNCELLENDİ|işlendi|İŞLENDİ|eklendi"));
        return done.match(text).hasMatch();
    }

    // Nothing in the window says the write was done or shows a value of
    // the wrong answer; texts that `before` already showed are the screen's
    // own (a status column, a hint).
    void verifyNothingShownDone(const QStringList &before) const
    {
        for (const QString &text : shownTexts()) {
            if (before.contains(text))
                continue;
            QVERIFY2(!text.contains(QStringLiteral("12345")), qPrintable(text));
            QVERIFY2(!saysDone(text), qPrintable(QStringLiteral("shown: ") + text));
        }
        for (QQuickItem *item : ClientWindow::itemsBelow(m_client->rootItem())) {
            if (item->property("severity").toString() != QLatin1String("success"))
                continue;
            QVERIFY2(!WalkSupport::onScreen(item),
                qPrintable(QStringLiteral("a success card or banner is shown: ")
                    + item->objectName() + QLatin1Char(' ') + item->property("title").toString()
                    + item->property("badge").toString()));
        }
    }

    // The retry among `names` shown where the person is: in the top open
    // popup when one is open, else on the page.
    QQuickItem *retryWherePersonIs(const QStringList &names) const
    {
        const QList<QObject *> popups = openPopups();
        QQuickItem *top = nullptr;
        for (QObject *popup : popups) {
            if (popup->property("modal").toBool())
                top = popupItem(popup);
        }
        for (const QString &name : names) {
            for (QQuickItem *candidate : m_client->items(name)) {
                if (!WalkSupport::onScreen(candidate) || !candidate->isEnabled())
                    continue;
                if (top && !top->isAncestorOf(candidate))
                    continue;
                return candidate;
            }
        }
        return nullptr;
    }

    int requestCount(const Case &c)
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(c.path)) {
            if (request.method == c.method)
                ++count;
        }
        return count;
    }
    QList<FakeRequest> requestsOf(const Case &c)
    {
        QList<FakeRequest> sent;
        for (const FakeRequest &request : m_server.server().requestsTo(c.path)) {
            if (request.method == c.method)
                sent.append(request);
        }
        return sent;
    }

    // ---------------------------------------------------------------------
    // The cases: each brings its screen to the press that sends the write.

    // "Ödeme / avans" of the first employee: the form, its check by the
    // server and the review's "Onayla ve kaydet".
    QQuickItem *hrPayment()
    {
        const QVariantMap employee = hrPaymentFilled();
        if (employee.isEmpty())
            return nullptr;
        m_employeeId = employee.value(QStringLiteral("id")).toString();
        if (!press(QStringLiteral("previewHrOperation")) || !idle(backend()->hr()))
            return nullptr;
        return waitShown(QStringLiteral("postHrOperation"));
    }
    void hrKept()
    {
        const QVariantMap employee = backend()->hr()->property("employee").toMap();
        QCOMPARE(employee.value(QStringLiteral("id")).toString(), m_employeeId);
        verifyText(QStringLiteral("hrPayment_amount"), QStringLiteral("1500"));
    }

    // "Diğer para çıkışı" of the cash account: the form and its review.
    QQuickItem *treasuryPayment()
    {
        if (!treasuryExpenseFilled() || !press(QStringLiteral("treasuryEntrySubmit"))
            || !idle(backend()->treasury()))
            return nullptr;
        return waitShown(QStringLiteral("treasuryReviewConfirm"));
    }
    void treasuryKept()
    {
        const QVariantMap account = backend()->treasury()->account();
        QCOMPARE(account.value(QStringLiteral("id")).toString(), QStringLiteral("ta-0001"));
        QVERIFY(backend()->treasury()->result().isEmpty());
    }

    // "Tahsilat / ödeme" on a customer's current account, paid to the bank.
    QQuickItem *financeEntry()
    {
        FinanceController *finance = backend()->finance();
        m_client->showSlot(20);
        QQuickItem *page = m_client->page(20);
        if (!WalkSupport::listShown(finance))
            return nullptr;
        QMetaObject::invokeMethod(page, "beginAccount", Q_ARG(QVariant, QStringLiteral("fa-0001")));
        if (!TestSupport::waitUntil([finance] {
                return !finance->busy()
                    && finance->account().value(QStringLiteral("id")) == QStringLiteral("fa-0001");
            }))
            return nullptr;
        if (!press(QStringLiteral("financePaymentAction")))
            return nullptr;
        if (!fill(QStringLiteral("financeForm_amount"), QStringLiteral("5000")))
            return nullptr;
        fill(QStringLiteral("financeForm_description"), QStringLiteral("Mart ara tahsilatı"));
        choose(QStringLiteral("financePaymentAccount"),
            { { "id", "ta-0002" }, { "name", "Ziraat Bankası TL" } });
        if (!press(QStringLiteral("previewFinanceAction")) || !idle(finance))
            return nullptr;
        return waitShown(QStringLiteral("financeReviewConfirm"));
    }
    void financeKept()
    {
        QCOMPARE(backend()->finance()->account().value(QStringLiteral("id")).toString(),
            QStringLiteral("fa-0001"));
        QVERIFY(backend()->finance()->result().isEmpty());
    }

    static QString workOrder() { return QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501"); }

    // The work order open in the field workspace.
    QQuickItem *openWorkOrder()
    {
        FieldController *field = backend()->field();
        m_client->showSlot(16);
        QQuickItem *orders = waitShown(QStringLiteral("workOrdersPage"));
        if (!orders || !idle(field))
            return nullptr;
        const QVariant work = QVariantMap { { QStringLiteral("id"), workOrder() } };
        QMetaObject::invokeMethod(orders, "openWork", Q_ARG(QVariant, work));
        if (!TestSupport::waitUntil([orders, field] {
                return orders->property("detailMode").toBool() && !field->busy();
            }))
            return nullptr;
        return orders;
    }

    // "İşçilik ekle" on a work order: the labour line, its preview and the
    // review's "Onayla ve kaydet".
    QQuickItem *fieldEntry()
    {
        FieldController *field = backend()->field();
        QQuickItem *orders = openWorkOrder();
        if (!orders)
            return nullptr;
        if (!press(QStringLiteral("workSection3")) || !press(QStringLiteral("workLaborNew")))
            return nullptr;
        if (!fill(QStringLiteral("workEntry_description"), QStringLiteral("Pano montajı işçiliği"))
            || !fill(QStringLiteral("workEntry_quantity"), QStringLiteral("4"))
            || !fill(
                QStringLiteral("workEntry_reason"), QStringLiteral("Sahada pano montajı yapıldı")))
            return nullptr;
        fill(QStringLiteral("workEntryPricingPrice"), QStringLiteral("850"));
        if (!press(QStringLiteral("workEntryPreview")) || !idle(field))
            return nullptr;
        return waitShown(QStringLiteral("workReviewConfirm"));
    }
    void fieldEntryKept()
    {
        QVERIFY(shown(QStringLiteral("workOrdersPage"))->property("detailMode").toBool());
        verifyText(
            QStringLiteral("workEntry_description"), QStringLiteral("Pano montajı işçiliği"));
        verifyText(QStringLiteral("workEntryPricingPrice"), QStringLiteral("850"));
    }

    // "Beklemede" for a work order with its reason.
    QQuickItem *fieldStatus()
    {
        QQuickItem *orders = openWorkOrder();
        if (!orders)
            return nullptr;
        // The summary tab holds the status buttons.
        if (!press(QStringLiteral("workSection0")) || !press(QStringLiteral("workMove_WAITING")))
            return nullptr;
        if (!fill(QStringLiteral("workStatusReason"), QStringLiteral("Parça bekleniyor")))
            return nullptr;
        return waitShown(QStringLiteral("workStatusSave"));
    }
    void fieldStatusKept()
    {
        verifyText(QStringLiteral("workStatusReason"), QStringLiteral("Parça bekleniyor"));
    }

    // "Görev planla": a team with its vehicle sent to a customer job, the
    // server's conflict check and "Kaydet".
    QQuickItem *fieldDispatch()
    {
        FieldController *field = backend()->field();
        m_client->showSlot(16);
        if (!m_client->press(waitShown(QStringLiteral("fieldPlanningTab"))))
            return nullptr;
        QQuickItem *page = waitShown(QStringLiteral("fieldPage"));
        if (!page || !idle(field))
            return nullptr;
        if (!press(QStringLiteral("fieldNewButton")))
            return nullptr;
        if (!TestSupport::waitUntil(
                [page] { return page->property("mode").toString() == QLatin1String("form"); }))
            return nullptr;
        choose(QStringLiteral("fieldTeamPicker"),
            { { "id", "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f02" },
                { "name", "Servis Ekibi · Kadıköy" }, { "code", "EK-02" } });
        choose(QStringLiteral("fieldVehiclePicker"),
            { { "id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e02" },
                { "name", "Fiat Doblo · servis aracı" }, { "plate", "34DFR482" },
                { "warehouse_id", "wh-0005" } });
        choose(QStringLiteral("fieldJobPicker"),
            { { "id", "6d8f0b2c-4e6a-4c8e-a0b2-d4f6a8c0e201" },
                { "name", "Boğaziçi Sitesi bakım sözleşmesi" }, { "code", "HR-İŞ-014" } });
        // The team's visit of the day starts at 13:00: the morning is free.
        if (!fill(QStringLiteral("fieldDispatch_end_time"), QStringLiteral("12:00")))
            return nullptr;
        if (!press(QStringLiteral("fieldNextButton")) || !idle(field))
            return nullptr;
        if (!TestSupport::waitUntil([page] { return page->property("step").toInt() == 2; }))
            return nullptr;
        return waitShown(QStringLiteral("fieldNextButton"));
    }
    void dispatchKept()
    {
        QQuickItem *page = shown(QStringLiteral("fieldPage"));
        QVERIFY(page);
        QCOMPARE(page->property("mode").toString(), QStringLiteral("form"));
        QCOMPARE(page->property("step").toInt(), 2);
        QVERIFY(shown(QStringLiteral("fieldPreviewText")));
        QVERIFY(!shown(QStringLiteral("fieldResultCard")));
    }

    // "Hızlı satış": a customer, a warehouse, a line at its card price and
    // the review's save.
    QQuickItem *quickSale()
    {
        QQuickItem *page = quickSaleWithLine();
        if (!page)
            return nullptr;
        QObject *business = backend()->business();
        if (!press(QStringLiteral("saleNextButton")) || !idle(business))
            return nullptr;
        if (!TestSupport::waitUntil([page] { return page->property("step").toInt() == 3; }))
            return nullptr;
        return waitShown(QStringLiteral("saleNextButton"));
    }
    void saleKept()
    {
        QObject *business = backend()->business();
        QVERIFY(!business->property("calculation").toMap().isEmpty());
        QCOMPARE(m_client->page(12)->property("step").toInt(), 3);
    }

    // The document centre's page, showing its list.
    QQuickItem *documentList()
    {
        m_client->showSlot(18);
        QQuickItem *page = m_client->page(18);
        if (!idle(backend()->documents()))
            return nullptr;
        if (page->property("mode").toString() != QLatin1String("list"))
            press(QStringLiteral("documentListButton"));
        return page;
    }

    // The document centre's "Tahsilat makbuzu" of 250 TRY: the party, the
    // amount, the server's calculation and the save.
    QQuickItem *collection()
    {
        QObject *documents = backend()->documents();
        QQuickItem *page = documentList();
        if (!page)
            return nullptr;
        if (!press(QStringLiteral("newAccountingDocument"))
            || !press(QStringLiteral("createDocumentCOLLECTION")))
            return nullptr;
        if (!TestSupport::waitUntil(
                [page] { return page->property("mode").toString() == QLatin1String("create"); }))
            return nullptr;
        choose(QStringLiteral("documentPartyPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } });
        fill(QStringLiteral("documentAmount"), QStringLiteral("250,00"));
        fill(QStringLiteral("documentTitle"), QStringLiteral("Mart ayı ara ödemesi"));
        if (!press(QStringLiteral("accountingNextButton")) || !idle(documents))
            return nullptr;
        if (!TestSupport::waitUntil([page] { return page->property("step").toInt() == 2; }))
            return nullptr;
        return waitShown(QStringLiteral("accountingNextButton"));
    }
    void collectionKept()
    {
        const QStringList texts = shownTexts();
        QVERIFY2(texts.join(QLatin1Char('\n')).contains(QStringLiteral("250")),
            qPrintable(texts.join(QStringLiteral(" | "))));
        QCOMPARE(m_client->page(18)->property("mode").toString(), QStringLiteral("create"));
    }

    // A dispatch note prepared from a saved invoice of the document centre.
    QQuickItem *dispatchNote()
    {
        QObject *documents = backend()->documents();
        QQuickItem *page = documentList();
        if (!page)
            return nullptr;
        if (!idle(documents))
            return nullptr;
        QVariantMap invoice;
        for (const QVariant &row : documents->property("listing").toMap().value("items").toList()) {
            if (row.toMap().value(QStringLiteral("kind")) == QStringLiteral("INVOICE")) {
                invoice = row.toMap();
                break;
            }
        }
        if (invoice.isEmpty()) {
            qWarning("no invoice listed");
            return nullptr;
        }
        QMetaObject::invokeMethod(page, "openRecord", Q_ARG(QVariant, invoice.value("family")),
            Q_ARG(QVariant, invoice.value("id")));
        if (!idle(documents) || !press(QStringLiteral("accountingCreateDispatch")))
            return nullptr;
        if (!TestSupport::waitUntil(
                [page] { return page->property("mode").toString() == QLatin1String("create"); }))
            return nullptr;
        fill(QStringLiteral("documentShippingAddress"),
            QStringLiteral("Atatürk Cad. No: 12, Ümraniye / İstanbul"));
        fill(QStringLiteral("documentPlate"), QStringLiteral("34ABC123"));
        fill(QStringLiteral("documentDriver"), QStringLiteral("Ahmet Yılmaz"));
        if (!press(QStringLiteral("accountingNextButton")) || !idle(documents))
            return nullptr;
        if (!TestSupport::waitUntil([page] { return page->property("step").toInt() == 2; }))
            return nullptr;
        return waitShown(QStringLiteral("accountingNextButton"));
    }
    void dispatchNoteKept()
    {
        QCOMPARE(m_client->page(18)->property("mode").toString(), QStringLiteral("create"));
        QCOMPARE(m_client->page(18)->property("step").toInt(), 2);
        verifyText(QStringLiteral("documentDriver"), QStringLiteral("Ahmet Yılmaz"));
    }

    // The company's settings: the phone changed, "Kaydet" and the review's
    // "Kaydet".
    QQuickItem *companySettings()
    {
        QObject *business = backend()->business();
        m_client->showSlot(13);
        if (!idle(business) || !waitShown(QStringLiteral("companyView")))
            return nullptr;
        fill(QStringLiteral("company_phone"), QStringLiteral("02165550101"));
        if (!press(QStringLiteral("companyNextButton")))
            return nullptr;
        return waitShown(QStringLiteral("companyReviewConfirm"));
    }
    void companyKept()
    {
        QCOMPARE(m_client->page(13)->property("step").toInt(), 0);
        verifyText(QStringLiteral("company_phone"), QStringLiteral("02165550101"));
    }
    // Saved, the settings edited again show what the server holds: what
    // the person typed before the save, and nothing typed while it was held.
    void companyCompleted()
    {
        QTRY_COMPARE(m_client->page(13)->property("step").toInt(), 4);
        QVERIFY(press(QStringLiteral("companyEditButton")));
        const QVariantMap profile = backend()
                                        ->business()
                                        ->property("company")
                                        .toMap()
                                        .value(QStringLiteral("profile"))
                                        .toMap();
        QCOMPARE(profile.value(QStringLiteral("phone")).toString(), QStringLiteral("02165550101"));
        verifyText(QStringLiteral("company_phone"), QStringLiteral("02165550101"));
        verifyText(QStringLiteral("company_tax_office"),
            profile.value(QStringLiteral("tax_office")).toString());
        shot(QStringLiteral("company-settings-edited-again.png"));
    }

    static QHash<QString, Case> cases()
    {
        using T = TestWrongTypesMoney;
        return {
            { QStringLiteral("hr payment"),
                { 11, "hr", "POST", QStringLiteral("/api/v1/hr/payments"),
                    { QStringLiteral("hrOperationRetry"), QStringLiteral("retryHrButton") },
                    &T::hrPayment, &T::hrKept } },
            { QStringLiteral("treasury payment"),
                { 22, "treasury", "POST", QStringLiteral("/api/v1/treasury/operations"),
                    { QStringLiteral("treasuryEntryRetry"), QStringLiteral("treasuryRetry") },
                    &T::treasuryPayment, &T::treasuryKept,
                    // The ledger's search and filters read; they send nothing.
                    { QStringLiteral("treasurySearch"), QStringLiteral("treasuryStartInput"),
                        QStringLiteral("treasuryEndInput"), QStringLiteral("treasuryDirection") },
                    nullptr, false } },
            { QStringLiteral("finance entry"),
                { 20, "finance", "POST", QStringLiteral("/api/v1/finance/operations"),
                    { QStringLiteral("financeEntryRetry"), QStringLiteral("financeRetry") },
                    &T::financeEntry, &T::financeKept, {}, nullptr, false } },
            { QStringLiteral("field entry"),
                { 16, "field", "POST",
                    QStringLiteral("/api/v1/field/work-orders/") + workOrder() + "/entries",
                    { QStringLiteral("workEntryRetry"), QStringLiteral("workRetry") },
                    &T::fieldEntry, &T::fieldEntryKept } },
            { QStringLiteral("field work-order status"),
                { 16, "field", "POST",
                    QStringLiteral("/api/v1/field/work-orders/") + workOrder() + "/status",
                    { QStringLiteral("workStatusRetry"), QStringLiteral("workRetry") },
                    &T::fieldStatus, &T::fieldStatusKept } },
            { QStringLiteral("field dispatch"),
                { 16, "field", "POST", QStringLiteral("/api/v1/field/dispatches"),
                    { QStringLiteral("fieldRetryButton") }, &T::fieldDispatch, &T::dispatchKept, {},
                    nullptr, false } },
            { QStringLiteral("quick sale"),
                { 12, "business", "POST", QStringLiteral("/api/v1/sales"),
                    { QStringLiteral("retrySaleButton") }, &T::quickSale, &T::saleKept } },
            { QStringLiteral("collection"),
                { 18, "documents", "POST", QStringLiteral("/api/v1/documents/forms"),
                    { QStringLiteral("retryAccountingDocument") }, &T::collection,
                    &T::collectionKept } },
            { QStringLiteral("dispatch note"),
                { 18, "documents", "POST", QStringLiteral("/api/v1/documents/forms"),
                    { QStringLiteral("retryAccountingDocument") }, &T::dispatchNote,
                    &T::dispatchNoteKept } },
            { QStringLiteral("company settings"),
                { 13, "business", "PUT", QStringLiteral("/api/v1/company/settings"),
                    { QStringLiteral("companyRetry") }, &T::companySettings, &T::companyKept, {},
                    &T::companyCompleted } },
        };
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(WalkSupport::startDataLoaded(backend()));
    }

    void cleanup() { closePopups(); }

    void cleanupTestCase() { m_client.reset(); }

    void wrongTypesHeld_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : { "hr payment", "treasury payment", "finance entry", "field entry",
                 "field work-order status", "field dispatch", "quick sale", "collection",
                 "dispatch note", "company settings" })
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void wrongTypesHeld()
    {
        QFETCH(QString, name);
        const Case c = cases().value(name);
        QVERIFY(c.prepare);
        const QString file = QString(name).replace(QLatin1Char(' '), QLatin1Char('-'));
        QObject *controller = controllerOf(c);
        QVERIFY(controller);

        QQuickItem *send = (this->*c.prepare)();
        if (!send)
            shot(file + QStringLiteral("-not-prepared.png"));
        QVERIFY2(send, "the form did not reach its last press");
        QVERIFY2(!controller->property("failed").toBool(),
            qPrintable(controller->property("message").toString()));
        const QStringList before = shownTexts();
        const int sentBefore = requestCount(c);

        // The write is carried out and answered with every value retyped.
        m_server.retypeOnce(c.method, c.path);
        if (!m_client->press(send)) {
            shot(file + QStringLiteral("-not-sent.png"));
            QFAIL("the last button cannot be pressed");
        }
        QTRY_VERIFY_WITH_TIMEOUT(requestCount(c) == sentBefore + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller->property("busy").toBool(), 10000);
        m_client->settle();
        shot(file + QStringLiteral("-held.png"));

        const QString message = controller->property("message").toString();
        QVERIFY2(controller->property("pending").toBool(), qPrintable(message));
        // An answer came: it is not told as lost.
        QVERIFY2(message.startsWith(QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş "
                                                   "olabilir")),
            qPrintable(message));
        verifyNothingShownDone(before);
        if (QTest::currentTestFailed())
            return;
        // What the sentence tells the person to press is there to press.
        const QStringList unnamed = namedButtonsMissing();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        QVERIFY2(shownTexts().join(QLatin1Char('\n')).contains(message.left(40)),
            "the unknown outcome is not shown");
        if (c.kept)
            (this->*c.kept)();
        if (QTest::currentTestFailed())
            return;
        // Every field the held write carries is locked: typing changes none.
        verifyLocked(c.notCarried, c.fieldsShown);
        if (QTest::currentTestFailed()) {
            shot(file + QStringLiteral("-unlocked.png"));
            return;
        }

        // The same request again, where the person is; answered properly.
        QQuickItem *retry = retryWherePersonIs(c.retries);
        QVERIFY2(retry, "no retry where the person is");
        QVERIFY(m_client->press(retry));
        QTRY_VERIFY_WITH_TIMEOUT(requestCount(c) == sentBefore + 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !controller->property("busy").toBool() && !controller->property("pending").toBool(),
            10000);
        QVERIFY2(!controller->property("failed").toBool(),
            qPrintable(controller->property("message").toString()));
        const QList<FakeRequest> sent = requestsOf(c);
        QCOMPARE(sent.at(sent.size() - 1).body, sent.at(sent.size() - 2).body);
        m_client->settle();
        shot(file + QStringLiteral("-retried.png"));
        if (c.completed)
            (this->*c.completed)();
    }
};

QTEST_MAIN(TestWrongTypesMoney)

#include "tst_wrongtypesmoney.moc"
