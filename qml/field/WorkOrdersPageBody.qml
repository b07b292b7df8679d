import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "WholeValues.js" as WholeValues
import "HeldWrites.js" as HeldWrites

// What the work orders page shows: the banner and retry, the list with its
// search and status filter, or the opened order with its section bar, its
// summary and result sections and its records table; and the creation, status
// and review dialogs and the service report's save dialog.
Item {
    id: view

    required property WorkOrdersPage page
    // A short window scrolls the page to give its table a few rows.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    readonly property var work: page.work
    readonly property var directory: page.controller.directory && page.controller.directory.kind === "work-orders"
                                     ? page.controller.directory : ({})
    readonly property string status: work.status === undefined || work.status === null ? "" : String(work.status)
    readonly property var billing: work.billing || null
    // The status buttons of the summary, by status.
    readonly property var summaryMoves: ({
        "OPEN": ["IN_PROGRESS", "WAITING", "CANCELLED"],
        "IN_PROGRESS": ["WAITING", "CANCELLED"],
        "WAITING": ["IN_PROGRESS", "CANCELLED"],
        "READY": ["IN_PROGRESS"],
        "COMPLETED": ["IN_PROGRESS"]
    })
    readonly property var moveTexts: ({
        "IN_PROGRESS": "Çalışmaya başla / devam et",
        "WAITING": "Beklemeye al",
        "CANCELLED": "Dosyayı iptal et"
    })
    readonly property var countFacts: [
        { "label": "Ziyaret", "value": page.countText(work.visits ? work.visits.total : undefined) },
        { "label": "Araçta kalan ürün grubu", "value": page.countText(work.unreturned_groups) },
        { "label": "Faturalanacak kalem", "value": page.countText(work.billable_lines) }
    ]

    // The dialogs that stop the workspace's refresh while one of them is open.
    readonly property var editors: ["workCreateDialog", "workEntryDialog", "workVisitDialog"]
    readonly property bool editing: {
        for (let i = 0; i < view.children.length; ++i) {
            const child = view.children[i]
            if (child.built === true && child.opened && editors.indexOf(child.item.objectName) >= 0)
                return true
        }
        return false
    }
    // The dialog that prepares each operation's preview; it answers
    // review(preview) with what the review shows.
    readonly property var operationDialogs: ({
        "entry": "workEntryDialog", "visit": "workVisitDialog", "billing": "workBillingDialog"
    })

    // The built dialog named `name`, or null.
    function builtDialog(name) {
        for (let i = 0; i < view.children.length; ++i) {
            const child = view.children[i]
            if (child.built === true && child.item.objectName === name)
                return child.item
        }
        return null
    }

    // The column sets of the records table, one per kind of record.
    readonly property var allocationColumns: [
        { "key": "plate", "label": "Araç", "mobile": true },
        { "key": "product_name", "label": "Ürün", "mobile": true },
        { "key": "quantity", "label": "Ayrılmış kalan", "mobile": true }
    ]
    readonly property var visitColumns: [
        { "key": "period", "label": "Ziyaret", "width": 180, "mobile": true },
        { "key": "team_name", "label": "Ekip / plaka", "width": 220, "mobile": true, "mobileDetail": "plate" },
        { "key": "status", "label": "Durum", "labels": page.visitStates }
    ]
    readonly property var eventColumns: [
        { "key": "created_at", "label": "Tarih", "format": "date", "mobile": true },
        { "key": "action", "label": "İşlem", "mobile": true, "labels": page.eventLabels }
    ]
    readonly property var entryColumns: [
        { "key": "action", "label": "İşlem", "labels": page.actions },
        { "key": "label", "label": "Malzeme / hizmet", "width": 250, "mobile": true, "mobileDetail": "plate" },
        { "key": "quantity", "label": "Miktar", "mobile": true },
        { "key": "total", "label": "TRY", "width": 120 }
    ]

    function text(value) {
        return page.present(value) ? String(value) : ""
    }

    function revealTab() {
        if (detailArea.item)
            detailArea.item.revealTab()
    }

    function openStatus() {
        const dialog = statusDialog.ensure()
        dialog.reason = ""
        dialog.open()
    }

    function closeStatus() {
        statusDialog.close()
    }

    function openCreate() {
        const dialog = createDialog.ensure()
        dialog.load(page.controller.today)
        dialog.open()
    }

    function createValues() {
        return createDialog.ensure().form.values()
    }

    function closeCreate() {
        createDialog.close()
    }

    // Fills the review from the preview by the page's operation and opens it;
    // an operation without its dialog gives an empty review.
    function openReview() {
        const source = builtDialog(operationDialogs[page.operation])
        const dialog = review.ensure()
        dialog.fill(source && typeof source.review === "function" ? source.review(page.controller.preview) : ({}))
        dialog.open()
    }

    function chooseReport() {
        reportChooser.open()
    }

    function reset() {
        statusDialog.close()
        if (statusDialog.built)
            statusDialog.item.reason = ""
        reportChooser.close()
        createDialog.close()
        if (createDialog.built)
            createDialog.item.load("")
        entryDialog.close()
        if (entryDialog.built)
            entryDialog.item.prepare("")
        recordFacts.close()
        review.close()
        resetVisitsAndBilling()
    }

    // Visits and billing.
    function openVisit() {
        const dialog = visitDialog.ensure()
        dialog.load()
        page.controller.invalidate()
        dialog.open()
    }
    function closeVisit() {
        visitDialog.close()
    }
    function openVisitDetails() {
        visitDetails.open()
    }
    function openBilling() {
        const dialog = billingDialog.ensure()
        dialog.load()
        page.controller.invalidate()
        dialog.open()
    }
    function closeBilling() {
        billingDialog.close()
    }
    function resetVisitsAndBilling() {
        visitDialog.close()
        visitDetails.close()
        billingDialog.close()
        if (visitDialog.built)
            visitDialog.item.clear()
        if (visitDetails.built)
            visitDetails.item.reason = ""
        if (billingDialog.built)
            billingDialog.item.load()
    }

    function openRecord() {
        recordFacts.open()
    }

    function openEntry(quantity) {
        const dialog = entryDialog.ensure()
        dialog.prepare(quantity)
        dialog.open()
    }

    function closeEntry() {
        entryDialog.close()
    }

    function entryInputs() {
        return entryDialog.ensure().inputs()
    }

    function validateEntry() {
        return entryDialog.ensure().validate()
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            Layout.fillWidth: true
            section: "SAHA"
            title: view.page.detailMode ? (view.text(view.work.work_no) || "İş dosyası") : "Saha iş dosyaları"
            subtitle: view.page.detailMode ? view.text(view.work.title)
                                           : "Projeler, montaj talepleri ve arıza servislerini ziyaretleriyle takip edin."
        }

        FeedbackBanner {
            objectName: "workBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            severity: view.page.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }

        ActionButton {
            objectName: "workRetry"
            Layout.fillWidth: true
            visible: view.page.controller.pending
            enabled: !view.page.controller.busy
            text: "Aynı kaydı kontrol et / tekrar dene"
            onClicked: view.page.controller.retry()
        }

        // The list; a narrow page gives the search a line of its own.
        GridLayout {
            id: listTools
            Layout.fillWidth: true
            visible: !view.page.detailMode
            columns: view.width < 560 ? 2 : 3
            columnSpacing: 8
            rowSpacing: 6

            FormField {
                objectName: "workSearch"
                Layout.fillWidth: true
                Layout.columnSpan: listTools.columns === 2 ? 2 : 1
                maximumLength: 128
                placeholderText: "Dosya, müşteri, çağrı no veya cihaz ara"
                text: view.page.searchText
                onTextEdited: view.page.searchEdited(text)
                onAccepted: view.page.refreshPage()
            }
            FormSelect {
                objectName: "workStatusFilter"
                Layout.preferredWidth: 190
                Layout.fillWidth: listTools.columns === 2
                model: ["Tüm durumlar"].concat(view.page.stateCodes.map(code => view.page.workStates[code]))
                currentIndex: view.page.statusIndex
                onActivated: index => view.page.chooseStatus(index)
            }
            ActionButton {
                objectName: "workNew"
                text: "Yeni iş dosyası"
                primary: true
                enabled: !view.page.locked
                onClicked: view.page.beginWork()
            }
        }

        RecordTable {
            objectName: "workDirectory"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 100
            visible: !view.page.detailMode
            rows: view.directory.items || []
            total: view.directory.total || 0
            sent: view.directory.items_sent || 0
            page: view.directory.page || 1
            pages: view.directory.pages || 1
            busy: view.page.controller.busy
            // While a write is held, a row's button waits, and says so.
            openLockReason: HeldWrites.rowLock(view.page.controller, "Ayrıntı", "Aynı kaydı kontrol et / tekrar dene")
            failed: view.page.outcome.failed
            read: view.page.controller.directoryRead && !!view.directory.kind
            emptyTitle: "Henüz iş dosyası yok"
            emptyHint: "Proje, montaj veya arıza kaydı açarak başlayın."
            columns: [
                { "key": "work_no", "label": "Dosya", "width": 125, "mono": true },
                { "key": "title", "label": "İş / müşteri", "width": 280, "mobile": true, "mobileDetail": "customer_name" },
                { "key": "status", "label": "Durum", "width": 110, "mobile": true, "labels": view.page.workStates }
            ]
            onOpenRequested: record => view.page.openWork(record)
            onPageRequested: number => view.page.controller.page(number)
        }

        // The opened order: built the first time an order opens, then kept.
        LazySection {
            id: detailArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: view.page.detailMode

            sourceComponent: ColumnLayout {
                id: detail
                spacing: 6

                // The section buttons that the strip shows whole share its
                // width; the others follow beyond its edge.
                readonly property var sectionWidths: WholeValues.repeatedToEdge(sectionButtons, sectionRow.spacing,
                                                                                sectionStrip.width)

                // Scrolls the strip by whole buttons until the current
                // section's shows.
                function revealTab() {
                    sectionStrip.contentX = WholeValues.revealRepeated(sectionButtons, view.page.tab, sectionStrip)
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    ActionButton {
                        objectName: "workBackToList"
                        text: "Dosya listesi"
                        enabled: !view.page.locked
                        onClicked: view.page.showList()
                    }
                    Text {
                        objectName: "workStatusLine"
                        // Cut short, the whole text shows on hover.
                        HoverHandler { id: statusHover }
                        PlainToolTip {
                            shown: statusHover.hovered && parent.truncated
                            text: parent.text
                        }
                        Layout.fillWidth: true
                        text: [view.page.statusLabel, view.text(view.work.customer_name)]
                              .filter(part => part !== "").join(" · ")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.accent
                    }
                    ActionButton {
                        objectName: "workRefresh"
                        text: "Yenile"
                        enabled: !view.page.locked
                        onClicked: view.page.refreshPage()
                    }
                }
                Text {
                    objectName: "workStatusUnknown"
                    Layout.fillWidth: true
                    visible: view.page.present(view.work.id) && !view.page.statusKnown
                    text: "Dosyanın durumu okunamadı; durum değişikliği, ziyaret, malzeme, işçilik ve "
                          + "belgelendirme işlemleri bu yüzden kapalı. Dosyayı yenileyin."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 12
                    color: Theme.warning
                }

                Flickable {
                    id: sectionStrip
                    objectName: "workSections"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    contentWidth: sectionRow.width
                    contentHeight: 44
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    flickableDirection: Flickable.HorizontalFlick
                    ScrollBar.horizontal: ScrollBar {}
                    onWidthChanged: Qt.callLater(detail.revealTab)

                    Row {
                        id: sectionRow
                        spacing: 6

                        Repeater {
                            id: sectionButtons
                            model: view.page.sections

                            ActionButton {
                                required property string modelData
                                required property int index
                                objectName: "workSection" + index
                                width: detail.sectionWidths[index] || implicitWidth
                                text: modelData
                                primary: view.page.tab === index
                                enabled: !view.page.locked
                                onClicked: view.page.chooseTab(index)
                            }
                        }
                    }
                }

                Connections {
                    target: view.page
                    function onTabChanged() { Qt.callLater(detail.revealTab) }
                }

                PageScroll {
                    objectName: "workSummaryScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: view.page.tab === 0 || view.page.tab === 4
                    contentWidth: availableWidth
                    clip: true

                    ColumnLayout {
                        width: parent.width
                        spacing: 10

                        // Summary.
                        TaskContext {
                            objectName: "workScope"
                            Layout.fillWidth: true
                            visible: view.page.tab === 0
                            title: view.text(view.work.title)
                            badge: "İŞİN KAPSAMI"
                            facts: [
                                { "label": "Süre", "value": view.page.durationLabel(view.work.duration_model) },
                                { "label": "Kaynak", "value": view.page.sourceLabels[view.work.source] || view.text(view.work.source) },
                                view.countFacts[0], view.countFacts[1], view.countFacts[2],
                                { "label": "Proje / İK işi", "value": view.work.job_name },
                                { "label": "İş türü", "value": view.page.kindLabels[view.work.kind] || view.text(view.work.kind) },
                                { "label": "Öncelik", "value": view.page.priorityLabels[view.work.priority]
                                                               || view.text(view.work.priority) },
                                { "label": "Başlangıç", "value": view.work.start_date, "format": "date" },
                                { "label": "Hedef bitiş", "value": view.work.end_date, "format": "date" }
                            ]
                            notice: view.text(view.work.address) || "Adres girilmedi"
                        }
                        Text {
                            objectName: "workDetails"
                            Layout.fillWidth: true
                            visible: view.page.tab === 0 && text !== ""
                            text: [view.work.request_reference, view.work.equipment, view.work.description]
                                  .filter(value => view.page.present(value)).join("\n")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 13
                            color: Theme.ink
                        }
                        Flow {
                            Layout.fillWidth: true
                            visible: view.page.tab === 0
                            spacing: 8

                            ActionButton {
                                objectName: "workVehicleLedgerButton"
                                text: "Bu işin yakıt ve araç giderleri"
                                enabled: !view.page.locked
                                onClicked: view.page.vehicleLedgerRequested(view.work)
                            }
                            Repeater {
                                model: view.summaryMoves[view.status] || []

                                ActionButton {
                                    required property string modelData
                                    objectName: "workMove_" + modelData
                                    text: view.moveTexts[modelData]
                                    destructive: modelData === "CANCELLED"
                                    enabled: !view.page.locked
                                    onClicked: view.page.askStatus(modelData)
                                }
                            }
                        }

                        // Result.
                        Flow {
                            Layout.fillWidth: true
                            visible: view.page.tab === 4
                            spacing: 8

                            ActionButton {
                                objectName: "workSubmitReview"
                                text: "Kontrole gönder"
                                visible: view.page.writable
                                enabled: !view.page.locked && view.page.readyForReview
                                onClicked: view.page.askStatus("READY")
                            }
                            ActionButton {
                                objectName: "workComplete"
                                text: "Sonucu kaydet / tamamla"
                                primary: true
                                visible: view.status === "READY"
                                enabled: !view.page.locked
                                onClicked: view.page.askStatus("COMPLETED")
                            }
                            ActionButton {
                                objectName: "workBill"
                                text: "Fatura / fiş için belgelendir"
                                primary: true
                                visible: view.status === "COMPLETED"
                                enabled: !view.page.locked && view.page.billable
                                onClicked: view.page.beginBilling()
                            }
                            ActionButton {
                                objectName: "workOpenDocument"
                                text: "Belgeyi / yazarkasa işlemini aç"
                                visible: view.billing !== null
                                enabled: !view.page.locked
                                onClicked: view.page.requestDocument()
                            }
                        }
                        Text {
                            objectName: "workReviewNote"
                            Layout.fillWidth: true
                            visible: view.page.tab === 4 && view.page.writable && !view.page.readyForReview
                            text: "Kontrole göndermeden önce açık ziyaretleri ve araçta kalan malzemeleri kapatın."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.bodyFont
                            font.pixelSize: 12
                            color: Theme.muted
                        }
                        TaskContext {
                            objectName: "workResultContext"
                            Layout.fillWidth: true
                            visible: view.page.tab === 4
                            title: view.text(view.work.title)
                            badge: "SONUÇ VE BELGELER"
                            facts: view.countFacts
                            notice: "Açık ziyaretleri kapatın; dosyaya ayrılan kullanılmamış malzemeyi iade edin. "
                                    + "Ardından kontrol ve tamamlama adımlarını izleyin."
                        }

                        OutcomeCard {
                            objectName: "workResolution"
                            Layout.fillWidth: true
                            visible: view.page.present(view.work.resolution)
                            title: "Sonuç"
                            badge: view.page.statusLabel
                            nextStep: view.text(view.work.resolution)
                        }
                        OutcomeCard {
                            objectName: "workCommercial"
                            Layout.fillWidth: true
                            visible: view.billing !== null
                            title: view.billing ? (view.text(view.billing.invoice_no) || view.text(view.billing.sale_no)) : ""
                            badge: "TİCARİ KAYIT"
                            nextStep: view.billing && view.page.present(view.billing.invoice_id)
                                      ? "Fatura taslağı hazır. PDF ve e-belge işlemlerine satış ekranından devam edin."
                                      : "Satış kaydı hazır. Yazarkasa fişi için satış ekranında cihazı seçip gönderimi onaylayın."
                        }
                        ActionButton {
                            objectName: "workReport"
                            text: "Servis raporu PDF / yazdır"
                            enabled: !view.page.locked
                            onClicked: view.page.saveReport()
                        }
                    }
                }

                // The visit action of the visits section.
                Flow {
                    Layout.fillWidth: true
                    visible: view.page.tab === 1
                    spacing: 8

                    ActionButton {
                        objectName: "workVisitNew"
                        text: "Ziyaret planla"
                        primary: true
                        enabled: !view.page.locked && view.page.writable
                        onClicked: view.page.beginVisit()
                    }
                }

                // The entry actions of the material and labour sections.
                Flow {
                    objectName: "workEntryActions"
                    Layout.fillWidth: true
                    visible: (view.page.tab === 2 || view.page.tab === 3)
                    spacing: 8

                    ActionButton {
                        objectName: "workLoad"
                        visible: view.page.tab === 2
                        text: "Araca yükle"
                        primary: true
                        enabled: !view.page.locked && view.page.writable
                        onClicked: view.page.beginEntry("LOAD", ({}))
                    }
                    ActionButton {
                        objectName: "workUse"
                        visible: view.page.tab === 2
                        text: "İşte kullan"
                        enabled: !view.page.locked && view.page.writable
                        onClicked: view.page.beginEntry("USE", ({}))
                    }
                    ActionButton {
                        objectName: "workReturn"
                        visible: view.page.tab === 2
                        text: "Depoya iade"
                        enabled: !view.page.locked && view.page.writable
                        onClicked: view.page.beginEntry("RETURN", ({}))
                    }
                    ActionButton {
                        objectName: "workAllocations"
                        visible: view.page.tab === 2
                        text: "Araçta kalanlar"
                        enabled: !view.page.locked
                        onClicked: view.page.controller.loadWorkRecords("allocations")
                    }
                    ActionButton {
                        objectName: "workLaborNew"
                        visible: view.page.tab === 3
                        text: "İşçilik ekle"
                        primary: true
                        enabled: !view.page.locked && view.page.writable
                        onClicked: view.page.beginEntry("LABOR", ({}))
                    }
                }

                RecordTable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 100
                    visible: view.page.resource !== ""
                    objectName: "workRecords"
                    rows: view.page.records.items || []
                    total: view.page.records.total || 0
                    sent: view.page.records.items_sent || 0
                    page: view.page.records.page || 1
                    pages: view.page.records.pages || 1
                    busy: view.page.controller.busy
                    // While a write is held, a row's button waits, and says so.
                    openLockReason: HeldWrites.rowLock(view.page.controller, view.page.records.kind === "allocations" ? "İade hazırla" : "Ayrıntı", "Aynı kaydı kontrol et / tekrar dene")
                    failed: view.page.outcome.failed
                    read: view.page.controller.recordsRead && !!view.page.records.kind
                    openText: view.page.records.kind === "allocations" ? "İade hazırla" : "Ayrıntı"
                    emptyTitle: "Bu bölümde kayıt yok"
                    emptyHint: "İşlemleri üstteki düğmelerle pencerede hazırlayabilirsiniz."
                    columns: view.page.records.kind === "allocations" ? view.allocationColumns
                           : view.page.tab === 1 ? view.visitColumns
                           : view.page.tab === 5 ? view.eventColumns : view.entryColumns
                    onOpenRequested: record => view.page.records.kind === "allocations"
                                               ? view.page.beginEntry("RETURN", record) : view.page.showRecord(record)
                    onPageRequested: number => view.page.controller.loadWorkRecords(String(view.page.records.kind), number)
                }
            }
        }
    }

    LazyDialog {
        id: statusDialog

        WorkStatusDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: createDialog

        WorkCreateDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: entryDialog

        WorkEntryDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: recordFacts

        WorkRecordFacts {
            page: view.page
        }
    }

    LazyDialog {
        id: visitDialog

        WorkVisitDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: visitDetails

        WorkVisitDetails {
            page: view.page
        }
    }

    LazyDialog {
        id: billingDialog

        WorkBillingDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: review

        WorkReviewDialog {
            page: view.page
        }
    }

    FileChooser {
        id: reportChooser
        objectName: "workReportChooser"
        title: "Servis raporu PDF kaydet"
        nameFilters: ["PDF (*.pdf)"]
        saveMode: true
        defaultSuffix: "pdf"
        onChosen: file => view.page.controller.saveWorkPdf(file)
    }
}
