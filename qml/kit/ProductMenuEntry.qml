import QtQuick
import QtQuick.Controls.Basic
import Yarnelit

// One command of the product menu: 44 px high, the light variant of its icon
// in the icon's own colours and the text as it is.
MenuItem {
    id: entry

    property string iconName: ""

    height: 44
    icon.source: "qrc:/visual/icons/light/" + iconName + ".svg"
    icon.color: "transparent"
    icon.width: 18
    icon.height: 18
}
