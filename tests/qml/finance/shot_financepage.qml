import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of a current account opened as a profile, with its status line,
// the warning of documents awaiting review, the actions and its entries, wide
// and in a narrow window, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    FinancePage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.finance
        lookup: backend.lookup
        session: backend.session
    }

    readonly property var account: ({
        "id": "fa-0002", "name": "Bora Tekstil Ltd. Şti.", "party_kind": "SUPPLIER", "balance": "-23410.5000",
        "unreviewed": 2, "balance_meaning": "Firma borçlu"
    })
    readonly property var entries: [
        { "id": "fe-2001", "description": "Alış faturası AF-7781", "kind": "CHARGE", "entry_date": "2025-01-28",
          "amount": "-18410.5000", "remaining": "-18410.5000", "unallocated": "0.0000", "operation_kind": "CLASSIFY",
          "source_family": "PURCHASE" },
        { "id": "fe-2002", "description": "Alış faturası AF-7840", "kind": "CHARGE", "entry_date": "2025-02-25",
          "amount": "-9000.0000", "remaining": "-5000.0000", "unallocated": "0.0000", "operation_kind": "CLASSIFY",
          "source_family": "PURCHASE" },
        { "id": "fe-2003", "description": "Havale ödemesi · Ziraat Bankası", "kind": "SETTLEMENT",
          "entry_date": "2025-03-03", "amount": "4000.0000", "remaining": "0.0000", "unallocated": "0.0000",
          "operation_kind": "PAYMENT" },
        { "id": "fe-2004", "description": "Yanlış cariye girilen ödeme & düzeltmesi", "kind": "SETTLEMENT",
          "entry_date": "2025-03-05", "amount": "1000.0000", "remaining": "0.0000", "unallocated": "1000.0000",
          "is_reversed": true, "operation_kind": "PAYMENT" },
        { "id": "fe-2005", "description": "Ters kayıt · yanlış cari", "kind": "REVERSAL", "entry_date": "2025-03-06",
          "amount": "-1000.0000", "remaining": "0.0000", "unallocated": "0.0000", "operation_kind": "REVERSE" }
    ]

    TestCase {
        name: "FinancePageScreenshot"
        when: windowShown

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/finance/accounts", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/finance/accounts/fa-0002", scene.account)
            backend.route("GET", "/api/v1/finance/accounts/fa-0002/entries",
                          { "items": scene.entries, "total": scene.entries.length, "page": 1 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page.beginAccount("fa-0002")
            tryVerify(() => page.controller.listing.items !== undefined && !page.controller.busy)
        }

        function cleanup() {
            resizeScene(1280, 820)
        }

        function test_profile() {
            tryVerify(() => findChild(page, "financeTableOpen4") !== null)
            save("finance-profile")
        }

        function test_profileNarrow() {
            resizeScene(420, 820)
            tryVerify(() => findChild(page, "financeTableOpen0") !== null)
            save("finance-profile-narrow")
        }

        // A payment of a supplier's due, from the entry dialog through the
        // review to the saved result.
        function test_paymentFromADue_data() {
            return [
                { tag: "wide", width: 1280, height: 820, suffix: "" },
                { tag: "narrow", width: 420, height: 820, suffix: "-narrow" }
            ]
        }
        function test_paymentFromADue(data) {
            resizeScene(data.width, data.height)
            backend.route("POST", "/api/v1/finance/preview", {
                "expected_hash": "c91f2a07",
                "effects": [{ "name": "Bora Tekstil Ltd. Şti.", "before": "-23410.5000", "after": "-18410.5000" }],
                "treasury_effects": [{ "name": "Ziraat Bankası TL hesabı", "before": "86250.0000",
                                       "after": "81250.0000" }]
            })
            backend.route("POST", "/api/v1/finance/operations", {
                "id": "fo-0419", "kind": "PAYMENT", "created_at": "2025-03-14T09:30:00Z",
                "entries": [{ "id": "fe-2010" }, { "id": "fe-2011" }], "allocation_count": 1
            })
            page.begin("PAYMENT", { "charge_id": "fe-2002", "account_id": "fa-0002", "name": "Bora Tekstil Ltd. Şti.",
                                    "document_no": "Alış faturası AF-7840", "remaining": "5000.0000",
                                    "direction": "OUT" })
            const entry = findChild(page, "financeEntryDialog")
            tryVerify(() => entry !== null && entry.opened, 15000)
            findChild(page, "financePaymentReference").text = "EFT-20250314-118"
            save("finance-payment-entry" + data.suffix)
            findChild(page, "previewFinanceAction").clicked()
            tryVerify(() => findChild(page, "financeReview") !== null && findChild(page, "financeReview").opened, 15000)
            save("finance-payment-review" + data.suffix)
            findChild(page, "financeReviewConfirm").clicked()
            tryVerify(() => findChild(page, "financeResultDialog") !== null
                            && findChild(page, "financeResultDialog").opened, 15000)
            const result = findChild(page, "financeResultDialog")
            tryVerify(() => !page.controller.busy, 15000)
            save("finance-payment-result" + data.suffix)
            result.close()
            tryVerify(() => !result.visible, 15000)
        }
    }
}
