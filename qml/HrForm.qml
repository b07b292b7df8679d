import QtQuick
import QtQuick.Layouts

// The declarative form: one labelled editor per field descriptor in a grid of
// one column (below 640 px) or two. It fills the editors from a record, hands
// back their values untrimmed, validates on submit through FormValidation and
// tracks unsaved changes against the values taken at the last load.
Item {
    id: hrForm

    property var fields: []
    property var snapshot: ({})
    property string prefix: "hr"
    property int resetToken: 0
    property string initialValues: ""
    property bool loaded: false
    property bool showAdvanced: true
    property var errors: ({})
    readonly property string validationMessage: errors && Object.keys(errors).length > 0
                                                ? "İşaretlenen alanları kontrol edin." : ""
    readonly property bool dirty: loaded && currentValues !== initialValues

    // Raised whenever an editor's value changes, so that `dirty` is re-read.
    property int revision: 0
    readonly property string currentValues: {
        revision
        return JSON.stringify(values())
    }

    signal edited()
    signal revealRequested(Item control)

    objectName: prefix + "Form"
    implicitHeight: grid.implicitHeight
    implicitWidth: grid.implicitWidth

    function noteChange() {
        revision += 1
    }

    function rows() {
        const list = []
        for (let i = 0; i < repeater.count; ++i) {
            const row = repeater.itemAt(i)
            if (row)
                list.push(row)
        }
        return list
    }

    function load(record) {
        errors = ({})
        snapshot = record === undefined || record === null ? ({}) : record
        resetToken += 1
        initialValues = JSON.stringify(values())
        loaded = true
    }

    function values() {
        const result = {}
        const all = rows()
        for (let i = 0; i < all.length; ++i) {
            if (all[i].control)
                result[all[i].key] = all[i].control.value()
        }
        return result
    }

    function initial(field) {
        const key = field ? field.key : undefined
        if (snapshot && key !== undefined && Object.prototype.hasOwnProperty.call(snapshot, key))
            return snapshot[key]
        if (field && field.initial !== undefined)
            return field.initial
        return ""
    }

    function compareDecimal(left, right) {
        return FormValidation.compareDecimal(left, right)
    }

    function errorFor(field, value) {
        const checked = Object.assign({}, field)
        checked.format = field && field.format ? field.format
                       : field && DateFormat.isDateKey(field.key) ? "date" : ""
        return FormValidation.errorFor(checked, value, values())
    }

    function validate() {
        const messages = {}
        let first = null
        const all = rows()
        for (let i = 0; i < all.length; ++i) {
            const row = all[i]
            if (!row.control)
                continue
            const message = errorFor(row.field, row.control.value())
            if (message === "")
                continue
            messages[row.key] = message
            if (row.field.advanced)
                showAdvanced = true
            if (first === null)
                first = row.control
        }
        errors = messages
        if (first !== null)
            focusControl(first)
        return first === null
    }

    function setFieldError(key, message) {
        const next = Object.assign({}, errors)
        next[key] = message
        errors = next
        focusField(key)
    }

    function focusField(key) {
        const row = rows().find(candidate => candidate.key === String(key))
        if (!row)
            return
        if (row.field.advanced)
            showAdvanced = true
        focusControl(row.control)
    }

    function isEmptyValue(value) {
        return !value || String(value).trim() === ""
    }

    function focusFirst() {
        if (!visible)
            return
        const shown = rows().filter(row => row.visible && row.control)
        if (shown.length === 0)
            return
        const wanted = shown.find(row => row.field.required && isEmptyValue(row.control.value()))
        focusControl(wanted ? wanted.control : shown[0].control)
    }

    // On the next turn of the event loop, so that rows just shown are laid
    // out; an editor destroyed or taken out of the window meanwhile (its row
    // rebuilt from new fields) is skipped.
    function focusControl(control) {
        if (!control)
            return
        const guard = guardComponent.createObject(hrForm, { target: control })
        Qt.callLater(function() {
            const target = guard.target
            guard.destroy()
            if (!target || !target.Window.window)
                return
            target.forceActiveFocus()
            hrForm.revealRequested(target)
        })
    }

    function fieldEdited(key) {
        if (errors && Object.prototype.hasOwnProperty.call(errors, key) && errors[key]) {
            const next = Object.assign({}, errors)
            delete next[key]
            errors = next
        }
        edited()
    }

    Component.onCompleted: {
        initialValues = JSON.stringify(values())
        loaded = true
    }

    Component {
        id: guardComponent
        // Its `target` turns null when the editor is destroyed.
        QtObject {
            property Item target
        }
    }

    GridLayout {
        id: grid
        width: hrForm.width
        columns: hrForm.width < 640 ? 1 : 2
        columnSpacing: 8
        rowSpacing: 6

        Repeater {
            id: repeater
            model: hrForm.fields
            onCountChanged: hrForm.noteChange()

            delegate: FieldRow {
                form: hrForm
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                // Both columns share the width alike, whatever the editors'
                // own widths.
                Layout.preferredWidth: 1
                Layout.columnSpan: kind === "textarea" ? grid.columns : 1
            }
        }
    }
}
