import QtQuick
import QtTest
import Yarnelit

// The kit's number boxes in the Turkish locale, whose group separator is
// ".": a page box or a year box takes digits only, so "1.500" cannot be read
// by the locale as 1500 and then misread as 1.5, nor "2.026" as the year 2.
Item {
    id: scene
    width: 900
    height: 700

    Component {
        id: pagerComponent
        PageNavigation { objectName: "list"; x: 10; y: 10; width: 860; page: 1; pages: 2000; total: 40000; read: true }
    }
    Component {
        id: fieldComponent
        DateField { objectName: "due"; x: 20; y: 20; text: "2026-03-05" }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "DigitInputs"
        when: windowShown

        function typeInto(item, text) {
            item.forceActiveFocus()
            item.selectAll()
            for (let i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }

        function initTestCase() {
            compare(Qt.locale().name, "tr_TR", "the test runs in the Turkish locale")
        }

        function test_pageBox_data() {
            return [
                { tag: "group separator", typed: "1.500", shown: "1500", asked: 1500 },
                { tag: "two separators", typed: "1.2.3", shown: "123", asked: 123 },
                { tag: "decimal comma", typed: "12,5", shown: "125", asked: 125 },
                { tag: "sign", typed: "-7", shown: "7", asked: 7 },
                { tag: "letters", typed: "1a9", shown: "19", asked: 19 },
            ]
        }
        function test_pageBox(data) {
            const pager = createTemporaryObject(pagerComponent, scene)
            const requested = createTemporaryObject(spyComponent, scene,
                                                    { target: pager, signalName: "pageRequested" })
            const box = findChild(pager, "listTarget")
            typeInto(box, data.typed)
            compare(box.text, data.shown)
            compare(findChild(pager, "listGo").enabled, true)
            keyClick(Qt.Key_Return)
            compare(requested.count, 1)
            compare(requested.signalArguments[0][0], data.asked)
        }

        function test_yearBox_data() {
            return [
                { tag: "group separator", typed: "2.026", year: 2026 },
                { tag: "decimal comma", typed: "1,987", year: 1987 },
                { tag: "sign", typed: "-2030", year: 2030 },
            ]
        }
        function test_yearBox(data) {
            const field = createTemporaryObject(fieldComponent, scene)
            field.openCalendar()
            const dialog = findChild(field, "dueCalendar")
            tryCompare(dialog, "opened", true)
            const year = findChild(dialog, "dueCalendarYear")
            typeInto(year.contentItem, data.typed)
            keyClick(Qt.Key_Return)
            compare(field.viewYear, data.year)
            compare(year.displayText, String(data.year))
            dialog.close()
        }
    }
}
