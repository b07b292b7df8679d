#include "DevServerHr.h"

#include "DevDecimal.h"

#include <QCryptographicHash>
#include <QJsonDocument>

namespace {

const QString kPaymentPreview = QStringLiteral("/api/v1/hr/payments/preview");
const QString kEmployees = QStringLiteral("/api/v1/hr/employees/");

} // namespace

void DevServerHr::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
}

QStringList DevServerHr::fixedRoutes()
{
    return { QStringLiteral("POST ") + kPaymentPreview };
}

bool DevServerHr::answer(const FakeRequest &request, FakeResponse *response) const
{
    if (request.method != "POST" || request.path != kPaymentPreview)
        return false;
    *response = paymentPreview(request.json().toObject());
    return true;
}

FakeResponse DevServerHr::paymentPreview(const QJsonObject &body) const
{
    const QString employeeId = body.value(QStringLiteral("employee_id")).toString();
    const QJsonObject employee
        = employeeId.isEmpty() ? QJsonObject() : m_fixtures.object(kEmployees + employeeId);
    if (employee.isEmpty())
        return FakeResponse::error(404, QStringLiteral("Personel bulunamadı."));
    const QString amountText = body.value(QStringLiteral("amount")).toString().trimmed();
    const DevDecimal::Value amount = DevDecimal::parse(amountText);
    if (amount <= 0)
        return FakeResponse::error(
            422, QStringLiteral("Tutar sıfırdan büyük olmalı."), { QStringLiteral("amount") });
    const DevDecimal::Value before = DevDecimal::parse(employee.value(QStringLiteral("balance")).toString());
    // The same request always gets the same token, as a real preview would.
    const QByteArray hash = QCryptographicHash::hash(
        QJsonDocument(body).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
                                .toHex()
                                .left(16);
    return FakeResponse::json(QJsonObject {
        { QStringLiteral("expected_hash"), QString::fromLatin1(hash) },
        { QStringLiteral("employee_id"), employeeId },
        { QStringLiteral("amount_net"), DevDecimal::format(amount, 2) },
        { QStringLiteral("balance_before"), DevDecimal::format(before, 2) },
        { QStringLiteral("balance_after"), DevDecimal::format(before - amount, 2) },
        { QStringLiteral("message"), QJsonValue::Null },
    });
}
