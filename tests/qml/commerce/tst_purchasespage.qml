import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The purchases page over the real purchase and inventory controllers and a
// fake server: what the calculation and the recording need, the line
// editor's checks, the recorded receipt's account card and buttons, the list
// labels, the draft guard of a purchase started elsewhere and the end of a
// session.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    PurchasesPage {
        id: page
        width: root.width
        height: root.height
        signedIn: backend.session.authenticated
        lookup: backend.lookup
        fx: backend.fx
        controller: backend.purchases
        inventory: backend.inventory
    }

    SignalSpy {
        id: payments
        target: page
        signalName: "paymentRequested"
    }

    TestCase {
        name: "PurchasesPage"
        when: windowShown

        readonly property var calculation: ({
            "subtotal": "15375.00", "discount_total": "0.00", "tax_total": "3075.00", "grand_total": "18450.00",
            "lines": [{ "product_id": "p-boya", "description_snapshot": "Plastik iç cephe boyası 15 L",
                        "quantity": "3", "unit_price_net": "5125.0000", "discount_rate": "0",
                        "tax_rate_snapshot": "20", "grand_total": "18450.00" }],
            "payment_terms": { "mode": "TERM", "due_date": "2025-04-15", "method": "BANK" },
            "calculation_hash": "h-71c2"
        })

        function recordedReceipt(finance, extra) {
            const record = Object.assign({}, calculation, {
                "id": "pr-9", "receipt_no": "ALS-2025-0009", "created_at": "2025-03-12T14:20:00+03:00",
                "supplier_id": "s-ege", "supplier_snapshot": { "name": "Ege Boya Kimya San. A.Ş." },
                "warehouse_id": "w1", "warehouse_code": "MERKEZ", "warehouse_name": "Merkez depo",
                "reference_number": "EGB2025000142", "document_date": "2025-03-12", "note": "",
                "finance": finance
            })
            return Object.assign(record, extra || {})
        }

        function item(name) {
            const found = findChild(page, name)
            verify(found !== null, name)
            return found
        }
        function lineEditor() { return findChild(page, "purchaseLineEditorDialog") }
        function lineField(name) { return findChild(lineEditor().contentItem, name) }
        // Scrolls the editor to `target` when it lies outside the view, then clicks it.
        function press(target) {
            Settle.layOut(target)
            const scroll = item("purchaseEditorScroll")
            const flick = scroll.contentItem
            const top = target.mapToItem(flick.contentItem, 0, 0).y
            if (top < flick.contentY || top + target.height > flick.contentY + scroll.height)
                flick.contentY = Math.max(0, Math.min(top, flick.contentHeight - scroll.height))
            Clicks.press(this, target)
        }
        function settle() {
            tryCompare(backend.purchases, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function signIn() {
            backend.clearRoutes()
            backend.route("GET", "/api/v1/units", [{ "id": "u-adet", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "kdv-20", "name": "KDV %20", "rate_percent": "20", "is_active": true },
                { "id": "kdv-10", "name": "KDV %10", "rate_percent": "10", "is_active": true }])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/suppliers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [
                { "id": "pr-1", "receipt_no": "ALS-2025-0001", "supplier_name": "Ege Boya",
                  "reference_number": "A-1", "grand_total": "100.00",
                  "payment_terms": { "mode": "TERM", "due_date": "2025-04-15" }, "created_at": "2025-03-01T10:00:00+03:00" },
                { "id": "pr-2", "receipt_no": "ALS-2025-0002", "supplier_name": "Marmara Hırdavat",
                  "reference_number": "B-2", "grand_total": "200.00",
                  "payment_terms": { "mode": "CASH", "method": "CARD" }, "created_at": "2025-03-02T10:00:00+03:00" },
                { "id": "pr-3", "receipt_no": "ALS-2025-0003", "supplier_name": "Eski kayıt",
                  "reference_number": "C-3", "grand_total": "300.00",
                  "payment_terms": { "mode": "UNREVIEWED" }, "created_at": "2025-03-03T10:00:00+03:00" }],
                "total": 3 })
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", "MANAGER")
            tryCompare(backend.inventory, "ready", true, 15000)
            tryCompare(backend.inventory, "busy", false, 15000)
            settle()
        }

        // A draft with a supplier, the reference, one line and today's date.
        function fillDraft() {
            page.beginNew()
            tryCompare(page, "editing", true)
            item("purchaseSupplier").selection = { "id": "s-ege", "name": "Ege Boya Kimya San. A.Ş." }
            item("purchaseReference").text = "EGB2025000142"
            backend.purchases.addLine({ "product_id": "p-boya", "description": "Plastik boya", "quantity": "3",
                                        "unit_price_net": "", "discount_rate": "0", "tax_rate_id": "kdv-20" })
        }

        function calculate() {
            backend.route("POST", "/api/v1/purchase-receipts/calculate", calculation)
            press(item("calculatePurchaseButton"))
            settle()
            tryCompare(item("purchaseTotals"), "visible", true)
        }

        function openRecorded(record) {
            backend.route("GET", "/api/v1/purchase-receipts/pr-9", record)
            backend.purchases.openReceipt("pr-9")
            settle()
            tryCompare(page, "recorded", true)
        }

        function init() {
            signIn()
        }

        function cleanup() {
            if (lineEditor())
                lineEditor().close()
        }

        function test_calculationNeeds_data() {
            return [
                { tag: "complete", change: () => {}, enabled: true },
                { tag: "no date", change: () => { item("purchaseDocumentDate").text = "" }, enabled: true },
                { tag: "no reference", change: () => { item("purchaseReference").text = "  " }, enabled: false },
                { tag: "no supplier", change: () => { item("purchaseSupplier").selection = ({}) }, enabled: false },
                { tag: "no warehouse", change: () => { item("purchaseWarehouse").selection = ({}) }, enabled: false },
                { tag: "no lines", change: () => backend.purchases.removeLine(0), enabled: false },
                { tag: "term without due date", change: () => { item("purchaseTermsMode").currentIndex = 1 },
                  enabled: false }
            ]
        }
        function test_calculationNeeds(data) {
            fillDraft()
            // The working warehouse is there from the start.
            compare(item("purchaseWarehouse").currentValue, "w1")
            compare(item("purchaseDocumentDate").text, Qt.formatDate(new Date(), "yyyy-MM-dd"))
            data.change()
            compare(item("calculatePurchaseButton").enabled, data.enabled)
        }

        function test_calculationAndItsDrop() {
            fillDraft()
            compare(item("receivePurchaseButton").enabled, false)
            calculate()
            const sent = backend.lastRequest().json
            compare(sent.supplier_id, "s-ege")
            compare(sent.warehouse_id, "w1")
            compare(sent.reference_number, "EGB2025000142")
            compare(sent.note, null)
            compare(sent.lines.length, 1)
            compare(item("receivePurchaseButton").enabled, true)
            compare(item("receivePurchaseButton").text, "Teslimi kaydet")
            // Another reference: the calculation is gone.
            const reference = item("purchaseReference")
            reference.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_X)
            tryCompare(item("purchaseTotals"), "visible", false)
            compare(item("receivePurchaseButton").enabled, false)
        }

        // The draft's lines are on screen before and after the server's
        // calculation, and when an edit drops it.
        function test_draftLinesAreShown() {
            fillDraft()
            const lines = item("purchaseLines")
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            verify(findChild(lines, "documentLine0") !== null)
            compare(findChild(lines, "documentLinesEmpty").visible, false)
            calculate()
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            const reference = item("purchaseReference")
            reference.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_X)
            tryCompare(item("purchaseTotals"), "visible", false)
            compare(findChild(lines, "documentLinesHeader").text, "BELGE SATIRLARI / 1")
            verify(findChild(lines, "documentLine0") !== null)
        }

        function test_confirmationAndHeldWrite() {
            fillDraft()
            calculate()
            press(item("receivePurchaseButton"))
            const dialog = item("purchaseConfirmDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.heading, "Ege Boya Kimya San. A.Ş.")
            compare(dialog.amount, "18450.00")
            compare(dialog.facts.map(fact => fact.label + "=" + fact.value),
                    ["Tedarikçi belgesi=EGB2025000142", "Giriş deposu=Merkez depo", "Belge satırı=1"])
            backend.route("POST", "/api/v1/purchase-receipts",
                          recordedReceipt({ "account_id": "acc-1", "status": "OPEN" }), { "held": true })
            Clicks.at(this, findChild(dialog.footer, "purchaseConfirmButton"))
            tryCompare(backend.purchases, "pending", true)
            tryVerify(() => backend.heldCount() === 1, 15000)
            compare(item("receivePurchaseButton").text, "Aynı alışı yeniden dene")
            compare(item("receivePurchaseButton").enabled, false)
            // The outcome stays open: the list and a new draft are refused.
            compare(item("newPurchaseButton").enabled, false)
            page.beginNew()
            compare(backend.purchases.lines.length, 1)
            backend.releaseAll()
            settle()
            tryCompare(page, "recorded", true)
        }

        function test_lineChecks_data() {
            return [
                { tag: "discount 100", quantity: "1", discount: "100", price: "", error: "" },
                { tag: "discount above 100", quantity: "1", discount: "100.0001", price: "",
                  error: "İskonto: En fazla 100 girin." },
                { tag: "quantity zero", quantity: "0", discount: "0", price: "",
                  error: "Miktar: Bu değer sıfırdan büyük olmalı." },
                { tag: "four decimals of quantity", quantity: "1,2345", discount: "0", price: "",
                  error: "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "price scale", quantity: "2,5", discount: "0", price: "1.23456",
                  error: "Birim fiyat: En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin." }
            ]
        }
        function test_lineChecks(data) {
            page.beginFromStock({ "id": "p-boya", "name": "Plastik boya 15 L", "brand": "Marshall", "model": "Maxima" })
            tryCompare(page, "editing", true)
            page.beginLine()
            tryCompare(lineEditor(), "opened", true)
            compare(lineField("purchaseProductBrand").text, "Marshall · Maxima")
            lineField("purchaseQuantity").text = data.quantity
            lineField("purchaseDiscount").text = data.discount
            lineField("purchasePrice").text = data.price
            Clicks.at(this, findChild(lineEditor().footer, "addPurchaseLineButton"))
            compare(page.lineError, data.error)
            compare(backend.purchases.lines.length, data.error === "" ? 1 : 0)
            compare(lineEditor().opened, data.error !== "")
        }

        // The line editor names what is chosen so far, and nothing for a
        // part not chosen yet; Enter in its quantity adds the line.
        function test_lineEditorContext_data() {
            return [
                { tag: "nothing chosen", supplier: null, reference: "", context: "" },
                { tag: "reference only", supplier: null, reference: "EGB-1", context: "EGB-1" },
                { tag: "supplier only", supplier: "Ege Boya", reference: "  ", context: "Ege Boya" },
                { tag: "both", supplier: "Ege Boya", reference: "EGB-1", context: "Ege Boya · EGB-1" },
            ]
        }
        function test_lineEditorContext(data) {
            page.beginNew()
            tryCompare(page, "editing", true)
            if (data.supplier)
                item("purchaseSupplier").selection = { "id": "s-ege", "name": data.supplier }
            item("purchaseReference").text = data.reference
            page.beginLine()
            tryCompare(lineEditor(), "opened", true)
            const line = lineField("entryContextLine")
            compare(line.text, data.context)
            compare(line.visible, data.context !== "")

            lineField("purchaseProduct").selection = { "id": "p-boya", "name": "Plastik boya 15 L" }
            const quantity = lineField("purchaseQuantity")
            quantity.forceActiveFocus()
            quantity.text = "2"
            keyClick(Qt.Key_Return)
            tryCompare(lineEditor(), "opened", false)
            compare(backend.purchases.lines.length, 1)
        }

        // A card waiting for its catalog price has no purchase price: the
        // editor says "Fiyat bekliyor", offers no card price and takes the
        // line only at the price typed.
        function test_pendingCardGoesAtATypedPrice() {
            page.beginFromStock({ "id": "p-led", "name": "Downlight 12W", "purchase_price_net": "0.0000",
                                  "catalog_pending": true })
            tryCompare(page, "editing", true)
            page.beginLine()
            tryCompare(lineEditor(), "opened", true)
            const cardPrice = lineField("purchaseCardPrice")
            verify(cardPrice.visible)
            verify(cardPrice.text.startsWith("Kart alış fiyatı: Fiyat bekliyor"), cardPrice.text)
            compare(lineField("purchasePrice").placeholderText, "Net alış birim fiyatı (TRY) *")
            lineField("purchaseQuantity").text = "2"
            compare(lineEditor().valid, false, "no line without a typed price")
            lineField("purchasePrice").text = "12,5"
            compare(lineEditor().valid, true)
            Clicks.at(this, findChild(lineEditor().footer, "addPurchaseLineButton"))
            tryCompare(lineEditor(), "opened", false)
            const line = backend.purchases.lines[0]
            compare(line.unit_price_net, "12.5")
            compare(line.price_shown, undefined)
        }

        // A line left to the card's purchase price while the card was
        // priced, whose card waits for its catalog price by the calculation:
        // the refusal is told at that line, and nothing is recorded.
        function test_cardFoundWaitingAtTheCalculation() {
            const sentence = "BY-15 kartı katalog fiyatını bekliyor; kartın fiyatı yok. Satırın fiyatını yazın."
            fillDraft()
            backend.route("POST", "/api/v1/purchase-receipts/calculate",
                          { "error": { "code": "VALIDATION_ERROR", "message": sentence,
                                       "fields": ["lines.0.unit_price_net"] } }, { "status": 422 })
            press(item("calculatePurchaseButton"))
            settle()
            const row = findChild(item("purchaseLines"), "documentLine0")
            const note = findChild(row, "documentLineNote")
            tryCompare(note, "visible", true, 15000)
            verify(note.text.indexOf(sentence) >= 0, note.text)
            compare(findChild(findChild(row, "documentLineCell1"), "documentLineValue").text, "Fiyat bekliyor")
            compare(backend.requestsTo("/api/v1/purchase-receipts").filter(request => request.method === "POST").length, 0)
        }

        // The editor's banner tells only what the values now in the fields
        // are refused for: the field fixed by typing takes its refusal off,
        // another field's stays.
        function test_bannerTellsOnlyTheCurrentRefusal_data() {
            return [
                { tag: "the quantity, fixed", quantity: "1,2345", discount: "0", typed: "purchaseQuantity",
                  text: " 2,5 ", left: "" },
                { tag: "the discount, fixed", quantity: "1", discount: "100,5", typed: "purchaseDiscount",
                  text: "10", left: "" },
                { tag: "the quantity refused, the discount typed", quantity: "0", discount: "0",
                  typed: "purchaseDiscount", text: "5", left: "Miktar: Bu değer sıfırdan büyük olmalı." }
            ]
        }
        function test_bannerTellsOnlyTheCurrentRefusal(data) {
            page.beginFromStock({ "id": "p-boya", "name": "Plastik boya 15 L" })
            tryCompare(page, "editing", true)
            page.beginLine()
            tryCompare(lineEditor(), "opened", true)
            lineField("purchaseQuantity").text = data.quantity
            lineField("purchaseDiscount").text = data.discount
            Clicks.at(this, findChild(lineEditor().footer, "addPurchaseLineButton"))
            verify(page.lineError !== "")
            const field = lineField(data.typed)
            field.forceActiveFocus()
            field.selectAll()
            for (const character of data.text)
                keyClick(character)
            compare(field.errorText, "")
            compare(page.lineError, data.left)
            // A refusal that stands is told under its own field.
            compare(lineEditor().errorText, "")
        }

        function test_foreignCurrencyLineNeedsAPrice() {
            page.beginFromStock({ "id": "p-boya", "name": "Plastik boya 15 L" })
            tryCompare(page, "editing", true)
            const currency = item("purchaseFxCurrency")
            currency.currentIndex = 1 // USD
            compare(item("purchaseHeading").text, "ALIŞ TESLİMİ / USD", "the heading names the draft's currency")
            page.beginLine()
            tryCompare(lineEditor(), "opened", true)
            lineField("purchaseQuantity").text = "2"
            compare(lineEditor().valid, false)
            compare(lineField("purchasePrice").placeholderText, "Net alış birim fiyatı (USD) *")
            lineField("purchasePrice").text = "12,5"
            compare(lineEditor().valid, true)
            currency.currentIndex = 0
            compare(item("purchaseHeading").text, "ALIŞ TESLİMİ / TRY")
            lineField("purchasePrice").text = ""
            compare(lineEditor().valid, true)
        }

        function test_editingALineKeepsItsPlace() {
            fillDraft()
            page.editLine(0, { "description_snapshot": "Plastik iç cephe boyası 15 L", "sku": "BY-15" })
            tryCompare(lineEditor(), "opened", true)
            compare(lineEditor().title, "Alış kalemini düzenle")
            compare(lineField("purchaseProduct").currentText, "Plastik iç cephe boyası 15 L")
            compare(lineField("purchaseTax").currentText, "KDV %20")
            compare(lineEditor().dirty, false)
            lineField("purchaseQuantity").text = "4"
            verify(lineEditor().dirty)
            Clicks.at(this, findChild(lineEditor().footer, "addPurchaseLineButton"))
            tryCompare(lineEditor(), "opened", false)
            compare(backend.purchases.lines.length, 1)
            compare(backend.purchases.lines[0].quantity, "4")
            compare(backend.purchases.lines[0].unit_price_net, null)

            page.editLine(0, { "description_snapshot": "Plastik iç cephe boyası 15 L" })
            tryCompare(lineEditor(), "opened", true)
            lineField("purchaseQuantity").text = "5"
            // Meanwhile the stored line changed: the edit is refused, the dialog stays.
            backend.purchases.replaceLine(0, backend.purchases.lines[0],
                                          Object.assign({}, backend.purchases.lines[0], { "quantity": "9" }))
            Clicks.at(this, findChild(lineEditor().footer, "addPurchaseLineButton"))
            compare(page.lineError, "Satır değişti veya işlem kilitli. Pencereyi kapatıp satırı yeniden açın.")
            compare(backend.purchases.lines[0].quantity, "9")
        }

        // The line names the product it is of: a line changed to another
        // product carries that product's name, whatever the old line said.
        function test_changedProductNamesTheLine() {
            fillDraft()
            page.editLine(0, { "description_snapshot": "Plastik iç cephe boyası 15 L", "sku": "BY-15" })
            tryCompare(lineEditor(), "opened", true)
            lineField("purchaseProduct").choose({ "id": "p-astar", "name": "Su bazlı astar 10 L", "sku": "AS-10" })
            compare(lineEditor().lineValues().description, "Su bazlı astar 10 L")
            Clicks.at(this, findChild(lineEditor().footer, "addPurchaseLineButton"))
            tryCompare(lineEditor(), "opened", false)
            compare(backend.purchases.lines[0].product_id, "p-astar")
            compare(backend.purchases.lines[0].description, "Su bazlı astar 10 L")
        }

        function test_listLabels() {
            page.editing = false
            const rows = item("purchaseTable").rows
            compare(rows.map(row => row.payment_label), ["Vadeli · 15.04.2025", "Peşin · Kredi kartı", "İncelenecek"])
        }

        function test_accountCard_data() {
            return [
                { tag: "open", finance: { "account_id": "acc-1", "status": "OPEN", "remaining": "18450.00",
                                          "paid": "0.00", "due_date": "2025-04-15", "charge_id": "ch-1" },
                  buttons: true, payable: true, amount: "18450.00", badge: "ÖDENECEK BORÇ" },
                { tag: "paid", finance: { "account_id": "acc-1", "status": "PAID", "remaining": "0.00" },
                  buttons: true, payable: false, amount: "0.00", badge: "ÖDENDİ" },
                { tag: "null remaining", finance: { "account_id": "acc-1", "status": "UNREVIEWED", "remaining": null },
                  buttons: true, payable: false, amount: "", badge: "İNCELEME BEKLİYOR" },
                // What the answer did not give, or gave as no amount, is
                // missing, never nothing left; a day that does not exist is
                // no due date.
                { tag: "absent remaining", finance: { "account_id": "acc-1", "status": "SOMETHING" },
                  buttons: true, payable: false, amount: "—", badge: "CARİ DURUM" },
                { tag: "no account", finance: { "status": "NO_AMOUNT", "remaining": "" },
                  buttons: false, payable: false, amount: "—", badge: "TUTARSIZ BELGE" },
                { tag: "open, its remaining not given",
                  finance: { "account_id": "acc-1", "status": "OPEN", "paid": "0.00", "charge_id": "ch-1",
                             "due_date": "2025-04-15" },
                  buttons: true, payable: true, amount: "—", badge: "ÖDENECEK BORÇ" },
                { tag: "open, its remaining below zero",
                  finance: { "account_id": "acc-1", "status": "OPEN", "remaining": "-14880.00", "paid": "0.00",
                             "charge_id": "ch-1", "due_date": "2025-02-30" },
                  buttons: true, payable: true, amount: "—", badge: "ÖDENECEK BORÇ", due: "—" }
            ]
        }
        function test_accountCard(data) {
            openRecorded(recordedReceipt(data.finance))
            const card = item("purchaseFinanceSummary")
            compare(card.visible, true)
            compare(card.badge, data.badge)
            compare(card.amount, data.amount)
            if (data.due !== undefined) {
                const facts = card.facts.filter(fact => fact.label === "Vade")
                compare(DateFormat.factValue(facts[0]), data.due)
            }
            compare(item("purchaseAccountRow").visible, data.buttons)
            compare(item("purchasePayButton").enabled, data.payable)
            compare(item("purchaseTotals").badge, "KAYITLI BELGE")
            compare(page.taskTitle, "Satın alma belgesi")
            if (!data.payable)
                return
            payments.clear()
            press(item("purchasePayButton"))
            compare(payments.count, 1)
            const context = payments.signalArguments[0][0]
            compare(context.charge_id, "ch-1")
            compare(context.name, "Ege Boya Kimya San. A.Ş.")
        }

        function test_olderReceiptWithoutDocumentDate() {
            const record = recordedReceipt({ "account_id": "acc-1", "status": "OPEN", "remaining": "1.00" })
            delete record.document_date
            openRecorded(record)
            const facts = item("purchaseFinanceSummary").facts
            compare(facts[0].value, "Eski belgede belirtilmemiş")
        }

        function test_purchaseFromStockAsksOverADirtyDraft() {
            fillDraft()
            verify(page.dirty)
            let readyCalls = 0
            page.beginFromStock({ "id": "p-vida", "name": "Vida 4x40" }, () => ++readyCalls)
            const discard = item("purchaseDiscardDialog")
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardBackButton"))
            tryCompare(discard, "visible", false)
            compare(readyCalls, 0)
            compare(backend.purchases.lines.length, 1)

            page.beginFromStock({ "id": "p-vida", "name": "Vida 4x40" }, () => ++readyCalls)
            tryCompare(discard, "opened", true)
            Clicks.at(this, findChild(discard.footer, "discardConfirmButton"))
            tryVerify(() => readyCalls === 1)
            compare(backend.purchases.lines.length, 0)
            verify(!page.dirty)
            page.beginLine()
            tryCompare(lineEditor(), "opened", true)
            compare(lineField("purchaseProduct").currentValue, "p-vida")
            compare(lineEditor().dirty, false)
        }

        function test_signOutWithTheConfirmationOpen() {
            fillDraft()
            calculate()
            press(item("receivePurchaseButton"))
            const dialog = item("purchaseConfirmDialog")
            tryCompare(dialog, "opened", true)
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(dialog, "visible", false)
            compare(page.editing, false)
            compare(item("purchaseTable").rows.length, 0)
            compare(item("purchaseReference").text, "")
            compare(item("purchaseSupplier").currentValue, "")
        }
    }
}
