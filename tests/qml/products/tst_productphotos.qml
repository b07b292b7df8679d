import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support/Settle.js" as Settle

// The product photos panel in a small host, against the fake server: what a
// reader and a writer see, the viewer's actions, the pager, the image search
// with its rights rule, and the links that go to the system's browser.
Item {
    id: host
    width: 1100
    height: 800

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
        productName: "Matkap ucu 8 mm"
        suggestedQuery: "Bosch HSS-G 8 mm"
    }

    TestCase {
        name: "ProductPhotos"
        when: windowShown

        readonly property string photosPath: "/api/v1/products/p-1/photos"

        function photos(count, changes) {
            const items = []
            for (let i = 0; i < count; ++i) {
                const item = { "id": "ph-" + i, "filename": "foto-" + i + ".jpg", "width": 800,
                               "height": 600, "source": "UPLOAD", "is_cover": i === 0 }
                for (const key in changes)
                    item[key] = changes[key]
                items.push(item)
            }
            return items
        }
        function routeGallery(items, total) {
            backend.route("GET", photosPath, { "items": items, "total": total === undefined ? items.length : total,
                                               "page": 1, "version": 5 })
        }
        function signInAs(role) {
            if (backend.session.authenticated && backend.session.role === role)
                return
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn(role === "MASTER" ? "ayse" : "veli", role)
            tryCompare(backend.session, "authenticated", true)
        }
        // Shows the panel on a gallery of `items` and waits for it.
        function shown(items, role, total) {
            signInAs(role || "MASTER")
            routeGallery(items, total)
            panel.visible = true
            tryCompare(panel, "matching", true)
            tryCompare(backend.photos, "busy", false)
            tryVerify(() => backend.photos.gallery.version === 5)
        }
        function part(name) {
            const item = findChild(panel, name)
            verify(item !== null, name)
            return item
        }
        function tile(index) {
            const grid = part("productPhotoGallery")
            tryVerify(() => grid.itemAtIndex(index) !== null)
            return grid.itemAtIndex(index)
        }
        // Opens the viewer on the photo of the tile at `index`: the click
        // waits until the gallery has placed its tiles, so it lands on that
        // tile and not on one still sliding into place.
        function openViewer(index) {
            const target = tile(index)
            waitForItemPolished(part("productPhotoGallery"))
            Clicks.at(this, target)
            const viewer = findChild(panel, "productPhotoDialog")
            tryCompare(viewer, "opened", true)
            compare(viewer.photo.id, "ph-" + index, "the viewer shows the photo pressed")
            return viewer
        }
        function openSearch() {
            Clicks.press(this, part("productPhotoSearchButton"))
            tryVerify(() => findChild(panel, "productPhotoSearchDialog") !== null)
            const dialog = findChild(panel, "productPhotoSearchDialog")
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function searched(dialog, items) {
            backend.route("POST", "/api/v1/products/p-1/photo-search", { "id": "s-1", "items": items })
            Clicks.press(this, findChild(dialog.contentItem, "productPhotoSearchSubmit"))
            tryCompare(backend.photos, "busy", false)
            tryCompare(panel.candidates, "length", items.length)
        }

        function cleanup() {
            panel.closeDialogs()
            panel.visible = false
            panel.suggestedQuery = "Bosch HSS-G 8 mm"
            tryCompare(backend.photos, "busy", false)
            // The controller holds another product, so that the next showing opens p-1 anew.
            backend.route("GET", "/api/v1/products/p-x/photos", { "items": [], "total": 0, "page": 1, "version": 1 })
            if (backend.session.authenticated)
                backend.photos.openProduct("p-x")
            tryCompare(backend.photos, "busy", false)
            backend.clearRoutes()
            backend.clearRequests()
        }

        function test_readerSeesTheGalleryOnly() {
            shown(photos(2, { "source_url": "https://commons.wikimedia.org/wiki/File:Matkap.jpg" }), "USER")
            compare(part("productPhotoCount").text, "2 fotoğraf · En fazla 12")
            verify(!part("productPhotoUploadButton").visible)
            verify(!part("productPhotoSearchButton").visible)
            verify(part("productPhotoArchiveButton").visible)
            verify(part("productPhotoArchiveButton").enabled)
            const viewer = openViewer(1)
            verify(findChild(viewer.contentItem, "productPhotoSourceButton").visible)
            verify(!findChild(viewer.contentItem, "productPhotoCoverButton").visible)
            verify(!findChild(viewer.contentItem, "productPhotoRemoveButton").visible)
        }

        function test_viewerOfTheCoverAndOfAnArchivedPhoto() {
            shown(photos(2))
            let viewer = openViewer(0)
            const cover = findChild(viewer.contentItem, "productPhotoCoverButton")
            compare(cover.text, "Kapak yap")
            verify(cover.visible)
            verify(!cover.enabled)
            viewer.close()
            tryCompare(viewer, "visible", false)
            compare(backend.photos.selectedImage, "")

            viewer = openViewer(1)
            verify(cover.enabled)
            // Removing archives the photo, after its confirmation.
            backend.route("POST", photosPath + "/ph-1/action", { "kind": "ARCHIVE", "version": 6 })
            Clicks.press(this, findChild(viewer.contentItem, "productPhotoRemoveButton"))
            const removal = findChild(viewer, "productPhotoRemoveDialog")
            tryCompare(removal, "opened", true)
            Clicks.press(this, findChild(removal.footer, "productPhotoRemoveConfirm"))
            tryCompare(backend.photos, "pending", false)
            const sent = backend.requestsTo(photosPath + "/ph-1/action")
            compare(sent.length, 1)
            compare(sent[0].json.action, "ARCHIVE")
            tryCompare(viewer, "visible", false)

            backend.route("GET", photosPath, { "items": photos(1, { "archived": true }), "total": 1,
                                               "page": 1, "version": 6 })
            Clicks.press(this, part("productPhotoArchiveButton"))
            tryCompare(backend.photos, "archived", true)
            tryCompare(backend.photos, "busy", false)
            compare(part("productPhotoCount").text, "1 fotoğraf · Arşiv")
            verify(!part("productPhotoUploadButton").visible)
            viewer = openViewer(0)
            compare(cover.text, "Geri al")
            verify(cover.enabled)
            verify(!findChild(viewer.contentItem, "productPhotoRemoveButton").visible)
        }

        // A cover choice whose answer never came is held in the viewer, not
        // failed, with the same request's retry in the viewer itself.
        function test_heldActionRetriesInTheViewer() {
            shown(photos(2))
            // The viewer reads its picture; that read answers before the
            // action is sent, so that only the action's sentence shows.
            backend.route("GET", photosPath + "/ph-1/file", null, { "contentType": "image/jpeg",
                "bodyFile": Qt.resolvedUrl("../../devserver/fixtures/resources/GET/api/v1/products/prd-nym-3x25/photos/ph-nym-kapak/file.jpg") })
            const viewer = openViewer(1)
            tryVerify(() => backend.photos.selectedImage !== "", 15000)
            const path = photosPath + "/ph-1/action"
            backend.routeFunction("POST", path, request => (
                backend.requestsTo(path).length === 1 ? { "hangUp": true } : { "json": { "kind": "COVER", "version": 6 } }))
            const cover = findChild(viewer.contentItem, "productPhotoCoverButton")
            const remove = findChild(viewer.contentItem, "productPhotoRemoveButton")
            tryVerify(() => cover.enabled, 15000)
            // The row of actions places its buttons side by side first.
            waitForItemPolished(cover.parent)
            tryVerify(() => cover.x + cover.width <= remove.x, 15000)
            Clicks.at(this, cover)
            tryVerify(() => backend.photos.pending && !backend.photos.busy, 15000)
            verify(viewer.opened)
            const banner = findChild(viewer.contentItem, "productPhotoDialogBanner")
            verify(banner.visible)
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(banner.text.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            const retry = findChild(viewer.contentItem, "productPhotoDialogRetry")
            verify(retry.visible)
            verify(retry.enabled)
            waitForItemPolished(retry.parent)
            Clicks.at(this, retry)
            tryCompare(backend.photos, "pending", false, 15000)
            const sent = backend.requestsTo(path)
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same request again")
            compare(sent[1].json.action, "COVER")
            verify(!retry.visible)
        }

        // A read that fails while the cover choice is held (here the full
        // picture, answered after the write was lost) is told after the held
        // sentence, which stays first with its retry.
        function test_failedReadKeepsTheHeldSentenceFirst() {
            shown(photos(2))
            const filePath = photosPath + "/ph-1/file"
            backend.route("GET", filePath, null, { "error": "Dosya okunamadı.", "status": 500, "held": true })
            const viewer = openViewer(1)
            tryVerify(() => backend.requests().some(r => r.target === filePath) && backend.heldCount() > 0, 15000, "the picture is asked for and held")
            backend.route("POST", photosPath + "/ph-1/action", null, { "hangUp": true })
            const cover = findChild(viewer.contentItem, "productPhotoCoverButton")
            tryVerify(() => cover.enabled, 15000)
            waitForItemPolished(cover.parent)
            Clicks.at(this, cover)
            tryVerify(() => backend.photos.pending && !backend.photos.busy, 15000)
            const held = backend.photos.message
            verify(held.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), held)

            backend.releaseAll()
            tryVerify(() => backend.photos.message !== held, 15000)
            compare(backend.photos.message, held + "\nDosya okunamadı.")
            const banner = findChild(viewer.contentItem, "productPhotoDialogBanner")
            compare(banner.severity, "pending")
            verify(banner.text.startsWith(held), banner.text)
            const retry = findChild(viewer.contentItem, "productPhotoDialogRetry")
            verify(retry.visible)

            backend.route("POST", photosPath + "/ph-1/action", { "kind": "COVER", "version": 6 })
            waitForItemPolished(retry.parent)
            Clicks.at(this, retry)
            tryCompare(backend.photos, "pending", false, 15000)
        }

        function test_pager_data() {
            return [
                { tag: "20 photos", total: 20, pager: false },
                { tag: "21 photos", total: 21, pager: true }
            ]
        }
        function test_pager(data) {
            shown(photos(20), "MASTER", data.total)
            const pager = part("productPhotosPagination")
            compare(pager.visible, data.pager)
            compare(pager.pages, data.pager ? 2 : 1)
            if (!data.pager)
                return
            backend.clearRequests()
            Clicks.at(this, part("productPhotosPaginationPage2"))
            tryCompare(backend.photos, "busy", false)
            compare(backend.requestsTo(photosPath)[0].target, photosPath + "?archived=false&page=2")
            // The archive and the way back both start at page 1.
            backend.clearRequests()
            Clicks.at(this, part("productPhotoArchiveButton"))
            tryCompare(backend.photos, "busy", false)
            Clicks.at(this, part("productPhotoArchiveButton"))
            tryCompare(backend.photos, "busy", false)
            compare(backend.requestsTo(photosPath).map(r => r.target),
                    [photosPath + "?archived=true&page=1", photosPath + "?archived=false&page=1"])
        }

        // Shown while the controller holds another product, the panel opens its own.
        function test_showingOpensTheProduct() {
            signInAs("MASTER")
            backend.route("GET", "/api/v1/products/p-2/photos", { "items": [], "total": 0, "page": 1, "version": 1 })
            backend.photos.openProduct("p-2")
            tryCompare(backend.photos, "busy", false)
            verify(!panel.matching)
            routeGallery(photos(3))
            backend.clearRequests()
            panel.visible = true
            tryCompare(backend.photos, "productId", "p-1")
            tryCompare(backend.photos, "busy", false)
            compare(part("productPhotoCount").text, "3 fotoğraf · En fazla 12")
            compare(backend.requests()[0].target, photosPath + "?archived=false&page=1")
        }

        function test_searchQuery_data() {
            return [
                { tag: "suggested", suggested: "Bosch HSS-G 8 mm", name: "Matkap ucu 8 mm", query: "Bosch HSS-G 8 mm" },
                { tag: "product name", suggested: "", name: "Matkap ucu 8 mm", query: "Matkap ucu 8 mm" },
                { tag: "nothing", suggested: "", name: "", query: "" }
            ]
        }
        function test_searchQuery(data) {
            panel.suggestedQuery = data.suggested
            panel.productName = data.name
            shown(photos(1))
            const dialog = openSearch()
            const query = findChild(dialog.contentItem, "productPhotoSearchQuery")
            compare(query.text, data.query)
            compare(findChild(dialog.contentItem, "productPhotoSearchSubmit").enabled, data.query !== "")
            panel.productName = "Matkap ucu 8 mm"
        }

        function test_shortQuerySendsNothing() {
            shown(photos(1))
            const dialog = openSearch()
            const query = findChild(dialog.contentItem, "productPhotoSearchQuery")
            query.text = "  a  "
            verify(!findChild(dialog.contentItem, "productPhotoSearchSubmit").enabled)
            query.forceActiveFocus()
            keyClick(Qt.Key_Return)
            query.text = "ab"
            verify(findChild(dialog.contentItem, "productPhotoSearchSubmit").enabled)
            compare(backend.requestsTo("/api/v1/products/p-1/photo-search").length, 0)
        }

        function test_rightsRuleAndTheAdd() {
            shown(photos(1))
            const dialog = openSearch()
            searched(dialog, [{ "title": "Matkap ucu", "license_name": "CC BY-SA 4.0", "attribution": "Ali",
                                "source_url": "https://commons.wikimedia.org/wiki/File:Ucu.jpg" },
                              { "title": "Uç seti", "source_url": "file:///etc/passwd" }])
            const body = dialog.contentItem
            const rights = findChild(body, "productPhotoSearchRights")
            const add = findChild(body, "productPhotoSearchAdd")
            const results = findChild(body, "productPhotoSearchResults")
            verify(!rights.enabled)
            Clicks.at(this, Settle.row(this, results, 0))
            compare(panel.candidateIndex, 0)
            compare(findChild(body, "productPhotoSearchChoice").text, "Matkap ucu · Ali · CC BY-SA 4.0")
            verify(!add.enabled)
            rights.checked = true
            verify(add.enabled)
            Clicks.at(this, Settle.row(this, results, 1))
            verify(!rights.checked)
            verify(!add.enabled)
            Clicks.at(this, Settle.row(this, results, 0))
            rights.checked = true

            backend.route("POST", "/api/v1/products/p-1/photos/from-search", { "kind": "REMOTE", "version": 6 })
            Clicks.at(this, add)
            tryCompare(dialog, "visible", false)
            const sent = backend.requestsTo("/api/v1/products/p-1/photos/from-search")
            compare(sent.length, 1)
            compare(sent[0].json.rights_confirmed, true)
            tryCompare(backend.photos, "busy", false)
            compare(panel.candidateIndex, -1)
        }

        // A write of another kind keeps the search open; closing it drops the results.
        function test_closingTheSearchForgetsIt() {
            shown(photos(1))
            const dialog = openSearch()
            searched(dialog, [{ "title": "Matkap ucu" }])
            Clicks.at(this, Settle.row(this, findChild(dialog.contentItem, "productPhotoSearchResults"), 0))
            backend.route("POST", photosPath + "/ph-0/action", { "kind": "COVER", "version": 6 })
            backend.photos.action("ph-0", "COVER")
            tryCompare(backend.photos, "pending", false)
            tryCompare(backend.photos, "busy", false)
            verify(dialog.visible)
            dialog.close()
            tryCompare(dialog, "visible", false)
            compare(backend.photos.searchResults.items, undefined)
            compare(panel.candidateIndex, -1)
        }

        function test_sourceLinks_data() {
            return [
                { tag: "https", address: "https://commons.wikimedia.org/wiki/File:A.jpg", shown: true },
                { tag: "http", address: "http://ornek.com.tr/urun?id=5", shown: true },
                { tag: "file", address: "file:///etc/passwd", shown: false },
                { tag: "javascript", address: "javascript:alert(1)", shown: false },
                { tag: "no host", address: "https:///yol", shown: false },
                { tag: "empty", address: "", shown: false }
            ]
        }
        function test_sourceLinks(data) {
            shown(photos(1, { "source_url": data.address }))
            const viewer = openViewer(0)
            const source = findChild(viewer.contentItem, "productPhotoSourceButton")
            compare(source.visible, data.shown)
            const before = backend.openedUrls().length
            if (data.shown) {
                const at = source.mapToItem(null, source.width / 2, source.height / 2)
                Clicks.at(this, source)
                compare(backend.openedUrls().slice(before), [data.address])
            }
            viewer.close()

            const dialog = openSearch()
            searched(dialog, [{ "title": "Sonuç", "source_url": data.address }])
            Clicks.at(this, Settle.row(this, findChild(dialog.contentItem, "productPhotoSearchResults"), 0))
            compare(findChild(dialog.contentItem, "productPhotoSearchSource").visible, data.shown)
        }

        function test_yandexOpensTheEncodedQuery() {
            shown(photos(1))
            const dialog = openSearch()
            findChild(dialog.contentItem, "productPhotoSearchQuery").text = "Vida & somun 8/10 ğüş"
            const before = backend.openedUrls().length
            Clicks.at(this, findChild(dialog.contentItem, "productPhotoSearchYandex"))
            compare(backend.openedUrls().slice(before),
                    ["https://yandex.com.tr/images/search?text=Vida%20%26%20somun%208%2F10%20%C4%9F%C3%BC%C5%9F"])
        }

        function test_hidingAndSignOutCloseTheDialogs() {
            shown(photos(2))
            let viewer = openViewer(1)
            panel.visible = false
            tryCompare(viewer, "visible", false)
            compare(panel.selected.id, "ph-1")

            panel.visible = true
            tryCompare(backend.photos, "busy", false)
            viewer = openViewer(1)
            backend.signOut()
            tryCompare(viewer, "visible", false)
            compare(panel.selected, ({}))
        }
    }
}
