import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// What the treasury page shows: the header, the back button with the status
// line, the warning, the ledger's tiles and operation buttons, the search and
// period filters, the banner with its retry, the table, and the dialogs. Built
// when the page is first shown; the dialogs when first opened.
Item {
    id: view
    objectName: "treasuryView"

    required property TreasuryPage page
    // A short window scrolls the page to give its table a few rows.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    readonly property FinanceController controller: page.controller
    // A ledger whose period is refused shows none of the period read before.
    readonly property var listing: page.profile && page.filterError !== "" ? ({}) : controller.listing
    readonly property var account: controller.account
    readonly property var summary: page.profile && listing.summary ? listing.summary : ({})
    readonly property bool entryOpened: entry.opened
    readonly property bool reviewOpened: review.opened
    readonly property int unbooked: page.profile ? 0 : Number(listing.unbooked_settlements) || 0
    // Why no treasury operation can start now, said where one is offered;
    // "" while one can.
    readonly property string lockReason: controller.pending
        ? "Bekleyen kasa işleminin sonucu netleşmeden yeni işlem açılamaz. Önce “Aynı kasa işlemini "
          + "kontrol et / yeniden dene” ile sonucunu öğrenin."
        : controller.busy ? "Kayıtlar okunuyor; okuma bitince işlem açılabilir." : ""

    readonly property string accountStatus: {
        const label = view.page.kinds[page.textOf(account.kind)]
        return (label === undefined ? "" : label) + " · Güncel bakiye: "
               + (page.present(account.balance) ? String(account.balance) : ValueFormat.missing) + " TRY"
    }

    readonly property var rows: {
        const items = Lists.items(listing.items)
        if (!page.profile)
            return items
        return items.map(item => {
            const row = Object.assign({}, item)
            const day = DateFormat.day(item.entry_date, "")
            row.party_detail = page.present(item.party_name) ? day + " · " + String(item.party_name) : day
            return row
        })
    }

    readonly property var columns: page.profile
        ? [
            { "key": "entry_date", "label": "TARİH", "format": "date" },
            { "key": "description", "label": "İŞLEM / CARİ", "mobile": true, "width": 260,
              "mobileDetail": "party_detail" },
            { "key": "reference", "label": "DEKONT / FİŞ" },
            { "key": "amount", "label": "TUTAR · TRY", "mobile": true, "mono": true }
        ]
        : [
            { "key": "name", "label": "HESAP", "mobile": true, "width": 260, "mobileDetail": "code" },
            { "key": "kind", "label": "TÜR", "labels": page.kinds },
            { "key": "balance", "label": "BAKİYE · TRY", "mobile": true, "mono": true },
            { "key": "entry_count", "label": "HAREKET" }
        ]

    readonly property var tiles: [
        { "key": "opening", "label": "DÖNEM BAŞI" },
        { "key": "incoming", "label": "GİRİŞ" },
        { "key": "outgoing", "label": "ÇIKIŞ" },
        { "key": "closing", "label": "DÖNEM SONU" }
    ]

    function startEntry(values) {
        const dialog = entry.ensure()
        dialog.form.load(values)
        dialog.picker.selection = ({})
        entry.open()
    }
    function openEntry() {
        entry.open()
    }
    function openReview() {
        entry.close()
        review.open()
    }
    function entryValues() {
        return entry.built ? entry.item.form.values() : ({})
    }
    function destinationId() {
        return entry.built ? entry.item.picker.currentValue : ""
    }
    function submitEntry() {
        const dialog = entry.item
        if (!dialog.form.validate())
            return
        if (page.action === "TRANSFER" && dialog.picker.currentValue === "") {
            dialog.picker.focusPicker()
            return
        }
        controller.preview(page.payload())
    }
    function openDetail() {
        detail.open()
    }
    function openResult() {
        result.open()
    }
    function openFilters() {
        const dialog = filters.ensure()
        dialog.form.load({ "start": page.startText, "end": page.endText,
                           "direction": page.directions[page.directionIndex].value })
        filters.open()
    }
    function applyFilters() {
        const form = filters.item.form
        if (!form.validate())
            return
        const values = form.values()
        page.setPeriod(String(values.start), String(values.end))
        page.directionIndex = Math.max(0, page.directions.findIndex(choice => choice.value === values.direction))
        filters.close()
        page.refreshPage()
    }
    function closeOperation() {
        entry.close()
        review.close()
    }
    function closeDialogs() {
        for (const dialog of [entry, review, detail, result, filters])
            dialog.close()
        operations.close()
    }
    function clearForms() {
        closeDialogs()
        if (entry.built) {
            entry.item.form.load({})
            entry.item.picker.selection = ({})
        }
        if (filters.built)
            filters.item.form.load({})
    }

    // The search field follows the page's search text when the page clears
    // it, and the period fields its period when the filter dialog sets it.
    Connections {
        target: view.page
        function onSearchTextChanged() {
            if (search.text !== view.page.searchText)
                search.text = view.page.searchText
        }
        function onStartTextChanged() {
            if (start.text !== view.page.startText) {
                start.text = view.page.startText
                start.syncDisplay()
            }
        }
        function onEndTextChanged() {
            if (end.text !== view.page.endText) {
                end.text = view.page.endText
                end.syncDisplay()
            }
        }
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            Layout.fillWidth: true
            section: "KASA VE BANKA"
            title: view.page.screenTitle
            subtitle: view.page.narrow ? ""
                    : view.page.profile
                      ? "Alış, satış ve cari ödemeler aynı deftere bağlanır. Dönem özeti tüm hareketleri kapsar; arama listeyi süzer."
                      : "Nakit, banka, firma kredi kartı ve POS alacaklarını ayrı hesaplarda izleyin. Tüm tutarlar TRY."
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "treasuryBack"
                visible: view.page.profile
                text: "‹ Hesaplar"
                enabled: !view.page.locked
                onClicked: view.page.leaveLedger()
            }
            Text {
                objectName: "treasuryStatus"
                Layout.fillWidth: true
                text: view.page.profile ? view.accountStatus
                                        : "Ödenmemiş alışlar Cari hesaplar ve vadeler menüsündedir."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                font.bold: true
                color: Theme.ink
            }
            ActionButton {
                objectName: "treasuryNewAccount"
                visible: !view.page.profile
                primary: true
                iconName: "plus"
                text: "Hesap ekle"
                enabled: !view.page.locked
                onClicked: view.page.begin("ACCOUNT")
            }
        }

        FeedbackBanner {
            objectName: "treasuryWarning"
            Layout.fillWidth: true
            severity: "warning"
            title: "Geçmiş kasa bakiyesi girilmedi"
            text: view.unbooked > 0
                  ? "Önceki sürümdeki " + view.unbooked + " ödeme kasa hesabına atanmadı. Gerçek bakiyeyi kontrol edip "
                    + "Devir bakiyesi ile başlayın; eski alışı tekrar kaydetmeyin."
                  : ""
        }

        CellGrid {
            id: treasuryTiles
            objectName: "treasuryTiles"
            Layout.fillWidth: true
            visible: view.page.profile
            columns: view.page.narrow ? 2 : 4
            columnSpacing: 6
            rowSpacing: 6
            itemCount: tileRepeater.count

            Repeater {
                id: tileRepeater
                model: view.tiles

                Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "treasuryTile_" + modelData.key
                    width: treasuryTiles.cellWidth(index)
                    height: view.page.narrow ? 68 : 76
                    radius: 6
                    color: Theme.panel
                    border.color: Theme.line

                    Column {
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 6

                        Text {
                            width: parent.width
                            text: modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.bodyFont
                            font.pixelSize: 11
                            font.bold: true
                            color: Theme.muted
                        }
                        Text {
                            objectName: "treasuryTileValue_" + modelData.key
                            width: parent.width
                            text: (view.page.present(view.summary[modelData.key])
                                   ? String(view.summary[modelData.key]) : ValueFormat.missing) + " TRY"
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.monoFont
                            font.pixelSize: view.page.narrow ? 15 : 18
                            color: Theme.ink
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: view.page.profile
            spacing: 6

            ActionButton {
                objectName: "treasuryOpening"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: !view.page.narrow
                text: "Devir bakiyesi"
                enabled: !view.page.locked
                onClicked: view.page.begin("OPENING")
            }
            ActionButton {
                id: moreOperations
                objectName: "treasuryMore"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: view.page.narrow
                text: "Diğer işlemler"
                enabled: !view.page.locked
                onClicked: operations.popup(moreOperations, 0, moreOperations.height)
            }
            ActionButton {
                objectName: "treasuryTransfer"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Hesaplar arası aktar"
                enabled: !view.page.locked
                onClicked: view.page.begin("TRANSFER")
            }
            ActionButton {
                objectName: "treasuryIncome"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: !view.page.narrow
                text: "Diğer para girişi"
                enabled: !view.page.locked
                onClicked: view.page.begin("INCOME")
            }
            ActionButton {
                objectName: "treasuryExpense"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: !view.page.narrow
                text: "Diğer para çıkışı"
                enabled: !view.page.locked
                onClicked: view.page.begin("EXPENSE")
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            FormField {
                id: search
                objectName: "treasurySearch"
                Layout.fillWidth: true
                maximumLength: 128
                placeholderText: view.page.profile ? "Açıklama / dekont ara" : "Hesap adı veya kodu ara"
                text: view.page.searchText
                onTextEdited: view.page.searchEdited(text)
                onAccepted: view.page.refreshPage()
            }
            DateField {
                id: start
                objectName: "treasuryStart"
                Layout.preferredWidth: 150
                visible: view.page.profile && !view.page.narrow
                placeholderText: "Başlangıç"
                errorText: view.page.startError
                Component.onCompleted: {
                    text = view.page.startText
                    syncDisplay()
                }
                onTextChanged: view.page.startText = text
                onEditingFinished: view.page.refreshPage()
            }
            DateField {
                id: end
                objectName: "treasuryEnd"
                Layout.preferredWidth: 150
                visible: view.page.profile && !view.page.narrow
                placeholderText: "Bitiş"
                errorText: view.page.endError
                Component.onCompleted: {
                    text = view.page.endText
                    syncDisplay()
                }
                onTextChanged: view.page.endText = text
                onEditingFinished: view.page.refreshPage()
            }
            FormSelect {
                objectName: "treasuryDirection"
                Layout.preferredWidth: 170
                visible: view.page.profile && !view.page.narrow
                model: view.page.directions
                textRole: "label"
                valueRole: "value"
                currentIndex: view.page.directionIndex
                onActivated: index => view.page.chooseDirection(index)
            }
            ActionButton {
                objectName: "treasuryFilterButton"
                visible: view.page.profile && view.page.narrow
                text: "Dönem / filtre"
                onClicked: view.openFilters()
            }
        }

        Text {
            objectName: "treasuryPeriod"
            Layout.fillWidth: true
            visible: view.page.profile && view.page.narrow
            text: view.page.startText + " → " + view.page.endText + " · TRY defteri"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.monoFont
            font.pixelSize: 12
            color: Theme.muted
        }

        FeedbackBanner {
            objectName: "treasuryBanner"
            Layout.fillWidth: true
            text: view.page.filterError !== "" ? view.page.filterError
                : view.page.outcome.failed || view.controller.pending ? view.page.outcome.message : ""
            severity: view.controller.pending ? "pending" : "error"
        }

        ActionButton {
            objectName: "treasuryRetry"
            Layout.fillWidth: true
            visible: view.controller.pending
            enabled: !view.controller.busy
            wrapText: true
            text: "Aynı kasa işlemini kontrol et / yeniden dene"
            onClicked: view.controller.retry()
        }

        RecordTable {
            objectName: "treasuryTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            rows: view.rows
            columns: view.columns
            narrowRowHeight: 96
            total: Number(view.listing.total) || 0
            sent: Number(view.listing.items_sent) || 0
            page: Number(view.listing.page) || 1
            pages: Math.max(1, Math.ceil(total / 20))
            // Reads go on while a write is held: the rows shown are what arrived.
            busy: view.controller.busy
            failed: view.controller.failed
            read: view.controller.listingRead
            failure: view.page.outcome.listFailure
            openText: view.page.profile ? "Aç" : "Defteri aç"
            emptyTitle: "Bu kapsamda hareket bulunamadı"
            emptyHint: "Alış ve cari ödeme kaydettiğinizde bağlantılı hareketler burada görünür."
            onOpenRequested: record => view.page.openRow(record)
            onPageRequested: number => view.page.refreshPage(number)
        }
    }

    Menu {
        id: operations
        objectName: "treasuryOperations"
        width: 280

        MenuItem {
            objectName: "treasuryMenuOpening"
            text: "Devir bakiyesi"
            enabled: !view.page.locked
            onTriggered: view.page.begin("OPENING")
        }
        MenuItem {
            objectName: "treasuryMenuIncome"
            text: "Diğer para girişi"
            enabled: !view.page.locked
            onTriggered: view.page.begin("INCOME")
        }
        MenuItem {
            objectName: "treasuryMenuExpense"
            text: "Diğer para çıkışı"
            enabled: !view.page.locked
            onTriggered: view.page.begin("EXPENSE")
        }
        MenuNote {
            objectName: "treasuryOperationsWait"
            reason: view.lockReason
        }
    }

    LazyDialog {
        id: filters

        LineEntryDialog {
            id: filterDialog
            readonly property HrForm form: filterForm

            prefix: "treasuryFilters"
            title: "Defter dönemi ve yönü"
            preferredWidth: 560
            hint: "En fazla 366 gün seçin. Yön ve arama yalnız satırları süzer; dönem toplamları tüm hareketleri kapsar."
            submitText: "Filtreyi uygula"
            discardSubject: "Filtrede"
            submitIcon: "check"
            dirty: filterForm.dirty
            onSubmitRequested: view.applyFilters()

            HrForm {
                id: filterForm
                Layout.fillWidth: true
                prefix: "treasuryFilterForm"
                fields: [
                    { "key": "start", "label": "Başlangıç · GG.AA.YYYY", "required": true, "format": "date",
                      "maxLength": 10 },
                    { "key": "end", "label": "Bitiş · GG.AA.YYYY", "required": true, "format": "date",
                      "notBefore": "start", "maxLength": 10 },
                    { "key": "direction", "label": "Yön", "choices": [
                        { "label": "Tümü", "value": "" },
                        { "label": "Giriş", "value": "IN" },
                        { "label": "Çıkış", "value": "OUT" }
                    ] }
                ]
                onRevealRequested: control => filterDialog.revealField(control)
            }
        }
    }

    LazyDialog {
        id: entry

        LineEntryDialog {
            id: entryDialog
            readonly property HrForm form: entryForm
            readonly property SearchPicker picker: destination

            prefix: "treasuryEntry"
            title: view.page.titles[view.page.action] || ""
            context: view.page.action === "ACCOUNT" ? "Yeni hesap · TRY" : view.page.textOf(view.account.name)
            hint: view.page.action === "TRANSFER"
                  ? "Kredi kartı borcu için bankadan kart hesabına; POS tahsilatı için POS hesabından bankaya aktarın. İki hesap birlikte kaydedilir."
                  : view.page.action === "ACCOUNT"
                    ? "Her banka, kasa ve firma kartını ayrı açabilirsiniz. Kod ve hesap türü kayıttan sonra değişmez."
                    : "Tedarikçi ödemelerini ve müşteri tahsilatlarını cari hesaptan kaydedin. Buradaki bağımsız hareketler cari borç veya stok değiştirmez."
            submitText: "Kontrol et"
            submitIcon: "check"
            submitObjectName: "treasuryEntrySubmit"
            discardSubject: "Bu işlemde"
            busy: view.controller.busy
            pending: view.controller.pending
            dirty: entryForm.dirty || destination.currentValue !== ""
            errorText: view.page.outcome.failed || view.controller.pending ? view.page.outcome.message : ""
            retryAvailable: true
            onSubmitRequested: view.submitEntry()
            onRetryRequested: view.controller.retry()
            onCancelled: view.page.entryCancelled()

            HrForm {
                id: entryForm
                Layout.fillWidth: true
                prefix: "treasuryForm"
                refused: view.page.outcome.refusedFields
                refusals: view.page.outcome.refusals
                fields: view.page.fields
                onRevealRequested: control => entryDialog.revealField(control)
            }
            SearchPicker {
                id: destination
                objectName: "treasuryDestination"
                Layout.fillWidth: true
                visible: view.page.action === "TRANSFER"
                lookup: view.page.lookup
                kind: "treasuryAccounts"
                title: "Hedef kasa, banka veya kartı ara"
            }
        }
    }

    LazyDialog {
        id: review

        ReviewDialog {
            objectName: "treasuryReview"
            title: "Kasa / banka işlemini kontrol et"
            heading: view.page.titles[view.page.action] || ""
            confirmObjectName: "treasuryReviewConfirm"
            confirmEnabled: !view.page.locked && view.page.present(view.controller.calculation.expected_hash)
            notice: "Onayla kalıcı kayıt oluşur. Ters kayıt geçmişi silmez. Banka veya POS komutu gönderilmez."
            facts: {
                if (view.page.action === "ACCOUNT") {
                    const values = view.entryValues()
                    const kind = view.page.kinds[values.account_kind]
                    return [
                        { "label": "Hesap kodu", "value": values.code },
                        { "label": "Hesap adı", "value": values.name },
                        { "label": "Tür", "value": kind === undefined ? values.account_kind : kind }
                    ]
                }
                const effects = view.controller.calculation.effects
                return Lists.items(effects).map(effect => ({
                    "label": view.page.textOf(effect.name) + " · önce → sonra",
                    "value": view.page.textOf(effect.before) + " → " + view.page.textOf(effect.after) + " TRY",
                    "mono": true
                }))
            }
            onAccepted: view.page.reviewConfirmed()
            onRejected: view.page.reviewRejected()
        }
    }

    LazyDialog {
        id: detail

        TreasuryMovementDialog {
            movement: view.page.selected
            locked: view.page.locked
            lockReason: view.lockReason
            onPartyRequested: id => view.page.partyRequested(id)
            onPurchaseRequested: id => view.page.purchaseRequested(id)
            onReverseRequested: view.page.begin("REVERSE", view.page.selected)
        }
    }

    LazyDialog {
        id: result

        TreasuryResultDialog {
            answer: view.controller.result
            titles: view.page.titles
        }
    }
}
