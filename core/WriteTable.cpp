/*
 * Keeps one process-wide list of rows that describe write requests, and finds the row for a name
 * or a request. Rows are begun by `change`, `create`, `action` or `keyed`, completed by chained
 * setters and stored by `handIn`; `row` and `rowFor` search that list, so they find nothing until
 * it is filled. `rowFor` matches method and path first, then flattens the body into dotted keys to
 * choose between several matching rows. The chosen row turns its fields into the rules and the
 * proof that SentEdit's types hold.
 */
#include "WriteTable.h"

#include <QJsonArray>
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

// The list is built on the first call, so it exists whichever file's start-up code hands rows in
// first. Appending may move the rows: a reference from `row` or a pointer from `rowFor` holds only
// until the next `handIn`.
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
QRegularExpression patternOf(const QString &path)
{
    // Escaping comes first so that dots and dashes of the path match literally. It also turns
    // "{id}" into "\{id\}", which is why `brace` looks for backslashes before both braces.
    // "/entries/{id}/product" ends up matching "/entries/42/product" but not
    // "/entries/4/2/product", as "[^/]+" stops at a slash.
    QString pattern = QRegularExpression::escape(path);
    static const QRegularExpression brace(QStringLiteral("\\\\\\{([^}]*)\\\\\\}"));
    QRegularExpressionMatchIterator it = brace.globalMatch(pattern);
    QString built;
    qsizetype from = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        built += pattern.mid(from, match.capturedStart() - from);
        QString inside = match.captured(1);
        // Escaping has put a backslash before the comma too: "{open,closed}" arrives here as
        // "open\,closed" and must lose it before the split, to become "(?:open|closed)".
        inside.remove(QLatin1Char('\\'));
        // "{a,b}" is one of its words; any other brace is one segment.
        built += inside.contains(QLatin1Char(',')) ? QStringLiteral("(?:")
                + inside.split(QLatin1Char(',')).join(QLatin1Char('|')) + QLatin1Char(')')
                                                   : QStringLiteral("[^/]+");
        from = match.capturedEnd();
    }
    built += pattern.mid(from);
    return QRegularExpression(QLatin1Char('^') + built + QLatin1Char('$'));
}

bool takes(const Row &row, const QByteArray &method, const QString &path)
{
    // A row may name several methods separated by single spaces; the comparison is case-sensitive.
    if (!row.method.split(' ').contains(method))
        return false;
    // Every request that is no GET asks: each pattern is made once.
    static QHash<QString, QRegularExpression> made;
    auto pattern = made.constFind(row.path);
    if (pattern == made.cend())
        pattern = made.insert(row.path, patternOf(row.path));
    return pattern->match(path.section(QLatin1Char('?'), 0, 0)).hasMatch();
}

// Adds a key before the keys inside it, and passes `at` on unchanged through a list, so all
// records of a list share one name. {"lines": [{"unit": 1}, {"unit": 2}]} gives "lines" and
// "lines.unit", each once. A row therefore has to place the parent key as well as its children.
void collectKeys(const QJsonValue &value, const QString &at, QStringList *into)
{
    if (value.isArray()) {
        for (const QJsonValue &each : value.toArray())
            collectKeys(each, at, into);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = at.isEmpty() ? it.key() : at + QLatin1Char('.') + it.key();
        if (!into->contains(key))
            into->append(key);
        collectKeys(it.value(), key, into);
    }
}

int braces(const Row &row)
{
    return int(row.path.count(QLatin1Char('{')));
}

} // namespace

QStringList Row::unplaced(const QJsonObject &body) const
{
    QStringList places
        = carried + unreadable + ignored + QStringList(renamed.keyBegin(), renamed.keyEnd());
    if (!version.isEmpty())
        places.append(version);
    // Protocol keys are compared by their last segment, so "lines.expected_price_version" is
    // placed at any depth. For "a.b.c" the loop tries "a.*" and then "a.b.*"; "a.*" does not place
    // "a" itself, which a row must name separately.
    const auto placed = [&places](const QString &key) {
        if (places.contains(key) || places.contains(QStringLiteral("*"))
            || protocolKeys().contains(key.section(QLatin1Char('.'), -1)))
            return true;
        // "a.*": every key within "a".
        for (qsizetype dot = key.indexOf(QLatin1Char('.')); dot >= 0;
             dot = key.indexOf(QLatin1Char('.'), dot + 1)) {
            if (places.contains(key.first(dot) + QStringLiteral(".*")))
                return true;
        }
        return false;
    };
    QStringList without;
    for (const QString &key : keysOf(body)) {
        if (!placed(key))
            without.append(key);
    }
    return without;
}

SentEdit::Rules Row::values() const
{
    SentEdit::Rules rules;
    rules.ignored = protocolKeys() + ignored + unreadable;
    rules.decimals = decimals;
    rules.caseless = caseless;
    rules.renamed = renamed;
    return rules;
}

// Starts from the rules of `values`, which ignore unreadable keys, and takes those keys out again
// so that they are reported through `unreadable` alone. A key listed as both ignored and unread
// thus counts as unread here.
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
    // True just for an action without a creation stamp; calling `stamped` on an action turns it
    // off.
    proof.anyone = kind == Kind::Action && made.isEmpty();
    return proof;
}

// Like the setters below, this replaces what was set before: a second `carries` drops the first
// list. The returned reference points at the row itself, so a chain begun on a temporary must be
// copied within the same statement.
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

// If two rows share a name, the one handed in first is found. The empty row is static, so the
// returned reference stays valid.
const Row &row(const QString &name)
{
    static const Row none;
    for (const Row &each : rows()) {
        if (each.name == name)
            return each;
    }
    return none;
}

const Row *rowFor(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    const Row *best = nullptr;
    bool bestPlaces = false;
    for (const Row &each : rows()) {
        if (!takes(each, method, path))
            continue;
        const bool places = body.isEmpty() || each.unplaced(body).isEmpty();
        // Placing the whole body outweighs a more particular path. With an empty body all matching
        // rows count as placing it, so "/items/merge" (no braces) beats "/items/{id}" (one). The
        // strict comparison keeps the earlier row on a tie.
        if (!best || (places && !bestPlaces)
            || (places == bestPlaces && braces(each) < braces(*best))) {
            best = &each;
            bestPlaces = places;
        }
    }
    return best;
}

QStringList keysOf(const QJsonObject &body)
{
    QStringList keys;
    collectKeys(body, QString(), &keys);
    return keys;
}

QStringList under(const QString &key, const QStringList &keys)
{
    QStringList named;
    for (const QString &each : keys)
        named.append(key + QLatin1Char('.') + each);
    return named;
}

QStringList documentLines()
{
    return under(QStringLiteral("lines"),
        { QStringLiteral("line_type"), QStringLiteral("product_id"), QStringLiteral("description"),
            QStringLiteral("unit"), QStringLiteral("quantity"), QStringLiteral("unit_price_net"),
            QStringLiteral("discount_rate"), QStringLiteral("tax_rate_id"),
            QStringLiteral("price_mode") });
}

QStringList documentCurrency()
{
    return under(QStringLiteral("fx"),
        { QStringLiteral("currency"), QStringLiteral("rate"), QStringLiteral("rate_date"),
            QStringLiteral("side"), QStringLiteral("source"), QStringLiteral("snapshot_id") });
}

// Includes `key` itself, since `keysOf` lists the object as well as its members; `documentLines`
// and `documentCurrency` leave their parent key for the row to add.
QStringList paymentTerms(const QString &key)
{
    return QStringList { key }
    + under(key,
        { QStringLiteral("mode"), QStringLiteral("method"), QStringLiteral("due_date"),
            QStringLiteral("treasury_account_id"), QStringLiteral("payment_reference") });
}

} // namespace WriteTable
