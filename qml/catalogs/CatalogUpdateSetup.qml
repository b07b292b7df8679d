import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// What a catalog update from a manufacturer's PDF price list or catalog JSON
// file needs before the file is chosen: the manufacturer, whether the prices
// include VAT and the unit for rows without one. The choices stay for the
// next update.
DialogFrame {
    id: dialog

    required property CatalogsPage page
    readonly property var bases: [
        { text: "KDV bilgisi bilinmiyor · inceleme gerekli", value: "UNKNOWN" },
        { text: "Katalog fiyatları KDV hariç", value: "NET" },
        { text: "Katalog fiyatları KDV dahil", value: "GROSS" }
    ]
    readonly property string basisCode: bases[Math.max(0, basis.currentIndex)].value
    readonly property string unitCode: unit.selection && unit.selection.code !== undefined
                                       && unit.selection.code !== null ? String(unit.selection.code) : ""

    signal fileRequested()

    objectName: "catalogUpdateSetup"
    title: "Üretici kataloğunu güncelle"
    preferredWidth: 650
    preferredHeight: 560
    rejectText: "Kapat"
    rejectObjectName: "catalogUpdateSetupClose"

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            Text {
                Layout.fillWidth: true
                text: "PDF'deki üretici kodları mevcut katalogla karşılaştırılır. Yeni ürün kartları sıfır stokla ve "
                      + "fiyat/birim incelemesi bekleyerek açılır. Mevcut ürün fiyatları ayrıca önizlenip onaylanır."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 13
                color: Theme.muted
            }
            SearchPicker {
                objectName: "catalogUpdateManufacturer"
                Layout.fillWidth: true
                lookup: dialog.page.lookup
                kind: "manufacturers"
                title: "PDF'nin üreticisini seç"
                initialSelection: dialog.page.importManufacturer
                followInitial: true
                onPicked: record => dialog.page.importManufacturer = dialog.page.copy(record)
            }
            FormSelect {
                id: basis
                objectName: "catalogUpdateBasis"
                Layout.fillWidth: true
                model: dialog.bases
                textRole: "text"
                valueRole: "value"
            }
            SearchPicker {
                id: unit
                objectName: "catalogUpdateUnit"
                Layout.fillWidth: true
                lookup: dialog.page.lookup
                kind: "units"
                title: "Açık kaynak birimi yoksa kullanılacak birim · isteğe bağlı"
                clearable: true
            }
            ActionButton {
                objectName: "catalogUpdateChoose"
                text: "PDF / katalog veri dosyasını seç"
                iconName: "upload"
                primary: true
                enabled: dialog.page.importManufacturer.code !== undefined
                         && dialog.page.importManufacturer.code !== null
                         && String(dialog.page.importManufacturer.code) !== ""
                onClicked: dialog.fileRequested()
            }
            Text {
                Layout.fillWidth: true
                text: "Desteklenen PDF düzenleri: NOAS, Hiva, Orel, Kendal, Çet-San ve END. Metinli PDF gerekir; "
                      + "kaynakta okunamayan satırlar inceleme listesinde kalır."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
        }
    }
}
