import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The fiscal cash-register receipt of the opened sale: its status, the device
// reading, preparing, sending after a confirmation, cancelling a prepared
// receipt and recovering an unresolved one. Everything shown comes from the
// point-of-sale controller; the panel keeps only the payment choice and the
// open confirmation. Where the bridge is not available (`supported` false)
// the device steps, the reading and the preparation stay hidden.
ColumnLayout {
    id: panel
    spacing: 6

    required property PosController controller
    // The opening of the page the receipt is shown on (an OutcomeVisit over
    // `controller`): only the outcomes of its requests are shown. Without
    // one, the controller's outcome is shown.
    property var outcome: null
    readonly property string _message: outcome ? outcome.message : controller.message
    readonly property bool _failed: outcome ? outcome.failed : controller.failed
    readonly property var receipt: controller.receipt

    signal leaveRequested()

    readonly property string _status: _text(receipt.status)
    readonly property bool _hasReceipt: _text(receipt.id) !== ""
    readonly property bool _unresolved: _status === "SENDING" || _status === "UNKNOWN"
    readonly property bool _deviceConnected: controller.device.connected === true
    readonly property bool _enabledForCompany: controller.settings.enabled === true
    readonly property bool _preparable: controller.supported && (!_hasReceipt || _status === "CANCELLED")

    function _text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function _statusTitle(status) {
        switch (status) {
        case "PREPARED": return "Fiş hazır · gönderilmedi"
        case "SENDING": return "Cihaz sonucu bekleniyor"
        case "UNKNOWN": return "Sonuç belirsiz"
        case "COMPLETED": return "Fiş ve tahsilat doğrulandı"
        case "CANCELLED": return "Hazırlık iptal edildi"
        }
        return "Fiş durumu"
    }

    function _nextStep(status) {
        switch (status) {
        case "PREPARED":
            return "Henüz tahsilat yapılmadı. Cihaz, tutar ve ödeme türünü kontrol ederek gönderimi onaylayın."
        case "SENDING":
        case "UNKNOWN":
            return "Yeniden göndermeyin. Sunucu ve bu bilgisayardaki fiş sonucunu kontrol edin."
        case "COMPLETED":
            return "Mali cihazın fiş ve tahsilat yanıtı doğrulandı. Stok ikinci kez düşülmedi."
        }
        return "Yalnız gönderilmemiş hazırlık iptal edildi; cihaz iade veya iptal işlemi yapılmadı."
    }

    function _facts(receipt) {
        const facts = [
            { label: "Mali cihaz", value: receipt.terminal_id },
            { label: "Ödeme", value: receipt.payment === "CARD" ? "Kart" : "Nakit" }
        ]
        const result = receipt.result
        if (result !== undefined && result !== null) {
            facts.push({ label: "Fiş no", value: result.receipt_no, mono: true })
            facts.push({ label: "Z no", value: result.z_no, mono: true })
        }
        return facts
    }

    function _confirmationText(receipt) {
        return "Cihaz: " + _text(receipt.terminal_id) + "\n"
                + "Ödeme: " + (receipt.payment === "CARD" ? "Kart · POS'ta tahsil edilecek"
                                                         : "Nakit · cihazda tahsilat kaydedilecek") + "\n"
                + "Tutar: " + _text(receipt.total) + " TRY\n"
                + "Satışın tamamı yazarkasaya gönderilecek ve mali fiş düzenlenecek. Kart işleminde kartı yalnız POS üzerinde kullanın. Tutarı ve ödeme türünü kontrol ettiniz mi?"
    }

    Connections {
        target: panel.controller
        function onReset() {
            sendConfirm.close()
            payment.currentIndex = 0
        }
    }

    WizardSteps {
        objectName: "posReceiptSteps"
        Layout.fillWidth: true
        // Without its cancel the strip takes no room.
        Layout.preferredHeight: implicitHeight
        visible: panel.controller.supported
        steps: ["Cihaz", "Fiş hazır", "Gönderim", "Sonuç"]
        currentStep: panel._status === "COMPLETED" ? 3
                   : panel.controller.pending ? 2
                   : panel._status === "PREPARED" ? 1
                   : 0
        cancelAvailable: true
        cancelObjectName: "posReceiptCancelWizard"
        cancelBusy: panel.controller.busy || panel.controller.pending || panel._unresolved
        onCancelRequested: panel.leaveRequested()
        onLeaveRequested: panel.leaveRequested()
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 2
        color: Theme.ink
    }

    Text {
        objectName: "posReceiptHeading"
        Layout.fillWidth: true
        text: "YAZARKASA FİŞİ / TAHSİLAT"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.monoFont
        font.pixelSize: 13
        font.weight: Font.Bold
        color: Theme.ink
    }

    Text {
        objectName: "posReceiptExplanation"
        Layout.fillWidth: true
        text: !panel.controller.supported
              ? "Token USB yazarkasa bağlantısı Windows satış bilgisayarında kullanılır."
              : panel._enabledForCompany
                ? "Nakit veya kart tahsilatıyla perakende fişi için bağlı cihazı okuyun."
                : "Bağlantı kapalı. Master, Firma → Yazarkasa POS ayarlarından cihazı ve KDV/kısım eşleştirmesini kaydeder."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.muted
    }

    FeedbackBanner {
        objectName: "posReceiptBanner"
        Layout.fillWidth: true
        text: panel._message
        title: "Yazarkasa / tahsilat"
        severity: panel._unresolved ? "pending" : panel._failed ? "error" : "info"
    }

    OutcomeCard {
        objectName: "posReceiptStatus"
        Layout.fillWidth: true
        visible: panel._hasReceipt
        iconName: "print"
        badge: "YAZARKASA / TAHSİLAT"
        title: panel._statusTitle(panel._status)
        severity: panel._status === "COMPLETED" ? "success" : panel._unresolved ? "pending" : "info"
        facts: panel._facts(panel.receipt)
        amountLabel: "FİŞ TUTARI"
        amount: panel._text(panel.receipt.total)
        nextStep: panel._nextStep(panel._status)
    }

    ActionButton {
        objectName: "posProbeButton"
        Layout.fillWidth: true
        visible: panel.controller.supported
        enabled: !panel.controller.busy && panel._enabledForCompany
        text: "Bağlı yazarkasayı oku"
        iconName: "print"
        onClicked: panel.controller.probe()
    }

    FormSelect {
        id: payment
        objectName: "posPayment"
        Layout.fillWidth: true
        visible: panel._preparable
        model: ["Nakit tahsilat + fiş", "Kart tahsilatı + fiş"]
    }

    ActionButton {
        objectName: "posPrepareButton"
        Layout.fillWidth: true
        visible: panel._preparable
        enabled: !panel.controller.busy && !panel.controller.pending && panel._deviceConnected
                 && panel._enabledForCompany
        text: "Fişi hazırla"
        onClicked: panel.controller.prepare(payment.currentIndex === 1 ? "CARD" : "CASH")
    }

    Flow {
        objectName: "posPreparedActions"
        Layout.fillWidth: true
        visible: panel._status === "PREPARED"
        spacing: 6

        ActionButton {
            objectName: "posSendButton"
            primary: true
            enabled: !panel.controller.busy && panel._deviceConnected
            text: "Yazarkasaya gönder…"
            onClicked: sendConfirm.open()
        }
        ActionButton {
            objectName: "posCancelPreparedButton"
            enabled: !panel.controller.busy
            text: "Gönderilmemiş hazırlığı iptal et"
            onClicked: panel.controller.cancel()
        }
    }

    ActionButton {
        objectName: "posRecoverButton"
        Layout.fillWidth: true
        // Also while a prepare whose answer was lost waits for a read.
        visible: panel._unresolved || (panel.controller.pending && !panel._hasReceipt)
        wrapText: true
        text: "Sunucu ve bu bilgisayardaki fiş sonucunu kontrol et"
        onClicked: panel.controller.recover()
    }

    // Built when first opened. The dialog sits on the window's overlay, so its
    // holder is hidden and takes neither room nor anchors in the panel.
    LazyDialog {
        id: sendConfirm
        visible: false
        anchors.fill: undefined

        DialogFrame {
            id: sendConfirmFrame
            objectName: "posSendConfirm"
            title: "YAZARKASA / GERÇEK TAHSİLAT VE FİŞ"
            preferredWidth: 480
            preferredHeight: 360
            rejectText: "Hayır"
            rejectObjectName: "posSendConfirmNo"
            footerButtons: ActionButton {
                objectName: "posSendConfirmYes"
                primary: true
                text: "Evet"
                onClicked: sendConfirmFrame.accept()
            }
            onAccepted: panel.controller.send()

            Flickable {
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: confirmText.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: confirmText
                    objectName: "posSendConfirmText"
                    width: parent.width
                    text: panel._confirmationText(panel.receipt)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 14
                    color: Theme.ink
                }
            }
        }
    }
}
