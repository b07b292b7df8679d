import QtQml
import "Lists.js" as Lists

// The way back through the workspace: the routes the window left, oldest
// first, at most 32. A route is a plain map {page, title, context}; each one
// is kept as a deep copy (through JSON), so later changes of a page never
// reach a recorded route. A route equal to the newest one is not recorded
// twice in a row.
//
// Also here: the list of recently shown destinations (newest first, each key
// once, at most six) that the screen search offers.
QtObject {
    id: history

    readonly property int limit: 32
    readonly property int recentLimit: 6

    property var _entries: []
    readonly property var entries: _entries
    readonly property bool canGoBack: _entries.length > 0
    readonly property string previousTitle: {
        if (_entries.length === 0)
            return ""
        const title = _entries[_entries.length - 1].title
        return title === undefined || title === null ? "" : String(title)
    }

    // Records a route. A missing route, or one that is not plain data, is
    // not recorded: it could never be restored.
    function push(entry) {
        if (entry === undefined || entry === null || typeof entry !== "object")
            return
        let text
        try {
            text = JSON.stringify(entry)
        } catch (error) {
            return
        }
        if (_entries.length > 0 && JSON.stringify(_entries[_entries.length - 1]) === text)
            return
        const next = _entries.slice()
        next.push(JSON.parse(text))
        _entries = next.length > limit ? next.slice(next.length - limit) : next
    }

    // Removes and returns the newest route; null when there is none.
    function takePrevious() {
        if (_entries.length === 0)
            return null
        const taken = _entries[_entries.length - 1]
        _entries = _entries.slice(0, _entries.length - 1)
        return taken
    }

    // Removes and returns the newest route of page slot `page`, together with
    // every route recorded after it; null (and no change) when there is none.
    function takePage(page) {
        return _takeNewest(function (route) { return route.page === page })
    }

    // The same for the newest product-card route (page 17) of product `id`.
    function takeProduct(id) {
        return _takeNewest(function (route) {
            if (route.page !== 17 || !route.context || !route.context.product)
                return false
            const state = route.context.product.state
            return state !== undefined && state !== null && state.id === id
        })
    }

    function clear() {
        _entries = []
    }

    function _takeNewest(matches) {
        for (let i = _entries.length - 1; i >= 0; --i) {
            if (matches(_entries[i])) {
                const taken = _entries[i]
                _entries = _entries.slice(0, i)
                return taken
            }
        }
        return null
    }

    // The route that opens page slot `page` fresh, with the page's own state
    // left as it is.
    function freshRoute(page) {
        return { page: page, title: "", context: {} }
    }

    // The recent list after showing the destination `key`: that key first,
    // then the earlier keys without it, at most six. An empty key changes
    // nothing.
    function withRecent(keys, key) {
        const earlier = Lists.items(keys)
        if (typeof key !== "string" || key === "")
            return earlier.slice(0, recentLimit)
        const next = [key]
        for (let i = 0; i < earlier.length && next.length < recentLimit; ++i) {
            if (earlier[i] !== key)
                next.push(earlier[i])
        }
        return next
    }
}
