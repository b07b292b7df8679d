import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The document wizard over the real documents controller and a fake server:
// the body each kind sends (read from the server's request log), when the
// next button lets the user on, the line editor, preview and save, and the
// ways out of the wizard.
Item {
    id: root
    width: 1100
    height: 900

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

    SignalSpy {
        id: exitSpy
        target: page
        signalName: "wizardExitRequested"
    }

    TestCase {
        name: "DocumentWizard"
        when: windowShown

        readonly property var customer: ({ "id": "cus-anadolu", "name": "Anadolu Yapı Market Ltd. Şti." })
        readonly property var supplier: ({ "id": "sup-ege-cam", "name": "Ege Cam ve Alüminyum San. A.Ş." })
        readonly property var warehouse: ({ "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo" })
        readonly property var product: ({
            "id": "prd-md080", "name": "Mutfak dolabı modülü 80 cm", "sku": "MD-080", "unit_code": "adet",
            "sale_price_net": "4500.0000", "purchase_price_net": "3100.0000",
            "sale_tax_rate_id": "tax-20", "purchase_tax_rate_id": "tax-10"
        })
        readonly property var invoice: ({
            "family": "sales", "id": "sat-0042", "kind": "INVOICE", "document_no": "FTR/2026/0042",
            "source_sale_id": "sat-0041", "grand_total": "18432.50"
        })
        readonly property var calculation: ({
            "expected_hash": "h-1", "grand_total": "18630.00", "document_date": "2026-03-02",
            "customer_snapshot": { "name": "Anadolu Yapı Market Ltd. Şti." },
            "payment_terms": { "mode": "TERM", "due_date": "2026-04-01", "method": "BANK" },
            "lines": [{ "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "3.000",
                        "unit_price_net": "4275.0000",
                        "description_snapshot": "Mutfak dolabı modülü 80 cm", "grand_total": "15390.00" }]
        })
        readonly property var saved: ({
            "family": "forms", "id": "tah-0008", "kind": "COLLECTION", "document_no": "TAH/2026/0008",
            "grand_total": "1250.50", "snapshot": {}
        })

        function control(name) {
            return findChild(page, name)
        }
        function part(dialog, name) {
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }
        function editor() {
            return control("accountingLineEditorDialog")
        }
        function field(name) {
            return part(editor(), name)
        }
        function settle() {
            tryCompare(backend.documents, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function init() {
            backend.clearRoutes()
            backend.route("GET", "/api/v1/documents/types", { "items": [] })
            backend.route("GET", "/api/v1/documents", { "items": [], "total": 0, "page": 1 })
            backend.route("GET", "/api/v1/documents/sales/sat-0042", invoice)
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "tax-20", "name": "KDV", "rate_percent": "20", "is_active": true },
                { "id": "tax-10", "name": "KDV", "rate_percent": "10", "is_active": true }
            ])
            backend.route("GET", "/api/v1/units", [{ "id": "u-1", "code": "adet", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [warehouse], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            for (const path of ["/api/v1/documents/forms/calculate", "/api/v1/sales/calculate"])
                backend.route("POST", path, calculation)
            backend.route("POST", "/api/v1/documents/forms", saved)
            backend.setDocumentsNow("")
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false, 15000)
            }
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true, 15000)
            page.visible = true
            tryCompare(backend.inventory.taxes, "length", 2, 15000)
            settle()
            backend.clearRequests()
            exitSpy.clear()
        }

        function begin(kind, source) {
            page.start(kind, source)
            compare(page.mode, "create")
            compare(page.kind, kind)
            Frames.next(page)
        }
        function pick(name, record) {
            control(name).choose(record)
        }
        function setText(name, text) {
            const item = control(name)
            item.text = text
            item.textEdited()
        }
        function addLine(quantity, labor) {
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            if (labor) {
                const type = field("documentLineType")
                type.currentIndex = 1
                type.activated(1)
                field("documentLineDescription").text = "Montaj işçiliği"
                field("documentLineUnit").text = "saat"
                field("documentLinePrice").text = "1350"
            } else {
                field("documentProductPicker").choose(product)
            }
            if (quantity !== undefined)
                field("documentQuantity").text = quantity
            Clicks.at(this, field("addAccountingLine"))
            tryCompare(editor(), "opened", false, 15000)
        }
        function sentBody(path) {
            const sent = backend.requestsTo(path)
            verify(sent.length > 0, "a request to " + path)
            const body = Object.assign({}, sent[sent.length - 1].json)
            delete body.kind
            return body
        }
        // A value as text with every map's keys in order, for comparing.
        function keysOf(value) {
            const canonical = item => {
                if (Array.isArray(item))
                    return item.map(canonical)
                if (item === null || typeof item !== "object")
                    return item
                return Object.keys(item).sort().reduce((sorted, key) => {
                    sorted[key] = canonical(item[key])
                    return sorted
                }, {})
            }
            return JSON.stringify(canonical(value))
        }
        function next() {
            const button = control("accountingNextButton")
            verify(button.enabled, "the next button is enabled")
            Frames.next(page)
            Clicks.at(this, button)
            settle()
        }

        function fillCollection(amount) {
            begin("COLLECTION")
            pick("documentPartyPicker", customer)
            setText("documentAmount", amount)
        }

        function test_bodies_data() {
            const today = () => backend.documents.today
            return [
                { tag: "collection", fill: () => fillCollection("1250,50"), path: "/api/v1/documents/forms/calculate",
                  body: () => ({ "title": "Tahsilat makbuzu", "notes": null, "document_date": today(),
                                 "customer_id": "cus-anadolu", "amount": "1250.50", "payment_method": "CASH",
                                 "reference": "" }) },
                { tag: "collection with a group separator", fill: () => fillCollection("1.250,50"),
                  path: "/api/v1/documents/forms/calculate",
                  body: () => ({ "title": "Tahsilat makbuzu", "notes": null, "document_date": today(),
                                 "customer_id": "cus-anadolu", "amount": "1.250.50", "payment_method": "CASH",
                                 "reference": "" }) },
                { tag: "payment by bank", fill: () => {
                      begin("PAYMENT")
                      pick("documentPartyPicker", supplier)
                      setText("documentAmount", " 4000 ")
                      control("documentPayment").currentIndex = 1
                      control("documentPayment").activated(1)
                      setText("documentReference", "EFT 4411")
                      setText("documentNotes", "Mart ayı cam siparişi")
                  }, path: "/api/v1/documents/forms/calculate",
                  body: () => ({ "title": "Ödeme makbuzu", "notes": "Mart ayı cam siparişi", "document_date": today(),
                                 "supplier_id": "sup-ege-cam", "amount": "4000", "payment_method": "BANK",
                                 "reference": "EFT 4411" }) },
                { tag: "invoice", fill: () => {
                      begin("INVOICE")
                      pick("documentPartyPicker", customer)
                      pick("documentWarehousePicker", warehouse)
                      addLine("2,5")
                  }, path: "/api/v1/sales/calculate",
                  body: () => ({ "title": "Fatura", "notes": null,
                                 "payment_terms": { "mode": "CASH", "due_date": null, "method": "CASH" },
                                 "customer_id": "cus-anadolu", "warehouse_id": "wh-merkez",
                                 "lines": [{ "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "2.5",
                                             "discount_rate": "0", "tax_rate_id": "tax-20" }] }) },
                { tag: "proforma", fill: () => {
                      begin("PROFORMA")
                      pick("documentPartyPicker", customer)
                      addLine(undefined, true)
                  }, path: "/api/v1/sales/calculate",
                  body: () => ({ "title": "Proforma fatura", "notes": null, "payment_terms": { "mode": "UNREVIEWED" },
                                 "customer_id": "cus-anadolu", "warehouse_id": null,
                                 "lines": [{ "line_type": "LABOR", "product_id": null, "quantity": "1.000",
                                             "discount_rate": "0", "tax_rate_id": null, "unit_price_net": "1350",
                                             "description": "Montaj işçiliği", "unit": "saat" }] }) },
                { tag: "dispatch from a delivery", fill: () => {
                      begin("DISPATCH")
                      pick("documentSourcePicker", { "id": "tsl-0012", "source_kind": "delivery", "name": "TSL/2026/0012" })
                      setText("documentShippingAddress", "Organize Sanayi 4. Cadde No: 12, Kayseri")
                      setText("documentPlate", "38 KY 112")
                  }, path: "/api/v1/documents/forms/calculate",
                  body: () => ({ "title": "Sevk irsaliyesi", "notes": null, "document_date": today(),
                                 "source_delivery_id": "tsl-0012", "shipment_at": today() + "T09:00:00+03:00",
                                 "shipping_address": "Organize Sanayi 4. Cadde No: 12, Kayseri",
                                 "plate": "38 KY 112", "driver": "", "receiver": "" }) },
                { tag: "purchase order", fill: () => {
                      begin("PURCHASE_ORDER")
                      verify(!control("documentLineType") || !control("documentLineType").visible)
                      pick("documentPartyPicker", supplier)
                      pick("documentWarehousePicker", warehouse)
                      addLine("12")
                      compare(field("documentLineType").visible, false)
                  }, path: "/api/v1/documents/forms/calculate",
                  body: () => ({ "title": "Alış siparişi", "notes": null, "document_date": today(),
                                 "supplier_id": "sup-ege-cam", "warehouse_id": "wh-merkez", "reference": "",
                                 "lines": [{ "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "12",
                                             "discount_rate": "0", "tax_rate_id": "tax-10" }] }) }
            ]
        }

        function test_bodies(data) {
            data.fill()
            next()
            compare(keysOf(sentBody(data.path)), keysOf(data.body()))
            compare(page.step, 2)
            compare(control("accountingNextButton").text, "Kaydet")
        }

        function test_dispatchFromAnInvoice_data() {
            return [
                { tag: "made from a sale", record: invoice, source: "sat-0041" },
                { tag: "invoice alone", record: Object.assign({}, invoice, { "source_sale_id": null }),
                  source: "sat-0042" }
            ]
        }

        function test_dispatchFromAnInvoice(data) {
            backend.setDocumentsNow("2026-12-10T08:15:00+03:00")
            backend.route("GET", "/api/v1/documents/sales/sat-0042", data.record)
            page.openRecord("sales", "sat-0042")
            settle()
            Frames.next(page)
            Clicks.at(this, control("accountingCreateDispatch"))
            compare(page.mode, "create")
            compare(page.kind, "DISPATCH")
            compare(control("documentSourcePicker").currentValue, data.source)
            verify(page.dirty, "a chosen source is a change")
            compare(control("documentShipmentAt").displayText, "10.12.2026 09:00")
            compare(control("accountingNextButton").enabled, false, "the address is still missing")
            setText("documentShippingAddress", "Kozyatağı Mah. Değirmen Sok. No: 7, Kadıköy")
            next()
            const body = sentBody("/api/v1/documents/forms/calculate")
            compare(body.source_sale_id, data.source)
            compare(body.source_delivery_id, undefined)
            compare(body.shipment_at, "2026-12-10T09:00:00+03:00")
            compare(body.document_date, "2026-12-10")
        }

        function test_nextButtonOfACollection() {
            begin("COLLECTION")
            compare(control("accountingNextButton").text, "Toplamı hesapla")
            compare(control("accountingNextButton").enabled, false)
            pick("documentPartyPicker", customer)
            verify(control("accountingNextButton").enabled, "a customer is all a collection needs")
        }

        function test_nextButtonOfAnInvoice() {
            begin("INVOICE")
            const button = control("accountingNextButton")
            pick("documentPartyPicker", customer)
            compare(button.enabled, false)
            pick("documentWarehousePicker", warehouse)
            compare(button.enabled, false, "an invoice needs a line")
            addLine()
            verify(button.enabled)
            next()
            compare(page.step, 2)
            verify(control("accountingReview").visible)
            verify(control("accountingCalculatedLines").visible)
            compare(control("documentTermsSummary").text,
                    "Vadeli · Vade: 01.04.2026 · Cari borç / alacak")
            compare(button.text, "Kaydet")

            // A deferred term without its due date drops the preview and holds the button.
            const mode = control("documentTermsMode")
            mode.currentIndex = 1
            mode.activated(1)
            compare(page.step, 2)
            compare(button.text, "Toplamı hesapla")
            compare(button.enabled, false)
            const due = control("documentTermsDueDate")
            due.text = "2026-04-01"
            due.textEdited()
            verify(button.enabled)
            next()
            compare(sentBody("/api/v1/sales/calculate").payment_terms,
                    { "mode": "TERM", "due_date": "2026-04-01", "method": "CASH" })
        }

        // The calculation's figures reach the draft rows above it.
        function test_calculatedDraftRowsShowTheirFigures() {
            begin("SALES_ORDER")
            pick("documentPartyPicker", customer)
            addLine("3")
            const draft = control("accountingDraftLines")
            const total = () => findChild(findChild(findChild(draft, "documentLine0"), "documentLineCell3"),
                                          "documentLineValue").text
            compare(total(), "Hesaplanmadı")
            next()
            compare(page.step, 2)
            verify(draft.visible)
            compare(total(), "15390.00")
        }

        function test_lineDefaults() {
            begin("SALES_ORDER")
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            compare(editor().title, "Belgeye ürün / hizmet ekle")
            compare(field("documentQuantity").text, "1.000")
            compare(field("documentLineUnit").text, "adet")
            compare(field("documentTax").currentText, "Vergi yok")
            compare(field("addAccountingLine").enabled, false, "no product yet")
            field("documentProductPicker").choose(product)
            compare(field("documentTax").currentText, "KDV · %20")
            verify(field("addAccountingLine").enabled)
            Clicks.at(this, field("addAccountingLine"))
            tryCompare(editor(), "opened", false, 15000)
            compare(page.lines.length, 1)
            const shown = control("accountingDraftLines").lines[0]
            compare(shown.unit_price_net, "4500.0000")
            compare(shown.price_source, "Kart fiyatı")
        }

        function test_quantityChecks_data() {
            return [
                { tag: "zero", quantity: "0", error: "Miktar: Bu değer sıfırdan büyük olmalı." },
                { tag: "four decimals", quantity: "1.2345",
                  error: "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "group separator", quantity: "1.250,5",
                  error: "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "too large", quantity: "1000000000000000",
                  error: "Miktar: En fazla 999999999999999.999 girin." },
                { tag: "comma decimal", quantity: "2,5", sent: "2.5" },
                { tag: "three decimals", quantity: " 0.125 ", sent: "0.125" }
            ]
        }

        function test_quantityChecks(data) {
            begin("SALES_ORDER")
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            field("documentProductPicker").choose(product)
            field("documentQuantity").text = data.quantity
            page.addLine()
            if (data.error !== undefined) {
                compare(page.lineError, data.error)
                compare(field("documentQuantity").errorText, data.error.substring("Miktar: ".length))
                compare(page.lines.length, 0)
                verify(editor().opened)
                editor().close()
                return
            }
            tryCompare(editor(), "opened", false, 15000)
            compare(page.lines[0].input.quantity, data.sent)
        }

        // A card waiting for its catalog price, on a sale and a purchase
        // line: the editor says "Fiyat bekliyor" for the card's sale or
        // purchase price, offers none, and takes the line only at the price
        // typed.
        function test_pendingCardGoesAtATypedPrice_data() {
            return [
                { tag: "sales order", kind: "SALES_ORDER", party: customer,
                  price: "Kart satış fiyatı: Fiyat bekliyor", picker: true },
                { tag: "purchase order", kind: "PURCHASE_ORDER", party: supplier,
                  price: "Kart alış fiyatı: Fiyat bekliyor", picker: false }
            ]
        }
        function test_pendingCardGoesAtATypedPrice(data) {
            const card = Object.assign({}, product, { "sale_price_net": "0.0000", "purchase_price_net": "0.0000",
                                                      "catalog_pending": true })
            begin(data.kind)
            pick("documentPartyPicker", data.party)
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            field("documentProductPicker").choose(card)
            const priceLine = field("documentLineCardPrice")
            verify(priceLine.visible)
            verify(priceLine.text.startsWith(data.price), priceLine.text)
            compare(field("documentLinePriceMode").parent.visible, false)
            if (data.picker)
                verify(field("documentProductPickerOpen").text.endsWith(" · Fiyat bekliyor"))
            compare(field("addAccountingLine").enabled, false, "no line without a typed price")
            field("documentLinePrice").text = "3950"
            verify(field("addAccountingLine").enabled)
            Clicks.at(this, field("addAccountingLine"))
            tryCompare(editor(), "opened", false, 15000)
            compare(page.lines[0].input.unit_price_net, "3950")
            compare(control("accountingDraftLines").lines[0].unit_price_net, "3950")
        }

        // A line taken at the card price while the card was priced, whose
        // card waits for its catalog price by the calculation: the refusal
        // is told at that line, and nothing is saved.
        function test_cardFoundWaitingAtTheCalculation() {
            const sentence = "MD-080 kartı katalog fiyatını bekliyor; kartın fiyatı yok. Satırın fiyatını yazın."
            begin("SALES_ORDER")
            pick("documentPartyPicker", customer)
            addLine("3")
            backend.route("POST", "/api/v1/documents/forms/calculate",
                          { "error": { "code": "VALIDATION_ERROR", "message": sentence,
                                       "fields": ["lines.0.unit_price_net"] } }, { "status": 422 })
            next()
            verify(page.step !== 2, "no review of a refused calculation")
            const row = findChild(control("accountingDraftLines"), "documentLine0")
            const note = findChild(row, "documentLineNote")
            tryCompare(note, "visible", true, 15000)
            verify(note.text.indexOf(sentence) >= 0, note.text)
            compare(findChild(findChild(row, "documentLineCell1"), "documentLineValue").text, "Fiyat bekliyor")
            compare(backend.requestsTo("/api/v1/documents/forms").length, 0)
        }

        // The editor's banner tells only what the values now in the fields
        // are refused for: a quantity fixed by typing takes its refusal off.
        function test_bannerTellsOnlyTheCurrentRefusal() {
            begin("SALES_ORDER")
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            field("documentProductPicker").choose(product)
            field("documentQuantity").text = "1.2345"
            page.addLine()
            compare(page.lineError, "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin.")
            const quantity = field("documentQuantity")
            quantity.forceActiveFocus()
            quantity.selectAll()
            for (const character of " 2,5 ")
                keyClick(character)
            compare(quantity.errorText, "")
            compare(page.lineError, "")
            compare(editor().errorText, "")
        }

        function test_hundredLines() {
            begin("SALES_ORDER")
            addLine("3")
            const row = page.lines[0]
            const rows = []
            for (let i = 0; i < 100; ++i)
                rows.push(Object.assign({}, row, { "input": Object.assign({}, row.input) }))
            page.lines = rows
            compare(control("openAccountingLineEditor").enabled, false)
            page.beginLine()
            compare(editor().opened, false)

            page.editLine(99)
            tryCompare(editor(), "opened", true, 15000)
            compare(editor().title, "Belge kalemini düzenle")
            compare(field("documentQuantity").text, "3")
            field("documentQuantity").text = "4"
            verify(field("addAccountingLine").enabled, "an existing line still edits")
            Clicks.at(this, field("addAccountingLine"))
            tryCompare(editor(), "opened", false, 15000)
            compare(page.lines.length, 100)
            compare(page.lines[99].input.quantity, "4")
            compare(page.lines[98].input.quantity, "3")
        }

        // A row changed to another product names that product and carries its
        // code and its card price; nothing of the old product stays.
        function test_changedProductNamesTheRow() {
            begin("SALES_ORDER")
            addLine("1")
            page.editLine(0)
            tryCompare(editor(), "opened", true, 15000)
            field("documentProductPicker").choose({ "id": "prd-priz", "name": "Topraklı priz beyaz",
                                                    "sku": "AKS-PRZ-01", "unit_code": "adet",
                                                    "sale_price_net": "79.9000", "sale_tax_rate_id": "tax-20" })
            Clicks.at(this, field("addAccountingLine"))
            tryCompare(editor(), "opened", false, 15000)
            compare(page.lines.length, 1)
            compare(page.lines[0].name, "Topraklı priz beyaz")
            compare(page.lines[0].sku, "AKS-PRZ-01")
            compare(page.lines[0].card_price, "79.9000")
            compare(page.lines[0].input.product_id, "prd-priz")
            compare(page.lines[0].input.description, undefined)
        }

        function test_editLeftOpenWhileHidden() {
            begin("SALES_ORDER")
            addLine("1")
            addLine("2")
            page.editLine(1)
            tryCompare(editor(), "opened", true, 15000)
            field("documentQuantity").text = "5"
            page.visible = false
            tryCompare(editor(), "opened", false, 15000)
            page.visible = true
            Frames.next(page)
            Clicks.at(this, control("openAccountingLineEditor"))
            tryCompare(editor(), "opened", true, 15000)
            compare(page.editingLine, 1)
            compare(field("documentQuantity").text, "5", "the same edit")
            editor().close()

            // The first row goes while the edit waits: the second is no longer where it was.
            const draft = control("accountingDraftLines")
            Frames.next(draft)
            Clicks.at(this, findChild(draft, "removeDocumentLine0"))
            compare(page.lines.length, 1)
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            Clicks.at(this, field("addAccountingLine"))
            compare(page.lineError, "Satır değişti. Pencereyi kapatıp satırı yeniden açın.")
            compare(page.lines.length, 1)
            compare(page.lines[0].input.quantity, "2")
            verify(editor().opened)
        }

        function test_editAfterPreviewDropsIt() {
            fillCollection("1250,50")
            next()
            compare(page.step, 2)
            const button = control("accountingNextButton")
            compare(button.text, "Kaydet")
            Clicks.at(this, control("documentTitle"))
            keyClick("x")
            compare(button.text, "Toplamı hesapla")
            compare(page.step, 2)
            next()
            compare(sentBody("/api/v1/documents/forms/calculate").title, "Tahsilat makbuzux")
            compare(button.text, "Kaydet")
            next()
            compare(page.mode, "detail")
            compare(control("accountingDocumentCard").title, "TAH/2026/0008")
            const body = sentBody("/api/v1/documents/forms")
            compare(body.expected_hash, "h-1")
            compare(body.title, "Tahsilat makbuzux")
        }

        function test_editDetailsReturnsToTheLines() {
            begin("SALES_ORDER")
            pick("documentPartyPicker", customer)
            addLine("1")
            next()
            compare(page.step, 2)
            page.beginLine()
            compare(editor().opened, false, "no new line at the review step")
            Clicks.at(this, control("accountingEditDetails"))
            compare(page.step, 1)
            compare(backend.documents.calculation.expected_hash, undefined)
            compare(control("accountingReview").visible, false)
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            editor().close()
        }

        function test_uncertainSaveKeepsTheFormLocked() {
            fillCollection("1250")
            next()
            backend.routeError("POST", "/api/v1/documents/forms", 503, "Sunucu şu anda yanıt vermiyor.")
            next()
            verify(backend.documents.pending)
            compare(page.mode, "create")
            compare(control("documentAmount").enabled, false)
            compare(control("documentPartyPicker").enabled, false)
            compare(control("accountingFormScroll").enabled, true, "the locked form still scrolls")
            compare(control("accountingNextButton").enabled, false)
            verify(control("retryAccountingDocument").visible)

            backend.route("POST", "/api/v1/documents/forms", saved)
            Clicks.at(this, control("retryAccountingDocument"))
            settle()
            compare(page.mode, "detail")
            const sent = backend.requestsTo("/api/v1/documents/forms")
            compare(sent.length, 2)
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
        }

        function test_cancelUntouched() {
            begin("COLLECTION")
            verify(!page.dirty)
            Clicks.at(this, control("accountingCancelWizard"))
            compare(page.mode, "list")
            settle()
        }

        function test_cancelDirtyAsks() {
            begin("COLLECTION")
            setText("documentNotes", "Kasa sayımı farkı")
            verify(page.dirty)
            Clicks.at(this, control("accountingCancelWizard"))
            const question = control("accountingCancelWizardConfirm")
            tryCompare(question, "opened", true, 15000)
            compare(page.mode, "create")
            Clicks.at(this, part(question, "discardConfirmButton"))
            tryCompare(page, "mode", "list", 15000)
            settle()
        }

        function test_cancelWhilePendingOnlyLeaves() {
            fillCollection("1250")
            next()
            backend.routeError("POST", "/api/v1/documents/forms", 503, "Sunucu şu anda yanıt vermiyor.")
            next()
            verify(backend.documents.pending)
            Clicks.at(this, control("accountingCancelWizard"))
            const question = control("accountingCancelWizardPending")
            tryCompare(question, "opened", true, 15000)
            Clicks.at(this, part(question, "confirmReviewButton"))
            tryCompare(exitSpy, "count", 1, 15000)
            compare(page.mode, "create")
            verify(backend.documents.pending, "the pending write stays")
            compare(control("documentAmount").text, "1250", "the draft stays")
        }

        function test_guardAsksBeforeDroppingADraft() {
            begin("COLLECTION")
            pick("documentPartyPicker", customer)
            page.start("PAYMENT")
            const question = control("accountingDiscardDialog")
            tryCompare(question, "opened", true, 15000)
            compare(page.kind, "COLLECTION")
            Clicks.at(this, part(question, "discardConfirmButton"))
            tryCompare(page, "kind", "PAYMENT", 15000)
            compare(control("documentPartyPicker").currentValue, "")
            compare(control("documentPartyPicker").title, "Tedarikçi ara ve seç")
            verify(!page.dirty)
        }

        function test_signOutClearsTheWizard() {
            begin("SALES_ORDER")
            pick("documentPartyPicker", customer)
            setText("documentReference", "SIP-77")
            addLine("2")
            page.beginLine()
            tryCompare(editor(), "opened", true, 15000)
            backend.signOut()
            tryCompare(editor(), "opened", false, 15000)
            compare(page.mode, "list")
            compare(page.lines.length, 0)
            compare(control("documentPartyPicker").currentValue, "")
            compare(control("documentReference").text, "")
            compare(field("documentQuantity").text, "")
        }
    }
}
