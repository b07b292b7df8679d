import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// The facts of the report file written last: where it is, which report and
// period it holds and its format.
DialogFrame {
    id: dialog

    // The reports controller's export result.
    property var exportResult: ({})

    readonly property var kindNames: ({ "sales": "Satış analizi", "stock": "Stok analizi",
                                        "movements": "Hareket / maliyet dökümü" })

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    objectName: "reportExportDialog"
    title: "Rapor dosyası kaydedildi"
    preferredWidth: 760
    preferredHeight: 660
    rejectText: "Kapat"
    rejectObjectName: "reportExportClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        OutcomeCard {
            objectName: "reportExportCard"
            width: scroll.availableWidth
            severity: "success"
            badge: "DOSYA KAYDEDİLDİ"
            iconName: dialog.exportResult.format === "PDF" ? "pdf" : "download"
            title: dialog.textOf(dialog.exportResult.file_name) !== "" ? dialog.textOf(dialog.exportResult.file_name) : "Rapor"
            facts: [
                { label: "Dosya konumu", value: dialog.textOf(dialog.exportResult.url) !== "" ? FileChoice.location(dialog.exportResult.url) : "" },
                { label: "Rapor türü", value: dialog.kindNames[dialog.exportResult.kind] || "" },
                { label: "Dönem · Europe/Istanbul", value: dialog.textOf(dialog.exportResult.period_label) },
                { label: "Dosya türü", value: dialog.textOf(dialog.exportResult.format) },
            ]
            nextStep: "Dosya, filtreli raporun tüm kayıtlarını sunucudaki çıktı anına göre içerir. Yalnız ekrandaki "
                      + "sayfa değildir. Stok raporu güncel bakiyedir; geçmiş kapanış bakiyesi değildir."
        }
    }
}
