import QtQuick
import QtQuick.Layouts
import Yarnelit

// Placeholder for field operations: it declares what the main window hands it,
// reads and calls, and the requests it can make, and says that the screen is
// not ready yet. Like the real page it shows one of three sub-pages and names
// it in `navigationContent`, where the window looks for the screen title. The
// real page replaces this file under the same name.
Item {
    id: page

    required property FieldController controller
    required property InventoryController inventory
    required property LookupController lookup
    required property SessionManager session

    // 0 work orders, 1 planning, 2 vehicle ledger.
    property int subPage: 0
    readonly property Item navigationContent: body.item ? body.item.children[subPage] || null : null
    readonly property bool canRefresh: true
    readonly property bool refreshBusy: controller.pending

    signal wizardExitRequested()
    signal hrRequested()
    signal documentRequested(var id)

    // The calls the main window made, oldest first, for tests.
    property var recordedCalls: []
    function _record(name, args) {
        recordedCalls = recordedCalls.concat([{ "name": name, "args": args }])
    }

    function refreshPage() {
        _record("refreshPage", [subPage])
    }

    PageBody {
        id: body

        StackLayout {
            currentIndex: page.subPage

            Repeater {
                model: [
                    { "title": "Saha işleri ve ziyaretler", "subtitle": "İş emirleri, ziyaretler ve faturalama." },
                    { "title": "Saha planlaması", "subtitle": "Ekiplerin günlük görevlendirmesi." },
                    { "title": "Araç defteri", "subtitle": "Araç kullanımı ve masrafları." }
                ]

                PendingPageBody {
                    required property var modelData
                    section: "16 / SAHA"
                    title: modelData.title
                    subtitle: modelData.subtitle
                }
            }
        }
    }
}
