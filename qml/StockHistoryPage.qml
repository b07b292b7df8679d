import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The stock movements of the working warehouse, twenty to a page, for every
// product or for the one picked; each row opens the movement's slip. The
// inventory controller holds the list, its page and its product filter and
// reloads them; the page only asks for another filter or page.
//
// The list, its picker and pager are built the first time the page is shown,
// the slip the first time it is opened.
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
        detailLoader.active = true
        detailLoader.item.movement = selectedMovement
        detailLoader.item.open()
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

    onVisibleChanged: if (visible) body.active = true
    Component.onCompleted: if (visible) body.active = true

    Connections {
        target: root.session
        function onSignedOut() {
            if (detailLoader.item)
                detailLoader.item.close()
            root.selectedMovement = ({})
            root.selectedProduct = ({})
            root.filterName = ""
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "03 / HAREKET DÖKÜMÜ"
            title: "Stok hareketleri"
            subtitle: root.filterName !== "" ? root.filterName : "Seçili deponun işlem fişleri / Türkiye saati"

            ActionButton {
                objectName: "historyAllProducts"
                text: "Tüm ürünler"
                onClicked: root.showAllProducts()
            }
        }

        Loader {
            id: body
            objectName: "stockHistoryBody"
            active: false
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: bodyComponent
        }
    }

    Component {
        id: bodyComponent

        ColumnLayout {
            spacing: 8

            SearchPicker {
                objectName: "historyProductPicker"
                Layout.fillWidth: true
                lookup: root.lookup
                kind: "products"
                title: "Hareketlerini görmek için ürün ara"
                clearable: true
                initialSelection: root.selectedProduct
                followInitial: true
                onPicked: record => root.filterByProduct(record)
            }

            RowLayout {
                objectName: "historyLegend"
                Layout.fillWidth: true
                spacing: 8

                Text {
                    Layout.fillWidth: true
                    text: "GİRİŞ + / ÇIKIŞ −"
                    textFormat: Text.PlainText
                    font.family: Theme.monoFont
                    font.pixelSize: 10
                    color: Theme.muted
                }
                Text {
                    text: "MİKTAR / TEMEL BİRİM"
                    textFormat: Text.PlainText
                    font.family: Theme.monoFont
                    font.pixelSize: 9
                    color: Theme.muted
                }
            }

            ListView {
                id: list
                objectName: "historyList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: root.controller.history
                spacing: root.narrow ? 10 : 0
                cacheBuffer: 0
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: StockHistoryRow {
                    width: ListView.view.width
                    listWidth: ListView.view.width
                    narrow: root.narrow
                    onOpenRequested: index => root.openMovement(index)
                }

                Text {
                    objectName: "historyEmpty"
                    anchors.centerIn: parent
                    width: parent.width - 24
                    visible: list.count === 0 && !root.controller.busy
                    text: "Bu filtrede hareket kaydı yok."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.bodyFont
                    font.pixelSize: 14
                    color: Theme.muted
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.ink
            }

            PageNavigation {
                objectName: "stockHistoryPagination"
                Layout.fillWidth: true
                page: root.controller.historyPage
                pages: root.controller.historyPages
                total: root.controller.historyTotal
                pageSize: 20
                busy: root.controller.busy
                onPageRequested: number => root.controller.setHistoryPage(number)
            }
        }
    }

    Loader {
        id: detailLoader
        active: false
        sourceComponent: StockHistoryDetailDialog {}
    }
}
