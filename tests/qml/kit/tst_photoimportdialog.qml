import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The ZIP photo import dialog in a small host, against the fake server: the
// steps that follow the photo controller's batch, the preview table with its
// server pages, the row dialog, the apply and its outcome, and the workbook.
Item {
    id: host
    width: 1200
    height: 900

    // The product list's search, as the list page hands it over.
    property string productSearch: "kablo  "

    QmlTestBackend {
        id: backend
    }

    PhotoImportDialog {
        id: dialog
        controller: backend.photos
        productSearch: host.productSearch
    }

    TestCase {
        name: "PhotoImportDialog"
        when: windowShown

        readonly property string previewPath: "/api/v1/photo-import/preview"

        function rows(count, first) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push({ "filename": "p-" + (first + i) + ".jpg", "name": "Kablo " + (first + i),
                            "sku": "KBL-" + (first + i), "product_id": "p-" + (first + i),
                            "status": "READY", "width": 800, "height": 600 })
            return list
        }
        function batch(changes) {
            const answer = { "id": "zip-1", "can_apply": true, "expected_hash": "h-1",
                             "errors": [], "items": rows(3, 0), "total": 3, "page": 1,
                             "product_count": 2, "photo_count": 3 }
            for (const key in changes)
                answer[key] = changes[key]
            return answer
        }
        function part(name) {
            const item = findChild(dialog.contentItem, name)
            verify(item !== null, name)
            return item
        }
        function footerPart(name) {
            return findChild(dialog.footer, name)
        }
        // Opens the dialog and previews an archive answered with `answer`.
        function previewed(answer) {
            backend.route("POST", previewPath, answer)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const chooser = part("photoZipFileDialog")
            const archive = backend.writeFile("fotolar.zip", "PK arşiv")
            chooser.answer = () => archive
            Clicks.at(this, part("photoZipChooseButton"))
            tryCompare(backend.photos, "pending", false)
            tryCompare(dialog, "step", 1)
        }

        function initTestCase() {
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }
        function cleanup() {
            dialog.close()
            tryCompare(backend.photos, "busy", false)
            backend.photos.resetImport()
            backend.clearRequests()
            backend.clearRoutes()
        }

        function test_firstStepAsksForTheFiles() {
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.step, 0)
            verify(part("photoZipInstructions").visible)
            verify(!part("photoZipPreviewTable").visible)
            const choose = part("photoZipChooseButton")
            compare(choose.text, "2. ZIP dosyası seç…")
            verify(choose.primary)
            verify(!part("photoZipApplyButton").visible)

            let question = null
            part("photoZipFileDialog").answer = q => { question = q; return "" }
            Clicks.at(this, choose)
            compare(question.title, "Fotoğraf ZIP dosyasını seçin")
            compare(question.nameFilters, ["ZIP arşivi (*.zip)"])
            verify(!question.saveMode)
            compare(backend.requests().length, 0)
        }

        // The workbook lists what the product list's search finds.
        function test_workbookFollowsTheProductSearch() {
            backend.route("GET", "/api/v1/photo-import/mapping.xlsx", null, {
                "body": "PK liste", "contentType":
                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" })
            dialog.open()
            tryCompare(dialog, "opened", true)
            let question = null
            part("photoMappingFileDialog").answer = q => { question = q; return backend.fileUrl("liste.xlsx") }
            Clicks.at(this, part("photoMappingSaveButton"))
            compare(question.title, "Ürün kimlikleri ve fotoğraf adlarını kaydet")
            verify(question.saveMode)
            compare(question.defaultSuffix, "xlsx")
            compare(question.nameFilters, ["Excel çalışma kitabı (*.xlsx)"])
            tryCompare(backend.photos, "busy", false)
            compare(backend.lastRequest().target, "/api/v1/photo-import/mapping.xlsx?search=kablo")
            compare(backend.fileText("liste.xlsx"), "PK liste")
            compare(part("photoImportBanner").text, "Ürün kimlikleri ve fotoğraf adları Excel dosyasına kaydedildi.")
            compare(dialog.step, 0)
        }

        function test_fourErrorsKeepTheBatchFromBeingApplied() {
            const errors = []
            for (let i = 1; i <= 4; ++i)
                errors.push({ "filename": "hata-" + i + ".jpg", "message": "Ürün bulunamadı." })
            previewed(batch({ "can_apply": false, "errors": errors, "product_count": 2, "photo_count": 7 }))
            compare(part("photoZipSummary").text, "2 ürün · 7 fotoğraf · 4 hata")
            const banner = part("photoImportBanner")
            compare(banner.severity, "error")
            compare(banner.text, "Hatalı dosyaları düzeltip ZIP dosyasını yeniden seçin.")
            const shown = part("photoZipErrors")
            verify(shown.visible)
            compare(shown.text, "hata-1.jpg: Ürün bulunamadı.\nhata-2.jpg: Ürün bulunamadı.\n"
                    + "hata-3.jpg: Ürün bulunamadı.")
            compare(shown.color, Theme.danger)
            const apply = part("photoZipApplyButton")
            verify(apply.visible)
            verify(!apply.enabled)
            const choose = part("photoZipChooseButton")
            compare(choose.text, "Başka ZIP seç…")
            verify(!choose.primary)
        }

        function test_previewPages_data() {
            return [
                { tag: "20 rows", total: 20, pages: 1 },
                { tag: "21 rows", total: 21, pages: 2 }
            ]
        }
        function test_previewPages(data) {
            previewed(batch({ "items": rows(20, 0), "total": data.total }))
            const table = part("photoZipPreviewTable")
            compare(table.pages, data.pages)
            const pager = part("photoZipPreviewTablePagination")
            compare(pager.showNavigation, data.pages > 1)
            if (data.pages === 1)
                return
            backend.route("GET", "/api/v1/photo-import/zip-1",
                          batch({ "items": rows(1, 20), "total": 21, "page": 2 }))
            backend.clearRequests()
            const second = part("photoZipPreviewTablePaginationPage2")
            tryVerify(() => second.visible && second.enabled && second.width > 0)
            Clicks.press(this, second)
            tryCompare(table, "page", 2)
            compare(backend.requests().map(r => r.target), ["/api/v1/photo-import/zip-1?page=2"])
            compare(table.rows.length, 1)
            compare(table.rows[0].filename, "p-20.jpg")
            compare(dialog.step, 1)
        }

        function test_rowDialog_data() {
            return [
                { tag: "ready without error", row: { "filename": "p-1.jpg", "name": "Kablo", "sku": "KBL-1",
                      "product_id": "p-1", "status": "READY", "width": 800, "height": 600 },
                  heading: "p-1.jpg", badge: "HAZIR", severity: "info", size: "800 × 600", error: false },
                { tag: "error without width", row: { "filename": "", "name": "", "status": "ERROR",
                      "error": "Ürün bulunamadı.", "height": 600 },
                  heading: "Fotoğraf eşleştirmesi", badge: "HATALI DOSYA", severity: "error",
                  size: ValueFormat.missing, error: true },
                { tag: "zero width", row: { "filename": "a.jpg", "status": "READY", "width": 0, "height": 0 },
                  heading: "a.jpg", badge: "HAZIR", severity: "info", size: ValueFormat.missing, error: false }
            ]
        }
        function test_rowDialog(data) {
            previewed(batch({ "items": [data.row], "total": 1 }))
            Clicks.at(this, part("photoZipPreviewTableOpen0"))
            const rowDialog = findChild(dialog, "photoZipRowDialog")
            tryCompare(rowDialog, "opened", true)
            compare(rowDialog.heading, data.heading)
            compare(rowDialog.badge, data.badge)
            compare(rowDialog.severity, data.severity)
            const card = findChild(rowDialog.contentItem, "recordFactsCard")
            const labels = card.visibleFacts.map(f => f.label)
            compare(labels.indexOf("Hata açıklaması") >= 0, data.error)
            const grid = findChild(card, "outcomeFacts")
            let shown = null
            for (let i = 0; i < grid.children.length; ++i) {
                const fact = grid.children[i].fact
                if (fact && fact.label === "Görsel ölçüsü")
                    shown = findChild(grid.children[i], "outcomeFactValue").text
            }
            compare(shown, data.size)
            rowDialog.close()
            tryCompare(dialog, "selectedRow", ({}))
        }

        function test_applyAndItsOutcomeSurviveClosing() {
            previewed(batch({ "photo_count": 3, "product_count": 2 }))
            backend.route("POST", "/api/v1/photo-import/zip-1/apply", { "added": 3, "product_count": 2 })
            Clicks.at(this, part("photoZipApplyButton"))
            const confirm = findChild(dialog, "photoZipApplyConfirm")
            tryCompare(confirm, "opened", true)
            compare(findChild(confirm.contentItem, "photoZipApplyQuestion").text,
                    "3 fotoğraf 2 ürünün galerisine eklenecek. Eşleştirmeyi kontrol ettiniz mi?")
            Clicks.at(this, findChild(confirm.footer, "photoZipApplyConfirmButton"))
            tryCompare(dialog, "step", 2)
            compare(backend.requestsTo("/api/v1/photo-import/zip-1/apply").length, 1)
            compare(part("photoImportBanner").text, "3 fotoğraf, 2 ürüne eklendi.")

            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const outcome = part("photoZipOutcome")
            verify(outcome.visible)
            compare(outcome.visibleFacts.map(f => f.label + "=" + f.value),
                    ["Eklenen fotoğraf=3", "Güncellenen ürün=2"])
            verify(!part("photoZipChooseButton").visible)
            verify(!part("photoZipApplyButton").visible)

            Clicks.at(this, part("photoZipNewButton"))
            compare(dialog.step, 0)
            verify(!outcome.visible)
            verify(part("photoZipInstructions").visible)
        }

        function test_unresolvedApplyOffersTheRetryOnly() {
            previewed(batch({}))
            backend.routeError("POST", "/api/v1/photo-import/zip-1/apply", 502, "Ağ geçidi.")
            Clicks.at(this, part("photoZipApplyButton"))
            const confirm = findChild(dialog, "photoZipApplyConfirm")
            tryCompare(confirm, "opened", true)
            Clicks.at(this, findChild(confirm.footer, "photoZipApplyConfirmButton"))
            tryCompare(backend.photos, "busy", false)
            verify(backend.photos.pending)
            compare(part("photoImportBanner").severity, "pending")
            verify(!part("photoZipApplyButton").visible)
            verify(!part("photoZipChooseButton").enabled)
            verify(!part("photoMappingSaveButton").enabled)
            const retry = part("photoZipRetryButton")
            verify(retry.visible)

            backend.route("POST", "/api/v1/photo-import/zip-1/apply", { "added": 1, "product_count": 1 })
            Clicks.at(this, retry)
            tryCompare(dialog, "step", 2)
            const sent = backend.requestsTo("/api/v1/photo-import/zip-1/apply")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body)
            verify(!retry.visible)
        }

        function test_closingClosesItsOwnDialogs() {
            previewed(batch({}))
            Clicks.at(this, part("photoZipPreviewTableOpen0"))
            const rowDialog = findChild(dialog, "photoZipRowDialog")
            tryCompare(rowDialog, "opened", true)
            dialog.close()
            tryCompare(rowDialog, "visible", false)
            compare(dialog.selectedRow, ({}))
            compare(dialog.step, 1)
        }
    }
}
