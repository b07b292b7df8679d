import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The photo and packaging controllers serve several screens each, over a
// fake server: a screen that opens shows only the outcomes of its own
// requests about the product it shows. An outcome told on one screen is not
// shown by another screen of the same controller, nor by a later opening of
// the same screen, nor for another product; a kept write stays with its
// product, with its retry.
Item {
    id: root
    width: 1200
    height: 900

    property var editorProduct: ({ "id": "p-1", "sku": "KBL-1", "name": "NYM kablo", "unit_id": "u-m" })

    QmlTestBackend {
        id: backend
    }

    ProductPhotos {
        id: panel
        anchors.fill: parent
        visible: false
        controller: backend.photos
        session: backend.session
        opener: backend.opener
        productId: "p-1"
        productName: "NYM kablo"
    }

    PhotoImportDialog {
        id: importDialog
        controller: backend.photos
    }

    PhotoSearchSettingsDialog {
        id: settingsDialog
        controller: backend.photos
        opener: backend.opener
    }

    Item {
        id: editorHost
        anchors.fill: parent
        visible: false

        PackagingEditor {
            id: editor
            width: parent.width
            controller: backend.packaging
            inventory: backend.inventory
            product: root.editorProduct
            canWrite: true
            unitUnchanged: true
        }
    }

    StockMovementPage {
        id: stockPage
        anchors.fill: parent
        visible: false
        lookup: backend.lookup
        controller: backend.inventory
        session: backend.session
        packaging: backend.packaging
    }

    TestCase {
        id: test
        name: "ProductOutcomes"
        when: windowShown

        readonly property var cable: ({ "id": "p-1", "sku": "KBL-1", "name": "NYM kablo", "unit_id": "u-m",
                                        "is_active": true })
        readonly property var gasket: ({ "id": "p-2", "sku": "CNT-1", "name": "Conta", "unit_id": "u-m",
                                         "is_active": true })
        readonly property string kept: "Sunucu yanıt vermedi. İşlem yine de kaydedilmiş olabilir. Sonuç belirsiz. "
                                       + "Aynı işlemi tekrar dene düğmesi aynı işlem kimliğiyle yeniden gönderir."

        function textOf(item) {
            return item !== null && item.visible ? item.text : ""
        }
        function shownIn(item) {
            return item !== null && item.visible
        }

        function gallery(id) {
            return { "items": [{ "id": "ph-1", "filename": "kablo.jpg", "is_cover": true }], "total": 1,
                     "page": 1, "version": 3 }
        }

        // The screens, each opened, closed and read the way a person meets it.
        readonly property var screens: ({
            "photos": {
                "open": function () {
                    panel.visible = true
                    tryVerify(() => backend.photos.gallery.version === 3 && !backend.photos.busy, 15000)
                },
                "close": function () { panel.visible = false },
                "banner": function () { return test.textOf(findChild(panel, "productPhotoBanner")) }
            },
            "photoImport": {
                "open": function () {
                    importDialog.open()
                    tryCompare(importDialog, "opened", true)
                },
                "close": function () {
                    importDialog.close()
                    tryCompare(importDialog, "visible", false)
                },
                "banner": function () {
                    return test.textOf(findChild(importDialog.contentItem, "photoImportBanner"))
                }
            },
            "photoSettings": {
                "open": function () {
                    settingsDialog.open()
                    tryCompare(settingsDialog, "opened", true)
                    test.settle()
                },
                "close": function () {
                    settingsDialog.close()
                    tryCompare(settingsDialog, "visible", false)
                },
                "banner": function () {
                    return test.textOf(findChild(settingsDialog.contentItem, "photoSearchSettingsBanner"))
                }
            },
            "packagingEditor": {
                "open": function () { editorHost.visible = true },
                "close": function () { editorHost.visible = false },
                "banner": function () { return test.textOf(findChild(editor, "packagingBanner")) }
            },
            "stockMovement": {
                "open": function () {
                    stockPage.visible = true
                    if (stockPage.productId !== "p-1")
                        stockPage.resetForm()
                    tryVerify(function () {
                        if (stockPage.productId !== "p-1")
                            stockPage.selectProduct(test.cable, null, "receipt")
                        return stockPage.productId === "p-1"
                    }, 5000, "the cable is chosen")
                    test.settle()
                },
                "close": function () { stockPage.visible = false },
                "banner": function () { return test.textOf(findChild(stockPage, "stockCheckBanner")) }
            }
        })

        // What is done on a screen, and what that screen then says.
        readonly property var actions: ({
            "photoFileRefused": {
                "screen": "photos",
                "run": function () { backend.photos.upload(backend.fileUrl("yok.jpg")) },
                "says": "Dosya açılamadı. Bir dosya seçin."
            },
            "zipRefused": {
                "screen": "photoImport",
                "run": function () { backend.photos.previewZip(backend.fileUrl("yok.zip")) },
                "says": "Dosya açılamadı. Bir dosya seçin."
            },
            "settingsSaved": {
                "screen": "photoSettings",
                "run": function () { backend.photos.saveSettings(true, "b1g", "", false) },
                "says": "Görsel arama ayarları kaydedildi."
            },
            "packagingRefused": {
                "screen": "packagingEditor",
                "run": function () {
                    backend.packaging.create("p-1", { "code": "TOP-100", "unit_id": "u-top",
                                                      "base_quantity": "100", "expected_unit_id": "u-m" })
                },
                "says": "Bu kod zaten tanımlı."
            },
            "conversionRefused": {
                "screen": "stockMovement",
                "run": function () { backend.packaging.preview("p-1", "3", "pk-x", "u-m") },
                "says": "Ambalaj pasif."
            }
        })

        function settle() {
            tryVerify(() => !backend.photos.busy && !backend.packaging.busy && !backend.inventory.busy
                      && backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [{ "id": "u-m", "code": "M", "name": "Metre" },
                                                   { "id": "u-top", "code": "TOP", "name": "Top" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [cable, gasket], "total": 2 })
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/products/p-1/photos", gallery("p-1"))
            backend.route("GET", "/api/v1/products/p-2/photos", gallery("p-2"))
            backend.route("GET", "/api/v1/photo-search/settings", { "enabled": false, "folder_id": "",
                                                                    "key_configured": false, "revision": 2 })
            backend.route("PUT", "/api/v1/photo-search/settings", { "enabled": true, "folder_id": "b1g",
                                                                    "key_configured": false, "revision": 3 })
            backend.route("GET", "/api/v1/products/p-1/packagings", [])
            backend.route("GET", "/api/v1/products/p-2/packagings", [])
            backend.routeError("POST", "/api/v1/products/p-1/packagings", 422, "Bu kod zaten tanımlı.")
            backend.routeError("POST", "/api/v1/stock/conversion", 422, "Ambalaj pasif.")
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            backend.inventory.refresh()
            tryCompare(backend.inventory, "ready", true, 15000)
            settle()
        }

        function cleanup() {
            if (backend.photos.pending) {
                backend.route("POST", "/api/v1/products/p-1/photos/ph-1/action", { "kind": "COVER", "version": 4 })
                backend.photos.retry()
                tryCompare(backend.photos, "pending", false, 15000)
            }
            importDialog.close()
            settingsDialog.close()
            panel.closeDialogs()
            panel.visible = false
            panel.productId = "p-1"
            editorHost.visible = false
            stockPage.visible = false
            settle()
        }

        // Each outcome shows on its own screen first; then another screen of
        // the same controller opens, or the same screen opens again after a
        // visit elsewhere, and shows nothing of it.
        function test_screenOpensWithoutOthersOutcomes_data() {
            return [
                { tag: "photo file refused on the panel, then the ZIP import",
                  action: "photoFileRefused", then: "photoImport" },
                { tag: "photo file refused on the panel, then the image-search settings",
                  action: "photoFileRefused", then: "photoSettings" },
                { tag: "photo file refused on the panel, then the panel again",
                  action: "photoFileRefused", then: "photos" },
                { tag: "ZIP refused in the import, then the photos panel",
                  action: "zipRefused", then: "photos" },
                { tag: "ZIP refused in the import, then the import again",
                  action: "zipRefused", then: "photoImport" },
                { tag: "image-search settings saved, then the photos panel",
                  action: "settingsSaved", then: "photos" },
                { tag: "image-search settings saved, then the ZIP import",
                  action: "settingsSaved", then: "photoImport" },
                { tag: "image-search settings saved, then the settings again",
                  action: "settingsSaved", then: "photoSettings" },
                { tag: "packaging refused in the editor, then the stock movements",
                  action: "packagingRefused", then: "stockMovement" },
                { tag: "packaging refused in the editor, then the editor again",
                  action: "packagingRefused", then: "packagingEditor" },
                { tag: "conversion refused on the stock movements, then the editor",
                  action: "conversionRefused", then: "packagingEditor" },
                { tag: "conversion refused on the stock movements, then the page again",
                  action: "conversionRefused", then: "stockMovement" }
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
                const elsewhere = action.screen === "photos" ? "photoImport"
                                : action.screen === "photoImport" ? "photos"
                                : action.screen === "stockMovement" ? "packagingEditor" : "stockMovement"
                screens[elsewhere].open()
                screens[elsewhere].close()
            }
            const next = screens[data.then]
            next.open()
            settle()
            compare(next.banner(), "", "nothing of it on " + data.then)
            next.close()
        }

        // The stock movement page tells a refused check about the product
        // chosen; another product chosen says nothing of it, nor does the
        // packaging editor of another product.
        function test_anotherProductShowsNothingOfIt() {
            screens.stockMovement.open()
            actions.conversionRefused.run()
            settle()
            compare(screens.stockMovement.banner(), "Ambalaj pasif.")
            stockPage.selectProduct(gasket, null, "receipt")
            settle()
            compare(stockPage.productId, "p-2")
            compare(screens.stockMovement.banner(), "")
            screens.stockMovement.close()

            screens.packagingEditor.open()
            actions.packagingRefused.run()
            settle()
            compare(screens.packagingEditor.banner(), "Bu kod zaten tanımlı.")
            root.editorProduct = { "id": "p-2", "sku": "CNT-1", "name": "Conta", "unit_id": "u-m" }
            compare(screens.packagingEditor.banner(), "")
            root.editorProduct = { "id": "p-1", "sku": "KBL-1", "name": "NYM kablo", "unit_id": "u-m" }
            screens.packagingEditor.close()
        }

        // A list read of the editor's product that fails says so; the same
        // read answered well takes it away.
        function test_packagingReadFailureGoesWithAGoodReload() {
            screens.packagingEditor.open()
            backend.routeError("GET", "/api/v1/products/p-1/packagings", 500, "Ambalajlar alınamadı.")
            backend.packaging.load("p-1")
            settle()
            compare(screens.packagingEditor.banner(), "Ambalajlar alınamadı.")
            backend.route("GET", "/api/v1/products/p-1/packagings", [])
            backend.packaging.load("p-1")
            settle()
            compare(screens.packagingEditor.banner(), "")
            screens.packagingEditor.close()
        }

        // A cover choice whose outcome is not known is kept for the product
        // it was sent for: the panel of another product shows why it cannot
        // open, with no retry; back on the product, the kept write's sentence
        // and its retry are there again, also in a new opening of the panel.
        function test_keptWriteStaysWithItsProduct() {
            screens.photos.open()
            backend.routeError("POST", "/api/v1/products/p-1/photos/ph-1/action", 503, "Sunucu yanıt vermedi.")
            backend.photos.action("ph-1", "COVER")
            tryCompare(backend.photos, "pending", true, 15000)
            settle()
            compare(screens.photos.banner(), kept)
            verify(shownIn(findChild(panel, "productPhotoRetryButton")))

            panel.productId = "p-2"
            settle()
            compare(screens.photos.banner(), "Önce süren fotoğraf işleminin sonucunu kontrol edin.")
            verify(!shownIn(findChild(panel, "productPhotoRetryButton")))

            screens.photoImport.open()
            compare(screens.photoImport.banner(), "")
            verify(!shownIn(findChild(importDialog.contentItem, "photoZipRetryButton")))
            screens.photoImport.close()

            panel.productId = "p-1"
            settle()
            compare(screens.photos.banner(), kept)
            verify(shownIn(findChild(panel, "productPhotoRetryButton")))
            screens.photos.close()
            screens.photos.open()
            compare(screens.photos.banner(), kept)
            verify(shownIn(findChild(panel, "productPhotoRetryButton")))

            backend.route("POST", "/api/v1/products/p-1/photos/ph-1/action", { "kind": "COVER", "version": 4 })
            backend.photos.retry()
            tryCompare(backend.photos, "pending", false, 15000)
            settle()
            compare(screens.photos.banner(), "Ürünün fotoğrafları güncellendi.")
        }

        // The photo viewer opens without what the panel was told; what its
        // own picture read is told shows in it.
        function test_viewerShowsOnlyItsOwnOutcome() {
            screens.photos.open()
            actions.photoFileRefused.run()
            compare(screens.photos.banner(), actions.photoFileRefused.says)
            backend.routeError("GET", "/api/v1/products/p-1/photos/ph-1/file", 404, "Fotoğraf bulunamadı.")
            const grid = findChild(panel, "productPhotoGallery")
            tryVerify(() => grid.itemAtIndex(0) !== null)
            waitForItemPolished(grid)
            Clicks.at(this, grid.itemAtIndex(0))
            const viewer = findChild(panel, "productPhotoDialog")
            tryCompare(viewer, "opened", true)
            const banner = findChild(viewer.contentItem, "productPhotoDialogBanner")
            tryCompare(banner, "text", "Fotoğraf bulunamadı.", 15000)
            viewer.close()
            tryCompare(viewer, "visible", false)

            tryVerify(() => grid.itemAtIndex(0) !== null)
            waitForItemPolished(grid)
            backend.route("GET", "/api/v1/products/p-1/photos/ph-1/file", null, { "contentType": "image/jpeg",
                "bodyFile": Qt.resolvedUrl("../../devserver/fixtures/resources/GET/api/v1/products/prd-nym-3x25/photos/ph-nym-kapak/file.jpg") })
            actions.photoFileRefused.run()
            compare(screens.photos.banner(), actions.photoFileRefused.says)
            Clicks.at(this, grid.itemAtIndex(0))
            tryCompare(viewer, "opened", true)
            settle()
            tryVerify(() => backend.photos.selectedImage !== "")
            compare(banner.text, "")
            viewer.close()
            tryCompare(viewer, "visible", false)
        }

        // The define dialog of the packaging editor opens without what the
        // editor was told before; a definition it sends is told in it and in
        // the editor.
        function test_defineDialogShowsOnlyItsOwnOutcome() {
            screens.packagingEditor.open()
            backend.routeError("PATCH", "/api/v1/products/p-1/packagings/pk-1", 422, "Ambalaj kullanımda.")
            backend.packaging.setActive("p-1", "pk-1", false)
            settle()
            compare(screens.packagingEditor.banner(), "Ambalaj kullanımda.")

            Clicks.at(this, findChild(editor, "openPackagingEditor"))
            const dialog = findChild(editor, "packagingEntryDialog")
            tryCompare(dialog, "opened", true)
            const error = findChild(dialog, "entryErrorBanner")
            compare(shownIn(error) ? error.text : "", "")

            actions.packagingRefused.run()
            settle()
            tryCompare(error, "text", "Bu kod zaten tanımlı.")
            compare(screens.packagingEditor.banner(), "Bu kod zaten tanımlı.")
            dialog.close()
            tryCompare(dialog, "visible", false)
        }
    }
}
