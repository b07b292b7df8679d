import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What the product list shows: the header with its action row and bulk menu,
// the text search, the code search, the column strip, the rows, the empty
// state and the pager; and the row command menu, the repricing, photo import
// and code-scanner dialogs. Built when the page is first shown; the menus and
// dialogs when first opened.
Item {
    id: view

    required property ProductsPage page
    // A short window scrolls the page to give its table a few rows.
    readonly property real minimumHeight: bodyColumn.implicitHeight
    readonly property InventoryController controller: page.controller
    readonly property bool canWrite: page.session.canWrite

    // Sign-out: nothing of one user stays open over the sign-in page.
    function closeAll() {
        bulkMenu.close()
        if (rowMenu.item)
            rowMenu.item.dismiss()
        fxDialog.close()
        photoDialog.close()
        scanner.close()
    }

    function openRowMenu(index, origin) {
        rowMenu.ensure().present(page.productAt(index), origin)
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 8

        PageHeader {
            section: "01 / ÜRÜN DEFTERİ"
            title: "Ürün kartları"
            // A count only once the list has been read.
            subtitle: (view.controller.productsRead ? view.controller.productsTotal + " kayıt / " : "")
                      + "Bakiyeler seçili depoya aittir."

            ActionButton {
                objectName: "newProductButton"
                text: "Yeni ürün"
                iconName: "plus"
                primary: true
                enabled: view.canWrite && view.controller.ready && !view.controller.saving
                onClicked: view.page.editRequested({})
            }
            ActionButton {
                objectName: "productCatalogsOpen"
                text: "Kataloglar"
                enabled: view.canWrite
                onClicked: view.page.bulkRequested(23)
            }
            ActionButton {
                id: bulkButton
                objectName: "productBulkActions"
                text: "Toplu işlemler ▾"
                onClicked: bulkMenu.ensure().popup(bulkButton, 0, bulkButton.height)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            FormField {
                id: searchField
                objectName: "productSearch"
                Layout.fillWidth: true
                placeholderText: "Ad, stok kodu veya barkod ile ara"
                Accessible.name: "Ürün ara"
                text: view.page.searchText
                onTextChanged: view.page.editSearch(text)
            }
            FormCheckBox {
                objectName: "productInactive"
                text: "Diğer pasifler"
                checked: view.page.showInactive
                onToggled: view.page.toggleInactive(checked)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            FormField {
                id: codeField
                objectName: "productCode"
                Layout.fillWidth: true
                maximumLength: 256
                placeholderText: "Barkod / QR okut veya yapıştır"
                Accessible.name: "Tam barkod veya QR kodu"
                text: view.page.codeText
                onTextEdited: view.page.codeText = text
                onAccepted: view.page.resolve(text)
            }
            ActionButton {
                objectName: "resolveProductCodeButton"
                text: "Kodu bul"
                enabled: view.page.codeUsable(codeField.text)
                onClicked: view.page.resolve(codeField.text)
            }
            ActionButton {
                objectName: "productScanButton"
                Layout.preferredWidth: 44
                iconName: "scan"
                Accessible.name: "Kamera ile QR veya barkod oku"
                onClicked: scanner.open()
            }
        }

        Rectangle {
            objectName: "productColumns"
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            visible: !view.page.narrow
            color: Theme.ink

            // The headings on a positioner: the fixed columns keep their
            // widths and the product column takes the rest.
            Row {
                id: headings
                readonly property var columns: [
                    { "label": "STOK KODU", "width": 145 },
                    { "label": "ÜRÜN / KATEGORİ", "width": -1 },
                    { "label": "BAKİYE", "width": 116 },
                    { "label": "NET / TRY", "width": 116 },
                    { "label": "", "width": 182 }
                ]
                readonly property real fixedWidth: columns.reduce(
                    (sum, column) => sum + Math.max(0, column.width), spacing * (columns.length - 1))
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 8

                Repeater {
                    model: headings.columns
                    delegate: Text {
                        required property var modelData
                        width: modelData.width < 0 ? Math.max(0, headings.width - headings.fixedWidth)
                                                   : modelData.width
                        height: headings.height
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.monoFont
                        font.pixelSize: 10
                        color: Theme.panel
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "productList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Three rows (a narrow one a little taller than its least
            // height when its name takes two lines), or several wide ones;
            // a short window scrolls the page to give the list that much.
            implicitHeight: Math.max(360, 3 * (view.page.narrow ? 190 : 68) + 2 * spacing)
            clip: true
            model: view.controller.products
            spacing: view.page.narrow ? 6 : 0
            cacheBuffer: 0
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: ProductRow {
                width: ListView.view.width
                narrow: view.page.narrow
                busy: view.controller.busy
                onDetailRequested: index => view.page.detailRequested(view.page.productAt(index))
                onActionsRequested: (index, origin) => view.openRowMenu(index, origin)
            }

            Column {
                id: empty
                objectName: "productEmpty"
                anchors.centerIn: parent
                // Only a read of the list that found nothing says so. Beside
                // a failure of the list, or before its read (it waits on the
                // reference data), saying there are no records would be a
                // claim nobody made: the window's notice says what happened.
                readonly property bool shown: list.count === 0 && !view.controller.busy
                                              && view.controller.productsRead
                                              && !view.controller.productsFailed
                width: Math.min(400, list.width - 24)
                spacing: 6
                visible: shown

                Image {
                    objectName: "productEmptyPicture"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 128
                    height: 100
                    sourceSize.width: 256
                    sourceSize.height: 200
                    fillMode: Image.PreserveAspectFit
                    Accessible.ignored: true
                    // Drawn only while the list is empty: a full list never needs it.
                    source: !empty.shown ? ""
                            : "qrc:/visual/illustrations/light/"
                              + (view.controller.productSearch !== "" ? "no-results.svg" : "empty-inventory.svg")
                }
                Text {
                    width: parent.width
                    text: "Kayıt bulunamadı. Aramayı değiştirin veya ürün kartı açın."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.bodyFont
                    font.pixelSize: 13
                    color: Theme.muted
                }
            }

            ReferenceWait {
                objectName: "productReferenceWait"
                // At the top of the list's place: in view in a short window too.
                anchors.top: parent.top
                anchors.topMargin: 24
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(400, list.width - 24)
                inventory: view.controller
                subject: "Ürün listesi"
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.ink
        }

        PageNavigation {
            objectName: "productsPagination"
            Layout.fillWidth: true
            page: view.controller.productsPage
            pages: view.controller.productsPages
            total: view.controller.productsTotal
            pageSize: view.controller.productsPageSize
            pageSizes: [20, 50, 100]
            busy: view.controller.busy
            read: view.controller.productsRead
            sent: view.controller.productsSent
            failed: view.controller.productsFailed && list.count === 0
            onPageRequested: number => view.controller.setProductsPage(number)
            onPageSizeRequested: size => view.controller.setProductsPageSize(size)
        }
    }

    // The menus are built the first time they open.
    LazyDialog {
        id: bulkMenu
        Menu {
            objectName: "productBulkMenu"

            MenuItem {
                objectName: "productBulkExcel"
                text: "Excel aktarımı / toplu fiyat"
                enabled: view.canWrite
                onTriggered: view.page.bulkRequested(6)
            }
            MenuItem {
                objectName: "productBulkFx"
                text: "Kur ile toplu fiyat güncelle…"
                enabled: view.canWrite
                onTriggered: fxDialog.open()
            }
            MenuItem {
                objectName: "productBulkPhotos"
                text: "Fotoğrafları ZIP ile aktar…"
                enabled: view.canWrite
                onTriggered: photoDialog.open()
            }
            MenuItem {
                objectName: "productBulkLabels"
                text: "Etiket listesi"
                onTriggered: view.page.bulkRequested(9)
            }
            MenuItem {
                objectName: "productBulkCount"
                text: "Depo stok sayımı"
                enabled: view.canWrite
                onTriggered: view.page.bulkRequested(10)
            }
        }
    }

    LazyDialog {
        id: rowMenu
        ProductActionsMenu {
            prefix: "productRow"
            canWrite: view.canWrite
            busy: view.controller.busy
            stockHeld: view.controller.movementPending
            onCommandRequested: (command, product) => view.page.actionRequested(command, product)
        }
    }

    LazyDialog {
        id: fxDialog
        FxPriceDialog {
            controller: view.page.fx
            productSearch: view.controller.productSearch
        }
    }

    LazyDialog {
        id: photoDialog
        PhotoImportDialog {
            controller: view.page.photos
            productSearch: view.controller.productSearch
        }
    }

    LazyDialog {
        id: scanner
        CodeScanner {
            objectName: "productCodeScanner"
            controller: view.page.scanner
            onCodeScanned: code => view.page.scanned(code)
        }
    }
}
