.pragma library

// What of a text must stay on one line for a person to read it: a figure,
// a date, a code or a document number is never broken inside itself.

// The parts of `text` that must not break: each word, and the groups of one
// number together (a phone number "0216 555 01 02", a date with its time).
// A line break always ends a part.
function parts(text) {
    const found = []
    for (const line of String(text).split("\n")) {
        let run = ""
        for (const word of line.split(/\s+/)) {
            if (word === "")
                continue
            if (/^[-+\u2212(]?\d[\d.,:'\/()-]*$/.test(word)) {
                run = run === "" ? word : run + " " + word
                continue
            }
            if (run !== "")
                found.push(run)
            run = ""
            found.push(word)
        }
        if (run !== "")
            found.push(run)
    }
    return found
}

// The width, in whole pixels, of the widest part of any of `texts` in the
// font of `metrics` (a FontMetrics).
function widest(metrics, texts) {
    let most = 0
    for (const text of texts) {
        for (const part of parts(text))
            most = Math.max(most, Math.ceil(metrics.advanceWidth(part)) + 1)
    }
    return most
}

// How many of the items `widths`, laid side by side `spacing` apart from the
// first, fit whole in `room`.
function fitting(widths, spacing, room) {
    let used = 0
    let count = 0
    for (const width of widths) {
        const next = used + (count > 0 ? spacing : 0) + width
        if (next > room + 0.5)
            break
        used = next
        ++count
    }
    return count
}

// The widths of items laid side by side `spacing` apart in a view `room`
// wide that scrolls sideways when they need more: the items that fit whole
// then share what is left of the room, so that the view's edge falls between
// two items and cuts none of them before the person scrolls. Items that all
// fit keep their widths.
function toEdge(widths, spacing, room) {
    const count = fitting(widths, spacing, room)
    if (count === widths.length || count === 0)
        return widths.slice()
    let used = spacing * (count - 1)
    for (let i = 0; i < count; ++i)
        used += widths[i]
    const extra = (room - used) / count
    return widths.map((width, i) => i < count ? width + extra : width)
}

// Where a view `viewWidth` wide over content `contentWidth`, scrolled
// sideways to `current`, moves to show whole the item from `start` to `end`,
// its items beginning at `starts` (in order): nowhere when it shows whole;
// else by whole items, to the item's own start or to the first start of an
// item that lets it show whole.
function revealWhole(starts, start, end, current, viewWidth, contentWidth) {
    const last = Math.max(0, contentWidth - viewWidth)
    if (start < current)
        return Math.min(start, last)
    if (end <= current + viewWidth + 0.5)
        return current
    let target = start
    for (const at of starts) {
        if (at >= end - viewWidth - 0.5) {
            target = Math.min(target, at)
            break
        }
    }
    return Math.max(0, Math.min(target, last))
}

// `toEdge` for the items a Repeater laid side by side, from their implicit
// widths.
function repeatedToEdge(repeater, spacing, room) {
    const natural = []
    for (let i = 0; i < repeater.count; ++i) {
        const item = repeater.itemAt(i)
        natural.push(item ? item.implicitWidth : 0)
    }
    return toEdge(natural, spacing, room)
}

// `revealWhole` for item `index` of the items a Repeater laid side by side
// in `view`, a Flickable; where the view moves, or its place when there is
// no such item.
function revealRepeated(repeater, index, view) {
    const item = repeater.itemAt(index)
    if (!item)
        return view.contentX
    const starts = []
    for (let i = 0; i < repeater.count; ++i)
        starts.push(repeater.itemAt(i) ? repeater.itemAt(i).x : 0)
    return revealWhole(starts, item.x, item.x + item.width, view.contentX, view.width, view.contentWidth)
}
