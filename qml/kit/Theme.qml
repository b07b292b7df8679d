pragma Singleton
import QtQuick

// The client's look: two flags of interface state, the colours of its one
// light scheme, the window palette made of them and its font roles. Only the
// two flags are writable.
QtObject {
    // True while a user is signed in; bound by the main window only.
    property bool inWorkspace: false
    // Whether pages show their explanatory texts; toggled by the user.
    property bool helpVisible: false

    readonly property color background: "#F3F6FA"
    readonly property color panel: "#FFFFFF"
    readonly property color paper: "#FFFFFF"
    readonly property color ink: "#13273F"
    readonly property color muted: "#53667C"
    readonly property color line: "#CFD9E4"
    readonly property color strongLine: "#9AAFC2"
    readonly property color accent: "#067580"
    readonly property color accentHover: "#066C78"
    readonly property color accentPressed: "#055763"
    readonly property color accentText: "#FFFFFF"
    readonly property color accentLight: "#E5F3F3"
    readonly property color raised: "#EAF0F5"
    readonly property color selection: "#DDF2F0"
    readonly property color focus: "#2563EB"
    readonly property color disabled: "#E5EBF1"
    readonly property color disabledText: "#5A6A7C"
    readonly property color positive: "#15754F"
    readonly property color positiveLight: "#E5F3F3"
    readonly property color danger: "#BD3346"
    readonly property color dangerHover: "#A3293A"
    readonly property color dangerLight: "#FFF0F2"
    readonly property color warning: "#80520D"
    readonly property color warningLight: "#FFF5DF"

    // The embedded family; its default digits are tabular, so codes and
    // amounts line up in columns without a monospace face.
    readonly property string bodyFont: "Google Sans Flex"
    readonly property string monoFont: bodyFont

    // The one look of a field, by whether it takes typing or a choice: a
    // field that is disabled, read-only or locked by a held write looks like
    // a disabled button, never white and editable.
    function fieldFill(takesInput) {
        return takesInput ? paper : disabled
    }
    function fieldText(takesInput) {
        return takesInput ? ink : disabledText
    }
    function fieldBorder(takesInput) {
        return takesInput ? strongLine : line
    }

    // Gives a window the client's palette, which its controls and Qt's own
    // dialogs shown in it draw from; disabled texts stay readable.
    function applyPalette(palette) {
        palette.highlight = selection
        palette.text = ink
        palette.windowText = ink
        palette.base = paper
        palette.window = background
        palette.button = panel
        palette.buttonText = ink
        palette.placeholderText = muted
        palette.highlightedText = ink
        palette.light = panel
        palette.mid = line
        palette.toolTipBase = ink
        palette.toolTipText = accentText
        palette.disabled.button = disabled
        palette.disabled.buttonText = disabledText
        palette.disabled.windowText = disabledText
        palette.disabled.text = disabledText
    }
}
