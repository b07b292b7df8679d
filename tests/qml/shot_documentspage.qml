import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// Pictures of the document centre: an invoice's detail with its stored lines
// and the card of its saved PDF, and the reversal question of a collection
// receipt, wide and in a narrow window, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    DocumentsPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.documents
        lookup: backend.lookup
        inventory: backend.inventory
        session: backend.session
    }

    readonly property var invoice: ({
        "family": "sales", "id": "sat-0042", "kind": "INVOICE", "document_no": "FTR/2026/0042",
        "source_sale_id": "sat-0041", "grand_total": "18432.50", "reversed_by": null,
        "snapshot": {
            "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." },
            "company": { "legal_name": "Yarnelit Mobilya San. ve Tic. A.Ş." },
            "source_number": "SAT/2026/0041",
            "lines": [
                { "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "3.000",
                  "unit_price_net": "4500.0000", "discount_rate": "5", "tax_rate_id": "tax-20",
                  "description_snapshot": "Mutfak dolabı modülü 80 cm", "unit_snapshot": "Adet",
                  "sku_snapshot": "MD-080", "tax_rate_snapshot": "20", "grand_total": "15390.00" },
                { "line_type": "LABOR", "product_id": null, "quantity": "2",
                  "unit_price_net": "1267.7083", "discount_rate": "0", "tax_rate_id": "tax-20",
                  "description_snapshot": "Montaj işçiliği", "unit_snapshot": "Saat",
                  "tax_rate_snapshot": "20", "grand_total": "3042.50" }
            ]
        }
    })
    readonly property var receipt: ({
        "family": "forms", "id": "mkb-0007", "kind": "COLLECTION", "document_no": "TAH/2026/0007",
        "grand_total": "12500.00", "reversed_by": null,
        "snapshot": {
            "customer_snapshot": { "name": "Karadeniz Otel & Turizm A.Ş." },
            "company": { "legal_name": "Yarnelit Mobilya San. ve Tic. A.Ş." },
            "stock_effect": "Stok değişmez; cari hesaba 12.500,00 TRY alacak işlendi."
        }
    })

    TestCase {
        name: "DocumentsPageScreenshot"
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
        function idle() {
            tryCompare(backend.documents, "busy", false, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/documents/types", { "items": [] })
            backend.route("GET", "/api/v1/documents", { "items": [], "total": 0, "page": 1 })
            backend.route("GET", "/api/v1/documents/sales/sat-0042", scene.invoice)
            backend.route("GET", "/api/v1/documents/forms/mkb-0007", scene.receipt)
            backend.route("GET", "/api/v1/documents/sales/sat-0042/pdf", null,
                          { "body": "%PDF-1.4\n%fatura\n", "contentType": "application/pdf" })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            idle()
        }

        function cleanup() {
            const dialog = findChild(page, "accountingReverseDialog")
            if (dialog)
                dialog.close()
            resizeScene(1280, 820)
        }

        function showInvoice() {
            page.openRecord("sales", "sat-0042")
            idle()
            findChild(page, "accountingPdfChooser").answer = () => backend.fileUrl("FTR-2026-0042.pdf")
            mouseClick(findChild(page, "saveAccountingPdf"))
            idle()
            tryVerify(() => findChild(page, "accountingExportResult").visible)
        }

        function showReversal() {
            page.openRecord("forms", "mkb-0007")
            idle()
            mouseClick(findChild(page, "reverseAccountingReceipt"))
            const dialog = findChild(page, "accountingReverseDialog")
            tryCompare(dialog, "opened", true)
            const reason = findChild(dialog.contentItem, "accountingReverseReason")
            reason.text = "Müşteri yanlış seçildi"
            reason.textEdited()
        }

        function test_invoice() {
            showInvoice()
            save("documents-invoice")
        }

        function test_invoiceNarrow() {
            resizeScene(420, 820)
            showInvoice()
            save("documents-invoice-narrow")
        }

        function test_reversal() {
            showReversal()
            save("documents-reversal")
        }

        function test_reversalNarrow() {
            resizeScene(420, 820)
            showReversal()
            save("documents-reversal-narrow")
        }
    }
}
