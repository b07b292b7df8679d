import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the labels page in the main window: three products with their
// copies and the server's preview of the first label, wide and narrow.
TestCase {
    id: testCase
    name: "LabelsPageShots"
    when: windowShown

    QmlTestBackend {
        id: server
    }

    Component {
        id: mainComponent
        Main {}
    }

    readonly property url previewFile: Qt.resolvedUrl(
        "../../devserver/fixtures/resources/POST/api/v1/product-labels/preview.json")

    function serveWorkspace() {
        server.route("GET", "/api/v1/units", [{ "id": "u1", "code": "MT", "name": "Metre" }])
        server.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
        server.route("GET", "/api/v1/tax-rates", [])
        server.route("GET", "/api/v1/lookups/warehouses", { "items": [
            { "id": "wh-merkez", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
        server.route("GET", "/api/v1/stock/summary", { "active_products": 1284, "critical_products": 0, "movement_count": 37 })
        server.route("GET", "/api/v1/fx/rates", { "available": false, "rates": [] })
        server.route("POST", "/api/v1/fx/rates/refresh", { "available": false, "rates": [] })
        server.route("POST", "/api/v1/product-labels/preview", null,
                     { "bodyFile": previewFile, "contentType": "application/json" })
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

    function test_labels() {
        serveWorkspace()
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        const app = findChild(window, "appController")
        server.signIn("depo", "USER")
        app.session.login(server.serverAddress, "depo", "parola")
        tryCompare(app.session, "authenticated", true)
        tryCompare(app.inventory, "busy", false)
        resize(window, 1280, 900)

        const cable = { "id": "prd-nym-3x25", "sku": "KBL-NYM-325", "name": "NYM kablo 3x2,5 mm²", "is_active": true }
        window.productAction("labels", cable)
        tryCompare(window, "pageIndex", 9)
        const page = findChild(window.contentItem, "labelsPage")
        verify(page !== null && page.visible)
        tryVerify(() => findChild(page, "previewLabelsButton") !== null, 5000, "the labels page shows")
        app.labels.setCopies(0, 4)
        app.labels.addProduct({ "id": "prd-cat6", "sku": "KBL-CAT6-305", "name": "Cat6 U/UTP data kablosu 305 m" })
        app.labels.addProduct({ "id": "prd-priz-ak", "sku": "AKS-PRZ-01", "name": "Topraklı priz beyaz" })
        app.labels.setCopies(2, 4)
        findChild(page, "previewLabelsButton").clicked()
        tryCompare(page, "step", 2, 15000)
        tryCompare(findChild(page, "labelPreviewImage"), "status", Image.Ready, 15000)
        save(window, "labels-preview-wide")
        const scroll = findChild(page, "labelsScroll")
        scroll.contentY = scroll.contentHeight - scroll.height
        save(window, "labels-preview-wide-bottom")

        resize(window, 420, 860)
        scroll.contentY = 0
        save(window, "labels-preview-narrow")
        scroll.contentY = Math.max(0, findChild(page, "labelPreviewImage").mapToItem(scroll.contentItem, 0, 0).y - 80)
        save(window, "labels-preview-narrow-picture")
        app.session.logout()
    }
}
