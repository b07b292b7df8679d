.pragma library

// Clicks a button once it can take the click: shown and enabled, and where
// the window's layouts place it now rather than where they placed it before
// the last change (a click sent before the next frame would miss it).
function press(testCase, button) {
    testCase.tryVerify(() => button !== null && button.visible && button.enabled, 15000,
                       (button ? button.objectName : "a button") + " never took the click")
    layOut(button)
    testCase.mouseClick(button)
}

// Lays out the window that holds `item` now, as its next frame would: a
// layout's size follows the items inside it, so polish from the leaves up,
// a few times over.
function layOut(item) {
    let root = item
    while (root.parent)
        root = root.parent
    for (let pass = 0; pass < 3; ++pass)
        polish(root)
}

function polish(item) {
    const children = item.children
    for (let i = 0; i < children.length; ++i)
        polish(children[i])
    item.ensurePolished()
}
