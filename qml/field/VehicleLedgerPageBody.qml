import QtQuick
import QtQuick.Layouts
import Yarnelit
import "HeldWrites.js" as HeldWrites

// What the vehicle ledger shows: the banner, the search and filters, the
// period with its four totals, the add buttons and the entry table, and the
// dialogs of the filters, of one entry, of its review and of its details.
Item {
    id: view

    required property VehicleLedgerPage page
    // A short window scrolls the page to give the table a few rows.
    readonly property real minimumHeight: ledgerColumn.implicitHeight

    readonly property bool dialogOpen: entry.opened || review.opened || filterDialog.opened
    readonly property var record: page.selectedRecord
    readonly property var rows: (page.directory.items || []).map(row => Object.assign({}, row, {
        "label": String(row.label === undefined || row.label === null ? "" : row.label)
                 + (row.reversed === true ? " · düzeltildi" : "")
    }))

    function entryOpen() {
        return entry.opened
    }

    function openEntry() {
        const dialog = entry.ensure()
        dialog.load()
        dialog.open()
    }

    function formValues() {
        return entry.ensure().form.values()
    }

    function closeEntry() {
        review.close()
        entry.close()
    }

    function openReview() {
        const preview = page.controller.preview
        const snapshot = preview.snapshot || ({})
        const dialog = review.ensure()
        const facts = [
            { "label": "Araç", "value": snapshot.plate },
            { "label": "Tarih", "value": preview.occurred_on, "format": "date" },
            { "label": "Saha dosyası", "value": page.present(snapshot.work_no) ? snapshot.work_no
                                                                              : "Araç genel gideri" }
        ]
        const optional = [
            ["Yakıt litre", preview.kind === "FUEL" ? preview.liters : undefined],
            ["Sefer kilometresi", preview.kind === "TRIP" ? preview.distance_km : undefined],
            ["Litre başına belge tutarı", snapshot.unit_price],
            ["Düzeltme gerekçesi", snapshot.correction_reason]
        ]
        for (const [label, value] of optional) {
            if (page.present(value))
                facts.push({ "label": label, "value": value })
        }
        dialog.heading = page.present(snapshot.label) ? String(snapshot.label) : ""
        dialog.amount = preview.kind === "TRIP" || !page.present(preview.amount_total)
                        ? "" : String(preview.amount_total)
        // The amount stands under the currency the preview states it in.
        dialog.currency = String(snapshot.currency)
        dialog.severity = Number(preview.direction) < 0 ? "warning" : "info"
        dialog.facts = facts
        dialog.open()
    }

    function openDetails() {
        details.open()
    }

    function openFilters() {
        page.stopSearch()
        filterDialog.open()
    }

    function reset() {
        entry.close()
        review.close()
        details.close()
        filterDialog.close()
        if (entry.built)
            entry.item.load()
    }

    function detailFacts(record) {
        const facts = [
            { "label": "Araç", "value": record.plate },
            { "label": "Tarih", "value": record.occurred_on, "format": "date" },
            { "label": "Kayıt", "value": record.label }
        ]
        const optional = [
            ["Belge toplamı · TRY ±", record.kind !== "TRIP" ? record.amount_total : undefined],
            ["Yakıt · litre ±", record.kind === "FUEL" ? record.liters : undefined],
            ["Sefer · km ±", record.kind === "TRIP" ? record.distance_km : undefined],
            ["Gösterge başlangıç / yakıt km", record.start_km],
            ["Gösterge bitiş km", record.end_km]
        ]
        for (const [label, value] of optional) {
            if (page.present(value))
                facts.push({ "label": label, "value": value })
        }
        const or = value => page.present(value) ? value : ValueFormat.missing
        facts.push({ "label": "Saha işi", "value": page.present(record.work_no) ? record.work_no
                                                                               : "Araç genel gideri" })
        facts.push({ "label": "Firma", "value": or(record.merchant) })
        facts.push({ "label": "Belge", "value": or(record.document_no) })
        facts.push({ "label": "Açıklama", "value": or(record.note) })
        return facts
    }

    ColumnLayout {
        id: ledgerColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            visible: false
            section: "SAHA"
            title: "Yakıt, kilometre ve araç giderleri"
            subtitle: "Fişler ve seferler aynı araç defterinde"
        }

        FeedbackBanner {
            objectName: "vehicleLedgerBanner"
            Layout.fillWidth: true
            text: view.page.outcome.message
            severity: view.page.controller.pending ? "pending" : view.page.outcome.failed ? "error" : "info"
        }

        ActionButton {
            objectName: "vehicleLedgerRetry"
            Layout.fillWidth: true
            visible: view.page.controller.pending
            enabled: !view.page.controller.busy
            text: "Aynı kaydı kontrol et / tekrar dene"
            onClicked: view.page.controller.retry()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            FormField {
                id: search
                objectName: "vehicleLedgerSearch"
                Layout.fillWidth: true
                placeholderText: "Plaka, firma, belge veya iş ara"
                maximumLength: 128
                enabled: !view.page.locked
                text: view.page.searchText
                onTextEdited: view.page.searchEdited(text)
                onAccepted: view.page.refreshPage()
            }
            ActionButton {
                objectName: "vehicleLedgerFilterButton"
                text: "Filtreler"
                enabled: !view.page.locked
                onClicked: view.openFilters()
            }
        }

        Text {
            objectName: "vehicleLedgerPeriod"
            Layout.fillWidth: true
            text: view.page.present(view.page.directory.start_date)
                  ? DateFormat.day(view.page.directory.start_date) + " – " + DateFormat.day(view.page.directory.end_date)
                    + " · " + view.page.appliedScope
                  : "Dönem kayıtları yükleniyor"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }

        CellGrid {
            id: ledgerTiles
            objectName: "vehicleLedgerTiles"
            Layout.fillWidth: true
            columns: view.page.narrow ? 2 : 4
            columnSpacing: 8
            rowSpacing: 8
            itemCount: 4

            Repeater {
                model: [
                    { "label": "TOPLAM GİDER · TRY", "key": "amount_total" },
                    { "label": "YAKIT · LİTRE", "key": "liters" },
                    { "label": "SEFER · KM", "key": "distance_km" },
                    { "label": "GEÇERLİ KAYIT", "key": "active_records" }
                ]

                Rectangle {
                    id: tile
                    required property var modelData
                    required property int index
                    readonly property var figure: view.page.summary[modelData.key]
                    readonly property string value: view.page.present(figure) ? String(figure) : ValueFormat.missing
                    objectName: "vehicleLedgerTile_" + modelData.key
                    width: ledgerTiles.cellWidth(index)
                    implicitHeight: 65
                    color: Theme.paper
                    border.color: Theme.line

                    Column {
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 2

                        Text {
                            width: parent.width
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.bodyFont
                            font.pixelSize: 10
                            color: Theme.muted
                        }
                        Text {
                            objectName: "vehicleLedgerFigure_" + tile.modelData.key
                            width: parent.width
                            height: 22
                            text: tile.value
                            textFormat: Text.PlainText
                            // A long figure gets smaller; it is never cut.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 7
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.monoFont
                            font.pixelSize: 16
                            font.bold: true
                            color: Theme.ink
                        }
                    }
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8
            enabled: !view.page.locked

            ActionButton {
                objectName: "vehicleLedgerAddFuel"
                text: "Yakıt ekle"
                primary: true
                onClicked: view.page.begin("FUEL")
            }
            ActionButton {
                objectName: "vehicleLedgerAddExpense"
                text: "Gider ekle"
                onClicked: view.page.begin("MAINTENANCE")
            }
            ActionButton {
                objectName: "vehicleLedgerAddTrip"
                text: "Kilometre ekle"
                onClicked: view.page.begin("TRIP")
            }
        }

        RecordTable {
            objectName: "vehicleLedgerTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 100
            narrowRowHeight: 100
            rows: view.rows
            total: view.page.directory.total || 0
            sent: view.page.directory.items_sent || 0
            page: view.page.directory.page || 1
            pages: view.page.directory.pages || 1
            busy: view.page.locked || view.page.searchWaiting
            // While a write is held, a row's button waits, and says so.
            openLockReason: HeldWrites.rowLock(view.page.controller, "Ayrıntı", "Aynı kaydı kontrol et / tekrar dene")
            failed: view.page.outcome.failed
            read: view.page.controller.directoryRead && !!view.page.directory.kind
            emptyTitle: "Bu dönemde araç kaydı yok"
            emptyHint: "Yakıt fişi, gider veya kilometre ekleyin; geçmiş için dönem filtresini değiştirin."
            columns: [
                { "key": "occurred_on", "label": "Tarih", "width": 110, "format": "date" },
                { "key": "plate", "label": "Araç / işlem", "width": 150, "mobile": true, "mobileDetail": "label" },
                { "key": "label", "label": "İşlem", "width": 130 },
                { "key": "work_no", "label": "İş dosyası", "width": 140 },
                { "key": "amount_total", "label": "Belge tutarı TRY ±", "width": 150, "mobile": true,
                  "mobileDetail": "document_no" },
                { "key": "liters", "label": "Litre ±", "width": 90 },
                { "key": "distance_km", "label": "Sefer km ±", "width": 100 }
            ]
            onOpenRequested: record => view.page.showRecord(record, false)
            onPageRequested: number => view.page.refreshPage(number)
        }
    }

    LazyDialog {
        id: filterDialog

        VehicleLedgerFilterDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: entry

        VehicleEntryDialog {
            page: view.page
        }
    }

    LazyDialog {
        id: review

        ReviewDialog {
            objectName: "vehicleEntryReview"
            title: "Araç kaydını kontrol edin"
            confirmObjectName: "vehicleEntryConfirm"
            notice: "Araç gider/kilometre defterine kaydedilir. Stok, cari hesap, ödeme ve personel maaşı değişmez."
            confirmEnabled: view.page.controller.canPost
            onAccepted: view.page.controller.postWork()
            onRejected: view.page.controller.invalidate()
        }
    }

    LazyDialog {
        id: details

        RecordFactsDialog {
            id: detailsDialog
            objectName: "vehicleEntryDetails"
            title: "Araç kaydı"
            heading: view.page.succeeded ? "Araç kaydı kaydedildi"
                   : view.page.present(view.record.label) ? String(view.record.label) : "Araç kaydı"
            badge: view.record.reversed === true ? "TERS KAYITLA DÜZELTİLDİ"
                 : Number(view.record.direction) < 0 ? "DÜZELTME KAYDI" : "ARAÇ DEFTERİ"
            // An entry saved and corrected since (its answer was lost, then
            // replayed) says so where the person reads it.
            readonly property bool correctedSince: view.page.succeeded && view.record.reversed === true
                                                   && view.page.outcome.message !== ""
            severity: correctedSince ? "warning" : view.page.succeeded ? "success" : "info"
            note: correctedSince ? view.page.outcome.message
                : "Kayıt stok, ödeme veya personel maaşı oluşturmaz. Düzeltme asıl kaydı silmez."
            facts: view.detailFacts(view.record)
            footerButtons: ActionButton {
                objectName: "vehicleEntryReverse"
                visible: Number(view.record.direction) === 1 && view.record.reversed !== true
                enabled: !view.page.locked
                text: "Ters kayıtla düzelt"
                onClicked: {
                    const record = view.record
                    detailsDialog.close()
                    view.page.begin("REVERSE", record)
                }
            }
        }
    }
}
