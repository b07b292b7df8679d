import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The server's comparison of a manufacturer's new catalog with the one it
// holds, page by page, and its apply. Closing it leaves the page's list alone.
DialogFrame {
    id: dialog

    required property CatalogsPage page
    readonly property var controller: page.controller

    // Each opening is a visit of its own within the page's: the dialog shows
    // only what its own requests answered, and the page only what the page's
    // requests answered. A held write's sentence and retry stay where it was
    // sent.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        name: dialog.page.outcome.tag + "/update"
        open: dialog.visible
    }
    // The write held is this dialog's.
    readonly property bool heldHere: controller.pending && outcome.owned
    readonly property var plan: controller.plan
    readonly property var parameters: plan.parameters ? plan.parameters : ({})
    readonly property var comparison: parameters.comparison ? parameters.comparison : ({})

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }
    function joined(list) {
        return Lists.items(list).join(" · ")
    }
    function priceLine(row) {
        return (row.unit_price === undefined || row.unit_price === null
                ? "Fiyat bekleniyor" : textOf(row.unit_price) + " " + textOf(row.currency))
            + " · Sayfa " + textOf(row.page)
    }

    objectName: "catalogUpdatePreview"
    title: "Katalog güncelleme önizlemesi"
    preferredWidth: 900
    preferredHeight: 820
    rejectText: "Geri dön"
    rejectObjectName: "catalogUpdateBack"
    footerButtons: ActionButton {
        objectName: "catalogUpdateApply"
        text: "Kataloğu ve yeni ürün kartlarını kaydet"
        iconName: "save"
        primary: true
        wrapText: true
        enabled: !dialog.page.locked && dialog.plan.can_apply === true
        onClicked: dialog.controller.applyPlan()
    }

    onAboutToShow: outcome.begin()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        OutcomeCard {
            objectName: "catalogUpdateSummary"
            Layout.fillWidth: true
            title: dialog.textOf(dialog.parameters.title)
            iconName: "upload"
            facts: [
                { label: "Toplam ürün", value: dialog.plan.total },
                { label: "Yeni üretici kodu", value: dialog.comparison["new"] },
                { label: "Kaynak bilgisi/fiyatı değişen", value: dialog.comparison.changed },
                { label: "Yeni katalogda bulunmayan", value: dialog.comparison.absent },
                { label: "İnceleme uyarılı satır", value: dialog.plan.review_count }
            ]
            nextStep: "Kaynak katalog değişmez kayıt olarak saklanır. Eski katalog ve geçmiş satışlar korunur; "
                      + "kaybolan ürün otomatik silinmez."
        }
        CatalogPlanRows {
            objectName: "catalogUpdateRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80
            lines: (dialog.plan.items || []).map(row => [
                dialog.textOf(row.manufacturer_code) + " · " + dialog.textOf(row.name),
                dialog.priceLine(row),
                dialog.joined(row.warnings)
            ])
        }
        CatalogPlanPager {
            objectName: "catalogPlanPagination0"
            Layout.fillWidth: true
            controller: dialog.controller
        }
        FeedbackBanner {
            objectName: "catalogUpdateBanner"
            Layout.fillWidth: true
            text: dialog.outcome.message
            // A write whose outcome is not known is held, not failed.
            severity: dialog.heldHere ? "pending" : dialog.outcome.failed ? "error" : "info"
        }
        ActionButton {
            objectName: "catalogUpdateRetry"
            Layout.fillWidth: true
            visible: dialog.heldHere
            enabled: !dialog.controller.busy
            wrapText: true
            text: "Aynı işlemi tekrar kontrol et"
            onClicked: dialog.controller.retry()
        }
    }
}
