import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the catalogs page in the main window, as a signed-in writer
// sees it: an open catalog's entries, an entry with warnings and a supplier's
// price rule, wide and narrow.
TestCase {
    id: testCase
    name: "CatalogsShots"
    when: windowShown

    QmlTestBackend {
        id: server
    }

    Component {
        id: mainComponent
        Main {}
    }

    readonly property var catalog: ({ id: "cat-noas-2026", manufacturer_id: "man-noas",
                                      manufacturer_name: "NOAS Aydınlatma", filename: "NOAS_2026_Fiyat_Listesi.pdf",
                                      row_count: 412, categories: "LED panel, Spot, Projektör",
                                      default_discount_rate: "35", supplier_id: "sup-anadolu-elektrik" })

    function entry(id, code, name, category, price, currency, extra) {
        return Object.assign({ id: id, manufacturer_code: code, name: name, category: category, unit_price: price,
                               currency: currency, page: 12, price_basis: "NET", warnings: [], link_revision: 1,
                               evidence: code + "  " + name.toLocaleUpperCase() + "  ......  " + price }, extra || {})
    }

    readonly property var entries: ({ total: 412, page: 1, page_size: 20, items: [
        entry("ent-1", "NS-LP6060-40", "LED Panel 60x60 40W Beyaz Işık", "LED panel", "14.20", "USD",
              { product_id: "prd-katalog-led", product_name: "NOAS LED panel 60x60 40W",
                product_unit_id: "unit-adet", product_sku: "AYD-LP-6060" }),
        entry("ent-2", "NS-LP3030-18", "LED Panel 30x30 18W Günışığı", "LED panel", "7.85", "USD"),
        entry("ent-3", "NS-SP-7W-GU10", "Spot Armatür 7W GU10 Siyah Kasa", "Spot", "3.40", "USD",
              { warnings: ["Kaynakta birim belirtilmemiş; koli mi adet mi kontrol edin.",
                           "Önceki katalogda fiyat 2,95 $ idi (%15 artış)."] }),
        entry("ent-4", "NS-PR-100-IP65", "Projektör 100W IP65", "Projektör", null, "USD"),
        entry("ent-5", "NS-LB-120-36", "Lineer Armatür 120 cm 36W", "Lineer", "21.60", "EUR"),
        entry("ent-6", "NS-DL-12-YUV", "Downlight Yuvarlak 12W Sıva Altı", "Downlight", "4.10", "USD",
              { price_basis: "GROSS" })
    ] })

    function serveWorkspace() {
        server.route("GET", "/api/v1/units", [{ "id": "u1", "code": "ADET", "name": "Adet" }])
        server.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
        server.route("GET", "/api/v1/tax-rates", [])
        server.route("GET", "/api/v1/lookups/warehouses", { "items": [], "total": 0 })
        server.route("GET", "/api/v1/stock/summary", { "active_products": 1284, "critical_products": 0, "movement_count": 37 })
        server.route("GET", "/api/v1/fx/rates", { "available": false, "rates": [] })
        server.route("POST", "/api/v1/fx/rates/refresh", { "available": false, "rates": [] })
        server.route("GET", "/api/v1/catalogs", { items: [catalog], total: 1, page: 1, page_size: 20 })
        server.route("GET", "/api/v1/catalogs/cat-noas-2026/entries", entries)
        server.route("GET", "/api/v1/catalogs/rules/sup-anadolu-elektrik/man-noas",
                     { id: "rule-1", revision: 3, discount_rate: "35", markup_rate: "40", profit_basis: "NET",
                       cash_discount_rate: "5", purchase_tax_rate_id: "tax-20", sale_tax_rate_id: "tax-20",
                       valid_from: "2026-01-01", valid_until: null })
    }

    function save(window, name) {
        mouseMove(window.contentItem, 400, 20)
        Settle.window(testCase, window.contentItem)
        grabImage(window.contentItem.parent).save(testArtifacts + "/" + name + ".png")
        const unfit = FitCheck.check(window.contentItem.parent, name)
        verify(unfit.length === 0, unfit.join("\n"))
    }

    function resize(window, width, height) {
        window.width = width
        window.height = height
        tryCompare(window.contentItem, "width", width)
        Frames.next(window.contentItem)
    }

    function test_catalogs() {
        serveWorkspace()
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        const app = findChild(window, "appController")
        server.signIn("yonetici", "MASTER")
        app.session.login(server.serverAddress, "yonetici", "parola")
        tryCompare(app.session, "authenticated", true)
        resize(window, 1280, 860)
        window.navigate(23)
        const page = findChild(window.contentItem, "catalogsPage")
        verify(page !== null && page.visible)
        tryVerify(() => !app.catalogs.busy && app.catalogs.data.items !== undefined, 15000)
        save(window, "catalogs-list-wide")

        page.openCatalog(catalog)
        tryVerify(() => !app.catalogs.busy && app.catalogs.data.total === 412, 15000)
        save(window, "catalogs-entries-wide")

        findChild(page, "catalogRecordsOpen2").clicked()
        const entryDialog = findChild(page, "catalogEntryDialog")
        tryCompare(entryDialog, "opened", true, 15000)
        save(window, "catalogs-entry-wide")
        resize(window, 820, 900)
        save(window, "catalogs-entry-narrow")
        entryDialog.close()
        tryCompare(entryDialog, "visible", false, 15000)
        save(window, "catalogs-entries-narrow")

        page.supplier = { id: "sup-anadolu-elektrik", name: "Anadolu Elektrik Malzemeleri Ltd. Şti." }
        findChild(page, "catalogRecordsOpen0").clicked()
        tryCompare(entryDialog, "opened", true, 15000)
        findChild(page, "catalogEntryRule").clicked()
        const rule = findChild(page, "supplierRuleDialog")
        tryCompare(rule, "opened", true, 15000)
        tryVerify(() => findChild(page, "supplierRuleMarkup").text === "40", 15000)
        save(window, "catalogs-rule-narrow")
        resize(window, 1280, 900)
        save(window, "catalogs-rule-wide")
        rule.close()
        app.session.logout()
    }
}
