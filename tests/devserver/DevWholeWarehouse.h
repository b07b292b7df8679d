#pragma once

#include <QJsonObject>
#include <QString>

// A company's whole warehouse in the development server's fixtures, for the
// tests of stock counts at a company's scale: `products` more products
// ("prd-olc-000001"…, codes "OL-000001"…), each in stock in Merkez, and two
// counts of them: every line counted ("cnt-0091"; one line in `differing`
// one more than the ledger), and none ("cnt-0092"); with `countedCounts`
// above one, as many counts of every line counted ("cnt-0091", then
// "cnt-0093", "cnt-0094", …), each to be applied on its own.
namespace DevWholeWarehouse {

inline const QString Counted = QStringLiteral("cnt-0091");
inline const QString Uncounted = QStringLiteral("cnt-0092");

// Writes the development fixtures with the warehouse into `folder`.
bool write(const QString &folder, int products, int differing, int countedCounts = 1);
// The id of the `n`th count with every line counted, from 0 (Counted).
QString countedCount(int n);
QString productId(int n);
// The line of the `n`th product in the counted count.
QJsonObject countedLine(int n, int differing);

} // namespace DevWholeWarehouse
