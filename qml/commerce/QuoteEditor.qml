import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists
import "MovedPrices.js" as MovedPrices
import "Refusals.js" as Refusals

// The editor column of the quotes page: the head with the revision bar and
// the PDF, the header form, the currency block, the lines, the server's
// totals, calculate and save, the status actions and the delivery. The
// header fields live in the controls and go to the controller as a map at
// every calculation and save; lines, totals and writes are the controller's.
ColumnLayout {
    id: editor
    objectName: "quoteEditor"

    required property QuotesPage page

    readonly property CommerceController controller: page.controller
    readonly property var quote: page.quote
    readonly property var calculation: controller.calculation ? controller.calculation : ({})
    readonly property bool calculated: page.present(calculation.grand_total)
    // The figures shown are the saved revision's own: the opened quote serves
    // as its totals until a new calculation replaces them.
    readonly property bool savedFigures: page.saved
                                         && (!calculated || (textOf(calculation.id) === textOf(quote.id)
                                                             && textOf(calculation.revision) === textOf(quote.revision)))
    readonly property bool locked: page.locked
    readonly property bool editable: !page.readOnlyQuote
    readonly property bool narrow: width < 650
    readonly property string currency: quoteFx.currency
    // The quote's currency and rate (FxEditor.conversion); null in TRY.
    readonly property var conversion: quoteFx.conversion
    // The first line whose converted price cannot stand at the quote's rate
    // (it cannot be read), -1 for none: it is refused at the line, and
    // nothing is calculated until it has its price.
    readonly property int waitingLine: Lists.items(controller.lines).findIndex(
                                           line => line && line.price_offer && !page.present(line.unit_price_net))
    readonly property bool pricesWaiting: waitingLine >= 0
    readonly property int lineCount: controller.lines.length
    // What the calculation says of a line whose card or cash price moved
    // since it was entered, by line, or null.
    readonly property var movedRows: MovedPrices.byLine(controller.movedPrices, lineCount)
    readonly property alias cancelSlot: cancelSlot
    readonly property alias linesView: linesView
    readonly property alias delivery: delivery
    readonly property string customerText: customer.currentText
    readonly property string titleText: quoteTitleField.text

    readonly property var revisionEntries: {
        const list = controller.revisions
        const entries = []
        for (let i = 0; i < list.length; ++i)
            entries.push(textOf(list[i] ? list[i].revision : ""))
        return entries
    }
    readonly property int revisionIndex: Math.max(0, revisionEntries.indexOf(textOf(quote.revision)))
    // The newest revision of the open quote, which does not hold the edit on
    // the screen: a resend of its save met another change.
    readonly property var newerQuote: controller.newerQuote ? controller.newerQuote : ({})
    readonly property bool newer: page.saved && page.present(newerQuote.id)
                                  && textOf(newerQuote.id) === textOf(quote.id)
    // The offer comes into view once the controller has settled: the button
    // the person pressed takes its focus back first, down at the bottom.
    property bool revealNewer: false
    onNewerChanged: revealNewer = newer

    readonly property string headText: page.saved
        ? textOf(quote.quote_no) + " / Sürüm " + textOf(quote.revision) + " / " + textOf(quote.status)
          + (page.archived ? " / ARŞİV" : "")
        : "YENİ TEKLİF / " + currency

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // The quote's currency object as its lines are priced in (null in TRY).
    function fxValues() {
        return quoteFx.values()
    }

    function fields() {
        return {
            "fx": quoteFx.values(),
            "customer_id": customer.currentValue,
            "issuer_name": issuer.text,
            "issuer_details": issuerDetails.text,
            "title": quoteTitleField.text,
            "valid_until": validUntil.text,
            "notes": notes.text
        }
    }

    // Fills the form from the open quote and shows the editor when the quote
    // belongs there; nothing counts as changed.
    function load() {
        fill()
        page.editing = page.editorWanted()
    }

    // Fills the form from the open quote and leaves the page's mode alone, as
    // when the form is first built: the list stays until a quote is opened.
    function fill() {
        page.step = 1
        page.loading = true
        quoteFx.load(quote.fx_snapshot ? quote.fx_snapshot : ({}))
        quoteTitleField.text = textOf(quote.title)
        issuer.text = textOf(quote.issuer_name)
        validUntil.text = textOf(quote.valid_until)
        validUntil.syncDisplay()
        issuerDetails.text = textOf(quote.issuer_details)
        notes.text = textOf(quote.notes)
        customer.selection = page.present(quote.customer_id)
            ? { "id": quote.customer_id,
                "name": quote.customer_snapshot ? textOf(quote.customer_snapshot.name) : "" }
            : ({})
        page.loading = false
        delivery.resetForm()
    }

    // Every line priced from a converted figure (its "price_offer", kept
    // beside the price and never sent) follows the quote's rate: converted
    // again from its source, or left without a price while the rate cannot
    // be read. Lines read from the server keep no such figure.
    function followRate() {
        const lines = Lists.items(controller.lines)
        for (let i = 0; i < lines.length; ++i) {
            const line = lines[i]
            if (!line || !line.price_offer)
                continue
            const now = CurrencyConversion.follow(line.price_offer, conversion)
            const amount = now.error === "" ? String(now.amount) : ""
            if (textOf(line.unit_price_net) !== amount)
                controller.replaceLine(i, line, Object.assign({}, line, { "unit_price_net": amount }))
        }
    }
    onConversionChanged: followRate()

    // A user's edit of the header: the last calculation no longer holds.
    function headerEdited() {
        if (!page.loading)
            controller.invalidateCalculation()
    }

    function save() {
        if (controller.pending)
            controller.retryQuote()
        else
            controller.saveQuote(fields())
    }

    // Another revision replaces the form, so it goes through the draft
    // guard. The selector keeps showing the revision that is open until the
    // chosen one has loaded: also while the question is asked, and after
    // "Düzenlemeye dön".
    function openRevision(index) {
        revisionSelect.currentIndex = Qt.binding(() => editor.revisionIndex)
        const entry = controller.revisions[index]
        if (!entry || textOf(entry.revision) === textOf(quote.revision))
            return
        const id = String(quote.id)
        const revision = Number(entry.revision) || 0
        page.runOrConfirm(function () {
            editor.controller.openQuote(id, revision)
        })
    }

    // The newest revision offered beside a draft that a resend found not
    // saved: opening it replaces the draft, so it goes through the guard.
    function openNewer() {
        if (!newer)
            return
        const id = String(quote.id)
        page.runOrConfirm(function () {
            editor.controller.openQuote(id)
        })
    }

    // The revision whose read failed, asked for again; it replaces the form
    // as any revision does.
    function readRevisionAgain() {
        const revision = controller.failedRevision
        if (revision < 1 || !page.saved)
            return
        const id = String(quote.id)
        page.runOrConfirm(function () {
            editor.controller.openQuote(id, revision)
        })
    }

    function pageHidden() {
        customer.dismiss()
    }
    function closeDialogs() {
        pdfChooser.close()
        delivery.closeDialogs()
    }

    spacing: 8

    Connections {
        target: editor.controller
        function onChanged() {
            if (editor.revealNewer && !editor.controller.busy) {
                editor.revealNewer = false
                Qt.callLater(() => ViewScrolling.reveal(newerBanner))
            }
        }
    }

    Text {
        objectName: "quoteHead"
        Layout.fillWidth: true
        text: editor.headText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.monoFont
        font.pixelSize: 13
        color: Theme.ink
    }

    RowLayout {
        Layout.fillWidth: true
        visible: editor.page.saved
        spacing: 8

        FormSelect {
            id: revisionSelect
            objectName: "quoteRevisionSelect"
            Layout.preferredWidth: 140
            model: editor.revisionEntries
            currentIndex: editor.revisionIndex
            enabled: !editor.locked
            Accessible.name: "Teklif sürümü"
            onActivated: index => editor.openRevision(index)
        }
        Item {
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "saveQuotePdfButton"
            iconName: "pdf"
            text: "Sürüm PDF"
            enabled: !editor.controller.busy
            onClicked: pdfChooser.open()
        }
    }

    // A revision that could not be read: the one shown stays, and the chosen
    // one can be read again.
    ActionButton {
        objectName: "quoteRevisionReadAgain"
        Layout.maximumWidth: editor.width
        visible: editor.page.saved && editor.controller.failedRevision > 0
        iconName: "refresh"
        wrapText: true
        text: editor.controller.failedRevision + ". sürümü yeniden oku"
        enabled: !editor.locked
        onClicked: editor.readRevisionAgain()
    }

    // Beside the draft that was not saved: what the server holds now, and
    // the way to it.
    FeedbackBanner {
        id: newerBanner
        objectName: "quoteNewerBanner"
        Layout.fillWidth: true
        severity: "warning"
        title: "Sunucudaki son sürüm: " + editor.textOf(editor.newerQuote.revision)
        text: !editor.newer ? ""
              : "Başlık: “" + editor.textOf(editor.newerQuote.title) + "” · Genel toplam: "
                + editor.textOf(editor.newerQuote.grand_total) + " TRY. Ekrandaki düzenlemeniz "
                + "bu sürümde yok ve kaydedilmedi."
    }
    ActionButton {
        objectName: "quoteOpenNewer"
        Layout.maximumWidth: editor.width
        visible: editor.newer
        iconName: "refresh"
        wrapText: true
        text: editor.textOf(editor.newerQuote.revision) + ". sürümü aç (düzenlemeyi bırak)"
        enabled: !editor.locked
        onClicked: editor.openNewer()
    }

    GridLayout {
        objectName: "quoteHeaderGrid"
        Layout.fillWidth: true
        columns: editor.narrow ? 1 : 2
        columnSpacing: 8
        rowSpacing: 6
        enabled: editor.editable && !editor.locked

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 4
            FieldCaption { text: "Müşteri *" }
            SearchPicker {
                id: customer
                objectName: "quoteCustomer"
                Layout.fillWidth: true
                lookup: editor.page.lookup
                kind: "customers"
                title: "Müşteri ara ve seç"
                onPicked: editor.headerEdited()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 4
            FieldCaption { text: "Başlık *" }
            FormField {
                id: quoteTitleField
                objectName: "quoteTitle"
                Layout.fillWidth: true
                maximumLength: 255
                Accessible.name: "Başlık"
                onTextEdited: editor.headerEdited()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 4
            FieldCaption { text: "Düzenleyen işletme *" }
            FormField {
                id: issuer
                objectName: "quoteIssuer"
                Layout.fillWidth: true
                maximumLength: 255
                Accessible.name: "Düzenleyen işletme"
                onTextEdited: editor.headerEdited()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 4
            FieldCaption { text: "Geçerlilik · GG.AA.YYYY" }
            DateField {
                id: validUntil
                objectName: "quoteValidUntil"
                Layout.fillWidth: true
                placeholderText: "30.11.2026"
                floatingLabel: false
                onTextEdited: editor.headerEdited()
            }
        }
        NoteArea {
            id: issuerDetails
            objectName: "quoteIssuerDetails"
            Layout.fillWidth: true
            Layout.columnSpan: editor.narrow ? 1 : 2
            Layout.preferredHeight: 70
            placeholderText: "İşletme adresi, iletişim, vergi bilgisi"
            onTextChanged: editor.headerEdited()
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.ink
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: "ÜRÜN / HİZMET KALEMLERİ"
            textFormat: Text.PlainText
            font.family: Theme.monoFont
            font.pixelSize: 11
            color: Theme.muted
        }
        ActionButton {
            objectName: "openQuoteLineEditor"
            visible: editor.editable
            iconName: "plus"
            primary: true
            text: "Ürün / hizmet ekle"
            enabled: !editor.locked && editor.lineCount < 100
            onClicked: editor.page.beginLine()
        }
    }

    FxEditor {
        id: quoteFx
        Layout.fillWidth: true
        prefix: "quoteFx"
        controller: editor.page.fx
        visible: editor.editable
        enabled: !editor.locked
        lineCount: editor.lineCount
        onEdited: editor.headerEdited()
    }

    FxSummary {
        objectName: "quoteFxSummary"
        Layout.fillWidth: true
        snapshot: editor.calculation.fx_snapshot ? editor.calculation.fx_snapshot
                : editor.quote.fx_snapshot ? editor.quote.fx_snapshot : ({})
        tryTotal: editor.textOf(editor.page.present(editor.calculation.grand_total)
                                ? editor.calculation.grand_total : editor.quote.grand_total)
    }

    DocumentLines {
        id: linesView
        objectName: "quoteLines"
        Layout.fillWidth: true
        readonly property bool calculatedLines: Lists.items(editor.calculation.lines).length > 0
        // Before the calculation, a line at the card or cash price shows
        // the price it was taken at, the one a moved price is told against.
        lines: calculatedLines ? editor.calculation.lines
                               : Lists.items(editor.controller.lines).map(line =>
                                     line && !editor.page.present(line.unit_price_net)
                                     && editor.page.present(line.price_shown)
                                     ? Object.assign({}, line, {
                                           "unit_price_net": line.price_shown,
                                           "price_source": line.price_mode === "CASH" ? "Peşin net fiyatı"
                                                                                      : "Kart net fiyatı" })
                                     : line)
        currency: calculatedLines ? "TRY" : editor.currency
        unpricedLine: calculatedLines ? -1
                    : editor.controller.unpricedLine >= 0 ? editor.controller.unpricedLine : editor.waitingLine
        // A card or cash price that moved since the line was entered is told
        // at the line, with the button that takes it; else a converted
        // price's note.
        notes: Lists.items(editor.controller.lines).map((line, index) => {
            const moved = editor.movedRows[index]
            if (moved)
                return MovedPrices.note(moved, index, line.price_mode === "CASH" ? "Peşin" : "Kart", "Teklif",
                                        "confirmQuotePrice")
            const refused = Refusals.priceNote(editor.page.outcome.refusedFields, editor.page.outcome.message,
                                               index, !!line && editor.page.present(line.unit_price_net))
            if (refused)
                return refused
            return line && line.price_offer ? CurrencyConversion.lineNote(line.price_offer, quoteFx.conversion)
                                            : null
        })
        editable: editor.editable
        canEdit: editor.editable
        locked: editor.locked
        onEditRequested: (index, record) => editor.page.editLine(index, record)
        onRemoveRequested: index => editor.controller.removeLine(index)
        onNoteActionRequested: index => editor.controller.confirmPrice(index)
    }

    Text {
        objectName: "quotePriceConfirmHint"
        Layout.fillWidth: true
        visible: text !== ""
        text: editor.editable && !editor.controller.pending ? MovedPrices.hint(editor.controller.pricesToConfirm) : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.warning
    }

    NoteArea {
        id: notes
        objectName: "quoteNotes"
        Layout.fillWidth: true
        Layout.preferredHeight: 75
        placeholderText: "Açıklamalar ve koşullar"
        readOnly: !editor.editable
        // A held save carries the notes: locked until it is settled.
        enabled: !editor.controller.pending
        onTextChanged: editor.headerEdited()
    }

    OutcomeCard {
        objectName: "quoteTotals"
        Layout.fillWidth: true
        visible: editor.calculated || editor.page.readOnlyQuote
        iconName: "quote"
        title: "Teklif özeti"
        badge: editor.savedFigures ? "KAYITLI BELGE" : "KONTROL / SUNUCU HESABI"
        facts: [
            { "label": "Müşteri", "value": customer.currentText },
            { "label": "Teklif no / sürüm",
              "value": editor.page.saved ? editor.textOf(editor.quote.quote_no) + " / " + editor.textOf(editor.quote.revision)
                                         : "Henüz kaydedilmedi" },
            { "label": "Geçerlilik", "value": validUntil.text, "format": "date" }
        ]
        totals: editor.calculated
            ? [{ "label": "Ara toplam / TRY", "value": editor.calculation.subtotal },
               { "label": "İskonto / TRY", "value": editor.calculation.discount_total },
               { "label": "KDV / TRY", "value": editor.calculation.tax_total }]
            : []
        amount: editor.calculated ? editor.textOf(editor.calculation.grand_total) : ""
        currency: "TRY"
        nextStep: !editor.calculated ? "Güncel tutarları sunucudan almak için Hesapla düğmesini kullanın."
                : editor.savedFigures ? "Teklif stok ve tahsilat oluşturmaz. Kayıtlı sürümü PDF olarak kaydedebilir, durumunu güncelleyebilirsiniz. Teslim kaydı ayrı adımdır."
                : "Teklif kaydı stok değiştirmez. Onaydan önce fiyatları, iskontoyu ve müşteri bilgilerini kontrol edin."
    }

    RowLayout {
        objectName: "quoteActionRow"
        Layout.fillWidth: true
        visible: editor.editable
        spacing: 8

        Item {
            id: cancelSlot
            objectName: "quoteCancelSlot"
            Layout.preferredWidth: 96
            Layout.preferredHeight: 44
        }
        // In a narrow editor the buttons share the row and wrap their words.
        ActionButton {
            objectName: "calculateQuoteButton"
            Layout.fillWidth: editor.narrow
            wrapText: editor.narrow
            iconName: "currency-try"
            text: "Hesapla"
            enabled: !editor.locked && !editor.pricesWaiting
            onClicked: editor.controller.calculate(editor.fields())
        }
        Item {
            Layout.fillWidth: true
            visible: !editor.narrow
        }
        ActionButton {
            objectName: "saveQuoteButton"
            Layout.fillWidth: editor.narrow
            wrapText: editor.narrow
            iconName: "save"
            primary: true
            retry: editor.controller.pending
            text: editor.controller.pending ? "Aynı teklifi yeniden dene"
                : editor.page.saved ? "Yeni sürüm kaydet" : "Teklifi kaydet"
            enabled: !editor.controller.busy && editor.lineCount > 0
                     && (editor.controller.pending || (editor.calculated && editor.controller.saveOffered
                                                       && editor.controller.pricesToConfirm === 0))
            onClicked: editor.save()
        }
    }

    Flow {
        objectName: "quoteStatusActions"
        Layout.fillWidth: true
        visible: editor.page.saved && !editor.page.archived
                 && (editor.quote.status === "DRAFT" || editor.quote.status === "SENT")
        enabled: !editor.locked && !editor.controller.dirty
        spacing: 8

        ActionButton {
            objectName: "quoteSentButton"
            visible: editor.quote.status === "DRAFT"
            iconName: "send"
            text: "Gönderildi olarak işaretle"
            onClicked: editor.controller.setStatus("SENT")
        }
        ActionButton {
            objectName: "quoteAcceptedButton"
            visible: editor.quote.status === "SENT"
            iconName: "check"
            text: "Kabul edildi"
            onClicked: editor.controller.setStatus("ACCEPTED")
        }
        ActionButton {
            objectName: "quoteRejectedButton"
            visible: editor.quote.status === "SENT"
            text: "Reddedildi"
            onClicked: editor.controller.setStatus("REJECTED")
        }
        ActionButton {
            objectName: "quoteExpiredButton"
            visible: editor.quote.status === "SENT"
            text: "Süresi doldu"
            onClicked: editor.controller.setStatus("EXPIRED")
        }
    }

    QuoteDeliverySection {
        id: delivery
        Layout.fillWidth: true
        page: editor.page
    }

    // The bottom margin of the column.
    Item {
        implicitHeight: 8
    }

    FileChooser {
        id: pdfChooser
        objectName: "quotePdfChooser"
        saveMode: true
        title: "Teklif PDF dosyasını kaydet"
        nameFilters: ["PDF dosyası (*.pdf)"]
        defaultSuffix: "pdf"
        onChosen: file => editor.controller.savePdf(file)
    }
}
