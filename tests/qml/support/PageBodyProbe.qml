import QtQuick

// A page body in a file of its own, for the page body tests.
Rectangle {
    required property Item page

    objectName: "probeBody"
    color: "transparent"

    Text {
        objectName: "probeText"
        text: page.label
    }
}
