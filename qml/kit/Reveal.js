.pragma library

// Scrolling a control into view.

// Whether `item` is a view that a person scrolls: a Flickable (a list or a
// scroll view's content included) that takes the mouse and the wheel.
function scrolled(item) {
    return item.contentItem !== undefined && item.contentY !== undefined && item.originY !== undefined
        && item.flickableDirection !== undefined && item.interactive === true
}

// The start of a view along one axis that shows `near` … `near + size`
// whole with `margin` around it, the view being `length` long and starting
// at `start`; kept between `least` and `most`. Moves as little as it can.
function within(start, length, near, size, margin, least, most) {
    let wanted = start
    if (near + size + margin > wanted + length)
        wanted = near + size + margin - length
    if (near - margin < wanted)
        wanted = near - margin
    return Math.max(least, Math.min(most, wanted))
}

// Scrolls every view around `item` just enough to show it whole, the
// nearest view first. A view that someone else moves (one that takes no
// input, such as a table's header that follows its rows) is left alone.
function show(item, margin) {
    if (!item || !item.visible)
        return
    const room = margin === undefined ? 8 : margin
    for (let view = item.parent; view; view = view.parent) {
        if (!scrolled(view))
            continue
        const box = item.mapToItem(view.contentItem, 0, 0, item.width, item.height)
        if (view.contentHeight > view.height + 0.5)
            view.contentY = within(view.contentY, view.height, box.y, box.height, room, view.originY,
                                   view.originY + view.contentHeight - view.height)
        if (view.contentWidth > view.width + 0.5)
            view.contentX = within(view.contentX, view.width, box.x, box.width, room, view.originX,
                                   view.originX + view.contentWidth - view.width)
    }
}
