import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The document centre over the real documents controller and a fake server:
// what the list loads send, the choice of a kind, the detail view with its
// actions, the PDF export and the reversal, hiding and the end of a session.
Item {
    id: root
    width: 1100
    height: 800

    QmlTestBackend {
        id: backend
    }

    DocumentsPage {
        id: page
        width: root.width
        height: root.height
        controller: backend.documents
        lookup: backend.lookup
        inventory: backend.inventory
        session: backend.session
    }

    Component {
        id: freshPage
        DocumentsPage {
            width: root.width
            height: root.height
            controller: backend.documents
            lookup: backend.lookup
            inventory: backend.inventory
            session: backend.session
        }
    }

    SignalSpy {
        id: legacySpy
        target: page
        signalName: "legacyTaskRequested"
    }

    SignalSpy {
        id: salesSpy
        target: page
        signalName: "salesRequested"
    }

    TestCase {
        name: "DocumentsPage"
        when: windowShown

        readonly property var types: [
            { "kind": "INVOICE", "name": "Fatura" },
            { "kind": "PROFORMA", "name": "Proforma fatura" },
            { "kind": "DISPATCH", "name": "Sevk irsaliyesi" },
            { "kind": "QUOTE", "name": "Teklif" },
            { "kind": "COLLECTION", "name": "Tahsilat makbuzu" },
            { "kind": "PURCHASE_RECEIPT", "name": "Alış teslimi" }
        ]
        readonly property var rows: [
            { "family": "sales", "id": "sat-0042", "document_no": "FTR/2026/0042", "kind_name": "Fatura",
              "party_name": "Anadolu Yapı Market Ltd. Şti.", "grand_total": "18432.50",
              "created_at": "2026-02-28T14:20:00+03:00" },
            { "family": "forms", "id": "mkb-0007", "document_no": "TAH/2026/0007", "kind_name": "Tahsilat makbuzu",
              "party_name": "Karadeniz Otel & Turizm A.Ş.", "grand_total": "12500.00",
              "created_at": "2026-03-01T16:05:00+03:00" }
        ]
        readonly property var invoice: ({
            "family": "sales", "id": "sat-0042", "kind": "INVOICE", "document_no": "FTR/2026/0042",
            "source_sale_id": "sat-0041", "grand_total": "18432.50", "reversed_by": null,
            "snapshot": {
                "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." },
                "company": { "legal_name": "Yarnelit Mobilya San. ve Tic. A.Ş." },
                "source_number": "SAT/2026/0041",
                "lines": [
                    { "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "3.000",
                      "description_snapshot": "Mutfak dolabı modülü 80 cm", "grand_total": "15390.00" }
                ]
            }
        })
        readonly property var receipt: ({
            "family": "forms", "id": "mkb-0007", "kind": "COLLECTION", "document_no": "TAH/2026/0007",
            "grand_total": "12500.00", "reversed_by": null,
            "snapshot": { "customer_snapshot": { "name": "Karadeniz Otel & Turizm A.Ş." },
                          "stock_effect": "Stok değişmez; cari hesaba alacak işlendi." }
        })
        // The list answer's total and page.
        property int listTotal: 2
        property int listPage: 1

        function control(name) {
            return findChild(page, name)
        }
        function listLoads() {
            return backend.requestsTo("/api/v1/documents")
        }
        // Waits for `count` list loads to reach the server; returns them.
        function loadsReceived(count) {
            tryVerify(() => listLoads().length >= count, 15000)
            return listLoads()
        }
        function settle() {
            tryCompare(backend.documents, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function signIn(role) {
            backend.route("GET", "/api/v1/documents/types", { "items": types })
            backend.routeFunction("GET", "/api/v1/documents", request => ({
                "json": { "items": listTotal > 0 ? rows : [], "total": listTotal, "page": listPage }
            }))
            backend.route("GET", "/api/v1/documents/sales/sat-0042", invoice)
            backend.route("GET", "/api/v1/documents/forms/mkb-0007", receipt)
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false, 15000)
            }
            backend.signIn("ayse", role === undefined ? "MASTER" : role)
            tryCompare(backend.session, "authenticated", true, 15000)
        }

        function init() {
            listTotal = 2
            listPage = 1
            page.width = root.width
            page.visible = true
            signIn()
            settle()
            page.showList()
            settle()
            backend.clearRequests()
            legacySpy.clear()
            salesSpy.clear()
        }

        function openDocument(family, id) {
            page.openRecord(family, id)
            settle()
            compare(page.mode, "detail")
            Frames.next(page)
        }

        function part(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }

        function shown(name) {
            const item = control(name)
            return item !== null && item.visible
        }

        function test_searchWaitsForTheLastKey() {
            const field = control("accountingDocumentSearch")
            Clicks.at(this, field)
            keyClick("a")
            keyClick("b")
            compare(backend.documents.busy, false, "nothing is sent while typing")
            tryCompare(backend, "requestCount", 1, 15000)
            compare(listLoads().length, 1)
            compare(listLoads()[0].query.search, "ab")
            compare(listLoads()[0].query.page, "1")
            settle()

            // Return loads at once and stops the pause.
            backend.clearRequests()
            keyClick("c")
            keyClick(Qt.Key_Return)
            verify(backend.documents.busy, "sent at once")
            compare(loadsReceived(1)[0].query.search, "abc")
            wait(500)
            compare(listLoads().length, 1, "no second load follows")
            settle()
        }

        function test_filterSendsItsKind_data() {
            // Entries: "Tüm belgeler", the six types, "Satış kaydı", "Makbuz ters kaydı".
            return [
                { tag: "a type", index: 4, kind: "QUOTE" },
                { tag: "sale", index: 7, kind: "SALE" },
                { tag: "reversal", index: 8, kind: "REVERSAL" },
                { tag: "every kind", index: 0, kind: "" }
            ]
        }

        function test_filterSendsItsKind(data) {
            const filter = control("accountingDocumentFilter")
            compare(filter.count, 9)
            compare(filter.textAt(7), "Satış kaydı")
            if (data.index === 0)
                page.chooseFilter(2)
            settle()
            backend.clearRequests()
            filter.currentIndex = data.index
            filter.activated(data.index)
            const loads = loadsReceived(1)
            settle()
            compare(listLoads().length, 1)
            compare(loads[0].query.kind, data.kind)
            compare(loads[0].query.page, "1")
        }

        function test_refreshReloadsTheShownPage() {
            listTotal = 41
            listPage = 2
            page.loadPage(2)
            settle()
            compare(control("accountingDocumentsTable").pages, 3)
            backend.clearRequests()
            verify(page.canRefresh)
            page.refreshPage()
            compare(loadsReceived(1)[0].query.page, "2")
            settle()

            for (const mode of ["choose", "detail"]) {
                page.mode = mode
                compare(page.canRefresh, false, mode)
            }
        }

        function test_emptyList() {
            listTotal = 0
            page.loadPage(1)
            settle()
            const table = control("accountingDocumentsTable")
            compare(table.pages, 1)
            compare(table.emptyTitle, "Bu aramada belge bulunamadı")
            compare(table.emptyHint, "Aramayı temizleyin veya Yeni belge ile başlayın.")
            verify(findChild(table, "accountingDocumentsTableEmpty").visible)
        }

        function test_shownInListModeLoadsTypesWhenMissing() {
            page.visible = false
            backend.signOut()
            tryCompare(backend.session, "authenticated", false, 15000)
            compare(backend.documents.types.length, 0)
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true, 15000)
            settle()
            // The types of the sign-in are there: only the list loads.
            backend.clearRequests()
            page.visible = true
            loadsReceived(1)
            settle()
            compare(backend.requestsTo("/api/v1/documents/types").length, 0)

            backend.route("GET", "/api/v1/documents/types", { "items": [] })
            backend.documents.loadTypes()
            settle()
            page.visible = false
            backend.clearRequests()
            page.visible = true
            loadsReceived(1)
            settle()
            compare(backend.requestsTo("/api/v1/documents/types").length, 1)
        }

        // The page first shows its list alone: the creation wizard is built
        // when a document is first prepared, and kept.
        function test_wizardBuiltWhenADocumentIsFirstPrepared() {
            page.visible = false
            const fresh = createTemporaryObject(freshPage, root)
            fresh.showList()
            settle()
            tryVerify(() => findChild(fresh, "accountingListView") !== null)
            compare(findChild(fresh, "accountingWizard"), null)
            compare(fresh.dirty, false)

            fresh.start("COLLECTION")
            compare(fresh.mode, "create")
            const wizard = findChild(fresh, "accountingWizard")
            verify(wizard !== null)
            verify(wizard.visible)

            fresh.showList()
            settle()
            compare(findChild(fresh, "accountingWizard"), wizard, "kept")
            verify(!wizard.visible)
        }

        // The choice of a kind and one document's view with its actions are
        // built the first time each shows, and kept.
        function test_choiceAndDetailBuiltWhenFirstShown() {
            page.visible = false
            const fresh = createTemporaryObject(freshPage, root)
            fresh.showList()
            settle()
            tryVerify(() => findChild(fresh, "accountingListView") !== null)
            compare(findChild(fresh, "accountingChooseView"), null)
            compare(findChild(fresh, "accountingDetailView"), null)
            compare(findChild(fresh, "accountingDetailActions"), null)

            fresh.mode = "choose"
            const choice = findChild(fresh, "accountingChooseView")
            verify(choice !== null)
            verify(choice.visible)
            verify(findChild(fresh, "createDocumentINVOICE") !== null)
            compare(findChild(fresh, "accountingDetailView"), null)

            fresh.openRecord("sales", "sat-0042")
            settle()
            tryCompare(fresh, "mode", "detail")
            verify(!choice.visible)
            compare(findChild(fresh, "accountingDocumentCard").title, "FTR/2026/0042")
            verify(findChild(fresh, "accountingDetailView").visible)
            verify(findChild(fresh, "saveAccountingPdf").visible)

            fresh.mode = "choose"
            compare(findChild(fresh, "accountingChooseView"), choice, "kept")
            verify(choice.visible)
            verify(!findChild(fresh, "accountingDetailView").visible)
        }

        function test_chooseCards() {
            Clicks.at(this, control("newAccountingDocument"))
            compare(page.mode, "choose")
            Frames.next(page)
            compare(control("pageHeader").title, "Hangi belgeyi hazırlayacaksınız?")
            const card = control("createDocumentQUOTE")
            verify(card !== null)
            compare(card.purpose, "Müşteriye ürün ve hizmet fiyatı sunun; stok değişmez.")
            Clicks.at(this, card)
            compare(legacySpy.count, 1)
            compare(legacySpy.signalArguments[0][0], "QUOTE")
            compare(page.mode, "choose")

            Clicks.at(this, control("createDocumentPURCHASE_RECEIPT"))
            compare(legacySpy.count, 2)
            compare(legacySpy.signalArguments[1][0], "PURCHASE_RECEIPT")
            compare(page.mode, "choose")

            Clicks.at(this, control("createDocumentCOLLECTION"))
            compare(page.mode, "create")
            compare(page.kind, "COLLECTION")
            compare(control("pageHeader").title, "Tahsilat makbuzu")
            compare(legacySpy.count, 2)
        }

        // A task that the account's role cannot open is not offered; the
        // page says which and why.
        function test_chooseCardsOfARole_data() {
            return [
                { tag: "MASTER", role: "MASTER", withheld: false },
                { tag: "SELLER", role: "SELLER", withheld: true }
            ]
        }
        function test_chooseCardsOfARole(data) {
            signIn(data.role)
            settle()
            page.mode = "choose"
            Frames.next(page)
            for (const type of types) {
                const card = control("createDocument" + type.kind)
                const offered = type.kind !== "PURCHASE_RECEIPT" || !data.withheld
                compare(card !== null && card.visible, offered, type.kind)
            }
            const note = control("accountingWithheldTasks")
            compare(note.visible, data.withheld)
            if (data.withheld)
                compare(note.text, "Alış teslimi bu hesapla hazırlanamaz; "
                                   + "alış kayıtları yazma yetkisi olan hesaplarla girilir.")
            page.start("PURCHASE_RECEIPT")
            compare(legacySpy.count, data.withheld ? 0 : 1)
        }

        function test_cardColumns_data() {
            return [
                { tag: "narrow", width: 600, columns: 1 },
                { tag: "medium", width: 800, columns: 2 },
                { tag: "wide", width: 1000, columns: 3 }
            ]
        }

        function test_cardColumns(data) {
            page.mode = "choose"
            page.width = data.width
            const card = control("createDocumentINVOICE")
            compare(control("accountingChoiceCards").columns, data.columns)
            const expected = (data.width - 6 * (data.columns - 1)) / data.columns
            tryVerify(() => Math.abs(card.width - expected) < 1, 15000, "cards share the row equally")
        }

        function test_detailOfAnInvoice() {
            page.mode = "list"
            const table = control("accountingDocumentsTable")
            tryVerify(() => findChild(table, "accountingDocumentsTableOpen0") !== null, 15000)
            Frames.next(page)
            Clicks.at(this, findChild(table, "accountingDocumentsTableOpen0"))
            settle()
            compare(page.mode, "detail")
            compare(control("pageHeader").title, "Fatura")

            const card = control("accountingDocumentCard")
            compare(card.badge, "FATURA TASLAĞI / E-BELGE AYRI")
            compare(card.title, "FTR/2026/0042")
            compare(card.subtitle, "Anadolu Yapı Market Ltd. Şti.")
            compare(card.facts.map(fact => fact.label + "=" + fact.value), [
                "Belge türü=Fatura", "Firma=Yarnelit Mobilya San. ve Tic. A.Ş.", "Kaynak=SAT/2026/0041",
                "Sevk / araç=—", "Teslimat adresi=—", "Düzeltme kaydı=—"
            ])
            compare(card.nextStep, "Bu kayıt fatura taslağıdır. Resmî e-belge için entegratör işlemlerini kullanın.")
            verify(shown("accountingStoredLines"))
            verify(!shown("accountingExportResult"))
            verify(!shown("openAccountingPdf"))

            Clicks.at(this, control("accountingEDocument"))
            compare(salesSpy.count, 1)
            compare(salesSpy.signalArguments[0][0], "sat-0042")
        }

        function test_detailActions_data() {
            return [
                { tag: "invoice", record: { "kind": "INVOICE" }, eDocument: true, dispatch: true, reverse: false },
                { tag: "sale", record: { "kind": "SALE" }, eDocument: false, dispatch: true, reverse: false },
                { tag: "collection", record: { "kind": "COLLECTION" }, eDocument: false, dispatch: false,
                  reverse: true },
                { tag: "payment", record: { "kind": "PAYMENT" }, eDocument: false, dispatch: false, reverse: true },
                { tag: "reversed payment", record: { "kind": "PAYMENT", "reversed_by": "TRS/2026/0001" },
                  eDocument: false, dispatch: false, reverse: false,
                  badge: "TERS KAYIT İLE DÜZELTİLDİ" },
                { tag: "collection without the write right", role: "SELLER", record: { "kind": "COLLECTION" },
                  eDocument: false, dispatch: false, reverse: false },
                { tag: "dispatch note", record: { "kind": "DISPATCH", "snapshot": {
                      "shipment_at": "2026-03-02T06:30:00Z", "plate": "34 ABC 123",
                      "shipping_address": "Organize Sanayi Bölgesi 4. Cadde No: 12, Kayseri" } },
                  eDocument: false, dispatch: false, reverse: false,
                  note: "Operasyon formu; e-İrsaliye gönderimi yapılmadı. Stok kaynak kayıtta işlendi.",
                  shipment: "02.03.2026 09:30 · 34 ABC 123" },
                { tag: "sales order", record: { "kind": "SALES_ORDER" }, eDocument: false, dispatch: false,
                  reverse: false, note: "PDF'yi kaydedip açarak yazdırabilirsiniz." }
            ]
        }

        function test_detailActions(data) {
            if (data.role !== undefined) {
                signIn(data.role)
                settle()
            }
            const record = Object.assign({ "family": "forms", "id": "d-9", "document_no": "BLG/2026/0009",
                                           "grand_total": "100.00" }, data.record)
            backend.route("GET", "/api/v1/documents/forms/d-9", record)
            openDocument("forms", "d-9")
            verify(shown("saveAccountingPdf"))
            compare(shown("accountingEDocument"), data.eDocument)
            compare(shown("accountingCreateDispatch"), data.dispatch)
            compare(shown("reverseAccountingReceipt"), data.reverse)
            const card = control("accountingDocumentCard")
            if (data.badge !== undefined)
                compare(card.badge, data.badge)
            if (data.note !== undefined)
                compare(card.nextStep, data.note)
            if (data.shipment !== undefined)
                compare(card.facts[3].value, data.shipment)
        }

        // A saved document's lines are the server's: a figure they lack (a
        // dispatch note carries no prices) is missing, not still to calculate.
        function test_storedLinesAreNeverUncalculated_data() {
            return [
                { tag: "dispatch note", record: { "kind": "DISPATCH", "snapshot": { "lines": [
                      { "line_type": "PRODUCT", "product_id": "prd-nym", "quantity": "10.000",
                        "description_snapshot": "NYM kablo 3x2,5 mm²", "unit_snapshot": "Metre" }] } },
                  cells: ["10.000", "—", "—", "—"] },
                { tag: "invoice", record: { "kind": "INVOICE", "snapshot": { "lines": [
                      { "line_type": "PRODUCT", "product_id": "prd-nym", "quantity": "10.000",
                        "unit_price_net": "27.9000", "discount_rate": "0", "tax_rate_snapshot": "20",
                        "grand_total": "334.80" }] } },
                  cells: ["10.000", "27.9000", "%0 / %20", "334.80"] }
            ]
        }
        function test_storedLinesAreNeverUncalculated(data) {
            const record = Object.assign({ "family": "forms", "id": "d-9", "document_no": "BLG/2026/0009",
                                           "grand_total": "0.00" }, data.record)
            backend.route("GET", "/api/v1/documents/forms/d-9", record)
            openDocument("forms", "d-9")
            verify(shown("accountingStoredLines"))
            const row = findChild(control("accountingStoredLines"), "documentLine0")
            compare([0, 1, 2, 3].map(cell => findChild(findChild(row, "documentLineCell" + cell),
                                                        "documentLineValue").text), data.cells)
        }

        function test_dispatchFromAnInvoiceTakesItsSale_data() {
            return [
                { tag: "invoice of a sale", record: invoice, source: "sat-0041" },
                { tag: "sale itself", record: { "family": "sales", "id": "sat-0050", "kind": "SALE",
                                                "document_no": "SAT/2026/0050" }, source: "sat-0050" }
            ]
        }

        function test_dispatchFromAnInvoiceTakesItsSale(data) {
            backend.route("GET", "/api/v1/documents/sales/" + data.record.id, data.record)
            openDocument("sales", data.record.id)
            Clicks.at(this, control("accountingCreateDispatch"))
            compare(page.mode, "create")
            compare(page.kind, "DISPATCH")
            const picker = control("documentSourcePicker")
            compare(JSON.stringify(picker.selection),
                    JSON.stringify({ "id": data.source, "source_kind": "sale", "name": data.record.document_no }))
        }

        function test_reversal() {
            openDocument("forms", "mkb-0007")
            compare(control("accountingDocumentCard").nextStep, "Stok değişmez; cari hesaba alacak işlendi.")
            Clicks.at(this, control("reverseAccountingReceipt"))
            const dialog = control("accountingReverseDialog")
            tryCompare(dialog, "opened", true, 15000)
            const reason = part(dialog, "accountingReverseReason")
            const confirm = part(dialog, "accountingReverseConfirm")
            compare(reason.text, "")
            compare(confirm.enabled, false)

            Clicks.at(this, reason)
            for (const character of "  abcd  ")
                keyClick(character)
            compare(reason.text, "  abcd  ")
            compare(confirm.enabled, false, "four letters among blanks are not a reason")

            backend.route("POST", "/api/v1/documents/forms/mkb-0007/reverse", Object.assign({}, receipt, {
                "reversed_by": "TRS/2026/0001" }))
            keyClick("e")
            verify(confirm.enabled)
            Clicks.at(this, confirm)
            tryCompare(dialog, "opened", false, 15000)
            settle()
            const sent = backend.requestsTo("/api/v1/documents/forms/mkb-0007/reverse")
            compare(sent.length, 1)
            compare(sent[0].json.reason, "  abcd  e", "sent as typed")
            compare(page.mode, "detail")
            compare(control("accountingDocumentCard").badge, "TERS KAYIT İLE DÜZELTİLDİ")
            verify(!shown("reverseAccountingReceipt"))
            compare(control("accountingDocumentBanner").text, "Belge kaydedildi.")

            // The field starts empty again.
            backend.route("GET", "/api/v1/documents/forms/mkb-0007", receipt)
            openDocument("forms", "mkb-0007")
            Clicks.at(this, control("reverseAccountingReceipt"))
            tryCompare(dialog, "opened", true, 15000)
            compare(reason.text, "")
            Clicks.at(this, part(dialog, "accountingReverseBack"))
            tryCompare(dialog, "opened", false, 15000)
        }

        function test_pdfSaveAndOpen() {
            openDocument("sales", "sat-0042")
            backend.route("GET", "/api/v1/documents/sales/sat-0042/pdf", null,
                          { "body": "%PDF-1.4\n%fatura\n", "contentType": "application/pdf" })
            const target = backend.fileUrl("FTR-2026-0042.pdf")
            let question = null
            control("accountingPdfChooser").answer = asked => {
                question = asked
                return target
            }
            Clicks.at(this, control("saveAccountingPdf"))
            verify(question !== null)
            compare(question.title, "Belge PDF dosyasını kaydet")
            compare(question.saveMode, true)
            compare(question.nameFilters, ["PDF dosyası (*.pdf)"])
            compare(question.defaultSuffix, "pdf")
            compare(String(question.proposedFile), String(backend.documents.suggestedPdfUrl()))
            settle()

            verify(shown("accountingExportResult"))
            const card = control("accountingExportResult")
            compare(card.facts.map(fact => fact.label + "=" + fact.value),
                    ["Dosya=FTR-2026-0042.pdf", "Belge=FTR/2026/0042"])
            compare(backend.fileText("FTR-2026-0042.pdf"), "%PDF-1.4\n%fatura\n")
            verify(shown("openAccountingPdf"))
            Frames.next(page)
            Clicks.at(this, control("openAccountingPdf"))
            compare(backend.openedUrls(), [String(target)])
        }

        function test_lockedDisablesTheActions() {
            openDocument("forms", "mkb-0007")
            backend.route("GET", "/api/v1/documents/forms/mkb-0007/pdf", null,
                          { "body": "%PDF-1.4\n", "contentType": "application/pdf", "held": true })
            control("accountingPdfChooser").answer = () => backend.fileUrl("makbuz.pdf")
            Clicks.at(this, control("saveAccountingPdf"))
            tryCompare(backend.documents, "busy", true, 15000)
            for (const name of ["saveAccountingPdf", "reverseAccountingReceipt", "newAccountingDocument",
                                "documentListButton"])
                compare(control(name).enabled, false, name)
            compare(page.refreshBusy, true)
            backend.releaseAll()
            settle()
            compare(control("saveAccountingPdf").enabled, true)
        }

        function test_uncertainReversalKeepsTheRetry() {
            openDocument("forms", "mkb-0007")
            backend.routeError("POST", "/api/v1/documents/forms/mkb-0007/reverse", 503,
                               "Sunucu şu anda yanıt vermiyor.")
            backend.documents.reverse("Yanlış tutar girildi")
            settle()
            verify(backend.documents.pending)
            const banner = control("accountingDocumentBanner")
            compare(banner.title, "Belge / sonuç bekleniyor")
            compare(banner.severity, "pending")
            verify(shown("retryAccountingDocument"))
            page.mode = "list"
            verify(shown("retryAccountingDocument"), "in every mode")

            backend.route("POST", "/api/v1/documents/forms/mkb-0007/reverse", receipt)
            Frames.next(root)
            Clicks.at(this, control("retryAccountingDocument"))
            tryVerify(() => backend.requestsTo("/api/v1/documents/forms/mkb-0007/reverse").length === 2, 15000)
            settle()
            const sent = backend.requestsTo("/api/v1/documents/forms/mkb-0007/reverse")
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            verify(!backend.documents.pending)
            compare(page.mode, "detail")
            compare(banner.severity, "info")
        }

        function test_failedOpenStaysOnTheList() {
            backend.routeError("GET", "/api/v1/documents/forms/yok-1", 404, "Belge bulunamadı.")
            page.openRecord("forms", "yok-1")
            settle()
            compare(page.mode, "list")
            const banner = control("accountingDocumentBanner")
            compare(banner.text, "Belge bulunamadı.")
            compare(banner.severity, "error")
        }

        function test_signOutClosesTheReversal() {
            openDocument("forms", "mkb-0007")
            Clicks.at(this, control("reverseAccountingReceipt"))
            const dialog = control("accountingReverseDialog")
            tryCompare(dialog, "opened", true, 15000)
            const reason = part(dialog, "accountingReverseReason")
            Clicks.at(this, reason)
            keyClick("x")
            page.searchEdited("tah")
            backend.signOut()
            tryCompare(dialog, "opened", false, 15000)
            compare(page.mode, "list")
            compare(page.searchText, "")
            compare(control("accountingDocumentSearch").text, "")
            compare(control("accountingDocumentsTable").rows.length, 0)
            compare(reason.text, "")
            wait(400)
            compare(listLoads().length, 0, "the search pause was stopped")
        }

        function test_signOutClosesThePdfChooser() {
            openDocument("sales", "sat-0042")
            const chooser = control("accountingPdfChooser")
            chooser.answer = null
            Clicks.at(this, control("saveAccountingPdf"))
            tryCompare(chooser, "asking", true, 15000)
            backend.signOut()
            tryCompare(chooser, "asking", false, 15000)
            compare(page.mode, "list")
            compare(control("accountingDocumentsTable").rows.length, 0)
        }

        function test_returningInDetailModeSendsNothing() {
            openDocument("sales", "sat-0042")
            page.visible = false
            backend.clearRequests()
            page.visible = true
            compare(page.mode, "detail")
            compare(control("accountingDocumentCard").title, "FTR/2026/0042")
            wait(50)
            compare(backend.requestCount, 0)
        }

        function test_listButtonReloadsTheListedPage() {
            listPage = 2
            listTotal = 41
            page.loadPage(2)
            settle()
            openDocument("sales", "sat-0042")
            backend.clearRequests()
            Frames.next(page)
            Clicks.at(this, control("documentListButton"))
            compare(page.mode, "list")
            compare(loadsReceived(1)[0].query.page, "2")
            settle()
        }
    }
}
