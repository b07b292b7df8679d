import QtQuick

// A part of a page that is hidden at first (a later step, a section behind a
// switch, an outcome): built the first time it shows and kept from then on,
// so what was typed in it stays while it is hidden again. Hidden, it takes no
// room in a layout.
//
//     LazySection {
//         Layout.fillWidth: true
//         shown: page.moreSettings
//         sourceComponent: ColumnLayout { … }
//     }
Loader {
    id: section

    // Whether the section shows now.
    property bool shown: false

    visible: shown
    active: false

    onShownChanged: {
        if (shown)
            active = true
    }
    Component.onCompleted: {
        if (shown)
            active = true
    }
}
