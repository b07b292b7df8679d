#include "AnswerRoutes.h"
#include "AppController.h"
#include "ClientWindow.h"
#include "FieldController.h"
#include "FinanceController.h"
#include "HrController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QTest>

// The books as a person keeps them in a real window against the
// development server, each step taken by the button the person presses and
// each figure checked where the person reads it: a fuel receipt of the
// vehicle ledger corrected by its reversal leaves the year's tiles at the
// fuel that stands; a loan saved with "Kredi ekle" is listed with its
// balance; a new employee's card opens on that employee, and the wage
// entered there is that employee's. The last step of each is saved in
// test-artifacts/flows-ledgers/.
class TestFlowWalkLedgers : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestFlowWalkLedgers()
        : WalkSupport::WindowFixture("flows-ledgers")
    {
    }

private:
    // The texts shown on screen under the shown item named `name`.
    QStringList textsUnder(const QString &name) const
    {
        QStringList texts;
        QQuickItem *root = shown(name);
        if (!root)
            return texts;
        for (QQuickItem *item : ClientWindow::itemsBelow(root)) {
            if (item->inherits("QQuickText") && WalkSupport::onScreen(item))
                texts << item->property("text").toString().trimmed();
        }
        return texts;
    }

    // Whether a text shown on screen under `name` contains `part`.
    bool showsUnder(const QString &name, const QString &part) const
    {
        for (const QString &text : textsUnder(name)) {
            if (text.contains(part))
                return true;
        }
        return false;
    }

    bool showsAnywhere(const QString &part) const
    {
        for (const QString &text : shownTexts()) {
            if (text.contains(part))
                return true;
        }
        return false;
    }

    // Presses `button` of a review or a result once it shows.
    bool pressShown(const QString &button) const { return waitShown(button) && press(button); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
    }

    void init() { m_server.clearMissing(); }

    // Every request of the flow found its resource.
    void cleanup()
    {
        closePopups();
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

    // "Yakıt ekle" with 1500,50 TL and 30,5 L on the montage van, checked
    // and saved; from its details "Ters kayıtla düzelt" with a reason,
    // checked and saved. The ledger of the business day's month, fuel only:
    // the tiles show the fuel that stands (1 March's 2150.00 TRY and
    // 45.300 L, one valid entry), the receipt and its reversal cancelling
    // out.
    void fuelEntryReversed()
    {
        FieldController *field = backend()->field();
        show(16);
        QVERIFY(press(QStringLiteral("fieldVehicleLedgerTab")));
        QVERIFY(idle(field));
        QVERIFY(press(QStringLiteral("vehicleLedgerAddFuel")));
        QVERIFY(choose(QStringLiteral("vehicleEntryVehicle"),
            { { "id", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01" }, { "plate", "34ABC123" },
                { "name", "34ABC123 · Ford Transit Custom · montaj aracı" } }));
        QVERIFY(fill(QStringLiteral("vehicleEntry_occurred_on"), QStringLiteral("2026-03-02")));
        QVERIFY(fill(QStringLiteral("vehicleEntry_amount_total"), QStringLiteral("1500,50")));
        QVERIFY(fill(QStringLiteral("vehicleEntry_liters"), QStringLiteral("30,5")));
        QVERIFY(press(QStringLiteral("vehicleEntryPreview")));
        QVERIFY(idle(field));
        QVERIFY2(pressShown(QStringLiteral("vehicleEntryConfirm")),
            qPrintable(field->property("message").toString()));
        QVERIFY(idle(field));
        // The details of the entry just saved offer its correction.
        QVERIFY(opened("vehicleEntryDetails"));
        QVERIFY(showsAnywhere(QStringLiteral("1500.50")));
        QVERIFY(press(QStringLiteral("vehicleEntryReverse")));
        QVERIFY(fill(QStringLiteral("vehicleEntry_note"), QStringLiteral("Yanlış araca girildi")));
        QVERIFY(press(QStringLiteral("vehicleEntryPreview")));
        QVERIFY(idle(field));
        QVERIFY2(pressShown(QStringLiteral("vehicleEntryConfirm")),
            qPrintable(field->property("message").toString()));
        QVERIFY(idle(field));
        QVERIFY(opened("vehicleEntryDetails"));
        QVERIFY(showsAnywhere(QStringLiteral("-1500.50")));
        QVERIFY(showsAnywhere(QStringLiteral("-30.500")));
        closePopups();

        // "Filtreler": March 2026, fuel only.
        QVERIFY(press(QStringLiteral("vehicleLedgerFilterButton")));
        QVERIFY(opened("vehicleLedgerFiltersDialog"));
        QVERIFY(fill(QStringLiteral("vehicleLedgerStart"), QStringLiteral("2026-03-01")));
        QVERIFY(fill(QStringLiteral("vehicleLedgerEnd"), QStringLiteral("2026-03-31")));
        QQuickItem *kind = waitShown(QStringLiteral("vehicleLedgerKindFilter"));
        QVERIFY(kind);
        // "Yakıt", chosen as a person chooses it.
        kind->setProperty("currentIndex", 1);
        QVERIFY(QMetaObject::invokeMethod(kind, "activated", Q_ARG(int, 1)));
        QVERIFY(press(QStringLiteral("vehicleLedgerApplyFilters")));
        QVERIFY(idle(field));
        QTRY_COMPARE(
            WalkSupport::shownText(*m_client, QStringLiteral("vehicleLedgerFigure_amount_total")),
            QStringLiteral("2150.00"));
        QCOMPARE(WalkSupport::shownText(*m_client, QStringLiteral("vehicleLedgerFigure_liters")),
            QStringLiteral("45.300"));
        QCOMPARE(
            WalkSupport::shownText(*m_client, QStringLiteral("vehicleLedgerFigure_active_records")),
            QStringLiteral("1"));
        // The corrected receipt is listed as corrected, beside its reversal.
        QVERIFY(
            showsUnder(QStringLiteral("vehicleLedgerTable"), QStringLiteral("Yakıt · düzeltildi")));
        QVERIFY(showsUnder(QStringLiteral("vehicleLedgerTable"), QStringLiteral("-1500.50")));
        shot(QStringLiteral("fuel-reversed.png"));
    }

    // "Krediler", "Kredi ekle" with a bank, a contract, 100000 TRY and two
    // installments added with "Taksit ekle", checked and saved: the loan is
    // listed with its balance, and the bank account that received it shows
    // the principal.
    void loanListed()
    {
        FinanceController *finance = backend()->finance();
        show(20);
        QVERIFY(WalkSupport::listShown(finance));
        QVERIFY(press(QStringLiteral("financeTab_loans")));
        QVERIFY(idle(finance));
        QVERIFY(press(QStringLiteral("newFinanceLoan")));
        QVERIFY(fill(QStringLiteral("financeForm_bank"), QStringLiteral("Garanti BBVA")));
        QVERIFY(fill(QStringLiteral("financeForm_contract_no"), QStringLiteral("KR-2026-0001")));
        QVERIFY(fill(QStringLiteral("financeForm_amount"), QStringLiteral("100000")));
        QVERIFY(fill(QStringLiteral("financeForm_entry_date"), QStringLiteral("2026-03-02")));
        for (const char *due : { "2026-04-02", "2026-05-02" }) {
            QVERIFY(press(QStringLiteral("addLoanInstallment")));
            QVERIFY(fill(QStringLiteral("loanInstallmentForm_due_date"), QLatin1String(due)));
            QVERIFY(fill(QStringLiteral("loanInstallmentForm_principal"), QStringLiteral("50000")));
            QVERIFY(press(QStringLiteral("loanInstallmentAdd")));
        }
        QTRY_COMPARE(WalkSupport::shownText(*m_client, QStringLiteral("loanInstallmentCount")),
            QStringLiteral("2 / 120 taksit"));
        QVERIFY(press(QStringLiteral("previewFinanceAction")));
        QVERIFY(idle(finance));
        QVERIFY2(waitShown(QStringLiteral("financeReviewConfirm")), qPrintable(finance->message()));
        // The review names the lender's new account and the bank, before
        // and after: 137210.75 + 100000.
        QVERIFY(showsAnywhere(QStringLiteral("0.0000 → -100000.0000 TRY")));
        QVERIFY(showsAnywhere(QStringLiteral("137210.7500 → 237210.7500 TRY")));
        QVERIFY(press(QStringLiteral("financeReviewConfirm")));
        QVERIFY(idle(finance));
        QVERIFY2(!finance->failed(), qPrintable(finance->message()));
        closePopups();
        // Listed, with the lender's balance.
        QTRY_VERIFY(showsUnder(QStringLiteral("financeTable"), QStringLiteral("KR-2026-0001")));
        QVERIFY(showsUnder(QStringLiteral("financeTable"), QStringLiteral("-100000.0000")));
        shot(QStringLiteral("loan-listed.png"));

        FinanceController *treasury = backend()->treasury();
        show(22);
        QVERIFY(WalkSupport::listShown(treasury));
        QTRY_VERIFY(showsUnder(QStringLiteral("treasuryTable"), QStringLiteral("237210.7500")));
        shot(QStringLiteral("loan-in-the-bank.png"));
    }

    // "Yeni personel" P-0099, checked and saved: "Karta dön" opens the new
    // employee's card (not a fixture employee's), and "Ücret tanımla" there
    // records the wage among that card's wages.
    void newEmployeeWithWage()
    {
        HrController *hr = backend()->hr();
        show(11);
        QVERIFY(TestSupport::waitUntil(
            [hr] { return !hr->property("busy").toBool() && !hr->employees().isEmpty(); }));
        QVERIFY(press(QStringLiteral("hrPrimaryAction")));
        QVERIFY(fill(QStringLiteral("hrEmployee_employee_no"), QStringLiteral("P-0099")));
        QVERIFY(fill(QStringLiteral("hrEmployee_full_name"), QStringLiteral("Deniz Acar")));
        QVERIFY(press(QStringLiteral("previewHrOperation")));
        QVERIFY2(pressShown(QStringLiteral("postHrOperation")), qPrintable(hr->message()));
        QVERIFY(idle(hr));
        QVERIFY(opened("hrOperationResult"));
        QVERIFY(pressShown(QStringLiteral("closeHrOperationResult")));
        QVERIFY(idle(hr));
        // The card is the new employee's.
        QTRY_VERIFY(showsUnder(QStringLiteral("hrProfileContext"), QStringLiteral("Deniz Acar")));
        QVERIFY(showsUnder(QStringLiteral("hrProfileContext"), QStringLiteral("P-0099")));
        QVERIFY(!showsUnder(QStringLiteral("hrProfileContext"), QStringLiteral("Burak Öztürk")));
        QCOMPARE(hr->employee().value(QStringLiteral("id")).toString(), QStringLiteral("emp-0007"));

        // "Diğer işlemler" → "Ücret tanımla": a daily wage of 1500 TRY.
        QVERIFY(press(QStringLiteral("hrActionsButton")));
        QVERIFY(opened("hrTaskMenu"));
        QVERIFY(press(QStringLiteral("hrTask3")));
        QVERIFY(fill(QStringLiteral("hrRate_net_rate"), QStringLiteral("1500")));
        QVERIFY(press(QStringLiteral("previewHrOperation")));
        QVERIFY2(pressShown(QStringLiteral("postHrOperation")), qPrintable(hr->message()));
        QVERIFY(idle(hr));
        QVERIFY(pressShown(QStringLiteral("closeHrOperationResult")));
        QVERIFY(idle(hr));
        QVERIFY(press(QStringLiteral("hrSection_rates")));
        QVERIFY(idle(hr));
        QTRY_VERIFY(showsUnder(QStringLiteral("hrDirectoryTable"), QStringLiteral("1500.0000")));
        QVERIFY(showsUnder(QStringLiteral("hrProfileContext"), QStringLiteral("Deniz Acar")));
        shot(QStringLiteral("new-employee-wage.png"));

        // The fixture employee P-0031 has no wage of it.
        QVERIFY(QMetaObject::invokeMethod(
            hr, "openEmployee", Q_ARG(QString, QStringLiteral("emp-0006"))));
        QVERIFY(idle(hr));
        QTRY_VERIFY(showsUnder(QStringLiteral("hrProfileContext"), QStringLiteral("Burak Öztürk")));
        QVERIFY(hr->rates().isEmpty());
    }
};

QTEST_MAIN(TestFlowWalkLedgers)
#include "tst_flowwalkledgers.moc"
