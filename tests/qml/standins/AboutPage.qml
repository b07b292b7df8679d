import QtQuick

// Test stand-in for the about page, used only while the module has none.
Item {
    objectName: "aboutPage"
    implicitWidth: 400
    implicitHeight: 300
    Text { text: "Yarnelit hakkında" }
}
