import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"

// Opening a new work order and the shared review of the work orders page,
// over the real field controller and a fake server: what the creation sends,
// the form's date order, the customer's jobs, the detail after the save, the
// dropped preview after a cancel or a way back, the review of each operation
// with its post, the workspace's refresh while a dialog is open, signals of a
// hidden page and the sign-out.
Item {
    id: root
    width: 1100
    height: 900

    QmlTestBackend {
        id: backend
    }

    FieldFixture {
        id: fixture
        backend: backend
    }

    WorkOrdersPage {
        id: ordersPage
        anchors.fill: parent
        visible: false
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    // Another operation's dialog, as the page's sections add them: it
    // answers review(preview) from the preview it was given.
    Component {
        id: operationDialog

        LazyDialog {
            id: lazy
            property string name: ""

            DialogFrame {
                objectName: lazy.name
                title: "İşlem"

                function review(preview) {
                    return { "heading": "Araca yükle", "amount": String(preview.quantity), "currency": "adet",
                             "facts": [{ "label": "Miktar", "value": preview.quantity }],
                             "notice": "Araç deposuna ayrılır." }
                }
            }
        }
    }

    TestCase {
        name: "WorkOrderCreate"
        when: windowShown

        readonly property string orderId: "0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10"
        readonly property string orderPath: "/api/v1/field/work-orders/" + orderId
        readonly property var order: ({
            "id": orderId, "work_no": "SAH-2025-0031", "title": "Kadıköy klima bakımı",
            "status": "IN_PROGRESS", "revision": 4, "customer_name": "Moda Apartmanı Yönetimi",
            "visits": { "total": 0, "PLANNED": 0, "IN_PROGRESS": 0 }, "unreturned_groups": 0, "billable_lines": 0
        })
        readonly property var created: ({
            "id": "5c1f7e2a-9b3d-4e6f-8a0c-2d4b6f8e0a12", "work_no": "SAH-2025-0052",
            "title": "Ataşehir ofis klima montajı", "status": "OPEN", "revision": 1,
            "customer_name": "Ataşehir Plaza Yönetimi",
            "visits": { "total": 0, "PLANNED": 0, "IN_PROGRESS": 0 }, "unreturned_groups": 0, "billable_lines": 0
        })
        readonly property var plaza: ({ "id": "cus-plaza", "name": "Ataşehir Plaza Yönetimi" })
        readonly property var moda: ({ "id": "cus-moda", "name": "Moda Apartmanı Yönetimi" })
        readonly property var contract: ({ "id": "job-12", "name": "Plaza bakım sözleşmesi" })

        function part(name) { return findChild(ordersPage, name) }
        function inDialog(dialog, name) { return findChild(dialog.contentItem, name) || findChild(dialog.footer, name) }
        function createDialog() { return part("workCreateDialog") }
        function review() { return part("workReview") }
        function editor(key) { return findChild(createDialog().form, "work_" + key) }
        function waitOpened(name) { tryVerify(() => part(name) !== null && part(name).opened, 15000, name + " opens") }
        // A dialog that a line-entry dialog opens over itself.
        function nested(dialog, name) {
            const data = dialog.contentItem.data
            for (let i = 0; i < data.length; ++i) {
                if (data[i].objectName === name)
                    return data[i]
            }
            return null
        }
        function waitClosed(name) { tryVerify(() => !part(name).opened, 15000, name + " closes") }
        function posts(path) { return backend.requestsTo(path).filter(request => request.method === "POST") }

        function openOrder() {
            ordersPage.openWork({ "id": orderId })
            tryVerify(() => ordersPage.detailMode, 15000)
            fixture.settle(this)
        }
        // A material entry's preview of the open order, as the entry dialog asks for it.
        function prepareEntry() {
            backend.field.prepareWork("entries", { "action": "LOAD", "quantity": "4" })
            fixture.settle(this)
            verify(backend.field.canPost, "an entry preview stands")
        }
        // Another operation's dialog named `name` among the page's dialogs, opened.
        function addOperationDialog(name) {
            const view = part("workOrdersPageBody").item
            const lazy = operationDialog.createObject(view, { "name": name })
            lazy.open()
            tryVerify(() => lazy.opened, 15000)
            return lazy
        }
        function beginWork(title) {
            Clicks.press(this, part("workNew"))
            waitOpened("workCreateDialog")
            if (title !== undefined)
                editor("title").text = title
        }

        function init() {
            fixture.signIn(this)
            backend.route("GET", orderPath, order)
            backend.route("POST", "/api/v1/field/work-orders", created)
            backend.route("POST", orderPath + "/entries/preview",
                          { "expected_hash": "e41", "quantity": "4", "billable": false, "snapshot": {} })
            backend.route("POST", orderPath + "/entries", { "id": "ent-1", "work_order": order })
            backend.route("POST", "/api/v1/field/dispatches/preview",
                          { "expected_hash": "d17", "can_save": true, "team_name": "Ekip 2" })
            backend.route("POST", "/api/v1/field/dispatches", { "id": "1d2e3f40-5a6b-4c7d-8e9f-0a1b2c3d4e5f" })
            backend.route("GET", "/api/v1/field/dispatches/1d2e3f40-5a6b-4c7d-8e9f-0a1b2c3d4e5f", { "id": "dis-1" })
            backend.route("GET", "/api/v1/field/jobs", { "items": [contract], "total": 1, "page": 1 })
            ordersPage.visible = true
            fixture.settle(this)
            backend.clearRequests()
        }
        function cleanup() {
            backend.releaseAll()
            fixture.settle(this)
            ordersPage.visible = false
            backend.signOut()
            tryCompare(ordersPage, "detailMode", false)
        }

        function test_creationSends_data() {
            return [
                { tag: "no end date and no job", end: "", job: null, clear: false, sentEnd: null, sentJob: null },
                { tag: "an end date and a job", end: "2025-03-21", job: contract, clear: false,
                  sentEnd: "2025-03-21", sentJob: "job-12" },
                { tag: "a cleared job", end: "", job: contract, clear: true, sentEnd: null, sentJob: null }
            ]
        }
        function test_creationSends(data) {
            ordersPage.tab = 3
            beginWork()
            const dialog = createDialog()
            const submit = inDialog(dialog, "workCreateAdd")
            compare(dialog.title, "Yeni saha iş dosyası")
            compare(editor("start_date").text, fixture.today, "the business day starts the work")
            verify(!submit.enabled, "a customer and a title are needed")

            inDialog(dialog, "workCustomer").choose(plaza)
            verify(!submit.enabled, "still no title")
            editor("title").text = "   "
            verify(!submit.enabled, "a title of spaces is no title")
            editor("title").text = "Ataşehir ofis klima montajı"
            verify(submit.enabled)
            editor("end_date").text = data.end
            if (data.job)
                inDialog(dialog, "workJob").choose(data.job)
            if (data.clear)
                Clicks.press(this, inDialog(dialog, "workJobClear"))

            Clicks.press(this, submit)
            waitClosed("workCreateDialog")
            const sent = posts("/api/v1/field/work-orders")
            compare(sent.length, 1)
            const body = JSON.parse(sent[0].body)
            compare(body.end_date, data.sentEnd)
            compare(body.job_id, data.sentJob)
            compare(body.customer_id, "cus-plaza")
            compare(body.title, "Ataşehir ofis klima montajı")
            compare(body.start_date, fixture.today)
            compare([body.duration_model, body.source, body.kind, body.priority],
                    ["SERVICE", "DIRECT", "INSTALLATION", "NORMAL"], "every choice on its first entry")
            compare([body.request_reference, body.equipment, body.address, body.description], ["", "", "", ""],
                    "empty texts stay texts")

            verify(ordersPage.detailMode)
            compare(ordersPage.tab, 0)
            compare(findChild(ordersPage, "pageHeader").title, "SAH-2025-0052")
            compare(backend.requestCount, 1, "the saved order is shown without a second read")
        }

        // A creation whose answer never came stays in its dialog as held, not
        // failed; the dialog's retry sends the same request with the same key.
        function test_heldCreationRetriesInTheDialog() {
            backend.routeFunction("POST", "/api/v1/field/work-orders", request => (
                posts("/api/v1/field/work-orders").length === 1 ? { "hangUp": true } : { "json": created }))
            beginWork("Ataşehir ofis klima montajı")
            const dialog = createDialog()
            inDialog(dialog, "workCustomer").choose(plaza)
            Clicks.press(this, inDialog(dialog, "workCreateAdd"))
            tryVerify(() => backend.field.pending && !backend.field.busy, 15000)
            fixture.settle(this)
            verify(dialog.opened)
            const banner = inDialog(dialog, "entryErrorBanner")
            compare(banner.severity, "pending")
            compare(banner.heading, "Sonuç henüz doğrulanmadı")
            verify(banner.text.startsWith("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir."), banner.text)
            compare(inDialog(dialog, "workCreateCancel").text, "Ekrandan çık")
            const retry = inDialog(dialog, "workCreateRetry")
            verify(retry.visible)
            tryVerify(() => retry.enabled, 15000)

            Clicks.press(this, retry)
            waitClosed("workCreateDialog")
            const sent = posts("/api/v1/field/work-orders")
            compare(sent.length, 2)
            compare(sent[1].body, sent[0].body, "the same request again")
            compare(JSON.parse(sent[1].body).idempotency_key, JSON.parse(sent[0].body).idempotency_key)
            verify(ordersPage.detailMode)
            compare(findChild(ordersPage, "pageHeader").title, "SAH-2025-0052")
        }

        function test_endBeforeStartIsRefused() {
            beginWork("Ataşehir ofis klima montajı")
            inDialog(createDialog(), "workCustomer").choose(plaza)
            editor("start_date").text = "2025-03-14"
            editor("end_date").text = "2025-03-13"
            Clicks.press(this, inDialog(createDialog(), "workCreateAdd"))
            fixture.settle(this)
            compare(backend.requestCount, 0, "nothing is sent")
            verify(createDialog().opened)
            compare(createDialog().form.errors.end_date, "Bitiş tarihi başlangıçtan önce olamaz.")
        }

        function test_anotherCustomerClearsTheJob() {
            beginWork()
            const customer = inDialog(createDialog(), "workCustomer")
            const job = inDialog(createDialog(), "workJob")
            verify(!job.enabled, "no job without a customer")
            customer.choose(plaza)
            verify(job.enabled)
            compare(job.scopeId, "cus-plaza")
            job.choose(contract)
            compare(job.currentText, "Plaza bakım sözleşmesi")

            customer.choose(moda)
            compare(ordersPage.selectedJob, ({}))
            compare(job.currentText, "", "the job picker is cleared")
            Clicks.press(this, findChild(job, "workJobOpen"))
            tryVerify(() => backend.requestsTo("/api/v1/field/jobs").length === 1, 15000)
            compare(backend.requestsTo("/api/v1/field/jobs")[0].query.customer_id, "cus-moda",
                    "only the new customer's jobs are offered")
            findChild(job, "workJobDialog").close()
        }

        function test_creationStartsAfresh() {
            beginWork("Eski başlık")
            inDialog(createDialog(), "workCustomer").choose(plaza)
            editor("request_reference").text = "CM-1"
            verify(createDialog().dirty)
            createDialog().close()
            waitClosed("workCreateDialog")

            beginWork()
            compare(editor("title").text, "")
            compare(editor("request_reference").text, "")
            compare(ordersPage.selectedCustomer, ({}))
            compare(inDialog(createDialog(), "workCustomer").currentText, "")
            verify(!createDialog().dirty)
        }

        function test_cancelledCreationDropsThePreparedRequest_data() {
            return [
                { tag: "untouched", title: undefined },
                { tag: "after the discard question", title: "Yarım kalan kayıt" }
            ]
        }
        function test_cancelledCreationDropsThePreparedRequest(data) {
            openOrder()
            prepareEntry()
            verify(!review() || !review().opened, "no review without an operation")
            ordersPage.beginWork()
            waitOpened("workCreateDialog")
            if (data.title !== undefined)
                editor("title").text = data.title
            Clicks.press(this, inDialog(createDialog(), "workCreateCancel"))
            if (data.title !== undefined) {
                const discard = nested(createDialog(), "workCreateDiscard")
                tryVerify(() => discard.opened, 15000)
                verify(backend.field.canPost, "asking keeps it")
                discard.discardConfirmed()
            }
            waitClosed("workCreateDialog")
            verify(!backend.field.canPost)
        }

        function test_reviewOfEachOperation_data() {
            return [
                { tag: "the operation's dialog", operation: "billing", dialog: "workBillingDialog",
                  heading: "Araca yükle", amount: "4", facts: 1 },
                { tag: "an operation whose dialog was never opened", operation: "visit", dialog: "", heading: "",
                  amount: "", facts: 0 }
            ]
        }
        function test_reviewOfEachOperation(data) {
            openOrder()
            const lazy = data.dialog !== "" ? addOperationDialog(data.dialog) : null
            ordersPage.operation = data.operation
            prepareEntry()
            waitOpened("workReview")
            const dialog = review()
            compare(dialog.title, "Kontrol ve onay")
            compare(dialog.heading, data.heading)
            compare(dialog.amount, data.amount)
            compare(dialog.facts.length, data.facts)
            compare(dialog.currency, data.dialog !== "" ? "adet" : "")
            compare(dialog.amountLabel, "GENEL TOPLAM")
            const confirm = inDialog(dialog, "workReviewConfirm")
            compare(confirm.text, "Onayla ve kaydet")
            verify(confirm.enabled)
            dialog.close()
            if (lazy)
                lazy.destroy()
        }

        function test_confirmPostsByOperation_data() {
            return [
                { tag: "entry", post: "/api/v1/field/work-orders/0b5e2c7a-1d4f-4c3e-9a61-7f2d8e4b9c10/entries" },
                { tag: "visit", post: "/api/v1/field/dispatches" }
            ]
        }
        function test_confirmPostsByOperation(data) {
            openOrder()
            ordersPage.operation = data.tag
            if (data.tag === "visit")
                backend.field.prepareDispatch({ "work_date": "2025-03-17", "start_time": "09:00", "end_time": "12:00" })
            else
                prepareEntry()
            waitOpened("workReview")
            backend.clearRequests()
            Clicks.press(this, inDialog(review(), "workReviewConfirm"))
            tryVerify(() => backend.requestCount > 0, 15000)
            compare(backend.requests()[0].method, "POST")
            compare(backend.requests()[0].path, data.post)
            fixture.settle(this)
        }

        function test_backInTheReviewDropsThePreparedRequest() {
            openOrder()
            ordersPage.operation = "entry"
            prepareEntry()
            waitOpened("workReview")
            Clicks.press(this, inDialog(review(), "reviewBackButton"))
            waitClosed("workReview")
            verify(!backend.field.canPost)
            compare(posts(orderPath + "/entries").length, 0)
        }

        function test_confirmWaitsForAPostableVisit() {
            backend.route("POST", "/api/v1/field/dispatches/preview",
                          { "expected_hash": "d18", "can_save": false, "team_name": "Ekip 2" })
            openOrder()
            ordersPage.operation = "visit"
            backend.field.prepareDispatch({ "work_date": "2025-03-17", "start_time": "09:00", "end_time": "12:00" })
            waitOpened("workReview")
            verify(!inDialog(review(), "workReviewConfirm").enabled, "a conflicting visit cannot be confirmed")
        }

        function test_refreshWaitsForTheEditingDialogs_data() {
            return [
                { tag: "creation", dialog: "workCreateDialog", refresh: false },
                { tag: "entry", dialog: "workEntryDialog", refresh: false },
                { tag: "visit", dialog: "workVisitDialog", refresh: false },
                { tag: "billing", dialog: "workBillingDialog", refresh: true },
                { tag: "status", dialog: "workStatusDialog", refresh: true }
            ]
        }
        function test_refreshWaitsForTheEditingDialogs(data) {
            verify(ordersPage.canRefresh)
            let lazy = null
            if (data.tag === "creation") {
                beginWork()
            } else if (data.tag === "status") {
                openOrder()
                ordersPage.askStatus("WAITING")
                waitOpened("workStatusDialog")
            } else {
                lazy = addOperationDialog(data.dialog)
            }
            compare(ordersPage.canRefresh, data.refresh)
            const dialog = part(data.dialog)
            dialog.close()
            tryVerify(() => !dialog.opened, 15000)
            verify(ordersPage.canRefresh)
            if (lazy)
                lazy.destroy()
        }

        function test_hiddenPageIgnoresPreviewsAndSaves() {
            openOrder()
            ordersPage.tab = 2
            ordersPage.operation = "entry"
            ordersPage.visible = false
            prepareEntry()
            verify(!review() || !review().opened, "no review for another tab's preview")

            ordersPage.detailMode = false
            backend.field.saveWork({ "title": "Başka sekmeden" })
            fixture.settle(this)
            compare(posts("/api/v1/field/work-orders").length, 1)
            verify(!ordersPage.detailMode, "another tab's save moves nothing")
            compare(ordersPage.tab, 2)
        }

        function test_newWorkWaitsForTheController() {
            backend.route("GET", "/api/v1/field/work-orders", { "items": [], "total": 0 }, { "held": true })
            ordersPage.refreshPage()
            tryVerify(() => backend.heldCount() === 1, 15000)
            verify(!part("workNew").enabled)
            ordersPage.beginWork()
            verify(!createDialog() || !createDialog().opened, "nothing opens while a read is under way")
            backend.releaseAll()
            fixture.settle(this)
            verify(part("workNew").enabled)
        }

        function test_signOutClosesAndEmptiesTheCreation() {
            beginWork("Ataşehir ofis klima montajı")
            inDialog(createDialog(), "workCustomer").choose(plaza)
            backend.signOut()
            waitClosed("workCreateDialog")
            compare(ordersPage.selectedCustomer, ({}))
            compare(editor("title").text, "")
            compare(editor("start_date").text, "")
        }
    }
}
