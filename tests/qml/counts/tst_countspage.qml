import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The stock count page over the real count and inventory controllers and a
// fake server: the new-count form and the wizard's way out, choosing and
// saving a product's count through the line editor, a recount, the review and
// its apply, and what leaving the page and the end of a session do.
Item {
    id: root
    width: 1000
    height: 800

    QmlTestBackend {
        id: backend
    }

    CountsPage {
        id: page
        width: root.width
        height: root.height
        lookup: backend.lookup
        controller: backend.counts
        inventory: backend.inventory
        scanner: backend.scanner
    }

    Component {
        id: freshPage
        CountsPage {
            width: root.width
            height: root.height
            lookup: backend.lookup
            controller: backend.counts
            inventory: backend.inventory
            scanner: backend.scanner
        }
    }

    SignalSpy {
        id: exits
        target: page
        signalName: "wizardExitRequested"
    }

    TestCase {
        id: test
        name: "CountsPage"
        when: windowShown

        readonly property var counted: ({
            "product_id": "p-kablo", "sku_snapshot": "KBL-1", "name_snapshot": "Kablo",
            "expected_quantity": "10.000", "counted_quantity": "8.500", "difference": "-1.500",
            "unit_code": "MT", "stale": false
        })
        readonly property var uncounted: ({
            "product_id": "p-priz", "sku_snapshot": "PRZ-1", "name_snapshot": "Priz",
            "expected_quantity": "4.000", "counted_quantity": null, "difference": null,
            "unit_code": "ADET", "stale": false
        })

        function countDocument(scope, lines) {
            return { "id": "cnt-1", "count_no": "SAY-2026-0001", "title": "Ekim", "state": "OPEN",
                     "scope": scope, "warehouse_code": "MERKEZ", "revision": 3, "lines": lines }
        }

        // Completes pending layouts around `target`, then clicks it.
        function press(target) {
            for (let node = target; node; node = node.parent)
                node.ensurePolished()
            const scroll = findChild(page, "countsScroll")
            for (let node = target.parent; node; node = node.parent) {
                if (node !== scroll.contentItem)
                    continue
                const top = target.mapToItem(node, 0, 0).y
                if (top < scroll.contentY || top + target.height > scroll.contentY + scroll.height)
                    scroll.contentY = Math.max(0, Math.min(top, scroll.contentHeight - scroll.height))
                break
            }
            Clicks.at(this, target)
        }
        function editorOpened() {
            tryVerify(() => editor() !== null && editor().opened, 5000, "the line editor opens")
        }

        function item(name) {
            const found = findChild(page, name)
            verify(found !== null, name)
            return found
        }
        function editor() { return findChild(page, "countLineEditorDialog") }
        function inFooter(dialog, name) { return findChild(dialog.footer, name) }
        function quantityField() { return findChild(editor().contentItem, "countQuantity") }
        function lineRow(index) { return item("countLines").itemAtIndex(index) }
        function answerYes(name) {
            const dialog = item(name)
            tryCompare(dialog, "opened", true)
            press(inFooter(dialog, name + "Yes"))
            tryCompare(dialog, "visible", false)
        }

        function settle() {
            tryCompare(backend.counts, "busy", false)
            tryVerify(() => backend.repliesAwaited() === 0)
        }

        function signIn() {
            backend.route("GET", "/api/v1/units", [{ "id": "u-adet", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true },
                { "id": "w2", "code": "SUBE", "name": "Şube deposu", "is_active": true },
                { "id": "w3", "code": "ARSIV", "name": "Arşiv", "is_active": true }], "total": 3 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock-counts", { "items": [], "total": 0 })
            if (backend.session.authenticated) {
                backend.signOut()
                tryCompare(backend.session, "authenticated", false)
            }
            backend.signIn("ayse", "MANAGER")
            tryCompare(backend.inventory, "ready", true)
            settle()
            tryCompare(backend.inventory, "busy", false)
        }

        function openCount(document) {
            backend.route("GET", "/api/v1/stock-counts/cnt-1", document)
            page.controller.open("cnt-1")
            settle()
            tryCompare(page, "openDocument", document.state === "OPEN")
        }

        function typeQuantity(text) {
            const field = quantityField()
            field.forceActiveFocus()
            field.selectAll()
            keySequence("Backspace")
            for (const key of text)
                keyClick(key)
        }

        function init() {
            Theme.inWorkspace = true
            backend.clearRoutes()
            backend.clearRequests()
            root.height = 800
            page.visible = true
            signIn()
            exits.clear()
        }
        function cleanup() {
            page.visible = true
            if (editor())
                editor().close()
            page.creating = false
        }

        function test_newCountForm() {
            press(item("newCountButton"))
            verify(page.creating)
            compare(item("newCountButton").text, "Yeni sayımı kapat")
            const create = item("createCountButton")
            const warehouse = item("countWarehouse")
            compare(warehouse.currentValue, "w1", "the working warehouse to start with")

            const title = item("countTitle")
            title.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            compare(title.text, "  ")
            verify(!create.enabled, "a title of blanks")
            title.text = "x".repeat(119)
            title.cursorPosition = title.text.length
            keyClick(Qt.Key_Y)
            keyClick(Qt.Key_Z)
            compare(title.text.length, 120)
            verify(create.enabled)

            // The form's warehouse follows the top bar until one is picked here.
            backend.inventory.chooseWarehouse({ "id": "w2", "code": "SUBE", "name": "Şube deposu", "is_active": true })
            tryCompare(warehouse, "currentValue", "w2")
            warehouse.choose({ "id": "w3", "code": "ARSIV", "name": "Arşiv" })
            backend.inventory.chooseWarehouse({ "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true })
            tryCompare(backend.inventory, "warehouseId", "w1")
            compare(warehouse.currentValue, "w3")

            item("countScope").currentIndex = 1
            title.text = "  Raf B  "
            backend.route("POST", "/api/v1/stock-counts", countDocument("EMPTY", []))
            press(create)
            settle()
            const sent = backend.requestsTo("/api/v1/stock-counts").filter(r => r.method === "POST")
            compare(sent.length, 1)
            compare(sent[0].json.warehouse_id, "w3")
            compare(sent[0].json.title, "Raf B")
            compare(sent[0].json.scope, "EMPTY")
            verify(!page.creating, "the created count is shown")
            compare(item("countDocumentCard").title, "SAY-2026-0001")
            compare(title.text, "  Raf B  ", "the title stays after a create")
        }

        function test_wizardCancel_data() {
            return [
                { tag: "empty title leaves at once", title: "", busy: false,
                  dialog: "", exits: 1, creating: false },
                { tag: "typed title asks to discard", title: "Ekim", busy: false,
                  dialog: "countsPageCancelWizardConfirm", exits: 0, creating: true },
                { tag: "busy asks to leave", title: "Ekim", busy: true,
                  dialog: "countsPageCancelWizardPending", exits: 0, creating: true }
            ]
        }
        function test_wizardCancel(data) {
            press(item("newCountButton"))
            item("countTitle").text = data.title
            if (data.busy) {
                backend.route("GET", "/api/v1/stock-counts/cnt-1", countDocument("EMPTY", []),
                              { "held": true })
                page.controller.open("cnt-1")
                tryCompare(page.controller, "busy", true)
            }
            press(item("countsPageCancelWizard"))
            if (data.dialog !== "")
                tryCompare(item(data.dialog), "opened", true)
            compare(exits.count, data.exits)
            compare(page.creating, data.creating)
            if (data.dialog !== "")
                item(data.dialog).close()
            if (data.busy) {
                tryVerify(() => backend.heldCount() === 1)
                backend.releaseAll()
            }
            settle()
        }

        function test_discardingTheDraftClearsTheTitle() {
            press(item("newCountButton"))
            item("countTitle").text = "Ekim"
            press(item("countsPageCancelWizard"))
            const question = item("countsPageCancelWizardConfirm")
            tryCompare(question, "opened", true)
            press(inFooter(question, "discardConfirmButton"))
            tryCompare(exits, "count", 1)
            verify(!page.creating)
            compare(item("countTitle").text, "")
        }

        function test_codeInAnEmptyCountAppendsItsLine() {
            openCount(countDocument("EMPTY", []))
            backend.route("POST", "/api/v1/products/resolve",
                          { "id": "p-yeni", "sku": "YENI-1", "name": "Yeni ürün", "unit_id": "u-adet" })
            item("countCode").text = "  YENI-1 "
            press(item("resolveCountButton"))
            editorOpened()
            compare(backend.requestsTo("/api/v1/products/resolve")[0].json.code, "YENI-1")
            compare(quantityField().text, "")
            compare(findChild(editor().contentItem, "countLineProduct").text, "YENI-1 · Yeni ürün")
            compare(findChild(editor().contentItem, "countQuantityUnitCode").text, "ADET")
            verify(!inFooter(editor(), "saveCountLineButton").enabled, "nothing typed yet")

            backend.route("POST", "/api/v1/stock-counts/cnt-1/entries", { "revision": 4, "line": {
                "product_id": "p-yeni", "sku_snapshot": "YENI-1", "name_snapshot": "Yeni ürün",
                "expected_quantity": "0.000", "counted_quantity": "7.000", "difference": "7.000",
                "unit_code": "ADET", "stale": false } })
            typeQuantity("7")
            press(inFooter(editor(), "saveCountLineButton"))
            tryCompare(editor(), "visible", false)
            compare(backend.requestsTo("/api/v1/stock-counts/cnt-1/entries")[0].json.quantity, "7")
            verify(!page.savingLine)
            tryCompare(item("countLines"), "count", 1)
            tryVerify(() => lineRow(0) !== null)
            compare(lineRow(0).Accessible.name, "Yeni ürün · sayım satırını seç")
        }

        // The count on screen picked again while the server fails stays as
        // it was last read, with its lines, and is still worked on; another
        // count that cannot be read leaves none of it on screen.
        function test_aFailedReadKeepsTheCountOnScreen() {
            openCount(countDocument("WAREHOUSE", [counted, uncounted]))
            tryCompare(item("countLines"), "count", 2)
            backend.routeError("GET", "/api/v1/stock-counts/cnt-1", 500, "Sunucu hatası")
            item("savedCount").picked({ "id": "cnt-1", "count_no": "SAY-2026-0001" })
            settle()
            verify(page.controller.failed)
            compare(item("countDocumentCard").title, "SAY-2026-0001")
            verify(page.openDocument)
            compare(item("countLines").count, 2)
            verify(item("countCodeRow").visible)

            backend.routeError("GET", "/api/v1/stock-counts/cnt-2", 500, "Sunucu hatası")
            item("savedCount").picked({ "id": "cnt-2", "count_no": "SAY-2026-0002" })
            settle()
            verify(page.controller.failed)
            compare(item("countDocumentCard").title, "Sayım seçilmedi")
            verify(!page.openDocument)
            compare(item("countLines").count, 0)
        }

        function test_scannedCodeGoesToResolve() {
            openCount(countDocument("WAREHOUSE", [counted, uncounted]))
            backend.route("POST", "/api/v1/products/resolve", { "id": "p-priz", "sku": "PRZ-1" })
            press(item("scanCountButton"))
            const scanner = item("countCodeScanner")
            tryCompare(scanner, "opened", true)
            scanner.close()
            scanner.codeScanned("PRZ-1")
            editorOpened()
            compare(backend.requestsTo("/api/v1/products/resolve")[0].json.code, "PRZ-1")
            compare(item("countCode").text, "", "a scanned code does not fill the field")
            compare(page.controller.product.name_snapshot, "Priz", "the count's line is chosen")
        }

        // Count lines that are no records are not drawn, and a value of the
        // wrong kind shows as missing; the line list comes from the controller.
        function test_linesOfTheWrongShape() {
            const odd = Object.assign({}, counted, { "name_snapshot": { "tr": "Kablo" }, "expected_quantity": 10,
                                                     "difference": ["-1.500"] })
            openCount(countDocument("WAREHOUSE", [null, odd, "PRZ-1", uncounted]))
            tryCompare(item("countLines"), "count", 2)
            tryVerify(() => lineRow(0) !== null)
            const title = findChild(lineRow(0), "countLineTitle")
            compare(title.text, "KBL-1")
            const texts = []
            for (const name of ["countLineTitle", "countLineState"])
                texts.push(findChild(lineRow(0), name).text)
            for (const text of texts) {
                verify(text.indexOf("[object") < 0, text)
                verify(text.indexOf("undefined") < 0, text)
            }
            // Quantities that are no decimal strings are missing.
            const cells = findChild(lineRow(0), "countLineCells")
            const values = []
            for (let i = 0; i < cells.children.length; ++i) {
                const value = findChild(cells.children[i], "countQuantityValue")
                if (value !== null)
                    values.push(value.text)
            }
            compare(values, ["—", "8.500", "—"])
        }

        function test_lineClickOpensItsCount() {
            openCount(countDocument("WAREHOUSE", [counted, uncounted]))
            tryVerify(() => lineRow(0) !== null)
            press(lineRow(0))
            editorOpened()
            compare(quantityField().text, "8.500")
            compare(page.countLineBaseline, "8.500")
            compare(editor().context, "SAY-2026-0001")

            // Unchanged, "Vazgeç" closes at once; changed, it asks and the
            // discard puts the old quantity back.
            press(inFooter(editor(), "countLineEditorCancel"))
            tryCompare(editor(), "visible", false)
            press(lineRow(0))
            editorOpened()
            typeQuantity("9")
            press(inFooter(editor(), "countLineEditorCancel"))
            const discard = findChild(editor(), "countLineEditorDiscard")
            tryCompare(discard, "opened", true)
            press(findChild(discard.footer, "discardConfirmButton"))
            tryCompare(editor(), "visible", false)
            compare(quantityField().text, "8.500")
        }

        // `count` lines of products "p-0" … whose counts are as the ledger's.
        function manyLines(count) {
            const lines = []
            for (let i = 0; i < count; ++i)
                lines.push(Object.assign({}, counted, { "product_id": "p-" + i, "sku_snapshot": "S-" + i,
                                                        "name_snapshot": "Ürün " + i,
                                                        "counted_quantity": "10.000", "difference": "0.000" }))
            return lines
        }
        // The keyboard is in the list named `name` (on it, or on its current row).
        function focusIn(name) {
            return item(name).activeFocus
        }
        function tabUntil(name, most) {
            for (let i = 0; i < most && !focusIn(name); ++i)
                keyClick(Qt.Key_Tab)
            return focusIn(name)
        }

        // However long a count, each of its lists is one stop of the Tab order
        // with the buttons below it a Tab away: the arrows move within the
        // lines and Return or Space opens the current one as a click does.
        function test_theListsAreOneTabStopEach() {
            root.height = 700
            openCount(countDocument("WAREHOUSE", manyLines(60)))
            item("countCode").forceActiveFocus(Qt.TabFocusReason)
            verify(tabUntil("countLines", 6), "the lines a few Tabs after the code field")
            compare(item("countLines").currentIndex, 0)
            keyClick(Qt.Key_Tab)
            verify(item("previewCountButton").activeFocus, "the next Tab leaves the lines")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(focusIn("countLines"), "Shift+Tab comes back to them")

            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(item("countLines").currentIndex, 3)
            keyClick(Qt.Key_End)
            compare(item("countLines").currentIndex, 59)
            tryVerify(() => item("countLines").itemAtIndex(59) !== null, 3000,
                      "the last line is drawn once it is the current one")
            keyClick(Qt.Key_PageUp)
            verify(item("countLines").currentIndex < 59)
            keyClick(Qt.Key_Home)
            compare(item("countLines").currentIndex, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            editorOpened()
            compare(page.controller.product.product_id, "p-1")
            editor().close()
            tryCompare(editor(), "visible", false)
            item("countLines").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Space)
            editorOpened()
            compare(page.controller.product.product_id, "p-2")
            editor().close()
            tryCompare(editor(), "visible", false)

            backend.route("POST", "/api/v1/stock-counts/cnt-1/preview", {
                "can_apply": true, "revision": 3, "expected_hash": "h-3", "errors": [],
                "lines": manyLines(40).map(line => Object.assign({ "current_quantity": "10.000" }, line)) })
            item("previewCountButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            settle()
            compare(item("countDifferences").count, 40)
            item("previewCountButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(focusIn("countDifferences"), "the review's lines after the preview button")
            keyClick(Qt.Key_End)
            compare(item("countDifferences").currentIndex, 39)
            keyClick(Qt.Key_Tab)
            verify(item("applyCountButton").activeFocus, "the apply button a Tab past the review")
            keyClick(Qt.Key_Tab)
            verify(item("cancelCountButton").activeFocus)
        }

        function test_uncertainSaveKeepsTheEditor() {
            openCount(countDocument("WAREHOUSE", [counted]))
            page.controller.select(counted)
            editorOpened()
            backend.routeError("POST", "/api/v1/stock-counts/cnt-1/entries", 503, "Sunucu meşgul.")
            typeQuantity("9,25")
            press(inFooter(editor(), "saveCountLineButton"))
            tryCompare(page.controller, "pending", true)
            settle()
            verify(editor().visible)
            verify(page.savingLine)
            compare(inFooter(editor(), "countLineEditorCancel").text, "Ekrandan çık")
            verify(!findChild(editor().contentItem, "entryForm").enabled)
            compare(quantityField().text, "9,25")
            verify(item("countsRetryButton").visible)
            compare(item("countsBanner").severity, "pending")

            // Leaving the editor keeps the write; the page's retry settles it.
            press(inFooter(editor(), "countLineEditorCancel"))
            const leave = findChild(editor(), "countLineEditorPending")
            tryCompare(leave, "opened", true)
            press(findChild(leave.footer, "confirmReviewButton"))
            tryCompare(editor(), "visible", false)
            verify(page.savingLine)
            backend.route("POST", "/api/v1/stock-counts/cnt-1/entries", { "revision": 4,
                "line": Object.assign({}, counted, { "counted_quantity": "9.250", "difference": "-0.750" }) })
            press(item("countsRetryButton"))
            tryCompare(page, "savingLine", false)
            verify(!editor().visible)
            const sent = backend.requestsTo("/api/v1/stock-counts/cnt-1/entries")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same write again")
            compare(lineRow(0).contentItem.record.counted_quantity, "9.250")
        }

        // A save whose answer never came is held in the editor itself: its
        // banner says the outcome is not known, and its retry sends the same
        // request with the same key.
        function test_heldSaveRetriesInTheEditor() {
            openCount(countDocument("WAREHOUSE", [counted]))
            page.controller.select(counted)
            editorOpened()
            backend.routeFunction("POST", "/api/v1/stock-counts/cnt-1/entries", request => (
                backend.requestsTo("/api/v1/stock-counts/cnt-1/entries").length === 1
                    ? { "hangUp": true }
                    : { "json": { "revision": 4,
                                  "line": Object.assign({}, counted, { "counted_quantity": "9.250", "difference": "-0.750" }) } }))
            typeQuantity("9,25")
            press(inFooter(editor(), "saveCountLineButton"))
            tryCompare(page.controller, "pending", true)
            settle()
            verify(editor().visible)
            const banner = findChild(editor().contentItem, "entryErrorBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(banner.text.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            const retry = findChild(editor().contentItem, "countLineEditorRetry")
            verify(retry.visible)
            verify(retry.enabled)

            press(retry)
            tryCompare(page, "savingLine", false)
            verify(!editor().visible)
            const sent = backend.requestsTo("/api/v1/stock-counts/cnt-1/entries")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same write again")
            compare(sent[1].json.idempotency_key, sent[0].json.idempotency_key)
            compare(lineRow(0).contentItem.record.counted_quantity, "9.250")
        }

        // A message belongs to the operation that said it: reads say nothing
        // of their own, and the apply's sentence outlives the list read after it.
        function test_readsKeepTheWritesSentence() {
            const banner = item("countsBanner")
            compare(backend.counts.message, "", "the first list read says nothing")
            verify(!banner.visible)
            openCount(countDocument("WAREHOUSE", [counted]))
            compare(backend.counts.message, "", "nor does opening a count")
            verify(!banner.visible)

            backend.route("POST", "/api/v1/stock-counts/cnt-1/preview", {
                "can_apply": true, "revision": 3, "expected_hash": "h-3", "errors": [],
                "lines": [Object.assign({ "current_quantity": "10.000" }, counted)] })
            press(item("previewCountButton"))
            settle()
            backend.route("POST", "/api/v1/stock-counts/cnt-1/apply",
                          Object.assign(countDocument("WAREHOUSE", [counted]), { "state": "APPLIED", "revision": 4 }))
            backend.clearRequests()
            press(item("applyCountButton"))
            answerYes("countApplyConfirm")
            settle()
            compare(backend.requestsTo("/api/v1/stock-counts").length, 1, "the list was read again")
            compare(backend.counts.message, "Sayım tamamlandı. Farklar stok hareketi olarak kaydedildi.")
            verify(banner.visible)
            compare(banner.severity, "info")

            // A failed read says so, and the next read that succeeds clears it.
            backend.routeError("GET", "/api/v1/stock-counts", 503, "Liste okunamadı.")
            backend.counts.refresh(1)
            settle()
            compare(backend.counts.message, "Liste okunamadı.")
            compare(banner.severity, "error")
            backend.route("GET", "/api/v1/stock-counts", { "items": [], "total": 0 })
            backend.counts.refresh(1)
            settle()
            compare(backend.counts.message, "")
            verify(!banner.visible)
        }

        function test_definiteSaveFailureShowsItsMessage() {
            openCount(countDocument("WAREHOUSE", [counted]))
            page.controller.select(counted)
            editorOpened()
            backend.routeError("POST", "/api/v1/stock-counts/cnt-1/entries", 409, "Sayım değişti.")
            typeQuantity("9")
            press(inFooter(editor(), "saveCountLineButton"))
            settle()
            tryCompare(page, "savingLine", false)
            verify(editor().visible)
            compare(editor().errorText, "Sayım değişti.")
            compare(quantityField().text, "9")
        }

        function test_recountEmptiesTheQuantity() {
            openCount(countDocument("WAREHOUSE", [counted]))
            page.controller.select(counted)
            editorOpened()
            backend.route("POST", "/api/v1/stock-counts/cnt-1/entries", { "revision": 4,
                "line": Object.assign({}, counted, { "counted_quantity": null, "difference": null,
                                                     "expected_quantity": "11.000" }) })
            press(findChild(editor().contentItem, "recountCountLineButton"))
            answerYes("countRecountConfirm")
            settle()
            const sent = backend.requestsTo("/api/v1/stock-counts/cnt-1/entries")
            compare(sent.length, 1)
            compare(sent[0].json.mode, "RECOUNT")
            verify(editor().visible, "the editor stays for the new count")
            compare(quantityField().text, "")
            compare(page.countLineBaseline, "")
        }

        function test_reviewAndApply() {
            root.height = 520
            openCount(countDocument("WAREHOUSE", [counted, uncounted]))
            const apply = item("applyCountButton")
            verify(!apply.enabled, "no review yet")
            verify(!item("countReviewBanner").visible)
            backend.route("POST", "/api/v1/stock-counts/cnt-1/preview", {
                "can_apply": true, "revision": 3, "expected_hash": "h-3", "errors": [],
                "lines": [Object.assign({ "current_quantity": "10.000" }, counted)] })
            press(item("previewCountButton"))
            settle()
            verify(!item("countReviewBanner").visible, "a review without errors")
            compare(item("countDifferences").count, 1)
            // As high as its one row: the room below goes to the buttons.
            const differences = item("countDifferences")
            tryVerify(() => differences.contentHeight > 0
                      && Math.abs(differences.height - Math.ceil(differences.contentHeight)) < 1)
            verify(apply.enabled)

            const scroll = item("countsScroll")
            scroll.contentY = scroll.contentHeight - scroll.height
            verify(scroll.contentY > 0)
            press(apply)
            const question = item("countApplyConfirm")
            tryCompare(question, "opened", true)
            verify(findChild(question.contentItem, "yesNoQuestion").text.startsWith(
                       "0 ürünün sayım farkı"), "no changed_lines")

            backend.route("POST", "/api/v1/stock-counts/cnt-1/apply",
                          Object.assign(countDocument("WAREHOUSE", [counted, uncounted]),
                                        { "state": "APPLIED", "revision": 4 }))
            answerYes("countApplyConfirm")
            settle()
            compare(backend.requestsTo("/api/v1/stock-counts/cnt-1/apply")[0].json.expected_hash, "h-3")
            compare(item("countDocumentCard").badge, "FARKLAR STOK DEFTERİNE İŞLENDİ")
            for (const name of ["countCodeRow", "countProduct", "previewCountButton",
                                "applyCountButton", "cancelCountButton"])
                verify(!item(name).visible, name)
            tryCompare(scroll, "contentY", 0)
        }

        function test_reviewErrorsAndChangedLines() {
            openCount(countDocument("WAREHOUSE", [counted, uncounted]))
            backend.route("POST", "/api/v1/stock-counts/cnt-1/preview", {
                "can_apply": false, "revision": 3, "expected_hash": "h-3", "changed_lines": 2,
                "errors": ["PRZ-1 sayılmadı.", "<b>KBL-1</b> değişti."],
                "lines": [counted, uncounted, counted] })
            press(item("previewCountButton"))
            settle()
            const banner = item("countReviewBanner")
            verify(banner.visible)
            compare(banner.text, "PRZ-1 sayılmadı.\n<b>KBL-1</b> değişti.")
            const differences = item("countDifferences")
            tryVerify(() => differences.count === 3 && differences.contentHeight > 0
                      && Math.abs(differences.height - Math.min(420, Math.ceil(differences.contentHeight))) < 1,
                      5000, "three rows, at most 420 pixels")
            verify(!item("applyCountButton").enabled)
        }

        function test_leavingThePageClosesTheEditor() {
            openCount(countDocument("WAREHOUSE", [counted]))
            page.controller.select(counted)
            editorOpened()
            page.visible = false
            tryCompare(editor(), "visible", false)
            page.visible = true
            compare(item("countDocumentCard").title, "SAY-2026-0001")
            verify(!editor().visible)
        }

        function test_signOutEmptiesThePage() {
            openCount(countDocument("WAREHOUSE", [counted]))
            item("countCode").text = "KBL-1"
            press(item("newCountButton"))
            item("countTitle").text = "Kasım"
            page.controller.select(counted)
            editorOpened()

            backend.signOut()
            Theme.inWorkspace = false
            tryCompare(backend.session, "authenticated", false)
            tryCompare(editor(), "visible", false)
            verify(!page.creating)
            compare(item("countDocumentCard").title, "Sayım seçilmedi")
            compare(item("countDocumentCard").badge, "SAYIM DEFTERİ")
            compare(item("countTitle").text, "")
            compare(item("countCode").text, "")
            compare(quantityField().text, "")
            compare(item("countLines").count, 0)
            verify(!item("countCodeRow").visible)
        }

        // A count's lines and its review's, `size` of them, as the server
        // sends them: a file the fake server answers with as it is.
        function longAnswer(name, answer) {
            return backend.writeFile(name, JSON.stringify(answer))
        }
        function countLines(size) {
            const lines = []
            for (let i = 0; i < size; ++i)
                lines.push({ "product_id": "p-" + i, "sku_snapshot": "SKU-" + i,
                             "name_snapshot": "Ürün " + i, "expected_quantity": "5.000",
                             "counted_quantity": null, "difference": null, "unit_code": "ADET",
                             "stale": false })
            return lines
        }

        // What opening a count of `size` lines, counting one of them three
        // times, reviewing it and coming back to the page cost the window's
        // thread, each step in milliseconds of its CPU time.
        function countCosts(size) {
            const lines = countLines(size)
            backend.route("GET", "/api/v1/stock-counts/cnt-1", null, {
                "contentType": "application/json",
                "bodyFile": longAnswer("count-" + size + ".json", countDocument("WAREHOUSE", lines)) })
            const review = lines.map(line => Object.assign({ "current_quantity": "5.000",
                                                            "problem": "Sayım girilmedi." }, line))
            backend.route("POST", "/api/v1/stock-counts/cnt-1/preview", null, {
                "contentType": "application/json",
                "bodyFile": longAnswer("review-" + size + ".json", {
                    "can_apply": false, "revision": 9, "expected_hash": "h", "changed_lines": 0,
                    "errors": [size + " ürün henüz sayılmadı."], "lines": review }) })
            const costs = {}
            let before = backend.threadCpuMs()
            page.controller.open("cnt-1")
            settle()
            tryCompare(item("countLines"), "count", size)
            Frames.next(item("countLines"))
            costs.open = backend.threadCpuMs() - before

            costs.entry = Infinity
            for (let round = 0; round < 3; ++round) {
                backend.route("POST", "/api/v1/stock-counts/cnt-1/entries", { "revision": 4 + round,
                    "line": Object.assign({}, lines[1], { "counted_quantity": round + ".000",
                                                          "difference": (round - 5) + ".000" }) })
                tryVerify(() => lineRow(1) !== null)
                before = backend.threadCpuMs()
                press(lineRow(1))
                editorOpened()
                typeQuantity(String(round))
                press(inFooter(editor(), "saveCountLineButton"))
                tryCompare(editor(), "visible", false)
                settle()
                costs.entry = Math.min(costs.entry, backend.threadCpuMs() - before)
                compare(lineRow(1).contentItem.record.counted_quantity, round + ".000")
            }

            before = backend.threadCpuMs()
            press(item("previewCountButton"))
            settle()
            tryCompare(item("countDifferences"), "count", size)
            Frames.next(item("countDifferences"))
            costs.review = backend.threadCpuMs() - before

            page.visible = false
            Frames.next(root)
            before = backend.threadCpuMs()
            page.visible = true
            Frames.next(item("countLines"))
            costs.back = backend.threadCpuMs() - before
            return costs
        }

        // A count of tens of thousands of lines costs the window about what
        // one of a few hundred does: its lines are made ready off the
        // window's thread, an entry changes one row, and the lists build
        // only the rows they show. Measured in one run, in CPU time of the
        // window's thread, so that a busy machine changes both alike.
        function test_aLongCountCostsTheWindowWhatAShortOneCosts() {
            const few = countCosts(200)
            const many = countCosts(20000)
            for (const step of ["open", "entry", "review", "back"]) {
                verify(many[step] <= 4 * Math.max(few[step], 20),
                       step + ": " + many[step].toFixed(1) + " ms against "
                       + few[step].toFixed(1) + " ms")
            }
        }

        // The new-count form is built the first time it opens and keeps what
        // was typed when it is closed and opened again.
        function test_newCountFormBuiltWhenFirstOpened() {
            page.visible = false
            const fresh = createTemporaryObject(freshPage, root)
            const part = name => findChild(fresh, name)
            tryVerify(() => part("countDocumentCard") !== null)
            compare(part("countTitle"), null)

            press(part("newCountButton"))
            const title = part("countTitle")
            verify(title !== null)
            verify(title.visible)
            compare(part("countWarehouse").currentValue, "w1", "the working warehouse to start with")
            title.text = "Ekim"

            press(part("newCountButton"))
            verify(!fresh.creating)
            verify(!title.visible)
            press(part("newCountButton"))
            compare(part("countTitle"), title, "kept")
            compare(title.text, "Ekim")
        }
    }
}
