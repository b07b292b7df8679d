/*
 * Matches a call's method and path to its declared route, checks the answer against that route's
 * fields and agreements, and hands on only the declared part. `find` picks the route from patterns
 * cut out of `all()`. `entryWork` gives a parser the work of checking and cutting a list's
 * entries, and `read` then judges the answer, cuts it, or turns it into a failure with a Turkish
 * sentence from `wrongOf`. The patterns and field trees are built once, on first use, and point
 * into the list `all()` holds; the undeclared calls are shared under a mutex. The last functions
 * build groups of fields and agreements for declaring routes.
 */
#include "AnswerRoutes.h"

#include <QHash>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

namespace AnswerRoutes {

namespace {

// What every paged list says of its page beside its rows. One that is no
// count is read as not said: a total of 0, the page asked for. Rows that
// are not given are an empty list (`rowsOf` says when they may not be).
const AnswerReader::Fields &pageFields()
{
    using AnswerReader::Kind;
    static const AnswerReader::Fields fields { AnswerReader::emptyWhenMissing("items", Kind::List),
        { "total", Kind::Count, true, {}, true }, { "page", Kind::Count, true, {}, true },
        { "page_size", Kind::Count, true, {}, true } };
    return fields;
}

} // namespace

// The list is made on the first call and then stays as it is. `patterns` and `treeOf` keep the
// addresses of its routes and `find` hands them out, so nothing may add to it, reorder it or
// replace it afterwards.
const Routes &all()
{
    static const Routes routes = [] {
        Routes declared = handedIn();
        for (Route &route : declared) {
            if (route.shape != AnswerReader::Shape::Envelope)
                continue;
            // The page fields go only to routes with the Envelope shape. A key the route declares
            // itself is left alone: one with its own "total" gets "items", "page" and "page_size"
            // added and keeps its stricter or looser "total".
            for (const AnswerReader::Field &field : pageFields()) {
                const bool named = std::any_of(route.fields.cbegin(), route.fields.cend(),
                    [&field](const AnswerReader::Field &own) { return own.key == field.key; });
                if (!named)
                    route.fields.append(field);
            }
        }
        return declared;
    }();
    return routes;
}

namespace {

// A route's path cut into its segments, once.
struct Pattern
{
    // Points into the list of `all()`. That list is finished before the patterns are, as building
    // them asks for it, so it is also destroyed after them.
    const Route *route;
    QStringList segments;
    // True when the path ended in "{}...": `segments` then holds only what comes before it, and a
    // call needs at least one segment more.
    bool rest = false;
    // How many segments are fixed words and not "{}"; `find` ranks matching routes by it.
    int literals = 0;
};

// Cuts each path once, so that a lookup compares ready segments. "products/{}" becomes two
// segments with one literal; "files/{}..." becomes the single segment "files" with one literal and
// `rest` set.
const QList<Pattern> &patterns()
{
    static const QList<Pattern> cut = [] {
        QList<Pattern> list;
        for (const Route &route : all()) {
            Pattern pattern { &route, QString::fromLatin1(route.path).split(QLatin1Char('/')) };
            if (pattern.segments.last() == QLatin1String("{}...")) {
                pattern.rest = true;
                pattern.segments.removeLast();
            }
            // Counted after the "{}..." segment is removed; left in, it would differ from "{}" and
            // pass for a literal, lifting a catch-all route above its rank.
            pattern.literals = int(std::count_if(pattern.segments.cbegin(), pattern.segments.cend(),
                [](const QString &s) { return s != QLatin1String("{}"); }));
            list.append(pattern);
        }
        return list;
    }();
    return cut;
}

// Compares segment by segment, with case. "{}" takes one segment that is not empty, so "products/"
// does not match "products/{}". With `rest` only the leading segments are compared: "files/a/b"
// matches "files/{}...", while "files" alone is too short.
bool matches(const Pattern &pattern, const QStringList &segments)
{
    if (pattern.rest ? segments.size() <= pattern.segments.size()
                     : segments.size() != pattern.segments.size())
        return false;
    for (qsizetype at = 0; at < pattern.segments.size(); ++at) {
        const QString &expected = pattern.segments.at(at);
        if (expected == QLatin1String("{}") ? segments.at(at).isEmpty()
                                            : expected != segments.at(at))
            return false;
    }
    return true;
}

// Guards the list of `undeclared()`. Both it and the list are made on first use, so they are ready
// whenever a call is noted.
QMutex &undeclaredLock()
{
    static QMutex lock;
    return lock;
}

// Returns the living list and not a copy, so `undeclaredLock()` must be held for as long as the
// reference is used.
QStringList &undeclared()
{
    static QStringList calls;
    return calls;
}

} // namespace

// Returns a pointer into `all()`, which callers must not delete, or null when no route fits. The
// query is dropped before matching. The path has to be written as the routes write theirs: a slash
// in front makes an empty first segment, which a route without one does not match.
const Route *find(const QByteArray &method, const QString &path)
{
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    const QStringList segments = (query < 0 ? path : path.left(query)).split(QLatin1Char('/'));
    // Only a strictly better pattern replaces `best`, so of two equal ones the route declared
    // first stays. "products/resolve" counts two literals against one for "products/{}"; with
    // equal literals, a pattern of fixed length beats one with `rest`.
    const Pattern *best = nullptr;
    for (const Pattern &pattern : patterns()) {
        if (pattern.route->method != method || !matches(pattern, segments))
            continue;
        // The most literal route wins: "products/resolve" over "products/{}".
        if (!best || pattern.literals > best->literals
            || (pattern.literals == best->literals && best->rest && !pattern.rest))
            best = &pattern;
    }
    return best ? best->route : nullptr;
}

namespace {

// The fields of each route, made ready once: an answer is walked once. A
// route that is not one of the client's (a test's) is made ready when read.
std::shared_ptr<const AnswerReader::FieldTree> treeOf(const Route &route)
{
    // Keyed by the address of the route, not by its content. A copy of a declared route is
    // therefore not found, and has its tree built anew at each call.
    static const std::unordered_map<const Route *, std::shared_ptr<const AnswerReader::FieldTree>>
        trees = [] {
            std::unordered_map<const Route *, std::shared_ptr<const AnswerReader::FieldTree>> made;
            for (const Route &each : all())
                made.emplace(&each, std::make_shared<const AnswerReader::FieldTree>(each.fields));
            return made;
        }();
    const auto found = trees.find(&route);
    return found != trees.end() ? found->second
                                : std::make_shared<const AnswerReader::FieldTree>(route.fields);
}

// For a list whose rows keep the keys its descriptors name, one field shown
// as it comes for each such key of `answer` that `route` does not declare.
AnswerReader::Fields namedFields(const Route &route, const QJsonValue &answer)
{
    // Leaves most of the work out for a route that names nothing: the empty result lets `treeFor`
    // use the tree made ready once.
    if (route.namedBy.isEmpty())
        return {};
    // Holds the route's own keys and, as they are found, the named ones. A name given twice, or
    // one the route declares already, thus adds no second field.
    QSet<QByteArray> declared;
    for (const AnswerReader::Field &field : route.fields)
        declared.insert(field.key);
    AnswerReader::Fields fields = route.fields;
    // The names found at `path[at..]` under `value`.
    std::function<void(const QJsonValue &, const QList<QByteArray> &, qsizetype)> collect
        = [&](const QJsonValue &value, const QList<QByteArray> &path, qsizetype at) {
              // The whole path is walked and `value` should be the name. With `rows` as "rows.*"
              // and a `namedBy` of "columns.*.key", the answer's column { "key": "net" } adds the
              // field "rows.*.net".
              if (at == path.size()) {
                  const QString name = value.toString();
                  // A name is one key of a row, in the letters keys are made of.
                  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
                  // A dot or a star in a name would change the meaning of the key it is joined
                  // into, where they part the steps and stand for the entries of a list. Such a
                  // name is passed over, and its key stays undeclared.
                  if (!value.isString() || !plain.match(name).hasMatch())
                      return;
                  const QByteArray key = route.rows + '.' + name.toLatin1();
                  if (declared.contains(key))
                      return;
                  declared.insert(key);
                  fields.append({ key, AnswerReader::Kind::Cell, true, {}, true,
                      AnswerReader::Taken::TextOfNumber });
                  return;
              }
              // "*" goes through the entries of a list. Anything but a list reads as an empty one
              // here, so a malformed descriptor yields no names and no failure.
              if (path.at(at) == "*") {
                  const QJsonArray entries = value.toArray();
                  for (const QJsonValue &entry : entries)
                      collect(entry, path, at + 1);
                  return;
              }
              // A missing key, or a value that is no object, becomes undefined on the way down and
              // is dropped at the end by the check for a string.
              collect(value.toObject().value(QString::fromLatin1(path.at(at))), path, at + 1);
          };
    for (const QByteArray &names : route.namedBy)
        collect(answer, names.split('.'), 0);
    // `fields` began as a copy of the route's own, so what stands after them is what was found in
    // this answer.
    return fields.mid(route.fields.size());
}

// The fields of `route` for `answer`: its own, and `named` beside them.
std::shared_ptr<const AnswerReader::FieldTree> treeFor(
    const Route &route, const AnswerReader::Fields &named)
{
    // Without named fields the tree is the shared one. With them it belongs to this answer alone,
    // since another answer may name other keys.
    if (named.isEmpty())
        return treeOf(route);
    return std::make_shared<const AnswerReader::FieldTree>(route.fields + named);
}

// `taken`: a list of the answer checked and cut already (`entryWork`).
bool holds(const Route &route, const AnswerReader::FieldTree &tree, const QJsonValue &answer,
    const QJsonObject &sent, const JsonParts::ListPlace *taken = nullptr)
{
    // A route without a shape is not read as JSON, so there is nothing to check it by.
    if (!route.shape)
        return true;
    // The shape is checked first, then the fields, and the agreements last, so an agreement is
    // only asked about an answer whose own fields hold.
    if (!AnswerReader::fits(answer, *route.shape)
        || !(taken ? tree.holds(answer, *taken) : tree.holds(answer)))
        return false;
    return std::all_of(route.agreements.cbegin(), route.agreements.cend(),
        [&](const Agreement &agreement) { return agreement.holds(answer, sent); });
}

// What the person calls a field of an answer that the server's field
// names (`ApiResult::fieldLabel`) leave unnamed.
QString answerLabel(const QString &key)
{
    // Looked up by the bare key or by the record and the key: "visits.total" is "Ziyaret" while
    // "total" is "Toplam". A key not listed gives an empty string, which `labelOf` takes as the
    // sign to try the next source.
    static const QHash<QString, QString> labels {
        { QStringLiteral("id"), QStringLiteral("Kayıt kimliği") },
        { QStringLiteral("revision"), QStringLiteral("Kayıt sürümü") },
        { QStringLiteral("current_revision"), QStringLiteral("Kayıt sürümü") },
        { QStringLiteral("visibility_revision"), QStringLiteral("Arşiv sürümü") },
        { QStringLiteral("price_version"), QStringLiteral("Fiyat sürümü") },
        { QStringLiteral("expected_hash"), QStringLiteral("Hesaplama özeti") },
        { QStringLiteral("calculation_hash"), QStringLiteral("Hesaplama özeti") },
        { QStringLiteral("environment"), QStringLiteral("E-belge ortamı") },
        { QStringLiteral("kind"), QStringLiteral("Tür") },
        { QStringLiteral("state"), QStringLiteral("Durum") },
        { QStringLiteral("role"), QStringLiteral("Rol") },
        { QStringLiteral("lines"), QStringLiteral("Satırlar") },
        { QStringLiteral("items"), QStringLiteral("Liste satırları") },
        { QStringLiteral("total"), QStringLiteral("Toplam") },
        { QStringLiteral("subtotal"), QStringLiteral("Ara toplam") },
        { QStringLiteral("discount_total"), QStringLiteral("İskonto toplamı") },
        { QStringLiteral("tax_total"), QStringLiteral("KDV toplamı") },
        { QStringLiteral("grand_total"), QStringLiteral("Genel toplam") },
        { QStringLiteral("remaining"), QStringLiteral("Kalan tutar") },
        { QStringLiteral("balance"), QStringLiteral("Bakiye") },
        { QStringLiteral("expected_quantity"), QStringLiteral("Beklenen miktar") },
        { QStringLiteral("counted_quantity"), QStringLiteral("Sayılan miktar") },
        { QStringLiteral("difference"), QStringLiteral("Sayım farkı") },
        { QStringLiteral("markup_rate"), QStringLiteral("Kâr oranı") },
        { QStringLiteral("card_markup_rate"), QStringLiteral("Kart farkı") },
        { QStringLiteral("cash_discount_rate"), QStringLiteral("Peşin iskontosu") },
        { QStringLiteral("unit_price"), QStringLiteral("Katalog fiyatı") },
        { QStringLiteral("fx_snapshot"), QStringLiteral("Döviz bilgisi") },
        { QStringLiteral("due_date"), QStringLiteral("Vade tarihi") },
        { QStringLiteral("available"), QStringLiteral("Kullanılabilir tutar") },
        { QStringLiteral("direction"), QStringLiteral("Yön") },
        { QStringLiteral("payment"), QStringLiteral("Ödeme şekli") },
        { QStringLiteral("employment_type"), QStringLiteral("Çalışma türü") },
        { QStringLiteral("access_token"), QStringLiteral("Oturum anahtarı") },
        { QStringLiteral("expires_in"), QStringLiteral("Oturum süresi") },
        { QStringLiteral("today"), QStringLiteral("İş günü") },
        { QStringLiteral("amount_net"), QStringLiteral("Net tutar") },
        { QStringLiteral("before"), QStringLiteral("Önceki bakiye") },
        { QStringLiteral("after"), QStringLiteral("Sonraki bakiye") },
        { QStringLiteral("balance_before"), QStringLiteral("Önceki bakiye") },
        { QStringLiteral("balance_after"), QStringLiteral("Sonraki bakiye") },
        { QStringLiteral("effects"), QStringLiteral("Hesap etkileri") },
        { QStringLiteral("treasury_effects"), QStringLiteral("Kasa ve banka etkileri") },
        { QStringLiteral("card_price_net"), QStringLiteral("Kartlı net fiyat") },
        { QStringLiteral("card_price_gross"), QStringLiteral("Kartlı fiyat") },
        { QStringLiteral("cash_price_net"), QStringLiteral("Peşin net fiyat") },
        { QStringLiteral("cash_price_gross"), QStringLiteral("Peşin fiyat") },
        { QStringLiteral("cash_sale_price_net"), QStringLiteral("Peşin satış net fiyatı") },
        { QStringLiteral("rates"), QStringLiteral("Kur listesi") },
        { QStringLiteral("buy"), QStringLiteral("Döviz alış kuru") },
        { QStringLiteral("sell"), QStringLiteral("Döviz satış kuru") },
        { QStringLiteral("rate_percent"), QStringLiteral("KDV oranı") },
        { QStringLiteral("is_active"), QStringLiteral("Kullanım durumu") },
        { QStringLiteral("can_apply"), QStringLiteral("Uygulanabilirlik") },
        { QStringLiteral("product_count"), QStringLiteral("Ürün sayısı") },
        { QStringLiteral("photo_count"), QStringLiteral("Fotoğraf sayısı") },
        { QStringLiteral("base_quantity"), QStringLiteral("Ambalaj miktarı") },
        { QStringLiteral("source_kind"), QStringLiteral("Kaynak türü") },
        { QStringLiteral("tax_rate_snapshot"), QStringLiteral("KDV oranı") },
        { QStringLiteral("customer_snapshot"), QStringLiteral("Müşteri bilgisi") },
        { QStringLiteral("supplier_snapshot"), QStringLiteral("Tedarikçi bilgisi") },
        { QStringLiteral("payment_terms"), QStringLiteral("Ödeme koşulları") },
        { QStringLiteral("document_date"), QStringLiteral("Belge tarihi") },
        { QStringLiteral("stock_effect"), QStringLiteral("Stok etkisi") },
        { QStringLiteral("work_no"), QStringLiteral("İş dosyası numarası") },
        { QStringLiteral("dispatch_no"), QStringLiteral("Görev numarası") },
        { QStringLiteral("quote_no"), QStringLiteral("Teklif numarası") },
        { QStringLiteral("receipt_no"), QStringLiteral("Fiş numarası") },
        { QStringLiteral("delivery"), QStringLiteral("Teslim kaydı") },
        { QStringLiteral("delivery_no"), QStringLiteral("Teslim numarası") },
        { QStringLiteral("visits"), QStringLiteral("Ziyaret sayıları") },
        { QStringLiteral("visits.total"), QStringLiteral("Ziyaret") },
        { QStringLiteral("visits.PLANNED"), QStringLiteral("Planlanan ziyaret") },
        { QStringLiteral("visits.IN_PROGRESS"), QStringLiteral("Sahadaki ziyaret") },
        { QStringLiteral("visits.COMPLETED"), QStringLiteral("Biten ziyaret") },
        { QStringLiteral("visits.CANCELLED"), QStringLiteral("İptal edilen ziyaret") },
        { QStringLiteral("unreturned_groups"), QStringLiteral("Araçta kalan ürün grubu") },
        { QStringLiteral("billable_lines"), QStringLiteral("Faturalanacak kalem") },
        { QStringLiteral("departments"), QStringLiteral("KDV / kısım eşleştirmeleri") },
        { QStringLiteral("section_no"), QStringLiteral("Kısım") },
        { QStringLiteral("enabled"), QStringLiteral("Yazarkasaya gönderim") },
        { QStringLiteral("hr_access"), QStringLiteral("İK erişimi") },
        { QStringLiteral("columns"), QStringLiteral("Rapor sütunları") },
        { QStringLiteral("summary"), QStringLiteral("Rapor özeti") },
        { QStringLiteral("state"), QStringLiteral("Durum") },
    };
    return labels.value(key);
}

// What the person calls the field at `path` ("lines.0.unit_price_net"):
// its label, after the line it is on.
QString labelOf(const AnswerReader::Break &broken)
{
    // "lines.0.unit_price_net" is split at its dots; the last step that is no index gives the
    // label and the first index gives the line, here "Satır 1 · " and the label of the price.
    const QList<QByteArray> steps = broken.path.split('.');
    const auto isIndex = [](const QByteArray &step) {
        bool index = false;
        step.toInt(&index);
        return index;
    };
    QString label;
    // Walks from the end and stops at the first step that is a name. A path that ends in an index
    // is named by its list: "lines.2" becomes "Satır 3 · Satırlar".
    for (auto step = steps.crbegin(); step != steps.crend(); ++step) {
        if (isIndex(*step) || step->isEmpty())
            continue;
        const QString key = QString::fromLatin1(*step);
        // A key named within the record it is in ("visits.total") first.
        if (step + 1 != steps.crend() && !isIndex(*(step + 1)))
            label = answerLabel(QString::fromLatin1(*(step + 1)) + QLatin1Char('.') + key);
        if (label.isEmpty())
            label = ApiResult::fieldLabel(key);
        if (label.isEmpty())
            label = answerLabel(key);
        // A field without a name of the person's is named as the server
        // names it.
        if (label.isEmpty())
            label = QStringLiteral("“") + key + QStringLiteral("”");
        break;
    }
    // The first list the field is in names the line.
    for (const QByteArray &step : steps) {
        // Indexes start at 0 and people count from 1. Only the first index is told, so for a list
        // within a list the outer line is named.
        if (isIndex(step)) {
            label = QStringLiteral("Satır %1 · ").arg(step.toInt() + 1) + label;
            break;
        }
    }
    return label;
}

// `labels` as one list: "A, B ve C"; past a few, how many more.
QString joinedLabels(QStringList labels)
{
    // Different keys can share a label, such as "before" and "balance_before"; without this the
    // sentence would name the same thing twice.
    labels.removeDuplicates();
    constexpr qsizetype named = 4;
    // Five labels are still written out, so the text never says that one more is left. Six become
    // the first four and "2 alan daha".
    if (labels.size() > named + 1) {
        const qsizetype more = labels.size() - named;
        labels = labels.mid(0, named);
        labels.append(QStringLiteral("%1 alan daha").arg(more));
    }
    // One label stands alone and no label gives an empty string; past this point there are at
    // least two, which the joining with "ve" needs.
    if (labels.size() < 2)
        return labels.value(0);
    const QString last = labels.takeLast();
    return labels.join(QStringLiteral(", ")) + QStringLiteral(" ve ") + last;
}

// What was wrong with an answer that breaks its declaration, in the
// person's words: the record as its page names it, and every field it lacks.
QString wrongOf(const Route &route, const AnswerReader::FieldTree &tree, const QJsonValue &answer,
    const QJsonObject &sent)
{
    using Why = AnswerReader::Break::Why;
    // The rows are looked at before anything else, so that a list that is missing or of the wrong
    // kind gets its own sentence. An answer that is no object would also count as `NotAList`; the
    // check for an object leaves it to the general sentence below.
    if (route.shape == AnswerReader::Shape::Envelope && answer.isObject()) {
        if (rowsOf(answer) == Rows::NotAList)
            return QStringLiteral("Sunucunun yanıtındaki liste satırları bir liste değil.");
        if (rowsOf(answer) == Rows::Contradicted)
            return QStringLiteral("Sunucunun yanıtında liste satırları yok, ama toplam kayıt "
                                  "sayısı sıfırdan büyük: ikisi birbirini tutmuyor.");
    }
    if (!route.shape || !AnswerReader::fits(answer, *route.shape))
        return QStringLiteral("Sunucunun yanıtı beklenen biçimde değil.");
    // The breaks are gathered anew here, as `holds` only says yes or no. Missing fields come first
    // and are all named in one sentence; if none is missing, only the first break is told.
    const QList<AnswerReader::Break> broken = tree.breaks(answer);
    if (!broken.isEmpty()) {
        // The value itself is not repeated: nothing of a broken answer is
        // shown as a value, not even in the sentence that refuses it.
        const QString in = route.record
            ? QStringLiteral("Sunucunun gönderdiği ") + QString::fromUtf8(route.record)
            : QStringLiteral("Sunucunun yanıtında");
        QStringList missing;
        for (const AnswerReader::Break &each : broken) {
            if (each.why == Why::Missing)
                missing.append(labelOf(each));
        }
        // Both texts go into one `arg` call, which fills %1 and %2 in a single pass. In chained
        // calls a "%2" inside the first text would be taken for a place to fill.
        if (!missing.isEmpty())
            return QStringLiteral("%1 %2 yok.").arg(in, joinedLabels(missing));
        const AnswerReader::Break &first = broken.constFirst();
        const QString label = labelOf(first);
        // The suffix "ki" is joined straight to `in`: "Sunucunun yanıtında" becomes "Sunucunun
        // yanıtındaki". The text in `route.record` must therefore end in a form that reads well
        // both with the suffix and before "... yok".
        const QString at = in + QStringLiteral("ki");
        if (first.why == Why::UnknownCode)
            return QStringLiteral("%1 %2 istemcinin tanımadığı bir değer.").arg(at, label);
        return QStringLiteral("%1 %2 geçerli bir değer değil.").arg(at, label);
    }
    // Reached only when no field is broken. The first agreement that fails is told, so their order
    // in the route decides which sentence is shown.
    for (const Agreement &agreement : route.agreements) {
        if (!agreement.holds(answer, sent))
            return QString::fromUtf8(agreement.told);
    }
    return QStringLiteral("Sunucunun yanıtı beklenen biçimde değil.");
}

} // namespace

// Judges an answer as `read` does, in the form its fields take it, but gives no second chance: a
// broken field that `read` could leave out as unknown makes this false.
bool holds(const Route &route, const QJsonValue &answer, const QJsonObject &sent)
{
    // Asked of the answer as it came. Once taken, missing rows count as an empty list and the
    // contradiction with the total could no longer be seen.
    if (route.shape == AnswerReader::Shape::Envelope && rowsOf(answer) == Rows::Contradicted)
        return false;
    const std::shared_ptr<const AnswerReader::FieldTree> tree
        = treeFor(route, namedFields(route, answer));
    return holds(route, *tree, tree->taken(answer), sent);
}

// Tells an absent list from a wrong one. { "total": 3 } without "items" is `Contradicted`; {
// "total": 0 } or no total at all is `NoneGiven`; "items" as null counts as absent, and as a text
// or an object it is `NotAList`.
Rows rowsOf(const QJsonValue &answer)
{
    if (!answer.isObject())
        return Rows::NotAList;
    const QJsonObject record = answer.toObject();
    const QJsonValue items = record.value(QLatin1String("items"));
    if (items.isArray())
        return Rows::Listed;
    if (!items.isUndefined() && !items.isNull())
        return Rows::NotAList;
    const QJsonValue total = record.value(QLatin1String("total"));
    // The total has to be a proper count before its value is used, so a total of another kind
    // contradicts nothing.
    return AnswerReader::isKind(total, AnswerReader::Kind::Count) && total.toDouble() > 0
        ? Rows::Contradicted
        : Rows::NoneGiven;
}

QString unusableSentence(const QString &wrong)
{
    return AnswerReader::unusableSentence(wrong);
}

// Passes a failed result on untouched and refuses one without a route. Otherwise the steps are:
// find the named fields, take the answer as its fields take it, check it, and cut it to what is
// declared. `taken`, when given, must be the place of the list that the work of `entryWork`
// handled for this same route and answer.
ApiResult read(const Route *route, const ApiResult &result, const QJsonObject &sent,
    const std::optional<JsonParts::ListPlace> &taken)
{
    if (!result.ok)
        return result;
    if (!route)
        return AnswerReader::unusable(result);
    // What is not read as JSON (a file, a picture) is taken as it came.
    if (!route->shape)
        return result;
    const AnswerReader::Fields named = namedFields(*route, result.data);
    const std::shared_ptr<const AnswerReader::FieldTree> tree = treeFor(*route, named);
    // What the answer gives in another form is taken as its fields take it,
    // once, before it is judged: rows not given but counted are not taken
    // for none.
    const bool contradicted = route->shape == AnswerReader::Shape::Envelope
        && rowsOf(result.data) == Rows::Contradicted;
    // A contradicted answer stays as it came, so that `wrongOf` below still finds the rows missing
    // and can say so.
    const QJsonValue given
        = contradicted ? result.data : tree->taken(result.data, taken ? &*taken : nullptr);
    // Only what was declared goes on: a key nobody checked reaches nobody.
    const auto cutTo = [&result](QJsonValue &&data) {
        // The copy keeps everything else the result carries. `raw` is emptied because it would
        // otherwise bring along the keys that the cut has just left out.
        ApiResult cut = result;
        cut.data = std::move(data);
        cut.raw.clear();
        return cut;
    };
    // A long list checked and cut where it was parsed is not walked again:
    // the rest of the answer is, with what it must agree in. Should that
    // fail, the whole answer is judged below, to say what was wrong or to
    // keep what may be shown.
    if (!contradicted && taken && holds(*route, *tree, given, sent, &*taken))
        return cutTo(tree->cut(given, *taken));
    QJsonValue whole = given;
    if (contradicted || !holds(*route, *tree, whole, sent)) {
        // What may be unknown is taken away, so that the rest can be shown.
        const AnswerReader::Fields fields = route->fields + named;
        // If no field is marked `unknown`, nothing may be left out, and a broken answer is refused
        // without trying.
        const bool marks = std::any_of(fields.cbegin(), fields.cend(),
            [](const AnswerReader::Field &field) { return field.unknown; });
        const QJsonValue kept
            = marks && !contradicted ? AnswerReader::withoutBroken(whole, fields) : QJsonValue();
        // What is left has to pass the whole check again, agreements included. A break in a field
        // that may not be unknown, or an agreement that still fails, refuses the answer.
        if (!marks || contradicted || !holds(*route, *tree, kept, sent)) {
            ApiResult failed = AnswerReader::unusable(result);
            // A read says what was wrong; a write stays held as of unknown
            // outcome, with its retry.
            if (!result.records)
                failed.message = unusableSentence(wrongOf(*route, *tree, whole, sent));
            return failed;
        }
        // From here on the answer without its broken fields stands for the whole one, and is cut
        // like any other.
        whole = kept;
    }
    return cutTo(tree->cut(whole));
}

// Returns an empty function when there is no route, when the route is not read as JSON, or when
// its rows depend on names in the answer; no entry is then handled early.
JsonParts::EntryWork entryWork(const Route *route)
{
    // A list whose rows keep what the answer names is read whole, with
    // the names.
    if (!route || !route->shape || !route->namedBy.isEmpty())
        return {};
    // The function shares ownership of the tree and so may outlive this call. For a declared route
    // it is the very tree `read` uses later, since a route without `namedBy` gets no fields of its
    // own per answer.
    return [tree = treeOf(*route)](const JsonParts::ListPlace &place, QJsonArray &entries) {
        return tree->takeEntries(place, entries);
    };
}

QStringList undeclaredCalls()
{
    // The copy to be returned is made before the lock is let go, so the caller can go through it
    // while other threads note calls.
    const QMutexLocker locker(&undeclaredLock());
    return undeclared();
}

// Notes a call as its method and path without the query, once: "GET stock?page=1" and "GET
// stock?page=2" leave the single entry "GET stock".
void noteUndeclared(const QByteArray &method, const QString &path)
{
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    const QString call
        = QString::fromLatin1(method) + QLatin1Char(' ') + (query < 0 ? path : path.left(query));
    // Held over both the search and the append; between two separate locks another thread could
    // add the same call.
    const QMutexLocker locker(&undeclaredLock());
    if (!undeclared().contains(call))
        undeclared().append(call);
}

// Puts a group of fields inside a record or the rows of a list: "quantity" under "lines.*" becomes
// "lines.*.quantity". Only the keys of the copy change; what else a field declares stays.
AnswerReader::Fields under(const QByteArray &prefix, const AnswerReader::Fields &fields)
{
    AnswerReader::Fields placed = fields;
    for (AnswerReader::Field &field : placed)
        field.key = prefix + '.' + field.key;
    return placed;
}

AnswerReader::Fields documentLines(const QByteArray &prefix, Lines lines)
{
    using AnswerReader::Kind;
    using AnswerReader::shown;
    // Decides one field alone. For priced lines `unit_price_net` is declared as strictly as
    // `quantity`, with its third member false; for other lines that member is true, as on the
    // fields after it.
    const bool priced = lines == Lines::Priced;
    return AnswerReader::Fields { { prefix, Kind::Records, true } }
    + under(prefix + ".*",
        AnswerReader::Fields { { "quantity", Kind::Quantity },
            { "unit_price_net", Kind::Price, !priced }, { "discount_rate", Kind::Percent, true },
            { "tax_rate_snapshot", Kind::Percent, true }, { "line_subtotal", Kind::Decimal, true },
            { "line_discount", Kind::Decimal, true }, { "line_tax", Kind::Decimal, true },
            { "grand_total", Kind::Decimal, true }, { "description_snapshot", Kind::Text, true },
            { "unit_snapshot", Kind::Text, true }, { "sku_snapshot", Kind::Text, true },
            { "line_type", Kind::Text, true }, { "product_id", Kind::Text, true },
            { "tax_rate_id", Kind::Text, true }, { "price_mode", Kind::Text, true },
            { "expected_price_version", Kind::Count, true }, { "description", Kind::Text, true },
            { "unit", Kind::Text, true } }
            + AnswerReader::shownTexts(
                { "brand_snapshot", "model_snapshot", "unit_code_snapshot", "sku", "unit_code" })
            + AnswerReader::shownAs(Kind::Decimal, { "balance_before", "balance_after" }));
}

AnswerReader::Fields fxRecord(const QByteArray &key)
{
    using AnswerReader::Kind;
    using AnswerReader::shown;
    // The lines have a prefix of their own because their fields lie two levels down: for
    // "fx_snapshot" the quantity is at "fx_snapshot.original_lines.*.quantity". The first list
    // below writes its keys in full, while the later ones are placed by `under`.
    const QByteArray lines = key + ".original_lines";
    return AnswerReader::Fields { { key, Kind::Fx, true },
        { key + ".currency", Kind::Currency, true }, { key + ".rate", Kind::Rate, true },
        { key + ".rate_date", Kind::Date, true },
        { key + ".side", Kind::Code, true, { QStringLiteral("SELL"), QStringLiteral("BUY") } },
        { key + ".source", Kind::Text, true }, { key + ".snapshot_id", Kind::Text, true },
        { key + ".reference_rate", Kind::Rate, true }, { lines, Kind::Records, true },
        { lines + ".*.unit_price_net", Kind::Price, true },
        { lines + ".*.quantity", Kind::Quantity, true }, shown(lines + ".*.position", Kind::Count),
        shown(key + ".original_totals", Kind::Record) }
    + under(lines + ".*",
        AnswerReader::shownAs(
            Kind::Decimal, { "net_total", "discount_total", "tax_total", "grand_total" }))
        + under(key + ".original_totals",
            AnswerReader::shownAs(
                Kind::Decimal, { "subtotal", "discount_total", "tax_total", "grand_total" }));
}

// Declares the record itself and then its fields: "payment_terms" brings "payment_terms.due_date"
// and the others with it, so a route adds the whole group by one key.
AnswerReader::Fields paymentTerms(const QByteArray &key)
{
    using AnswerReader::Kind;
    return AnswerReader::Fields { { key, Kind::Record, true } }
    + under(key,
        { { "mode", Kind::Text, true }, { "method", Kind::Text, true },
            { "due_date", Kind::Date, true }, { "reference", Kind::Text, true },
            { "treasury_account_id", Kind::Text, true } });
}

// For the record of a customer or supplier as a document keeps it: "customer_snapshot" gives
// "customer_snapshot.name" and so on. The record and its texts are declared through the `shown`
// helpers, unlike the group above.
AnswerReader::Fields party(const QByteArray &key)
{
    return AnswerReader::Fields { AnswerReader::shown(key, AnswerReader::Kind::Record) }
    + under(key,
        AnswerReader::shownTexts(
            { "name", "tax_number", "tax_office", "address", "city", "district" }));
}

namespace Agree {

namespace {

// A record that names no currency has nothing to disagree with and passes. Otherwise its currency
// must be the one in "fx_snapshot", and "TRY" where there is no such object or it names none:
// "USD" without a snapshot fails, "TRY" passes.
bool agreesWithSnapshot(const QJsonObject &record)
{
    const QJsonValue currency = record.value(QLatin1String("currency"));
    if (currency.isUndefined() || currency.isNull())
        return true;
    const QJsonValue fx = record.value(QLatin1String("fx_snapshot"));
    const QString said = fx.isObject()
        ? fx.toObject().value(QLatin1String("currency")).toString(QStringLiteral("TRY"))
        : QStringLiteral("TRY");
    // A currency that is no text fails here, and is not taken for a missing one.
    return currency.isString() && currency.toString() == said;
}

} // namespace

// Checks the record and, when it carries a "snapshot" object, that object by the same rule. Each
// is compared with its own "fx_snapshot", not with the other.
bool currencyOfSnapshot(const QJsonValue &answer, const QJsonObject &)
{
    const QJsonObject record = answer.toObject();
    const QJsonValue snapshot = record.value(QLatin1String("snapshot"));
    return agreesWithSnapshot(record)
        && (!snapshot.isObject() || agreesWithSnapshot(snapshot.toObject()));
}

// Compares the answer with the lines that were sent: as many must come back, each with a valid
// `unit_price_net`. Two lines sent and one returned fails. Only the number is compared, not which
// line belongs to which.
bool pricesEveryLine(const QJsonValue &answer, const QJsonObject &sent)
{
    const QJsonArray asked = sent.value(QLatin1String("lines")).toArray();
    const QJsonValue lines = answer.toObject().value(QLatin1String("lines"));
    // With no lines sent there is nothing to price, so "lines" may be missing, null or a list, but
    // no other kind of value.
    if (asked.isEmpty())
        return lines.isUndefined() || lines.isNull() || lines.isArray();
    if (!lines.isArray() || lines.toArray().size() != asked.size())
        return false;
    // Kept in a variable so that `begin` and `end` come from the same array; each `toArray()`
    // returns an array of its own.
    const QJsonArray priced = lines.toArray();
    return std::all_of(priced.begin(), priced.end(), [](const QJsonValue &line) {
        return AnswerReader::isKind(
            line.toObject().value(QLatin1String("unit_price_net")), AnswerReader::Kind::Price);
    });
}

// Each agreement holds a name, the check and the sentence that `wrongOf` shows unchanged when the
// check fails, so that text must be a full sentence for the person.
const QList<Agreement> &document()
{
    static const QList<Agreement> agreements { { "currency of the snapshot", currencyOfSnapshot,
        "Sunucunun yanıtında belgenin para birimi ile döviz bilgisi birbirini tutmuyor." } };
    return agreements;
}

// The prices come first, so that when both checks fail the sentence about the lines is shown. Only
// the first agreement of `document()` is taken over; another added there has to be added here as
// well.
const QList<Agreement> &calculation()
{
    static const QList<Agreement> agreements { { "a price for every line sent", pricesEveryLine,
                                                   "Sunucunun hesaplaması gönderilen her satırı "
                                                   "fiyatlandırmadı." },
        document().constFirst() };
    return agreements;
}

} // namespace Agree

} // namespace AnswerRoutes
