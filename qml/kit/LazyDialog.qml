import QtQuick

// A dialog that is built the first time it is opened (or asked for) and kept
// from then on. Declare the dialog as the LazyDialog's one child and open and
// close it through the LazyDialog:
//
//     LazyDialog {
//         id: review
//         ReviewDialog { title: "…"; onAccepted: page.save() }
//     }
//
//     onClicked: review.open()
//     …
//     review.close()               // nothing to do while it was never built
//     review.ensure().facts = […]  // builds it first
//
// It fills its parent, so that a dialog centred on its parent item sits
// where it would sit without it; place it beside a layout, not inside one.
Loader {
    id: lazy

    // The dialog: the LazyDialog's one child, made into a component.
    default property Component dialog
    // The dialog exists; once built it stays.
    readonly property bool built: status === Loader.Ready
    readonly property bool opened: item !== null && item.opened === true

    anchors.fill: parent
    active: false
    sourceComponent: dialog

    // Builds the dialog now if it is not built yet; returns it.
    function ensure() {
        active = true
        return item
    }

    function open() {
        ensure().open()
    }

    function close() {
        if (item)
            item.close()
    }
}
