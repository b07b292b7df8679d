import QtQuick
import QtQuick.Controls.Basic

// The workspace's top bar: the way back, the name of the area and the screen,
// the working-warehouse chooser on the stock screens, the favourite star, the
// help toggle and the refresh of the shown screen. It reads what the window
// knows and asks the window to go back or to refresh; the star, the help
// toggle and the chooser act on their own services.
Rectangle {
    id: bar

    property bool narrow: false
    // The window's navigation history (canGoBack, previousTitle).
    property var history: null
    property var catalog: null
    property var settings: null
    property var inventory: null
    property var lookup: null
    property int pageIndex: 0
    // The stock movement wizard's step (page 2).
    property int stockStep: 0
    property string currentArea: ""
    property var currentDestination: null
    property string screenTitle: ""
    // The working warehouse's record, or an empty map.
    property var workingWarehouse: ({})
    property bool refreshAvailable: false
    property bool refreshEnabled: true

    signal backRequested()
    signal refreshRequested()

    // The screens whose records depend on the working warehouse.
    readonly property var warehousePages: [0, 1, 2, 3, 9, 10]
    readonly property bool warehouseShown: warehousePages.indexOf(pageIndex) >= 0
    readonly property bool warehouseChoosable: !!inventory && inventory.ready === true
                                               && inventory.movementPending !== true
                                               && inventory.saving !== true
                                               && (pageIndex !== 2 || stockStep <= 1)
    // Why the chooser takes no choice now, short for its caption and whole
    // for its tool tip; both "" while it does.
    readonly property var warehouseBlock: {
        if (!inventory || warehouseChoosable)
            return { "caption": "", "reason": "" }
        if (inventory.ready !== true && inventory.referenceError)
            return { "caption": "TANIMLAR OKUNAMADI",
                     "reason": "Depo tanımları okunamadı: " + inventory.referenceError }
        if (inventory.ready !== true)
            return { "caption": "DEPOLAR OKUNUYOR…", "reason": "Depo tanımları okunuyor." }
        if (inventory.movementPending === true)
            return { "caption": "STOK SONUCU BEKLENİYOR",
                     "reason": "Stok işleminin sonucu bekleniyor; depo o zamana kadar değişmez." }
        if (inventory.saving === true)
            return { "caption": "KAYIT SÜRÜYOR", "reason": "Kayıt sürüyor; depo sonra değiştirilebilir." }
        return { "caption": "İŞLEM ONAYDA", "reason": "Stok işlemi onay adımında; depo bu adımda değişmez." }
    }

    readonly property string previousTitle: history ? history.previousTitle : ""
    readonly property string areaTitle: {
        if (currentArea === "" || !catalog)
            return "YARNELIT"
        const title = catalog.group(currentArea).title
        return title ? title : "YARNELIT"
    }

    readonly property var favorites: settings && settings.favoriteScreens ? settings.favoriteScreens : []
    readonly property bool favorite: !!currentDestination && favorites.indexOf(currentDestination.key) >= 0
    readonly property bool favoriteEditable: !!currentDestination && (favorite || favorites.length < 8)
    readonly property string favoriteText: favorite ? "Bu ekranı favorilerden çıkar" : "Bu ekranı favorilere ekle"

    implicitWidth: 640
    implicitHeight: narrow ? 56 : 52
    color: Theme.panel

    Rectangle {
        objectName: "workspaceTopBarRule"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.line
    }

    // Positioners rather than layouts: the narrow switch changes the sizes
    // and visibility of several items together with the bar's width, which
    // Qt 6.4's layouts do not always follow.
    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: bar.narrow ? 8 : 10
        anchors.rightMargin: bar.narrow ? 8 : 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 6

        // The width that the items other than the title column take, with
        // the spacing between all shown items.
        readonly property real fixedWidth: {
            let total = 0
            let shown = 1
            for (const item of [backButton, warehouseColumn, star, help, refresh]) {
                if (item.visible) {
                    total += item.width
                    ++shown
                }
            }
            return total + (shown - 1) * spacing
        }

        ActionButton {
            id: backButton
            objectName: "workspaceBackButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !!bar.history && bar.history.canGoBack === true
            // The width is also the limit: a long title ends in an ellipsis.
            width: bar.narrow ? 44 : 180
            height: Math.min(44, row.height)
            text: bar.narrow ? "‹" : "‹ " + bar.previousTitle
            Accessible.name: "Önceki ekran: " + bar.previousTitle
            toolTip.shown: hovered
            toolTip.text: "Önceki ekran: " + bar.previousTitle
            onClicked: bar.backRequested()
        }

        Column {
            id: titleColumn
            objectName: "workspaceTitleColumn"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - row.fixedWidth)
            spacing: 3

            BrandLogo {
                objectName: "workspaceTopBarLogo"
                visible: bar.narrow
                width: 88
                height: 22
            }
            Text {
                objectName: "workspaceAreaLabel"
                visible: !bar.narrow
                width: parent.width
                text: bar.areaTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.monoFont
                font.pixelSize: 10
                color: Theme.muted
            }
            Text {
                objectName: "currentScreenTitle"
                // Cut short, the whole text shows on hover.
                HoverHandler { id: titleHover }
                PlainToolTip {
                    shown: titleHover.hovered && parent.truncated
                    text: parent.text
                }
                width: parent.width
                text: bar.screenTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: bar.narrow ? 12 : 14
                font.weight: Font.DemiBold
                color: Theme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: "Açık ekran: " + bar.screenTitle
            }
        }

        Column {
            id: warehouseColumn
            objectName: "workspaceWarehouseColumn"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.warehouseShown
            width: depot.width
            spacing: 4

            HoverHandler {
                id: warehouseHover
            }
            PlainToolTip {
                shown: warehouseHover.hovered
                text: bar.warehouseBlock.reason
            }

            Text {
                objectName: "workspaceWarehouseCaption"
                visible: !bar.narrow
                width: parent.width
                text: bar.warehouseBlock.caption !== "" ? bar.warehouseBlock.caption : "ÇALIŞMA DEPOSU"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.monoFont
                font.pixelSize: 9
                color: bar.inventory && bar.inventory.ready !== true && bar.inventory.referenceError
                       ? Theme.danger : Theme.muted
            }
            SearchPicker {
                id: depot
                objectName: "warehouseChooser"
                width: bar.narrow ? 124 : 166
                // With its caption the chooser takes nearly the bar's height.
                height: bar.narrow ? 40 : 32
                lookup: bar.lookup
                kind: "warehouses"
                // Without a warehouse to show, the button says why it takes none.
                title: bar.narrow && bar.warehouseBlock.caption === "TANIMLAR OKUNAMADI"
                       ? "Okunamadı" : "Çalışma deposunu ara"
                Accessible.description: bar.warehouseBlock.reason
                followInitial: true
                initialSelection: bar.workingWarehouse
                enabled: bar.warehouseChoosable
                onPicked: record => {
                    if (bar.inventory)
                        bar.inventory.chooseWarehouse(record)
                }
            }
        }

        TopBarGlyphButton {
            id: star
            objectName: "favoriteCurrentScreen"
            anchors.verticalCenter: parent.verticalCenter
            visible: !bar.narrow && !!bar.currentDestination
            enabled: bar.favoriteEditable
            width: 40
            height: Math.min(40, row.height)
            // The 22 px star needs the button's height, not its padding.
            padding: 2
            text: bar.favorite ? "★" : "☆"
            font.pixelSize: 22
            Accessible.name: bar.favoriteText
            PlainToolTip {
                shown: star.hovered
                text: bar.favoriteText
            }
            onClicked: {
                if (bar.currentDestination && bar.settings)
                    bar.settings.toggleFavoriteScreen(bar.currentDestination.key)
            }
        }

        TopBarGlyphButton {
            id: help
            objectName: "workspaceHelpToggle"
            anchors.verticalCenter: parent.verticalCenter
            visible: !bar.narrow
            width: 44
            height: Math.min(44, row.height)
            text: "?"
            font.pixelSize: 16
            font.bold: Theme.helpVisible
            Accessible.name: "Ekran açıklamalarını göster / gizle"
            ToolTip.visible: hovered
            ToolTip.text: "Ekran açıklamalarını göster / gizle"
            ToolTip.delay: 500
            onClicked: Theme.helpVisible = !Theme.helpVisible
        }

        ActionButton {
            id: refresh
            objectName: "workspaceRefreshButton"
            // Aligned to the bottom of the row.
            y: row.height - height
            visible: bar.refreshAvailable
            enabled: bar.refreshEnabled
            width: bar.narrow ? 44 : 88
            height: Math.min(44, row.height)
            iconName: "refresh"
            text: bar.narrow ? "" : "Yenile"
            // Icon and text within the bar's 88 pixels.
            horizontalPadding: bar.narrow ? 0 : 8
            Accessible.name: bar.screenTitle + " verilerini yenile"
            onClicked: bar.refreshRequested()
        }
    }
}
