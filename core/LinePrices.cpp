#include "LinePrices.h"

#include "AnswerReader.h"

#include <QJsonArray>

namespace LinePrices {

int firstUnpriced(const QJsonObject &body)
{
    const QString currency
        = body.value(QLatin1String("fx")).toObject().value(QLatin1String("currency")).toString();
    const bool foreign = !currency.isEmpty() && currency != QLatin1String("TRY");
    const QJsonArray lines = body.value(QLatin1String("lines")).toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = lines.at(i).toObject();
        const bool labour
            = line.value(QLatin1String("line_type")).toString() == QLatin1String("LABOR");
        if ((foreign || labour)
            && !AnswerReader::decimal(line.value(QLatin1String("unit_price_net"))))
            return int(i);
    }
    return -1;
}

QString refusal(int index)
{
    return QStringLiteral("%1. satırın fiyatı okunamıyor; satır fiyatı olmadan gönderilmez. "
                          "Satırı düzenleyip fiyatını girin.")
        .arg(index + 1);
}

} // namespace LinePrices
