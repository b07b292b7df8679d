import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// A loan's installment plan as the bank gave it: at most 120 installments in
// the order they were entered, each added through its own small form and
// removable again.
ColumnLayout {
    id: block

    required property FinancePage page
    readonly property int limit: 120
    readonly property var rows: page.installments

    function add(values) {
        const row = {
            "due_date": values.due_date,
            "principal": page.numeric(values.principal),
            "interest": page.numeric(values.interest),
            "fee": page.numeric(values.fee)
        }
        page.installments = rows.concat([row])
    }

    function remove(index) {
        const next = rows.slice()
        next.splice(index, 1)
        page.installments = next
    }

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            objectName: "loanInstallmentCount"
            Layout.fillWidth: true
            text: block.rows.length + " / 120 taksit"
            textFormat: Text.PlainText
            font.family: Theme.bodyFont
            font.pixelSize: 12
            color: Theme.muted
        }
        ActionButton {
            objectName: "addLoanInstallment"
            text: "Taksit ekle"
            iconName: "plus"
            enabled: block.rows.length < block.limit
            onClicked: editor.ensure().begin()
        }
    }

    ListView {
        id: list
        objectName: "loanInstallmentList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(240, contentHeight)
        visible: block.rows.length > 0
        clip: true
        cacheBuffer: 0
        reuseItems: true
        model: block.rows
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            required property var modelData
            required property int index

            width: ListView.view.width
            height: 86

            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: 4
                color: Theme.paper
                border.width: 1
                border.color: Theme.line
                radius: 4

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8

                    Text {
                        Layout.fillWidth: true
                        text: DateFormat.day(modelData.due_date) + " · Anapara " + modelData.principal + " TRY\n"
                              + "Faiz " + modelData.interest + " · Masraf " + modelData.fee
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.bodyFont
                        font.pixelSize: 13
                        color: Theme.ink
                    }
                    ActionButton {
                        objectName: "loanInstallmentRemove" + index
                        text: "Kaldır"
                        iconName: "delete"
                        onClicked: block.remove(index)
                    }
                }
            }
        }
    }

    // The editor sits on the window's overlay; this holder keeps it out of
    // the layout.
    Item {
        Layout.preferredHeight: 0
        Layout.fillWidth: true

        LazyDialog {
            id: editor
            FinanceInstallmentDialog {
                today: block.page.controller.today
                onAdded: values => block.add(values)
            }
        }
    }
}
