#include "SentEdit.h"

#include <QRegularExpression>

namespace SentEdit {

namespace {

bool isEmpty(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined()
        || (value.isString() && value.toString().trimmed().isEmpty());
}

// A number or a text as the text it stands for; a number written as the
// shortest text that reads back as it.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return std::nullopt;
}

} // namespace

std::optional<QString> canonicalDecimal(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch match = plain.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(2);
    QString fraction = match.captured(3);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString number = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    if (number == QLatin1String("0") || match.captured(1).isEmpty())
        return number;
    return QLatin1Char('-') + number;
}

bool sameDecimal(const QString &a, const QString &b)
{
    const std::optional<QString> first = canonicalDecimal(a);
    const std::optional<QString> second = canonicalDecimal(b);
    return first && second && *first == *second;
}

bool holds(const QJsonValue &sent, const QJsonValue &held, bool decimal, const Rules &rules)
{
    if (isEmpty(sent))
        return isEmpty(held);
    if (sent.isObject())
        return held.isObject() && carries(held.toObject(), sent.toObject(), rules);
    if (sent.isArray())
        return held.isArray() && carriesLines(held.toArray(), sent.toArray(), rules);
    if (sent.isBool())
        return held.isBool() && held.toBool() == sent.toBool();
    const std::optional<QString> mine = textOf(sent);
    const std::optional<QString> theirs = textOf(held);
    if (!mine || !theirs)
        return false;
    if (decimal || (sent.isDouble() && held.isDouble()))
        return sameDecimal(*mine, *theirs);
    return mine->trimmed() == theirs->trimmed();
}

namespace {

// Whether `record` carries the value `sent` of `key`, or the key is not
// looked at.
bool carriesKey(
    const QJsonObject &record, const QString &key, const QJsonValue &sent, const Rules &rules)
{
    if (rules.ignored.contains(key) || (!rules.only.isEmpty() && !rules.only.contains(key)))
        return true;
    if (sent.isNull() && rules.serverFilled.contains(key))
        return true;
    const QJsonValue held = record.value(rules.renamed.value(key, key));
    if (rules.caseless.contains(key) && sent.isString() && held.isString())
        return sent.toString().trimmed().toCaseFolded() == held.toString().trimmed().toCaseFolded();
    // The keys chosen are this record's; a record or list in it is looked at whole.
    Rules inner = rules;
    inner.only.clear();
    return holds(sent, held, rules.decimals.contains(key), inner);
}

} // namespace

bool carries(const QJsonObject &record, const QJsonObject &sent, const Rules &rules)
{
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        if (!carriesKey(record, it.key(), it.value(), rules))
            return false;
    }
    return true;
}

QStringList differing(const QJsonObject &record, const QJsonObject &sent, const Rules &rules)
{
    QStringList keys;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        if (!carriesKey(record, it.key(), it.value(), rules))
            keys.append(it.key());
    }
    return keys;
}

bool carriesLines(const QJsonArray &held, const QJsonArray &sent, const Rules &rules)
{
    if (held.size() != sent.size())
        return false;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        if (!holds(sent.at(i), held.at(i), false, rules))
            return false;
    }
    return true;
}

} // namespace SentEdit
