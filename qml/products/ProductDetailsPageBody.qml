import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists
import "WholeValues.js" as WholeValues

// What the product card shows: the header with the product's commands, the
// overview strip, the section tabs with their filters, and the section itself
// (a records table, the photos or the card's facts). The currency dialogs and
// the record dialog are built when first opened.
Item {
    id: view

    required property ProductDetailsPage page
    // A short window scrolls the page to give its table a few rows.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    readonly property var card: page.card
    readonly property var overview: page.controller.overview ? page.controller.overview : ({})
    readonly property string section: page.controller.section
    readonly property bool canWrite: page.session.canWrite
    readonly property bool narrow: page.width < 650
    readonly property string unitCode: text(overview.unit_code)
    readonly property var rates: page.fx.rates ? page.fx.rates : ({})
    readonly property bool listed: section !== "card" && section !== "photos"
    readonly property bool filtered: section === "stock" || section === "purchases" || section === "movements"

    function text(data) {
        return data === undefined || data === null ? "" : String(data)
    }

    function openRecord() {
        recordDialog.open()
    }

    function closeRecord() {
        recordDialog.close()
    }

    function closeCurrencyDialogs() {
        basisDialog.close()
        priceDialog.close()
    }

    // The tabs that the strip shows whole share its width; the others follow
    // beyond its edge, each as wide, and the strip scrolls by whole tabs.
    readonly property int tabsShown: Math.max(1, WholeValues.fitting([115, 115, 115, 115, 115, 115, 115, 115],
                                                                     tabs.spacing, strip.width))
    readonly property real tabWidth: (strip.width - (tabsShown - 1) * tabs.spacing) / tabsShown

    // Scrolls the tab strip by whole tabs so that the current tab sits in
    // the middle, or as near as the strip goes.
    function revealTab() {
        const first = Math.max(0, Math.min(page.tabIndex - Math.floor((tabsShown - 1) / 2), 8 - tabsShown))
        strip.contentX = first * (tabWidth + tabs.spacing)
    }

    function saleLine() {
        if (card.catalog_pending === true)
            return "Katalog ürünü · Fiyat bekliyor"
        return "Satış: " + page.value(card.sale_price_net) + " TRY / " + unitCode
    }

    function purchaseLine() {
        if (card.catalog_pending === true)
            return "Alış ve satış fiyatları henüz kaydedilmedi."
        return "Alış kartı: " + page.value(card.purchase_price_net) + " TRY · KDV hariç"
    }

    function rateLine() {
        if (rates.available !== true)
            return "Döviz kuru henüz alınmadı"
        const rows = Lists.items(rates.rates)
        const parts = rows.map(row => text(row.currency) + " "
                               + (text(row.sell_display) !== "" ? text(row.sell_display) : text(row.sell)))
        return "TCMB " + DateFormat.day(rates.rate_date) + " · Satış / TRY: " + parts.join(" · ")
    }

    // The cover's picture as last drawn, and the product and photo it shows:
    // the photo archive fetches no thumbnails, and the cover stays drawn
    // while the archive is looked at.
    property string keptCover: ""
    property string keptCoverKey: ""

    function coverKey() {
        const id = text(card.cover_photo_id)
        if (id === "" || page.photos.productId !== page.controller.productId || page.controller.productId === "")
            return ""
        return page.controller.productId + "/" + id
    }
    // The cover's picture, read alone: the controller's `images` would hand
    // over every picture of the gallery at each reading.
    function coverImage() {
        return page.photos.image(text(card.cover_photo_id))
    }
    function coverSource() {
        const key = coverKey()
        if (key === "")
            return ""
        const image = coverImage()
        if (image !== "")
            return image
        return key === keptCoverKey ? keptCover : ""
    }
    function keepCover() {
        const key = coverKey()
        const image = key !== "" ? coverImage() : ""
        if (image !== "") {
            keptCover = image
            keptCoverKey = key
        } else if (page.photos.productId === "") {
            // Nothing of an ended session stays.
            keptCover = ""
            keptCoverKey = ""
        }
    }
    Connections {
        target: view.page.photos
        function onChanged() { view.keepCover() }
    }
    // The body may be made after the photos came (it is built over a few
    // frames): the cover they brought is kept from the start.
    Component.onCompleted: keepCover()

    function suggestedQuery() {
        return [card.brand, card.model, card.name].map(text).filter(part => part !== "").join(" ").slice(0, 200)
    }

    function cardPrice(price) {
        return card.catalog_pending === true ? "Fiyat bekliyor" : text(price)
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        ProductWorkspaceHeader {
            Layout.fillWidth: true
            prefix: "productDetails"
            product: view.card
            task: "card"
            taskName: "Ürün kartı"
            heading: view.text(view.card.name) !== "" ? view.text(view.card.name) : "Ürün kartı"
            hint: view.page.controller.productId !== "" ? "Ürün bilgileri yükleniyor…"
                                                        : "Ürün listesinden bir kart açın."
            canWrite: view.canWrite
            busy: view.page.controller.busy
            stockHeld: view.page.stockHeld
            onListRequested: view.page.backRequested()
            // A stock entry names the card's base unit, which the overview
            // gives beside the product rather than in it.
            onCommandRequested: (command, product) => view.page.actionRequested(command,
                (command === "receipt" || command === "issue") && view.unitCode !== ""
                ? Object.assign({}, product, { "unit_code": view.unitCode }) : product)
        }

        Rectangle {
            objectName: "productOverviewStrip"
            Layout.fillWidth: true
            implicitHeight: overviewRow.implicitHeight + 20
            color: Theme.paper
            border.color: Theme.line
            radius: 8

            RowLayout {
                id: overviewRow
                anchors.fill: parent
                anchors.margins: 10
                spacing: 12

                Item {
                    readonly property int side: view.page.width < 600 ? 70 : 100
                    Layout.preferredWidth: side
                    Layout.preferredHeight: side
                    Layout.alignment: Qt.AlignTop

                    Image {
                        id: cover
                        objectName: "productCoverImage"
                        anchors.fill: parent
                        source: view.coverSource()
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: 320
                        sourceSize.height: 320
                        cache: false
                        asynchronous: false
                    }
                    Rectangle {
                        objectName: "productCoverPlaceholder"
                        anchors.fill: parent
                        visible: cover.source.toString() === ""
                        color: Theme.raised
                        border.color: Theme.line
                        radius: 6

                        Text {
                            anchors.centerIn: parent
                            text: "Fotoğraf\nyok"
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.family: Theme.bodyFont
                            font.pixelSize: 11
                            color: Theme.muted
                        }
                    }
                    MouseArea {
                        objectName: "productCoverButton"
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: view.page.controller.showSection("photos")
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4

                    Text {
                        objectName: "productSaleLine"
                        Layout.fillWidth: true
                        text: view.saleLine()
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.monoFont
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.ink
                    }
                    Text {
                        objectName: "productPurchaseLine"
                        Layout.fillWidth: true
                        visible: view.canWrite
                        text: view.purchaseLine()
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 12
                        color: Theme.muted
                    }
                    Text {
                        objectName: "productStockLine"
                        Layout.fillWidth: true
                        text: "Stok: " + view.page.value(view.overview.total_stock) + " " + view.unitCode
                              + " · " + view.page.value(view.overview.stocked_warehouses) + " depo"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.accent
                    }
                    Text {
                        objectName: "productRateLine"
                        Layout.fillWidth: true
                        text: view.rateLine()
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        color: view.rates.stale === true ? Theme.warning : Theme.muted
                    }
                }

                ColumnLayout {
                    objectName: "productCurrencyActions"
                    Layout.alignment: Qt.AlignTop
                    visible: !view.narrow && view.canWrite
                    spacing: 6

                    ActionButton {
                        objectName: "productBasisButton"
                        Layout.fillWidth: true
                        text: "Döviz referansı…"
                        onClicked: basisDialog.open()
                    }
                    ActionButton {
                        objectName: "productPriceButton"
                        Layout.fillWidth: true
                        text: "Kur ile fiyat güncelle…"
                        onClicked: priceDialog.open()
                    }
                }
            }
        }

        Flow {
            objectName: "productNarrowCurrencyActions"
            Layout.fillWidth: true
            visible: view.narrow && view.canWrite
                     && (view.section === "stock" || view.section === "card" || view.section === "price-history")
            spacing: 6

            ActionButton {
                objectName: "productNarrowBasisButton"
                text: "Döviz referansı…"
                onClicked: basisDialog.open()
            }
            ActionButton {
                objectName: "productNarrowPriceButton"
                text: "Kur ile fiyat…"
                onClicked: priceDialog.open()
            }
        }

        Rectangle {
            objectName: "productStockSummary"
            Layout.fillWidth: true
            visible: view.section === "stock"
            implicitHeight: summary.implicitHeight + 20
            color: Theme.paper
            border.color: Theme.line
            radius: 8

            // The figures in the font they are shown in.
            FontMetrics {
                id: summaryMetrics
                font.family: Theme.monoFont
                font.pixelSize: view.page.width < 500 ? 17 : 23
            }

            CellGrid {
                id: summary
                objectName: "productStockFigures"
                // A figure too wide for a third of the strip moves whole to
                // a line of its own: the three stand one above the other.
                // Measured again when the figures' size changes.
                readonly property bool figuresFit: summaryMetrics.font.pixelSize > 0 && WholeValues.widest(summaryMetrics, [
                        view.page.value(view.overview.total_stock) + " " + view.unitCode,
                        view.page.value(view.overview.stocked_warehouses),
                        view.page.value(view.overview.movement_count)])
                    <= (width - 2 * columnSpacing) / 3
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 10
                columns: figuresFit ? 3 : 1
                columnSpacing: 10
                rowSpacing: 5
                itemCount: 3
                verticalItemAlignment: Grid.AlignTop

                // A fixed model: a new overview changes the texts, never the
                // items.
                Repeater {
                    model: [
                        { "label": "TOPLAM STOK · TÜM DEPOLAR", "key": "total_stock" },
                        { "label": "STOK BULUNAN DEPO", "key": "stocked_warehouses" },
                        { "label": "KAYITLI HAREKET", "key": "movement_count" }
                    ]
                    delegate: ColumnLayout {
                        required property var modelData
                        required property int index
                        readonly property string value: view.page.value(view.overview[modelData.key])
                            + (modelData.key === "total_stock" ? " " + view.unitCode : "")
                        width: summary.cellWidth(index)
                        spacing: 2

                        Text {
                            Layout.fillWidth: true
                            text: modelData.label
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 10
                            color: Theme.muted
                        }
                        Text {
                            Layout.fillWidth: true
                            text: parent.value
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: summaryMetrics.font
                            color: Theme.ink
                        }
                    }
                }
            }
        }

        Text {
            objectName: "productStockState"
            Layout.fillWidth: true
            text: (view.page.stockLabels[view.text(view.overview.stock_state)] || "Kontrol bekleniyor")
                  + " · Son kontrol: " + view.page.time(view.overview.checked_at)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }

        FeedbackBanner {
            objectName: "productDetailsError"
            Layout.fillWidth: true
            text: view.page.controller.error
            title: "Ürün ayrıntısı yüklenemedi"
            severity: "error"
            visible: text !== ""
        }

        Flickable {
            id: strip
            objectName: "productDetailsTabStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: view.narrow ? 52 : 44
            contentWidth: tabs.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onWidthChanged: Qt.callLater(view.revealTab)

            ShownTabBar {
                id: tabs
                objectName: "productDetailsTabs"
                width: 8 * view.tabWidth + 7 * spacing
                height: strip.height
                spacing: 4
                shown: view.page.tabIndex
                background: Item {}

                Repeater {
                    model: view.page.sectionTitles

                    TabButton {
                        id: tab
                        required property string modelData
                        required property int index

                        objectName: "productDetailsTab" + index
                        width: view.tabWidth
                        // The bar centres its buttons on their own height:
                        // theirs is the strip's, so the top edge shows.
                        implicitHeight: tabs.height
                        text: modelData
                        enabled: view.page.gatedTabs.indexOf(index) < 0 || view.canWrite
                        onClicked: view.page.chooseTab(index)

                        contentItem: Text {
                            text: tab.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.WordWrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 12
                            font.bold: tab.checked
                            color: !tab.enabled ? Theme.disabledText : Theme.ink
                        }
                        background: Rectangle {
                            radius: 6
                            color: tab.checked ? Theme.accentLight : Theme.paper
                            border.width: tab.visualFocus ? 2 : 1
                            border.color: tab.visualFocus ? Theme.focus : tab.checked ? Theme.accent : Theme.line

                            Rectangle {
                                visible: tab.checked
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                anchors.margins: 1
                                height: 3
                                color: Theme.accent
                            }
                        }
                    }
                }
            }
        }

        GridLayout {
            objectName: "productDetailFilters"
            Layout.fillWidth: true
            visible: view.filtered
            columns: view.narrow ? 2 : 3
            columnSpacing: 8
            rowSpacing: 6

            SearchPicker {
                objectName: "productDetailWarehouse"
                Layout.fillWidth: true
                Layout.preferredWidth: 300
                lookup: view.page.lookup
                kind: "warehouses"
                title: "Depo filtresi · tüm depolar"
                initialSelection: view.page.warehouseSelection
                followInitial: true
                onPicked: record => view.page.chooseWarehouse(record)
            }
            ActionButton {
                objectName: "productAllWarehouses"
                text: "Tüm depolar"
                enabled: view.text(view.page.warehouseSelection ? view.page.warehouseSelection.id : "") !== ""
                onClicked: view.page.chooseWarehouse({})
            }
            FormField {
                id: search
                objectName: "productPurchaseSearch"
                Layout.fillWidth: true
                Layout.preferredWidth: 300
                visible: view.section === "purchases"
                placeholderText: "Tedarikçi / alış fişi / belge ara"
                maximumLength: 128
                text: view.page.searchText
                onTextEdited: view.page.editSearch(text)
                onAccepted: view.page.submitSearch(text)
            }
            LazySection {
                Layout.preferredWidth: 220
                shown: view.section === "movements"
                sourceComponent: FormSelect {
                    id: movementType
                    objectName: "productMovementType"
                    model: view.page.movementTypes
                    textRole: "name"
                    valueRole: "id"
                    currentIndex: view.page.movementIndex
                    onActivated: index => view.page.chooseMovementType(index)
                }
            }
        }

        Text {
            objectName: "productPurchasesNote"
            Layout.fillWidth: true
            visible: view.section === "purchases"
            text: view.narrow ? "Alış geçmişidir; kalan stoğun tedarikçi dağılımı tutulmaz."
                              : "Geçmiş alışlar gösterilir. Parti/FIFO takibi bulunmadığından kalan stoğun tedarikçi dağılımı belirlenemez. Manuel ve Excel girişleri tedarikçi belgesi içermeyebilir."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }

        LazySection {
            Layout.fillWidth: true
            shown: view.section === "analysis"
            sourceComponent: Flow {
                objectName: "productAnalysisRow"
                spacing: 8

                ActionButton {
                    objectName: "productAnalysisMonths"
                    text: "Son 12 ay"
                    primary: view.page.controller.grain === "month"
                    onClicked: view.page.controller.showAnalysis("month")
                }
                ActionButton {
                    objectName: "productAnalysisYears"
                    text: "Son 5 yıl"
                    primary: view.page.controller.grain === "year"
                    onClicked: view.page.controller.showAnalysis("year")
                }
                Text {
                    height: 40
                    verticalAlignment: Text.AlignVCenter
                    text: "Net tutarlar TRY · Ayrıntı için satırı açın"
                    textFormat: Text.PlainText
                    font.family: Theme.bodyFont
                    font.pixelSize: 11
                    color: Theme.muted
                }
            }
        }

        RecordTable {
            objectName: "productDetailTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            visible: view.listed
            rows: view.page.records
            columns: view.page.recordColumns
            total: Number(view.page.controller.listing.total || 0)
            sent: Number(view.page.controller.listing.items_sent || 0)
            page: Number(view.page.controller.listing.page || 1)
            pages: Math.max(1, Math.ceil(total / 20))
            busy: view.page.controller.busy
            failed: view.page.controller.error !== ""
            read: view.page.controller.listingRead
            emptyTitle: "Bu görünümde kayıt yok"
            emptyHint: view.section === "purchases"
                       ? "Ürüne bağlı alış belgesi bulunamadı. Manuel girişler Hareketler sekmesindedir."
                       : "Depo veya işlem filtresini değiştirin."
            onPageRequested: number => view.page.controller.showSection(view.section, number)
            onOpenRequested: record => view.page.openRecord(record)
        }

        LazySection {
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: view.section === "photos"
            sourceComponent: ProductPhotos {
                objectName: "productDetailPhotos"
                controller: view.page.photos
                session: view.page.session
                opener: view.page.opener
                productId: view.page.controller.productId
                productName: view.text(view.card.name)
                suggestedQuery: view.suggestedQuery()
            }
        }

        LazySection {
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: view.section === "card"
            sourceComponent: PageScroll {
                id: cardFacts
                objectName: "productCardFacts"
                clip: true
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                OutcomeCard {
                    objectName: "productCardOutcome"
                    width: cardFacts.availableWidth
                    title: view.text(view.card.name) !== "" ? view.text(view.card.name) : "Ürün kartı"
                    badge: view.card.catalog_pending === true ? "FİYAT BEKLEYEN KATALOG KARTI"
                         : view.card.is_active === true ? "ETKİN KART" : "PASİF KART"
                    facts: [
                        { "label": "Stok kodu", "value": view.card.sku },
                        { "label": "Barkod", "value": view.card.barcode },
                        { "label": "Marka / model",
                          "value": view.page.value(view.card.brand) + " / " + view.page.value(view.card.model) },
                        { "label": "Kategori", "value": view.overview.category_name },
                        { "label": "Temel birim", "value": view.overview.unit_code },
                        { "label": "Asgari stok · temel birim", "value": view.card.min_stock, "mono": true },
                        { "label": "Kart satış net fiyatı / TRY", "value": view.cardPrice(view.card.sale_price_net),
                          "mono": true },
                        { "label": "Kart alış net fiyatı / TRY",
                          "value": view.canWrite ? view.cardPrice(view.card.purchase_price_net) : "Yönetim yetkisi gerekir",
                          "mono": true },
                        { "label": "Açıklama", "value": view.card.description },
                        { "label": "Oluşturulma", "value": view.page.time(view.card.created_at) },
                        { "label": "Son düzenleme", "value": view.page.time(view.card.updated_at) }
                    ]
                    nextStep: "Kart fiyatları güncel tanımlardır. Gerçek alış maliyetleri Tedarik / alışlar sekmesindeki belge anı kayıtlarıdır; eski belgeler kart düzenlemesiyle değişmez."
                }
            }
        }
    }

    // The dialogs, outside the column.
    Item {
        width: parent.width
        height: 0

        LazyDialog {
            id: basisDialog
            FxBasisDialog {
                objectName: "productBasisDialog"
                controller: view.page.fx
                productId: view.page.controller.productId
                productName: view.text(view.card.name)
            }
        }
        LazyDialog {
            id: priceDialog
            FxPriceDialog {
                objectName: "productPriceDialog"
                controller: view.page.fx
                productId: view.page.controller.productId
                productName: view.text(view.card.name)
            }
        }
        LazyDialog {
            id: recordDialog
            ProductRecordDialog {
                page: view.page
            }
        }
    }
}
