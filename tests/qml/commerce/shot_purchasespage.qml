import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the purchases page as a person sees it: the receipt list, a
// calculated draft and a recorded receipt with its supplier account, wide and
// below 900 px. Saved as purchases-*.png.
Rectangle {
    id: scene
    width: 1280
    height: 860
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    PurchasesPage {
        id: page
        anchors.fill: parent
        anchors.margins: 16
        signedIn: backend.session.authenticated
        lookup: backend.lookup
        fx: backend.fx
        controller: backend.purchases
        inventory: backend.inventory
    }

    readonly property var lines: [
        { "product_id": "prd-nym-3x25", "description_snapshot": "NYM kablo 3x2,5 mm²", "sku": "KBL-NYM-325",
          "brand_snapshot": "Öznur", "model_snapshot": "NYM 3x2,5", "unit_snapshot": "MT", "quantity": "500.000",
          "unit_price_net": "66.0000", "discount_rate": "0", "tax_rate_snapshot": "20", "grand_total": "39600.00" },
        { "product_id": "prd-kanal-40", "description_snapshot": "Kablo kanalı 40x16 mm", "sku": "BGL-KNL-4016",
          "unit_snapshot": "ADET", "quantity": "120.000", "unit_price_net": "102.1605", "discount_rate": "10",
          "tax_rate_snapshot": "20", "grand_total": "13240.00" }
    ]
    readonly property var calculation: ({
        "subtotal": "45259.26", "discount_total": "1225.93", "tax_total": "8806.67", "grand_total": "52840.00",
        "lines": lines, "payment_terms": { "mode": "TERM", "due_date": "2027-01-15", "method": "BANK" },
        "calculation_hash": "c7d1e94a0b3f52869e1d4a7c2b05f318"
    })
    readonly property var recorded: Object.assign({}, calculation, {
        "id": "pr-0142", "receipt_no": "ALS-2026-0142", "created_at": "2026-12-08T10:24:00+03:00",
        "supplier_id": "sup-egeelektrik", "supplier_snapshot": { "name": "Ege Elektrik Malzemeleri San. ve Tic. A.Ş." },
        "warehouse_id": "wh-merkez", "warehouse_code": "MERKEZ", "warehouse_name": "Merkez depo",
        "reference_number": "EGE2026000871", "document_date": "2026-12-07",
        "note": "2 makara kablo ve 1 koli kanal hasarsız teslim alındı.",
        "finance": { "charge_id": "chg-pr-0142", "account_id": "fa-sup-egeelektrik", "status": "OPEN",
                     "remaining": "52840.00", "paid": "0.00", "due_date": "2027-01-15" }
    })

    TestCase {
        name: "PurchasesScreenshot"
        when: windowShown

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function part(name) {
            const found = findChild(page, name)
            verify(found !== null, name)
            return found
        }
        function press(target) {
            // Where the layouts place it now: a change just made (a line
            // added) moves it on the next frame.
            Settle.layOut(scene)
            const flick = part("purchaseEditorScroll").contentItem
            flick.contentY = Math.max(0, Math.min(target.mapToItem(flick.contentItem, 0, 0).y,
                                                  flick.contentHeight - flick.height))
            Frames.next(target)
            Clicks.at(this, target)
        }
        function idle() {
            tryCompare(backend.purchases, "busy", false, 15000)
            tryVerify(() => backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [{ "id": "u-adet", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [
                { "id": "kdv-20", "name": "KDV %20", "rate_percent": "20", "is_active": true }])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/suppliers", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/purchase-receipts", { "items": [
                { "id": "pr-0142", "receipt_no": "ALS-2026-0142", "supplier_name": "Ege Elektrik Malzemeleri San. ve Tic. A.Ş.",
                  "reference_number": "EGE2026000871", "grand_total": "52840.00",
                  "payment_terms": { "mode": "TERM", "due_date": "2027-01-15" }, "created_at": "2026-12-08T10:24:00+03:00" },
                { "id": "pr-0141", "receipt_no": "ALS-2026-0141", "supplier_name": "Marmara Hırdavat Ltd. Şti.",
                  "reference_number": "MRH-A-20418", "grand_total": "8736.00",
                  "payment_terms": { "mode": "CASH", "method": "CARD" }, "created_at": "2026-12-04T15:02:00+03:00" },
                { "id": "pr-0087", "receipt_no": "ALS-2026-0087", "supplier_name": "Ege Elektrik Malzemeleri San. ve Tic. A.Ş.",
                  "reference_number": "EGE2026000412", "grand_total": "14220.00",
                  "payment_terms": { "mode": "UNREVIEWED" }, "created_at": "2026-06-19T13:15:00+03:00" }],
                "total": 3 })
            backend.route("POST", "/api/v1/purchase-receipts/calculate", scene.calculation)
            backend.route("GET", "/api/v1/purchase-receipts/pr-0142", scene.recorded)
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.inventory, "ready", true, 15000)
            idle()
        }

        function shoot(suffix) {
            page.editing = false
            save("purchases-list-" + suffix)

            page.beginNew()
            tryCompare(page, "editing", true)
            part("purchaseSupplier").selection = { "id": "sup-egeelektrik",
                                                   "name": "Ege Elektrik Malzemeleri San. ve Tic. A.Ş." }
            part("purchaseReference").text = "EGE2026000871"
            part("purchaseNote").text = "2 makara kablo ve 1 koli kanal hasarsız teslim alındı."
            backend.purchases.addLine({ "product_id": "prd-nym-3x25", "description": "NYM kablo 3x2,5 mm²",
                                        "quantity": "500", "unit_price_net": "66", "discount_rate": "0",
                                        "tax_rate_id": "kdv-20" })
            backend.purchases.addLine({ "product_id": "prd-kanal-40", "description": "Kablo kanalı 40x16 mm",
                                        "quantity": "120", "unit_price_net": "102.1605", "discount_rate": "10",
                                        "tax_rate_id": "kdv-20" })
            part("purchaseTermsMode").currentIndex = 1
            part("purchaseTermsDueDate").text = "2027-01-15"
            tryCompare(part("calculatePurchaseButton"), "enabled", true)
            press(part("calculatePurchaseButton"))
            idle()
            tryCompare(part("purchaseTotals"), "visible", true, 15000)
            const scroll = part("purchaseEditorScroll")
            Settle.layOut(scene)
            tryVerify(() => scroll.contentItem.contentHeight > part("purchaseActions").y)
            scroll.contentItem.contentY = Math.max(0, scroll.contentItem.contentHeight - scroll.height)
            save("purchases-calculated-" + suffix)

            backend.purchases.openReceipt("pr-0142")
            idle()
            tryCompare(page, "recorded", true)
            scroll.contentItem.contentY = 0
            save("purchases-recorded-" + suffix)
        }

        function test_pictures() {
            shoot("wide")
            resizeScene(700, 980)
            shoot("narrow")
        }
    }
}
