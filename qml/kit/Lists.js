.pragma library

// Lists as QML code receives them. A list made in JavaScript is an Array; a
// list that a controller hands over (a C++ property, or a list inside a
// record read from one) is a sequence: `length` and indexing work, but
// `Array.isArray` says false and it lacks some of the Array functions. Every
// list that can come from C++ is read through these two functions.

// Whether `value` is a list of either kind.
function isList(value) {
    return Array.isArray(value) || (value !== null && typeof value === "object" && value instanceof Array)
}

// `value` as an Array: the same Array when it is one, a copy of a sequence,
// and an empty Array for anything that is no list.
function items(value) {
    if (Array.isArray(value))
        return value
    return isList(value) ? Array.prototype.slice.call(value) : []
}
