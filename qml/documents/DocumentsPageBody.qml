import QtQuick
import QtQuick.Layouts
import Yarnelit

// What the document centre shows: the header, the result banner with its
// retry, the action row, and one of the four modes (the list, the choice of
// a kind, the wizard, one document with its actions), with the PDF chooser
// and the reversal and discard questions. Built when the page is first
// shown; the questions when first opened.
Item {
    id: view
    objectName: "documentsView"

    required property DocumentsPage page
    // The page scrolls to give the list three rows in a short window.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    readonly property DocumentsController controller: page.controller
    readonly property var record: page.record
    readonly property var snapshot: page.snapshot
    readonly property var exportResult: controller.exportResult
    readonly property string recordKind: page.textOf(record.kind)
    readonly property bool exported: page.present(exportResult.file_name)
    readonly property var storedLines: page.listOf(snapshot.lines)
    readonly property bool reversible: page.session.canWrite
                                       && (recordKind === "COLLECTION" || recordKind === "PAYMENT")
                                       && !page.present(record.reversed_by)
    // The creation wizard, built when a document is first prepared (see
    // ensureWizard()); null before.
    readonly property Item wizard: wizardArea.item
    property bool wizardBuilt: false
    Component.onCompleted: wizardBuilt = page.mode === "create"
    readonly property bool wizardDirty: wizard !== null && wizard.dirty
    property string reverseReason: ""

    readonly property string screenTitle: {
        if (page.mode === "choose")
            return "Hangi belgeyi hazırlayacaksınız?"
        if (page.mode === "create")
            return page.nameOf(page.kind)
        if (page.mode === "detail")
            return page.nameOf(recordKind) || "Belge ayrıntısı"
        return "Belge merkezi"
    }

    readonly property var documentFacts: {
        const shipped = page.present(snapshot.shipment_at)
            ? DateFormat.dateTime(snapshot.shipment_at) + " · " + page.textOf(snapshot.plate) : ""
        const company = snapshot.company && typeof snapshot.company === "object" ? snapshot.company : ({})
        return [
            { "label": "Belge türü", "value": page.nameOf(recordKind) },
            { "label": "Firma", "value": page.textOf(company.legal_name) },
            { "label": "Kaynak", "value": page.present(snapshot.source_number) ? page.textOf(snapshot.source_number)
                                                                             : page.textOf(snapshot.reversal_of) },
            { "label": "Sevk / araç", "value": shipped },
            { "label": "Teslimat adresi", "value": page.textOf(snapshot.shipping_address) },
            { "label": "Düzeltme kaydı", "value": page.textOf(record.reversed_by) }
        ].map(fact => ({ "label": fact.label, "value": fact.value === "" ? ValueFormat.missing : fact.value }))
    }

    readonly property string documentNote: {
        if (recordKind === "DISPATCH")
            return "Operasyon formu; e-İrsaliye gönderimi yapılmadı. Stok kaynak kayıtta işlendi."
        if (recordKind === "INVOICE")
            return "Bu kayıt fatura taslağıdır. Resmî e-belge için entegratör işlemlerini kullanın."
        return page.present(snapshot.stock_effect) ? page.textOf(snapshot.stock_effect)
                                                    : "PDF'yi kaydedip açarak yazdırabilirsiniz."
    }

    function partyName(holder) {
        const party = holder && holder.customer_snapshot
        return party && typeof party === "object" ? page.textOf(party.name) : ""
    }

    function openDiscard() {
        discard.open()
    }

    // The wizard, built now if it was not yet.
    function ensureWizard() {
        wizardBuilt = true
        return wizardArea.item
    }

    function startWizard(kind, source) {
        ensureWizard().start(kind, source)
    }

    function savePdf() {
        pdfChooser.proposedFile = controller.suggestedPdfUrl()
        pdfChooser.open()
    }

    function openReversal() {
        reverseReason = ""
        reverse.open()
    }

    function startDispatch() {
        const source = {
            "id": page.present(record.source_sale_id) ? page.textOf(record.source_sale_id) : page.textOf(record.id),
            "source_kind": "sale",
            "name": page.textOf(record.document_no)
        }
        page.start("DISPATCH", source)
    }

    // The page went out of sight: the line editor closes, keeping its fields.
    function pageHidden() {
        if (wizard)
            wizard.closeEditor()
    }

    // The session ended: every question closes, every field empties.
    function resetView() {
        pdfChooser.close()
        reverse.close()
        discard.close()
        reverseReason = ""
        if (wizard)
            wizard.clearAll()
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            section: "17 / MUHASEBE BELGELERİ"
            title: view.screenTitle
            subtitle: "Fatura, proforma, sevk, sipariş ve makbuzları oluşturun; kaydedilmiş belgeyi PDF olarak açıp yazdırın."
        }

        FeedbackBanner {
            objectName: "accountingDocumentBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            title: view.controller.pending ? "Belge / sonuç bekleniyor" : "Belge merkezi"
            severity: view.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }

        ActionButton {
            objectName: "retryAccountingDocument"
            Layout.fillWidth: true
            visible: view.controller.pending
            enabled: !view.controller.busy
            wrapText: true
            text: "Aynı belgenin sonucunu kontrol et / yeniden dene"
            onClicked: view.controller.retry()
        }

        RowLayout {
            Layout.fillWidth: true
            visible: view.page.mode !== "create"
            spacing: 6

            ActionButton {
                objectName: "documentListButton"
                visible: view.page.mode === "choose" || view.page.mode === "detail"
                enabled: !view.page.locked
                text: "Belge listesi"
                onClicked: view.page.showList()
            }
            Item {
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "newAccountingDocument"
                visible: view.page.mode === "list" || view.page.mode === "detail"
                enabled: !view.page.locked
                primary: true
                iconName: "plus"
                text: "Yeni belge"
                onClicked: view.page.mode = "choose"
            }
        }

        // The list.
        ColumnLayout {
            objectName: "accountingListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.page.mode === "list"
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                FormField {
                    objectName: "accountingDocumentSearch"
                    Layout.fillWidth: true
                    maximumLength: 128
                    placeholderText: "Belge no, müşteri veya tedarikçi ara"
                    text: view.page.searchText
                    onTextEdited: view.page.searchEdited(text)
                    onAccepted: view.page.searchAccepted(text)
                }
                FormSelect {
                    objectName: "accountingDocumentFilter"
                    Layout.preferredWidth: view.page.narrow ? 130 : 210
                    model: view.page.filterNames
                    currentIndex: view.page.filterIndex
                    onActivated: index => view.page.chooseFilter(index)
                }
            }

            RecordTable {
                objectName: "accountingDocumentsTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                rows: view.controller.listing.items || []
                total: Number(view.controller.listing.total) || 0
                sent: Number(view.controller.listing.items_sent) || 0
                page: view.page.listedPage()
                pages: Math.max(1, Math.ceil(total / 20))
                busy: view.controller.busy
                failed: view.page.outcome.failed
                read: view.controller.listingRead
                failure: view.page.outcome.listFailure
                // The controller opens no document while a write is held.
                openLockReason: view.controller.pending
                                ? "Belgeler, bekleyen işlemin sonucu netleşene kadar açılmaz. Önce “Aynı "
                                  + "belgenin sonucunu kontrol et / yeniden dene” ile sonucunu öğrenin."
                                : ""
                narrowRowHeight: 96
                emptyTitle: "Bu aramada belge bulunamadı"
                emptyHint: "Aramayı temizleyin veya Yeni belge ile başlayın."
                columns: [
                    { "key": "document_no", "label": "BELGE", "mobile": true, "width": 180,
                      "mobileDetail": "kind_name" },
                    { "key": "party_name", "label": "MÜŞTERİ / TEDARİKÇİ", "mobile": true, "width": 240 },
                    { "key": "grand_total", "label": "TOPLAM / TRY", "mono": true, "width": 140 },
                    { "key": "created_at", "label": "KAYIT TARİHİ", "format": "date", "width": 150 }
                ]
                onPageRequested: number => view.page.loadPage(number)
                onOpenRequested: row => view.page.openRecord(row.family, row.id)
            }
        }

        // The choice of a kind, built the first time it shows and kept.
        LazySection {
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: view.page.mode === "choose"

            sourceComponent: Flickable {
                id: choices
                objectName: "accountingChooseView"
                clip: true
                contentWidth: width
                contentHeight: choiceColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: choiceColumn
                    width: choices.width
                    spacing: 8

                    CellGrid {
                        id: cards
                        objectName: "accountingChoiceCards"
                        width: parent.width
                        columns: view.page.width < 650 ? 1 : view.page.width < 1000 ? 2 : 3
                        columnSpacing: 6
                        rowSpacing: 6
                        itemCount: documentKinds.count

                        Repeater {
                            id: documentKinds
                            model: view.page.startableTypes

                            WorkspaceCard {
                                required property var modelData
                                required property int index
                                readonly property string kind: view.page.textOf(modelData.kind)
                                objectName: "createDocument" + kind
                                width: cards.cellWidth(index)
                                heading: view.page.textOf(modelData.name)
                                purpose: view.page.documentPurposes[kind] || "Belge bilgilerini adım adım hazırlayın."
                                iconName: "quote"
                                actionText: "Belgeyi hazırla ›"
                                onClicked: view.page.start(kind)
                            }
                        }
                    }

                    // What the server offers that this account cannot prepare,
                    // and why.
                    Text {
                        objectName: "accountingWithheldTasks"
                        width: parent.width
                        visible: text !== ""
                        text: view.page.withheldNote
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.muted
                    }
                }
            }
        }

        // The wizard: built when a document is first prepared and kept, so
        // that the list alone shows at the page's first visit.
        Connections {
            target: view.page
            function onModeChanged() {
                if (view.page.mode === "create")
                    view.wizardBuilt = true
            }
        }
        Loader {
            id: wizardArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.page.mode === "create"
            active: view.wizardBuilt || view.page.mode === "create"

            sourceComponent: DocumentWizard {
                page: view.page
            }
        }

        // One document and its actions, built the first time one shows.
        LazySection {
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: view.page.mode === "detail"

            sourceComponent: Flickable {
                objectName: "accountingDetailView"
                clip: true
                contentWidth: width
                contentHeight: detailColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: detailColumn
                    width: parent.width
                    spacing: 6

                    OutcomeCard {
                        objectName: "accountingDocumentCard"
                        Layout.fillWidth: true
                        badge: view.page.present(view.record.reversed_by) ? "TERS KAYIT İLE DÜZELTİLDİ"
                             : view.recordKind === "INVOICE" ? "FATURA TASLAĞI / E-BELGE AYRI" : "KAYITLI BELGE"
                        title: view.page.textOf(view.record.document_no) || "Belge"
                        subtitle: view.partyName(view.snapshot)
                        amount: view.page.textOf(view.record.grand_total)
                        amountLabel: "TOPLAM / TRY"
                        iconName: "quote"
                        facts: view.documentFacts
                        nextStep: view.documentNote
                    }

                    DocumentLines {
                        objectName: "accountingStoredLines"
                        Layout.fillWidth: true
                        visible: view.storedLines.length > 0
                        lines: view.storedLines
                        // A saved document's lines are as the server stored
                        // them: a dispatch note's carry no prices at all.
                        calculated: true
                    }

                    OutcomeCard {
                        objectName: "accountingExportResult"
                        Layout.fillWidth: true
                        visible: view.exported
                        title: "PDF dosyası kaydedildi"
                        badge: "ÇIKTI HAZIR"
                        severity: "success"
                        iconName: "pdf"
                        facts: [
                            { "label": "Dosya", "value": view.page.textOf(view.exportResult.file_name) },
                            { "label": "Belge", "value": view.page.textOf(view.exportResult.document_no) }
                        ]
                        nextStep: "Dosyayı PDF okuyucusunda açıp yazdırın. Dosya kaydı fiziksel baskı anlamına gelmez."
                    }
                }
            }
        }

        LazySection {
            Layout.fillWidth: true
            shown: view.page.mode === "detail"

            sourceComponent: GridLayout {
                objectName: "accountingDetailActions"
                columns: view.page.narrow ? 2 : 4
                columnSpacing: 6
                rowSpacing: 6

                ActionButton {
                    objectName: "saveAccountingPdf"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    primary: true
                    iconName: "print"
                    text: "PDF / yazdır"
                    enabled: !view.page.locked
                    onClicked: view.savePdf()
                }
                ActionButton {
                    objectName: "openAccountingPdf"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: view.exported
                    text: "PDF'yi aç / yazdır"
                    onClicked: view.controller.openPdf()
                }
                ActionButton {
                    objectName: "accountingEDocument"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: view.recordKind === "INVOICE"
                    enabled: !view.page.locked
                    text: "E-Fatura / E-Arşiv"
                    onClicked: view.page.salesRequested(view.page.textOf(view.record.id))
                }
                ActionButton {
                    objectName: "accountingCreateDispatch"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: view.recordKind === "SALE" || view.recordKind === "INVOICE"
                    enabled: !view.page.locked
                    text: "Sevk irsaliyesi hazırla"
                    onClicked: view.startDispatch()
                }
                ActionButton {
                    objectName: "reverseAccountingReceipt"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: view.reversible
                    enabled: !view.page.locked
                    destructive: true
                    text: "Makbuz ters kaydı"
                    onClicked: view.openReversal()
                }
            }
        }
    }

    FileChooser {
        id: pdfChooser
        objectName: "accountingPdfChooser"
        saveMode: true
        title: "Belge PDF dosyasını kaydet"
        nameFilters: ["PDF dosyası (*.pdf)"]
        defaultSuffix: "pdf"
        onChosen: file => view.controller.savePdf(file)
    }

    LazyDialog {
        id: reverse

        DialogFrame {
            id: reverseDialog
            objectName: "accountingReverseDialog"
            title: "Makbuz ters kaydı"
            preferredWidth: 600
            preferredHeight: 480
            rejectText: "Geri dön"
            rejectObjectName: "accountingReverseBack"
            footerButtons: ActionButton {
                objectName: "accountingReverseConfirm"
                primary: true
                text: "Ters kaydı oluştur"
                enabled: view.reverseReason.trim().length >= 5 && !view.page.locked
                onClicked: {
                    view.controller.reverse(view.reverseReason)
                    reverseDialog.accept()
                }
            }

            Flickable {
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: reverseColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: reverseColumn
                    width: parent.width
                    spacing: 8

                    OutcomeCard {
                        Layout.fillWidth: true
                        title: "Önceki makbuz korunacak"
                        severity: "warning"
                        iconName: "warning"
                        amount: view.page.textOf(view.record.grand_total)
                        facts: [{ "label": "Kaynak makbuz", "value": view.page.textOf(view.record.document_no) }]
                        nextStep: "Yanlış makbuz silinmez; aynı tutarla bağlantılı bir düzeltme kaydı oluşturulur."
                    }
                    FormField {
                        objectName: "accountingReverseReason"
                        Layout.fillWidth: true
                        maximumLength: 1000
                        placeholderText: "Düzeltme gerekçesi (en az 5 karakter)"
                        text: view.reverseReason
                        onTextEdited: view.reverseReason = text
                    }
                }
            }
        }
    }

    LazyDialog {
        id: discard

        DiscardDraftDialog {
            objectName: "accountingDiscardDialog"
            onDiscardConfirmed: view.page.discardConfirmed()
            onRejected: view.page.discardDeclined()
        }
    }
}
