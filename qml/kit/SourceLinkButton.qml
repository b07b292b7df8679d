import QtQuick
import Yarnelit

// Opens the web page that a picture came from in the system's browser. The
// address comes from internet search results relayed by the server, so only
// an http or https address is offered; anything else (a file, a script,
// another scheme) hides the button and is never handed to the desktop.
ActionButton {
    id: link

    property var address
    required property FileOpener opener

    readonly property bool webAddress: typeof address === "string" && /^https?:\/\/[^\s\/?#]+/i.test(address)

    visible: webAddress
    onClicked: {
        if (webAddress)
            opener.open(address)
    }
}
