import QtQuick
import QtQuick.Layouts
import Yarnelit

// The editor of the field plan's forms: what to pick (team, vehicle and job
// for a task, the employee for a membership), a summary of the picks and the
// form of the task in hand.
ColumnLayout {
    id: editor

    required property FieldPage page
    required property Item view
    required property var teamFields
    required property var vehicleFields
    required property var memberFields
    required property var dispatchFields

    readonly property alias teamForm: teamForm
    readonly property alias vehicleForm: vehicleForm
    readonly property alias memberForm: memberForm
    readonly property alias dispatchForm: dispatchForm
    readonly property bool dispatch: page.task === "dispatches"
    readonly property bool membership: page.task === "memberships"

    // The texts of `values` that are not empty, joined by " · ".
    function joined(values) {
        return values.map(value => page.text(value)).filter(part => part !== "").join(" · ")
    }

    function formOf(task) {
        return task === "teams" ? teamForm : task === "vehicles" ? vehicleForm
             : task === "memberships" ? memberForm : dispatchForm
    }

    spacing: 8

    Text {
        objectName: "fieldInstruction"
        Layout.fillWidth: true
        visible: editor.dispatch || editor.membership
        text: editor.membership ? "Ekip: " + editor.page.text(editor.page.controller.team.name)
                                : "Göreve çıkacak ekip, araç ve müşteri bağlantılı işi seçin."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.ink
    }

    SearchPicker {
        objectName: "fieldTeamPicker"
        Layout.fillWidth: true
        visible: editor.dispatch
        lookup: editor.page.lookup
        kind: "fieldTeams"
        title: "Ekip ara"
        initialSelection: editor.page.selectedTeam
        followInitial: true
        onPicked: record => {
            editor.page.selectedTeam = record
            editor.page.controller.invalidate()
        }
    }
    SearchPicker {
        objectName: "fieldVehiclePicker"
        Layout.fillWidth: true
        visible: editor.dispatch
        lookup: editor.page.lookup
        kind: "fieldVehicles"
        title: "Araç / plaka ara"
        initialSelection: editor.page.selectedVehicle
        followInitial: true
        onPicked: record => {
            editor.page.selectedVehicle = record
            editor.page.controller.invalidate()
        }
    }
    SearchPicker {
        objectName: "fieldJobPicker"
        Layout.fillWidth: true
        visible: editor.dispatch
        lookup: editor.page.lookup
        kind: "fieldJobs"
        title: "Müşteri bağlantılı iş ara"
        initialSelection: editor.page.selectedJob
        followInitial: true
        onPicked: record => {
            editor.page.selectedJob = record
            editor.page.controller.invalidate()
        }
    }
    SearchPicker {
        objectName: "fieldEmployeePicker"
        Layout.fillWidth: true
        visible: editor.membership
        lookup: editor.page.lookup
        kind: "fieldEmployees"
        title: "Personel adı / kodu ara"
        initialSelection: editor.page.selectedEmployee
        followInitial: true
        onPicked: record => editor.page.selectedEmployee = record
    }

    Text {
        objectName: "fieldPickSummary"
        Layout.fillWidth: true
        // The picks so far, the ones not made yet left out.
        readonly property var lines: editor.dispatch
            ? [editor.joined([editor.page.selectedTeam.name, editor.page.selectedVehicle.plate]),
               editor.page.text(editor.page.selectedJob.name)]
            : [editor.joined([editor.page.controller.team.name, editor.page.selectedEmployee.name])]
        visible: (editor.dispatch || editor.membership) && text !== ""
        text: lines.filter(line => line !== "").join("\n")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.monoFont
        font.pixelSize: 12
        color: Theme.muted
    }

    HrForm {
        id: teamForm
        Layout.fillWidth: true
        visible: editor.page.task === "teams"
        prefix: "fieldTeam"
        refused: editor.page.outcome.refusedFields
        refusals: editor.page.outcome.refusals
        fields: editor.teamFields
    }
    HrForm {
        id: vehicleForm
        Layout.fillWidth: true
        visible: editor.page.task === "vehicles"
        prefix: "fieldVehicle"
        refused: editor.page.outcome.refusedFields
        refusals: editor.page.outcome.refusals
        fields: editor.vehicleFields
    }
    HrForm {
        id: memberForm
        Layout.fillWidth: true
        visible: editor.membership
        prefix: "fieldMember"
        refused: editor.page.outcome.refusedFields
        refusals: editor.page.outcome.refusals
        fields: editor.memberFields
    }
    HrForm {
        id: dispatchForm
        Layout.fillWidth: true
        visible: editor.dispatch
        prefix: "fieldDispatch"
        refused: editor.page.outcome.refusedFields
        refusals: editor.page.outcome.refusals
        fields: editor.dispatchFields
        onEdited: editor.page.controller.invalidate()
    }
}
