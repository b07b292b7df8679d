#include "WriteWalk.h"

namespace WriteWalk {

// Field cards, work orders and their entries, the vehicle ledger, finance
// operations and HR records.
QList<Subject> operationsSubjects()
{
    QList<Subject> all;
    return all;
}

// Rows of the area whose controllers the walk does not drive yet.
QHash<QString, QString> operationsNotWalked()
{
    QHash<QString, QString> rows;
    const QString later = QStringLiteral("walked by its controller's own test");
    for (const char *row : {
             "field-card-create",
             "field-card-update",
             "field-membership",
             "work-order-create",
             "dispatch-status",
             "work-order-status",
             "vehicle-warehouse",
             "dispatch-create",
             "work-entry",
             "vehicle-entry",
             "finance-operation",
             "hr-card-create",
             "hr-card-update",
             "hr-rate",
             "hr-assignment",
             "hr-entry",
             "hr-reverse",
             "hr-void",
         })
        rows.insert(QLatin1String(row), later);
    return rows;
}

} // namespace WriteWalk
