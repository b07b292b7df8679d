#pragma once

#include <QJsonObject>
#include <QString>

// The price each line of a document goes with. A line is sent with the
// price it shows: in a currency other than TRY, and on a labour line, that
// is its own net price, which the person typed or the document was opened
// with. Only a product line in TRY may leave its price to the product's
// card or cash price. A line that must carry its price and has none that
// reads is never sent for the server to fill in.
namespace LinePrices {

// The index in "lines" of the first line of `body` (a document as it is
// sent, its currency in "fx") that lacks the price it must carry; -1 when
// every line has it.
int firstUnpriced(const QJsonObject &body);

// What a draft whose line `index` lacks its price is told.
QString refusal(int index);

} // namespace LinePrices
