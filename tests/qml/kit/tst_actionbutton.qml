import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The test case itself is invisible; controls live in this visible item.
Item {
    id: scene
    width: 600
    height: 300

    TestCase {
        name: "ActionButton"
        when: windowShown

        Component {
            id: buttonComponent
            ActionButton { text: "Kaydet" }
        }

        function make(properties) {
            const button = createTemporaryObject(buttonComponent, scene, properties || {})
            verify(button !== null)
            return button
        }
        function part(button, name) {
            return findChild(button, name)
        }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function test_size() {
            const button = make({ text: "Ok" })
            compare(button.implicitHeight, 44)
            compare(button.implicitWidth, 88)
            compare(button.hoverEnabled, true)
            compare(button.font.family, Theme.bodyFont)
            compare(button.font.pixelSize, 13)
            compare(button.font.weight, Font.DemiBold)

            const wide = make({ text: "Seçili satırların hepsini onayla ve gönder" })
            verify(wide.implicitWidth > 88)
            compare(wide.implicitWidth, wide.implicitContentWidth + 28)
            compare(wide.implicitContentWidth, part(wide, "actionButtonLabel").implicitWidth)
        }

        function test_icon() {
            const plain = make({ text: "Kaydet" })
            const plainIcon = part(plain, "actionButtonIcon")
            compare(plainIcon.visible, false)
            compare(part(plain, "actionButtonLabel").leftPadding, 0)

            const withIcon = make({ text: "Kaydet", iconName: "save" })
            const icon = part(withIcon, "actionButtonIcon")
            const label = part(withIcon, "actionButtonLabel")
            compare(icon.visible, true)
            compare(icon.name, "save")
            compare(icon.width, 18)
            compare(icon.height, 18)
            compare(icon.y, (icon.parent.height - 18) / 2)
            compare(icon.x, 0)
            compare(label.leftPadding, 18 + 8)
            compare(withIcon.implicitContentWidth, 18 + 8 + label.contentWidth)
            compare(withIcon.implicitWidth, Math.max(88, withIcon.implicitContentWidth + 28))
        }

        // Without text the icon sits in the middle of the button, in any width.
        function test_iconWithoutText_data() {
            return [{ tag: "implicit width", width: undefined }, { tag: "44 px", width: 44 },
                    { tag: "odd width", width: 61 }, { tag: "wide", width: 200 }]
        }
        function test_iconWithoutText(data) {
            const props = { text: "", iconName: "refresh" }
            if (data.width !== undefined)
                props.width = data.width
            const button = make(props)
            const icon = part(button, "actionButtonIcon")
            compare(icon.visible, true)
            const centre = icon.mapToItem(button, icon.width / 2, icon.height / 2)
            verify(Math.abs(centre.x - button.width / 2) <= 0.5,
                   "icon centre " + centre.x + " in a button of " + button.width)
            verify(Math.abs(centre.y - button.height / 2) <= 0.5,
                   "icon centre " + centre.y + " in a button of " + button.height)
        }

        function test_longTextElidesOrWraps() {
            const longText = "Bu işlem seçili bütün kayıtları kalıcı olarak arşive taşır"
            const cut = make({ text: longText, width: 120 })
            const cutLabel = part(cut, "actionButtonLabel")
            compare(cutLabel.elide, Text.ElideRight)
            tryCompare(cutLabel, "truncated", true)
            compare(cutLabel.lineCount, 1)

            const wrapped = make({ text: longText, width: 120, wrapText: true })
            const wrappedLabel = part(wrapped, "actionButtonLabel")
            compare(wrappedLabel.wrapMode, Text.WordWrap)
            tryVerify(function() { return wrappedLabel.lineCount > 1 })
            compare(wrappedLabel.truncated, false)
            // The button grows so that no line is cut.
            verify(wrapped.height >= wrappedLabel.contentHeight)
        }

        function test_textIsPlain() {
            const button = make({ text: "<b>Kalın</b>" })
            compare(part(button, "actionButtonLabel").textFormat, Text.PlainText)
        }

        // A label cut short shows whole under the pointer, as plain text too:
        // a product name with markup is drawn with its tags, not in bold. The
        // tip goes with the pointer.
        function test_cutLabelShowsWholeAsPlainText() {
            const name = "<b>Kalın</b> kumaş topu, 150 cm en, ikinci kalite"
            const button = make({ x: 10, y: 60, text: name, width: 120 })
            tryCompare(part(button, "actionButtonLabel"), "truncated", true)
            const tip = part(button, "plainToolTip")
            mouseMove(button, 60, 22)
            tryVerify(() => tip.item !== null && tip.item.visible, 2000, "shown after the delay")
            compare(tip.item.text, name)
            compare(tip.item.contentItem.text, name)
            compare(tip.item.contentItem.textFormat, Text.PlainText)
            mouseMove(scene, 590, 290)
            tryCompare(tip, "item", null)
        }

        // A record name is data: its "&" is shown as itself and never becomes
        // an Alt shortcut that clicks the button from anywhere in the window.
        function test_ampersandIsNoShortcut() {
            const button = make({ text: "R&D Merkez Ltd." })
            const clicked = createTemporaryObject(spyComponent, scene, { target: button })
            compare(part(button, "actionButtonLabel").text, "R&D Merkez Ltd.")
            keyClick(Qt.Key_D, Qt.AltModifier)
            compare(clicked.count, 0)
        }

        // How each kind of button looks at rest, under the pointer, pressed and
        // disabled. Colours are token names of Theme.
        function test_colours_data() {
            return [
                { tag: "plain at rest", props: {}, state: "rest",
                  fill: "panel", text: "ink", border: "line", icon: "light", filled: false },
                { tag: "plain hovered", props: {}, state: "hover",
                  fill: "raised", text: "ink", border: "line", icon: "light", filled: false },
                { tag: "plain pressed", props: {}, state: "pressed",
                  fill: "selection", text: "ink", border: "line", icon: "light", filled: false },
                { tag: "plain disabled", props: { enabled: false }, state: "rest",
                  fill: "disabled", text: "disabledText", border: "line", icon: "disabled", filled: false },
                { tag: "primary at rest", props: { primary: true }, state: "rest",
                  fill: "accent", text: "accentText", border: "transparent", icon: "white", filled: true },
                { tag: "primary hovered", props: { primary: true }, state: "hover",
                  fill: "accentHover", text: "accentText", border: "transparent", icon: "white", filled: true },
                { tag: "primary pressed", props: { primary: true }, state: "pressed",
                  fill: "accentPressed", text: "accentText", border: "transparent", icon: "white", filled: true },
                { tag: "primary disabled", props: { primary: true, enabled: false }, state: "rest",
                  fill: "disabled", text: "disabledText", border: "transparent", icon: "disabled", filled: true },
                { tag: "destructive at rest", props: { destructive: true }, state: "rest",
                  fill: "dangerLight", text: "danger", border: "danger", icon: "light", filled: false },
                { tag: "destructive hovered", props: { destructive: true }, state: "hover",
                  fill: "dangerHover", text: "accentText", border: "danger", icon: "white", filled: true },
                { tag: "destructive pressed", props: { destructive: true }, state: "pressed",
                  fill: "dangerHover", text: "accentText", border: "danger", icon: "white", filled: true },
                // A disabled destructive button loses its red border too: it
                // must not look like it still takes a press.
                { tag: "destructive disabled", props: { destructive: true, enabled: false }, state: "rest",
                  fill: "disabled", text: "disabledText", border: "line", icon: "disabled", filled: false },
            ]
        }
        function test_colours(data) {
            const props = Object.assign({ iconName: "delete", x: 20, y: 20 }, data.props)
            const button = make(props)
            if (data.state === "hover") {
                mouseMove(button, button.width / 2, button.height / 2)
                tryCompare(button, "hovered", true)
            } else if (data.state === "pressed") {
                mousePress(button, button.width / 2, button.height / 2)
                tryCompare(button, "down", true)
            }
            const background = part(button, "actionButtonBackground")
            compare(button.filled, data.filled)
            sameColour(background.color, Theme[data.fill], "fill")
            sameColour(part(button, "actionButtonLabel").color, Theme[data.text], "text")
            sameColour(background.border.color, data.border === "transparent" ? "transparent" : Theme[data.border],
                       "border")
            compare(background.border.width, 1)
            compare(background.radius, 8)
            compare(part(button, "actionButtonIcon").variant, data.icon)
            if (data.state === "pressed")
                mouseRelease(button, button.width / 2, button.height / 2)
        }

        function test_keyboardFocus_data() {
            return [
                { tag: "plain", props: {} },
                { tag: "primary", props: { primary: true } },
                { tag: "destructive", props: { destructive: true } },
            ]
        }
        function test_keyboardFocus(data) {
            const button = make(data.props)
            button.forceActiveFocus(Qt.TabFocusReason)
            tryCompare(button, "visualFocus", true)
            const background = part(button, "actionButtonBackground")
            sameColour(background.border.color, Theme.focus, "border")
            compare(background.border.width, 2)
        }

        function test_clicked() {
            const button = make({ x: 10, y: 10 })
            const spy = createTemporaryObject(spyComponent, scene, { target: button })
            Clicks.at(this, button)
            compare(spy.count, 1)
            button.enabled = false
            Clicks.at(this, button)
            compare(spy.count, 1)
        }

        // A save that turns into the retry of its held write, the focus on
        // it from the person's click: the focus goes to a resting place just
        // before it, whether the role changes in view or while the button is
        // disabled for its request. Return and Space press nothing there; Tab
        // moves on to the retry with its frame, Shift+Tab to the control
        // before it. A retry that gets the focus back some other way (a
        // dialog closed) lets it go again; one the person tabs to keeps it.
        // So does the save that the retry turns back into.
        function test_aRetryKeepsNoFocusThePersonDidNotGiveIt_data() {
            return [
                { tag: "in view", busyMeanwhile: false },
                { tag: "while its request runs", busyMeanwhile: true },
            ]
        }
        function test_aRetryKeepsNoFocusThePersonDidNotGiveIt(data) {
            const before = make({ x: 10, y: 10, text: "Vazgeç" })
            const button = make({ x: 120, y: 10 })
            const after = make({ x: 300, y: 10, text: "Yazdır" })
            const spy = createTemporaryObject(spyComponent, scene, { target: button })
            const save = () => {
                if (data.busyMeanwhile)
                    button.enabled = false
                button.retry = true
                if (data.busyMeanwhile)
                    button.enabled = true
            }
            button.clicked.connect(save)
            Clicks.at(this, button)
            compare(spy.count, 1)
            verify(button.retry)
            verify(!button.activeFocus)
            const rest = button.Window.activeFocusItem
            verify(rest !== null)
            compare(rest.objectName, "buttonKeyRest")
            compare(part(button, "actionButtonBackground").border.width, 1)

            for (const key of [Qt.Key_Return, Qt.Key_Space, Qt.Key_Enter])
                keyClick(key)
            compare(spy.count, 1)

            keyClick(Qt.Key_Tab)
            verify(button.activeFocus)
            verify(button.visualFocus)
            keyClick(Qt.Key_Backtab)
            verify(before.activeFocus)

            // Given back by a dialog that closed, it lets the focus go again.
            button.forceActiveFocus(Qt.PopupFocusReason)
            verify(!button.activeFocus)
            keyClick(Qt.Key_Space)
            compare(spy.count, 1)

            // Tabbed to, Space presses the retry; the save it turns back
            // into keeps no focus either.
            keyClick(Qt.Key_Tab)
            verify(button.activeFocus)
            button.clicked.disconnect(save)
            const settled = () => { button.retry = false }
            button.clicked.connect(settled)
            keyClick(Qt.Key_Space)
            compare(spy.count, 2)
            verify(!button.retry)
            verify(!button.activeFocus)
            keyClick(Qt.Key_Return)
            compare(spy.count, 2)
            verify(!after.activeFocus)
        }

        Component {
            id: spyComponent
            SignalSpy { signalName: "clicked" }
        }
    }
}
