import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// One visit of the open work order as the server kept it, with the status
// changes its status allows. Every change carries a reason; the reason stays
// for the next visit until the session ends.
DialogFrame {
    id: dialog

    required property WorkOrdersPage page

    // Each opening shows what its own requests were told, or the sentence of
    // a held write that keeps it locked: nothing its page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        within: dialog.page.outcome
        name: "workVisitDetails"
        showHeld: true
        open: dialog.visible
    }
    property alias reason: reasonField.text
    readonly property var visit: page.controller.dispatch
    readonly property var snapshot: visit.snapshot || ({})
    readonly property string status: page.present(visit.status) ? String(visit.status) : ""
    readonly property bool canChange: !page.locked && reasonField.text.trim() !== ""

    function text(value) {
        return page.present(value) ? String(value) : ""
    }

    function request(status) {
        page.controller.setStatus(status, reasonField.text)
    }

    objectName: "workVisitDetails"
    title: "Ziyaret ayrıntısı"
    preferredWidth: 620
    preferredHeight: 620
    rejectText: "Kapat"
    rejectObjectName: "workVisitClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 10

            TaskContext {
                objectName: "workVisitContext"
                Layout.fillWidth: true
                title: dialog.text(dialog.visit.dispatch_no)
                badge: dialog.page.visitStates[dialog.status] || dialog.status
                facts: [
                    { "label": "Ekip", "value": dialog.snapshot.team_name },
                    { "label": "Plaka", "value": dialog.snapshot.plate },
                    { "label": "Zaman", "value": dialog.snapshot.period, "format": "date" }
                ]
                notice: "Ziyaret tamamlandığında dosya açık kalır. Yeni ziyaret planlayabilirsiniz."
            }

            FormField {
                id: reasonField
                objectName: "workVisitReason"
                Layout.fillWidth: true
                maximumLength: 500
                placeholderText: "Durum gerekçesi *"
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                ActionButton {
                    objectName: "workVisitStart"
                    visible: dialog.status === "PLANNED"
                    text: "Ziyareti başlat"
                    primary: true
                    enabled: dialog.canChange
                    onClicked: dialog.request("IN_PROGRESS")
                }
                ActionButton {
                    objectName: "workVisitComplete"
                    visible: dialog.status === "IN_PROGRESS"
                    text: "Ziyareti tamamla"
                    primary: true
                    enabled: dialog.canChange
                    onClicked: dialog.request("COMPLETED")
                }
                ActionButton {
                    objectName: "workVisitCancel"
                    visible: dialog.status === "PLANNED" || dialog.status === "IN_PROGRESS"
                    text: "Ziyareti iptal et"
                    destructive: true
                    enabled: dialog.canChange
                    onClicked: dialog.request("CANCELLED")
                }
            }

            FeedbackBanner {
                objectName: "workVisitError"
                Layout.fillWidth: true
                visible: dialog.outcome.failed
                text: dialog.outcome.message
                severity: "error"
            }
        }
    }
}
