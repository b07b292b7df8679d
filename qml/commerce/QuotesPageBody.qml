import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "HeldWrites.js" as HeldWrites

// What the quotes page shows: the top bar, the list with its search and
// filters, the editor's cancel and the editor column, and the archive and
// discard questions. Built when the page is first shown; the questions when
// first opened.
Item {
    id: view
    objectName: "quotesView"

    required property QuotesPage page
    // The list scrolls with the page in a short window, to keep three rows
    // in view; the editor scrolls on its own.
    readonly property real minimumHeight: page.editing ? 0 : bodyColumn.implicitHeight

    readonly property CommerceController controller: page.controller
    readonly property bool archiveOpened: archive.opened
    readonly property alias editor: editor

    readonly property var columns: [
        { "key": "quote_no", "label": "TEKLİF NO", "width": 145, "mono": true, "mobile": true,
          "mobileDetail": "grand_total", "suffix": " TRY" },
        { "key": "customer_name", "label": "MÜŞTERİ", "width": 210, "mobile": true,
          "mobileDetail": "status", "mobileLabels": page.statusLabels },
        { "key": "title", "label": "BAŞLIK", "width": 210 },
        { "key": "status", "label": "DURUM", "width": 120, "labels": page.statusLabels },
        { "key": "grand_total", "label": "TOPLAM / TRY", "width": 160, "mono": true },
        { "key": "created_at", "label": "TARİH", "width": 100, "format": "date" }
    ]

    function fields() {
        return editor.fields()
    }
    function load() {
        if (lineEditor.built) {
            lineEditor.close()
            lineEditor.item.resetLine()
        }
        editor.load()
    }
    function lineDialog() {
        return lineEditor.ensure()
    }
    function beginLine() {
        lineDialog().beginLine()
    }
    function editLine(index, display) {
        lineDialog().editLine(index, display)
    }
    function askDiscard() {
        discard.open()
    }
    function openArchive() {
        archive.open()
    }
    function closeArchive() {
        archive.close()
    }
    function pageHidden() {
        lineEditor.close()
        scanner.close()
        editor.pageHidden()
    }
    function closeDialogs() {
        archive.close()
        discard.close()
        lineEditor.close()
        scanner.close()
        calculator.close()
        editor.closeDialogs()
    }

    // The search field follows the page when the page empties it.
    Connections {
        target: view.page
        function onSearchTextChanged() {
            if (search.text !== view.page.searchText)
                search.text = view.page.searchText
        }
    }

    // The page's mode was settled before the form existed (the root follows
    // the controller meanwhile); the form only takes the open quote.
    Component.onCompleted: editor.fill()

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "showQuoteListButton"
                text: view.page.editing ? "Teklif listesi" : "Listeyi yenile"
                enabled: !view.page.locked
                onClicked: view.page.showList()
            }
            Item {
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "newQuoteButton"
                iconName: "plus"
                primary: true
                text: "Yeni teklif"
                enabled: !view.page.locked
                onClicked: view.page.beginNew()
            }
        }

        ColumnLayout {
            objectName: "quoteListSection"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !view.page.editing
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                FormField {
                    id: search
                    objectName: "quoteSearch"
                    Layout.fillWidth: true
                    maximumLength: 128
                    placeholderText: "Teklif no, başlık veya müşteri ara"
                    text: view.page.searchText
                    onTextEdited: view.page.searchEdited(text)
                    onAccepted: view.page.searchNow()
                }
                ActionButton {
                    objectName: "quoteSearchClear"
                    visible: search.text !== ""
                    text: "Temizle"
                    onClicked: {
                        search.clear()
                        view.page.searchText = ""
                        view.page.reloadQuotes()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                FormSelect {
                    objectName: "quoteStatusFilter"
                    Layout.fillWidth: true
                    model: view.page.statusChoices
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: view.page.statusIndex
                    Accessible.name: "Teklif durumu"
                    onActivated: index => {
                        view.page.statusIndex = index
                        view.page.reloadQuotes()
                    }
                }
                FormSelect {
                    objectName: "quoteArchiveFilter"
                    Layout.fillWidth: true
                    model: view.page.archiveChoices
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: view.page.archiveIndex
                    Accessible.name: "Arşiv durumu"
                    onActivated: index => {
                        view.page.archiveIndex = index
                        view.page.reloadQuotes()
                    }
                }
            }

            RecordTable {
                objectName: "quoteTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                rows: view.controller.quotes
                columns: view.columns
                total: view.controller.quoteTotal
                page: view.controller.quotePage
                pages: view.controller.quotePages
                busy: view.page.locked
                // While a write is held, a row's button waits, and says so.
                openLockReason: HeldWrites.rowLock(view.page.controller, "Ayrıntı", "Aynı teklifi yeniden dene")
                failed: view.page.outcome.failed
                read: view.controller.quotesRead
                sent: view.controller.quotesSent
                failure: view.page.outcome.listFailure
                archiveActions: true
                emptyTitle: view.page.archiveIndex === 1 ? "Arşivde teklif yok" : "Teklif bulunamadı"
                emptyHint: "Aramayı/durum filtresini değiştirin veya Yeni teklif ile başlayın."
                onOpenRequested: record => view.page.openRow(record)
                onArchiveRequested: record => view.page.askArchive(record)
                onPageRequested: number => view.page.reloadQuotes(number)
            }
        }

        WizardSteps {
            id: wizard
            Layout.fillWidth: true
            visible: view.page.editing && !view.page.readOnlyQuote
            steps: ["Müşteri / başlık", "Kalemler", "Kontrol"]
            currentStep: view.page.step
            actionHost: editor.cancelSlot
            cancelAvailable: view.page.editing && !view.page.readOnlyQuote
            cancelBusy: view.page.locked
            cancelDirty: view.controller.dirty
            cancelObjectName: "quotesPageCancelWizard"
            onCancelRequested: view.page.cancelEditing()
            onLeaveRequested: view.page.wizardExitRequested()
        }

        Flickable {
            id: scroll
            objectName: "quoteEditorScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            visible: view.page.editing
            clip: true
            contentWidth: width
            contentHeight: editor.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            QuoteEditor {
                id: editor
                width: scroll.width
                page: view.page
            }
        }
    }

    LazyDialog {
        id: archive
        QuoteArchiveDialog {
            controller: view.controller
            target: view.page.archiveTarget
        }
    }

    LazyDialog {
        id: lineEditor
        QuoteLineDialog {
            page: view.page
            editor: view.editor
            onScanRequested: scanner.open()
            onCalculatorRequested: settings => {
                const dialog = calculator.ensure()
                for (const key in settings)
                    dialog[key] = settings[key]
                calculator.open()
            }
        }
    }

    LazyDialog {
        id: scanner
        CodeScanner {
            objectName: "quoteLineScanner"
            controller: view.page.scanner
            onCodeScanned: code => view.page.catalogs.resolveCode(code)
        }
    }

    LazyDialog {
        id: calculator
        PricingCalculator {
            objectName: "quoteLinePricingDialog"
            controller: view.page.catalogs
            fx: view.page.fx
            onPricesChosen: {
                if (lineEditor.built)
                    lineEditor.item.takeCalculatedPrices(chosenOffer)
            }
        }
    }

    LazyDialog {
        id: discard
        DiscardDraftDialog {
            objectName: "quoteDiscardDialog"
            subject: "Teklifte"
            onDiscardConfirmed: view.page.runDeferred()
            onRejected: view.page.deferredAction = null
        }
    }
}
