import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The saved count: the picker of saved counts, the document's card, the ways
// to choose a product (code, scan, search), the count's lines, and the review
// of the differences with the apply and cancel buttons.
ColumnLayout {
    id: section

    required property CountsPage page
    readonly property CountController controller: page.controller
    // The count and its review without their lines: the lists read the
    // lines from the controller's line models, row by row.
    readonly property var document: controller.documentHeader
    readonly property var review: controller.reviewHeader
    readonly property bool hasDocument: String(document.id || "") !== ""
    // The review's sentences, at most this many in its banner: a review of
    // thousands of lines says the rest in its rows.
    readonly property int reviewErrorsShown: 20

    signal scanRequested()
    signal applyRequested()
    signal cancelRequested()

    function clear() {
        code.clear()
    }

    // A list is as high as its rows, at most 420 pixels; it scrolls inside.
    // Room its rows do not fill goes to the buttons below it.
    function listHeight(list) {
        return Math.min(420, Math.ceil(list.contentHeight))
    }

    readonly property var _state: {
        switch (String(document.state)) {
        case "OPEN":
            return { badge: "SAYIM DEVAM EDİYOR", severity: "info" }
        case "APPLIED":
            return { badge: "FARKLAR STOK DEFTERİNE İŞLENDİ", severity: "success" }
        case "CANCELLED":
            return { badge: "SAYIM İPTAL EDİLDİ", severity: "warning" }
        }
        return { badge: "SAYIM DEFTERİ", severity: "info" }
    }

    spacing: 6

    Text {
        Layout.fillWidth: true
        text: "02 / KAYITLI SAYIMLAR"
        textFormat: Text.PlainText
        font.family: Theme.monoFont
        font.pixelSize: 11
        color: Theme.muted
    }

    SearchPicker {
        objectName: "savedCount"
        Layout.fillWidth: true
        lookup: section.page.lookup
        kind: "counts"
        title: "Sayım kaydı ara"
        // It names the count the card shows: a count just opened, or made
        // with "Yeni sayım", as much as one picked here.
        initialSelection: section.hasDocument ? section.document : ({})
        followInitial: true
        onPicked: record => {
            if (record && record.id !== undefined && record.id !== null && String(record.id) !== "")
                section.controller.open(String(record.id))
        }
    }

    OutcomeCard {
        objectName: "countDocumentCard"
        Layout.fillWidth: true
        iconName: "inventory"
        title: section.document.count_no !== undefined && section.document.count_no !== null
               && String(section.document.count_no) !== ""
               ? String(section.document.count_no) : "Sayım seçilmedi"
        badge: section._state.badge
        severity: section._state.severity
        facts: section.hasDocument
               ? [{ label: "Depo", value: section.document.warehouse_code },
                  { label: "Sayım adı", value: section.document.title }]
               : []
        nextStep: section.document.state === "APPLIED"
                  ? "Onaylanan farklar kaydedildi. Sayılmayan ürünler sıfırlanmadı. Oluşan hareketleri stok geçmişinden inceleyebilirsiniz."
                  : "Sayılmayan ürünler sıfır kabul edilmez. Önce miktarları girin, sonra farkları kontrol edip uygulayın."
    }

    Text {
        Layout.fillWidth: true
        text: "Sayılmayan ürünler sıfır kabul edilmez. Kısmi sayım yalnız eklediğiniz ürünleri kapsar. Miktarlar ürünün temel birimidir; okuma otomatik miktar eklemez."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }

    RowLayout {
        objectName: "countCodeRow"
        Layout.fillWidth: true
        visible: section.page.openDocument
        enabled: section.page.editable
        spacing: 6

        FormField {
            id: code
            objectName: "countCode"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            placeholderText: "Tam SKU / barkod / QR"
            onAccepted: section.controller.resolve(text)
        }
        ActionButton {
            objectName: "resolveCountButton"
            text: "Bul"
            onClicked: section.controller.resolve(code.text)
        }
        ActionButton {
            objectName: "scanCountButton"
            iconName: "scan"
            text: "Oku"
            onClicked: section.scanRequested()
        }
    }

    SearchPicker {
        objectName: "countProduct"
        Layout.fillWidth: true
        visible: section.page.openDocument
        enabled: section.page.editable
        lookup: section.page.lookup
        kind: "products"
        title: "Sayılacak ürünü ara"
        onPicked: record => section.controller.select(record)
    }

    Text {
        Layout.fillWidth: true
        text: "03 / SAYILAN VE SAYILMAYAN SATIRLAR"
        textFormat: Text.PlainText
        font.family: Theme.monoFont
        font.pixelSize: 11
        color: Theme.muted
    }

    // One stop of the Tab order, however many lines the count has: the
    // arrows move within it, Return or Space opens the current line.
    TabStopList {
        id: rows
        objectName: "countLines"
        Layout.fillWidth: true
        Layout.preferredHeight: section.listHeight(rows)
        spacing: 6
        model: section.controller.lines
        Accessible.name: "Sayılan ve sayılmayan satırlar"
        ScrollBar.vertical: ScrollBar {}
        onActivated: index => section.controller.select(currentItem.record)

        delegate: AbstractButton {
            id: row
            required property var record
            required property int index
            objectName: "countLine" + index
            width: ListView.view.width
            padding: 0
            hoverEnabled: true
            // The list is the Tab stop, not each of its lines.
            focusPolicy: Qt.NoFocus
            Accessible.name: (ValueFormat.text(record.name_snapshot, "")
                              || ValueFormat.text(record.sku_snapshot, "")) + " · sayım satırını seç"
            contentItem: QuantityComparison {
                record: row.record
            }
            background: null
            onClicked: {
                rows.pick(index)
                section.controller.select(record)
            }
        }
    }

    ActionButton {
        objectName: "previewCountButton"
        Layout.fillWidth: true
        visible: section.page.openDocument
        enabled: section.page.editable
        text: "Farkları önizle"
        onClicked: section.controller.preview()
    }

    FeedbackBanner {
        objectName: "countReviewBanner"
        Layout.fillWidth: true
        title: "Sayım kontrolü / düzeltilmesi gerekenler"
        severity: "warning"
        text: {
            const said = section.review.errors
            const errors = said && typeof said.length === "number" ? said : []
            const shown = []
            for (let i = 0; i < errors.length && i < section.reviewErrorsShown; ++i)
                shown.push(String(errors[i]))
            if (errors.length > section.reviewErrorsShown)
                shown.push("… ve " + (errors.length - section.reviewErrorsShown) + " uyarı daha.")
            return shown.join("\n")
        }
    }

    Text {
        objectName: "countUnchangedLines"
        Layout.fillWidth: true
        readonly property var unchanged: section.review.unchanged_lines
        visible: typeof unchanged === "number" && unchanged > 0
        text: visible ? "Farkı ve sorunu olmayan " + ValueFormat.decimal(String(unchanged))
                        + " satır bu listede gösterilmiyor; onaylandığında stok hareketi oluşturmaz."
                      : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }

    TabStopList {
        id: differences
        objectName: "countDifferences"
        Layout.fillWidth: true
        Layout.preferredHeight: section.listHeight(differences)
        spacing: 6
        model: section.controller.reviewLines
        Accessible.name: "Sayım farkları"
        ScrollBar.vertical: ScrollBar {}

        delegate: QuantityComparison {
            required record
            width: ListView.view.width
            review: true
        }
    }

    ActionButton {
        objectName: "applyCountButton"
        Layout.fillWidth: true
        visible: section.page.openDocument
        enabled: section.page.editable && section.review.can_apply === true
        primary: true
        text: "Farkları stok defterine işle"
        onClicked: section.applyRequested()
    }

    ActionButton {
        objectName: "cancelCountButton"
        Layout.fillWidth: true
        visible: section.page.openDocument
        enabled: section.page.editable
        text: "Sayımı iptal et"
        onClicked: section.cancelRequested()
    }
}
