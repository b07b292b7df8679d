import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// Asks before a quote row leaves the current list or comes back from the
// archive. While the controller holds the write's uncertain outcome the
// question stays until the write is settled: it is the only place the write
// can be sent again.
DialogFrame {
    id: dialog
    objectName: "quoteArchiveDialog"

    required property CommerceController controller
    // The list row the question is about.
    property var target: ({})

    readonly property bool restoring: target && target.is_archived === true
    readonly property bool held: controller.pending && !controller.deliveryPending

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    title: restoring ? "Teklifi geri al" : "Listeden kaldır / arşivle"
    titleObjectName: "quoteArchiveTitle"
    preferredWidth: 450
    preferredHeight: 290
    closePolicy: held ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    rejectText: "Vazgeç"
    rejectObjectName: "cancelQuoteArchiveButton"
    rejectEnabled: !held
    footerButtons: ActionButton {
        objectName: "confirmQuoteArchiveButton"
        primary: true
        text: dialog.held ? "Aynı isteği tekrar dene" : "Onayla"
        retry: dialog.held
        enabled: !dialog.controller.busy
        onClicked: {
            if (dialog.held)
                dialog.controller.retryQuote()
            else
                dialog.controller.setQuoteArchived(dialog.target, !dialog.restoring)
        }
    }

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: body
            objectName: "quoteArchiveText"
            width: parent.width
            text: dialog.textOf(dialog.target.quote_no) + "\n" + dialog.textOf(dialog.target.customer_name)
                  + "\n\nTeklif sürümleri, PDF ve varsa stok teslimi korunur. Arşivdeki teklif düzenlenemez/teslim edilemez; Arşiv filtresinden geri alınabilir."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            color: Theme.ink
        }
    }
}
