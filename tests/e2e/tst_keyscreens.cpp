#include "ApiClient.h"
#include "ApiResult.h"
#include "AppController.h"
#include "AppSettings.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevSampleFiles.h"
#include "FinanceController.h"
#include "InventoryController.h"
#include "LockedFields.h"
#include "PurchaseController.h"
#include "WalkSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace WalkSupport;

// Keys and clicks in the main window against the development server, on a
// real display, while a write is held by a connection that closed before its
// answer: a key reaches only a button the person sees and can use, so no
// hidden button opens a review or sends a request, and a click into a locked
// field takes the focus off the retry. The focus frame follows a dialog that
// the keyboard closed. Controls that can do nothing now are disabled and say
// why. The pictures are written to test-artifacts/keys/ in the build folder.
class TestKeyScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestKeyScreens()
        : WalkSupport::WindowFixture("keys")
    {
    }

private:
    QQuickItem *focused() const { return m_client->window()->activeFocusItem(); }

    static bool isButton(const QQuickItem *item)
    {
        return item && item->inherits("QQuickAbstractButton");
    }

    // The stock page with a manual receipt of 25 m of the cable typed in.
    void stockDraft()
    {
        QQuickItem *page = openManualReceipt(QStringLiteral("prd-nym-3x25"));
        QVERIFY(page);
        QVERIFY(fill(QStringLiteral("stockQuantity"), QStringLiteral("25")));
    }

    // The requests of `method` to `path` the server read.
    int sentTo(const QByteArray &method, const QString &path) const
    {
        int count = 0;
        for (const FakeRequest &request : m_server.server().requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }

    // The popup named `name` is shown; false also while it was never built.
    bool popupShown(const char *name) const
    {
        QObject *frame = popup(name);
        return frame && frame->property("visible").toBool();
    }

    // The quotes of the commerce page, listed.
    QQuickItem *showQuotes()
    {
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 1);
        QObject *commerce = backend()->commerce();
        if (!TestSupport::waitUntil([commerce] {
                return !commerce->property("busy").toBool()
                    && !commerce->property("quotes").toList().isEmpty();
            }))
            return nullptr;
        return waitShown(QStringLiteral("quotesPage"));
    }

    // Opens the listed quote whose `key` is `value` in the quote editor.
    bool openQuote(const char *key, const QString &value)
    {
        QQuickItem *quotes = showQuotes();
        QObject *commerce = backend()->commerce();
        QVariantMap row;
        if (!quotes || !TestSupport::waitUntil([&] {
                for (const QVariant &entry : commerce->property("quotes").toList()) {
                    if (entry.toMap().value(QLatin1String(key)).toString() == value)
                        row = entry.toMap();
                }
                return !row.isEmpty();
            }))
            return false;
        return QMetaObject::invokeMethod(quotes, "openRow", Q_ARG(QVariant, row)) && idle(commerce)
            && TestSupport::waitUntil([quotes] { return quotes->property("editing").toBool(); });
    }

    // A held save of an editor: how it is made, and how it shows.
    struct HeldSave
    {
        QByteArray method;
        QString path;
        // The button pressed, and the confirmation's button when one asks first.
        QString submit;
        const char *confirmDialog = nullptr;
        const char *confirm = nullptr;
        // The button that offers the retry, and its text then.
        QString retry;
        QString retryText;
        // The write is held, and no request runs.
        std::function<bool()> held;
        // The retry's answer has come.
        std::function<bool()> settled;
    };

    // An opened quote whose title the person changed and calculated again:
    // "Yeni sürüm kaydet" saves it as a new revision.
    HeldSave quoteRevision()
    {
        CommerceController *commerce = backend()->commerce();
        if (!openQuote("id", QStringLiteral("tkl-0039")))
            return {};
        if (!fill(QStringLiteral("quoteTitle"), QStringLiteral("Ofis aydınlatma · tuşlar"))
            || !press(QStringLiteral("calculateQuoteButton")) || !idle(commerce))
            return {};
        m_revisionsBefore = int(commerce->revisions().size());
        m_revisionBefore = commerce->quote().value(QStringLiteral("revision")).toInt();
        return { "PATCH", QStringLiteral("/api/v1/quotes/tkl-0039"),
            QStringLiteral("saveQuoteButton"), nullptr, nullptr, QStringLiteral("saveQuoteButton"),
            QStringLiteral("Aynı teklifi yeniden dene"),
            [commerce] { return commerce->pending() && !commerce->busy(); },
            [commerce] { return !commerce->pending() && !commerce->busy(); } };
    }

    // A purchase of 40 m of cable, calculated: "Teslimi kaydet" asks first.
    HeldSave purchaseReceipt()
    {
        PurchaseController *purchases = backend()->purchases();
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 3);
        if (!idle(purchases) || !press(QStringLiteral("newPurchaseButton")))
            return {};
        if (!choose(QStringLiteral("purchaseSupplier"),
                { { "id", "sup-marmara-kablo" },
                    { "name", "Marmara Kablo ve Elektrik Malz. Ltd. Şti." } })
            || !choose(QStringLiteral("purchaseWarehouse"),
                { { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } })
            || !fill(QStringLiteral("purchaseReference"), QStringLiteral("MKE-TUS-0302")))
            return {};
        purchases->addLine({ { "product_id", "prd-nym-3x25" }, { "quantity", "40" },
            { "unit_price_net", "18.4000" }, { "discount_rate", "0" },
            { "tax_rate_id", "tax-20" } });
        if (!press(QStringLiteral("calculatePurchaseButton")) || !idle(purchases)
            || purchases->calculation().value(QStringLiteral("calculation_hash")).isNull())
            return {};
        return { "POST", QStringLiteral("/api/v1/purchase-receipts"),
            QStringLiteral("receivePurchaseButton"), "purchaseConfirmDialog",
            "purchaseConfirmButton", QStringLiteral("receivePurchaseButton"),
            QStringLiteral("Aynı alışı yeniden dene"),
            [purchases] { return purchases->pending() && !purchases->busy(); },
            [purchases] { return !purchases->pending() && !purchases->busy(); } };
    }

    // The cable's card in the editor, opened from its card, its name
    // changed by the keyboard.
    HeldSave productCard()
    {
        InventoryController *inventory = backend()->inventory();
        if (!openCableEditor())
            return {};
        QQuickItem *name = shown(QStringLiteral("editName"));
        if (!name)
            return {};
        name->forceActiveFocus();
        key(Qt::Key_End);
        typeKeys(QStringLiteral("K"));
        return { "PATCH", QStringLiteral("/api/v1/products/prd-nym-3x25"),
            QStringLiteral("saveProductButton"), nullptr, nullptr,
            QStringLiteral("saveProductButton"), QStringLiteral("Aynı kaydı yeniden dene"),
            [inventory] { return inventory->productPending() && !inventory->saving(); },
            [inventory] { return !inventory->productPending() && !inventory->saving(); } };
    }

    bool openCableEditor()
    {
        QMetaObject::invokeMethod(m_client->window(), "openProductCard",
            Q_ARG(QVariant, QVariant(QVariantMap { { "id", "prd-nym-3x25" } })));
        if (!TestSupport::waitUntil([this] { return m_client->page(17)->isVisible(); })
            || !idle(backend()->productDetails()) || !press(QStringLiteral("productDetailsActions"))
            || !press(QStringLiteral("productDetailsEdit")))
            return false;
        QQuickItem *editor = m_client->page(5);
        return TestSupport::waitUntil([editor] {
            return editor->isVisible() && !editor->property("recordLoading").toBool()
                && editor->property("recordError").toString().isEmpty();
        });
    }

    // The customer cards on the server named `name`, as the list finds them.
    int cardsNamed(const QString &name)
    {
        int count = -1;
        bool answered = false;
        backend()->api()->request("GET",
            QStringLiteral("/api/v1/customers?search=")
                + QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral("&page=1"),
            QJsonObject(), this, [&](const ApiResult &result) {
                answered = true;
                if (!result.ok)
                    return;
                count = 0;
                for (const QJsonValue &card :
                    result.data.toObject().value(QLatin1String("items")).toArray())
                    count
                        += card.toObject().value(QLatin1String("name")).toString() == name ? 1 : 0;
            });
        if (!TestSupport::waitUntil([&answered] { return answered; }))
            return -1;
        return count;
    }

    int m_revisionsBefore = 0;
    int m_revisionBefore = 0;

    // A file of `bytes` in the test's own folder, as a person chooses it.
    QUrl file(const QString &name, const QByteArray &bytes)
    {
        QFile out(m_files.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return QUrl::fromLocalFile(out.fileName());
    }

    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(startDataLoaded(backend()));
        prepareFixturePages(*m_client);
        // The window takes the keys as a person's keyboard gives them, its
        // shortcuts included.
        m_client->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_client->window()));
    }

    void cleanup()
    {
        shotIfFailed();
        closePopups();
    }

    void cleanupTestCase() { m_client.reset(); }

    // A stock receipt made with the keyboard and held by a connection that
    // closed before its answer: the focus is back on "Kontrol et", hidden now
    // behind the retry. Enter and Space press nothing there: no conversion
    // check is sent and no confirmation opens. A click into the locked quantity
    // takes the focus off any button, and typing there changes nothing. The
    // product card's stock commands are disabled meanwhile and say why, until
    // the retry settles the receipt.
    void heldStockReceiptTakesNoKey()
    {
        const QString path = QStringLiteral("/api/v1/stock/receipts");
        InventoryController *inventory = backend()->inventory();
        stockDraft();
        // With the keyboard: Tab to "Kontrol et" and Enter, then Enter in
        // the confirmation, which answers with its main button.
        QQuickItem *check = waitShown(QStringLiteral("submitStockButton"));
        QVERIFY(check);
        QTRY_VERIFY(check->isEnabled());
        check->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QVERIFY(opened("stockConfirmDialog"));
        QQuickItem *confirm = inPopup("stockConfirmDialog", "stockConfirmButton");
        QVERIFY(confirm);
        QTRY_VERIFY(confirm->isEnabled());
        m_client->settle();
        m_server.server().hangUpOnce("POST", path);
        key(Qt::Key_Return);
        QTRY_VERIFY(inventory->movementPending() && !inventory->saving());
        QVERIFY(closed("stockConfirmDialog"));
        QTRY_VERIFY(shown(QStringLiteral("retryStockButton")));
        m_client->settle();
        shot(QStringLiteral("stock-held.png"));

        const int held = writes();
        const QStringList popups = openPopups();
        QVERIFY(focused());
        QCOMPARE(focused()->objectName(), QStringLiteral("submitStockButton"));
        QVERIFY(!focused()->isVisible());
        for (const Qt::Key pressed : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter })
            key(pressed);
        QCOMPARE(openPopups(), popups);
        QCOMPARE(writes(), held);
        QCOMPARE(m_client->page(2)->property("step").toInt(), 2);

        QQuickItem *quantity = shown(QStringLiteral("stockQuantity"));
        QVERIFY(quantity && !quantity->isEnabled());
        m_client->click(quantity);
        QVERIFY(!isButton(focused()));
        typeKeys(QStringLiteral("3 4"));
        key(Qt::Key_Return);
        shot(QStringLiteral("stock-held-typed.png"));
        QCOMPARE(quantity->property("text").toString(), QStringLiteral("25"));
        QCOMPARE(openPopups(), popups);
        QCOMPARE(writes(), held);

        // The card's "İşlemler ▾": the receipt and the issue wait, and say why.
        QVERIFY(QMetaObject::invokeMethod(m_client->window(), "openProductCard",
            Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25")))));
        QTRY_VERIFY(m_client->page(17)->isVisible());
        QVERIFY(productCardShown(backend()));
        QVERIFY(press(QStringLiteral("productDetailsActions")));
        QVERIFY(opened("productDetailsMenu"));
        for (const char *entry : { "productDetailsReceipt", "productDetailsIssue" }) {
            QQuickItem *command = inPopup("productDetailsMenu", entry);
            QVERIFY2(command && !command->isEnabled(), entry);
        }
        QQuickItem *why = inPopup("productDetailsMenu", "productDetailsStockHeld");
        QVERIFY(why && why->isVisible() && why->height() > 0);
        QVERIFY(WalkSupport::shownTexts(*m_client)
                    .filter(QStringLiteral("Bekleyen stok işleminin sonucu netleşmeden"))
                    .size()
            == 1);
        shot(QStringLiteral("stock-held-card-menu.png"));
        closePopups();

        // The retry settles it; the commands come back.
        m_client->showSlot(2);
        QVERIFY(press(QStringLiteral("retryStockButton")));
        QTRY_VERIFY(!inventory->movementPending() && !inventory->saving());
        QTRY_COMPARE(m_client->page(2)->property("step").toInt(), 3);
        m_client->showSlot(17);
        QVERIFY(press(QStringLiteral("productDetailsActions")));
        QVERIFY(opened("productDetailsMenu"));
        QVERIFY(inPopup("productDetailsMenu", "productDetailsReceipt")->isEnabled());
        QVERIFY(!inPopup("productDetailsMenu", "productDetailsStockHeld")->isVisible());
    }

    // An accepted quote's delivery held: its button reads "Aynı teslimi
    // yeniden dene" now, and the confirmation that closed gives it no focus.
    // Tabbed to, Enter presses that retry once and the delivery is
    // recorded; the form is gone then, and a Space or Enter on the button
    // that left the screen opens no new "Satış teslimini kaydet" and sends
    // nothing.
    void heldDeliveryPressesOnlyItsRetry()
    {
        const QString path = QStringLiteral("/api/v1/quotes/tkl-0040/delivery");
        QObject *commerce = backend()->commerce();
        QVERIFY(openQuote("id", QStringLiteral("tkl-0040")));
        QTRY_VERIFY(shown(QStringLiteral("deliveryWarehouse")));
        QVERIFY(choose(QStringLiteral("deliveryWarehouse"),
            { { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        QVERIFY(press(QStringLiteral("deliverQuoteButton")));
        QVERIFY(opened("deliveryConfirmDialog"));
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("deliveryConfirmDialog", "confirmDeliveryButton")));
        QTRY_VERIFY(
            commerce->property("deliveryPending").toBool() && !commerce->property("busy").toBool());
        QVERIFY(closed("deliveryConfirmDialog"));
        QQuickItem *retry = shown(QStringLiteral("deliverQuoteButton"));
        QVERIFY(retry);
        QCOMPARE(retry->property("text").toString(), QStringLiteral("Aynı teslimi yeniden dene"));
        QTRY_VERIFY(retry->isEnabled());
        QVERIFY(!retry->hasActiveFocus());
        // The person tabs to the retry.
        retry->forceActiveFocus(Qt::TabFocusReason);
        m_client->settle();
        QVERIFY(retry->hasActiveFocus());
        shot(QStringLiteral("delivery-held.png"));
        QCOMPARE(sentTo("POST", path), 1);

        key(Qt::Key_Return);
        QTRY_VERIFY(!commerce->property("deliveryPending").toBool()
            && !commerce->property("busy").toBool());
        QTRY_VERIFY(!shown(QStringLiteral("deliverQuoteButton")));
        QVERIFY(shown(QStringLiteral("quoteDeliveryCard")));
        QCOMPARE(sentTo("POST", path), 2);

        m_client->settle();
        const int after = writes();
        for (const Qt::Key pressed : { Qt::Key_Space, Qt::Key_Return })
            key(pressed);
        shot(QStringLiteral("delivery-recorded-keys.png"));
        QVERIFY(!popupShown("deliveryConfirmDialog"));
        QCOMPARE(writes(), after);
    }

    // A quote taken off the list, confirmed with the keyboard as a person
    // answers a question, and held by a connection that closed before the
    // answer: the question stays with "Aynı isteği tekrar dene" where
    // "Onayla" was, and the focus that Return gave "Onayla" is gone from it.
    // Return and Space send nothing; Tab moves to the retry with its frame.
    void heldArchivePressesNothingByItself()
    {
        QQuickItem *quotes = showQuotes();
        QVERIFY(quotes);
        QObject *commerce = backend()->commerce();
        QVariantMap row;
        // A quote that the other cases leave alone.
        for (const QVariant &entry : commerce->property("quotes").toList()) {
            const QString id = entry.toMap().value(QStringLiteral("id")).toString();
            if (row.isEmpty() && id != QLatin1String("tkl-0039") && id != QLatin1String("tkl-0040"))
                row = entry.toMap();
        }
        QVERIFY(!row.isEmpty());
        const QString path = QStringLiteral("/api/v1/quotes/%1/visibility")
                                 .arg(row.value(QStringLiteral("id")).toString());
        QVERIFY(QMetaObject::invokeMethod(quotes, "askArchive", Q_ARG(QVariant, row)));
        QVERIFY(opened("quoteArchiveDialog"));
        QQuickItem *confirm = inPopup("quoteArchiveDialog", "confirmQuoteArchiveButton");
        QVERIFY(confirm);
        QCOMPARE(confirm->property("text").toString(), QStringLiteral("Onayla"));
        m_server.server().hangUpOnce("PATCH", path);
        confirm->forceActiveFocus(Qt::TabFocusReason);
        m_client->settle();
        key(Qt::Key_Return);
        QTRY_VERIFY(commerce->property("pending").toBool() && !commerce->property("busy").toBool());
        QCOMPARE(sentTo("PATCH", path), 1);
        QVERIFY(popupShown("quoteArchiveDialog"));
        QTRY_COMPARE(confirm->property("text").toString(), QStringLiteral("Aynı isteği tekrar dene"));
        QTRY_VERIFY(confirm->isEnabled());
        m_client->settle();
        shot(QStringLiteral("archive-held.png"));

        QVERIFY(!confirm->hasActiveFocus());
        QVERIFY(!isButton(focused()) || !focused()->isVisible() || !focused()->isEnabled());
        const int held = writes();
        for (const Qt::Key pressed : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter })
            key(pressed);
        QCOMPARE(writes(), held);
        QVERIFY(popupShown("quoteArchiveDialog"));

        key(Qt::Key_Tab);
        QVERIFY(confirm->hasActiveFocus());
        QVERIFY(confirm->property("visualFocus").toBool());
        key(Qt::Key_Return);
        QTRY_VERIFY(!commerce->property("pending").toBool() && !commerce->property("busy").toBool());
        QCOMPARE(sentTo("PATCH", path), 2);
        QVERIFY(closed("quoteArchiveDialog"));
    }

    // The saves of the quote, purchase and product editors, pressed with a
    // click and held by a connection that closed before their answer: the
    // pressed button reads as the retry now, and the focus the click gave it
    // is gone. Return, Space and Enter send nothing; every field the save
    // carries is locked; Tab moves to the retry with its focus frame, and a
    // click on it sends the same request once. A quote revision's resend
    // meets the revision its lost send made: the quote is read again as
    // saved, and nothing offers to save it once more, so one edit makes one
    // revision on the server.
    void heldSaveTakesNoKeyUntilMovedTo_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("quote revision") << QStringLiteral("quote");
        QTest::newRow("purchase receipt") << QStringLiteral("purchase");
        QTest::newRow("product card") << QStringLiteral("product");
    }

    void heldSaveTakesNoKeyUntilMovedTo()
    {
        QFETCH(QString, editor);
        const HeldSave save = editor == QLatin1String("quote") ? quoteRevision()
            : editor == QLatin1String("purchase")              ? purchaseReceipt()
                                                               : productCard();
        QVERIFY2(!save.path.isEmpty(), "the editor's save is ready");
        m_server.server().hangUpOnce(save.method, save.path);
        // Clicked where it is, as a person presses it, once its page has
        // scrolled it into view.
        QQuickItem *submit = waitShown(save.submit);
        QVERIFY(submit);
        QTRY_VERIFY(submit->isEnabled());
        bool clicked = false;
        for (int attempt = 0; attempt < 20 && !clicked; ++attempt) {
            clicked = m_client->press(submit);
            m_client->settle();
        }
        QVERIFY(clicked);
        if (save.confirmDialog) {
            QVERIFY(opened(save.confirmDialog));
            QVERIFY(m_client->press(inPopup(save.confirmDialog, save.confirm)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(save.held(), 15000);
        QCOMPARE(sentTo(save.method, save.path), 1);
        if (save.confirmDialog)
            QVERIFY(closed(save.confirmDialog));
        QQuickItem *retry = waitShown(save.retry);
        QVERIFY(retry);
        QTRY_VERIFY(retry->isEnabled());
        QCOMPARE(retry->property("text").toString(), save.retryText);
        m_client->settle();
        shot(QStringLiteral("%1-held.png").arg(editor));

        // The focus is not on the retry, nor on any button the keys press.
        QVERIFY(!retry->hasActiveFocus());
        QVERIFY(!retry->property("visualFocus").toBool());
        QVERIFY(!isButton(focused()) || !focused()->isVisible() || !focused()->isEnabled());
        const int held = writes();
        const QStringList popups = openPopups();
        for (const Qt::Key pressed : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter })
            key(pressed);
        QCOMPARE(writes(), held);
        QCOMPARE(openPopups(), popups);
        QVERIFY(save.held());

        // Tab moves to the retry, which shows that it has the focus.
        key(Qt::Key_Tab);

        QVERIFY(retry->hasActiveFocus());
        QVERIFY(retry->property("visualFocus").toBool());
        shot(QStringLiteral("%1-held-tabbed.png").arg(editor));
        key(Qt::Key_Backtab);
        QVERIFY(!retry->hasActiveFocus());
        QCOMPARE(writes(), held);

        verifyLocked();
        QCOMPARE(writes(), held);

        // Clicked, the retry sends the same request once more.
        QVERIFY(m_client->press(retry));
        QTRY_VERIFY_WITH_TIMEOUT(save.settled(), 15000);
        QCOMPARE(sentTo(save.method, save.path), 2);
        m_client->settle();
        shot(QStringLiteral("%1-retried.png").arg(editor));
        const int after = writes();
        for (const Qt::Key pressed : { Qt::Key_Space, Qt::Key_Return })
            key(pressed);
        QCOMPARE(writes(), after);

        if (editor == QLatin1String("quote")) {
            // The lost send made the revision; the quote shows it, and no
            // save of it is offered again: one edit, one revision.
            CommerceController *commerce = backend()->commerce();
            QTRY_COMPARE(
                commerce->quote().value(QStringLiteral("revision")).toInt(), m_revisionBefore + 1);
            QVERIFY2(commerce->message().startsWith(QStringLiteral("Önceki gönderim kaydedilmiş")),
                qPrintable(commerce->message()));
            QTRY_COMPARE(int(commerce->revisions().size()), m_revisionsBefore + 1);
            QQuickItem *saveButton = shown(QStringLiteral("saveQuoteButton"));
            QVERIFY(saveButton);
            QCOMPARE(saveButton->property("text").toString(), QStringLiteral("Yeni sürüm kaydet"));
            QVERIFY(!saveButton->isEnabled());
            QVERIFY(!m_client->press(saveButton));
            QCOMPARE(writes(), after);
            QCOMPARE(commerce->quote().value(QStringLiteral("current_revision")).toInt(),
                m_revisionBefore + 1);
        } else if (editor == QLatin1String("purchase")) {
            QTRY_VERIFY(!backend()->purchases()->receipt().isEmpty());
        } else {
            QTRY_VERIFY(m_client->shownItem(QStringLiteral("productResultCard")));
        }
    }

    // A product save refused as a conflict: somebody else changed the
    // cable meanwhile. "Kaydet" waits for the person's choice, the server's
    // record opened and the changes taken or left; no key or click sends
    // the out-of-date save again.
    void productConflictWaitsForTheChoice()
    {
        QVERIFY(openCableEditor());
        QQuickItem *editor = m_client->page(5);
        const QVariantMap loaded = editor->property("original").toMap();
        QQuickItem *name = shown(QStringLiteral("editName"));
        QVERIFY(name);
        name->forceActiveFocus();
        key(Qt::Key_End);
        typeKeys(QStringLiteral("Z"));

        bool answered = false;
        backend()->api()->request("PATCH", QStringLiteral("/api/v1/products/prd-nym-3x25"),
            QJsonObject { { "model", "Başka pencere" },
                { "expected_price_version",
                    loaded.value(QStringLiteral("price_version")).toInt() } },
            this, [&answered](const ApiResult &) { answered = true; });
        QTRY_VERIFY(answered);

        const QString path = QStringLiteral("/api/v1/products/prd-nym-3x25");
        const int before = sentTo("PATCH", path);
        QVERIFY(press(QStringLiteral("saveProductButton")));
        QTRY_VERIFY_WITH_TIMEOUT(
            !backend()->inventory()->saving() && editor->property("stale").toBool(), 15000);
        QCOMPARE(sentTo("PATCH", path), before + 1);
        QQuickItem *save = shown(QStringLiteral("saveProductButton"));
        QVERIFY(save);
        QVERIFY(!save->isEnabled());
        m_client->settle();
        shot(QStringLiteral("product-conflict.png"));
        for (const Qt::Key pressed : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter })
            key(pressed);
        QVERIFY(!m_client->press(save));
        QCOMPARE(sentTo("PATCH", path), before + 1);

        // The server's record, with the change offered: still the choice first.
        QVERIFY(press(QStringLiteral("productReopenButton")));
        QTRY_VERIFY(editor->property("offer").toMap().size() > 0);
        QVERIFY(!save->isEnabled());
        QVERIFY(press(QStringLiteral("productOfferApply")));
        QTRY_VERIFY(save->isEnabled());
        QCOMPARE(sentTo("PATCH", path), before + 1);
    }

    // "Yeni müşteri" whose answer is lost, is of the wrong shape, or comes
    // later than the deadline: the card is looked for in the list before
    // anything goes again, and the editor says what was found. Found, the
    // editor closes. Not found yet (a server that finishes late), the
    // editor shows what was sent, locked, under a heading that is no
    // failure; Return and Space only look again, and the choice to send
    // again asks first, on "Vazgeç". Looked for again once the server has
    // finished, the card is found: one card.
    void newCustomerOfUnknownOutcomeMakesOneCard_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("lost") << QStringLiteral("lost");
        QTest::newRow("wrong shape") << QStringLiteral("wrong shape");
        QTest::newRow("later than the deadline") << QStringLiteral("late");
    }

    void newCustomerOfUnknownOutcomeMakesOneCard()
    {
        QFETCH(QString, answer);
        const QString path = QStringLiteral("/api/v1/customers");
        const QString name = QStringLiteral("Tuş Deneme Yapı %1 Ltd. Şti.").arg(answer);
        CommerceController *commerce = backend()->commerce();
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 0);
        QVERIFY(idle(commerce));
        QVERIFY(press(QStringLiteral("newCustomerButton")));
        QVERIFY(opened("customerEditor"));
        QVERIFY(fill(QStringLiteral("customer_name"), name));
        QVERIFY(fill(QStringLiteral("customer_phone"), QStringLiteral("0232 555 01 02")));
        const int before = sentTo("POST", path);
        const bool late = answer == QLatin1String("late");
        if (answer == QLatin1String("lost"))
            m_server.server().hangUpOnce("POST", path);
        else if (answer == QLatin1String("wrong shape"))
            m_server.retypeOnce("POST", path);
        else {
            // The client gives up on the create after 1 s; the server saves
            // it only when the test says so.
            backend()->api()->setDeadlineLimit(1000);
            m_server.server().carryOutLateOnce("POST", path);
        }
        QVERIFY(m_client->press(inPopup("customerEditor", "saveCustomerButton")));
        QTRY_COMPARE(sentTo("POST", path), before + 1);
        // The reads after it have their own deadline.
        backend()->api()->setDeadlineLimit(0);
        QTRY_VERIFY_WITH_TIMEOUT(!commerce->busy()
                && (commerce->property("customerUnresolved").toBool()
                    || !popupShown("customerEditor")),
            15000);

        if (late) {
            QVERIFY(commerce->property("customerUnresolved").toBool());
            QQuickItem *banner = inPopup("customerEditor", "customerEditorMessage");
            QVERIFY(banner && banner->isVisible());
            QCOMPARE(
                banner->property("heading").toString(), QStringLiteral("Sonuç henüz doğrulanmadı"));
            QCOMPARE(banner->property("severity").toString(), QStringLiteral("pending"));
            const QString said = banner->property("text").toString();
            QVERIFY2(said.contains(QStringLiteral("henüz görünmüyor")), qPrintable(said));
            // The commerce page's banner beside it says the same, as no failure.
            QQuickItem *pageBanner = shown(QStringLiteral("commerceMessage"));
            QVERIFY(pageBanner);
            QCOMPARE(pageBanner->property("severity").toString(), QStringLiteral("pending"));
            QQuickItem *look = inPopup("customerEditor", "saveCustomerButton");
            QCOMPARE(look->property("text").toString(), QStringLiteral("Kartı yeniden ara"));
            QVERIFY(inPopup("customerEditor", "customerResendButton")->isVisible());
            m_client->settle();
            shot(QStringLiteral("customer-late-unresolved.png"));

            // The keys only look again.
            for (const Qt::Key pressed : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter })
                key(pressed);
            QVERIFY(idle(commerce));
            QCOMPARE(sentTo("POST", path), before + 1);
            QVERIFY(commerce->property("customerUnresolved").toBool());
            verifyLocked();
            QCOMPARE(sentTo("POST", path), before + 1);

            // The choice to send again asks first, on its safe answer.
            QVERIFY(m_client->press(inPopup("customerEditor", "customerResendButton")));
            QVERIFY(opened("customerResend"));
            QQuickItem *cancel = inPopup("customerResend", "customerResendCancel");
            QTRY_VERIFY(cancel->hasActiveFocus());
            const QString question
                = inPopup("customerResend", "resendQuestionText")->property("text").toString();
            QVERIFY2(question.contains(QStringLiteral("ikinci bir müşteri kartı")),
                qPrintable(question));
            m_client->settle();
            shot(QStringLiteral("customer-late-resend-question.png"));
            key(Qt::Key_Return);
            QVERIFY(closed("customerResend"));
            QCOMPARE(sentTo("POST", path), before + 1);

            // The server has finished now: looked for again, the card is there.
            m_server.server().carryOutLate();
            QCOMPARE(cardsNamed(name), 1);
            QVERIFY(m_client->press(inPopup("customerEditor", "saveCustomerButton")));
        }
        QVERIFY(closed("customerEditor"));
        QVERIFY(idle(commerce));
        QVERIFY(!commerce->property("customerUnresolved").toBool());
        const QString said = banner("commerceMessage");
        QVERIFY2(
            said.contains(QStringLiteral("“%1” kartı kaydedilmiş").arg(name)), qPrintable(said));
        m_client->settle();
        shot(QStringLiteral("customer-%1-found.png")
                 .arg(answer)
                 .replace(QLatin1Char(' '), QLatin1Char('-')));
        QCOMPARE(sentTo("POST", path), before + 1);
        QCOMPARE(cardsNamed(name), 1);
    }

    // The line editors of a sale and of a quote, opened by a click on a
    // line's "Düzenle" and closed by Escape: the button takes the focus back
    // with its frame, so the person sees where the keys now go.
    void focusFrameAfterLineEditor_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::newRow("sale line") << true;
        QTest::newRow("quote line") << false;
    }

    void focusFrameAfterLineEditor()
    {
        QFETCH(bool, sale);
        QString opener;
        const char *dialog = sale ? "saleLineEditorDialog" : "quoteLineEditorDialog";
        if (sale) {
            show(12);
            QQuickItem *page = m_client->page(12);
            QVERIFY(idle(backend()->business()));
            QVERIFY(press(QStringLiteral("newSaleButton")));
            QTRY_COMPARE(page->property("step").toInt(), 1);
            page->setProperty("customer",
                QVariantMap {
                    { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } });
            page->setProperty(
                "warehouse", QVariantMap { { "id", "wh-merkez" }, { "name", "Merkez depo" } });
            page->setProperty("lines",
                QVariantList { QVariantMap { { "name", "NYM kablo 3x2,5 mm²" },
                    { "sku", "KBL-NYM-325" }, { "unit", "Metre" }, { "card_price", "27.9000" },
                    { "cash_price", "26.5000" }, { "price_version", 4 },
                    { "input",
                        QVariantMap { { "line_type", "PRODUCT" }, { "product_id", "prd-nym-3x25" },
                            { "quantity", "25" }, { "discount_rate", "0" },
                            { "tax_rate_id", "tax-20" }, { "price_mode", "CARD" },
                            { "expected_price_version", 4 } } } } });
            QVERIFY(press(QStringLiteral("saleNextButton")));
            QVERIFY(idle(backend()->business()));
            opener = QStringLiteral("saleDraftLinesEdit0");
        } else {
            QVERIFY(openQuote("quote_no", QStringLiteral("TKL-2026-0039")));
            opener = QStringLiteral("quoteLinesEdit0");
        }
        QQuickItem *button = waitShown(opener);
        QVERIFY(button);
        QVERIFY(m_client->press(button));
        QVERIFY(opened(dialog));
        // The editor reads the line's product first; a busy editor stays.
        QTRY_VERIFY(!popup(dialog)->property("busy").toBool());
        m_client->settle();
        key(Qt::Key_Escape);
        shot(QStringLiteral("%1-editor-escape.png").arg(sale ? "sale" : "quote"));
        QVERIFY(closed(dialog));
        QTRY_VERIFY(button->hasActiveFocus());
        m_client->settle();
        shot(QStringLiteral("%1-editor-escaped.png").arg(sale ? "sale" : "quote"));
        QVERIFY(button->property("visualFocus").toBool());
        button->setFocus(false);
        if (sale)
            m_client->page(12)->setProperty("lines", QVariantList());
    }

    // A payment held on a customer's current account: the dues list's
    // "Tahsil / öde", which would start another, is disabled, and a line
    // above the rows says why, until the retry settles the payment.
    void heldPaymentWaitsOnTheDues()
    {
        const QString path = QStringLiteral("/api/v1/finance/operations");
        FinanceController *finance = backend()->finance();
        m_client->showSlot(20);
        QQuickItem *page = m_client->page(20);
        QVERIFY(WalkSupport::listShown(finance));
        QVERIFY(press(QStringLiteral("financeTab_dues")));
        QTRY_VERIFY(
            !finance->busy() && page->property("section").toString() == QLatin1String("dues"));
        QVERIFY(WalkSupport::listShown(finance));
        // "Tahsil / öde" on the first due: its payment, paid to the bank.
        QVERIFY(press(QStringLiteral("financeTableOpen0")));
        QVERIFY(
            fill(QStringLiteral("financeForm_description"), QStringLiteral("Mart ara tahsilatı")));
        QVERIFY(choose(QStringLiteral("financePaymentAccount"),
            { { "id", "ta-0002" }, { "name", "Ziraat Bankası TL" } }));
        QVERIFY(press(QStringLiteral("previewFinanceAction")));
        QVERIFY(idle(finance));
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(press(QStringLiteral("financeReviewConfirm")));
        QTRY_VERIFY(finance->pending() && !finance->busy());
        m_client->settle();
        shot(QStringLiteral("payment-held.png"));
        closePopups();
        QTRY_VERIFY(page->property("section").toString() == QLatin1String("dues"));
        QQuickItem *open = waitShown(QStringLiteral("financeTableOpen0"));
        QVERIFY(open);
        QCOMPARE(open->property("text").toString(), QStringLiteral("Tahsil / öde"));
        QVERIFY(!open->isEnabled());
        QQuickItem *why = waitShown(QStringLiteral("financeTableOpenLock"));
        QVERIFY(why);
        QVERIFY(why->property("text").toString().startsWith(QStringLiteral("“Tahsil / öde”")));
        QVERIFY(inView(why));
        shot(QStringLiteral("payment-held-dues.png"));

        QVERIFY(press(QStringLiteral("financeRetry")));
        QTRY_VERIFY(!finance->pending() && !finance->busy());
        closePopups();
        m_client->showSlot(20);
        QTRY_VERIFY(!shown(QStringLiteral("financeTableOpenLock")));
    }

    // A ZIP of photos applied, its answer lost: the preview's pages cannot
    // be changed until the outcome is known, and its page bar says so
    // instead of claiming to load.
    void heldPhotoApplyLocksItsPages()
    {
        QObject *photos = backend()->photos();
        show(1);
        QVERIFY(press(QStringLiteral("productBulkActions")));
        QVERIFY(press(QStringLiteral("productBulkPhotos")));
        QVERIFY(waitShown(QStringLiteral("photoZipChooseButton")));
        // 21 photos: two pages of the preview.
        const QUrl zip = file(QStringLiteral("fotolar.zip"),
            DevSampleFiles::photoArchive(
                { { QStringLiteral("prd-cat6"), 10 }, { QStringLiteral("prd-ttr-2x1"), 11 } }));
        QVERIFY(!zip.isEmpty());
        QVERIFY(m_client->answerChooser(QStringLiteral("photoZipFileDialog"), zip));
        QVERIFY(press(QStringLiteral("photoZipChooseButton")));
        QVERIFY(idle(photos));
        QQuickItem *next = waitShown(QStringLiteral("photoZipPreviewTablePaginationNext"));
        QVERIFY(next);
        QTRY_VERIFY(next->isEnabled());

        QVERIFY(press(QStringLiteral("photoZipApplyButton")));
        QVERIFY(opened("photoZipApplyConfirm"));
        const QString path = QStringLiteral("/api/v1/photo-import/%1/apply")
                                 .arg(photos->property("batch").toMap().value("id").toString());
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("photoZipApplyConfirm", "photoZipApplyConfirmButton")));
        QTRY_VERIFY(photos->property("pending").toBool() && !photos->property("busy").toBool());
        m_client->settle();
        for (const char *name : { "photoZipPreviewTablePaginationNext",
                 "photoZipPreviewTablePaginationPage2", "photoZipPreviewTablePaginationLast" }) {
            QQuickItem *button = shown(QLatin1String(name));
            QVERIFY2(button && !button->isEnabled(), name);
        }
        QQuickItem *why = shown(QStringLiteral("photoZipPreviewTablePaginationLock"));
        QVERIFY(why && inView(why));
        QVERIFY(!why->property("text").toString().isEmpty());
        const QString summary = shown(QStringLiteral("photoZipPreviewTablePaginationSummary"))
                                    ->property("text")
                                    .toString();
        QVERIFY2(summary.startsWith(QStringLiteral("Sayfa 1 / 2")), qPrintable(summary));
        shot(QStringLiteral("photo-apply-held.png"));

        QVERIFY(press(QStringLiteral("photoZipRetryButton")));
        QTRY_VERIFY(!photos->property("pending").toBool() && !photos->property("busy").toBool());
    }

    // A catalog package uploaded, its answer lost: the preview's page bar
    // keeps its figures (not "Kayıtlar yükleniyor…"), and its page size waits
    // with the reason beside it.
    void heldPackageApplyLocksItsPages()
    {
        QObject *catalogs = backend()->catalogs();
        show(23);
        QVERIFY(idle(catalogs));
        const QUrl package = file(QStringLiteral("katalog.ycat"),
            DevSampleFiles::catalogPackage(QStringLiteral("2026.04"),
                { DevSampleFiles::catalogJson(QStringLiteral("NOAS"),
                    QStringLiteral("NOAS 2026 Nisan"),
                    { DevSampleFiles::catalogItem(QStringLiteral("NS-TR-48"),
                        QStringLiteral("Ray spot 48W"), QStringLiteral("22.50")) }) }));
        QVERIFY(m_client->answerChooser(QStringLiteral("catalogPackageChooser"), package));
        QVERIFY(press(QStringLiteral("catalogPackageUpload")));
        QVERIFY(opened("catalogPackagePreview"));
        QVERIFY(idle(catalogs));
        const QString path = QStringLiteral("/api/v1/catalogs/packages/%1/apply")
                                 .arg(catalogs->property("plan").toMap().value("id").toString());
        m_server.server().hangUpOnce("POST", path);
        QVERIFY(m_client->press(inPopup("catalogPackagePreview", "catalogPackageApply")));
        QTRY_VERIFY(catalogs->property("pending").toBool() && !catalogs->property("busy").toBool());
        m_client->settle();
        const QString summary = inPopup("catalogPackagePreview", "catalogPackagePaginationSummary")
                                    ->property("text")
                                    .toString();
        QVERIFY2(summary.startsWith(QStringLiteral("Sayfa 1 / 1")), qPrintable(summary));
        QQuickItem *size = inPopup("catalogPackagePreview", "catalogPackagePaginationSize");
        QVERIFY(size && size->isVisible() && !size->isEnabled());
        QQuickItem *why = inPopup("catalogPackagePreview", "catalogPackagePaginationLock");
        QVERIFY(why && why->isVisible() && !why->property("text").toString().isEmpty());
        shot(QStringLiteral("package-apply-held.png"));

        QVERIFY(m_client->press(inPopup("catalogPackagePreview", "catalogPackageRetry")));
        QTRY_VERIFY(
            !catalogs->property("pending").toBool() && !catalogs->property("busy").toBool());
    }

    // In the window's least size the report's filters show every footer
    // button whole inside the dialog, "Raporu getir" included.
    void reportFiltersFitTheLeastWindow()
    {
        QVERIFY(m_client->resize(360, 480));
        m_client->showSlot(15);
        QVERIFY(press(QStringLiteral("reportFiltersButton")));
        QVERIFY(opened("reportFiltersDialog"));
        m_client->settle();
        shot(QStringLiteral("report-filters-360x480.png"));
        auto *frame = popup("reportFiltersDialog")->property("background").value<QQuickItem *>();
        QVERIFY(frame);
        const QRectF inside = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        for (const char *name :
            { "reportFiltersClose", "reportClearButton", "reportApplyButton" }) {
            QQuickItem *button = inPopup("reportFiltersDialog", name);
            QVERIFY2(button && button->isVisible(), name);
            const QRectF drawn
                = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(inside.contains(drawn), name);
            QVERIFY2(wholeOnScreen(button), name);
            QVERIFY2(button->width() >= button->implicitWidth() - 0.5, name);
        }
        closePopups();
        QVERIFY(m_client->resize(1280, 900));
    }

    // The bulk price sheet in a window of 1280 by 820 ends at a column's
    // edge with its card and cash prices beyond it: a mark at that edge says
    // that more columns follow, and goes once the sheet is scrolled to its end.
    void priceSheetMarksColumnsBeyond()
    {
        QVERIFY(m_client->resize(1280, 820));
        m_client->showSlot(24);
        QQuickItem *page = m_client->page(24);
        QVERIFY(worksheetShown(backend(), page));
        QQuickItem *sheet = waitShown(QStringLiteral("supplierPricesTableViewport"));
        QVERIFY(sheet);
        QVERIFY(sheet->property("contentWidth").toReal() > sheet->width() + 1);
        QQuickItem *mark = m_client->shownItem(QStringLiteral("sidewaysMark"), sheet);
        QVERIFY(mark);
        QVERIFY(onScreen(mark));
        QCOMPARE(mark->mapToScene(QPointF(mark->width(), 0)).x(),
            sheet->mapToScene(QPointF(sheet->width(), 0)).x());
        shot(QStringLiteral("price-sheet-edge.png"));
        QVERIFY(scrollSideways(*m_client, page, true) > 0);
        m_client->settle();
        QVERIFY(!m_client->shownItem(QStringLiteral("sidewaysMark"), sheet));
        scrollSideways(*m_client, page, false);
    }

    // The compact sidebar's group list closed by a click outside it, on a
    // card of the start page: the click only closes the list, the card
    // beneath it opens nothing.
    void compactSidebarClickOutsideOnlyCloses()
    {
        QVERIFY(m_client->resize(1280, 820));
        backend()->settings()->setSidebarCompact(true);
        m_client->showSlot(0);
        m_client->settle();
        QVERIFY(press(QStringLiteral("navigationArea_finance")));
        QVERIFY(opened("navigationGroupPopup"));
        shot(QStringLiteral("compact-group-open.png"));
        QQuickItem *card = nullptr;
        for (QQuickItem *background : m_client->items(QStringLiteral("workspaceCardBackground"))) {
            if (onScreen(background))
                card = background->parentItem();
        }
        QVERIFY(card);
        m_client->click(card);
        QVERIFY(closed("navigationGroupPopup"));
        m_client->settle();
        shot(QStringLiteral("compact-group-closed.png"));
        QCOMPARE(m_client->window()->property("pageIndex").toInt(), 0);
        // The next click is the card's.
        m_client->click(card);
        QTRY_VERIFY(m_client->window()->property("pageIndex").toInt() != 0);
        backend()->settings()->setSidebarCompact(false);
        m_client->showSlot(0);
    }

    // A new supplier saved while the list's search holds "zzqx": the page
    // says that the saved card lies outside the search, and "Kaydı listede
    // göster" lists it.
    void savedSupplierOutsideTheSearch()
    {
        QObject *purchases = backend()->purchases();
        show(8);
        m_client->page(8)->setProperty("sectionIndex", 2);
        QVERIFY(waitShown(QStringLiteral("supplierSearch")));
        QVERIFY(fill(QStringLiteral("supplierSearch"), QStringLiteral("zzqx")));
        QTRY_VERIFY(!purchases->property("busy").toBool()
            && purchases->property("suppliers").toList().isEmpty());
        QVERIFY(press(QStringLiteral("newSupplierButton")));
        QVERIFY(opened("supplierEditor"));
        QVERIFY(
            fill(QStringLiteral("supplier_name"), QStringLiteral("Ege Bağlantı Elemanları A.Ş.")));
        QVERIFY(m_client->press(inPopup("supplierEditor", "saveSupplierButton")));
        QVERIFY(closed("supplierEditor"));
        QTRY_VERIFY(!purchases->property("busy").toBool());
        QQuickItem *notice = waitShown(QStringLiteral("supplierSavedOutside"));
        QVERIFY(notice);
        QVERIFY(notice->property("text").toString().contains(
            QStringLiteral("“Ege Bağlantı Elemanları A.Ş.” kaydedildi")));
        shot(QStringLiteral("supplier-saved-outside.png"));

        QVERIFY(press(QStringLiteral("supplierShowSaved")));
        QTRY_VERIFY(!purchases->property("busy").toBool());
        QTRY_VERIFY(!shown(QStringLiteral("supplierSavedOutside")));
        bool listed = false;
        for (const QVariant &row : purchases->property("suppliers").toList())
            listed = listed
                || row.toMap().value(QStringLiteral("name"))
                    == QStringLiteral("Ege Bağlantı Elemanları A.Ş.");
        QVERIFY(listed);
        QVERIFY(waitShown(QStringLiteral("supplierTableOpen0")));
        shot(QStringLiteral("supplier-saved-listed.png"));
        QVERIFY(press(QStringLiteral("supplierSearchClear")));
    }
};

QTEST_MAIN(TestKeyScreens)
#include "tst_keyscreens.moc"
