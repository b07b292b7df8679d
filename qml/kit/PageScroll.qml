import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// The scrolled part of a page: a scroll view that scrolls with the wheel,
// its scroll bar and a drag of its content with the mouse, as the pages'
// own scrolled bodies do, and never sideways. The content's width is the
// view's `availableWidth`.
ScrollView {
    id: scroll

    clip: true
    contentWidth: availableWidth
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    Component.onCompleted: ScrollViewMouse.allow(scroll)
}
