import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the supplier workbook page in the main window, as a signed-in
// writer sees it: a previewed workbook with its rows, the facts of a row, the
// review before saving and the outcome after it, wide and narrow.
TestCase {
    id: testCase
    name: "SupplierImportShots"
    when: windowShown

    QmlTestBackend {
        id: server
    }

    Component {
        id: mainComponent
        Main {}
    }

    readonly property string workbookUrl: "file://" + encodeURI(testFixtures) + "/catalogs/"
                                          + encodeURIComponent("Tedarikçi şablonu.xlsx")

    function row(number, supplier, code, name, category, price, currency, extra) {
        return Object.assign({ excel_row: number, supplier: supplier, manufacturer_code: code, name: name,
                               category: category, unit_price: price, currency: currency,
                               source_record_key: "SRC-" + code, operation: "NEW", duplicate_code: false,
                               errors: [], warnings: [], attributes: { package_count: "1", box_count: "6" } },
                             extra || {})
    }

    readonly property var plan: ({
        id: "plan-xlsx-0001", kind: "SUPPLIER_XLSX", can_apply: true, expected_hash: "2f6c1d0e",
        total: 8, page: 1, page_size: 20, error_count: 1, review_count: 1,
        parameters: { filename: "Tedarikçi şablonu.xlsx", product_count: 8, supplier_count: 2,
                      category_count: 7, photo_count: 5, new_count: 5, updated_count: 2 },
        items: [
            row(2, "Anadolu Hırdavat", "DHP482Z", "Makita DHP482Z Akülü Darbeli Matkap 18V",
                "El Aletleri > Akülü Matkaplar", "3450.00", "TRY"),
            row(3, "Anadolu Hırdavat", "06011A2000", "Bosch GSB 13 RE Darbeli Matkap 600W",
                "El Aletleri > Elektrikli Matkaplar", "1890.50", "TRY", { operation: "UPDATE" }),
            row(4, "Anadolu Hırdavat", "KL-68-NKL", "Kale Silindir Kilit 68 mm Nikel",
                "Kilit ve Bağlantı > Silindirler", "12.40", "USD",
                { duplicate_code: true, warnings: ["Aynı kod 5. satırda başka bir varyantla geçiyor."] }),
            row(5, "Anadolu Hırdavat", "KL-68-NKL", "Kale Silindir Kilit 68 mm Pirinç",
                "Kilit ve Bağlantı > Silindirler", "13.10", "USD",
                { duplicate_code: true, warnings: ["Aynı kod 4. satırda başka bir varyantla geçiyor."] }),
            row(6, "Marmara Yapı Market", "DX-450-1L", "Dyo Dyoflex Plastik İç Cephe Boyası 2,5 L",
                "Boya > İç Cephe", null, "TRY",
                { errors: ["Kaynak fiyat boş; satır aktarılmaz."],
                  attributes: { review_note: "Fiyat sütunu boş bırakılmış." } }),
            row(7, "Marmara Yapı Market", "FS-M8X40", "Fischer Çelik Dübel M8 x 40",
                "Kilit ve Bağlantı > Dübeller", "2.75", "EUR",
                { operation: "REVIEW", warnings: ["Kutu içi adet 50 mi 100 mü, teyit edilmeli."],
                  attributes: { review_note: "Tedarikçi listesinde iki farklı kutu adedi var.", package_count: "50" } }),
            row(8, "Marmara Yapı Market", "VT-7735", "Viko Karre Anahtar Beyaz",
                "Elektrik > Anahtar ve Prizler", "38.90", "TRY", { operation: "UPDATE" }),
            row(9, "Marmara Yapı Market", "ST-1800", "Stanley FatMax Şerit Metre 8 m",
                "El Aletleri > Ölçüm", "465.00", "TRY")
        ]
    })

    function serveWorkspace() {
        server.route("GET", "/api/v1/units", [{ "id": "u1", "code": "ADET", "name": "Adet" }])
        server.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
        server.route("GET", "/api/v1/tax-rates", [])
        server.route("GET", "/api/v1/lookups/warehouses", { "items": [
            { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
        server.route("GET", "/api/v1/stock/summary", { "active_products": 1284, "critical_products": 0, "movement_count": 37 })
        server.route("GET", "/api/v1/fx/rates", { "available": false, "rates": [] })
        server.route("POST", "/api/v1/fx/rates/refresh", { "available": false, "rates": [] })
        server.route("POST", "/api/v1/catalogs/imports/xlsx", plan)
        server.route("GET", "/api/v1/catalogs/plans/plan-xlsx-0001", plan)
        server.route("POST", "/api/v1/catalogs/imports/xlsx/plan-xlsx-0001/apply",
                     { kind: "SUPPLIER_XLSX", products: 7, suppliers: 2, review: 1, already_imported: false })
    }

    function save(window, name) {
        // The pointer rests on the top bar, away from the buttons.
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

    function test_workbookImport() {
        serveWorkspace()
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        const app = findChild(window, "appController")
        server.signIn("yonetici", "MASTER")
        app.session.login(server.serverAddress, "yonetici", "parola")
        tryCompare(app.session, "authenticated", true)
        tryCompare(app.inventory, "busy", false)
        window.navigate(26)
        const page = findChild(window.contentItem, "supplierImportPage")
        verify(page !== null && page.visible)
        save(window, "supplier-import-empty-wide")

        findChild(page, "supplierWorkbookChooser").answer = () => testCase.workbookUrl
        findChild(page, "supplierWorkbookChoose").clicked()
        findChild(page, "supplierWorkbookPreview").clicked()
        tryVerify(() => page.plan.id === "plan-xlsx-0001" && !app.catalogs.busy)
        save(window, "supplier-import-preview-wide")

        page.openRow(plan.items[5])
        const facts = findChild(page, "supplierWorkbookRowFacts")
        tryCompare(facts, "opened", true)
        save(window, "supplier-import-row-facts-wide")
        facts.close()
        tryCompare(facts, "visible", false)

        findChild(page, "supplierWorkbookApply").clicked()
        const review = findChild(page, "supplierWorkbookReview")
        tryCompare(review, "opened", true)
        save(window, "supplier-import-review-wide")

        resize(window, 820, 900)
        save(window, "supplier-import-review-narrow")
        review.close()
        tryCompare(review, "visible", false)
        save(window, "supplier-import-preview-narrow")

        resize(window, 1280, 820)
        app.catalogs.applyPlan()
        tryVerify(() => page.plan.result !== undefined && !app.catalogs.busy)
        save(window, "supplier-import-applied-wide")
        resize(window, 420, 860)
        save(window, "supplier-import-applied-narrow")
        app.session.logout()
    }
}
