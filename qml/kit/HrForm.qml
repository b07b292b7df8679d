import QtQuick
import QtQuick.Layouts
import "Refusals.js" as Refusals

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
    // The fields the server refused (their keys, or dotted paths whose last
    // part is a key): each shows `refusedText` until the person edits it.
    property var refused: []
    property string refusedText: Refusals.text
    property var refusedEdited: ({})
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

    // The server's refusal of the field `key`, while the person has not
    // edited it since; "" otherwise.
    function refusalFor(key) {
        if (key === "" || refusedEdited[key])
            return ""
        return Refusals.names(refused, key) ? refusedText : ""
    }

    // Raised by the owner with every answer that refuses fields: a new
    // refusal, which nothing is edited since; its first field shown here
    // takes the focus.
    property int refusals: 0
    onRefusalsChanged: {
        refusedEdited = ({})
        Qt.callLater(focusRefused)
    }
    function focusRefused() {
        if (!visible)
            return
        const first = rows().find(row => row.control && row.visible && refusalFor(row.key) !== "")
        if (first)
            focusControl(first.control, () => refusedFocusBefore(first.control))
    }

    // The focus is on a refused field of another form that comes before
    // `control` on the page: the forms of one page share a refusal, and the
    // focus goes to the first field refused, whichever form moves first.
    function refusedFocusBefore(control) {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item.form === undefined || item.key === undefined)
                continue
            if (!item.form || item.form === hrForm || item.form.refusalFor(item.key) === "")
                return false
            const there = item.mapToItem(null, 0, 0)
            const here = control.mapToItem(null, 0, 0)
            return there.y < here.y || (there.y === here.y && there.x < here.x)
        }
        return false
    }

    function load(record) {
        errors = ({})
        refusedEdited = ({})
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
    // `control` takes the focus once the window has settled, unless
    // `passOver`, asked then, says to leave the focus where it is.
    function focusControl(control, passOver) {
        if (!control)
            return
        const guard = guardComponent.createObject(hrForm, { target: control })
        Qt.callLater(function() {
            const target = guard.target
            guard.destroy()
            if (!target || !target.Window.window || (passOver && passOver()))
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
        if (!refusedEdited[key] && refusalFor(key) !== "") {
            const marked = Object.assign({}, refusedEdited)
            marked[key] = true
            refusedEdited = marked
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

    // The rows sit on a plain item and are placed by `placement`: a Qt Quick
    // layout arranging while the Repeater replaces its rows (new fields, a
    // change of columns) can read a row already freed, which crashes in a real
    // window. The placement is that of a grid of one or two columns: rows flow
    // left to right, then down; a text area takes a whole line; hidden rows
    // take no cell; a line is as high as its highest row.
    Item {
        id: grid

        readonly property int columns: hrForm.width < 640 ? 1 : 2
        readonly property int columnSpacing: 8
        readonly property int rowSpacing: 6
        // Raised whenever the Repeater adds or removes a row.
        property int built: 0
        readonly property var placement: {
            built
            const spans = []
            const heights = []
            for (let i = 0; i < repeater.count; ++i) {
                const row = repeater.itemAt(i)
                const shown = row !== null && (!row.field.advanced || hrForm.showAdvanced)
                spans.push(!shown ? 0 : row.kind === "textarea" ? columns : 1)
                heights.push(row !== null ? row.implicitHeight : 0)
            }
            return hrForm.placeCells(spans, heights, columns, width, columnSpacing, rowSpacing)
        }

        width: hrForm.width
        implicitHeight: placement.height

        Repeater {
            id: repeater
            model: hrForm.fields
            onCountChanged: hrForm.noteChange()
            onItemAdded: grid.built += 1
            onItemRemoved: grid.built += 1

            delegate: FieldRow {
                required property int index
                readonly property var cell: grid.placement.cells[index] || ({ "x": 0, "y": 0, "width": 0 })
                form: hrForm
                x: cell.x
                y: cell.y
                width: cell.width
            }
        }
    }

    // Places cells of the given column spans (0 for a hidden row) in a grid of
    // `columns` columns of equal width, flowing left to right, then down; each
    // line is as high as its highest cell. Columns that no cell reaches take
    // no room. Returns the cells' x, y and width and the grid's height.
    function placeCells(spans, heights, columns, width, columnSpacing, rowSpacing) {
        const slots = []
        let line = 0
        let column = 0
        let used = 0
        for (let i = 0; i < spans.length; ++i) {
            const span = Math.min(spans[i], columns)
            if (span <= 0) {
                slots.push(null)
                continue
            }
            if (column + span > columns) {
                line += 1
                column = 0
            }
            slots.push({ "line": line, "column": column, "span": span })
            used = Math.max(used, column + span)
            column += span
            if (column >= columns) {
                line += 1
                column = 0
            }
        }
        const lineHeights = []
        for (let i = 0; i < slots.length; ++i) {
            if (slots[i])
                lineHeights[slots[i].line] = Math.max(lineHeights[slots[i].line] || 0, heights[i])
        }
        const tops = []
        let height = 0
        for (let l = 0; l < lineHeights.length; ++l) {
            tops.push(l === 0 ? 0 : height + rowSpacing)
            height = tops[l] + (lineHeights[l] || 0)
        }
        const cellWidth = used > 0 ? Math.max(0, (width - columnSpacing * (used - 1)) / used) : 0
        const cells = slots.map(slot => slot === null ? { "x": 0, "y": 0, "width": 0 }
            : { "x": slot.column * (cellWidth + columnSpacing),
                "y": tops[slot.line],
                "width": cellWidth * slot.span + columnSpacing * (slot.span - 1) })
        return { "cells": cells, "height": height }
    }
}
