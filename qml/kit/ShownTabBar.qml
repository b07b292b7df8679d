import QtQuick
import QtQuick.Controls.Basic

// A tab bar whose current tab is the one its page shows (`shown`), however
// its buttons come: a bar built between frames gets them one by one after
// its index was set, and each button put in before the current one moves
// the bar's own index on, so that it would mark another tab than the one
// shown. A press on a tab the page does not (yet) show is taken back too:
// the page moves `shown` when it shows the tab.
TabBar {
    id: bar

    // The index of the tab the page shows.
    property int shown: 0

    function _follow() {
        if (shown >= 0 && shown < count && currentIndex !== shown)
            setCurrentIndex(shown)
    }

    currentIndex: shown
    onShownChanged: _follow()
    onCountChanged: _follow()
    onCurrentIndexChanged: Qt.callLater(bar._follow)
    Component.onCompleted: _follow()
}
