import QtQuick
import QtTest
import YarnelitTest
import Yarnelit
import "../support/Settle.js" as Settle

// Pictures of the record table in its wide and narrow layouts, empty and
// loading, with its pager, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1200
    height: 1000
    color: Theme.background

    readonly property var columns: [
        { key: "quote_no", label: "Teklif no", width: 110, mobile: true, mobileDetail: "grand_total", suffix: " TRY",
          mono: true },
        { key: "customer_name", label: "Müşteri", width: 220, mobile: true, mobileDetail: "valid_until" },
        { key: "status", label: "Durum", width: 110, labels: { "DRAFT": "Taslak", "SENT": "Gönderildi", "WON": "Kazanıldı" } },
        { key: "created_at", label: "Oluşturma", width: 130 },
        { key: "valid_until", label: "Geçerlilik", width: 100 },
        { key: "grand_total", label: "Tutar", width: 100, mono: true },
    ]
    readonly property var rows: {
        const names = ["Ak Tekstil", "<b>Bora</b> İplik Sanayi ve Ticaret Anonim Şirketi", "Ceylan Örme", "Deniz Konfeksiyon",
                       "Ege Boya", "Fırat Dokuma"]
        const states = ["DRAFT", "SENT", "WON", "VOID"]
        const list = []
        for (let i = 0; i < 12; ++i) {
            list.push({ quote_no: "T-2026-" + String(101 + i), customer_name: names[i % names.length],
                        status: states[i % states.length], created_at: "2026-03-0" + (1 + i % 9) + "T07:30:00Z",
                        valid_until: i % 3 === 0 ? null : "2026-04-" + (10 + i), grand_total: (1250.5 * (i + 1)).toFixed(2),
                        is_archived: i % 4 === 2 })
        }
        return list
    }

    RecordTable {
        id: wide
        objectName: "wideTable"
        x: 20
        y: 20
        width: 1000
        height: 500
        columns: scene.columns
        rows: scene.rows
        archiveActions: true
        openText: "İncele"
        page: 3
        pages: 12
        total: 231
        pageSize: 20
        pageSizes: [20, 50, 100]
        read: true
    }

    RecordTable {
        id: narrow
        objectName: "narrowTable"
        x: 20
        y: 20
        width: 420
        height: 760
        visible: false
        columns: scene.columns
        rows: scene.rows
        archiveActions: true
        narrowRowHeight: 124
        page: 1
        pages: 2
        total: 12
        read: true
    }

    Row {
        id: states
        x: 20
        y: 20
        spacing: 20
        visible: false

        RecordTable {
            width: 560
            height: 360
            columns: scene.columns
            rows: []
            read: true
            emptyTitle: "Teklif bulunamadı"
            emptyHint: "Aramayı veya filtreleri değiştirin ya da yeni bir teklif hazırlayın."
        }
        RecordTable {
            width: 560
            height: 360
            columns: scene.columns
            rows: []
            busy: true
            page: 2
            pages: 4
        }
    }

    Rectangle {
        id: pagers
        x: 20
        y: 540
        width: 1000
        height: 440
        color: Theme.panel
        border.color: Theme.line

        Column {
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 16
            PageNavigation { width: parent.width; page: 1; pages: 20; total: 400; read: true }
            PageNavigation { width: parent.width; page: 7; pages: 5; total: 93; pageSizes: [20, 50, 100]; pageSize: 30; read: true }
            PageNavigation { width: 300; page: 10; pages: 20; total: 400; busy: true }
        }
    }

    TestCase {
        name: "RecordTableScreenshot"
        when: windowShown

        function save(tag) {
            Settle.window(this, scene)
            grabImage(scene).save(testArtifacts + "/" + tag + ".png")
            const unfit = FitCheck.check(scene, tag)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function test_tables() {
            Settle.window(this, scene)
            mouseMove(findChild(wide, "wideTableOpen1"), 10, 10)
            save("recordtable-wide")

            wide.visible = false
            pagers.visible = false
            narrow.visible = true
            save("recordtable-narrow")

            narrow.visible = false
            states.visible = true
            save("recordtable-empty-busy")
        }
    }
}
