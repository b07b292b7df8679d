import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The material and labour entries of a work order over the real field
// controller and a fake server: what each entry action sends, the checks that
// stop a bad entry, the vehicle's warehouse, the tax choice, a return started
// from the material left on a vehicle, the record facts with their reversal,
// the review and the reload after a save.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    FieldFixture {
        id: fixture
        backend: backend
    }

    WorkOrdersPage {
        id: ordersPage
        anchors.fill: parent
        visible: false
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "WorkOrderEntries"
        when: windowShown

        readonly property string orderId: "5d1f7a20-3c4b-4e8a-9f61-2a7b8c9d0e11"
        readonly property string orderPath: "/api/v1/field/work-orders/" + orderId
        readonly property var order: ({
            "id": orderId, "work_no": "SAH-2025-0040", "title": "Beşiktaş klima montajı", "status": "IN_PROGRESS",
            "revision": 7, "customer_name": "Akaretler Ofis", "visits": { "total": 1, "PLANNED": 0, "IN_PROGRESS": 0 }, "unreturned_groups": 1,
            "billable_lines": 2
        })
        property var opened: order

        readonly property var vanWithStore: ({
            "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e11", "plate": "34 KLM 482",
            "name": "34 KLM 482 · Ford Transit", "warehouse_id": "wh-van-1", "revision": 2
        })
        readonly property var vanWithoutStore: ({
            "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e12", "plate": "34 TRC 905",
            "name": "34 TRC 905 · Fiat Doblo", "warehouse_id": null, "revision": 3
        })
        readonly property var pipe: ({
            "id": "prd-pipe", "name": "Bakır boru 1/4", "unit_id": "unit-mt", "sale_price_net": "85.5000",
            "sale_tax_rate_id": "tax-20"
        })
        readonly property var mainStore: ({ "id": "wh-main", "name": "Merkez depo" })
        readonly property var visit: ({ "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c21", "name": "14.03.2025 · Ekip A" })

        readonly property var entries: [
            { "id": "fe-1", "action": "LOAD", "label": "Bakır boru 1/4", "plate": "34 KLM 482", "quantity": "12.000",
              "unit": "mt", "total": "0.00", "billable": false, "snapshot": { "reason": "Montaj için yüklendi." },
              "reversed": false, "reversal_of_id": null },
            { "id": "fe-2", "action": "USE", "label": "Bakır boru 1/4", "plate": "34 KLM 482", "quantity": "4.000",
              "unit": "mt", "total": "342.00", "billable": true, "snapshot": { "reason": "Yanlış ölçü." },
              "reversed": true, "reversal_of_id": null },
            { "id": "fe-3", "action": "REVERSE", "label": "Bakır boru 1/4", "plate": "34 KLM 482",
              "quantity": "-4.000", "unit": "mt", "total": "-342.00", "billable": true,
              "snapshot": { "reason": "Ölçü düzeltildi." }, "reversed": false, "reversal_of_id": "fe-2" }
        ]
        readonly property var events: [
            { "id": "ev-1", "action": "STATUS", "created_at": "2025-03-12T11:00:00+03:00",
              "details": { "to": "IN_PROGRESS" } }
        ]
        // 25 product groups on the vans: two pages of allocations.
        readonly property var allocations: {
            const list = []
            for (let i = 1; i <= 25; ++i)
                list.push({ "id": "al-" + i, "vehicle_id": vanWithStore.id, "plate": vanWithStore.plate,
                            "warehouse_id": vanWithStore.warehouse_id, "product_id": "prd-" + i,
                            "product_name": "Ürün " + i, "unit_id": "unit-ad", "quantity": i + ".500" })
            return list
        }
        readonly property var previewAnswer: ({
            "quantity": "1.000", "billable": true, "expected_hash": "hash-41",
            "snapshot": { "line": { "grand_total": "102.60" }, "allocated_before": "3.000",
                          "allocated_after": "2.000", "reason": "Dış ünite bağlantısı" }
        })

        function part(name) { return findChild(ordersPage, name) }
        function dialog() { return part("workEntryDialog") }
        function field(name) { return findChild(dialog().contentItem, name) }
        function submit() { return findChild(dialog().footer, "workEntryPreview") }
        function formField(key) { return findChild(dialog().form, "workEntry_" + key) }
        function previews() { return backend.requestsTo(orderPath + "/entries/preview") }
        function lastPreview() { const sent = previews(); return JSON.parse(sent[sent.length - 1].body) }
        function sorted(map) {
            const copy = {}
            for (const key of Object.keys(map).sort())
                copy[key] = map[key]
            return JSON.stringify(copy)
        }
        function page(items, request) {
            const number = Number(request.query.page_number || 1)
            return { "json": { "items": items.slice((number - 1) * 20, number * 20), "total": items.length,
                               "page": number } }
        }

        function openOrder(changes) {
            opened = Object.assign({}, order, changes || {})
            ordersPage.openWork({ "id": orderId })
            tryVerify(() => ordersPage.detailMode, 15000)
            fixture.settle(this)
        }
        function showSection(index) {
            ordersPage.chooseTab(index)
            fixture.settle(this)
        }
        function begin(action, record) {
            ordersPage.beginEntry(action, record || ({}))
            tryVerify(() => dialog() !== null && dialog().opened, 15000)
        }
        function pick(name, record) {
            field(name).choose(record)
        }
        // Starts an entry of `action` with everything it needs picked and typed.
        function prepared(action) {
            begin(action)
            if (action !== "LABOR") {
                pick("workEntryVehicle", vanWithStore)
                pick("workEntryProduct", pipe)
            }
            if (action === "LOAD" || action === "RETURN")
                pick("workEntryWarehouse", mainStore)
            if (action === "LABOR") {
                formField("description").text = "Split klima montaj işçiliği"
                findChild(dialog().contentItem, "workEntryPricingPrice").text = "450,5"
            }
            formField("reason").text = "Dış ünite bağlantısı"
        }
        function preview() {
            verify(submit().enabled, "the entry is complete")
            Clicks.press(this, submit())
            fixture.settle(this)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "tax-20", "name": "KDV %20", "rate_percent": "20", "is_active": true },
                { "id": "tax-10", "name": "KDV %10", "rate_percent": "10", "is_active": true }
            ])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [], "total": 0 })
        }

        function init() {
            opened = order
            fixture.signIn(this)
            tryVerify(() => backend.inventory.taxes.length === 2, 15000)
            backend.routeFunction("GET", orderPath, request => ({ "json": opened }))
            backend.routeFunction("GET", orderPath + "/entries", request => page(
                request.query.category === "LABOR" ? [] : entries, request))
            backend.routeFunction("GET", orderPath + "/events", request => page(events, request))
            backend.routeFunction("GET", orderPath + "/allocations", request => page(allocations, request))
            backend.routeFunction("POST", orderPath + "/entries/preview", request => ({
                "json": Object.assign({}, previewAnswer, { "billable": JSON.parse(request.body).billable === true,
                    "snapshot": ["LOAD", "RETURN"].indexOf(JSON.parse(request.body).action) >= 0
                                ? { "reason": "Araç stoğu" } : previewAnswer.snapshot }) }))
            backend.routeFunction("POST", orderPath + "/entries", request => ({ "json": {
                "entry": { "id": "fe-9", "action": "USE" },
                "work_order": Object.assign({}, opened, { "revision": 8, "billable_lines": 3 }) } }))
            backend.routeFunction("POST", "/api/v1/field/vehicles/" + vanWithoutStore.id + "/warehouse", request => ({
                "json": { "id": vanWithoutStore.id, "plate": "34 TRC 905", "name": "Fiat Doblo",
                          "warehouse_id": "wh-van-2", "revision": 4 } }))
            ordersPage.visible = true
            fixture.settle(this)
            openOrder()
            backend.clearRequests()
        }
        function cleanup() {
            backend.releaseAll()
            fixture.settle(this)
            ordersPage.visible = false
            backend.signOut()
            tryCompare(ordersPage, "detailMode", false)
        }

        function test_entryBody_data() {
            const common = { "expected_revision": 7, "reason": "Dış ünite bağlantısı", "dispatch_id": null,
                             "quantity": "1.000" }
            const material = { "vehicle_id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e11", "product_id": "prd-pipe",
                               "expected_unit_id": "unit-mt" }
            const priced = { "discount_rate": "0", "billable": true }
            return [
                { tag: "load", action: "LOAD",
                  body: Object.assign({ "action": "LOAD", "warehouse_id": "wh-main" }, common, material) },
                { tag: "use at the card price", action: "USE",
                  body: Object.assign({ "action": "USE", "warehouse_id": null, "unit_price_net": null,
                                        "tax_rate_id": "tax-20" }, common, material, priced) },
                { tag: "use at a typed price", action: "USE", price: "12,5",
                  body: Object.assign({ "action": "USE", "warehouse_id": null, "unit_price_net": "12.5",
                                        "tax_rate_id": "tax-20" }, common, material, priced) },
                { tag: "return", action: "RETURN", quantity: "2,5", visit: true,
                  body: Object.assign({ "action": "RETURN", "warehouse_id": "wh-main" }, common, material,
                                      { "quantity": "2.5", "dispatch_id": visit.id }) },
                { tag: "labour", action: "LABOR", discount: 2,
                  body: Object.assign({ "action": "LABOR", "description": "Split klima montaj işçiliği",
                                        "unit": "gün", "unit_price_net": "450.5", "tax_rate_id": null },
                                      common, priced, { "discount_rate": "10" }) }
            ]
        }
        function test_entryBody(data) {
            prepared(data.action)
            if (data.price) {
                const mode = field("workEntryPricingPriceMode")
                mode.currentIndex = 1
                mode.activated(1)
                field("workEntryPricingPrice").text = data.price
            }
            if (data.quantity)
                formField("quantity").text = data.quantity
            if (data.visit)
                pick("workEntryVisit", visit)
            if (data.discount) {
                field("workEntryPricingDiscountPreset").currentIndex = data.discount
                field("workEntryPricingDiscountPreset").activated(data.discount)
                formField("unit").currentIndex = 1
            }
            compare(sorted(ordersPage.entryValues()), sorted(data.body))
            preview()
            compare(previews().length, 1)
            compare(sorted(lastPreview()), sorted(data.body), "the body on the wire")
        }

        function test_reversalFromTheFacts() {
            showSection(2)
            ordersPage.showRecord(entries[0])
            tryVerify(() => part("workRecordFacts").opened, 15000)
            const facts = part("workRecordFacts")
            compare(facts.heading, "Araca yükle")
            compare(facts.facts.find(fact => fact.label === "Miktar").value, "12.000 mt")
            compare(facts.facts.find(fact => fact.label === "Ters kayıt").value, "Yok")
            Clicks.press(this, findChild(facts.footer, "workReverse"))
            tryVerify(() => dialog() !== null && dialog().opened, 15000)
            verify(!facts.opened)
            compare(dialog().title, "Ters kayıt")
            compare(field("workEntrySource").text, "Kaynak: Bakır boru 1/4")
            verify(!field("workEntryVisit").visible)
            verify(!field("workEntryPricingPrice").visible)
            formField("reason").text = "Yanlış araca yüklendi"
            preview()
            compare(sorted(lastPreview()), sorted({
                "expected_revision": 7, "action": "REVERSE", "reason": "Yanlış araca yüklendi", "dispatch_id": null,
                "quantity": "1", "reversal_of_id": "fe-1" }))
        }

        function test_inputChecks_data() {
            return [
                { tag: "comma decimal", quantity: "2,5", reason: "Dış ünite bağlantısı", sent: true },
                { tag: "four decimals", quantity: "1,2345", reason: "Dış ünite bağlantısı", key: "quantity",
                  message: "En fazla 3 ondalık basamak kullanın; binlik ayırıcı eklemeyin." },
                { tag: "zero", quantity: "0", reason: "Dış ünite bağlantısı", key: "quantity",
                  message: "Bu değer sıfırdan büyük olmalı." },
                { tag: "above the maximum", quantity: "1000000000000000", reason: "Dış ünite bağlantısı",
                  key: "quantity", message: "En fazla 999999999999999.999 girin." },
                { tag: "four-letter reason", quantity: "1", reason: "Boru", key: "reason",
                  message: "En az 5 karakter girin." },
                { tag: "spaces for a reason", quantity: "1", reason: "      ", key: "reason",
                  message: "Bu alanı doldurun." }
            ]
        }
        function test_inputChecks(data) {
            prepared("LOAD")
            formField("quantity").text = data.quantity
            formField("reason").text = data.reason
            preview()
            compare(previews().length, data.sent ? 1 : 0)
            if (data.sent) {
                compare(lastPreview().quantity, "2.5")
                return
            }
            compare(dialog().form.errors[data.key], data.message)
            verify(dialog().opened)
        }

        function test_pricingIsCheckedBeforeSending() {
            prepared("USE")
            const mode = field("workEntryPricingPriceMode")
            mode.currentIndex = 1
            mode.activated(1)
            verify(!submit().enabled, "a typed price is required")
            field("workEntryPricingPrice").text = "12,34567"
            Clicks.press(this, submit())
            fixture.settle(this)
            compare(previews().length, 0)
            verify(field("workEntryPricingValidationMessage").text.indexOf("Birim fiyat: ") === 0)
        }

        // Material used in the work from a card waiting for its catalog
        // price: no card sale price is offered ("Fiyat bekliyor" at the
        // picker and the pricing), and the use goes only at the price typed.
        function test_pendingCardUseGoesAtATypedPrice() {
            begin("USE")
            pick("workEntryVehicle", vanWithStore)
            pick("workEntryProduct", Object.assign({}, pipe, { "sale_price_net": "0.0000", "catalog_pending": true }))
            formField("reason").text = "Dış ünite bağlantısı"
            verify(field("workEntryProductOpen").text.endsWith(" · Fiyat bekliyor"), field("workEntryProductOpen").text)
            const priceLine = field("workEntryPricingCardPrice")
            verify(priceLine.visible)
            verify(priceLine.text.startsWith("Kart satış fiyatı: Fiyat bekliyor"), priceLine.text)
            compare(field("workEntryPricingPriceMode").parent.visible, false)
            verify(!submit().enabled, "a typed price is required")
            field("workEntryPricingPrice").text = "12,5"
            preview()
            compare(previews().length, 1)
            compare(lastPreview().unit_price_net, "12.5")
        }

        // A use at the card price whose card waits for its catalog price by
        // the preview: the server's sentence is told in the dialog, no review
        // opens and nothing is saved.
        function test_cardFoundWaitingAtThePreview() {
            const sentence = "BKR-14 kartı katalog fiyatını bekliyor; kartın fiyatı yok. Satırın fiyatını yazın."
            backend.route("POST", orderPath + "/entries/preview",
                          { "error": { "code": "VALIDATION_ERROR", "message": sentence,
                                       "fields": ["unit_price_net"] } }, { "status": 422 })
            prepared("USE")
            preview()
            tryVerify(() => dialog().errorText.indexOf(sentence) >= 0, 15000, dialog().errorText)
            verify(part("workReview") === null || !part("workReview").opened)
            compare(backend.requestsTo(orderPath + "/entries").filter(request => request.method === "POST").length, 0)
        }

        function test_vehicleWithoutWarehouse() {
            prepared("USE")
            pick("workEntryVehicle", vanWithoutStore)
            const bind = field("workCreateVehicleWarehouse")
            verify(bind.visible)
            verify(!submit().enabled, "no warehouse on the vehicle")
            Clicks.press(this, bind)
            fixture.settle(this)
            const sent = backend.requestsTo("/api/v1/field/vehicles/" + vanWithoutStore.id + "/warehouse")
            compare(sent.length, 1)
            compare(JSON.parse(sent[0].body).expected_revision, 3)
            compare(field("workEntryVehicle").currentText, "34 TRC 905 · Fiat Doblo")
            verify(!bind.visible)
            verify(submit().enabled)
            compare(ordersPage.entryValues().vehicle_id, vanWithoutStore.id)
        }

        function test_vehicleWarehouseRefused() {
            backend.routeFunction("POST", "/api/v1/field/vehicles/" + vanWithoutStore.id + "/warehouse",
                                  request => ({ "status": 409, "error": "Araç kaydı değişti." }))
            prepared("LOAD")
            pick("workEntryVehicle", vanWithoutStore)
            Clicks.press(this, field("workCreateVehicleWarehouse"))
            fixture.settle(this)
            compare(findChild(dialog().contentItem, "entryErrorBanner").text, backend.field.message)
            verify(backend.field.failed)
            verify(field("workCreateVehicleWarehouse").visible)
            verify(!submit().enabled)
        }

        function test_taxChoice_data() {
            return [
                { tag: "matching rate", tax: "tax-20", shown: "KDV %20", sent: "tax-20" },
                { tag: "no matching rate", tax: "tax-99", shown: "Vergi yok", sent: null },
                { tag: "no rate on the card", tax: null, shown: "Vergi yok", sent: null }
            ]
        }
        function test_taxChoice(data) {
            prepared("USE")
            pick("workEntryProduct", Object.assign({}, pipe, { "sale_tax_rate_id": data.tax }))
            const tax = field("workEntryTax")
            compare(tax.count, 3)
            compare(tax.currentText, data.shown)
            compare(tax.Accessible.name, "KDV oranı")
            preview()
            compare(lastPreview().tax_rate_id, data.sent)
        }

        function test_returnFromAllocation() {
            showSection(2)
            Clicks.press(this, part("workAllocations"))
            fixture.settle(this)
            compare(backend.requestsTo(orderPath + "/allocations").length, 1)
            const table = part("workRecords")
            compare(table.openText, "İade hazırla")
            compare(table.columns.map(column => column.label), ["Araç", "Ürün", "Ayrılmış kalan"])
            table.openRequested(allocations[2])
            tryVerify(() => dialog() !== null && dialog().opened, 15000)
            compare(dialog().title, "Depoya iade")
            compare(field("workEntryVehicle").currentText, "34 KLM 482")
            compare(field("workEntryProduct").currentText, "Ürün 3")
            compare(formField("quantity").text, "3.500")
            compare(field("workEntryWarehouse").currentText, "")
            formField("reason").text = "Artan malzeme depoya"
            verify(!submit().enabled, "only the return warehouse is missing")
            pick("workEntryWarehouse", mainStore)
            preview()
            const body = lastPreview()
            compare(body.vehicle_id, vanWithStore.id)
            compare(body.product_id, "prd-3")
            compare(body.expected_unit_id, "unit-ad")
            compare(body.quantity, "3.500")
        }

        function test_allocationsPageAsThemselves() {
            showSection(2)
            Clicks.press(this, part("workAllocations"))
            fixture.settle(this)
            backend.clearRequests()
            part("workRecords").pageRequested(2)
            fixture.settle(this)
            const sent = backend.requestsTo(orderPath + "/allocations")
            compare(sent.length, 1)
            compare(sent[0].query.page_number, "2")
            compare(backend.requestsTo(orderPath + "/entries").length, 0)
            compare(part("workRecords").rows.length, 5)
        }

        function test_actionsByStatus_data() {
            return [
                { tag: "in progress", status: "IN_PROGRESS", entries: true },
                { tag: "completed", status: "COMPLETED", entries: false },
                { tag: "cancelled", status: "CANCELLED", entries: false }
            ]
        }
        function test_actionsByStatus(data) {
            openOrder({ "status": data.status })
            showSection(2)
            for (const name of ["workLoad", "workUse", "workReturn"])
                compare(part(name).enabled, data.entries, name)
            verify(part("workAllocations").enabled, "what is left on the vans can always be read")
            showSection(3)
            verify(!part("workLoad").visible)
            compare(part("workLaborNew").enabled, data.entries)
        }

        function test_reversalOffered_data() {
            return [
                { tag: "a plain entry", section: 2, record: entries[0], offered: true },
                { tag: "a reversed entry", section: 2, record: entries[1], offered: false },
                { tag: "a reversal", section: 2, record: entries[2], offered: false },
                { tag: "an event", section: 5, record: events[0], offered: false },
                { tag: "an order under review", section: 2, record: entries[0], status: "READY", offered: false }
            ]
        }
        function test_reversalOffered(data) {
            if (data.status)
                openOrder({ "status": data.status })
            showSection(data.section)
            ordersPage.showRecord(data.record)
            tryVerify(() => part("workRecordFacts").opened, 15000)
            compare(findChild(part("workRecordFacts").footer, "workReverse").visible, data.offered)
        }

        function test_eventFacts_data() {
            return [
                { tag: "a reason", details: { "reason": "Ekip sahada.", "to": "IN_PROGRESS" }, shown: "Ekip sahada." },
                { tag: "a status", details: { "to": "WAITING" }, shown: "Beklemede" },
                { tag: "an entry", details: { "action": "USE" }, shown: "İşte kullan" },
                { tag: "nothing", details: {}, shown: "Dosya kaydı" }
            ]
        }
        function test_eventFacts(data) {
            showSection(5)
            ordersPage.showRecord({ "id": "ev-2", "action": "SOMETHING_NEW", "created_at": "2025-03-12T23:30:00Z",
                                    "details": data.details })
            tryVerify(() => part("workRecordFacts").opened, 15000)
            const facts = part("workRecordFacts")
            compare(facts.heading, "Dosya hareketi")
            compare(facts.facts.map(fact => fact.value), ["SOMETHING_NEW", "13.03.2025", data.shown])
        }

        // An entry's figures and its billing are told as the entry says
        // them: what it does not say is shown as missing, never as a
        // figure or a "no".
        function test_entryFacts_data() {
            return [
                { tag: "billed", record: { "id": "en-7", "label": "Kablo", "quantity": "2.000", "unit": "m",
                                           "total": "102.60", "billable": true },
                  shown: ["Kablo", "2.000 m", "102.60", "Evet"] },
                { tag: "not billed", record: { "id": "en-7", "label": "Kablo", "quantity": "2.000",
                                               "billable": false },
                  shown: ["Kablo", "2.000", "—", "Hayır"] },
                { tag: "figures and billing not said", record: { "id": "en-7", "label": "Kablo", "unit": "m" },
                  shown: ["Kablo", "—", "—", "—"] }
            ]
        }
        function test_entryFacts(data) {
            showSection(2)
            ordersPage.showRecord(data.record)
            tryVerify(() => part("workRecordFacts").opened, 15000)
            const facts = part("workRecordFacts").facts
            compare(facts.slice(0, 4).map(fact => DateFormat.factValue(fact)), data.shown)
        }

        function test_reviewAmount_data() {
            return [
                { tag: "billable use", action: "USE", billable: true, amount: "102.60", currency: "TRY" },
                { tag: "use not billed", action: "USE", billable: false, amount: "Faturalanmayacak", currency: "" },
                { tag: "labour not billed", action: "LABOR", billable: false, amount: "Faturalanmayacak",
                  currency: "" },
                { tag: "load", action: "LOAD", amount: "", currency: "" },
                { tag: "return", action: "RETURN", amount: "", currency: "" }
            ]
        }
        function test_reviewAmount(data) {
            prepared(data.action)
            if (data.billable === false)
                field("workEntryBillable").checked = false
            preview()
            tryVerify(() => part("workReview") !== null && part("workReview").opened, 15000)
            const review = part("workReview")
            compare(review.heading, ordersPage.actions[data.action])
            compare(review.amount, data.amount)
            compare(review.currency, data.currency)
            compare(review.facts[0].value, "SAH-2025-0040")
            compare(review.facts[4].value, data.billable === true ? "Evet" : "Hayır")
            verify(findChild(review.footer, "workReviewConfirm").enabled)
        }

        function test_savedEntryReloadsTheOrder() {
            showSection(2)
            prepared("USE")
            preview()
            tryVerify(() => part("workReview").opened, 15000)
            backend.clearRequests()
            Clicks.press(this, findChild(part("workReview").footer, "workReviewConfirm"))
            tryVerify(() => !dialog().opened, 15000)
            fixture.settle(this)
            const posted = backend.requestsTo(orderPath + "/entries").filter(request => request.method === "POST")
            compare(posted.length, 1)
            compare(JSON.parse(posted[0].body).expected_hash, "hash-41")
            compare(backend.requestsTo(orderPath).length, 1, "the order is read again")
            const reloaded = backend.requestsTo(orderPath + "/entries").filter(request => request.method === "GET")
            compare(reloaded.length, 1, "the section is read again")
            compare(reloaded[0].query.category, "MATERIAL")
            compare(ordersPage.work.revision, 7, "the reread order")
        }

        // An entry whose answer never came stays in its dialog as held, not
        // failed: the banner says the outcome is not known, and the dialog's
        // retry sends the same request with the same key. Its success then
        // goes the way of a first-time save.
        function test_heldEntryRetriesInTheDialog() {
            backend.routeFunction("POST", orderPath + "/entries", request => (
                backend.requestsTo(orderPath + "/entries").filter(sent => sent.method === "POST").length === 1
                    ? { "hangUp": true }
                    : { "json": { "entry": { "id": "fe-9", "action": "USE" },
                                  "work_order": Object.assign({}, opened, { "revision": 8 }) } }))
            showSection(2)
            prepared("USE")
            preview()
            tryVerify(() => part("workReview").opened, 15000)
            Clicks.press(this, findChild(part("workReview").footer, "workReviewConfirm"))
            tryVerify(() => backend.field.pending && !backend.field.busy, 15000)
            tryVerify(() => !part("workReview").opened, 15000)
            verify(dialog().opened, "the entry stays where the user is")
            const banner = field("entryErrorBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(banner.text.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            compare(findChild(dialog().footer, "workEntryCancel").text, "Ekrandan çık")
            const retry = field("workEntryRetry")
            verify(retry.visible)
            tryVerify(() => retry.enabled, 15000)

            Clicks.press(this, retry)
            tryVerify(() => !dialog().opened, 15000)
            fixture.settle(this)
            const posted = backend.requestsTo(orderPath + "/entries").filter(request => request.method === "POST")
            compare(posted.length, 2)
            compare(posted[1].body, posted[0].body, "the same request again")
            compare(JSON.parse(posted[1].body).idempotency_key, JSON.parse(posted[0].body).idempotency_key)
            verify(!backend.field.pending)
            compare(backend.field.message, "Saha kaydı kaydedildi.", "the reads after the save keep its sentence")
        }

        function test_cancelDropsThePreview() {
            prepared("USE")
            preview()
            tryVerify(() => part("workReview").opened, 15000)
            Clicks.press(this, findChild(part("workReview").footer, "reviewBackButton"))
            tryVerify(() => !part("workReview").opened, 15000)
            verify(!backend.field.canPost, "going back drops the preview")
            preview()
            tryVerify(() => part("workReview").opened, 15000)
            part("workReview").close()
            verify(backend.field.canPost)
            dialog().cancelEntry()
            verify(!backend.field.canPost)
            compare(sorted(backend.field.preview), sorted({}))
        }

        function test_everyOpeningStartsAfresh() {
            prepared("USE")
            pick("workEntryVisit", visit)
            field("workEntryBillable").checked = false
            dialog().close()
            begin("USE")
            compare(field("workEntryVehicle").currentText, "")
            compare(field("workEntryProduct").currentText, "")
            compare(field("workEntryVisit").currentText, "")
            verify(field("workEntryBillable").checked)
            compare(field("workEntryTax").currentText, "Vergi yok")
            compare(formField("reason").text, "")
            compare(formField("quantity").text, "1.000")
            verify(!dialog().dirty)
        }
    }
}
