import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for the report book: it declares what the main window hands it, reads and calls, and
// the requests it can make, and says that the screen is not ready yet. The real page replaces this
// file under the same name.
ColumnLayout {
    id: page
    spacing: 8

    required property ReportsController controller
    required property LookupController lookup
    required property SessionManager session
    readonly property bool canRefresh: session.canWrite
    readonly property bool refreshBusy: controller.busy

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [])
    }

    PageHeader {
        section: "15 / RAPORLAR"
        title: "Rapor defteri"
        subtitle: "Stok, satış ve maliyetleri dönem ve filtrelerle inceleyin."
    }

    Text {
        objectName: "pendingPageNotice"
        Layout.fillWidth: true
        text: "Bu bölüm henüz hazır değil."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.bodyFont
        font.pixelSize: 15
        color: Theme.muted
    }

    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 0
    }
}
