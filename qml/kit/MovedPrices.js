.pragma library
.import "Lists.js" as Lists

// What a document's lines say of a card or cash price that moved between the
// line and the server's calculation (a controller's `movedPrices`): the
// line showed one price, the server priced it at another. The line tells
// both and offers to take the new one; the document is saved only once every
// such line was confirmed. `price` names the price the line went at ("Kart",
// "Peşin", "Kart alış") and `document` the document that is saved at it
// ("Satış", "Belge", "Teklif", "Alış").

// The record of `movedPrices` for each of `count` lines, by index: null for
// a line whose price did not move.
function byLine(movedPrices, count) {
    const moved = Lists.items(movedPrices)
    const rows = []
    for (let index = 0; index < count; ++index)
        rows.push(moved.find(entry => entry.index === index) || null)
    return rows
}

// The note under line `index` (DocumentLines' `notes`): both prices and,
// until it is confirmed, the button that takes the new one, named `name`
// followed by the index; null when the line's price did not move. While the
// product's prices are read for the confirmation the button waits; a card
// that stands at yet another price by then, or a save refused after the
// confirmation, is said with what to do.
function note(moved, index, price, document, name) {
    if (!moved)
        return null
    const lower = price.toLowerCase()
    if (moved.withdrawn === true)
        return { "text": "Yeni " + lower + " fiyatı " + moved.priced + " TRY onaylanmıştı, ama "
                         + document.toLowerCase() + " kaydedilmedi: belge hesaplandıktan sonra değişti. "
                         + "Toplamı yeniden hesaplayın; fiyat yine değiştiyse burada yeniden onaylarsınız.",
                 "severity": "warning" }
    if (moved.now !== undefined && moved.now !== null)
        return { "text": price + " fiyatı yeniden değişti: hesaplamada " + moved.priced
                         + " TRY idi, ürün kartında şimdi " + moved.now + " TRY. " + document
                         + " bu hesaplamayla kaydedilmez; toplamı yeniden hesaplayın.",
                 "severity": "warning" }
    if (moved.confirmed)
        return { "text": "Yeni " + lower + " fiyatı onaylandı: " + moved.priced
                         + " TRY (satırda " + moved.shown + " TRY idi). " + document
                         + " bu fiyatla kaydedilir.",
                 "severity": "" }
    const told = price + " fiyatı değişti: satırda " + moved.shown + " TRY, sunucu " + moved.priced
                 + " TRY ile hesapladı. " + document + " yeni fiyatla kaydedilir; kaydetmeden önce "
                 + "yeni fiyatı onaylayın."
    if (moved.checking === true)
        return { "text": told + " Ürünün güncel fiyatı okunuyor…", "severity": "warning" }
    const unread = moved.unread ? " " + moved.unread : ""
    return { "text": told + unread, "severity": "warning", "action": "Yeni fiyatı onayla",
             "actionName": name + index }
}

// The sentence beside a save that waits for `count` moved prices to be
// taken; "" when none waits.
function hint(count) {
    if (!(count > 0))
        return ""
    return (count === 1 ? "Bir satırın fiyatı değişti. " : count + " satırın fiyatı değişti. ")
           + "Kaydetmeden önce satırdaki “Yeni fiyatı onayla” ile yeni fiyatı onaylayın."
}
