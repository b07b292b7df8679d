import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// Plans one visit of the open work order: a team with its vehicle on one day
// between two times. Submitting asks the server to check the team, the
// vehicle and the crew for clashing hours; the page opens the review on the
// answer.
LineEntryDialog {
    id: dialog

    required property WorkOrdersPage page

    // Each opening shows what its own requests were told, or the sentence of
    // a held write that keeps it locked: nothing its page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        within: dialog.page.outcome
        name: "workVisit"
        showHeld: true
        open: dialog.visible
    }
    readonly property var formFields: [
        { "key": "work_date", "label": "Ziyaret tarihi · GG.AA.YYYY", "required": true, "format": "date",
          "maxLength": 10 },
        { "key": "start_time", "label": "Başlangıç · SS:DD", "required": true, "format": "time", "maxLength": 5 },
        { "key": "end_time", "label": "Bitiş · SS:DD", "required": true, "format": "time", "maxLength": 5,
          "after": "start_time" },
        { "key": "note", "label": "Ziyaret kapsamı / aşama", "multiline": true, "maxLength": 2000 }
    ]

    function text(value) {
        return page.present(value) ? String(value) : ""
    }

    // Empties the picks and fills the form for a visit on the business day.
    function load() {
        page.selectedTeam = ({})
        page.selectedVehicle = ({})
        teamPicker.selection = ({})
        vehiclePicker.selection = ({})
        form.load({ "work_date": page.controller.today, "start_time": "08:00", "end_time": "18:00", "note": "" })
    }

    // After a sign-out nothing of the planned visit stays.
    function clear() {
        teamPicker.selection = ({})
        vehiclePicker.selection = ({})
        form.load({ "work_date": "", "start_time": "", "end_time": "", "note": "" })
    }

    function submit() {
        if (!form.validate())
            return
        page.operation = "visit"
        page.controller.prepareDispatch(Object.assign(form.values(), {
            "work_order_id": String(page.work.id),
            "team_id": String(page.selectedTeam.id),
            "vehicle_id": String(page.selectedVehicle.id)
        }))
    }

    // What the review shows of a visit preview.
    function review(preview) {
        const p = preview || ({})
        const crew = Lists.items(p.crew)
        return {
            "heading": "Ziyaret planını kontrol et",
            "facts": [
                { "label": "Ekip / araç", "value": dialog.text(p.team_name) + " / " + dialog.text(p.plate) },
                { "label": "Ziyaret", "value": p.period, "format": "date" },
                { "label": "Personel", "value": crew.map(person => dialog.text(person ? person.name : ""))
                                                    .filter(name => name !== "").join(", ") },
                { "label": "Çakışma", "value": p.can_save === true ? "Yok" : "Saatleri değiştirin" }
            ],
            "notice": "Ziyaretin tamamlanması bu iş dosyasını kapatmaz."
        }
    }

    prefix: "workVisit"
    discardSubject: "Saha formunda"
    title: "Ziyaret planla"
    context: text(page.work.work_no)
    hint: "Aynı iş dosyasına farklı günlerde ve farklı ekiplerle ziyaretler ekleyebilirsiniz. "
          + "Ekip, araç ve personelin saatleri kontrol edilir."
    submitText: "Ekip ve saatleri kontrol et"
    submitIcon: ""
    valid: page.present(page.selectedTeam.id) && page.present(page.selectedVehicle.id)
    busy: page.controller.busy
    pending: page.controller.pending
    retryAvailable: true
    errorText: outcome.failed || page.controller.pending ? outcome.message : ""
    dirty: form.dirty || page.present(page.selectedTeam.id)

    onSubmitRequested: submit()
    onRetryRequested: page.controller.retry()
    onCancelled: page.controller.invalidate()

    SearchPicker {
        id: teamPicker
        objectName: "workVisitTeam"
        Layout.fillWidth: true
        lookup: dialog.page.lookup
        kind: "fieldTeams"
        title: "Ekip ara / seç *"
        onPicked: record => dialog.page.selectedTeam = record
    }

    SearchPicker {
        id: vehiclePicker
        objectName: "workVisitVehicle"
        Layout.fillWidth: true
        lookup: dialog.page.lookup
        kind: "fieldVehicles"
        title: "Araç / plaka ara *"
        onPicked: record => dialog.page.selectedVehicle = record
    }

    HrForm {
        id: form
        Layout.fillWidth: true
        prefix: "workVisit"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: dialog.formFields
        onRevealRequested: control => dialog.revealField(control)
    }
}
