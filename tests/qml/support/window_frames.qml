import QtQuick
import QtTest
import YarnelitTest

// The tests' frame wait in a real window, where frames are swapped on the
// render thread while the test's thread goes on.
Rectangle {
    id: scene
    width: 1200
    height: 800
    color: "white"

    property bool moving: false
    property real angle: 0

    NumberAnimation on angle {
        running: scene.moving
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
    }

    Grid {
        columns: 16
        Repeater {
            model: 192
            Rectangle {
                width: 72
                height: 64
                radius: 8
                rotation: scene.angle + index
                gradient: Gradient {
                    GradientStop { position: 0; color: "#1f5fa8" }
                    GradientStop { position: 1; color: "#e8eef6" }
                }
                Text {
                    anchors.centerIn: parent
                    text: "Satır " + index
                }
            }
        }
    }

    TestCase {
        name: "WindowFrames"
        when: windowShown

        function test_aStillWindowDrawsTheFrameAskedFor() {
            scene.moving = false
            Frames.next(scene)
            verify(Frames.next(scene, 3000), "a frame came")
        }

        function test_waitsWhileFramesComeWithoutPause() {
            scene.moving = true
            let frames = 0
            for (let i = 0; i < 400; ++i) {
                if (Frames.next(scene))
                    ++frames
            }
            scene.moving = false
            compare(frames, 400)
        }

        function test_noWindowNoFrame() {
            verify(!Frames.next(null, 10))
        }
    }
}
