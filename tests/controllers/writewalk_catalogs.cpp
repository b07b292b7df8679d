#include "WriteWalk.h"

namespace WriteWalk {

// Catalogs, their links and price rules, exchange rates and the prices
// taken by them, and the rights of accounts.
QList<Subject> catalogSubjects()
{
    QList<Subject> all;
    return all;
}

// Rows of the area whose controllers the walk does not drive yet.
QHash<QString, QString> catalogNotWalked()
{
    QHash<QString, QString> rows;
    const QString later = QStringLiteral("walked by its controller's own test");
    for (const char *row : {
             "catalog-rule",
             "supplier-discount",
             "catalog-link",
             "catalog-apply",
             "fx-refresh",
             "fx-basis",
             "fx-price-apply",
             "account-rights",
             "account-rights-password",
             "account-hr-access",
             "account-password-reset",
             "own-password",
         })
        rows.insert(QLatin1String(row), later);
    return rows;
}

} // namespace WriteWalk
