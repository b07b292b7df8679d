#include "WriteTable.h"

#include <QRegularExpression>

namespace WriteTable {

namespace {

// What a body carries beside the record's values: the key a write is known
// again by, and the versions and hashes it was made on.
const QStringList &protocolKeys()
{
    static const QStringList keys { QStringLiteral("idempotency_key"),
        QStringLiteral("expected_revision"), QStringLiteral("expected_updated_at"),
        QStringLiteral("expected_hash"), QStringLiteral("expected_visibility_revision"),
        QStringLiteral("expected_unit_id"), QStringLiteral("expected_price_version"),
        QStringLiteral("expected_version"), QStringLiteral("expected_calculation_hash") };
    return keys;
}

QList<Row> &handed()
{
    static QList<Row> all;
    return all;
}

Row begun(const QString &name, const QByteArray &method, const QString &path, Kind kind)
{
    Row row;
    row.name = name;
    row.method = method;
    row.path = path;
    row.kind = kind;
    return row;
}

// A row's path as a pattern of the paths it stands for.
bool takes(const Row &row, const QByteArray &method, const QString &path)
{
    if (!row.method.split(' ').contains(method))
        return false;
    QString pattern = QRegularExpression::escape(row.path);
    static const QRegularExpression brace(QStringLiteral("\\\\\\{([^}]*)\\\\\\}"));
    QRegularExpressionMatchIterator it = brace.globalMatch(pattern);
    QString built;
    qsizetype from = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        built += pattern.mid(from, match.capturedStart() - from);
        QString inside = match.captured(1);
        inside.remove(QLatin1Char('\\'));
        // "{a,b}" is one of its words; any other brace is one segment.
        built += inside.contains(QLatin1Char(',')) ? QStringLiteral("(?:")
                + inside.split(QLatin1Char(',')).join(QLatin1Char('|')) + QLatin1Char(')')
                                                   : QStringLiteral("[^/]+");
        from = match.capturedEnd();
    }
    built += pattern.mid(from);
    const QRegularExpression whole(QLatin1Char('^') + built + QLatin1Char('$'));
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    return whole.match(bare).hasMatch();
}

} // namespace

SentEdit::Rules Row::values() const
{
    SentEdit::Rules rules;
    rules.ignored = protocolKeys() + ignored + unreadable;
    rules.decimals = decimals;
    rules.caseless = caseless;
    rules.renamed = renamed;
    return rules;
}

SentEdit::Proof Row::proof() const
{
    SentEdit::Proof proof;
    proof.values = values();
    // What no record carries back is looked at as unread, not ignored.
    for (const QString &key : unreadable)
        proof.values.ignored.removeAll(key);
    proof.unreadable = unreadable;
    proof.filled = filled;
    proof.madeKey = made;
    proof.anyone = kind == Kind::Action && made.isEmpty();
    return proof;
}

Row &Row::sentBy(const QString &functions)
{
    origins = functions;
    return *this;
}

Row &Row::names(const QString &key)
{
    identity = key;
    return *this;
}

Row &Row::carries(const QStringList &keys)
{
    carried = keys;
    return *this;
}

Row &Row::unread(const QStringList &keys)
{
    unreadable = keys;
    return *this;
}

Row &Row::fills(const QJsonObject &values)
{
    filled = values;
    return *this;
}

Row &Row::stamped(const QString &key)
{
    made = key;
    return *this;
}

Row &Row::expects(const QString &key)
{
    version = key;
    return *this;
}

Row &Row::keepsRevisions()
{
    revisions = true;
    return *this;
}

Row &Row::decimal(const QStringList &keys)
{
    decimals = keys;
    return *this;
}

Row &Row::anyCase(const QStringList &keys)
{
    caseless = keys;
    return *this;
}

Row &Row::ignores(const QStringList &keys)
{
    ignored = keys;
    return *this;
}

Row &Row::renames(const QHash<QString, QString> &names)
{
    renamed = names;
    return *this;
}

Row change(const QString &name, const QByteArray &method, const QString &path)
{
    return begun(name, method, path, Kind::Change);
}

Row create(const QString &name, const QByteArray &method, const QString &path)
{
    return begun(name, method, path, Kind::Create);
}

Row action(const QString &name, const QByteArray &method, const QString &path)
{
    return begun(name, method, path, Kind::Action);
}

Row keyed(const QString &name, const QByteArray &method, const QString &path)
{
    return begun(name, method, path, Kind::Keyed);
}

void handIn(const QList<Row> &rows)
{
    handed().append(rows);
}

const QList<Row> &rows()
{
    return handed();
}

const Row &row(const QString &name)
{
    static const Row none;
    for (const Row &each : rows()) {
        if (each.name == name)
            return each;
    }
    return none;
}

const Row *rowFor(const QByteArray &method, const QString &path)
{
    // The most particular row first: one whose path has fewer braces.
    const Row *best = nullptr;
    for (const Row &each : rows()) {
        if (!takes(each, method, path))
            continue;
        if (!best || each.path.count(QLatin1Char('{')) < best->path.count(QLatin1Char('{')))
            best = &each;
    }
    return best;
}

} // namespace WriteTable
