import QtQuick
import QtMultimedia

// The camera's picture in the code reader. A file of its own, loaded when a
// camera is first started: Qt Multimedia stays out of the client until then.
VideoOutput {
    objectName: "cameraPicture"
    fillMode: VideoOutput.PreserveAspectFit
}
