import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The product editor over the real inventory, packaging and catalog
// controllers and a fake server: a new card, the checks of its fields, the
// first-error step and focus, saving (changed, unchanged, refused), the prices
// of the calculator, the description counter, the draft guard, the base unit
// that blocks packagings and the GS1 address.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    ProductEditPage {
        id: page
        width: root.width
        height: root.height
        catalogs: backend.catalogs
        fx: backend.fx
        lookup: backend.lookup
        controller: backend.inventory
        packaging: backend.packaging
        session: backend.session
        opener: backend.opener
    }

    SignalSpy { id: lists; target: page; signalName: "listRequested" }

    TestCase {
        name: "ProductEditPage"
        when: windowShown

        readonly property var cable: ({
            "id": "prd-nym", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²", "barcode": "8691234500019",
            "unit_id": "unit-mt", "category_id": "cat-kablo", "category_name": "Kablo",
            "purchase_price_net": "18.4000", "sale_price_net": "10.0000", "cash_sale_price_net": null,
            "purchase_tax_rate_id": "tax-20", "sale_tax_rate_id": "tax-20", "min_stock": "500.000",
            "brand": "Öznur", "model": "NYM 3x2,5", "description": null, "is_active": true, "price_version": 4
        })

        function part(name) { return findChild(page, name) }
        function patches() { return backend.requestsTo("/api/v1/products/prd-nym") }

        function settle() {
            tryCompare(backend.inventory, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function signIn(role) {
            backend.clearRoutes()
            backend.route("GET", "/api/v1/units", [{ "id": "unit-mt", "code": "MT", "name": "Metre" },
                                                   { "id": "unit-adet", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "tax-20", "name": "KDV %20", "rate_percent": "20.0000", "is_active": true },
                { "id": "tax-10", "name": "KDV %10", "rate_percent": "10.0000", "is_active": true }])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/products/prd-nym/packagings", [])
            backend.routeFunction("PATCH", "/api/v1/products/prd-nym",
                                  request => ({ "json": Object.assign({}, cable, request.json) }))
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", role === undefined ? "MASTER" : role)
            tryCompare(backend.inventory, "ready", true, 15000)
            settle()
        }

        function init() {
            page.width = root.width
            signIn()
            page.loadProduct({})
            backend.clearRequests()
            lists.clear()
        }

        function type(name, text) {
            const field = part(name)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const letter of text)
                keyClick(letter)
        }

        function fillNew() {
            page.skuText = "KBL-NYM-34"
            page.nameText = "NYM kablo 3x4"
            page.unitPick = { "id": "unit-mt", "name": "Metre" }
        }

        function test_newCard() {
            compare(part("editPurchase").text, "0.0000")
            compare(part("editSale").text, "0.0000")
            compare(part("editCashSale").text, "")
            compare(part("editMinimum").text, "0.000")
            compare(part("editActive").checked, true)
            compare(page.dirty, false)
            compare(page.step, 0)
            compare(findChild(page, "pageHeader").title, "Yeni ürün")
            compare(part("productPackagingEditor").productId, "")
        }

        function test_decimalChecks_data() {
            const decimal = "En fazla 4 ondalık basamak kullanın; binlik ayırıcı eklemeyin."
            return [
                { tag: "comma", field: "editSale", key: "sale_price_net", text: "12,5", error: "" },
                { tag: "grouped", field: "editSale", key: "sale_price_net", text: "1.234,50", error: decimal },
                { tag: "negative", field: "editPurchase", key: "purchase_price_net", text: "-5", error: decimal },
                { tag: "point without digits", field: "editCashSale", key: "cash_sale_price_net", text: "5.",
                  error: decimal },
                { tag: "the price maximum", field: "editSale", key: "sale_price_net",
                  text: "99999999999999.9999", error: "" },
                { tag: "fifteen-digit price", field: "editSale", key: "sale_price_net",
                  text: "100000000000000", error: "En fazla 99999999999999.9999 girin." },
                { tag: "fifteen-digit threshold", field: "editMinimum", key: "min_stock",
                  text: "999999999999999", error: "" },
                { tag: "threshold above its maximum", field: "editMinimum", key: "min_stock",
                  text: "1000000000000000", error: "En fazla 999999999999999.999 girin." },
                { tag: "blank cash price", field: "editCashSale", key: "cash_sale_price_net", text: "", error: "" },
                { tag: "blank card price", field: "editSale", key: "sale_price_net", text: "",
                  error: "Bu alanı doldurun." },
            ]
        }
        function test_decimalChecks(data) {
            fillNew()
            type(data.field, data.text)
            compare(page.validate(), data.error === "")
            compare(page.fieldErrors[data.key] === undefined ? "" : page.fieldErrors[data.key], data.error)
            compare(part(data.field + "Error").visible, data.error !== "")
        }

        function test_firstErrorStepAndFocus() {
            page.loadProduct(cable)
            type("editName", "   ")
            type("editMinimum", "12,3456")
            Clicks.press(this, part("saveProductButton"))
            compare(Object.keys(page.fieldErrors).sort(), ["min_stock", "name"])
            compare(page.step, 0)
            tryVerify(() => part("editName").activeFocus)
            compare(part("productEditorCheckBanner").visible, true)
            compare(part("productEditorCheckBanner").text,
                    "İşaretlenen alanları kontrol edin; bilgileriniz korunuyor.")

            type("editName", "NYM kablo")
            compare(page.fieldErrors.name, undefined, "typing clears the field's error")
            Clicks.press(this, part("saveProductButton"))
            compare(Object.keys(page.fieldErrors), ["min_stock"])
            compare(page.step, 2)
            tryVerify(() => part("editMinimum").activeFocus)
            compare(patches().length, 0, "nothing is sent while a check fails")
            compare(part("editMinimum").text, "12,3456", "typed values stay")
        }

        function test_unchangedEditReachesTheResult() {
            page.loadProduct(cable)
            Clicks.press(this, part("saveProductButton"))
            compare(page.step, 4)
            compare(part("productResultCard").visible, true)
            compare(part("productEditorGrid").visible, false)
            compare(backend.requests().length, 0)
            compare(page.dirty, false)
            compare(findChild(page, "pageHeader").title, "Ürün kartı kaydedildi")
        }

        function test_saveSendsTheChangeAndShowsTheResult() {
            page.loadProduct(cable)
            type("editSale", "12,5")
            compare(page.dirty, true)
            Clicks.press(this, part("saveProductButton"))
            tryCompare(page, "step", 4, 15000)
            compare(patches()[0].json, { "sale_price_net": "12.5", "expected_price_version": 4 })
            compare(backend.inventory.notification, "Ürün kaydedildi.")
            const facts = part("productResultCard").visibleFacts.map(fact => fact.value)
            compare(facts.indexOf("12.5") >= 0, true, JSON.stringify(facts))
            compare(facts.indexOf("Metre") >= 0, true)
            Clicks.press(this, part("productEditorBackButton"))
            compare(lists.count, 1)
            Clicks.press(this, part("newProductAfterSaveButton"))
            compare(page.step, 0)
            compare(page.original, {})
        }

        function test_refusedSaveKeepsTheForm() {
            backend.routeError("PATCH", "/api/v1/products/prd-nym", 422, "Stok kodu başka bir üründe kayıtlı.")
            page.loadProduct(cable)
            type("editSku", "KBL-NYM-315")
            type("editBrand", "Hes")
            Clicks.press(this, part("saveProductButton"))
            tryCompare(page, "submitting", false, 15000)
            compare(page.step, 0)
            compare(backend.inventory.notification, "Stok kodu başka bir üründe kayıtlı.")
            compare(backend.inventory.notificationContext, "product-edit")
            compare(part("editSku").text, "KBL-NYM-315")
            compare(part("editBrand").text, "Hes")
            compare(page.dirty, true)
        }

        function test_calculatorPrices() {
            page.loadProduct(cable)
            compare(part("productPricingButton").enabled, true)
            Clicks.press(this, part("productPricingButton"))
            const calculator = findChild(page, "pricingCalculator")
            tryCompare(calculator, "opened", true)
            compare(calculator.purchaseTaxPercent, "20.0000")
            compare(calculator.saleTaxPercent, "20.0000")
            const request = { "catalog_price": "25.0000", "currency": "TRY", "discount_rate": "10" }
            // The same numbers as loaded: only the calculation makes the form dirty.
            calculator.pricesChosen({ "purchase_price_net": "18.4000", "card_price_net": "10.0000",
                                      "cash_price_net": "", "request": request })
            calculator.close()
            compare(page.dirty, true)
            compare(page.formValues().price_calculation, request)

            type("editCashSale", "9")
            compare(page.formValues().price_calculation, undefined, "typing a price drops it")

            calculator.pricesChosen({ "purchase_price_net": "18.4000", "card_price_net": "11.0000",
                                      "cash_price_net": "10.5000", "request": request })
            compare(part("editSale").text, "11.0000")
            compare(part("editCashSale").text, "10.5000")
            page.pickTax(false, { "id": "tax-10", "name": "KDV %10" })
            compare(page.formValues().price_calculation, undefined, "changing a tax drops it")

            page.pickTax(true, {})
            compare(part("productPricingButton").enabled, false)
        }

        function test_descriptionCounter() {
            fillNew()
            page.descriptionText = "a".repeat(2001)
            const counter = part("editDescriptionCounter")
            compare(counter.text, "2001 / 2000 karakter")
            verify(Qt.colorEqual(counter.color, Theme.danger))
            verify(!page.validate())
            compare(page.fieldErrors.description, "En fazla 2000 karakter girin.")
            compare(page.step, 2)
            page.descriptionText = "a".repeat(2000)
            verify(!Qt.colorEqual(counter.color, Theme.danger))
        }

        function test_draftGuard() {
            page.loadProduct(cable)
            let ran = 0
            page.runWithDraftGuard(() => ++ran)
            compare(ran, 1, "a clean form runs the action at once")

            page.nameText = "Taslak"
            page.runWithDraftGuard(() => ++ran)
            const question = findChild(page, "productDiscardDialog")
            tryCompare(question, "opened", true)
            compare(ran, 1)
            Clicks.press(this, findChild(question, "discardConfirmButton"))
            tryCompare(page, "deferredAction", null)
            compare(ran, 2)

            backend.routeFunction("PATCH", "/api/v1/products/prd-nym",
                                  request => ({ "json": cable, "held": true }))
            page.saleText = "11"
            page.save()
            tryCompare(backend.inventory, "saving", true)
            page.runWithDraftGuard(() => ++ran)
            compare(ran, 2, "nothing while saving")
            compare(question.opened, false)
            tryVerify(() => backend.heldCount() === 1, 15000)
            backend.releaseAll()
            tryCompare(page, "step", 4, 15000)
        }

        // A new card whose answer is lost and which the list does not show
        // yet: the form stays as sent, locked; "Kaydet" becomes "Ürünü
        // yeniden ara", and neither it, Return nor Space sends the card
        // again. Sending it again asks first, on "Vazgeç", and goes only
        // after one more look.
        function test_unresolvedNewCardOnlyLooksAgain() {
            const posts = () => backend.requests().filter(request => request.method === "POST")
            const looks = () => backend.requests().filter(
                request => request.method === "GET" && request.target.indexOf("search=KBL-NYM-34") >= 0)
            backend.route("POST", "/api/v1/products", {}, { "hangUp": true })
            fillNew()
            Clicks.press(this, part("saveProductButton"))
            tryCompare(backend.inventory, "productUnresolved", true, 15000)
            tryCompare(backend.inventory, "saving", false)
            compare(posts().length, 1)
            compare(looks().length, 1)
            const save = part("saveProductButton")
            compare(save.text, "Ürünü yeniden ara")
            verify(save.enabled)
            verify(part("productResendButton").visible)
            compare(part("productEditorGrid").enabled, false)
            compare(page.step, 0)
            const said = backend.inventory.notification
            verify(said.indexOf("“KBL-NYM-34” stok kodlu ürün listede henüz görünmüyor") >= 0, said)
            verify(backend.inventory.notificationUncertain)

            save.forceActiveFocus()
            for (const key of [Qt.Key_Return, Qt.Key_Space]) {
                keyClick(key)
                tryCompare(backend.inventory, "saving", false)
                settle()
            }
            compare(posts().length, 1)
            compare(looks().length, 3)
            verify(backend.inventory.productUnresolved)

            Clicks.press(this, part("productResendButton"))
            const question = findChild(page, "productResend")
            tryCompare(question, "opened", true)
            verify(findChild(question.contentItem, "resendQuestionText").text.indexOf("ikinci bir ürün kartı") >= 0)
            tryVerify(() => findChild(question.footer, "productResendCancel").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            compare(posts().length, 1)

            backend.route("POST", "/api/v1/products", Object.assign({}, cable, {
                "id": "prd-new", "sku": "KBL-NYM-34", "name": "NYM kablo 3x4" }), { "status": 201 })
            Clicks.press(this, part("productResendButton"))
            tryCompare(question, "opened", true)
            Clicks.press(this, findChild(question.footer, "productResendConfirm"))
            tryCompare(page, "step", 4, 15000)
            compare(looks().length, 4)
            compare(posts().length, 2)
            compare(posts()[1].json, posts()[0].json)
            compare(page.savedProduct.id, "prd-new")
        }

        function test_changedUnitBlocksPackagings() {
            page.loadProduct(cable)
            const define = part("openPackagingEditor")
            tryCompare(define, "enabled", true)
            page.unitPick = { "id": "unit-adet", "name": "Adet" }
            compare(define.enabled, false)
            compare(part("packagingUnitWarning").visible, true)
        }

        function test_gs1OpensTheFixedAddress() {
            page.loadProduct(cable)
            page.revealField(part("productGs1Button"))
            Clicks.press(this, part("productGs1Button"))
            compare(backend.openedUrls(), [page.gs1Address])
            verify(page.gs1Address.startsWith("https://"))
            verify(page.gs1Address.endsWith("/view/verified/search.php"))
            type("editBarcode", "")
            compare(part("productGs1Button").enabled, false)
        }

        // The product card hands over what it shows of the product: the
        // editor reads the whole record before it offers a save.
        readonly property var shownOnCard: ({
            "id": "prd-nym", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²", "barcode": "8691234500019",
            "sale_price_net": "10.0000", "purchase_price_net": "18.4000", "min_stock": "500.000",
            "brand": "Öznur", "model": "NYM 3x2,5", "description": "Kartta görünen açıklama", "is_active": true
        })

        function test_aPartialRecordIsReadWholeFirst() {
            const other = Object.assign({}, cable, { "id": "prd-nym-x", "price_version": 9 })
            backend.route("GET", "/api/v1/products", { "items": [other, cable], "total": 2 }, { "held": true })
            page.loadProduct(shownOnCard)
            compare(page.recordLoading, true)
            compare(part("productRecordLoading").visible, true)
            compare(part("productEditorGrid").visible, false)
            compare(part("saveProductButton").enabled, false)
            compare(page.dirty, false)
            page.save()
            tryVerify(() => backend.heldCount() === 1, 15000)
            const read = backend.requestsTo("/api/v1/products")
            compare(read.length, 1)
            compare(read[0].query.search, "yarnelit:product:prd-nym")
            compare(read[0].query.is_active, undefined, "an inactive product is read too")
            backend.releaseAll()
            tryCompare(page, "recordLoading", false, 15000)
            compare(part("productRecordLoading").visible, false)
            compare(part("productEditorGrid").visible, true)
            compare(part("saveProductButton").enabled, true)
            compare(page.original.price_version, 4)
            compare(part("editUnit").currentText, "Metre")
            compare(part("editCategory").currentText, "Kablo")
            compare(part("editPurchaseTax").currentText, "KDV %20")
            compare(part("editSaleTax").currentText, "KDV %20")
            compare(part("editDescription").text, "", "the record's description, not the card's")

            type("editName", "NYM kablo 3x2,5")
            Clicks.press(this, part("saveProductButton"))
            tryCompare(page, "step", 4, 15000)
            compare(patches().length, 1)
            compare(patches()[0].json, { "name": "NYM kablo 3x2,5", "expected_price_version": 4 })
        }

        function test_aFailedReadOffersNoSave_data() {
            return [
                { tag: "server error", status: 503, items: null,
                  sentence: "Sunucu şu anda yanıt vermiyor." },
                { tag: "not listed", status: 200, items: [],
                  sentence: "Ürün sunucuda bulunamadı; listeyi yenileyip yeniden deneyin." },
            ]
        }
        function test_aFailedReadOffersNoSave(data) {
            if (data.items === null)
                backend.routeError("GET", "/api/v1/products", data.status, data.sentence)
            else
                backend.route("GET", "/api/v1/products", { "items": data.items, "total": 0 })
            page.loadProduct(shownOnCard)
            tryCompare(page, "recordLoading", false, 15000)
            compare(page.recordError, data.sentence)
            compare(part("productRecordError").visible, true)
            compare(part("productRecordError").text, data.sentence)
            compare(part("productEditorGrid").visible, false)
            compare(part("saveProductButton").enabled, false)
            page.save()
            compare(patches().length, 0)

            backend.route("GET", "/api/v1/products", { "items": [cable], "total": 1 })
            const retry = part("productRecordRetry")
            tryVerify(() => retry.visible && retry.width > 0)
            Clicks.press(this, retry)
            tryCompare(page, "recordError", "", 15000)
            tryCompare(page, "recordLoading", false, 15000)
            compare(part("productRecordFailure").visible, false)
            compare(part("saveProductButton").enabled, true)
            compare(part("editCashSale").text, "")
            compare(page.unitPick.id, "unit-mt")
        }

        // An earlier save's message is not shown over a new edit.
        function test_aNewEditShowsNoEarlierMessage() {
            page.loadProduct(cable)
            type("editSale", "12,5")
            Clicks.press(this, part("saveProductButton"))
            tryCompare(page, "step", 4, 15000)
            compare(backend.inventory.notification, "Ürün kaydedildi.")
            page.loadProduct(cable)
            compare(backend.inventory.notification, "")
        }

        function test_signOutEmptiesTheForm() {
            page.loadProduct(cable)
            page.nameText = "Taslak"
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(page.original, {})
            compare(page.nameText, "")
            compare(page.dirty, false)
        }
    }
}
