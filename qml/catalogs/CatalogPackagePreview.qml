import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The server's preview of a chosen catalog package, page by page, and its
// upload. Closing it shows the page's first list page again.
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
        name: dialog.page.outcome.tag + "/package"
        open: dialog.visible
    }
    // The write held is this dialog's.
    readonly property bool heldHere: controller.pending && outcome.owned
    readonly property var plan: controller.plan
    readonly property var parameters: plan.parameters ? plan.parameters : ({})
    readonly property bool applied: plan.result !== undefined && plan.result !== null

    function countOf(value) {
        return value === undefined || value === null || value === "" ? 0 : value
    }
    function joined(list) {
        return Lists.items(list).join(" · ")
    }

    objectName: "catalogPackagePreview"
    title: "Katalog paketini yükle"
    preferredWidth: 680
    preferredHeight: 640
    rejectText: applied ? "Kapat" : "Vazgeç"
    rejectObjectName: "catalogPackageClose"
    rejectEnabled: !page.locked
    footerButtons: ActionButton {
        objectName: "catalogPackageApply"
        text: "Paketi sunucuya yükle"
        iconName: "upload"
        primary: true
        enabled: !dialog.page.locked && dialog.plan.can_apply === true
        onClicked: dialog.controller.applyPlan()
    }

    onAboutToShow: outcome.begin()
    // Hidden with its page, it leaves the shared list to the page shown. The
    // reload is the page's, so the visit ends first.
    onClosed: {
        outcome.end()
        if (!page.locked && page.visible)
            page.reload()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        OutcomeCard {
            objectName: "catalogPackageSummary"
            Layout.fillWidth: true
            title: "Katalog paketi " + (dialog.parameters.version === undefined || dialog.parameters.version === null
                                        ? "" : String(dialog.parameters.version))
            iconName: "package-check"
            facts: [
                { label: "Üretici / katalog", value: dialog.countOf(dialog.plan.total) },
                { label: "Ürün satırı", value: dialog.countOf(dialog.parameters.products) },
                { label: "Görsel eşleştirmesi", value: dialog.countOf(dialog.parameters.photos) }
            ]
            nextStep: "Yeni ürünler fiyat bekliyor olarak eklenir. Stok, mevcut satış fiyatları ve iskontolar değişmez. "
                      + "Kaynak uyarılarını Kataloglar ekranından inceleyebilirsiniz."
        }
        CatalogPlanRows {
            objectName: "catalogPackageRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80
            lines: (dialog.plan.items || []).map(row => [
                (row.name === undefined || row.name === null ? "" : String(row.name)) + " · " + String(dialog.countOf(row.products)) + " ürün",
                row.title === undefined || row.title === null ? "" : String(row.title),
                dialog.joined(row.warnings)
            ])
        }
        CatalogPlanPager {
            objectName: "catalogPackagePagination"
            Layout.fillWidth: true
            controller: dialog.controller
        }
        FeedbackBanner {
            objectName: "catalogPackageBanner"
            Layout.fillWidth: true
            text: dialog.outcome.message
            // A write whose outcome is not known is held, not failed.
            severity: dialog.heldHere ? "pending" : dialog.outcome.failed ? "error" : "info"
        }
        ActionButton {
            objectName: "catalogPackageRetry"
            Layout.fillWidth: true
            visible: dialog.heldHere
            enabled: !dialog.controller.busy
            wrapText: true
            text: "Aynı işlemi tekrar kontrol et"
            onClicked: dialog.controller.retry()
        }
    }
}
