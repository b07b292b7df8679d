import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// Reprices products' TRY card prices by an exchange rate. The user chooses
// the price, the method, the new rate and, for the whole list, a narrowing
// search; the server previews the new prices as a plan, shown page by page,
// and applies it after a confirmation. The plan, the message and the one held
// write are the exchange-rate controller's; the dialog shows the form, the
// plan or the outcome from the controller's plan alone, and of the messages
// those of its own opening.
DialogFrame {
    id: priceDialog

    required property FxController controller
    // The one product to reprice; empty for every product the search matches.
    property string productId: ""
    // The name of `productId`'s product, which a held plan of it carries.
    property string productName: ""
    // Put into the search field at each opening.
    property string productSearch: ""
    property var selectedRow: ({})
    readonly property bool locked: controller.busy || controller.pending
    // The form got its currency, rate and search at an opening. Opened while
    // a held write locked it, it gets them once that write is answered, so
    // the form a retry pressed here leaves is one that can preview.
    property bool formPrepared: false
    property bool preparing: false

    // The controller serves the basis dialog too: each opening shows only
    // the outcomes of its own requests, and a held write that locks it.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: priceDialog.controller
        name: "fxPrice"
        showHeld: true
        open: priceDialog.visible
        record: priceDialog.productId
    }
    // The plan or the held write shown is of another product, or of every
    // product a search finds, than this opening's: its record
    // ({"id", "name"}), else null. It is shown under that record's name.
    readonly property var otherRecord: {
        const about = controller.pending ? controller.heldRecord : hasPlan ? controller.planRecord : null
        if (!about || about.name === undefined || about.name === null || String(about.name) === "")
            return null
        return textOf(about.id) !== productId ? about : null
    }

    readonly property var plan: controller.plan
    readonly property bool hasPlan: textOf(plan.id) !== ""
    readonly property bool hasResult: plan.result !== undefined && plan.result !== null
    readonly property var parameters: plan.parameters ? plan.parameters : ({})
    readonly property var planFx: parameters.fx ? parameters.fx : ({})
    readonly property bool canPreview: !locked && !hasResult && editor.valid && editor.currency !== "TRY"
                                       && (method.currentIndex === 0 || oldRate.text.trim() !== "")

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function invalidate() {
        if (!locked && !preparing)
            controller.resetPlan()
    }

    // The form as an opening sets it: USD at the central bank's sell rate
    // of today's snapshot, and the search handed over.
    function prepareForm() {
        preparing = true
        editor.load({ currency: "USD", rate_date: editor.today() })
        editor.takeRate("SELL")
        search.text = productSearch
        preparing = false
        formPrepared = true
    }

    function decimalText(value) {
        return value.trim().replace(",", ".")
    }

    function preview() {
        if (!canPreview)
            return
        const ratio = method.currentIndex === 1
        controller.previewPrices({
            fx: editor.values(),
            field: field.currentIndex === 1 ? "PURCHASE" : "SALE",
            mode: ratio ? "RATIO" : "SAVED",
            reference_rate: ratio ? decimalText(oldRate.text) : null,
            search: productId !== "" ? "" : search.text,
            product_ids: productId !== "" ? [productId] : []
        }, productName)
    }

    function summaryText() {
        return (parameters.field === "SALE" ? "Satış fiyatı" : "Alış fiyatı") + " · " + textOf(plan.total)
               + " ürün · 1 " + textOf(planFx.currency) + " = " + textOf(planFx.rate) + " TRY · "
               + DateFormat.day(planFx.rate_date, "")
    }

    function confirmText() {
        const total = plan.total === undefined || plan.total === null ? 0 : plan.total
        return total + " ürünün " + (parameters.field === "PURCHASE" ? "alış" : "satış")
               + " fiyatı önizlemedeki TRY değerleriyle güncellenecek. İşlemi onaylıyor musunuz?"
    }

    function openRow(row) {
        selectedRow = row
        rowFacts.open()
    }

    objectName: "fxPriceDialog"
    title: "Kur ile toplu fiyat güncelleme"
    preferredWidth: 1040
    preferredHeight: 850
    rejectText: "Kapat"
    rejectObjectName: "fxPriceClose"

    onAboutToShow: {
        outcome.begin()
        // A held write keeps its form; a preview retried from the basis
        // dialog while this one was closed shows its plan here.
        if (locked || outcome.owned)
            return
        controller.resetPlan()
        prepareForm()
    }
    // A held write answered while the dialog is open: a form that never got
    // its values gets them now; the outcome's sentence stays.
    onLockedChanged: {
        if (!locked && visible && !formPrepared && !hasPlan)
            prepareForm()
    }
    onClosed: {
        confirm.close()
        rowFacts.close()
        selectedRow = ({})
    }

    ColumnLayout {
        id: body
        anchors.fill: parent
        spacing: 8

        FeedbackBanner {
            objectName: "fxPriceBanner"
            Layout.fillWidth: true
            text: priceDialog.outcome.message
            severity: priceDialog.controller.pending ? "pending" : priceDialog.outcome.failed ? "error" : "info"
        }

        ScrollView {
            id: formArea
            objectName: "fxPriceForm"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(formColumn.implicitHeight, 330, priceDialog.height * 0.43)
            visible: !priceDialog.hasPlan
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            // Locked with a held write or a result shown; the view still
            // scrolls.
            ColumnLayout {
                id: formColumn
                width: formArea.availableWidth
                spacing: 8
                enabled: !priceDialog.locked && !priceDialog.hasResult

                GridLayout {
                    Layout.fillWidth: true
                    columns: formArea.width < 600 ? 1 : 2
                    columnSpacing: 8
                    rowSpacing: 8

                    FormSelect {
                        id: field
                        objectName: "fxPriceField"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 1
                        model: ["Satış fiyatını güncelle", "Alış fiyatını güncelle"]
                        onActivated: priceDialog.invalidate()
                    }
                    FormSelect {
                        id: method
                        objectName: "fxPriceMethod"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 1
                        model: ["Kayıtlı döviz referansı × yeni kur", "Mevcut TRY fiyat / eski kur × yeni kur"]
                        onActivated: priceDialog.invalidate()
                    }
                    FormField {
                        id: oldRate
                        objectName: "fxPriceOldRate"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 1
                        visible: method.currentIndex === 1
                        placeholderText: "Mevcut fiyatın hesaplandığı eski kur *"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        maximumLength: 18
                        onTextEdited: priceDialog.invalidate()
                    }
                    FormField {
                        id: search
                        objectName: "fxPriceSearch"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 1
                        visible: priceDialog.productId === ""
                        placeholderText: "Ürün adı veya SKU ile kapsamı daralt"
                        maximumLength: 128
                        onTextEdited: priceDialog.invalidate()
                    }
                }

                FxEditor {
                    id: editor
                    Layout.fillWidth: true
                    controller: priceDialog.controller
                    prefix: "bulkFx"
                    onEdited: priceDialog.invalidate()
                }
            }
        }

        Text {
            objectName: "fxPriceNote"
            Layout.fillWidth: true
            text: priceDialog.otherRecord
                  ? priceDialog.textOf(priceDialog.otherRecord.name) + " için hazırlanan önizleme gösteriliyor; "
                    + (priceDialog.textOf(priceDialog.otherRecord.id) !== ""
                       ? "yalnız o ürünün fiyatı değişir." : "filtreye uyan ürünleri kapsar.")
                  : priceDialog.productId !== ""
                  ? "Yalnız açık ürün kartı etkilenecek. Önizleme alınmadan fiyat değişmez."
                  : "Önizleme filtreye uyan en fazla 500 etkin ürünü kapsar. "
                    + "Kayıtlı referans yönteminde yalnız seçilen dövizde referansı bulunan ürünler alınır."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }

        ActionButton {
            objectName: "fxPricePreviewButton"
            text: "Yeni fiyatları hesapla / önizle"
            primary: true
            visible: !priceDialog.hasPlan
            enabled: priceDialog.canPreview
            onClicked: priceDialog.preview()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: priceDialog.hasPlan && !priceDialog.hasResult

            Text {
                objectName: "fxPriceSummary"
                Layout.fillWidth: true
                visible: priceDialog.plan.parameters !== undefined && priceDialog.plan.parameters !== null
                text: visible ? priceDialog.summaryText() : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                font.weight: Font.Bold
                color: Theme.ink
            }
            ActionButton {
                objectName: "fxPriceChangeSettings"
                text: "Hesaplama ayarlarını değiştir"
                enabled: !priceDialog.locked
                onClicked: priceDialog.controller.resetPlan()
            }
        }

        RecordTable {
            id: table
            objectName: "fxPricePreviewTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 70
            visible: priceDialog.hasPlan && !priceDialog.hasResult
            rows: priceDialog.hasPlan ? Lists.items(priceDialog.plan.items) : []
            total: priceDialog.plan.total === undefined || priceDialog.plan.total === null ? 0 : Number(priceDialog.plan.total)
            sent: Number(priceDialog.plan.items_sent || 0)
            page: priceDialog.plan.page === undefined || priceDialog.plan.page === null ? 1 : Number(priceDialog.plan.page)
            pages: Math.max(1, Math.ceil(total / 20))
            busy: priceDialog.controller.busy
            read: priceDialog.hasPlan
            emptyTitle: "Önizlenen ürün yok"
            emptyHint: "Kapsamı veya kuru değiştirip yeniden önizleyin."
            columns: table.narrow
                     ? [
                         { key: "name", label: "ÜRÜN", width: 170, mobile: true, mobileDetail: "sku" },
                         { key: "old_price", label: "ESKİ → YENİ / TRY", width: 170, mobile: true, mono: true,
                           mobileDetail: "new_price" }
                     ]
                     : [
                         { key: "name", label: "ÜRÜN", width: 260 },
                         { key: "old_price", label: "ESKİ / TRY", mono: true },
                         { key: "base_price", label: "REFERANS", mono: true },
                         { key: "new_price", label: "YENİ / TRY", mono: true },
                         { key: "change_percent", label: "DEĞİŞİM %", mono: true }
                     ]
            onPageRequested: number => priceDialog.controller.loadPlanPage(number)
            onOpenRequested: record => priceDialog.openRow(record)
        }

        OutcomeCard {
            objectName: "fxPriceOutcome"
            Layout.fillWidth: true
            visible: priceDialog.hasResult
            title: "Onayladığınız fiyatlar kaydedildi"
            badge: "FİYATLAR GÜNCELLENDİ"
            severity: "success"
            iconName: "success"
            // Read from the plan itself: a binding of `hasResult` may not
            // have followed a new plan yet when this one does.
            facts: {
                const result = priceDialog.plan.result
                if (result === undefined || result === null)
                    return []
                const other = priceDialog.otherRecord
                return (other ? [{ label: "Önizleme", value: priceDialog.textOf(other.name) }] : [])
                       .concat([{ label: "Değişen ürün", value: priceDialog.textOf(result.updated) }])
            }
            nextStep: "Eski belgeler korunur. Yeni işlemler güncel kart fiyatını kullanır. "
                      + "Fiyat geçmişi ürün kartında izlenebilir."
        }

        Item {
            Layout.fillHeight: true
            visible: !table.visible
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "fxPriceRetry"
                text: "Aynı işlemi tekrar dene"
                iconName: "refresh"
                visible: priceDialog.controller.pending
                enabled: !priceDialog.controller.busy
                onClicked: priceDialog.controller.retry()
            }
            ActionButton {
                objectName: "fxPriceNewCalculation"
                text: "Yeni hesaplama"
                visible: priceDialog.hasResult
                enabled: !priceDialog.locked
                onClicked: priceDialog.controller.resetPlan()
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "fxPriceApplyButton"
                text: "Fiyat değişikliğini onayla…"
                primary: true
                visible: priceDialog.hasPlan && !priceDialog.hasResult && !priceDialog.controller.pending
                enabled: !priceDialog.locked
                onClicked: confirm.open()
            }
        }
    }

    LazyDialog {
        id: confirm

        DialogFrame {
            id: confirmDialog
            objectName: "fxPriceConfirm"
            title: "Fiyatları değiştir"
            preferredWidth: 480
            preferredHeight: 280
            rejectText: "Vazgeç"
            rejectObjectName: "fxPriceConfirmBack"
            footerButtons: ActionButton {
                objectName: "fxPriceConfirmAccept"
                text: "Onayla"
                primary: true
                onClicked: confirmDialog.accept()
            }
            onAccepted: priceDialog.controller.applyPrices()

            Text {
                objectName: "fxPriceConfirmText"
                anchors.fill: parent
                text: priceDialog.confirmText()
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 14
                color: Theme.ink
            }
        }
    }

    LazyDialog {
        id: rowFacts

        RecordFactsDialog {
            objectName: "fxPriceRowDialog"
            readonly property var row: priceDialog.selectedRow ? priceDialog.selectedRow : ({})
            heading: priceDialog.textOf(row.name) !== "" ? String(row.name) : "Fiyat karşılaştırması"
            badge: "FİYAT ÖNİZLEMESİ"
            facts: [
                { label: "Stok kodu", value: row.sku },
                { label: "Eski net fiyat / TRY", value: row.old_price },
                { label: "Döviz referansı", value: priceDialog.textOf(row.base_price) !== ""
                                                   ? row.base_price + " " + priceDialog.textOf(row.currency) : "" },
                { label: "Yeni net fiyat / TRY", value: row.new_price },
                { label: "Değişim %", value: row.change_percent },
                { label: "İşlem kuru / tarih", value: priceDialog.textOf(priceDialog.planFx.rate) + " TRY · "
                                                      + DateFormat.day(priceDialog.planFx.rate_date, "") }
            ]
            note: "Bu satır önizlemedir. Fiyatlar yalnız toplu fiyat onayından sonra değişir."
            onClosed: priceDialog.selectedRow = ({})
        }
    }
}
