/*
 * Reads one page of a sales, stock or movements report at a time and saves the same filtered
 * report to a file. A load stores the kind and filters as members, and both the page request and
 * the later export build their paths from these, so an export follows the last accepted load.
 * Answers come back later and count only while the generation number they were asked under is
 * current. Refusals and failed requests end in a failure message, mostly through one helper that
 * also tells the view. The end of a session clears the report, the filters and the progress flags.
 */
#include "ReportsController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "BusinessDay.h"
#include "FileSaver.h"
#include "SessionManager.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kReports = QStringLiteral("/api/v1/reports/");

// The kind goes into the request path without escaping, so only these exact words may pass.
const QStringList kKinds
    = { QStringLiteral("sales"), QStringLiteral("stock"), QStringLiteral("movements") };

// The filters the server knows, in the order they enter the query.
const QStringList kFilterKeys = { QStringLiteral("category_id"), QStringLiteral("customer_id"),
    QStringLiteral("end_date"), QStringLiteral("group_by"), QStringLiteral("product_id"),
    QStringLiteral("project_id"), QStringLiteral("search"), QStringLiteral("start_date"),
    QStringLiteral("stock_filter"), QStringLiteral("warehouse_id") };

const QString kNoKind = QStringLiteral("Geçerli bir rapor seçin.");
const QString kBadPeriod = QStringLiteral("Tarihleri GG.AA.YYYY biçiminde girin; başlangıç ≤ "
                                          "bitiş ve en fazla 366 gün olmalı.");
const QString kReady = QStringLiteral("Rapor hazır · %1 kayıt · Europe/Istanbul");
const QString kExporting = QStringLiteral("Filtreli rapor dosyası hazırlanıyor…");
const QString kNotAReportFile = QStringLiteral("Sunucu geçerli bir rapor dosyası döndürmedi.");
const QString kNotWritten
    = QStringLiteral("Rapor kaydedilemedi; yazılabilir başka bir konum seçin.");
const QString kWritten
    = QStringLiteral("%1 raporu kaydedildi. Görünen sayfa dışındaki filtreli kayıtlar da dahil.");

// The accepted reply type and the first bytes of each export format.
struct ExportFormat
{
    QByteArray type;
    QByteArray magic;
};

// The keys are also the path segments of the exports. A format missing here must be turned away
// before the lookup: its entry would be empty, and every body starts with an empty prefix.
const QHash<QString, ExportFormat> kFormats = {
    { QStringLiteral("pdf"), { "application/pdf", "%PDF-" } },
    { QStringLiteral("xlsx"),
        { "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "PK" } },
};

// Takes only four, two and two digits joined by hyphens. "2023-02-30" fits the pattern but gives
// an invalid date, so callers need only test isValid().
QDate isoDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QDate();
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

QDateTime systemClock()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace

ReportsController::ReportsController(
    ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent)
    : AreaController(api, session, parent)
    , m_saver(saver)
    , m_clock(systemClock)
{
}

// ---------------------------------------------------------------------------
// The business day
// ---------------------------------------------------------------------------

QDate ReportsController::businessDay() const
{
    // The day is taken after the change of zone: in a zone three hours ahead of UTC, 22:30 UTC on
    // 31 March is already 1 April.
    return m_clock().toTimeZone(businessZone()).date();
}

QString ReportsController::defaultStart() const
{
    // The clock is read once, so year and month belong to the same day; 17 March 2024 gives
    // "2024-03-01".
    const QDate today = businessDay();
    return QDate(today.year(), today.month(), 1).toString(Qt::ISODate);
}

QString ReportsController::defaultEnd() const
{
    return businessDay().toString(Qt::ISODate);
}

void ReportsController::setClock(Clock clock)
{
    // An empty function falls back to the system clock, because businessDay() calls the clock
    // without testing it.
    m_clock = clock ? std::move(clock) : Clock(systemClock);
}

// ---------------------------------------------------------------------------
// Pure rules
// ---------------------------------------------------------------------------

bool ReportsController::periodValid(const QString &start, const QString &end)
{
    const QDate first = isoDate(start);
    const QDate last = isoDate(end);
    // Both ends count, so 365 days apart makes 366 days: 2024-01-01 to 2024-12-31 passes,
    // 2024-01-01 to 2025-01-01 does not.
    return first.isValid() && last.isValid() && first <= last && last <= first.addDays(365)
        && first.year() >= 2000 && last.year() <= 2100;
}

// Walks the fixed key list rather than the map, so unknown filters are dropped and equal filters
// give the same text. load() relies on that when it compares paths to decide whether the rows may
// stay. Blank values are left out.
QString ReportsController::query(const QVariantMap &filters, int page)
{
    QStringList pairs;
    for (const QString &key : kFilterKeys) {
        const QString value = filters.value(key).toString().trimmed();
        if (!value.isEmpty())
            pairs << key + QLatin1Char('=') + ApiPath::queryValue(value);
    }
    pairs << QStringLiteral("page=") + QString::number(page)
          << QStringLiteral("page_size=") + QString::number(PageSize);
    return pairs.join(QLatin1Char('&'));
}

// ---------------------------------------------------------------------------
// Report pages
// ---------------------------------------------------------------------------

bool ReportsController::roleGatePasses() const
{
    return session()->authenticated() && session()->canWrite();
}

// Reads the stored kind and filters, so load() must set them before it asks for a path.
QString ReportsController::path(int page, const QString &format) const
{
    QString path = kReports + m_kind;
    if (!format.isEmpty())
        path += QStringLiteral("/export/") + format;
    return path + QLatin1Char('?') + query(m_filters, page);
}

void ReportsController::load(const QString &kind, const QVariantMap &filters)
{
    load(kind, filters, 1);
}

void ReportsController::load(const QString &kind, const QVariantMap &filters, int page)
{
    // A load during an export would raise the generation; the export's answer would then be
    // ignored and m_exporting would stay set.
    if (!roleGatePasses() || m_exporting)
        return;
    if (!kKinds.contains(kind)) {
        fail(kNoKind);
        return;
    }
    m_kind = kind;
    m_exportResult.clear();
    m_filters = filters;
    m_readFailed = false;
    // Raised before the period is checked, so an earlier read still under way is dropped even when
    // this load is refused.
    ++m_generation;
    // The rows of the same report, period, filters and page stay through
    // its read, also when it fails; those of another go at once.
    if (m_reportQuery.ask(path(qMax(1, page))))
        m_report.clear();
    if (!periodValid(filters.value(QStringLiteral("start_date")).toString().trimmed(),
            filters.value(QStringLiteral("end_date")).toString().trimmed())) {
        // The read that may have set this flag no longer counts, so its answer will not clear it.
        m_loading = false;
        fail(kBadPeriod);
        return;
    }
    m_loading = true;
    setOutcome(false, QString());
    emit changed();
    const quint64 generation = m_generation;
    api()->request("GET", path(qMax(1, page)), QJsonObject(), this,
        [this, generation](const ApiResult &result) {
            if (generation == m_generation)
                handleReport(AnswerReader::checked(result, AnswerReader::Shape::Envelope));
        });
}

void ReportsController::handleReport(const ApiResult &result)
{
    m_loading = false;
    if (!result.ok) {
        if (!m_reportQuery.fail())
            m_report.clear();
        // Set only when a read fails; a refused kind or period gives a message without it.
        m_readFailed = true;
        fail(result.message);
        return;
    }
    m_report = AnswerReader::envelopeObject(result.data, PageSize)->toVariantMap();
    m_reportQuery.answered();
    setOutcome(false, kReady.arg(m_report.value(QStringLiteral("total")).toInt()));
    emit changed();
    emit loaded();
}

void ReportsController::page(int number)
{
    if (busy() || m_kind.isEmpty())
        return;
    load(m_kind, m_filters, number);
}

void ReportsController::reload()
{
    if (busy() || m_kind.isEmpty())
        return;
    // The page comes from the report in hand; with none, the reload starts at page 1.
    const QVariant shown = m_report.value(QStringLiteral("page"));
    load(m_kind, m_filters, shown.isValid() ? shown.toInt() : 1);
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

void ReportsController::save(const QString &format, const QUrl &url)
{
    if (busy() || m_report.isEmpty() || !roleGatePasses() || !FileSaver::accepts(url)
        || !kFormats.contains(format))
        return;
    m_exportResult.clear();
    m_exporting = true;
    setOutcome(false, kExporting);
    emit changed();
    // Read but not raised, as an export replaces no read. With loads refused meanwhile, the end of
    // the session is what makes this answer stale.
    const quint64 generation = m_generation;
    api()->transfer(
        "GET", path(1, format), QByteArray(), QByteArray(), kFormats.value(format).type, this,
        [this, generation, format, url](const ApiResult &result) {
            if (generation == m_generation)
                handleExport(result, format, url);
        },
        ExportDeadlineMs);
}

void ReportsController::handleExport(
    const ApiResult &result, const QString &format, const QUrl &url)
{
    // Cleared before the checks, so each early return below leaves the controller ready for
    // another try.
    m_exporting = false;
    if (!result.ok) {
        fail(result.message);
        return;
    }
    // The body must open with the format's own first bytes before anything is written to the
    // chosen location.
    if (!result.raw.startsWith(kFormats.value(format).magic)) {
        fail(kNotAReportFile);
        return;
    }
    if (!m_saver->save(url, result.raw)) {
        fail(kNotWritten);
        return;
    }
    const QString upper = format.toUpper();
    setFailed(false);
    // The kind and period label still describe the exported report, since no load can replace them
    // while the export runs.
    m_exportResult = QVariantMap {
        { QStringLiteral("file_name"), url.fileName(QUrl::FullyDecoded) },
        { QStringLiteral("url"), url },
        { QStringLiteral("format"), upper },
        { QStringLiteral("kind"), m_kind },
        { QStringLiteral("period_label"), m_report.value(QStringLiteral("period_label")) },
    };
    setMessage(kWritten.arg(upper));
    emit changed();
    emit fileSaved(url);
}

// ---------------------------------------------------------------------------
// Failures and the end of a session
// ---------------------------------------------------------------------------

void ReportsController::fail(const QString &message)
{
    setOutcome(true, message);
    emit changed();
}

void ReportsController::dropSessionState()
{
    setOutcome(false, QString());
    // Answers still under way are ignored from here on, so their handlers cannot clear the loading
    // and exporting flags; that is done below.
    ++m_generation;
    m_report.clear();
    m_reportQuery.clear();
    m_exportResult.clear();
    m_filters.clear();
    m_kind.clear();
    m_loading = false;
    m_exporting = false;
    m_readFailed = false;
    emit changed();
    emit reset();
}
