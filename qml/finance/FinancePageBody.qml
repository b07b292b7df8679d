import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists
import "WholeValues.js" as WholeValues
import "HeldWrites.js" as HeldWrites

// What the finance page shows: the section strip, the profile's back button
// and status line, the warning, the action grid, the filters, the banner with
// its retry, the main table, the row menus and the dialogs. Built when the
// page is first shown; the dialogs when first opened.
Item {
    id: view
    objectName: "financeView"

    required property FinancePage page
    // The page scrolls to give the list three rows in a short window.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    readonly property FinanceController controller: page.controller
    readonly property var listing: controller.listing
    readonly property var account: controller.account
    readonly property bool searchShown: ["accounts", "instruments", "dues"].indexOf(page.section) >= 0
    readonly property bool partyShown: page.section === "accounts"
    readonly property bool overdueShown: page.section === "dues"
    readonly property string warning: {
        if (page.section === "sources")
            return "Bu belgelerin ödeme koşulu bilinmiyor; onaylanan bakiyeye dahil değiller. "
                   + "Asıl makbuzu ters kaydından önce inceleyin."
        const waiting = Number(account.unreviewed)
        if (page.profile && waiting > 0)
            return String(account.unreviewed)
                   + " eski belge incelenmeyi bekliyor. Gösterilen bakiye yalnız doğrulanan kayıtlardır."
        return ""
    }
    readonly property string accountStatus: {
        const party = page.parties[page.textOf(account.party_kind)]
        return (party === undefined ? "" : party) + " · " + page.textOf(account.balance_meaning) + " · "
               + (page.present(account.balance) ? String(account.balance) : ValueFormat.missing) + " TRY"
    }

    readonly property var columns: {
        const section = page.section
        if (section === "accounts")
            return [
                { "key": "name", "label": "CARİ HESAP", "mobile": true, "width": 250,
                  "mobileDetail": "party_kind", "mobileLabels": page.parties },
                { "key": "party_kind", "label": "TÜR", "labels": page.parties },
                { "key": "balance", "label": "NET BAKİYE · TRY", "mobile": true, "mono": true },
                { "key": "unreviewed", "label": "İNCELENECEK BELGE" }
            ]
        if (section === "entries")
            return [
                { "key": "description", "label": "KAYIT", "mobile": true, "width": 250,
                  "mobileDetail": "kind", "mobileLabels": page.kinds },
                { "key": "entry_date", "label": "TARİH", "format": "date" },
                { "key": "amount", "label": "TUTAR · TRY", "mobile": true, "mono": true },
                { "key": "remaining", "label": "BORÇTA KALAN", "mono": true },
                { "key": "unallocated", "label": "ÖDEMEDE DAĞITILMAYAN", "mono": true }
            ]
        if (section === "dues")
            return [
                { "key": "name", "label": "CARİ / BELGE", "mobile": true, "width": 250, "mobileDetail": "description" },
                { "key": "due_date", "label": "VADE", "format": "date", "mobile": true },
                { "key": "remaining", "label": "KALAN · TRY", "mobile": true, "mono": true },
                { "key": "reserved", "label": "ÇEK / SENETTE", "mono": true }
            ]
        if (section === "instruments")
            return [
                { "key": "number", "label": "NUMARA / CARİ", "mobile": true, "width": 240, "mobileDetail": "name" },
                { "key": "due_date", "label": "VADE", "format": "date" },
                { "key": "amount", "label": "TUTAR · TRY", "mobile": true, "mono": true },
                { "key": "status", "label": "DURUM", "mobile": true, "labels": page.states }
            ]
        if (section === "loans")
            return [
                { "key": "contract_no", "label": "SÖZLEŞME / BANKA", "mobile": true, "width": 240,
                  "mobileDetail": "bank" },
                { "key": "principal", "label": "ANAPARA · TRY", "mono": true },
                { "key": "balance", "label": "BAKİYE · TRY", "mobile": true, "mono": true }
            ]
        return [
            { "key": "document_no", "label": "BELGE / CARİ", "mobile": true, "width": 240, "mobileDetail": "name" },
            { "key": "document_date", "label": "TARİH", "format": "date" },
            { "key": "amount", "label": "KAPSAM · TRY", "mobile": true, "mono": true },
            { "key": "family", "label": "KAYNAK" }
        ]
    }
    // Why no operation can start while a write is held, said in the menus
    // that start them; "" while none is held.
    readonly property string holdReason: controller.pending
        ? "Bekleyen işlemin sonucu netleşmeden yeni işlem açılamaz. Önce “Aynı işlemin sonucunu "
          + "kontrol et / yeniden dene” ile sonucunu öğrenin."
        : ""
    // The same, also while a read runs, for the commands the page locks then.
    readonly property string lockReason: holdReason !== "" ? holdReason
        : controller.busy ? "Kayıtlar okunuyor; okuma bitince işlem açılabilir." : ""
    readonly property string openText: {
        const section = page.section
        if (section === "dues")
            return "Tahsil / öde"
        if (section === "sources")
            return "İncele"
        if (section === "instruments" || section === "entries")
            return "İşlem"
        if (section === "accounts" || section === "loans")
            return "Hesap"
        return "İncele"
    }

    // The section buttons that the strip shows whole share its width; the
    // others follow beyond its edge.
    readonly property var sectionWidths: WholeValues.repeatedToEdge(tabs, tabRow.spacing, strip.width)

    // Scrolls the strip by whole buttons until the current section's shows.
    function revealSection() {
        strip.contentX = WholeValues.revealRepeated(tabs, page.sectionKeys.indexOf(page.section), strip)
    }

    function popEntryMenu() {
        entryMenu.popup()
    }
    function popInstrumentMenu() {
        instrumentMenu.popup()
    }
    function openInformation() {
        information.open()
    }
    function openDiscard() {
        discard.open()
    }

    function closeDialogs() {
        for (const dialog of [entryDetail, instrumentHistory, allocations, information, discard, entryDialog,
                              review, resultDialog])
            dialog.close()
        for (const menu of [entryMenu, instrumentMenu, accountMenu])
            menu.close()
    }

    // The operation wizard: the entry dialog, the review of the server's
    // effects and the saved result.
    function resetOperation() {
        review.close()
        entryDialog.ensure().resetInputs()
    }
    // At sign-out: nothing typed for the last operation stays.
    function clearOperation() {
        review.close()
        if (!entryDialog.built)
            return
        entryDialog.item.resetInputs()
        entryDialog.item.loadForm({})
    }
    function loadOperation(values) {
        entryDialog.ensure().loadForm(values)
    }
    function payload() {
        return entryDialog.ensure().payload()
    }
    // The account the operation is posted to, by its name.
    function operationSubject() {
        return entryDialog.ensure().accountName()
    }
    function openEntry() {
        entryDialog.open()
    }
    function closeEntry() {
        entryDialog.close()
    }
    function openReview() {
        const dialog = review.ensure()
        const entry = entryDialog.ensure()
        dialog.facts = [
            { "label": "Hesap / belge", "value": entry.subject() },
            { "label": "Tutar / anapara · TRY", "value": entry.amountText() }
        ].concat(view.effectFacts(view.controller.calculation.effects, " · önce → sonra"),
                 view.effectFacts(view.controller.calculation.treasury_effects, " · kasa / banka önce → sonra"))
        dialog.open()
    }
    function closeReview() {
        review.close()
    }
    function openResult() {
        resultDialog.open()
    }
    function closeAllocations() {
        allocations.close()
    }
    function effectFacts(rows, suffix) {
        const list = Lists.items(rows)
        return list.map(row => ({ "label": view.page.textOf(row.name) + suffix, "mono": true,
                                  "value": view.page.textOf(row.before) + " → " + view.page.textOf(row.after) + " TRY" }))
    }
    readonly property string notice: {
        const action = page.action
        if (action === "UNMATCH")
            return "Yalnız seçili belge dağıtımı çözülür. Tahsilat/ödeme kaydı ve net bakiye korunur; tutar yeniden dağıtılabilir."
        if (action === "INSTRUMENT" || action === "INSTRUMENT_EVENT")
            return "Çek/senet durumu ve bağlantılı cari kayıtlar birlikte işlenir. Ciro sırasında nakit hareketi oluşmaz. "
                   + "Tahsil edilmeden bakiye kapanmaz."
        if (action === "CLASSIFY")
            return "Bu eski belge bir kez cari hesaba dahil edilir. Peşin koşulu geçmiş ödemenin tamamını beyan eder. "
                   + "Kaynak satış veya stok yeniden yazılmaz."
        return "Kayıt kalıcıdır. Yanlış ödeme bağlantılı ters kayıtla düzeltilir; geçmiş silinmez. "
               + "Bankaya veya POS'a ödeme komutu gönderilmez."
    }

    Connections {
        target: view.page
        function onSectionChanged() {
            Qt.callLater(view.revealSection)
        }
        function onProfileChanged() {
            Qt.callLater(view.revealSection)
        }
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            visible: false
            section: "FİNANS VE CARİ"
            title: view.page.screenTitle
        }

        RowLayout {
            Layout.fillWidth: true
            visible: view.page.profile
            spacing: 8

            // At the top of the row: centred, it kept a place from a
            // passing height of the row while the status text re-wrapped.
            ActionButton {
                objectName: "financeBack"
                Layout.alignment: Qt.AlignTop
                text: "‹ Cari hesaplar"
                enabled: !view.page.locked
                onClicked: view.page.leaveProfile()
            }
            Text {
                objectName: "financeAccountStatus"
                Layout.fillWidth: true
                text: view.accountStatus
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.monoFont
                font.pixelSize: 13
                color: Theme.ink
            }
        }

        Flickable {
            id: strip
            objectName: "financeSections"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            clip: true
            contentWidth: tabRow.implicitWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            onWidthChanged: Qt.callLater(view.revealSection)
            onContentWidthChanged: Qt.callLater(view.revealSection)

            Row {
                id: tabRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Repeater {
                    id: tabs
                    model: view.page.sectionKeys

                    ActionButton {
                        required property string modelData
                        required property int index
                        readonly property string key: modelData
                        objectName: "financeTab_" + modelData
                        width: view.sectionWidths[index] || implicitWidth
                        text: view.page.titles[modelData]
                        primary: modelData === view.page.section
                        enabled: !view.page.locked
                        onClicked: view.page.switchSection(modelData)
                    }
                }
            }
        }

        Text {
            objectName: "financeWarning"
            Layout.fillWidth: true
            visible: view.warning !== ""
            text: view.warning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.warning
        }

        GridLayout {
            objectName: "financeActions"
            Layout.fillWidth: true
            visible: view.page.profile || view.page.section === "loans" || view.page.section === "instruments"
            columns: view.page.narrow ? 2 : 4
            columnSpacing: 6
            rowSpacing: 6

            ActionButton {
                objectName: "financePaymentAction"
                Layout.fillWidth: true
                visible: view.page.profile
                primary: true
                text: "Tahsilat / ödeme"
                enabled: !view.page.locked
                onClicked: view.page.begin("PAYMENT")
            }
            ActionButton {
                objectName: "financeNewInstrument"
                Layout.fillWidth: true
                visible: !view.page.profile && view.page.section === "instruments"
                text: "Çek / senet ekle"
                enabled: !view.page.locked
                onClicked: view.page.begin("INSTRUMENT")
            }
            ActionButton {
                id: moreActions
                objectName: "financeMoreActions"
                Layout.fillWidth: true
                visible: view.page.profile
                text: "Diğer işlemler"
                enabled: !view.page.locked
                onClicked: accountMenu.popup(moreActions, 0, moreActions.height)
            }
            ActionButton {
                objectName: "newFinanceLoan"
                Layout.fillWidth: true
                visible: !view.page.profile && view.page.section === "loans"
                text: "Kredi ekle"
                enabled: !view.page.locked
                onClicked: view.page.begin("LOAN")
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: view.searchShown || view.partyShown || view.overdueShown
            spacing: 6

            FormField {
                id: search
                objectName: "financeSearch"
                Layout.fillWidth: true
                visible: view.searchShown
                maximumLength: 128
                placeholderText: view.page.section === "dues" ? "Firma veya belge ara" : "Ad veya numara ara"
                text: view.page.searchText
                onTextEdited: view.page.searchEdited(text)
                onAccepted: view.page.refreshPage()
            }
            FormSelect {
                objectName: "financeParty"
                Layout.preferredWidth: view.page.narrow ? 130 : 180
                visible: view.partyShown
                model: view.page.partyChoices
                textRole: "label"
                valueRole: "value"
                currentIndex: Math.max(0, view.page.partyChoices.findIndex(
                                           choice => choice.value === view.page.partyKind))
                onActivated: index => view.page.choosePartyKind(view.page.partyChoices[index].value)
            }
            FormCheckBox {
                objectName: "financeOverdue"
                visible: view.overdueShown
                text: "Yalnız vadesi geçen"
                checked: view.page.overdueOnly
                onToggled: view.page.chooseOverdue(checked)
            }
        }

        FeedbackBanner {
            objectName: "financeBanner"
            Layout.fillWidth: true
            text: view.page.outcome.failed || view.controller.pending ? view.page.outcome.message : ""
            severity: view.controller.pending ? "pending" : "error"
        }

        ActionButton {
            objectName: "financeRetry"
            Layout.fillWidth: true
            visible: view.controller.pending
            enabled: !view.controller.busy
            wrapText: true
            text: "Aynı işlemin sonucunu kontrol et / yeniden dene"
            onClicked: view.controller.retry()
        }

        RecordTable {
            objectName: "financeTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            rows: view.listing.items || []
            columns: view.columns
            narrowRowHeight: 96
            total: Number(view.listing.total) || 0
            sent: Number(view.listing.items_sent) || 0
            page: Number(view.listing.page) || 1
            pages: Math.max(1, Math.ceil(total / 20))
            // Reads go on while a write is held: the rows shown are what arrived.
            busy: view.controller.busy
            failed: view.page.outcome.failed
            read: view.controller.listingRead
            failure: view.page.outcome.listFailure
            openText: view.openText
            // While a write is held, a row's button that would start another
            // one (a payment, a classification, an account's ledger) waits.
            openLockReason: view.page.section !== "instruments" && view.page.section !== "entries"
                            ? HeldWrites.rowLock(view.controller, view.openText,
                                                 "Aynı işlemin sonucunu kontrol et / yeniden dene")
                            : ""
            emptyTitle: "Bu görünümde kayıt yok"
            emptyHint: view.page.section === "dues" ? "Açık borç / alacak veya bu filtreye uyan vade yok."
                                                    : "Aramayı değiştirin veya ilgili kayıttan yeni işlem başlatın."
            onOpenRequested: record => view.page.openRow(record)
            onPageRequested: number => view.page.refreshPage(number)
        }
    }

    Menu {
        id: accountMenu
        objectName: "financeAccountMenu"
        width: 280

        MenuItem {
            objectName: "financeMenuInstrument"
            text: "Çek / senet ekle"
            enabled: !view.page.locked
            onTriggered: view.page.begin("INSTRUMENT")
        }
        MenuItem {
            objectName: "financeMenuOpening"
            text: "Devir / düzeltme bakiyesi"
            enabled: !view.page.locked
            onTriggered: view.page.begin("OPENING")
        }
        MenuNote {
            objectName: "financeAccountMenuWait"
            reason: view.lockReason
        }
    }

    Menu {
        id: entryMenu
        objectName: "financeEntryMenu"
        // As wide as its longest entry, so that none is cut short, and wide
        // enough for the line that says why its operations wait.
        width: {
            let widest = 280
            for (let i = 0; i < count; ++i)
                widest = Math.max(widest, itemAt(i) ? itemAt(i).implicitWidth : 0)
            return widest
        }

        MenuItem {
            objectName: "financeEntryInspect"
            text: "Kaydı incele"
            onTriggered: entryDetail.open()
        }
        MenuItem {
            objectName: "financeEntryMatch"
            text: "Dağıtılmayan ödemeyi eşleştir"
            enabled: view.page.settlementOpen(view.page.selected) && !view.controller.pending
            onTriggered: view.page.begin("MATCH", view.page.selected)
        }
        MenuItem {
            objectName: "financeEntryAllocations"
            text: "Belge dağıtımları"
            enabled: view.page.settlementOpen(view.page.selected)
            onTriggered: {
                view.page.allocationSettlementId = view.page.textOf(view.page.selected.id)
                view.controller.load("allocations", { "entry_id": view.page.allocationSettlementId }, 1)
                allocations.open()
            }
        }
        MenuItem {
            objectName: "financeEntryReverse"
            text: "Bağlantılı ters kayıt"
            enabled: view.page.reversible(view.page.selected) && !view.controller.pending
            onTriggered: view.page.begin("REVERSE", view.page.selected)
        }
        // Only beside an operation the entry would otherwise offer.
        MenuNote {
            objectName: "financeEntryMenuWait"
            reason: view.page.settlementOpen(view.page.selected) || view.page.reversible(view.page.selected)
                    ? view.holdReason : ""
        }
    }

    Menu {
        id: instrumentMenu
        objectName: "financeInstrumentMenu"
        width: 280

        MenuItem {
            objectName: "financeInstrumentEvent"
            text: "Durum işlemi"
            enabled: view.page.transitions.length > 0 && !view.controller.pending
            onTriggered: view.page.begin("INSTRUMENT_EVENT", view.page.selected)
        }
        MenuItem {
            objectName: "financeInstrumentHistory"
            text: "Olay geçmişi"
            onTriggered: instrumentHistory.open()
        }
        // Only beside a status change the instrument would otherwise allow.
        MenuNote {
            objectName: "financeInstrumentMenuWait"
            reason: view.page.transitions.length > 0 ? view.holdReason : ""
        }
        // A status the client does not know (or none) allows no change.
        MenuNote {
            objectName: "financeInstrumentMenuUnknown"
            reason: view.page.present(view.page.selected.status) ? ""
                    : "Çek / senedin durumu okunamadı; durum işlemi bu yüzden kapalı. Listeyi yenileyin."
        }
    }

    LazyDialog {
        id: entryDetail

        FinanceEntryDetailDialog {
            entry: view.page.selected
        }
    }

    LazyDialog {
        id: instrumentHistory

        FinanceHistoryDialog {
            objectName: "financeInstrumentHistoryDialog"
            title: "Çek / senet olay geçmişi"
            preferredWidth: 650
            preferredHeight: 580
            tableObjectName: "financeEventsTable"
            answer: view.controller.events
            failure: view.page.outcome.failed ? view.page.outcome.message : ""
            read: view.controller.eventsRead
            busy: view.controller.busy
            openText: "Durum"
            columns: [
                { "key": "event_date", "label": "TARİH", "format": "date", "mobile": true },
                { "key": "status", "label": "DURUM", "labels": view.page.states, "mobile": true },
                { "key": "note", "label": "AÇIKLAMA" }
            ]
            onPageRequested: number => view.controller.loadEvents(view.page.textOf(view.page.selected.id), number)
            onOpenRequested: record => {
                view.page.eventNote = view.page.present(record.note) ? String(record.note) : "Açıklama girilmedi."
                information.open()
            }
        }
    }

    LazyDialog {
        id: allocations

        FinanceHistoryDialog {
            objectName: "financeAllocationsDialog"
            title: "Ödemenin belge dağıtımları"
            preferredWidth: 680
            preferredHeight: 580
            tableObjectName: "financeAllocationsTable"
            answer: view.controller.events
            failure: view.page.outcome.failed ? view.page.outcome.message : ""
            read: view.controller.eventsRead
            busy: view.controller.busy
            openText: "Çöz"
            // Undoing an allocation is an operation of its own.
            openLockReason: HeldWrites.rowLock(view.controller, "Çöz",
                                               "Aynı işlemin sonucunu kontrol et / yeniden dene")
            narrowRowHeight: 96
            columns: [
                { "key": "description", "label": "BAĞLI BELGE", "mobile": true },
                { "key": "amount", "label": "TUTAR · TRY", "mobile": true, "mono": true }
            ]
            onPageRequested: number => view.controller.load(
                                 "allocations", { "entry_id": view.page.allocationSettlementId }, number)
            onOpenRequested: record => view.page.begin("UNMATCH", record)
        }
    }

    LazyDialog {
        id: information

        DialogFrame {
            objectName: "financeInformation"
            title: "Cari işlem bilgisi"
            preferredWidth: 560
            preferredHeight: 420
            rejectText: "Kapat"
            rejectObjectName: "financeInformationClose"

            Flickable {
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: note.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: note
                    objectName: "financeInformationText"
                    width: parent.width
                    text: view.page.eventNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 14
                    color: Theme.ink
                }
            }
        }
    }

    LazyDialog {
        id: discard

        DiscardDraftDialog {
            objectName: "financeDiscardDraft"
            subject: "Cari işlemde"
            onDiscardConfirmed: view.page.discardConfirmed()
            onRejected: view.page.discardDeclined()
        }
    }

    LazyDialog {
        id: entryDialog

        FinanceEntryDialog {
            page: view.page
            onCancelled: view.page.cancelOperation()
        }
    }

    LazyDialog {
        id: review

        ReviewDialog {
            objectName: "financeReview"
            title: "Cari işlem kontrolü"
            heading: view.page.labels[view.page.action] !== undefined ? view.page.labels[view.page.action] : ""
            notice: view.notice
            iconName: "reports"
            confirmObjectName: "financeReviewConfirm"
            confirmEnabled: !view.page.locked && view.page.present(view.controller.calculation.expected_hash)
            onAccepted: view.page.confirmOperation()
            onRejected: view.page.backToEntry()
        }
    }

    LazyDialog {
        id: resultDialog

        FinanceResultDialog {
            record: view.controller.result
            labels: view.page.labels
        }
    }
}
