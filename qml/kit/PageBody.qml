import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Yarnelit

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

    // Builds the body now if it is not built yet, or finishes the build under
    // way; returns its root item.
    function ensure() {
        if (!built) {
            if (loader.status === Loader.Loading)
                loader.asynchronous = false
            if (!built)
                build(false)
        }
        return loader.item
    }

    // Starts building the body: at once, or a little in each frame, so that
    // the window keeps answering while a large page is made. The file itself
    // is read at once either way: then only the making of its items is left
    // for later, which `ensure()` can always finish.
    function build(inFrames) {
        _madeInFrames = inFrames
        if (file.toString() !== "") {
            if (inFrames && !_component)
                _component = Qt.createComponent(file)
            loader.asynchronous = inFrames
            loader.setSource(file, { "page": body.parent })
        } else {
            loader.asynchronous = inFrames
            loader.sourceComponent = content
        }
    }
    property Component _component: null
    // The build under way began in frames, even if `ensure()` finished it.
    property bool _madeInFrames: false

    Loader {
        id: loader
        width: body.width
        height: body.contentHeight
        onLoaded: {
            if (asynchronous)
                body._sweepAfterFrame = true
            // The window ran between the items' completions: a layout
            // inside another may have been left waiting to be arranged.
            if (body._madeInFrames)
                NestedLayouts.settle(item)
        }
    }

    // Building a page in frames leaves garbage (bindings, delegates, texts)
    // that the engine would sweep in one pass at a later allocation, maybe
    // in the middle of the page's first answer. It is swept right after the
    // frame that first shows the body instead.
    property bool _sweepAfterFrame: false
    Connections {
        target: body.Window.window
        enabled: body._sweepAfterFrame
        function onFrameSwapped() {
            body._sweepAfterFrame = false
            Qt.callLater(body._sweep)
        }
    }
    function _sweep() { gc() }

    // Shown means visible on screen: the page is the window's current page
    // and the window shows the workspace.
    //
    // The window's workspace builds the body of a page it shows a little in
    // each frame (its page area says so in `buildsPagesInFrames`); a page
    // shown anywhere else builds it at once. Whatever needs the body before
    // it is whole calls `ensure()`, which finishes it there and then.
    readonly property bool inFrames: !!parent && !!parent.parent
                                     && parent.parent.buildsPagesInFrames === true
    onVisibleChanged: {
        if (visible && !built && loader.status !== Loader.Loading)
            build(inFrames)
    }

    // A body still being made in frames when the session ends is left
    // unmade: the window drops the ended session's workspace, every page
    // with it, and a body finished after that would find its page already
    // gone (its handlers of the page's signals connect to nothing).
    Connections {
        target: Theme
        function onInWorkspaceChanged() {
            if (Theme.inWorkspace || loader.status !== Loader.Loading)
                return
            loader.source = ""
            loader.sourceComponent = null
        }
    }
    Component.onCompleted: {
        if (visible)
            ensure()
    }
}
