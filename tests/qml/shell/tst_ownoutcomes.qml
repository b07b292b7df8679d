import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// Controllers that several screens share, over a fake server: a screen that
// opens shows only the outcomes of its own requests. An outcome told on one
// screen is not shown by another screen of the same controller, nor by a
// later opening of the same screen; and a list that reads again takes away
// the failure of its earlier read.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    CatalogsPage {
        id: catalogsPage
        anchors.fill: parent
        visible: false
        controller: backend.catalogs
        lookup: backend.lookup
        fx: backend.fx
        session: backend.session
    }

    CommercePage {
        id: commercePage
        anchors.fill: parent
        visible: false
        catalogs: backend.catalogs
        scanner: backend.scanner
        fx: backend.fx
        lookup: backend.lookup
        controller: backend.commerce
        purchases: backend.purchases
        inventory: backend.inventory
        session: backend.session
    }

    ProductSettingsPage {
        id: referencesPage
        anchors.fill: parent
        visible: false
        controller: backend.references
        lookup: backend.lookup
        session: backend.session
    }

    // The exchange-rate dialogs, as a product's page holds them.
    FxBasisDialog {
        id: basisDialog
        controller: backend.fx
        productId: "p-1"
    }
    FxPriceDialog {
        id: priceDialog
        controller: backend.fx
        productId: "p-1"
    }

    // The workspace's inventory notice; its page index is the page shown.
    InventoryNotice {
        id: notice
        width: root.width
        inventory: backend.inventory
        pageIndex: 0
    }

    TestCase {
        id: test
        name: "OwnOutcomes"
        when: windowShown

        readonly property var quoteRow: ({
            "id": "q-7", "quote_no": "TKL-2026-0007", "customer_name": "Anadolu Yapı Market",
            "title": "Mutfak dolabı", "status": "DRAFT", "grand_total": "3600.00", "is_archived": false,
            "current_revision": 2, "revision": 2, "visibility_revision": 1, "lines": [] })
        readonly property var customer: ({ "id": "cus-1", "name": "Anadolu Yapı Market", "type": "COMPANY",
                                           "is_active": true })
        readonly property var basis: ({ "product_id": "p-1", "revision": 2, "purchase_currency": "USD",
                                        "purchase_price": "12.5000", "sale_currency": "USD",
                                        "sale_price": "20.0000", "unit_matches": true })
        readonly property var cable: ({ "id": "p-1", "sku": "KBL-1", "name": "NYM kablo", "unit_id": "u-m",
                                        "is_active": true })

        function quotesPage() {
            return findChild(commercePage, "quotesPage")
        }
        function lineDialog() {
            return findChild(commercePage, "quoteLineEditorDialog")
        }
        function textOf(item) {
            return item !== null && item.visible ? item.text : ""
        }
        function catalogsBody() {
            return findChild(catalogsPage, "catalogsBody").ensure()
        }
        function catalogDialog(name) {
            return findChild(catalogsPage, name)
        }
        // A dialog of the catalogs page, opened over the page.
        function catalogDialogScreen(name, banner, opening) {
            return {
                "open": function () {
                    catalogsPage.visible = true
                    opening()
                    tryCompare(test.catalogDialog(name), "opened", true)
                },
                "close": function () {
                    test.catalogDialog(name).close()
                    tryCompare(test.catalogDialog(name), "visible", false)
                    catalogsPage.visible = false
                },
                "banner": function () {
                    return test.textOf(findChild(test.catalogDialog(name).contentItem, banner))
                }
            }
        }
        function dialogScreen(dialog, banner) {
            return {
                "open": function () {
                    dialog.open()
                    tryCompare(dialog, "opened", true)
                },
                "close": function () {
                    dialog.close()
                    tryCompare(dialog, "visible", false)
                },
                "banner": function () { return test.textOf(findChild(dialog.contentItem, banner)) }
            }
        }
        function referenceEditor() {
            return findChild(referencesPage, "referenceEntryDialog")
        }

        // The screens, each opened, closed and read the way a person meets it.
        readonly property var screens: ({
            "catalogs": {
                "open": function () { catalogsPage.visible = true },
                "close": function () { catalogsPage.visible = false },
                "banner": function () { return test.textOf(findChild(catalogsPage, "catalogBanner")) }
            },
            "quoteLine": {
                "open": function () {
                    commercePage.visible = true
                    commercePage.sectionIndex = 1
                    const quotes = test.quotesPage()
                    quotes.editing = true
                    quotes.beginLine()
                    tryCompare(test.lineDialog(), "opened", true)
                },
                "close": function () {
                    test.lineDialog().close()
                    tryCompare(test.lineDialog(), "visible", false)
                    commercePage.visible = false
                },
                "banner": function () {
                    return test.textOf(findChild(test.lineDialog().contentItem, "quoteLineCatalogMessage"))
                }
            },
            "customers": {
                "open": function () {
                    commercePage.visible = true
                    commercePage.sectionIndex = 0
                },
                "close": function () { commercePage.visible = false },
                "banner": function () { return test.textOf(findChild(commercePage, "commerceMessage")) }
            },
            "quotes": {
                "open": function () {
                    commercePage.visible = true
                    commercePage.sectionIndex = 1
                },
                "close": function () { commercePage.visible = false },
                "banner": function () { return test.textOf(findChild(commercePage, "commerceMessage")) }
            },
            "stockMovement": {
                "open": function () { notice.pageIndex = 2 },
                "close": function () { notice.pageIndex = 0 },
                "banner": function () { return test.textOf(notice) }
            },
            "stockHistory": {
                "open": function () { notice.pageIndex = 3 },
                "close": function () { notice.pageIndex = 0 },
                "banner": function () { return test.textOf(notice) }
            },
            "catalogRule": test.catalogDialogScreen("supplierRuleDialog", "supplierRuleBanner",
                                                    function () { test.catalogsBody().openRule({}) }),
            "catalogManual": test.catalogDialogScreen("catalogManualDialog", "catalogManualBanner",
                                                      function () { test.catalogsBody().openManual() }),
            "fxBasis": test.dialogScreen(basisDialog, "fxBasisBanner"),
            "fxPrice": test.dialogScreen(priceDialog, "fxPriceBanner"),
            // The definitions page; while its editor is open, the editor's
            // error is what it says.
            "references": {
                "open": function () { referencesPage.visible = true },
                "close": function () { referencesPage.visible = false },
                "banner": function () {
                    const editor = test.referenceEditor()
                    if (editor !== null && editor.visible)
                        return test.textOf(findChild(editor.contentItem, "entryErrorBanner"))
                    return test.textOf(findChild(referencesPage, "referenceBanner"))
                }
            }
        })

        // What is done on a screen, and what that screen then says.
        readonly property var actions: ({
            "codeLinkRefused": {
                "screen": "catalogs",
                "run": function () {
                    backend.catalogs.link({ "id": "e-1", "link_revision": 1 }, { "id": "p-1", "unit_id": "u-m" })
                },
                "says": "Kaynak bulunamadı."
            },
            "codeNotFound": {
                "screen": "quoteLine",
                "run": function () { backend.catalogs.resolveCode("YOK-1") },
                "says": "Ürün bulunamadı."
            },
            "quoteOpened": {
                "screen": "quotes",
                "run": function () { backend.commerce.openQuote("q-7") },
                "says": "İşlem tamamlandı."
            },
            "customerSaved": {
                "screen": "customers",
                "run": function () { backend.commerce.saveCustomer("", { "name": "Marmara Ahşap", "type": "COMPANY" }) },
                "says": "İşlem tamamlandı."
            },
            "ruleRefused": {
                "screen": "catalogRule",
                "run": function () {
                    backend.catalogs.saveRule("s-1", "m-1", { "expected_revision": 0, "discount_rate": "10",
                                                              "markup_rate": "25", "profit_basis": "NET" })
                },
                "says": "Kural başka bir kullanıcı tarafından değiştirildi."
            },
            "basisSaved": {
                "screen": "fxBasis",
                "run": function () {
                    backend.fx.saveBasis("p-1", { "purchase_currency": "USD", "purchase_price": "12.5",
                                                  "sale_currency": "USD", "sale_price": "20" })
                },
                "says": "Döviz referansları kaydedildi. TRY kart fiyatları değişmedi."
            },
            "previewRefused": {
                "screen": "fxPrice",
                "run": function () { backend.fx.previewPrices({ "field": "SALE", "mode": "SAVED" }) },
                "says": "Kur tarihi geçersiz."
            },
            // A definition refused in the editor; the page is left with its
            // draft kept.
            "definitionRefused": {
                "screen": "references",
                "run": function () {
                    referencesPage.begin({})
                    tryCompare(test.referenceEditor(), "opened", true)
                    backend.references.save({}, { "name": "Tuzla", "code": "MERKEZ" })
                },
                "says": "Kategori adı kullanımda."
            },
            "stockReceived": {
                "screen": "stockMovement",
                "run": function () { backend.inventory.submitMovement(true, "p-1", "12.5", "", "") },
                "says": "Stok hareketi kaydedildi. Yeni bakiye: 1263.000"
            }
        })

        function settle() {
            tryVerify(() => !backend.commerce.busy && !backend.catalogs.busy && !backend.inventory.busy
                      && !backend.inventory.saving && !backend.fx.busy && !backend.references.busy
                      && backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [{ "id": "u-m", "code": "M", "name": "Metre" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("POST", "/api/v1/stock/receipts", {
                "id": "mov-1", "movement_type": "RECEIPT", "warehouse_id": "w1", "quantity_delta": "12.500",
                "balance_before": "1250.500", "balance_after": "1263.000" })
            backend.route("GET", "/api/v1/customers", { "items": [customer], "total": 1 })
            backend.route("POST", "/api/v1/customers", customer)
            backend.route("GET", "/api/v1/quotes", { "items": [quoteRow], "total": 1 })
            backend.route("GET", "/api/v1/quotes/q-7", quoteRow)
            backend.route("GET", "/api/v1/quotes/q-7/revisions", [])
            backend.route("GET", "/api/v1/suppliers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/catalogs", { "items": [], "total": 0, "page": 1 })
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 404, "Kaynak bulunamadı.")
            backend.routeError("POST", "/api/v1/products/resolve", 404, "Ürün bulunamadı.")
            backend.routeError("PUT", "/api/v1/catalogs/rules/s-1/m-1", 409,
                               "Kural başka bir kullanıcı tarafından değiştirildi.")
            backend.route("GET", "/api/v1/fx/products/p-1/basis", basis)
            backend.route("PUT", "/api/v1/fx/products/p-1/basis", basis)
            backend.routeError("POST", "/api/v1/fx/prices/preview", 409, "Kur tarihi geçersiz.")
            backend.route("GET", "/api/v1/reference-data/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/reference-data/warehouses", { "items": [], "total": 0 })
            backend.routeError("POST", "/api/v1/reference-data/categories", 409, "Kategori adı kullanımda.")
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            backend.inventory.refresh()
            tryCompare(backend.inventory, "ready", true, 15000)
            settle()
        }

        function cleanup() {
            if (lineDialog() !== null && lineDialog().visible)
                lineDialog().close()
            basisDialog.close()
            priceDialog.close()
            if (referenceEditor() !== null && referenceEditor().visible)
                referenceEditor().close()
            referencesPage.cancelDraft()
            referencesPage.visible = false
            catalogsPage.visible = false
            commercePage.visible = false
            notice.pageIndex = 0
            backend.routeError("POST", "/api/v1/fx/prices/preview", 409, "Kur tarihi geçersiz.")
            settle()
        }

        // Each outcome shows on its own screen first; then another screen of
        // the same controller opens, or the same screen opens again after a
        // visit elsewhere, and shows nothing of it.
        function test_screenOpensWithoutOthersOutcomes_data() {
            return [
                { tag: "code link on the catalogs page, then the quote line dialog",
                  action: "codeLinkRefused", then: "quoteLine" },
                { tag: "code link on the catalogs page, then the catalogs page again",
                  action: "codeLinkRefused", then: "catalogs" },
                { tag: "code lookup in the quote line dialog, then the catalogs page",
                  action: "codeNotFound", then: "catalogs" },
                { tag: "code lookup in the quote line dialog, then the dialog again",
                  action: "codeNotFound", then: "quoteLine" },
                { tag: "quote opened, then the customers", action: "quoteOpened", then: "customers" },
                { tag: "customer saved, then the quotes", action: "customerSaved", then: "quotes" },
                { tag: "customer saved, then the customers again", action: "customerSaved", then: "customers" },
                { tag: "rule refused in its dialog, then the dialog again",
                  action: "ruleRefused", then: "catalogRule" },
                { tag: "currency references saved, then their dialog again",
                  action: "basisSaved", then: "fxBasis" },
                { tag: "currency references saved, then the price-by-rate dialog",
                  action: "basisSaved", then: "fxPrice" },
                { tag: "price-by-rate preview refused, then the currency references",
                  action: "previewRefused", then: "fxBasis" },
                { tag: "price-by-rate preview refused, then its dialog again",
                  action: "previewRefused", then: "fxPrice" },
                { tag: "definition refused, then the definitions page again",
                  action: "definitionRefused", then: "references" },
                { tag: "stock receipt saved, then the stock history",
                  action: "stockReceived", then: "stockHistory" },
                { tag: "stock receipt saved, then the stock movements again",
                  action: "stockReceived", then: "stockMovement" }
            ]
        }
        function test_screenOpensWithoutOthersOutcomes(data) {
            const action = actions[data.action]
            const first = screens[action.screen]
            first.open()
            settle()
            action.run()
            tryVerify(() => first.banner() === action.says, 15000, "told on its own screen")
            settle()
            first.close()
            if (data.then === action.screen) {
                // A visit elsewhere in between.
                screens[action.screen === "catalogs" ? "customers" : "catalogs"].open()
                screens[action.screen === "catalogs" ? "customers" : "catalogs"].close()
            }
            const next = screens[data.then]
            next.open()
            settle()
            compare(next.banner(), "", "nothing of it on " + data.then)
            next.close()
        }

        // An answer that comes after another screen opened belongs to the
        // screen that asked: the quote line dialog opened meanwhile shows
        // nothing of it.
        function test_lateAnswerStaysWithTheScreenThatAsked() {
            screens.catalogs.open()
            settle()
            backend.route("PUT", "/api/v1/catalogs/entries/e-1/product", {},
                          { "status": 404, "error": "Kaynak bulunamadı.", "held": true })
            actions.codeLinkRefused.run()
            tryVerify(() => backend.heldCount() === 1, 15000)
            screens.catalogs.close()
            screens.quoteLine.open()
            backend.releaseAll()
            settle()
            compare(backend.catalogs.message, "Kaynak bulunamadı.")
            compare(screens.quoteLine.banner(), "")
            screens.quoteLine.close()
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 404, "Kaynak bulunamadı.")
        }

        // A held write stays with the screens it locks: the catalogs page
        // opened again shows it with its retry; the quote line dialog, which
        // it does not lock, shows nothing of it.
        function test_heldWriteStaysWhereItLocks() {
            screens.catalogs.open()
            settle()
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 503, "Sunucu yanıt vermedi.")
            actions.codeLinkRefused.run()
            tryCompare(backend.catalogs, "pending", true, 15000)
            settle()
            const held = screens.catalogs.banner()
            verify(held.indexOf("Sunucu yanıt vermedi.") === 0, held)
            screens.catalogs.close()

            screens.quoteLine.open()
            settle()
            compare(screens.quoteLine.banner(), "")
            screens.quoteLine.close()

            screens.catalogs.open()
            settle()
            compare(screens.catalogs.banner(), held)
            compare(findChild(catalogsPage, "catalogRetry").visible, true)
            backend.route("PUT", "/api/v1/catalogs/entries/e-1/product", { "id": "e-1", "product_id": "p-1" })
            backend.catalogs.retry()
            tryCompare(backend.catalogs, "pending", false, 15000)
            settle()
            backend.routeError("PUT", "/api/v1/catalogs/entries/e-1/product", 404, "Kaynak bulunamadı.")
        }

        // The catalogs page's dialogs each show what their own opening asked:
        // the page's refused code link is not said by a dialog opened over it;
        // a rule refused in its dialog is not said by the page beneath once
        // the dialog closes, nor by another dialog or the same dialog opened
        // again over the same visit of the page.
        function test_catalogDialogsKeepTheirOwnOutcomes() {
            screens.catalogs.open()
            settle()
            actions.codeLinkRefused.run()
            tryVerify(() => screens.catalogs.banner() === actions.codeLinkRefused.says, 15000)
            settle()
            catalogsBody().openRule({})
            const rule = catalogDialog("supplierRuleDialog")
            tryCompare(rule, "opened", true)
            settle()
            compare(screens.catalogRule.banner(), "")
            rule.close()
            tryCompare(rule, "visible", false)
            catalogsBody().openUpdatePreview()
            const update = catalogDialog("catalogUpdatePreview")
            tryCompare(update, "opened", true)
            compare(textOf(findChild(update.contentItem, "catalogUpdateBanner")), "")
            update.close()
            tryCompare(update, "visible", false)

            // The package preview's closing reloads the page's list: that
            // read is the page's, and so is its failure.
            catalogsBody().openPackagePreview()
            const preview = catalogDialog("catalogPackagePreview")
            tryCompare(preview, "opened", true)
            compare(textOf(findChild(preview.contentItem, "catalogPackageBanner")), "")
            backend.routeError("GET", "/api/v1/catalogs", 500, "Katalog listesi alınamadı.")
            preview.close()
            tryCompare(preview, "visible", false)
            settle()
            compare(screens.catalogs.banner(), "Katalog listesi alınamadı.")
            backend.route("GET", "/api/v1/catalogs", { "items": [], "total": 0, "page": 1 })
            catalogsPage.reload()
            settle()
            compare(screens.catalogs.banner(), "")

            catalogsBody().openRule({})
            tryCompare(rule, "opened", true)
            actions.ruleRefused.run()
            tryVerify(() => screens.catalogRule.banner() === actions.ruleRefused.says, 15000)
            settle()
            rule.close()
            tryCompare(rule, "visible", false)
            compare(screens.catalogs.banner(), "")

            catalogsBody().openManual()
            tryCompare(catalogDialog("catalogManualDialog"), "opened", true)
            settle()
            compare(screens.catalogManual.banner(), "")
            catalogDialog("catalogManualDialog").close()
            tryCompare(catalogDialog("catalogManualDialog"), "visible", false)

            catalogsBody().openRule({})
            tryCompare(rule, "opened", true)
            settle()
            compare(screens.catalogRule.banner(), "")
            screens.catalogRule.close()
        }

        // A write held in the manual price dialog keeps its sentence and retry
        // there, also when the dialog opens again; the page, which it locks,
        // shows them too; the rule dialog, which did not send it, does not.
        function test_catalogHeldWriteStaysWithItsDialog() {
            screens.catalogManual.open()
            const manual = catalogDialog("catalogManualDialog")
            settle()
            // The manual prices' plan, then its apply held: a preview records
            // nothing and is never held.
            backend.route("POST", "/api/v1/catalogs/manual-prices/preview",
                          { id: "plan-m", kind: "MANUAL", can_apply: true, expected_hash: "h", total: 1,
                            items: [{ "new": { card_price_gross: "33.48", cash_price_gross: "31.80" } }] })
            backend.catalogs.previewManual({ "product_id": "p-1", "card_price_net": "100", "sale_tax_rate_id": "t-1" })
            tryVerify(() => backend.catalogs.plan.id === "plan-m", 15000)
            tryCompare(backend.catalogs, "busy", false, 15000)
            backend.routeError("POST", "/api/v1/catalogs/manual-prices/plan-m/apply", 503, "Sunucu yanıt vermedi.")
            backend.catalogs.applyPlan()
            tryCompare(backend.catalogs, "pending", true, 15000)
            settle()
            const held = screens.catalogManual.banner()
            verify(held.indexOf("Sunucu yanıt vermedi.") === 0, held)
            compare(findChild(manual.contentItem, "catalogManualRetry").visible, true)
            manual.close()
            tryCompare(manual, "visible", false)
            compare(screens.catalogs.banner(), held)
            compare(findChild(catalogsPage, "catalogRetry").visible, true)

            catalogsBody().openRule({})
            tryCompare(catalogDialog("supplierRuleDialog"), "opened", true)
            compare(screens.catalogRule.banner(), "")
            compare(findChild(catalogDialog("supplierRuleDialog").contentItem, "supplierRuleRetry").visible, false)
            catalogDialog("supplierRuleDialog").close()
            tryCompare(catalogDialog("supplierRuleDialog"), "visible", false)

            catalogsBody().openManual()
            tryCompare(manual, "opened", true)
            compare(screens.catalogManual.banner(), held)
            compare(findChild(manual.contentItem, "catalogManualRetry").visible, true)
            backend.routeError("POST", "/api/v1/catalogs/manual-prices/plan-m/apply", 409, "Fiyat sürümü değişti.")
            backend.catalogs.retry()
            tryCompare(backend.catalogs, "pending", false, 15000)
            settle()
            // Refused when sent again: the plan is read and the refusal told with it.
            const told = screens.catalogManual.banner()
            verify(told.indexOf("(Fiyat sürümü değişti.)") > 0, told)
            verify(told.indexOf("kaydedilmedi") > 0, told)
            screens.catalogManual.close()
        }

        // A held exchange-rate write locks both dialogs, so each shows its
        // sentence with the retry, whichever sent it.
        function test_fxHeldWriteShownWhereItLocks() {
            screens.fxBasis.open()
            settle()
            backend.routeError("PUT", "/api/v1/fx/products/p-1/basis", 503, "Sunucu yanıt vermedi.")
            actions.basisSaved.run()
            tryCompare(backend.fx, "pending", true, 15000)
            settle()
            const held = screens.fxBasis.banner()
            verify(held.indexOf("Sunucu yanıt vermedi.") === 0, held)
            screens.fxBasis.close()

            screens.fxPrice.open()
            compare(screens.fxPrice.banner(), held)
            compare(findChild(priceDialog.contentItem, "fxPriceRetry").visible, true)
            screens.fxPrice.close()

            backend.routeError("PUT", "/api/v1/fx/products/p-1/basis", 409, "Referanslar değişti.")
            backend.fx.retry()
            tryCompare(backend.fx, "pending", false, 15000)
            settle()
            backend.route("PUT", "/api/v1/fx/products/p-1/basis", basis)
        }

        // A price update held in its dialog and retried from the currency
        // references: the references tell its outcome, where the retry was
        // pressed; the price-by-rate dialog opened next shows it with its prices.
        function test_retriedApplyShowsWhereItsPricesDo() {
            screens.fxPrice.open()
            settle()
            backend.route("POST", "/api/v1/fx/prices/preview", {
                "id": "fxp-1", "kind": "PRICES", "total": 1, "page": 1, "pages": 1, "expected_hash": "h-1",
                "parameters": { "field": "SALE", "fx": { "currency": "USD", "rate": "35.0000" } },
                "items": [{ "product_id": "p-1", "sku": "KBL-1", "name": "NYM kablo",
                            "old_price": "100.00", "new_price": "110.00" }] })
            backend.fx.previewPrices({ "field": "SALE", "mode": "SAVED", "product_ids": ["p-1"] })
            tryVerify(() => backend.fx.plan.id === "fxp-1", 15000)
            tryCompare(backend.fx, "busy", false, 15000)
            backend.routeError("POST", "/api/v1/fx/prices/fxp-1/apply", 503, "Sunucu yanıt vermedi.")
            backend.fx.applyPrices()
            tryCompare(backend.fx, "pending", true, 15000)
            settle()
            screens.fxPrice.close()

            screens.fxBasis.open()
            settle()
            verify(screens.fxBasis.banner().indexOf("Sunucu yanıt vermedi.") === 0, screens.fxBasis.banner())
            backend.route("POST", "/api/v1/fx/prices/fxp-1/apply", { "updated": 1 })
            const retry = findChild(basisDialog.contentItem, "fxBasisRetry")
            verify(retry.visible)
            retry.clicked()
            tryCompare(backend.fx, "pending", false, 15000)
            settle()
            compare(screens.fxBasis.banner(), "1 ürünün fiyatı güncellendi.")
            screens.fxBasis.close()

            screens.fxPrice.open()
            settle()
            // The update's outcome shows with its prices, not the failure
            // it had before the retry.
            compare(screens.fxPrice.banner(), "1 ürünün fiyatı güncellendi.")
            compare(findChild(priceDialog.contentItem, "fxPricePreviewTable").rows.length, 1)
            screens.fxPrice.close()
        }

        // A definition refused in the editor and then cancelled is said on
        // the page beneath, in the same visit; the next visit says nothing of it.
        function test_refusedDefinitionStaysWithItsVisit() {
            screens.references.open()
            settle()
            actions.definitionRefused.run()
            tryVerify(() => screens.references.banner() === actions.definitionRefused.says, 15000)
            settle()
            referenceEditor().close()
            referencesPage.cancelDraft()
            tryCompare(referenceEditor(), "visible", false)
            compare(screens.references.banner(), actions.definitionRefused.says)
            screens.references.close()
            screens.references.open()
            settle()
            compare(screens.references.banner(), "")
        }

        // A list that fails shows why; the same list read again with success
        // takes the failure away.
        function test_productListFailureGoesWithAGoodReload() {
            notice.pageIndex = 1
            backend.routeError("GET", "/api/v1/products", 500, "Ürün listesi alınamadı.")
            backend.inventory.refresh()
            settle()
            compare(textOf(notice), "Ürün listesi alınamadı.")
            compare(notice.severity, "error")

            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.inventory.refresh()
            settle()
            compare(textOf(notice), "")
            compare(backend.inventory.notification, "")
        }

        function test_customerListFailureGoesWithAGoodReload() {
            screens.customers.open()
            backend.routeError("GET", "/api/v1/customers", 500, "Müşteri listesi alınamadı.")
            backend.commerce.loadCustomers("", 1)
            settle()
            compare(screens.customers.banner(), "Müşteri listesi alınamadı.")

            // Another list's good read leaves it.
            backend.commerce.loadQuotes("", 1)
            settle()
            compare(screens.customers.banner(), "Müşteri listesi alınamadı.")

            backend.route("GET", "/api/v1/customers", { "items": [customer], "total": 1 })
            backend.commerce.loadCustomers("", 1)
            settle()
            compare(screens.customers.banner(), "")
            compare(backend.commerce.failed, false)
        }
    }
}
