import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// Adds many product photos at once from one ZIP archive: the workbook that
// names the products and their photo files, the archive's preview page by
// page, the apply after a confirmation, and its outcome. All work is the
// photo controller's; the step follows its batch, so closing and opening the
// dialog again shows the same step until the batch is reset or the session
// ends.
DialogFrame {
    id: dialog

    required property PhotoController controller
    // The product list's search text; the workbook lists what it finds.
    property string productSearch: ""
    // The preview row open in the row dialog.
    property var selectedRow: ({})

    readonly property var batch: controller.batch
    readonly property int step: present(batch.result) ? 2 : present(batch.id) ? 1 : 0
    readonly property var errors: listOf(batch.errors)
    readonly property bool idle: !controller.busy && !controller.pending
    // The controller serves the product photos and the image-search settings
    // too: each opening shows only the outcomes of its own requests, and an
    // import write kept unresolved with its retry, also after a reopening.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.controller
        name: "photoImport"
        open: dialog.visible
    }
    readonly property bool heldShown: outcome.owned && controller.pending

    function present(value) {
        return value !== undefined && value !== null && value !== ""
    }
    function count(value) {
        return present(value) ? String(value) : "0"
    }
    function listOf(value) {
        return Lists.items(value)
    }
    function openRow(row) {
        selectedRow = row
        rowDialog.open()
    }

    objectName: "photoImportDialog"
    title: "Toplu ürün fotoğrafı aktarımı"
    titleObjectName: "photoImportTitle"
    preferredWidth: 1040
    preferredHeight: 800
    rejectText: "Kapat"
    rejectObjectName: "photoImportClose"

    onAboutToShow: outcome.begin()
    onClosed: {
        zipChooser.close()
        mappingChooser.close()
        confirm.close()
        rowDialog.close()
        selectedRow = ({})
    }

    // A short window leaves less room than the preview needs: the body then
    // scrolls as a whole, so that the table keeps its rows in view and no
    // line lies over another.
    Flickable {
        id: body
        objectName: "photoImportBody"
        anchors.fill: parent
        clip: contentHeight > height
        contentWidth: width
        contentHeight: column.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar {
            id: bodyBar
            policy: body.contentHeight > body.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            width: body.width - (bodyBar.policy === ScrollBar.AlwaysOn ? bodyBar.width + 4 : 0)
            height: Math.max(body.height, implicitHeight)
            spacing: 6

            WizardSteps {
                Layout.fillWidth: true
                steps: ["Dosyaları hazırla", "Eşleştirmeyi kontrol et", "Sonuç"]
                currentStep: dialog.step
            }

            FeedbackBanner {
                objectName: "photoImportBanner"
                Layout.fillWidth: true
                text: dialog.outcome.message
                severity: dialog.heldShown ? "pending" : dialog.outcome.failed ? "error" : "info"
            }

            Flow {
                Layout.fillWidth: true
                visible: dialog.step < 2
                spacing: 8

                ActionButton {
                    objectName: "photoMappingSaveButton"
                    enabled: dialog.idle
                    text: "1. Ürün-ID listesini Excel'e kaydet…"
                    onClicked: mappingChooser.open()
                }
                ActionButton {
                    objectName: "photoZipChooseButton"
                    enabled: dialog.idle
                    primary: dialog.step === 0
                    text: dialog.step === 0 ? "2. ZIP dosyası seç…" : "Başka ZIP seç…"
                    onClicked: zipChooser.open()
                }
            }

            ScrollView {
                objectName: "photoZipInstructions"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: Math.min(120, implicitHeight)
                visible: dialog.step === 0
                clip: true
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                Text {
                    width: parent.width
                    text: "Excel listesindeki product_id alanını fotoğrafın dosya adı olarak kullanın.\n\n"
                          + "İlk fotoğraf: <ürün-ID>.jpg\nDiğer fotoğraflar: <ürün-ID>__2.jpg, <ürün-ID>__3.jpg\n\n"
                          + "JPEG, PNG ve WebP dosyaları kabul edilir. Bir ZIP içinde en fazla 100 fotoğraf, "
                          + "ürün başına en fazla 12 etkin fotoğraf yüklenebilir. Tek fotoğraf 5 MB, ZIP 25 MB "
                          + "sınırındadır.\n\n"
                          + "Fotoğrafları ZIP içine koyup seçin. Önce ürün eşleşmelerini göreceksiniz. Tek bir "
                          + "hata varsa dosyanın tamamı uygulanmaz. Mevcut görseller korunur; yenileri galeriye eklenir."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 13
                    color: Theme.ink
                }
            }

            Text {
                objectName: "photoZipSummary"
                Layout.fillWidth: true
                visible: dialog.step === 1
                text: dialog.count(dialog.batch.product_count) + " ürün · " + dialog.count(dialog.batch.photo_count)
                      + " fotoğraf · " + dialog.errors.length + " hata"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                font.bold: true
                color: Theme.ink
            }

            RecordTable {
                objectName: "photoZipPreviewTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: dialog.step === 1
                rows: dialog.batch.items || []
                total: Number(dialog.batch.total || 0)
                sent: Number(dialog.batch.items_sent || 0)
                page: Number(dialog.batch.page || 1)
                pages: Math.max(1, Math.ceil(total / 20))
                busy: dialog.controller.busy && !dialog.controller.pending
                read: dialog.step > 0
                pageLockReason: dialog.controller.pending
                                ? "Sayfalar, fotoğraf aktarımının sonucu netleşince değiştirilebilir." : ""
                columns: [
                    { label: "DOSYA", key: "filename", width: 300, mobile: true },
                    { label: "ÜRÜN", key: "name", width: 280, mobile: true, mobileDetail: "sku" },
                    { label: "DURUM", key: "status", mobile: true, labels: { "READY": "Hazır", "ERROR": "Hatalı" } },
                    { label: "AÇIKLAMA", key: "error", width: 330, mobile: true }
                ]
                onPageRequested: number => dialog.controller.loadBatchPage(number)
                onOpenRequested: record => dialog.openRow(record)
            }

            Text {
                objectName: "photoZipErrors"
                Layout.fillWidth: true
                visible: dialog.step === 1 && dialog.errors.length > 0
                text: dialog.errors.slice(0, 3).map(error => (dialog.present(error.filename) ? String(error.filename) : "")
                                                             + ": " + (dialog.present(error.message) ? String(error.message) : ""))
                      .join("\n")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.danger
            }

            OutcomeCard {
                objectName: "photoZipOutcome"
                Layout.fillWidth: true
                visible: dialog.step === 2
                severity: "success"
                iconName: "check"
                title: "Fotoğraflar ürün galerilerine eklendi"
                badge: "AKTARIM TAMAMLANDI"
                facts: [
                    { label: "Eklenen fotoğraf", value: dialog.step === 2 ? String(dialog.batch.result.added) : "" },
                    { label: "Güncellenen ürün", value: dialog.step === 2 ? String(dialog.batch.result.product_count) : "" }
                ]
                nextStep: "Ürün kartındaki Fotoğraflar sekmesinden görselleri inceleyebilir ve kapak seçebilirsiniz. "
                          + "Stok miktarları ve fiyatlar değişmedi."
            }
            Item {
                Layout.fillHeight: true
                visible: dialog.step === 2
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                ActionButton {
                    objectName: "photoZipRetryButton"
                    visible: dialog.heldShown
                    enabled: !dialog.controller.busy
                    text: "Aynı işlemi tekrar dene"
                    onClicked: dialog.controller.retry()
                }
                ActionButton {
                    objectName: "photoZipApplyButton"
                    visible: dialog.step === 1 && !dialog.controller.pending
                    enabled: !dialog.controller.busy && dialog.batch.can_apply === true
                    primary: true
                    text: "Fotoğrafları ürünlere ekle…"
                    onClicked: confirm.open()
                }
                ActionButton {
                    objectName: "photoZipNewButton"
                    visible: dialog.step === 2
                    text: "Yeni ZIP aktarımı"
                    onClicked: dialog.controller.resetImport()
                }
            }

            FileChooser {
                id: zipChooser
                objectName: "photoZipFileDialog"
                title: "Fotoğraf ZIP dosyasını seçin"
                nameFilters: ["ZIP arşivi (*.zip)"]
                onChosen: file => dialog.controller.previewZip(file)
            }
            FileChooser {
                id: mappingChooser
                objectName: "photoMappingFileDialog"
                saveMode: true
                title: "Ürün kimlikleri ve fotoğraf adlarını kaydet"
                nameFilters: ["Excel çalışma kitabı (*.xlsx)"]
                defaultSuffix: "xlsx"
                onChosen: file => dialog.controller.saveMapping(file, dialog.productSearch)
            }
        }
    }

    RecordFactsDialog {
        id: rowDialog
        objectName: "photoZipRowDialog"
        readonly property var row: dialog.selectedRow
        heading: dialog.present(row.filename) ? String(row.filename) : "Fotoğraf eşleştirmesi"
        badge: row.status === "READY" ? "HAZIR" : "HATALI DOSYA"
        severity: row.status === "READY" ? "info" : "error"
        facts: [
            { label: "Ürün", value: row.name },
            { label: "Stok kodu", value: row.sku },
            { label: "Ürün kimliği", value: row.product_id },
            { label: "Dosya", value: row.filename },
            { label: "Görsel ölçüsü", value: dialog.present(row.width) && Number(row.width) !== 0
                                             ? row.width + " × " + (dialog.present(row.height) ? row.height : "") : "" },
            { label: "Hata açıklaması", value: row.error, optional: true }
        ]
        note: "Önizleme ürüne fotoğraf eklemez. Hata varsa bütün ZIP düzeltilip yeniden yüklenir."
        onClosed: dialog.selectedRow = ({})
    }

    DialogFrame {
        id: confirm
        objectName: "photoZipApplyConfirm"
        title: "Fotoğraf aktarımını onayla"
        titleObjectName: "photoZipApplyConfirmTitle"
        preferredWidth: 500
        preferredHeight: 260
        rejectObjectName: "photoZipApplyBack"
        footerButtons: ActionButton {
            objectName: "photoZipApplyConfirmButton"
            primary: true
            text: "Onayla"
            onClicked: confirm.accept()
        }
        onAccepted: dialog.controller.applyZip()

        Text {
            objectName: "photoZipApplyQuestion"
            anchors.fill: parent
            text: dialog.count(dialog.batch.photo_count) + " fotoğraf " + dialog.count(dialog.batch.product_count)
                  + " ürünün galerisine eklenecek. Eşleştirmeyi kontrol ettiniz mi?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }
    }
}
