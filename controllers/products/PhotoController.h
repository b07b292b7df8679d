#pragma once

#include "AreaController.h"
#include "FileWork.h"
#include "ListQuery.h"
#include "SecureBytes.h"

#include <QByteArray>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class FileSaver;
struct ApiResult;

// Product photos: the gallery of one product at a time (active or archived,
// page by page) with the thumbnails of the page shown and one full-size
// photo, uploads from a file, the cover, archive and restore actions, the
// internet image search with its candidate thumbnails and the take-over of a
// candidate, the image-search settings of the master user, and the import of
// many products' photos from one ZIP archive (preview, batch pages, apply)
// with the workbook that names the photo files.
//
// Every write is the one held write of the area's cycle (core/HeldWrite): it
// is kept until the server answers definitely and resent unchanged under its
// key by `retry`. Its body (a photo, or settings holding an API key), like
// the archive sent for a preview, is overwritten with zeros once it is
// answered. The archive is never opened here: the server reads it and
// answers with the batch. Replies are matched to the state they were asked for by
// four generations: product, gallery, search and view.
//
// The photos panel, its viewer and search, the ZIP import dialog and the
// image-search settings share the one outcome: it names the view that asked
// (`outcomeOwner`) and the product it is about (`outcomeProduct`), so each
// view shows only its own.
class PhotoController : public AreaController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden kullanılır")
    Q_PROPERTY(QString productId READ productId NOTIFY changed)
    Q_PROPERTY(QVariantMap gallery READ gallery NOTIFY changed)
    Q_PROPERTY(QVariantMap images READ images NOTIFY changed)
    Q_PROPERTY(QString selectedImage READ selectedImage NOTIFY changed)
    Q_PROPERTY(QVariantMap searchResults READ searchResults NOTIFY changed)
    Q_PROPERTY(QVariantMap searchImages READ searchImages NOTIFY changed)
    Q_PROPERTY(QVariantMap batch READ batch NOTIFY changed)
    Q_PROPERTY(QVariantMap searchSettings READ searchSettings NOTIFY changed)
    Q_PROPERTY(QVariantMap result READ result NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The rows of the gallery answer a read of its page (none included): only
    // then may a page say the list is empty.
    Q_PROPERTY(bool galleryRead READ galleryRead NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool archived READ archived NOTIFY changed)
    Q_PROPERTY(QString outcomeProduct READ outcomeProduct NOTIFY changed)

public:
    // Photos of a gallery page that get thumbnails; candidates of a search that do.
    static constexpr int GalleryThumbnails = 20;
    static constexpr int SearchThumbnails = 12;
    static constexpr qint64 PhotoLimitBytes = 5 * 1024 * 1024;
    static constexpr qint64 ArchiveLimitBytes = 25 * 1024 * 1024;
    static constexpr int SearchQueryLength = 200;
    static constexpr int MappingSearchLength = 128;
    static constexpr int WriteDeadlineMs = 60000;
    // The archive's preview: the longest deadline the REST client allows.
    static constexpr int PreviewDeadlineMs = 120000;

    // `saver` writes the mapping workbook; it is the caller's and outlives this.
    PhotoController(
        ApiClient *api, SessionManager *session, FileSaver *saver, QObject *parent = nullptr);

    QString productId() const { return m_productId; }
    QVariantMap gallery() const { return m_gallery; }
    QVariantMap images() const { return m_images; }
    QString selectedImage() const { return m_selectedImage; }
    QVariantMap searchResults() const { return m_searchResults; }
    QVariantMap searchImages() const { return m_searchImages; }
    // One picture's URL ("image://pictures/…"), or "" while it is not read:
    // a page reads its pictures one at a time.
    Q_INVOKABLE QString image(const QString &id) const { return m_images.value(id).toString(); }
    Q_INVOKABLE QString searchImage(int index) const
    {
        return m_searchImages.value(QString::number(index)).toString();
    }
    QVariantMap batch() const { return m_batch; }
    QVariantMap searchSettings() const { return m_searchSettings; }
    QVariantMap result() const { return m_result; }
    bool busy() const { return m_busy || heldWrite().out(); }
    bool galleryRead() const { return m_galleryQuery.read(); }
    bool archived() const { return m_archived; }
    // The product the outcome shown is about: the one shown, or the one
    // that could not be opened while a photo operation was unresolved.
    QString outcomeProduct() const;

    // The body of the pending write, sharing its buffer (a test hook: a copy
    // taken while the write is kept shows the zeros it is left with).
    QByteArray keptBody() const { return m_writeBody.bytes(); }

    // The whole file behind a local or "content" URL when it holds 1 to
    // `limit` bytes; otherwise no bytes and the Turkish reason in `error`.
    static QByteArray readFile(const QUrl &file, qint64 limit, QString *error);

    // Shows `id`'s gallery from its first page of active photos.
    Q_INVOKABLE void openProduct(const QString &id);
    Q_INVOKABLE void loadGallery(bool archived = false, int page = 1);
    // Fetches one full-size photo into `selectedImage`; "" only clears it.
    Q_INVOKABLE void viewPhoto(const QString &photoId);
    Q_INVOKABLE void upload(const QUrl &file);
    // "COVER", "ARCHIVE" or "RESTORE" one photo.
    Q_INVOKABLE void action(const QString &photoId, const QString &command);
    Q_INVOKABLE void search(const QString &provider, const QString &query);
    // Takes candidate `index` of the search over as a photo of the product.
    Q_INVOKABLE void addSearchImage(int index, bool rightsConfirmed);
    Q_INVOKABLE void clearSearch();
    // Empties the batch, then sends the archive behind `file` for a preview.
    Q_INVOKABLE void previewZip(const QUrl &file);
    // Replaces the batch with page `page` of the same preview.
    Q_INVOKABLE void loadBatchPage(int page);
    // Adds the previewed photos to the products' galleries, once per batch.
    Q_INVOKABLE void applyZip();
    // Forgets the batch; refused while anything is in flight or kept.
    Q_INVOKABLE void resetImport();
    // Saves the workbook of the products that `search` finds to `file`.
    Q_INVOKABLE void saveMapping(const QUrl &file, const QString &search = QString());
    Q_INVOKABLE void loadSettings();
    Q_INVOKABLE void saveSettings(
        bool enabled, const QString &folderId, const QString &key, bool clearKey);
    // Sends the pending write again, unchanged.
    Q_INVOKABLE void retry();
    // A view opens (see AreaController). The ZIP import or the settings
    // opening again while their write is kept get its sentence back, should
    // a product that could not open have replaced it meanwhile.
    Q_INVOKABLE QString beginVisit(const QString &name);

signals:
    void saved();
    void previewed();
    void settingsLoaded();

protected:
    void dropSessionState() override;

private:
    // The generations a reply was asked under.
    struct Stamp
    {
        quint64 product = 0;
        quint64 gallery = 0;
        quint64 search = 0;
        quint64 view = 0;
    };
    using Matches = bool (*)(const Stamp &asked, const Stamp &now);

    bool signedIn() const;
    bool writable() const;
    // "/api/v1/products/" and the product as one path segment.
    QString productPath() const;
    bool hasGalleryVersion() const;
    // The batch's id as one path segment; "" when it cannot stand as one.
    QString batchSegment() const;
    // Fetches image bytes; `store` gets the picture's URL, or "" when the fetch failed.
    void fetchImage(
        const QString &path, Matches current, std::function<void(const QString &)> store);
    void loadThumbnails();
    void loadSearchThumbnails();
    // Holds the write of `kind` (its row of the write table `row`, sent with
    // `key`) in the area's cycle and sends it: kept until the server answers
    // it definitely, sent again unchanged under its key by `retry`.
    void startWrite(const QString &kind, const QString &row, const QByteArray &method,
        const QString &path, const QString &key, QByteArray body, const QByteArray &contentType);
    // The held write of `kind` answered definitely (a success, or a refusal;
    // `resent` after it went again): what it did is shown.
    void writeDone(const QString &kind, const ApiResult &outcome, bool resent);
    // Sends the archive for its batch: a preview records nothing, and is
    // never held.
    void sendPreview(const QByteArray &method, const QString &path, QByteArray body);
    // The settings saved again were answered with `answer`, which may be the
    // first send's: the settings read now tell whether they changed since.
    void checkReplayedSettings(const QJsonObject &answer);
    // The batch's own sentence: ready, or its errors to correct.
    void tellBatch();
    void fail(const QString &message);
    // A read named `source` failed, or answered well: a good read takes
    // away the failure of the same read while it is shown.
    void readFailed(const QString &source, const ApiResult &outcome);
    void readSucceeded(const QString &source, const ApiResult &outcome);
    // The write kept is about the product shown (not the import or settings).
    bool productWriteKept() const;

    QString m_productId;
    QVariantMap m_gallery;
    // The query whose photos `m_gallery` holds.
    ListQuery m_galleryQuery;
    QVariantMap m_images;
    QString m_selectedImage;
    QVariantMap m_searchResults;
    QVariantMap m_searchImages;
    QVariantMap m_batch;
    QVariantMap m_searchSettings;
    QVariantMap m_result;
    bool m_busy = false;
    bool m_archived = false;
    // The gallery's version in a photo write's answer that came to a write
    // sent again (-1 for none): the gallery read after it tells whether
    // another change followed.
    qint64 m_replayedVersion = -1;
    FileSaver *m_saver = nullptr;
    Stamp m_now;
    // The kind of the held write, and its body, lent to the cycle and wiped
    // in place once the write is answered definitely.
    QString m_writeKind;
    SecureBytes m_writeBody;
    // What the kept write said, and the product that could not be opened
    // meanwhile.
    QString m_keptSentence;
    QString m_keptOwner;
    QString m_refusedProduct;
    // The read whose failure is shown, and its sentence.
    QString m_failedRead;
    QString m_failedReadMessage;
    // Where a chosen archive is read; what a session that ended had chosen
    // is not sent.
    FileWork m_files { this, QStringLiteral("PhotoController files") };
};
