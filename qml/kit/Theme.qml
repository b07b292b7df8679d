pragma Singleton
import QtQuick

// The client's look: two flags of interface state, the colours of its one
// light scheme and its font roles. Only the two flags are writable.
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
    readonly property color accent: "#087F8C"
    readonly property color accentHover: "#066C78"
    readonly property color accentPressed: "#055763"
    readonly property color accentText: "#FFFFFF"
    readonly property color accentLight: "#E5F3F3"
    readonly property color raised: "#EAF0F5"
    readonly property color selection: "#DDF2F0"
    readonly property color focus: "#2563EB"
    readonly property color disabled: "#E5EBF1"
    readonly property color disabledText: "#6B7C8E"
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
}
