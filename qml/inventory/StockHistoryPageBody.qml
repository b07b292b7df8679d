import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the stock history shows: the header with its product filter, the
// product picker, the list of movements with its pager, and the slip of one
// movement. Built when the page is first shown; the slip when first opened.
Item {
    id: view

    required property StockHistoryPage page

    // The page scrolls to give the list three rows in a short window.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    function openSlip(movement) {
        const dialog = slip.ensure()
        dialog.movement = movement
        dialog.open()
    }

    function closeSlip() {
        slip.close()
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "03 / HAREKET DÖKÜMÜ"
            title: "Stok hareketleri"
            subtitle: view.page.filterName !== "" ? view.page.filterName
                                                  : "Seçili deponun işlem fişleri / Türkiye saati"

            ActionButton {
                objectName: "historyAllProducts"
                text: "Tüm ürünler"
                onClicked: view.page.showAllProducts()
            }
        }

        SearchPicker {
            objectName: "historyProductPicker"
            Layout.fillWidth: true
            lookup: view.page.lookup
            kind: "products"
            title: "Hareketlerini görmek için ürün ara"
            clearable: true
            initialSelection: view.page.selectedProduct
            followInitial: true
            onPicked: record => view.page.filterByProduct(record)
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
            // Three rows, a wide row being a little taller than its least
            // height when its product name takes two lines.
            implicitHeight: 3 * (view.page.narrow ? 154 : 130) + 2 * spacing
            clip: true
            model: view.page.controller.history
            spacing: view.page.narrow ? 10 : 0
            cacheBuffer: 0
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: StockHistoryRow {
                width: ListView.view.width
                listWidth: ListView.view.width
                narrow: view.page.narrow
                onOpenRequested: index => view.page.openMovement(index)
            }

            Text {
                objectName: "historyEmpty"
                anchors.centerIn: parent
                width: parent.width - 24
                // Only a read of the list that found nothing says so: beside a
                // failure of the list, or before its read (it waits on the
                // reference data), the window's notice says what happened.
                visible: list.count === 0 && !view.page.controller.busy && view.page.controller.historyRead
                         && !view.page.controller.historyFailed
                text: "Bu filtrede hareket kaydı yok."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.bodyFont
                font.pixelSize: 14
                color: Theme.muted
            }
            ReferenceWait {
                objectName: "historyReferenceWait"
                // At the top of the list's place: in view in a short window too.
                anchors.top: parent.top
                anchors.topMargin: 24
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(400, parent.width - 24)
                inventory: view.page.controller
                subject: "Hareket dökümü"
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
            page: view.page.controller.historyPage
            pages: view.page.controller.historyPages
            total: view.page.controller.historyTotal
            sent: view.page.controller.historySent
            pageSize: 20
            busy: view.page.controller.busy
            read: view.page.controller.historyRead
            failed: view.page.controller.historyFailed && list.count === 0
            onPageRequested: number => view.page.controller.setHistoryPage(number)
        }
    }

    LazyDialog {
        id: slip

        StockHistoryDetailDialog {}
    }
}
