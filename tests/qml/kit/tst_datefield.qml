import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// Runs in several time zones: what the field shows and stores must not
// depend on the machine's zone (only "today" does).
Item {
    id: scene
    width: 800
    height: 700

    Component {
        id: fieldComponent
        DateField { x: 20; y: 20 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    FormField {
        id: before
        objectName: "before"
        x: 300
        y: 20
        width: 100
    }

    TestCase {
        name: "DateField"
        when: windowShown

        function make(properties) {
            const field = createTemporaryObject(fieldComponent, scene, properties || {})
            verify(field !== null)
            return field
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function input(field) {
            return findChild(field, field.objectName !== "" ? field.objectName + "Input" : "dateFieldInput")
        }
        function calendar(field) {
            return findChild(field, field.objectName !== "" ? field.objectName + "Calendar" : "dateCalendar")
        }
        function part(field, suffix) {
            return findChild(calendar(field), field.objectName + suffix)
        }
        function type(field, text) {
            const edit = input(field)
            edit.forceActiveFocus()
            edit.selectAll()
            if (text === "") {
                keyClick(Qt.Key_Backspace)
                return
            }
            for (let i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }
        function open(field) {
            field.openCalendar()
            tryCompare(field, "calendarOpen", true)
            const dialog = calendar(field)
            tryCompare(dialog, "opened", true)
            return dialog
        }
        function localToday() {
            const now = new Date()
            return DateFormat.pad(now.getFullYear(), 4) + "-" + DateFormat.pad(now.getMonth() + 1) + "-"
                    + DateFormat.pad(now.getDate())
        }
        // The grid cell that shows `isoDay`.
        function dayCell(field, isoDay) {
            const grid = part(field, "CalendarGrid")
            verify(grid !== null)
            waitForItemPolished(grid.contentItem)
            const cells = grid.contentItem.children
            for (let i = 0; i < cells.length; ++i) {
                if (cells[i].isoDay === isoDay)
                    return cells[i]
            }
            return null
        }

        function test_display_data() {
            return [
                { tag: "date", props: {}, value: "2026-03-05", shown: "05.03.2026" },
                { tag: "date of an instant", props: {}, value: "2026-03-05T22:30:00Z", shown: "06.03.2026" },
                { tag: "date of a local instant", props: {}, value: "2026-07-01T01:30:00+03:00",
                  shown: "01.07.2026" },
                { tag: "date, first year", props: {}, value: "0001-01-01", shown: "01.01.0001" },
                { tag: "date, last day", props: {}, value: "9999-12-31", shown: "31.12.9999" },
                { tag: "date, leap day", props: {}, value: "2024-02-29", shown: "29.02.2024" },
                { tag: "impossible date", props: {}, value: "2026-02-30", shown: "2026-02-30" },
                { tag: "other text", props: {}, value: "05/03/2026", shown: "05/03/2026" },
                { tag: "empty", props: {}, value: "", shown: "" },
                { tag: "month", props: { monthOnly: true }, value: "2026-10-01", shown: "01.10.2026" },
                { tag: "date-time from UTC", props: { withTime: true }, value: "2026-03-05T07:30:00Z",
                  shown: "05.03.2026 10:30" },
                { tag: "date-time across midnight", props: { withTime: true }, value: "2026-03-05T22:30:00Z",
                  shown: "06.03.2026 01:30" },
                { tag: "date-time in summer", props: { withTime: true }, value: "2026-07-01T09:00:00+03:00",
                  shown: "01.07.2026 09:00" },
                { tag: "date-time of a plain date", props: { withTime: true }, value: "2026-03-05",
                  shown: "2026-03-05" },
                { tag: "date-time unreadable", props: { withTime: true }, value: "abc", shown: "abc" },
                { tag: "date-time empty", props: { withTime: true }, value: "", shown: "" },
            ]
        }
        function test_display(data) {
            const props = Object.assign({ text: data.value }, data.props)
            const created = make(props)
            compare(created.displayText, data.shown, "on creation")

            const field = make(data.props)
            const edited = spy(field, "textEdited")
            field.text = data.value
            compare(field.displayText, data.shown, "when set")
            compare(field.text, data.value)
            compare(edited.count, 0)
        }

        function test_withTimeChangeRewritesDisplay() {
            const field = make({ text: "2026-03-05T07:30:00Z" })
            compare(field.displayText, "05.03.2026")
            field.withTime = true
            compare(field.displayText, "05.03.2026 10:30")
            field.withTime = false
            compare(field.displayText, "05.03.2026")
        }

        function test_typing_data() {
            const shape = "Tarihi GG.AA.YYYY biçiminde girin veya takvimden seçin."
            return [
                { tag: "date", props: {}, typed: "05.03.2026", text: "2026-03-05", error: "" },
                { tag: "one-digit parts", props: {}, typed: "5.3.2026", text: "5.3.2026", error: shape },
                { tag: "impossible day", props: {}, typed: "31.02.2026", text: "31.02.2026", error: shape },
                { tag: "incomplete", props: {}, typed: "05.03.20", text: "05.03.20", error: shape },
                { tag: "ISO typed", props: {}, typed: "2026-03-05", text: "2026-03-05", error: "" },
                { tag: "emptied", props: { text: "2026-03-05" }, typed: "", text: "", error: "" },
                { tag: "month, first day", props: { monthOnly: true }, typed: "01.10.2026", text: "2026-10-01",
                  error: "" },
                { tag: "month, other day", props: { monthOnly: true }, typed: "15.10.2026", text: "2026-10-15",
                  error: "Maaş ayı için ayın ilk gününü seçin; örn. 01.10.2026." },
                { tag: "date-time without time", props: { withTime: true }, typed: "05.03.2026",
                  text: "05.03.2026", error: "Tarih ve saati GG.AA.YYYY SS:DD biçiminde girin." },
                { tag: "date-time", props: { withTime: true }, typed: "05.03.2026 10:30",
                  text: "2026-03-05T10:30:00+03:00", error: "" },
                { tag: "date-time, hour 24", props: { withTime: true }, typed: "05.03.2026 24:00",
                  text: "05.03.2026 24:00", error: "Tarih ve saati GG.AA.YYYY SS:DD biçiminde girin." },
            ]
        }
        function test_typing(data) {
            const field = make(data.props)
            const edited = spy(field, "textEdited")
            type(field, data.typed)
            compare(field.text, data.text)
            compare(field.displayText, data.typed, "the display stays as typed")
            compare(field.errorText, data.error)
            compare(input(field).errorText, data.error)
            compare(field.Accessible.description, data.error)
            compare(field.syncing, false)
            verify(edited.count >= 1)
            keyClick(Qt.Key_Tab)
            compare(field.displayText, data.typed, "not reformatted when editing finishes")
        }

        function test_typingLimit_data() {
            return [
                { tag: "date", props: {}, limit: 10 },
                { tag: "date-time", props: { withTime: true }, limit: 16 },
                { tag: "page's own", props: { maximumLength: 4 }, limit: 4 },
            ]
        }
        function test_typingLimit(data) {
            const field = make(data.props)
            compare(field.maximumLength, data.limit)
            type(field, "01.02.2026 10:301234")
            compare(field.displayText.length, data.limit)
        }

        function test_placeholder() {
            const field = make()
            compare(field.placeholderText, "GG.AA.YYYY")
            field.withTime = true
            compare(field.placeholderText, "GG.AA.YYYY SS:DD")
            compare(field.Accessible.name, "GG.AA.YYYY SS:DD")
            const own = make({ placeholderText: "Başlangıç · GG.AA.YYYY" })
            compare(input(own).placeholderText, "Başlangıç · GG.AA.YYYY")
            compare(own.Accessible.role, Accessible.EditableText)
        }

        function test_pageErrorTextWins() {
            const field = make({ errorText: "Bu alanı doldurun." })
            compare(input(field).errorText, "Bu alanı doldurun.")
            type(field, "31.02.2026")
            compare(field.errorText, "Bu alanı doldurun.")
        }

        function test_objectNames_data() {
            return [
                { tag: "named", name: "dueDate", input: "dueDateInput", button: "dueDateCalendarButton",
                  calendar: "dueDateCalendar", month: "dueDateCalendarMonth", year: "dueDateCalendarYear",
                  grid: "dueDateCalendarGrid" },
                { tag: "unnamed", name: "", input: "dateFieldInput", button: "dateCalendarButton",
                  calendar: "dateCalendar", month: "CalendarMonth", year: "CalendarYear", grid: "CalendarGrid" },
            ]
        }
        function test_objectNames(data) {
            const field = make({ objectName: data.name })
            verify(findChild(field, data.input) !== null)
            verify(findChild(field, data.button) !== null)
            const dialog = findChild(field, data.calendar)
            verify(dialog !== null)
            compare(findChild(dialog, data.grid), null, "no calendar controls before the first opening")
            open(field)
            verify(findChild(dialog, data.month) !== null)
            verify(findChild(dialog, data.year) !== null)
            verify(findChild(dialog, data.grid) !== null)
            dialog.close()
            tryCompare(field, "calendarOpen", false)
            tryCompare(dialog, "visible", false)
            tryVerify(() => findChild(dialog, data.grid) === null, 2000, "calendar controls dropped when hidden")
        }

        function test_calendarButton() {
            const field = make({ objectName: "issueDate" })
            const button = findChild(field, "issueDateCalendarButton")
            compare(button.width, 44)
            compare(button.height, 44)
            compare(button.x + button.width, field.width)
            compare(button.Accessible.name, "Takvimden tarih seç")
            compare(button.ToolTip.text, "Takvim · Alt+↓ / F4")
            Clicks.at(this, button)
            tryCompare(field, "calendarOpen", true)
            calendar(field).close()
        }

        function test_size() {
            const field = make()
            compare(field.implicitWidth, 220)
            compare(field.implicitHeight, 46)
            compare(input(field).width, field.width)
            compare(input(field).rightPadding, 8)
            compare(input(field).inputMethodHints & Qt.ImhPreferNumbers, Qt.ImhPreferNumbers)
        }

        function test_keysOpenCalendar_data() {
            return [
                { tag: "F4", key: Qt.Key_F4, modifiers: Qt.NoModifier, opens: true },
                { tag: "Alt+Down", key: Qt.Key_Down, modifiers: Qt.AltModifier, opens: true },
                { tag: "Down", key: Qt.Key_Down, modifiers: Qt.NoModifier, opens: false },
            ]
        }
        function test_keysOpenCalendar(data) {
            const field = make()
            input(field).forceActiveFocus()
            keyClick(data.key, data.modifiers)
            if (data.opens) {
                tryCompare(field, "calendarOpen", true)
                keyClick(Qt.Key_Escape)
                tryCompare(field, "calendarOpen", false)
            } else {
                wait(50)
                compare(field.calendarOpen, false)
            }
        }

        function test_tabPutsCursorIntoInput() {
            const field = make({ text: "2026-03-05" })
            before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(input(field).activeFocus, true)
            compare(input(field).cursorVisible, true)
            field.focus = false
            before.forceActiveFocus()
            field.forceActiveFocus()
            compare(input(field).activeFocus, true, "active focus on the field goes to its input")
        }

        function test_calendarOpensOnValueOrToday_data() {
            return [
                { tag: "valid value", props: { text: "2024-02-29" }, month: 1, year: 2024, marked: "2024-02-29" },
                { tag: "first year", props: { text: "0001-01-15" }, month: 0, year: 1, marked: "0001-01-15" },
                { tag: "no value", props: {}, month: -1, year: -1, marked: "" },
                { tag: "unreadable value", props: { text: "31.02.2026" }, month: -1, year: -1, marked: "" },
                { tag: "typed date-time", props: { withTime: true, text: "2025-11-20T09:15:00+03:00" },
                  month: 10, year: 2025, marked: "2025-11-20" },
                { tag: "date-time day in Turkey time", props: { withTime: true, text: "2025-11-20T22:15:00Z" },
                  month: 10, year: 2025, marked: "2025-11-21" },
            ]
        }
        function test_calendarOpensOnValueOrToday(data) {
            const field = make(data.props)
            field.viewMonth = 5
            field.viewYear = 1999
            const dialog = open(field)
            const today = new Date()
            compare(field.viewMonth, data.month >= 0 ? data.month : today.getMonth())
            compare(field.viewYear, data.year >= 0 ? data.year : today.getFullYear())
            compare(dialog.title, "Tarih seçin")
            compare(field.selectedDay.substring(0, 10), data.marked === "" ? field.selectedDay : data.marked)
            if (data.marked !== "") {
                const cell = dayCell(field, data.marked)
                verify(cell !== null)
                verify(Qt.colorEqual(cell.color, Theme.selection), "the value's day is marked")
                compare(cell.radius, 6)
            }
            const todayCell = dayCell(field, localToday())
            if (data.month < 0) {
                verify(todayCell !== null)
                compare(todayCell.border.width, 1)
                verify(Qt.colorEqual(todayCell.border.color, Theme.accent))
            }
            dialog.close()
        }

        function test_calendarView() {
            const field = make({ objectName: "due", text: "2026-03-05" })
            const dialog = open(field)
            const month = part(field, "CalendarMonth")
            const year = part(field, "CalendarYear")
            compare(month.count, 12)
            compare(month.currentText, "Mart")
            compare(month.textAt(0), "Ocak")
            compare(month.textAt(11), "Aralık")
            compare(month.Accessible.name, "Ay")
            compare(year.Accessible.name, "Yıl")
            compare(year.width, 136)
            compare(year.displayText, "2026")
            compare(part(field, "CalendarPrevious").width, 36)
            compare(part(field, "CalendarPrevious").Accessible.name, "Önceki ay")
            compare(part(field, "CalendarNext").Accessible.name, "Sonraki ay")
            compare(part(field, "CalendarPickMonth").visible, false)
            compare(part(field, "CalendarWeekdays").visible, true)
            compare(part(field, "CalendarGrid").visible, true)
            compare(part(field, "CalendarGrid").height, 240)
            verify(dialog.width <= 390)

            // The month select and the year box both drive the view.
            month.forceActiveFocus()
            for (let i = 0; i < 7; ++i)
                keyClick(Qt.Key_Down)
            compare(month.currentText, "Ekim")
            compare(field.viewMonth, 9)
            Clicks.at(this, part(field, "CalendarPrevious"))
            compare(field.viewMonth, 8)
            compare(month.currentText, "Eylül", "the select follows the view after the user chose")

            const yearInput = year.contentItem
            yearInput.forceActiveFocus()
            yearInput.selectAll()
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_9)
            keyClick(Qt.Key_8)
            keyClick(Qt.Key_7)
            keyClick(Qt.Key_Return)
            compare(field.viewYear, 1987)
            field.viewYear = 2030
            compare(year.value, 2030, "the year box follows the view after the user typed")

            // Wrapping around the year.
            field.viewMonth = 0
            Clicks.at(this, part(field, "CalendarPrevious"))
            compare(field.viewMonth, 11)
            compare(field.viewYear, 2029)
            Clicks.at(this, part(field, "CalendarNext"))
            compare(field.viewMonth, 0)
            compare(field.viewYear, 2030)
            compare(field.text, "2026-03-05", "moving the view changes nothing")
            dialog.close()
        }

        function test_calendarLimits_data() {
            return [
                { tag: "January of year 1", month: 0, year: 1, previous: false, next: true },
                { tag: "February of year 1", month: 1, year: 1, previous: true, next: true },
                { tag: "December of 9999", month: 11, year: 9999, previous: true, next: false },
                { tag: "November of 9999", month: 10, year: 9999, previous: true, next: true },
            ]
        }
        function test_calendarLimits(data) {
            const field = make({ objectName: "limit" })
            const dialog = open(field)
            field.viewMonth = data.month
            field.viewYear = data.year
            compare(part(field, "CalendarPrevious").enabled, data.previous)
            compare(part(field, "CalendarNext").enabled, data.next)
            dialog.close()
        }

        function test_dayChoice_data() {
            return [
                { tag: "date", props: {}, typed: "", day: "2026-03-07", text: "2026-03-07", shown: "07.03.2026" },
                { tag: "neighbouring month", props: {}, typed: "", day: "2026-02-23", text: "2026-02-23",
                  shown: "23.02.2026" },
                { tag: "date-time keeps the typed time", props: { withTime: true }, typed: "05.03.2026 10:30",
                  day: "2026-03-07", text: "2026-03-07T10:30:00+03:00", shown: "07.03.2026 10:30" },
                { tag: "date-time without a time", props: { withTime: true }, typed: "", day: "2026-03-07",
                  text: "2026-03-07T00:00:00+03:00", shown: "07.03.2026 00:00" },
                { tag: "date-time with a typed day only", props: { withTime: true }, typed: "05.03.2026",
                  day: "2026-03-07", text: "2026-03-07T00:00:00+03:00", shown: "07.03.2026 00:00" },
                { tag: "first year", props: {}, typed: "", day: "0001-01-01", text: "0001-01-01",
                  shown: "01.01.0001" },
            ]
        }
        function test_dayChoice(data) {
            const field = make(Object.assign({ objectName: "visit" }, data.props))
            if (data.typed !== "")
                type(field, data.typed)
            const edited = spy(field, "textEdited")
            open(field)
            field.viewYear = Number(data.day.substring(0, 4))
            field.viewMonth = Number(data.day.substring(5, 7)) - 1
            // A neighbouring month's day is shown in the grid of the month after it.
            if (data.tag === "neighbouring month")
                field.viewMonth = 2
            const cell = dayCell(field, data.day)
            verify(cell !== null, "a cell for " + data.day)
            Clicks.at(this, cell)
            compare(field.text, data.text)
            compare(field.displayText, data.shown)
            compare(edited.count, 1)
            tryCompare(field, "calendarOpen", false)
            compare(input(field).activeFocus, true)
        }

        function test_monthMode() {
            const field = make({ objectName: "payroll", monthOnly: true })
            const edited = spy(field, "textEdited")
            const dialog = open(field)
            compare(dialog.title, "Maaş ayını seçin")
            compare(part(field, "CalendarWeekdays").visible, false)
            compare(part(field, "CalendarGrid").visible, false)
            const pick = part(field, "CalendarPickMonth")
            compare(pick.visible, true)
            compare(pick.text, "Bu ayı seç")
            compare(pick.primary, true)
            field.viewMonth = 9
            field.viewYear = 2026
            Clicks.at(this, pick)
            compare(field.text, "2026-10-01")
            compare(field.displayText, "01.10.2026")
            compare(edited.count, 1)
            tryCompare(field, "calendarOpen", false)

            open(field)
            compare(field.viewMonth, 9, "opens on the value's month")
            Clicks.at(this, part(field, "CalendarToday"))
            compare(field.text, localToday().substring(0, 8) + "01")
            compare(edited.count, 2)
        }

        function test_todayButton_data() {
            return [
                { tag: "date", props: {}, typed: "", suffix: "" },
                { tag: "date-time keeps the time", props: { withTime: true }, typed: "05.03.2026 08:45",
                  suffix: "T08:45:00+03:00" },
                { tag: "date-time at midnight", props: { withTime: true }, typed: "", suffix: "T00:00:00+03:00" },
            ]
        }
        function test_todayButton(data) {
            const field = make(Object.assign({ objectName: "today" }, data.props))
            if (data.typed !== "")
                type(field, data.typed)
            const edited = spy(field, "textEdited")
            open(field)
            Clicks.at(this, part(field, "CalendarToday"))
            compare(field.text, localToday() + data.suffix)
            compare(edited.count, 1)
            tryCompare(field, "calendarOpen", false)
        }

        function test_clearButtonAndClear() {
            const field = make({ objectName: "end", text: "2026-02-30" })
            verify(field.errorText !== "")
            const edited = spy(field, "textEdited")
            open(field)
            Clicks.at(this, part(field, "CalendarClear"))
            compare(field.text, "")
            compare(field.displayText, "")
            compare(field.errorText, "")
            compare(edited.count, 1)
            tryCompare(field, "calendarOpen", false)

            field.text = "2026-03-05"
            compare(field.displayText, "05.03.2026")
            field.clear()
            compare(field.text, "")
            compare(field.displayText, "")
            compare(edited.count, 1, "clear() emits nothing")
        }

        function test_cancelAndEscapeChangeNothing_data() {
            return [
                { tag: "Vazgeç", useButton: true },
                { tag: "Escape", useButton: false },
            ]
        }
        function test_cancelAndEscapeChangeNothing(data) {
            const field = make({ objectName: "start", text: "2026-03-05" })
            const edited = spy(field, "textEdited")
            const dialog = open(field)
            field.viewMonth = 7
            if (data.useButton)
                Clicks.at(this, part(field, "CalendarCancel"))
            else
                keyClick(Qt.Key_Escape)
            tryCompare(field, "calendarOpen", false)
            compare(field.text, "2026-03-05")
            compare(edited.count, 0)
        }

        function test_outsideClickKeepsCalendarOpen() {
            const field = make()
            const dialog = open(field)
            compare(dialog.modal, true)
            mouseClick(scene, 5, scene.height - 5)
            wait(50)
            compare(field.calendarOpen, true)
            dialog.close()
        }

        function test_hidingOrDisablingClosesCalendar_data() {
            return [
                { tag: "field hidden", prop: "visible", target: "field" },
                { tag: "field disabled", prop: "enabled", target: "field" },
                { tag: "parent hidden", prop: "visible", target: "parent" },
                { tag: "parent disabled", prop: "enabled", target: "parent" },
            ]
        }
        function test_hidingOrDisablingClosesCalendar(data) {
            const holder = createTemporaryQmlObject("import QtQuick; Item { width: 300; height: 60 }", scene)
            const field = fieldComponent.createObject(holder, { text: "2026-03-05" })
            const edited = spy(field, "textEdited")
            open(field)
            const target = data.target === "field" ? field : holder
            target[data.prop] = false
            tryCompare(field, "calendarOpen", false)
            compare(field.text, "2026-03-05")
            compare(edited.count, 0)
            field.openCalendar()
            wait(20)
            compare(field.calendarOpen, false, "a hidden or disabled field opens no calendar")
        }

        function test_dayGridIsTurkish() {
            const field = make({ objectName: "tr", text: "2026-03-05" })
            open(field)
            const grid = part(field, "CalendarGrid")
            // March 2026 begins on a Sunday, so a week starting on Monday
            // shows 23 February first.
            compare(grid.contentItem.children[0].isoDay, "2026-02-23")
            compare(grid.locale.name, "tr_TR")
            compare(part(field, "CalendarWeekdays").locale.firstDayOfWeek, Locale.Monday)
            calendar(field).close()
        }
    }
}
