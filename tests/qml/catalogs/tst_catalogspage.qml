import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The catalogs page against the real catalog controller and the fake server.
Item {
    id: scene
    width: 1200
    height: 900

    Component {
        id: backendComponent
        QmlTestBackend {}
    }
    Component {
        id: pageComponent
        CatalogsPage { anchors.fill: parent }
    }

    readonly property string listPath: "/api/v1/catalogs"
    readonly property string entriesPath: "/api/v1/catalogs/cat-noas/entries"
    readonly property var catalogRow: ({ id: "cat-noas", manufacturer_id: "man-noas", manufacturer_name: "NOAS",
                                         filename: "noas-2026.pdf", row_count: 6, categories: "Aydınlatma",
                                         default_discount_rate: "12.5" })

    function entry(id, extra) {
        const base = { id: id, manufacturer_code: "NS-" + id, name: "LED panel " + id, category: "Aydınlatma",
                       unit_price: "14.20", currency: "USD", page: 3, price_basis: "NET",
                       evidence: "NS-" + id + " LED panel 14,20 USD", warnings: [], link_revision: 2 }
        return Object.assign(base, extra || {})
    }
    readonly property var entries: [
        entry("e-linked", { product_id: "prd-katalog-led", product_name: "LED panel 60x60",
                            product_unit_id: "unit-adet", product_sku: "LED-6060" }),
        entry("e-free"),
        entry("e-warn", { warnings: ["Birim kaynakta yok", "Fiyat kaydı eski"] }),
        entry("e-noprice", { unit_price: null }),
        entry("e-eur", { currency: "EUR", unit_price: "9.80" }),
        entry("e-gross", { price_basis: "GROSS" })
    ]
    function entriesPage(page) {
        return { items: entries, total: 46, page: page || 1, page_size: 20 }
    }

    TestCase {
        name: "CatalogsPage"
        when: windowShown

        property var backend: null
        property var page: null

        function setup(role) {
            backend = backendComponent.createObject(scene)
            verify(backend !== null)
            backend.route("GET", scene.listPath, { items: [scene.catalogRow], total: 1, page: 1, page_size: 20 })
            backend.route("GET", scene.entriesPath, scene.entriesPage(1))
            backend.signIn("ayse", role || "MASTER")
            tryCompare(backend.session, "authenticated", true)
            page = pageComponent.createObject(scene, { controller: backend.catalogs, lookup: backend.lookup,
                                                       fx: backend.fx, session: backend.session, visible: false })
            verify(page !== null)
        }
        function cleanup() {
            if (page) {
                page.closeDialogs()
                page.destroy()
            }
            if (backend)
                backend.destroy()
            page = null
            backend = null
        }

        function controller() { return backend.catalogs }
        function child(name) { return findChild(page, name) }
        function idle() {
            tryCompare(controller(), "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }
        function click(name) {
            const item = child(name)
            verify(item !== null, name)
            tryVerify(() => item.visible, 15000, name + " is visible")
            for (let parent = item.parent; parent && parent !== page; parent = parent.parent)
                waitForItemPolished(parent)
            Clicks.at(this, item)
        }
        // A dialog built when first opened: wait for it to exist and open.
        function opened(name) {
            tryVerify(() => child(name) !== null && child(name).opened, 15000, name + " opens")
            return child(name)
        }
        function loads(path) { return backend.requestsTo(path || scene.entriesPath) }
        // The page's reads of its entries, not the controller's look for a
        // link's entry by its code after a link sent again.
        function pageLoads() {
            return loads().filter(request => request.query.search !== "NS-e-linked")
        }
        function shown() {
            page.visible = true
            idle()
        }
        function openEntries() {
            shown()
            page.openCatalog(scene.catalogRow)
            idle()
        }
        function openEntry(index) {
            click("catalogRecordsOpen" + index)
            return opened("catalogEntryDialog")
        }
        function factValue(card, label) {
            const found = card.facts.filter(fact => fact.label === label)
            return found.length === 1 ? found[0].value : undefined
        }

        // ------------------------------------------------------------------
        // Lists and navigation

        function test_openingACatalogStartsClean() {
            setup()
            shown()
            compare(findChild(page, "pageHeader").title, "Üretici katalogları ve fiyatlar")
            const status = child("catalogStatus")
            page.search = "eski arama"
            page.entryStatus = "MATCHED"
            compare(status.currentText, "Eşlenenler")
            backend.clearRequests()
            page.openCatalog(scene.catalogRow)
            idle()
            const sent = loads()
            compare(sent.length, 1)
            compare(sent[0].query.page, "1")
            compare(sent[0].query.search, "")
            verify(!("status" in sent[0].query))
            compare(status.currentText, "Tüm katalog")
            compare(child("catalogSearch").text, "")
            compare(findChild(page, "pageHeader").title, "NOAS · Katalog ürünleri")
            compare(findChild(page, "pageHeader").subtitle, "noas-2026.pdf · %12.5 güncel iskonto")
            compare(child("catalogRecordsOpen0").text, "Ürünü incele")
        }

        function test_backToCatalogsKeepsTheStatusFilter() {
            setup()
            openEntries()
            const status = child("catalogStatus")
            status.currentIndex = 1
            status.activated(1)
            idle()
            compare(loads().pop().query.status, "UNMATCHED")
            page.search = "panel"
            backend.clearRequests()
            click("catalogBack")
            idle()
            const sent = loads(scene.listPath)
            compare(sent.length, 1)
            compare(sent[0].query.status, "UNMATCHED")
            compare(sent[0].query.search, "")
            compare(sent[0].query.page, "1")
            compare(status.currentText, "Eşleşmeyenler")
            verify(!child("catalogBack").visible)
            compare(child("catalogRecordsOpen0").text, "Ürünler")
        }

        function test_routeRestoresCatalogSearchStatusAndPage() {
            setup()
            openEntries()
            backend.route("GET", scene.entriesPath, scene.entriesPage(3))
            page.search = "panel"
            page.entryStatus = "REVIEW"
            page.reload(3)
            idle()
            const state = page.navigationState()
            compare(state.page, 3)
            page.openCatalog({})
            idle()
            backend.clearRequests()
            page.restoreNavigation(state)
            idle()
            const sent = loads()
            compare(sent.length, 1)
            compare(sent[0].query.search, "panel")
            compare(sent[0].query.status, "REVIEW")
            compare(sent[0].query.page, "3")
            compare(child("catalogStatus").currentText, "İnceleme bekleyenler")
            compare(child("catalogSearch").text, "panel")
            compare(page.catalog.id, "cat-noas")
        }

        function test_visibilityLoadsOnlyForAWriter_data() {
            return [
                { tag: "signed out", role: "MASTER", signOut: true },
                { tag: "no write right", role: "USER", signOut: false }
            ]
        }
        function test_visibilityLoadsOnlyForAWriter(data) {
            setup(data.role)
            if (data.signOut) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.clearRequests()
            page.visible = true
            wait(0)
            compare(loads(scene.listPath).length, 0)
        }

        // A list that could not be read shows the banner alone, never the
        // table's sentence for an empty list; a later empty answer brings it back.
        function test_failedFirstReadShowsOnlyTheError_data() {
            return [
                { tag: "catalogs, server error", entries: false, status: 500, body: null },
                { tag: "catalogs, not a page", entries: false, status: 200, body: ["cat-noas"] },
                { tag: "catalogs, rows of the wrong type", entries: false, status: 200,
                  body: { items: "yok", total: 1 } },
                { tag: "entries of a catalog, server error", entries: true, status: 500, body: null }
            ]
        }
        function test_failedFirstReadShowsOnlyTheError(data) {
            setup()
            const path = data.entries ? scene.entriesPath : scene.listPath
            const fail = () => {
                if (data.body === null)
                    backend.routeError("GET", path, data.status, "Katalog listesi okunamadı.")
                else
                    backend.route("GET", path, data.body)
            }
            if (data.entries) {
                shown()
                fail()
                page.openCatalog(scene.catalogRow)
                idle()
            } else {
                fail()
                shown()
            }
            verify(controller().failed)
            compare(child("catalogRecords").rows.length, 0)
            verify(child("catalogBanner").text !== "")
            compare(child("catalogBanner").severity, "error")
            compare(child("catalogRecordsEmpty").visible, false)
            backend.route("GET", path, { items: [], total: 0, page: 1, page_size: 20 })
            page.reload()
            idle()
            verify(!controller().failed)
            compare(child("catalogRecordsEmpty").visible, true)
        }

        function test_typingWaitsAndEnterLoadsOnce() {
            setup()
            shown()
            const field = child("catalogSearch")
            field.forceActiveFocus()
            backend.clearRequests()
            for (const key of "panel")
                keyClick(key)
            compare(loads(scene.listPath).length, 0)
            tryCompare(child("catalogSearchDelay"), "running", false, 15000)
            idle()
            const typed = loads(scene.listPath)
            compare(typed.length, 1)
            compare(typed[0].query.search, "panel")

            backend.clearRequests()
            keyClick("s")
            keyClick(Qt.Key_Return)
            idle()
            compare(child("catalogSearchDelay").running, false)
            compare(loads(scene.listPath).length, 1)
            compare(loads(scene.listPath)[0].query.search, "panels")
        }

        // ------------------------------------------------------------------
        // Entry dialog and links

        function test_entryDialogShowsTheEntry_data() {
            return [
                { tag: "linked", row: 0, picker: "LED panel 60x60", rule: true, calc: true, basis: "KDV hariç",
                  stock: "LED-6060", amount: "14.20", currency: "USD", warnings: "" },
                { tag: "unlinked", row: 1, picker: "Mevcut stok ürününü ara ve seç", rule: false, calc: true,
                  basis: "KDV hariç", stock: "Henüz eşlenmedi", amount: "14.20", currency: "USD", warnings: "" },
                { tag: "warnings", row: 2, picker: "Mevcut stok ürününü ara ve seç", rule: false, calc: true,
                  basis: "KDV hariç", stock: "Henüz eşlenmedi", amount: "14.20", currency: "USD",
                  warnings: "Birim kaynakta yok\nFiyat kaydı eski" },
                { tag: "null price", row: 3, picker: "Mevcut stok ürününü ara ve seç", rule: false, calc: false,
                  basis: "KDV hariç", stock: "Henüz eşlenmedi", amount: "", currency: "USD", warnings: "" },
                { tag: "EUR", row: 4, picker: "Mevcut stok ürününü ara ve seç", rule: false, calc: true,
                  basis: "KDV hariç", stock: "Henüz eşlenmedi", amount: "9.80", currency: "EUR", warnings: "" },
                { tag: "GROSS", row: 5, picker: "Mevcut stok ürününü ara ve seç", rule: false, calc: true,
                  basis: "İnceleme gerekli", stock: "Henüz eşlenmedi", amount: "14.20", currency: "USD", warnings: "" }
            ]
        }
        function test_entryDialogShowsTheEntry(data) {
            setup()
            openEntries()
            const dialog = openEntry(data.row)
            const card = child("catalogEntryCard")
            compare(child("catalogLinkProduct").currentText === "" ? child("catalogLinkProduct").title
                                                                   : child("catalogLinkProduct").currentText,
                    data.picker)
            compare(child("catalogEntryRule").enabled, data.rule)
            compare(child("catalogEntryCalculator").enabled, data.calc)
            compare(factValue(card, "KDV bilgisi"), data.basis)
            compare(factValue(card, "Stok ürünü"), data.stock)
            compare(card.amount, data.amount)
            compare(card.currency, data.currency)
            compare(card.amountLabel, "Tekli katalog fiyatı · " + data.currency)
            compare(child("catalogEntryWarnings").text, data.warnings)
            compare(child("catalogEntryWarnings").visible, data.warnings !== "")
            // The tick is needed with or without warnings, even for a linked entry.
            verify(!child("catalogLink").enabled)
            if (data.row === 0) {
                click("catalogLinkAcknowledged")
                verify(child("catalogLink").enabled)
            }
            dialog.close()
        }

        function test_linkSendsTheUnitAndReloadsTheSamePage_data() {
            return [
                { tag: "relink without a pick", pick: null, product: "prd-katalog-led", unit: "unit-adet" },
                { tag: "another product", pick: { id: "prd-nym-3x25", name: "NYM kablo 3x2,5 mm²", unit_id: "unit-mt" },
                  product: "prd-nym-3x25", unit: "unit-mt" }
            ]
        }
        function test_linkSendsTheUnitAndReloadsTheSamePage(data) {
            setup()
            openEntries()
            backend.route("GET", scene.entriesPath, scene.entriesPage(2))
            page.reload(2)
            idle()
            const dialog = openEntry(0)
            if (data.pick)
                child("catalogLinkProduct").choose(data.pick)
            click("catalogLinkAcknowledged")
            backend.route("PUT", "/api/v1/catalogs/entries/e-linked/product", { id: "e-linked" })
            backend.clearRequests()
            click("catalogLink")
            idle()
            tryCompare(dialog, "opened", false, 15000)
            const sent = backend.requestsTo("/api/v1/catalogs/entries/e-linked/product")
            compare(sent.length, 1)
            compare(sent[0].json.product_id, data.product)
            compare(sent[0].json.unit_id, data.unit)
            compare(sent[0].json.expected_revision, 2)
            const reloads = loads()
            compare(reloads.length, 1)
            compare(reloads[0].query.page, "2")
            verify(!page.confirmingLink)
            // The list read after the link keeps the link's word.
            compare(child("catalogBanner").text, "Üretici kodu ürünle eşleştirildi.")
            verify(child("catalogBanner").visible)
            compare(child("catalogBanner").severity, "info")
        }

        // A write whose answer never came: the connection closes once the
        // request is read; every later arrival gets `answer`.
        function hangUpFirst(method, path, answer) {
            backend.routeFunction(method, path, request => (
                backend.requestsTo(path).filter(sent => sent.method === method).length === 1
                    ? { "hangUp": true } : { "json": answer }))
        }
        function sentTwice(method, path) {
            const sent = backend.requestsTo(path).filter(request => request.method === method)
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same request again")
            return sent
        }

        // The link held in the entry dialog: said as not known, not failed,
        // with the same request's retry where the user is.
        function test_heldLinkRetriesInTheEntryDialog() {
            setup()
            openEntries()
            const dialog = openEntry(0)
            click("catalogLinkAcknowledged")
            const path = "/api/v1/catalogs/entries/e-linked/product"
            hangUpFirst("PUT", path, { id: "e-linked" })
            click("catalogLink")
            idle()
            verify(controller().pending)
            verify(dialog.opened)
            const banner = child("catalogEntryOutcome")
            verify(banner.visible)
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(banner.text.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            const retry = child("catalogEntryRetry")
            verify(retry.visible)
            verify(retry.enabled)
            // The held link carries the product: locked until it is settled.
            for (const name of ["catalogLinkProduct", "catalogLinkAcknowledged"])
                verify(!child(name).enabled, name + " locked")
            backend.clearRequests()
            backend.route("PUT", path, { id: "e-linked" })
            click("catalogEntryRetry")
            idle()
            tryCompare(dialog, "opened", false, 15000)
            verify(!page.locked)
            compare(pageLoads().length, 1, "the page is read again")
            compare(child("catalogBanner").text, "Üretici kodu ürünle eşleştirildi.")
        }

        // While the link is held the page reads no list: what would change
        // the list shown (another catalog through the history, the catalog
        // list, a search, a status, a page) is refused with the page's
        // sentence, so that the header and the rows stay NOAS's.
        function test_heldLinkKeepsTheHeaderWithItsRows() {
            setup()
            openEntries()
            const dialog = openEntry(0)
            click("catalogLinkAcknowledged")
            hangUpFirst("PUT", "/api/v1/catalogs/entries/e-linked/product", { id: "e-linked" })
            click("catalogLink")
            idle()
            verify(controller().pending)
            dialog.close()
            const note = child("catalogHeldNote")
            verify(note.visible)
            verify(note.text.indexOf("“Aynı işlemi tekrar kontrol et”") >= 0, note.text)
            backend.clearRequests()

            const viko = { id: "cat-viko", manufacturer_name: "Viko", filename: "viko.pdf",
                           default_discount_rate: "42.5" }
            page.restoreNavigation({ catalog: viko, search: "", page: 1, status: "" })
            compare(page.catalog.id, "cat-noas")
            compare(child("pageHeader").title, "NOAS · Katalog ürünleri")
            compare(child("catalogRecords").rows.length, scene.entries.length)
            page.openCatalog(viko)
            compare(page.catalog.id, "cat-noas")
            page.showCatalogList()
            compare(page.catalog.id, "cat-noas")
            verify(!child("catalogBack").enabled)
            verify(!child("catalogSearch").enabled)
            verify(!child("catalogStatus").enabled)
            compare(child("catalogRecords").pageLockReason,
                    "Sayfalar, bekleyen işlemin sonucu netleşince değiştirilebilir.")
            compare(backend.requestsTo(scene.listPath).length, 0)
            compare(backend.requestsTo("/api/v1/catalogs/cat-viko/entries").length, 0)

            // The same route again changes nothing it shows.
            page.restoreNavigation(page.navigationState())
            compare(page.catalog.id, "cat-noas")
            compare(child("catalogRecords").rows.length, scene.entries.length)

            // Settled, the page reads NOAS's own entries again.
            backend.route("PUT", "/api/v1/catalogs/entries/e-linked/product", { id: "e-linked" })
            click("catalogRetry")
            idle()
            verify(!controller().pending)
            verify(!note.visible)
            compare(child("catalogBanner").text, "Üretici kodu ürünle eşleştirildi.")
            compare(pageLoads().length, 1)
            verify(child("catalogBack").enabled)
        }

        // The rows the controller holds show only under the list they belong
        // to: the entries of another catalog are never rows of this one, nor
        // blank catalogs in the catalog list.
        function test_rowsOfAnotherListAreNotShown() {
            setup()
            openEntries()
            compare(child("catalogRecords").rows.length, scene.entries.length)
            // The header moves on before its list is read.
            page.catalog = ({})
            compare(child("catalogRecords").rows.length, 0)
            compare(child("catalogRecords").read, false)
            page.catalog = ({ id: "cat-viko", manufacturer_name: "Viko" })
            compare(child("catalogRecords").rows.length, 0)
            page.catalog = scene.catalogRow
            compare(child("catalogRecords").rows.length, scene.entries.length)
        }

        function test_heldLinkSendsTheSameKey() {
            setup()
            openEntries()
            openEntry(0)
            click("catalogLinkAcknowledged")
            const path = "/api/v1/catalogs/entries/e-linked/product"
            hangUpFirst("PUT", path, { id: "e-linked" })
            click("catalogLink")
            idle()
            click("catalogEntryRetry")
            idle()
            const sent = sentTwice("PUT", path)
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
        }

        function test_uncertainLinkStaysLockedUntilItsRetrySucceeds() {
            setup()
            openEntries()
            const dialog = openEntry(0)
            click("catalogLinkAcknowledged")
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-linked/product", 503, "Sunucu yanıt vermedi.")
            click("catalogLink")
            idle()
            verify(page.locked)
            verify(!page.canRefresh)
            verify(dialog.opened)
            verify(!child("catalogLink").enabled)
            compare(child("catalogBanner").severity, "pending")
            dialog.close()
            verify(child("catalogRetry").visible)
            backend.route("PUT", "/api/v1/catalogs/entries/e-linked/product", { id: "e-linked" })
            backend.clearRequests()
            click("catalogRetry")
            idle()
            verify(!page.locked)
            compare(backend.requestsTo("/api/v1/catalogs/entries/e-linked/product").length, 1)
            compare(pageLoads().length, 1)
            compare(pageLoads()[0].query.page, "1")
        }

        function test_hiddenPageIgnoresAnotherScreensSave() {
            setup()
            openEntries()
            const dialog = openEntry(1)
            child("catalogLinkProduct").choose({ id: "prd-cat6", name: "Cat6 kablo", unit_id: "unit-mt" })
            click("catalogLinkAcknowledged")
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-free/product", 409, "Eşleştirme değişmiş.")
            click("catalogLink")
            idle()
            verify(page.confirmingLink)
            dialog.close()
            page.visible = false

            // Another screen previews and applies a plan meanwhile.
            backend.route("POST", "/api/v1/catalogs/prices/preview",
                          { id: "plan-p", kind: "PRICES", can_apply: true, expected_hash: "h", total: 1, page: 1,
                            page_size: 20, items: [] })
            backend.route("POST", "/api/v1/catalogs/prices/plan-p/apply", { updated: 1 })
            controller().previewPrices({ catalog_id: "cat-noas" })
            idle()
            const saved = createTemporaryObject(spyComponent, scene, { target: controller(), signalName: "saved" })
            backend.clearRequests()
            controller().applyPlan()
            idle()
            compare(saved.count, 1)
            compare(loads().length, 0)

            page.visible = true
            idle()
            compare(pageLoads().length, 1)
            compare(pageLoads()[0].query.page, "1")
        }

        function test_signOutClosesDialogsAndKeepsTheirFields() {
            setup()
            openEntries()
            Theme.inWorkspace = true
            click("catalogUpdate")
            const setupDialog = opened("catalogUpdateSetup")
            const basis = child("catalogUpdateBasis")
            basis.currentIndex = 2
            backend.signOut()
            // The main window leaves the workspace at sign-out.
            Theme.inWorkspace = false
            tryCompare(setupDialog, "opened", false, 15000)
            compare(page.catalog.id, "cat-noas")
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            Theme.inWorkspace = true
            click("catalogUpdate")
            tryCompare(setupDialog, "opened", true, 15000)
            compare(basis.currentText, "Katalog fiyatları KDV dahil")
            setupDialog.close()
            Theme.inWorkspace = false
        }

        // ------------------------------------------------------------------
        // Price rule

        readonly property string rulePath: "/api/v1/catalogs/rules/sup-anadolu/man-noas"
        readonly property var savedRule: ({ id: "rule-1", revision: 4, discount_rate: "12.5", markup_rate: "35",
                                            profit_basis: "NET", cash_discount_rate: "5",
                                            purchase_tax_rate_id: "tax-20", sale_tax_rate_id: "tax-20",
                                            valid_from: "2026-01-01", valid_until: null })

        function openRuleFromEntry() {
            const entryDialog = openEntry(0)
            click("catalogEntryRule")
            tryCompare(entryDialog, "opened", false, 15000)
            return opened("supplierRuleDialog")
        }
        function fillRule() {
            child("supplierRuleMarkup").text = "40"
            child("supplierRuleBasis").currentIndex = 2
            child("supplierRulePurchaseTax").selection = { id: "tax-20", name: "KDV %20" }
            child("supplierRuleSaleTax").selection = { id: "tax-10", name: "KDV %10" }
        }

        function test_ruleLoadsForTheChosenSupplierAndProduct() {
            setup()
            openEntries()
            page.supplier = { id: "sup-anadolu", name: "Anadolu Elektrik" }
            backend.route("GET", rulePath, savedRule)
            backend.clearRequests()
            const dialog = openRuleFromEntry()
            compare(dialog.title, "Ürüne özel fiyat kuralı")
            idle()
            const sent = backend.requestsTo(rulePath)
            compare(sent.length, 1)
            compare(sent[0].query.product_id, "prd-katalog-led")
            compare(child("supplierRuleMarkup").text, "35")
            compare(child("supplierRuleBasis").currentText, "KDV hariç alış maliyeti")
            compare(child("supplierRuleSaleTax").currentText, "Seçili satış vergisi")
            dialog.close()
        }

        function test_ruleSaveSendsTheTypedValues() {
            setup()
            openEntries()
            click("catalogMorePrices")
            click("catalogRuleSettings")
            const dialog = opened("supplierRuleDialog")
            compare(dialog.title, "Tedarikçi / üretici fiyat kuralı")
            compare(child("supplierRuleDiscount").text, "12.5")
            verify(!child("supplierRuleSave").enabled, "no supplier yet")
            compare(backend.requestsTo(rulePath).length, 0)

            backend.route("GET", rulePath, {})
            child("supplierRuleSupplier").choose({ id: "sup-anadolu", name: "Anadolu Elektrik" })
            idle()
            fillRule()
            child("supplierRuleBasis").currentIndex = 0
            verify(!child("supplierRuleSave").enabled, "basis still Seçin")
            child("supplierRuleBasis").currentIndex = 2
            child("supplierRuleDiscount").text = " 12,5,0 "
            child("supplierRuleCashDiscount").text = ""
            child("supplierRuleValidUntil").text = ""
            verify(child("supplierRuleSave").enabled)
            backend.route("PUT", rulePath, { rule: savedRule })
            click("supplierRuleSave")
            idle()
            const body = backend.requestsTo(rulePath).filter(r => r.method === "PUT")[0].json
            compare(body.discount_rate, "12.5,0")
            compare(body.markup_rate, "40")
            compare(body.profit_basis, "GROSS")
            compare(body.cash_discount_rate, "")
            compare(body.valid_until, null)
            compare(body.product_id, null)
            compare(body.expected_revision, 0)
            compare(body.purchase_tax_rate_id, "tax-20")
            compare(body.sale_tax_rate_id, "tax-10")
            // The saved rule is shown, and a second save carries its revision.
            compare(child("supplierRuleMarkup").text, "35")
            compare(child("supplierRuleBasis").currentText, "KDV hariç alış maliyeti")
            click("supplierRuleSave")
            idle()
            compare(backend.requestsTo(rulePath).filter(r => r.method === "PUT")[1].json.expected_revision, 4)
            dialog.close()
        }

        function test_typedMarkupSurvivesARefusalAndAnUnrelatedChange() {
            setup()
            openEntries()
            page.supplier = { id: "sup-anadolu", name: "Anadolu Elektrik" }
            backend.route("GET", rulePath, savedRule)
            const dialog = openRuleFromEntry()
            idle()
            child("supplierRuleMarkup").text = "250"
            // An unrelated answer reaches the shared controller.
            controller().loadPrices("prd-nym-3x25")
            idle()
            compare(child("supplierRuleMarkup").text, "250")
            backend.routeError("PUT", rulePath, 422, "Kâr oranı 10 ile 200 arasında olmalı.")
            click("supplierRuleSave")
            idle()
            compare(child("supplierRuleMarkup").text, "250")
            compare(child("supplierRuleBanner").severity, "error")
            verify(dialog.opened)
            dialog.close()
        }

        function test_heldRuleSaveRetriesInItsDialog() {
            setup()
            openEntries()
            page.supplier = { id: "sup-anadolu", name: "Anadolu Elektrik" }
            backend.route("GET", rulePath, savedRule)
            const dialog = openRuleFromEntry()
            idle()
            hangUpFirst("PUT", rulePath, { rule: savedRule })
            click("supplierRuleSave")
            idle()
            verify(controller().pending)
            verify(dialog.opened)
            const banner = child("supplierRuleBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            const retry = child("supplierRuleRetry")
            verify(retry.visible)
            verify(retry.enabled)
            click("supplierRuleRetry")
            idle()
            verify(!controller().pending)
            const sent = sentTwice("PUT", rulePath)
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            verify(!retry.visible)
            dialog.close()
        }

        // A save answered 500 is held for its retry, which sends the values
        // held: they cannot change under it. Typed over, a field keeps them;
        // once the retry is answered the fields are free and show the rule
        // saved, as the server wrote it.
        function test_heldRuleSaveLocksTheValuesItCarries_data() {
            return [
                { tag: "markup", name: "supplierRuleMarkup", key: "markup_rate", saved: "35.00" },
                { tag: "discount", name: "supplierRuleDiscount", key: "discount_rate", saved: "12.50" },
            ]
        }
        function test_heldRuleSaveLocksTheValuesItCarries(data) {
            setup()
            openEntries()
            page.supplier = { id: "sup-anadolu", name: "Anadolu Elektrik" }
            backend.route("GET", rulePath, savedRule)
            const dialog = openRuleFromEntry()
            idle()
            const field = child(data.name)
            const held = field.text
            backend.routeError("PUT", rulePath, 500, "Sunucu isteği tamamlayamadı.")
            click("supplierRuleSave")
            idle()
            verify(controller().pending)
            compare(child("supplierRuleBanner").severity, "pending")
            for (const name of ["supplierRuleSupplier", "supplierRuleDiscount", "supplierRuleMarkup",
                                "supplierRuleBasis", "supplierRuleCashDiscount", "supplierRulePurchaseTax",
                                "supplierRuleSaleTax", "supplierRuleValidFrom", "supplierRuleValidUntil"])
                verify(!child(name).enabled, name + " is locked while the save is held")
            Clicks.at(this, field)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Backspace)
            keyClick("9")
            compare(field.text, held, "nothing typed over a held value")

            const answered = Object.assign({}, savedRule, { revision: 5 })
            answered[data.key] = data.saved
            verify(data.saved !== held)
            backend.route("PUT", rulePath, { rule: answered })
            click("supplierRuleRetry")
            idle()
            verify(!controller().pending)
            const sent = sentTwice("PUT", rulePath)
            compare(sent[1].json[data.key], held)
            verify(field.enabled, "free once the retry is answered")
            compare(field.text, data.saved)
            dialog.close()
        }

        // ------------------------------------------------------------------
        // Manual price

        function test_manualPriceWaitsForTheProductsPrices() {
            setup()
            openEntries()
            click("catalogMorePrices")
            click("catalogManualPrice")
            const dialog = opened("catalogManualDialog")
            backend.route("GET", "/api/v1/products/prd-nym-3x25/sale-prices",
                          { product_id: "prd-nym-3x25", price_version: 4 }, { held: true })
            child("catalogManualTax").choose({ id: "tax-20", name: "KDV %20" })
            child("catalogManualProduct").choose({ id: "prd-nym-3x25", name: "NYM kablo", sale_price_net: "27.9000" })
            compare(child("catalogManualCard").text, "27.9000")
            compare(child("catalogManualCash").text, "")
            tryVerify(() => backend.heldCount() === 1, 15000)
            verify(!child("catalogManualPreview").enabled, "prices still on their way")
            backend.releaseAll()
            tryVerify(() => child("catalogManualPreview").enabled, 15000)

            backend.route("POST", "/api/v1/catalogs/manual-prices/preview",
                          { id: "plan-m", kind: "MANUAL", can_apply: true, expected_hash: "h", total: 1,
                            items: [{ "new": { card_price_gross: "33.48", cash_price_gross: "31.80" } }] })
            click("catalogManualPreview")
            idle()
            const body = backend.requestsTo("/api/v1/catalogs/manual-prices/preview")[0].json
            compare(body.product_id, "prd-nym-3x25")
            compare(body.expected_price_version, 4)
            compare(body.card_price_net, "27.9000")
            compare(body.cash_price_net, null)
            compare(body.sale_tax_rate_id, "tax-20")
            verify(child("catalogManualSummary").visible)
            verify(child("catalogManualApply").enabled)

            const card = child("catalogManualCard")
            card.forceActiveFocus()
            keyClick("5")
            verify(!child("catalogManualSummary").visible)
            verify(!child("catalogManualApply").enabled)
            dialog.close()
        }

        // The picked product's sale tax is the dialog's tax until the user
        // picks another; a product without one keeps the last choice.
        function test_manualPriceTakesTheProductsSaleTax_data() {
            return [
                { tag: "no earlier choice", earlier: null, prices: { sale_tax_rate_id: "tax-20", sale_tax_percent: "20" },
                  shown: "KDV %20", sent: "tax-20" },
                { tag: "over an earlier choice", earlier: { id: "tax-1", name: "KDV %1" },
                  prices: { sale_tax_rate_id: "tax-10", sale_tax_percent: "10" }, shown: "KDV %10", sent: "tax-10" },
                { tag: "a product without a sale tax", earlier: { id: "tax-1", name: "KDV %1" },
                  prices: { sale_tax_rate_id: null }, shown: "KDV %1", sent: "tax-1" },
                { tag: "the user's pick after the prices", earlier: null, later: { id: "tax-1", name: "KDV %1" },
                  prices: { sale_tax_rate_id: "tax-20", sale_tax_percent: "20" }, shown: "KDV %1", sent: "tax-1" }
            ]
        }
        function test_manualPriceTakesTheProductsSaleTax(data) {
            setup()
            openEntries()
            click("catalogMorePrices")
            click("catalogManualPrice")
            const dialog = opened("catalogManualDialog")
            backend.route("GET", "/api/v1/products/prd-nym-3x25/sale-prices",
                          Object.assign({ product_id: "prd-nym-3x25", price_version: 4 }, data.prices))
            const tax = child("catalogManualTax")
            if (data.earlier !== null)
                tax.choose(data.earlier)
            child("catalogManualProduct").choose({ id: "prd-nym-3x25", name: "NYM kablo", sale_price_net: "27.9000" })
            tryVerify(() => dialog.pricesHeld, 15000)
            if (data.later !== undefined)
                tax.choose(data.later)
            compare(tax.currentValue, data.sent)
            compare(findChild(tax, "catalogManualTaxOpen").text, data.shown)
            verify(child("catalogManualPreview").enabled)
            backend.route("POST", "/api/v1/catalogs/manual-prices/preview",
                          { id: "plan-m", kind: "MANUAL", can_apply: true, expected_hash: "h", total: 1, items: [] })
            click("catalogManualPreview")
            idle()
            compare(backend.requestsTo("/api/v1/catalogs/manual-prices/preview")[0].json.sale_tax_rate_id, data.sent)
            dialog.close()
        }

        // A manual-price preview whose answer was lost records nothing: it
        // says it could not be done, holds nothing and locks nothing, and is
        // asked for again with a new key.
        function test_lostManualPreviewIsAskedAgain() {
            setup()
            openEntries()
            click("catalogMorePrices")
            click("catalogManualPrice")
            const dialog = opened("catalogManualDialog")
            backend.route("GET", "/api/v1/products/prd-nym-3x25/sale-prices",
                          { product_id: "prd-nym-3x25", price_version: 4 })
            child("catalogManualTax").choose({ id: "tax-20", name: "KDV %20" })
            child("catalogManualProduct").choose({ id: "prd-nym-3x25", name: "NYM kablo", sale_price_net: "27.9000" })
            tryVerify(() => child("catalogManualPreview").enabled, 15000)
            const path = "/api/v1/catalogs/manual-prices/preview"
            hangUpFirst("POST", path, { id: "plan-m", kind: "MANUAL", can_apply: true, expected_hash: "h", total: 1,
                                        items: [{ "new": { card_price_gross: "33.48", cash_price_gross: "31.80" } }] })
            click("catalogManualPreview")
            idle()
            verify(!controller().pending)
            const banner = child("catalogManualBanner")
            compare(banner.severity, "error")
            compare(banner.text, "Sunucudan yanıt alınamadı. Bağlantıyı kontrol edip yeniden deneyin.")
            verify(!child("catalogManualRetry") || !child("catalogManualRetry").visible)
            for (const name of ["catalogManualProduct", "catalogManualCard", "catalogManualCash", "catalogManualTax"])
                verify(child(name).enabled, name + " open")
            tryVerify(() => child("catalogManualPreview").enabled)
            click("catalogManualPreview")
            idle()
            const sent = backend.requestsTo(path).filter(request => request.method === "POST")
            compare(sent.length, 2)
            verify(sent[1].json.idempotency_key !== sent[0].json.idempotency_key)
            verify(child("catalogManualSummary").visible)
            verify(child("catalogManualApply").enabled)
            dialog.close()
        }

        // ------------------------------------------------------------------
        // Catalog package and catalog update

        function test_unreadablePackageShowsThePageBanner() {
            setup()
            openEntries()
            child("catalogPackageChooser").answer = () => backend.fileUrl("yok.ycat")
            click("catalogPackageUpload")
            idle()
            compare(child("catalogBanner").text, "Katalog paketi okunamadı veya 90 MB sınırını aşıyor.")
            compare(child("catalogBanner").severity, "error")
            verify(child("catalogPackagePreview") === null || !child("catalogPackagePreview").opened)
            verify(page.awaitingPackage)
        }

        function test_appliedPackageClosesAndReloads() {
            setup()
            openEntries()
            backend.route("POST", "/api/v1/catalogs/packages/preview",
                          { id: "plan-k", kind: "CATALOG_PACKAGE", can_apply: true, expected_hash: "h", total: 1,
                            page: 1, page_size: 20, parameters: { version: "2026.1", products: 420, photos: 310 },
                            items: [{ name: "NOAS", products: 420, title: "NOAS 2026", warnings: ["3 satır fiyatsız"] }] })
            backend.route("POST", "/api/v1/catalogs/packages/plan-k/apply", { catalogs: 1 })
            child("catalogPackageChooser").answer = () => backend.writeFile("noas.ycat", "PK paket")
            click("catalogPackageUpload")
            const preview = opened("catalogPackagePreview")
            verify(!page.awaitingPackage)
            compare(child("catalogPackageClose").text, "Vazgeç")
            click("catalogPackageApply")
            idle()
            compare(child("catalogPackageClose").text, "Kapat")
            verify(!child("catalogPackageApply").enabled)
            backend.clearRequests()
            click("catalogPackageClose")
            tryCompare(preview, "opened", false, 15000)
            idle()
            compare(pageLoads().length, 1)
            compare(pageLoads()[0].query.page, "1")
        }

        function test_heldPackageApplyRetriesInThePreview() {
            setup()
            openEntries()
            backend.route("POST", "/api/v1/catalogs/packages/preview",
                          { id: "plan-k", kind: "CATALOG_PACKAGE", can_apply: true, expected_hash: "h", total: 1,
                            page: 1, page_size: 20, parameters: { version: "2026.1", products: 420, photos: 310 },
                            items: [{ name: "NOAS", products: 420, title: "NOAS 2026", warnings: [] }] })
            const path = "/api/v1/catalogs/packages/plan-k/apply"
            hangUpFirst("POST", path, { catalogs: 1 })
            child("catalogPackageChooser").answer = () => backend.writeFile("noas.ycat", "PK paket")
            click("catalogPackageUpload")
            const preview = opened("catalogPackagePreview")
            click("catalogPackageApply")
            idle()
            verify(controller().pending)
            verify(preview.opened)
            const banner = child("catalogPackageBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(child("catalogPackageRetry").visible)
            click("catalogPackageRetry")
            idle()
            verify(!controller().pending)
            const sent = sentTwice("POST", path)
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            compare(child("catalogPackageClose").text, "Kapat")
        }

        function test_updateFileGoesToPdfOrJson_data() {
            return [
                { tag: "pdf", file: "noas.pdf", path: "/api/v1/catalogs/imports/pdf" },
                { tag: "PDF in capitals", file: "NOAS.PdF", path: "/api/v1/catalogs/imports/pdf" },
                { tag: "json", file: "noas.json", path: "/api/v1/catalogs/imports/preview" }
            ]
        }
        function test_updateFileGoesToPdfOrJson(data) {
            setup()
            openEntries()
            const plan = { id: "plan-i", kind: "IMPORT", can_apply: true, expected_hash: "h", total: 2, page: 1,
                           page_size: 20, review_count: 1,
                           parameters: { title: "NOAS 2026", comparison: { "new": 1, changed: 1, absent: 0 } },
                           items: [{ manufacturer_code: "NS-1", name: "LED", unit_price: null, currency: "USD",
                                     page: 2, warnings: [] }] }
            backend.route("POST", data.path, plan)
            click("catalogUpdate")
            const setupDialog = opened("catalogUpdateSetup")
            verify(!child("catalogUpdateChoose").enabled)
            child("catalogUpdateManufacturer").choose({ id: "man-noas", code: "NOAS", name: "NOAS" })
            child("catalogUpdateBasis").currentIndex = 1
            child("catalogUpdateUnit").choose({ id: "unit-adet", code: "ADET", name: "Adet" })
            child("catalogUpdateChooser").answer = () => backend.writeFile(data.file, "%PDF-1.4 {}")
            if (data.tag === "json")
                child("catalogUpdateChooser").answer = () => backend.writeFile(data.file, "{\"products\": []}")
            backend.clearRequests()
            click("catalogUpdateChoose")
            tryCompare(setupDialog, "opened", false, 15000)
            const preview = opened("catalogUpdatePreview")
            const sent = backend.requestsTo(data.path)
            compare(sent.length, 1)
            if (data.tag !== "json") {
                compare(sent[0].query.manufacturer_code, "NOAS")
                compare(sent[0].query.price_basis, "NET")
                compare(sent[0].query.default_unit_code, "ADET")
            }
            backend.clearRequests()
            click("catalogUpdateBack")
            tryCompare(preview, "opened", false, 15000)
            wait(0)
            compare(loads().length, 0)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
