import QtQuick
import QtQuick.Controls.Basic

// The editor for calendar dates, payroll months and date-times. `text` is
// always the value exchanged with the server ("yyyy-MM-dd", or with
// `withTime` "yyyy-MM-ddTHH:mm:00+03:00"); the user sees and types the
// Turkish "GG.AA.YYYY" form, which stays exactly as typed. A calendar dialog
// (F4, Alt+Down or the button) picks the day instead.
FocusScope {
    id: root

    property string text: ""
    property alias displayText: input.text
    property alias placeholderText: input.placeholderText
    // Whether the placeholder moves up as a small label once a date is in;
    // off where the placeholder is an example date under a caption of its own.
    property alias floatingLabel: input.floatingLabel
    property string errorText: text === "" ? ""
        : FormValidation.errorFor({ format: withTime ? "datetime" : monthOnly ? "month" : "date" }, text)
    property bool monthOnly: false
    property bool withTime: false
    property int maximumLength: withTime ? 16 : 10
    property bool syncing: false
    property int viewMonth: 0
    property int viewYear: 2026
    // The day the calendar marks; with a time, the typed day in Turkey time.
    readonly property string selectedDay: withTime ? DateFormat.iso(input.text, true).substring(0, 10)
                                                   : text.substring(0, 10)
    readonly property bool calendarOpen: calendar.visible

    signal textEdited()
    signal editingFinished()

    implicitWidth: 220
    implicitHeight: input.implicitHeight

    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText
    Accessible.description: errorText

    function syncDisplay() {
        if (syncing)
            return
        input.text = withTime && text !== "" ? DateFormat.dateTime(text, "") : DateFormat.day(text, "")
    }

    function clear() {
        text = ""
    }

    function openCalendar() {
        if (!enabled || !visible)
            return
        const day = DateFormat.parts(selectedDay)
        if (day !== null) {
            viewMonth = day[1] - 1
            viewYear = day[0]
        } else {
            const today = new Date()
            viewMonth = today.getMonth()
            viewYear = today.getFullYear()
        }
        calendar.open()
    }

    // Takes the local calendar day of `day` (a Date) as the field's value.
    function chooseDate(day) {
        if (!(day instanceof Date) || isNaN(day.getTime()))
            return
        let value = DateFormat.pad(day.getFullYear(), 4) + "-" + DateFormat.pad(day.getMonth() + 1)
                  + "-" + DateFormat.pad(day.getDate())
        if (DateFormat.parts(value) === null)
            return
        if (monthOnly)
            value = value.substring(0, 8) + "01"
        if (withTime) {
            const time = / (\d{2}:\d{2})$/.exec(input.text)
            value += "T" + (time ? time[1] : "00:00") + ":00+03:00"
        }
        text = value
        textEdited()
        calendar.close()
        input.forceActiveFocus()
    }

    onTextChanged: syncDisplay()
    onWithTimeChanged: syncDisplay()
    Component.onCompleted: syncDisplay()
    onVisibleChanged: if (!visible) calendar.close()
    onEnabledChanged: if (!enabled) calendar.close()

    FormField {
        id: input
        objectName: root.objectName !== "" ? root.objectName + "Input" : "dateFieldInput"
        anchors.fill: parent
        focus: true
        rightPadding: 8
        placeholderText: root.withTime ? "GG.AA.YYYY SS:DD" : "GG.AA.YYYY"
        maximumLength: root.maximumLength
        inputMethodHints: Qt.ImhPreferNumbers
        errorText: root.errorText

        onTextEdited: {
            root.syncing = true
            root.text = DateFormat.iso(text, root.withTime)
            root.syncing = false
            root.textEdited()
        }
        onEditingFinished: root.editingFinished()
        // The input cuts any text to its limit, so a display written while
        // the limit was still the old mode's is written again.
        onMaximumLengthChanged: root.syncDisplay()

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_F4
                    || (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier))) {
                event.accepted = true
                root.openCalendar()
            }
        }
    }

    ToolButton {
        id: calendarButton
        objectName: root.objectName !== "" ? root.objectName + "CalendarButton" : "dateCalendarButton"
        anchors.right: parent.right
        anchors.verticalCenter: input.verticalCenter
        width: 44
        height: 44
        padding: 0
        // The field is one tab stop; the keyboard opens the calendar with F4.
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        enabled: root.enabled
        Accessible.name: "Takvimden tarih seç"
        ToolTip.visible: hovered
        ToolTip.text: "Takvim · Alt+↓ / F4"
        ToolTip.delay: 500

        contentItem: Item {
            AssetIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "calendar"
                variant: calendarButton.enabled ? "light" : "disabled"
            }
        }
        background: Rectangle {
            radius: 8
            color: calendarButton.down ? Theme.selection : calendarButton.hovered ? Theme.raised : "transparent"
        }

        onClicked: root.openCalendar()
    }

    DateCalendarDialog {
        id: calendar
        objectName: root.objectName !== "" ? root.objectName + "Calendar" : "dateCalendar"
        field: root
    }
}
