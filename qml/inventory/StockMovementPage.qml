import QtQuick
import Yarnelit

// Where a stock operation for a product starts. A purchase or a sale goes to
// its own page with the chosen product; what is recorded here is the manual,
// documentless correction: choose the product, enter the quantity in the base
// unit or in a packaging, have the server convert it, confirm, see the posted
// movement. The inventory controller owns the write and its retry, the
// packaging controller the packagings and the conversion; the page keeps only
// its wizard state.
//
// What the page shows (StockMovementPageBody) is built the first time the
// page is shown; its dialogs the first time they open.
Item {
    id: root
    objectName: "stockMovementPage"

    required property LookupController lookup
    required property InventoryController controller
    required property SessionManager session
    required property PackagingController packaging

    // 0 choose the product, 1 details, 2 check, 3 done.
    property int step: 0
    // The manual path was chosen; until then the purpose choice shows.
    property bool manualChosen: false
    // A copy of the chosen product with the code of its unit as `unit_code`.
    property var selectedProduct: ({})
    // What the check started with; the write sends it.
    property var draft: ({})
    property var savedMovement: ({})
    property var savedProduct: ({})
    property string savedWarehouse: ""
    // The action held while the unsaved-changes question is open.
    property var deferredAction: null

    // 0 receipt, 1 issue; set by the path buttons and the product commands.
    property int directionIndex: 0
    // The chosen packaging's id; "" for the base unit.
    property string measureId: ""
    // The form's texts, exactly as typed.
    property string quantityText: ""
    property string costText: ""
    property string noteText: ""

    readonly property bool locked: controller.movementPending || controller.saving
    readonly property bool busy: locked || packaging.busy
    readonly property bool dirty: (step === 1 || step === 2)
                                  && (quantityText.length > 0 || costText.length > 0 || noteText.length > 0)
    readonly property string productId: text(selectedProduct.id)
    readonly property string unitText: text(selectedProduct.unit_code) !== "" ? text(selectedProduct.unit_code)
                                                                            : "temel birim"

    // The base unit first, then the active packagings in the controller's order.
    readonly property var measures: {
        const code = text(selectedProduct.unit_code)
        const list = [{ "id": "", "name": code !== "" ? "Temel birim · " + code : "Temel birim" }]
        const rows = productId !== "" ? packaging.catalogs[productId] : undefined
        for (const row of rows || []) {
            if (row.is_active !== true)
                continue
            list.push({ "id": text(row.id),
                        "name": text(row.code) + " · 1 " + text(row.unit_code) + " = "
                                + text(row.base_quantity).replace(".", ",") + " " + text(row.base_unit_code) })
        }
        return list
    }
    readonly property int measureIndex: Math.max(0, measures.findIndex(entry => entry.id === measureId))

    signal purchaseRequested(var product)
    signal saleRequested(var product)
    signal cardRequested(var product)
    signal listRequested()
    signal actionRequested(string command, var product)
    signal wizardExitRequested()

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function clearFields() {
        quantityText = ""
        costText = ""
        noteText = ""
    }

    // Back to the purpose choice with nothing chosen; the direction and the
    // unit choice stay.
    function resetForm() {
        step = 0
        manualChosen = false
        selectedProduct = ({})
        draft = ({})
        savedMovement = ({})
        savedProduct = ({})
        savedWarehouse = ""
        clearFields()
    }

    // Runs `action` unless the page is busy; asks first when typed text would be lost.
    function runWithDraftGuard(action) {
        if (busy)
            return
        if (dirty) {
            deferredAction = action
            body.ensure().askDiscard()
            return
        }
        action()
    }

    function answerDiscard(discard) {
        const action = deferredAction
        deferredAction = null
        if (discard && typeof action === "function")
            action()
    }

    function selectProduct(product, afterSelection, direction) {
        if (locked)
            return
        const wanted = direction === "issue" ? 1 : 0
        const record = product || ({})
        const after = typeof afterSelection === "function" ? afterSelection : null
        const wantedDirection = direction === undefined || direction === null ? "" : String(direction)
        if ((step === 1 || step === 2) && productId !== "" && productId === text(record.id)
                && (wantedDirection === "" || directionIndex === wanted)) {
            if (after)
                after()
            return
        }
        runWithDraftGuard(function () {
            const keepManual = manualChosen && wantedDirection === ""
            resetForm()
            manualChosen = keepManual
            step = 1
            const copy = Object.assign({}, record)
            const unitId = text(record.unit_id)
            // The unit list names the unit; a record whose unit it does not
            // find (the product card's has no unit id) keeps its own code.
            copy.unit_code = text(record.unit_code)
            for (const unit of controller.units) {
                if (unitId !== "" && text(unit.id) === unitId) {
                    copy.unit_code = text(unit.code)
                    break
                }
            }
            selectedProduct = copy
            // A pick on the manual path keeps the direction the person chose
            // there: a loss stays a loss.
            if (!keepManual)
                directionIndex = wanted
            measureId = ""
            if (text(record.id) !== "")
                packaging.load(text(record.id))
            if (after)
                after()
        })
    }

    function chooseManual(receipt) {
        runWithDraftGuard(function () {
            manualChosen = true
            directionIndex = receipt ? 0 : 1
            step = productId !== "" ? 1 : 0
        })
    }

    function chooseFlow() {
        runWithDraftGuard(function () {
            clearFields()
            manualChosen = false
            step = productId !== "" ? 1 : 0
        })
    }

    // "Kontrol et": the server converts the quantity; its answer opens the confirmation.
    function prepare() {
        // A held or running write keeps its own check: no new one starts.
        if (busy)
            return
        step = 2
        draft = {
            "product_id": productId,
            "product_name": text(selectedProduct.name),
            "receipt": directionIndex === 0,
            "quantity": quantityText,
            "cost": costText,
            "note": noteText,
            "packaging_id": measures[measureIndex].id
        }
        packaging.preview(productId, quantityText, draft.packaging_id, text(selectedProduct.unit_id))
    }

    function confirm() {
        controller.submitMovement(draft.receipt === true, text(draft.product_id), text(draft.quantity),
                                  text(draft.cost), text(draft.note), text(draft.packaging_id),
                                  text(packaging.conversion.unit_id))
    }

    function warehouseName(id) {
        for (const warehouse of controller.warehouses) {
            if (text(id) !== "" && text(warehouse.id) === text(id))
                return text(warehouse.name)
        }
        return ""
    }

    // A packaging that is gone or no longer active leaves the base unit chosen.
    onMeasuresChanged: {
        if (measureId !== "" && !measures.some(entry => entry.id === measureId))
            measureId = ""
    }

    onVisibleChanged: {
        if (visible && productId !== "" && session.authenticated && !controller.movementPending)
            packaging.load(productId)
    }

    Connections {
        target: root.packaging
        function onConversionReady() {
            if (root.visible && root.step === 2 && !root.locked && root.text(root.draft.product_id) !== ""
                    && root.text(root.draft.product_id) === root.text(root.packaging.conversion.product_id))
                body.ensure().openConfirmation()
        }
    }

    Connections {
        target: root.controller
        function onMovementSaved(movement) {
            root.savedMovement = movement
            root.savedProduct = Object.assign({}, root.selectedProduct)
            root.savedWarehouse = root.warehouseName(movement.warehouse_id)
            root.step = 3
            root.clearFields()
        }
    }

    Connections {
        target: root.session
        function onSignedOut() {
            if (body.built)
                body.item.closeDialogs()
            root.deferredAction = null
            root.resetForm()
        }
    }

    PageBody {
        id: body
        objectName: "stockMovementBody"
        file: Qt.resolvedUrl("StockMovementPageBody.qml")
    }
}
