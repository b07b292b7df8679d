#include "CreateCheck.h"

#include "ListEnvelope.h"

#include <utility>

CreateCheck::CreateCheck(Rules rules)
    : m_rules(std::move(rules))
{
}

void CreateCheck::lookFor(
    const QJsonObject &sent, const Read &read, const Done &done, int page) const
{
    find(sent, m_rules.match, read, done, page);
}

void CreateCheck::find(
    const QJsonObject &sent, const Pick &pick, const Read &read, const Done &done, int page) const
{
    read(m_rules.path(sent, page), [this, sent, pick, read, done, page](const ApiResult &reply) {
        // A row whose deciding fields cannot be read could be the record
        // looked for: the list is unread, and nothing is sent on it.
        const ApiResult result
            = AnswerReader::checkedRows(reply, AnswerReader::Shape::Envelope, m_rules.rowFields);
        if (!result.ok) {
            done(Found::Unread, {}, result.message);
            return;
        }
        // Every row that came is looked at, however many the server sent.
        const ListEnvelope list = *AnswerReader::envelope(result.data, 0);
        const Match match = pick(sent, list.items);
        if (match.found == Found::Record || match.found == Found::Other) {
            if (!AnswerReader::hasFields(match.record, m_rules.recordFields)) {
                done(Found::Unread, {}, ApiResult::defaultMessage(result.status));
                return;
            }
            done(match.found, match.record, QString());
            return;
        }
        if (!list.items.isEmpty() && page * m_rules.pageSize < list.total
            && page < m_rules.maxPages) {
            find(sent, pick, read, done, page + 1);
            return;
        }
        done(Found::Missing, {}, QString());
    });
}

void CreateCheck::check(
    const QJsonObject &sent, bool sendIfMissing, const Read &read, const Done &done)
{
    lookFor(sent, read,
        [this, sent, sendIfMissing, done](
            Found found, const QJsonObject &record, const QString &failure) {
            // Found, or another record under its name: sent again it would
            // make a second record or be refused, so it is no longer offered.
            const bool settled = found == Found::Record || found == Found::Other;
            if (settled)
                forget(sent);
            const bool sentNow = found == Found::Missing && sendIfMissing;
            m_unresolved = settled || sentNow ? QJsonObject() : sent;
            done(found, record, failure);
        });
}

QString CreateCheck::told(
    Found found, const QJsonObject &sent, const QString &said, const QString &failure) const
{
    const QString name = m_rules.name(sent);
    switch (found) {
    case Found::Record:
        return m_rules.words.found.arg(name);
    case Found::Other:
        return m_rules.words.other.arg(name);
    case Found::Missing:
    case Found::Unread:
        break;
    }
    const QString lead = said.isEmpty() ? QString() : said + QLatin1Char(' ');
    return lead
        + (found == Found::Missing ? m_rules.words.missing.arg(name)
                                   : m_rules.words.unread.arg(name, failure));
}

QString CreateCheck::askedAgain(const QJsonObject &sent) const
{
    return m_rules.words.askedAgain.arg(m_rules.name(sent));
}

bool CreateCheck::leave()
{
    if (m_unresolved.isEmpty())
        return false;
    m_unresolved = QJsonObject();
    return true;
}

void CreateCheck::remember(const QJsonObject &sent)
{
    if (!remembers(sent))
        m_unknown.append(m_rules.name(sent));
}

bool CreateCheck::remembers(const QJsonObject &sent) const
{
    const QString name = m_rules.name(sent);
    return !name.isEmpty() && m_unknown.contains(name);
}

void CreateCheck::forget(const QJsonObject &sent)
{
    m_unknown.removeAll(m_rules.name(sent));
}

void CreateCheck::clear()
{
    m_unknown.clear();
    m_unresolved = QJsonObject();
}
