#pragma once

#include "AreaController.h"
#include "SecureBytes.h"

#include <QByteArray>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantMap>

#include <functional>

struct ApiResult;

// Product photos: the gallery of one product at a time (active or archived,
// page by page) with the thumbnails of the page shown and one full-size
// photo, uploads from a file, the cover, archive and restore actions, the
// internet image search with its candidate thumbnails and the take-over of a
// candidate, and the image-search settings of the master user.
//
// Every write is the one pending write: its request is kept from sending
// until the server answers definitely, resent unchanged by `retry`, and its
// body (a photo, or settings holding an API key) is overwritten with zeros
// once it is dropped. Replies are matched to the state they were asked for by
// four generations: product, gallery, search and view.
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
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool archived READ archived NOTIFY changed)

public:
    // Photos of a gallery page that get thumbnails; candidates of a search that do.
    static constexpr int GalleryThumbnails = 20;
    static constexpr int SearchThumbnails = 12;
    static constexpr qint64 PhotoLimitBytes = 5 * 1024 * 1024;
    static constexpr int SearchQueryLength = 200;
    static constexpr int WriteDeadlineMs = 60000;

    PhotoController(ApiClient *api, SessionManager *session, QObject *parent = nullptr);

    QString productId() const { return m_productId; }
    QVariantMap gallery() const { return m_gallery; }
    QVariantMap images() const { return m_images; }
    QString selectedImage() const { return m_selectedImage; }
    QVariantMap searchResults() const { return m_searchResults; }
    QVariantMap searchImages() const { return m_searchImages; }
    QVariantMap batch() const { return m_batch; }
    QVariantMap searchSettings() const { return m_searchSettings; }
    QVariantMap result() const { return m_result; }
    QString message() const { return m_message; }
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    bool archived() const { return m_archived; }

    // The body of the pending write, sharing its buffer (a test hook: a copy
    // taken while the write is kept shows the zeros it is left with).
    QByteArray keptBody() const { return m_write.body.bytes(); }

    // "data:image/jpeg;base64," and the padded Base64 of `bytes`.
    static QString imageData(const QByteArray &bytes);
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
    Q_INVOKABLE void loadSettings();
    Q_INVOKABLE void saveSettings(
        bool enabled, const QString &folderId, const QString &key, bool clearKey);
    // Sends the pending write again, unchanged.
    Q_INVOKABLE void retry();

signals:
    void saved();
    void previewed();
    void settingsLoaded();

protected:
    void dropSessionState() override;

private:
    // The write kept until the server answers it definitely.
    struct Write
    {
        QString kind;
        QByteArray method;
        QString path;
        SecureBytes body;
        QByteArray contentType;
    };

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
    // Fetches image bytes; `store` gets the data URL, or "" when the fetch failed.
    void fetchImage(
        const QString &path, Matches current, std::function<void(const QString &)> store);
    void loadThumbnails();
    void loadSearchThumbnails();
    void startWrite(const QString &kind, const QByteArray &method, const QString &path,
        QByteArray body, const QByteArray &contentType);
    void sendWrite();
    void handleWrite(const ApiResult &outcome);
    void dropWrite();
    void fail(const QString &message);
    // Announces the state once: through the pending flag when it changes.
    void publish(bool pendingNow);

    QString m_productId;
    QVariantMap m_gallery;
    QVariantMap m_images;
    QString m_selectedImage;
    QVariantMap m_searchResults;
    QVariantMap m_searchImages;
    QVariantMap m_batch;
    QVariantMap m_searchSettings;
    QVariantMap m_result;
    QString m_message;
    bool m_busy = false;
    bool m_failed = false;
    bool m_archived = false;
    Stamp m_now;
    Write m_write;
};
