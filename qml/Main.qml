import QtQuick
import QtQuick.Controls
import Yarnelit

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1280
    height: 820
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Yarnelit" + (Qt.application.version ? " " + Qt.application.version : "") + " · "
           + (backend.session.authenticated ? "Yarnelit çalışma alanı" : "Güvenli giriş")
           + " | ZUV Software"

    AppController {
        id: backend
        objectName: "appController"
    }

    Binding {
        target: Theme
        property: "inWorkspace"
        value: backend.session.authenticated
    }

    Label {
        anchors.centerIn: parent
        text: "Yarnelit"
    }
}
