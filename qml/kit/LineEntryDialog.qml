import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The modal editor of one entry. The page puts its controls inside (they
// become the scrolling form), decides whether the entry is valid, dirty, busy
// or pending, and does the work itself; the dialog never closes on submit.
// Its way out never drops unsaved changes or a possibly sent request
// silently: busy does nothing, pending asks to leave, dirty asks to discard.
DialogFrame {
    id: dialog

    default property alias fields: formColumn.data
    property string prefix: "lineEntry"
    property string context: ""
    property string hint: "Bilgileri girip listeye ekleyin. Belgenin tamamını kontrol adımında kaydedebilirsiniz."
    property string submitText: "Listeye ekle"
    property string submitIcon: "plus"
    property string submitObjectName: prefix + "Add"
    property string errorText: ""
    property string errorTitle: ""
    property bool valid: true
    property bool busy: false
    property bool pending: false
    property bool dirty: false
    property bool retryAvailable: false
    // The error text tells a write that keeps nothing and whose outcome is
    // unknown: it may have been carried out, so it is no failure either.
    property bool outcomeUnknown: false
    // Opening words of the discard question, naming what the entry is: a
    // line of a document unless the page says otherwise.
    property string discardSubject: "Bu kalemde"
    // The control waiting to be scrolled into view.
    property Item revealTarget: null

    signal submitRequested()
    signal cancelled()
    signal retryRequested()

    // The description a line keeps when another product is chosen: one the
    // person typed stays; an empty one, or the name the previous product gave
    // the line, follows the new product, so that the line's name, code and
    // price belong to one product. An empty description stays empty where
    // the editor reads it as the product's name.
    function followedDescription(text, previousName, nextName) {
        const shown = text === undefined || text === null ? "" : String(text)
        const previous = previousName === undefined || previousName === null ? "" : String(previousName)
        if (shown.trim() === "")
            return ""
        if (shown.trim() === previous.trim())
            return nextName === undefined || nextName === null ? "" : String(nextName)
        return shown
    }

    // The guarded way out, used by the cancel button and Escape.
    function requestCancel() {
        if (busy)
            return
        if (pending)
            leaveDialog.open()
        else if (dirty)
            discardDialog.open()
        else
            cancelEntry()
    }

    function cancelEntry() {
        cancelled()
        close()
    }

    // Scrolls `item` into view 32 ms later; later calls within that time
    // replace the target.
    function revealField(item) {
        revealTarget = item
        revealTimer.restart()
    }

    function scrollToField(item) {
        if (!item || !formArea.contentItem)
            return
        // Freshly shown rows may not be laid out yet: settle the item and its
        // ancestors, then the form and the scrolling area.
        let node = item
        while (node && node !== formColumn) {
            node.ensurePolished()
            node = node.parent
        }
        if (!node)
            return
        formColumn.ensurePolished()
        formArea.ensurePolished()

        const top = item.mapToItem(formColumn, 0, 0).y
        const bottom = top + item.height
        const visibleTop = formArea.contentY
        const visibleHeight = formArea.height
        if (top < visibleTop)
            formArea.contentY = Math.max(0, top - 12)
        else if (bottom > visibleTop + visibleHeight)
            formArea.contentY = Math.max(0, Math.min(formArea.contentHeight - visibleHeight,
                                                     bottom - visibleHeight + 12))
    }

    function revealActiveField() {
        if (!visible)
            return
        const focused = formColumn.Window.activeFocusItem
        for (let node = focused ? focused.parent : null; node; node = node.parent) {
            if (node === formColumn) {
                revealField(focused)
                return
            }
        }
    }

    function _discardConfirmed() {
        // A close by the page in the meantime is not turned into a cancel.
        if (visible)
            cancelEntry()
    }

    objectName: prefix + "Dialog"
    preferredWidth: 760
    preferredHeight: Math.min(720, Math.max(300, implicitHeight))
    closePolicy: Popup.NoAutoClose
    titleObjectName: "entryDialogTitle"
    // The cancel button and Escape take the guarded way out.
    guardedReject: true
    rejectText: pending ? "Ekrandan çık" : "Vazgeç"
    // Its cancel and submit buttons share the footer's width.
    footerShared: true
    rejectObjectName: prefix + "Cancel"
    rejectEnabled: !busy
    footerButtons: ActionButton {
        objectName: dialog.submitObjectName
        text: dialog.submitText
        iconName: dialog.submitIcon
        primary: true
        enabled: dialog.valid && !dialog.busy && !dialog.pending
        onClicked: dialog.submitRequested()
    }

    onRejectRequested: requestCancel()
    onAboutToShow: formArea.contentY = 0
    onAboutToHide: {
        revealTimer.stop()
        revealTarget = null
        discardDialog.close()
        leaveDialog.close()
    }
    onWidthChanged: Qt.callLater(revealActiveField)
    onHeightChanged: Qt.callLater(revealActiveField)

    // The lines above the form, then the form, which takes the rest.
    contentItem: FocusScope {
        id: contentScope
        implicitHeight: formArea.y + formColumn.implicitHeight
        // Enter in a field adds the line, as the frame's own body does.
        Keys.onReturnPressed: (event) => dialog._enterPressed(event)
        Keys.onEnterPressed: (event) => dialog._enterPressed(event)

        Column {
            id: topColumn
            width: parent.width
            spacing: 6

            Text {
                objectName: "entryContextLine"
                width: parent.width
                visible: dialog.context !== ""
                text: dialog.context
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 14
                font.bold: true
                color: Theme.ink
            }
            Text {
                objectName: "entryHintLine"
                width: parent.width
                visible: dialog.hint !== ""
                text: dialog.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
            // A held write is not a failure: its outcome is not known yet, and
            // the retry below completes it.
            FeedbackBanner {
                objectName: "entryErrorBanner"
                width: parent.width
                text: dialog.errorText
                title: dialog.pending || dialog.outcomeUnknown ? "" : dialog.errorTitle
                severity: dialog.pending || dialog.outcomeUnknown ? "pending" : "error"
            }
            ActionButton {
                objectName: dialog.prefix + "Retry"
                width: parent.width
                visible: dialog.pending && dialog.retryAvailable
                enabled: !dialog.busy
                text: "Aynı kaydı kontrol et / tekrar dene"
                onClicked: dialog.retryRequested()
            }
        }

        Flickable {
            id: formArea
            objectName: dialog.prefix + "Scroll"
            y: topColumn.height > 0 ? topColumn.height + 6 : 0
            width: parent.width
            height: Math.max(0, parent.height - y)
            clip: true
            contentWidth: width
            contentHeight: formColumn.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            onContentHeightChanged: dialog.revealActiveField()
            onHeightChanged: dialog.revealActiveField()

            ColumnLayout {
                id: formColumn
                objectName: "entryForm"
                width: formArea.width
                spacing: 6
                enabled: !dialog.busy && !dialog.pending
            }
        }
    }

    Timer {
        id: revealTimer
        interval: 32
        repeat: false
        onTriggered: {
            if (dialog.visible)
                dialog.scrollToField(dialog.revealTarget)
            dialog.revealTarget = null
        }
    }

    DiscardDraftDialog {
        id: discardDialog
        objectName: dialog.prefix + "Discard"
        subject: dialog.discardSubject
        onDiscardConfirmed: dialog._discardConfirmed()
    }

    ReviewDialog {
        id: leaveDialog
        objectName: dialog.prefix + "Pending"
        title: "Sonucu beklenen işlem"
        // The card names the held operation: the title of the dialog it left.
        heading: dialog.title
        confirmText: "Ekrandan çık"
        notice: "İstek gönderilmiş olabilir. Ekrandan çıkmak kaydı iptal etmez. Aynı işlem ve bilgiler korunur; sonucu ana ekrandan kontrol edebilirsiniz."
        onAccepted: dialog.close()
    }
}
