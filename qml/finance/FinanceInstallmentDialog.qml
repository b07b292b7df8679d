import QtQuick
import QtQuick.Layouts
import Yarnelit

// One installment of a loan's plan, typed as the bank's plan states it.
LineEntryDialog {
    id: dialog

    property string today: ""

    signal added(var values)

    function begin() {
        form.load({ "due_date": today, "principal": "", "interest": "0", "fee": "0" })
        open()
    }

    prefix: "loanInstallment"
    discardSubject: "Kredi taksitinde"
    title: "Kredi taksiti"
    hint: "Banka planındaki tutarları aynen girin. Taksit vadelerini artan sırayla ekleyin."
    dirty: form.dirty
    preferredWidth: 560

    onSubmitRequested: {
        if (!form.validate())
            return
        added(form.values())
        close()
    }
    onCancelled: form.load({})

    FinanceOperationFields {
        id: sets
    }

    HrForm {
        id: form
        Layout.fillWidth: true
        prefix: "loanInstallmentForm"
        fields: sets.installment
        onRevealRequested: control => dialog.revealField(control)
    }
}
