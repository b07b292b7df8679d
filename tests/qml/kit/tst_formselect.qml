import QtQuick
import QtTest
import Yarnelit

// The test case itself is invisible; controls live in this visible item.
Item {
    id: scene
    width: 600
    height: 300

    TestCase {
        name: "FormSelect"
        when: windowShown

        Component {
            id: selectComponent
            FormSelect {
                x: 10
                y: 10
                width: 200
                textRole: "label"
                valueRole: "code"
                model: [
                    { code: "TRY", label: "Türk lirası" },
                    { code: "USD", label: "<b>ABD doları</b>" }
                ]
            }
        }

        function make(properties) {
            const select = createTemporaryObject(selectComponent, scene, properties || {})
            verify(select !== null)
            return select
        }
        function part(select, name) {
            return findChild(select, name)
        }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function test_size() {
            const select = make()
            compare(select.implicitHeight, 46)
            compare(select.leftPadding, 8)
            compare(select.padding, 8)
            compare(select.font.family, Theme.bodyFont)
            compare(select.font.pixelSize, 13)
        }

        function test_content() {
            const select = make()
            const text = part(select, "formSelectText")
            compare(text.text, "Türk lirası")
            compare(text.textFormat, Text.PlainText)
            compare(text.leftPadding, 0)
            compare(text.rightPadding, 4)
            compare(text.elide, Text.ElideRight)
            compare(text.verticalAlignment, Text.AlignVCenter)
            sameColour(text.color, Theme.ink, "text")
            select.currentIndex = 1
            compare(select.currentValue, "USD")
            compare(text.text, "<b>ABD doları</b>")
            // The text ends before the chevron's box.
            const chevron = part(select, "formSelectChevron")
            verify(select.width - select.rightPadding <= chevron.x)
        }

        // The pop-up list shows its choices as the closed select does: markup
        // and "&" as typed, with no shortcut taken from them.
        function test_popupChoicesArePlain() {
            const select = make({ textRole: "", valueRole: "", model: ["<b>Kalın</b>", "Ak & Ortakları"] })
            const activated = createTemporaryObject(spyComponent, scene, { target: select })
            select.popup.open()
            tryCompare(select.popup, "opened", true)
            let choices = []
            tryVerify(() => {
                choices = findAllChoices(select.popup.contentItem)
                return choices.length === 2
            })
            compare(choices.map(choice => choice.text), ["<b>Kalın</b>", "Ak & Ortakları"])
            for (const choice of choices)
                compare(choice.textFormat, Text.PlainText)
            keyClick(Qt.Key_O, Qt.AltModifier)
            compare(activated.count, 0)
            compare(select.currentIndex, 0)
            select.popup.close()
        }
        function findAllChoices(item) {
            let found = item.objectName === "formSelectChoice" ? [item] : []
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(findAllChoices(item.children[i]))
            return found
        }

        function test_chevron() {
            const select = make()
            const chevron = part(select, "formSelectChevron")
            compare(chevron.width, 10)
            compare(chevron.height, 6)
            compare(chevron.x + chevron.width, select.width - 13)
            compare(chevron.y, (select.height - 6) / 2)
            const bars = chevron.children
            compare(bars.length, 2)
            const expected = [{ x: 0, rotation: 45 }, { x: 4, rotation: -45 }]
            for (let i = 0; i < 2; ++i) {
                compare(bars[i].x, expected[i].x)
                compare(bars[i].y, 2)
                compare(bars[i].width, 7)
                compare(bars[i].height, 2)
                compare(bars[i].rotation, expected[i].rotation)
                sameColour(bars[i].color, Theme.ink, "bar")
            }
        }

        function test_background_data() {
            return [
                { tag: "at rest", focused: false, enabled: true, fill: "paper", border: "strongLine", width: 1,
                  text: "ink" },
                { tag: "keyboard focus", focused: true, enabled: true, fill: "paper", border: "focus", width: 2,
                  text: "ink" },
                { tag: "disabled", focused: false, enabled: false, fill: "disabled", border: "line", width: 1,
                  text: "disabledText" },
            ]
        }
        function test_background(data) {
            const select = make({ enabled: data.enabled })
            if (data.focused) {
                select.forceActiveFocus(Qt.TabFocusReason)
                tryCompare(select, "visualFocus", true)
            }
            const background = part(select, "formSelectBackground")
            compare(background.radius, 8)
            sameColour(background.color, Theme[data.fill], "fill")
            sameColour(background.border.color, Theme[data.border], "border")
            compare(background.border.width, data.width)
            sameColour(part(select, "formSelectText").color, Theme[data.text], "text")
        }

        function test_activated() {
            const select = make()
            const spy = createTemporaryObject(spyComponent, scene, { target: select })
            select.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            compare(spy.count, 1)
            compare(select.currentValue, "USD")
        }

        Component {
            id: spyComponent
            SignalSpy { signalName: "activated" }
        }
    }
}
