import QtQuick
import QtQuick.Layouts
import Yarnelit

// Opens a new work order: the customer, optionally the HR job it belongs to
// (one of that customer's), and the scope of the work. The page sends it; the
// dialog closes when the controller reports the saved order.
LineEntryDialog {
    id: dialog

    required property WorkOrdersPage page

    // Each opening shows what its own requests were told, or the sentence of
    // a held write that keeps it locked: nothing its page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        within: dialog.page.outcome
        name: "workCreate"
        showHeld: true
        open: dialog.visible
    }
    readonly property alias form: form
    readonly property var formFields: [
        { "key": "title", "label": "İş başlığı *", "required": true, "maxLength": 255 },
        { "key": "duration_model", "label": "Çalışma süresi",
          "choices": [{ "label": "Servis · birkaç ziyaret", "value": "SERVICE" },
                      { "label": "Proje · uzun süreli", "value": "PROJECT" }] },
        { "key": "source", "label": "Talep kaynağı",
          "choices": [{ "label": "Doğrudan", "value": "DIRECT" },
                      { "label": "Çağrı merkezi", "value": "CALL_CENTER" },
                      { "label": "Proje", "value": "PROJECT" }] },
        { "key": "kind", "label": "İş türü",
          "choices": [{ "label": "Kurulum / montaj", "value": "INSTALLATION" },
                      { "label": "Tamir / arıza", "value": "REPAIR" },
                      { "label": "İnşaat", "value": "CONSTRUCTION" },
                      { "label": "Müteahhitlik", "value": "CONTRACTING" },
                      { "label": "Bakım", "value": "MAINTENANCE" },
                      { "label": "Diğer", "value": "OTHER" }] },
        { "key": "priority", "label": "Öncelik",
          "choices": [{ "label": "Normal", "value": "NORMAL" },
                      { "label": "Acil", "value": "URGENT" },
                      { "label": "Yüksek", "value": "HIGH" },
                      { "label": "Düşük", "value": "LOW" }] },
        { "key": "start_date", "label": "Başlangıç · GG.AA.YYYY *", "format": "date", "required": true,
          "maxLength": 10 },
        { "key": "end_date", "label": "Hedef bitiş · isteğe bağlı", "format": "date", "maxLength": 10,
          "notBefore": "start_date" },
        { "key": "request_reference", "label": "Çağrı / talep / sözleşme no", "maxLength": 120 },
        { "key": "equipment", "label": "Cihaz / sistem / seri no", "maxLength": 255 },
        { "key": "address", "label": "Saha adresi · boşsa müşteri adresi", "multiline": true },
        { "key": "description", "label": "İş kapsamı / arıza açıklaması", "multiline": true }
    ]
    readonly property string titleText: {
        const title = JSON.parse(form.currentValues).title
        return title === undefined || title === null ? "" : String(title)
    }

    // Fills the form afresh: the business day as the start, every text empty
    // and every choice on its first entry.
    function load(today) {
        form.load({ "start_date": today, "end_date": "", "title": "", "address": "", "request_reference": "",
                    "equipment": "", "description": "" })
    }

    function submit() {
        if (form.validate())
            page.controller.saveWork(page.workValues())
    }

    prefix: "workCreate"
    discardSubject: "Saha formunda"
    title: "Yeni saha iş dosyası"
    hint: "Müşteriyi ve işin kapsamını belirleyin. Ziyaretleri, malzemeyi ve ticari işçiliği açılan dosyada takip edeceksiniz."
    submitText: "İş dosyasını aç"
    busy: page.controller.busy
    pending: page.controller.pending
    retryAvailable: true
    errorText: outcome.failed || page.controller.pending ? outcome.message : ""
    dirty: form.dirty || page.present(page.selectedCustomer.id)
    valid: page.present(page.selectedCustomer.id) && titleText.trim() !== ""

    onSubmitRequested: submit()
    onRetryRequested: page.controller.retry()
    onCancelled: page.controller.invalidate()

    SearchPicker {
        objectName: "workCustomer"
        Layout.fillWidth: true
        lookup: dialog.page.lookup
        kind: "customers"
        title: "Müşteri ara / seç *"
        initialSelection: dialog.page.selectedCustomer
        followInitial: true
        onPicked: record => {
            dialog.page.selectedCustomer = record
            dialog.page.selectedJob = ({})
        }
    }

    SearchPicker {
        objectName: "workJob"
        Layout.fillWidth: true
        enabled: dialog.page.present(dialog.page.selectedCustomer.id)
        lookup: dialog.page.lookup
        kind: "fieldJobs"
        // Read from the customer itself, which `enabled` may not have
        // followed yet.
        scopeId: dialog.page.present(dialog.page.selectedCustomer.id) ? String(dialog.page.selectedCustomer.id) : ""
        title: "Proje / İK işi bağla · isteğe bağlı"
        clearable: true
        initialSelection: dialog.page.selectedJob
        followInitial: true
        onPicked: record => dialog.page.selectedJob = record
    }

    HrForm {
        id: form
        Layout.fillWidth: true
        prefix: "work"
        refused: dialog.outcome.refusedFields
        refusals: dialog.outcome.refusals
        fields: dialog.formFields
        onRevealRequested: control => dialog.revealField(control)
    }
}
