#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A decimal figure as the server writes amounts and quantities ("12.50",
// "-3", "0.000"), held exactly, so that two figures of one answer can be
// added, compared and checked against a third without a binary floating
// point. Up to 20 digits before the point and 12 after it; anything else is
// no figure this reads.
class DecimalFigure
{
public:
    // The figure written in `text`: an optional "-", digits, and optionally
    // "." followed by digits. Nothing for any other text (a blank, a comma,
    // a "+", an exponent) and for one past the digits held.
    static std::optional<DecimalFigure> read(const QString &text);
    // The same from a JSON value: only a string is a figure.
    static std::optional<DecimalFigure> read(const QJsonValue &value);
    // How many digits `text` has after its point (0 without one).
    static int decimalsOf(const QString &text);

    DecimalFigure() = default;

    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    DecimalFigure negated() const;
    // The size of the figure, without its sign.
    DecimalFigure magnitude() const;
    // Whether the figure's size stays within that of `limit`.
    bool withinSizeOf(const DecimalFigure &limit) const;

    DecimalFigure operator+(const DecimalFigure &other) const;
    DecimalFigure operator-(const DecimalFigure &other) const;
    bool operator==(const DecimalFigure &other) const { return m_units == other.m_units; }
    bool operator!=(const DecimalFigure &other) const { return m_units != other.m_units; }
    bool operator<(const DecimalFigure &other) const { return m_units < other.m_units; }

private:
    // Wide enough for every figure read and the sums of many of them.
    __extension__ typedef __int128 Units;
    static constexpr int Scale = 12;
    // The figure in units of 10^-Scale.
    Units m_units = 0;
};
