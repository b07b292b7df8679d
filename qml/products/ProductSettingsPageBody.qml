import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "HeldWrites.js" as HeldWrites

// What the definitions page shows: the header with the new-definition button,
// the kind switcher, the search row, the banner and the way back to a kept
// draft, the list of the current kind and its note. The editor and the result
// dialog are built when first opened.
Item {
    id: view

    required property ProductSettingsPage page
    // A short window scrolls the page to give its table a few rows.
    readonly property real minimumHeight: bodyColumn.implicitHeight

    readonly property string kind: page.controller.kind
    readonly property var section: page.section
    readonly property bool narrow: page.width < 650
    readonly property bool editorOpen: editor.opened
    readonly property string usageLabel: kind === "warehouses" ? "Bağlı stok kalemi" : "Bağlı ürün"
    readonly property var columns: {
        const list = [{ "key": "name", "label": page.upper(section.singular), "width": 240, "mobile": true }]
        if (kind === "units" || kind === "tax-rates")
            list[0].mobileDetail = "code"
        if (kind === "categories")
            list.push({ "key": "parent_name", "label": "ÜST KATEGORİ", "mobile": true })
        else
            list.push({ "key": "code", "label": "KOD", "mono": true, "mobile": kind === "warehouses" })
        if (kind === "units")
            list.push({ "key": "decimal_places", "label": "ONDALIK", "mobile": true,
                        "labels": { "0": "Tam sayı", "1": "1 basamak", "2": "2 basamak", "3": "3 basamak" } })
        if (kind === "tax-rates")
            list.push({ "key": "rate_percent", "label": "VERGİ · %", "mono": true, "mobile": true })
        if (kind === "warehouses" || kind === "tax-rates")
            list.push({ "key": "is_active", "label": "DURUM", "labels": { "true": "Etkin", "false": "Pasif" } })
        list.push({ "key": "usage_count", "label": kind === "warehouses" ? "STOK KALEMİ" : "ÜRÜN SAYISI",
                    "mono": true })
        return list
    }

    function openEditor() {
        editor.open()
    }

    function closeEditor() {
        editor.close()
    }

    function openResult() {
        result.open()
    }

    function closeDialogs() {
        editor.close()
        result.close()
    }

    // The form loaded with nothing, as a new draft starts.
    function resetForm() {
        if (editor.built)
            editor.item.form.load({})
    }

    // The form's values after its checks; null when a field fails.
    function formValues() {
        if (!editor.built || !editor.item.form.validate())
            return null
        return editor.item.form.values()
    }

    ColumnLayout {
        id: bodyColumn
        anchors.fill: parent
        spacing: 6

        PageHeader {
            Layout.fillWidth: true
            section: "AYARLAR / ÜRÜN VE STOK TANIMLARI"
            title: view.section.title
            subtitle: view.section.hint

            ActionButton {
                objectName: "newReferenceButton"
                text: "Yeni " + view.page.lower(view.section.singular)
                iconName: "plus"
                primary: true
                enabled: view.page.session.canWrite && view.page.idle
                onClicked: view.page.begin({})
            }
        }

        CellGrid {
            id: referenceKinds
            objectName: "referenceKinds"
            Layout.fillWidth: true
            columns: view.narrow ? 2 : 4
            columnSpacing: 6
            rowSpacing: 6
            itemCount: referenceKindButtons.count

            Repeater {
                id: referenceKindButtons
                model: view.page.sections

                ActionButton {
                    required property var modelData
                    required property int index
                    objectName: "referenceTab_" + modelData.key
                    width: referenceKinds.cellWidth(index)
                    text: modelData.title
                    primary: modelData.key === view.kind
                    enabled: view.page.idle
                    onClicked: view.page.showKind(modelData.key)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            FormField {
                objectName: "referenceSearch"
                Layout.fillWidth: true
                placeholderText: view.kind === "categories" ? "Kategori adıyla ara" : "Ad veya kod ile ara"
                maximumLength: 128
                enabled: !view.page.controller.pending && !view.page.draftActive
                text: view.page.searchText
                onTextEdited: view.page.editSearch(text)
                onAccepted: view.page.submitSearch(text)
            }
            ActionButton {
                objectName: "referenceRefreshButton"
                text: "Yenile"
                enabled: view.page.canRefresh && !view.page.draftActive
                onClicked: view.page.refreshPage()
            }
        }

        FeedbackBanner {
            objectName: "referenceBanner"
            Layout.fillWidth: true
            visible: view.page.outcome.failed && !view.editorOpen && text !== ""
            severity: view.page.controller.pending ? "pending" : "error"
            text: view.page.outcome.message
        }

        ActionButton {
            objectName: "resumeReferenceButton"
            visible: view.page.draftActive && !view.editorOpen
            enabled: !view.page.controller.busy
            text: view.page.controller.pending ? "Sonucu belirsiz işlemi aç" : "Tanım taslağına dön"
            onClicked: view.page.resumeDraft()
        }

        RecordTable {
            objectName: "referenceTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            enabled: !view.page.controller.pending && !view.page.draftActive
            rows: view.page.controller.rows
            columns: view.columns
            total: view.page.controller.total
            sent: view.page.controller.sent
            page: view.page.controller.page
            pages: view.page.controller.pages
            busy: view.page.controller.busy
            // While a write is held, a row's button waits, and says so.
            openLockReason: HeldWrites.rowLock(view.page.controller, "Düzenle", "Aynı kaydı kontrol et / tekrar dene")
            failed: view.page.outcome.failed
            read: view.page.controller.rowsRead
            openText: "Düzenle"
            narrowRowHeight: 104
            emptyTitle: "Tanım bulunamadı"
            emptyHint: "Aramayı değiştirin veya üstteki Yeni düğmesiyle bir tanım ekleyin."
            onPageRequested: number => view.page.showPage(number)
            onOpenRequested: record => view.page.begin(record)
        }

        Text {
            objectName: "referenceNote"
            Layout.fillWidth: true
            text: view.page.notes[view.kind] || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
    }

    // The dialogs, outside the column.
    Item {
        width: parent.width
        height: 0

        LazyDialog {
            id: editor
            ReferenceEntryDialog {
                page: view.page
            }
        }
        LazyDialog {
            id: result
            ReferenceResultDialog {
                record: view.page.savedRecord
                badge: view.page.upper(view.section.title)
                usageLabel: view.usageLabel
            }
        }
    }
}
