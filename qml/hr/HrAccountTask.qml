import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The account task of the HR page: the person is picked (step 1), then the
// account and the histories are read (step 2), where a posted row is offered
// for a linked correction. The page holds the state and does the work.
ColumnLayout {
    id: account

    required property HrPage page
    required property HrDirectory directory
    readonly property HrController controller: page.controller
    readonly property bool employeeLoaded: page.present(controller.employee.id)
    readonly property var sectionButtons: [
        { "index": 5, "text": "Hesap" }, { "index": 2, "text": "Puantaj" },
        { "index": 3, "text": "Maaş" }, { "index": 1, "text": "Ücret" }]
    readonly property var headings: ({ 1: "ÜCRET GEÇMİŞİ", 2: "PERSONELİN PUANTAJ KAYITLARI",
                                       3: "MAAŞ / SGK GEÇMİŞİ", 5: "PERSONELİN ALACAK–BORÇ EKSTRESİ" })

    signal correctionRequested(var row)

    function paginationValue(suffix, fallback) {
        const value = controller.pagination[page.historyKind + suffix]
        return typeof value === "number" ? value : fallback
    }

    // Rows of the account, attendance and payroll that are neither void,
    // reversed nor a reversal themselves.
    function correctable(row) {
        return (page.sectionIndex === 2 || page.sectionIndex === 3 || page.sectionIndex === 5)
            && !!row && row.is_void !== true && row.is_reversed !== true && row.kind !== "REVERSAL"
    }

    function showSection(index) {
        page.sectionIndex = index
        controller.history(page.kinds[index])
    }

    spacing: 6

    Connections {
        target: account.page
        function onStepChanged() {
            Qt.callLater(() => scroll.contentY = 0)
        }
    }

    Flickable {
        id: scroll
        objectName: "hrScroll"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroll.width
            spacing: 6

            PersonnelContext {
                objectName: "hrLegacyTaskContext"
                Layout.fillWidth: true
                visible: account.employeeLoaded || account.page.present(account.controller.job.id)
                         || account.page.step > 1
                employee: account.controller.employee
                job: account.controller.job
                task: 7
                operationHint: "Pozitif bakiye firmanın personele borcudur; negatif bakiye personelden alacaktır. Geçmiş kayıtlar silinmez, bağlantılı ters kayıtla düzeltilir."
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: account.page.step === 1
                enabled: !account.page.locked
                spacing: 6

                Text {
                    Layout.fillWidth: true
                    text: "İşlem yapılacak personeli arayın."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.bodyFont
                    font.pixelSize: 14
                    color: Theme.ink
                }
                SearchPicker {
                    objectName: "hrEmployeePicker"
                    Layout.fillWidth: true
                    visible: !(account.directory.profile && account.employeeLoaded)
                    lookup: account.page.lookup
                    kind: "employees"
                    title: "Personel ara ve seç"
                    initialSelection: account.controller.employee
                    followInitial: true
                    onPicked: record => {
                        if (account.page.present(record.id))
                            account.controller.openEmployee(String(record.id))
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: account.page.step === 2
                spacing: 6

                CellGrid {
                    id: historyButtons
                    Layout.fillWidth: true
                    columns: account.width < 600 ? 2 : 4
                    columnSpacing: 6
                    rowSpacing: 6
                    itemCount: historySections.count

                    Repeater {
                        id: historySections
                        model: account.sectionButtons
                        delegate: ActionButton {
                            required property var modelData
                            required property int index
                            objectName: "hrHistory" + modelData.index
                            width: historyButtons.cellWidth(index)
                            text: modelData.text
                            primary: account.page.sectionIndex === modelData.index
                            enabled: !account.page.locked
                            onClicked: account.showSection(modelData.index)
                        }
                    }
                }

                Text {
                    objectName: "hrHistoryHeading"
                    Layout.fillWidth: true
                    visible: account.page.historyKind !== ""
                    text: account.headings[account.page.sectionIndex] || ""
                    textFormat: Text.PlainText
                    font.family: Theme.monoFont
                    font.pixelSize: 11
                    color: Theme.muted
                }

                ListView {
                    id: historyList
                    objectName: "hrHistoryList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(320, 128 * count)
                    visible: account.page.historyKind !== ""
                    clip: true
                    reuseItems: true
                    spacing: 4
                    model: account.page.historyRows
                    ScrollBar.vertical: ScrollBar {}

                    delegate: Rectangle {
                        id: rowItem
                        required property var modelData
                        required property int index
                        width: historyList.width
                        height: 124
                        color: Theme.paper
                        border.width: 1
                        border.color: Theme.line

                        Text {
                            objectName: "hrHistoryText" + rowItem.index
                            anchors.left: parent.left
                            anchors.right: correctButton.visible ? correctButton.left : parent.right
                            anchors.top: parent.top
                            anchors.margins: 8
                            text: account.page.historyText(rowItem.modelData)
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 5
                            elide: Text.ElideRight
                            font.family: Theme.bodyFont
                            font.pixelSize: 11
                            color: Theme.ink
                        }
                        ActionButton {
                            id: correctButton
                            objectName: "hrCorrect" + rowItem.index
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.rightMargin: 8
                            visible: account.correctable(rowItem.modelData)
                            enabled: !account.page.locked
                            text: "Düzelt"
                            onClicked: account.correctionRequested(rowItem.modelData)
                        }
                    }
                }

                PageNavigation {
                    objectName: "hrHistoryPagination"
                    Layout.fillWidth: true
                    visible: account.page.historyKind !== ""
                    page: account.paginationValue("Page", 1)
                    pages: account.paginationValue("Pages", 1)
                    total: account.paginationValue("Total", 0)
                    pageSize: account.paginationValue("PageSize", 20)
                    sent: account.paginationValue("Sent", 0)
                    busy: account.controller.busy
                    read: account.controller.listsRead[account.page.historyKind] === true
                    onPageRequested: number => account.controller.history(account.page.historyKind, number)
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        ActionButton {
            objectName: "hrBackButton"
            text: account.directory.profile ? "Karta dön" : "Listeye dön"
            enabled: !account.page.locked
            onClicked: account.page.requestReturnToTasks()
        }
        Item {
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "hrNextButton"
            visible: account.page.step === 1
            primary: true
            text: "Devam et"
            enabled: !account.page.locked && account.page.contextReady
            onClicked: {
                account.page.step = 2
                account.showSection(5)
            }
        }
    }
}
