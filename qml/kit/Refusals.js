.pragma library
.import "Lists.js" as Lists

// What the server's refusal of a request (HTTP 422) says of one field. It
// names the fields it refused by key, or by a dotted path whose last part is
// the key; a path through "lines" names a field of a line, not of the form.

// The sentence told under a refused field.
var text = "Sunucu bu değeri kabul etmedi."

// Whether the refused `paths` (a list of either kind) name the field `key`.
function names(paths, key) {
    return Lists.items(paths).some(path => {
        const parts = String(path).split(".")
        return String(path) === key || (parts[parts.length - 1] === key && parts.indexOf("lines") < 0)
    })
}
