import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit
import YarnelitTest

// The fit check on small scenes, one fault each: what it names, and what it
// leaves alone (a text that elides by design with the whole text on hover, a
// scrolled list's edge, a clean row of texts).
Rectangle {
    id: root
    width: 400
    height: 300
    color: "#FFFFFF"

    readonly property string longText: "Anadolu Yapı Market Ticaret ve Sanayi Limited Şirketi"

    Component {
        id: elidedText
        Text {
            objectName: "cut"
            x: 10; y: 10; width: 60
            text: root.longText
            elide: Text.ElideRight
        }
    }
    Component {
        id: elidedWithTip
        Text {
            id: tipped
            objectName: "cut"
            x: 10; y: 10; width: 60
            text: root.longText
            elide: Text.ElideRight
            ToolTip.text: root.longText
            ToolTip.visible: false
        }
    }
    Component {
        id: elidedWithPlainTip
        Text {
            objectName: "cut"
            x: 10; y: 10; width: 60
            text: root.longText
            elide: Text.ElideRight
            PlainToolTip { text: parent.text }
        }
    }
    Component {
        id: elidedWithMarkedTip
        Text {
            objectName: "cut"
            x: 10; y: 10; width: 60
            text: "\u200F" + root.longText
            elide: Text.ElideRight
            ToolTip.text: text
            ToolTip.visible: false
        }
    }
    Component {
        id: elidedBackLabel
        Text {
            objectName: "cut"
            x: 10; y: 10; width: 60
            text: "‹ Kasa, banka ve kart hesapları"
            elide: Text.ElideRight
            ToolTip.text: "Önceki ekran: Kasa, banka ve kart hesapları"
            ToolTip.visible: false
        }
    }
    Component {
        id: overflowingText
        Rectangle {
            x: 10; y: 10; width: 60; height: 20
            color: "#FFFFFF"
            Text { objectName: "cut"; width: 60; text: "123456789012,345 MT" }
        }
    }
    Component {
        id: tallText
        Text {
            objectName: "cut"
            x: 10; y: 10; width: 200; height: 14
            text: "Bir\nİki\nÜç"
        }
    }
    Component {
        id: clippedText
        Rectangle {
            objectName: "box"
            x: 10; y: 10; width: 80; height: 30
            clip: true
            Text { objectName: "cut"; y: 20; width: 60; text: "Düzelt" }
        }
    }
    Component {
        id: overlappingTexts
        Item {
            Text { objectName: "balance"; x: 10; y: 10; width: 140; text: "12500,000 KUTU" }
            Text { objectName: "price"; x: 60; y: 12; width: 140; text: "1.250,00 TRY" }
        }
    }
    Component {
        id: outsideText
        Text { objectName: "cut"; x: -40; y: 10; text: "Pencerenin dışında" }
    }
    Component {
        id: faintText
        Rectangle {
            x: 10; y: 10; width: 200; height: 40
            color: "#E5EBF1"
            Text { objectName: "faint"; x: 4; y: 4; text: "Görevi iptal et"; color: "#A0AAB4" }
        }
    }
    Component {
        id: darkTip
        Button {
            objectName: "menuButton"
            x: 10; y: 10
            text: "⋮"
            ToolTip {
                contentItem: Text { text: "Ürün işlemleri"; color: "#13273F" }
                background: Rectangle { color: "#13273F" }
            }
        }
    }
    Component {
        id: scrolledList
        ListView {
            x: 10; y: 10; width: 200; height: 60
            clip: true
            model: 10
            delegate: Text { width: 200; height: 20; text: "Satır " + index }
        }
    }
    Component {
        id: coveredPanel
        Item {
            Text { objectName: "below"; x: 10; y: 10; width: 40; text: "Alttaki panelin uzun başlığı" }
            Rectangle {
                x: 0; y: 0; width: 300; height: 100
                color: "#F2F5F9"
                Text { objectName: "above"; x: 10; y: 10; text: "Fiyat ayrıntıları" }
            }
        }
    }
    Component {
        id: halfCoveredText
        Item {
            Text { objectName: "below"; x: 10; y: 10; text: "12500,000 KUTU" }
            Rectangle { x: 40; y: 0; width: 300; height: 100; color: "#F2F5F9"
                Text { objectName: "above"; x: 10; y: 12; text: "1.250,00 TRY" } }
        }
    }
    Component {
        id: cleanRow
        Row {
            x: 10; y: 10
            spacing: 8
            Text { text: "Stok kodu" }
            Text { text: "Bakiye"; color: "#53667C" }
            Button { text: "Aç" }
        }
    }

    Component {
        id: squeezedList
        Column {
            x: 10; y: 10; width: 200
            Rectangle { width: 200; height: 40; color: "#FFFFFF" }
            ListView {
                objectName: "rows"
                width: 200; height: 20
                clip: true
                model: 10
                delegate: Rectangle { width: 200; height: 58; color: "#FFFFFF" }
            }
        }
    }
    Component {
        id: listInAShortView
        Flickable {
            x: 10; y: 10; width: 220; height: 30
            clip: true
            contentHeight: 300
            ListView {
                objectName: "rows"
                width: 200; height: 300
                clip: true
                model: 10
                delegate: Rectangle { width: 200; height: 58; color: "#FFFFFF" }
            }
        }
    }
    Component {
        id: roomyList
        ListView {
            objectName: "rows"
            x: 10; y: 10; width: 200; height: 130
            clip: true
            model: 10
            delegate: Rectangle { width: 200; height: 58; color: "#FFFFFF" }
        }
    }
    Component {
        id: threeRowsInView
        ListView {
            objectName: "rows"
            x: 10; y: 10; width: 200; height: 180
            clip: true
            model: 10
            delegate: Rectangle { width: 200; height: 58; color: "#FFFFFF" }
        }
    }
    Component {
        id: twoRecordsInView
        ListView {
            objectName: "rows"
            x: 10; y: 10; width: 200; height: 120
            clip: true
            model: 2
            delegate: Rectangle { width: 200; height: 58; color: "#FFFFFF" }
        }
    }
    Component {
        id: twoRowsInALowView
        Flickable {
            x: 10; y: 10; width: 220; height: 130
            clip: true
            contentHeight: 130
            ListView {
                objectName: "rows"
                width: 200; height: 130
                clip: true
                model: 10
                delegate: Rectangle { width: 200; height: 58; color: "#FFFFFF" }
            }
        }
    }

    // Wrapped cells, each as wide as the text given to `fits` (or 60 px).
    Component {
        id: wrappedCell
        Text {
            id: cellText
            objectName: "cell"
            property string fits: ""
            x: 10; y: 10
            width: fits === "" ? 60 : Math.ceil(fitsMetrics.advanceWidth) + 2
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: 12
            TextMetrics { id: fitsMetrics; font.pixelSize: 12; text: cellText.fits }
        }
    }
    Component {
        id: buttonCutByItsView
        Flickable {
            objectName: "view"
            x: 10; y: 10; width: 150; height: 100
            clip: true
            contentWidth: width
            contentHeight: 400
            Button { objectName: "refresh"; x: 100; width: 90; text: "Yenile" }
        }
    }
    Component {
        id: buttonUnderScrollBar
        Flickable {
            id: view
            x: 10; y: 10; width: 200; height: 100
            clip: true
            contentWidth: width
            contentHeight: 400
            ScrollBar.vertical: ScrollBar { objectName: "bar"; policy: ScrollBar.AlwaysOn }
            Button { objectName: "refresh"; x: 100; width: 100; text: "Yenile" }
        }
    }
    Component {
        id: buttonBesideScrollBar
        Flickable {
            id: view
            x: 10; y: 10; width: 200; height: 100
            clip: true
            contentWidth: width
            contentHeight: 400
            ScrollBar.vertical: ScrollBar { id: bar; policy: ScrollBar.AlwaysOn }
            Button { x: 100; width: 100 - bar.width - 4; text: "Yenile" }
        }
    }
    Component {
        id: figureWithTip
        Text {
            objectName: "figure"
            x: 10; y: 10; width: 60
            text: "123456789012345.67"
            elide: Text.ElideRight
            ToolTip.text: text
            ToolTip.visible: false
        }
    }
    Component {
        id: figureMadeSmaller
        Text {
            objectName: "figure"
            x: 10; y: 10; width: 90; height: 20
            text: "123456789012345.67"
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            font.pixelSize: 16
        }
    }
    // Columns side by side in a view that scrolls sideways.
    Component {
        id: sidewaysColumns
        Flickable {
            objectName: "sheet"
            property real column: 120
            x: 10; y: 10; width: 200; height: 40
            clip: true
            contentWidth: 3 * column
            contentHeight: height
            Row {
                Text { objectName: "price"; width: parent.parent.parent.column; text: "1.250,00 TL" }
                Text { objectName: "card"; width: parent.parent.parent.column; text: "1.475,00 TL" }
                Text { objectName: "cash"; width: parent.parent.parent.column; text: "1.400,00 TL" }
            }
        }
    }
    Component {
        id: buttonBeyondTheContent
        Flickable {
            objectName: "view"
            x: 10; y: 10; width: 200; height: 60
            clip: true
            contentWidth: 250
            contentHeight: height
            // Scrolled to its end: the button goes on beyond it.
            contentX: 50
            Button { objectName: "open"; x: 200; width: 90; text: "Aç" }
        }
    }
    Component {
        id: fieldScrolledToItsEnd
        TextField {
            objectName: "name"
            x: 10; y: 10; width: 120
            text: root.longText
            Component.onCompleted: cursorPosition = length
        }
    }
    Component {
        id: movable
        Column {
            property bool banner: false
            x: 10; y: 10
            Rectangle { width: 100; height: parent.banner ? 30 : 0; color: "#FFFFFF" }
            Text { objectName: "title"; text: "Başlangıç" }
            Button { objectName: "open"; text: "Aç" }
        }
    }

    TestCase {
        name: "FitCheck"
        when: windowShown

        function test_findings_data() {
            return [
                { tag: "elided", scene: elidedText, finds: ["elided: cut «" + root.longText + "»"] },
                { tag: "elided with the whole text on hover", scene: elidedWithTip, finds: [] },
                { tag: "elided, the whole text in a plain tip made on hover", scene: elidedWithPlainTip,
                  finds: [] },
                { tag: "elided, the tip with a direction mark", scene: elidedWithMarkedTip, finds: [] },
                { tag: "elided back label, the tip naming its words", scene: elidedBackLabel, finds: [] },
                { tag: "wider than its box", scene: overflowingText,
                  finds: ["wider than its box: cut «123456789012,345 MT»"] },
                { tag: "taller than its box", scene: tallText, finds: ["taller than its box: cut «Bir İki Üç»"] },
                { tag: "cut by a clipping parent", scene: clippedText, finds: ["cut off: cut «Düzelt» (by box)"] },
                { tag: "overlapping texts", scene: overlappingTexts,
                  finds: ["overlaps: balance «12500,000 KUTU» (with price «1.250,00 TRY»"] },
                { tag: "outside the window", scene: outsideText,
                  finds: ["outside the window: cut «Pencerenin dışında»"] },
                { tag: "faint text", scene: faintText, finds: ["low contrast: faint «Görevi iptal et»"] },
                { tag: "tool tip in its own background colour", scene: darkTip,
                  finds: ["low contrast in the tool tip of menuButton"] },
                { tag: "a scrolled list's edge", scene: scrolledList, finds: [] },
                { tag: "texts hidden whole under an opaque panel above them", scene: coveredPanel, finds: [] },
                { tag: "a text partly under a panel", scene: halfCoveredText,
                  finds: ["overlaps: below «12500,000 KUTU» (with above «1.250,00 TRY»"] },
                { tag: "a clean row", scene: cleanRow, finds: [] },
                { tag: "a list squeezed below one row", scene: squeezedList,
                  finds: ["shorter than one row: rows «» (20 px shown of a 58 px row)"] },
                { tag: "a list in a view shorter than one row", scene: listInAShortView,
                  finds: ["shorter than one row: rows «» (30 px shown of a 58 px row)"] },
                { tag: "a list with two rows in view where three fit", scene: roomyList,
                  finds: ["fewer rows than it has room for: rows «» (130 px shown of 3 rows of 58 px)"] },
                { tag: "a list with three rows in view", scene: threeRowsInView, finds: [] },
                { tag: "a list of two records, both in view", scene: twoRecordsInView, finds: [] },
                { tag: "a list with two rows in a view that holds two", scene: twoRowsInALowView, finds: [] },
                { tag: "a button cut by its scroll view's edge", scene: buttonCutByItsView,
                  finds: ["control cut off: refresh «Yenile» (50×40 of 90×40 px shown, by view)",
                          "cut off: label «Yenile» (by view)"] },
                { tag: "a button under a scroll bar that stays", scene: buttonUnderScrollBar,
                  finds: ["under the scroll bar: refresh «Yenile»"] },
                { tag: "a button clear of the scroll bar", scene: buttonBesideScrollBar, finds: [] },
                { tag: "a figure elided, although whole on hover", scene: figureWithTip,
                  finds: ["figure cut: figure «123456789012345.67»"] },
                { tag: "a figure made smaller to fit", scene: figureMadeSmaller, finds: [] },
                { tag: "a control beyond the end of what its view scrolls over", scene: buttonBeyondTheContent,
                  finds: ["control cut off: open «Aç» (50×40 of 90×40 px shown, by view)",
                          "cut off: label «Aç» (by view)"] },
                { tag: "a field that shows the end of its text", scene: fieldScrolledToItsEnd,
                  finds: ["shows its text from within, not from its start: name «" + root.longText + "»"] }
            ]
        }

        // A view that scrolls sideways cuts no value at its far edge while
        // it rests at its start: a column there either ends before the
        // edge or begins beyond it. Scrolled, the person chose the cut.
        function test_sidewaysEdge_data() {
            return [
                { tag: "a column cut at the edge", column: 95, contentX: 0,
                  finds: ["cut at the far edge of a view at its start: cash «1.400,00 TL» (10 of "] },
                { tag: "the edge between two columns", column: 100, contentX: 0, finds: [] },
                { tag: "scrolled away from its start", column: 95, contentX: 30, finds: [] },
            ]
        }
        function test_sidewaysEdge(data) {
            const scene = createTemporaryObject(sidewaysColumns, root, { column: data.column })
            verify(scene !== null)
            scene.contentX = data.contentX
            Frames.next(root)
            const found = FitCheck.check(root, "scene")
            compare(found.length, data.finds.length, found.join("\n"))
            for (let i = 0; i < data.finds.length; ++i)
                verify(found.some(line => line.indexOf(data.finds[i]) >= 0),
                       "expected “" + data.finds[i] + "” in:\n" + found.join("\n"))
        }
        // A value without spaces shown on two lines, or a line broken
        // inside a run of digits, is named; a text that wraps at its spaces,
        // or moves a value whole to the next line, is not.
        function test_brokenValues_data() {
            return [
                { tag: "a document number", text: "EGE2026000871",
                  finds: "cell «EGE2026000871» (a value without spaces on 2 lines: «" },
                { tag: "a date", text: "08.12.2026", fits: "08.12.202",
                  finds: "cell «08.12.2026» (a value without spaces on 2 lines: «" },
                { tag: "a code broken after a hyphen", text: "TKL-2025-0043", fits: "TKL-2025-",
                  finds: "cell «TKL-2025-0043» (a value without spaces on 2 lines: «TKL-2025-» / «0043»)" },
                { tag: "a phone number broken between its groups", text: "0216 555 01 02", fits: "0216 555 01",
                  finds: "cell «0216 555 01 02» (a line break inside a run of digits: «0216 555 01» / «02»)" },
                { tag: "a figure in a sentence", text: "Bakiye 123456789012345.5000 TL", fits: "Bakiye 1234",
                  finds: "(a line break inside a run of digits: «" },
                { tag: "a figure moved whole to the next line", text: "Toplam 1.250,00 TL", fits: "1.250,00 TL",
                  finds: "" },
                { tag: "words wrapped at their spaces", text: "Anadolu Yapı Market Ticaret", fits: "Anadolu Yapı",
                  finds: "" },
                { tag: "a number over its amount on a line of its own", text: "EGE2026000871\n1.250,00 TRY",
                  fits: "EGE2026000871", finds: "" },
                { tag: "a fingerprint, longer than a line holds",
                  text: "56:4D:58:28:11:0C:D5:50:2C:F9:9E:26:4C:67:04:24:5D:98:98:B9:C9:34:2C:F2:A6:C2:20:B5:68:C3:85:DE",
                  finds: "" },
                { tag: "an amount marked left to right", text: "\u2066123456789012345.5000\u2069",
                  finds: "a value without spaces on " }
            ]
        }
        function test_brokenValues(data) {
            const scene = createTemporaryObject(wrappedCell, root, { text: data.text, fits: data.fits || "" })
            verify(scene !== null)
            Frames.next(root)
            const found = FitCheck.check(root, "scene").filter(line => line.indexOf("broken inside a value") >= 0)
            if (data.finds === "") {
                compare(found.length, 0, found.join("\n"))
                return
            }
            compare(found.length, 1, found.join("\n"))
            verify(found[0].indexOf(data.finds) >= 0, "expected “" + data.finds + "” in:\n" + found[0])
        }

        function test_findings(data) {
            const scene = createTemporaryObject(data.scene, root)
            verify(scene !== null)
            Frames.next(root)
            const found = FitCheck.check(root, "scene")
            for (const line of found)
                verify(line.startsWith("scene: "), line)
            compare(found.length, data.finds.length, found.join("\n"))
            for (let i = 0; i < data.finds.length; ++i)
                verify(found.some(line => line.indexOf(data.finds[i]) >= 0),
                       "expected “" + data.finds[i] + "” in:\n" + found.join("\n"))
        }

        // An item drawn at another place on the second show of a screen is
        // named; the same screen drawn again the same way is not.
        function test_moved() {
            const scene = createTemporaryObject(movable, root)
            Frames.next(root)
            const first = FitCheck.placements(scene)
            compare(FitCheck.moved(first, FitCheck.placements(scene), "scene").length, 0)
            scene.banner = true
            Frames.next(root)
            const found = FitCheck.moved(first, FitCheck.placements(scene), "scene")
            compare(found.length, 2, found.join("\n"))
            verify(found[0].startsWith("scene: drawn at another place: "), found[0])
            verify(found.some(line => line.indexOf("/title «Başlangıç» (first at 10,") >= 0), found.join("\n"))
            verify(found.some(line => line.indexOf("/open «Aç»") >= 0), found.join("\n"))
        }

        function test_contrast_data() {
            return [
                { tag: "black on white", a: "#000000", b: "#FFFFFF", ratio: 21 },
                { tag: "same colour", a: "#13273F", b: "#13273F", ratio: 1 },
                { tag: "order does not matter", a: "#FFFFFF", b: "#777777", ratio: 4.48 }
            ]
        }
        function test_contrast(data) {
            fuzzyCompare(FitCheck.contrast(data.a, data.b), data.ratio, 0.01)
        }
    }
}
