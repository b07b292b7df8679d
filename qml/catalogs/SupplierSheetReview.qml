import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "Lists.js" as Lists

// The review of a worksheet plan before it is applied: the summary, the
// plan's rows page by page (new card and cash prices, or recorded and
// counted stock), the controller's message and "Kaydet". The page keeps the
// apply and its guards.
DialogFrame {
    id: dialog

    required property var page
    readonly property var plan: page.plan
    readonly property var items: Lists.items(plan.items)

    function count(value) {
        return value === undefined || value === null || value === "" ? 0 : value
    }
    function firstLine(item) {
        const code = page.present(item.sku) ? String(item.sku)
                   : page.present(item.manufacturer_code) ? String(item.manufacturer_code) : ""
        return code + " · " + page.text(item.name)
    }
    function secondLine(item) {
        const errors = Lists.items(item.errors)
        if (errors.length > 0)
            return errors.join("\n")
        if (page.stockMode)
            return "Kayıtlı: " + ValueFormat.quantity(item.previous) + " → Saydığınız: "
                   + ValueFormat.quantity(item.counted_quantity) + " " + page.text(item.unit_code)
        const next = item.new !== undefined && item.new !== null ? item.new : ({})
        return "Kart: " + ValueFormat.money(next.card_price_gross) + " · Peşin: "
               + ValueFormat.money(next.cash_price_gross) + "\nKDV dahil"
    }

    objectName: page.stockMode ? "shelfReviewDialog" : "supplierPriceReviewDialog"
    title: page.stockMode ? "Stokları kontrol edin" : "Yeni satış fiyatlarını kontrol edin"
    preferredWidth: 1000
    preferredHeight: 850
    rejectText: "Geri dön"
    rejectObjectName: "sheetReviewBack"
    footerButtons: ActionButton {
        objectName: "sheetReviewConfirm"
        text: "Kaydet"
        primary: true
        enabled: !dialog.page.locked && !dialog.page.previewEdited && dialog.plan.can_apply === true
        onClicked: dialog.page.applyPlan()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            objectName: "sheetReviewSummary"
            Layout.fillWidth: true
            text: "Toplam " + dialog.count(dialog.plan.total) + " satır · " + dialog.count(dialog.plan.error_count)
                  + " hatalı"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.ink
        }

        ListView {
            objectName: "sheetReviewList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.items
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}
            delegate: Column {
                required property var modelData
                width: ListView.view.width
                spacing: 4
                topPadding: 6
                Text {
                    width: parent.width
                    text: dialog.firstLine(modelData)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: Theme.ink
                }
                Text {
                    width: parent.width
                    text: dialog.secondLine(modelData)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.monoFont
                    font.pixelSize: 12
                    color: Lists.items(modelData.errors).length > 0 ? Theme.danger : Theme.muted
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.line
                }
            }
        }

        PageNavigation {
            objectName: "supplierPricesReviewPagination"
            Layout.fillWidth: true
            page: dialog.page.present(dialog.plan.page) ? Number(dialog.plan.page) : 1
            pages: Math.max(1, Math.ceil(Number(dialog.count(dialog.plan.total)) / dialog.page.controller.pageSize))
            total: Number(dialog.count(dialog.plan.total))
            sent: Number(dialog.plan.items_sent || 0)
            pageSize: dialog.page.controller.pageSize
            pageSizes: [20, 50, 100]
            busy: dialog.page.locked
            read: dialog.plan.kind !== undefined && dialog.plan.kind !== null
            onPageRequested: number => {
                if (dialog.page.stockMode)
                    dialog.page.controller.planPage(number)
                else
                    dialog.page.goToPage(number)
            }
            onPageSizeRequested: size => {
                if (dialog.page.stockMode) {
                    dialog.page.controller.setPageSize(size)
                    dialog.page.controller.planPage(1)
                } else {
                    dialog.page.changePageSize(size)
                }
            }
        }

        FeedbackBanner {
            objectName: "sheetReviewBanner"
            Layout.fillWidth: true
            text: dialog.page.outcome.message
            // A write whose outcome is not known is held, not failed.
            severity: dialog.page.controller.pending ? "pending" : dialog.page.outcome.failed ? "error" : "info"
            visible: text !== ""
        }
        ActionButton {
            objectName: "sheetReviewRetry"
            Layout.fillWidth: true
            visible: dialog.page.controller.pending
            enabled: !dialog.page.controller.busy
            wrapText: true
            text: "Aynı işlemi tekrar kontrol et"
            onClicked: dialog.page.controller.retry()
        }
    }
}
