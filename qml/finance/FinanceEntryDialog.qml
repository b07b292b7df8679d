import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The short form of one finance operation: the account, the status change of
// a cheque or note, the endorsement, the charge, the terms of a legacy
// document, the kind's own fields, the payment account and reference and a
// loan's installments. It builds the operation's payload from what it shows;
// the page asks the server for its effects and saves it.
LineEntryDialog {
    id: dialog

    required property FinancePage page
    readonly property FinanceController controller: page.controller
    readonly property string action: page.action
    readonly property var selected: page.selected
    readonly property var charge: page.purchaseContext
    readonly property bool hasContext: page.present(charge.charge_id)
    readonly property bool needsAccount: ["PAYMENT", "OPENING", "INSTRUMENT"].indexOf(action) >= 0
    readonly property var transition: transitionSelect.currentIndex >= 0
                                      && transitionSelect.currentIndex < page.transitions.length
                                      ? page.transitions[transitionSelect.currentIndex] : null
    readonly property string transitionValue: transition ? transition.value : ""
    // The form's chosen method; "" for a kind without one.
    readonly property string method: {
        form.revision
        const value = form.values().method
        return value === undefined || value === null ? "" : String(value)
    }
    readonly property bool paymentAccountShown: action === "PAYMENT"
                                                || (action === "INSTRUMENT_EVENT" && transitionValue === "CLEAR"
                                                    && !page.present(selected.endorsed_account_id))
    readonly property string paymentScope: action === "INSTRUMENT_EVENT" ? "BANK" : method !== "" ? method : "CASH"
    readonly property string contextLine: page.present(selected.document_no) ? String(selected.document_no)
                                        : page.present(selected.number) ? String(selected.number)
                                        : page.profile ? page.textOf(controller.account.name) : ""
    // The payload as it stands, as JSON text; the page compares it with the
    // one taken when the form was loaded.
    readonly property string payloadText: {
        form.revision
        return JSON.stringify(payload())
    }

    function numeric(value) {
        return page.numeric(value)
    }

    // The kind's fields, the pickers and the installments as one operation.
    function payload() {
        const values = form.values()
        for (const key of ["amount", "principal", "interest", "fee"]) {
            if (values[key] !== undefined)
                values[key] = numeric(values[key])
        }
        const result = Object.assign({ "kind": action, "entry_date": controller.today }, values)
        if (needsAccount)
            result.account_id = accountPicker.currentValue
        if (action === "PAYMENT" || action === "INSTRUMENT_EVENT") {
            if (paymentAccount.currentValue !== "")
                result.treasury_account_id = paymentAccount.currentValue
            const reference = paymentReference.text.trim()
            if (reference !== "")
                result.payment_reference = reference
        }
        if (action === "PAYMENT" && hasContext)
            result.allocations = [{ "charge_id": charge.charge_id, "amount": result.amount }]
        if (action === "LOAN")
            result.installments = page.installments
        if (action === "CLASSIFY") {
            result.source_id = selected.id
            result.terms = terms.values()
        }
        if (["REVERSE", "INSTRUMENT_EVENT", "MATCH", "UNMATCH"].indexOf(action) >= 0)
            result.target_id = action === "REVERSE" ? selected.operation_id : selected.id
        if (action === "REVERSE")
            result.entry_id = selected.id
        if (action === "INSTRUMENT_EVENT") {
            result.transition = transitionValue
            result.expected_revision = selected.revision
            if (transitionValue === "ENDORSE")
                result.endorsed_account_id = endorsement.currentValue
        }
        if (action === "MATCH") {
            result.allocations = [{ "charge_id": chargePicker.currentValue, "amount": result.amount }]
            delete result.amount
        }
        return result
    }

    // The inputs of a new operation; the form is loaded separately, once it
    // has been rebuilt for the kind.
    function resetInputs() {
        paymentAccount.selection = ({})
        paymentReference.text = ""
        if (page.present(charge.account_id))
            accountPicker.selection = { "id": charge.account_id, "name": charge.name }
        else if (page.profile)
            accountPicker.selection = Object.assign({}, controller.account)
        else
            accountPicker.selection = ({})
        endorsement.selection = ({})
        chargePicker.selection = ({})
        terms.reset()
        transitionSelect.currentIndex = page.transitions.length > 0 ? 0 : -1
    }

    function loadForm(values) {
        form.load(values)
    }

    // Checks the entry and asks for the server's effects.
    function submit() {
        page.formError = ""
        if (!form.validate())
            return
        if (needsAccount && accountPicker.currentValue === "") {
            page.formError = "İşlem yapılacak cari hesabı seçin."
            accountPicker.focusPicker()
            return
        }
        // Deferred terms need their due date before the server is asked.
        if (terms.visible && !terms.valid)
            return
        controller.preview(payload())
    }

    // The facts of the review: the account or document, then the amount.
    function subject() {
        if (contextLine !== "")
            return contextLine
        if (accountPicker.currentText !== "")
            return accountPicker.currentText
        return page.textOf(form.values().bank)
    }
    // The account the operation is posted to, as its picker names it; else
    // what the review names.
    function accountName() {
        return needsAccount && accountPicker.currentText !== "" ? accountPicker.currentText : subject()
    }
    function amountText() {
        const typed = form.values().amount
        if (page.present(typed))
            return String(typed)
        return page.present(selected.amount) ? String(selected.amount) : "Belge tutarı"
    }

    prefix: "financeEntry"
    discardSubject: "Cari işlemde"
    title: page.labels[action] !== undefined ? page.labels[action] : ""
    context: contextLine
    hint: action === "INSTRUMENT"
          ? "Alındı / verildi kaydı nakit tahsilat değildir. Belgeye bağlı tutar sonuçlanıncaya kadar ayrıca izlenir."
          : action === "LOAN"
            ? "Bankanın verdiği taksit planını girin. Anapara, faiz ve masraflar ayrıdır; uygulama faiz veya resmî muhasebe hesabı üretmez."
            : "Kısa formu doldurun. Sunucunun etkisini kontrol ettikten sonra kaydedin."
    submitText: "Etkisini kontrol et"
    submitIcon: "check"
    submitObjectName: "previewFinanceAction"
    busy: controller.busy
    pending: controller.pending
    dirty: page.dirty
    valid: !page.locked && (action !== "LOAN" || page.installments.length > 0)
    errorText: page.formError !== "" ? page.formError
             : page.outcome.failed || controller.pending ? page.outcome.message : ""
    retryAvailable: true
    preferredWidth: 720
    preferredHeight: 760

    onRetryRequested: controller.retry()
    onSubmitRequested: submit()

    // The page's dirty rule compares this with the text taken at the load.
    Binding {
        target: dialog.page
        property: "currentPayload"
        value: dialog.payloadText
    }

    SearchPicker {
        id: accountPicker
        objectName: "financeAccountPicker"
        Layout.fillWidth: true
        visible: dialog.needsAccount && !dialog.page.profile && !dialog.page.present(dialog.charge.account_id)
        enabled: !dialog.page.profile
        lookup: dialog.page.lookup
        kind: "financeAccounts"
        title: "Cari hesap ara"
    }

    FormSelect {
        id: transitionSelect
        objectName: "financeInstrumentTransition"
        Layout.fillWidth: true
        visible: dialog.action === "INSTRUMENT_EVENT"
        model: dialog.page.transitions
        textRole: "label"
        valueRole: "value"
    }

    SearchPicker {
        id: endorsement
        objectName: "financeEndorsementPicker"
        Layout.fillWidth: true
        visible: dialog.action === "INSTRUMENT_EVENT" && dialog.transitionValue === "ENDORSE"
        lookup: dialog.page.lookup
        kind: "financeSuppliers"
        title: "Ciro edilecek tedarikçi hesabını ara"
    }

    SearchPicker {
        id: chargePicker
        objectName: "financeChargePicker"
        Layout.fillWidth: true
        visible: dialog.action === "MATCH"
        lookup: dialog.page.lookup
        kind: "financeDues"
        scopeId: dialog.page.textOf(dialog.selected.account_id)
        title: "Açık borç / alacak belgesi ara"
    }

    PaymentTermsEditor {
        id: terms
        Layout.fillWidth: true
        prefix: "classifyTerms"
        lookup: dialog.page.lookup
        visible: dialog.action === "CLASSIFY" && dialog.page.textOf(dialog.selected.entry_kind) === "CHARGE"
    }

    Text {
        objectName: "financeChargeLine"
        Layout.fillWidth: true
        visible: dialog.hasContext
        text: dialog.page.textOf(dialog.charge.document_no) + " · " + dialog.page.textOf(dialog.charge.name)
              + " · Kalan: " + (dialog.page.present(dialog.charge.remaining) ? String(dialog.charge.remaining)
                                                                                : ValueFormat.missing) + " TRY"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.ink
    }

    HrForm {
        id: form
        Layout.fillWidth: true
        prefix: "financeForm"
        refused: dialog.page.outcome.refusedFields
        refusals: dialog.page.outcome.refusals
        fields: dialog.page.fields
        onRevealRequested: control => dialog.revealField(control)
    }

    SearchPicker {
        id: paymentAccount
        objectName: "financePaymentAccount"
        Layout.fillWidth: true
        visible: dialog.paymentAccountShown
        lookup: dialog.page.lookup
        kind: "treasuryAccounts"
        scopeId: dialog.paymentScope
        title: "Ödeme hesabı · boşsa ana kasa / banka / kart"
        clearable: true
        onScopeIdChanged: selection = ({})
    }

    FormField {
        id: paymentReference
        objectName: "financePaymentReference"
        Layout.fillWidth: true
        visible: dialog.paymentAccountShown
        placeholderText: "Dekont / fiş / kart referansı"
        maximumLength: 120
    }

    FinanceInstallments {
        objectName: "financeInstallments"
        Layout.fillWidth: true
        visible: dialog.action === "LOAN"
        page: dialog.page
    }
}
