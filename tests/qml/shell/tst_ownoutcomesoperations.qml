import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// The stock count, HR, field and account screens over a fake server: a
// screen that opens shows only the outcomes of its own requests. What one
// screen or dialog was told is not shown by another screen of the same
// controller, nor by a dialog opened over the page that was told it, nor by
// a later opening of the same screen.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    FieldFixture {
        id: field
        backend: backend
    }

    HrFixture {
        id: hr
        backend: backend
    }

    CountsPage {
        id: countsPage
        anchors.fill: parent
        visible: false
        lookup: backend.lookup
        controller: backend.counts
        inventory: backend.inventory
        scanner: backend.scanner
    }

    LabelsPage {
        id: labelsPage
        anchors.fill: parent
        visible: false
        session: backend.session
        lookup: backend.lookup
        controller: backend.labels
        inventory: backend.inventory
    }

    HrPage {
        id: hrPage
        anchors.fill: parent
        visible: false
        lookup: backend.lookup
        controller: backend.hr
    }

    FieldWorkspace {
        id: fieldWorkspace
        anchors.fill: parent
        visible: false
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    UsersPage {
        id: usersPage
        anchors.fill: parent
        visible: false
        controller: backend.accounts
        session: backend.session
    }

    SettingsPage {
        id: settingsPage
        anchors.fill: parent
        visible: false
        session: backend.session
        settings: backend.settings
        accounts: backend.accounts
    }

    TestCase {
        id: test
        name: "OwnOutcomesOperations"
        when: windowShown

        // A work order that the server does not have.
        readonly property string missingWork: "00000000-0000-4000-8000-0000000000ff"
        readonly property var countLine: ({
            "product_id": "p-1", "sku_snapshot": "KBL-1", "name_snapshot": "NYM kablo",
            "expected_quantity": "10.000", "counted_quantity": null, "difference": null,
            "unit_code": "ADET", "stale": false })
        readonly property var countDocument: ({
            "id": "cnt-1", "count_no": "SAY-2026-0001", "title": "Ekim", "state": "OPEN", "scope": "EMPTY",
            "warehouse_code": "MERKEZ", "revision": 3, "lines": [countLine] })

        function textOf(item) {
            return item !== null && item.visible ? item.text : ""
        }
        function opened(within, name) {
            let dialog = null
            tryVerify(() => (dialog = findChild(within, name)) !== null && dialog.opened, 5000, name + " opens")
            return dialog
        }
        function dialogBanner(within, name) {
            const dialog = findChild(within, name)
            return dialog !== null && dialog.visible
                    ? textOf(findChild(dialog.contentItem, "entryErrorBanner")) : ""
        }
        function closeDialog(within, name) {
            const dialog = findChild(within, name)
            if (dialog !== null && dialog.visible) {
                dialog.close()
                tryCompare(dialog, "visible", false)
            }
        }
        function fieldTab(name) {
            fieldWorkspace.visible = true
            Clicks.press(test, findChild(fieldWorkspace, name))
        }

        // The screens, each opened, closed and read the way a person meets it.
        readonly property var screens: ({
            "counts": {
                "open": function () { countsPage.visible = true },
                "close": function () { countsPage.visible = false },
                "banner": function () { return test.textOf(findChild(countsPage, "countsBanner")) }
            },
            "countLine": {
                "open": function () {
                    countsPage.visible = true
                    backend.counts.select(test.countLine)
                    test.opened(countsPage, "countLineEditorDialog")
                },
                "close": function () {
                    test.closeDialog(countsPage, "countLineEditorDialog")
                    countsPage.visible = false
                },
                "banner": function () { return test.dialogBanner(countsPage, "countLineEditorDialog") }
            },
            // The new count's form, opened over the count page.
            "countCreate": {
                "open": function () {
                    countsPage.visible = true
                    Clicks.press(test, findChild(countsPage, "newCountButton"))
                    tryCompare(countsPage, "creating", true)
                },
                "close": function () {
                    countsPage.creating = false
                    countsPage.visible = false
                },
                "banner": function () { return test.textOf(findChild(countsPage, "countsBanner")) }
            },
            "labels": {
                "open": function () { labelsPage.visible = true },
                "close": function () { labelsPage.visible = false },
                "banner": function () { return test.textOf(findChild(labelsPage, "labelsBanner")) }
            },
            "hr": {
                "open": function () { hrPage.visible = true },
                "close": function () { hrPage.visible = false },
                "banner": function () { return test.textOf(findChild(hrPage, "hrBanner")) }
            },
            "hrOperation": {
                "open": function () {
                    hrPage.visible = true
                    hrPage.chooseTask(0, true)
                    test.opened(hrPage, "hrOperationDialog")
                },
                "close": function () {
                    hrPage.returnToTasks()
                    hrPage.visible = false
                },
                "banner": function () { return test.dialogBanner(hrPage, "hrOperationDialog") }
            },
            // "Ödeme / avans" before a person is chosen.
            "hrPayment": {
                "open": function () {
                    hrPage.visible = true
                    backend.hr.clearEmployee()
                    test.settle()
                    hrPage.chooseTask(6, true)
                    test.opened(hrPage, "hrOperationDialog")
                },
                "close": function () {
                    hrPage.returnToTasks()
                    hrPage.visible = false
                },
                "banner": function () { return test.dialogBanner(hrPage, "hrOperationDialog") }
            },
            "workOrders": {
                "open": function () { test.fieldTab("fieldOrdersTab") },
                "close": function () { fieldWorkspace.visible = false },
                "banner": function () { return test.textOf(findChild(fieldWorkspace, "workBanner")) }
            },
            "workCreate": {
                "open": function () {
                    test.fieldTab("fieldOrdersTab")
                    field.settle(test)
                    Clicks.press(test, findChild(fieldWorkspace, "workNew"))
                    test.opened(fieldWorkspace, "workCreateDialog")
                },
                "close": function () {
                    test.closeDialog(fieldWorkspace, "workCreateDialog")
                    fieldWorkspace.visible = false
                },
                "banner": function () { return test.dialogBanner(fieldWorkspace, "workCreateDialog") }
            },
            "fieldPlan": {
                "open": function () { test.fieldTab("fieldPlanningTab") },
                "close": function () { fieldWorkspace.visible = false },
                "banner": function () { return test.textOf(findChild(fieldWorkspace, "fieldBanner")) }
            },
            "vehicleLedger": {
                "open": function () { test.fieldTab("fieldVehicleLedgerTab") },
                "close": function () { fieldWorkspace.visible = false },
                "banner": function () { return test.textOf(findChild(fieldWorkspace, "vehicleLedgerBanner")) }
            },
            "users": {
                "open": function () { usersPage.visible = true },
                "close": function () { usersPage.visible = false },
                "banner": function () { return test.textOf(findChild(usersPage, "accountsBanner")) }
            },
            "password": {
                "open": function () {
                    settingsPage.visible = true
                    Clicks.press(test, findChild(settingsPage, "openPasswordDialog"))
                    test.opened(settingsPage, "passwordEditorDialog")
                },
                "close": function () {
                    test.closeDialog(settingsPage, "passwordEditorDialog")
                    settingsPage.visible = false
                },
                "banner": function () { return test.dialogBanner(settingsPage, "passwordEditorDialog") }
            }
        })

        // What is done on a screen, and what that screen then says.
        readonly property var actions: ({
            "countCodeNotFound": {
                "screen": "counts",
                "run": function () { backend.counts.resolve("YOK-1") },
                "says": "Ürün bulunamadı."
            },
            "countSaveRefused": {
                "screen": "countLine",
                "run": function () { backend.counts.save("12") },
                "says": "Sayım başka bir ekranda değişti."
            },
            "countPreviewRefused": {
                "screen": "counts",
                "run": function () { backend.counts.preview() },
                "says": "Sayım farkları hazırlanamadı."
            },
            "labelPreviewRefused": {
                "screen": "labels",
                "run": function () {
                    backend.labels.addProduct({ "id": "p-1", "sku": "KBL-1", "name": "NYM kablo" })
                    backend.labels.prepare(labelsPage.options())
                },
                "says": "Etiket önizlemesi hazırlanamadı."
            },
            "hrOpenRefused": {
                "screen": "hr",
                "run": function () { backend.hr.openEmployee("emp-yok") },
                "says": "Personel bulunamadı."
            },
            "workOpenRefused": {
                "screen": "workOrders",
                "run": function () { backend.field.open("work-orders", test.missingWork) },
                "says": "İş emri bulunamadı."
            },
            "vehicleSaveRefused": {
                "screen": "fieldPlan",
                "run": function () {
                    backend.field.saveCard("vehicles", { "plate": "34 ABC 123", "name": "Transit" }, "")
                },
                "says": "Plaka zaten kayıtlı."
            },
            "accountSaveRefused": {
                "screen": "users",
                "run": function () { backend.accounts.update("u-2", "SELLER", true) },
                "says": "Hesap bulunamadı."
            },
            "passwordRefused": {
                "screen": "password",
                "run": function () { backend.accounts.changePassword("eski-parola", "yeni-parola-16-k") },
                "says": "Mevcut parola hatalı."
            }
        })

        function settle() {
            tryVerify(() => !backend.counts.busy && !backend.hr.busy && !backend.field.busy && !backend.labels.busy
                      && !backend.accounts.busy && backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/units", [{ "id": "u-adet", "code": "ADET", "name": "Adet" }])
            backend.route("GET", "/api/v1/lookups/categories", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/tax-rates", [])
            backend.route("GET", "/api/v1/lookups/warehouses", { "items": [
                { "id": "w1", "code": "MERKEZ", "name": "Merkez depo", "is_active": true }], "total": 1 })
            backend.route("GET", "/api/v1/products", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock/summary", {})
            backend.route("GET", "/api/v1/stock/movements", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock-counts", { "items": [], "total": 0 })
            backend.route("GET", "/api/v1/stock-counts/cnt-1", countDocument)
            backend.routeError("POST", "/api/v1/products/resolve", 404, "Ürün bulunamadı.")
            backend.routeError("POST", "/api/v1/stock-counts/cnt-1/entries", 409,
                               "Sayım başka bir ekranda değişti.")
            backend.routeError("POST", "/api/v1/stock-counts/cnt-1/preview", 422, "Sayım farkları hazırlanamadı.")
            backend.routeError("POST", "/api/v1/product-labels/preview", 422, "Etiket önizlemesi hazırlanamadı.")
            backend.routeError("GET", "/api/v1/hr/employees/emp-yok", 404, "Personel bulunamadı.")
            backend.routeError("GET", "/api/v1/field/work-orders/" + missingWork, 404, "İş emri bulunamadı.")
            backend.routeError("POST", "/api/v1/field/vehicles", 422, "Plaka zaten kayıtlı.")
            backend.route("GET", "/api/v1/users", { "items": [
                { "id": "u-2", "username": "satis", "role": "SELLER", "is_active": true }], "total": 1 })
            backend.routeError("PATCH", "/api/v1/users/u-2", 404, "Hesap bulunamadı.")
            backend.routeError("POST", "/api/v1/auth/change-password", 400, "Mevcut parola hatalı.")
            field.serve()
            for (const list of ["dispatches", "teams", "employees", "jobs"])
                backend.route("GET", "/api/v1/field/" + list, { "items": [], "total": 0, "page": 1, "page_size": 20 })
            hr.serve()
            backend.signIn("ayse", "MASTER")
            tryCompare(backend.session, "authenticated", true)
            tryCompare(backend.inventory, "ready", true, 15000)
            settle()
            backend.counts.open("cnt-1")
            settle()
            tryCompare(countsPage, "openDocument", true)
        }

        function cleanup() {
            closeDialog(countsPage, "countLineEditorDialog")
            closeDialog(settingsPage, "passwordEditorDialog")
            closeDialog(fieldWorkspace, "workCreateDialog")
            if (hrPage.task !== -1)
                hrPage.returnToTasks()
            countsPage.creating = false
            countsPage.visible = false
            hrPage.visible = false
            labelsPage.visible = false
            fieldWorkspace.visible = false
            usersPage.visible = false
            settingsPage.visible = false
            settle()
        }

        // Each outcome shows on its own screen first; then another screen of
        // the same controller opens, or a dialog over the page that was told
        // it (`over`: the page stays as it is), or the same screen again
        // after a visit elsewhere, and shows nothing of it.
        function test_screenOpensWithoutOthersOutcomes_data() {
            return [
                { tag: "unknown count code, then the line editor", action: "countCodeNotFound", then: "countLine",
                  over: true },
                { tag: "unknown count code, then the count page again", action: "countCodeNotFound",
                  then: "counts" },
                { tag: "count line refused, then the line editor again", action: "countSaveRefused",
                  then: "countLine" },
                { tag: "count preview refused, then the new count form", action: "countPreviewRefused",
                  then: "countCreate", over: true },
                { tag: "label preview refused, then the labels page again", action: "labelPreviewRefused",
                  then: "labels" },
                { tag: "HR record not read, then a new employee", action: "hrOpenRefused", then: "hrOperation",
                  over: true },
                { tag: "HR record not read, then the HR page again", action: "hrOpenRefused", then: "hr" },
                { tag: "HR record not read, then a payment before a person is chosen", action: "hrOpenRefused",
                  then: "hrPayment", over: true },
                { tag: "work order not read, then a new work order", action: "workOpenRefused",
                  then: "workCreate", over: true },
                { tag: "vehicle refused on the plan, then the work orders", action: "vehicleSaveRefused",
                  then: "workOrders" },
                { tag: "vehicle refused on the plan, then the vehicle ledger", action: "vehicleSaveRefused",
                  then: "vehicleLedger" },
                { tag: "vehicle refused on the plan, then the plan again", action: "vehicleSaveRefused",
                  then: "fieldPlan" },
                { tag: "account refused, then the own password change", action: "accountSaveRefused",
                  then: "password" },
                { tag: "account refused, then the users page again", action: "accountSaveRefused",
                  then: "users" },
                { tag: "own password refused, then the users page", action: "passwordRefused", then: "users" },
                { tag: "own password refused, then the password change again", action: "passwordRefused",
                  then: "password" }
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
            if (!data.over)
                first.close()
            if (data.then === action.screen) {
                // A visit elsewhere in between.
                const elsewhere = screens[action.screen === "users" || action.screen === "password"
                                          ? "counts" : "users"]
                elsewhere.open()
                settle()
                elsewhere.close()
            }
            const next = screens[data.then]
            next.open()
            settle()
            compare(next.banner(), "", "nothing of it on " + data.then)
            next.close()
        }

        // The context of "Ödeme / avans" names a person only once one is
        // chosen; before, it says that none is.
        function test_contextNamesAPersonOnlyOnceChosen() {
            screens.hrPayment.open()
            const dialog = findChild(hrPage, "hrOperationDialog")
            const context = findChild(dialog.contentItem, "hrTaskContext")
            verify(context !== null && context.visible)
            compare(context.title, "Personel seçilmedi")
            compare(context.facts.length, 0)
            backend.hr.openEmployee("emp-1")
            settle()
            compare(context.title, "Ayşe Yılmaz")
            screens.hrPayment.close()
        }

        // A count made with "Yeni sayım" opens on its card, and the picker of
        // saved counts names the same count.
        function test_newCountAndItsPickerAgree() {
            countsPage.visible = true
            settle()
            const picker = findChild(countsPage, "savedCount")
            compare(picker.currentText, "SAY-2026-0001")
            const made = Object.assign({}, countDocument, { "id": "cnt-2", "count_no": "SAY-2026-0002",
                                                            "lines": [] })
            backend.route("POST", "/api/v1/stock-counts", made)
            backend.route("GET", "/api/v1/stock-counts/cnt-2", made)
            Clicks.press(test, findChild(countsPage, "newCountButton"))
            tryCompare(countsPage, "creating", true)
            backend.counts.create("w1", "Kasım", false)
            settle()
            tryCompare(countsPage, "creating", false)
            compare(findChild(countsPage, "countDocumentCard").title, "SAY-2026-0002")
            compare(picker.currentText, "SAY-2026-0002")
            // The count shown before comes back the same way.
            backend.counts.open("cnt-1")
            settle()
            compare(picker.currentText, "SAY-2026-0001")
        }

        // The page shows what its dialog was told: a refused count line is
        // said in the editor and on the count page behind it.
        function test_pageShowsItsDialogsOutcome() {
            screens.countLine.open()
            settle()
            actions.countSaveRefused.run()
            settle()
            compare(screens.countLine.banner(), actions.countSaveRefused.says)
            compare(screens.counts.banner(), actions.countSaveRefused.says)
            screens.countLine.close()
        }

        // An answer that comes after another screen opened belongs to the
        // screen that asked: the password change opened meanwhile on the
        // settings page shows nothing of the users page's save.
        function test_lateAnswerStaysWithTheScreenThatAsked() {
            screens.users.open()
            settle()
            backend.route("PATCH", "/api/v1/users/u-2", {},
                          { "status": 404, "error": "Hesap bulunamadı.", "held": true })
            actions.accountSaveRefused.run()
            tryVerify(() => backend.heldCount() === 1, 15000)
            screens.users.close()
            screens.password.open()
            backend.releaseAll()
            backend.routeError("PATCH", "/api/v1/users/u-2", 404, "Hesap bulunamadı.")
            settle()
            compare(backend.accounts.message, "Hesap bulunamadı.")
            compare(screens.password.banner(), "")
            screens.password.close()
        }

        // A held write stays with the task that sent it: the HR page shown
        // again brings the operation dialog back with the write's sentence
        // and its retry.
        function test_heldWriteStaysWithItsTask() {
            backend.routeError("POST", "/api/v1/hr/employees", 503, "Sunucu yanıt vermedi.")
            screens.hrOperation.open()
            settle()
            backend.hr.saveEmployee({ "employee_no": "P-9", "full_name": "Deniz Kaya",
                                      "employment_type": "PERMANENT", "start_date": "2025-03-14",
                                      "is_active": true })
            tryCompare(backend.hr, "pending", true, 15000)
            settle()
            const held = screens.hrOperation.banner()
            verify(held.indexOf("Sunucu yanıt vermedi.") === 0, held)

            hrPage.visible = false
            screens.users.open()
            settle()
            compare(screens.users.banner(), "")
            screens.users.close()
            hrPage.visible = true
            const operation = opened(hrPage, "hrOperationDialog")
            compare(screens.hrOperation.banner(), held)
            compare(screens.hr.banner(), held)
            compare(findChild(operation.contentItem, "hrOperationRetry").visible, true)

            // A definite answer to the retry ends the hold: refused when sent
            // again, the records are read and the refusal told with them.
            backend.routeError("POST", "/api/v1/hr/employees", 422, "Personel numarası kullanılıyor.")
            backend.hr.retry()
            tryCompare(backend.hr, "pending", false, 15000)
            settle()
            const told = screens.hrOperation.banner()
            verify(told.indexOf("(Personel numarası kullanılıyor.)") > 0, told)
            verify(told.indexOf("kaydedilmedi") > 0, told)
        }
    }
}
