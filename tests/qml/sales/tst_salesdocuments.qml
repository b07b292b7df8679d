import QtQuick
import QtQuick.Controls
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The sales page's documents over the real sales and point-of-sale
// controllers and a fake server: the list with its search pause, the opened
// or saved document with its PDF, the invoice draft made from a sale whose
// receipt is settled, the electronic document and the end of a session.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    SalesPage {
        id: page
        anchors.fill: parent
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        pos: backend.pos
        lookup: backend.lookup
        controller: backend.business
        session: backend.session
    }

    // As the application object does: a sale opened or saved is followed by
    // the point-of-sale controller.
    Connections {
        target: backend.business
        function onDocumentLoaded() {
            const document = backend.business.document
            backend.openPosSale(document.kind === "SALE" ? String(document.id) : "")
        }
    }

    TestCase {
        name: "SalesDocuments"
        when: windowShown

        readonly property var sale: ({
            "id": "sat-0041", "kind": "SALE", "document_no": "SAT/2026/0041", "grand_total": "18432.50",
            "snapshot": {
                "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti.", "tax_number": "0680412345" },
                "warehouse_name": "Merkez depo", "title": "Tezgâh satışı",
                "payment_terms": { "mode": "CASH", "method": "CARD" },
                "negative_stock": [{ "sku": "MD-080", "balance": "-2.000" }, { "sku": "KBL-NYM-325", "balance": "-12.500" }],
                "subtotal": "15800.00", "discount_total": "440.00", "tax_total": "3072.50", "lines": []
            }
        })
        readonly property var invoice: ({
            "id": "fat-0007", "kind": "INVOICE", "document_no": "FTS/2026/0007", "grand_total": "18432.50",
            "snapshot": { "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti.", "tax_number": "0680412345" } }
        })
        readonly property var prepared: ({ "id": "edoc-7", "kind": "EFATURA", "status": "PREPARED",
                                           "environment": "TEST", "external_id": "5f0c7a1e-8d3b-4c21-9a6e-1b2c3d4e5f60" })

        function part(name) {
            return findChild(page, name)
        }
        function dialog(name) {
            return findChild(page, name)
        }
        function idle() {
            tryCompare(backend.business, "busy", false, 15000)
            tryCompare(backend.pos, "busy", false, 15000)
        }
        function signIn(role) {
            const wanted = role || "MASTER"
            if (backend.session.authenticated && backend.session.role === wanted)
                return
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.route("GET", "/api/v1/company/settings", { "revision": 1 })
            backend.route("GET", "/api/v1/company/profile", {})
            backend.route("GET", "/api/v1/sales", { "items": [], "page": 1, "total": 0 })
            backend.signIn("yonetici", wanted)
            tryCompare(backend.session, "authenticated", true)
            idle()
        }
        function openDocument(record, receipt) {
            signIn()
            backend.route("GET", "/api/v1/sales/" + record.id, record)
            if (receipt !== undefined)
                backend.route("GET", "/api/v1/sales/" + record.id + "/pos-receipt", receipt)
            page.step = 5
            backend.business.openDocument(record.id)
            idle()
            compare(backend.business.document.id, record.id)
        }

        function init() {
            page.visible = true
        }
        function cleanup() {
            backend.releaseAll()
            idle()
            page.step = 0
            backend.clearRoutes()
            backend.clearRequests()
        }

        function test_emptyList() {
            signIn()
            backend.route("GET", "/api/v1/sales", { "items": [], "page": 1, "total": 0 })
            page.refreshPage()
            idle()
            const table = part("salesTable")
            compare(table.pages, 1)
            verify(findChild(table, "salesTableEmpty").visible)
            compare(table.rows.length, 0)
        }

        function test_enterSendsAtOnceAndThePauseOnceMore() {
            signIn()
            backend.route("GET", "/api/v1/sales", { "items": [], "page": 1, "total": 0 })
            backend.clearRequests()
            const search = part("salesSearch")
            search.forceActiveFocus()
            for (const character of "SAT")
                keyClick(character)
            keyClick(Qt.Key_Return)
            // Sent at once, while the pause still runs.
            verify(backend.business.busy)
            tryVerify(() => backend.requestsTo("/api/v1/sales").length === 2, 15000)
            wait(400)
            const sent = backend.requestsTo("/api/v1/sales")
            compare(sent.length, 2)
            compare(sent[1].query.search, "SAT")
            compare(sent[1].query.page, "1")
        }

        function test_aRowOpensTheDocument() {
            signIn()
            backend.route("GET", "/api/v1/sales", { "items": [{ "id": "sat-0041", "document_no": "SAT/2026/0041",
                                                                 "customer_name": "Anadolu Yapı Market Ltd. Şti.",
                                                                 "kind": "SALE", "grand_total": "18432.50" }],
                                                    "page": 1, "total": 1 })
            backend.route("GET", "/api/v1/sales/sat-0041", sale)
            backend.route("GET", "/api/v1/sales/sat-0041/pos-receipt", {}, { "status": 404, "error": "Fiş yok." })
            page.refreshPage()
            idle()
            part("salesTable").openRequested(backend.business.documents[0])
            compare(page.step, 5)
            idle()
            const card = part("saleResultCard")
            tryCompare(card, "title", "SAT/2026/0041")
            compare(card.badge, "KAYITLI BELGE")
            compare(card.severity, "info")
            compare(card.subtitle, "Satış kaydı")
            compare(card.facts.map(fact => fact.value), ["Anadolu Yapı Market Ltd. Şti.", "Merkez depo", "Tezgâh satışı"])
            compare(part("saleNegativeStock").text, "Satış kaydedildi. Eksi stok: MD-080 · -2.000 / KBL-NYM-325 · -12.500")
            compare(part("saleTermsLine").visible, true)
        }

        function test_pdfThroughTheFileQuestion() {
            openDocument(sale, {})
            backend.route("GET", "/api/v1/sales/sat-0041/pdf", null,
                          { "body": "%PDF-1.7 satış", "contentType": "application/pdf" })
            let question = null
            findChild(page, "salePdfChooser").answer = asked => {
                question = asked
                return backend.fileUrl("satis.pdf")
            }
            part("saleSavePdf").clicked()
            idle()
            compare(question.title, "Belge PDF kaydet")
            verify(question.saveMode)
            compare(question.nameFilters, ["PDF (*.pdf)"])
            compare(backend.fileText("satis.pdf"), "%PDF-1.7 satış")
            compare(part("salesBanner").text, "PDF kaydedildi.")
        }

        function test_invoiceFollowsTheReceipt_data() {
            return [
                { tag: "none", receipt: {}, enabled: true },
                { tag: "completed", receipt: { "id": "pos-0041", "status": "COMPLETED" }, enabled: false },
                { tag: "cancelled", receipt: { "id": "pos-0041", "status": "CANCELLED" }, enabled: true },
                { tag: "read fails", receipt: null, enabled: false }
            ]
        }
        function test_invoiceFollowsTheReceipt(data) {
            if (data.receipt === null) {
                signIn()
                backend.routeError("GET", "/api/v1/sales/sat-0041/pos-receipt", 500, "Sunucu hatası.")
                openDocument(sale)
            } else {
                openDocument(sale, data.receipt)
            }
            verify(part("invoiceSaleButton").visible)
            compare(part("invoiceSaleButton").enabled, data.enabled)
            compare(part("salePosReceipt").visible, true)
        }

        // The sale on screen opened again while the server fails stays as it
        // was last read, with its actions; another sale that cannot be read
        // leaves none of it on screen.
        function test_aFailedReadKeepsTheSaleOnScreen() {
            openDocument(sale, {})
            const card = part("saleResultCard")
            tryCompare(card, "title", "SAT/2026/0041")
            backend.routeError("GET", "/api/v1/sales/sat-0041", 500, "Sunucu hatası")
            backend.business.openDocument("sat-0041")
            idle()
            verify(backend.business.failed)
            compare(backend.business.document.id, "sat-0041")
            compare(card.title, "SAT/2026/0041")
            compare(card.facts.map(fact => fact.value), ["Anadolu Yapı Market Ltd. Şti.", "Merkez depo", "Tezgâh satışı"])
            verify(part("invoiceSaleButton").enabled)

            backend.routeError("GET", "/api/v1/sales/sat-0042", 500, "Sunucu hatası")
            backend.business.openDocument("sat-0042")
            idle()
            verify(backend.business.failed)
            compare(Object.keys(backend.business.document).length, 0)
            verify(!part("invoiceSaleButton").enabled)
        }

        function test_anotherSaleWhileAReceiptReadIsHeld() {
            openDocument(sale, {})
            verify(part("invoiceSaleButton").enabled)
            const other = Object.assign({}, sale, { "id": "sat-0042", "document_no": "SAT/2026/0042" })
            backend.route("GET", "/api/v1/sales/sat-0042", other)
            backend.route("GET", "/api/v1/sales/sat-0042/pos-receipt", {}, { "held": true })
            backend.business.openDocument("sat-0042")
            tryVerify(() => backend.business.document.id === "sat-0042", 15000)
            verify(!part("invoiceSaleButton").enabled)
            backend.releaseAll()
            idle()
        }

        function test_invoiceDraftFromASale() {
            openDocument(sale, {})
            backend.route("POST", "/api/v1/sales/sat-0041/invoice", invoice)
            backend.route("GET", "/api/v1/sales/fat-0007/e-document", {}, { "status": 404, "error": "Yok." })
            part("invoiceSaleButton").clicked()
            const confirm = dialog("invoiceSaleConfirm")
            tryCompare(confirm, "opened", true)
            compare(confirm.heading, "Anadolu Yapı Market Ltd. Şti.")
            compare(confirm.facts.map(fact => fact.value), ["SAT/2026/0041", "Fatura taslağı"])
            Clicks.at(this, findChild(confirm.footer, "invoiceSaleConfirmButton"))
            tryCompare(page, "step", 4, 15000)
            compare(part("saleResultCard").badge, "KAYIT TAMAMLANDI")
            compare(part("saleResultCard").subtitle, "Fatura taslağı")
            verify(part("saleEDocumentPanel").visible)
            verify(!part("invoiceSaleButton").visible)
            verify(!part("salePosReceipt").visible)
        }

        function test_eDocumentHiddenWithoutWriteRight() {
            signIn("SELLER")
            backend.route("GET", "/api/v1/sales/fat-0007", invoice)
            backend.routeError("GET", "/api/v1/sales/fat-0007/e-document", 404, "Yok.")
            page.step = 5
            backend.business.openDocument("fat-0007")
            idle()
            verify(!part("saleEDocumentPanel").visible)
        }

        function test_prepareAndSend_data() {
            return [
                { tag: "test", environment: "TEST", button: "Test gönderimini onayla…",
                  title: "Test e-belge gönderimi", live: false, badge: "TEST ORTAMI" },
                { tag: "live", environment: "LIVE", button: "Canlı gönderimi onayla…",
                  title: "Canlı e-belge gönderimi", live: true, badge: "CANLI ORTAM" }
            ]
        }
        function test_prepareAndSend(data) {
            signIn()
            backend.routeError("GET", "/api/v1/sales/fat-0007/e-document", 404, "Yok.")
            openDocument(invoice)
            compare(part("eDocumentCard").title, "E-belge bağlantısı")
            compare(part("eDocumentCard").badge, "ENTEGRATÖR AYARLARI")
            part("eDocumentAlias").text = "urn:mail:defaultpk@anadoluyapi.com.tr"
            backend.route("POST", "/api/v1/sales/fat-0007/e-document",
                          Object.assign({}, prepared, { "environment": data.environment }))
            part("prepareEDocumentButton").clicked()
            idle()
            compare(backend.lastRequest().json.receiver_alias, "urn:mail:defaultpk@anadoluyapi.com.tr")
            verify(!part("eDocumentKind").enabled)
            verify(!part("eDocumentAlias").enabled)
            verify(!part("prepareEDocumentButton").enabled)
            const card = part("eDocumentCard")
            compare(card.title, "Gönderime hazır")
            compare(card.badge, data.badge)
            compare(card.facts.map(fact => fact.value),
                    ["E-Fatura", "5f0c7a1e-8d3b-4c21-9a6e-1b2c3d4e5f60", "Henüz yok"])
            const send = part("sendEDocumentButton")
            compare(send.text, data.button)
            verify(!part("queryEDocumentButton").visible)

            send.clicked()
            const confirm = dialog("sendEDocumentConfirm")
            tryCompare(confirm, "opened", true)
            compare(confirm.title, data.title)
            compare(confirm.facts[1].value, data.live ? "CANLI" : "TEST")
            compare(confirm.facts[2].value, "0680412345")
            // No answer: the outcome is not known and the document is never sent again.
            backend.route("POST", "/api/v1/e-documents/edoc-7/send", {}, { "status": 504, "error": "Zaman aşımı." })
            Clicks.at(this, findChild(confirm.footer, "sendEDocumentConfirmButton"))
            idle()
            compare(backend.lastRequest().json.confirm_live, data.live)
            compare(card.title, "Sonuç belirsiz")
            verify(!part("sendEDocumentButton").visible)
            verify(part("queryEDocumentButton").visible)
            verify(!backend.business.pending)
            // Back on the list the sentence still names the document it is about.
            backend.route("GET", "/api/v1/sales", { "items": [invoice], "page": 1, "total": 1 })
            Clicks.at(this, part("saleBackButton"))
            tryCompare(page, "step", 0)
            idle()
            const banner = part("salesBanner")
            verify(banner.visible)
            verify(banner.text.startsWith("FTS/2026/0007 numaralı belgenin e-belge gönderiminin sonucu bilinmiyor"),
                   banner.text)
        }

        function test_receiptPanelOnlyForTheMatchingSale() {
            openDocument(sale, {})
            verify(part("salePosReceipt").visible)
            backend.openPosSale("sat-0099")
            verify(!part("salePosReceipt").visible)
            idle()
        }

        function test_signOutClosesTheDialogs() {
            signIn()
            backend.routeError("GET", "/api/v1/sales/fat-0007/e-document", 404, "Yok.")
            openDocument(invoice)
            part("eDocumentAlias").text = "urn:mail:defaultpk@anadoluyapi.com.tr"
            backend.route("POST", "/api/v1/sales/fat-0007/e-document", prepared)
            part("prepareEDocumentButton").clicked()
            idle()
            part("sendEDocumentButton").clicked()
            const confirm = dialog("sendEDocumentConfirm")
            tryCompare(confirm, "opened", true)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(confirm, "visible", false)
            compare(page.step, 0)
            compare(part("eDocumentAlias").text, "")
        }

        // A sale that cannot be opened takes the document shown before off
        // the screen with its PDF, invoice and e-document actions: none may
        // run on another document than the one asked for.
        function test_failedOpenLeavesNothingToActOn_data() {
            return [
                { tag: "not found", answer: null, message: "Kaynak bulunamadı." },
                { tag: "array", answer: [], message: "Sunucunun yanıtı beklenen biçimde değil. Yanıt kullanılmadı; yeniden denemek bunu düzeltmez, sunucu yöneticinize bildirin." }
            ]
        }
        function test_failedOpenLeavesNothingToActOn(data) {
            signIn()
            backend.route("GET", "/api/v1/sales/fat-0007/e-document", prepared)
            openDocument(invoice)
            tryCompare(part("saleResultCard"), "visible", true)
            verify(part("saleEDocumentPanel").visible)
            verify(part("saleSavePdf").visible)
            if (data.answer === null)
                backend.routeError("GET", "/api/v1/sales/sat-0041", 404, data.message)
            else
                backend.route("GET", "/api/v1/sales/sat-0041", data.answer)
            page.showDocument("sat-0041")
            idle()
            compare(page.step, 5)
            compare(backend.business.document, ({}))
            compare(backend.business.eDocument, ({}))
            compare(part("salesBanner").text, data.message)
            compare(part("salesBanner").severity, "error")
            verify(!part("saleResultCard").visible)
            verify(!part("saleSavePdf").visible)
            verify(!part("saleEDocumentPanel").visible)
            verify(!part("invoiceSaleButton").visible)
        }
    }
}
