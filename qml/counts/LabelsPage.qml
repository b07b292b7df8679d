import QtQuick
import Yarnelit

// QR and barcode labels for products: the user lists products with a copy
// count each, chooses the code, the paper and the label size, has the server
// preview the first label and the print plan, and saves the PDF or opens it
// for printing. The list, the preview and the saved file belong to the label
// controller; the page keeps its option values, a step that decides which
// cards and buttons show, and the product it was opened for.
//
// What the page shows (LabelsPageBody) is built the first time it is shown;
// the options and the step live here, so that the main window's
// `beginForProduct` works before that.
Item {
    id: page
    objectName: "labelsPage"

    required property SessionManager session
    required property LookupController lookup
    required property LabelController controller

    // Each opening of the page shows only what its own requests were told.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: page.controller
        name: "labels"
        open: page.visible
    }
    required property InventoryController inventory

    signal cardRequested(var product)
    signal listRequested()
    signal actionRequested(string command, var product)
    signal wizardExitRequested()

    property var originProduct: ({})
    // 0 "Ürünleri seç", 1 "Ölçü / kod", 2 "Önizleme", 3 "PDF / yazdır".
    property int step: 0

    // The options, as their editors hold them.
    readonly property var codeTypes: ["QR", "CODE128", "EAN13"]
    property int codeTypeIndex: 0
    // 0 A4, 1 thermal paper.
    property int paperIndex: 0
    property string widthText: "64"
    property string heightText: "40"
    property string marginText: "5"
    property string gapText: "2"
    property bool includePrice: false
    readonly property bool thermal: paperIndex === 1

    readonly property bool selectionReady: controller.items.length > 0 && controller.totalCopies <= 200
    readonly property bool dirty: controller.items.length > 0 || codeTypeIndex !== 0 || paperIndex !== 0
        || widthText !== "64" || heightText !== "40" || marginText !== "5" || gapText !== "2" || includePrice

    function beginForProduct(product) {
        if (controller.busy)
            return false
        const listed = () => controller.items.some(item => item.product_id === product.id)
        if (!listed())
            controller.addProduct(product)
        if (!listed())
            return false
        originProduct = JSON.parse(JSON.stringify(product))
        step = 0
        return true
    }

    function options() {
        return {
            "code_type": codeTypes[codeTypeIndex],
            "paper": thermal ? "THERMAL" : "A4",
            "width_mm": widthText,
            "height_mm": heightText,
            "margin_mm": thermal ? "0" : marginText,
            "gap_mm": thermal ? "0" : gapText,
            "include_price": includePrice
        }
    }

    function resetOptions() {
        codeTypeIndex = 0
        paperIndex = 0
        widthText = "64"
        heightText = "40"
        marginText = "5"
        gapText = "2"
        includePrice = false
    }

    // An option changed: the preview and the saved file no longer match.
    function optionEdited() {
        controller.invalidate()
    }

    function focusProblem() {
        const field = controller.invalidField
        if (["width_mm", "height_mm", "margin_mm", "gap_mm"].indexOf(field) < 0 || !body.built)
            return
        Qt.callLater(body.item.focusField, field)
    }

    // Confirmed cancelling empties the list and the options.
    function cancelTask() {
        controller.clear()
        resetOptions()
        wizardExitRequested()
    }

    function followController() {
        if (controller.items.length === 0) {
            step = 0
            originProduct = {}
        } else if (step >= 2 && !(Number(controller.preview.label_count) > 0) && !controller.busy) {
            step = 1
        } else if (step === 3 && String(controller.exportResult.file_name || "") === "" && !controller.busy) {
            step = 2
        }
        if (controller.failed && controller.invalidField !== "") {
            step = controller.invalidField === "items" ? 0 : 1
            focusProblem()
        }
    }

    onStepChanged: {
        if (body.built)
            Qt.callLater(body.item.scrollToTop)
    }
    onVisibleChanged: {
        if (!visible && body.built)
            body.item.closeDialogs()
    }

    Connections {
        target: page.controller
        function onChanged() { page.followController() }
        function onPreviewReady() { page.step = 2 }
        function onPdfSaved() { page.step = 3 }
    }
    Connections {
        target: page.session
        function onSignedOut() {
            page.originProduct = {}
            page.step = 0
            page.resetOptions()
            if (body.built)
                body.item.closeDialogs()
        }
    }

    PageBody {
        id: body
        objectName: "labelsPageBody"
        file: Qt.resolvedUrl("LabelsPageBody.qml")
    }
}
