import QtQuick

// The step strip and guarded "Vazgeç" of a multi-step task. The page tells
// whether cancelling is offered and whether the task is busy or has unsaved
// changes; the component asks before anything is lost and then only asks the
// page to cancel (`cancelRequested`) or to leave (`leaveRequested`). With an
// `actionHost` its content moves into that item of the page's action row.
// The two questions are built the first time one of them is asked, the step
// segments only while the progress shows.
Rectangle {
    id: wizard

    property var steps: ["Seçim", "Bilgiler", "Kontrol", "Tamamlandı"]
    property int currentStep: 0
    property bool showProgress: false
    property Item actionHost: null
    property bool cancelAvailable: false
    property bool cancelBusy: false
    property bool cancelDirty: false
    property string cancelObjectName: "wizardCancelButton"

    signal cancelRequested()
    signal leaveRequested()

    readonly property int _stepCount: steps ? steps.length : 0
    readonly property string _stepLine: "Adım " + (currentStep + 1) + " / " + _stepCount + " · "
                                        + (currentStep >= 0 && currentStep < _stepCount ? steps[currentStep] : "")

    // The guarded cancel: busy asks to leave, unsaved changes ask to discard,
    // otherwise the task is cancelled at once.
    function _requestCancel() {
        if (cancelBusy)
            leaveDialog.open()
        else if (cancelDirty)
            discardDialog.open()
        else
            cancelRequested()
    }
    function _leave() {
        leaveRequested()
    }

    implicitHeight: actionHost ? 0
                  : (showProgress || cancelAvailable) ? content.implicitHeight + 8 : 0
    color: Theme.paper
    border.color: "transparent"

    Column {
        id: content
        objectName: "wizardContent"
        parent: wizard.actionHost ? wizard.actionHost : wizard
        visible: wizard.visible
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.top: parent ? parent.top : undefined
        anchors.margins: wizard.actionHost ? 0 : 4
        spacing: 8

        Item {
            id: firstRow
            width: parent.width
            height: Math.max(stepLine.visible ? stepLine.height : 0, cancelButton.visible ? cancelButton.height : 0)
            visible: wizard.showProgress || wizard.cancelAvailable

            Text {
                id: stepLine
                objectName: "wizardCurrentStep"
                width: Math.max(0, firstRow.width - (cancelButton.visible ? cancelButton.width + 6 : 0))
                visible: wizard.showProgress
                text: wizard._stepLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                font.bold: true
                color: Theme.ink
                Accessible.name: text
            }
            ActionButton {
                id: cancelButton
                objectName: wizard.cancelObjectName
                x: stepLine.visible ? firstRow.width - width : 0
                visible: wizard.cancelAvailable
                text: "Vazgeç"
                Accessible.name: "İşlemden vazgeç"
                onClicked: wizard._requestCancel()
            }
        }

        Row {
            id: segments
            objectName: "wizardSegments"
            width: parent.width
            visible: wizard.showProgress
            spacing: 4

            Repeater {
                model: wizard.showProgress ? wizard.steps : []
                delegate: Column {
                    required property int index
                    required property var modelData
                    width: wizard._stepCount > 0
                           ? Math.max(0, (segments.width - segments.spacing * (wizard._stepCount - 1)) / wizard._stepCount)
                           : 0
                    spacing: 6

                    Rectangle {
                        objectName: "wizardSegmentBar"
                        width: parent.width
                        height: 3
                        color: index <= wizard.currentStep ? Theme.accent : Theme.line
                    }
                    Text {
                        objectName: "wizardSegmentCaption"
                        width: parent.width
                        visible: wizard.width >= 680
                        text: (index < wizard.currentStep ? "✓ " : (index + 1) + ". ") + modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 11
                        color: index === wizard.currentStep ? Theme.accent : Theme.muted
                    }
                }
            }
        }
    }

    LazyDialog {
        id: leaveDialog
        ReviewDialog {
            objectName: wizard.cancelObjectName + "Pending"
            title: "İşlem sürerken ekrandan çık"
            // A question, not a review: no heading, badge or facts.
            badge: ""
            noticeTitle: ""
            confirmText: "Ekrandan çık"
            notice: "İstek gönderilmiş olabilir. Ekrandan çıkmak sunucudaki kaydı, stok hareketini veya cihaz işlemini iptal etmez. Taslak ve aynı işlem anahtarı korunur; geri dönerek sonucu kontrol edebilirsiniz."
            onAccepted: Qt.callLater(wizard._leave)
        }
    }

    LazyDialog {
        id: discardDialog
        DiscardDraftDialog {
            objectName: wizard.cancelObjectName + "Confirm"
            subject: "Bu işlemde"
            onDiscardConfirmed: wizard.cancelRequested()
        }
    }
}
