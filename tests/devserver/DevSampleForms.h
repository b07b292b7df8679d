#pragma once

#include <QJsonObject>
#include <QString>

// Document forms as a person fills them in for the development server, for
// the tests that send the same form to different routes.
namespace DevSampleForms {

// A dispatch note of the source named by `sourceKey` ("source_sale_id",
// "source_delivery_id"): shipped on the business day at 09:00 to Moda Cad.
// 12 on the van 34 YRN 128, driven by Mehmet Yıldız, received by Serkan
// Aydın.
QJsonObject dispatchNote(const QString &sourceKey, const QString &source);
// A collection receipt of 2 500,50 TRY from Karadeniz Otel İşletmeleri by
// bank transfer, reference EFT-1, on the business day.
QJsonObject collection();

} // namespace DevSampleForms
