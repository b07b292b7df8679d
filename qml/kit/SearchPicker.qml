import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Chooses one server record of one lookup kind: a button that shows the
// choice (or the title), an optional clear button, and a modal search dialog
// over the shared lookup service. The service keeps one result list for the
// whole client, so every close of the dialog empties it again. The dialog is
// built the first time it opens: a page holds many pickers and opens few.
Item {
    id: picker

    // The lookup service; without one the button is disabled.
    required property var lookup
    required property string kind
    property string scopeId: ""
    property string title: "Kayıt seç"
    property string placeholder: "Ad veya kod ile ara"
    property var initialSelection: ({})
    property var selection: initialSelection
    readonly property string currentText: recordText(selection)
    readonly property string currentValue: selection && present(selection.id) ? String(selection.id) : ""
    property bool clearable: false
    // After each choice the selection follows `initialSelection` again.
    property bool followInitial: false
    property bool showSalePrice: false
    // The search text at the last close, repeated at the next opening.
    property string lastQuery: ""

    signal picked(var record)

    implicitHeight: 44

    function dismiss() {
        dialog.close()
    }


    function focusPicker() {
        openButton.forceActiveFocus()
    }

    // Makes `record` the selection and announces it; with followInitial the
    // selection then goes back to what the host keeps in initialSelection.
    function choose(record) {
        const chosen = record || ({})
        selection = chosen
        picked(chosen)
        if (followInitial)
            selection = Qt.binding(() => picker.initialSelection)
        dialog.close()
    }

    function partName(suffix) {
        return objectName + suffix
    }
    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    // The first of `keys` that the record has a text for, or "".
    function firstText(record, keys) {
        if (!record)
            return ""
        for (const key of keys) {
            if (present(record[key]))
                return String(record[key])
        }
        return ""
    }
    function recordText(record) {
        return firstText(record, ["name", "full_name", "count_no"])
    }
    function detailText(record) {
        return [firstText(record, ["sku", "code", "employee_no", "title"]), firstText(record, ["barcode"]),
                firstText(record, ["tax_number"])].filter(part => part !== "").join(" · ")
    }
    function hasSalePrice(record) {
        return !!record && present(record.sale_price_net) && !pricePending(record)
    }
    // A product's card waits for its catalog price: it has no sale price.
    function pricePending(record) {
        return !!record && record.catalog_pending === true
    }

    function search(text, page) {
        if (picker.lookup)
            picker.lookup.search(picker.kind, text, page, picker.scopeId)
    }
    // The text in the dialog's search field; "" while the dialog was never built.
    function query() {
        return dialog.item ? dialog.item.query : ""
    }
    function searchNow() {
        delay.stop()
        search(query(), 1)
    }

    // An open dialog never outlives the picker's place on the page.
    onVisibleChanged: if (!visible) dialog.close()
    onEnabledChanged: if (!enabled) dialog.close()

    Connections {
        target: picker.lookup
        ignoreUnknownSignals: true

        // After the sign-out nothing of the old session stays on show.
        function onSessionEnded() {
            dialog.close()
            if (dialog.item)
                dialog.item.query = ""
            picker.lastQuery = ""
            picker.selection = Qt.binding(() => picker.initialSelection)
        }
    }

    Timer {
        id: delay
        objectName: picker.partName("Delay")
        interval: 300
        onTriggered: picker.search(picker.query(), 1)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 6

        ActionButton {
            id: openButton
            objectName: picker.partName("Open")
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0
            iconName: "search"
            enabled: !!picker.lookup
            text: (picker.currentText !== "" ? picker.currentText : picker.title)
                  + (!picker.showSalePrice ? ""
                     : picker.pricePending(picker.selection) ? " · Fiyat bekliyor"
                     : picker.hasSalePrice(picker.selection)
                     ? " · " + String(picker.selection.sale_price_net) + " TRY / birim · KDV hariç" : "")
            Accessible.name: picker.title
            onClicked: dialog.open()
        }

        ActionButton {
            objectName: picker.partName("Clear")
            visible: picker.clearable && picker.currentValue !== ""
            Layout.preferredWidth: 44
            Layout.fillHeight: true
            horizontalPadding: 0
            text: "×"
            Accessible.name: "Seçimi temizle"
            onClicked: picker.choose({})
        }
    }

    LazyDialog {
        id: dialog

        DialogFrame {
            id: frame
            objectName: picker.partName("Dialog")
            preferredWidth: 900
            preferredHeight: 660
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            title: picker.title
            rejectText: "Kapat"
            rejectObjectName: picker.partName("Close")

            // What the search field holds; the picker reads and clears it.
            property alias query: searchField.text

            onAboutToShow: {
                results.currentIndex = -1
                if (!picker.lookup)
                    return
                searchField.text = picker.lastQuery
                picker.search(picker.lastQuery, 1)
            }
            onOpened: {
                if (!picker.lookup) {
                    close()
                    return
                }
                searchField.forceActiveFocus()
                searchField.selectAll()
            }

            Connections {
                target: picker.lookup
                ignoreUnknownSignals: true

                function onChanged() {
                    if (frame.visible)
                        results.currentIndex = -1
                }
            }

            // Whichever way it closes, the query is kept and the shared list emptied.
            onClosed: {
                delay.stop()
                picker.lastQuery = searchField.text
                if (picker.lookup)
                    picker.lookup.clear()
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    FormField {
                        id: searchField
                        objectName: picker.partName("Search")
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        maximumLength: 128
                        placeholderText: picker.placeholder
                        Accessible.name: picker.placeholder
                        onTextEdited: {
                            if (picker.lookup)
                                picker.lookup.clear()
                            delay.restart()
                        }
                        onAccepted: picker.searchNow()
                        Keys.onDownPressed: {
                            results.forceActiveFocus()
                            if (results.count > 0)
                                results.currentIndex = 0
                        }
                    }

                    ActionButton {
                        objectName: picker.partName("Find")
                        text: "Ara"
                        onClicked: picker.searchNow()
                    }
                }

                Text {
                    objectName: picker.partName("Status")
                    Layout.fillWidth: true
                    text: !picker.lookup ? ""
                        : picker.lookup.busy ? "Sunucuda aranıyor…"
                        : picker.lookup.message !== "" ? picker.lookup.message
                        // A count only for a search that answered.
                        : !picker.lookup.read ? ""
                        : picker.lookup.total + " kayıt · sayfada en fazla 20 sonuç"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 12
                    color: Theme.muted
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 2
                    color: Theme.ink
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 0

                    ListView {
                        id: results
                        objectName: picker.partName("Results")
                        anchors.fill: parent
                        clip: true
                        reuseItems: true
                        cacheBuffer: 0
                        currentIndex: -1
                        highlightFollowsCurrentItem: true
                        keyNavigationEnabled: true
                        model: frame.visible && picker.lookup ? picker.lookup.rows : []
                        ScrollBar.vertical: ScrollBar {}

                        // A new list starts without a current row.
                        onModelChanged: currentIndex = -1

                        Keys.onReturnPressed: chooseCurrent()
                        Keys.onEnterPressed: chooseCurrent()
                        function chooseCurrent() {
                            if (currentIndex >= 0 && currentIndex < count)
                                picker.choose(model[currentIndex])
                        }

                        delegate: Rectangle {
                            id: row
                            required property int index
                            required property var modelData
                            objectName: picker.partName("Row" + index)
                            width: ListView.view ? ListView.view.width : 0
                            height: 76
                            color: ListView.isCurrentItem || rowMouse.containsMouse ? Theme.accentLight : Theme.paper

                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                height: 1
                                color: Theme.line
                            }

                            Column {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4

                                Text {
                                    objectName: "pickerRowName"
                                    width: parent.width
                                    text: ValueFormat.leftToRight(picker.recordText(row.modelData))
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.bodyFont
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: Theme.ink
                                }
                                Text {
                                    objectName: "pickerRowDetail"
                                    width: parent.width
                                    text: ValueFormat.leftToRight(picker.detailText(row.modelData))
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.monoFont
                                    font.pixelSize: 11
                                    color: Theme.muted
                                }
                                Text {
                                    objectName: "pickerRowPrice"
                                    visible: picker.showSalePrice
                                    width: parent.width
                                    text: picker.pricePending(row.modelData) ? "Satış: Fiyat bekliyor"
                                          : picker.hasSalePrice(row.modelData)
                                          ? "Satış: " + String(row.modelData.sale_price_net) + " TRY / temel birim · KDV hariç"
                                          : "Satış fiyatı yok"
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.monoFont
                                    font.pixelSize: 12
                                    color: Theme.accent
                                }
                            }

                            MouseArea {
                                id: rowMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: picker.choose(row.modelData)
                            }
                        }
                    }

                    Text {
                        objectName: picker.partName("Empty")
                        anchors.centerIn: parent
                        width: results.width - 24
                        // Only a search that answered says that nothing was found.
                        visible: !!picker.lookup && !picker.lookup.busy && picker.lookup.rows.length === 0
                                 && (picker.lookup.read || picker.lookup.message !== "")
                        text: picker.lookup && picker.lookup.message !== "" ? "Arama tamamlanamadı."
                                                                            : "Kayıt bulunamadı. Aramayı değiştirin."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.muted
                    }
                }

                PageNavigation {
                    objectName: picker.partName("Pagination")
                    Layout.fillWidth: true
                    page: picker.lookup ? picker.lookup.page : 1
                    pages: picker.lookup ? picker.lookup.pages : 1
                    total: picker.lookup ? picker.lookup.total : 0
                    sent: picker.lookup ? picker.lookup.sent : 0
                    busy: !picker.lookup || picker.lookup.busy
                    read: !!picker.lookup && picker.lookup.read
                    onPageRequested: (number) => picker.search(searchField.text, number)
                }
            }
        }
    }
}
