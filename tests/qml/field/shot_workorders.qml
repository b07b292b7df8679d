import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support"
import "../support/Settle.js" as Settle

// Pictures of the work orders tab of the field workspace as a person sees
// them, wide and narrow: the list, an order at work in its summary and result
// sections, a billed order's result with its outcome and commercial cards,
// and the creation dialog. Saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 860
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    FieldFixture {
        id: fixture
        backend: backend
    }

    FieldWorkspace {
        id: workspace
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.field
        inventory: backend.inventory
        lookup: backend.lookup
        session: backend.session
    }

    TestCase {
        name: "WorkOrdersScreenshot"
        when: windowShown

        readonly property var atWork: ({
            "id": "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501", "work_no": "IS-2025-0042",
            "title": "Kombi bakımı ve petek temizliği", "status": "IN_PROGRESS", "revision": 7,
            "customer_name": "Boğaziçi Konut Sitesi Yönetimi", "job_name": "Boğaziçi Sitesi bakım sözleşmesi",
            "duration_model": "SERVICE", "source": "CALL_CENTER", "kind": "MAINTENANCE", "priority": "HIGH",
            "start_date": "2025-03-10", "end_date": "2025-03-21",
            "address": "Çamlık Sok. No: 12 D: 4, Üsküdar / İstanbul", "request_reference": "CM-88213",
            "equipment": "Vaillant ecoTEC plus 24 kW",
            "description": "Kombi basınç kaybediyor, iki petek ısınmıyor. Yıllık bakım da yapılacak.",
            "resolution": "", "visits": { "total": 2, "PLANNED": 1, "IN_PROGRESS": 0, "COMPLETED": 1 },
            "unreturned_groups": 2, "billable_lines": 4
        })
        readonly property var billed: ({
            "id": "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a502", "work_no": "IS-2025-0038",
            "title": "Mağaza aydınlatma montajı", "status": "BILLED", "revision": 12,
            "customer_name": "Anadolu Yapı Malzemeleri A.Ş.", "job_name": "Mağaza aydınlatma yenileme projesi",
            "duration_model": "PROJECT", "source": "PROJECT", "kind": "INSTALLATION", "priority": "NORMAL",
            "start_date": "2025-02-17", "end_date": "2025-03-07",
            "address": "Alemdağ Cad. No: 318, Ümraniye / İstanbul",
            "equipment": "48 adet LED panel, 6 adet ray spot hattı",
            "resolution": "Montaj tamamlandı, müşteri yetkilisi Serkan Öztürk teslim aldı.",
            "visits": { "total": 5, "PLANNED": 0, "IN_PROGRESS": 0, "COMPLETED": 5 },
            "unreturned_groups": 0, "billable_lines": 7,
            "billing": { "invoice_id": "inv-0311", "invoice_no": "FTR-2025-000311", "sale_id": "", "sale_no": "" }
        })

        function page() { return findChild(workspace, "workOrdersPage") }
        function part(name) { return findChild(workspace, name) }
        function waitOpened(name) {
            tryVerify(() => part(name) !== null && part(name).opened, 5000, name + " opens")
        }
        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function initTestCase() {
            fixture.workOrders = [
                { "id": atWork.id, "work_no": atWork.work_no, "title": atWork.title,
                  "customer_name": atWork.customer_name, "status": atWork.status },
                { "id": "9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a504", "work_no": "IS-2025-0043",
                  "title": "Otel kazan dairesi pompa değişimi",
                  "customer_name": "Karadeniz Otel İşletmeleri Tic. Ltd. Şti.", "status": "READY" },
                { "id": billed.id, "work_no": billed.work_no, "title": billed.title,
                  "customer_name": billed.customer_name, "status": billed.status }
            ]
            fixture.signIn(this)
            for (const order of [atWork, billed])
                backend.route("GET", "/api/v1/field/work-orders/" + order.id, order)
            backend.field.context()
            page().refreshPage()
            fixture.settle(this)
            tryVerify(() => part("workDirectory").rows.length === 3)
        }

        function showOrder(order, tab) {
            page().tab = tab
            page().openWork({ "id": order.id })
            tryVerify(() => page().detailMode && page().work.id === order.id)
            fixture.settle(this)
        }

        function shoot(suffix) {
            page().detailMode = false
            save("workorders-list-" + suffix)
            showOrder(atWork, 0)
            save("workorders-summary-" + suffix)
            page().chooseTab(4)
            save("workorders-result-" + suffix)
            showOrder(billed, 4)
            save("workorders-billed-" + suffix)
            page().showList()
            fixture.settle(this)
            page().beginWork()
            waitOpened("workCreateDialog")
            const dialog = part("workCreateDialog")
            findChild(dialog.contentItem, "workCustomer").choose({ "id": "cus-plaza", "name": "Ataşehir Plaza Yönetimi" })
            findChild(dialog.form, "work_title").text = "Ofis klima montajı"
            save("workorders-create-" + suffix)
            part("workCreateDialog").cancelEntry()
            tryVerify(() => !part("workCreateDialog").opened)
        }

        function test_wide() {
            resizeScene(1280, 860)
            shoot("wide")
        }

        function test_narrow() {
            resizeScene(620, 900)
            shoot("narrow")
        }
    }
}
