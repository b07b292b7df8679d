import QtQuick
import Yarnelit

// Placeholder for staff and pay: it declares what the main window hands it, reads and calls, and
// the requests it can make, and says that the screen is not ready yet. The real page replaces this
// file under the same name.
Item {
    id: page

    required property LookupController lookup
    required property HrController controller
    readonly property bool canRefresh: true
    readonly property bool refreshBusy: controller.pending

    signal wizardExitRequested()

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
            section: "11 / PERSONEL"
            title: "Personel ve hakediş"
            subtitle: "Personel kartları, hakediş ve ödemeler."
        }
    }
}
