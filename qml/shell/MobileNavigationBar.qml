import QtQuick
import QtQuick.Layouts

// The narrow window's bottom bar: the start page, three work areas and the
// menu. An area tab is enabled while the user may open something there; the
// window answers the requests.
Rectangle {
    id: bar

    // The navigation catalog (entriesFor).
    property var catalog: null
    property int pageIndex: 0
    property string currentArea: ""
    // The navigation drawer is open: the menu tab is the selected one.
    property bool menuOpen: false

    signal homeRequested()
    signal areaRequested(string area)
    signal menuRequested()

    readonly property var tabs: [
        { "text": "Başlangıç", "icon": "dashboard", "area": "" },
        { "text": "Depo", "icon": "inventory", "area": "stock" },
        { "text": "Satış", "icon": "cart", "area": "sales" },
        { "text": "İşler", "icon": "calendar", "area": "people" },
        { "text": "Menü", "icon": "menu", "area": "" }
    ]
    readonly property int currentIndex: pageIndex === 0 ? 0
                                       : currentArea === "stock" ? 1
                                       : currentArea === "sales" ? 2
                                       : currentArea === "people" ? 3
                                       : 4
    readonly property int selectedIndex: menuOpen ? 4 : currentIndex

    function areaOpen(area) {
        return !!catalog && catalog.entriesFor(area).length > 0
    }

    function activate(index) {
        if (index === 0)
            homeRequested()
        else if (index === 4)
            menuRequested()
        else
            areaRequested(tabs[index].area)
    }

    implicitWidth: 360
    implicitHeight: 60
    Layout.minimumHeight: 60
    Layout.preferredHeight: 60
    color: Theme.panel

    // Tabs of equal width on a positioner, their edges on whole pixels.
    Row {
        id: tabRow
        anchors.fill: parent

        Repeater {
            model: bar.tabs.length

            MobileNavigationTab {
                required property int index
                objectName: "mobileNav" + index
                width: Math.round(tabRow.width * (index + 1) / bar.tabs.length)
                       - Math.round(tabRow.width * index / bar.tabs.length)
                height: tabRow.height
                text: bar.tabs[index].text
                iconName: bar.tabs[index].icon
                selected: bar.selectedIndex === index
                enabled: index === 0 || index === 4 || bar.areaOpen(bar.tabs[index].area)
                onClicked: bar.activate(index)
            }
        }
    }
}
