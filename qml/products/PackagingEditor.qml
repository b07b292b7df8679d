import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Yarnelit

// The packagings of one product in the product editor: the list from the
// packaging controller's cache, a switch on each row, and the dialog that
// defines a new packaging. It keeps no data of its own and never loads the
// list: the host does that when it opens a product.
ColumnLayout {
    id: editor
    spacing: 6

    required property PackagingController controller
    required property InventoryController inventory
    // The product as the host loaded it; an empty record for a new product.
    required property var product
    required property bool canWrite
    // The base unit in the host's form is still the saved one.
    required property bool unitUnchanged

    readonly property string productId: text(product ? product.id : undefined)
    readonly property string productUnitId: text(product ? product.unit_id : undefined)
    readonly property var rows: {
        const list = controller.catalogs[productId]
        return list ? list : []
    }
    readonly property string baseUnit: {
        for (const unit of inventory.units) {
            if (text(unit.id) === productUnitId && productUnitId !== "")
                return text(unit.code)
        }
        return ""
    }
    // Every unit but the product's base unit, in the inventory's order.
    readonly property var offeredUnits: inventory.units.filter(unit => text(unit.id) !== productUnitId)

    // The controller serves the stock movement page too: each opening of the
    // editor shows only the outcomes of its own requests (its define dialog's
    // included) about the product it shows.
    readonly property OutcomeVisit outcome: OutcomeVisit {
        controller: editor.controller
        name: "packagingEditor"
        open: editor.visible
    }
    readonly property bool outcomeShown: shows(outcome.tag, true)
    // A definition asked again whose earlier send may have been carried out,
    // not listed and not sent: the define dialog offers the choice.
    readonly property bool unresolved: controller.definitionUnresolved
                                       && text(controller.outcomeProduct) === productId && productId !== ""

    // Whether the view of `tag` shows the controller's outcome: one about
    // this product that answers it, or, `withDialogs`, a dialog opened over it.
    function shows(tag, withDialogs) {
        if (!controller || tag === "" || productId === "" || text(controller.outcomeProduct) !== productId)
            return false
        const owner = text(controller.outcomeOwner)
        return owner === tag || (withDialogs === true && owner.indexOf(tag + "/") === 0)
    }

    function text(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // "1 TOP = 1,500 M": the factor with its first point as a comma.
    function conversionLine(row) {
        return "1 " + text(row.unit_code) + " = " + text(row.base_quantity).replace(".", ",")
             + " " + text(row.base_unit_code)
    }

    // The entry dialog is built the first time it opens.
    function closeEntry() {
        if (entry.item)
            entry.item.close()
    }
    function clearEntry() {
        if (entry.item)
            entry.item.clearFields()
    }

    // A fresher record of the same product leaves an open dialog alone.
    onProductIdChanged: {
        closeEntry()
        clearEntry()
    }
    onVisibleChanged: {
        if (!visible)
            closeEntry()
    }

    Connections {
        target: editor.controller
        // A state set again on a packaging that moved since the list was
        // read waits for the person's word, over the editor it was asked in.
        function onChanged() {
            if (editor.controller.resendQuestion !== "" && editor.outcomeShown && editor.visible) {
                stateQuestion.active = true
                stateQuestion.item.open()
            }
        }
        function onSaved() {
            editor.closeEntry()
            editor.clearEntry()
        }
        // The packaging may have been made, and a second press could make a
        // second one: the list read again shows whether it was, under the
        // banner that says so. The fields stay for a definition still missing.
        function onDefinitionUncertain() {
            editor.closeEntry()
        }
    }

    Text {
        objectName: "packagingSectionLabel"
        Layout.fillWidth: true
        text: "04 / AMBALAJ DÖNÜŞÜMLERİ"
        textFormat: Text.PlainText
        font.family: Theme.monoFont
        font.pixelSize: 10
        color: Theme.muted
    }

    Text {
        objectName: "packagingNote"
        Layout.fillWidth: true
        text: editor.productId === ""
              ? "Ambalaj tanımlamak için önce ürün kartını kaydedin."
              : "Örn. 1 top = 100 m. Katsayılar değiştirilmez; farklı boy için yeni kod açın. Stok, temel birimde tutulur."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.muted
    }

    FeedbackBanner {
        objectName: "packagingBanner"
        Layout.fillWidth: true
        text: editor.outcomeShown ? editor.text(editor.controller.message) : ""
        title: "Ambalaj işlemi"
        // A definition that may have been made is no failure.
        severity: !editor.outcomeShown || !editor.controller.failed ? "info"
                  : editor.controller.outcomeUnknown ? "pending" : "error"
    }

    ListView {
        id: list
        objectName: "packagingList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(240, 84 * count)
        visible: count > 0
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        model: editor.rows
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row
            required property var modelData
            readonly property bool active: modelData.is_active === true
            objectName: "packagingRow"
            width: ListView.view.width
            height: Math.max(80, rowContent.implicitHeight + 20)
            color: Theme.paper
            border.color: Theme.line
            radius: 6

            RowLayout {
                id: rowContent
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8

                Text {
                    objectName: "packagingRowText"
                    Layout.fillWidth: true
                    text: editor.text(row.modelData.code) + (row.active ? " / ETKİN" : " / PASİF")
                          + "\n" + editor.conversionLine(row.modelData)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.monoFont
                    font.pixelSize: 11
                    color: Theme.ink
                }
                ActionButton {
                    objectName: "packagingToggle"
                    text: row.active ? "Pasife al" : "Etkinleştir"
                    enabled: editor.canWrite && !editor.controller.busy
                    onClicked: editor.controller.setActive(editor.productId, editor.text(row.modelData.id),
                                                           !row.active)
                }
            }
        }
    }

    ActionButton {
        objectName: "openPackagingEditor"
        visible: editor.productId !== ""
        enabled: editor.canWrite && editor.unitUnchanged && !editor.controller.busy
        text: "Ambalaj tanımla"
        iconName: "plus"
        onClicked: {
            entry.active = true
            entry.item.open()
            entry.item.outcome.begin()
        }
    }

    Text {
        objectName: "packagingUnitWarning"
        Layout.fillWidth: true
        visible: editor.productId !== "" && !editor.unitUnchanged
        text: "Ambalaj tanımlamadan önce temel birim değişikliğini kaydedin."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.bodyFont
        font.pixelSize: 12
        color: Theme.danger
    }

    // Hidden, so that the column leaves no room for it; the question shows
    // on the window's overlay. "Vazgeç" is the choice at rest.
    Loader {
        id: stateQuestion
        visible: false
        active: false

        sourceComponent: ResendQuestion {
            objectName: "packagingStateQuestion"
            title: "Ambalaj siz düzenlerken değişti"
            busy: editor.controller.busy || editor.controller.resendQuestion === ""
            text: editor.controller.resendQuestion
            onConfirmed: editor.controller.confirmResend()
            onRejected: editor.controller.dropResend()
        }
    }

    // Hidden, so that the column leaves no room for it; the dialog shows on
    // the window's overlay.
    Loader {
        id: entry
        visible: false
        active: false

        sourceComponent: LineEntryDialog {
            id: entryDialog

            readonly property OutcomeVisit outcome: OutcomeVisit {
                controller: editor.controller
                name: editor.outcome.tag + "/define"
                open: entryDialog.visible && editor.outcome.tag !== ""
            }

            function clearFields() {
                codeField.clear()
                factorField.clear()
            }

            prefix: "packagingEntry"
            title: "Ürüne ambalaj tanımla"
            context: editor.text(editor.product ? editor.product.sku : undefined) + " · "
                     + editor.text(editor.product ? editor.product.name : undefined)
            hint: "Bir ambalajın kaç temel birim içerdiğini belirtin. Tanımlanan katsayı sonradan değiştirilmez."
            submitObjectName: "savePackagingButton"
            // While unresolved the main button only looks at the list again.
            submitText: editor.unresolved ? "Listede yeniden ara" : "Ambalajı kaydet"
            submitIcon: editor.unresolved ? "search" : "plus"
            discardSubject: "Bu ambalajda"
            busy: editor.controller.busy
            dirty: codeField.text.trim() !== "" || factorField.text.trim() !== ""
            errorText: editor.shows(outcome.tag, false) && editor.controller.failed
                       ? editor.text(editor.controller.message) : ""
            outcomeUnknown: errorText !== "" && editor.controller.outcomeUnknown
            valid: editor.canWrite && editor.unitUnchanged && editor.productId !== ""
                   && codeField.text.trim() !== "" && factorField.text.trim() !== ""
                   && unitField.currentIndex >= 0
            onSubmitRequested: editor.controller.create(editor.productId, {
                "code": codeField.text,
                "unit_id": editor.text(unitField.currentValue),
                "base_quantity": factorField.text,
                "expected_unit_id": editor.productUnitId
            })
            onCancelled: editor.clearEntry()
            onClosed: editor.controller.leaveUnresolvedDefinition()

            // Sent again only by a choice that says a second one may come of it.
            ActionButton {
                objectName: "packagingResendButton"
                Layout.fillWidth: true
                visible: editor.unresolved
                text: "Yeniden gönder…"
                enabled: !editor.controller.busy
                onClicked: resendQuestion.open()
            }
            ResendQuestion {
                id: resendQuestion
                objectName: "packagingResend"
                title: "Ambalajı yeniden gönder"
                busy: editor.controller.busy || !editor.unresolved
                text: "Önceki tanım sunucuda kaydedilmiş olabilir; sunucu onu geç tamamlarsa aynı ürüne "
                      + "ikinci bir ambalaj tanımı gönderilmiş olur. Göndermeden önce ambalaj listesi bir kez "
                      + "daha okunur; ambalaj listede varsa gönderilmez."
                onConfirmed: editor.controller.sendDefinitionAgain()
            }

            GridLayout {
                id: entryGrid
                Layout.fillWidth: true
                // What was asked stays as asked while it is unresolved.
                enabled: !editor.unresolved
                columns: width < 650 ? 1 : 2
                rowSpacing: 8
                columnSpacing: 8

                FormField {
                    id: codeField
                    objectName: "packagingCode"
                    Layout.fillWidth: true
                    maximumLength: 64
                    placeholderText: "Ambalaj kodu · TOP-100, KUTU-20"
                }
                FormSelect {
                    id: unitField
                    objectName: "packagingUnit"
                    Layout.fillWidth: true
                    model: editor.offeredUnits
                    textRole: "name"
                    valueRole: "id"
                    Accessible.name: "Ambalaj birimi"
                }
                FormField {
                    id: factorField
                    objectName: "packagingFactor"
                    Layout.fillWidth: true
                    placeholderText: "1 ambalajdaki temel miktar · " + editor.baseUnit
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
            }
        }
    }
}
