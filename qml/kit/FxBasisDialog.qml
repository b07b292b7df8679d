import QtQuick
import QtQuick.Layouts
import Yarnelit

// One product's purchase and sale reference prices, each in a currency of its
// own: the prices that repricing by a saved reference multiplies by the new
// rate. Saving them changes no TRY price. The basis, the message and the one
// held write are the exchange-rate controller's; the dialog shows the
// messages of its own opening.
DialogFrame {
    id: basisDialog

    required property FxController controller
    required property string productId
    // The name of `productId`'s product, which a held save of it carries.
    property string productName: ""

    readonly property var codes: ["TRY", "USD", "EUR", "GBP"]
    readonly property bool locked: controller.busy || controller.pending
    // Opened while a held write locked the controller, the basis could not
    // be read: it is read once that write is answered, so the dialog a retry
    // pressed here leaves can save.
    property bool readDeferred: false

    // The controller serves the price dialog too: each opening shows only
    // the outcomes of its own requests, and a held write that locks it.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: basisDialog.controller
        name: "fxBasis"
        showHeld: true
        open: basisDialog.visible
        record: basisDialog.productId
    }
    readonly property var basis: controller.basis
    readonly property bool basisHeld: textOf(basis.product_id) === productId && productId !== ""
    // Both currencies chosen: a price without its currency means nothing.
    readonly property bool canSave: !locked && basisHeld && purchaseCurrency.currentIndex >= 0
                                    && saleCurrency.currentIndex >= 0 && purchasePrice.text !== ""
                                    && salePrice.text !== ""

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function decimalText(value) {
        return value.trim().replace(",", ".")
    }

    // Shows the held basis when it is this product's. Read from the
    // controller itself: its basisLoaded comes before its change notification.
    function fill() {
        const held = controller.basis
        if (productId === "" || textOf(held.product_id) !== productId)
            return
        purchaseCurrency.currentIndex = codes.indexOf(textOf(held.purchase_currency))
        saleCurrency.currentIndex = codes.indexOf(textOf(held.sale_currency))
        purchasePrice.text = textOf(held.purchase_price)
        salePrice.text = textOf(held.sale_price)
    }

    function save() {
        if (!canSave)
            return
        controller.saveBasis(productId, {
            purchase_currency: purchaseCurrency.currentText,
            purchase_price: decimalText(purchasePrice.text),
            sale_currency: saleCurrency.currentText,
            sale_price: decimalText(salePrice.text)
        }, productName)
    }

    objectName: "fxBasisDialog"
    title: "Ürünün döviz referans fiyatları"
    preferredWidth: 620
    preferredHeight: 620
    rejectText: "Kapat"
    rejectObjectName: "fxBasisClose"

    onAboutToShow: {
        // The basis read below is this opening's.
        outcome.begin()
        // Another product's references never stand as this one's, even when
        // the read fails.
        if (!basisHeld) {
            purchaseCurrency.currentIndex = -1
            saleCurrency.currentIndex = -1
            purchasePrice.text = ""
            salePrice.text = ""
        }
        readDeferred = locked
        controller.loadBasis(productId)
    }
    onLockedChanged: {
        if (locked || !readDeferred || !visible)
            return
        readDeferred = false
        // Read once this change has gone round: the read makes the
        // controller busy, and so `locked` true, again.
        Qt.callLater(readDeferredBasis)
    }
    function readDeferredBasis() {
        if (visible && !locked)
            controller.loadBasis(productId)
    }
    onClosed: readDeferred = false

    Connections {
        target: basisDialog.controller
        function onBasisLoaded() {
            basisDialog.fill()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: "Örneğin satış için 20 USD referansı kaydedin. Toplu kur güncellemesi bu referansı seçtiğiniz "
                  + "kurla çarpar ve onaydan sonra TRY kart fiyatını değiştirir."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            color: Theme.ink
        }

        FeedbackBanner {
            objectName: "fxBasisBanner"
            Layout.fillWidth: true
            text: basisDialog.outcome.message
            severity: basisDialog.controller.pending ? "pending" : basisDialog.outcome.failed ? "error" : "info"
        }

        GridLayout {
            objectName: "fxBasisGrid"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            enabled: !basisDialog.locked

            FieldCaption {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Alış referansı"
                color: Theme.muted
            }
            FieldCaption {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Satış referansı"
                color: Theme.muted
            }
            FormSelect {
                id: purchaseCurrency
                objectName: "fxBasisPurchaseCurrency"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 1
                model: basisDialog.codes
            }
            FormSelect {
                id: saleCurrency
                objectName: "fxBasisSaleCurrency"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 1
                model: basisDialog.codes
            }
            FormField {
                id: purchasePrice
                objectName: "fxBasisPurchasePrice"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 1
                placeholderText: "Net alış referansı"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                maximumLength: 24
            }
            FormField {
                id: salePrice
                objectName: "fxBasisSalePrice"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 1
                placeholderText: "Net satış referansı"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                maximumLength: 24
            }
        }

        Text {
            objectName: "fxBasisNote"
            Layout.fillWidth: true
            text: (basisDialog.basis.unit_matches === false
                   ? "Ürün birimi değişmiş; referans fiyatlarını yeni birim için kontrol edip kaydedin. " : "")
                  + "Referans kaydetmek mevcut TRY fiyatları değiştirmez. "
                  + "Fiyatı değiştirmek için Kur ile fiyat güncelle işlemini kullanın."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ActionButton {
                objectName: "fxBasisRetry"
                text: "Aynı işlemi tekrar dene"
                iconName: "refresh"
                visible: basisDialog.controller.pending
                enabled: !basisDialog.controller.busy
                onClicked: basisDialog.controller.retry()
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "fxBasisSave"
                text: "Referansları kaydet"
                primary: true
                enabled: basisDialog.canSave
                onClicked: basisDialog.save()
            }
        }

        Item { Layout.fillHeight: true }
    }
}
