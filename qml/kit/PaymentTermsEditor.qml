import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The payment terms of a commercial document: paid in full now (with its
// method, and optionally the treasury account and a reference) or left open
// on the current account until a due date. `values()` gives the record that
// travels with the document; `edited` tells the caller that a calculation
// made with the old terms no longer holds.
GridLayout {
    id: editor

    property string prefix: "paymentTerms"
    property string dueDate: ""
    property var lookup: null
    property bool showDetails: false
    readonly property bool deferred: modeBox.currentIndex === 1
    readonly property bool valid: !deferred || dueError === ""
    readonly property string dueError: FormValidation.errorFor({ required: true, format: "date" }, dueField.text)
    readonly property var methodCodes: ["CASH", "BANK", "CARD", "OTHER"]
    // The account chosen in the picker, {} when none.
    property var account: ({})
    property bool dueDateTouched: false

    signal edited()

    function values() {
        const terms = {
            mode: deferred ? "TERM" : "CASH",
            due_date: deferred ? dueField.text : null,
            method: methodCodes[Math.max(0, methodBox.currentIndex)]
        }
        if (!deferred) {
            if (account && account.id !== undefined && account.id !== null && String(account.id) !== "")
                terms.treasury_account_id = String(account.id)
            const reference = referenceField.text.trim()
            if (reference !== "")
                terms.payment_reference = reference
        }
        return terms
    }

    function reset() {
        modeBox.currentIndex = 0
        dueDateTouched = true
        dueField.text = ""
        methodBox.currentIndex = 0
        account = ({})
        if (accountPicker.item)
            accountPicker.item.selection = ({})
        referenceField.text = ""
        showDetails = false
    }

    onDueDateChanged: if (!dueDateTouched) dueField.text = dueDate

    columns: width < 600 ? 1 : 3
    columnSpacing: 6
    rowSpacing: 8

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: (editor.width - editor.columnSpacing * (editor.columns - 1)) / editor.columns
        spacing: 4
        FieldCaption { text: "Ödeme koşulu"; color: Theme.muted }
        FormSelect {
            id: modeBox
            objectName: editor.prefix + "Mode"
            Layout.fillWidth: true
            model: ["Peşin · ödendi", "Vadeli · sonra ödenecek"]
            onActivated: editor.edited()
        }
    }

    ColumnLayout {
        visible: editor.deferred
        Layout.fillWidth: true
        Layout.preferredWidth: (editor.width - editor.columnSpacing * (editor.columns - 1)) / editor.columns
        spacing: 4
        FieldCaption { text: "Vade tarihi · GG.AA.YYYY"; color: Theme.muted }
        DateField {
            id: dueField
            objectName: editor.prefix + "DueDate"
            Layout.fillWidth: true
            implicitHeight: 46
            placeholderText: "25.11.2026"
            floatingLabel: false
            text: editor.dueDate
            errorText: editor.deferred ? editor.dueError : ""
            onTextEdited: {
                editor.dueDateTouched = true
                editor.edited()
            }
        }
    }

    ColumnLayout {
        visible: !editor.deferred
        Layout.fillWidth: true
        Layout.preferredWidth: (editor.width - editor.columnSpacing * (editor.columns - 1)) / editor.columns
        spacing: 4
        FieldCaption { text: "Ödeme şekli"; color: Theme.muted }
        FormSelect {
            id: methodBox
            objectName: editor.prefix + "Method"
            Layout.fillWidth: true
            model: ["Nakit", "EFT / havale", "Kredi kartı / POS", "Diğer"]
            onActivated: {
                editor.account = ({})
                if (accountPicker.item)
                    accountPicker.item.selection = ({})
                editor.edited()
            }
        }
    }

    FormCheckBox {
        objectName: editor.prefix + "Details"
        visible: !editor.deferred
        Layout.fillWidth: true
        Layout.columnSpan: editor.columns
        text: "Kasa / ödeme açıklaması"
        checked: editor.showDetails
        onToggled: editor.showDetails = checked
    }

    // Built only with a lookup service; the picker needs one.
    Loader {
        id: accountPicker
        active: editor.lookup !== null && editor.lookup !== undefined
        visible: active && !editor.deferred && editor.showDetails
        Layout.fillWidth: true
        Layout.columnSpan: editor.columns
        sourceComponent: SearchPicker {
            objectName: editor.prefix + "Account"
            lookup: editor.lookup
            kind: "treasuryAccounts"
            scopeId: editor.methodCodes[Math.max(0, methodBox.currentIndex)]
            title: "Hesap · boş bırakırsanız ana hesap"
            clearable: true
            onPicked: (record) => {
                editor.account = record || ({})
                editor.edited()
            }
        }
    }

    FormField {
        id: referenceField
        objectName: editor.prefix + "Reference"
        visible: !editor.deferred && editor.showDetails
        Layout.fillWidth: true
        Layout.columnSpan: editor.columns
        placeholderText: "Dekont veya fiş numarası (isteğe bağlı)"
        maximumLength: 120
        onTextEdited: editor.edited()
    }

    Text {
        objectName: editor.prefix + "Hint"
        Layout.fillWidth: true
        Layout.columnSpan: editor.columns
        text: editor.deferred ? "Ödemeyi daha sonra cari hesaptan kaydedebilirsiniz."
                              : "Tutarın tamamı ödendi olarak kaydedilir."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 11
        color: Theme.muted
    }
}
