import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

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
        // Completes pending layouts everywhere in the window, innermost first.
        function settle(item) {
            const children = item.children
            for (let i = 0; i < children.length; ++i)
                settle(children[i])
            item.ensurePolished()
        }
        function save(name) {
            let settled = false
            Qt.callLater(function() { settled = true })
            tryVerify(function() { return settled })
            for (let pass = 0; pass < 3; ++pass)
                settle(scene.Window.window.contentItem)
            waitForRendering(scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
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
    }
}
