import QtQuick
import QtQuick.Layouts
import Yarnelit

// The editor of one vehicle ledger entry: the vehicle and the work order it is
// booked against, and the entry's form for its kind. A reversal holds only its
// reason. "Kontrol et" asks the server to check the entry; the page opens the
// review on the answer.
LineEntryDialog {
    id: dialog

    required property VehicleLedgerPage page

    // Each opening shows what its own requests were told, or the sentence of
    // a held write that keeps it locked: nothing its page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        within: dialog.page.outcome
        name: "vehicleEntry"
        showHeld: true
        open: dialog.visible
    }
    // One form per kind, each with its own fixed fields: a form whose fields
    // change rebuilds its rows under a live grid layout.
    readonly property var forms: ({ "FUEL": fuelForm, "MAINTENANCE": expenseForm, "TRIP": tripForm,
                                    "REVERSE": reverseForm })
    readonly property HrForm form: forms[page.entryKind] || fuelForm

    // Fills the form afresh for the page's entry kind.
    function load() {
        form.load({ "occurred_on": page.controller.today, "kind": "MAINTENANCE", "amount_total": "",
                         "liters": "", "start_km": "", "end_km": "", "merchant": "", "document_no": "",
                         "note": "" })
    }

    function fieldsFor(kind) {
        const list = []
        if (kind !== "REVERSE")
            list.push({ "key": "occurred_on", "label": "Kayıt tarihi · GG.AA.YYYY *", "maxLength": 10 })
        if (kind === "MAINTENANCE")
            list.push({ "key": "kind", "label": "Gider türü",
                        "choices": [{ "label": "Bakım / tamir", "value": "MAINTENANCE" },
                                    { "label": "Otoyol / köprü", "value": "TOLL" },
                                    { "label": "Otopark", "value": "PARKING" },
                                    { "label": "Diğer gider", "value": "OTHER" }] })
        if (kind === "TRIP") {
            list.push({ "key": "start_km", "label": "Başlangıç kilometresi *", "numeric": true, "maxLength": 20 })
            list.push({ "key": "end_km", "label": "Bitiş kilometresi *", "numeric": true, "maxLength": 20 })
        }
        if (kind !== "TRIP" && kind !== "REVERSE") {
            list.push({ "key": "amount_total", "label": "Belgedeki toplam · TRY *", "numeric": true,
                        "maxLength": 20 })
            list.push({ "key": "merchant", "label": "Firma / istasyon", "maxLength": 255 })
            list.push({ "key": "document_no", "label": "Fiş / belge numarası", "maxLength": 120 })
        }
        if (kind === "FUEL") {
            list.push({ "key": "liters", "label": "Yakıt · litre *", "numeric": true, "maxLength": 20 })
            list.push({ "key": "start_km", "label": "Gösterge kilometresi · isteğe bağlı", "numeric": true,
                        "maxLength": 20 })
        }
        list.push({ "key": "note", "label": kind === "REVERSE" ? "Düzeltme gerekçesi *" : "Açıklama / güzergâh",
                    "multiline": true })
        return list
    }

    prefix: "vehicleEntry"
    discardSubject: "Saha formunda"
    title: page.entryKind === "REVERSE" ? "Araç kaydını düzelt"
                                        : (page.labels[page.entryKind] || "") + " kaydı"
    hint: page.entryKind === "REVERSE" ? "Asıl kayıt korunur; bağlı bir ters kayıt oluşturulur."
        : page.entryKind === "TRIP" ? "Gösterge üzerindeki başlangıç ve bitiş kilometrelerini girin."
        : "Fiş üzerindeki toplam tutarı girin. Firma ve belge numarası birlikte girildiğinde tekrar kontrolü yapılır."
    submitText: "Kontrol et"
    submitIcon: ""
    submitObjectName: "vehicleEntryPreview"
    valid: page.present(page.selectedVehicle.id) && page.attachAllowed
    busy: page.controller.busy
    pending: page.controller.pending
    retryAvailable: true
    errorText: outcome.failed || page.controller.pending ? outcome.message : ""
    dirty: form.dirty || page.entryContext() !== page.initialContext

    onSubmitRequested: page.check()
    onRetryRequested: page.controller.retry()
    onCancelled: page.controller.invalidate()

    SearchPicker {
        objectName: "vehicleEntryVehicle"
        Layout.fillWidth: true
        visible: dialog.page.entryKind !== "REVERSE"
        lookup: dialog.page.lookup
        kind: "fieldVehicles"
        title: "Araç ara / seç *"
        initialSelection: dialog.page.selectedVehicle
        followInitial: true
        onPicked: record => {
            dialog.page.selectedVehicle = record
            dialog.page.controller.invalidate()
        }
    }

    SearchPicker {
        objectName: "vehicleEntryWork"
        Layout.fillWidth: true
        visible: dialog.page.entryKind !== "REVERSE"
        lookup: dialog.page.lookup
        kind: "fieldWorkOrders"
        title: "Saha işine bağla · isteğe bağlı"
        clearable: true
        initialSelection: dialog.page.selectedWork
        followInitial: true
        onPicked: record => {
            dialog.page.selectedWork = record
            dialog.page.controller.invalidate()
        }
    }

    FeedbackBanner {
        objectName: "vehicleEntryWorkWarning"
        Layout.fillWidth: true
        severity: "warning"
        text: dialog.page.attachAllowed ? ""
            : "Bu dosya kontrolde veya kapalı. Yeni gider için çalışmaya döndürün ya da dosya bağını kaldırın."
    }

    HrForm {
        id: fuelForm
        Layout.fillWidth: true
        visible: dialog.form === this
        prefix: "vehicleEntry"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: dialog.fieldsFor("FUEL")
        onEdited: dialog.page.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: expenseForm
        Layout.fillWidth: true
        visible: dialog.form === this
        prefix: "vehicleEntry"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: dialog.fieldsFor("MAINTENANCE")
        onEdited: dialog.page.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: tripForm
        Layout.fillWidth: true
        visible: dialog.form === this
        prefix: "vehicleEntry"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: dialog.fieldsFor("TRIP")
        onEdited: dialog.page.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
    HrForm {
        id: reverseForm
        Layout.fillWidth: true
        visible: dialog.form === this
        prefix: "vehicleEntry"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: dialog.fieldsFor("REVERSE")
        onEdited: dialog.page.controller.invalidate()
        onRevealRequested: control => dialog.revealField(control)
    }
}
