import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic

// The calendar of a DateField: month, year and day grid in Turkish, or in
// month mode the month alone. Its controls exist only while it is shown.
DialogFrame {
    id: dialog

    // The DateField this calendar fills.
    property Item field: null

    readonly property string namePrefix: field ? field.objectName : ""
    readonly property bool monthOnly: field ? field.monthOnly : false
    readonly property bool withTime: field ? field.withTime : false

    preferredWidth: 390
    title: monthOnly ? "Maaş ayını seçin" : "Tarih seçin"
    rejectObjectName: namePrefix + "CalendarCancel"
    footerButtons: [
        ActionButton {
            objectName: dialog.namePrefix + "CalendarToday"
            text: "Bugün"
            onClicked: dialog.field.chooseDate(new Date())
        },
        ActionButton {
            objectName: dialog.namePrefix + "CalendarClear"
            text: "Temizle"
            onClicked: {
                dialog.field.text = ""
                dialog.field.textEdited()
                dialog.close()
            }
        }
    ]

    readonly property var monthNames: ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz",
                                       "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"]

    // Local noon of a day, so that no time zone moves it to another day.
    // setFullYear keeps the years 1-99 as they are.
    function localNoon(year, month, day) {
        const date = new Date(2000, 0, 1, 12, 0, 0)
        date.setFullYear(year, month, day)
        return date
    }

    Loader {
        id: body
        anchors.fill: parent
        active: dialog.visible
        sourceComponent: calendarBody
    }

    Component {
        id: calendarBody

        ColumnLayout {
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                ActionButton {
                    objectName: dialog.namePrefix + "CalendarPrevious"
                    text: "‹"
                    // The arrow at the size of a page's heading, not a caption.
                    font.pixelSize: 22
                    horizontalPadding: 0
                    Layout.preferredWidth: 36
                    Layout.maximumWidth: 36
                    Accessible.name: "Önceki ay"
                    enabled: !(dialog.field.viewMonth === 0 && dialog.field.viewYear <= 1)
                    onClicked: {
                        if (dialog.field.viewMonth === 0) {
                            dialog.field.viewMonth = 11
                            dialog.field.viewYear -= 1
                        } else {
                            dialog.field.viewMonth -= 1
                        }
                    }
                }
                FormSelect {
                    objectName: dialog.namePrefix + "CalendarMonth"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    model: dialog.monthNames
                    currentIndex: dialog.field.viewMonth
                    Accessible.name: "Ay"
                    onActivated: (index) => dialog.field.viewMonth = index
                }
                SpinBox {
                    id: yearBox
                    objectName: dialog.namePrefix + "CalendarYear"
                    Layout.preferredWidth: 136
                    Layout.maximumWidth: 136
                    from: 1
                    to: 9999
                    editable: true
                    value: dialog.field.viewYear
                    font.family: Theme.bodyFont
                    font.pixelSize: 14
                    Accessible.name: "Yıl"
                    // Digits only: a group separator ("2.026" in Turkish)
                    // would be read by the locale and then misread as a year.
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                    textFromValue: (value) => String(value)
                    valueFromText: (text) => text === "" ? dialog.field.viewYear : parseInt(text, 10)
                    onValueModified: dialog.field.viewYear = value

                    contentItem: TextInput {
                        text: yearBox.displayText
                        font: yearBox.font
                        color: Theme.ink
                        selectionColor: Theme.selection
                        selectedTextColor: Theme.ink
                        horizontalAlignment: Qt.AlignHCenter
                        verticalAlignment: Qt.AlignVCenter
                        readOnly: !yearBox.editable
                        validator: yearBox.validator
                        inputMethodHints: Qt.ImhDigitsOnly
                        selectByMouse: true
                    }
                    up.indicator: Rectangle {
                        x: yearBox.mirrored ? 0 : parent.width - width
                        height: parent.height
                        implicitWidth: 36
                        radius: 8
                        color: yearBox.up.pressed ? Theme.selection : yearBox.up.hovered ? Theme.raised : "transparent"
                        Text {
                            anchors.centerIn: parent
                            text: "+"
                            font.family: Theme.bodyFont
                            font.pixelSize: 16
                            color: enabled ? Theme.ink : Theme.disabledText
                        }
                    }
                    down.indicator: Rectangle {
                        x: yearBox.mirrored ? parent.width - width : 0
                        height: parent.height
                        implicitWidth: 36
                        radius: 8
                        color: yearBox.down.pressed ? Theme.selection : yearBox.down.hovered ? Theme.raised : "transparent"
                        Text {
                            anchors.centerIn: parent
                            text: "\u2212"
                            font.family: Theme.bodyFont
                            font.pixelSize: 16
                            color: enabled ? Theme.ink : Theme.disabledText
                        }
                    }
                    background: Rectangle {
                        implicitWidth: 136
                        implicitHeight: 46
                        radius: 8
                        color: Theme.paper
                        border.width: yearBox.activeFocus ? 2 : 1
                        border.color: yearBox.activeFocus ? Theme.focus : Theme.strongLine
                    }
                }
                ActionButton {
                    objectName: dialog.namePrefix + "CalendarNext"
                    text: "›"
                    font.pixelSize: 22
                    horizontalPadding: 0
                    Layout.preferredWidth: 36
                    Layout.maximumWidth: 36
                    Accessible.name: "Sonraki ay"
                    enabled: !(dialog.field.viewMonth === 11 && dialog.field.viewYear >= 9999)
                    onClicked: {
                        if (dialog.field.viewMonth === 11) {
                            dialog.field.viewMonth = 0
                            dialog.field.viewYear += 1
                        } else {
                            dialog.field.viewMonth += 1
                        }
                    }
                }
            }

            DayOfWeekRow {
                objectName: dialog.namePrefix + "CalendarWeekdays"
                Layout.fillWidth: true
                visible: !dialog.monthOnly
                locale: Qt.locale("tr_TR")
                font.family: Theme.bodyFont
                font.pixelSize: 12
                delegate: Text {
                    required property string shortName
                    text: shortName
                    textFormat: Text.PlainText
                    font.family: Theme.bodyFont
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            MonthGrid {
                id: grid
                objectName: dialog.namePrefix + "CalendarGrid"
                Layout.fillWidth: true
                Layout.preferredHeight: 240
                visible: !dialog.monthOnly
                month: dialog.field.viewMonth
                year: dialog.field.viewYear
                locale: Qt.locale("tr_TR")
                font.family: Theme.bodyFont
                spacing: 2

                delegate: Rectangle {
                    id: cell
                    required property var model
                    // The cell's day as "yyyy-MM-dd"; the month role counts from 0.
                    readonly property string isoDay: DateFormat.pad(model.year, 4) + "-"
                        + DateFormat.pad(model.month + 1) + "-" + DateFormat.pad(model.day)
                    readonly property bool chosen: isoDay === dialog.field.selectedDay

                    radius: 6
                    color: chosen ? Theme.selection : dayArea.containsMouse ? Theme.raised : "transparent"
                    border.width: model.today ? 1 : 0
                    border.color: Theme.accent
                    Accessible.role: Accessible.Button
                    Accessible.name: DateFormat.day(isoDay)

                    Text {
                        anchors.centerIn: parent
                        text: cell.model.day
                        textFormat: Text.PlainText
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        font.bold: cell.model.today
                        color: cell.model.month === grid.month ? Theme.ink : Theme.muted
                    }
                    MouseArea {
                        id: dayArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: dialog.field.chooseDate(
                                       dialog.localNoon(cell.model.year, cell.model.month, cell.model.day))
                    }
                }
            }

            ActionButton {
                objectName: dialog.namePrefix + "CalendarPickMonth"
                Layout.fillWidth: true
                visible: dialog.monthOnly
                primary: true
                text: "Bu ayı seç"
                onClicked: dialog.field.chooseDate(dialog.localNoon(dialog.field.viewYear,
                                                                    dialog.field.viewMonth, 1))
            }

            Text {
                Layout.fillWidth: true
                text: dialog.withTime
                      ? "Seçimden sonra saati GG.AA.YYYY SS:DD biçiminde yazabilirsiniz. Türkiye saati kullanılır."
                      : dialog.monthOnly ? "Maaş dönemi ayın ilk günü olarak kaydedilir."
                                         : "Tarihi klavyeyle GG.AA.YYYY biçiminde de yazabilirsiniz."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
        }
    }
}
