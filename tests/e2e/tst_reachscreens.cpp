/*
 * Drives one signed-in client through the task pages, with a test slot per task and a data-driven
 * one for dialogs that are only opened. initTestCase starts the client once, so the slots share
 * its window, its controllers and whatever earlier slots saved. A slot shows a page by its number,
 * fills it through named controls or a function of the page, presses a button, waits for the
 * controller to go idle and for the page to show its new state, and then hands the step's name to
 * verifyInReach. Some slots save; others stop at the review. cleanup leaves open dialogs and
 * restores the window size before the next slot.
 */
#include "AppController.h"
#include "ClientWindow.h"
#include "CommerceController.h"
#include "DevSampleFiles.h"
#include "DevStockImports.h"
#include "DevXlsx.h"
#include "FieldController.h"
#include "FinanceController.h"
#include "PhotoController.h"
#include "PurchaseController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Every step of the client's tasks, reviews and previews that the stress
// walk does not reach by itself (it opens forms, but fills none), walked as
// a person walks them in a real window against the development server: at
// each step, at the size the window opens with and at its least size, every
// control of the page or of the dialog over it comes into view with the
// wheel and takes a press at its middle. The pictures of each step, at both
// sizes, go to test-artifacts/reach/.
class TestReachScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestReachScreens()
        : WalkSupport::WindowFixture("reach")
    {
    }

private:
    // Holds the files that tests write for the choosers. As a member of the test object it
    // outlives every slot, so a path given to the client stays valid after the slot that wrote it;
    // the folder is removed with the object, after cleanupTestCase has freed the client.
    QTemporaryDir m_files;

    // May be null while the page has not built the item, so a caller either checks the result or
    // waits for it first, as company() does.
    QQuickItem *item(const QString &name) const { return m_client->item(name); }

    // Calls `function` of the item named `name` with `argument`.
    bool call(const QString &name, const char *function, const QVariant &argument) const
    {
        // The argument travels as a QVariant because an untyped parameter of a QML function has
        // that type, and invokeMethod looks the function up by its parameter types. A missing
        // item, a wrong function name or another parameter type all end in false, which the
        // caller's QVERIFY reports.
        QQuickItem *target = item(name);
        return target && QMetaObject::invokeMethod(target, function, Q_ARG(QVariant, argument));
    }

    // Waits until the page in `slot` has reached the step numbered `expected`, and gives false
    // when the wait runs out. Pages change step after an answer has come back, so a single read
    // straight after a press could still see the old number.
    bool step(int slot, int expected) const
    {
        // The page is looked up once and its pointer copied into the condition, which then reads
        // the property afresh at each poll.
        QQuickItem *page = m_client->page(slot);
        return TestSupport::waitUntil(
            [page, expected] { return page->property("step").toInt() == expected; });
    }

    // Leaves the dialogs open as a person leaves them, each with its own
    // button that goes back, a draft thrown away when asked: the page takes
    // the next task as it would then.
    void leaveDialogs() const
    {
        // One pass deals with one dialog or one question. The bound of ten keeps a dialog that
        // refuses to close from holding up the run for ever: with each wait at most two seconds,
        // the waits add up to about twenty seconds.
        for (int step = 0; step < 10; ++step) {
            // The topmost open popup is the one with the highest z; on equal z the one found later
            // wins because of >=. With z values 1, 2 and 2 the third is taken.
            QObject *top = nullptr;
            // Popups are not items of the window's item tree, and their C++ class is private to
            // Qt, so all descendants are searched and the class is compared by name. Tooltips
            // derive from the same class and are passed over, since they have no button and would
            // otherwise be taken for a dialog to leave.
            for (QObject *popup : m_client->window()->findChildren<QObject *>()) {
                if (popup->inherits("QQuickPopup") && !popup->inherits("QQuickToolTip")
                    && popup->property("opened").toBool()
                    && (!top || popup->property("z").toReal() >= top->property("z").toReal()))
                    top = popup;
            }
            // No popup is open any more, which is the usual way out of the loop.
            if (!top)
                return;
            // The question about throwing a draft away comes before the dialog's own button: once
            // it is up, it has to be answered before the dialog beneath can go.
            QQuickItem *button = m_client->shownItem(QStringLiteral("discardConfirmButton"));
            // A popup without this property yields an invalid QVariant and so an empty name, and
            // is then closed with Escape unless the discard question is up.
            const QString reject = top->property("rejectObjectName").toString();
            if (!button && !reject.isEmpty())
                button = m_client->shownItem(reject, WalkSupport::topLayer(*m_client));
            // A button can be shown but disabled, for instance while a request runs; pressing it
            // would do nothing, so Escape is sent instead.
            if (button && button->isEnabled())
                m_client->press(button);
            else
                QTest::keyClick(m_client->window(), Qt::Key_Escape);
            // The popup may be destroyed as it closes, and the QPointer then turns null instead of
            // dangling while the wait still polls it.
            QPointer<QObject> guard(top);
            // The result is dropped on purpose. When the press brought up the discard question,
            // the dialog stays open and this wait runs out; the next pass finds the question and
            // presses its button, and the one after that sees whether anything is left.
            static_cast<void>(QTest::qWaitFor(
                [guard] { return !guard || !guard->property("opened").toBool(); }, 2000));
        }
    }

    // The cable's card, as the product list opens it.
    bool openCableCard() const
    {
        // The card is opened from the product list, so the list's page is shown and its products
        // awaited first. The && chain stops at the first part that fails, and the last part waits
        // for the card itself, so a true result means that it can be used at once.
        show(1);
        return WalkSupport::productsShown(backend()->inventory())
            && QMetaObject::invokeMethod(m_client->window(), "openProductCard",
                Q_ARG(QVariant, product(QStringLiteral("prd-nym-3x25"))))
            && WalkSupport::productCardShown(backend());
    }

    // A file of `bytes` named `name` in the test's folder.
    QUrl file(const QString &name, const QByteArray &bytes) const
    {
        // An empty URL stands for a file that could not be written.
        return TestSupport::writeFile(m_files.filePath(name), bytes)
            ? QUrl::fromLocalFile(m_files.filePath(name))
            : QUrl();
    }

private slots:
    // Runs once, before the first slot. The folder is checked first, because the tests that choose
    // a file cannot work without it; a failure here makes QTest skip the slots altogether.
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
    }

    // Frees the client while the fixture and the folder still stand. Left to the destructors, the
    // folder would go first, because members of the derived class are destroyed before those of
    // its base.
    void cleanupTestCase() { m_client.reset(); }

    // QTest calls this after each slot and after each data row, also when one has failed halfway
    // with a dialog open or the window at its least size.
    void cleanup()
    {
        // The picture of a failure comes first, since the calls below change what the window
        // shows.
        shotIfFailed();
        leaveDialogs();
        // Takes what leaveDialogs left behind, so that the next slot does not press into an old
        // popup.
        closePopups();
        QVERIFY(m_client->resize(1280, 900));
    }

    // A receipt of the cable without a document: its form, its
    // confirmation and the saved movement.
    void stockReceipt()
    {
        // A null page means that the receipt's form did not open for this product.
        QQuickItem *page = openManualReceipt(QStringLiteral("prd-nym-3x25"));
        QVERIFY(page);
        verifyInReach(QStringLiteral("stock receipt form"));
        page->setProperty("quantityText", QStringLiteral("2"));
        page->setProperty("noteText", QStringLiteral("Raf düzeltmesi"));
        QVERIFY(press(QStringLiteral("submitStockButton")));
        QVERIFY(opened("stockConfirmDialog"));
        // The confirmation is open before the packaging controller has finished, so the check
        // waits for it; otherwise the dialog could still change its content while its controls are
        // being measured.
        QVERIFY(idle(backend()->packaging()));
        verifyInReach(QStringLiteral("stock receipt confirmation"));
        QVERIFY(press(QStringLiteral("stockConfirmButton")));
        // Step 3 of page 2 is the saved movement. This receipt of 2 is really booked on the
        // server, and nothing here takes it back.
        QVERIFY(step(2, 3));
        verifyInReach(QStringLiteral("stock receipt saved"));
    }

    // "Hızlı satış": its lines, its calculation and the saved sale.
    void quickSale()
    {
        QQuickItem *page = quickSaleWithLine();
        QVERIFY(page);
        verifyInReach(QStringLiteral("quick sale lines"));
        // The same button carries the sale forward twice: the first press calculates it and leads
        // to step 3, the second saves it. Step 3 has to be reached before the second press, or
        // that press would meet the page before its calculation.
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(backend()->business()));
        QVERIFY(step(12, 3));
        verifyInReach(QStringLiteral("quick sale calculated"));
        QVERIFY(press(QStringLiteral("saleNextButton")));
        QVERIFY(idle(backend()->business()));
        // The saved sale is known by its snapshot, which is empty until the page has taken the
        // server's answer; an idle controller alone does not show that the page has done so.
        QTRY_VERIFY(!page->property("savedSnapshot").toMap().isEmpty());
        verifyInReach(QStringLiteral("quick sale saved"));
        // Leaves the saved sale, so that the page does not stay on its finished step.
        QVERIFY(press(QStringLiteral("saleBackButton")));
    }

    // An HR payment: its form and its review.
    void hrPayment()
    {
        // An empty result means that the form could not be filled. The payment is taken as far as
        // its review and never confirmed, so no payment is booked; cleanup leaves the dialogs.
        QVERIFY(!hrPaymentFilled().isEmpty());
        verifyInReach(QStringLiteral("hr payment form"));
        QVERIFY(press(QStringLiteral("previewHrOperation")));
        QVERIFY(opened("hrOperationReview"));
        verifyInReach(QStringLiteral("hr payment review"));
    }

    // A cash expense: its form and its review.
    void treasuryExpense()
    {
        // Like the HR payment, this stops at the review, and the expense is not saved.
        QVERIFY(treasuryExpenseFilled());
        verifyInReach(QStringLiteral("treasury expense form"));
        QVERIFY(press(QStringLiteral("treasuryEntrySubmit")));
        QVERIFY(opened("treasuryReview"));
        verifyInReach(QStringLiteral("treasury expense review"));
    }

    // A new partial count: its form, the open count with a counted line,
    // the differences previewed and the question before applying them.
    void stockCount()
    {
        show(10);
        QObject *counts = backend()->counts();
        QVERIFY(idle(counts));
        QVERIFY(press(QStringLiteral("newCountButton")));
        QVERIFY(fill(QStringLiteral("countTitle"), QStringLiteral("Vitrin rafı sayımı")));
        // The chooser is given the warehouse as the map of a picked row, instead of being searched
        // by typing.
        QVERIFY(call(QStringLiteral("countWarehouse"), "choose",
            QVariantMap {
                { "id", "wh-sube" }, { "code", "SUBE1" }, { "name", "Kadıköy şube deposu" } }));
        // Index 1 is the second entry of the scope. setProperty gives false when the item declares
        // no such property, so a renamed one fails here instead of being added unnoticed.
        QVERIFY(item(QStringLiteral("countScope"))->setProperty("currentIndex", 1));
        verifyInReach(QStringLiteral("count new"));
        QVERIFY(press(QStringLiteral("createCountButton")));
        QVERIFY(idle(counts));
        QVERIFY(fill(QStringLiteral("countCode"), QStringLiteral("KBL-NYM-325")));
        QVERIFY(press(QStringLiteral("resolveCountButton")));
        QVERIFY(idle(counts));
        // The quantity field belongs to the line that the code resolves to, so it is awaited
        // before it is filled.
        QVERIFY(waitShown(QStringLiteral("countQuantity")));
        verifyInReach(QStringLiteral("count line"));
        // Quantities are typed with a decimal comma, as a person using the Turkish client does.
        QVERIFY(fill(QStringLiteral("countQuantity"), QStringLiteral("172,5")));
        QVERIFY(press(QStringLiteral("saveCountLineButton")));
        QVERIFY(idle(counts));
        verifyInReach(QStringLiteral("count open"));
        QVERIFY(press(QStringLiteral("previewCountButton")));
        QVERIFY(idle(counts));
        verifyInReach(QStringLiteral("count differences"));
        QVERIFY(press(QStringLiteral("applyCountButton")));
        // The question is only looked at: its yes is never pressed, so the count stays open on the
        // server with its one line and its differences are not applied.
        QVERIFY(waitShown(QStringLiteral("countApplyConfirmYes")));
        verifyInReach(QStringLiteral("count apply question"));
    }

    // A collection receipt of the document centre: the kinds offered, its
    // form, its review and the saved receipt.
    void documentWizard()
    {
        show(18);
        QObject *documents = backend()->documents();
        QVERIFY(idle(documents));
        QQuickItem *page = m_client->page(18);
        QVERIFY(press(QStringLiteral("newAccountingDocument")));
        // The page goes from "choose" to "create" by its own mode property, and each change is
        // awaited before the next press, because the buttons of one mode are not those of the
        // other.
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("choose"));
        verifyInReach(QStringLiteral("document kinds"));
        QVERIFY(press(QStringLiteral("createDocumentCOLLECTION")));
        QTRY_COMPARE(page->property("mode").toString(), QStringLiteral("create"));
        QVERIFY(choose(QStringLiteral("documentPartyPicker"),
            { { "id", "cus-anadolu" }, { "name", "Anadolu Yapı Market Ltd. Şti." } }));
        QVERIFY(fill(QStringLiteral("documentAmount"), QStringLiteral("2500,00")));
        QVERIFY(fill(QStringLiteral("documentTitle"), QStringLiteral("Mart ayı ara ödemesi")));
        verifyInReach(QStringLiteral("document form"));
        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        // The first press of the next button leads to the review, step 2; the second, below,
        // saves. Waiting for the step keeps the two presses apart.
        QVERIFY(step(18, 2));
        verifyInReach(QStringLiteral("document review"));
        QVERIFY(press(QStringLiteral("accountingNextButton")));
        QVERIFY(idle(documents));
        // The button that reverses a receipt is the sign that the receipt exists, so its
        // appearance marks the saved step.
        QTRY_VERIFY(waitShown(QStringLiteral("reverseAccountingReceipt")));
        verifyInReach(QStringLiteral("document saved"));
        QVERIFY(press(QStringLiteral("documentListButton")));
    }

    // Labels of two products previewed.
    void labels()
    {
        show(9);
        QObject *labels = backend()->labels();
        // Here the argument is a QVariantMap and not a QVariant, unlike the calls into pages: the
        // labels controller declares its parameter with that type, and invokeMethod has to be
        // given the same one.
        QVERIFY(QMetaObject::invokeMethod(
            labels, "addProduct", Q_ARG(QVariantMap, product(QStringLiteral("prd-nym-3x25")))));
        QVERIFY(QMetaObject::invokeMethod(
            labels, "addProduct", Q_ARG(QVariantMap, product(QStringLiteral("prd-priz-ak")))));
        QVERIFY(press(QStringLiteral("previewLabelsButton")));
        QVERIFY(idle(labels));
        verifyInReach(QStringLiteral("labels previewed"));
    }

    // The company settings: the review of a save and the saved settings.
    void company()
    {
        show(13);
        QVERIFY(idle(backend()->business()));
        // The view may be built later than the page, so its existence is awaited before a function
        // of it is called.
        QTRY_VERIFY(item(QStringLiteral("companyView")));
        // Nothing is edited beforehand: the save writes the settings back as they were read, which
        // lets the walk reach the saved step without changing the company for later slots.
        QVERIFY(QMetaObject::invokeMethod(item(QStringLiteral("companyView")), "reviewSave"));
        QVERIFY(opened("companyReviewDialog"));
        verifyInReach(QStringLiteral("company review"));
        QVERIFY(press(QStringLiteral("companyReviewConfirm")));
        QVERIFY(idle(backend()->business()));
        QVERIFY(step(13, 4));
        verifyInReach(QStringLiteral("company saved"));
    }

    // A supplier's price workbook previewed as its plan.
    void supplierWorkbook()
    {
        show(26);
        // The answer is laid ready before the button that asks for the file is pressed. The
        // workbook is read from the source tree's fixtures, whose folder comes in as a macro
        // joined to the path at compile time.
        QVERIFY(m_client->answerChooser(QStringLiteral("supplierWorkbookChooser"),
            QUrl::fromLocalFile(
                QStringLiteral(YARNELIT_TEST_FIXTURES "/catalogs/Tedarikçi şablonu.xlsx"))));
        QVERIFY(press(QStringLiteral("supplierWorkbookChoose")));
        QVERIFY(press(QStringLiteral("supplierWorkbookPreview")));
        QVERIFY(idle(backend()->catalogs()));
        QVERIFY(waitShown(QStringLiteral("supplierWorkbookApply")));
        verifyInReach(QStringLiteral("supplier workbook previewed"));
        QVERIFY(press(QStringLiteral("supplierWorkbookApply")));
        QVERIFY(opened("supplierWorkbookReview"));
        verifyInReach(QStringLiteral("supplier workbook review"));
    }

    // "Tahsilat / ödeme" on a customer's current account: its form and its
    // review.
    void financePayment()
    {
        FinanceController *finance = backend()->finance();
        show(20);
        QVERIFY(WalkSupport::listShown(finance));
        QVERIFY(QMetaObject::invokeMethod(
            m_client->page(20), "beginAccount", Q_ARG(QVariant, QStringLiteral("fa-0001"))));
        // Both halves are needed: a controller that is not busy may not have begun reading yet,
        // and the id shows that the account held is the one asked for.
        QTRY_VERIFY(!finance->busy()
            && finance->account().value(QStringLiteral("id")) == QStringLiteral("fa-0001"));
        QVERIFY(press(QStringLiteral("financePaymentAction")));
        QVERIFY(fill(QStringLiteral("financeForm_amount"), QStringLiteral("5000")));
        QVERIFY(
            fill(QStringLiteral("financeForm_description"), QStringLiteral("Mart ara tahsilatı")));
        QVERIFY(choose(QStringLiteral("financePaymentAccount"),
            { { "id", "ta-0002" }, { "name", "Ziraat Bankası TL" } }));
        verifyInReach(QStringLiteral("finance payment form"));
        QVERIFY(press(QStringLiteral("previewFinanceAction")));
        QVERIFY(idle(finance));
        // The review is recognised by its confirm button, which is not pressed, so the account
        // keeps its balance.
        QVERIFY(waitShown(QStringLiteral("financeReviewConfirm")));
        verifyInReach(QStringLiteral("finance payment review"));
    }

    // A new quote: the line editor, the draft with a line, and its
    // calculation.
    void quote()
    {
        show(8);
        // Page 8 holds several sections of trade; section 1 is where quotes are made, and
        // purchase() asks for section 3 of the same page.
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 1));
        CommerceController *commerce = backend()->commerce();
        QVERIFY(press(QStringLiteral("newQuoteButton")));
        QVERIFY(choose(QStringLiteral("quoteCustomer"),
            { { "id", "cus-ege-cam" }, { "name", "Ege Cam ve Alüminyum San. A.Ş." } }));
        QVERIFY(fill(QStringLiteral("quoteTitle"), QStringLiteral("Ofis katı data altyapısı")));
        QVERIFY(press(QStringLiteral("openQuoteLineEditor")));
        QVERIFY(opened("quoteLineEditorDialog"));
        QVERIFY(choose(QStringLiteral("quoteProduct"), product(QStringLiteral("prd-priz-ak"))));
        // The prices of the chosen product come in a request of their own. The test waits until
        // those held carry this product's id, so that the editor is not checked with the prices of
        // none or of another product.
        QTRY_COMPARE(
            backend()->catalogs()->property("prices").toMap().value("product_id").toString(),
            QStringLiteral("prd-priz-ak"));
        QVERIFY(fill(QStringLiteral("quoteLineQuantity"), QStringLiteral("4")));
        verifyInReach(QStringLiteral("quote line editor"));
        QVERIFY(press(QStringLiteral("addQuoteLineButton")));
        // The line count is the proof that the editor's entry was accepted; a refused line would
        // leave it at 0 and the calculation below without anything to work on.
        QTRY_COMPARE(commerce->lines().size(), 1);
        verifyInReach(QStringLiteral("quote draft"));
        QVERIFY(press(QStringLiteral("calculateQuoteButton")));
        QVERIFY(idle(commerce));
        // Only the arrival of a calculation is checked, not its amounts: this walk is about
        // controls in reach.
        QTRY_VERIFY(!commerce->calculation().isEmpty());
        verifyInReach(QStringLiteral("quote calculated"));
    }

    // A new purchase: the line editor, its calculation and the
    // confirmation of the receipt.
    void purchase()
    {
        show(8);
        QVERIFY(WalkSupport::commerceSectionShown(*m_client, m_client->page(8), 3));
        PurchaseController *purchases = backend()->purchases();
        QVERIFY(press(QStringLiteral("newPurchaseButton")));
        QVERIFY(choose(QStringLiteral("purchaseSupplier"),
            { { "id", "sup-anadolu-elektrik" }, { "name", "Anadolu Elektrik Toptan A.Ş." } }));
        QVERIFY(choose(QStringLiteral("purchaseWarehouse"),
            { { "id", "wh-merkez" }, { "code", "MERKEZ" }, { "name", "Merkez depo" } }));
        QVERIFY(fill(QStringLiteral("purchaseReference"), QStringLiteral("AE2026-1302")));
        QVERIFY(press(QStringLiteral("openPurchaseLineEditor")));
        QVERIFY(choose(QStringLiteral("purchaseProduct"), product(QStringLiteral("prd-nym-3x25"))));
        QVERIFY(fill(QStringLiteral("purchaseQuantity"), QStringLiteral("100")));
        QVERIFY(fill(QStringLiteral("purchasePrice"), QStringLiteral("18,40")));
        // The tax is picked by the text shown in the list, so the entry has to read exactly this.
        QVERIFY(pick(QStringLiteral("purchaseTax"), QStringLiteral("KDV %20")));
        verifyInReach(QStringLiteral("purchase line editor"));
        QVERIFY(press(QStringLiteral("addPurchaseLineButton")));
        QTRY_COMPARE(purchases->lines().size(), 1);
        QVERIFY(press(QStringLiteral("calculatePurchaseButton")));
        QVERIFY(idle(purchases));
        QTRY_VERIFY(!purchases->calculation().isEmpty());
        verifyInReach(QStringLiteral("purchase calculated"));
        QVERIFY(press(QStringLiteral("receivePurchaseButton")));
        // The receipt is not confirmed, so the 100 units do not enter the stock.
        QVERIFY(opened("purchaseConfirmDialog"));
        verifyInReach(QStringLiteral("purchase confirmation"));
    }

    // A labour entry of a work order reversed: the entry's facts, the
    // reversal's form and its review.
    void workEntryReversal()
    {
        FieldController *field = backend()->field();
        // Opens the work order with this id at its section 3, where the labour entries are listed;
        // the record opened next is the first one, numbered from 0.
        QVERIFY(openWorkSection(QStringLiteral("9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501"), 3));
        QVERIFY(press(QStringLiteral("workRecordsOpen0")));
        QVERIFY(opened("workRecordFacts"));
        verifyInReach(QStringLiteral("work entry facts"));
        QVERIFY(press(QStringLiteral("workReverse")));
        // The reversal's form opens from the entry's facts, so each dialog is awaited before a
        // button of the next is pressed.
        QVERIFY(opened("workEntryDialog"));
        QVERIFY(fill(QStringLiteral("workEntry_reason"), QStringLiteral("Saat yanlış girildi")));
        verifyInReach(QStringLiteral("work entry reversal form"));
        QVERIFY(press(QStringLiteral("workEntryPreview")));
        QVERIFY(idle(field));
        // The entry is not reversed: the review's confirm button is awaited but left alone.
        QVERIFY(waitShown(QStringLiteral("workReviewConfirm")));
        verifyInReach(QStringLiteral("work entry reversal review"));
    }

    // A ZIP of photos chosen in the product list's photo import through
    // the client's file chooser: the import, the chooser, the preview and
    // the question before applying it.
    void photoArchive()
    {
        show(1);
        QVERIFY(press(QStringLiteral("productBulkActions")));
        QVERIFY(press(QStringLiteral("productBulkPhotos")));
        QVERIFY(waitShown(QStringLiteral("photoZipChooseButton")));
        verifyInReach(QStringLiteral("photo import"));
        const QUrl zip = file(QStringLiteral("fotolar.zip"),
            DevSampleFiles::photoArchive(
                { { QStringLiteral("prd-ttr-2x1"), 1 }, { QStringLiteral("prd-cat6"), 1 } }));
        // Chosen in the client's own file chooser.
        QObject *chooser
            = m_client->window()->findChild<QObject *>(QStringLiteral("photoZipFileDialog"));
        // The dialog object is fetched for its "asking" property, which tells when the chooser is
        // up and when it has taken its answer. Other tests hand the answer over with
        // answerChooser; this one types the path, so that the chooser itself is walked too.
        QVERIFY(chooser);
        QVERIFY(press(QStringLiteral("photoZipChooseButton")));
        QTRY_VERIFY(chooser->property("asking").toBool());
        // The field takes a plain local path, not a file URL.
        QVERIFY(fill(QStringLiteral("fileChooserName"), zip.toLocalFile()));
        verifyInReach(QStringLiteral("file chooser"));
        QVERIFY(press(QStringLiteral("fileChooserAccept")));
        QTRY_VERIFY(!chooser->property("asking").toBool());
        QVERIFY(idle(backend()->photos()));
        // The table is awaited after the controller is idle, since it is filled from the preview
        // that the controller has just received.
        QTRY_VERIFY(shown(QStringLiteral("photoZipPreviewTable")));
        verifyInReach(QStringLiteral("photo import previewed"));
        QVERIFY(press(QStringLiteral("photoZipApplyButton")));
        QVERIFY(opened("photoZipApplyConfirm"));
        verifyInReach(QStringLiteral("photo import question"));
    }

    // The dialogs that a task button, a menu entry or a settings button
    // opens, as they open. `record` is what the page shows first: the
    // cable's card, a cash account or a customer's current account.
    void taskDialogs_data()
    {
        // The rows below stream their values in the order of these columns, and QTest requires the
        // types to match. `presses` is pressed from first to last, so a button that opens a menu
        // stands before the entry in it.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("dialog");
        // The person leaves each with its "Vazgeç", or with Escape where
        // it has none.
        QTest::addColumn<QString>("cancel");
        const QStringList hrTasks { QStringLiteral("Personel kartı"), QStringLiteral("İş kartı"),
            QStringLiteral("İşe personel ata"), QStringLiteral("Ücret tanımla"),
            QStringLiteral("Günlük puantaj"), QStringLiteral("Aylık maaş - SGK"),
            QStringLiteral("Ödeme - avans") };
        // The index names the menu entry, so the list has to keep the menu's order. Task 4, for
        // example, becomes the row "hr Günlük puantaj", which presses hrActionsButton and then
        // hrTask4.
        for (int task = 0; task < hrTasks.size(); ++task)
            QTest::addRow("hr %s", qPrintable(hrTasks.at(task)))
                << 11 << QString()
                << QStringList { QStringLiteral("hrActionsButton"),
                       QStringLiteral("hrTask%1").arg(task) }
                << QStringLiteral("hrOperationDialog") << QStringLiteral("hrOperationCancel");
        for (const char *action : { "treasuryIncome", "treasuryTransfer", "treasuryOpening" })
            QTest::addRow("treasury %s", action)
                << 22 << QStringLiteral("treasury") << QStringList { QLatin1String(action) }
                << QStringLiteral("treasuryEntryDialog") << QStringLiteral("treasuryEntryCancel");
        for (const char *entry : { "financeMenuInstrument", "financeMenuOpening" })
            QTest::addRow("finance %s", entry)
                << 20 << QStringLiteral("finance")
                << QStringList { QStringLiteral("financeMoreActions"), QLatin1String(entry) }
                << QStringLiteral("financeEntryDialog") << QStringLiteral("financeEntryCancel");
        QTest::newRow("company point of sale settings")
            << 13 << QString() << QStringList { QStringLiteral("posSettingsButton") }
            << QStringLiteral("posSettingsDialog") << QStringLiteral("posSettingsClose");
        QTest::newRow("company image search settings")
            << 13 << QString() << QStringList { QStringLiteral("photoSearchSettingsButton") }
            << QStringLiteral("photoSearchSettingsDialog")
            << QStringLiteral("photoSearchSettingsClose");
        // The card is reached through the product list, but its own page is number 17, which is
        // the page whose refresh taskDialogs waits for. The empty last column makes it leave with
        // Escape.
        QTest::newRow("product currency reference")
            << 17 << QStringLiteral("product")
            << QStringList { QStringLiteral("productBasisButton") }
            << QStringLiteral("productBasisDialog") << QString();
        QTest::newRow("product price by rate")
            << 17 << QStringLiteral("product")
            << QStringList { QStringLiteral("productPriceButton") }
            << QStringLiteral("productPriceDialog") << QString();
    }
    void taskDialogs()
    {
        QFETCH(int, slot);
        QFETCH(QString, record);
        QFETCH(QStringList, presses);
        QFETCH(QString, dialog);
        QFETCH(QString, cancel);
        if (record == QLatin1String("product")) {
            QVERIFY(openCableCard());
        } else if (record == QLatin1String("treasury")) {
            FinanceController *treasury = backend()->treasury();
            show(slot);
            QQuickItem *page = m_client->page(slot);
            // The page keeps the account opened by an earlier row or slot, since the window is
            // shared. Only when it still shows its list is a row opened; with an account already
            // up there is no list to wait for.
            if (!page->property("profile").toBool()) {
                QVERIFY(WalkSupport::listShown(treasury));
                // The map is wrapped in a QVariant to match the page function's parameter, and it
                // carries only the id.
                const QVariant account
                    = QVariantMap { { QStringLiteral("id"), QStringLiteral("ta-0001") } };
                QVERIFY(QMetaObject::invokeMethod(page, "openRow", Q_ARG(QVariant, account)));
            }
            QTRY_VERIFY(page->property("profile").toBool() && !treasury->busy());
        } else if (record == QLatin1String("finance")) {
            FinanceController *finance = backend()->finance();
            show(slot);
            QVERIFY(WalkSupport::listShown(finance));
            QVERIFY(QMetaObject::invokeMethod(
                m_client->page(slot), "beginAccount", Q_ARG(QVariant, QStringLiteral("fa-0001"))));
            QTRY_VERIFY(!finance->busy()
                && finance->account().value(QStringLiteral("id")) == QStringLiteral("fa-0001"));
        } else {
            // A row with an empty `record` needs nothing opened first: the buttons are on the page
            // itself.
            show(slot);
        }
        // Presses wait until the page has finished refreshing. A page without this property reads
        // as false and goes on at once.
        QTRY_VERIFY(!m_client->page(slot)->property("refreshBusy").toBool());
        // The name goes with the check, so that a failed press tells which button of the row it
        // was.
        for (const QString &name : std::as_const(presses))
            QVERIFY2(press(name), qPrintable(name));
        QVERIFY(opened(qPrintable(dialog)));
        // The row's tag doubles as the name of the step, so the tags have to differ from one
        // another.
        verifyInReach(QString::fromUtf8(QTest::currentDataTag()));
        if (cancel.isEmpty()) {
            QTest::keyClick(m_client->window(), Qt::Key_Escape);
        } else {
            QVERIFY(press(cancel));
            // The question about a draft comes only where the dialog holds one, so its button is
            // pressed if it is there and its absence is no failure.
            if (QQuickItem *discard = m_client->shownItem(QStringLiteral("discardConfirmButton")))
                QVERIFY(m_client->press(discard));
        }
        // The next row starts on the same window, where a dialog still open would take its
        // presses.
        QVERIFY(closed(qPrintable(dialog)));
    }

    // The cable's sale price by the dollar's rate: the new prices
    // previewed, and the question before saving them.
    void priceByRate()
    {
        QVERIFY(openCableCard());
        QVERIFY(press(QStringLiteral("productPriceButton")));
        QVERIFY(opened("productPriceDialog"));
        // No field is filled: the preview is made from the values the dialog opens with. The
        // question that follows is not confirmed, so the cable keeps its price for the other
        // slots.
        QVERIFY(press(QStringLiteral("fxPricePreviewButton")));
        QVERIFY(idle(backend()->fx()));
        QVERIFY(waitShown(QStringLiteral("fxPriceApplyButton")));
        verifyInReach(QStringLiteral("price by rate previewed"));
        QVERIFY(press(QStringLiteral("fxPriceApplyButton")));
        QVERIFY(opened("fxPriceConfirm"));
        verifyInReach(QStringLiteral("price by rate question"));
    }

    // A stock workbook applied: the confirmation and the done step.
    void stockWorkbookApplied()
    {
        show(6);
        QVERIFY(fill(QStringLiteral("importReference"), QStringLiteral("SAYIM-2026-31")));
        // A workbook with one sheet, its headings and a single row. The cells have to follow the
        // order of the headings: product code, warehouse code and the quantity 690.
        const QUrl chosen = file(QStringLiteral("sayım.xlsx"),
            DevXlsx::workbook(QStringLiteral("Stok"),
                { DevStockImports::headings(),
                    { QStringLiteral("KBL-NYM-315"), QStringLiteral("MERKEZ"),
                        QStringLiteral("690") } }));
        // As with the supplier's workbook, the answer has to be in place before the button asks
        // for it.
        QVERIFY(m_client->answerChooser(QStringLiteral("importFileDialog"), chosen));
        QVERIFY(press(QStringLiteral("chooseImportFile")));
        QVERIFY(press(QStringLiteral("previewImportButton")));
        QVERIFY(idle(backend()->imports()));
        QVERIFY(press(QStringLiteral("applyImportButton")));
        QVERIFY(opened("importConfirmDialog"));
        verifyInReach(QStringLiteral("stock workbook confirmation"));
        // Unlike the count and the purchase, this one is confirmed, so the stock on the server
        // does change.
        QVERIFY(press(QStringLiteral("importConfirmButton")));
        QVERIFY(idle(backend()->imports()));
        QVERIFY(waitShown(QStringLiteral("importResultCard")));
        verifyInReach(QStringLiteral("stock workbook applied"));
        // Goes back from the done step to the import's source, so that the page is not left on its
        // result.
        QVERIFY(press(QStringLiteral("editImportSource")));
    }
};

// Builds the application object and runs the slots in the order they are declared. The include
// after it is needed because the class with Q_OBJECT is defined in this source file: without the
// generated code the test would not link.
QTEST_MAIN(TestReachScreens)
#include "tst_reachscreens.moc"
