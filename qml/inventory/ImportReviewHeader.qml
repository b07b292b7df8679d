import QtQuick
import QtQuick.Layouts
import Yarnelit

// The head of the Excel import's review list: in the row check the file and
// the sentence that the file was stopped when rows are in error, else the
// plan card; when done, the result card.
Item {
    id: head

    required property ExcelImportPage page
    readonly property var controller: page.controller
    readonly property var plan: page.plan
    readonly property var summary: controller.summary
    readonly property bool withErrors: page.step === 1 && controller.errors.length > 0
    // The row check shows a preview only while one answers the inputs shown:
    // a changed or refused file leaves none.
    readonly property bool previewed: plan.reviewed === true

    function count(value) {
        return page.present(value) ? String(value) : "0"
    }

    implicitHeight: column.implicitHeight + 12

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 6

        Text {
            objectName: "importErrorFile"
            Layout.fillWidth: true
            visible: head.withErrors
            text: (head.page.text(head.plan.file_name) !== "" ? String(head.plan.file_name) : "Excel dosyası")
                  + " · " + head.page.text(head.plan.reference)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
        Text {
            objectName: "importErrorHeader"
            Layout.fillWidth: true
            visible: head.withErrors
            text: "Dosyanın tamamı durduruldu; hiçbir satır uygulanmadı. Hataları dosyada düzeltip yeniden önizleyin."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }

        Text {
            objectName: "importNoPreview"
            Layout.fillWidth: true
            visible: head.page.step === 1 && !head.previewed && !head.controller.busy
            text: "Seçili dosya ve ayarlar için önizleme yok. Dosyayı ve belge numarasını kontrol edip yeniden önizleyin."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 13
            color: Theme.ink
        }

        TaskContext {
            objectName: "importPlanCard"
            Layout.fillWidth: true
            visible: head.page.step === 1 && !head.withErrors && head.previewed
            badge: "ÖNİZLEME / UYGULANACAK KAYITLAR"
            title: head.page.text(head.plan.file_name) !== "" ? String(head.plan.file_name) : "Excel aktarımı"
            notice: head.page.effect
            facts: [
                { label: "Belge", value: head.plan.reference },
                { label: "İncelenen / hatalı satır",
                  value: (head.controller.rows.length + head.controller.errors.length) + " / "
                         + head.controller.errors.length },
                { label: "Geçerli farklı ürün / depo",
                  value: head.count(head.plan.products) + " / " + head.count(head.plan.warehouses) },
                { label: "Açılacak / güncellenecek kart",
                  value: head.count(head.plan.created) + " / " + head.count(head.plan.updated) },
                { label: "Planlanan stok satırı", value: head.count(head.plan.stock_rows) }
            ]
        }

        OutcomeCard {
            objectName: "importResultCard"
            Layout.fillWidth: true
            visible: head.page.step === 2
            iconName: "upload"
            severity: "success"
            badge: head.summary.replayed === true ? "ÖNCEDEN UYGULANAN BELGE" : "AKTARIM TAMAMLANDI"
            title: head.page.appliedReference !== "" ? head.page.appliedReference : "Excel aktarımı"
            subtitle: head.page.appliedFileName
            facts: [
                { label: "Açılan ürün kartı", value: head.summary.created },
                { label: "Güncellenen ürün kartı", value: head.summary.updated },
                { label: "Kaydedilen stok hareketi", value: head.summary.movements }
            ]
            nextStep: head.summary.replayed === true
                      ? "Önceki aktarımın sonucu doğrulandı; tekrar stok hareketi yazılmadı."
                      : "Satırlar uygulandı. Yeni dosya başlatabilir veya ürün / stok geçmişinden kayıtları inceleyebilirsiniz."
        }
    }
}
