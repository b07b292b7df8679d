/*
 * Reads decimal text into a whole number of units, `Scale` decimals fine, so that adding,
 * subtracting and comparing sizes are plain integer work. Both factories return no value for text
 * outside the strict form, and subtraction and size comparison build on `negated`.
 */
#include "DecimalFigure.h"

namespace {

// Counts leading zeros too, as `read` limits the length before it looks at the digits.
constexpr int WholeDigits = 20;

} // namespace

std::optional<DecimalFigure> DecimalFigure::read(const QString &text)
{
    qsizetype at = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        at = 1;
    const qsizetype point = text.indexOf(QLatin1Char('.'), at);
    const qsizetype wholeEnd = point < 0 ? text.size() : point;
    const qsizetype whole = wholeEnd - at;
    const qsizetype fraction = point < 0 ? 0 : text.size() - point - 1;
    // Refuses "", "-", ".5" and "5.", and also extra decimals, which are never rounded off.
    if (whole < 1 || whole > WholeDigits || (point >= 0 && fraction < 1) || fraction > Scale)
        return std::nullopt;
    Units units = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
        // Skips only the first point; a second one fails the digit test below.
        if (i == point)
            continue;
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
    }
    // Fills up the missing decimals, so "1.5" and "1.50" give equal units.
    for (qsizetype i = fraction; i < Scale; ++i)
        units *= 10;
    DecimalFigure figure;
    figure.m_units = negative ? -units : units;
    return figure;
}

std::optional<DecimalFigure> DecimalFigure::read(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return read(value.toString());
}

int DecimalFigure::decimalsOf(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

DecimalFigure DecimalFigure::negated() const
{
    DecimalFigure figure;
    figure.m_units = -m_units;
    return figure;
}

DecimalFigure DecimalFigure::magnitude() const
{
    return m_units < 0 ? negated() : *this;
}

bool DecimalFigure::withinSizeOf(const DecimalFigure &limit) const
{
    // Signs are ignored and an equal size counts as within.
    return !(limit.magnitude() < magnitude());
}

DecimalFigure DecimalFigure::operator+(const DecimalFigure &other) const
{
    DecimalFigure figure;
    figure.m_units = m_units + other.m_units;
    return figure;
}

DecimalFigure DecimalFigure::operator-(const DecimalFigure &other) const
{
    return *this + other.negated();
}
