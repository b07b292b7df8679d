import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The period, vehicle, work order and kind of the vehicle ledger. A pick
// changes the page's filter at once; nothing is loaded before the dialog is
// applied or left. Leaving puts back the filters it opened with.
DialogFrame {
    id: dialog

    required property VehicleLedgerPage page

    function dateValue(field) {
        return field.text !== "" ? field.text : field.displayText
    }

    // Takes the filters as they stand now; "Vazgeç" comes back to them.
    function takeBaseline() {
        page.filterBaseline = { "vehicle": page.filterVehicle, "work": page.filterWork,
                                "start": page.startDate, "end": page.endDate, "kind": page.kindIndex }
    }

    function restoreBaseline() {
        const baseline = page.filterBaseline || ({})
        const today = page.controller.today
        page.filterVehicle = baseline.vehicle || ({})
        page.filterWork = baseline.work || ({})
        page.startDate = page.present(baseline.start) ? baseline.start : today
        page.endDate = page.present(baseline.end) ? baseline.end : today
        page.kindIndex = baseline.kind === undefined ? 0 : baseline.kind
    }

    objectName: "vehicleLedgerFiltersDialog"
    title: "Araç defterini filtrele"
    preferredWidth: 760
    preferredHeight: 600
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    rejectObjectName: "vehicleLedgerFiltersBack"
    footerButtons: ActionButton {
        objectName: "vehicleLedgerApplyFilters"
        text: "Filtreleri uygula"
        primary: true
        onClicked: dialog.accept()
    }

    onAboutToShow: takeBaseline()
    onAccepted: page.refreshPage()
    onRejected: {
        restoreBaseline()
        page.refreshPage()
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        GridLayout {
            objectName: "vehicleLedgerFilterGrid"
            width: scroll.availableWidth
            columns: dialog.page.narrow ? 1 : 2
            columnSpacing: 8
            rowSpacing: 8
            enabled: !dialog.page.locked

            Text {
                Layout.columnSpan: parent.columns
                Layout.fillWidth: true
                text: "En fazla 366 günlük dönem seçin. Vazgeç, önceki filtreleri korur."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
            DateField {
                objectName: "vehicleLedgerStart"
                Layout.fillWidth: true
                text: dialog.page.startDate
                placeholderText: "Başlangıç · GG.AA.YYYY"
                Accessible.name: "Dönem başlangıcı"
                onTextEdited: dialog.page.startDate = dialog.dateValue(this)
            }
            DateField {
                objectName: "vehicleLedgerEnd"
                Layout.fillWidth: true
                text: dialog.page.endDate
                placeholderText: "Bitiş · GG.AA.YYYY"
                Accessible.name: "Dönem bitişi"
                onTextEdited: dialog.page.endDate = dialog.dateValue(this)
            }
            SearchPicker {
                objectName: "vehicleLedgerVehicleFilter"
                Layout.fillWidth: true
                lookup: dialog.page.lookup
                kind: "fieldVehicles"
                title: "Tüm araçlar / araç ara"
                clearable: true
                initialSelection: dialog.page.filterVehicle
                followInitial: true
                onPicked: record => dialog.page.filterVehicle = record
            }
            SearchPicker {
                objectName: "vehicleLedgerWorkFilter"
                Layout.fillWidth: true
                lookup: dialog.page.lookup
                kind: "fieldWorkOrders"
                title: "Tüm saha dosyaları / iş ara"
                clearable: true
                initialSelection: dialog.page.filterWork
                followInitial: true
                onPicked: record => dialog.page.filterWork = record
            }
            FormSelect {
                objectName: "vehicleLedgerKindFilter"
                Layout.fillWidth: true
                Accessible.name: "Araç kayıt türü"
                model: ["Tüm kayıt türleri"].concat(dialog.page.kindCodes.map(code => dialog.page.labels[code]))
                currentIndex: dialog.page.kindIndex
                onActivated: index => dialog.page.kindIndex = index
            }
        }
    }
}
