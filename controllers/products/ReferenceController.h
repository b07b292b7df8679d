#pragma once

#include "AreaController.h"
#include "ListQuery.h"

#include <QByteArray>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>
#include <QVariantMap>

struct ApiResult;

// Reference data maintenance: one paged, searchable list of categories,
// warehouses, units or tax rates at a time, and the creation or renaming of
// one record at a time. A write is held by the cycle of held writes until its
// outcome is known, sent again unchanged with its key; refused then, the
// records of its name are listed and the one standing is shown. Only the
// role gate may list or write.
class ReferenceController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString search READ search NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // How many records the server sent for the page when it sent more than
    // the page holds; 0 otherwise.
    Q_PROPERTY(int sent READ sent NOTIFY changed)
    Q_PROPERTY(int pages READ pages NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of `rows` answer a read of the list (none included): only then
    // may a page say the list is empty.
    Q_PROPERTY(bool rowsRead READ rowsRead NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The record a write sent again after a lost answer was saved as, as
    // the list read after it shows it now, when another change came after
    // the one the server answered by the write's key. Empty otherwise.
    Q_PROPERTY(QVariantMap changedSince READ changedSince NOTIFY changed)

public:
    static constexpr int PageSize = 20;
    static constexpr int WriteDeadlineMs = 20000;

    ReferenceController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    QString kind() const { return m_kind; }
    // Trimmed and cut to 128 characters, as sent.
    QString search() const { return m_search; }
    int page() const { return m_page; }
    int total() const { return m_total; }
    int sent() const { return m_sent; }
    int pages() const;
    bool busy() const { return m_busy || requesting(); }
    bool rowsRead() const { return m_query.read(); }
    QVariantMap changedSince() const { return m_changedSince; }

    // Reads one page of "categories", "warehouses", "units" or "tax-rates";
    // a newer read replaces one still under way.
    Q_INVOKABLE void load(const QString &kind, const QString &search = QString(), int page = 1);
    // Creates a record of the current kind when `record` has no "id", else
    // updates that record with `values`.
    Q_INVOKABLE void save(const QVariantMap &record, const QVariantMap &values);
    // Sends the kept write again, unchanged.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void clearMessage();

signals:
    void saved(const QVariantMap &record);

protected:
    void dropSessionState() override;

private:
    bool roleGatePasses() const;
    void handleList(const ApiResult &outcome);
    // A write's answer: a success (`resent`: after a send again), or its
    // first send's refusal.
    void handleWrite(const ApiResult &outcome, bool resent);
    // Lists the records of `kind` under the name `sent` names, which the
    // page then shows, and finds the one written (`id`) or standing under it.
    void lookFor(const QString &kind, const QString &id, const QJsonObject &sent,
        const HeldWrite::Looked &looked);
    void toldFound(const QString &id, const QJsonObject &sent, const HeldWrite::Why &why,
        const HeldWrite::Found &found);
    // Tells when the list read after a write answered by its key shows the
    // record changed since that answer.
    void noticeChangeSince();

    QVariantList m_rows;
    // The query whose rows `m_rows` shows.
    ListQuery m_query;
    QString m_kind;
    QString m_search;
    int m_page = 1;
    int m_total = 0;
    int m_sent = 0;
    bool m_busy = false;
    // A write's answer by its key after a resend, until the list read after
    // it tells whether it moved.
    QJsonObject m_replayed;
    QVariantMap m_changedSince;
    // Raised by every read, every send of a write and every sign-out; an
    // answer counts only under the number of its request.
    quint64 m_generation = 0;
};
