import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The quote line dialog over the commerce and catalog controllers and a fake
// server answering the catalog routes: labour and material lines, the keys
// that card and cash pricing add, the quantity check, the line limit, codes
// found while the dialog is open or closed, and an edit whose line changed
// meanwhile.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    QuotesPage {
        id: page
        width: root.width
        height: root.height
        controller: backend.commerce
        inventory: backend.inventory
        session: backend.session
        lookup: backend.lookup
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        canDeliver: backend.session.canWrite
    }

    TestCase {
        name: "QuoteLineEditor"
        when: windowShown

        readonly property var taxes: [
            { "id": "tax-20", "name": "KDV %20", "rate_percent": "20.0000", "is_active": true },
            { "id": "tax-10", "name": "KDV %10", "rate_percent": "10.0000", "is_active": true }]
        readonly property var product: ({ "id": "prd-md080", "name": "Mutfak dolabı modülü 80 cm", "sku": "MD-080",
                                          "sale_price_net": "4500.0000" })
        function prices(changes) {
            return Object.assign({ "product_id": "prd-md080", "price_version": 7, "sale_tax_rate_id": "tax-20",
                                   "card_price_net": "4500.0000", "card_price_gross": "5400.00",
                                   "cash_price_net": "4275.0000", "cash_price_gross": "5130.00",
                                   "purchase_tax_percent": "20", "sale_tax_percent": "20", "catalog_prices": [] },
                                 changes)
        }

        function dialog() {
            return findChild(page, "quoteLineEditorDialog")
        }
        function control(name) {
            const found = findChild(page, name)
            if (found !== null)
                return found
            const frame = dialog()
            return frame === null ? null : findChild(frame.contentItem, name) || findChild(frame.footer, name)
        }
        function typeInto(name, text) {
            const field = control(name)
            verify(field !== null, name)
            field.forceActiveFocus()
            for (const character of text)
                keyClick(character)
        }
        function settle() {
            tryVerify(() => !backend.commerce.busy && !backend.catalogs.busy && backend.repliesAwaited() === 0, 15000)
        }
        function openNewDraft() {
            backend.commerce.newQuote()
            page.editing = true
            tryVerify(() => findChild(page, "openQuoteLineEditor") !== null)
        }
        function beginLine() {
            page.beginLine()
            tryCompare(dialog(), "opened", true)
        }
        function chooseMaterial() {
            control("quoteProduct").choose(product)
            tryCompare(control("quoteLineEditorDialog"), "productPrices", prices({}), 15000)
        }
        function chooseLabour() {
            const type = control("quoteLineType")
            type.currentIndex = 1
            type.activated(1)
        }
        function submit() {
            const button = control("addQuoteLineButton")
            verify(button.enabled, "the line can be submitted")
            button.clicked()
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", taxes)
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/quotes", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/customers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({}))
            backend.route("POST", "/api/v1/products/resolve", product)
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.inventory.taxes, "length", 2, 15000)
            settle()
        }
        function init() {
            openNewDraft()
            if (dialog() !== null)
                dialog().resetLine()
        }
        function cleanup() {
            if (dialog() !== null && dialog().opened)
                dialog().close()
            page.visible = true
            settle()
        }

        function test_labourLine() {
            beginLine()
            chooseLabour()
            compare(control("quoteLineTax").enabled, true)
            typeInto("quoteLineQuantity", "4")
            control("quoteLineDescription").text = "Montaj işçiliği"
            typeInto("quoteLinePrice", "1050")
            compare(control("addQuoteLineButton").enabled, false, "a labour line needs its unit")
            typeInto("quoteLineUnit", "saat")
            const tax = control("quoteLineTax")
            tax.currentIndex = 1
            submit()
            tryCompare(dialog(), "opened", false)
            const line = backend.commerce.lines[0]
            compare(line.line_type, "LABOR")
            compare(line.product_id, null, "an empty product goes as null")
            compare(line.unit_price_net, "1050")
            compare(line.unit, "saat")
            compare(line.tax_rate_id, "tax-20")
            compare(line.price_mode, undefined)
        }

        function test_materialPricing_data() {
            return [
                { tag: "card mode on a TRY quote", mode: 0, typed: "", prices: prices({}), shown: "KDV %20",
                  expected: { "price_mode": "CARD", "expected_price_version": 7, "tax_rate_id": "tax-20",
                              "unit_price_net": null } },
                { tag: "cash mode on a TRY quote", mode: 1, typed: "", prices: prices({}), shown: "KDV %20",
                  expected: { "price_mode": "CASH", "expected_price_version": 7, "tax_rate_id": "tax-20",
                              "unit_price_net": null } },
                { tag: "card mode, a sale tax the tax list lacks", mode: 0, typed: "",
                  prices: prices({ "sale_tax_rate_id": "tax-8", "sale_tax_percent": "8" }), shown: "KDV %8",
                  expected: { "price_mode": "CARD", "expected_price_version": 7, "tax_rate_id": "tax-8",
                              "unit_price_net": null } },
                { tag: "a typed price", mode: 2, typed: "4300", prices: prices({}), shown: "KDV %10",
                  expected: { "price_mode": undefined, "expected_price_version": undefined,
                              "tax_rate_id": "tax-10", "unit_price_net": "4300" } },
                { tag: "no sale tax on the card", mode: 0, typed: "", prices: prices({ "sale_tax_rate_id": null }),
                  shown: "KDV %10",
                  expected: { "price_mode": undefined, "expected_price_version": undefined,
                              "tax_rate_id": "tax-10", "unit_price_net": null } }
            ]
        }
        function test_materialPricing(data) {
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", data.prices)
            beginLine()
            control("quoteProduct").choose(product)
            tryCompare(dialog(), "pricesReady", true, 15000)
            const tax = control("quoteLineTax")
            tax.currentIndex = 2
            const mode = control("quoteLinePriceMode")
            mode.currentIndex = data.mode
            if (data.typed !== "")
                typeInto("quoteLinePrice", data.typed)
            compare(tax.enabled, data.expected.price_mode === undefined)
            // The selector reads the rate the line goes with, locked or not.
            compare(findChild(tax, "formSelectText").text, data.shown)
            typeInto("quoteLineQuantity", "3")
            submit()
            tryCompare(dialog(), "opened", false)
            const line = backend.commerce.lines[0]
            for (const key in data.expected)
                compare(line[key], data.expected[key], key)
            compare(line.description, "Mutfak dolabı modülü 80 cm", "an empty description takes the product's name")
            compare(line.line_type, "PRODUCT")
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({}))
        }

        function test_cashWithoutSaleTax() {
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({ "sale_tax_rate_id": null }))
            beginLine()
            control("quoteProduct").choose(product)
            tryCompare(dialog(), "pricesReady", true, 15000)
            control("quoteLinePriceMode").currentIndex = 1
            typeInto("quoteLineQuantity", "1")
            submit()
            compare(dialog().lineError, "Peşin fiyat için ürün kartında satış vergisi belirleyin.")
            compare(dialog().opened, true)
            compare(backend.commerce.lines.length, 0)
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({}))
        }

        // "Peşin fiyatı" for a product without a cash price: the line
        // cannot be added, and the sentence under the pricing says why,
        // once the product's prices are in.
        function test_cashPriceMissingSaysWhy() {
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices",
                          prices({ "cash_price_net": null, "cash_price_gross": null }))
            beginLine()
            const message = control("quoteLineValidationMessage")
            control("quoteProduct").choose(product)
            tryCompare(dialog(), "pricesReady", true, 15000)
            typeInto("quoteLineQuantity", "2")
            compare(control("addQuoteLineButton").enabled, true)
            control("quoteLinePriceMode").currentIndex = 1
            compare(control("addQuoteLineButton").enabled, false)
            compare(message.visible, true)
            compare(message.text, "Bu ürünün ayrı peşin fiyatı henüz belirlenmedi.")
            control("quoteLinePriceMode").currentIndex = 0
            compare(message.visible, false)
            compare(control("addQuoteLineButton").enabled, true)
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({}))
        }

        // A card waiting for its catalog price, as the picked record or the
        // prices read say: the picker, the pricing and the price facts say
        // "Fiyat bekliyor", no card or cash price is offered, and the line
        // goes only at the price typed, with no price mode.
        function test_pendingCardGoesAtATypedPrice_data() {
            const none = { "card_price_net": null, "card_price_gross": null, "cash_price_net": null,
                           "cash_price_gross": null, "purchase_price_net": null }
            return [
                { tag: "the picked record says so",
                  record: Object.assign({}, product, { "catalog_pending": true, "sale_price_net": "0.0000" }),
                  prices: prices({ "card_price_net": "0.0000", "card_price_gross": "0.00", "cash_price_net": null,
                                   "cash_price_gross": null, "price_version": 0 }) },
                { tag: "the prices say so", record: product,
                  prices: prices(Object.assign({ "catalog_pending": true, "price_version": 0 }, none)) }
            ]
        }
        function test_pendingCardGoesAtATypedPrice(data) {
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", data.prices)
            beginLine()
            control("quoteProduct").choose(data.record)
            tryCompare(dialog(), "pricesReady", true, 15000)
            compare(dialog().pricePending, true)
            verify(control("quoteLineCardPrice").visible)
            verify(control("quoteLineCardPrice").text.startsWith("Kart satış fiyatı: Fiyat bekliyor"))
            compare(control("quoteLinePriceMode").parent.visible, false, "no card or cash price to choose")
            compare(findChild(control("quoteLinePriceFacts"), "priceFactsAmount_card").text, "Fiyat bekliyor")
            if (data.record.catalog_pending === true)
                verify(control("quoteProductOpen").text.endsWith(" · Fiyat bekliyor"),
                       control("quoteProductOpen").text)
            typeInto("quoteLineQuantity", "2")
            compare(control("addQuoteLineButton").enabled, false, "no line without a typed price")
            typeInto("quoteLinePrice", "3950")
            compare(control("quoteLineTax").enabled, true, "a typed price takes the chosen tax")
            submit()
            tryCompare(dialog(), "opened", false)
            const line = backend.commerce.lines[0]
            compare(line.unit_price_net, "3950")
            compare(line.price_mode, undefined)
            compare(line.expected_price_version, undefined)
            compare(line.price_shown, undefined)
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({}))
        }

        // A line taken at the card price while the card was priced, whose
        // card waits for its catalog price by the calculation: the server's
        // refusal is told at that line, the quote is not saved, and a price
        // typed for the line takes the note away.
        function test_cardFoundWaitingAtTheCalculation() {
            const sentence = "MD-080 kartı katalog fiyatını bekliyor; kartın fiyatı yok. Satırın fiyatını yazın."
            backend.route("POST", "/api/v1/quotes/calculate",
                          { "error": { "code": "VALIDATION_ERROR", "message": sentence,
                                       "fields": ["lines.0.unit_price_net"] } }, { "status": 422 })
            beginLine()
            chooseMaterial()
            typeInto("quoteLineQuantity", "2")
            submit()
            tryCompare(dialog(), "opened", false)
            compare(backend.commerce.lines[0].price_mode, "CARD")
            const lines = findChild(page, "quoteLines")
            const calculate = findChild(page, "calculateQuoteButton")
            tryVerify(() => calculate.enabled, 15000)
            calculate.clicked()
            settle()
            const row = findChild(lines, "documentLine0")
            const note = findChild(row, "documentLineNote")
            tryCompare(note, "visible", true, 15000)
            verify(note.text.indexOf(sentence) >= 0, note.text)
            compare(findChild(findChild(row, "documentLineCell1"), "documentLineValue").text, "Fiyat bekliyor")
            compare(backend.requestsTo("/api/v1/quotes").filter(request => request.method === "POST").length, 0)

            page.editLine(0, lines.lines[0])
            tryCompare(dialog(), "opened", true)
            tryCompare(dialog(), "pricesReady", true, 15000)
            control("quoteLinePriceMode").currentIndex = 2
            typeInto("quoteLinePrice", "3950")
            submit()
            tryCompare(dialog(), "opened", false)
            compare(backend.commerce.lines[0].unit_price_net, "3950")
            tryCompare(findChild(findChild(lines, "documentLine0"), "documentLineNote"), "visible", false)
        }

        // The banner above the fields tells only what the values now in them
        // are refused for: a quantity fixed by typing takes its refusal off
        // the banner, while a refusal of another field stays.
        function test_bannerTellsOnlyTheCurrentRefusal_data() {
            return [
                { tag: "the quantity, fixed", quantity: "1,2345", cash: false, fixed: " 2,5 ",
                  refused: "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin.", left: "" },
                { tag: "the cash price, the quantity typed", quantity: "2", cash: true, fixed: "3",
                  refused: "Peşin fiyat için ürün kartında satış vergisi belirleyin.",
                  left: "Peşin fiyat için ürün kartında satış vergisi belirleyin." }
            ]
        }
        function test_bannerTellsOnlyTheCurrentRefusal(data) {
            if (data.cash)
                backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({ "sale_tax_rate_id": null }))
            beginLine()
            control("quoteProduct").choose(product)
            tryCompare(dialog(), "pricesReady", true, 15000)
            if (data.cash)
                control("quoteLinePriceMode").currentIndex = 1
            typeInto("quoteLineQuantity", data.quantity)
            submit()
            compare(dialog().lineError, data.refused)
            compare(dialog().opened, true)
            const field = control("quoteLineQuantity")
            field.selectAll()
            typeInto("quoteLineQuantity", data.fixed)
            compare(field.errorText, "")
            compare(dialog().errorText, data.left)
            const banner = findChild(dialog().contentItem, "entryErrorBanner")
                           || findChild(dialog().header, "entryErrorBanner")
            compare(banner.visible, data.left !== "")
            backend.route("GET", "/api/v1/products/prd-md080/sale-prices", prices({}))
        }

        function test_quantity_data() {
            return [
                { tag: "comma", text: "2,5", error: "" },
                { tag: "point, three decimals", text: "2.125", error: "" },
                { tag: "zero", text: "0", error: "Miktar: Bu değer sıfırdan büyük olmalı." },
                { tag: "four decimals", text: "1,2345",
                  error: "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "thousands separator", text: "1.250,5",
                  error: "Miktar: En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." }
            ]
        }
        function test_quantity(data) {
            beginLine()
            chooseLabour()
            control("quoteLineDescription").text = "Keşif"
            control("quoteLineUnit").text = "iş"
            typeInto("quoteLinePrice", "500")
            typeInto("quoteLineQuantity", data.text)
            compare(dialog().lineFields().quantity, data.text, "handed over as typed")
            submit()
            compare(dialog().lineError, data.error)
            compare(backend.commerce.lines.length, data.error === "" ? 1 : 0)
        }

        function test_lineLimit() {
            for (let i = 0; i < 100; ++i)
                backend.commerce.addLine({ "line_type": "LABOR", "description": "Satır " + (i + 1), "unit": "iş",
                                           "quantity": "1", "unit_price_net": "10", "discount_rate": "0" })
            compare(control("openQuoteLineEditor").enabled, false)
            page.beginLine()
            wait(50)
            verify(dialog() === null || !dialog().opened, "no new line at 100")
            page.editLine(99, backend.commerce.lines[99])
            tryCompare(dialog(), "opened", true)
            compare(dialog().title, "Teklif kalemini düzenle")
            const quantity = control("quoteLineQuantity")
            quantity.text = "2"
            submit()
            tryCompare(dialog(), "opened", false)
            compare(backend.commerce.lines[99].quantity, "2")
        }

        function test_scannedCode() {
            beginLine()
            backend.catalogs.resolveCode("8690000000801")
            tryVerify(() => control("quoteProduct").selection.id === "prd-md080", 15000)
            tryCompare(control("quoteLineQuantity"), "activeFocus", true)
            tryCompare(dialog(), "pricesReady", true, 15000)

            // After the dialog has closed, a code changes nothing.
            dialog().resetLine()
            dialog().close()
            tryCompare(dialog(), "opened", false)
            backend.catalogs.resolveCode("8690000000801")
            settle()
            compare(control("quoteProduct").selection, ({}))
        }

        function test_editedLineRemovedWhileHidden() {
            for (const name of ["Keşif", "Söküm", "Montaj"])
                backend.commerce.addLine({ "line_type": "LABOR", "description": name, "unit": "iş",
                                           "quantity": "1", "unit_price_net": "100", "discount_rate": "0" })
            page.editLine(2, backend.commerce.lines[2])
            tryCompare(dialog(), "opened", true)
            control("quoteLineQuantity").text = "3"
            page.visible = false
            tryCompare(dialog(), "opened", false)
            page.visible = true
            backend.commerce.removeLine(2)
            page.beginLine()
            tryCompare(dialog(), "opened", true)
            compare(dialog().editingLine, 2, "the same edit comes back")
            compare(control("quoteLineQuantity").text, "3")
            submit()
            compare(dialog().lineError,
                    "Satır değişti veya işlem kilitli. Pencereyi kapatıp satırı yeniden açın.")
            compare(backend.commerce.lines.length, 2)
            compare(backend.commerce.lines[1].description, "Söküm")
        }

        // A saved line of one product changed to another: a description that
        // is the old product's own name follows the new product, as an empty
        // one does; one the person typed stays, also when it was typed before
        // a calculation or a save, so that the line's own description reads
        // it. The own name comes from the product's record, read when the
        // line is opened; a product chosen before it came waits for it.
        // Without it the record is read again when another product is
        // chosen, and when that read fails too the dialog says so and the
        // line waits for the person's choice. The line's code and price are
        // the new product's either way.
        function test_descriptionFollowsTheProduct_data() {
            const own = "Banyo dolabı 60 cm beyaz"
            const next = "Mutfak dolabı modülü 80 cm"
            const typed = "Özel ölçü banyo dolabı"
            return [
                { tag: "the product's own name", stored: own, typed: null, field: next, sent: next },
                { tag: "a name typed before", stored: typed, typed: null, field: typed, sent: typed },
                { tag: "typed now", stored: own, typed: "Özel ölçü dolap", field: "Özel ölçü dolap",
                  sent: "Özel ölçü dolap" },
                { tag: "emptied", stored: own, typed: "", field: "", sent: next },
                { tag: "blanks only", stored: own, typed: "  ", field: "", sent: next },
                { tag: "own name read after the choice", stored: own, typed: null, held: true,
                  field: next, sent: next },
                { tag: "typed name, own name read after the choice", stored: typed, typed: null, held: true,
                  field: typed, sent: typed },
                { tag: "own name read again at the choice", stored: own, typed: null, readFailsOnce: true,
                  field: next, sent: next },
                { tag: "own name not read, the new product's name chosen", stored: own, typed: null,
                  readFails: true, choice: "quoteLineNameUseProduct", field: next, sent: next },
                { tag: "own name not read, the description kept", stored: own, typed: null,
                  readFails: true, choice: "quoteLineNameKeep", field: own, sent: own },
                { tag: "own name not read, typed over", stored: own, typed: null, readFails: true,
                  retyped: "Beyaz dolap", field: "Beyaz dolap", sent: "Beyaz dolap" }
            ]
        }
        function test_descriptionFollowsTheProduct(data) {
            const own = { "id": "prd-bd060", "name": "Banyo dolabı 60 cm beyaz", "sku": "BD-060",
                          "sale_price_net": "5800.0000" }
            backend.route("GET", "/api/v1/products/prd-bd060/sale-prices",
                          prices({ "product_id": "prd-bd060", "price_version": 3, "card_price_net": "5800.0000" }))
            if (data.readFails || data.readFailsOnce)
                backend.routeError("GET", "/api/v1/products", 500, "Ürün okunamadı.")
            else
                backend.route("GET", "/api/v1/products", { "items": [own], "total": 1 }, { "held": !!data.held })
            backend.commerce.addLine({ "line_type": "PRODUCT", "product_id": "prd-bd060",
                                       "description": data.stored, "unit": "Adet", "quantity": "1",
                                       "unit_price_net": "5800.0000", "discount_rate": "0", "tax_rate_id": "tax-20" })
            const reads = backend.requestsTo("/api/v1/products").length
            page.editLine(0, Object.assign({}, backend.commerce.lines[0],
                                           { "description_snapshot": data.stored, "sku": "BD-060" }))
            tryCompare(dialog(), "opened", true)
            const picker = control("quoteProduct")
            if (data.held)
                tryVerify(() => backend.heldCount() === 1)
            else if (data.readFails || data.readFailsOnce)
                tryVerify(() => backend.requestsTo("/api/v1/products").length === reads + 1
                                && backend.repliesAwaited() === 0)
            else
                tryCompare(picker, "currentText", own.name, 15000, "the picker names the product by its record")
            if (data.readFailsOnce)
                backend.route("GET", "/api/v1/products", { "items": [own], "total": 1 })
            const description = control("quoteLineDescription")
            compare(description.text, data.stored)
            if (data.typed !== null)
                description.text = data.typed
            chooseMaterial()
            if (data.held) {
                compare(description.text, data.stored, "decided once the old product's name is known")
                verify(!control("addQuoteLineButton").enabled, "the line waits for the old product's name")
                backend.release()
                settle()
            }
            if (data.readFailsOnce) {
                tryVerify(() => backend.requestsTo("/api/v1/products").length === reads + 2,
                          15000, "the old product's record is read again")
                settle()
            }
            if (data.readFails) {
                tryVerify(() => backend.requestsTo("/api/v1/products").length === reads + 2,
                          15000, "the old product's record is read again")
                settle()
                const notice = control("quoteLineNameNotice")
                verify(notice.visible, "the dialog says that the old product's name could not be read")
                compare(notice.title, "Ürünün kendi adı okunamadı")
                compare(description.text, data.stored, "nothing is decided without the name")
                verify(!control("addQuoteLineButton").enabled, "the line waits for the person's choice")
                if (data.choice) {
                    control(data.choice).clicked()
                } else {
                    description.text = data.retyped
                    description.textEdited()
                }
                verify(!notice.visible)
            }
            compare(description.text, data.field)
            compare(dialog().lineFields().description, data.sent)
            const quantity = control("quoteLineQuantity")
            quantity.text = "3"
            submit()
            tryCompare(dialog(), "opened", false)
            const line = backend.commerce.lines[0]
            compare(line.product_id, "prd-md080")
            compare(line.description, data.sent)
            compare(line.unit_price_net, null, "the old product's price does not stay")
            compare(line.unit, null, "nor the old product's unit")
            compare(line.price_mode, "CARD")
            compare(line.expected_price_version, 7)
        }

        // The pricing calculator's 75.0000 TRY card price taken into a line
        // of a new EUR quote at a mistyped rate of 3,7589, then the central
        // bank's 37.5890 taken: the line is converted again from its source
        // and says so with both figures, and "Hesapla" sends that price, not
        // the figure it came from. While the rate cannot be read the line
        // has no price, says why, and nothing is calculated; the line opened
        // again keeps following the rate.
        function test_calculatedPriceFollowsTheRate() {
            backend.route("GET", "/api/v1/fx/rates", {
                "id": "fx-0302", "available": true, "rate_date": "2026-03-02",
                "rates": [{ "currency": "EUR", "buy": "37.5214", "sell": "37.5890" }] })
            backend.fx.loadRates(false)
            tryVerify(() => backend.fx.rates.id === "fx-0302", 15000)
            const currency = control("quoteFxCurrency")
            currency.currentIndex = 2
            currency.activated(2)
            control("quoteFxRate").text = "3,7589"
            beginLine()
            chooseMaterial()
            control("quoteLineQuantity").text = "2"

            Clicks.press(this, control("quoteLinePricingCalculator"))
            const calculator = findChild(page, "quoteLinePricingDialog")
            tryCompare(calculator, "opened", true)
            backend.route("POST", "/api/v1/catalogs/prices/example", {
                "purchase_price_net": "50.00", "purchase_price_gross": "60.00", "card_price_net": "75.0000",
                "card_price_gross": "90.00", "cash_price_net": "67.50", "cash_price_gross": "81.00",
                "gross_margin_percent": "33.33", "request": { "catalog_price": "50" } })
            findChild(calculator.contentItem, "ladderCatalogPrice").text = "50"
            findChild(calculator.contentItem, "ladderMarkup").text = "50"
            Clicks.press(this, findChild(calculator.contentItem, "ladderCalculate"))
            Clicks.press(this, findChild(calculator.footer, "ladderUsePrices"))
            tryCompare(calculator, "visible", false)
            compare(control("quoteLinePrice").text, "19.9526")
            submit()
            tryCompare(dialog(), "opened", false)
            compare(backend.commerce.lines[0].unit_price_net, "19.9526")
            const note = () => findChild(findChild(control("quoteLines"), "documentLine0"), "documentLineNote")
            compare(note().text, "Hesaplanan fiyattan çevrildi: 75.0000 TRY → 19.9526 EUR · 1 EUR = 3.7589 TRY")

            Clicks.press(this, control("quoteFxTakeSell"))
            compare(control("quoteFxRate").text, "37.5890")
            compare(backend.commerce.lines[0].unit_price_net, "1.9953")
            const again = "Belgenin kuru değişti; fiyat yeniden çevrildi: 75.0000 TRY → 1.9953 EUR · "
                          + "1 EUR = 37.5890 TRY (önceki kurla 19.9526 EUR)."
            compare(note().text, again)
            backend.route("POST", "/api/v1/quotes/calculate", {
                "subtotal": "150.02", "discount_total": "0.00", "tax_total": "30.00", "grand_total": "180.02",
                "lines": [{ "line_type": "PRODUCT", "product_id": "prd-md080", "quantity": "2.000",
                            "unit_price_net": "75.0013", "discount_rate": "0", "tax_rate_snapshot": "20",
                            "grand_total": "180.02", "description_snapshot": "Mutfak dolabı modülü 80 cm" }] })
            Clicks.press(this, control("calculateQuoteButton"))
            tryVerify(() => backend.requestsTo("/api/v1/quotes/calculate").length === 1, 15000)
            const sent = backend.requestsTo("/api/v1/quotes/calculate")[0].json
            compare(sent.lines[0].unit_price_net, "1.9953")
            compare(sent.lines[0].price_offer, undefined, "the figure it came from stays with the page")
            compare(sent.fx.rate, "37.5890")
            settle()
            compare(note().text, again, "the calculated line says it too")

            // A rate that cannot be read: the price is out until one can.
            control("quoteFxRate").text = ""
            compare(backend.commerce.lines[0].unit_price_net, null)
            compare(note().text, "Belgenin EUR kuru girilmedi; 75.0000 TRY fiyat EUR olarak alınamaz. Önce "
                    + "belgenin kurunu girin ya da TCMB kurunu alın. Fiyat, geçerli bir kur girildiğinde "
                    + "yeniden çevrilir.")
            compare(control("calculateQuoteButton").enabled, false)
            // The line is the one refused, with that reason and no other.
            compare(control("quoteLines").unpricedLine, 0)
            verify(!findChild(findChild(control("quoteLines"), "documentLine0"), "documentLineUnpriced").visible)
            control("quoteFxRate").text = "40"
            compare(backend.commerce.lines[0].unit_price_net, "1.8750")
            compare(control("calculateQuoteButton").enabled, true)
            compare(control("quoteLines").unpricedLine, -1)

            // Opened again: the price and where it came from stay with it.
            page.editLine(0, {})
            tryCompare(dialog(), "opened", true)
            compare(control("quoteLinePrice").text, "1.8750")
            control("quoteLineQuantity").text = "3"
            tryVerify(() => control("addQuoteLineButton").enabled, 15000)
            submit()
            tryCompare(dialog(), "opened", false)
            compare(backend.commerce.lines[0].price_offer.source_amount, "75.0000")
            control("quoteFxRate").text = "50"
            compare(backend.commerce.lines[0].unit_price_net, "1.5000")
        }

        function test_untouchedCancel() {
            beginLine()
            findChild(dialog().footer, "quoteLineEditorCancel").clicked()
            tryCompare(dialog(), "opened", false)
            compare(findChild(dialog(), "quoteLineEditorDiscard") === null
                    || !findChild(dialog(), "quoteLineEditorDiscard").opened, true)
        }
    }
}
