/*
 * Turns a form's field map into a JSON body in two passes. The first cleans every text value; the
 * second converts the one whole-number field and relies on its text being trimmed, or null when
 * blank, by then.
 */
#include "HrFields.h"

#include <QLatin1String>
#include <QString>

namespace HrFields {

namespace {

// Keys whose texts are decimals; a comma typed as the decimal point becomes ".".
bool isDecimalKey(const QString &key)
{
    static const QLatin1String keys[] = { QLatin1String("net_rate"), QLatin1String("gross_monthly"),
        QLatin1String("net_salary"), QLatin1String("gross_salary"),
        QLatin1String("sgk_employee_premium"), QLatin1String("sgk_employer_premium"),
        QLatin1String("amount"), QLatin1String("days"), QLatin1String("hours") };
    for (const QLatin1String &decimal : keys) {
        if (key == decimal)
            return true;
    }
    return false;
}

} // namespace

QJsonObject normalise(const QVariantMap &fields)
{
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!it.value().isString())
            continue;
        QString text = it.value().toString().trimmed();
        if (isDecimalKey(it.key()))
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        // Assigning through the iterator replaces the value in place, so no key is added or
        // removed during the walk.
        it.value() = text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    }

    const QLatin1String sgkDays("sgk_days");
    const QJsonValue days = body.value(sgkDays);
    if (!days.isUndefined() && !days.isNull()) {
        bool whole = false;
        // " 26 " arrives here as "26" and becomes the number 26; "26,5" does not parse and stays
        // text.
        const int number = days.toVariant().toString().toInt(&whole, 10);
        if (whole)
            body.insert(sgkDays, number);
    }
    return body;
}

} // namespace HrFields
