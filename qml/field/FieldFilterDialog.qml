import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The filters of the field lists: the plan's dates and status, the active
// state of teams and vehicles. Every change marks the list as out of date
// until "Listeyi getir" loads it again.
DialogFrame {
    id: dialog

    required property FieldPage page

    readonly property var statusCodes: ["", "PLANNED", "IN_PROGRESS", "COMPLETED", "CANCELLED"]
    readonly property var activeCodes: ["", "true", "false"]

    function dateValue(field) {
        return field.text !== "" ? field.text : field.displayText
    }

    objectName: "fieldFilterDialog"
    title: "Saha listesi filtreleri"
    preferredWidth: 620
    preferredHeight: 470
    rejectText: "Kapat"
    rejectObjectName: "fieldFilterClose"
    footerButtons: ActionButton {
        objectName: "fieldApplyFilterButton"
        text: "Listeyi getir"
        primary: true
        onClicked: {
            dialog.close()
            dialog.page.reload(1)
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
            spacing: 8

            Text {
                Layout.fillWidth: true
                visible: dialog.page.section === 0
                text: "İki gün dahil · en fazla 92 gün · Europe/Istanbul"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.bodyFont
                font.pixelSize: 12
                color: Theme.muted
            }
            DateField {
                objectName: "fieldFilterStart"
                Layout.fillWidth: true
                visible: dialog.page.section === 0
                text: dialog.page.filterStart
                placeholderText: "Başlangıç · GG.AA.YYYY"
                onTextEdited: dialog.page.filterStart = dialog.dateValue(this)
            }
            DateField {
                objectName: "fieldFilterEnd"
                Layout.fillWidth: true
                visible: dialog.page.section === 0
                text: dialog.page.filterEnd
                placeholderText: "Bitiş · GG.AA.YYYY"
                onTextEdited: dialog.page.filterEnd = dialog.dateValue(this)
            }
            FormSelect {
                objectName: "fieldFilterStatus"
                Layout.fillWidth: true
                visible: dialog.page.section === 0
                model: ["Bütün durumlar", "Planlandı", "Sahada", "Tamamlandı", "İptal"]
                currentIndex: Math.max(0, dialog.statusCodes.indexOf(dialog.page.statusFilter))
                onActivated: index => {
                    dialog.page.statusFilter = dialog.statusCodes[index]
                    dialog.page.changeFilter()
                }
            }
            ActionButton {
                objectName: "fieldFilterToday"
                visible: dialog.page.section === 0
                text: "Bugüne dön"
                onClicked: {
                    dialog.page.filterStart = dialog.page.controller.today
                    dialog.page.filterEnd = dialog.page.controller.today
                    dialog.page.changeFilter()
                }
            }
            FormSelect {
                objectName: "fieldFilterActive"
                Layout.fillWidth: true
                visible: dialog.page.section !== 0
                model: ["Etkin ve pasif", "Etkin", "Pasif"]
                currentIndex: Math.max(0, dialog.activeCodes.indexOf(dialog.page.activeFilter))
                onActivated: index => {
                    dialog.page.activeFilter = dialog.activeCodes[index]
                    dialog.page.changeFilter()
                }
            }
        }
    }
}
