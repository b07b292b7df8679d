import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The Excel stock import page against the fake server: the inputs that make
// a preview, the row check with its error and plan views, the apply with its
// confirmation and its repeat, the done step, and leaving the task.
Item {
    id: host
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    ExcelImportPage {
        id: page
        anchors.fill: parent
        controller: backend.imports
        session: backend.session
    }

    SignalSpy {
        id: exits
        target: page
        signalName: "wizardExitRequested"
    }

    TestCase {
        name: "ExcelImportPage"
        when: windowShown

        readonly property string previewPath: "/api/v1/imports/preview"
        readonly property var cleanRows: [
            { "row": 2, "sku": "ELK-NYM", "operation": "BALANCE", "warehouse": "MERKEZ", "unit_code": "",
              "before": "18.000", "after": "42.000", "delta": "24.000" },
            { "row": 3, "sku": "ELK-BUAT", "operation": "UPDATE", "unit_code": "KOLI",
              "before": { "name": "Buat", "min_stock": null },
              "after": { "name": "Buat IP55", "min_stock": "8", "renk": "gri", "brand": "Öznur" } }
        ]

        function part(name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            return item
        }
        // A section built the first time it shows counts as hidden before that.
        function shown(name) {
            const item = findChild(page, name)
            return item !== null && item.visible
        }
        function chooseFile() {
            const file = backend.writeFile("stok.xlsx", "PK workbook")
            part("importFileDialog").answer = () => file
            Clicks.at(this, part("chooseImportFile"))
        }
        function typeReference(text) {
            const field = part("importReference")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text)
                keyClick(c)
        }
        function previewed(answer) {
            backend.route("POST", previewPath, answer)
            chooseFile()
            typeReference("SAY-7")
            Clicks.at(this, part("previewImportButton"))
            tryCompare(backend.imports, "busy", false)
        }
        function clean() {
            return { "id": "imp-1", "can_apply": true, "rows": cleanRows, "errors": [] }
        }
        function rowText(index, name) {
            const list = part("importReviewList")
            tryVerify(() => list.itemAtIndex(index) !== null)
            return findChild(list.itemAtIndex(index), name).text
        }

        function initTestCase() {
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryVerify(() => findChild(page, "previewImportButton") !== null)
        }
        function cleanup() {
            backend.releaseAll()
            tryCompare(backend.imports, "busy", false)
            if (backend.imports.pending) {
                backend.route("POST", "/api/v1/imports/imp-1/apply", { "replayed": true })
                backend.imports.apply()
                tryCompare(backend.imports, "pending", false)
            }
            page.startNew()
            exits.clear()
            backend.clearRoutes()
            backend.clearRequests()
        }

        function test_previewNeedsFileAndReference() {
            const kinds = part("importKind")
            compare(kinds.count, 1)
            compare(kinds.currentText, "Stok miktarları")
            const preview = part("previewImportButton")
            verify(!preview.enabled)
            typeReference("   ")
            chooseFile()
            compare(part("chooseImportFile").text, "Dosyayı değiştir")
            compare(part("importFileContext").title, "stok.xlsx")
            verify(!preview.enabled)
            typeReference(" SAY 7 ")
            verify(preview.enabled)

            backend.route("POST", previewPath, clean())
            part("importMode").currentIndex = 1
            part("importMode").activated(1)
            Clicks.at(this, preview)
            tryCompare(page, "step", 1)
            compare(backend.lastRequest().query.kind, "STOCK")
            compare(backend.lastRequest().query.mode, "RECEIPT")
            compare(backend.lastRequest().query.document_reference, "SAY 7")
            part("importMode").currentIndex = 0
            part("importMode").activated(0)
        }

        function test_previewWithErrorsOpensTheErrors() {
            previewed({ "can_apply": true, "rows": cleanRows,
                        "errors": [{ "row": 9, "message": "Stok kodu bulunamadı." }] })
            compare(page.step, 1)
            compare(page.reviewFilter, 0)
            verify(part("importErrorsTab").visible)
            compare(part("importErrorsTab").text, "Hatalar (1)")
            compare(part("importValidTab").text, "Geçerli (2)")
            verify(part("importErrorHeader").visible)
            verify(!part("importPlanCard").visible)
            compare(rowText(0, "importRowTitle"), "Excel satırı 9")
            compare(rowText(0, "importRowMessage"), "Stok kodu bulunamadı.")
            compare(part("importMessage").severity, "error")
            compare(part("importMessage").title, "Dosyada düzeltilecek satırlar var")
            verify(!part("applyImportButton").enabled)
            Clicks.at(this, part("importValidTab"))
            compare(rowText(0, "importRowTitle"), "ELK-NYM · Son bakiye")
        }

        function test_previewWithoutErrorsShowsThePlan() {
            previewed(clean())
            compare(page.reviewFilter, 1)
            verify(!shown("importErrorsTab"))
            const card = part("importPlanCard")
            verify(card.visible)
            compare(card.facts.map(f => f.label + "=" + f.value), [
                "Belge=SAY-7", "İncelenen / hatalı satır=2 / 0", "Geçerli farklı ürün / depo=2 / 1",
                "Açılacak / güncellenecek kart=0 / 1", "Planlanan stok satırı=1"])
            // A stock row without a unit, and a product-card row.
            compare(rowText(0, "importRowPlace"), "EXCEL SATIRI 2 · MERKEZ · temel birim")
            compare(rowText(1, "importRowTitle"), "ELK-BUAT · Güncelleme")
            compare(rowText(1, "importRowChanges"),
                    "Ürün adı: Buat → Buat IP55\nKritik stok: — → 8\nMarka: — → Öznur\nTemel birim: KOLI")
            verify(part("applyImportButton").enabled)
        }

        function test_editingTheReferenceDropsThePreview() {
            previewed(clean())
            typeReference("SAY-8")
            compare(page.step, 1)
            compare(backend.imports.rows.length, 0)
            verify(!part("applyImportButton").enabled)
            compare(part("importReviewList").count, 0)
            // No card of the dropped preview: the row check says there is none.
            verify(!part("importPlanCard").visible)
            verify(part("importNoPreview").visible)
        }

        function test_failedPreviewStaysOnItsStep() {
            backend.routeError("POST", previewPath, 400, "Dosya okunamadı.")
            chooseFile()
            typeReference("SAY-7")
            Clicks.at(this, part("previewImportButton"))
            tryCompare(backend.imports, "busy", false)
            compare(page.step, 0)
            compare(part("importMessage").text, "Dosya okunamadı.")
            compare(part("importMessage").severity, "error")
        }

        function test_applyConfirmedThenDone_data() {
            return [
                { tag: "applied", answer: { "created": 0, "updated": 1, "movements": [{}] },
                  badge: "AKTARIM TAMAMLANDI" },
                { tag: "replayed", answer: { "replayed": true }, badge: "ÖNCEDEN UYGULANAN BELGE",
                  next: "Önceki aktarımın sonucu doğrulandı; tekrar stok hareketi yazılmadı." }
            ]
        }
        function test_applyConfirmedThenDone(data) {
            previewed(clean())
            backend.route("POST", "/api/v1/imports/imp-1/apply", data.answer)
            Clicks.at(this, part("applyImportButton"))
            const dialog = findChild(page, "importConfirmDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.heading, "SAY-7")
            compare(backend.requestsTo("/api/v1/imports/imp-1/apply").length, 0)
            Clicks.at(this, findChild(dialog.footer, "importConfirmButton"))
            tryCompare(page, "step", 2)
            const result = part("importResultCard")
            verify(result.visible)
            compare(result.badge, data.badge)
            compare(result.title, "SAY-7")
            compare(result.subtitle, "stok.xlsx")
            if (data.next)
                compare(result.nextStep, data.next)
            compare(part("importReference").text, "")
            compare(String(page.selectedFile), "")
            compare(part("importReviewList").count, 2)

            compare(part("editImportSource").text, "Yeni aktarım")
            Clicks.at(this, part("editImportSource"))
            compare(page.step, 0)
            compare(backend.imports.rows.length, 0)
            compare(backend.imports.message, "")
        }

        function test_pendingApplyIsRetriedAtOnce() {
            previewed(clean())
            backend.routeError("POST", "/api/v1/imports/imp-1/apply", 502, "Ağ geçidi.")
            Clicks.at(this, part("applyImportButton"))
            const dialog = findChild(page, "importConfirmDialog")
            tryCompare(dialog, "opened", true)
            Clicks.at(this, findChild(dialog.footer, "importConfirmButton"))
            tryCompare(backend.imports, "busy", false)
            verify(backend.imports.pending)
            const apply = part("applyImportButton")
            compare(apply.text, "Aynı aktarımı yeniden dene")
            compare(part("importMessage").severity, "pending")
            verify(!part("editImportSource").enabled)
            verify(!part("previewImportButton").enabled)
            verify(!findChild(dialog.footer, "importConfirmButton").enabled)

            backend.route("POST", "/api/v1/imports/imp-1/apply", { "replayed": true })
            Clicks.at(this, apply)
            tryCompare(page, "step", 2)
            compare(backend.requestsTo("/api/v1/imports/imp-1/apply").length, 2)
            verify(!dialog.visible)
        }

        function test_cancel_data() {
            return [
                { tag: "nothing typed", busy: false, input: false },
                { tag: "input", busy: false, input: true },
                { tag: "request running", busy: true, input: true }
            ]
        }
        function test_cancel(data) {
            if (data.input) {
                chooseFile()
                typeReference("SAY-7")
            }
            if (data.busy) {
                backend.route("POST", previewPath, clean(), { "held": true })
                Clicks.at(this, part("previewImportButton"))
                tryCompare(backend.imports, "busy", true)
                tryVerify(() => backend.heldCount() === 1)
            }
            Clicks.at(this, part("excelImportPageCancelWizard"))
            if (!data.input) {
                tryCompare(exits, "count", 1)
                return
            }
            const question = findChild(page, data.busy ? "excelImportPageCancelWizardPending"
                                                        : "excelImportPageCancelWizardConfirm")
            tryCompare(question, "opened", true)
            compare(exits.count, 0)
            question.accept()
            tryCompare(exits, "count", 1)
            if (data.busy) {
                // The request goes on; the input is kept.
                verify(backend.imports.busy)
                compare(part("importReference").text, "SAY-7")
            } else {
                compare(part("importReference").text, "")
                compare(String(page.selectedFile), "")
            }
        }

        function test_signOutClearsTheInputs() {
            previewed(clean())
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(page.step, 0)
            compare(part("importReference").text, "")
            compare(String(page.selectedFile), "")
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
        }
    }
}
