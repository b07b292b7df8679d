import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// Pictures of the product photos panel as a person sees it: the gallery, the
// viewer, the image search with results, the image-search settings and the
// price facts panel, each in a wide and a narrow window, saved in the
// artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 900
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    ProductPhotos {
        id: panel
        anchors.fill: parent
        anchors.margins: 16
        controller: backend.photos
        session: backend.session
        opener: backend.opener
        productId: "prd-nym-3x25"
        productName: "NYM kablo 3x2,5 mm² (100 m)"
        suggestedQuery: "Öznur NYM 3x2,5"
    }

    PhotoSearchSettingsDialog {
        id: settings
        controller: backend.photos
        opener: backend.opener
    }

    Rectangle {
        id: pricePane
        anchors.fill: parent
        visible: false
        color: Theme.background

        ProductPriceFacts {
            id: prices
            x: 16
            y: 16
            width: parent.width - 32
            product: ({ "id": "prd-nym-3x25", "sku": "ELK-NYM-325" })
            prices: ({
                "product_id": "prd-nym-3x25", "card_price_net": "2450.00", "card_price_gross": "2940.00",
                "cash_price_net": "2327.50", "cash_price_gross": "2793.00", "purchase_price_net": "1750.00",
                "purchase_price_gross": "2100.00", "purchase_tax_percent": "20", "sale_tax_percent": "20",
                "catalog_prices": [{ "price": "58.40", "currency": "USD", "discount_rate": "12" }],
                "ladder_matches_current": true,
                "pricing_ladder": { "kind": "CATALOG", "catalog_price": "58.40", "currency": "USD",
                    "rule": { "discount_rate": "12" },
                    "new": { "pricing_mode": "CARD_BASE", "discount_rate": "12", "markup_rate": "40",
                             "profit_basis": "NET", "card_markup_rate": "0", "cash_discount_rate": "5" } }
            })
        }
    }

    TestCase {
        name: "ProductPhotosScreenshot"
        when: windowShown

        readonly property string product: "/api/v1/products/prd-nym-3x25"
        readonly property string fixtures: "../../devserver/fixtures/resources/GET/api/v1/products/prd-nym-3x25/"

        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
            Frames.next(scene)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }
        function saveBoth(name) {
            resizeScene(1280, 900)
            save(name)
            resizeScene(760, 820)
            save(name + "-narrow")
            resizeScene(1280, 900)
        }
        function picture(path) {
            return { "contentType": "image/jpeg", "bodyFile": Qt.resolvedUrl(fixtures + path) }
        }

        function initTestCase() {
            const names = ["kapak", "makara"]
            const items = []
            for (let i = 0; i < 7; ++i) {
                const id = "ph-nym-" + names[i % 2] + (i < 2 ? "" : "-" + i)
                items.push({ "id": id, "filename": (i === 0 ? "nym-3x25-kapak" : "nym-3x25-" + i) + ".jpg",
                             "width": 1200, "height": 900, "source": i === 1 ? "COMMONS" : "UPLOAD",
                             "is_cover": i === 0, "attribution": i === 1 ? "Öznur Kablo & Co." : "",
                             "license_name": i === 1 ? "CC BY-SA 4.0" : "",
                             "source_url": i === 1 ? "https://commons.wikimedia.org/wiki/File:NYM.jpg" : "" })
                backend.route("GET", product + "/photos/" + id + "/file", null, picture("photos/ph-nym-" + names[i % 2] + "/file.jpg"))
            }
            backend.route("GET", product + "/photos", { "items": items, "total": 7, "page": 1, "version": 3 })
            const results = []
            for (let i = 0; i < 3; ++i) {
                results.push({ "title": "NYM 3x2,5 kablo makarası " + (i + 1), "attribution": "Wikimedia kullanıcısı " + i,
                               "license_name": i === 2 ? "" : "CC BY 4.0",
                               "source_url": "https://commons.wikimedia.org/wiki/File:NYM-" + i + ".jpg" })
                backend.route("GET", product + "/photo-search/srch-nym-0001/" + i + "/thumbnail", null,
                              picture("photo-search/srch-nym-0001/" + i + "/thumbnail.jpg"))
            }
            backend.route("POST", product + "/photo-search", { "id": "srch-nym-0001", "items": results })
            backend.route("GET", "/api/v1/photo-search/settings", { "enabled": true, "folder_id": "b1g8k2yarnelit",
                                                                     "key_configured": true, "revision": 4 })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            panel.activate()
            tryCompare(panel, "matching", true)
            tryCompare(backend.photos, "busy", false)
            tryVerify(() => backend.photos.images["ph-nym-kapak"] !== undefined
                      && backend.photos.images["ph-nym-kapak"] !== "")
        }

        function test_1_gallery() {
            saveBoth("product-photos-gallery")
        }

        function test_2_viewer() {
            const grid = findChild(panel, "productPhotoGallery")
            Clicks.at(this, Settle.row(this, grid, 1))
            const viewer = findChild(panel, "productPhotoDialog")
            tryCompare(viewer, "opened", true)
            tryVerify(() => backend.photos.selectedImage !== "")
            saveBoth("product-photos-viewer")
            viewer.close()
            tryCompare(viewer, "visible", false)
        }

        function test_3_search() {
            Clicks.at(this, findChild(panel, "productPhotoSearchButton"))
            const dialog = findChild(panel, "productPhotoSearchDialog")
            tryCompare(dialog, "opened", true)
            Clicks.at(this, findChild(dialog.contentItem, "productPhotoSearchSubmit"))
            tryCompare(backend.photos, "busy", false)
            tryVerify(() => backend.photos.searchImages["2"] !== undefined)
            const results = findChild(dialog.contentItem, "productPhotoSearchResults")
            tryVerify(() => results.itemAtIndex(0) !== null)
            Clicks.at(this, results.itemAtIndex(0))
            saveBoth("product-photos-search")
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        function test_4_settings() {
            settings.open()
            tryCompare(settings, "opened", true)
            tryCompare(backend.photos, "busy", false)
            saveBoth("photo-search-settings")
            settings.close()
            tryCompare(settings, "visible", false)
        }

        function test_5_prices() {
            prices.thumbnails = { "prd-nym-3x25": Qt.resolvedUrl(fixtures + "photos/ph-nym-kapak/file.jpg") }
            prices.expanded = true
            pricePane.visible = true
            saveBoth("product-price-facts")
        }
    }
}
