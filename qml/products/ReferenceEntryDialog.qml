import QtQuick
import QtQuick.Layouts
import Yarnelit

// The editor of one definition: its name and, for a new one, its code,
// precision or rate; for a category also its parent. What stays as created is
// shown above the form. The page keeps the draft and saves it.
LineEntryDialog {
    id: dialog

    required property ProductSettingsPage page

    readonly property alias form: form
    readonly property string kind: page.controller.kind
    readonly property var record: page.editing ? page.editing : ({})
    readonly property bool existing: page.editingExisting
    readonly property string parentId: page.text(page.parentSelection ? page.parentSelection.id : undefined)

    // "Kod: …" with the precision or the rate, for an existing definition
    // that has a code.
    function fixedLine() {
        let line = "Kod: " + page.text(record.code)
        if (kind === "units")
            line += " · Hassasiyet: " + page.text(record.decimal_places) + " basamak"
        if (kind === "tax-rates")
            line += " · Oran: %" + page.text(record.rate_percent)
        return line
    }

    prefix: "referenceEntry"
    discardSubject: "Bu tanımda"
    title: (existing ? "Düzenle · " : "Yeni · ") + page.section.singular
    context: "Ayarlar / " + page.section.title
    hint: existing && kind !== "categories"
          ? "Adı düzenleyebilirsiniz. Farklı kod, hassasiyet veya oran için yeni tanım ekleyin."
          : page.section.hint
    submitText: "Tanımı kaydet"
    submitIcon: "check"
    submitObjectName: "saveReferenceButton"
    busy: page.controller.busy
    pending: page.controller.pending
    retryAvailable: page.controller.pending && !page.controller.busy
    dirty: form.dirty || parentId !== page.initialParent
    errorText: form.validationMessage !== "" ? form.validationMessage
             : page.outcome.failed ? page.outcome.message : ""
    errorTitle: page.controller.pending ? "Sonuç henüz doğrulanmadı" : "Tanım kaydedilemedi"

    onAboutToShow: {
        if (page.loadOnOpen) {
            form.load(page.editing)
            page.loadOnOpen = false
        }
    }
    onOpened: form.focusFirst()
    onSubmitRequested: page.save()
    onRetryRequested: page.controller.retry()
    onCancelled: page.cancelDraft()

    Text {
        objectName: "referenceFixedValues"
        Layout.fillWidth: true
        visible: dialog.existing && dialog.kind !== "categories"
        text: dialog.fixedLine()
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.ink
    }
    HrForm {
        id: form
        Layout.fillWidth: true
        prefix: "reference"
        refused: dialog.page.outcome.refusedFields
        refusals: dialog.page.outcome.refusals
        fields: dialog.page.entryFields
        onRevealRequested: control => dialog.revealField(control)
    }
    Text {
        Layout.fillWidth: true
        visible: dialog.kind === "categories"
        text: "Üst kategori · isteğe bağlı"
        textFormat: Text.PlainText
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }
    SearchPicker {
        objectName: "referenceParent"
        Layout.fillWidth: true
        visible: dialog.kind === "categories"
        lookup: dialog.page.lookup
        kind: "categories"
        clearable: true
        title: "Üst kategori ara ve seç"
        initialSelection: dialog.page.parentSelection
        followInitial: true
        onPicked: record => dialog.page.parentSelection = record
    }
    Text {
        Layout.fillWidth: true
        visible: dialog.kind === "categories"
        text: "Boş bırakırsanız ana kategori olur. Bir kategori kendi altına taşınamaz."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }
}
