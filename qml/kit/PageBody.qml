import QtQuick
import QtQuick.Controls.Basic

// A page's body: everything the page shows (its header, forms, tables,
// panels and dialogs), built the first time the page is shown and kept from
// then on, so that start-up does not grow with the pages. The page itself
// lives as long as the session: the window drops its workspace, every page
// with it, when the session ends.
//
// The page's root keeps only the page contract: the properties the main
// window sets, the functions and signals the window and its page requests
// use, and the state they need. Handlers of controller signals and entry
// functions work on that state, or build the body first and then act. The
// body lives in a file of its own beside the page, whose root names the page
// in a required property `page`; its components are not even loaded before
// the page is first shown.
//
// FooPage.qml:
//     Item {
//         id: page
//         required property FooController controller   // set by the window
//         property string filterName: ""               // state the window sets
//         readonly property bool canRefresh: true
//         signal recordRequested(var id)
//
//         function refreshPage() { controller.load(filterName) }
//         function beginTask(record) { body.ensure().beginTask(record) }
//         function resetForm() {
//             if (body.built)
//                 body.item.resetForm()
//         }
//
//         PageBody {
//             id: body
//             file: Qt.resolvedUrl("FooPageBody.qml")
//         }
//     }
//
// FooPageBody.qml:
//     ColumnLayout {
//         id: view
//         required property FooPage page
//         function beginTask(record) { … }
//         function resetForm() { … }
//         PageHeader { title: "…" }                 // the window finds it here
//         RecordTable { rows: view.page.controller.rows; … }
//         LazyDialog { id: editor; … }             // built when first opened
//     }
//
// The window looks for the page header while the page is shown, so the
// header belongs in the body. A body that is only a header and a sentence
// may be written in place instead, as the PageBody's one child.
//
// A body that needs more height than a short window leaves, so that its
// tables keep a few rows in view, says so in a property `minimumHeight`
// (often `implicitHeight`): the page then scrolls as a whole to give it that
// room. Other bodies fill the page exactly.
Flickable {
    id: body

    // The body's file, resolved where the page names it (Qt.resolvedUrl).
    property url file
    // A body written in place: the PageBody's one child, made into a component.
    default property Component content
    // The body exists; once built it stays.
    readonly property bool built: loader.status === Loader.Ready
    readonly property alias item: loader.item
    // The least height the body asks for; 0 when it fills any height.
    readonly property real bodyMinimum: {
        const wanted = loader.item ? Number(loader.item.minimumHeight) : 0
        return isFinite(wanted) && wanted > 0 ? Math.ceil(wanted) : 0
    }

    anchors.fill: parent
    clip: contentHeight > height
    contentWidth: width
    contentHeight: Math.max(height, bodyMinimum)
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height
    ScrollBar.vertical: ScrollBar {
        policy: body.contentHeight > body.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }

    // Builds the body now if it is not built yet; returns its root item.
    function ensure() {
        if (!built) {
            if (file.toString() !== "")
                loader.setSource(file, { "page": body.parent })
            else
                loader.sourceComponent = content
        }
        return loader.item
    }

    Loader {
        id: loader
        width: body.width
        height: body.contentHeight
    }

    // Shown means visible on screen: the page is the window's current page
    // and the window shows the workspace.
    onVisibleChanged: {
        if (visible)
            ensure()
    }
    Component.onCompleted: {
        if (visible)
            ensure()
    }
}
