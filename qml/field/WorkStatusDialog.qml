import QtQuick
import QtQuick.Layouts
import Yarnelit

// Moves the open work order to the page's `nextState`; every change carries a
// reason, and a completion carries the result of the work.
DialogFrame {
    id: dialog

    required property WorkOrdersPage page

    // Each opening shows what its own requests were told, or the sentence of
    // a held write that keeps it locked: nothing its page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        within: dialog.page.outcome
        name: "workStatus"
        showHeld: true
        open: dialog.visible
    }
    property alias reason: reasonArea.text
    readonly property int reasonLimit: 2000

    objectName: "workStatusDialog"
    title: page.workStates[page.nextState] || "Durum"
    preferredWidth: 560
    // A change whose outcome is not known stays with the controller: leaving
    // drops nothing, and the retry here or on the page completes it.
    rejectText: page.controller.pending ? "Ekrandan çık" : "Vazgeç"
    rejectObjectName: "workStatusBack"
    footerButtons: ActionButton {
        objectName: "workStatusSave"
        text: "Durumu kaydet"
        primary: true
        enabled: !dialog.page.locked && reasonArea.text.trim() !== ""
        onClicked: dialog.page.controller.workStatus(dialog.page.nextState, reasonArea.text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: dialog.page.nextState === "COMPLETED" ? "Yapılan işi ve çözüm sonucunu kaydedin."
                                                        : "Durum değişikliğinin gerekçesini yazın."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }
        NoteArea {
            id: reasonArea
            objectName: "workStatusReason"
            Layout.fillWidth: true
            Layout.preferredHeight: 140
            enabled: !dialog.page.controller.pending
            // A typed or pasted text beyond the limit is cut at once.
            onTextChanged: {
                if (length > dialog.reasonLimit)
                    remove(dialog.reasonLimit, length)
            }
        }
        FeedbackBanner {
            objectName: "workStatusBanner"
            Layout.fillWidth: true
            visible: dialog.outcome.failed || dialog.page.controller.pending
            text: dialog.outcome.message
            severity: dialog.page.controller.pending ? "pending" : "error"
        }
        ActionButton {
            objectName: "workStatusRetry"
            Layout.fillWidth: true
            visible: dialog.page.controller.pending
            enabled: !dialog.page.controller.busy
            text: "Aynı kaydı kontrol et / tekrar dene"
            onClicked: dialog.page.controller.retry()
        }
        Item { Layout.fillHeight: true }
    }
}
