import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the ZIP photo import dialog as a person sees it: the first
// step, a preview with errors and the outcome, each in a wide and a narrow
// window, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 900
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    PhotoImportDialog {
        id: dialog
        controller: backend.photos
        productSearch: "kablo"
    }

    TestCase {
        name: "PhotoImportScreenshot"
        when: windowShown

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
        // The current step wide, then in a window below 900 px.
        function saveBoth(name) {
            resizeScene(1280, 900)
            save(name)
            resizeScene(760, 820)
            save(name + "-narrow")
            resizeScene(1280, 900)
        }

        function initTestCase() {
            const names = ["Kablo kanalı 40x60 beyaz", "Buat 100x100 IP55", "NYM kablo 3x2,5 mm² (100 m)",
                           "Sigorta kutusu 8'li & kapaklı", "Priz topraklı <beyaz>"]
            const items = []
            for (let i = 0; i < 20; ++i) {
                const error = i === 3 || i === 7
                items.push({ "filename": "prd-" + (1040 + i) + (i % 3 === 2 ? "__2" : "") + ".jpg",
                             "name": names[i % names.length], "sku": "ELK-" + (200 + i),
                             "product_id": "prd-" + (1040 + i), "status": error ? "ERROR" : "READY",
                             "error": error ? "Bu ürün kimliği bulunamadı." : "",
                             "width": error ? 0 : 1200, "height": error ? 0 : 900 })
            }
            backend.route("POST", "/api/v1/photo-import/preview", {
                "id": "zip-nym-0001", "can_apply": false, "expected_hash": "h-1",
                "product_count": 14, "photo_count": 23, "total": 23, "page": 1, "items": items,
                "errors": [{ "filename": "prd-1043.jpg", "message": "Bu ürün kimliği bulunamadı." },
                           { "filename": "prd-1047.jpg", "message": "Bu ürün kimliği bulunamadı." },
                           { "filename": "kapak.png", "message": "Dosya adı bir ürün kimliği değil." },
                           { "filename": "prd-1051__13.jpg", "message": "Ürün başına en fazla 12 fotoğraf." }] })
            backend.signIn("yonetici", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            dialog.open()
            tryCompare(dialog, "opened", true)
        }

        function test_steps() {
            saveBoth("photo-import-step0")

            const chooser = findChild(dialog.contentItem, "photoZipFileDialog")
            const archive = backend.writeFile("fotolar.zip", "PK arşiv")
            chooser.answer = () => archive
            chooser.open()
            tryCompare(dialog, "step", 1)
            tryCompare(backend.photos, "pending", false)
            saveBoth("photo-import-step1-errors")

            // The corrected archive: applicable, then applied.
            backend.route("POST", "/api/v1/photo-import/preview", {
                "id": "zip-nym-0002", "can_apply": true, "expected_hash": "h-2", "product_count": 14,
                "photo_count": 23, "total": 23, "page": 1, "items": [], "errors": [] })
            backend.route("POST", "/api/v1/photo-import/zip-nym-0002/apply", { "added": 23, "product_count": 14 })
            chooser.open()
            tryVerify(() => dialog.batch.id === "zip-nym-0002")
            tryCompare(backend.photos, "pending", false)
            backend.photos.applyZip()
            tryCompare(dialog, "step", 2)
            tryCompare(backend.photos, "pending", false)
            saveBoth("photo-import-step2")
        }
    }
}
