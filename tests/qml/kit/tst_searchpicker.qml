import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The record picker against the real lookup service and the fake server.
// The test case itself is invisible; pickers live in this visible item.
Item {
    id: scene
    width: 1000
    height: 640

    QmlTestBackend { id: backend }

    Component {
        id: pickerComponent
        SearchPicker { objectName: "product"; x: 20; y: 20; width: 420; kind: "products"; lookup: backend.lookup }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Answers product searches from a list of `total` records, 20 a page.
    function catalogue(total) {
        backend.routeFunction("GET", "/api/v1/products", request => {
            const page = Number(request.query.page) || 1
            const items = []
            for (let i = (page - 1) * 20; i < Math.min(total, page * 20); ++i)
                items.push({ id: "p" + (i + 1), name: "Ürün " + (i + 1), sku: "SKU-" + (i + 1) })
            return { json: { items: items, total: total, page: page } }
        })
    }

    TestCase {
        name: "SearchPicker"
        when: windowShown

        function make(properties) {
            const picker = createTemporaryObject(pickerComponent, scene, properties || {})
            verify(picker !== null)
            return picker
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        // The search dialog; null until the picker first opens it.
        function dialogOf(picker) {
            return findChild(picker, picker.objectName + "Dialog")
        }
        // A part of the picker: its buttons, or a part inside its dialog.
        function part(picker, suffix) {
            const dialog = dialogOf(picker)
            return findChild(picker, picker.objectName + suffix)
                || findChild(dialog.contentItem, picker.objectName + suffix)
                || findChild(dialog.footer, picker.objectName + suffix)
        }
        function openDialog(picker) {
            Clicks.at(this, part(picker, "Open"))
            tryCompare(dialogOf(picker), "opened", true)
        }
        function waitForRows(count) {
            tryVerify(() => !backend.lookup.busy && backend.lookup.rows.length === count, 5000,
                      count + " rows arrive")
        }
        function productSearches() {
            return backend.requestsTo("/api/v1/products")
        }
        // The row item of result `index`, once the list has drawn it.
        function row(picker, index) {
            tryVerify(() => part(picker, "Row" + index) !== null, 3000, "row " + index + " is drawn")
            return part(picker, "Row" + index)
        }
        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function initTestCase() {
            backend.signIn()
            tryCompare(backend.session, "authenticated", true)
        }
        function init() {
            if (!backend.session.authenticated) {
                backend.signIn()
                tryCompare(backend.session, "authenticated", true)
            }
            catalogue(45)
            backend.lookup.clear()
            backend.clearRequests()
        }
        function cleanup() {
            backend.releaseAll()
        }

        // --- the button ---------------------------------------------------

        function test_button_data() {
            const price = { id: "p1", name: "Vida M8", sale_price_net: "12.50" }
            return [
                { tag: "nothing chosen shows the title", selection: {}, text: "Ürün seç", value: "" },
                { tag: "name", selection: { id: "c1", name: "Ak Tekstil", full_name: "Ak", count_no: "S-1" },
                  text: "Ak Tekstil", value: "c1" },
                { tag: "an employee's full name", selection: { id: "e1", full_name: "Ayşe Yılmaz" },
                  text: "Ayşe Yılmaz", value: "e1" },
                { tag: "empty name falls back", selection: { id: "e2", name: "", full_name: "Can Demir" },
                  text: "Can Demir", value: "e2" },
                { tag: "a count's number", selection: { id: 42, count_no: "SAY-0007" }, text: "SAY-0007",
                  value: "42" },
                { tag: "no id", selection: { name: "Serbest" }, text: "Serbest", value: "" },
                { tag: "markup stays text", selection: { id: "m", name: "<b>Kalın</b>" }, text: "<b>Kalın</b>",
                  value: "m" },
                { tag: "sale price", showSalePrice: true, selection: price,
                  text: "Vida M8 · 12.50 TRY / birim · KDV hariç", value: "p1" },
                { tag: "price not asked for", selection: price, text: "Vida M8", value: "p1" },
                { tag: "product without a price", showSalePrice: true, selection: { id: "p2", name: "Pul" },
                  text: "Pul", value: "p2" },
                { tag: "null price", showSalePrice: true, selection: { id: "p3", name: "Pim", sale_price_net: null },
                  text: "Pim", value: "p3" },
            ]
        }
        function test_button(data) {
            const picker = make({ title: "Ürün seç", clearable: true, showSalePrice: !!data.showSalePrice,
                                  initialSelection: data.selection })
            const open = part(picker, "Open")
            compare(open.text, data.text)
            compare(picker.currentValue, data.value)
            compare(findChild(open, "actionButtonLabel").textFormat, Text.PlainText)
            compare(open.Accessible.name, "Ürün seç")
            compare(open.iconName, "search")
            compare(open.enabled, true)
            compare(part(picker, "Clear").visible, data.value !== "")
            compare(picker.height, 44)
        }

        // The picker's button shows a record name with "&" as it is; Alt with
        // the letter after it opens nothing.
        function test_ampersand_in_name_is_no_shortcut() {
            const picker = make({ initialSelection: { id: "c7", name: "R&D Merkez Ltd." } })
            compare(findChild(part(picker, "Open"), "actionButtonLabel").text, "R&D Merkez Ltd.")
            keyClick(Qt.Key_D, Qt.AltModifier)
            verify(dialogOf(picker) === null || !dialogOf(picker).visible, "no dialog opened")
            compare(productSearches().length, 0)
        }

        function test_clear_button_needs_clearable() {
            const picker = make({ initialSelection: { id: "p1", name: "Vida" } })
            compare(part(picker, "Clear").visible, false)
            picker.clearable = true
            const clear = part(picker, "Clear")
            compare(clear.visible, true)
            compare(clear.text, "×")
            tryCompare(clear, "width", 44)
            compare(clear.Accessible.name, "Seçimi temizle")
            verify(part(picker, "Open").width > 300, "the choose button fills the row")
        }

        function test_clear_button_picks_empty_record() {
            const picker = make({ clearable: true, initialSelection: { id: "p9", name: "Eski ürün" } })
            const picked = spy(picker, "picked")
            Clicks.at(this, part(picker, "Clear"))
            compare(picked.count, 1)
            compare(Object.keys(picked.signalArguments[0][0]).length, 0)
            compare(picker.currentValue, "")
            compare(part(picker, "Open").text, "Kayıt seç")
            compare(part(picker, "Clear").visible, false)
            compare(productSearches().length, 0, "clearing searches nothing")
        }

        function test_focus_picker() {
            const picker = make()
            picker.focusPicker()
            verify(part(picker, "Open").activeFocus)
        }

        // --- the dialog ---------------------------------------------------

        function test_dialog_frame() {
            const picker = make({ title: "Müşteri ara", placeholder: "Ünvan ile ara" })
            openDialog(picker)
            const dialog = dialogOf(picker)
            compare(dialog.modal, true)
            compare(dialog.title, "Müşteri ara")
            compare(dialog.width, 900)
            compare(dialog.height, 640 - 24)
            compare(dialog.x, 50)
            const field = part(picker, "Search")
            compare(field.placeholderText, "Ünvan ile ara")
            compare(field.Accessible.name, "Ünvan ile ara")
            compare(field.maximumLength, 128)
            compare(part(picker, "Find").text, "Ara")
            compare(part(picker, "Close").text, "Kapat")
            compare(part(picker, "Results").currentIndex, -1)
        }

        // A page holds many pickers: the dialog is built when first opened,
        // then kept with what was typed in it.
        function test_dialog_built_on_first_open() {
            const picker = make()
            compare(dialogOf(picker), null)
            openDialog(picker)
            const dialog = dialogOf(picker)
            verify(dialog !== null)
            part(picker, "Search").text = "vida"
            picker.dismiss()
            tryCompare(dialog, "visible", false)
            openDialog(picker)
            compare(dialogOf(picker), dialog, "the same dialog opens again")
            compare(part(picker, "Search").text, "vida")
        }

        function test_open_repeats_last_query() {
            const picker = make({ lastQuery: "vida m8" })
            openDialog(picker)
            const field = part(picker, "Search")
            compare(field.text, "vida m8")
            compare(field.selectedText, "vida m8")
            verify(field.activeFocus)
            tryCompare(backend, "requestCount", 1)
            const query = productSearches()[0].query
            compare(query.search, "vida m8")
            compare(query.page, "1")
            compare(query.page_size, "20")
            compare(query.is_active, "true")
            waitForRows(20)

            // Typing a new text, leaving and coming back asks again from the first page.
            field.selectAll()
            typeText("pul")
            tryCompare(backend, "requestCount", 2)
            waitForRows(20)
            Clicks.at(this, part(picker, "PaginationNext"))
            tryCompare(backend.lookup, "page", 2)
            picker.dismiss()
            compare(picker.lastQuery, "pul")
            openDialog(picker)
            compare(part(picker, "Search").selectedText, "pul")
            tryCompare(backend, "requestCount", 4)
            compare(backend.lastRequest().query.search, "pul")
            compare(backend.lastRequest().query.page, "1")
        }

        function test_typing_waits_for_a_pause() {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            compare(backend.requestCount, 1)
            const delay = findChild(picker, "productDelay")
            const status = part(picker, "Status")

            typeText("vi")
            const typed = Date.now()
            // The list empties at once; nothing is asked until the pause,
            // and nothing is counted or said to be missing meanwhile.
            compare(backend.lookup.rows.length, 0)
            compare(backend.lookup.busy, false)
            verify(delay.running)
            compare(status.text, "")
            compare(part(picker, "Empty").visible, false)
            compare(backend.requestCount, 1)

            typeText("da")
            tryCompare(backend, "requestCount", 2)
            verify(Date.now() - typed >= 300, "asked " + (Date.now() - typed) + " ms after typing")
            compare(backend.lastRequest().query.search, "vida")
            waitForRows(20)
            compare(backend.requestCount, 2, "one search for the whole word")
        }

        function test_search_at_once_data() {
            return [
                { tag: "Return", key: Qt.Key_Return },
                { tag: "keypad Enter", key: Qt.Key_Enter },
                { tag: "Ara button" },
            ]
        }
        function test_search_at_once(data) {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            const delay = findChild(picker, "productDelay")
            typeText(" ip ")
            verify(delay.running)
            if (data.key !== undefined)
                keyClick(data.key)
            else
                Clicks.at(this, part(picker, "Find"))
            verify(!delay.running, "the pause is cut short")
            tryCompare(backend, "requestCount", 2)
            compare(backend.lastRequest().query.search, "ip", "the service trims")
            compare(picker.lastQuery, "")
            compare(dialogOf(picker).opened, true)
        }

        function test_scope_goes_with_every_search() {
            backend.route("GET", "/api/v1/finance/dues", { items: [{ id: "d1", description: "Fatura", name: "Ak",
                                                                   amount: "150.00", remaining: "150.00" }], total: 30, page: 1 })
            const picker = make({ objectName: "due", kind: "financeDues", scopeId: "acc 7" })
            openDialog(picker)
            tryVerify(() => backend.lookup.rows.length === 1)
            Clicks.at(this, part(picker, "PaginationNext"))
            tryCompare(backend, "requestCount", 2)
            const searches = backend.requestsTo("/api/v1/finance/dues")
            compare(searches.length, 2)
            compare(searches[0].query.account_id, "acc 7")
            compare(searches[1].query.account_id, "acc 7")
            compare(searches[1].query.page, "2")
            // Composed by the service: the description and the account's name.
            compare(findChild(row(picker, 0), "pickerRowName").text, "Fatura · Ak")
        }

        function test_paging() {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            const summary = part(picker, "PaginationSummary")
            compare(summary.text, "Sayfa 1 / 3 · 45 kayıt")
            compare(part(picker, "Status").text, "45 kayıt · sayfada en fazla 20 sonuç")
            compare(part(picker, "PaginationSize").visible, false, "no choice of sizes")

            part(picker, "Search").text = "ürün"
            Clicks.at(this, part(picker, "PaginationLast"))
            waitForRows(5)
            compare(backend.lastRequest().query.page, "3")
            compare(backend.lastRequest().query.search, "ürün")
            compare(summary.text, "Sayfa 3 / 3 · 45 kayıt")
            compare(findChild(row(picker, 0), "pickerRowName").text, "Ürün 41")
        }

        function test_inner_pager_has_its_own_name() {
            const picker = make()
            openDialog(picker)
            compare(findChild(scene, "product"), picker)
            verify(part(picker, "Pagination") !== null)
            verify(part(picker, "Pagination") !== picker)
        }

        // --- rows ----------------------------------------------------------

        // Each record comes through the look-up of its own kind, as the
        // server answers it: what a kind does not declare reaches no row.
        function test_rows_data() {
            return [
                { tag: "product", record: { id: "1", name: "Vida M8", sku: "VD-8", code: "X", barcode: "869000001",
                                            tax_number: "", sale_price_net: "12.50" },
                  name: "Vida M8", detail: "VD-8 · 869000001", price: "Satış: 12.50 TRY / temel birim · KDV hariç" },
                // A card waiting for its catalog price: the zero it was
                // opened with is no sale price.
                { tag: "product awaiting its catalog price",
                  record: { id: "9", name: "Downlight 12W", sku: "NS-DL-12", sale_price_net: "0.0000",
                            catalog_pending: true },
                  name: "Downlight 12W", detail: "NS-DL-12", price: "Satış: Fiyat bekliyor" },
                { tag: "customer", kind: "hrCustomers", path: "hr/customers",
                  record: { id: "2", name: "Ak Tekstil", code: "C-01", tax_number: "1234567890" },
                  name: "Ak Tekstil", detail: "C-01 · 1234567890", price: "Satış fiyatı yok" },
                { tag: "a code without a stock code", kind: "warehouses", path: "lookups/warehouses",
                  record: { id: "3", name: "Pul", sku: "", code: "PL", barcode: "" },
                  name: "Pul", detail: "PL", price: "Satış fiyatı yok" },
                { tag: "employee", kind: "employees", path: "hr/employees",
                  record: { id: "4", full_name: "Ayşe Yılmaz", employee_no: "P-12" },
                  name: "Ayşe Yılmaz", detail: "P-12", price: "Satış fiyatı yok" },
                { tag: "title", kind: "counts", path: "stock-counts",
                  record: { id: "5", name: "Montaj", title: "Saha işi" }, name: "Montaj",
                  detail: "Saha işi", price: "Satış fiyatı yok" },
                { tag: "count", kind: "counts", path: "stock-counts", record: { id: "6", count_no: "SAY-0007" },
                  name: "SAY-0007", detail: "", price: "Satış fiyatı yok" },
                { tag: "nothing to show", record: { id: "7" }, name: "", detail: "", price: "Satış fiyatı yok" },
                // Any value of a row is drawn as plain text; a customer has
                // no sale price.
                { tag: "markup", kind: "customers",
                  record: { id: "8", name: "<i>Eğik</i>", tax_number: "<b>K</b>", sale_price_net: "<u>1</u>" },
                  name: "<i>Eğik</i>", detail: "<b>K</b>", price: "Satış fiyatı yok" },
            ]
        }
        function test_rows(data) {
            const kind = data.kind || "products"
            backend.route("GET", "/api/v1/" + (data.path || kind), { items: [data.record], total: 1, page: 1 })
            for (const showSalePrice of [true, false]) {
                const picker = make({ showSalePrice: showSalePrice, kind: kind })
                openDialog(picker)
                waitForRows(1)
                const item = row(picker, 0)
                compare(item.height, 76)
                const texts = [findChild(item, "pickerRowName"), findChild(item, "pickerRowDetail"),
                               findChild(item, "pickerRowPrice")]
                for (const text of texts)
                    compare(text.textFormat, Text.PlainText)
                compare(texts[0].text, data.name)
                compare(texts[1].text, data.detail)
                compare(texts[2].visible, showSalePrice)
                if (showSalePrice)
                    compare(texts[2].text, data.price)
                picker.dismiss()
            }
        }

        // A row whose name or code is a number, where the kind holds a text,
        // is no row to pick: the search says its answer could not be used.
        function test_numbersWhereTextsBelongAreNoRows() {
            backend.route("GET", "/api/v1/customers",
                          { items: [{ id: "9", name: "Sayı", tax_number: 77 }], total: 1, page: 1 })
            const picker = make({ kind: "customers" })
            openDialog(picker)
            tryVerify(() => part(picker, "Status") !== null
                            && String(part(picker, "Status").text).indexOf("Sunucunun yanıtındaki") === 0)
            compare(part(picker, "Row0"), null)
            picker.dismiss()
        }

        function test_only_visible_rows_are_built() {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            const list = part(picker, "Results")
            compare(list.clip, true)
            verify(list.height < 20 * 76)
            tryVerify(() => part(picker, "Row0") !== null)
            compare(part(picker, "Row19"), null)
        }

        // --- choosing -------------------------------------------------------

        function test_choose_by_click() {
            const picker = make()
            const picked = spy(picker, "picked")
            let seen = null
            picker.picked.connect(record => seen = { value: picker.currentValue, text: picker.currentText })
            openDialog(picker)
            typeText("rn")
            keyClick(Qt.Key_Return)
            waitForRows(20)
            Clicks.at(this, row(picker, 1))
            compare(picked.count, 1)
            compare(picked.signalArguments[0][0].id, "p2")
            compare(seen.value, "p2", "handlers see the new selection")
            compare(seen.text, "Ürün 2")
            compare(part(picker, "Open").text, "Ürün 2")
            tryCompare(dialogOf(picker), "visible", false)
            compare(backend.lookup.rows.length, 0, "the shared list is emptied")
            compare(picker.lastQuery, "rn")
        }

        function test_choose_by_keyboard() {
            const picker = make()
            const picked = spy(picker, "picked")
            openDialog(picker)
            waitForRows(20)
            const list = part(picker, "Results")
            compare(list.currentIndex, -1, "no current row at first")
            keyClick(Qt.Key_Down)
            verify(list.activeFocus)
            compare(list.currentIndex, 0)
            compare(String(row(picker, 0).color), String(Theme.accentLight))
            compare(String(row(picker, 1).color), String(Theme.paper))
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            compare(list.currentIndex, 1)
            keyClick(Qt.Key_Return)
            compare(picked.count, 1)
            compare(picked.signalArguments[0][0].name, "Ürün 2")
            tryCompare(dialogOf(picker), "visible", false)
        }

        function test_keyboard_scrolls_to_the_current_row() {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            const list = part(picker, "Results")
            for (let i = 0; i < 20; ++i)
                keyClick(Qt.Key_Down)
            compare(list.currentIndex, 19)
            tryVerify(() => list.contentY > 0, 3000, "the list follows the current row")
            const last = row(picker, 19)
            tryVerify(() => last.y + last.height <= list.contentY + list.height + 1, 3000, "the last row comes into view")
        }

        function test_return_without_current_row_chooses_nothing() {
            const picker = make()
            const picked = spy(picker, "picked")
            openDialog(picker)
            waitForRows(20)
            const list = part(picker, "Results")
            list.forceActiveFocus()
            compare(list.currentIndex, -1)
            keyClick(Qt.Key_Return)
            compare(picked.count, 0)
            compare(dialogOf(picker).opened, true)
        }

        function test_current_row_dropped_on_change() {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            const list = part(picker, "Results")
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 0)
            Clicks.at(this, part(picker, "PaginationNext"))
            compare(list.currentIndex, -1)
            waitForRows(20)
            compare(list.currentIndex, -1)
        }

        function test_hovered_row_is_marked() {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            const second = row(picker, 1)
            mouseMove(second, 40, 30)
            tryCompare(second, "color", Theme.accentLight)
            compare(String(row(picker, 0).color), String(Theme.paper))
        }

        function test_follow_initial_data() {
            const before = { id: "p0", name: "Önceki ürün" }
            return [
                { tag: "host stores the choice", followInitial: true, store: true, shown: "Ürün 1" },
                { tag: "host keeps the old record", followInitial: true, store: false, shown: "Önceki ürün",
                  later: "Başka", laterShown: "Başka" },
                { tag: "without following", followInitial: false, store: false, shown: "Ürün 1",
                  later: "Başka", laterShown: "Ürün 1" },
            ].map(row => Object.assign(row, { before: before }))
        }
        function test_follow_initial(data) {
            const picker = make({ followInitial: data.followInitial, initialSelection: data.before })
            const picked = spy(picker, "picked")
            if (data.store)
                picker.picked.connect(record => picker.initialSelection = record)
            openDialog(picker)
            waitForRows(20)
            Clicks.at(this, row(picker, 0))
            compare(picked.count, 1)
            compare(part(picker, "Open").text, data.shown)
            if (data.later !== undefined) {
                picker.initialSelection = { id: "x", name: data.later }
                compare(part(picker, "Open").text, data.laterShown)
            }
        }

        function test_host_assignment_ends_following() {
            const picker = make({ initialSelection: { id: "a", name: "İlk" } })
            picker.selection = { id: "b", name: "Atanan" }
            picker.initialSelection = { id: "c", name: "Sonraki" }
            compare(picker.currentText, "Atanan")
        }

        // --- closing ---------------------------------------------------------

        function test_every_close_clears_data() {
            return [
                { tag: "Kapat" },
                { tag: "dismiss" },
                { tag: "Escape" },
                { tag: "press outside" },
            ]
        }
        function test_every_close_clears(data) {
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            typeText("iplik")
            const delay = findChild(picker, "productDelay")
            verify(delay.running)
            if (data.tag === "Kapat")
                Clicks.at(this, part(picker, "Close"))
            else if (data.tag === "dismiss")
                picker.dismiss()
            else if (data.tag === "Escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(scene, 10, 10)
            tryCompare(dialogOf(picker), "visible", false)
            verify(!delay.running)
            compare(picker.lastQuery, "iplik")
            compare(backend.lookup.rows.length, 0)
            compare(backend.requestCount, 1, "the pending search is not sent")
        }

        function test_hiding_or_disabling_closes_data() {
            return [
                { tag: "hidden", change: picker => picker.visible = false },
                { tag: "disabled", change: picker => picker.enabled = false },
                { tag: "parent hidden", change: picker => picker.parent.visible = false },
            ]
        }
        function test_hiding_or_disabling_closes(data) {
            const holder = createTemporaryQmlObject("import QtQuick; Item { width: 500; height: 100 }", scene)
            const picker = createTemporaryObject(pickerComponent, holder)
            backend.route("GET", "/api/v1/products", { items: [{ id: "late", name: "Geç" }], total: 1 }, { held: true })
            openDialog(picker)
            tryVerify(() => backend.heldCount() === 1)
            verify(backend.lookup.busy)
            part(picker, "Search").text = "kept"
            data.change(picker)
            tryCompare(dialogOf(picker), "visible", false)
            compare(backend.lookup.busy, false)
            compare(picker.lastQuery, "kept")
            backend.releaseAll()
            tryVerify(() => backend.heldCount() === 0 && backend.repliesAwaited() === 0)
            compare(backend.lookup.rows.length, 0, "the late answer is dropped")
        }

        function test_closed_picker_leaves_the_list_alone() {
            const other = make({ objectName: "other", y: 80 })
            const picker = make()
            openDialog(picker)
            waitForRows(20)
            other.visible = false
            other.enabled = false
            compare(backend.lookup.rows.length, 20, "only an open dialog empties the shared list")
        }

        function test_sign_out_resets() {
            const picker = make({ initialSelection: { id: "i", name: "Başlangıç" }, lastQuery: "eski" })
            picker.selection = { id: "h", name: "Sayfanın seçimi" }
            openDialog(picker)
            waitForRows(20)
            part(picker, "Search").text = "yeni"
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            tryCompare(dialogOf(picker), "visible", false)
            compare(part(picker, "Search").text, "")
            compare(picker.lastQuery, "")
            compare(part(picker, "Open").text, "Başlangıç")
            picker.initialSelection = { id: "j", name: "Yeni başlangıç" }
            compare(part(picker, "Open").text, "Yeni başlangıç", "bound to initialSelection again")
        }

        function test_sign_out_resets_closed_picker() {
            const picker = make({ lastQuery: "eski", initialSelection: { id: "i", name: "Başlangıç" } })
            picker.selection = { id: "h", name: "Atanan" }
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            compare(picker.lastQuery, "")
            compare(picker.currentText, "Başlangıç")
        }

        // --- status and empty texts -------------------------------------------

        function test_status_data() {
            return [
                { tag: "found", total: 45, status: "45 kayıt · sayfada en fazla 20 sonuç" },
                { tag: "none found", total: 0, status: "0 kayıt · sayfada en fazla 20 sonuç",
                  empty: "Kayıt bulunamadı. Aramayı değiştirin." },
                { tag: "failed", error: "Ürünler okunamadı.", empty: "Arama tamamlanamadı." },
                // Nothing was searched: no count and no "nothing found".
                { tag: "kind the service does not serve", kind: "gadgets", status: "", noRequest: true },
            ]
        }
        function test_status(data) {
            if (data.error)
                backend.routeError("GET", "/api/v1/products", 500, data.error)
            else if (data.total !== undefined)
                catalogue(data.total)
            const picker = make({ kind: data.kind || "products" })
            openDialog(picker)
            if (!data.noRequest)
                tryCompare(backend, "requestCount", 1)
            tryCompare(backend.lookup, "busy", false)
            const status = part(picker, "Status")
            compare(status.textFormat, Text.PlainText)
            if (data.error) {
                verify(backend.lookup.message !== "")
                compare(status.text, backend.lookup.message)
            } else {
                compare(status.text, data.status)
            }
            const empty = part(picker, "Empty")
            compare(empty.visible, data.empty !== undefined)
            if (data.empty)
                compare(empty.text, data.empty)
            compare(backend.requestCount, data.noRequest ? 0 : 1)
        }

        function test_status_while_busy() {
            backend.route("GET", "/api/v1/products", { items: [], total: 0 }, { held: true })
            const picker = make()
            openDialog(picker)
            tryVerify(() => backend.heldCount() === 1)
            compare(part(picker, "Status").text, "Sunucuda aranıyor…")
            compare(part(picker, "Empty").visible, false)
            compare(part(picker, "PaginationSummary").text, "Kayıtlar yükleniyor…")
            backend.releaseAll()
            tryCompare(part(picker, "Status"), "text", "0 kayıt · sayfada en fazla 20 sonuç")
        }

        // A search that could not be sent found nothing and says nothing of it.
        function test_signed_out_search_claims_no_result() {
            backend.signOut()
            tryCompare(backend.session, "authenticated", false)
            const picker = make()
            openDialog(picker)
            compare(backend.requestCount, 0)
            compare(part(picker, "Status").text, "")
            compare(part(picker, "Empty").visible, false)
            compare(part(picker, "PaginationSummary").text, "")
        }

        function test_without_lookup() {
            const picker = make({ lookup: null })
            const open = part(picker, "Open")
            compare(open.enabled, false)
            compare(findChild(open, "actionButtonLabel").color, Theme.disabledText)
            Clicks.at(this, open)
            compare(dialogOf(picker), null, "the disabled button opens nothing")

            // A dialog built while there was a service closes at once without one.
            const served = make({ objectName: "served", y: 80 })
            openDialog(served)
            served.dismiss()
            const dialog = dialogOf(served)
            tryCompare(dialog, "visible", false)
            served.lookup = null
            dialog.open()
            tryCompare(dialog, "visible", false)
            compare(part(served, "Status").text, "")
            compare(part(served, "Empty").visible, false)
            compare(part(served, "PaginationSummary").text, "Kayıtlar yükleniyor…")
        }

        function test_disabled_picker_label() {
            const picker = make({ initialSelection: { id: "1", name: "Depo" } })
            const label = findChild(part(picker, "Open"), "actionButtonLabel")
            compare(label.color, Theme.ink)
            picker.enabled = false
            compare(label.color, Theme.disabledText)
        }
    }
}
