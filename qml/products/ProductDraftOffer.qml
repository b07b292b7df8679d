import QtQuick
import QtQuick.Layouts
import Yarnelit

// The product editor's way out of a save refused because the record had
// changed on the server meanwhile: the server's record is opened in the
// form, and the changes the person had made that it does not hold are shown
// beside the server's values, to be laid over it or dropped. Nothing of the
// draft is laid over the record unasked.
ColumnLayout {
    id: offer

    required property ProductEditPage page

    spacing: 4

    ColumnLayout {
        objectName: "productConflict"
        Layout.fillWidth: true
        visible: offer.page.stale
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: "Kayıt siz düzenlerken sunucuda değişti. Sunucudaki kaydı açın; "
                  + "değişiklikleriniz korunur ve size yeniden sunulur."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.ink
        }
        ActionButton {
            objectName: "productReopenButton"
            text: "Sunucudaki kaydı aç"
            iconName: "refresh"
            enabled: !offer.page.locked && !offer.page.recordLoading
            onClicked: offer.page.reopenFromServer()
        }
    }

    FeedbackBanner {
        objectName: "productOfferBanner"
        Layout.fillWidth: true
        severity: "warning"
        title: "Sunucudaki kayıt açıldı"
        text: !offer.page.offer ? ""
              : "Şu değişiklikleriniz bu kayda uygulanmadı:\n"
                + offer.page.offer.fields.map(field => field.label + ": sunucuda “" + field.server
                                              + "” · sizde “" + field.yours + "”").join("\n")
    }
    Flow {
        Layout.fillWidth: true
        visible: offer.page.offer !== null
        spacing: 8
        ActionButton {
            objectName: "productOfferApply"
            text: "Değişikliklerimi uygula"
            primary: true
            enabled: !offer.page.locked
            onClicked: offer.page.applyOffer()
        }
        ActionButton {
            objectName: "productOfferDrop"
            text: "Değişikliklerimi bırak"
            enabled: !offer.page.locked
            onClicked: offer.page.dropOffer()
        }
    }
}
