import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the record picker: its buttons in their states, and its search
// dialog with results, after a failed search and with nothing found. The
// lookup service answers from the fake server.
Rectangle {
    id: scene
    width: 1100
    height: 760
    color: Theme.background

    QmlTestBackend { id: backend }

    readonly property var products: [
        { id: "p1", name: "Pamuk ipliği Ne 30/1 penye", sku: "IP-3001", barcode: "8690000000011", sale_price_net: "182.40" },
        { id: "p2", name: "<b>Polyester</b> dikiş ipliği 40/2", sku: "DK-4002", barcode: "8690000000028" },
        // A card opened by a supplier's price list, waiting for its price.
        { id: "p7", name: "Bambu iplik 30/1 (katalogdan)", sku: "BM-3001", sale_price_net: "0.0000",
          catalog_pending: true },
        { id: "p3", name: "Viskon karışım 70/30 ham", code: "VK-7030", tax_number: "", sale_price_net: "96.75" },
        { id: "p4", name: "Akrilik fantezi iplik, çok renkli ve çok uzun bir adla listelenen ürün kaydı",
          sku: "AK-FANT-0001-UZUN-KOD", barcode: "8690000000042", tax_number: "", sale_price_net: "1250.00" },
        { id: "p5", name: "Keten 14/1", sku: "KT-1401", sale_price_net: "310.10" },
        { id: "p6", name: "Yün tops 64's", sku: "YN-6400" },
    ]

    Column {
        id: buttons
        x: 20
        y: 20
        spacing: 14

        SearchPicker {
            objectName: "emptyPicker"
            width: 360
            kind: "products"
            lookup: backend.lookup
            title: "Ürün seç"
        }
        SearchPicker {
            objectName: "pricedPicker"
            width: 460
            kind: "products"
            lookup: backend.lookup
            showSalePrice: true
            clearable: true
            initialSelection: scene.products[0]
        }
        SearchPicker {
            objectName: "narrowPicker"
            width: 220
            kind: "products"
            lookup: backend.lookup
            clearable: true
            initialSelection: scene.products[3]
        }
        SearchPicker {
            objectName: "disabledPicker"
            width: 360
            kind: "warehouses"
            lookup: backend.lookup
            enabled: false
            initialSelection: { "id": "w1", "name": "Merkez depo" }
        }
        SearchPicker {
            objectName: "unservedPicker"
            width: 360
            kind: "customers"
            lookup: null
            title: "Müşteri seç"
        }
    }

    SearchPicker {
        id: picker
        objectName: "productPicker"
        x: 500
        y: 20
        width: 360
        kind: "products"
        lookup: backend.lookup
        title: "Satış satırı için ürün ara"
        showSalePrice: true
    }

    TestCase {
        name: "SearchPickerScreenshot"
        when: windowShown

        function save(tag) {
            Settle.window(this, scene)
            grabImage(scene).save(testArtifacts + "/" + tag + ".png")
            const unfit = FitCheck.check(scene, tag)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function dialog() {
            return findChild(picker, "productPickerDialog")
        }
        function part(suffix) {
            return findChild(dialog().contentItem, "productPicker" + suffix)
        }

        function initTestCase() {
            backend.signIn()
            tryCompare(backend.session, "authenticated", true)
        }

        function test_pictures() {
            Settle.window(this, scene)
            mouseMove(findChild(scene, "emptyPickerOpen"), 20, 20)
            save("searchpicker-buttons")

            backend.route("GET", "/api/v1/products", { items: scene.products, total: 46, page: 1 })
            picker.lastQuery = "iplik"
            Clicks.at(this, findChild(picker, "productPickerOpen"))
            tryCompare(dialog(), "opened", true)
            tryVerify(() => backend.lookup.rows.length === scene.products.length)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            Settle.window(this, scene)
            mouseMove(findChild(part("Results"), "productPickerRow3"), 200, 30)
            save("searchpicker-results")
            picker.dismiss()

            backend.routeError("GET", "/api/v1/products", 503, "Sunucu bakımda.")
            Clicks.at(this, findChild(picker, "productPickerOpen"))
            tryCompare(dialog(), "opened", true)
            tryVerify(() => !backend.lookup.busy && backend.lookup.message !== "")
            save("searchpicker-failed")
            picker.dismiss()

            backend.route("GET", "/api/v1/products", { items: [], total: 0, page: 1 })
            picker.lastQuery = "bulunmayan"
            Clicks.at(this, findChild(picker, "productPickerOpen"))
            tryCompare(dialog(), "opened", true)
            tryVerify(() => backend.requestCount >= 4 && !backend.lookup.busy)
            save("searchpicker-nothing-found")
            picker.dismiss()
        }
    }
}
