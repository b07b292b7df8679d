.pragma library
.import "Settle.js" as Settle

// Clicks a button once it can take the click: shown and enabled, and where
// the window's layouts place it now rather than where they placed it before
// the last change (a click sent before the next frame would miss it).
function press(testCase, button) {
    testCase.tryVerify(() => button !== null && button.visible && button.enabled, 15000,
                       (button ? button.objectName : "a button") + " never took the click")
    Settle.layOut(button)
    testCase.mouseClick(button)
}


// Clicks an item where the window's layouts place it now. Unlike `press` it
// does not wait for the item to take the click, so a test can also show that
// a disabled or hidden control ignores it.
function at(testCase, item) {
    if (item)
        Settle.layOut(item)
    testCase.mouseClick(item)
}
