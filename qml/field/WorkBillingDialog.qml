import QtQuick
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// Turns a completed work order's recorded material use and labour into one
// commercial record: a draft invoice or a sale for a cash-register receipt,
// with its payment terms. Submitting asks the server for the amounts; the
// page opens the review on the answer. Nothing typed here is lost by leaving,
// so the dialog never asks to discard.
LineEntryDialog {
    id: dialog

    required property WorkOrdersPage page

    // Each opening shows what its own requests were told, or the sentence of
    // a held write that keeps it locked: nothing its page was told before.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: dialog.page.controller
        within: dialog.page.outcome
        name: "workBilling"
        showHeld: true
        open: dialog.visible
    }
    readonly property var kinds: ["INVOICE", "RECEIPT"]
    readonly property string kind: kinds[Math.max(0, kindBox.currentIndex)]

    // The invoice path with cash payment.
    function load() {
        kindBox.currentIndex = 0
        terms.reset()
    }

    function submit() {
        page.operation = "billing"
        page.controller.prepareWork("billing", {
            "expected_revision": page.revision(),
            "kind": kind,
            "payment_terms": terms.values()
        })
    }

    function text(value) {
        return page.present(value) ? String(value) : ""
    }

    // What the review shows of a billing preview.
    function review(preview) {
        const snapshot = (preview && preview.snapshot) || ({})
        const paid = snapshot.payment_terms || ({})
        return {
            "heading": "Dosya kapanışını kontrol et",
            "amount": text(snapshot.grand_total),
            // The total stands under the currency the preview states it in.
            "currency": text(snapshot.currency),
            "facts": [
                { "label": "İş dosyası", "value": page.work.work_no },
                { "label": "Kalem", "value": Lists.items(snapshot.lines).length },
                { "label": "Ödeme", "value": paid.mode === "TERM" ? "Vadeli · " + DateFormat.display(paid.due_date)
                                                                  : "Peşin" },
                { "label": "Stok etkisi", "value": "Tüketim zaten kaydedildi; yeni çıkış yok" }
            ],
            "notice": "Onay satış ve cari kaydı bir kez oluşturur. Fatura taslağı veya yazarkasa gönderimi satış "
                      + "ekranında izlenir."
        }
    }

    prefix: "workBilling"
    title: "Dosyayı belgelendir"
    context: text(page.work.work_no)
    hint: "Tamamlanan dosyanın malzeme ve ticari işçiliğini birlikte kontrol edin; ödeme koşulunu ve belge "
          + "yolunu seçin."
    submitText: "Tutar ve ödeme önizlemesi"
    submitIcon: ""
    valid: terms.valid
    busy: page.controller.busy
    pending: page.controller.pending
    retryAvailable: true
    errorText: outcome.failed || page.controller.pending ? outcome.message : ""
    dirty: false

    onSubmitRequested: submit()
    onRetryRequested: page.controller.retry()
    onCancelled: page.controller.invalidate()

    FieldCaption {
        Layout.fillWidth: true
        text: "Belge yolu"
        color: Theme.muted
    }
    FormSelect {
        id: kindBox
        objectName: "workBillingKind"
        Layout.fillWidth: true
        model: ["Fatura taslağı", "Yazarkasa fişi için satış"]
    }

    PaymentTermsEditor {
        id: terms
        Layout.fillWidth: true
        prefix: "workPayment"
        lookup: dialog.page.lookup
    }

    Text {
        objectName: "workBillingNote"
        Layout.fillWidth: true
        text: "Kaydedilmiş tüketim ve işçilik fiyatları kullanılır. Yeni stok çıkışı oluşmaz. Fiş seçeneği satış "
              + "kaydını oluşturur; fiziksel cihaz gönderimi ayrıca onaylanır."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }
}
