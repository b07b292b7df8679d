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
