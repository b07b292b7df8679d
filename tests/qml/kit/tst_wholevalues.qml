import QtQuick
import QtTest
import "../../../qml/kit/WholeValues.js" as WholeValues

// Items side by side in a view that scrolls sideways: which fit whole, how
// they share the view's width so that its edge falls between two of them,
// and where the view moves, by whole items, to show one.
TestCase {
    name: "WholeValues"

    function test_fitting_data() {
        return [
            { tag: "all fit", widths: [100, 100], spacing: 6, room: 300, count: 2 },
            { tag: "exactly", widths: [100, 100], spacing: 6, room: 206, count: 2 },
            { tag: "half a pixel short still fits", widths: [100, 100], spacing: 6, room: 205.6, count: 2 },
            { tag: "the spacing makes the second too wide", widths: [100, 100], spacing: 6, room: 203, count: 1 },
            { tag: "not even the first", widths: [400, 10], spacing: 6, room: 300, count: 0 },
            { tag: "a later narrow item does not jump the queue", widths: [100, 250, 10], spacing: 0, room: 200,
              count: 1 },
            { tag: "none", widths: [], spacing: 6, room: 300, count: 0 },
        ]
    }
    function test_fitting(data) {
        compare(WholeValues.fitting(data.widths, data.spacing, data.room), data.count)
    }

    function test_toEdge_data() {
        return [
            { tag: "all fit keep their widths", widths: [100, 120], room: 400, result: [100, 120] },
            { tag: "the two that fit share the rest", widths: [100, 120, 90], room: 300, result: [137, 157, 90] },
            { tag: "none fits: all keep their widths", widths: [250, 150], room: 232, result: [250, 150] },
            { tag: "one fits, one beyond", widths: [200, 150], room: 232, result: [232, 150] },
        ]
    }
    function test_toEdge(data) {
        const widths = WholeValues.toEdge(data.widths, 6, data.room)
        compare(JSON.stringify(widths.map(width => Math.round(width))), JSON.stringify(data.result))
        const count = WholeValues.fitting(data.widths, 6, data.room)
        if (count < data.widths.length && count > 0) {
            let end = -6
            for (let i = 0; i < count; ++i)
                end += widths[i] + 6
            compare(Math.round(end), data.room, "the last whole item ends at the edge")
        }
    }

    // Items 100 wide, 10 apart: starts 0, 110, 220, 330, 440; content 540.
    function test_revealWhole_data() {
        return [
            { tag: "shown whole: stays", item: 1, current: 0, view: 250, result: 0 },
            { tag: "beyond the edge: moves by whole items", item: 2, current: 0, view: 250, result: 110 },
            { tag: "the last: to the end", item: 4, current: 0, view: 250, result: 290 },
            { tag: "before the start: to its start", item: 1, current: 220, view: 250, result: 110 },
            { tag: "wider than the view: to its start", item: 3, current: 0, view: 80, result: 330 },
        ]
    }
    function test_revealWhole(data) {
        const starts = [0, 110, 220, 330, 440]
        const start = starts[data.item]
        compare(WholeValues.revealWhole(starts, start, start + 100, data.current, data.view, 540), data.result)
    }
}
