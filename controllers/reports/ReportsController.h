#pragma once

#include "AreaController.h"
#include "ListQuery.h"

#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class FileSaver;
struct ApiResult;

// Sales, stock and movement-cost reports computed by the server: one page of
// the report for a period and a set of filters, and the whole filtered report
// exported as a PDF or an Excel workbook to a file the user chose. Nothing it
// sends changes server data, so it keeps no pending write.
//
// One reply generation guards every answer: each accepted load raises it (so
// of two loads only the newer one is shown), and so do a load refused for its
// period and the end of a session. An export keeps the generation it started
// with.
class ReportsController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")
    Q_PROPERTY(QVariantMap report READ report NOTIFY changed)
    Q_PROPERTY(QVariantMap exportResult READ exportResult NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of the report answer a read of its page (none included): only
    // then may a page say the list is empty.
    Q_PROPERTY(bool reportRead READ reportRead NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool readFailed READ readFailed NOTIFY changed)
    // Read anew at every access, so they follow the clock.
    Q_PROPERTY(QString defaultStart READ defaultStart CONSTANT)
    Q_PROPERTY(QString defaultEnd READ defaultEnd CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    // A report answer keeps this many rows; the server is asked for as many.
    static constexpr int PageSize = 20;
    static constexpr int ExportDeadlineMs = 20000;

    ReportsController(
        ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent = nullptr);

    // The last report page as the server sent it, "items" cut to 20 rows;
    // empty before the first answer and while a load runs.
    QVariantMap report() const { return m_report; }
    // The last file written: "file_name", "url", "format", "kind", "period_label".
    QVariantMap exportResult() const { return m_exportResult; }
    bool busy() const { return m_loading || m_exporting; }
    bool reportRead() const { return m_reportQuery.read(); }
    // The last report read sent failed: what is missing was asked for and
    // not read, unlike a load refused before anything was sent.
    bool readFailed() const { return m_readFailed; }
    // The first day of the business month and the business day, in Turkey's
    // time, "yyyy-MM-dd".
    QString defaultStart() const;
    QString defaultEnd() const;

    // Replaces the clock that the defaults read (tests); the default is the system's.
    void setClock(Clock clock);

    // True when `start` and `end` are ISO dates ("yyyy-MM-dd") of a period the
    // server reports on: the end not before the start and at most 365 days
    // after it, the start year from 2000 and the end year up to 2100.
    static bool periodValid(const QString &start, const QString &end);
    // The query of a report page: the known filter keys with a non-empty
    // trimmed value in key order, then "page" and "page_size", encoded.
    static QString query(const QVariantMap &filters, int page);

    // Asks for page `page` of the report `kind` ("sales", "stock" or
    // "movements"); the newer of two loads wins. Ignored during an export.
    Q_INVOKABLE void load(const QString &kind, const QVariantMap &filters, int page);
    Q_INVOKABLE void load(const QString &kind, const QVariantMap &filters);
    // Another page, or the same page again, of the last accepted load.
    Q_INVOKABLE void page(int number);
    Q_INVOKABLE void reload();
    // Exports the whole filtered report as "pdf" or "xlsx" to `url`, a local
    // file or a "content" document; anything else is refused silently.
    Q_INVOKABLE void save(const QString &format, const QUrl &url);

signals:
    void loaded();
    void reset();
    void fileSaved(const QUrl &url);

protected:
    void dropSessionState() override;

private:
    bool roleGatePasses() const;
    QString path(int page, const QString &format = QString()) const;
    void handleReport(const ApiResult &result);
    void handleExport(const ApiResult &result, const QString &format, const QUrl &url);
    void fail(const QString &message);
    QDate businessDay() const;

    FileSaver *m_saver = nullptr;
    Clock m_clock;
    QVariantMap m_report;
    // The query whose rows `m_report` holds.
    ListQuery m_reportQuery;
    QVariantMap m_filters;
    QVariantMap m_exportResult;
    QString m_kind;
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_exporting = false;
    bool m_readFailed = false;
};
