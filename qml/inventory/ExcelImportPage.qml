import QtQuick
import Yarnelit

// The Excel stock import: a workbook with a document reference goes to the
// server's preview, the rows are checked, all of them are applied after one
// confirmation, and the result is shown. The controller holds the preview,
// the plan and the outcome; the page keeps its step, the user's inputs and
// the texts of the last applied import.
//
// What the page shows (ExcelImportPageBody) is built the first time the page
// is shown, its dialogs the first time they open.
Item {
    id: root
    objectName: "excelImportPage"

    required property SessionManager session
    required property ImportController controller

    // 0 file and settings, 1 row check, 2 done.
    property int step: 0
    property string appliedReference: ""
    property string appliedFileName: ""
    property url selectedFile: ""
    // In the row check: 0 the rows in error, 1 the valid rows.
    property int reviewFilter: 1
    // The reference as typed; the page's own changes reset nothing.
    property string reference: ""
    // 0 "BALANCE", 1 "RECEIPT"; kept over a sign-out.
    property int modeIndex: 0
    readonly property var plan: controller.plan
    // Each opening of the page shows only the outcomes of its own requests,
    // and a held import's sentence with its retry.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: root.controller
        name: "excelImport"
        showHeld: true
        open: root.visible
    }
    // The meaning of the quantities: the preview's mode, else the one chosen.
    readonly property string effectMode: present(plan.mode) ? String(plan.mode)
                                                            : modeIndex === 0 ? "BALANCE" : "RECEIPT"
    readonly property string effect: effectMode === "BALANCE"
        ? "Dosyadaki miktar son bakiyedir. Sunucu önceki stok ile farkını hareket olarak kaydeder."
        : "Dosyadaki miktar mevcut stoğa eklenir. Her satırın önceki ve sonraki miktarını kontrol edin."
    readonly property var applyDialog: body.built ? body.item.applyDialog : null
    readonly property bool idle: !controller.busy && !controller.pending
    readonly property bool hasFile: String(selectedFile) !== ""
    readonly property string selectedFileName: {
        const text = String(selectedFile)
        return text.substring(text.lastIndexOf("/") + 1)
    }

    signal wizardExitRequested()
    signal supplierImportRequested()

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }
    function text(value) {
        return present(value) ? String(value) : ""
    }

    function operationName(value) {
        return value === "BALANCE" ? "Son bakiye"
             : value === "RECEIPT" ? "Stok girişi"
             : value === "CREATE" ? "Yeni ürün"
             : "Güncelleme"
    }

    // The changed fields of a product-card row, one "label: before → after" a
    // line, in the order of the card's fields (a parsed JSON object keeps no
    // order of its own); fields without a label are left out.
    function productChanges(row) {
        const labels = [["name", "Ürün adı"], ["purchase_price_net", "Alış net"], ["sale_price_net", "Satış net"],
                        ["min_stock", "Kritik stok"], ["barcode", "Barkod"], ["brand", "Marka"], ["model", "Model"]]
        const before = row && row.before && typeof row.before === "object" ? row.before : ({})
        const after = row && row.after && typeof row.after === "object" ? row.after : ({})
        const lines = []
        for (const [key, label] of labels) {
            if (!after.hasOwnProperty(key))
                continue
            const old = before[key] === undefined || before[key] === null ? ValueFormat.missing : String(before[key])
            lines.push(label + ": " + old + " → " + text(after[key]))
        }
        if (row && present(row.unit_code))
            lines.push("Temel birim: " + String(row.unit_code))
        return lines.join("\n")
    }

    function showReviewStart() {
        if (body.built)
            body.item.showReviewStart()
    }

    function startNew() {
        if (!idle)
            return
        controller.reset()
        selectedFile = ""
        reference = ""
        step = 0
    }

    function editSource() {
        if (!idle)
            return
        controller.reset()
        step = 0
    }

    function previewFile() {
        controller.preview(selectedFile, "STOCK", modeIndex === 0 ? "BALANCE" : "RECEIPT", reference)
    }

    // "Tüm satırları uygula": the confirmation first; while pending the same apply again at once.
    function requestApply() {
        if (controller.pending)
            controller.apply()
        else
            body.ensure().openApplyDialog()
    }

    // The user changed what the preview was made of.
    function inputChanged() {
        controller.reset()
    }

    Connections {
        target: root.controller
        function onPreviewed() {
            root.reviewFilter = root.controller.errors.length > 0 ? 0 : 1
            root.step = 1
            root.showReviewStart()
        }
        function onApplied() {
            root.appliedReference = root.text(root.plan.reference) !== "" ? String(root.plan.reference)
                                                                          : root.reference
            root.appliedFileName = root.text(root.plan.file_name) !== "" ? String(root.plan.file_name)
                                                                         : root.selectedFileName
            root.step = 2
            root.selectedFile = ""
            root.reference = ""
            root.showReviewStart()
        }
    }
    Connections {
        target: root.session
        function onSignedOut() {
            if (body.built)
                body.item.closeDialogs()
            root.step = 0
            root.appliedReference = ""
            root.appliedFileName = ""
            root.selectedFile = ""
            root.reference = ""
        }
    }

    onVisibleChanged: {
        if (!visible && body.built)
            body.item.closeDialogs()
    }

    PageBody {
        id: body
        objectName: "excelImportBody"
        file: Qt.resolvedUrl("ExcelImportPageBody.qml")
    }
}
