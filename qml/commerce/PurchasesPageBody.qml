import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "HeldWrites.js" as HeldWrites

// What the purchases page shows: the top row, the receipt list, the step
// strip and the editor of a draft or a recorded receipt, with the line
// editor, the recording's confirmation and the discard question. Built when
// the page is first shown.
Item {
    id: view

    required property PurchasesPage page
    // The list scrolls with the page in a short window, to keep three rows
    // in view; the editor scrolls on its own.
    readonly property real minimumHeight: page.editing ? 0 : bodyColumn.implicitHeight
    readonly property PurchaseController controller: page.controller
    // Supplier, reference and note count as unsaved input; the rest does not.
    readonly property bool headerDirty: editor.supplier.currentValue !== ""
                                        || editor.reference.text.trim() !== ""
                                        || editor.note.text.trim() !== ""

    function askDiscard() {
        discardDialog.open()
    }

    function openConfirmation() {
        confirmation.open()
    }

    function openLineEditor() {
        lineDialog.open()
    }

    function closeLineEditor() {
        lineDialog.close()
    }

    function endSession() {
        searchTimer.stop()
        search.clear()
        confirmation.close()
        discardDialog.close()
    }

    function fields() {
        return {
            "fx": editor.fx.values(),
            "supplier_id": editor.supplier.currentValue,
            "warehouse_id": editor.warehouse.currentValue,
            "reference_number": editor.reference.text,
            "document_date": editor.documentDate.text,
            "payment_terms": editor.terms.values(),
            "note": editor.note.text
        }
    }

    // The header from the controller's receipt: a recorded one as stored, a
    // draft empty with today's date and the working warehouse.
    function fill() {
        const receipt = page.receipt
        editor.terms.reset()
        editor.fx.load(receipt.fx_snapshot || ({}))
        editor.reference.text = page.text(receipt.reference_number)
        editor.documentDate.text = page.recorded ? page.text(receipt.document_date)
                                                 : Qt.formatDate(new Date(), "yyyy-MM-dd")
        editor.note.text = page.text(receipt.note)
        editor.supplier.selection = page.present(receipt.supplier_id)
                ? { "id": receipt.supplier_id, "name": page.text((receipt.supplier_snapshot || ({})).name) }
                : ({})
        lineDialog.close()
        editor.warehouse.selection = page.present(receipt.warehouse_id)
                ? { "id": receipt.warehouse_id, "name": page.text(receipt.warehouse_name) }
                : workingWarehouse()
    }

    // A receipt row with the label of its payment terms.
    function listRow(row) {
        const copy = Object.assign({}, row)
        const terms = row.payment_terms || ({})
        const methods = { "CASH": "Nakit", "BANK": "EFT / havale", "CARD": "Kredi kartı", "OTHER": "Diğer" }
        if (terms.mode === "TERM")
            copy.payment_label = "Vadeli · " + DateFormat.day(terms.due_date)
        else if (terms.mode === "CASH")
            copy.payment_label = "Peşin · " + page.text(methods[terms.method])
        else
            copy.payment_label = "İncelenecek"
        return copy
    }

    function workingWarehouse() {
        const id = page.text(page.inventory.warehouseId)
        for (const warehouse of page.inventory.warehouses || []) {
            if (id !== "" && page.text(warehouse.id) === id)
                return warehouse
        }
        return ({})
    }

    function lineFields() {
        if (lineDialog.built)
            return lineDialog.item.lineValues()
        return { "product_id": "", "description": "", "quantity": "", "unit_price_net": "",
                 "discount_rate": "0", "tax_rate_id": "" }
    }

    function clearLine() {
        if (lineDialog.built)
            lineDialog.item.clear()
    }

    function fillLine(input, display) {
        lineDialog.ensure().fill(input, display)
    }

    function preselectProduct(record) {
        lineDialog.ensure().product.selection = record
    }

    Component.onCompleted: {
        page.loading = true
        fill()
        page.loading = false
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "purchaseHistoryButton"
                text: view.page.editing ? "Alış geçmişi" : "Listeyi yenile"
                iconName: view.page.editing ? "chevron-left" : "refresh"
                enabled: !view.page.locked
                onClicked: view.page.showList()
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "newPurchaseButton"
                text: "Yeni satın alma"
                iconName: "plus"
                primary: true
                enabled: !view.page.locked
                onClicked: view.page.beginNew()
            }
        }

        // The list of recorded receipts.
        RowLayout {
            Layout.fillWidth: true
            visible: !view.page.editing
            spacing: 8

            FormField {
                id: search
                objectName: "purchaseSearch"
                Layout.fillWidth: true
                maximumLength: 128
                placeholderText: "Alış no, tedarikçi veya belge"
                onTextChanged: view.page.searchText = text
                onTextEdited: searchTimer.restart()
                onAccepted: {
                    searchTimer.stop()
                    view.controller.loadReceipts(text, 1)
                }
            }
            ActionButton {
                objectName: "purchaseSearchButton"
                text: "Ara"
                iconName: "search"
                enabled: !view.controller.busy
                onClicked: {
                    searchTimer.stop()
                    view.controller.loadReceipts(search.text, 1)
                }
            }
        }

        Timer {
            id: searchTimer
            interval: 300
            onTriggered: view.controller.loadReceipts(search.text, 1)
        }

        RecordTable {
            objectName: "purchaseTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !view.page.editing
            rows: view.controller.receipts.map(row => view.listRow(row))
            total: view.controller.receiptTotal
            page: view.controller.receiptPage
            pages: view.controller.receiptPages
            busy: view.controller.busy
            // While a write is held, a row's button waits, and says so.
            openLockReason: HeldWrites.rowLock(view.controller, "Ayrıntı", "Aynı alışı yeniden dene")
            failed: view.page.outcome.failed
            read: view.controller.receiptsRead
            sent: view.controller.receiptsSent
            failure: view.page.outcome.listFailure
            emptyTitle: "Alış teslimi bulunamadı"
            emptyHint: "Belge veya tedarikçi adıyla arayın; yeni teslim için Yeni alış kullanın."
            columns: [
                { "key": "receipt_no", "label": "ALIŞ NO", "width": 160, "mono": true, "mobile": true,
                  "mobileDetail": "grand_total", "suffix": " TRY" },
                { "key": "supplier_name", "label": "TEDARİKÇİ", "width": 240, "mobile": true,
                  "mobileDetail": "reference_number" },
                { "key": "reference_number", "label": "BELGE", "width": 150 },
                { "key": "grand_total", "label": "TOPLAM / TRY", "width": 160, "mono": true },
                { "key": "payment_label", "label": "ÖDEME KOŞULU", "width": 180 },
                { "key": "created_at", "label": "TARİH", "width": 100, "format": "date" }
            ]
            onOpenRequested: record => view.controller.openReceipt(view.page.text(record.id))
            onPageRequested: number => view.controller.loadReceipts(search.text, number)
        }

        WizardSteps {
            objectName: "purchaseWizard"
            Layout.fillWidth: true
            visible: view.page.editing && !view.page.recorded
            steps: ["Tedarikçi / belge", "Ürünler", "Ödeme / stok girişi"]
            currentStep: view.page.step
            actionHost: editor.cancelSlot
            cancelAvailable: view.page.editing && !view.page.recorded
            cancelObjectName: "purchasesPageCancelWizard"
            cancelBusy: view.page.locked
            cancelDirty: view.page.dirty
            onCancelRequested: {
                view.controller.newReceipt()
                view.page.editing = false
                view.controller.loadReceipts(search.text, view.controller.receiptPage)
            }
            onLeaveRequested: view.page.wizardExitRequested()
        }

        PageScroll {
            id: scroll
            objectName: "purchaseEditorScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.page.editing
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            PurchaseDraftEditor {
                id: editor
                width: scroll.availableWidth
                page: view.page
                onConfirmRequested: view.openConfirmation()
            }
        }
    }

    LazyDialog {
        id: lineDialog
        PurchaseLineEditor {
            page: view.page
            currency: editor.fx.currency
            // What is chosen so far; nothing stands for a part not chosen yet.
            context: [editor.supplier.currentText, editor.reference.text.trim()]
                     .filter(part => part !== "").join(" · ")
            onAdded: index => editor.revealLine(index)
        }
    }

    LazyDialog {
        id: confirmation
        ReviewDialog {
            objectName: "purchaseConfirmDialog"
            title: "Alış teslimini kaydet"
            heading: editor.supplier.currentText
            iconName: "stock-in"
            amount: view.page.text(view.controller.calculation.grand_total)
            facts: [
                { "label": "Tedarikçi belgesi", "value": editor.reference.text },
                { "label": "Giriş deposu", "value": editor.warehouse.currentText },
                { "label": "Belge satırı", "value": String(view.page.rows.length), "mono": true }
            ]
            notice: "Malzemeler seçili depoya eklenecek. Belgenin tamamı tek işlemde kaydedilir; aynı tedarikçi belgesi ikinci kez işlenmez. Ürün kartının alış fiyatı değişmez."
            confirmText: "Alışı kaydet"
            confirmObjectName: "purchaseConfirmButton"
            confirmEnabled: !view.page.locked && view.page.present(view.controller.calculation.calculation_hash)
            onAccepted: view.controller.receive(view.fields())
        }
    }

    LazyDialog {
        id: discardDialog
        DiscardDraftDialog {
            objectName: "purchaseDiscardDialog"
            subject: "Alış taslağında"
            onDiscardConfirmed: view.page.answerDiscard(true)
            onRejected: view.page.answerDiscard(false)
        }
    }
}
