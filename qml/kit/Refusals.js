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

// The note under line `index` of a document whose price the server refused
// ("lines.<index>.unit_price_net" among the refused `paths`), with the
// server's `message`: a line at the product's card price whose card has no
// price to give. Null when the refusal names no such line, or the line
// carries a price of its own now (`ownPrice`). The line's price cell then
// says the line waits for its price.
function priceNote(paths, message, index, ownPrice) {
    if (ownPrice || String(message) === "")
        return null
    const path = "lines." + index + ".unit_price_net"
    return Lists.items(paths).some(refused => String(refused) === path)
           ? { "text": String(message), "severity": "error", "pricePending": true } : null
}
