import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of a bank account's ledger with its period tiles, its operation
// buttons and linked rows, and of the review of a transfer, wide and in a
// narrow window, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    TreasuryPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.treasury
        lookup: backend.lookup
        session: backend.session
    }

    readonly property var account: ({
        "id": "ta-0002", "code": "BNK-GAR", "name": "Garanti BBVA · Ticari hesap", "kind": "BANK",
        "balance": "182340.7500", "entry_count": 311
    })
    readonly property var entries: [
        { "entry_date": "2025-02-20", "description": "EFT tahsilatı", "reference": "DEK-88120",
          "amount": "15000.0000", "party_name": "Anadolu Yapı Malzemeleri A.Ş.", "party_account_id": "fa-0001",
          "finance_entry_id": "fe-1002", "operation_id": "op-0417" },
        { "entry_date": "2025-03-03", "description": "Havale ödemesi", "reference": "DEK-88311",
          "amount": "-4000.0000", "party_name": "Bora Tekstil Ltd. Şti.", "party_account_id": "fa-0002",
          "finance_entry_id": "fe-2003", "document_no": "AF-7840", "family": "PURCHASE", "source_id": "pr-0029",
          "operation_id": "op-0455" },
        { "entry_date": "2025-03-05", "description": "Kart borcu ödemesi & aktarım", "reference": "",
          "amount": "-7500.0000", "operation_id": "top-0104" },
        { "entry_date": "2025-03-06", "description": "Ters kayıt · mükerrer masraf", "reference": "DEK-88402",
          "amount": "250.0000", "reversal_of_id": "tm-4410", "operation_id": "top-0105" }
    ]

    TestCase {
        name: "TreasuryPageScreenshot"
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
            backend.route("GET", "/api/v1/treasury/accounts", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/treasury/accounts/ta-0002", scene.account)
            backend.route("GET", "/api/v1/treasury/accounts/ta-0002/entries", {
                "items": scene.entries, "total": scene.entries.length, "page": 1,
                "summary": { "opening": "178590.7500", "incoming": "15250.0000", "outgoing": "11500.0000",
                             "closing": "182340.7500" }
            })
            backend.route("POST", "/api/v1/treasury/preview", {
                "effects": [
                    { "name": "Garanti BBVA · Ticari hesap", "before": "182340.7500", "after": "174840.7500" },
                    { "name": "İş Bankası şirket kartı", "before": "-9215.3000", "after": "-1715.3000" }
                ],
                "expected_hash": "dev-9b07e4c3"
            })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page.openRow(scene.account)
            tryVerify(() => page.profile && page.controller.listing.items !== undefined && !page.controller.busy)
        }

        function cleanup() {
            const review = findChild(page, "treasuryReview")
            if (review)
                review.close()
            resizeScene(1280, 820)
        }

        function review() {
            page.begin("TRANSFER")
            const entry = findChild(page, "treasuryEntryDialog")
            tryCompare(entry, "opened", true)
            findChild(entry.contentItem, "treasuryForm_amount").text = "7500"
            findChild(entry.contentItem, "treasuryForm_description").text = "Kart borcu ödemesi"
            findChild(entry.contentItem, "treasuryDestination").choose({ "id": "ta-0004", "name": "İş Bankası şirket kartı" })
            Clicks.at(this, findChild(entry.footer, "treasuryEntrySubmit"))
            tryVerify(() => findChild(page, "treasuryReview") !== null && findChild(page, "treasuryReview").opened)
        }

        function test_ledger() {
            tryVerify(() => findChild(page, "treasuryTableOpen3") !== null)
            save("treasury-ledger")
            review()
            save("treasury-review")
        }

        function test_ledgerNarrow() {
            resizeScene(420, 820)
            tryVerify(() => findChild(page, "treasuryTableOpen0") !== null)
            save("treasury-ledger-narrow")
            review()
            save("treasury-review-narrow")
        }
    }
}
