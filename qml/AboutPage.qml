import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Names the version, the maker and the maker's support contacts. The same
// page is a workspace screen and, before sign-in, the sign-in page's about
// dialog.
ColumnLayout {
    id: page
    objectName: "aboutPage"
    spacing: 8
    Layout.minimumHeight: 0

    readonly property string makerPhone: "0850 390 00 39"
    readonly property string makerEmail: "destek@zuvsoftware.com"
    // The telephone number in international form: the country code in place
    // of the leading 0.
    readonly property string phoneUrl: "tel:+90" + makerPhone.replace(/[^0-9]/g, "").slice(1)
    readonly property string mailUrl: "mailto:" + makerEmail
    readonly property string versionText: "Yarnelit · Sürüm "
        + (Qt.application.version !== "" ? Qt.application.version : "geliştirme derlemesi")
    readonly property string platformText: "Platform: " + platformName(Qt.platform.os)

    function platformName(code) {
        switch (code) {
        case "osx": return "macOS"
        case "windows": return "Windows"
        case "android": return "Android"
        case "linux": return "Linux"
        default: return code
        }
    }

    PageHeader {
        section: "13 / HAKKINDA"
        title: "Yarnelit hakkında"
        subtitle: "Sürüm, yazılım firması ve destek iletişimi."
    }

    ScrollView {
        id: scroll
        objectName: "aboutScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 8

            BrandLogo {
                Layout.preferredWidth: 220
                Layout.preferredHeight: 64
            }

            Text {
                objectName: "aboutVersion"
                Layout.fillWidth: true
                text: page.versionText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 22
                font.weight: Font.DemiBold
                color: Theme.ink
            }

            Text {
                objectName: "aboutCompany"
                Layout.fillWidth: true
                text: "Yazılım firması: ZUV Software\nTelefon: " + page.makerPhone
                      + "\nE-posta: " + page.makerEmail
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 17
                color: Theme.ink
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                ActionButton {
                    objectName: "aboutPhoneButton"
                    text: "Telefonla iletişim"
                    iconName: "link"
                    onClicked: Qt.openUrlExternally(page.phoneUrl)
                }
                ActionButton {
                    objectName: "aboutMailButton"
                    text: "E-posta hazırla"
                    iconName: "mail"
                    onClicked: Qt.openUrlExternally(page.mailUrl)
                }
            }

            Text {
                objectName: "aboutDescription"
                Layout.fillWidth: true
                text: "Merkezî stok, ticari işlemler, iş ve personel takibi."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.bodyFont
                font.pixelSize: 14
                color: Theme.muted
            }

            Text {
                objectName: "aboutPlatform"
                Layout.fillWidth: true
                text: page.platformText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.monoFont
                font.pixelSize: 14
                color: Theme.muted
            }
        }
    }
}
