#include "DevDecimal.h"

#include <QRegularExpression>

namespace {

const qint64 kScale = 10000;

// n / d rounded half away from zero; d > 0.
qint64 roundedDivide(qint64 n, qint64 d)
{
    const qint64 half = d / 2;
    return n >= 0 ? (n + half) / d : -((-n + half) / d);
}

} // namespace

namespace DevDecimal {

qint64 parse(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d{1,12})(?:[.,](\\d{0,4}))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    const QString fraction = match.captured(3).leftJustified(4, QLatin1Char('0'));
    const qint64 value = match.captured(2).toLongLong() * kScale + fraction.toLongLong();
    return match.captured(1).isEmpty() ? value : -value;
}

QString format(qint64 value, int decimals)
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const qint64 rounded = roundedDivide(value, step);
    const qint64 unit = kScale / step;
    const qint64 magnitude = rounded < 0 ? -rounded : rounded;
    QString text = QString::number(magnitude / unit);
    if (decimals > 0)
        text += QLatin1Char('.')
            + QString::number(magnitude % unit).rightJustified(decimals, QLatin1Char('0'));
    return rounded < 0 ? QLatin1Char('-') + text : text;
}

qint64 multiply(qint64 a, qint64 b)
{
    return roundedDivide(a * b, kScale);
}

qint64 percentOf(qint64 value, qint64 percent)
{
    return roundedDivide(value * percent, 100 * kScale);
}

} // namespace DevDecimal
