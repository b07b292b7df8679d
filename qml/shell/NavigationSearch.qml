import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// The screen search: a modal popup over the window in which the user types
// part of a screen's name, or a word for what it does, and opens the screen
// with the keyboard or a click. With nothing typed it lists the favourites,
// then the recent screens, then every other screen the session may open; a
// star on each row adds the screen to the favourites or removes it. The list
// comes from the catalog; the chosen screen goes to the host as a signal.
Popup {
    id: search
    objectName: "navigationSearchDialog"

    required property var catalog
    required property var settings
    // Destination keys shown last, newest first.
    property var recentKeys: []

    readonly property int favoriteLimit: 8
    readonly property var favoriteKeys: settings && settings.favoriteScreens ? settings.favoriteScreens : []
    readonly property bool searching: query.text.trim() !== ""
    readonly property var results: searching
        ? catalog.search(query.text)
        : catalog.byKeys(favoriteKeys.concat(recentKeys ? recentKeys : [],
                                             catalog.destinations.map(item => item.key)))
    // The row that Enter opens; -1 when there is none.
    property int currentRow: 0

    signal destinationRequested(var entry)

    // Opens the result at `index`: the popup closes (which empties the query)
    // before the host hears of the choice.
    function choose(index) {
        if (index < 0 || index >= results.length)
            return
        const entry = results[index]
        close()
        destinationRequested(entry)
    }

    // The star of a row. While nothing is typed the list is rebuilt in the
    // new order, the row included; the query field keeps the keyboard.
    function toggleFavorite(key) {
        settings.toggleFavoriteScreen(key)
        query.forceActiveFocus()
    }

    function resetCurrentRow() {
        currentRow = results.length > 0 ? 0 : -1
    }

    function moveCurrentRow(step) {
        if (results.length === 0)
            return
        currentRow = Math.max(0, Math.min(results.length - 1, currentRow + step))
    }

    readonly property Item overlayLayer: T.Overlay.overlay

    parent: overlayLayer
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 8
    width: overlayLayer ? Math.min(620, overlayLayer.width - 32) : 620
    height: {
        const rows = Math.max(1, Math.min(6, results.length))
        const wanted = Math.min(600, 200 + 66 * rows)
        return overlayLayer ? Math.min(wanted, overlayLayer.height - 40) : wanted
    }
    x: overlayLayer ? Math.round((overlayLayer.width - width) / 2) : 16
    y: overlayLayer ? Math.max(18, Math.round((overlayLayer.height - 600) / 2)) : 18

    onResultsChanged: resetCurrentRow()
    onCurrentRowChanged: {
        if (currentRow >= 0)
            resultList.positionViewAtIndex(currentRow, ListView.Contain)
    }
    onOpened: {
        query.forceActiveFocus()
        query.selectAll()
        resetCurrentRow()
    }
    // Every opening starts blank, whichever way the last one ended.
    onClosed: query.clear()

    background: Rectangle {
        color: Theme.panel
        radius: 12
        border.width: 1
        border.color: Theme.strongLine
    }

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Text {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: "Ekrana git"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.bodyFont
                font.pixelSize: 19
                font.weight: Font.DemiBold
                color: Theme.ink
            }
            NavigationToolButton {
                objectName: "navigationSearchClose"
                text: "×"
                font.pixelSize: 23
                focusPolicy: Qt.NoFocus
                Accessible.name: "Ekran aramasını kapat"
                onClicked: search.close()
            }
        }

        FormField {
            id: query
            objectName: "navigationSearchQuery"
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            floatingLabel: false
            focus: true
            maximumLength: 100
            placeholderText: "Ekran veya işlem ara…"
            selectByMouse: true
            Accessible.name: "Menü ekranlarını ara"

            background: Rectangle {
                objectName: "navigationSearchQueryBackground"
                implicitWidth: 200
                implicitHeight: 46
                radius: 7
                color: Theme.background
                border.width: 1
                border.color: query.activeFocus ? Theme.accent : Theme.line
            }

            onTextChanged: search.resetCurrentRow()
            Keys.onDownPressed: search.moveCurrentRow(1)
            Keys.onUpPressed: search.moveCurrentRow(-1)
            Keys.onReturnPressed: search.choose(search.currentRow)
            Keys.onEnterPressed: search.choose(search.currentRow)
        }

        Text {
            objectName: "navigationSearchStatus"
            Layout.fillWidth: true
            text: search.searching ? search.results.length + " ekran bulundu"
                                   : "Favorileriniz ve son ekranlarınız önce gösterilir"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.bodyFont
            font.pixelSize: 11
            color: Theme.muted
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0

            ListView {
                id: resultList
                objectName: "navigationSearchResults"
                anchors.fill: parent
                clip: true
                spacing: 4
                boundsBehavior: Flickable.StopAtBounds
                // Rows exist only while the search shows: the closed search
                // would otherwise rebuild them at every change of page, as
                // the recent screens follow the page.
                model: search.visible ? search.results : []
                currentIndex: search.currentRow
                highlightFollowsCurrentItem: false
                keyNavigationEnabled: false
                ScrollBar.vertical: ScrollBar {}

                delegate: NavigationRow {
                    id: resultRow
                    required property var modelData
                    required property int index
                    readonly property bool favorite: search.favoriteKeys.indexOf(modelData.key) >= 0

                    objectName: "navigationResult_" + modelData.key
                    width: ListView.view ? ListView.view.width - 10 : 0
                    height: 62
                    text: modelData.title
                    detail: (search.catalog.group(modelData.group).title || "") + " · " + modelData.purpose
                    iconName: modelData.icon
                    selected: index === search.currentRow
                    // The query field keeps the keyboard: rows are for the mouse.
                    focusPolicy: Qt.NoFocus
                    activeFocusOnTab: false
                    trailingVisible: true
                    trailing: favorite ? "★" : "☆"
                    trailingEnabled: favorite || search.favoriteKeys.length < search.favoriteLimit
                    trailingName: (favorite ? "Favorilerden çıkar: " : "Favorilere ekle: ") + modelData.title
                    onClicked: search.choose(index)
                    onTrailingClicked: search.toggleFavorite(modelData.key)
                }
            }

            Text {
                objectName: "navigationSearchEmpty"
                visible: search.results.length === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: 18
                width: Math.max(0, resultList.width - 30)
                text: "Bu adla bir ekran bulunamadı.\nÖrneğin ürün, satış veya personel arayın."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.muted
            }
        }

        Text {
            objectName: "navigationSearchFooter"
            Layout.fillWidth: true
            text: "↑ ↓ Seç    Enter Aç    Esc Kapat · " + search.favoriteKeys.length + "/8 favori"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.pixelSize: 10
            color: Theme.muted
        }
    }
}
