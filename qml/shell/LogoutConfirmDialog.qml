import QtQuick
import QtQuick.Controls.Basic

// The question asked before a logout, or the closing of the window, would
// drop writes whose outcome the server has not confirmed. It only asks: the
// window decides what Ok does. The caller sets the width. Its two buttons
// are Qt's standard Ok and Cancel, in the words of Qt's own catalog.
DialogFrame {
    id: dialog

    title: "Oturumu kapat"
    titleObjectName: "logoutConfirmTitle"
    preferredHeight: 240
    rejectText: qsTranslate("QPlatformTheme", "Cancel")
    rejectObjectName: "logoutConfirmCancel"
    footerButtons: ActionButton {
        objectName: "logoutConfirmOk"
        text: qsTranslate("QPlatformTheme", "OK")
        onClicked: dialog.accept()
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
