/*
 * Imports a workbook in two steps: a preview uploads the file and keeps the answered rows, errors
 * and import id, then apply posts that id. The file is read on a worker, and its bytes pass
 * through sendWorkbook to handlePreview, which decides whether there is an id to apply. One busy
 * flag is shared by preview, apply and the template download, so one of them runs at a time. An
 * apply with an uncertain result stays pending with its id, and calling apply again repeats the
 * same request.
 */
#include "ImportController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "FileSaver.h"
#include "InventoryAnswers.h"
#include "MediaTypes.h"
#include "SessionManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

const QString kPreviewPath = QStringLiteral("/api/v1/imports/preview?");
const QString kImports = QStringLiteral("/api/v1/imports/");
const QString kTemplatePath = QStringLiteral("/api/v1/imports/template");
const QByteArray kJson = QByteArrayLiteral("application/json");

const QString kChooseFile = QStringLiteral("Bir .xlsx dosyası seçin ve belge numarası girin.");
const QString kBadWorkbook = QStringLiteral("Geçerli, en fazla 5 MB bir .xlsx dosyası seçin.");
const QString kRowsInError = QStringLiteral("Hatalı satırları düzeltip dosyayı yeniden seçin.");
const QString kPreviewReady
    = QStringLiteral("Önizleme hazır. Satırları kontrol edip uygulamayı onaylayın.");
const QString kReplayed = QStringLiteral("Belge daha önce uygulanmış; tekrar stok yazılmadı.");
const QString kApplied = QStringLiteral(
    "Aktarım tamamlandı. %1 ürün açıldı, %2 ürün güncellendi, %3 stok hareketi yazıldı.");
// Starts with a space because it is appended to the message of the failed apply.
const QString kUncertain = QStringLiteral(" Sonuç belirsiz. Aynı aktarımı yeniden deneyin.");
// The server keeps what it applied: an import it no longer knows wrote no
// stock. Another import of the same document may have.
const QString kImportGone = QStringLiteral("Bu aktarım önizlemesi sunucuda artık yok; bu aktarım "
                                           "stoğa hiçbir şey yazmadı. Dosyayı yeniden önizleyip "
                                           "sonra aktarın.");
const QString kTemplateSaved = QStringLiteral("Excel şablonu kaydedildi.");
const QString kTemplateNotSaved = QStringLiteral("Dosya kaydedilemedi; başka bir konum seçin.");
const QString kNoTemplate = QStringLiteral("Sunucudan geçerli bir Excel şablonu gelmedi.");

// A value that is not an array gives an empty list.
QVariantList listOf(const QJsonValue &value)
{
    return value.toArray().toVariantList();
}

} // namespace

ImportController::ImportController(
    ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent)
    : AreaController(api, session, parent)
    , m_saver(saver)
{
}

bool ImportController::allowed() const
{
    return session()->authenticated() && session()->canWrite();
}

// Counted afresh from the current rows on each call, on top of what sendWorkbook noted about the
// file. For example, a CREATE row for sku A and two RECEIPT rows for A into warehouse W give
// valid_rows 3, created 1, stock_rows 2, products 1 and warehouses 1.
QVariantMap ImportController::plan() const
{
    QVariantMap plan = m_planBase;
    int created = 0;
    int updated = 0;
    int stock = 0;
    QSet<QString> products;
    QSet<QString> warehouses;
    for (const QVariant &entry : m_rows) {
        const QVariantMap row = entry.toMap();
        const QString operation = row.value(QStringLiteral("operation")).toString();
        // A row with another operation raises none of the three counters but still counts in
        // valid_rows and products.
        if (operation == QLatin1String("CREATE"))
            ++created;
        else if (operation == QLatin1String("UPDATE"))
            ++updated;
        else if (operation == QLatin1String("BALANCE") || operation == QLatin1String("RECEIPT"))
            ++stock;
        products.insert(row.value(QStringLiteral("sku")).toString());
        const QString warehouse = row.value(QStringLiteral("warehouse")).toString();
        if (!warehouse.isEmpty())
            warehouses.insert(warehouse);
    }
    plan.insert(QStringLiteral("valid_rows"), int(m_rows.size()));
    plan.insert(QStringLiteral("error_rows"), int(m_errors.size()));
    plan.insert(QStringLiteral("created"), created);
    plan.insert(QStringLiteral("updated"), updated);
    plan.insert(QStringLiteral("stock_rows"), stock);
    plan.insert(QStringLiteral("products"), int(products.size()));
    plan.insert(QStringLiteral("warehouses"), int(warehouses.size()));
    return plan;
}

// Leaves the busy and pending flags alone and does not emit changed; callers do both as they need.
void ImportController::clear()
{
    m_importId.clear();
    m_rows.clear();
    m_errors.clear();
    m_summary.clear();
    m_planBase.clear();
    setOutcome(false, QString());
}

void ImportController::reset()
{
    // A pending apply needs m_importId for its next send, so nothing is cleared until it is
    // settled.
    if (m_busy || pending())
        return;
    clear();
    emit changed();
}

void ImportController::preview(
    const QUrl &file, const QString &kind, const QString &mode, const QString &reference)
{
    if (m_busy || pending() || !allowed())
        return;
    // The old preview goes before the new choice is checked, so a refused file leaves no earlier
    // import ready to apply.
    reset();
    const QString trimmed = reference.trimmed();
    QString name;
    // A content URL, as Android's file picker gives, has no local path and is handed to QFile
    // whole. With any other scheme the name stays empty and the choice is refused below.
    if (file.isLocalFile())
        name = file.toLocalFile();
    else if (file.scheme() == QLatin1String("content"))
        name = file.toString();
    if (trimmed.isEmpty() || name.isEmpty()) {
        setOutcome(true, kChooseFile);
        emit changed();
        return;
    }
    // The workbook is opened and read on a thread of its own: the window
    // answers meanwhile, the controller busy.
    m_busy = true;
    emit changed();
    struct Read
    {
        QByteArray bytes;
        QString refusal;
    };
    // The first function works on its own copy of the name and touches no member; controller state
    // changes only in the second, which receives the result.
    m_files.start<Read>(
        [name] {
            QFile in(name);
            if (!in.open(QIODevice::ReadOnly))
                return Read { QByteArray(), kChooseFile };
            // One byte more than the limit is enough to tell an oversized file without loading all
            // of it: a file of exactly the limit passes, and one a single byte longer fails the
            // size check.
            const QByteArray bytes = in.read(WorkbookLimitBytes + 1);
            // An .xlsx file is a ZIP archive, and those begin with "PK". This looks at the
            // signature, not at the workbook inside.
            if (bytes.size() > WorkbookLimitBytes || !bytes.startsWith("PK"))
                return Read { QByteArray(), kBadWorkbook };
            return Read { bytes, QString() };
        },
        [this, file, kind, mode, trimmed](Read read) {
            // Lowered for the refusal path; sendWorkbook raises it again before changed is
            // emitted, so no signal announces an idle moment between reading and uploading.
            m_busy = false;
            if (!read.refusal.isEmpty()) {
                setOutcome(true, read.refusal);
                emit changed();
                return;
            }
            sendWorkbook(file, kind, mode, trimmed, read.bytes);
        });
}

void ImportController::sendWorkbook(const QUrl &file, const QString &kind, const QString &mode,
    const QString &reference, const QByteArray &bytes)
{
    const QString query = QStringLiteral("kind=") + ApiPath::queryValue(kind)
        + QStringLiteral("&mode=") + ApiPath::queryValue(mode)
        + QStringLiteral("&document_reference=") + ApiPath::queryValue(reference);
    m_busy = true;
    // What was uploaded, for plan() to show. "reviewed" stays false until a preview answer
    // succeeds, so after a failed upload the file is still described, but as not reviewed.
    m_planBase = { { QStringLiteral("file_name"), file.fileName(QUrl::FullyDecoded) },
        { QStringLiteral("kind"), kind }, { QStringLiteral("mode"), mode },
        { QStringLiteral("reference"), reference }, { QStringLiteral("reviewed"), false } };
    emit changed();
    ownedTransfer(
        "POST", kPreviewPath + query, bytes, xlsxType, kJson, this,
        [this](const ApiResult &outcome) {
            handlePreview(AnswerReader::checked(outcome, InventoryAnswers::importPreview()));
        },
        ApiClient::DefaultDeadlineMs);
}

// A successful request can still end as failed: setOutcome overrides the flag when the answer
// lists row errors. The rows and errors are kept either way, so they can be shown together.
void ImportController::handlePreview(const ApiResult &outcome)
{
    m_busy = false;
    setFailed(!outcome.ok);
    if (outcome.ok) {
        const QJsonObject answer = outcome.data.toObject();
        m_rows
            = AnswerReader::records(answer.value(QStringLiteral("rows")).toArray()).toVariantList();
        m_errors = listOf(answer.value(QStringLiteral("errors")));
        m_planBase.insert(QStringLiteral("reviewed"), true);
        const QJsonValue id = answer.value(QStringLiteral("id"));
        // The id goes into the apply path as one segment; one that cannot
        // stand as a segment leaves the preview not applicable.
        const QString segment = id.isString() ? ApiPath::segment(id.toString()) : QString();
        // The server's word alone is not enough. With can_apply true, ten rows and one error, the
        // id is left empty and apply() returns at its first check.
        const bool applicable = answer.value(QStringLiteral("can_apply")).toBool()
            && m_errors.isEmpty() && !m_rows.isEmpty();
        m_importId = applicable ? segment : QString();
        setOutcome(!m_errors.isEmpty(), m_errors.isEmpty() ? kPreviewReady : kRowsInError);
    } else {
        setMessage(outcome.message);
    }
    emit changed();
    // Emitted after the rows, errors and message are in place, also when rows are in error; a
    // failed request does not emit it.
    if (outcome.ok)
        emit previewed();
}

// Serves the first send and the retry alike. The id stays in m_importId while the write is
// pending, so a retry posts to the same path with the same empty body.
void ImportController::apply()
{
    if (m_importId.isEmpty() || m_busy || !allowed())
        return;
    m_busy = true;
    // Held already: this is its send again.
    const bool resent = pending();
    // Set before the request goes out, so preview() and reset() cannot discard the import until
    // its answer is definite.
    setPending(true);
    emit changed();
    ownedRequest("POST", kImports + m_importId + QStringLiteral("/apply"), QJsonObject(), this,
        [this, resent](const ApiResult &outcome) {
            handleApply(AnswerReader::written(outcome, InventoryAnswers::importApplied()), resent);
        });
}

// A success ends the import, an uncertain failure keeps the id for another send, and a definite
// refusal gives the id up.
void ImportController::handleApply(const ApiResult &outcome, bool resent)
{
    m_busy = false;
    setFailed(!outcome.ok);
    if (outcome.ok) {
        const QJsonObject answer = outcome.data.toObject();
        const qint64 created = answer.value(QStringLiteral("created")).toInteger();
        const qint64 updated = answer.value(QStringLiteral("updated")).toInteger();
        // The answer lists the movements themselves, so their number is the array's length. With
        // created 2, updated 3 and five movements, the message reads 2, 3 and 5 in that order.
        const qsizetype movements = answer.value(QStringLiteral("movements")).toArray().size();
        const bool replayed = answer.value(QStringLiteral("replayed")).toBool();
        m_summary = { { QStringLiteral("created"), created },
            { QStringLiteral("updated"), updated }, { QStringLiteral("movements"), movements },
            { QStringLiteral("replayed"), replayed } };
        setMessage(replayed ? kReplayed : kApplied.arg(created).arg(updated).arg(movements));
        // An applied import has no id left, so another apply() call sends nothing until a new
        // preview succeeds.
        m_importId.clear();
        emit applied();
        setPending(false);
        emit changed();
        return;
    }
    // Decides the rest: pending() below is true only for an uncertain outcome.
    setPending(outcome.uncertain);
    // Sent again and refused: the import is read as it now stands.
    if (resent && !pending() && outcome.status != 404) {
        // Copied first, because the member is cleared while the path for the read still needs the
        // id.
        const QString id = m_importId;
        m_importId.clear();
        setMessage(outcome.message);
        readRefused(kImports + id, outcome);
        return;
    }
    // An import the server no longer knows moved no stock: a new preview
    // makes a new one.
    setMessage(outcome.status == 404 ? kImportGone : outcome.message);
    if (pending())
        setMessage(message() + kUncertain);
    else
        m_importId.clear();
    emit changed();
}

// The target is checked before anything is requested. A pending apply does not prevent a download,
// but while it runs the busy flag holds back preview() and apply().
void ImportController::downloadTemplate(const QUrl &file)
{
    if (m_busy || !FileSaver::accepts(file))
        return;
    m_busy = true;
    emit changed();
    ownedTransfer(
        "GET", kTemplatePath, QByteArray(), kJson, xlsxType, this,
        [this, file](const ApiResult &outcome) { handleTemplate(outcome, file); },
        ApiClient::DefaultDeadlineMs);
}

void ImportController::handleTemplate(const ApiResult &outcome, const QUrl &file)
{
    m_busy = false;
    // Failure is assumed from the start; only the branch that saved the file lowers the flag,
    // through setOutcome.
    setFailed(true);
    if (!outcome.ok) {
        setMessage(outcome.message);
    } else if (!outcome.raw.startsWith("PK")) {
        // A successful answer that is not a ZIP archive is not written to the chosen file.
        setMessage(kNoTemplate);
    } else if (m_saver->save(file, outcome.raw)) {
        setOutcome(false, kTemplateSaved);
    } else {
        setMessage(kTemplateNotSaved);
    }
    emit changed();
}

// Unlike reset(), this also runs while busy or with an apply pending: the file read is dropped,
// and the held import is given up along with its id.
void ImportController::dropSessionState()
{
    m_files.drop();
    m_busy = false;
    setPending(false);
    clear();
    emit changed();
}
