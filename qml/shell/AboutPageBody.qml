import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// What the about page shows: the logo, the version, the maker and its
// contacts. Built when the page is first shown.
ColumnLayout {
    id: view

    required property AboutPage page

    spacing: 8

    PageHeader {
        section: "13 / HAKKINDA"
        title: "Yarnelit hakkında"
        subtitle: "Sürüm, yazılım firması ve destek iletişimi."
    }

    PageScroll {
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
                text: view.page.versionText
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
                text: "Yazılım firması: ZUV Software\nTelefon: " + view.page.makerPhone
                      + "\nE-posta: " + view.page.makerEmail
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
                    onClicked: Qt.openUrlExternally(view.page.phoneUrl)
                }
                ActionButton {
                    objectName: "aboutMailButton"
                    text: "E-posta hazırla"
                    iconName: "mail"
                    onClicked: Qt.openUrlExternally(view.page.mailUrl)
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
                text: view.page.platformText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.monoFont
                font.pixelSize: 14
                color: Theme.muted
            }
        }
    }
}
