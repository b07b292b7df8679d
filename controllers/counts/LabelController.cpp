/*
 * Makes product labels in two steps: prepare() checks the list and the millimetre options and asks
 * for a preview, then exportPdf() sends that same request, with the hash from the preview's answer
 * added, to get the PDF. m_prepared links the steps: it stays empty until a preview succeeds, and
 * every change of the list empties it again, so an export needs a fresh preview. While m_busy is
 * set, list edits and new requests are refused. Wherever the message changes, stampOutcome() runs
 * before changed() is emitted, so a view reads the message and its owner together.
 */
#include "LabelController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "FileOpener.h"
#include "FileSaver.h"
#include "SessionManager.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kPreviewPath = QStringLiteral("/api/v1/product-labels/preview");
const QString kPdfPath = QStringLiteral("/api/v1/product-labels/pdf");
const QString kItems = QStringLiteral("items");

// The millimetre options, tested in this order.
struct Geometry
{
    const char *key;
    int smallest;
    int largest;
    const char *label;
};
constexpr Geometry kGeometry[] = {
    { "width_mm", 40, 150, "Etiket eni" },
    { "height_mm", 30, 100, "Etiket boyu" },
    { "margin_mm", 0, 20, "Sayfa kenarı" },
    { "gap_mm", 0, 10, "Etiket arası" },
};

bool isGeometryKey(const QString &key)
{
    for (const Geometry &option : kGeometry) {
        if (key == QLatin1String(option.key))
            return true;
    }
    return false;
}

// Compares a plain decimal text ("64", "150.001") with a whole number on its
// digits, so that no value goes through a binary fraction.
int compareDecimal(const QString &text, int whole)
{
    const int point = text.indexOf(QLatin1Char('.'));
    QString digits = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Leading zeros go, because the next step compares lengths: "007" becomes "7", while a lone
    // "0" stays.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    const QString bound = QString::number(whole);
    // Without leading zeros the longer number is the larger: "64" against 150 has two digits to
    // three, so the result is -1. Only numbers of equal length can be compared as text.
    if (digits.size() != bound.size())
        return digits.size() < bound.size() ? -1 : 1;
    const int byDigits = digits.compare(bound);
    if (byDigits != 0)
        return byDigits < 0 ? -1 : 1;
    // The whole parts are equal here, so one non-zero decimal makes the text larger: "150.001"
    // against 150 gives 1, "150.000" gives 0.
    return fraction.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? 1 : 0;
}

} // namespace

LabelController::LabelController(
    ApiClient *api, SessionManager *session, FileSaver *saver, FileOpener *opener, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_session(session)
    , m_saver(saver)
    , m_opener(opener)
    , m_folder(std::make_unique<QTemporaryDir>())
{
    connect(session, &SessionManager::signedOut, this, &LabelController::reset);
}

LabelController::~LabelController() = default; // the temporary folder goes with it

QString LabelController::temporaryFolder() const
{
    return m_folder->isValid() ? m_folder->path() : QString();
}

bool LabelController::signedIn() const
{
    return m_session && m_session->authenticated();
}

int LabelController::totalCopies() const
{
    int total = 0;
    for (const QVariant &item : m_items)
        total += item.toMap().value(QStringLiteral("copies")).toInt();
    return total;
}

QString LabelController::geometryError(
    const QString &key, const QJsonValue &value, QString *normalised)
{
    // Signs, exponents, ".5" and "5." do not match. compareDecimal() expects plain digits, so the
    // pattern has to be tested before it is called.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(?:\\.[0-9]{1,3})?$"));
    for (const Geometry &option : kGeometry) {
        if (key != QLatin1String(option.key))
            continue;
        // Only text is accepted: a JSON number or a missing value becomes empty text and fails the
        // pattern. A decimal comma is turned into a point, so " 62,5 " is checked and sent as
        // "62.5".
        QString text = value.isString() ? value.toString().trimmed() : QString();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        if (normalised)
            *normalised = text;
        if (pattern.match(text).hasMatch() && compareDecimal(text, option.smallest) >= 0
            && compareDecimal(text, option.largest) <= 0)
            return QString();
        return QStringLiteral("%1 %2–%3 mm aralığında ve en fazla üç ondalık basamak olmalı.")
            .arg(QString::fromUtf8(option.label))
            .arg(option.smallest)
            .arg(option.largest);
    }
    // A key outside the table has no rule and passes, with `normalised` left untouched.
    return QString();
}

// ---------------------------------------------------------------------------
// The list

void LabelController::addProduct(const QVariantMap &product)
{
    if (m_busy || !signedIn())
        return;
    const QVariant id = product.value(QStringLiteral("id"));
    if (id.toString().isEmpty())
        return;
    // A product already in the list gets one more copy instead of a second row. At MaxCopies
    // setCopies() refuses the increase and nothing changes. Ids are compared as text, so a number
    // 7 and a text "7" are the same product.
    for (int i = 0; i < m_items.size(); ++i) {
        const QVariantMap item = m_items.at(i).toMap();
        if (item.value(QStringLiteral("product_id")).toString() == id.toString()) {
            setCopies(i, item.value(QStringLiteral("copies")).toInt() + 1);
            return;
        }
    }
    if (m_items.size() >= MaxProducts) {
        fail(QStringLiteral("En fazla 50 ürün seçilebilir."));
        return;
    }
    QVariantMap item { { QStringLiteral("product_id"), id },
        { QStringLiteral("name"), product.value(QStringLiteral("name")) },
        { QStringLiteral("copies"), 1 } };
    if (product.contains(QStringLiteral("sku")))
        item.insert(QStringLiteral("sku"), product.value(QStringLiteral("sku")));
    m_items.append(item);
    invalidate();
}

void LabelController::setCopies(int index, int copies)
{
    if (index < 0 || m_busy || copies < 1 || copies > MaxCopies || index >= m_items.size())
        return;
    QVariantMap item = m_items.at(index).toMap();
    // Setting the number it already has returns before invalidate(), so a ready preview is kept.
    if (item.value(QStringLiteral("copies")).toInt() == copies)
        return;
    item.insert(QStringLiteral("copies"), copies);
    m_items[index] = item;
    invalidate();
}

void LabelController::remove(int index)
{
    if (index < 0 || index >= m_items.size() || m_busy)
        return;
    m_items.removeAt(index);
    invalidate();
}

void LabelController::clear()
{
    if (m_busy)
        return;
    m_items.clear();
    invalidate();
}

void LabelController::invalidate()
{
    // The items stay; what goes is everything derived from them and from the options, along with
    // the last message.
    m_preview.clear();
    m_exportResult.clear();
    m_prepared = QJsonObject();
    m_message.clear();
    m_invalidField.clear();
    m_failed = false;
    stampOutcome();
    emit changed();
}

void LabelController::fail(const QString &message, const QString &field)
{
    // Without a field the earlier m_invalidField is kept; handlePreview() relies on this when it
    // sets the field first and then calls fail().
    if (!field.isEmpty())
        m_invalidField = field;
    m_failed = true;
    m_message = message;
    stampOutcome();
    emit changed();
}

// ---------------------------------------------------------------------------
// Preview

void LabelController::prepare(const QVariantMap &options)
{
    if (m_busy || m_items.isEmpty() || !signedIn())
        return;
    // Comes before the checks, so a refused attempt leaves no earlier preview to export and no
    // earlier field marked.
    invalidate();
    QJsonObject request = QJsonObject::fromVariantMap(options);
    // The limit for one product does not keep the total in range: three products at 100 copies
    // each pass setCopies() but make 300 labels, over the 200 allowed.
    if (totalCopies() > MaxLabels) {
        fail(QStringLiteral("En fazla 200 etiket hazırlanabilir; kopya sayılarını azaltın."),
            kItems);
        return;
    }
    // Stops at the first option that fails, so one field is marked at a time. A passing value is
    // put back in its normalised form, which is what the server receives.
    for (const Geometry &option : kGeometry) {
        const QString key = QLatin1String(option.key);
        QString normalised;
        const QString error = geometryError(key, request.value(key), &normalised);
        if (!error.isEmpty()) {
            fail(error, key);
            return;
        }
        request.insert(key, normalised);
    }
    QJsonArray items;
    for (const QVariant &entry : std::as_const(m_items)) {
        const QVariantMap item = entry.toMap();
        items.append(QJsonObject {
            { QStringLiteral("product_id"), item.value(QStringLiteral("product_id")).toString() },
            { QStringLiteral("copies"), item.value(QStringLiteral("copies")).toInt() } });
    }
    // Replaces any "items" that came with the options, so the list sent is the controller's own.
    request.insert(kItems, items);

    m_busy = true;
    m_message = QStringLiteral("Etiket önizlemesi hazırlanıyor…");
    stampOutcome();
    emit changed();
    // The callback holds its own copy of the request, so the answer is paired with the options
    // that were sent and not with what the page shows by then.
    m_api->query(
        kPreviewPath, request, this, m_owners.owned([this, request](const ApiResult &result) {
            using AnswerReader::Kind;
            // The preview shows the picture and the counts; the PDF request
            // repeats the hash.
            handlePreview(request,
                AnswerReader::checked(result,
                    AnswerReader::Fields { { "preview_png", Kind::Text, true },
                        { "label_count", Kind::Count, true }, { "page_count", Kind::Count, true },
                        { "expected_hash", Kind::Text, true } }));
        }));
}

void LabelController::handlePreview(const QJsonObject &request, const ApiResult &result)
{
    m_busy = false;
    if (result.ok) {
        const QJsonObject answer = result.data.toObject();
        m_preview = answer.toVariantMap();
        m_prepared = request;
        // The hash is added to the stored copy only; from here m_prepared is the complete body of
        // the PDF request and canExport() turns true.
        m_prepared.insert(
            QStringLiteral("expected_hash"), answer.value(QStringLiteral("expected_hash")));
        m_failed = false;
        m_message = QStringLiteral("Önizleme hazır. PDF'i gerçek boyut / %100 ölçekle yazdırın.");
        stampOutcome();
        emit changed();
        emit previewReady();
        return;
    }
    const QJsonArray fields = result.data.toObject()
                                  .value(QStringLiteral("error"))
                                  .toObject()
                                  .value(QStringLiteral("fields"))
                                  .toArray();
    // The second part of a dotted path names the field: "body.width_mm" gives "width_mm" and
    // "body.items.0.copies" gives "items". The first one known here is marked; if none is, no
    // field is marked, as prepare() had cleared it.
    for (const QJsonValue &field : fields) {
        const QString segment = field.toString().section(QLatin1Char('.'), 1, 1);
        if (isGeometryKey(segment) || segment == kItems) {
            m_invalidField = segment;
            break;
        }
    }
    fail(result.message);
}

// ---------------------------------------------------------------------------
// The PDF

void LabelController::savePdf(const QUrl &url)
{
    exportPdf(url, false);
}

void LabelController::openForPrinting()
{
    if (!m_folder->isValid()) {
        fail(QStringLiteral("Geçici PDF klasörü oluşturulamadı; PDF kaydet seçeneğini kullanın."));
        return;
    }
    // A new UUID for each opening gives each its own file, so a PDF still open in a reader is not
    // written over.
    const QString name = QStringLiteral("Yarnelit-etiket-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf");
    exportPdf(QUrl::fromLocalFile(QDir(m_folder->path()).filePath(name)), true);
}

void LabelController::exportPdf(const QUrl &url, bool openReader)
{
    if (m_busy || m_prepared.isEmpty() || !signedIn() || !FileSaver::accepts(url))
        return;
    // Only the last export's result is cleared. The preview and m_prepared stay, so one preview
    // can be saved and then also opened for printing.
    m_exportResult.clear();
    m_busy = true;
    m_failed = false;
    m_message = QStringLiteral("Etiket PDF'i hazırlanıyor…");
    stampOutcome();
    emit changed();
    m_api->transfer(
        "POST", kPdfPath, QJsonDocument(m_prepared).toJson(QJsonDocument::Compact),
        QByteArrayLiteral("application/json"), QByteArrayLiteral("application/pdf"), this,
        m_owners.owned([this, url, openReader](const ApiResult &result) {
            handlePdf(url, openReader, result);
        }),
        // The labels are drawn, not recorded.
        PdfDeadlineMs, ApiResult::Effect::Reads);
}

void LabelController::handlePdf(const QUrl &url, bool openReader, const ApiResult &result)
{
    m_busy = false;
    // An answer reported as successful must also begin with the PDF signature, or some other
    // content would be written under a .pdf name. Either failure drops the prepared request, so
    // the user has to preview again.
    if (!result.ok || !result.raw.startsWith("%PDF-")) {
        m_prepared = QJsonObject();
        m_preview.clear();
        fail(result.ok ? QStringLiteral("Sunucu geçerli bir PDF döndürmedi.") : result.message);
        return;
    }
    // A failed save keeps m_prepared, so another location can be chosen without a new preview.
    if (!m_saver->save(url, result.raw)) {
        fail(QStringLiteral("Etiket PDF'i kaydedilemedi; başka bir konum seçin."));
        return;
    }
    // Decoded so that a space in the file name is shown as a space and not as "%20".
    const QString path = url.path(QUrl::FullyDecoded);
    m_exportResult = QVariantMap {
        { QStringLiteral("file_name"), path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) },
        { QStringLiteral("url"), url },
        { QStringLiteral("label_count"), m_preview.value(QStringLiteral("label_count")) },
        { QStringLiteral("page_count"), m_preview.value(QStringLiteral("page_count")) },
        { QStringLiteral("code_type"),
            m_prepared.value(QStringLiteral("code_type")).toVariant().toString() },
        { QStringLiteral("paper"),
            m_prepared.value(QStringLiteral("paper")).toVariant().toString() },
        { QStringLiteral("width_mm"), m_prepared.value(QStringLiteral("width_mm")).toString() },
        { QStringLiteral("height_mm"), m_prepared.value(QStringLiteral("height_mm")).toString() },
        { QStringLiteral("reader_requested"), openReader },
        { QStringLiteral("reader_opened"), false },
    };
    m_failed = false;
    m_message = QStringLiteral("Etiket PDF'i kaydedildi.");
    // The file is already saved at this point. If the reader does not open, m_failed is set for
    // the message, but the export result stays and pdfSaved() is still emitted.
    if (openReader) {
        if (m_opener->open(url)) {
            m_exportResult.insert(QStringLiteral("reader_opened"), true);
            m_message
                = QStringLiteral("PDF okuyucu açıldı; Yazdır bölümünde gerçek boyut / %100 seçin.");
        } else {
            m_failed = true;
            m_message = QStringLiteral(
                "PDF kaydedildi; okuyucu açılamadı. Kaydedilen dosyayı PDF okuyucunuzdan açın.");
        }
    }
    stampOutcome();
    emit changed();
    emit pdfSaved(url);
}

// ---------------------------------------------------------------------------
// End of a session

void LabelController::reset()
{
    // Sign-out can come while a request runs. Left set, the flag would refuse list edits and
    // requests in the next session.
    m_busy = false;
    m_items.clear();
    invalidate();
}
