import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// A sales document just saved (step 4) or opened (step 5): its negative
// stock, its result card, what the document is and is not, its lines and
// PDF, the fiscal receipt of a sale and the invoice draft made from it, and
// the electronic document of an invoice draft.
ColumnLayout {
    id: panel
    objectName: "saleDocumentPanel"
    spacing: 6

    required property SalesPage page
    readonly property var document: page.record(page.controller.document)
    readonly property var snapshot: page.savedSnapshot
    readonly property bool saved: page.step === 4
    readonly property var negativeStock: Lists.items(snapshot.negative_stock)
    readonly property var customer: page.record(snapshot.customer_snapshot)
    readonly property string documentId: page.textOf(document.id)
    readonly property bool isSale: document.kind === "SALE"
    // The sale has its invoice already (FTR/… made from it): no second one
    // is offered.
    readonly property string invoicedAs: isSale ? page.textOf(document.invoice_no) : ""
    readonly property bool live: page.record(page.controller.eDocument).environment === "LIVE"
    // The point-of-sale controller follows this very sale and has settled its
    // receipt: none, or a cancelled one. A receipt still read, another sale's
    // or a failed read does not count as none.
    readonly property bool receiptSettled: {
        const pos = page.pos
        if (pos.saleId !== documentId || documentId === "" || pos.busy)
            return false
        const receipt = page.record(pos.receipt)
        return receipt.status === "CANCELLED" || (!page.present(receipt.id) && !pos.failed)
    }

    // Sign-out: the dialogs close and the receiver alias is forgotten.
    function closeAll() {
        pdfChooser.close()
        invoiceConfirm.close()
        sendConfirm.close()
        eDocumentPanel.clearAlias()
    }

    FeedbackBanner {
        objectName: "saleNegativeStock"
        Layout.fillWidth: true
        severity: "warning"
        text: panel.negativeStock.length === 0 ? ""
              : "Satış kaydedildi. Eksi stok: "
                + panel.negativeStock.map(entry => panel.page.textOf(panel.page.record(entry).sku) + " · "
                                          + panel.page.textOf(panel.page.record(entry).balance)).join(" / ")
    }

    OutcomeCard {
        objectName: "saleResultCard"
        Layout.fillWidth: true
        iconName: panel.document.kind === "SALE" ? "cart" : "quote"
        severity: panel.saved ? "success" : "info"
        badge: panel.saved ? "KAYIT TAMAMLANDI" : "KAYITLI BELGE"
        title: panel.page.present(panel.document.document_no) ? String(panel.document.document_no) : "Belge"
        subtitle: ["SALE", "PROFORMA", "INVOICE"].indexOf(panel.document.kind) >= 0
                  ? panel.page.kindName(panel.document.kind) : ""
        facts: [
            { "label": "Müşteri", "value": panel.page.record(panel.snapshot.customer_snapshot).name },
            { "label": "Depo", "value": panel.page.present(panel.snapshot.warehouse_name)
                                        ? String(panel.snapshot.warehouse_name) : "Stok işlemi yok" },
            { "label": "Açıklama", "value": panel.snapshot.title }
        ]
        totals: panel.page.moneyRows(panel.snapshot)
        amount: panel.page.textOf(panel.document.grand_total)
        nextStep: panel.document.kind === "SALE" && panel.invoicedAs !== ""
                  ? "Malzeme çıkışı kaydedildi. Bu satışın faturası kesildi: " + panel.invoicedAs + "."
                  : panel.document.kind === "SALE"
                  ? "Malzeme çıkışı kaydedildi. PDF'yi kaydedebilir, uygun yazarkasada fiş işlemi yapabilir veya bu satıştan fatura taslağı oluşturabilirsiniz."
                  : panel.document.kind === "PROFORMA"
                    ? "PDF'yi müşterinizle paylaşabilirsiniz. Bu belge stok değiştirmez ve tahsilat kaydı değildir."
                    : "Taslak stoktan tekrar düşmez. E-belge için alıcı ve entegratör bilgilerini kontrol edip ayrı gönderim adımını kullanın."
    }

    FeedbackBanner {
        objectName: "saleDocumentNature"
        Layout.fillWidth: true
        title: "Belgenin niteliği"
        text: "Satış kaydı ve bu PDF resmî e-belge değildir. Fatura taslağı ve entegratör gönderimi ayrı adımlardır."
    }

    DocumentLines {
        objectName: "saleDocumentLines"
        Layout.fillWidth: true
        lines: Lists.items(panel.snapshot.lines)
        calculated: true
    }

    ActionButton {
        objectName: "saleSavePdf"
        text: "PDF kaydet"
        iconName: "pdf"
        enabled: !panel.page.locked
        onClicked: pdfChooser.open()
    }

    PosReceiptPanel {
        objectName: "salePosReceipt"
        Layout.fillWidth: true
        visible: panel.isSale && panel.page.pos.saleId === panel.documentId
        controller: panel.page.pos
        outcome: panel.page.posOutcome
        onLeaveRequested: panel.page.wizardExitRequested()
    }

    ActionButton {
        objectName: "invoiceSaleButton"
        visible: panel.isSale && panel.invoicedAs === ""
        text: "Satıştan fatura taslağı oluştur"
        iconName: "quote"
        enabled: !panel.page.locked && panel.receiptSettled
        onClicked: invoiceConfirm.open()
    }

    SaleEDocumentPanel {
        id: eDocumentPanel
        Layout.fillWidth: true
        // An electronic document that could not be read is neither shown as
        // missing nor prepared again: the page's banner tells the failure.
        visible: panel.document.kind === "INVOICE" && panel.page.session.canWrite
                 && !panel.page.controller.eDocumentUnread
        page: panel.page
        onSendRequested: sendConfirm.open()
    }

    // The dialogs sit on the window's overlay; this holder takes no room.
    Item {
        Layout.preferredWidth: 0
        Layout.preferredHeight: 0

        FileChooser {
            id: pdfChooser
            objectName: "salePdfChooser"
            saveMode: true
            title: "Belge PDF kaydet"
            nameFilters: ["PDF (*.pdf)"]
            defaultSuffix: "pdf"
            onChosen: file => panel.page.controller.savePdf(file)
        }

        LazyDialog {
            id: invoiceConfirm

            ReviewDialog {
                objectName: "invoiceSaleConfirm"
                title: "Fatura taslağı oluştur"
                heading: panel.page.present(panel.customer.name) ? String(panel.customer.name) : "Kayıtlı satış"
                iconName: "quote"
                amount: panel.page.textOf(panel.document.grand_total)
                confirmText: "Taslağı oluştur"
                confirmObjectName: "invoiceSaleConfirmButton"
                confirmEnabled: !panel.page.locked
                facts: [
                    { "label": "Kaynak satış", "value": panel.document.document_no },
                    { "label": "Belge türü", "value": "Fatura taslağı" }
                ]
                notice: "Kaydedilmiş satışın bilgileri kopyalanır. Stok ikinci kez düşülmez. Bu adım e-belge göndermez; gönderim ayrı onay gerektirir."
                onAccepted: panel.page.controller.invoice()
            }
        }

        LazyDialog {
            id: sendConfirm

            ReviewDialog {
                objectName: "sendEDocumentConfirm"
                title: panel.live ? "Canlı e-belge gönderimi" : "Test e-belge gönderimi"
                heading: panel.page.present(panel.customer.name) ? String(panel.customer.name) : "Alıcı"
                iconName: "quote"
                severity: "warning"
                amount: panel.page.textOf(panel.document.grand_total)
                confirmText: "Gönderimi onayla"
                confirmObjectName: "sendEDocumentConfirmButton"
                confirmEnabled: !panel.page.locked
                facts: [
                    { "label": "Belge", "value": panel.document.document_no },
                    { "label": "Ortam", "value": panel.live ? "CANLI" : "TEST" },
                    { "label": "Alıcı vergi numarası", "value": panel.customer.tax_number }
                ]
                notice: "Alıcı, vergi bilgileri ve tutarı kontrol edin. Gönderim entegratöre yapılır; GİB kabulü ayrıca izlenir. Belirsiz sonuçta aynı ETTN sorgulanır, yeniden gönderilmez."
                onAccepted: panel.page.controller.sendEDocument(panel.live)
            }
        }
    }
}
