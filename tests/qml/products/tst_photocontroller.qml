import QtQuick
import QtTest
import Yarnelit
import YarnelitTest

// The photo controller as the photo pages call it: the shorter forms of
// loadGallery, a file URL given as text, and the maps it publishes.
Item {
    QmlTestBackend {
        id: backend
    }

    TestCase {
        name: "PhotoController"
        when: windowShown

        readonly property var photos: backend.photos

        function initTestCase() {
            backend.route("GET", "/api/v1/products/p-1/photos", {
                "items": [{ "id": "ph-1", "filename": "kapak.jpg", "is_cover": true }],
                "total": 1, "page": 1, "version": 3 })
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }

        function test_galleryForms() {
            photos.openProduct("p-1")
            tryCompare(photos, "busy", false)
            compare(photos.productId, "p-1")
            compare(photos.gallery.version, 3)
            compare(photos.gallery.items[0].filename, "kapak.jpg")
            // The thumbnail route is missing: the tile falls back to its placeholder.
            tryVerify(() => photos.images["ph-1"] === "")

            backend.clearRequests()
            photos.loadGallery(true)
            tryCompare(photos, "busy", false)
            photos.loadGallery()
            tryVerify(() => backend.requests().length === 3)
            compare(backend.requests().map(r => r.target), [
                "/api/v1/products/p-1/photos?archived=true&page=1",
                "/api/v1/products/p-1/photos?archived=false&page=1",
                "/api/v1/products/p-1/photos/ph-1/file?thumbnail=true"])
        }

        function test_uploadOfAnUnusableUrl() {
            photos.openProduct("p-1")
            tryCompare(photos, "busy", false)
            compare(photos.gallery.version, 3)
            photos.upload("https://example.com/kapak.jpg")
            compare(photos.message, "Dosya açılamadı. Bir dosya seçin.")
            verify(photos.failed)
            verify(!photos.pending)
        }
    }
}
