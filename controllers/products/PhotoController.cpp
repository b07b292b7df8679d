/*
 * Talks to the server about a product's photo gallery, an image search, a ZIP import of photos and
 * the image-search settings, and holds what the views show of them. Requests remember the counters
 * in m_now, or the product counter alone, and an answer whose counters have moved on is dropped.
 * Photo changes, applying a ZIP and saving settings go through startWrite under an idempotency
 * key, stay held until their outcome is known, and end in writeDone. A photo change needs the
 * version of a loaded gallery, applying a ZIP needs its preview, and saving settings needs their
 * revision, so the matching read comes first.
 */
#include "PhotoController.h"

#include "AnswerReader.h"
#include "ApiClient.h"
#include "ApiPath.h"
#include "FileSaver.h"
#include "MediaTypes.h"
#include "PictureStore.h"
#include "SentEdit.h"
#include "ServerDiscovery.h"
#include "SessionManager.h"
#include "WriteTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>
#include <QUuid>

#include <memory>
#include <utility>

namespace {

const QString kProducts = QStringLiteral("/api/v1/products/");
const QString kSettingsPath = QStringLiteral("/api/v1/photo-search/settings");
const QString kImport = QStringLiteral("/api/v1/photo-import/");
// Rows of a page of an imported batch.
constexpr int kBatchPageSize = 20;
const QByteArray kJson = QByteArrayLiteral("application/json");
const QByteArray kJpeg = QByteArrayLiteral("image/jpeg");

// A product's photos as the gallery shows them: each photo is named by its
// id, and every change of the gallery goes with its version.
const AnswerReader::Fields kGalleryFields { { "version", AnswerReader::Kind::Count, true } };
const AnswerReader::Fields kPhotoFields { { "id", AnswerReader::Kind::Id },
    { "is_cover", AnswerReader::Kind::Flag, true } };
// The image-search settings go back with their revision.
const AnswerReader::Fields kSearchSettingsFields { { "revision", AnswerReader::Kind::Count, true },
    { "enabled", AnswerReader::Kind::Flag, true },
    { "folder_id", AnswerReader::Kind::Text, true } };

const QString kUpload = QStringLiteral("UPLOAD");
const QString kRemote = QStringLiteral("REMOTE");
const QString kSettings = QStringLiteral("SETTINGS");
const QString kZip = QStringLiteral("ZIP");
// These words are both the commands action() accepts and the write kinds it hands to startWrite;
// productWriteKept uses the same list to recognise a write that is about the open product. A new
// gallery command has to be added here to pass either test.
const QStringList kCommands
    = { QStringLiteral("COVER"), QStringLiteral("ARCHIVE"), QStringLiteral("RESTORE") };

// This sentence also serves as a state marker: outcomeProduct, beginVisit and openProduct compare
// message() with it to learn that a refusal covers the kept write's own sentence. Showing it for
// another outcome, or rewording it on the way to message(), would break those tests.
const QString kBusyElsewhere
    = QStringLiteral("Önce süren fotoğraf işleminin sonucunu kontrol edin.");
const QString kCannotOpen = QStringLiteral("Dosya açılamadı. Bir dosya seçin.");
const QString kBadSize = QStringLiteral("Dosya boş veya izin verilen boyuttan büyük.");
const QString kSending = QStringLiteral("Fotoğraf işlemi sunucuda işleniyor…");
const QString kUncertain
    = QStringLiteral(" Sonuç belirsiz. Aynı işlemi tekrar dene düğmesi aynı işlem kimliğiyle "
                     "yeniden gönderir.");
const QString kPhotosSaved = QStringLiteral("Ürünün fotoğrafları güncellendi.");
// A photo write sent again and answered by its key with the first send's
// record, after which the gallery changed again.
const QString kPhotosFollowed = QStringLiteral(
    "Ürünün fotoğrafları önceki gönderimde güncellenmiş; ardından galeri başka bir işlemle "
    "yeniden değişti. Galeride şimdi %1 fotoğraf var; güncel hâli gösteriliyor.");
const QString kSettingsSaved = QStringLiteral("Görsel arama ayarları kaydedildi.");
// The settings sent again were answered by their key with the first send's,
// and another change followed it: what they hold now.
const QString kSettingsFollowed = QStringLiteral(
    "Görsel arama ayarları önceki gönderimde kaydedilmiş; ardından başka bir işlemle yeniden "
    "değişti. Şimdi klasör %1, görsel arama %2; güncel ayarlar gösteriliyor.");
const QString kNothingFound
    = QStringLiteral("Görsel bulunamadı. Üretici veya model adıyla tekrar arayın.");
const QString kDefaultFileName = QStringLiteral("foto.jpg");
const QString kZipReady = QStringLiteral("ZIP eşleştirmesi hazır. Fotoğrafları kontrol edin.");
const QString kZipHasErrors
    = QStringLiteral("Hatalı dosyaları düzeltip ZIP dosyasını yeniden seçin.");
const QString kBatchGone = QStringLiteral("Bu ZIP eşleştirmesi sunucuda artık yok; fotoğraf "
                                          "eklenmedi. ZIP dosyasını yeniden seçip önizleyin.");
const QString kZipApplied = QStringLiteral("%1 fotoğraf, %2 ürüne eklendi.");
const QString kMappingSaved
    = QStringLiteral("Ürün kimlikleri ve fotoğraf adları Excel dosyasına kaydedildi.");
const QString kMappingNotSaved = QStringLiteral("Excel kaydedilemedi. Başka bir konum seçin.");

// Gives a different random key at each call, so a write takes its key once and uses it both in
// what is sent and in what startWrite records. A retry must not come through here: a resend is
// recognised by carrying the first send's key.
QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A JSON true, not merely something that converts to true.
bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

PhotoController::PhotoController(
    ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent)
    : AreaController(api, session, parent)
    , m_saver(saver)
{
    // The product card opens a product's gallery before its photos are shown.
    setClaimUnowned(true);
}

// Returns the file's bytes, or an empty array with a sentence in `error`, which must not be null.
// Callers tell success by the empty error, not by the bytes. previewZip runs this on another
// thread, so it must go on using nothing of the controller's state.
QByteArray PhotoController::readFile(const QUrl &file, qint64 limit, QString *error)
{
    QString name;
    // A URL of another scheme leaves the name empty and is refused below as a file that cannot be
    // opened. On Android a picked document comes as a content URL, which QFile opens by its full
    // text and not by a path.
    if (file.isLocalFile())
        name = file.toLocalFile();
    else if (file.scheme() == QLatin1String("content"))
        name = file.toString();
    QFile in(name);
    // Unbuffered: the bytes land in the returned array only, not in a read-ahead buffer as well.
    if (name.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = kCannotOpen;
        return QByteArray();
    }
    // One byte past the limit is enough to tell an oversized file without reading the rest. With a
    // limit of 10, a file of 12 bytes gives 11 and is refused, while one of exactly 10 gives 10
    // and passes.
    QByteArray bytes = in.read(limit + 1);
    if (bytes.isEmpty() || bytes.size() > limit) {
        SecureBytes::wipe(bytes);
        *error = kBadSize;
        return QByteArray();
    }
    error->clear();
    return bytes;
}

bool PhotoController::signedIn() const
{
    return session()->authenticated();
}

// Gates more than writes: search, the batch pages, the mapping export and the settings read ask it
// too, so they need the write permission as well. A write of unknown outcome still counts as
// pending, which keeps new ones out until it is settled.
bool PhotoController::writable() const
{
    return signedIn() && session()->canWrite() && !m_busy && !pending();
}

// Has no check of its own: with no product open it would give the bare collection path. Callers
// test m_productId first, and openProduct has already refused an id that makes no path segment.
QString PhotoController::productPath() const
{
    return kProducts + ApiPath::segment(m_productId);
}

// False after the gallery was cleared, for instance by a failed first read. Upload, the commands
// and adding a search image then do nothing, because they would have no expected_version to send.
bool PhotoController::hasGalleryVersion() const
{
    return m_gallery.contains(QStringLiteral("version"));
}

QString PhotoController::batchSegment() const
{
    return ApiPath::segment(m_batch.value(QStringLiteral("id")).toString());
}

// Ends in an outcome marked as failed and leaves announcing it to the caller, which emits
// changed() once the rest of its state is in place.
void PhotoController::fail(const QString &message)
{
    writeAnswered();
    setOutcome(true, message);
}

// A refusal belongs to the product that was asked for, not to the one still open. With a write of
// product A unfinished, opening B is refused and this returns B, so the sentence is not taken for
// an outcome of A.
QString PhotoController::outcomeProduct() const
{
    return message() == kBusyElsewhere ? m_refusedProduct : m_productId;
}

// A kept ZIP or settings write is not about the open product, so it gives false. It splits the
// work of bringing back a covered sentence: openProduct does it for product writes, beginVisit for
// the other two.
bool PhotoController::productWriteKept() const
{
    return pending()
        && (m_writeKind == kUpload || m_writeKind == kRemote || kCommands.contains(m_writeKind));
}

// Brings back the sentence of a kept ZIP or settings write when the view that sent it is entered
// again and the busy refusal still covers it. Owners are compared by name, since the tag is that
// of the new visit; the kept write is then handed over to this tag.
QString PhotoController::beginVisit(const QString &name)
{
    const QString tag = AreaController::beginVisit(name);
    if (pending() && !busy() && !productWriteKept() && message() == kBusyElsewhere
        && RequestOwners::nameOf(m_keptOwner) == RequestOwners::nameOf(tag)) {
        writeAnswered();
        setOutcome(true, m_keptSentence);
        m_keptOwner = tag;
        emit changed();
    }
    return tag;
}

// Remembers which read failed and the exact sentence shown for it. readSucceeded needs both to
// withdraw that sentence later without touching another one.
void PhotoController::readFailed(const QString &source, const ApiResult &outcome)
{
    readAnswered(outcome);
    m_failedRead = source;
    m_failedReadMessage = message();
}

// Withdraws a failure only when the same source now succeeded and its sentence is still the one
// shown. If a gallery read failed and a refused upload was told afterwards, a good gallery read
// leaves the upload's sentence standing and merely forgets the old failure.
void PhotoController::readSucceeded(const QString &source, const ApiResult &outcome)
{
    if (m_failedRead == source && readOutcomeShown() && message() == m_failedReadMessage)
        readAnswered(outcome);
    if (m_failedRead == source)
        m_failedRead.clear();
}

// ---------------------------------------------------------------------------
// Gallery

void PhotoController::openProduct(const QString &id)
{
    if (!signedIn() || ApiPath::segment(id).isEmpty())
        return;
    // Nothing of the open product is touched while a request or a kept write depends on it. Asking
    // for the same product again returns without a new read; asking for another one is refused,
    // and its id is kept for outcomeProduct.
    if (m_busy || pending()) {
        if (id == m_productId) {
            // Back on the product of the kept write: its sentence again.
            if (!busy() && productWriteKept() && message() == kBusyElsewhere) {
                writeAnswered();
                setOutcome(true, m_keptSentence);
                emit changed();
            }
            return;
        }
        m_refusedProduct = id;
        fail(kBusyElsewhere);
        emit changed();
        return;
    }
    // Thumbnails and the full-size picture are fetched without raising m_busy, so some may still
    // be on their way when another product opens. Moving the counters on makes their answers fail
    // the stamp check instead of landing in the new product's maps. loadGallery moves the gallery
    // counter itself.
    ++m_now.product;
    ++m_now.search;
    ++m_now.view;
    m_productId = id;
    m_gallery.clear();
    m_galleryQuery.clear();
    m_images.clear();
    m_selectedImage.clear();
    m_searchResults.clear();
    m_searchImages.clear();
    setMessage(QString());
    m_result.clear();
    setFailed(false);
    loadGallery(false, 1);
}

// Pages count from 1. The call is dropped, not queued, while anything is busy or pending, so a
// caller that has just finished a write must have it settled first.
void PhotoController::loadGallery(bool archived, int page)
{
    if (!signedIn() || m_productId.isEmpty() || page < 1 || m_busy || pending())
        return;
    // Makes thumbnails of the previous page and a full-size picture still being fetched out of
    // date. It has to come before the stamp is copied for the request below, or this read's own
    // answer would be dropped.
    ++m_now.gallery;
    ++m_now.view;
    m_archived = archived;
    m_busy = true;
    const QString path = productPath() + QStringLiteral("/photos?archived=")
        + (archived ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("&page=")
        + QString::number(page);
    // The photos of the same page stay through its read, also when it
    // fails; those of another page or of the archive go at once.
    if (m_galleryQuery.ask(path)) {
        m_gallery.clear();
        m_images.clear();
    }
    m_selectedImage.clear();
    emit changed();

    const Stamp asked = m_now;
    ownedRequest("GET", path, QJsonObject(), this, [this, asked](const ApiResult &reply) {
        const ApiResult outcome
            = AnswerReader::checkedRows(AnswerReader::checked(reply, kGalleryFields),
                AnswerReader::Shape::Envelope, kPhotoFields, GalleryThumbnails);
        // Tested before m_busy is lowered: after a sign-out the flag was already reset and may by
        // now belong to a request of the next session, which an old answer must not release.
        if (asked.product != m_now.product || asked.gallery != m_now.gallery)
            return;
        m_busy = false;
        if (outcome.ok) {
            m_gallery = AnswerReader::envelopeObject(outcome.data, GalleryThumbnails)->toVariantMap();
            m_galleryQuery.answered();
            readSucceeded(QStringLiteral("gallery"), outcome);
            // Taken out and reset in one step, so a single successful gallery read makes the
            // comparison and later page changes do not repeat the sentence. It runs after
            // readSucceeded, which may change the message. A failed read leaves the version
            // waiting for the next good one.
            const qint64 replayed = std::exchange(m_replayedVersion, -1);
            const QVariant version = m_gallery.value(QStringLiteral("version"));
            if (replayed >= 0 && version.isValid() && version.toLongLong() > replayed)
                setMessage(kPhotosFollowed.arg(m_gallery.value(QStringLiteral("total")).toInt()));
            loadThumbnails();
        } else {
            // When the query has nothing to keep for this page, the gallery goes together with its
            // version, and photo writes stay held back until a read succeeds.
            if (!m_galleryQuery.fail()) {
                m_gallery.clear();
                m_images.clear();
            }
            readFailed(QStringLiteral("gallery"), outcome);
        }
        emit changed();
    });
}

// Fetches one JPEG without raising m_busy, so many can run side by side and the page stays usable.
// `current` gets the stamp at sending and the one at the answer, and decides whether the picture
// still belongs. A failure stores an empty string, which sets a picture that failed apart from one
// with no entry yet.
void PhotoController::fetchImage(
    const QString &path, Matches current, std::function<void(const QString &)> store)
{
    const Stamp asked = m_now;
    ownedTransfer(
        "GET", path, QByteArray(), QByteArray(), kJpeg, this,
        [this, asked, current, store](const ApiResult &outcome) {
            if (!current(asked, m_now))
                return;
            store(outcome.ok ? PictureStore::put(outcome.raw) : QString());
            emit changed();
        },
        ApiClient::DefaultDeadlineMs);
}

// Starts one request per photo, up to GalleryThumbnails. Answers may come in any order and are
// stored by photo id, so the order does not matter. A photo whose id makes no path segment gets
// its empty entry at once. Nothing is fetched for the archive.
void PhotoController::loadThumbnails()
{
    if (m_archived)
        return;
    const QVariantList items = m_gallery.value(QStringLiteral("items")).toList();
    const Matches current = [](const Stamp &asked, const Stamp &now) {
        return asked.product == now.product && asked.gallery == now.gallery;
    };
    for (qsizetype i = 0; i < qMin<qsizetype>(items.size(), GalleryThumbnails); ++i) {
        const QString id = items.at(i).toMap().value(QStringLiteral("id")).toString();
        const QString segment = ApiPath::segment(id);
        if (segment.isEmpty()) {
            m_images.insert(id, QString());
            continue;
        }
        fetchImage(productPath() + QStringLiteral("/photos/") + segment
                + QStringLiteral("/file?thumbnail=true"),
            current, [this, id](const QString &image) { m_images.insert(id, image); });
    }
}

// Clears the picture and moves the view counter before any test, so calling it with an unusable id
// closes the picture shown and also discards one still being fetched. Of two quick calls, only the
// later one's answer is kept.
void PhotoController::viewPhoto(const QString &photoId)
{
    m_selectedImage.clear();
    ++m_now.view;
    const QString segment = ApiPath::segment(photoId);
    if (segment.isEmpty() || m_archived || !signedIn() || m_productId.isEmpty()) {
        emit changed();
        return;
    }
    const Stamp asked = m_now;
    ownedTransfer(
        "GET", productPath() + QStringLiteral("/photos/") + segment + QStringLiteral("/file"),
        QByteArray(), QByteArray(), kJpeg, this,
        [this, asked](const ApiResult &outcome) {
            if (asked.product != m_now.product || asked.view != m_now.view)
                return;
            if (outcome.ok) {
                m_selectedImage = PictureStore::put(outcome.raw);
                readSucceeded(QStringLiteral("view"), outcome);
            } else {
                readFailed(QStringLiteral("view"), outcome);
            }
            emit changed();
        },
        ApiClient::DefaultDeadlineMs);
}

// ---------------------------------------------------------------------------
// Photo writes

void PhotoController::upload(const QUrl &file)
{
    if (!writable() || m_productId.isEmpty() || !hasGalleryVersion())
        return;
    QString error;
    QByteArray bytes = readFile(file, PhotoLimitBytes, &error);
    if (!error.isEmpty()) {
        fail(error);
        emit changed();
        return;
    }
    // A content URL need not end in a readable file name, and the request carries one in any case.
    QString name = file.fileName(QUrl::FullyDecoded);
    if (name.isEmpty())
        name = kDefaultFileName;
    // The body is the bare photo, with no JSON around it to hold other fields, so the key, the
    // gallery version and the file name travel in the query. Each value is escaped on its own.
    const QString key = newKey();
    const QString query = QStringLiteral("idempotency_key=") + ApiPath::queryValue(key)
        + QStringLiteral("&expected_version=")
        + ApiPath::queryValue(m_gallery.value(QStringLiteral("version")).toString())
        + QStringLiteral("&filename=") + ApiPath::queryValue(name);
    startWrite(kUpload, QStringLiteral("photo-write"), "POST",
        productPath() + QStringLiteral("/photos?") + query, key, std::move(bytes), QByteArrayLiteral("application/octet-stream"));
}

// An unknown command, an unusable photo id or a gallery without a version ends the call silently.
// The command then serves as the write's kind too, which is how writeDone and productWriteKept
// treat it as a gallery change.
void PhotoController::action(const QString &photoId, const QString &command)
{
    const QString segment = ApiPath::segment(photoId);
    if (!writable() || m_productId.isEmpty() || segment.isEmpty() || !hasGalleryVersion()
        || !kCommands.contains(command))
        return;
    const QString key = newKey();
    const QJsonObject body { { QStringLiteral("idempotency_key"), key },
        { QStringLiteral("expected_version"),
            m_gallery.value(QStringLiteral("version")).toLongLong() },
        { QStringLiteral("action"), command } };
    startWrite(command, QStringLiteral("photo-action"), "POST",
        productPath() + QStringLiteral("/photos/") + segment + QStringLiteral("/action"), key,
        compact(body), kJson);
}

// The common way out for all keyed writes; callers have already checked writable(). `key` must be
// the one inside `path` or `body`, because it is recorded separately for judging the answer. The
// bytes move into m_writeBody and must stay there unwiped until writeDone, since a retry sends the
// same ones.
void PhotoController::startWrite(const QString &kind, const QString &row,
    const QByteArray &method, const QString &path, const QString &key, QByteArray body,
    const QByteArray &contentType)
{
    m_writeKind = kind;
    m_writeBody = SecureBytes(std::move(body));
    m_result.clear();
    HeldWrite::Write write;
    write.row = row;
    write.method = method;
    write.path = path;
    // The judge reads only its key: the bytes go as they are.
    write.body = QJsonObject { { QStringLiteral("idempotency_key"), key } };
    write.raw = m_writeBody.bytes();
    write.contentType = contentType;
    write.deadlineMs = WriteDeadlineMs;
    HeldWrite::Steps steps;
    // The kind is captured by value on purpose of lifetime: writeDone clears m_writeKind and goes
    // on branching on its argument, which a reference to the member would have emptied.
    steps.answered = [this, kind](const ApiResult &answer, bool resent) {
        writeDone(kind, answer, resent);
    };
    // Runs when the write is kept for a retry. The sentence and the view that asked are saved
    // because a later busy refusal overwrites the message, and beginVisit or openProduct then
    // needs the original back.
    steps.kept = [this](const ApiResult &) {
        m_keptSentence = message();
        m_keptOwner = outcomeOwner();
    };
    steps.advice = kUncertain.trimmed();
    steps.notSentAdvice = steps.advice;
    holdWrite(write, steps);
    setOutcome(false, kSending);
    emit changed();
}

// Acts only on a write that is kept and not already being sent. It builds nothing anew, so path,
// key and bytes are those of the first send.
void PhotoController::retry()
{
    if (busy() || !pending())
        return;
    retryHeld();
    // The stage is read after the retry because the call alone does not mean the write went out.
    // In any other stage, what retryHeld left as the outcome stays shown.
    if (heldWrite().stage() == HeldWrite::Stage::Sending)
        setOutcome(false, kSending);
    emit changed();
}

// Settles a write whose outcome is known. The order of the cases matters: a ZIP batch that is
// gone, a resend that was refused, any other refusal, then success by kind. The ones about a
// gallery change come last and end in a fresh gallery read, since the version held is now out of
// date.
void PhotoController::writeDone(const QString &kind, const ApiResult &outcome, bool resent)
{
    writeAnswered();
    setFailed(!outcome.ok);
    // The very buffer that was sent is wiped.
    m_writeBody.clear();
    m_writeKind.clear();
    m_keptSentence.clear();
    m_keptOwner.clear();
    // Tested ahead of the refused resend, which would read the batch again under the very id the
    // server has just answered with 404.
    if (kind == kZip && outcome.status == 404) {
        // The server no longer knows the batch: nothing was added, and the
        // batch shown can no longer be applied.
        m_batch.insert(QStringLiteral("can_apply"), false);
        setMessage(kBatchGone);
        emit changed();
        return;
    }
    if (!outcome.ok && resent && outcome.records) {
        // Sent again under its key and refused: the key made nothing. What
        // the write is about is read as it now stands: the search settings,
        // the archive's batch, or the product's gallery, which is shown.
        setMessage(outcome.message);
        emit changed();
        // The reads differ in what they replace. Settings are taken over unless the record is
        // empty, a batch is read without changing m_batch, and the gallery's record is ignored
        // here because loadGallery fetches the tab being shown, which may be the archive.
        if (kind == kSettings)
            readRefused(kSettingsPath, outcome, AnswerReader::Shape::Object,
                [this](const QJsonObject &record) {
                    if (!record.isEmpty())
                        m_searchSettings = record.toVariantMap();
                });
        else if (kind == kZip)
            readRefused(kImport + batchSegment(), outcome);
        else
            readRefused(productPath() + QStringLiteral("/photos?archived=false&page=1"), outcome,
                AnswerReader::Shape::Envelope, [this](const QJsonObject &) {
                    // The gallery as it now stands replaces the one shown.
                    loadGallery(m_archived, 1);
                });
        return;
    }
    if (!outcome.ok) {
        setMessage(outcome.message);
        emit changed();
        return;
    }
    const QJsonObject answer = outcome.data.toObject();
    m_result = answer.toVariantMap();
    // An answer to a resend may be the first send's record, so settingsLoaded waits for
    // checkReplayedSettings, which emits it after comparing with the current settings. A first
    // send has no such doubt and announces at once below.
    if (kind == kSettings && resent) {
        m_searchSettings = m_result;
        setMessage(kSettingsSaved);
        emit changed();
        checkReplayedSettings(answer);
        return;
    }
    if (kind == kSettings) {
        m_searchSettings = m_result;
        emit changed();
        emit settingsLoaded();
        setMessage(kSettingsSaved);
        emit changed();
        return;
    }
    if (kind == kZip) {
        // The stored result also closes the batch: applyZip refuses one that already has a result,
        // so the same archive is not applied twice under a new key.
        m_batch.insert(QStringLiteral("result"), m_result);
        setMessage(kZipApplied.arg(answer.value(QStringLiteral("added")).toInteger())
                       .arg(answer.value(QStringLiteral("product_count")).toInteger()));
        emit changed();
        emit saved();
        return;
    }
    setMessage(kPhotosSaved);
    // Sent again, the write may be answered by its key with the first
    // send's record: the gallery read next tells whether it changed since.
    const QJsonValue version = answer.value(QLatin1String("version"));
    // Minus one means there is nothing to compare. If a resend is answered with version 7 and the
    // gallery then reads 9, another change followed and the message says so; if it reads 7, the
    // plain saved sentence stays.
    m_replayedVersion = resent && version.isDouble() ? version.toInteger() : -1;
    emit changed();
    emit saved();
    loadGallery(m_archived, 1);
}

// Sends the archive outside startWrite, so a failed preview is not kept and cannot be retried: the
// file has to be chosen again. Busy and pending are both raised, which blocks every call that asks
// writable() until the answer comes.
void PhotoController::sendPreview(const QByteArray &method, const QString &path, QByteArray body)
{
    m_result.clear();
    m_busy = true;
    setOutcome(false, kSending);
    // Nothing else is sent while the archive is out.
    if (!setPending(true))
        emit changed();
    // Lent to the network; wiped in place once answered.
    auto archive = std::make_shared<SecureBytes>(std::move(body));
    const quint64 product = m_now.product;
    ownedTransfer(
        method, path, archive->bytes(), QByteArrayLiteral("application/zip"), kJson, this,
        [this, product, archive](const ApiResult &reply) {
            // Wiped before the stamp test, so the archive's bytes do not outlive an answer that is
            // then dropped.
            archive->clear();
            if (product != m_now.product)
                return;
            const ApiResult outcome = AnswerReader::written(reply);
            writeAnswered();
            m_busy = false;
            {
                // Announced with what the answer shows.
                const QSignalBlocker quiet(this);
                setPending(false);
            }
            setFailed(!outcome.ok);
            if (!outcome.ok) {
                setMessage(outcome.message);
                emit changed();
                return;
            }
            m_result = outcome.data.toObject().toVariantMap();
            // The preview's answer is the batch itself: the page reads and applyZip later take its
            // id, can_apply and expected_hash from here.
            m_batch = m_result;
            tellBatch();
            emit changed();
            emit previewed();
        },
        PreviewDeadlineMs);
}

// Finds out whether the settings changed again after the send that the key's answer describes.
// writeDone has already shown that answer; this replaces it only when a later change is found.
// settingsLoaded goes out either way, also after a failed read, because writeDone left it to this
// method.
void PhotoController::checkReplayedSettings(const QJsonObject &answer)
{
    m_busy = true;
    emit changed();
    const quint64 product = m_now.product;
    ownedRequest(
        "GET", kSettingsPath, QJsonObject(), this, [this, product, answer](const ApiResult &reply) {
            const ApiResult outcome = AnswerReader::checked(reply, kSearchSettingsFields);
            if (product != m_now.product)
                return;
            m_busy = false;
            const QJsonObject now = outcome.ok ? outcome.data.toObject() : QJsonObject();
            const SentEdit::Judgement judged = SentEdit::judgeReplay(
                answer, now, WriteTable::row(QStringLiteral("photo-settings")).values());
            // Only settings whose revision moved on past the answer's changed
            // since; an older read tells nothing new.
            const QJsonValue answered = answer.value(QLatin1String("revision"));
            // With 4 answered and 6 read, the settings moved on; with 4 read they did not,
            // whatever the comparison says. When either revision is not a number, this test does
            // not stand in the way and the judgement decides alone.
            const QJsonValue read = now.value(QLatin1String("revision"));
            const bool movedOn = !answered.isDouble() || !read.isDouble()
                || read.toInteger() > answered.toInteger();
            if (judged.followed && movedOn) {
                m_searchSettings = now.toVariantMap();
                const QString folder = now.value(QLatin1String("folder_id")).toString();
                setMessage(kSettingsFollowed
                               .arg(folder.isEmpty() ? QStringLiteral("boş")
                                                     : QStringLiteral("“%1”").arg(folder))
                               .arg(now.value(QLatin1String("enabled")).toBool()
                                       ? QStringLiteral("açık")
                                       : QStringLiteral("kapalı")));
            }
            emit settingsLoaded();
            emit changed();
        });
}

// The failure mark follows the list of errors, while the sentence follows can_apply, which counts
// only as a real JSON true. It is called for the first preview and for each page read, so both
// speak of the batch in the same way.
void PhotoController::tellBatch()
{
    setOutcome(!m_batch.value(QStringLiteral("errors")).toList().isEmpty(),
        isTrue(m_batch.value(QStringLiteral("can_apply"))) ? kZipReady : kZipHasErrors);
}

// ---------------------------------------------------------------------------
// Image search

void PhotoController::search(const QString &provider, const QString &query)
{
    if (!writable() || m_productId.isEmpty())
        return;
    // Thumbnails of the previous search may still be arriving. The new number keeps them out of
    // the map cleared here, where their keys, plain positions, would match the new results.
    ++m_now.search;
    m_searchResults.clear();
    m_searchImages.clear();
    m_busy = true;
    setOutcome(false, QString());
    emit changed();

    // Trimmed before it is cut, so surrounding spaces do not use up the permitted length.
    const QJsonObject body { { QStringLiteral("provider"), provider },
        { QStringLiteral("query"), ServerDiscovery::cutText(query.trimmed(), SearchQueryLength) } };
    const Stamp asked = m_now;
    ownedQuery(productPath() + QStringLiteral("/photo-search"), body, this,
        [this, asked](const ApiResult &reply) {
            const ApiResult outcome = AnswerReader::checked(reply, AnswerReader::Shape::Object);
            if (asked.product != m_now.product || asked.search != m_now.search)
                return;
            m_busy = false;
            if (!outcome.ok) {
                readAnswered(outcome);
                emit changed();
                return;
            }
            // An answer without images found none; entries that are no
            // image record are left out.
            QJsonObject found = outcome.data.toObject();
            found.insert(QStringLiteral("items"),
                AnswerReader::records(found.value(QLatin1String("items")).toArray()));
            m_searchResults = found.toVariantMap();
            if (m_searchResults.value(QStringLiteral("items")).toList().isEmpty())
                setMessage(kNothingFound);
            loadSearchThumbnails();
            emit changed();
        });
}

// Pictures are stored under their position as text, "0", "1" and so on, up to SearchThumbnails.
// Without a usable search id there is no path to ask, and empty entries mark them as unavailable.
void PhotoController::loadSearchThumbnails()
{
    const qsizetype count = m_searchResults.value(QStringLiteral("items")).toList().size();
    const QString searchId
        = ApiPath::segment(m_searchResults.value(QStringLiteral("id")).toString());
    const Matches current = [](const Stamp &asked, const Stamp &now) {
        return asked.product == now.product && asked.search == now.search;
    };
    for (int index = 0; index < qMin<qsizetype>(count, SearchThumbnails); ++index) {
        const QString key = QString::number(index);
        if (searchId.isEmpty()) {
            m_searchImages.insert(key, QString());
            continue;
        }
        fetchImage(productPath() + QStringLiteral("/photo-search/") + searchId + QLatin1Char('/')
                + key + QStringLiteral("/thumbnail"),
            current, [this, key](const QString &image) { m_searchImages.insert(key, image); });
    }
}

// Moving the counter on is what makes the clearing last; otherwise a thumbnail answered later
// would put an entry back.
void PhotoController::clearSearch()
{
    if (m_busy || pending())
        return;
    ++m_now.search;
    m_searchResults.clear();
    m_searchImages.clear();
    emit changed();
}

// Nothing is sent unless the person confirmed the rights, which is why the body can state it as a
// constant true. The index must lie within the results now held, and the gallery version is needed
// as for an upload.
void PhotoController::addSearchImage(int index, bool rightsConfirmed)
{
    const qsizetype count = m_searchResults.value(QStringLiteral("items")).toList().size();
    const QString searchId = m_searchResults.value(QStringLiteral("id")).toString();
    if (!rightsConfirmed || !writable() || m_productId.isEmpty() || index < 0 || index >= count
        || searchId.isEmpty() || !hasGalleryVersion())
        return;
    const QString key = newKey();
    const QJsonObject body { { QStringLiteral("idempotency_key"), key },
        { QStringLiteral("expected_version"),
            m_gallery.value(QStringLiteral("version")).toLongLong() },
        { QStringLiteral("search_id"), searchId }, { QStringLiteral("candidate"), index },
        { QStringLiteral("rights_confirmed"), true } };
    startWrite(kRemote, QStringLiteral("photo-from-search"), "POST",
        productPath() + QStringLiteral("/photos/from-search"), key, compact(body), kJson);
}

// ---------------------------------------------------------------------------
// ZIP photo import

void PhotoController::previewZip(const QUrl &file)
{
    // Once this passes, resetImport below cannot be turned away. Busy is raised only after that
    // reset, since resetImport does nothing while busy and the old batch would stay.
    if (!writable())
        return;
    // Another archive drops the earlier batch, also when the new one is refused.
    resetImport();
    // An archive of up to 25 MB is read on a thread of its own: the window
    // answers meanwhile, the controller busy.
    m_busy = true;
    emit changed();
    struct Read
    {
        // Shared, so passing the record between threads copies a pointer and not the archive, and
        // there is a single buffer to take the bytes from.
        std::shared_ptr<QByteArray> bytes;
        QString error;
    };
    m_files.start<Read>(
        [file] {
            Read read;
            read.bytes = std::make_shared<QByteArray>(readFile(file, ArchiveLimitBytes, &read.error));
            return read;
        },
        [this](Read read) {
            // Lowered only for a moment when the file was read: sendPreview raises it again before
            // anything is announced, so views see no gap between reading and sending.
            m_busy = false;
            if (!read.error.isEmpty()) {
                fail(read.error);
                emit changed();
                return;
            }
            // The exchange empties the shared buffer and hands its bytes on, leaving sendPreview
            // with the copy that it wipes after the answer.
            sendPreview("POST",
                kImport + QStringLiteral("preview?idempotency_key=") + ApiPath::queryValue(newKey()),
                std::exchange(*read.bytes, QByteArray()));
        });
}

void PhotoController::loadBatchPage(int page)
{
    const QString batch = batchSegment();
    if (page < 1 || !writable() || batch.isEmpty())
        return;
    m_busy = true;
    emit changed();
    const quint64 product = m_now.product;
    ownedRequest("GET", kImport + batch + QStringLiteral("?page=") + QString::number(page),
        QJsonObject(), this, [this, product](const ApiResult &reply) {
            const ApiResult outcome = AnswerReader::checked(reply, AnswerReader::Shape::Object);
            if (product != m_now.product)
                return;
            m_busy = false;
            if (outcome.ok) {
                // A page of the batch keeps at most its rows.
                const QJsonObject page = outcome.data.toObject();
                // When the answer cannot be cut down as an envelope, it is kept as it came.
                m_batch = AnswerReader::envelopeObject(page, kBatchPageSize)
                              .value_or(page)
                              .toVariantMap();
                readSucceeded(QStringLiteral("batch"), outcome);
                // The banner speaks of the page shown: what it says of the
                // batch may have changed since the first page.
                tellBatch();
            } else {
                readFailed(QStringLiteral("batch"), outcome);
            }
            emit changed();
        });
}

// Needs a batch whose can_apply is a real true and that has no result yet; a null result counts as
// none. The expected_hash of the batch goes back with the request, tying it to what was previewed.
void PhotoController::applyZip()
{
    const QString batch = batchSegment();
    const QVariant applied = m_batch.value(QStringLiteral("result"));
    if (!writable() || !isTrue(m_batch.value(QStringLiteral("can_apply")))
        || (applied.isValid() && !applied.isNull()) || batch.isEmpty())
        return;
    const QString key = newKey();
    const QJsonObject body { { QStringLiteral("idempotency_key"), key },
        { QStringLiteral("expected_hash"),
            m_batch.value(QStringLiteral("expected_hash")).toString() } };
    startWrite(kZip, QStringLiteral("photo-import"), "POST",
        kImport + batch + QStringLiteral("/apply"), key, compact(body), kJson);
}

// Refused while busy or pending because a ZIP write still out needs m_batch when it is answered:
// writeDone notes the result in it and takes the batch id from it.
void PhotoController::resetImport()
{
    if (m_busy || pending())
        return;
    m_batch.clear();
    m_result.clear();
    setOutcome(false, QString());
    emit changed();
}

// The target is checked before anything is requested, so an unusable place costs no download. The
// workbook is written only after a good answer, and a failed save is told apart from a failed
// request by its own sentence.
void PhotoController::saveMapping(const QUrl &file, const QString &search)
{
    if (!writable() || !FileSaver::accepts(file))
        return;
    m_busy = true;
    emit changed();
    const QString path = kImport + QStringLiteral("mapping.xlsx?search=")
        + ApiPath::queryValue(ServerDiscovery::cutText(search.trimmed(), MappingSearchLength));
    const quint64 product = m_now.product;
    ownedTransfer(
        "GET", path, QByteArray(), QByteArray(), xlsxType, this,
        [this, product, file](const ApiResult &outcome) {
            if (product != m_now.product)
                return;
            m_busy = false;
            if (!outcome.ok) {
                fail(outcome.message);
            } else if (m_saver->save(file, outcome.raw)) {
                setOutcome(false, kMappingSaved);
            } else {
                fail(kMappingNotSaved);
            }
            emit changed();
        },
        ApiClient::DefaultDeadlineMs);
}

// ---------------------------------------------------------------------------
// Image-search settings

void PhotoController::loadSettings()
{
    // Restricted to the MASTER role here and in saveSettings; for others the call ends without a
    // message.
    if (!writable() || session()->role() != QLatin1String("MASTER"))
        return;
    m_busy = true;
    emit changed();
    const quint64 product = m_now.product;
    ownedRequest(
        "GET", kSettingsPath, QJsonObject(), this, [this, product](const ApiResult &reply) {
            const ApiResult outcome = AnswerReader::checked(reply, kSearchSettingsFields);
            if (product != m_now.product)
                return;
            m_busy = false;
            if (outcome.ok) {
                m_searchSettings = outcome.data.toObject().toVariantMap();
                readSucceeded(QStringLiteral("settings"), outcome);
                emit settingsLoaded();
            } else {
                readFailed(QStringLiteral("settings"), outcome);
            }
            emit changed();
        });
}

void PhotoController::saveSettings(
    bool enabled, const QString &folderId, const QString &key, bool clearKey)
{
    // The revision exists only after the settings were read or saved in this session, so
    // loadSettings has to succeed first.
    if (!writable() || session()->role() != QLatin1String("MASTER")
        || !m_searchSettings.contains(QStringLiteral("revision")))
        return;
    const QString idempotencyKey = newKey();
    QJsonObject body { { QStringLiteral("idempotency_key"), idempotencyKey },
        { QStringLiteral("expected_revision"),
            m_searchSettings.value(QStringLiteral("revision")).toLongLong() },
        { QStringLiteral("enabled"), enabled }, { QStringLiteral("folder_id"), folderId.trimmed() },
        { QStringLiteral("clear_key"), clearKey } };
    // An empty key is left out and not sent as an empty text; removing the stored key is asked for
    // by clear_key alone.
    if (!key.isEmpty())
        body.insert(QStringLiteral("api_key"), key);
    startWrite(kSettings, QStringLiteral("photo-settings"), "PUT", kSettingsPath, idempotencyKey,
        compact(body), kJson);
}

// ---------------------------------------------------------------------------
// Sign-out

void PhotoController::dropSessionState()
{
    setOutcome(false, QString());
    // No picture of this session is shown to the next one.
    PictureStore::clear();
    // All four counters move, so answers still on their way fail their stamp tests. That is what
    // allows m_busy to be lowered below while requests may be unanswered.
    ++m_now.product;
    ++m_now.gallery;
    ++m_now.search;
    ++m_now.view;
    m_productId.clear();
    m_gallery.clear();
    m_galleryQuery.clear();
    m_images.clear();
    m_searchResults.clear();
    m_searchImages.clear();
    m_batch.clear();
    m_searchSettings.clear();
    m_result.clear();
    m_selectedImage.clear();
    m_busy = false;
    m_archived = false;
    m_keptSentence.clear();
    m_keptOwner.clear();
    m_refusedProduct.clear();
    m_failedRead.clear();
    m_failedReadMessage.clear();
    m_files.drop();
    // The write's bytes are cleared here because writeDone, which does it otherwise, may not run
    // for a write cut short by the sign-out. They may hold a photo or a newly entered API key.
    m_writeBody.clear();
    m_writeKind.clear();
    // An archive still out goes with the session.
    if (!setPending(false))
        emit changed();
}
