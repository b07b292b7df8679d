.pragma library
.import YarnelitTest 1.0 as TestSupport

// Settles the window that holds `item` before it is pictured and checked.
// Pages build parts of themselves on first show and lay rows out a frame
// later, and a column may widen to its widest row after that; on a busy
// machine a picture could otherwise catch a row before it has placed its
// parts. Runs what was queued for later, lays the whole window out, then
// draws frames until two in a row show every text, control and row at the
// same place.
function window(testCase, item) {
    let ran = false
    Qt.callLater(() => ran = true)
    testCase.tryVerify(() => ran, 5000, "the work queued for later ran")
    layOut(item)
    TestSupport.FitCheck.settle(item)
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

// Row `index` of the list or grid `view`, once the view has made it: a view
// makes its rows when it next lays itself out, which a busy machine may put
// off by a frame after its count changed.
function row(testCase, view, index) {
    testCase.tryVerify(() => view.itemAtIndex(index) !== null, 5000, "row " + index + " is made")
    return view.itemAtIndex(index)
}

// Waits until the body of `page` is made: the window builds the body of a
// page it shows for the first time over a few frames, and its parts show
// one by one meanwhile.
function pageBuilt(testCase, page) {
    testCase.tryVerify(() => {
        const children = page.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].built === false)
                return false
        }
        return true
    }, 5000, "the page's body is built")
}
