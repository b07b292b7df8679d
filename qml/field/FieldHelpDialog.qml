import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// How the field plan is used, and the rules the server holds it to.
DialogFrame {
    id: dialog

    required property FieldPage page

    objectName: "fieldHelpDialog"
    title: "Ekip, araç ve günlük saha planı"
    preferredWidth: 690
    preferredHeight: 550
    rejectText: "Kapat"
    rejectObjectName: "fieldHelpClose"
    footerButtons: ActionButton {
        objectName: "fieldHelpHrButton"
        visible: dialog.page.session.canHr
        enabled: !dialog.page.locked
        text: "İş ve personel kartlarına git"
        onClicked: {
            dialog.close()
            dialog.page.hrRequested()
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: "1. Ekip ve araç kartını oluşturun.\n"
                      + "2. Ekibe mevcut personeli başlangıç/bitiş tarihleriyle ekleyin. Aynı tarihte en fazla 20 kişi ve bir ekip sorumlusu olabilir.\n"
                      + "3. Görev planla ile ekip, plaka ve müşteri bağlantılı işi seçin; aynı gün içindeki saatleri girin.\n"
                      + "4. Önizlemede üyeleri ve çakışmaları kontrol edip kaydedin.\n"
                      + "5. Görevi açarak sahaya çıkış / tamamlama / iptal durumunu notuyla kaydedin."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.ink
            }
            Text {
                Layout.fillWidth: true
                text: "Bitiş saati diğer görevin başlangıcına eşitse çakışma sayılmaz. Aynı ekip, plaka veya personel aynı saatlerde iki görev alamaz. İptal edilen görev saati serbest bırakır; kayıt geçmişi korunur.\n\n"
                      + "Planlanan ekip, plaka, müşteri ve adres kaydedildiği haliyle saklanır. Sonradan değişen kadro/adres/plaka, başlatmadan önce yeni plan ister. Gelecek günün görevi başlatılmaz.\n\n"
                      + "Personel ücret/SGK alanları bu ekrana taşınmaz. Saha planı İK puantajı değildir; kendiliğinden stok, maaş veya satış oluşturmaz. Araç stoku, yakıt ve ekip faturalandırması henüz bu pakette yoktur."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
        }
    }
}
