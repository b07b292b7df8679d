import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// The navigation column of the signed-in workspace: the logo with the
// toggle, the screen-search and home rows, a scrolling list of favourites and
// work areas with their screens, and at the foot the account row with its
// menu, the server and the maker's mark. The main window uses it twice: as
// the sidebar of a wide window (full or icon-only compact) and, with `mobile`
// set, inside the navigation drawer of a narrow one. It lists only what the
// catalog lets the session open and never changes pages itself: every choice
// goes to the host as a signal.
Rectangle {
    id: nav

    required property var catalog
    required property var settings
    required property var session
    property int page: 0
    property int commerceTab: 0
    property string activeArea: ""
    property bool compact: false
    property bool mobile: false

    // Groups whose screens are listed under their row; always replaced by a
    // new list so that every binding on it follows.
    property var expandedGroups: []
    // The screens under the open groups are listed once the navigation has
    // first shown: the drawer's copy, built hidden, lists none until the
    // drawer opens, while it follows the open groups all the same.
    property bool listed: false
    // The row to reveal once the list has its height and the row its place.
    property Item revealWaiting: null
    // The stored favourites the session may open, in stored order, each once.
    readonly property var favorites: catalog.byKeys(settings.favoriteScreens)

    // The drawer is never compact.
    readonly property bool compactForm: compact && !mobile
    // Automation names: "navigation…" in the sidebar, "mobile…" in the drawer.
    readonly property string namePrefix: mobile ? "mobile" : "navigation"
    readonly property Item overlayLayer: T.Overlay.overlay
    readonly property real overlayHeight: overlayLayer ? overlayLayer.height : 800

    property alias groupMenu: groupMenu
    property alias accountMenu: accountMenu

    signal destinationRequested(var entry)
    signal homeRequested()
    signal searchRequested()
    signal collapseRequested()
    signal logoutRequested()
    signal closeRequested()

    color: Theme.panel
    implicitWidth: compactForm ? 64 : 216
    implicitHeight: 600

    function closePopups() {
        groupMenu.close()
        accountMenu.close()
    }

    function isExpanded(key) {
        return expandedGroups.indexOf(key) >= 0
    }

    // Opens or closes the screens of a group; opens nothing.
    function toggleGroup(key) {
        if (isExpanded(key))
            expandedGroups = expandedGroups.filter(item => item !== key)
        else
            expandedGroups = expandedGroups.concat([key])
    }

    // A click on a group row: the compact form offers the group's screens in
    // a popup beside the row; the full form opens the group (a click never
    // closes it) and its landing screen.
    function openGroup(group, item) {
        if (!group)
            return
        if (compactForm) {
            groupMenu.groupKey = group.key
            groupMenu.originY = item && overlayLayer ? item.mapToItem(overlayLayer, 0, 0).y : 0
            groupMenu.x = overlayLayer ? nav.mapToItem(overlayLayer, nav.width, 0).x + 4 : nav.width + 4
            groupMenu.open()
            return
        }
        if (!isExpanded(group.key))
            expandedGroups = expandedGroups.concat([group.key])
        const landing = catalog.landingFor(group.key)
        if (landing)
            destinationRequested(landing)
    }

    function openAccountMenu() {
        accountMenu.x = mobile ? 20 : overlayLayer ? nav.mapToItem(overlayLayer, nav.width, 0).x + 4 : nav.width + 4
        accountMenu.open()
    }

    // Opens the group of the current page and, once the list has been built,
    // scrolls its current row into view.
    function revealArea() {
        if (activeArea !== "" && !isExpanded(activeArea))
            expandedGroups = expandedGroups.concat([activeArea])
        Qt.callLater(nav.revealCurrentRow)
    }

    function revealCurrentRow() {
        for (let i = 0; i < groupBlocks.count; ++i) {
            const block = groupBlocks.itemAt(i)
            if (block && block.groupKey === activeArea) {
                revealItem(block.currentRow())
                return
            }
        }
    }

    // Scrolls the list just enough to show `item` whole, 6 pixels clear of
    // the edge it came in by.
    function revealItem(item) {
        if (!item || !nav.visible || compactForm)
            return
        // A list just built (the drawer's, at its first opening) may not be
        // laid out yet: its rows, and the column that gives the list its
        // height, settle first.
        for (let node = item; node && node !== listColumn; node = node.parent)
            node.ensurePolished()
        // Every group's rows too: those listed above the row move it down.
        for (let i = 0; i < groupBlocks.count; ++i) {
            const block = groupBlocks.itemAt(i)
            if (block)
                block.forceLayout()
        }
        listColumn.forceLayout()
        navColumn.ensurePolished()
        const top = item.mapToItem(listColumn, 0, 0).y
        // Still without its height, or without the row's place: the row is
        // revealed once they come.
        if (list.height <= 0 || list.contentHeight < top + item.height) {
            revealWaiting = item
            return
        }
        revealWaiting = null
        const offset = list.contentY
        const view = list.height
        if (top < offset)
            list.contentY = Math.max(0, top - 6)
        else if (top + item.height > offset + view)
            list.contentY = Math.min(Math.max(0, list.contentHeight - view), top + item.height - view + 6)
    }

    onActiveAreaChanged: revealArea()
    onPageChanged: revealArea()
    onCommerceTabChanged: revealArea()
    onVisibleChanged: {
        if (visible) {
            listed = true
            revealArea()
        }
    }
    Component.onCompleted: {
        if (visible) {
            listed = true
            revealArea()
        }
    }

    // The line along the right edge.
    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: Theme.line
    }

    ColumnLayout {
        id: navColumn
        anchors.fill: parent
        anchors.margins: nav.compactForm ? 6 : 8
        spacing: 6

        RowLayout {
            objectName: nav.namePrefix + "Header"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            spacing: 6

            BrandLogo {
                visible: !nav.compactForm
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.maximumWidth: 156
                Layout.preferredHeight: 38
            }
            Item {
                visible: !nav.compactForm
                Layout.fillWidth: true
            }
            NavigationToolButton {
                id: toggle
                objectName: nav.mobile ? "mobileNavigationClose" : "sidebarToggle"
                readonly property string label: nav.mobile ? "Menüyü kapat"
                                              : nav.compactForm ? "Menüyü genişlet" : "Menüyü daralt"
                Layout.fillWidth: nav.compactForm
                Layout.preferredWidth: 38
                Layout.preferredHeight: 38
                leftPadding: 0
                rightPadding: 0
                text: nav.mobile ? "×" : nav.compactForm ? "›" : "‹"
                font.pixelSize: 26
                Accessible.name: label
                PlainToolTip {
                    shown: toggle.hovered
                    text: toggle.label
                    delay: 0
                }
                onClicked: {
                    if (nav.mobile)
                        nav.closeRequested()
                    else
                        nav.collapseRequested()
                }
            }
        }

        NavigationRow {
            id: searchRow
            objectName: nav.mobile ? "mobileScreenSearch" : "navigationSearch"
            Layout.fillWidth: true
            text: "Ekran bul"
            iconName: "search"
            compact: nav.compactForm
            trailingVisible: true
            trailing: Qt.platform.os === "osx" ? "⌘K" : "Ctrl K"
            trailingWidth: Qt.platform.os === "osx" ? 40 : 56
            trailingFontSize: 11
            trailingName: "Ekran aramasını aç"
            // Its own look: never marked, hovered or pressed.
            background: Rectangle {
                objectName: "navigationSearchBackground"
                implicitWidth: 200
                implicitHeight: 44
                radius: 7
                color: nav.compactForm ? "transparent" : Theme.background
                border.width: 1
                border.color: searchRow.activeFocus ? Theme.focus : Theme.line
            }
            onClicked: nav.searchRequested()
            onTrailingClicked: nav.searchRequested()
        }

        NavigationRow {
            objectName: nav.mobile ? "mobileHome" : "navigationHome"
            Layout.fillWidth: true
            text: "Başlangıç"
            iconName: "dashboard"
            compact: nav.compactForm
            selected: nav.page === 0
            onClicked: nav.homeRequested()
        }

        Flickable {
            id: list
            objectName: nav.mobile ? "mobileNavigationScroll" : "desktopNavigation"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: listColumn.height
            onHeightChanged: if (nav.revealWaiting) nav.revealItem(nav.revealWaiting)
            onContentHeightChanged: if (nav.revealWaiting) nav.revealItem(nav.revealWaiting)
            onMovementStarted: nav.revealWaiting = null

            // A thin bar in the 4-pixel gutter beside the rows.
            ScrollBar.vertical: ScrollBar {
                objectName: "navigationScrollBar"
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                padding: 0
                contentItem: Rectangle {
                    implicitWidth: 4
                    implicitHeight: 24
                    radius: 2
                    color: Theme.strongLine
                }
            }

            Column {
                id: listColumn
                width: Math.max(0, list.width - 4)
                spacing: 3

                RowLayout {
                    objectName: nav.namePrefix + "FavoritesHeader"
                    visible: !nav.compactForm && nav.favorites.length > 0
                    width: parent.width
                    spacing: 4

                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: "FAVORİLER"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.bodyFont
                        font.pixelSize: 10
                        font.letterSpacing: 0.8
                        color: Theme.muted
                    }
                    NavigationToolButton {
                        objectName: nav.namePrefix + "AllFavorites"
                        Layout.preferredHeight: 28
                        text: "Tümü"
                        font.pixelSize: 10
                        Accessible.name: "Bütün favori ekranları göster"
                        onClicked: nav.searchRequested()
                    }
                }

                Repeater {
                    model: nav.compactForm ? [] : nav.favorites.slice(0, 2)

                    NavigationRow {
                        required property var modelData
                        objectName: nav.namePrefix + "Favorite_" + modelData.key
                        width: listColumn.width
                        text: modelData.title
                        iconName: modelData.icon
                        selected: nav.catalog.selected(modelData, nav.page, nav.commerceTab)
                        onClicked: nav.destinationRequested(modelData)
                    }
                }

                Item {
                    objectName: nav.namePrefix + "AreasHeader"
                    visible: !nav.compactForm
                    width: parent.width
                    height: areasHeader.implicitHeight + 8

                    RowLayout {
                        id: areasHeader
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        spacing: 4

                        Text {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            text: "İŞ ALANLARI"
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.bodyFont
                            font.pixelSize: 10
                            font.letterSpacing: 0.8
                            color: Theme.muted
                        }
                        NavigationToolButton {
                            objectName: nav.namePrefix + "CollapseGroups"
                            Layout.preferredHeight: 28
                            enabled: nav.expandedGroups.length > 0
                            text: "−"
                            font.pixelSize: 18
                            Accessible.name: "Açık alt menüleri kapat"
                            ToolTip.visible: hovered
                            ToolTip.text: "Menüyü toparla"
                            onClicked: {
                                nav.expandedGroups = []
                                list.contentY = 0
                            }
                        }
                    }
                }

                Repeater {
                    id: groupBlocks
                    model: nav.catalog.visibleGroups

                    Column {
                        id: block
                        required property var modelData
                        readonly property string groupKey: modelData.key
                        readonly property var entries: nav.catalog.entriesFor(groupKey)
                        readonly property bool several: entries.length > 1
                        readonly property bool expanded: nav.expandedGroups.indexOf(groupKey) >= 0

                        objectName: nav.namePrefix + "Block_" + groupKey
                        width: listColumn.width
                        spacing: 2

                        // The row that stands for the current screen: its
                        // task row when listed, else the group row.
                        function currentRow() {
                            for (let i = 0; i < tasks.count; ++i) {
                                const task = tasks.itemAt(i)
                                if (task && task.selected) {
                                    forceLayout()
                                    return task
                                }
                            }
                            return groupRow
                        }

                        NavigationRow {
                            id: groupRow
                            objectName: nav.namePrefix + "Area_" + block.groupKey
                            width: block.width
                            text: block.modelData.title
                            iconName: block.modelData.icon
                            compact: nav.compactForm
                            selected: nav.activeArea === block.groupKey
                            trailingVisible: block.several
                            trailing: block.expanded ? "⌃" : "⌄"
                            trailingName: block.modelData.title
                                          + (block.expanded ? " alt menüsünü kapat" : " alt menüsünü aç")
                            onClicked: nav.openGroup(block.modelData, groupRow)
                            onTrailingClicked: nav.toggleGroup(block.groupKey)
                        }

                        Repeater {
                            id: tasks
                            model: nav.listed && !nav.compactForm && block.expanded && block.several ? block.entries : []

                            NavigationRow {
                                required property var modelData
                                objectName: nav.namePrefix + "Task_" + modelData.key
                                width: block.width
                                text: modelData.title
                                indented: true
                                selected: nav.catalog.selected(modelData, nav.page, nav.commerceTab)
                                onClicked: nav.destinationRequested(modelData)
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.line
        }

        NavigationRow {
            objectName: nav.mobile ? "mobileAccount" : "navigationAccount"
            Layout.fillWidth: true
            Layout.preferredHeight: nav.compactForm ? 44 : 58
            text: nav.session && nav.session.username ? nav.session.username : ""
            detail: !nav.compactForm && nav.session && nav.session.roleLabel ? nav.session.roleLabel : ""
            iconName: "customers"
            compact: nav.compactForm
            trailingVisible: true
            trailing: "⌄"
            trailingName: "Oturum menüsünü aç"
            onClicked: nav.openAccountMenu()
            onTrailingClicked: nav.openAccountMenu()
        }

        ColumnLayout {
            visible: !nav.compactForm
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                objectName: nav.namePrefix + "Server"
                Layout.fillWidth: true
                spacing: 6

                Rectangle {
                    Layout.preferredWidth: 6
                    Layout.preferredHeight: 6
                    radius: 3
                    color: Theme.positive
                }
                Text {
                    objectName: nav.namePrefix + "ServerName"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: nav.settings.serverName ? nav.settings.serverName
                        : nav.settings.serverHost ? nav.settings.serverHost : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.bodyFont
                    font.pixelSize: 10
                    color: Theme.muted
                }
            }
            ZuvBrand {
                compact: true
            }
        }

        Text {
            objectName: nav.namePrefix + "CompactMark"
            visible: nav.compactForm
            Layout.fillWidth: true
            text: "ZUV"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.bodyFont
            font.pixelSize: 10
            font.bold: true
            color: Theme.muted
        }
    }

    // The screens of one group beside the compact sidebar.
    Menu {
        id: groupMenu
        objectName: nav.namePrefix + "GroupPopup"
        property string groupKey: ""
        property real originY: 0
        readonly property var entries: nav.catalog.entriesFor(groupKey)

        parent: nav.overlayLayer
        // A click outside only closes the list: the row or card below it
        // does not take that click too.
        modal: true
        dim: false
        width: 270
        background: Rectangle {
            color: Theme.panel
            radius: 8
            border.width: 1
            border.color: Theme.line
        }
        y: Math.max(8, Math.min(originY, nav.overlayHeight - height - 8))

        Instantiator {
            model: groupMenu.entries
            delegate: PlainMenuItem {
                required property var modelData
                objectName: "navigationPopup_" + modelData.key
                height: 44
                text: modelData.title
                onTriggered: nav.destinationRequested(modelData)
            }
            onObjectAdded: (index, object) => groupMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => groupMenu.removeItem(object)
        }
    }

    // The session's menu, opened from the account row near the window's foot.
    Menu {
        id: accountMenu
        objectName: nav.mobile ? "mobileAccountMenu" : "navigationAccountMenu"
        parent: nav.overlayLayer
        modal: true
        dim: false
        width: 260
        background: Rectangle {
            color: Theme.panel
            radius: 8
            border.width: 1
            border.color: Theme.line
        }
        y: Math.max(8, nav.overlayHeight - height - 18)

        MenuItem {
            objectName: nav.namePrefix + "AccountConnection"
            height: 44
            text: "Bağlantı ve oturum"
            onTriggered: nav.destinationRequested(nav.catalog.entry("connection"))
        }
        MenuItem {
            objectName: nav.namePrefix + "AccountAbout"
            height: 44
            text: "Hakkında / ZUV"
            onTriggered: nav.destinationRequested(nav.catalog.entry("about"))
        }
        MenuItem {
            id: helpItem
            objectName: nav.namePrefix + "AccountHelp"
            height: 44
            text: "Ekran açıklamalarını göster"
            checkable: true
            checked: Theme.helpVisible
            // The item checks itself on a click; the switch is Theme's, so
            // the item follows it again afterwards.
            onTriggered: {
                Theme.helpVisible = !Theme.helpVisible
                checked = Qt.binding(() => Theme.helpVisible)
            }
        }
        MenuSeparator {}
        MenuItem {
            objectName: nav.namePrefix + "AccountLogout"
            height: 44
            text: "Oturumu kapat"
            onTriggered: nav.logoutRequested()
        }
    }
}
