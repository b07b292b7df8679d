import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "WholeValues.js" as WholeValues

// What the supplier worksheet shows: the header, the scope pickers, category
// and search, the criteria (price mode), the hint, the wide sheet with its
// pager, the banner and retry, the main buttons and the outcome card. Built
// when the page is first shown; the review when first opened.
Item {
    id: view

    required property SupplierSheetPage page
    readonly property bool narrow: width < 700
    readonly property bool stockMode: page.stockMode
    readonly property real minimumSheetWidth: stockMode ? 854 : 1247
    // The widths of the columns after the photo (64) and the product (250
    // and more).
    readonly property var valueColumns: stockMode ? [180, 120, 140, 100] : [180, 130, 88, 100, 145, 145, 145]

    // What the product column takes beyond its 250 pixels in a sheet
    // `sheetWidth` wide: all the room the other columns leave. In a sheet
    // too narrow for every column, the room that the columns fitting whole
    // leave, so that the sheet's edge falls between two columns until the
    // person scrolls, and no value is cut there.
    function productExtra(sheetWidth) {
        const room = sheetWidth - 64 - 250
        const whole = WholeValues.fitting(valueColumns, 0, room)
        let used = 0
        for (let i = 0; i < whole; ++i)
            used += valueColumns[i]
        return Math.max(0, room - used)
    }

    // The banner and the buttons stay below the scrolled part while they
    // take little of the page; in a short window, where they would leave
    // the form no room, they scroll at the end of it.
    readonly property bool footerPinned: footer.implicitHeight <= height / 3
    property bool revealOutcome: false
    // Scrolls the page down to the save's outcome, the last thing it holds.
    function showOutcome() {
        if (revealOutcome && outcome.visible)
            scroll.contentY = Math.max(0, Math.min(outcome.y + outcome.height - scroll.height,
                                                   scroll.contentHeight - scroll.height))
    }
    function openReview() {
        review.open()
    }
    function closeReview() {
        review.close()
        discountQuestion.close()
    }
    function askDiscount() {
        discountQuestion.open()
    }

    function hintText() {
        if (stockMode)
            return "Rafta var: saydığınız son miktar."
        if (page.hasPreview)
            return "Önizleme · " + review_count(page.plan.total) + " ürün · " + review_count(page.plan.error_count)
                   + " hatalı. Bir ürünün kârını değiştirirseniz yeniden hesaplayın."
        if (page.present(page.supplier.id))
            return "Tek üründe farklı kâr için Kâr sütununu değiştirin. Kayıtlı fiyatlar tabloda KDV dahil gösterilir."
        return "Hesaplanacak tedarikçiyi seçin."
    }
    // Why the scope's choosers take no choice now; "" while they do.
    readonly property string scopeWait: page.controller.pending
        ? "Seçimler, bekleyen işlemin sonucu netleşene kadar değişmez. Önce “Aynı işlemi tekrar kontrol et” "
          + "ile sonucunu öğrenin."
        : page.locked ? "Seçimler, kayıtlar okunurken değişmez; okuma bitince seçebilirsiniz." : ""
    function review_count(value) {
        return value === undefined || value === null || value === "" ? 0 : value
    }
    // Without a catalog, the categories of the first row's catalog.
    function categoryScope() {
        if (page.present(page.catalog.id))
            return String(page.catalog.id)
        const rows = page.worksheetRows
        if (page.present(page.worksheet.manufacturer_id) && rows.length > 0 && page.present(rows[0].catalog_id))
            return String(rows[0].catalog_id)
        return ""
    }

    Timer {
        id: searchDelay
        interval: 300
        onTriggered: view.page.reload()
    }

    // Everything above the actions scrolls; the actions, the banner and
    // the result stay below it, in view whatever the window's height.
    Flickable {
        id: scroll
        objectName: view.page.objectName + "Scroll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: view.footerPinned ? footer.top : parent.bottom
        anchors.bottomMargin: view.footerPinned && footer.height > 0 ? 8 : 0
        clip: true
        contentWidth: width
        contentHeight: column.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        onContentHeightChanged: view.showOutcome()
        onHeightChanged: view.showOutcome()
        onMovementStarted: view.revealOutcome = false
        // Shown whenever there is more to see, not only while scrolling.
        ScrollBar.vertical: ScrollBar {
            id: pageBar
            objectName: view.page.objectName + "ScrollBar"
            policy: scroll.contentHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        // A positioner, not a layout: layouts nested in a layout here stop
        // following their children in Qt 6.4 (texts keep a stale width).
        // It leaves room for the scroll bar, which would lie over the
        // controls at the right edge.
        Column {
            id: column
            width: scroll.width - (pageBar.policy === ScrollBar.AlwaysOn ? pageBar.width + 4 : 0)
            spacing: 8

            PageHeader {
                width: parent.width
                section: view.stockMode ? "25 / HIZLI STOK SAYIMI" : "24 / TEDARİKÇİ FİYATLARI"
                title: view.stockMode ? "Hızlı stok sayımı" : "Toplu katalog fiyatı hesapla"
                subtitle: view.stockMode ? "Raftaki adedi yazın. Boş bıraktığınız ürünler değişmez."
                                         : "İskonto → KDV → maliyet üstü kâr → peşin fiyat → kart farkı."
            }

            GridLayout {
                objectName: "sheetScope"
                width: parent.width
                columns: view.stockMode && !view.narrow ? 3 : 1
                columnSpacing: 8
                rowSpacing: 8

                SearchPicker {
                    objectName: view.page.objectName + "Supplier"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    lookup: view.page.lookup
                    kind: "suppliers"
                    title: "Tedarikçi seçin"
                    followInitial: true
                    initialSelection: view.page.supplier
                    enabled: !view.page.locked
                    onPicked: record => view.page.pickSupplier(record)
                }
                SearchPicker {
                    objectName: view.page.objectName + "Catalog"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: view.stockMode || view.page.moreSettings
                    lookup: view.page.lookup
                    kind: "catalogs"
                    title: "Kaynak katalog · isteğe bağlı"
                    clearable: true
                    followInitial: true
                    initialSelection: view.page.catalog
                    enabled: !view.page.locked
                    onPicked: record => view.page.pickCatalog(record)
                }
                SearchPicker {
                    objectName: view.page.objectName + "Warehouse"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: view.stockMode
                    lookup: view.page.lookup
                    kind: "warehouses"
                    title: "Depo"
                    followInitial: true
                    initialSelection: view.page.warehouse
                    enabled: !view.page.locked
                    onPicked: record => view.page.pickWarehouse(record)
                }
            }

            Text {
                objectName: "sheetScopeWait"
                width: parent.width
                visible: view.scopeWait !== ""
                text: view.scopeWait
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.warning
            }

            GridLayout {
                width: parent.width
                columns: view.narrow ? 1 : 2
                columnSpacing: 8
                rowSpacing: 8

                // The category narrows a supplier's sheet: in a shelf count
                // it waits for the supplier, and says so below it.
                Column {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 4

                    SearchPicker {
                        objectName: view.page.objectName + "Category"
                        width: parent.width
                        lookup: view.page.lookup
                        kind: "catalogCategories"
                        title: "Kategori · isteğe bağlı"
                        scopeId: view.categoryScope()
                        clearable: true
                        followInitial: true
                        initialSelection: view.page.category === "" ? ({}) : ({ "name": view.page.category })
                        enabled: !view.page.locked && (!view.stockMode || view.page.present(view.page.supplier.id))
                        onPicked: record => view.page.pickCategory(record)
                    }
                    Text {
                        objectName: view.page.objectName + "CategoryWait"
                        width: parent.width
                        visible: view.stockMode && !view.page.present(view.page.supplier.id)
                        text: "Kategori, tedarikçi seçilince seçilebilir."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 8
                    FormField {
                        objectName: view.page.objectName + "Search"
                        Layout.fillWidth: true
                        maximumLength: 128
                        placeholderText: "Ürün kodu / adı"
                        text: view.page.searchText
                        onTextEdited: {
                            view.page.searchText = text
                            searchDelay.restart()
                        }
                        onAccepted: {
                            searchDelay.stop()
                            view.page.reload()
                        }
                    }
                    ActionButton {
                        objectName: view.page.objectName + "Refresh"
                        text: "Yenile"
                        iconName: "refresh"
                        enabled: view.page.canRefresh
                        onClicked: view.page.reload(view.page.currentPage)
                    }
                }
            }

            Loader {
                width: parent.width
                active: !view.stockMode
                visible: active
                sourceComponent: SupplierPricingCriteria {
                    page: view.page
                    pageHeight: view.height
                }
            }

            Text {
                objectName: "sheetHint"
                width: parent.width
                text: view.hintText()
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }

            Flickable {
                id: sheet
                objectName: view.stockMode ? "shelfTableViewport" : "supplierPricesTableViewport"
                width: parent.width
                // As tall as the scrolled area with the pager below it: once
                // the page is scrolled down to it, the sheet fills the view,
                // and the wheel moves its rows until they end, then the page.
                height: Math.max(300, scroll.height - pager.height - column.spacing)
                clip: true
                contentWidth: view.minimumSheetWidth + extraWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                // Shown whenever columns lie beyond the right edge, so that
                // the sheet reads as one that goes on sideways.
                // A sheet that fits has none, not one left undrawn over its
                // last row.
                ScrollBar.horizontal: ScrollBar {
                    id: sheetBar
                    objectName: "sheetSidewaysBar"
                    readonly property bool needed: sheet.contentWidth > sheet.width + 0.5
                    visible: needed
                    policy: needed ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                readonly property real extraWidth: view.productExtra(width)

                // Over the view, not its content: it stays at the right
                // edge while the columns scroll under it.
                SidewaysMark {
                    parent: sheet
                    z: 2
                    view: sheet
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: sheetBar.needed ? sheetBar.height : 0
                    bandHeight: 44
                }

                Column {
                    width: sheet.contentWidth
                    height: sheet.height

                    Rectangle {
                        width: parent.width
                        height: 2
                        color: Theme.ink
                    }
                    Row {
                        objectName: "sheetHeader"
                        height: 42
                        Repeater {
                            model: view.stockMode
                                   ? [["FOTOĞRAF", 64], ["ÜRÜN / ÜRETİCİ KODU", 250 + sheet.extraWidth],
                                      ["KATEGORİ", 180], ["MEVCUT STOK", 120], ["RAFTA VAR", 140],
                                      ["TEMEL BİRİM", 100]]
                                   : [["FOTOĞRAF", 64], ["ÜRÜN / ÜRETİCİ KODU", 250 + sheet.extraWidth],
                                      ["KATEGORİ", 180], ["KATALOG FİYATI", 130], ["İSKONTO %", 88], ["KÂR %", 100],
                                      ["ALIŞ / KDV HARİÇ", 145], ["KART / KDV DAHİL", 145],
                                      ["PEŞİN / KDV DAHİL", 145]]
                            delegate: Rectangle {
                                required property var modelData
                                width: modelData[1]
                                height: 42
                                color: Theme.panel
                                border.color: Theme.line
                                border.width: 1
                                Text {
                                    anchors.fill: parent
                                    anchors.leftMargin: 6
                                    anchors.rightMargin: 4
                                    text: modelData[0]
                                    textFormat: Text.PlainText
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideRight
                                    font.family: Theme.monoFont
                                    font.pixelSize: 10
                                    color: Theme.muted
                                }
                            }
                        }
                    }
                    ListView {
                        id: rows
                        objectName: "sheetRows"
                        width: parent.width
                        // The rows end above the sideways scroll bar.
                        height: parent.height - 44
                                - (sheetBar.needed ? sheetBar.height : 0)
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: view.page.present(view.page.supplier.id)
                               ? (view.stockMode ? view.page.worksheetRows : view.page.visibleRows) : []
                        ScrollBar.vertical: ScrollBar {}
                        delegate: SupplierSheetRow {
                            page: view.page
                            extraWidth: sheet.extraWidth
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            running: view.page.controller.busy && rows.count === 0
                            visible: running
                        }
                        // A shelf count whose products could not be read
                        // says so where they would stand, and reads again.
                        Column {
                            objectName: "shelfReadFailed"
                            anchors.top: parent.top
                            anchors.topMargin: 24
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(400, sheet.width - 24)
                            spacing: 8
                            visible: view.stockMode && rows.count === 0 && view.page.outcome.failed
                                     && !view.page.locked && view.page.present(view.page.supplier.id)
                                     && view.page.present(view.page.warehouse.id)

                            Text {
                                width: parent.width
                                text: "Ürünler okunamadı; seçimleriniz yerinde. Yeniden okuyabilirsiniz."
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignHCenter
                                font.family: Theme.bodyFont
                                font.pixelSize: 13
                                color: Theme.muted
                            }
                            ActionButton {
                                objectName: "shelfReadAgain"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Yeniden oku"
                                iconName: "refresh"
                                enabled: view.page.canRefresh
                                onClicked: view.page.reload(view.page.currentPage)
                            }
                        }
                    }
                }
            }

            PageNavigation {
                id: pager
                objectName: view.stockMode ? "shelfPagination" : "supplierPricesPagination"
                width: parent.width
                page: view.page.currentPage
                pages: Math.max(1, Math.ceil(view.page.listTotal / view.page.controller.pageSize))
                total: view.page.listTotal
                sent: Number((view.page.hasPreview ? view.page.plan : view.page.worksheet).items_sent || 0)
                pageSize: view.page.controller.pageSize
                pageSizes: [20, 50, 100]
                busy: view.page.locked
                // The figures of the worksheet read for the supplier chosen,
                // or of its preview.
                read: view.page.hasPreview
                      || (view.page.present(view.page.supplier.id) && view.page.controller.dataRead)
                failed: view.page.outcome.failed && rows.count === 0
                onPageRequested: number => view.page.goToPage(number)
                onPageSizeRequested: size => view.page.changePageSize(size)
            }

            // The outcome of a save scrolls with the sheet: pinned below it,
            // it would squeeze the sheet in a short window.
            OutcomeCard {
                objectName: "supplierPricesOutcome"
                width: parent.width
                visible: !view.stockMode && view.page.savedResult.updated !== undefined
                         && view.page.savedResult.updated !== null
                title: "Satış fiyatları kaydedildi"
                severity: "success"
                iconName: "success"
                facts: visible ? [{ label: "Tedarikçi", value: view.page.supplier.name },
                                  { label: "Güncellenen ürün", value: view.page.savedResult.updated }] : []
                nextStep: "Yeni bir hesap için kriterleri değiştirebilirsiniz."
                id: outcome
                // The outcome comes into view when a save shows it, and
                // stays there while the sheet reloads below the person's
                // eyes, until they scroll.
                onVisibleChanged: {
                    view.revealOutcome = visible
                    view.showOutcome()
                }
                onYChanged: view.showOutcome()
                onHeightChanged: view.showOutcome()
            }
        }
    }

    Column {
        id: footer
        objectName: view.page.objectName + "Actions"
        parent: view.footerPinned ? view : column
        width: parent ? parent.width : 0
        anchors.bottom: view.footerPinned ? parent.bottom : undefined
        spacing: 8

        FeedbackBanner {
            objectName: "sheetBanner"
            width: parent.width
            text: view.page.outcome.message
            severity: view.page.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
            visible: text !== ""
        }

        GridLayout {
            objectName: "sheetActions"
            width: parent.width
            columns: view.narrow ? 1 : 4
            columnSpacing: 8
            rowSpacing: 8

            ActionButton {
                objectName: "sheetRetry"
                Layout.fillWidth: view.narrow
                text: "Aynı işlemi tekrar kontrol et"
                iconName: "refresh"
                wrapText: view.narrow
                visible: view.page.controller.pending
                enabled: !view.page.controller.busy
                onClicked: view.page.controller.retry()
            }
            ActionButton {
                objectName: view.stockMode ? "previewShelfButton" : "previewSupplierPricesButton"
                Layout.fillWidth: view.narrow
                text: view.stockMode ? "Stokları kaydet (" + view.page.editOrder.length + " ürün)"
                                     : "Fiyatları hesapla"
                primary: true
                wrapText: view.narrow
                enabled: view.page.previewEnabled
                onClicked: view.page.preview()
            }
            ActionButton {
                objectName: "saveSupplierPricesButton"
                Layout.fillWidth: view.narrow
                text: "Hesaplanan fiyatları kaydet"
                iconName: "save"
                primary: true
                visible: !view.stockMode && (view.page.hasPreview || view.page.priceOrder.length > 0)
                enabled: !view.page.locked
                         && (view.page.hasPreview && !view.page.previewEdited
                             ? view.page.plan.can_apply === true
                             : view.page.markupText !== "" && view.page.present(view.page.supplier.id))
                onClicked: view.page.savePrices()
            }
            Item { Layout.fillWidth: true; visible: !view.narrow }
        }

    }

    LazyDialog {
        id: review
        SupplierSheetReview {
            page: view.page
        }
    }

    // The price preview saves a changed discount on its way; after another
    // change of the discount was told, it asks first which rate goes.
    LazyDialog {
        id: discountQuestion
        DialogFrame {
            id: question
            objectName: "discountConflictDialog"
            title: "İskonto değişti"
            preferredWidth: 480
            preferredHeight: 250
            rejectText: "Vazgeç"
            rejectObjectName: "discountConflictCancel"
            onOpened: focusReject()
            readonly property string theirs: ValueFormat.percent(view.page.storedDiscount)
            readonly property string mine: ValueFormat.percent(view.page.normalise(view.page.discountText))
            footerButtons: [
                ActionButton {
                    objectName: "discountConflictTheirs"
                    text: question.theirs + " ile hesapla"
                    primary: true
                    onClicked: {
                        question.close()
                        view.page.previewWithStoredDiscount()
                    }
                },
                ActionButton {
                    objectName: "discountConflictMine"
                    text: question.mine + " kaydet ve hesapla"
                    destructive: true
                    onClicked: {
                        question.close()
                        view.page.previewWithTypedDiscount()
                    }
                }
            ]

            Flickable {
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: words.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: words
                    objectName: "discountConflictText"
                    width: parent.width
                    text: "Tedarikçinin iskontosu siz düzenlerken başka bir işlemle " + question.theirs
                          + " oldu; girdiğiniz " + question.mine + " kaydedilmedi. Fiyatlar hesaplanırken "
                          + "alandaki iskonto kaydedilir: şimdiki " + question.theirs + " ile mi hesaplansın, "
                          + "yoksa girdiğiniz " + question.mine + " onun yerine mi kaydedilsin?"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 14
                    color: Theme.ink
                }
            }
        }
    }
}
