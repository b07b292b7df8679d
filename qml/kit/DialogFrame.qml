import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Yarnelit
import "DialogStack.js" as DialogStack

// The one frame of every dialog of the client: modal on the window's overlay,
// centred, at most the overlay less 24 pixels; a title; the body the dialog
// declares inside (one item that fills the frame); and a footer with the
// reject button on the left and the dialog's own buttons on the right, or,
// where they do not fit side by side, one below the other.
// When the signed-in session ends, an open frame closes without an accepted
// or rejected notification, so nothing of one user stays over the sign-in
// page; what the dialog keeps of its fields is its own business.
//
//     DialogFrame {
//         id: dialog
//         title: "Kaydı sil"
//         preferredWidth: 480
//         rejectText: "Vazgeç"
//         footerButtons: ActionButton { text: "Sil"; destructive: true; onClicked: dialog.accept() }
//         Text { anchors.fill: parent; text: "…"; textFormat: Text.PlainText; wrapMode: Text.Wrap }
//     }
Dialog {
    id: frame

    // The size the dialog asks for; the overlay less 24 pixels caps it.
    property real preferredWidth: 480
    property real preferredHeight: implicitHeight
    // Object name of the title; pages and tests find it by this name.
    property string titleObjectName: "dialogTitle"
    // The reject button at the footer's left; an empty text hides it.
    property string rejectText: "Vazgeç"
    property string rejectObjectName: "dialogReject"
    property bool rejectEnabled: true
    // When set, the reject button and Escape anywhere in the frame only emit
    // rejectRequested(), and the dialog decides whether and how it closes;
    // otherwise the button rejects and the close policy decides on Escape.
    property bool guardedReject: false
    // The dialog's own footer buttons, laid out at the right, after the
    // reject button.
    property alias footerButtons: footerRow.data
    // The footer's buttons share its width equally, the reject button
    // included, instead of standing at its two ends.
    property bool footerShared: false
    // Whether a user is signed in; the frame closes when it turns false.
    property bool sessionActive: Theme.inWorkspace
    // Another dialog frame is open over this one (see DialogStack.js).
    property bool covered: false

    signal rejectRequested()
    // The session ended; an open frame has been closed already.
    signal sessionEnded()

    function requestReject() {
        if (guardedReject)
            rejectRequested()
        else
            reject()
    }

    // Gives the keyboard focus to the reject button, with its focus frame, so
    // that Enter or Space answers with it.
    function focusReject() {
        // A frame opened again gives the focus back to the button on its
        // own, without the frame; taken anew, it shows.
        if (rejectButton.activeFocus)
            rejectButton.focus = false
        rejectButton.forceActiveFocus(Qt.TabFocusReason)
    }

    // The dialog's main action: the first shown primary button among its
    // footer buttons, or null.
    function primaryButton() {
        const buttons = footerRow.children
        for (let i = 0; i < buttons.length; ++i) {
            const button = buttons[i]
            if (button && button.primary === true && button.visible)
                return button
        }
        return null
    }

    // Gives the keyboard focus to the first control of the dialog's body,
    // with its focus frame; a body without controls (a question, a review)
    // takes the focus itself, so that Enter reaches the dialog. Every opening
    // does this; a dialog that wants the focus elsewhere moves it in its own
    // onOpened, which runs after this one.
    function focusFirstField() {
        const content = contentItem
        if (!content)
            return
        const first = content.nextItemInFocusChain(true)
        for (let node = first; node; node = node.parent) {
            if (node === content) {
                if (first.activeFocus)
                    first.focus = false
                first.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        content.forceActiveFocus()
    }

    // Enter in a single-line field that does nothing with it itself, or with
    // the focus on the body itself, runs the dialog's main action while that
    // is enabled. A dialog that brings a content item of its own passes its
    // keys here too.
    function _enterPressed(event) {
        event.accepted = false
        const focused = footerRow.Window.activeFocusItem
        if (focused !== contentItem && !KeyboardPress.leavesEnterToDialog(focused))
            return
        const button = primaryButton()
        if (!button || !button.enabled)
            return
        event.accepted = true
        button.clicked()
    }

    onAboutToShow: DialogStack.opened(frame)
    onOpened: focusFirstField()
    onClosed: DialogStack.closed(frame)
    Component.onDestruction: DialogStack.closed(frame)

    onSessionActiveChanged: {
        if (sessionActive)
            return
        close()
        sessionEnded()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(preferredWidth, parent.width - 24) : preferredWidth
    height: parent ? Math.min(preferredHeight, parent.height - 24) : preferredHeight
    modal: !covered
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 0
    font.family: Theme.bodyFont

    // The body's keys that its controls leave pass here first.
    contentItem: Item {
        id: body
        Keys.onReturnPressed: (event) => frame._enterPressed(event)
        Keys.onEnterPressed: (event) => frame._enterPressed(event)
    }

    background: Rectangle {
        color: Theme.panel
        border.color: Theme.line
        radius: 8
    }

    header: Label {
        objectName: frame.titleObjectName
        visible: frame.title !== ""
        text: frame.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        topPadding: 10
        leftPadding: 12
        rightPadding: 12
        bottomPadding: 0
        font.family: Theme.bodyFont
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.ink
    }

    // The footer's buttons side by side need more than its width (a narrow
    // window): they stand one below the other instead, each as wide as the
    // footer, so that none lies past the dialog's edge.
    // Shared, each takes an equal part, which must hold the widest of them.
    readonly property bool footerStacked: {
        const items = footerRow.children
        let need = 0
        let widest = 0
        let shown = 0
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (item === footerSpacer || !item.visible)
                continue
            need += item.implicitWidth
            widest = Math.max(widest, item.implicitWidth)
            ++shown
        }
        if (footerShared)
            need = widest * shown
        return shown > 1 && need + footerRow.columnSpacing * (shown - 1) > footerArea.width - 24 + 0.5
    }
    // The buttons shown in the footer.
    readonly property int footerShown: {
        const items = footerRow.children
        let shown = 0
        for (let i = 0; i < items.length; ++i) {
            if (items[i] !== footerSpacer && items[i].visible)
                ++shown
        }
        return shown
    }
    function _arrangeFooter() {
        const items = footerRow.children
        const sharing = footerShared && !footerStacked
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (item === footerSpacer)
                continue
            item.Layout.fillWidth = footerStacked || sharing
            if (!footerShared)
                continue
            item.Layout.minimumWidth = 0
            item.Layout.preferredWidth = sharing
                    ? Qt.binding(() => Math.max(0, (footerRow.width - footerRow.columnSpacing
                                                    * (frame.footerShown - 1)) / Math.max(1, frame.footerShown)))
                    : -1
        }
    }
    onFooterStackedChanged: _arrangeFooter()
    onFooterSharedChanged: _arrangeFooter()
    Component.onCompleted: {
        if (footerShared)
            _arrangeFooter()
    }

    footer: FocusScope {
        id: footerArea
        implicitWidth: footerRow.implicitWidth + 24
        implicitHeight: footerRow.implicitHeight + 16

        // Only while this frame is the top-most popup: a dialog or a list
        // opened over it takes Escape first.
        Shortcut {
            sequences: [StandardKey.Cancel]
            enabled: frame.guardedReject && frame.visible
            onActivated: frame.rejectRequested()
        }

        GridLayout {
            id: footerRow
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 6
            anchors.bottomMargin: 10
            columns: frame.footerStacked ? 1 : -1
            columnSpacing: 6
            rowSpacing: 6

            ActionButton {
                id: rejectButton
                objectName: frame.rejectObjectName
                visible: frame.rejectText !== ""
                enabled: frame.rejectEnabled
                text: frame.rejectText
                Layout.minimumWidth: 0
                onClicked: frame.requestReject()
            }
            Item {
                id: footerSpacer
                visible: !frame.footerStacked && !frame.footerShared
                Layout.fillWidth: true
            }
        }
    }
}
