import QtQuick
import QtQuick.Controls.Basic

// The client's button: plain, primary (filled accent) or destructive (danger
// colours, filled while under the pointer or pressed), with an optional icon
// before its text.
Button {
    id: control

    property bool primary: false
    property bool destructive: false
    property string iconName: ""
    property bool wrapText: false
    // The button sends a held write again now (its text says so). The
    // person moves to a retry on purpose: by Tab, with the focus frame, or
    // by a click. A button that becomes a retry, or stops being one, where
    // the keyboard focus is, and a retry that gets the focus back by any
    // other way (a window that became active again, a dialog that closed),
    // hands the focus to a resting place just before it: Return and Space
    // press nothing there, Tab moves on to the button with its frame.
    property bool retry: false
    readonly property bool filled: primary || (destructive && (hovered || down))

    // Where the focus rests, made the first time a retry lets it go.
    property Item _keyRest: null

    // Tab and a click move the person to a button; a focus given back by a
    // dialog or a window (shown with the frame while the keyboard is in use)
    // does not.
    function _movedTo() {
        return focusReason === Qt.TabFocusReason || focusReason === Qt.BacktabFocusReason
            || focusReason === Qt.MouseFocusReason
    }
    // `item` has the keyboard focus, or its scope keeps it for it while the
    // item is disabled (the button while its write runs).
    function _kept(item) {
        if (!item)
            return false
        if (item.activeFocus)
            return true
        if (!item.focus)
            return false
        for (let around = item.parent; around; around = around.parent) {
            if (around === Window.activeFocusItem)
                return true
        }
        return false
    }
    function _letFocusGo() {
        if (!_keyRest)
            _keyRest = Qt.createComponent("ButtonKeyRest.qml").createObject(control, { "button": control })
        if (_keyRest)
            _keyRest.forceActiveFocus()
    }

    // The role changed while the button was disabled, the focus kept for it.
    property bool _roleChanged: false

    onRetryChanged: {
        if (!_kept(control))
            return
        if (enabled)
            _letFocusGo()
        else
            _roleChanged = true
    }
    onEnabledChanged: {
        if (!enabled)
            return
        const changed = _roleChanged
        _roleChanged = false
        if (!retry && !changed)
            return
        if (!activeFocus && _kept(control))
            _letFocusGo()
        else if (_keyRest && !_keyRest.activeFocus && _kept(_keyRest))
            _keyRest.forceActiveFocus()
    }
    onActiveFocusChanged: {
        if (activeFocus && retry && !_movedTo())
            _letFocusGo()
    }

    hoverEnabled: true
    horizontalPadding: 14
    implicitWidth: Math.max(88, implicitContentWidth + 28)
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)

    // A label cut short shows whole on hover; a page may show a text of its
    // own there (`toolTip.text`, `toolTip.shown`).
    property alias toolTip: labelTip
    PlainToolTip {
        id: labelTip
        shown: control.hovered && label.truncated
        text: control.text
    }

    font.family: Theme.bodyFont
    font.pixelSize: 13
    font.weight: Font.DemiBold

    // The text fills the row; the icon sits in the text's left padding, or in
    // the middle of a button without text.
    contentItem: Text {
        id: label
        objectName: "actionButtonLabel"
        leftPadding: control.iconName !== "" && control.text !== "" ? 18 + 8 : 0
        // Pickers show record names here.
        text: ValueFormat.leftToRight(control.text)
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: control.wrapText ? Text.WordWrap : Text.NoWrap
        elide: control.wrapText ? Text.ElideNone : Text.ElideRight
        color: !control.enabled ? Theme.disabledText
             : control.filled ? Theme.accentText
             : control.destructive ? Theme.danger
             : Theme.ink

        AssetIcon {
            objectName: "actionButtonIcon"
            name: control.iconName
            visible: control.iconName !== ""
            width: 18
            height: 18
            // Stays just before the centred text, also in a wide button.
            x: control.text === "" ? Math.floor((parent.width - width) / 2)
               : Math.max(0, Math.floor((parent.width - parent.leftPadding - parent.contentWidth) / 2))
            anchors.verticalCenter: parent.verticalCenter
            variant: !control.enabled ? "disabled" : control.filled ? "white" : "light"
        }
    }

    background: Rectangle {
        objectName: "actionButtonBackground"
        radius: 8
        color: !control.enabled ? Theme.disabled
             : control.destructive ? (control.hovered || control.down ? Theme.dangerHover : Theme.dangerLight)
             : control.primary ? (control.down ? Theme.accentPressed : control.hovered ? Theme.accentHover : Theme.accent)
             : control.down ? Theme.selection : control.hovered ? Theme.raised : Theme.panel
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.focus
                    : control.destructive && control.enabled ? Theme.danger
                    : control.primary ? "transparent"
                    : Theme.line
    }
}
