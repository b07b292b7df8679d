import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Settle.js" as Settle

// Pictures of the field plan as a person sees it: the day's plan, a task
// whose preview conflicts with another, and a cancelled task with its
// history, wide and narrow, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 900
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    FieldPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        visible: false
        controller: backend.field
        lookup: backend.lookup
        session: backend.session
    }

    readonly property var crew: [{ "name": "Mehmet Yılmaz", "employee_no": "P-0012", "duty": "LEADER" },
                                 { "name": "Ayşe Demir", "employee_no": "P-0019", "duty": "MEMBER" },
                                 { "name": "Hüseyin Kaya", "employee_no": "P-0023", "duty": "MEMBER" }]
    readonly property var snapshot: ({ "period": "2025-03-14T08:00:00+03:00", "team_name": "Montaj Ekibi · Anadolu Yakası",
                                       "plate": "34ABC123", "customer_name": "Boğaziçi Konut Sitesi Yönetimi",
                                       "job_code": "İŞ-014", "job_name": "Boğaziçi Sitesi bakım sözleşmesi",
                                       "address": "Çamlık Sok. No: 12 D: 4, Üsküdar / İstanbul",
                                       "note": "Kombi dairesi 4. katta.", "crew": crew })
    readonly property var plan: [
        { "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c01", "dispatch_no": "SG-2025-0131", "period": "2025-03-14T08:00:00+03:00",
          "team_name": "Montaj Ekibi · Anadolu Yakası", "plate": "34ABC123",
          "customer_name": "Boğaziçi Konut Sitesi Yönetimi", "job_name": "Boğaziçi Sitesi bakım sözleşmesi",
          "status": "PLANNED" },
        { "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c02", "dispatch_no": "SG-2025-0132", "period": "2025-03-14T13:00:00+03:00",
          "team_name": "Servis Ekibi · Kadıköy", "plate": "34DFR482", "customer_name": "Anadolu Yapı Malzemeleri A.Ş.",
          "job_name": "Mağaza aydınlatma yenileme", "status": "IN_PROGRESS" },
        { "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c04", "dispatch_no": "SG-2025-0129", "period": "2025-03-13T09:00:00+03:00",
          "team_name": "Montaj Ekibi · Anadolu Yakası", "plate": "34ABC123", "customer_name": "Moda Apartmanı",
          "job_name": "Arıza kaydı", "status": "CANCELLED" }
    ]

    TestCase {
        name: "FieldPageScreenshot"
        when: windowShown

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
        function settle() {
            wait(0)
            tryVerify(() => !backend.field.busy && backend.repliesAwaited() === 0, 15000)
        }

        function initTestCase() {
            backend.route("GET", "/api/v1/field/context", { "today": "2025-03-14" })
            backend.route("GET", "/api/v1/field/dispatches", { "items": scene.plan, "total": 3, "page": 1,
                                                                "page_size": 20 })
            backend.route("GET", "/api/v1/field/dispatches/c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c04", {
                "id": "c41d8e27-6f90-4a3b-b5c2-7e1f0a9d8c04", "dispatch_no": "SG-2025-0129", "status": "CANCELLED", "revision": 3,
                "snapshot": Object.assign({}, scene.snapshot, { "period": "2025-03-13T09:00:00+03:00" }),
                "events": [
                    { "to_status": "PLANNED", "created_at": "2025-03-11T12:40:00Z", "reason": "Telefonla gelen arıza kaydı." },
                    { "to_status": "IN_PROGRESS", "created_at": "2025-03-13T05:55:00Z", "reason": null },
                    { "to_status": "CANCELLED", "created_at": "2025-03-13T06:20:00Z",
                      "reason": "Müşteri adreste yoktu; yeni gün için planlanacak." }] })
            backend.route("POST", "/api/v1/field/dispatches/preview", Object.assign({}, scene.snapshot, {
                "can_save": false, "expected_hash": "h-9",
                "conflicts": [{ "dispatch_no": "SG-2025-0129", "period": "2025-03-14T10:30:00+03:00",
                                "team_name": "Montaj Ekibi · Anadolu Yakası", "plate": "34ABC123" }] }))
            backend.signIn("yonetici", "MASTER")
            tryVerify(() => backend.session.authenticated)
            page.visible = true
            settle()
            // The server's business day moved the filter dates: load them.
            page.refreshPage()
            settle()
        }

        function cleanup() {
            page.finishReturnToList()
            settle()
        }

        function test_shots_data() {
            return [
                { tag: "wide", width: 1280, height: 900, suffix: "" },
                { tag: "narrow", width: 480, height: 1100, suffix: "-narrow" },
            ]
        }
        function test_shots(data) {
            resizeScene(data.width, data.height)
            tryCompare(findChild(page, "fieldTable").rows, "length", 3)
            save("field-plan" + data.suffix)

            page.begin("dispatches", {})
            page.selectedTeam = { "id": "3f6c1a52-8e0d-4b7a-9c21-5d4e3b2a1f01", "name": "Montaj Ekibi · Anadolu Yakası" }
            page.selectedVehicle = { "id": "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01", "plate": "34ABC123" }
            page.selectedJob = { "id": "8b2f6d10-4e3a-4c9b-8d71-1a2b3c4d5e01", "name": "Boğaziçi Sitesi bakım sözleşmesi" }
            page.next()
            tryCompare(page, "step", 2, 15000)
            settle()
            save("field-preview-conflict" + data.suffix)

            page.finishReturnToList()
            settle()
            page.openRecord(scene.plan[2])
            tryCompare(page, "mode", "detail", 15000)
            settle()
            const scroll = findChild(page, "fieldEditorScroll")
            scroll.contentItem.contentY = Math.max(0, scroll.contentItem.contentHeight - scroll.contentItem.height)
            save("field-dispatch-detail" + data.suffix)
        }
    }
}
