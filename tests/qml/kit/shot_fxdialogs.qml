import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the price-by-rate dialog with a plan and after its apply, and
// of the currency-basis dialog, in a window of the client's colours, wide and
// narrow, as a signed-in writer sees them.
TestCase {
    id: testCase
    name: "FxDialogShots"
    when: windowShown

    QmlTestBackend {
        id: server
    }

    Component {
        id: hostComponent
        ApplicationWindow {
            id: host
            width: 1280
            height: 900
            visible: true
            color: Theme.background
            property alias price: priceDialog
            property alias basis: basisDialog

            FxPriceDialog {
                id: priceDialog
                controller: server.fx
            }
            FxBasisDialog {
                id: basisDialog
                controller: server.fx
                productId: "prd-nym-3x25"
            }
        }
    }

    readonly property var rates: ({
        id: "fx-snap-20250131", available: true, rate_date: "2025-01-31", stale: false,
        rates: [{ currency: "USD", buy: "35.6421", sell: "35.7063" },
                { currency: "EUR", buy: "37.0198", sell: "37.0865" },
                { currency: "GBP", buy: "44.2310", sell: "44.4616" }]
    })

    readonly property var names: ["NYM kablo 3x2,5 mm²", "NYM kablo 3x1,5 mm²", "TTR kordon 2x1 mm² (100 m)",
        "Cat6 U/UTP data kablosu 305 m", "Plastik rakor M20 (100'lü)", "Buat klemensi 4 mm² & 5'li",
        "Dübel 8 mm (kutu 250 adet)", "Spiral boru 16 mm gri", "Topraklı priz beyaz", "İzole bant 19 mm siyah",
        "Kablo kanalı 40x16 mm", "Anahtar tekli sıva altı", "Sigorta B16 6 kA", "Kaçak akım rölesi 40 A 30 mA",
        "Sıva altı buat 60 mm", "Pano rayı 35 mm (1 m)", "Kablo bağı 200 mm (100'lü)", "LED ampul 9 W E27",
        "Etanj armatür 2x18 W", "Uzatma kablosu 3'lü 5 m"]

    function plan() {
        const items = names.map((name, i) => ({
            name: name, sku: "SKU-" + (101 + i), old_price: (27.9 + i * 13.5).toFixed(4),
            base_price: ((27.9 + i * 13.5) / 34.185).toFixed(4), currency: "USD",
            new_price: ((27.9 + i * 13.5) / 34.185 * 35.7063).toFixed(4), change_percent: "4.45"
        }))
        return { id: "fxp-0001", expected_hash: "fxp-0001-h1", total: 41, page: 1, page_size: 20, items: items,
                 parameters: { field: "SALE", mode: "SAVED",
                               fx: { currency: "USD", rate: "35.7063", rate_date: "2025-01-31" } } }
    }

    function save(window, name) {
        mouseMove(window.contentItem, 5, 5)
        // Rows and the pager that arrived with the plan are laid out before
        // they are pictured and checked.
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

    function test_dialogs() {
        server.route("GET", "/api/v1/fx/rates", rates)
        server.route("POST", "/api/v1/fx/rates/refresh", rates)
        server.route("POST", "/api/v1/fx/prices/preview", plan())
        server.route("POST", "/api/v1/fx/prices/fxp-0001/apply", { updated: 38 })
        server.route("GET", "/api/v1/fx/products/prd-nym-3x25/basis", {
            product_id: "prd-nym-3x25", revision: 2, purchase_currency: "USD", purchase_price: "0.5150",
            sale_currency: "USD", sale_price: "0.7810", unit_matches: false })
        // Built before the sign-in, so that it reads the rates as it starts.
        verify(server.fx !== null)
        server.signIn("yonetici", "MASTER")
        tryCompare(server.session, "authenticated", true)
        tryVerify(() => server.requestsTo("/api/v1/fx/rates/refresh").length === 1 && !server.fx.ratesBusy)

        const window = createTemporaryObject(hostComponent, null)
        verify(window !== null)
        Frames.next(window.contentItem)
        const price = window.price
        price.productSearch = "kablo"
        price.open()
        tryCompare(price, "opened", true)
        save(window, "fx-price-form-wide")

        findChild(price, "fxPricePreviewButton").clicked()
        tryVerify(() => server.fx.plan.id === "fxp-0001" && !server.fx.busy)
        save(window, "fx-price-plan-wide")
        resize(window, 820, 900)
        save(window, "fx-price-plan-narrow")

        findChild(price, "fxPriceApplyButton").clicked()
        tryCompare(findChild(price, "fxPriceConfirm"), "opened", true)
        save(window, "fx-price-confirm-narrow")
        findChild(price, "fxPriceConfirmAccept").clicked()
        tryVerify(() => server.fx.plan.result !== undefined && !server.fx.busy)
        save(window, "fx-price-applied-narrow")
        resize(window, 1280, 900)
        save(window, "fx-price-applied-wide")
        price.close()
        tryCompare(price, "visible", false)

        const basis = window.basis
        basis.open()
        tryCompare(basis, "opened", true)
        tryCompare(findChild(basis, "fxBasisSalePrice"), "text", "0.7810")
        save(window, "fx-basis-wide")
        resize(window, 480, 860)
        save(window, "fx-basis-narrow")
        basis.close()
    }
}
