import QtQuick
import QtTest
import Yarnelit

// The test case itself is invisible; controls live in this visible item.
Item {
    id: scene
    width: 600
    height: 300

    TestCase {
        name: "FormField"
        when: windowShown

        Component {
            id: fieldComponent
            FormField { x: 10; y: 10; width: 240; placeholderText: "Ürün kodu" }
        }

        function make(properties) {
            const field = createTemporaryObject(fieldComponent, scene, properties || {})
            verify(field !== null)
            return field
        }
        function part(field, name) {
            return findChild(field, name)
        }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        // A long text put in by the page shows its start; taking the focus
        // puts the cursor at its end, where typing goes on; leaving the
        // field shows the start again.
        function test_longTextShowsItsStart() {
            const field = make()
            const name = "Anadolu Yapı Market Ticaret ve Sanayi Anonim Şirketi İstanbul Anadolu Yakası Şubesi"
            field.text = name
            compare(field.cursorPosition, 0)
            verify(field.positionToRectangle(0).x >= 0, "the first letter is in view")
            field.forceActiveFocus()
            compare(field.cursorPosition, field.length)
            keyClick(Qt.Key_X)
            compare(field.text, name + "x")
            compare(field.cursorPosition, field.length)
            verify(field.positionToRectangle(0).x < 0, "typing at the end shows the end")
            field.focus = false
            compare(field.cursorPosition, 0)
            verify(field.positionToRectangle(0).x >= 0, "left, the field shows its start")
        }

        function test_size() {
            const field = make()
            compare(field.implicitHeight, 46)
            compare(field.height, 46)
            compare(field.leftPadding, 8)
            compare(field.rightPadding, 8)
            compare(field.font.family, Theme.bodyFont)
            compare(field.font.pixelSize, 14)
            compare(field.selectByMouse, true)
            sameColour(field.color, Theme.ink, "text")
            sameColour(field.placeholderTextColor, Theme.muted, "placeholder")
            sameColour(field.selectionColor, Theme.selection, "selection")
            sameColour(field.selectedTextColor, Theme.ink, "selected text")
        }

        function test_floatingLabel_data() {
            return [
                { tag: "placeholder", props: {}, labelled: true },
                { tag: "empty placeholder", props: { placeholderText: "" }, labelled: false },
                { tag: "floatingLabel off", props: { floatingLabel: false }, labelled: false },
            ]
        }
        function test_floatingLabel(data) {
            const field = make(data.props)
            const label = part(field, "formFieldLabel")
            compare(field.labelVisible, false)
            compare(field.topPadding, 8)
            compare(field.bottomPadding, 8)
            compare(label.visible, false)

            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            compare(field.labelVisible, data.labelled)
            compare(label.visible, data.labelled)
            compare(field.topPadding, data.labelled ? 18 : 8)
            compare(field.bottomPadding, data.labelled ? 4 : 8)
            if (data.labelled) {
                compare(label.text, "Ürün kodu")
                compare(label.textFormat, Text.PlainText)
                compare(label.font.pixelSize, 9)
                compare(label.x, 8)
                compare(label.y, 3)
                compare(label.width, field.width - 16)
                compare(label.elide, Text.ElideRight)
            }

            keyClick(Qt.Key_Backspace)
            compare(field.text, "")
            compare(field.labelVisible, false)
            compare(label.visible, false)
            compare(field.topPadding, 8)
        }

        function test_labelColourFollowsFocus() {
            const field = make({ text: "A-100" })
            const label = part(field, "formFieldLabel")
            compare(label.visible, true)
            sameColour(label.color, Theme.muted, "label at rest")
            field.forceActiveFocus()
            sameColour(label.color, Theme.accent, "label with focus")
        }

        function test_background_data() {
            return [
                { tag: "at rest", focused: false, error: "", enabled: true,
                  fill: "paper", border: "strongLine", bar: false },
                { tag: "focused", focused: true, error: "", enabled: true,
                  fill: "paper", border: "focus", bar: true },
                { tag: "error", focused: false, error: "Bu alanı doldurun.", enabled: true,
                  fill: "paper", border: "danger", bar: false },
                { tag: "error while focused", focused: true, error: "Bu alanı doldurun.", enabled: true,
                  fill: "paper", border: "danger", bar: true },
                // A field that takes no typing (a held write locks it, or it
                // is read-only) looks like a disabled button.
                { tag: "disabled", focused: false, error: "", enabled: false,
                  fill: "disabled", border: "line", bar: false, text: "disabledText" },
                { tag: "read-only", focused: false, error: "", enabled: true, readOnly: true,
                  fill: "disabled", border: "line", bar: false, text: "disabledText" },
            ]
        }
        function test_background(data) {
            const field = make({ errorText: data.error, enabled: data.enabled, readOnly: data.readOnly === true })
            sameColour(field.color, Theme[data.text || "ink"], "text")
            if (data.focused)
                field.forceActiveFocus()
            const background = part(field, "formFieldBackground")
            const bar = part(field, "formFieldFocusBar")
            compare(background.radius, 8)
            sameColour(background.color, Theme[data.fill], "fill")
            sameColour(background.border.color, Theme[data.border], "border")
            compare(background.border.width, 1)
            compare(bar.visible, data.bar)
            if (data.bar) {
                compare(bar.height, 3)
                compare(bar.width, background.width)
                compare(bar.y, background.height - 3)
                sameColour(bar.color, Theme.focus, "bar")
            }
        }

        function test_accessibility() {
            const field = make({ errorText: "En az 3 karakter girin." })
            compare(field.Accessible.name, "Ürün kodu")
            compare(field.Accessible.description, "En az 3 karakter girin.")
            field.errorText = ""
            compare(field.Accessible.description, "")
        }

        function test_keepsTextFieldInterface() {
            const field = make({ maximumLength: 3 })
            const spy = createTemporaryObject(spyComponent, scene, { target: field, signalName: "textEdited" })
            field.forceActiveFocus()
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_3)
            keyClick(Qt.Key_4)
            compare(field.text, "123")
            compare(spy.count, 3)
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }
    }
}
