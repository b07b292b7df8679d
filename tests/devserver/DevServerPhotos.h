#pragma once

#include "DevFixtures.h"
#include "DevLink.h"
#include "DevPreviewBudget.h"
#include "FakeServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSize>

// The product photos of the development server, for every product: a
// product's gallery is its fixture's, or the pictures its fixture folder
// holds; an upload adds the bytes sent, a photo is made the cover, archived
// or restored, and an internet search's candidate is taken over; the
// image-search settings are saved, their key never shown. Each write
// names the gallery version it expects and moves it on, and the gallery,
// its files and the product's cover read afterwards show it. The search
// results (which come from the internet) are the fixtures' one search,
// asked with the query sent.
//
// A ZIP of photos is read whole: each picture is matched to the product
// its name gives ("<product id>.jpg", more as "<product id>__2.jpg"), and
// the preview lists what the archive holds, with a reason for every file
// that cannot be taken (not a picture, no such product, too large, too
// many photos for the product). A batch with a single error applies
// nothing; one without adds every photo of the preview, as JPEG, to its
// product's gallery, once.
//
// A photo is judged by its header before anything of it is decoded: at
// most 5 MB and 32 megapixels, in JPEG, PNG or WebP. A JPEG is kept as it
// came and never decoded. A PNG or WebP is decoded to be kept as JPEG, on
// a thread of its own before its request is carried out (prepare), so
// that no upload or archive keeps other clients waiting; what one request
// decodes so is bounded (PreparedPixels), far above what the largest
// archive of photos a person sends holds. A photo turned into JPEG stays
// within the photo limit, at a lower quality or a smaller size where it
// must. A thumbnail is the photo within 320 pixels on its longest side,
// read at that size from the JPEG.
class DevServerPhotos
{
public:
    // `previews` counts the photo batches kept with the other previews
    // (without one, they have a budget of their own); it outlives this
    // object.
    void load(const DevFixtures &fixtures, DevPreviewBudget *previews = nullptr);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

    // How many more active photos the gallery of `productId` takes.
    int roomFor(const QString &productId) const;
    // Adds the photo `jpeg` (as kept() gives it) named `filename` to the
    // gallery of `productId`, as an import of `source` adds it; false when
    // it is no such photo or the gallery is full.
    bool addPicture(const QString &productId, const QString &filename, const QByteArray &jpeg,
        const QString &source);
    // A PNG or WebP picture as a gallery keeps it: its JPEG, or why it is
    // not kept; and the pictures of one request so, by keyOf.
    struct Converted
    {
        QByteArray jpeg;
        QString reason;
    };
    using Conversions = QHash<QByteArray, Converted>;
    // The pixels of PNG and WebP photos that one request turns into JPEG
    // before it is carried out: 25 MB of PNG photos hold a few tens of
    // megapixels, of drawings some hundred.
    static constexpr qint64 PreparedPixels = 256000000;
    // What one request may turn while others wait, for a picture that was
    // not turned before (none that the routes of this class read).
    static constexpr qint64 ConvertedPixels = 4000000;
    // What tells the pictures of one request apart.
    static QByteArray keyOf(const QByteArray &bytes);
    // Turns the PNG and WebP pictures that `request` sends (a photo, the
    // photos of an archive or of a catalog package) into JPEG, within
    // PreparedPixels; done on a thread of its own before the request is
    // carried out, reading nothing but the request.
    static void prepare(const FakeRequest &request);
    // What prepare() turned for `request`, or nothing.
    static Conversions preparedOf(const FakeRequest &request);
    // The picture `bytes` (JPEG, PNG or WebP) as a gallery keeps it, or
    // nothing when a gallery does not take it: a PNG or WebP as `prepared`
    // holds it, else turned within `convertible`, which one request starts
    // at ConvertedPixels.
    static QByteArray kept(
        const QByteArray &bytes, const Conversions &prepared, qint64 *convertible);
    // Whether a picture of `length` bytes that starts with `head` may be
    // kept as far as its header tells: its format, its pixels, and its
    // bytes against them. A picture whose header refuses it is not
    // unpacked from its archive.
    static bool plausible(const QByteArray &head, qint64 length);
    // The first bytes of a picture that hold its header.
    static constexpr qint64 HeaderBytes = 256 * 1024;

private:
    QJsonObject gallery(const QString &productId) const;
    void keep(const QString &productId, QJsonObject gallery);
    FakeResponse listing(const QString &productId, const FakeRequest &request) const;
    // The thumbnail of a photo of the gallery, made the first time it is
    // asked for; empty for a photo with no file.
    QByteArray thumbnail(const QString &productId, const QString &photoId);
    FakeResponse saveSettings(const QJsonObject &body);
    FakeResponse upload(const QString &productId, const FakeRequest &request);
    // The photo-mapping workbook of the products that `search` finds, as
    // the product list finds them: their ids, codes, names and the file
    // name each photo takes.
    FakeResponse mapping(const QString &search) const;
    FakeResponse act(const QString &productId, const QString &photoId, const QJsonObject &body);
    FakeResponse search(const QString &productId, const QJsonObject &body);
    FakeResponse takeOver(const QString &productId, const QJsonObject &body);
    // A photo of `size` added to the gallery as `jpeg`; the write's answer.
    FakeResponse add(const QString &productId, QJsonObject photo, const QByteArray &jpeg,
        QSize size, const QString &kind);
    // The refusal of a write that expects another gallery version, or a
    // response with status 0.
    FakeResponse versionCheck(const QJsonObject &gallery, qint64 expected) const;

    // A previewed ZIP: its rows, its refusals and the photos it adds.
    struct Batch
    {
        QJsonObject head; // id, can_apply, expected_hash, counts, errors
        QJsonArray items;
        QList<QPair<QString, QJsonObject>> photos; // product → photo record
        QList<QByteArray> files; // each photo's JPEG, in the order of `photos`
        bool applied = false;
    };
    FakeResponse previewArchive(const FakeRequest &request);
    FakeResponse batchPage(const QString &id, int page) const;
    FakeResponse applyBatch(const QString &id, const QJsonObject &body);
    // The photos of `productId` that are not archived.
    int activePhotos(const QString &productId) const;

    DevFixtures m_fixtures;
    QHash<QString, Batch> m_batches;
    DevPreviewBudget m_ownPreviews;
    DevLink<DevPreviewBudget> m_previews = &m_ownPreviews;
    QStringList m_batchOrder; // the batches' ids, oldest first
    QHash<QString, QJsonObject> m_galleries; // product → its gallery as written
    QHash<QString, QByteArray> m_files; // "product/photo" → the picture's bytes
    QHash<QString, QByteArray> m_thumbnails; // "product/photo" → its thumbnail, once made
    QHash<QString, QJsonObject> m_searches; // search id → the search and its product
    int m_last = 0;
};

Q_DECLARE_METATYPE(DevServerPhotos::Conversions)
