import QtQuick
import Yarnelit

// The stock movements of the working warehouse, twenty to a page, for every
// product or for the one picked; each row opens the movement's slip. The
// inventory controller holds the list, its page and its product filter and
// reloads them; the page only asks for another filter or page.
//
// What the page shows (StockHistoryPageBody) is built the first time the
// page is shown, the slip the first time it is opened.
Item {
    id: root
    objectName: "stockHistoryPage"

    required property SessionManager session
    required property LookupController lookup
    required property InventoryController controller

    // The product record the list is filtered to; the picker shows it.
    property var selectedProduct: ({})
    // Its name, shown as the subtitle; emptied by the main window at sign-out.
    property string filterName: ""
    // A copy of the movement shown in the slip.
    property var selectedMovement: ({})

    readonly property bool narrow: width < 650

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    // Opens the slip of the row at `index`; a row without an id has none.
    function openMovement(index) {
        const record = controller.history.at(index)
        if (!record || !present(record.id))
            return
        selectedMovement = Object.assign({}, record)
        body.ensure().openSlip(selectedMovement)
    }

    // A pick of the picker, also its clearing (an empty record).
    function filterByProduct(record) {
        const product = record || ({})
        selectedProduct = product
        filterName = present(product.name) ? String(product.name) : ""
        controller.showHistory(present(product.id) ? String(product.id) : "")
    }

    function showAllProducts() {
        selectedProduct = ({})
        filterName = ""
        controller.showHistory()
    }

    // Shown again after a failed read, the list is read afresh (see the
    // product list).
    function readAgainIfFailed() {
        if (visible && controller.ready && controller.historyFailed && !controller.busy)
            controller.setHistoryPage(controller.historyPage)
    }
    onVisibleChanged: {
        if (visible)
            Qt.callLater(readAgainIfFailed)
    }

    Connections {
        target: root.session
        function onSignedOut() {
            if (body.built)
                body.item.closeSlip()
            root.selectedMovement = ({})
            root.selectedProduct = ({})
            root.filterName = ""
        }
    }

    PageBody {
        id: body
        objectName: "stockHistoryBody"
        file: Qt.resolvedUrl("StockHistoryPageBody.qml")
    }
}
