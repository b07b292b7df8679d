import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the document centre: an invoice's detail with its stored lines
// and the card of its saved PDF, the reversal question of a collection
// receipt, a new invoice at its review step (review card, payment terms and
// the calculated lines) and the line editor, wide and in a narrow window,
// saved in the artifacts folder.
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

    readonly property var calculation: ({
        "expected_hash": "5be20d9a6c71f443", "document_date": "2026-03-02", "grand_total": "18630.00",
        "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." },
        "stock_effect": "Kayıtta 3 adet Mutfak dolabı modülü 80 cm stoktan düşülür.",
        "payment_terms": { "mode": "TERM", "due_date": "2026-04-01", "method": "BANK" },
        "lines": [
            { "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "3.000",
              "unit_price_net": "4500.0000", "discount_rate": "5", "tax_rate_id": "tax-20",
              "description_snapshot": "Mutfak dolabı modülü 80 cm", "unit_snapshot": "Adet",
              "sku_snapshot": "MD-080", "tax_rate_snapshot": "20", "grand_total": "15390.00" },
            { "line_type": "LABOR", "product_id": null, "quantity": "2",
              "unit_price_net": "1350.0000", "discount_rate": "0", "tax_rate_id": "tax-20",
              "description_snapshot": "Montaj işçiliği", "unit_snapshot": "Saat",
              "tax_rate_snapshot": "20", "grand_total": "3240.00" }
        ]
    })
    readonly property var product: ({
        "id": "prd-md080", "name": "Mutfak dolabı modülü 80 cm", "sku": "MD-080", "unit_code": "adet",
        "sale_price_net": "4500.0000", "purchase_price_net": "3100.0000", "sale_tax_rate_id": "tax-20"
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
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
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
            backend.route("POST", "/api/v1/sales/calculate", scene.calculation)
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "tax-20", "name": "KDV", "rate_percent": "20", "is_active": true },
                { "id": "tax-10", "name": "KDV", "rate_percent": "10", "is_active": true }
            ])
            backend.route("GET", "/api/v1/units", [{ "id": "u-1", "code": "adet", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true, 15000)
            idle()
        }

        function cleanup() {
            for (const name of ["accountingReverseDialog", "accountingLineEditorDialog"]) {
                const dialog = findChild(page, name)
                if (dialog)
                    dialog.close()
            }
            dropDraft()
            resizeScene(1280, 820)
        }

        // Leaves a wizard with changes for the list, as its discard question allows.
        function dropDraft() {
            if (!page.dirty)
                return
            page.runWithDraftGuard(() => page.showList())
            const question = findChild(page, "accountingDiscardDialog")
            tryCompare(question, "opened", true, 15000)
            question.close()
            question.discardConfirmed()
            tryCompare(page, "mode", "list", 15000)
            idle()
        }

        function lineEditorPart(name) {
            const dialog = findChild(page, "accountingLineEditorDialog")
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }

        // A new invoice with one product and one labour line, its terms deferred.
        function prepareInvoice() {
            tryCompare(backend.inventory.taxes, "length", 2, 15000)
            page.start("INVOICE")
            findChild(page, "documentPartyPicker").choose({ "id": "cus-anadolu", "name": "Anadolu Yapı Market Ltd. Şti." })
            findChild(page, "documentWarehousePicker").choose({ "id": "wh-merkez", "name": "Merkez depo", "code": "MERKEZ" })
            page.beginLine()
            lineEditorPart("documentProductPicker").choose(scene.product)
            lineEditorPart("documentQuantity").text = "3"
            page.addLine()
            page.beginLine()
            const type = lineEditorPart("documentLineType")
            type.currentIndex = 1
            type.activated(1)
            lineEditorPart("documentLineDescription").text = "Montaj işçiliği"
            lineEditorPart("documentLineUnit").text = "saat"
            lineEditorPart("documentLinePrice").text = "1350"
            lineEditorPart("documentQuantity").text = "2"
            page.addLine()
            tryVerify(() => !findChild(page, "accountingLineEditorDialog").opened, 15000)
            const mode = findChild(page, "documentTermsMode")
            mode.currentIndex = 1
            mode.activated(1)
            const due = findChild(page, "documentTermsDueDate")
            due.text = "2026-04-01"
            due.textEdited()
        }

        // The review step; `bottom` scrolls the form to the calculated lines.
        function showReview(bottom) {
            prepareInvoice()
            page.next()
            idle()
            tryCompare(page, "step", 2, 15000)
            const form = findChild(page, "accountingFormScroll")
            form.contentY = bottom ? Math.max(0, form.contentHeight - form.height) : 0
        }

        function showLineEditor() {
            tryCompare(backend.inventory.taxes, "length", 2, 15000)
            page.start("SALES_ORDER")
            findChild(page, "documentPartyPicker").choose({ "id": "cus-karadeniz", "name": "Karadeniz Otel & Turizm A.Ş." })
            page.beginLine()
            tryVerify(() => findChild(page, "accountingLineEditorDialog").opened, 15000)
            lineEditorPart("documentProductPicker").choose(scene.product)
            lineEditorPart("documentQuantity").text = "0"
            page.addLine()
        }

        function test_invoiceReview() {
            resizeScene(1280, 1200)
            showReview(false)
            save("documents-invoice-review")
        }

        function test_invoiceReviewNarrow() {
            resizeScene(420, 1200)
            showReview(true)
            save("documents-invoice-review-narrow")
        }

        function test_lineEditor() {
            showLineEditor()
            save("documents-line-editor")
        }

        function test_lineEditorNarrow() {
            resizeScene(420, 820)
            showLineEditor()
            save("documents-line-editor-narrow")
        }

        function showInvoice() {
            page.openRecord("sales", "sat-0042")
            idle()
            findChild(page, "accountingPdfChooser").answer = () => backend.fileUrl("FTR-2026-0042.pdf")
            Frames.next(page)
            Clicks.at(this, findChild(page, "saveAccountingPdf"))
            idle()
            tryVerify(() => findChild(page, "accountingExportResult").visible, 15000)
        }

        function showReversal() {
            page.openRecord("forms", "mkb-0007")
            idle()
            Frames.next(page)
            Clicks.at(this, findChild(page, "reverseAccountingReceipt"))
            const dialog = findChild(page, "accountingReverseDialog")
            tryCompare(dialog, "opened", true, 15000)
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
