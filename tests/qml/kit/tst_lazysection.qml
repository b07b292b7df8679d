import QtQuick
import QtQuick.Layouts
import QtTest
import Yarnelit

// A hidden part of a page: built the first time it shows, kept from then on
// with what was typed in it, and taking no room in a layout while hidden.
Item {
    id: scene
    width: 600
    height: 400

    Component {
        id: columnComponent
        ColumnLayout {
            property bool open: false
            width: 400
            spacing: 10

            Rectangle {
                objectName: "above"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
            }
            LazySection {
                objectName: "section"
                Layout.fillWidth: true
                shown: parent.open
                sourceComponent: FormField {
                    objectName: "sectionField"
                    placeholderText: "Not"
                }
            }
            Rectangle {
                objectName: "below"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
            }
        }
    }

    TestCase {
        name: "LazySection"
        when: windowShown

        function make(properties) {
            const made = createTemporaryObject(columnComponent, scene, properties || {})
            verify(made !== null)
            return made
        }

        function test_builtWhenFirstShownAndKept() {
            const column = make()
            const section = findChild(column, "section")
            compare(findChild(column, "sectionField"), null, "nothing is built while hidden")
            waitForItemPolished(column)
            compare(findChild(column, "below").y, 30 + 10, "a hidden section takes no room")

            column.open = true
            const field = findChild(column, "sectionField")
            verify(field !== null)
            verify(field.visible)
            waitForItemPolished(column)
            compare(field.width, 400, "the section's width reaches what it holds")
            compare(findChild(column, "below").y, 30 + 10 + section.height + 10)
            verify(section.height > 0)

            field.text = "raf 3"
            column.open = false
            compare(field.visible, false)
            waitForItemPolished(column)
            compare(findChild(column, "below").y, 30 + 10)
            column.open = true
            compare(findChild(column, "sectionField"), field, "the same part shows again")
            compare(field.text, "raf 3", "with what was typed in it")
        }

        function test_shownFromTheStart() {
            const column = make({ open: true })
            const field = findChild(column, "sectionField")
            verify(field !== null)
            verify(field.visible)
        }
    }
}
