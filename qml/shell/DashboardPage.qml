import QtQuick
import Yarnelit

// The start page: three figures of the working warehouse, the latest exchange
// rates, and one card for each work area the user may open. While it is
// shown it asks for fresh rates every 15 minutes.
Item {
    id: page

    required property FxController fx
    required property InventoryController controller
    // The navigation catalog; null until the window has one.
    required property var catalog

    // How often the shown page asks for fresh exchange rates.
    property int rateRefreshInterval: 15 * 60 * 1000

    signal areaRequested(string area)

    PageBody {
        id: body
        file: Qt.resolvedUrl("DashboardPageBody.qml")
    }
}
