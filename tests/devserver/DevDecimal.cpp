#include "DevDecimal.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <utility>

namespace {

using DevDecimal::Value;

const Value kScale = 10000;

Value powerOfTen(int exponent)
{
    Value power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

Value magnitude(Value value)
{
    return value < 0 ? -value : value;
}

// n / d rounded half away from zero; d > 0.
Value roundedDivide(Value n, Value d)
{
    const Value quotient = n / d;
    if (magnitude(n % d) * 2 < d)
        return quotient;
    return n < 0 ? quotient - 1 : quotient + 1;
}

// What a product beyond the values the server can keep comes out as: a
// hundred times the largest total, which no total that holds reaches when
// it is multiplied by 100 on its way to a percentage. `holds` refuses it,
// and it is far inside 128 bits, so sums of such values never overflow.
Value beyondAll()
{
    return powerOfTen(DevDecimal::kTotal.wholeDigits + 2) * kScale;
}

// a × b / d rounded half away from zero (d > 0), without the product a × b
// ever being formed whole: the part of the larger factor that d divides is
// multiplied exactly, and only the remainder's share is rounded. A result
// too large for 128 bits, or beyond `beyondAll`, is `beyondAll` with the
// product's sign.
Value scaledProduct(Value a, Value b, Value d)
{
    if (magnitude(a) < magnitude(b))
        std::swap(a, b);
    const bool negative = (a < 0) != (b < 0) && a != 0 && b != 0;
    const Value whole = a / d;
    const Value rest = a % d;
    Value product = 0;
    Value part = 0;
    if (__builtin_mul_overflow(whole, b, &product) || __builtin_mul_overflow(rest, b, &part)
        || __builtin_add_overflow(product, roundedDivide(part, d), &product)
        || magnitude(product) > beyondAll())
        return negative ? -beyondAll() : beyondAll();
    return product;
}

// The kind of each decimal key of the client's write bodies.
const QHash<QString, DevDecimal::Limit> &decimalKeys()
{
    static const QHash<QString, DevDecimal::Limit> keys {
        { QStringLiteral("quantity"), DevDecimal::kQuantity },
        { QStringLiteral("counted_quantity"), DevDecimal::kQuantity },
        { QStringLiteral("base_quantity"), DevDecimal::kQuantity },
        { QStringLiteral("min_stock"), DevDecimal::kQuantity },
        { QStringLiteral("observed_quantity"), DevDecimal::kQuantity },
        { QStringLiteral("days"), DevDecimal::kQuantity },
        { QStringLiteral("hours"), DevDecimal::kQuantity },
        { QStringLiteral("liters"), DevDecimal::kQuantity },
        { QStringLiteral("start_km"), DevDecimal::kQuantity },
        { QStringLiteral("end_km"), DevDecimal::kQuantity },
        { QStringLiteral("unit_price_net"), DevDecimal::kAmount },
        { QStringLiteral("unit_cost_net"), DevDecimal::kAmount },
        { QStringLiteral("sale_price_net"), DevDecimal::kAmount },
        { QStringLiteral("purchase_price_net"), DevDecimal::kAmount },
        { QStringLiteral("cash_sale_price_net"), DevDecimal::kAmount },
        { QStringLiteral("sale_price"), DevDecimal::kAmount },
        { QStringLiteral("purchase_price"), DevDecimal::kAmount },
        { QStringLiteral("catalog_price"), DevDecimal::kAmount },
        { QStringLiteral("card_price_net"), DevDecimal::kAmount },
        { QStringLiteral("cash_price_net"), DevDecimal::kAmount },
        { QStringLiteral("card_price_gross"), DevDecimal::kAmount },
        { QStringLiteral("cash_price_gross"), DevDecimal::kAmount },
        { QStringLiteral("amount"), DevDecimal::kAmount },
        { QStringLiteral("amount_total"), DevDecimal::kAmount },
        { QStringLiteral("net_rate"), DevDecimal::kAmount },
        { QStringLiteral("gross_monthly"), DevDecimal::kAmount },
        { QStringLiteral("net_salary"), DevDecimal::kAmount },
        { QStringLiteral("gross_salary"), DevDecimal::kAmount },
        { QStringLiteral("sgk_employee_premium"), DevDecimal::kAmount },
        { QStringLiteral("sgk_employer_premium"), DevDecimal::kAmount },
        { QStringLiteral("discount_rate"), DevDecimal::kAmount },
        { QStringLiteral("markup_rate"), DevDecimal::kAmount },
        { QStringLiteral("cash_discount_rate"), DevDecimal::kAmount },
        { QStringLiteral("card_markup_rate"), DevDecimal::kAmount },
        { QStringLiteral("rate_percent"), DevDecimal::kAmount },
        { QStringLiteral("purchase_tax"), DevDecimal::kAmount },
        { QStringLiteral("sale_tax"), DevDecimal::kAmount },
        { QStringLiteral("rate"), DevDecimal::kAmount },
        { QStringLiteral("reference_rate"), DevDecimal::kAmount },
    };
    return keys;
}

// The keys and places that lead to a value: a member's key, or an
// element's place (and no key).
struct Step
{
    QString key;
    qsizetype place = -1;
};

QString dotted(const QList<Step> &trail)
{
    QStringList parts;
    for (const Step &step : trail)
        parts.append(step.place < 0 ? step.key : QString::number(step.place));
    return parts.join(QLatin1Char('.'));
}

// The dotted paths of the decimal keys under `value` that `refused` picks
// out: it is given each decimal key's value with its kind. A path is
// written out only for a key picked out, so that a body of a hundred
// thousand rows is gone through without a path made for each value.
template<typename Refused>
void collectDecimals(
    const QJsonValue &value, QList<Step> *trail, const Refused &refused, QStringList *paths)
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            trail->append({ QString(), i });
            collectDecimals(array.at(i), trail, refused, paths);
            trail->removeLast();
        }
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        trail->append({ it.key(), -1 });
        const auto kind = decimalKeys().constFind(trail->last().key);
        if (kind != decimalKeys().constEnd() && refused(it.value(), *kind))
            paths->append(dotted(*trail));
        else
            collectDecimals(it.value(), trail, refused, paths);
        trail->removeLast();
    }
}

} // namespace

namespace DevDecimal {

bool read(const QString &text, Value *value, Limit limit)
{
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    QString whole = match.captured(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString fraction = match.captured(3);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.size() > limit.wholeDigits || fraction.size() > limit.decimals)
        return false;
    Value result = 0;
    for (const QChar digit : whole + fraction.leftJustified(4, QLatin1Char('0')))
        result = result * 10 + digit.digitValue();
    *value = match.captured(1).isEmpty() ? result : -result;
    return true;
}

Value parse(const QString &text)
{
    // Leading zeros, however many, are read away; more than four decimals
    // are rounded away.
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    const QString fraction = match.captured(3);
    Value value = 0;
    if (!read(match.captured(1) + match.captured(2) + QLatin1Char('.') + fraction.left(4), &value))
        return 0;
    if (fraction.size() <= 4 || fraction.at(4) < QLatin1Char('5'))
        return value;
    return match.captured(1).isEmpty() ? value + 1 : value - 1;
}

QString format(Value value, int decimals)
{
    decimals = qBound(0, decimals, 4);
    const Value step = powerOfTen(4 - decimals);
    const Value rounded = roundedDivide(value, step);
    Value rest = magnitude(rounded);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(rest % 10)));
        rest /= 10;
    } while (rest > 0);
    digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

Value multiply(Value a, Value b)
{
    return scaledProduct(a, b, kScale);
}

Value percentOf(Value value, Value percent)
{
    return scaledProduct(value, percent, 100 * kScale);
}

Value divide(Value a, Value b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    return b == 0 ? 0 : scaledProduct(a, kScale, b);
}

bool holds(Value total)
{
    const Value bound = powerOfTen(kTotal.wholeDigits) * kScale;
    return total < bound && total > -bound;
}

Value units(qint64 whole)
{
    return Value(whole) * kScale;
}

QStringList unheld(const QJsonValue &body)
{
    QStringList paths;
    QList<Step> trail;
    collectDecimals(
        body, &trail,
        [](const QJsonValue &value, Limit limit) {
            Value read = 0;
            return value.isString() && !value.toString().isEmpty()
                && !DevDecimal::read(value.toString(), &read, limit);
        },
        &paths);
    return paths;
}

QStringList untyped(const QJsonValue &body)
{
    QStringList paths;
    QList<Step> trail;
    collectDecimals(
        body, &trail,
        [](const QJsonValue &value, Limit) {
            return value.isDouble() || value.isBool() || value.isArray() || value.isObject();
        },
        &paths);
    return paths;
}

} // namespace DevDecimal
