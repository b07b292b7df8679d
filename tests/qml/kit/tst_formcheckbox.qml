import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks

// The test case itself is invisible; controls live in this visible item.
Item {
    id: scene
    width: 600
    height: 300

    TestCase {
        name: "FormCheckBox"
        when: windowShown

        Component {
            id: checkComponent
            FormCheckBox { x: 10; y: 10; text: "Beni hatırla" }
        }

        function make(properties) {
            const box = createTemporaryObject(checkComponent, scene, properties || {})
            verify(box !== null)
            return box
        }
        function part(box, name) {
            return findChild(box, name)
        }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        // A long sentence in a narrow box wraps, and the box grows to hold it.
        function test_longTextWrapsInside() {
            const box = make({ "width": 200, "text": "Kaynak ürün, fiyat uyarıları ve temel birim eşleştirmesini kontrol ettim" })
            const label = part(box, "formCheckBoxLabel")
            Frames.next(box)
            verify(label.lineCount > 1, "wrapped")
            verify(label.contentWidth <= label.width - label.leftPadding + 1, label.contentWidth + " in " + label.width)
            verify(box.height >= label.contentHeight + box.topPadding + box.bottomPadding - 1,
                   label.contentHeight + " in " + box.height)
        }

        function test_layout() {
            const box = make()
            compare(box.implicitHeight, 44)
            compare(box.spacing, 6)
            const indicator = part(box, "formCheckBoxBox")
            compare(indicator.width, 22)
            compare(indicator.height, 22)
            compare(indicator.radius, 4)
            compare(indicator.x, box.leftPadding)
            compare(indicator.y, (box.height - 22) / 2)
            const label = part(box, "formCheckBoxLabel")
            compare(label.leftPadding, 28)
            compare(label.text, "Beni hatırla")
            compare(label.textFormat, Text.PlainText)
            compare(label.font.family, box.font.family)
            compare(label.verticalAlignment, Text.AlignVCenter)
        }

        function test_states_data() {
            return [
                { tag: "unchecked", checked: false, enabled: true, fill: "paper", border: "strongLine",
                  mark: false, markColour: "accentText", text: "ink" },
                { tag: "checked", checked: true, enabled: true, fill: "accent", border: "strongLine",
                  mark: true, markColour: "accentText", text: "ink" },
                // Locked (a held write), a box looks like a locked field,
                // ticked or not.
                { tag: "disabled", checked: false, enabled: false, fill: "disabled", border: "line",
                  mark: false, markColour: "disabledText", text: "muted" },
                { tag: "disabled and checked", checked: true, enabled: false, fill: "disabled", border: "line",
                  mark: true, markColour: "disabledText", text: "muted" },
            ]
        }
        function test_states(data) {
            const box = make({ checked: data.checked, enabled: data.enabled })
            const indicator = part(box, "formCheckBoxBox")
            const mark = part(box, "formCheckBoxMark")
            sameColour(indicator.color, Theme[data.fill], "fill")
            sameColour(indicator.border.color, Theme[data.border], "border")
            compare(indicator.border.width, 1)
            compare(mark.visible, data.mark)
            compare(mark.text, "\u2713")
            sameColour(mark.color, Theme[data.markColour], "mark")
            compare(mark.font.pixelSize, 16)
            sameColour(part(box, "formCheckBoxLabel").color, Theme[data.text], "label")
        }

        function test_clickToggles() {
            const box = make()
            Clicks.at(this, box)
            compare(box.checked, true)
            compare(part(box, "formCheckBoxMark").visible, true)
            Clicks.at(this, box)
            compare(box.checked, false)
        }

        function test_keyboardFocus() {
            const box = make()
            box.forceActiveFocus(Qt.TabFocusReason)
            tryCompare(box, "visualFocus", true)
            const indicator = part(box, "formCheckBoxBox")
            sameColour(indicator.border.color, Theme.focus, "border")
            compare(indicator.border.width, 2)
            keyClick(Qt.Key_Space)
            compare(box.checked, true)
        }
    }
}
