#include "CreateCheck.h"

#include "ListEnvelope.h"

#include <utility>

CreateCheck::CreateCheck(Rules rules)
    : m_rules(std::move(rules))
{
}

namespace {

// How near a look came to the record sent: a record of its own beats one it
// cannot tell, which beats another of its name.
int rank(CreateCheck::Found found)
{
    switch (found) {
    case CreateCheck::Found::Record:
        return 4;
    case CreateCheck::Found::Unconfirmed:
        return 3;
    case CreateCheck::Found::Changed:
        return 2;
    case CreateCheck::Found::Existing:
        return 1;
    case CreateCheck::Found::Missing:
    case CreateCheck::Found::Unread:
        break;
    }
    return 0;
}

} // namespace

QString CreateCheck::name(const QJsonObject &sent) const
{
    return sent.value(m_rules.nameKey).toVariant().toString().trimmed();
}

SentEdit::Proof CreateCheck::proof(const QJsonObject &sent) const
{
    SentEdit::Proof proof;
    proof.values = m_rules.values;
    proof.unreadable = m_rules.unreadable;
    proof.filled = m_rules.filled;
    proof.madeKey = m_rules.madeKey;
    proof.sentAt = m_sentAt.value(name(sent), m_settledSentAt.value(name(sent)));
    return proof;
}

CreateCheck::Match CreateCheck::judge(const QJsonObject &sent, const QJsonObject &record) const
{
    const SentEdit::Judgement judged = SentEdit::judgeCreate(sent, record, proof(sent));
    switch (judged.verdict) {
    case SentEdit::Verdict::Saved:
        return Match { Found::Record, record, {} };
    case SentEdit::Verdict::Other:
        return Match { Found::Existing, record, judged.existed };
    case SentEdit::Verdict::NotSaved:
    case SentEdit::Verdict::Unknown:
        break;
    }
    if (!judged.lacking.isEmpty())
        return Match { Found::Changed, record, judged.lacking };
    return Match { Found::Unconfirmed, record, judged.unread };
}

CreateCheck::Match CreateCheck::compare(const QJsonObject &sent, const QJsonArray &rows) const
{
    const QString key = m_rules.nameKey;
    if (name(sent).isEmpty())
        return {};
    const QJsonObject named { { key, sent.value(key) } };
    Match best;
    for (const QJsonValue &row : rows) {
        const QJsonObject record = row.toObject();
        if (!record.contains(key) || !SentEdit::carries(record, named, m_rules.values))
            continue;
        const Match match = judge(sent, record);
        if (rank(match.found) > rank(best.found))
            best = match;
        if (best.found == Found::Record)
            break;
    }
    return best;
}

QString CreateCheck::labelled(const QStringList &keys) const
{
    // What shows that a record stood before a create, unless a place names it.
    static const QHash<QString, QString> standing {
        { QStringLiteral("is_active"), QStringLiteral("pasif") },
        { QStringLiteral("id"), QStringLiteral("gönderimden önce de listedeydi") },
    };
    QStringList names;
    for (const QString &key : keys) {
        QString label = m_rules.labels.value(key, standing.value(key, key));
        if (key == m_rules.madeKey && !m_rules.labels.contains(key))
            label = QStringLiteral("gönderimden önce oluşturulmuş");
        if (!names.contains(label))
            names.append(label);
    }
    return names.join(QStringLiteral(", "));
}

void CreateCheck::lookFor(const QJsonObject &sent, const Read &read, const Done &done) const
{
    find(
        sent,
        [this](const QJsonObject &what, const QJsonArray &rows) { return compare(what, rows); },
        read, done);
}

void CreateCheck::find(
    const QJsonObject &sent, const Pick &pick, const Read &read, const Done &done) const
{
    findFrom(sent, pick, read, done, 1, Match {});
}

void CreateCheck::findFrom(const QJsonObject &sent, const Pick &pick, const Read &read,
    const Done &done, int page, const Match &best) const
{
    read(m_rules.path(sent, page),
        [this, sent, pick, read, done, page, best](const ApiResult &reply) {
            // A row whose deciding fields cannot be read could be the record
            // looked for: the list is unread, and nothing is sent on it.
            const ApiResult result = AnswerReader::checkedRows(
                reply, AnswerReader::Shape::Envelope, m_rules.rowFields);
            if (!result.ok) {
                done(Found::Unread, {}, result.message);
                return;
            }
            // Every row that came is looked at, however many the server sent.
            const ListEnvelope list = *AnswerReader::envelope(result.data, 0);
            Match match = pick(sent, list.items);
            if (rank(best.found) >= rank(match.found))
                match = best;
            // Another of its name, or one that cannot be told, may stand
            // before the record itself: the pages after it are looked at too.
            if (match.found != Found::Record && !list.items.isEmpty()
                && page * m_rules.pageSize < list.total && page < m_rules.maxPages) {
                findFrom(sent, pick, read, done, page + 1, match);
                return;
            }
            if (match.found == Found::Missing) {
                done(Found::Missing, {}, QString());
                return;
            }
            if (!AnswerReader::hasFields(match.record, m_rules.recordFields)) {
                done(Found::Unread, {}, AnswerReader::wrongShapeSentence());
                return;
            }
            done(match.found, match.record, QString());
        });
}

void CreateCheck::check(
    const QJsonObject &sent, bool sendIfMissing, const Read &read, const Done &done)
{
    lookFor(sent, read,
        [this, sent, sendIfMissing, done](
            Found found, const QJsonObject &record, const QString &failure) {
            // Found, a record that stood under its name before, or one that
            // holds every value it shows: sent again it would make a second
            // record or be refused, so it is no longer offered. One that may
            // be its own changed since is not settled.
            const bool settled = found == Found::Record || found == Found::Existing
                || found == Found::Unconfirmed;
            if (settled)
                forget(sent);
            // On the person's word a record that may be theirs changed
            // since is another: the create goes. One that holds every value
            // it shows is no other by anyone's word.
            const bool sentNow
                = sendIfMissing && (found == Found::Missing || found == Found::Changed);
            m_unresolved = settled || sentNow ? QJsonObject() : sent;
            done(found, record, failure);
        });
}

QString CreateCheck::told(Found found, const QJsonObject &sent, const QJsonObject &record,
    const QString &said, const QString &failure) const
{
    const QString named = name(sent);
    switch (found) {
    case Found::Record:
        return m_rules.words.found.arg(named);
    case Found::Changed:
        // Not known either way: what was said of the create comes first.
        return (said.isEmpty() ? QString() : said + QLatin1Char(' '))
            + m_rules.words.changed.arg(named, labelled(judge(sent, record).keys));
    case Found::Unconfirmed:
        return m_rules.words.unconfirmed.arg(named, labelled(judge(sent, record).keys));
    case Found::Existing:
        return m_rules.words.existing.arg(named, labelled(judge(sent, record).keys));
    case Found::Missing:
    case Found::Unread:
        break;
    }
    const QString lead = said.isEmpty() ? QString() : said + QLatin1Char(' ');
    return lead
        + (found == Found::Missing ? m_rules.words.missing.arg(named)
                                   : m_rules.words.unread.arg(named, failure));
}

QString CreateCheck::askedAgain(const QJsonObject &sent) const
{
    return m_rules.words.askedAgain.arg(name(sent));
}

void CreateCheck::look(
    const QJsonObject &sent, const Read &read, const HeldWrite::Looked &looked) const
{
    lookFor(sent, read,
        [this, sent, looked](Found found, const QJsonObject &record, const QString &failure) {
            HeldWrite::Found told;
            told.record = record;
            switch (found) {
            case Found::Unread: {
                ApiResult unread;
                unread.message = failure;
                looked(unread, told);
                return;
            }
            case Found::Record:
                told.verdict = SentEdit::Verdict::Saved;
                break;
            case Found::Existing:
                told.verdict = SentEdit::Verdict::Other;
                told.keys = judge(sent, record).keys;
                break;
            case Found::Changed:
            case Found::Unconfirmed:
                told.verdict = SentEdit::Verdict::Unknown;
                told.keys = judge(sent, record).keys;
                // One that holds every value it shows leaves nothing to send
                // over it: told not known, and let go.
                told.alike = found == Found::Unconfirmed;
                told.moot = told.alike;
                break;
            case Found::Missing:
                told.verdict = SentEdit::Verdict::NotSaved;
                told.missing = true;
                break;
            }
            ApiResult read;
            read.ok = true;
            looked(read, told);
        });
}

QString CreateCheck::told(
    const HeldWrite::Found &found, const QJsonObject &sent, const QString &said) const
{
    const QString named = name(sent);
    if (found.missing)
        return told(Found::Missing, sent, {}, said, QString());
    switch (found.verdict) {
    case SentEdit::Verdict::Saved:
        return m_rules.words.found.arg(named);
    case SentEdit::Verdict::Other:
        if (found.unsent)
            return m_rules.words.another.arg(named);
        return m_rules.words.existing.arg(named, labelled(found.keys));
    case SentEdit::Verdict::NotSaved:
    case SentEdit::Verdict::Unknown:
        break;
    }
    // Not proven: one that shows every value it holds, or one that holds
    // another value.
    const Match match = judge(sent, found.record);
    return told(match.found == Found::Unconfirmed ? Found::Unconfirmed : Found::Changed, sent,
        found.record, said, QString());
}

bool CreateCheck::leave()
{
    if (m_unresolved.isEmpty())
        return false;
    m_unresolved = QJsonObject();
    return true;
}

void CreateCheck::remember(const QJsonObject &sent, const QDateTime &sentAt)
{
    if (!remembers(sent))
        m_unknown.append(name(sent));
    // The first send's time: a record made by it is made after it.
    m_settledSentAt.remove(name(sent));
    if (sentAt.isValid() && !m_sentAt.contains(name(sent)))
        m_sentAt.insert(name(sent), sentAt);
}

bool CreateCheck::remembers(const QJsonObject &sent) const
{
    const QString named = name(sent);
    return !named.isEmpty() && m_unknown.contains(named);
}

void CreateCheck::forget(const QJsonObject &sent)
{
    m_unknown.removeAll(name(sent));
    if (m_sentAt.contains(name(sent)))
        m_settledSentAt.insert(name(sent), m_sentAt.take(name(sent)));
}

void CreateCheck::clear()
{
    m_unknown.clear();
    m_sentAt.clear();
    m_settledSentAt.clear();
    m_unresolved = QJsonObject();
}
