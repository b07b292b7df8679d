import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists
import "MovedPrices.js" as MovedPrices
import "Refusals.js" as Refusals

// One purchase receipt on the purchases page: for a draft the header, the
// currency and payment terms, the lines, the calculated totals and the way to
// the recording; for a recorded receipt the same document read-only with the
// supplier's account and the ways to a payment.
ColumnLayout {
    id: editor

    required property PurchasesPage page
    readonly property PurchaseController controller: page.controller
    readonly property var receipt: page.receipt
    readonly property bool recorded: page.recorded
    readonly property bool draft: !recorded
    readonly property var calculation: controller.calculation
    readonly property bool calculated: page.present(calculation.grand_total)
    readonly property string hash: page.text(calculation.calculation_hash)
    readonly property var finance: receipt.finance !== null && typeof receipt.finance === "object"
                                   ? receipt.finance : null
    readonly property bool canCalculate: !page.locked && terms.valid && controller.lines.length > 0
                                         && reference.text.trim() !== "" && supplier.currentValue !== ""
                                         && warehouse.currentValue !== ""
    // The recording waits until every moved price was taken at its line.
    readonly property bool canRecord: !controller.busy
                                      && (controller.pending || (hash !== "" && controller.pricesToConfirm === 0))
    // The lines as the lines view shows them: before the calculation, a line
    // left to the card's price shows the card price it was added at.
    readonly property var shownRows: {
        if (calculation.lines !== undefined || recorded)
            return page.rows
        return Lists.items(controller.lines).map(line => !page.present(line.unit_price_net) && page.present(line.price_shown)
            ? Object.assign({}, line, { "unit_price_net": line.price_shown, "price_source": "Kart alış fiyatı" })
            : line)
    }
    // What the calculation says of a line whose card price moved since it
    // was added, by line, or null.
    readonly property var movedRows: MovedPrices.byLine(controller.movedPrices, controller.lines.length)
    readonly property bool narrow: width < 650

    property alias supplier: supplierPicker
    property alias warehouse: warehousePicker
    property alias reference: referenceField
    property alias documentDate: dateField
    property alias note: noteField
    property alias fx: fxEditor
    property alias terms: termsEditor
    property alias cancelSlot: cancelSlot

    // After "Hesapla", once the answer is in and the page has laid it out,
    // the row with what to press next comes into view: "Teslimi kaydet"
    // after a calculation, "Hesapla" again after a failure.
    property bool revealActions: false
    property bool revealAfterFrame: false
    // The view the editor scrolls in.
    readonly property Item scrolledView: {
        let view = parent
        while (view && view.contentY === undefined)
            view = view.parent
        return view
    }

    signal confirmRequested()

    Connections {
        target: editor.controller
        function onChanged() {
            if (editor.revealActions && !editor.controller.busy) {
                editor.revealActions = false
                editor.revealAfterFrame = true
            }
        }
    }
    Connections {
        target: editor.Window.window
        enabled: editor.revealAfterFrame
        function onFrameSwapped() {
            editor.revealAfterFrame = false
            ViewScrolling.reveal(actionRow)
            revealHold.restart()
        }
    }
    // The page settles a little later: the banner above the editor that
    // tells the outcome takes its room and the view gets shorter. The row
    // stays in view meanwhile.
    Timer {
        id: revealHold
        interval: 1000
    }
    Connections {
        target: revealHold.running ? editor.scrolledView : null
        function onHeightChanged() {
            ViewScrolling.reveal(actionRow)
        }
    }

    function revealLine(index) {
        if (index < 0)
            linesView.revealLast()
        else
            linesView.reveal(index)
    }

    function invalidate() {
        if (!page.loading)
            controller.invalidateCalculation()
    }

    function financeBadge(status) {
        const badges = { "OPEN": "ÖDENECEK BORÇ", "PAID": "ÖDENDİ", "UNREVIEWED": "İNCELEME BEKLİYOR",
                         "NO_AMOUNT": "TUTARSIZ BELGE" }
        return badges[status] || "CARİ DURUM"
    }

    // None for a null remainder (the account says there is none); one the
    // answer did not give is missing, never nothing left.
    function remainingText(finance) {
        if (!finance || finance.remaining === null)
            return ""
        return page.present(finance.remaining) ? page.text(finance.remaining) : ValueFormat.missing
    }

    spacing: 10

    Text {
        objectName: "purchaseHeading"
        Layout.fillWidth: true
        text: editor.recorded
              ? editor.page.text(editor.receipt.receipt_no) + " / KAYDEDİLDİ\n"
                + DateFormat.dateTime(editor.receipt.created_at)
              : "ALIŞ TESLİMİ / " + fxEditor.currency
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.monoFont
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.ink
    }

    Text {
        Layout.fillWidth: true
        visible: editor.draft
        text: "Malzemeleri temel stok birimiyle girin. Hesapla ile kontrol edin; onay stokları artırır."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.muted
    }

    GridLayout {
        objectName: "purchaseHeaderGrid"
        Layout.fillWidth: true
        visible: editor.draft
        enabled: !editor.page.locked
        columns: editor.width < 650 ? 1 : 2
        columnSpacing: 8
        rowSpacing: 8

        SearchPicker {
            id: supplierPicker
            objectName: "purchaseSupplier"
            Layout.fillWidth: true
            lookup: editor.page.lookup
            kind: "suppliers"
            title: "Tedarikçi ara ve seç"
            onPicked: editor.invalidate()
        }
        SearchPicker {
            id: warehousePicker
            objectName: "purchaseWarehouse"
            Layout.fillWidth: true
            lookup: editor.page.lookup
            kind: "warehouses"
            title: "Alış deposunu ara"
            onPicked: editor.invalidate()
        }
        FormField {
            id: referenceField
            objectName: "purchaseReference"
            Layout.fillWidth: true
            placeholderText: "Tedarikçi belge numarası *"
            maximumLength: 120
            onTextEdited: editor.invalidate()
        }
        DateField {
            id: dateField
            objectName: "purchaseDocumentDate"
            Layout.fillWidth: true
            placeholderText: "Alış belgesi tarihi · GG.AA.YYYY *"
            errorText: FormValidation.errorFor({ "required": true, "format": "date" }, text)
            onTextEdited: editor.invalidate()
        }
        ActionButton {
            objectName: "purchaseSupplierDirectoryButton"
            Layout.fillWidth: true
            text: "Tedarikçi kartları / yeni firma"
            iconName: "supplier"
            onClicked: editor.page.supplierDirectoryRequested()
        }
        FormField {
            id: noteField
            objectName: "purchaseNote"
            Layout.fillWidth: true
            placeholderText: "Teslim açıklaması"
            maximumLength: 2000
            onTextEdited: editor.invalidate()
        }
    }

    PaymentTermsSummary {
        objectName: "purchaseTermsSummary"
        Layout.fillWidth: true
        active: editor.recorded || editor.calculated
        terms: editor.calculation.payment_terms || editor.receipt.payment_terms || ({})
    }

    OutcomeCard {
        objectName: "purchaseFinanceSummary"
        Layout.fillWidth: true
        visible: editor.recorded && editor.finance !== null
        readonly property var account: editor.finance || ({})
        iconName: "currency-try"
        title: "Tedarikçi hesabı ve ödeme takibi"
        badge: editor.financeBadge(account.status)
        severity: account.status === "OPEN" ? "warning" : account.status === "PAID" ? "success" : "info"
        amount: editor.remainingText(editor.finance)
        amountLabel: "KALAN"
        currency: "TRY kalan"
        facts: [
            { "label": "Belge tarihi", "value": editor.page.present(editor.receipt.document_date)
                                                ? DateFormat.day(editor.receipt.document_date)
                                                : "Eski belgede belirtilmemiş" },
            { "label": "Ödenen / eşleştirilen · TRY", "value": editor.page.text(account.paid), "mono": true },
            { "label": "Vade", "value": editor.page.text(account.due_date), "format": "date" }
        ]
        nextStep: "Stok girişleri alışa bağlıdır. Bu belgenin ödemesini kaydetmek yeni stok girişi oluşturmaz."
    }

    RowLayout {
        objectName: "purchaseAccountRow"
        Layout.fillWidth: true
        visible: editor.recorded && editor.finance !== null && editor.page.present(editor.finance.account_id)
        spacing: 8

        ActionButton {
            objectName: "purchasePayButton"
            Layout.fillWidth: editor.narrow
            wrapText: editor.narrow
            text: "Bu alışa ödeme kaydet"
            iconName: "currency-try"
            primary: true
            enabled: editor.finance !== null && editor.finance.status === "OPEN"
            onClicked: editor.page.paymentRequested(editor.page.paymentContext())
        }
        ActionButton {
            objectName: "purchaseAccountButton"
            Layout.fillWidth: editor.narrow
            wrapText: editor.narrow
            text: "Tedarikçi cari hesabı"
            iconName: "supplier"
            onClicked: editor.page.accountRequested(editor.page.text(editor.finance.account_id))
        }
        Item {
            Layout.fillWidth: true
            visible: !editor.narrow
        }
    }

    FxEditor {
        id: fxEditor
        prefix: "purchaseFx"
        Layout.fillWidth: true
        visible: editor.draft
        controller: editor.page.fx
        lineCount: editor.controller.lines.length
        enabled: !editor.page.locked
        onEdited: editor.invalidate()
    }

    FxSummary {
        objectName: "purchaseFxSummary"
        Layout.fillWidth: true
        snapshot: editor.calculation.fx_snapshot || ({})
        tryTotal: editor.page.text(editor.calculation.grand_total)
    }

    PaymentTermsEditor {
        id: termsEditor
        objectName: "purchaseTermsEditor"
        prefix: "purchaseTerms"
        Layout.fillWidth: true
        visible: editor.draft
        lookup: editor.page.lookup
        enabled: !editor.page.locked
        onEdited: editor.controller.invalidateCalculation()
    }

    Text {
        objectName: "purchaseRecordedFacts"
        Layout.fillWidth: true
        visible: editor.recorded
        text: {
            const receipt = editor.receipt
            const parts = [editor.page.text((receipt.supplier_snapshot || ({})).name),
                           "Belge: " + editor.page.text(receipt.reference_number),
                           "Depo: " + editor.page.text(receipt.warehouse_code) + " / " + editor.page.text(receipt.warehouse_name)]
            if (editor.page.present(receipt.note))
                parts.push(editor.page.text(receipt.note))
            return parts.join("\n")
        }
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: Theme.ink
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 2
        color: Theme.ink
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: "ALIŞ KALEMLERİ"
            textFormat: Text.PlainText
            font.family: Theme.monoFont
            font.pixelSize: 11
            color: Theme.muted
        }
        ActionButton {
            objectName: "openPurchaseLineEditor"
            visible: editor.draft
            text: "Ürün ekle"
            iconName: "plus"
            primary: true
            enabled: !editor.page.locked && editor.controller.lines.length < 100
            onClicked: editor.page.beginLine()
        }
    }

    DocumentLines {
        id: linesView
        objectName: "purchaseLines"
        Layout.fillWidth: true
        lines: editor.shownRows
        editable: editor.draft
        canEdit: editor.draft
        locked: editor.page.locked
        currency: editor.calculation.lines !== undefined || editor.recorded ? "TRY" : fxEditor.currency
        unpricedLine: editor.draft ? editor.controller.unpricedLine : -1
        notes: editor.draft ? Lists.items(editor.controller.lines).map((line, index) =>
                                  MovedPrices.note(editor.movedRows[index], index, "Kart alış", "Alış",
                                                   "confirmPurchasePrice")
                                  || Refusals.priceNote(editor.page.outcome.refusedFields, editor.page.outcome.message,
                                                        index, !!line && editor.page.present(line.unit_price_net)
                                                               && String(line.unit_price_net).trim() !== ""))
                            : []
        onEditRequested: (index, record) => editor.page.editLine(index, record)
        onRemoveRequested: index => editor.controller.removeLine(index)
        onNoteActionRequested: index => editor.controller.confirmPrice(index)
    }

    Text {
        objectName: "purchasePriceConfirmHint"
        Layout.fillWidth: true
        visible: text !== ""
        text: editor.draft && !editor.controller.pending ? MovedPrices.hint(editor.controller.pricesToConfirm) : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.warning
    }

    OutcomeCard {
        objectName: "purchaseTotals"
        Layout.fillWidth: true
        visible: editor.recorded || editor.calculated
        iconName: "stock-in"
        title: "Alış teslimi özeti"
        badge: editor.recorded ? "KAYITLI BELGE" : "KONTROL / SUNUCU HESABI"
        severity: editor.recorded ? "success" : "info"
        facts: [
            { "label": "Tedarikçi", "value": supplierPicker.currentText },
            { "label": "Tedarikçi belgesi", "value": referenceField.text },
            { "label": "Giriş deposu", "value": warehousePicker.currentText }
        ]
        totals: editor.calculated ? [
            { "label": "Ara toplam / TRY", "value": editor.page.text(editor.calculation.subtotal) },
            { "label": "İskonto / TRY", "value": editor.page.text(editor.calculation.discount_total) },
            { "label": "KDV / TRY", "value": editor.page.text(editor.calculation.tax_total) }
        ] : []
        amount: editor.calculated ? editor.page.text(editor.calculation.grand_total) : ""
        nextStep: !editor.calculated ? "Güncel tutarları sunucudan almak için Hesapla düğmesini kullanın."
                : editor.recorded ? "Malzeme girişleri kaydedildi. Ürün kartının alış fiyatı otomatik değiştirilmedi. Belge ve stok hareketleri alış geçmişinde korunur."
                : "Onayınızla malzemeler seçili depoya eklenecek. Tedarikçi belgesini ve fiyatları kontrol edin."
    }

    // The receipt that records the supplier's document, another recording's,
    // beside the draft that was not recorded.
    FeedbackBanner {
        objectName: "purchaseFoundReceipt"
        Layout.fillWidth: true
        visible: text !== ""
        severity: "warning"
        title: "Belge başka bir alışla kayıtlı"
        text: editor.draft && editor.page.present(editor.controller.foundReceipt.id)
              ? [editor.controller.foundReceipt.receipt_no, editor.controller.foundReceipt.supplier_name,
                 editor.controller.foundReceipt.reference_number, editor.controller.foundReceipt.grand_total]
                .filter(value => editor.page.present(value)).map(value => String(value)).join(" · ")
              : ""
    }
    ActionButton {
        objectName: "openFoundReceipt"
        visible: editor.draft && editor.page.present(editor.controller.foundReceipt.id)
        iconName: "search"
        text: "Kayıtlı alışı aç"
        enabled: !editor.controller.busy && !editor.controller.pending
        onClicked: {
            const id = String(editor.controller.foundReceipt.id)
            editor.page.runWithDraftGuard(() => editor.controller.openReceipt(id))
        }
    }

    RowLayout {
        id: actionRow
        objectName: "purchaseActions"
        Layout.fillWidth: true
        visible: editor.draft
        spacing: 8

        Item {
            id: cancelSlot
            implicitWidth: 96
            implicitHeight: 44
        }
        // In a narrow editor the buttons share the row and wrap their words.
        ActionButton {
            objectName: "calculatePurchaseButton"
            Layout.fillWidth: editor.narrow
            wrapText: editor.narrow
            text: "Hesapla"
            iconName: "currency-try"
            enabled: editor.canCalculate
            onClicked: {
                editor.revealActions = true
                editor.controller.calculate(editor.page.fields())
            }
        }
        Item {
            Layout.fillWidth: true
            visible: !editor.narrow
        }
        ActionButton {
            objectName: "receivePurchaseButton"
            Layout.fillWidth: editor.narrow
            wrapText: editor.narrow
            retry: editor.controller.pending
            // A held recording whose receipts could not be read is only looked at again.
            text: !editor.controller.pending ? "Teslimi kaydet"
                  : editor.controller.retryLooks ? "Alışı yeniden kontrol et" : "Aynı alışı yeniden dene"
            iconName: "package-check"
            primary: true
            enabled: editor.canRecord
            onClicked: {
                if (editor.controller.pending)
                    editor.controller.retry()
                else
                    editor.confirmRequested()
            }
        }
    }
}
