/*
 * Builds filled-in JSON request bodies from fixed values; each call returns an object of its own,
 * so a test can change one field without touching another's form.
 */
#include "DevSampleForms.h"

#include <QJsonValue>

namespace DevSampleForms {

QJsonObject dispatchNote(const QString &sourceKey, const QString &source)
{
    // `sourceKey` becomes a key as given, so one form serves either kind of source. The day in
    // `shipment_at` matches `document_date`, and `notes` is sent as an explicit null, not left
    // out.
    return { { QStringLiteral("kind"), QStringLiteral("DISPATCH") }, { sourceKey, source },
        { QStringLiteral("title"), QStringLiteral("Sevk") },
        { QStringLiteral("document_date"), QStringLiteral("2026-03-02") },
        { QStringLiteral("shipment_at"), QStringLiteral("2026-03-02T09:00:00+03:00") },
        { QStringLiteral("shipping_address"), QStringLiteral("Moda Cad. 12") },
        { QStringLiteral("plate"), QStringLiteral("34 YRN 128") },
        { QStringLiteral("driver"), QStringLiteral("Mehmet Yıldız") },
        { QStringLiteral("receiver"), QStringLiteral("Serkan Aydın") },
        { QStringLiteral("notes"), QJsonValue() } };
}

QJsonObject collection()
{
    // The amount is text with a decimal point, because the server refuses a decimal sent as a JSON
    // number with 422.
    return { { QStringLiteral("kind"), QStringLiteral("COLLECTION") },
        { QStringLiteral("customer_id"), QStringLiteral("cus-karadeniz") },
        { QStringLiteral("title"), QStringLiteral("Tahsilat") },
        { QStringLiteral("document_date"), QStringLiteral("2026-03-02") },
        { QStringLiteral("amount"), QStringLiteral("2500.50") },
        { QStringLiteral("payment_method"), QStringLiteral("BANK") },
        { QStringLiteral("reference"), QStringLiteral("EFT-1") },
        { QStringLiteral("notes"), QJsonValue() } };
}

} // namespace DevSampleForms
