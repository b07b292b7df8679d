.pragma library

// What a page says of a button that waits while a write of its controller is
// held (its outcome not known yet): the button, the record the held write is
// about when the controller names it, and the retry that ends the wait.

// The sentence above a list whose row button `button` waits while
// `controller` holds a write, retried by `retry`; "" while none is held.
function rowLock(controller, button, retry) {
    if (!controller || controller.pending !== true)
        return ""
    const record = controller.heldRecord || ({})
    const named = record.name !== undefined && record.name !== null && String(record.name) !== ""
    return "“" + button + "”, " + (named ? String(record.name) + " için bekleyen" : "bekleyen")
           + " işlemin sonucu netleşene kadar kapalı. Önce “" + retry + "” ile sonucunu öğrenin."
}
