import QtQuick
import Yarnelit

// Placeholder for product and stock definitions: it declares what the main window hands it, reads
// and calls, and the requests it can make, and says that the screen is not ready yet. The real
// page replaces this file under the same name.
Item {
    id: page

    required property ReferenceController controller
    required property LookupController lookup
    required property SessionManager session
    // No refresh-busy state of its own: the refresh button never shows busy here.
    readonly property bool canRefresh: !controller.pending

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [])
    }

    PageBody {
        PendingPageBody {
            section: "21 / TANIMLAR"
            title: "Ürün ve stok tanımları"
            subtitle: "Kategori, birim, vergi ve depo tanımları."
        }
    }
}
