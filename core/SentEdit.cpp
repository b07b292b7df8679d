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

namespace {

// The last part of a dotted key: the name the rules know it by.
QString leafName(const QString &key)
{
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? key : key.mid(dot + 1);
}

bool looked(const QString &key, const Rules &rules, bool top)
{
    if (rules.ignored.contains(leafName(key)))
        return false;
    return !top || rules.only.isEmpty() || rules.only.contains(key);
}

// The values of `record` by dotted key, a nested record opened into its
// keys (a list stays whole); only keys looked at by `rules`.
void flatten(const QJsonObject &record, const QString &prefix, const Rules &rules,
    QList<QPair<QString, QJsonValue>> *into)
{
    for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (!looked(key, rules, prefix.isEmpty()))
            continue;
        if (it.value().isObject() && !rules.decimals.contains(it.key()))
            flatten(it.value().toObject(), key, rules, into);
        else
            into->append({ key, it.value() });
    }
}

// The value of dotted `key` in `record`, each part under the name the
// record keeps it by.
QJsonValue valueAt(const QJsonObject &record, const QString &key, const Rules &rules)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    QJsonValue value = record;
    for (const QString &part : parts) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(rules.renamed.value(part, part));
    }
    return value;
}

// Whether `held` stands for `sent` at dotted `key`, as `carries` looks.
bool holdsAt(const QString &key, const QJsonValue &sent, const QJsonValue &held, const Rules &rules)
{
    const QString leaf = leafName(key);
    if (sent.isNull() && rules.serverFilled.contains(leaf))
        return true;
    if (rules.caseless.contains(leaf) && sent.isString() && held.isString())
        return sent.toString().trimmed().toCaseFolded() == held.toString().trimmed().toCaseFolded();
    Rules inner = rules;
    inner.only.clear();
    return holds(sent, held, rules.decimals.contains(leaf), inner);
}

QList<QPair<QString, QJsonValue>> leaves(const QJsonObject &sent, const Rules &rules)
{
    QList<QPair<QString, QJsonValue>> found;
    flatten(sent, QString(), rules, &found);
    return found;
}

} // namespace

Judgement judgeChange(const QJsonObject &base, const QJsonObject &sent, const QJsonObject &now,
    qint64 changesSince, const Rules &rules)
{
    Judgement judged;
    for (const auto &[key, value] : leaves(sent, rules)) {
        const QJsonValue before = valueAt(base, key, rules);
        const QJsonValue held = valueAt(now, key, rules);
        if (!holdsAt(key, value, before, rules)) {
            judged.changed.append(key);
            if (!holdsAt(key, value, held, rules))
                judged.lacking.append(key);
        } else if (!holdsAt(key, before, held, rules)) {
            judged.since.append(key);
        }
    }
    // Within a nested record sent (the settings' profile), the values it
    // did not carry that moved since are named too.
    QStringList sentKeys;
    for (const auto &[key, value] : leaves(sent, rules))
        sentKeys.append(key);
    QStringList unsentMoved;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        if (!it.value().isObject() || !looked(it.key(), rules, true))
            continue;
        QList<QPair<QString, QJsonValue>> around;
        const QJsonObject wrapBase { { it.key(), valueAt(base, it.key(), rules) } };
        const QJsonObject wrapNow { { it.key(), valueAt(now, it.key(), rules) } };
        flatten(wrapBase, QString(), rules, &around);
        flatten(wrapNow, QString(), rules, &around);
        for (const auto &[key, value] : around) {
            if (sentKeys.contains(key) || unsentMoved.contains(key))
                continue;
            // A value the record as read did not carry is no value that moved.
            const QJsonValue before = valueAt(base, key, rules);
            if (!before.isUndefined() && !holdsAt(key, before, valueAt(now, key, rules), rules))
                unsentMoved.append(key);
        }
    }
    if (judged.lacking.isEmpty() && changesSince == 1 && !judged.since.isEmpty()) {
        // The one change since moved a value that the write sent as it was
        // read: it was not this write, which was refused.
        judged.lacking = judged.since;
        judged.verdict = Verdict::NotSaved;
    } else if (judged.lacking.isEmpty()) {
        judged.verdict = Verdict::Saved;
        judged.since += unsentMoved;
        judged.followed = changesSince > 1 || !judged.since.isEmpty();
    } else {
        // One change came since and it is not the person's: theirs was
        // refused. More than one, or none counted: the person's may be among
        // them, overwritten since.
        judged.verdict
            = changesSince == 0 || changesSince == 1 ? Verdict::NotSaved : Verdict::Unknown;
    }
    return judged;
}

Judgement judgeRevision(const QJsonObject &base, const QJsonObject &sent, const QJsonObject &next,
    const QJsonObject &now, const Rules &rules)
{
    Judgement judged = judgeChange(base, sent, next, 1, rules);
    if (judged.verdict != Verdict::Saved)
        return judged;
    // What followed the person's revision.
    judged.since.clear();
    for (const auto &[key, value] : leaves(sent, rules)) {
        if (!holdsAt(key, valueAt(next, key, rules), valueAt(now, key, rules), rules))
            judged.since.append(key);
    }
    const QJsonValue nextRevision = next.value(QLatin1String("revision"));
    const QJsonValue nowRevision = now.value(QLatin1String("revision"));
    judged.followed = !judged.since.isEmpty()
        || (nextRevision.isDouble() && nowRevision.isDouble()
            && nowRevision.toInteger() > nextRevision.toInteger());
    return judged;
}

Judgement judgeCreate(const QJsonObject &sent, const QJsonObject &record, const Proof &proof)
{
    const Rules &rules = proof.values;
    Judgement judged;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        const QString &key = it.key();
        if (!looked(key, rules, true))
            continue;
        judged.changed.append(key);
        if (proof.unreadable.contains(key)) {
            judged.unread.append(key);
            continue;
        }
        const QJsonValue held = record.value(rules.renamed.value(key, key));
        // A value the record does not list tells nothing either way.
        if (held.isUndefined() && !isEmpty(it.value())) {
            judged.unread.append(key);
            continue;
        }
        if (!holdsAt(key, it.value(), held, rules))
            judged.lacking.append(key);
    }
    // When the server made the record, by its own clock, against the send.
    // The send's time is the server's clock as its answers' "Date" told it:
    // in whole seconds, and, behind a front server, that server's clock. A
    // record stamped within a few seconds of the send may be the send's own
    // whichever side of it the stamp falls: it is judged by what it holds.
    // Only one stamped earlier than that stood before the send.
    bool madeBefore = false;
    bool madeAfter = false;
    if (!proof.madeKey.isEmpty() && proof.sentAt.isValid()) {
        const QDateTime made
            = QDateTime::fromString(record.value(proof.madeKey).toString(), Qt::ISODateWithMs);
        madeBefore = made.isValid()
            && made.toSecsSinceEpoch() < proof.sentAt.toSecsSinceEpoch() - ClockMarginSeconds;
        madeAfter = made.isValid() && !madeBefore;
    }
    // What every record the write makes holds: one without it stood before,
    // unless the server made it after the send (or as near it as the clocks
    // tell): then it changed since, and whether it is the send's own is not
    // known.
    for (auto it = proof.filled.constBegin(); it != proof.filled.constEnd(); ++it) {
        if (sent.contains(it.key()) || !record.contains(it.key()))
            continue;
        if (!holdsAt(it.key(), it.value(), record.value(it.key()), rules))
            (madeAfter ? judged.lacking : judged.existed).append(it.key());
    }
    if (madeBefore)
        judged.existed.append(proof.madeKey);
    const QString id = record.value(QLatin1String("id")).toVariant().toString();
    if (!id.isEmpty() && proof.before.contains(id))
        judged.existed.append(QStringLiteral("id"));
    if (proof.anyone)
        judged.unread.append(QStringLiteral("by"));
    judged.unread.sort();
    if (!judged.existed.isEmpty())
        judged.verdict = Verdict::Other;
    else if (!judged.lacking.isEmpty() || !judged.unread.isEmpty())
        judged.verdict = Verdict::Unknown;
    else
        judged.verdict = Verdict::Saved;
    return judged;
}

QStringList answeredOtherwise(const QJsonObject &record, const QJsonObject &sent,
    const QStringList &carried, const Rules &rules)
{
    QJsonObject shown;
    for (const QString &key : carried) {
        if (sent.contains(key) && record.contains(rules.renamed.value(key, key)))
            shown.insert(key, sent.value(key));
    }
    return differing(record, shown, rules);
}

Judgement judgeReplay(const QJsonObject &answer, const QJsonObject &now, const Rules &rules)
{
    Judgement judged;
    judged.verdict = Verdict::Saved;
    if (now.isEmpty())
        return judged;
    for (const auto &[key, value] : leaves(answer, rules)) {
        if (!holdsAt(key, value, valueAt(now, key, rules), rules))
            judged.since.append(key);
    }
    judged.followed = !judged.since.isEmpty();
    return judged;
}

Resend judgeResend(const QJsonObject &base, const QJsonObject &sent, const QJsonObject &now,
    const QStringList &fields, const QStringList &unreadable, const Rules &rules)
{
    Resend told;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        const QString &key = it.key();
        if (unreadable.contains(key)) {
            told.changes.append(key);
            continue;
        }
        if (rules.ignored.contains(key) || (!rules.only.isEmpty() && !rules.only.contains(key)))
            continue;
        if (!carriesKey(now, key, it.value(), rules))
            told.changes.append(key);
    }
    for (const QString &field : fields) {
        const QString held = rules.renamed.value(field, field);
        if (!now.contains(held) || !base.contains(held))
            continue;
        if (holdsAt(field, base.value(held), now.value(held), rules))
            continue;
        if (sent.contains(field) && !unreadable.contains(field)
            && carriesKey(now, field, sent.value(field), rules))
            continue;
        told.moved.append(field);
    }
    told.step = told.changes.isEmpty() ? Resend::Step::Held
        : told.moved.isEmpty()         ? Resend::Step::Send
                                       : Resend::Step::Ask;
    return told;
}

QString heldField(const QString &label, const QJsonValue &value)
{
    const QString shown = value.isBool()
        ? (value.toBool() ? QStringLiteral("evet") : QStringLiteral("hayır"))
        : value.toVariant().toString();
    return label + QStringLiteral(" “") + shown + QStringLiteral("”");
}

QStringList heldSince(const QStringList &since, const QJsonObject &now,
    const QHash<QString, QString> &labels, const QString &blank, const QString &others)
{
    QStringList held;
    for (const QString &key : since) {
        const QJsonValue value = now.value(key);
        QString told;
        if (!labels.contains(key))
            told = others;
        else if (value.isString() && !value.toString().trimmed().isEmpty())
            told
                = labels.value(key) + QStringLiteral(" “") + value.toString() + QStringLiteral("”");
        else
            told = labels.value(key) + QLatin1Char(' ') + blank;
        if (!held.contains(told))
            held.append(told);
    }
    return held;
}

} // namespace SentEdit
