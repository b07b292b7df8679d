import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit
import "Lists.js" as Lists

// The company's point-of-sale settings: whether receipts are sent, the fiscal
// device's number and the table that maps VAT rates to the device's
// sections. The user edits at step 0; a save answered while this panel
// waits for it shows the saved record at step 3 until "Düzenle". Only a
// "MASTER" may save; the server checks the rates against the device.
ColumnLayout {
    id: panel
    objectName: "posSettingsPanel"
    spacing: 6

    required property PosController controller
    // The sales page's receipt shares the controller: each opening of the
    // settings shows only the outcomes of its own requests and device reads.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: panel.controller
        name: "posSettings"
        open: panel.visible
    }
    // 0 editing … 3 saved, in the steps "Cihaz", "KDV / kısım", "Kontrol", "Kaydedildi".
    property int step: 0
    // A save started here waits for its answer.
    property bool submitting: false
    // The rows being edited: {"tax_rate": string, "section_no": integer}.
    property var departments: []

    signal wizardExitRequested()

    readonly property int maxDepartments: 20
    readonly property bool _editing: step < 3
    readonly property bool _wide: width >= 560

    // The form shows the controller's settings record again.
    function load() {
        const settings = controller.settings
        enabledBox.checked = settings.enabled === true
        terminalField.text = settings.terminal_id === undefined || settings.terminal_id === null
                ? "" : String(settings.terminal_id)
        departments = Lists.items(settings.departments).slice()
    }

    // The rate as typed, trimmed, its first decimal comma made a point.
    function normalisedRate(text) {
        return text.trim().replace(",", ".")
    }

    function addDepartment() {
        if (rateField.text.trim() === "" || departments.length >= maxDepartments)
            return
        departments = departments.concat([{ tax_rate: normalisedRate(rateField.text),
                                            section_no: sectionBox.value }])
        rateField.clear()
    }

    function removeDepartment(index) {
        const rows = departments.slice()
        rows.splice(index, 1)
        departments = rows
    }

    function _deviceText(device) {
        if (device.connected !== true)
            return "Mali cihaz bilgisi okunmadı. Fiş limiti cihazdan alınır; program sabit bir mevzuat limiti kullanmaz."
        const sections = Lists.items(device.sections)
        const written = sections.map(section => String(section.sectionNo) + " / " + String(section.taxPercent))
        return "Bağlı mali cihaz: " + _text(device.terminal_id) + "\n"
                + "Cihaz kısımları (kısım no / KDV × 100): " + written.join(" · ") + "\n"
                + "Cihaz fiş limiti: " + _text(device.receipt_limit) + " kuruş"
    }

    function _text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function _reviewFacts() {
        const facts = [
            { label: "Gönderim", value: enabledBox.checked ? "Etkin" : "Kapalı" },
            { label: "Mali cihaz", value: terminalField.text !== "" ? terminalField.text : "Belirtilmedi" }
        ]
        for (let i = 0; i < departments.length; ++i)
            facts.push({ label: "KDV %" + _text(departments[i].tax_rate),
                         value: "Kısım " + _text(departments[i].section_no) })
        return facts
    }

    Component.onCompleted: load()

    Connections {
        target: panel.controller
        function onSettingsLoaded() {
            panel.load()
            panel.step = panel.submitting ? 3 : 0
            panel.submitting = false
        }
        function onChanged() {
            if (!panel.controller.busy && panel.controller.failed)
                panel.submitting = false
        }
        function onReset() {
            panel.step = 0
            panel.submitting = false
            panel.load()
            rateField.clear()
        }
    }

    WizardSteps {
        objectName: "posSettingsSteps"
        Layout.fillWidth: true
        // Without its cancel the strip takes no room.
        Layout.preferredHeight: implicitHeight
        steps: ["Cihaz", "KDV / kısım", "Kontrol", "Kaydedildi"]
        currentStep: panel.step
        cancelAvailable: panel._editing
        cancelObjectName: "posSettingsCancelWizard"
        cancelBusy: panel.controller.busy
        // The form counts as changed: leaving always asks.
        cancelDirty: true
        onCancelRequested: {
            panel.load()
            panel.step = 0
            panel.wizardExitRequested()
        }
        onLeaveRequested: panel.wizardExitRequested()
    }

    Text {
        objectName: "posDeviceNote"
        Layout.fillWidth: true
        text: "TokenX Connect kablolu · Beko X30 TR / 300 TR\nÜretici entegrasyon hizmeti, Windows sürücüsü ve eşleştirme gerekir. Diğer marka/model adaptörleri henüz bağlı değildir."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.ink
    }

    FeedbackBanner {
        objectName: "posSettingsBanner"
        Layout.fillWidth: true
        text: panel.outcome.message
        title: "Yazarkasa bağlantısı"
        // Settings that may have been saved are no failure.
        severity: !panel.outcome.failed ? "info"
                  : panel.controller.outcomeUnknown ? "pending" : "error"
    }

    FormCheckBox {
        id: enabledBox
        objectName: "posEnabled"
        Layout.fillWidth: true
        visible: panel._editing
        text: "Bu firma için yazarkasa fişi gönderimini etkinleştir"
    }

    FormField {
        id: terminalField
        objectName: "posTerminalId"
        Layout.fillWidth: true
        visible: panel._editing
        placeholderText: "Cihaz mali numarası · AV… / AT…"
        maximumLength: 32
    }

    ActionButton {
        objectName: "posSettingsProbeButton"
        Layout.fillWidth: true
        visible: panel.step < 2
        enabled: panel.controller.supported && !panel.controller.busy
        text: "Windows'ta bağlı cihazı oku"
        iconName: "print"
        onClicked: panel.controller.probe()
    }

    Text {
        objectName: "posDeviceFacts"
        Layout.fillWidth: true
        visible: panel.step < 2
        text: panel._deviceText(panel.controller.device)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.muted
    }

    Text {
        objectName: "posDepartmentsHeading"
        Layout.fillWidth: true
        Layout.topMargin: 6
        visible: panel._editing
        text: "KDV ORANI → CİHAZ KISMI"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.monoFont
        font.pixelSize: 13
        font.weight: Font.Bold
        color: Theme.ink
    }

    Column {
        id: departmentRows
        objectName: "posDepartmentRows"
        Layout.fillWidth: true
        visible: departmentRepeater.count > 0
        spacing: panel.spacing

        Repeater {
            id: departmentRepeater
            model: panel._editing ? panel.departments : []
            delegate: Rectangle {
                required property int index
                required property var modelData
                objectName: "posDepartmentRow"
                width: departmentRows.width
                implicitHeight: rowContent.implicitHeight + 8
                color: index % 2 === 0 ? Theme.paper : Theme.raised
                border.color: Theme.line

                RowLayout {
                    id: rowContent
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 4
                    anchors.topMargin: 4
                    anchors.bottomMargin: 4
                    spacing: 6

                    Text {
                        objectName: "posDepartmentText"
                        Layout.fillWidth: true
                        text: "%" + panel._text(modelData.tax_rate) + " → Kısım " + panel._text(modelData.section_no)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.monoFont
                        font.pixelSize: 14
                        color: Theme.ink
                    }
                    ActionButton {
                        objectName: "posDepartmentRemove"
                        text: "Kaldır"
                        onClicked: panel.removeDepartment(index)
                    }
                }
            }
        }
    }

    GridLayout {
        objectName: "posDepartmentEntry"
        Layout.fillWidth: true
        visible: panel._editing
        columns: panel._wide ? 3 : 1
        columnSpacing: 6
        rowSpacing: 6

        FormField {
            id: rateField
            objectName: "posTaxRate"
            Layout.fillWidth: true
            placeholderText: "KDV oranı %"
            maximumLength: 8
            onAccepted: panel.addDepartment()
        }
        SpinBox {
            id: sectionBox
            objectName: "posSectionNo"
            Layout.fillWidth: !panel._wide
            Layout.preferredWidth: 150
            implicitHeight: 46
            from: 1
            to: 9999
            value: 1
            editable: true
            font.family: Theme.bodyFont
            font.pixelSize: 14
            inputMethodHints: Qt.ImhDigitsOnly
            // Digits only: a group separator of the locale would be misread.
            validator: RegularExpressionValidator { regularExpression: /[0-9]{1,4}/ }
            textFromValue: function(value) { return String(value) }
            valueFromText: function(text) {
                const number = parseInt(text, 10)
                return isNaN(number) ? sectionBox.value : Math.max(sectionBox.from, Math.min(sectionBox.to, number))
            }
            Accessible.name: "Cihaz kısım numarası"
        }
        ActionButton {
            objectName: "posAddDepartment"
            Layout.fillWidth: !panel._wide
            enabled: rateField.text.trim() !== "" && panel.departments.length < panel.maxDepartments
            text: "Eşleştir"
            iconName: "plus"
            onClicked: panel.addDepartment()
        }
    }

    Text {
        objectName: "posSettingsNote"
        Layout.fillWidth: true
        text: "Oranlar cihazdan okunan kısımla doğrulanır. Örnek/eğitim firması gerçek fiş gönderemez. Ayar kaydı tahsilat başlatmaz; satış ekranında ayrıca gönderim onayı gerekir."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 13
        color: Theme.muted
    }

    OutcomeCard {
        objectName: "posSettingsReview"
        Layout.fillWidth: true
        visible: panel.step === 2 || panel.step === 3
        iconName: "print"
        severity: panel.step === 3 ? "success" : "info"
        badge: panel.step === 3 ? "AYARLAR KAYDEDİLDİ" : "KAYDETME ÖNCESİ KONTROL"
        title: "Yazarkasa bağlantısı"
        facts: panel._reviewFacts()
        nextStep: "Ayar kaydı tahsilat başlatmaz. Cihazdan okuma ve satış ekranında ayrıca gönderim onayı gerekir."
    }

    ActionButton {
        objectName: "posSettingsEditButton"
        Layout.fillWidth: true
        visible: panel.step === 3
        enabled: panel.step > 0 && !panel.controller.busy
        text: "Düzenle"
        onClicked: panel.step = panel.step === 3 ? 0 : panel.step - 1
    }

    ActionButton {
        objectName: "savePosSettingsButton"
        Layout.fillWidth: true
        visible: panel._editing
        enabled: panel.controller.master && !panel.controller.busy
        primary: true
        text: "Kaydet"
        iconName: "save"
        onClicked: {
            panel.submitting = true
            panel.controller.saveSettings(enabledBox.checked, terminalField.text, panel.departments)
        }
    }
}
