#include "AnswerReader.h"

#include "WriteOutcome.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QtConcurrent/QtConcurrentMap>
#include <QThreadPool>
#include <QVariant>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace AnswerReader {

bool fits(const QJsonValue &data, Shape shape)
{
    switch (shape) {
    case Shape::Object:
        return data.isObject();
    case Shape::List:
        return data.isArray();
    case Shape::Envelope:
        return data.isObject() && data.toObject().value(QLatin1String("items")).isArray();
    }
    return false;
}

std::optional<QJsonObject> object(const QJsonValue &data)
{
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

std::optional<QJsonArray> list(const QJsonValue &data)
{
    if (!data.isArray())
        return std::nullopt;
    return data.toArray();
}

QJsonArray records(const QJsonArray &values)
{
    const bool allObjects = std::all_of(
        values.begin(), values.end(), [](const QJsonValue &value) { return value.isObject(); });
    if (allObjects)
        return values;
    QJsonArray kept;
    for (const QJsonValue &value : values) {
        if (value.isObject())
            kept.append(value);
    }
    return kept;
}

std::optional<ListEnvelope> envelope(const QJsonValue &data, int pageSize)
{
    if (!fits(data, Shape::Envelope))
        return std::nullopt;
    ListEnvelope page = ListEnvelope::fromJson(data);
    const QJsonArray received = page.items;
    qsizetype recordCount = 0;
    if (pageSize > 0) {
        // Only the page's records are copied; the others are only counted.
        QJsonArray kept;
        for (const QJsonValue &value : received) {
            if (!value.isObject())
                continue;
            ++recordCount;
            if (kept.size() < pageSize)
                kept.append(value);
        }
        page.items = kept;
    } else {
        page.items = records(received);
        recordCount = page.items.size();
    }
    // Rows that are no records are not shown, and not counted either.
    const qsizetype dropped = received.size() - recordCount;
    page.total = int(std::max<qint64>(qint64(page.total) - dropped, recordCount));
    page.sent = recordCount > page.items.size() ? int(recordCount) : 0;
    return page;
}

std::optional<QJsonObject> envelopeObject(const QJsonValue &data, int pageSize)
{
    const std::optional<ListEnvelope> page = envelope(data, pageSize);
    if (!page)
        return std::nullopt;
    QJsonObject object = data.toObject();
    object.insert(QLatin1String("items"), page->items);
    object.insert(QLatin1String("total"), page->total);
    object.insert(SentKey, page->sent);
    return object;
}

std::optional<QString> decimal(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    qsizetype at = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digitsFrom = at;
    while (at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'))
        ++at;
    if (at == digitsFrom)
        return std::nullopt;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        const qsizetype fractionFrom = ++at;
        while (
            at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'))
            ++at;
        if (at == fractionFrom)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return text;
}

std::optional<QString> figureText(const QJsonValue &value)
{
    if (value.isString())
        return decimal(value);
    if (!value.isDouble())
        return std::nullopt;
    // A whole number the parser kept whole is written with every digit.
    const QVariant held = value.toVariant();
    if (held.typeId() == QMetaType::LongLong)
        return QString::number(held.toLongLong());
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0)
        return QString::number(qint64(number));
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

std::optional<QString> rate(const QJsonValue &value)
{
    const std::optional<QString> text = decimal(value);
    if (!text || text->startsWith(QLatin1Char('-')))
        return std::nullopt;
    const bool aboveZero = std::any_of(text->begin(), text->end(),
        [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    return aboveZero ? text : std::nullopt;
}

namespace {

// A success whose answer cannot be used: a failure that says its answer
// is not of the shape asked for.
ApiResult wrongShape(const ApiResult &result)
{
    ApiResult failed = result;
    failed.ok = false;
    failed.uncertain = true;
    failed.message = wrongShapeSentence();
    return failed;
}

} // namespace

QString unusableSentence(const QString &wrong)
{
    return wrong
        + QStringLiteral(" Yanıt kullanılmadı; yeniden denemek bunu düzeltmez, sunucu "
                         "yöneticinize bildirin.");
}

QString wrongShapeSentence()
{
    return unusableSentence(QStringLiteral("Sunucunun yanıtı beklenen biçimde değil."));
}

ApiResult checked(const ApiResult &result, Shape shape)
{
    if (!result.ok || fits(result.data, shape))
        return result;
    return wrongShape(result);
}

std::function<void(const ApiResult &)> expecting(
    Shape shape, std::function<void(const ApiResult &)> callback)
{
    return [shape, callback = std::move(callback)](
               const ApiResult &result) { callback(checked(result, shape)); };
}

bool knownCurrency(const QString &code)
{
    static const QStringList known { QStringLiteral("TRY"), QStringLiteral("USD"),
        QStringLiteral("EUR"), QStringLiteral("GBP") };
    return known.contains(code);
}

namespace {

// The digits of a decimal string without its sign: its whole part without
// leading zeros and its fraction without trailing ones, as views of the
// text (no copy: a large list's every figure is looked at).
struct Digits
{
    QStringView whole;
    QStringView fraction;
};

Digits digitsOf(QStringView text)
{
    const QStringView magnitude = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    Digits digits { point < 0 ? magnitude : magnitude.left(point),
        point < 0 ? QStringView() : magnitude.mid(point + 1) };
    while (digits.whole.startsWith(QLatin1Char('0')))
        digits.whole = digits.whole.mid(1);
    while (digits.fraction.endsWith(QLatin1Char('0')))
        digits.fraction.chop(1);
    return digits;
}

// -1, 0 or 1 as `a` is below, equal to or above `b`, both without a sign.
int compareDigits(const Digits &a, const Digits &b)
{
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int whole = a.whole.compare(b.whole); whole != 0)
        return whole < 0 ? -1 : 1;
    const qsizetype length = std::max(a.fraction.size(), b.fraction.size());
    for (qsizetype at = 0; at < length; ++at) {
        const QChar left = at < a.fraction.size() ? a.fraction.at(at) : QLatin1Char('0');
        const QChar right = at < b.fraction.size() ? b.fraction.at(at) : QLatin1Char('0');
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

bool isZero(const Digits &digits)
{
    return digits.whole.isEmpty() && digits.fraction.isEmpty();
}

} // namespace

bool decimalWithin(
    const QJsonValue &value, const QString &least, const QString &most, int scale, bool aboveLeast)
{
    const std::optional<QString> text = decimal(value);
    if (!text)
        return false;
    const Digits digits = digitsOf(*text);
    if (digits.fraction.size() > scale)
        return false;
    // "-0" is zero; any other negative figure lies below every least.
    if (text->startsWith(QLatin1Char('-')) && !isZero(digits))
        return false;
    const int fromLeast = compareDigits(digits, digitsOf(least));
    return (aboveLeast ? fromLeast > 0 : fromLeast >= 0)
        && compareDigits(digits, digitsOf(most)) <= 0;
}

namespace {

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool isFx(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject fx = value.toObject();
    // An empty record is a TRY document's; any other names its currency,
    // one the client knows: a price in a currency it cannot name would be
    // taken for a TRY price.
    if (fx.isEmpty())
        return true;
    const QJsonValue currency = fx.value(QLatin1String("currency"));
    const QJsonValue rate = fx.value(QLatin1String("rate"));
    if (!currency.isString() || !knownCurrency(currency.toString()))
        return false;
    const QString code = currency.toString();
    if (code == QLatin1String("TRY"))
        return isMissing(rate) || decimal(rate).has_value();
    // A price in the currency is worked out at its rate, in either direction.
    if (!AnswerReader::rate(rate))
        return false;
    const QJsonValue lines = fx.value(QLatin1String("original_lines"));
    if (isMissing(lines))
        return true;
    if (!lines.isArray())
        return false;
    const QJsonArray entries = lines.toArray();
    return std::all_of(entries.begin(), entries.end(), [](const QJsonValue &entry) {
        return entry.isObject()
            && decimal(entry.toObject().value(QLatin1String("unit_price_net"))).has_value();
    });
}

} // namespace

namespace {

bool isDate(const QJsonValue &value)
{
    if (!value.isString())
        return false;
    const QString text = value.toString();
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    return QDate::fromString(text, Qt::ISODate).isValid();
}

} // namespace

bool isKind(const QJsonValue &value, Kind kind, const QStringList &codes)
{
    switch (kind) {
    case Kind::Id:
        return value.isString() && !value.toString().isEmpty();
    case Kind::Text:
        return value.isString();
    case Kind::Decimal:
        return decimal(value).has_value();
    case Kind::Integer:
    case Kind::Count: {
        if (!value.isDouble())
            return false;
        // A number beyond an int would be kept as 0: 1e20 is no version.
        const double number = value.toDouble();
        const double least = kind == Kind::Count ? 0.0 : double(std::numeric_limits<int>::min());
        return std::isfinite(number) && std::trunc(number) == number && number >= least
            && number <= double(std::numeric_limits<int>::max());
    }
    case Kind::Rate:
        return rate(value).has_value();
    case Kind::Fx:
        return isFx(value);
    case Kind::Currency:
        return value.isString() && knownCurrency(value.toString());
    case Kind::Quantity:
        return decimalWithin(
            value, QStringLiteral("0"), QStringLiteral("999999999999999.999"), 3, true);
    case Kind::Percent:
        return decimalWithin(value, QStringLiteral("0"), QStringLiteral("100"), 4);
    case Kind::Flag:
        return value.isBool();
    case Kind::Record:
        return value.isObject();
    case Kind::Records:
        return value.isArray()
            && std::all_of(value.toArray().begin(), value.toArray().end(),
                [](const QJsonValue &entry) { return entry.isObject(); });
    case Kind::Price:
        return decimalWithin(value, QStringLiteral("0"), QStringLiteral("999999999999999.9999"), 4);
    case Kind::Measure:
        return decimalWithin(value, QStringLiteral("0"), QStringLiteral("999999999999999.999"), 3);
    case Kind::Date:
        return isDate(value);
    case Kind::Code:
        return value.isString() && codes.contains(value.toString());
    case Kind::Markup:
        return decimalWithin(value, QStringLiteral("0"), QStringLiteral("999999999999999.9999"), 4);
    case Kind::FigureOrRecord:
        return value.isObject() || decimal(value).has_value();
    case Kind::Share:
        return decimalWithin(value, QStringLiteral("0"), QStringLiteral("100"), 12);
    case Kind::List:
        return value.isArray();
    case Kind::Cell:
        return value.isString() || value.isBool()
            || (value.isDouble() && std::isfinite(value.toDouble()));
    case Kind::TextOrNumber:
        return value.isString() || (value.isDouble() && std::isfinite(value.toDouble()));
    case Kind::Counts:
    case Kind::Labels: {
        if (!value.isObject())
            return false;
        const QJsonObject record = value.toObject();
        const Kind each = kind == Kind::Counts ? Kind::Count : Kind::Text;
        return std::all_of(record.begin(), record.end(),
            [each](const QJsonValue &entry) { return isKind(entry, each); });
    }
    case Kind::Texts:
        return value.isArray()
            && std::all_of(value.toArray().begin(), value.toArray().end(),
                [](const QJsonValue &entry) { return entry.isString(); });
    }
    return false;
}

Field shown(const QByteArray &key, Kind kind)
{
    return { key, kind, true, {}, true };
}

Fields shownTexts(std::initializer_list<const char *> keys)
{
    return shownAs(Kind::Text, keys);
}

Fields shownAs(Kind kind, std::initializer_list<const char *> keys)
{
    Fields fields;
    for (const char *key : keys)
        fields.append(shown(key, kind));
    return fields;
}

Field mayHave(const QByteArray &key, Kind kind)
{
    return { key, kind, true };
}

Field mustHave(const QByteArray &key, Kind kind)
{
    return { key, kind, false };
}

Field mayHaveCode(const QByteArray &key, const QStringList &codes)
{
    return { key, Kind::Code, true, codes };
}

Field shownCode(const QByteArray &key, const QStringList &codes)
{
    return { key, Kind::Code, true, codes, true };
}

Field counted(const QByteArray &key)
{
    return { key, Kind::Count, true, {}, false, Taken::EmptyWhenMissing };
}

Field emptyWhenMissing(const QByteArray &key, Kind kind)
{
    return { key, kind, true, {}, false, Taken::EmptyWhenMissing };
}

Field noneWhenEmpty(const QByteArray &key, Kind kind)
{
    return { key, kind, true, {}, false, Taken::NoneWhenEmpty };
}

Field shownFigure(const QByteArray &key, Kind kind)
{
    return { key, kind, true, {}, true, Taken::TextOfNumber };
}

QJsonValue takenAs(const Field &field, const QJsonValue &value)
{
    switch (field.taken) {
    case Taken::AsItStands:
        return value;
    case Taken::EmptyWhenMissing:
        if (!value.isUndefined() && !value.isNull())
            return value;
        switch (field.kind) {
        case Kind::Records:
        case Kind::List:
        case Kind::Texts:
            return QJsonArray();
        case Kind::Record:
        case Kind::Counts:
        case Kind::Labels:
            return QJsonObject();
        case Kind::Count:
        case Kind::Integer:
            return 0;
        default:
            return value;
        }
    case Taken::NoneWhenEmpty:
        return value.isObject() && value.toObject().isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                                              : value;
    case Taken::TextOfNumber:
        if (!value.isDouble())
            return value;
        if (const std::optional<QString> text = figureText(value))
            return *text;
        return value;
    }
    return value;
}

namespace {

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// A write answered with success whose answer cannot be used: it was carried
// out or may have been, never a failure to repeat as new, never a success
// built from this.
ApiResult heldUnknown(const ApiResult &result)
{
    ApiResult unknown = result;
    unknown.ok = false;
    unknown.uncertain = true;
    unknown.reached = true;
    unknown.message.clear();
    return WriteOutcome::told(unknown);
}

} // namespace

namespace {

// `value` without what breaks `field` at `path[at..]`; `changed` tells
// whether anything was taken away.
QJsonValue dropBroken(const QJsonValue &value, const QList<QByteArray> &path, qsizetype at,
    const Field &field, const Fields &others, bool *changed)
{
    const QByteArray &step = path.at(at);
    const bool last = at + 1 == path.size();
    if (step == "*") {
        if (!value.isArray())
            return value;
        QJsonArray entries = value.toArray();
        bool any = false;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            bool entryChanged = false;
            const QJsonValue kept = last
                ? entries.at(i)
                : dropBroken(entries.at(i), path, at + 1, field, others, &entryChanged);
            if (entryChanged) {
                entries.replace(i, kept);
                any = true;
            }
        }
        if (any)
            *changed = true;
        return any ? QJsonValue(entries) : value;
    }
    if (!value.isObject())
        return value;
    const QString key = QString::fromLatin1(step);
    const QJsonObject record = value.toObject();
    const QJsonValue inner = record.value(key);
    if (inner.isUndefined() || inner.isNull())
        return value;
    if (last) {
        const bool refused = std::any_of(others.cbegin(), others.cend(),
            [&inner](const Field &other) { return !isKind(inner, other.kind, other.codes); });
        if (isKind(inner, field.kind, field.codes) || refused)
            return value;
        QJsonObject kept = record;
        kept.remove(key);
        *changed = true;
        return kept;
    }
    bool innerChanged = false;
    const QJsonValue kept = dropBroken(inner, path, at + 1, field, others, &innerChanged);
    if (!innerChanged)
        return value;
    QJsonObject changedRecord = record;
    changedRecord.insert(key, kept);
    *changed = true;
    return changedRecord;
}

} // namespace

QJsonValue withoutBroken(const QJsonValue &root, const Fields &fields)
{
    QJsonValue kept = root;
    for (const Field &field : fields) {
        if (!field.unknown)
            continue;
        // A value that another declaration of the same key refuses is not
        // unknown but wrong: it stays, and fails the answer.
        Fields others;
        for (const Field &other : fields) {
            if (!other.unknown && other.key == field.key)
                others.append(other);
        }
        bool changed = false;
        const QJsonValue dropped
            = dropBroken(kept, field.key.split('.'), 0, field, others, &changed);
        if (changed)
            kept = dropped;
    }
    return kept;
}

namespace {

// Long lists are walked in parts side by side from this many entries.
constexpr qsizetype PartFrom = 4096;

// `entries` cut into parts for the threads there are, or one part.
QList<std::pair<qsizetype, qsizetype>> partsOf(qsizetype size)
{
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    if (size < PartFrom || threads < 2)
        return { { 0, size } };
    const qsizetype partSize = std::max(PartFrom / 2, size / (2 * threads) + 1);
    QList<std::pair<qsizetype, qsizetype>> parts;
    for (qsizetype from = 0; from < size; from += partSize)
        parts.append({ from, std::min(size, from + partSize) });
    return parts;
}

} // namespace

FieldTree::FieldTree(const Fields &fields)
    : m_root(std::make_shared<Node>())
{
    // The nodes on each required field's path, and whether each is a list's
    // entry.
    QList<std::pair<QList<Node *>, QList<bool>>> requiredPaths;
    for (const Field &field : fields) {
        QList<Node *> path { m_root.get() };
        QList<bool> listed { false };
        for (const QByteArray &step : field.key.split('.')) {
            Node *node = path.constLast();
            std::shared_ptr<Node> &next = step == "*" ? node->each : node->children[step];
            if (!next)
                next = std::make_shared<Node>();
            path.append(next.get());
            listed.append(step == "*");
        }
        path.constLast()->here.append(field);
        if (!field.optional)
            requiredPaths.append({ path, listed });
        if (field.taken != Taken::AsItStands) {
            for (Node *node : std::as_const(path))
                node->takes = true;
        }
        if (!m_order.contains(field.key))
            m_order.insert(field.key, int(m_order.size()));
    }
    // A required field makes the nodes on its path required up to the
    // nearest list it is in, or the nearest record declared as one that may
    // be missing: a list or a record that is not there has nothing to lack
    // it, and is judged by its own field.
    const auto mayBeMissing = [](const Node *node) {
        return !node->here.isEmpty()
            && std::all_of(node->here.cbegin(), node->here.cend(),
                [](const Field &field) { return field.optional; });
    };
    for (const auto &[path, listed] : std::as_const(requiredPaths)) {
        for (qsizetype at = path.size() - 1; at >= 0; --at) {
            if (at < path.size() - 1 && mayBeMissing(path.at(at)))
                break;
            path.at(at)->required = true;
            if (listed.at(at))
                break;
        }
    }
    index(*m_root);
}

void FieldTree::index(Node &node)
{
    node.named.clear();
    node.requiredChildren = 0;
    for (const auto &[key, child] : node.children) {
        index(*child);
        const QString name = QString::fromLatin1(key);
        if (node.named.size() <= name.size())
            node.named.resize(name.size() + 1);
        node.named[name.size()].append({ name, child.get() });
        node.requiredChildren += child->required ? 1 : 0;
    }
    if (node.each)
        index(*node.each);
}

bool FieldTree::holds(const QJsonValue &root) const
{
    return holds(root, *m_root);
}

QJsonValue FieldTree::taken(const QJsonValue &root, const JsonParts::ListPlace *takenList) const
{
    if (!m_root->takes)
        return root;
    bool changed = false;
    const QJsonValue made
        = taken(root, *m_root, &changed, takenList ? entriesAt(*takenList) : nullptr);
    return changed ? made : root;
}

QJsonValue FieldTree::taken(
    const QJsonValue &value, const Node &node, bool *changed, const Node *skip)
{
    QJsonValue held = value;
    for (const Field &field : node.here) {
        if (field.taken == Taken::AsItStands)
            continue;
        QJsonValue made = takenAs(field, held);
        if (made != held || made.isUndefined() != held.isUndefined()) {
            held = std::move(made);
            *changed = true;
        }
    }
    if (node.each && node.each->takes && node.each.get() != skip && held.isArray()) {
        QJsonArray entries = held.toArray();
        bool any = false;
        for (qsizetype at = 0; at < entries.size(); ++at) {
            bool entryChanged = false;
            QJsonValue made = taken(entries.at(at), *node.each, &entryChanged, skip);
            if (entryChanged) {
                entries.replace(at, made);
                any = true;
            }
        }
        if (any) {
            held = entries;
            *changed = true;
        }
    }
    if (!node.children.empty() && held.isObject()) {
        QJsonObject record = held.toObject();
        bool any = false;
        for (const auto &[key, child] : node.children) {
            if (!child->takes)
                continue;
            const QString name = QString::fromLatin1(key);
            bool childChanged = false;
            const QJsonValue made = taken(record.value(name), *child, &childChanged, skip);
            if (!childChanged)
                continue;
            if (made.isUndefined())
                record.remove(name);
            else
                record.insert(name, made);
            any = true;
        }
        if (any) {
            held = record;
            *changed = true;
        }
    }
    return held;
}

const FieldTree::Node *FieldTree::named(const Node &node, const QString &key)
{
    if (key.size() >= node.named.size())
        return nullptr;
    const auto &sameLength = node.named.at(key.size());
    const auto found = std::find_if(sameLength.cbegin(), sameLength.cend(),
        [&key](const auto &entry) { return entry.first == key; });
    return found == sameLength.cend() ? nullptr : found->second;
}

bool FieldTree::holds(const QJsonValue &value, const Node &node, const Node *taken)
{
    if (value.isUndefined() || value.isNull()) {
        // What is missing may be only where all that hangs from it may.
        return !node.required;
    }
    for (const Field &field : node.here) {
        if (!isKind(value, field.kind, field.codes))
            return false;
    }
    // What is under a key holds in a list or a record; a value that its own
    // kinds take as something else has nothing under it.
    if (node.each) {
        if (!value.isArray()) {
            if (node.here.isEmpty())
                return false;
        } else if (node.each.get() != taken) {
            // Entries that are no records are left out of a list, as
            // `records` leaves them, where the fields go on into them.
            const bool inner = !node.each->children.empty() || node.each->each;
            if (!eachHolds(value.toArray(), *node.each, inner))
                return false;
        }
    }
    if (!node.children.empty() && !value.isObject())
        return !node.here.isEmpty();
    if (!node.children.empty()) {
        const QJsonObject record = value.toObject();
        // A record of fewer keys than the fields asked of it (a row of a long
        // list, checked against every field its list may hold) is walked key
        // by key: a search for each field would cost more than the walk.
        if (record.size() < qsizetype(node.children.size())) {
            int requiredThere = 0;
            for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
                const Node *child = named(node, it.key());
                if (!child)
                    continue;
                if (!holds(it.value(), *child, taken))
                    return false;
                requiredThere += child->required ? 1 : 0;
            }
            // What is not there may be missing only where nothing must be.
            return requiredThere == node.requiredChildren;
        }
        for (const auto &[key, child] : node.children) {
            if (!holds(record.value(QLatin1StringView(key)), *child, taken))
                return false;
        }
    }
    return true;
}

bool FieldTree::eachHolds(const QJsonArray &entries, const Node &node, bool inner)
{
    const auto entryHolds = [&node, inner](const QJsonValue &entry) {
        return (inner && !entry.isObject()) || holds(entry, node);
    };
    // A long list (a page of thousands of rows) is walked in parts side by
    // side: its answer waits for the walk. The list is only read, which
    // threads may do together.
    const QList<std::pair<qsizetype, qsizetype>> parts = partsOf(entries.size());
    if (parts.size() == 1)
        return std::all_of(entries.begin(), entries.end(), entryHolds);
    std::atomic_bool broken = false;
    QtConcurrent::blockingMap(parts, [&](const std::pair<qsizetype, qsizetype> &part) {
        for (qsizetype at = part.first; at < part.second && !broken.load(std::memory_order_relaxed);
             ++at) {
            if (!entryHolds(entries.at(at)))
                broken = true;
        }
    });
    return !broken;
}

QJsonValue FieldTree::cut(const QJsonValue &root) const
{
    bool changed = false;
    return cut(root, *m_root, &changed);
}

QJsonValue FieldTree::cut(
    const QJsonValue &value, const Node &node, bool *changed, const Node *taken)
{
    if (node.each && value.isArray() && node.each.get() == taken)
        return value;
    if (node.each && value.isArray()) {
        bool any = false;
        QJsonArray entries = cutEach(value.toArray(), *node.each, &any);
        if (!any)
            return value;
        *changed = true;
        return entries;
    }
    // A key that declares nothing under it is kept with all it holds.
    if (node.children.empty() || !value.isObject())
        return value;
    QJsonObject record = value.toObject();
    // The declared keys are looked up in place, not the record's own keys,
    // which would each be converted to be compared; a key found marks its
    // place in the record.
    const qsizetype size = record.size();
    QVarLengthArray<char, 64> declared(size, 0);
    qsizetype found = 0;
    // What changed under a declared key, by its place.
    QVarLengthArray<std::pair<qsizetype, QJsonValue>, 8> below;
    const auto take = [&](qsizetype place, const QJsonValue &held, const Node &child) {
        declared[place] = 1;
        ++found;
        if (child.children.empty() && !child.each)
            return;
        bool inner = false;
        QJsonValue cutBelow = cut(held, child, &inner, taken);
        if (inner)
            below.append({ place, std::move(cutBelow) });
    };
    if (size < qsizetype(node.children.size())) {
        // A record of fewer keys than declared (a row of a long list) is
        // walked key by key, as it is checked.
        qsizetype place = 0;
        for (auto it = record.constBegin(); it != record.constEnd(); ++it, ++place) {
            if (const Node *child = named(node, it.key()))
                take(place, *it, *child);
        }
    } else {
        for (const auto &[key, child] : node.children) {
            const auto at = record.constFind(QLatin1StringView(key));
            if (at != record.constEnd() && !declared[at - record.constBegin()])
                take(at - record.constBegin(), *at, *child);
        }
    }
    if (below.isEmpty() && found == size)
        return value;
    *changed = true;
    return keptOf(std::move(record), declared, below);
}

QJsonObject FieldTree::keptOf(QJsonObject record, const QVarLengthArray<char, 64> &declared,
    QVarLengthArray<std::pair<qsizetype, QJsonValue>, 8> &below)
{
    // The record is changed where it stands: its values are not converted and
    // written again one by one, only the keys nobody declared are taken out.
    for (auto &[place, cutBelow] : below)
        (record.begin() + place).value() = cutBelow;
    for (qsizetype place = declared.size() - 1; place >= 0; --place) {
        if (!declared[place])
            record.erase(record.begin() + place);
    }
    return record;
}

bool FieldTree::RowShape::fits(const QJsonObject &record) const
{
    if (record.size() != keys.size())
        return false;
    // A search compares the record's keys where they are kept, converting
    // none of them.
    const auto first = record.constBegin();
    for (qsizetype place = 0; place < keys.size(); ++place) {
        const auto found = latin1.isEmpty() ? record.constFind(keys.at(place))
                                            : record.constFind(QLatin1StringView(latin1.at(place)));
        if (found - first != place)
            return false;
    }
    return true;
}

bool FieldTree::take(
    const QJsonValue &value, const Node &node, QJsonValue *kept, bool *changed, RowShape *shape)
{
    const QJsonObject record = value.toObject();
    const qsizetype size = record.size();
    // Anything but a plain record of fewer keys than declared (a row of a
    // long list) is checked and cut as the whole answer is.
    if (!value.isObject() || !node.here.isEmpty() || node.each
        || size >= qsizetype(node.children.size())) {
        if (!holds(value, node))
            return false;
        *kept = cut(value, node, changed);
        return true;
    }
    // The rows of a list mostly have the keys of the row before: those are
    // only found again in this one, and read one by one when they differ.
    if (!shape->fits(record)) {
        shape->keys.clear();
        shape->latin1.clear();
        shape->declared.clear();
        bool latin1 = true;
        for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
            const QString key = it.key();
            shape->keys.append(key);
            shape->latin1.append(key.toLatin1());
            latin1 = latin1 && QString::fromLatin1(shape->latin1.constLast()) == key;
            shape->declared.append(named(node, key));
        }
        // Keys of Latin-1 letters only are searched as such, which compares
        // them fastest.
        if (!latin1)
            shape->latin1.clear();
    }
    QVarLengthArray<char, 64> declared(size, 0);
    QVarLengthArray<std::pair<qsizetype, QJsonValue>, 8> below;
    qsizetype found = 0;
    int requiredThere = 0;
    qsizetype place = 0;
    for (auto it = record.constBegin(); it != record.constEnd(); ++it, ++place) {
        const Node *child = shape->declared.at(place);
        if (!child)
            continue;
        const QJsonValue held = *it;
        if (!holds(held, *child))
            return false;
        requiredThere += child->required ? 1 : 0;
        declared[place] = 1;
        ++found;
        if (child->children.empty() && !child->each)
            continue;
        bool inner = false;
        QJsonValue cutBelow = cut(held, *child, &inner);
        if (inner)
            below.append({ place, std::move(cutBelow) });
    }
    // What is not there may be missing only where nothing must be.
    if (requiredThere != node.requiredChildren)
        return false;
    if (below.isEmpty() && found == size) {
        *kept = value;
        return true;
    }
    *changed = true;
    *kept = keptOf(record, declared, below);
    return true;
}

const FieldTree::Node *FieldTree::entriesAt(const JsonParts::ListPlace &place) const
{
    if (place.top)
        return m_root->each.get();
    const auto list = m_root->children.find(place.key);
    return list == m_root->children.cend() ? nullptr : list->second->each.get();
}

bool FieldTree::takeEntries(const JsonParts::ListPlace &place, QJsonArray &entries) const
{
    const Node *node = entriesAt(place);
    if (!node)
        return false;
    // Entries that are no records are left as they are, as `holds` leaves
    // them, where the fields go on into them.
    const bool inner = !node->children.empty() || node->each;
    // The entries are cut where they stand, in a copy that is kept only when
    // all of them hold.
    QJsonArray made = entries;
    RowShape shape;
    for (qsizetype at = 0; at < made.size(); ++at) {
        QJsonValue entry = made.at(at);
        if (node->takes) {
            bool changed = false;
            QJsonValue takenEntry = taken(entry, *node, &changed, nullptr);
            if (changed) {
                entry = std::move(takenEntry);
                made[at] = entry;
            }
        }
        if (inner && !entry.isObject())
            continue;
        QJsonValue kept;
        bool changed = false;
        if (!take(entry, *node, &kept, &changed, &shape))
            return false;
        if (changed)
            made[at] = kept;
    }
    entries = std::move(made);
    return true;
}

bool FieldTree::holds(const QJsonValue &root, const JsonParts::ListPlace &taken) const
{
    return holds(root, *m_root, entriesAt(taken));
}

QJsonValue FieldTree::cut(const QJsonValue &root, const JsonParts::ListPlace &taken) const
{
    bool changed = false;
    return cut(root, *m_root, &changed, entriesAt(taken));
}

QJsonArray FieldTree::cutEach(const QJsonArray &entries, const Node &node, bool *changed)
{
    const QList<std::pair<qsizetype, qsizetype>> parts = partsOf(entries.size());
    // Each part is cut into a list of its own, and only the parts that
    // changed are put together again.
    QList<QJsonArray> cutParts(parts.size());
    QList<char> partChanged(parts.size(), 0);
    const auto cutPart = [&](qsizetype index) {
        const auto [from, to] = parts.at(index);
        QJsonArray made;
        bool any = false;
        for (qsizetype at = from; at < to; ++at) {
            bool entryChanged = false;
            made.append(cut(entries.at(at), node, &entryChanged));
            any = any || entryChanged;
        }
        if (any) {
            cutParts[index] = std::move(made);
            partChanged[index] = 1;
        }
    };
    if (parts.size() == 1) {
        cutPart(0);
    } else {
        QList<qsizetype> indexes(parts.size());
        std::iota(indexes.begin(), indexes.end(), 0);
        QtConcurrent::blockingMap(indexes, [&](qsizetype index) { cutPart(index); });
    }
    if (!std::any_of(partChanged.cbegin(), partChanged.cend(), [](char c) { return c != 0; }))
        return entries;
    *changed = true;
    if (parts.size() == 1)
        return cutParts.takeFirst();
    QJsonArray whole;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (partChanged.at(index)) {
            for (const QJsonValue &entry : std::as_const(cutParts.at(index)))
                whole.append(entry);
        } else {
            for (qsizetype at = parts.at(index).first; at < parts.at(index).second; ++at)
                whole.append(entries.at(at));
        }
    }
    return whole;
}

namespace {

// The first field declared at `node` or under it: of those that must be
// there when `required`.
template<typename Node> const Field *firstField(const Node &node, bool required)
{
    for (const Field &field : node.here) {
        if (!required || !field.optional)
            return &field;
    }
    if (node.each) {
        if (const Field *field = firstField(*node.each, required))
            return field;
    }
    for (const auto &[key, child] : node.children) {
        if (const Field *field = firstField(*child, required))
            return field;
    }
    return nullptr;
}

QByteArray joined(const QByteArray &path, const QByteArray &step)
{
    return path.isEmpty() ? step : path + '.' + step;
}

} // namespace

std::optional<Break> FieldTree::firstBreak(const QJsonValue &root) const
{
    const QList<Break> found = breaks(root);
    if (found.isEmpty())
        return std::nullopt;
    return found.constFirst();
}

QList<Break> FieldTree::breaks(const QJsonValue &root) const
{
    QList<Break> found;
    breaksAt(root, *m_root, {}, found);
    const auto order = [this](const Break &broken) {
        return broken.field ? m_order.value(broken.field->key, int(m_order.size())) : 0;
    };
    std::stable_sort(found.begin(), found.end(),
        [&order](const Break &a, const Break &b) { return order(a) < order(b); });
    return found;
}

void FieldTree::breaksAt(
    const QJsonValue &value, const Node &node, const QByteArray &path, QList<Break> &found)
{
    if (value.isUndefined() || value.isNull()) {
        if (node.required)
            found.append({ firstField(node, true), Break::Why::Missing, path, value });
        return;
    }
    for (const Field &field : node.here) {
        if (isKind(value, field.kind, field.codes))
            continue;
        const bool code
            = (field.kind == Kind::Code || field.kind == Kind::Currency) && value.isString();
        found.append({ &field, code ? Break::Why::UnknownCode : Break::Why::Wrong, path, value });
        return;
    }
    if (node.each && !value.isArray() && node.here.isEmpty()) {
        found.append({ firstField(node, false), Break::Why::Wrong, path, value });
        return;
    }
    if (node.each && value.isArray()) {
        const QJsonArray entries = value.toArray();
        const bool inner = !node.each->children.empty() || node.each->each;
        for (qsizetype at = 0; at < entries.size(); ++at) {
            if (inner && !entries.at(at).isObject())
                continue;
            const qsizetype before = found.size();
            breaksAt(entries.at(at), *node.each, joined(path, QByteArray::number(at)), found);
            // The first entry that breaks names what its list lacks.
            if (found.size() > before)
                break;
        }
    }
    if (!node.children.empty() && !value.isObject() && node.here.isEmpty()) {
        found.append({ firstField(node, false), Break::Why::Wrong, path, value });
        return;
    }
    if (!node.children.empty() && value.isObject()) {
        const QJsonObject record = value.toObject();
        for (const auto &[key, child] : node.children)
            breaksAt(record.value(QLatin1StringView(key)), *child, joined(path, key), found);
    }
}

bool hasFields(const QJsonObject &record, const Fields &fields)
{
    return hasFields(QJsonValue(record), fields);
}

bool hasFields(const QJsonValue &root, const Fields &fields)
{
    return FieldTree(fields).holds(root);
}

ApiResult written(const ApiResult &result, const Fields &fields)
{
    // What records nothing is read as a read is: its failure saved nothing.
    if (!result.records)
        return checked(result, fields);
    if (!isSuccessStatus(result.status))
        return WriteOutcome::told(result);
    if (result.ok && result.data.isObject() && hasFields(result.data.toObject(), fields))
        return result;
    return heldUnknown(result);
}

ApiResult unusable(const ApiResult &result)
{
    if (!result.ok)
        return result;
    if (!result.records)
        return wrongShape(result);
    return heldUnknown(result);
}

ApiResult checked(const ApiResult &result, const Fields &fields)
{
    const ApiResult shaped = checked(result, Shape::Object);
    if (!shaped.ok || hasFields(shaped.data.toObject(), fields))
        return shaped;
    return wrongShape(shaped);
}

ApiResult checkedRows(const ApiResult &result, Shape shape, const Fields &fields, int limit)
{
    const ApiResult shaped = checked(result, shape);
    if (!shaped.ok || shape == Shape::Object)
        return shaped;
    const QJsonArray entries = shape == Shape::Envelope
        ? shaped.data.toObject().value(QLatin1String("items")).toArray()
        : shaped.data.toArray();
    int looked = 0;
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        if (limit > 0 && looked == limit)
            break;
        ++looked;
        if (!hasFields(entry.toObject(), fields))
            return wrongShape(shaped);
    }
    return shaped;
}

ApiResult checked(const ApiResult &result, Shape shape, const Fields &fields, int limit)
{
    return shape == Shape::Object ? checked(result, fields)
                                  : checkedRows(result, shape, fields, limit);
}

} // namespace AnswerReader
