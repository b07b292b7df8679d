/*
 * Keeps the result of one record search and publishes it as the rows, page and message that
 * pickers bind to. search() empties the state, builds the path through LookupKind and sends it;
 * handleReply() checks the answer's rows before it takes any of them. Each reset raises the
 * request epoch, and an answer that carries an older epoch is dropped, so a late reply cannot
 * overwrite a newer search.
 */
#include "LookupController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ListEnvelope.h"
#include "LookupKind.h"
#include "SessionManager.h"

#include <QJsonObject>

namespace {

const char kListChanged[] = "Liste değişti; ilk sayfadan yeniden arayın.";

} // namespace

LookupController::LookupController(ApiClient *api, SessionManager *session, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
{
    connect(m_session, &SessionManager::signedOut, this, &LookupController::handleSignedOut);
}

int LookupController::pages() const
{
    return ListEnvelope::pageCount(m_total, LookupKind::PageSize);
}

void LookupController::search(
    const QString &kind, const QString &text, int page, const QString &scopeId)
{
    // The old result goes before any check, so a search that cannot be sent leaves an empty list
    // without a message, not the previous rows.
    reset();
    emit changed();
    if (!m_session->authenticated())
        return;
    const LookupKind *lookupKind = LookupKind::find(kind);
    if (!lookupKind)
        return;
    const int requestedPage = page < 2 ? 1 : page;
    const QString path = lookupKind->requestPath(requestedPage, text, scopeId);
    if (path.isEmpty())
        return;

    const quint64 epoch = m_requestEpoch;
    // Page and busy are set before the request goes out, so that even an answer delivered during
    // the call would be the last to write them.
    m_page = requestedPage;
    m_busy = true;
    emit changed();

    m_api->request("GET", path, QJsonObject(), this,
        [this, epoch, kind](const ApiResult &result) { handleReply(result, epoch, kind); });
}

void LookupController::clear()
{
    reset();
    emit changed();
}

void LookupController::reset()
{
    ++m_requestEpoch;
    m_rows.clear();
    m_message.clear();
    m_busy = false;
    m_read = false;
    m_page = 1;
    m_total = 0;
    m_sent = 0;
}

void LookupController::handleReply(const ApiResult &reply, quint64 epoch, const QString &kind)
{
    if (epoch != m_requestEpoch)
        return;
    m_busy = false;
    const LookupKind *lookupKind = LookupKind::find(kind);
    // A pick takes the row into a form or a line: a page that is no list of
    // records carrying what is taken with its kinds, their ids first, offers
    // none of them and says that the search failed, never that nothing was
    // found.
    static const AnswerReader::Fields kAnyRecord;
    const ApiResult result = AnswerReader::checkedRows(reply, AnswerReader::Shape::Envelope,
        lookupKind ? lookupKind->rowFields() : kAnyRecord, LookupKind::PageSize);
    // The rows are still empty and m_read is still false from reset(), so only the message has to
    // be set here.
    if (!result.ok) {
        m_message = result.message;
        emit changed();
        return;
    }
    const ListEnvelope page
        = AnswerReader::envelope(result.data, LookupKind::PageSize).value_or(ListEnvelope());

    for (const QJsonValue &item : page.items) {
        QVariantMap row = item.toObject().toVariantMap();
        if (lookupKind)
            lookupKind->compose(row);
        m_rows.append(row);
    }
    m_total = page.total;
    m_sent = page.sent;
    m_read = true;
    // A page number in the answer replaces the one asked for.
    if (page.page)
        m_page = *page.page;
    // The list may have shrunk since the pager was drawn: page 3 was asked while only two pages
    // remain.
    if (pages() < m_page)
        m_message = QString::fromUtf8(kListChanged);
    emit changed();
}

void LookupController::handleSignedOut()
{
    reset();
    emit changed();
    emit sessionEnded();
}
