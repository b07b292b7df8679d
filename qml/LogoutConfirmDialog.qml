import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// The question asked before a logout, or the closing of the window, would
// drop writes whose outcome the server has not confirmed. It only asks: the
// window decides what Ok does. The caller sets the width.
Dialog {
    id: dialog

    title: "Oturumu kapat"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    implicitHeight: 240
    standardButtons: Dialog.Ok | Dialog.Cancel
    leftPadding: 12
    rightPadding: 12
    topPadding: 10

    background: Rectangle {
        color: Theme.panel
        border.color: Theme.line
        radius: 8
    }

    header: Label {
        objectName: "logoutConfirmTitle"
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 12
        bottomPadding: 0
        font.family: Theme.bodyFont
        font.pixelSize: 15
        font.bold: true
        color: Theme.ink
    }

    footer: DialogButtonBox {
        objectName: "logoutConfirmButtons"
        padding: 12
        topPadding: 0
        background: Item {}
        delegate: ActionButton {}
    }

    // A narrow window leaves the text less room than it needs: it scrolls.
    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: message.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        Label {
            id: message
            objectName: "logoutConfirmText"
            width: parent.width
            text: "Sonucu doğrulanamamış stok, Excel, teklif, teslim, İK, satış veya yazarkasa POS işlemi var. "
                  + "Çıkıştan sonra yeniden kayıt girmeden önce ilgili belgeyi kontrol edin. "
                  + "POS işlemini yeniden göndermeyin; cihazın fiş/işlem geçmişini doğrulayın."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.bodyFont
            font.pixelSize: 14
            color: Theme.ink
        }
    }
}
