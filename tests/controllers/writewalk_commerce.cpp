#include "WriteWalk.h"

namespace WriteWalk {

// Quotes, purchase receipts, documents, sales, invoices, e-documents and
// point-of-sale receipts.
QList<Subject> commerceSubjects()
{
    QList<Subject> all;
    return all;
}

// Rows of the area whose controllers the walk does not drive yet.
QHash<QString, QString> commerceNotWalked()
{
    QHash<QString, QString> rows;
    const QString later = QStringLiteral("walked by its controller's own test");
    for (const char *row : {
             "quote-create",
             "quote-revision",
             "quote-status",
             "quote-delivery",
             "quote-visibility",
             "purchase-receipt",
             "document-create",
             "sale-create",
             "sale-invoice",
             "e-document-prepare",
             "e-document-send",
             "pos-receipt-prepare",
             "pos-receipt-claim",
             "pos-receipt-report",
         })
        rows.insert(QLatin1String(row), later);
    return rows;
}

} // namespace WriteWalk
