import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists
import "MovedPrices.js" as MovedPrices
import "Refusals.js" as Refusals

// What the sales page shows: the header, the banner with the retry of an
// uncertain save, the list of sales documents (step 0), the draft form, its
// lines, the review (steps 1 to 3), the saved or opened document (steps 4
// and 5), the Back and Next buttons, and the page's dialogs: the line editor,
// the code scanner and the discard question.
Item {
    id: view
    objectName: "salesView"

    required property SalesPage page
    // A short window scrolls the list of sales to give its table a few rows;
    // the steps of a sale fit the page as they are.
    readonly property real minimumHeight: page.step === 0 ? bodyColumn.implicitHeight : 0
    readonly property BusinessController controller: page.controller
    readonly property var calculation: page.record(controller.calculation)
    readonly property var document: page.record(controller.document)
    // The draft, its review and the saved document, built when a sale is
    // first started or opened; null before.
    readonly property Item draft: draftArea.item
    property bool draftBuilt: false
    Component.onCompleted: draftBuilt = page.step >= 1
    readonly property string currency: draft ? draft.fx.currency : "TRY"
    readonly property var conversion: draft ? draft.fx.conversion : null
    readonly property bool reviewStep: page.step === 3
    readonly property bool documentStep: page.step >= 4 && page.present(document.id)
    readonly property bool foreignSummary: page.step === 3 || page.step >= 4
    // The sentence of a code from the page's code row that found no product.
    readonly property string quickCodeMessage: page.codeSource === "quick" ? page.codeMessage : ""
    // Where the code scanner was opened: its code goes to that field.
    property string scannerSource: "quick"
    readonly property var kindFilters: [
        { "label": "Tüm belgeler", "value": "" },
        { "label": "Satış", "value": "SALE" },
        { "label": "Proforma", "value": "PROFORMA" },
        { "label": "Fatura taslağı", "value": "INVOICE" }
    ]

    // The draft rows as the lines view shows them. Once the draft is
    // calculated, a row at the card or cash price shows the price the server
    // calculated it at: one unit price per line, the one its total is
    // worked out at.
    readonly property var draftRows: page.lines.map((row, index) => {
        const input = page.record(row.input)
        // A converted price the draft's rate cannot carry leaves its row
        // without a price, never at the card's TRY price.
        const own = page.present(input.unit_price_net) || !!row.offer
        const cash = !own && input.price_mode === "CASH"
        const calculated = own ? undefined : page.record(draftFigures[index]).unit_price_net
        return Object.assign({}, input, {
            "name": row.name, "sku": row.sku, "unit_code": row.unit,
            "unit_price_net": own ? page.textOf(input.unit_price_net)
                                  : page.present(calculated) ? String(calculated)
                                  : cash ? row.cash_price : row.card_price,
            "price_source": own ? "Özel net fiyat" : cash ? "Peşin net fiyatı" : "Kart net fiyatı"
        })
    })

    // What the calculation says of a row whose card or cash price moved
    // since the row was entered, by row: {index, shown, priced, confirmed},
    // or null.
    readonly property var movedRows: MovedPrices.byLine(controller.movedPrices, page.lines.length)
    // The note of a row: a moved price, with both prices and, until it is
    // taken, the button that takes it; else a converted price's.
    function lineNote(row, index) {
        const moved = movedRows[index]
        if (moved)
            return MovedPrices.note(moved, index, page.record(row.input).price_mode === "CASH" ? "Peşin" : "Kart",
                                    page.kind === "PROFORMA" ? "Proforma" : "Satış", "confirmSalePrice")
        // A card price the server found gone (a card waiting for its
        // catalog price): the line is not saved at it.
        const refused = Refusals.priceNote(page.outcome.refusedFields, page.outcome.message, index,
                                           page.present(page.record(row.input).unit_price_net) || !!row.offer)
        if (refused)
            return refused
        return row.offer ? CurrencyConversion.lineNote(row.offer, view.conversion) : null
    }
    // The sentence beside a save that waits for moved prices to be taken.
    readonly property string confirmHint: reviewStep ? MovedPrices.hint(controller.pricesToConfirm) : ""

    // What the calculation says of each draft row, in the draft's own
    // currency. A TRY draft takes the calculated lines as they are. The
    // calculated lines of a draft in another currency are TRY figures: its
    // rows take their prices and totals from the currency snapshot's lines
    // ("original_lines", line for line) and only the tax rate from the
    // calculated line, so no TRY figure stands under the draft's currency.
    readonly property var draftFigures: {
        const calculated = Lists.items(calculation.lines)
        if (currency === "TRY")
            return calculated
        const snapshot = page.record(calculation.fx_snapshot)
        const originals = page.textOf(snapshot.currency) === currency ? Lists.items(snapshot.original_lines) : []
        return calculated.map((line, index) => {
            const original = page.record(originals[index])
            return {
                "tax_rate_snapshot": page.record(line).tax_rate_snapshot,
                "unit_price_net": original.unit_price_net,
                "grand_total": original.grand_total
            }
        })
    }

    readonly property string headerTitle: {
        if (page.step === 0)
            return "Satış belgeleri"
        if (page.step >= 4)
            return page.kindName(document.kind)
        return page.kind === "PROFORMA" ? "Proforma" : "Hızlı satış"
    }

    readonly property string nextText: {
        if (page.present(calculation.expected_hash))
            return page.kind === "PROFORMA" ? "Proformayı kaydet" : "Satışı kaydet"
        return page.lines.length > 0 ? "Toplamı hesapla" : "Ürün ekle"
    }
    readonly property bool nextEnabled: !page.locked && draft !== null && draft.fx.valid && !page.pricesWaiting
                                        && confirmHint === ""
                                        && page.present(page.customer.id)
                                        && (page.kind === "PROFORMA"
                                            || (page.present(page.warehouse.id) && draft.terms.valid))

    function fxValues() {
        return draftArea.ensure().fx.values()
    }
    function termsValues() {
        return draftArea.ensure().terms.values()
    }
    function resetDraftEditors() {
        if (!draft)
            return
        draft.terms.reset()
        draft.fx.reset()
        draft.quickCode.clear()
    }

    function lineEditor() {
        return lineEditorLoader.ensure()
    }
    function lineEditorIfBuilt() {
        return lineEditorLoader.item
    }
    function closeLineEditor() {
        lineEditorLoader.close()
    }
    // Opens the editor on a resolved product and selects its quantity.
    function showLineEditor() {
        const editor = lineEditor()
        if (!editor.opened)
            editor.open()
        Qt.callLater(() => editor.focusQuantity())
    }
    // `source` is the field the scanned code goes to ("quick" or "editor").
    function openScanner(source) {
        if (view.page.locked)
            return
        scannerSource = source
        scanner.open()
    }
    // A scanned code shows in the field it was scanned for, as if typed there.
    function takeScannedCode(code) {
        if (scannerSource === "editor")
            lineEditor().showCode(code)
        else if (draft)
            draft.quickCode.text = code
        view.page.scanCode(code, scannerSource)
    }
    // The pricing calculator, opened on the first catalog price of the line's product.
    function openCalculator() {
        const prices = view.page.productPrices
        const catalog = Lists.items(prices.catalog_prices).length > 0
                      ? view.page.record(prices.catalog_prices[0]) : ({})
        const dialog = calculator.ensure()
        dialog.initialPrice = view.page.textOf(catalog.price)
        dialog.initialCurrency = view.page.present(catalog.currency) ? String(catalog.currency) : "TRY"
        dialog.initialDiscount = view.page.textOf(catalog.discount_rate)
        dialog.purchaseTaxPercent = view.page.present(prices.purchase_tax_percent)
                                    ? String(prices.purchase_tax_percent) : "20"
        dialog.saleTaxPercent = view.page.present(prices.sale_tax_percent) ? String(prices.sale_tax_percent) : "20"
        dialog.documentFx = view.fxValues()
        calculator.open()
    }
    function askDiscard() {
        discard.open()
    }
    function revealLine(index) {
        if (draft)
            draft.lines.reveal(index)
    }

    function reload(number) {
        controller.loadDocuments(search.text, number, kindFilters[Math.max(0, kindFilter.currentIndex)].value)
    }

    // Sign-out: every dialog closes and the fields the page keeps are emptied.
    function closeAll() {
        lineEditorLoader.close()
        scanner.close()
        discard.close()
        searchDelay.stop()
        search.clear()
        calculator.close()
        if (draft) {
            draft.documents.closeAll()
            draft.quickCode.clear()
        }
    }

    Connections {
        target: view.page
        function onCodeFound(source) {
            if (source === "quick" && view.draft)
                view.draft.quickCode.clear()
        }
        function onStepChanged() {
            if (view.page.step >= 1)
                view.draftBuilt = true
            // The line editor belongs to the draft.
            if (!view.page.inDraft)
                lineEditorLoader.close()
            Qt.callLater(() => {
                if (view.draft)
                    view.draft.contentItem.contentY = 0
            })
        }
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            Layout.fillWidth: true
            section: "11 / SATIŞ VE FATURALAMA"
            title: view.headerTitle
            subtitle: "Müşteri ve ürünleri arayın, sunucu toplamını kontrol edip kaydedin."
        }

        FeedbackBanner {
            objectName: "salesBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            title: view.controller.busy ? "İşlem sürüyor" : "Satış işlemi"
            severity: view.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }

        ActionButton {
            id: retrySale
            objectName: "retrySaleButton"
            Layout.fillWidth: true
            visible: view.controller.pending
            enabled: !view.controller.busy
            // A held save of the company settings locks the page too; a held
            // e-document prepare is never sent again, only read again.
            text: view.controller.retryLooks ? "E-belge durumunu yeniden oku"
                : view.controller.companySaveHeld ? "Firma ayarları kaydını kontrol et / tekrar dene"
                : "Aynı belgeyi kontrol et / tekrar dene"
            onClicked: view.controller.retry()
        }

        // The invoice the sale has already, told in the banner: opened only
        // on the person's word.
        ActionButton {
            objectName: "openSaleInvoiceButton"
            Layout.fillWidth: true
            visible: !view.controller.pending && view.page.present(view.controller.saleInvoice.id)
            enabled: !view.page.locked
            text: view.page.textOf(view.controller.saleInvoice.document_no) + " faturasını aç"
            onClicked: view.page.showDocument(String(view.controller.saleInvoice.id))
        }

        // The list of sales documents.
        GridLayout {
            Layout.fillWidth: true
            visible: view.page.step === 0
            columns: view.width < 700 ? 2 : 4
            columnSpacing: 8
            rowSpacing: 6

            FormField {
                id: search
                objectName: "salesSearch"
                Layout.fillWidth: true
                Layout.columnSpan: view.width < 700 ? 2 : 1
                placeholderText: "Belge no veya müşteri ara"
                maximumLength: 128
                onTextEdited: searchDelay.restart()
                onAccepted: view.reload(1)
            }
            FormSelect {
                id: kindFilter
                objectName: "salesKindFilter"
                Layout.fillWidth: true
                model: view.kindFilters
                textRole: "label"
                onActivated: view.reload(1)
            }
            ActionButton {
                objectName: "newSaleButton"
                primary: true
                iconName: "plus"
                text: "Hızlı satış"
                enabled: !view.page.locked
                onClicked: view.page.start("SALE")
            }
            ActionButton {
                objectName: "newProformaButton"
                text: "Proforma"
                enabled: !view.page.locked
                onClicked: view.page.start("PROFORMA")
            }
        }

        RecordTable {
            objectName: "salesTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.page.step === 0
            rows: view.controller.documents
            total: view.controller.total
            sent: view.controller.documentsSent
            page: view.controller.page
            pages: Math.max(1, Math.ceil(view.controller.total / 20))
            busy: view.controller.busy
            failed: view.page.outcome.failed
            read: view.controller.documentsRead
            failure: view.page.outcome.listFailure
            // The controller opens no document while a write is held: the
            // row's button says so, rather than show another document's page.
            openLockReason: view.controller.pending
                            ? "Belgeler, bekleyen işlemin sonucu netleşene kadar açılmaz. Önce “"
                              + retrySale.text + "” ile sonucunu öğrenin."
                            : ""
            columns: [
                { "key": "document_no", "label": "BELGE", "mobile": true, "mono": true, "width": 180 },
                { "key": "customer_name", "label": "MÜŞTERİ", "mobile": true, "width": 280 },
                { "key": "kind", "label": "TÜR",
                  "labels": { "SALE": "Satış", "PROFORMA": "Proforma", "INVOICE": "Fatura taslağı" } },
                { "key": "grand_total", "label": "TOPLAM TRY", "mobile": true, "mono": true }
            ]
            onPageRequested: number => view.reload(number)
            onOpenRequested: record => {
                view.page.step = 5
                view.controller.openDocument(view.page.textOf(record.id))
            }
        }

        // Built at the first step past the list and kept, so that the list
        // alone shows at the page's first visit.
        Loader {
            id: draftArea
            objectName: "saleDraftArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.page.step >= 1
            active: view.draftBuilt || view.page.step >= 1

            function ensure() {
                view.draftBuilt = true
                return item
            }

            sourceComponent: PageScroll {
                id: scroll
                objectName: "saleScroll"
                readonly property alias fx: saleFx
                readonly property alias terms: saleTerms
                readonly property alias lines: draftLines
                readonly property alias documents: documentPanel
                readonly property alias quickCode: quickCode
                clip: true
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                ColumnLayout {
                    width: scroll.availableWidth
                    spacing: 8

                    PaymentTermsSummary {
                        objectName: "saleTermsLine"
                        Layout.fillWidth: true
                        // The shown document's terms: a proforma's are unreviewed by design.
                        active: view.reviewStep ? view.page.kind === "SALE"
                                                : view.documentStep && (view.document.kind === "SALE"
                                                                        || view.document.kind === "INVOICE")
                        terms: view.reviewStep ? view.calculation.payment_terms : view.page.savedSnapshot.payment_terms
                    }

                    // The draft form.
                    GridLayout {
                        Layout.fillWidth: true
                        visible: view.page.inDraft
                        enabled: !view.page.locked
                        columns: view.width < 650 ? 1 : 2
                        columnSpacing: 6
                        rowSpacing: 6

                        SearchPicker {
                            objectName: "saleCustomerPicker"
                            Layout.fillWidth: true
                            lookup: view.page.lookup
                            kind: "customers"
                            title: "Müşteri seç"
                            followInitial: true
                            initialSelection: view.page.customer
                            onPicked: record => {
                                view.page.customer = record
                                view.page.draftEdited()
                            }
                        }
                        SearchPicker {
                            objectName: "saleWarehousePicker"
                            Layout.fillWidth: true
                            visible: view.page.kind === "SALE"
                            lookup: view.page.lookup
                            kind: "warehouses"
                            title: "Depo seç"
                            followInitial: true
                            initialSelection: view.page.warehouse
                            onPicked: record => {
                                view.page.warehouse = record
                                view.page.draftEdited()
                            }
                        }
                        FormCheckBox {
                            id: moreBox
                            objectName: "saleMoreDetails"
                            Layout.fillWidth: true
                            Layout.columnSpan: parent.columns
                            text: "Diğer bilgiler"
                        }
                        FxEditor {
                            id: saleFx
                            Layout.fillWidth: true
                            Layout.columnSpan: parent.columns
                            visible: moreBox.checked
                            prefix: "saleFx"
                            controller: view.page.fx
                            lineCount: view.page.lines.length
                            enabled: !view.page.locked
                            onEdited: view.page.draftEdited()
                        }
                        FormField {
                            id: titleField
                            objectName: "saleTitle"
                            Layout.fillWidth: true
                            Layout.columnSpan: parent.columns
                            visible: moreBox.checked
                            placeholderText: "Belge açıklaması"
                            maximumLength: 255
                            text: view.page.draftTitle
                            onTextEdited: {
                                view.page.draftTitle = text
                                view.page.draftEdited()
                            }
                        }
                    }

                    // The lines block.
                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: view.page.inDraft
                        enabled: !view.page.locked
                        spacing: 6

                        Text {
                            objectName: "proformaContext"
                            Layout.fillWidth: true
                            visible: view.page.kind === "PROFORMA"
                            text: view.page.textOf(view.page.customer.name) + " · "
                                  + (view.page.present(view.page.warehouse.name) ? String(view.page.warehouse.name)
                                                                                : "Stok değiştirmez")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 13
                            color: Theme.muted
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: 8

                            ActionButton {
                                objectName: "openSaleLineEditor"
                                primary: true
                                iconName: "plus"
                                text: "Ürün ekle"
                                enabled: !view.page.locked && view.page.lines.length < view.page.maxLines
                                onClicked: view.page.beginLine()
                            }
                            // A code that finds its product leaves the field; one that
                            // finds none stays, with the sentence under the row.
                            FormField {
                                id: quickCode
                                objectName: "quickSaleBarcode"
                                width: Math.min(360, Math.max(200, view.width - 320))
                                placeholderText: "Barkodu okut / ürün kodu + Enter"
                                maximumLength: 160
                                errorText: view.quickCodeMessage
                                onTextEdited: {
                                    if (view.page.codeSource === "quick")
                                        view.page.forgetCode()
                                }
                                onAccepted: view.page.scanCode(text, "quick")
                            }
                            ActionButton {
                                objectName: "quickSaleCamera"
                                iconName: "barcode"
                                text: "Kamera"
                                enabled: !view.page.locked
                                onClicked: view.openScanner("quick")
                            }
                        }

                        Text {
                            objectName: "quickSaleCodeMessage"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: view.quickCodeMessage
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 13
                            color: Theme.danger
                        }

                        Text {
                            objectName: "saleLineCount"
                            Layout.fillWidth: true
                            text: view.page.lines.length + " / 100 satır"
                            textFormat: Text.PlainText
                            font.family: Theme.bodyFont
                            font.pixelSize: 12
                            color: Theme.muted
                        }

                        DocumentLines {
                            id: draftLines
                            objectName: "saleDraftLines"
                            Layout.fillWidth: true
                            currency: saleFx.currency
                            lines: view.draftRows
                            unpricedLine: view.controller.unpricedLine >= 0 ? view.controller.unpricedLine
                                                                            : view.page.waitingLine
                            notes: view.page.lines.map((row, index) => view.lineNote(row, index))
                            // Once the draft is calculated its rows show the figures.
                            computedLines: view.draftFigures
                            editable: true
                            canEdit: true
                            locked: view.page.locked
                            onEditRequested: index => view.page.editLine(index)
                            onRemoveRequested: index => view.page.removeLine(index)
                            onNoteActionRequested: index => view.page.confirmPrice(index)
                        }
                    }

                    FxSummary {
                        objectName: "saleFxSummary"
                        Layout.fillWidth: true
                        visible: view.foreignSummary && currency !== ""
                        snapshot: view.reviewStep ? view.page.record(view.calculation.fx_snapshot)
                                                  : view.page.record(view.page.savedSnapshot.fx_snapshot)
                        tryTotal: view.page.textOf(view.reviewStep ? view.calculation.grand_total
                                                                   : view.document.grand_total)
                    }

                    OutcomeCard {
                        objectName: "saleReviewSummary"
                        Layout.fillWidth: true
                        visible: view.reviewStep
                        iconName: view.page.kind === "SALE" ? "cart" : "quote"
                        badge: "KAYDETMEDEN ÖNCE KONTROL"
                        title: view.page.kind === "SALE" ? "Satış özeti" : "Proforma özeti"
                        subtitle: "KDV dahil toplam"
                        facts: [
                            { "label": "Müşteri", "value": view.page.record(view.calculation.customer_snapshot).name },
                            { "label": "Çıkış deposu", "value": view.page.present(view.calculation.warehouse_name)
                                                                ? String(view.calculation.warehouse_name)
                                                                : "Stok işlemi yok" }
                        ]
                        totals: view.page.moneyRows(view.calculation)
                        amount: ValueFormat.money(view.calculation.grand_total)
                        amountLabel: "GENEL TOPLAM"
                        nextStep: view.page.kind === "PROFORMA"
                                  ? "Proforma stok değiştirmez. PDF olarak kaydedebilirsiniz."
                                  : saleTerms.deferred ? "Satış kaydedilecek. Ödeme daha sonra alınacak."
                                                       : "Satış ve ödemenin tamamı kaydedilecek."
                    }

                    PaymentTermsEditor {
                        id: saleTerms
                        Layout.fillWidth: true
                        visible: view.page.kind === "SALE" && view.page.inDraft
                        enabled: !view.page.locked
                        prefix: "saleTerms"
                        lookup: view.page.lookup
                        onEdited: view.page.draftEdited()
                    }

                    DocumentLines {
                        objectName: "saleCalculatedLines"
                        Layout.fillWidth: true
                        visible: view.reviewStep
                        // The server's calculated lines are in TRY, whatever
                        // the draft's currency.
                        currency: "TRY"
                        lines: Lists.items(view.calculation.lines)
                        calculated: true
                    }

                    SaleDocumentPanel {
                        id: documentPanel
                        Layout.fillWidth: true
                        visible: view.documentStep
                        page: view.page
                    }
                }
            }
        }

        Text {
            objectName: "salePriceConfirmHint"
            Layout.fillWidth: true
            visible: text !== ""
            text: view.confirmHint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.warning
        }

        RowLayout {
            Layout.fillWidth: true
            visible: view.page.step >= 1
            spacing: 8

            ActionButton {
                objectName: "saleBackButton"
                text: view.page.step >= 4 ? "Satış listesi" : view.page.step === 3 ? "Satışa dön" : "Vazgeç"
                iconName: "chevron-left"
                enabled: !view.page.locked
                onClicked: view.page.back()
            }
            Item {
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "saleNextButton"
                visible: view.page.inDraft
                primary: true
                iconName: view.page.present(view.calculation.expected_hash) ? "save" : "chevron-right"
                text: view.nextText
                enabled: view.nextEnabled
                onClicked: view.page.next()
            }
        }
    }

    Timer {
        id: searchDelay
        interval: 300
        onTriggered: view.reload(1)
    }

    LazyDialog {
        id: lineEditorLoader

        SaleLineEditor {
            page: view.page
            onScannerRequested: view.openScanner("editor")
            onCalculatorRequested: view.openCalculator()
        }
    }

    LazyDialog {
        id: calculator

        PricingCalculator {
            controller: view.page.catalogs
            fx: view.page.fx
            // The card price in the sale's currency, as the calculator
            // converted it.
            onPricesChosen: view.lineEditor().pricing.takeOffer(chosenOffer)
        }
    }

    LazyDialog {
        id: scanner

        CodeScanner {
            controller: view.page.scanner
            onCodeScanned: code => view.takeScannedCode(code)
        }
    }

    LazyDialog {
        id: discard

        DiscardDraftDialog {
            objectName: "saleDiscardDialog"
            subject: "Satış / proforma taslağında"
            onDiscardConfirmed: view.page.runDeferred()
            onRejected: view.page.deferredAction = null
        }
    }
}
