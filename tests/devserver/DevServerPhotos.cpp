#include "DevServerPhotos.h"

#include "DevListQuery.h"
#include "DevServerKeys.h"
#include "DevXlsx.h"
#include "DevZip.h"
#include "DevZipStream.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

namespace {

const QString kProducts = QStringLiteral("/api/v1/products");
// The one search of the fixtures, which no record can give.
const QString kSearchProduct = QStringLiteral("prd-nym-3x25");
const QString kSearchFolder = QStringLiteral("srch-nym-0001");

const auto text = &DevFixtures::text;

QByteArray readFile(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The rules of a photo archive, as the import dialog gives them.
const int kPhotosPerArchive = 100;
const int kPhotosPerProduct = 12;
const qint64 kPhotoBytes = 5 * 1024 * 1024;
const qint64 kArchiveBytes = 64 * 1024 * 1024;
const int kBatchPageSize = 20;
const int kKeptBatches = 20;
// No photo has more pixels than this, whatever its bytes: the client shows
// a photo whole, and Qt reads no picture of more than 128 MiB (some 33
// megapixels of four bytes).
const qint64 kPhotoPixels = 32000000;

// The bytes a photo may take past what its pixels take: a camera's data,
// its colour profile, a thumbnail. A picture of some pixels padded to
// megabytes is none a camera makes.
const qint64 kPhotoExtraBytes = 1024 * 1024;
// The bytes each pixel may take, at most: a PNG of 16 bits a channel with
// alpha, stored unpacked.
const qint64 kBytesPerPixel = 8;

// The picture formats a photo may come in, by what the bytes are.
QByteArray pictureFormat(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n")))
        return QByteArrayLiteral("png");
    if (bytes.startsWith(QByteArrayLiteral("RIFF")) && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

QString megapixels(qint64 pixels)
{
    return QString::number(pixels / 1000000);
}

QString unreadable()
{
    return QStringLiteral("Dosya okunabilen bir JPEG, PNG veya WebP resmi değil; fotoğrafı bu "
                          "biçimlerden biriyle kaydedip yeniden seçin.");
}

// Why `bytes` cannot be a photo, or nothing when they can, with the
// picture's size in `size`: read from its header alone, so that what a
// picture claims is judged before any pixel of it is decoded.
// Why the photo `bytes` is not taken, from its header; its size read so.
// When `bytes` are a photo's first bytes only, `length` is its whole
// length.
QString photoHeader(const QByteArray &bytes, QSize *size, qint64 length = -1)
{
    if (length < 0)
        length = bytes.size();
    if (length > kPhotoBytes)
        return QStringLiteral(
            "Fotoğraf 5 MB sınırını aşıyor; daha küçük bir dosya olarak kaydedip yeniden seçin.");
    const QByteArray format = pictureFormat(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    *size = format.isEmpty() || !reader.canRead() ? QSize() : reader.size();
    if (size->isEmpty())
        return unreadable();
    if (qint64(size->width()) * size->height() > kPhotoPixels)
        return QStringLiteral("Fotoğraf en fazla %1 megapiksel olabilir; bu dosya %2 × %3 piksel. "
                              "Fotoğrafı küçültüp yeniden seçin.")
            .arg(megapixels(kPhotoPixels))
            .arg(size->width())
            .arg(size->height());
    if (length > kPhotoExtraBytes + kBytesPerPixel * size->width() * size->height())
        return QStringLiteral("Fotoğraf dosyası %1 × %2 pikselinin tuttuğundan çok daha büyük; "
                              "dosya okunmaz. Fotoğrafı yeniden kaydedip seçin.")
            .arg(size->width())
            .arg(size->height());
    return {};
}

// What a PNG's compressed streams may unpack to besides its image data: a
// colour profile, texts, the frames of an animation. A photo's profile and
// texts take some kilobytes.
const qint64 kPngExtraBytes = 1024 * 1024;

// The bytes that the zlib stream `packed` unpacks to, unpacked no further
// than one byte past `ceiling`: more than `ceiling` says it holds more.
qint64 unpackedSize(const QByteArray &packed, qint64 ceiling)
{
    DevZipStream stream(packed, ceiling);
    char scratch[64 * 1024];
    qint64 total = 0;
    for (qint64 read = 0; (read = stream.read(scratch, sizeof scratch)) > 0;)
        total += read;
    return stream.tooLarge() ? ceiling + 1 : total;
}

// The bytes of a PNG's image data once unpacked: a filter byte and the
// pixels of each row, of each of the seven passes when it is interlaced;
// -1 for a header no PNG has.
qint64 pngRowBytes(const QByteArray &header)
{
    if (header.size() < 13)
        return -1;
    const qint64 width = qFromBigEndian<quint32>(header.constData());
    const qint64 height = qFromBigEndian<quint32>(header.constData() + 4);
    const int depth = quint8(header.at(8));
    static const QHash<int, int> channels { { 0, 1 }, { 2, 3 }, { 3, 1 }, { 4, 2 }, { 6, 4 } };
    const int colour = quint8(header.at(9));
    if (!channels.contains(colour) || !QList<int> { 1, 2, 4, 8, 16 }.contains(depth))
        return -1;
    const qint64 bits = qint64(channels.value(colour)) * depth;
    const auto rows = [bits](qint64 across, qint64 down) {
        return across > 0 && down > 0 ? down * (1 + (across * bits + 7) / 8) : 0;
    };
    if (header.at(12) == 0)
        return rows(width, height);
    // Adam7: where each pass starts, and every how many pixels it takes one.
    static const int passes[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 },
        { 2, 0, 4, 4 }, { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
    qint64 total = 0;
    for (const auto &pass : passes)
        total += rows(
            (width - pass[0] + pass[2] - 1) / pass[2], (height - pass[1] + pass[3] - 1) / pass[3]);
    return total;
}

// Why the compressed streams of the PNG `bytes` cannot be taken, or
// nothing: its image data may unpack to what its rows take and no more,
// and its other streams together to kPngExtraBytes. Each is unpacked only
// that far, so that a picture of one pixel whose data would unpack to
// gigabytes is refused at once, before a decoder spends seconds on it.
QString pngUnpacking(const QByteArray &bytes)
{
    const QString refused = QStringLiteral(
        "PNG dosyasının sıkıştırılmış verisi piksellerinin tuttuğundan fazlasına açılıyor; "
        "dosya okunmaz.");
    qint64 rowBytes = -1;
    QByteArray image;
    QList<QByteArray> others; // zlib streams: profiles, texts, frames
    bool framing = false; // the chunks of an animation's frame are one stream
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const qint64 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > bytes.size() - at - 12)
            break;
        const QByteArray data = bytes.mid(at + 8, length);
        at += 12 + length;
        if (type == "IHDR") {
            rowBytes = pngRowBytes(data);
        } else if (type == "IDAT") {
            image += data;
        } else if (type == "iCCP" || type == "zTXt") {
            // A name, its end, the method, and the stream.
            const qsizetype end = data.indexOf('\0');
            if (end >= 0)
                others.append(data.mid(end + 2));
        } else if (type == "iTXt") {
            // A keyword, its end, whether it is compressed, the method, a
            // language and a translated keyword, each ended, and the text.
            const qsizetype end = data.indexOf('\0');
            const qsizetype language = end < 0 ? -1 : data.indexOf('\0', end + 3);
            const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
            if (translated >= 0 && data.at(end + 1) != 0)
                others.append(data.mid(translated + 1));
        } else if (type == "fdAT") {
            // Its sequence number, and a part of the frame's stream.
            if (!framing)
                others.append(QByteArray());
            others.last() += data.mid(4);
        } else if (type == "IEND") {
            break;
        }
        framing = type == "fdAT";
    }
    if (rowBytes < 0)
        return unreadable();
    if (unpackedSize(image, rowBytes) > rowBytes)
        return refused;
    qint64 left = kPngExtraBytes;
    for (const QByteArray &stream : std::as_const(others)) {
        left -= unpackedSize(stream, left);
        if (left < 0)
            return refused;
    }
    return {};
}

// The PNG or WebP photo `bytes` (of `size`, read by photoHeader) as the
// JPEG a gallery keeps, in `jpeg`, or why it cannot be kept: drawn on
// white (a transparent PNG has no black background) and written as JPEG.
// It reads nothing but the picture, and is done on a thread of its own
// (DevServerPhotos::prepare) before its request is carried out.
QString converted(const QByteArray &bytes, QSize size, QByteArray *jpeg)
{
    const QByteArray format = pictureFormat(bytes);
    if (format == "png") {
        const QString unpacking = pngUnpacking(bytes);
        if (!unpacking.isEmpty())
            return unpacking;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return unreadable();
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    // The JPEG stays within the photo limit, as any photo of the gallery
    // does: a finer picture is written at a lower quality, and one that
    // is still too large at a smaller size.
    int quality = 90;
    for (;;) {
        jpeg->clear();
        QBuffer out(jpeg);
        out.open(QIODevice::WriteOnly);
        if (!image.save(&out, "JPEG", quality))
            return unreadable();
        if (jpeg->size() <= kPhotoBytes)
            return {};
        if (quality > 60) {
            quality -= 10;
            continue;
        }
        image = image.scaled(image.size() * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            return unreadable();
    }
}

// The longest side of a thumbnail, in pixels.
const int kThumbnailSide = 320;

// The thumbnail of the JPEG `jpeg`: the picture within kThumbnailSide on
// its longest side, as JPEG; the picture itself when it is that small.
// The decoder reads the picture at the size asked, a fraction of its
// pixels.
QByteArray thumbnailOf(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (size.isEmpty())
        return {};
    if (size.width() <= kThumbnailSide && size.height() <= kThumbnailSide)
        return jpeg;
    reader.setScaledSize(size.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QByteArray small;
    QBuffer out(&small);
    out.open(QIODevice::WriteOnly);
    return image.save(&out, "JPEG", 85) ? small : QByteArray();
}

QString pixelsSpent()
{
    return QStringLiteral("Bir aktarımda JPEG'e çevrilen PNG ve WebP fotoğraflar birlikte en "
                          "fazla %1 megapiksel olabilir; bu fotoğrafı JPEG olarak ya da ayrı "
                          "bir ZIP ile yükleyin.")
        .arg(megapixels(DevServerPhotos::PreparedPixels));
}

// The photo `bytes` (of `size`, read by photoHeader) as the gallery keeps
// it in `jpeg`, or why it cannot be kept. A JPEG is kept as it came,
// undecoded. Any other picture is taken as `prepared` holds it, turned
// into JPEG before the request was carried out; one that was not is
// turned here, within `convertible`, what one request may turn while
// others wait.
QString asJpeg(const QByteArray &bytes, QSize size, const DevServerPhotos::Conversions &prepared,
    qint64 *convertible, QByteArray *jpeg)
{
    if (pictureFormat(bytes) == "jpeg") {
        *jpeg = bytes;
        return {};
    }
    const auto done = prepared.constFind(DevServerPhotos::keyOf(bytes));
    if (done != prepared.constEnd()) {
        *jpeg = done->jpeg;
        return done->reason;
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > *convertible)
        return pixelsSpent();
    *convertible -= pixels;
    return converted(bytes, size, jpeg);
}

} // namespace

void DevServerPhotos::load(const DevFixtures &fixtures, DevPreviewBudget *previews)
{
    m_fixtures = fixtures;
    for (const QString &id : std::as_const(m_batchOrder))
        m_previews->forget(id);
    m_ownPreviews.clear();
    m_previews = previews ? previews : &m_ownPreviews;
    m_galleries.clear();
    m_files.clear();
    m_thumbnails.clear();
    m_searches.clear();
    m_batches.clear();
    m_batchOrder.clear();
    m_last = 0;
}

QJsonObject DevServerPhotos::gallery(const QString &productId) const
{
    if (m_galleries.contains(productId))
        return m_galleries.value(productId);
    const QString path = kProducts + QLatin1Char('/') + productId + QStringLiteral("/photos");
    const QJsonObject file = m_fixtures.object(path);
    if (!file.isEmpty())
        return file;
    // The pictures of the product's fixture folder, its cover first.
    const QString cover
        = text(m_fixtures.row(kProducts, productId), QStringLiteral("cover_photo_id"));
    const QDir folder(m_fixtures.folder() + QStringLiteral("/GET") + path);
    QJsonArray items;
    for (const QString &id : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QFile::exists(folder.filePath(id + QStringLiteral("/file.jpg"))))
            continue;
        const QJsonObject photo { { QStringLiteral("id"), id },
            { QStringLiteral("filename"), id + QStringLiteral(".jpg") },
            { QStringLiteral("width"), 640 }, { QStringLiteral("height"), 480 },
            { QStringLiteral("source"), QStringLiteral("UPLOAD") },
            { QStringLiteral("is_cover"), id == cover || (cover.isEmpty() && items.isEmpty()) },
            { QStringLiteral("archived"), false },
            { QStringLiteral("attribution"), QJsonValue::Null },
            { QStringLiteral("license_name"), QJsonValue::Null },
            { QStringLiteral("source_url"), QJsonValue::Null } };
        if (photo.value(QStringLiteral("is_cover")).toBool())
            items.prepend(photo);
        else
            items.append(photo);
    }
    return QJsonObject { { QStringLiteral("items"), items },
        { QStringLiteral("total"), items.size() }, { QStringLiteral("page"), 1 },
        { QStringLiteral("page_size"), 20 }, { QStringLiteral("version"), 1 } };
}

void DevServerPhotos::keep(const QString &productId, QJsonObject gallery)
{
    const QJsonArray items = gallery.value(QStringLiteral("items")).toArray();
    gallery.insert(QStringLiteral("total"), items.size());
    gallery.insert(
        QStringLiteral("version"), gallery.value(QStringLiteral("version")).toInteger() + 1);
    m_galleries.insert(productId, gallery);
    // The product's card shows its cover.
    QString cover;
    for (const QJsonValue &photo : items) {
        if (photo.toObject().value(QStringLiteral("is_cover")).toBool())
            cover = text(photo.toObject(), QStringLiteral("id"));
    }
    QJsonObject product = m_fixtures.row(kProducts, productId);
    product.insert(QStringLiteral("cover_photo_id"), cover);
    m_fixtures.putRow(kProducts, product);
}

FakeResponse DevServerPhotos::versionCheck(const QJsonObject &gallery, qint64 expected) const
{
    if (expected != gallery.value(QStringLiteral("version")).toInteger())
        return FakeResponse::error(
            409, QStringLiteral("Fotoğraflar başka bir işlemle değişti; galeriyi yeniden açın."));
    FakeResponse none;
    none.status = 0;
    return none;
}

QStringList DevServerPhotos::fixedRoutes()
{
    return { QStringLiteral("GET /api/v1/photo-import/mapping.xlsx"),
        QStringLiteral("POST /api/v1/photo-import/preview") };
}

FakeResponse DevServerPhotos::mapping(const QString &search) const
{
    const QString products = QStringLiteral("/api/v1/products");
    QList<QStringList> rows { { QStringLiteral("Ürün kimliği"), QStringLiteral("Stok kodu"),
        QStringLiteral("Ürün adı"), QStringLiteral("Fotoğraf dosyası") } };
    for (const QJsonValue &value : m_fixtures.rows(products)) {
        const QJsonObject product = value.toObject();
        if (!DevListQuery::of(products)->finds(product, search))
            continue;
        const QString id = DevFixtures::text(product, QStringLiteral("id"));
        rows << QStringList { id, DevFixtures::text(product, QStringLiteral("sku")),
            DevFixtures::text(product, QStringLiteral("name")), id + QStringLiteral(".jpg") };
    }
    return FakeResponse::text(DevXlsx::workbook(QStringLiteral("Fotoğraflar"), rows),
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

bool DevServerPhotos::answer(const FakeRequest &request, FakeResponse *response)
{
    if (request.method == "GET"
        && request.path == QLatin1String("/api/v1/photo-import/mapping.xlsx")) {
        *response = mapping(request.queryValue(QStringLiteral("search")));
        return true;
    }
    if (request.method == "POST" && request.path == QLatin1String("/api/v1/photo-import/preview")) {
        *response = previewArchive(request);
        return true;
    }
    static const QRegularExpression batchPath(
        QStringLiteral("^/api/v1/photo-import/([^/]+)(/apply)?$"));
    const QRegularExpressionMatch batch = batchPath.match(request.path);
    if (batch.hasMatch()) {
        const bool apply = !batch.captured(2).isEmpty();
        if (apply && request.method == "POST")
            *response = applyBatch(batch.captured(1), request.json().toObject());
        else if (!apply && request.method == "GET")
            *response
                = batchPage(batch.captured(1), request.queryValue(QStringLiteral("page")).toInt());
        else
            return false;
        return true;
    }
    if (request.method == "PUT" && request.path == QLatin1String("/api/v1/photo-search/settings")) {
        *response = saveSettings(request.json().toObject());
        return true;
    }
    static const QRegularExpression photoPath(
        QStringLiteral("^/api/v1/products/([^/]+)/(photos|photo-search)(?:/(.*))?$"));
    const QRegularExpressionMatch match = photoPath.match(request.path);
    if (!match.hasMatch())
        return false;
    const QString productId = match.captured(1);
    if (m_fixtures.row(kProducts, productId).isEmpty())
        return false;
    const QString rest = match.captured(3);
    const QJsonObject body = request.json().toObject();
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (match.captured(2) == QLatin1String("photo-search")) {
        if (post && rest.isEmpty()) {
            *response = search(productId, body);
            return true;
        }
        // ".../photo-search/<search>/<n>/thumbnail" of a search made here.
        const QStringList parts = rest.split(QLatin1Char('/'));
        if (!get || parts.size() != 3 || parts.at(2) != QLatin1String("thumbnail")
            || !m_searches.contains(parts.at(0)))
            return false;
        const QByteArray bytes = readFile(m_fixtures.folder() + QStringLiteral("/GET") + kProducts
            + QLatin1Char('/') + kSearchProduct + QStringLiteral("/photo-search/") + kSearchFolder
            + QLatin1Char('/') + parts.at(1) + QStringLiteral("/thumbnail.jpg"));
        if (bytes.isEmpty())
            return false;
        *response = FakeResponse::text(bytes, "image/jpeg");
        return true;
    }
    if (get && rest.isEmpty()) {
        *response = listing(productId, request);
    } else if (post && rest.isEmpty()) {
        *response = upload(productId, request);
    } else if (post && rest == QLatin1String("from-search")) {
        *response = takeOver(productId, body);
    } else if (post && rest.endsWith(QLatin1String("/action"))
        && rest.count(QLatin1Char('/')) == 1) {
        *response = act(productId, rest.section(QLatin1Char('/'), 0, 0), body);
    } else if (get && rest.endsWith(QLatin1String("/file")) && rest.count(QLatin1Char('/')) == 1
        && request.queryValue(QStringLiteral("thumbnail")) == QLatin1String("true")) {
        const QByteArray small = thumbnail(productId, rest.section(QLatin1Char('/'), 0, 0));
        if (small.isEmpty())
            return false;
        *response = FakeResponse::text(small, "image/jpeg");
    } else if (get && rest.endsWith(QLatin1String("/file"))
        && m_files.contains(productId + QLatin1Char('/') + rest.section(QLatin1Char('/'), 0, 0))) {
        *response = FakeResponse::text(
            m_files.value(productId + QLatin1Char('/') + rest.section(QLatin1Char('/'), 0, 0)),
            "image/jpeg");
    } else {
        return false;
    }
    return true;
}

QByteArray DevServerPhotos::thumbnail(const QString &productId, const QString &photoId)
{
    const QString key = productId + QLatin1Char('/') + photoId;
    const auto made = m_thumbnails.constFind(key);
    if (made != m_thumbnails.constEnd())
        return *made;
    // A photo written in this run, else one of the product's fixture folder.
    const QByteArray photo = m_files.contains(key)
        ? m_files.value(key)
        : readFile(m_fixtures.folder() + QStringLiteral("/GET") + kProducts + QLatin1Char('/')
            + productId + QStringLiteral("/photos/") + photoId + QStringLiteral("/file.jpg"));
    const QByteArray small = photo.isEmpty() ? QByteArray() : thumbnailOf(photo);
    if (!small.isEmpty())
        m_thumbnails.insert(key, small);
    return small;
}

// The image-search settings: the key is kept, never shown; whether one is
// kept is.
FakeResponse DevServerPhotos::saveSettings(const QJsonObject &body)
{
    const QString path = QStringLiteral("/api/v1/photo-search/settings");
    QJsonObject settings = m_fixtures.object(path);
    if (body.value(QStringLiteral("expected_revision")).toInteger(-1)
        != settings.value(QStringLiteral("revision")).toInteger())
        return FakeResponse::error(
            409, QStringLiteral("Arama ayarları başka bir işlemle değişti; yeniden açın."));
    settings.insert(QStringLiteral("enabled"), body.value(QStringLiteral("enabled")).toBool());
    settings.insert(QStringLiteral("folder_id"), text(body, QStringLiteral("folder_id")).trimmed());
    if (body.value(QStringLiteral("clear_key")).toBool())
        settings.insert(QStringLiteral("key_configured"), false);
    else if (!text(body, QStringLiteral("api_key")).isEmpty())
        settings.insert(QStringLiteral("key_configured"), true);
    settings.insert(
        QStringLiteral("revision"), settings.value(QStringLiteral("revision")).toInt() + 1);
    m_fixtures.putObject(path, settings);
    QJsonObject answer = settings;
    answer.insert(QStringLiteral("kind"), QStringLiteral("SETTINGS"));
    return FakeResponse::json(answer);
}

FakeResponse DevServerPhotos::listing(const QString &productId, const FakeRequest &request) const
{
    QJsonObject answer = gallery(productId);
    const QString archived = request.queryValue(QStringLiteral("archived"));
    if (!archived.isEmpty()) {
        QJsonArray shown;
        for (const QJsonValue &photo : answer.value(QStringLiteral("items")).toArray()) {
            if (photo.toObject().value(QStringLiteral("archived")).toBool()
                == (archived == QLatin1String("true")))
                shown.append(photo);
        }
        answer.insert(QStringLiteral("items"), shown);
        answer.insert(QStringLiteral("total"), shown.size());
    }
    return FakeResponse::json(answer);
}

FakeResponse DevServerPhotos::add(const QString &productId, QJsonObject photo,
    const QByteArray &jpeg, QSize size, const QString &kind)
{
    QJsonObject current = gallery(productId);
    QJsonArray items = current.value(QStringLiteral("items")).toArray();
    bool covered = false;
    for (const QJsonValue &other : items)
        covered = covered || other.toObject().value(QStringLiteral("is_cover")).toBool();
    const QString id = QStringLiteral("ph-%1-%2").arg(productId.mid(4)).arg(++m_last);
    // The size of the picture kept, which a photo turned into JPEG within
    // the photo limit may have made smaller.
    QBuffer kept;
    kept.setData(jpeg);
    kept.open(QIODevice::ReadOnly);
    const QSize keptSize = QImageReader(&kept, "jpeg").size();
    if (keptSize.isValid())
        size = keptSize;
    photo.insert(QStringLiteral("id"), id);
    photo.insert(QStringLiteral("width"), size.width());
    photo.insert(QStringLiteral("height"), size.height());
    photo.insert(QStringLiteral("is_cover"), !covered);
    photo.insert(QStringLiteral("archived"), false);
    items.append(photo);
    current.insert(QStringLiteral("items"), items);
    m_files.insert(productId + QLatin1Char('/') + id, jpeg);
    keep(productId, current);
    return FakeResponse::json(
        QJsonObject { { QStringLiteral("kind"), kind }, { QStringLiteral("product_id"), productId },
            { QStringLiteral("photo_id"), id },
            { QStringLiteral("version"), gallery(productId).value(QStringLiteral("version")) } },
        201);
}

FakeResponse DevServerPhotos::upload(const QString &productId, const FakeRequest &request)
{
    const FakeResponse refusal = versionCheck(
        gallery(productId), request.queryValue(QStringLiteral("expected_version")).toLongLong());
    if (refusal.status != 0)
        return refusal;
    QSize size;
    QByteArray jpeg;
    qint64 convertible = ConvertedPixels;
    QString reason = photoHeader(request.body, &size);
    if (reason.isEmpty())
        reason = asJpeg(request.body, size, preparedOf(request), &convertible, &jpeg);
    const QString name = request.queryValue(QStringLiteral("filename"));
    // The refusal names the file it refuses.
    if (!reason.isEmpty())
        return FakeResponse::error(
            422, name.isEmpty() ? reason : QStringLiteral("%1: %2").arg(name, reason));
    return add(productId,
        QJsonObject {
            { QStringLiteral("filename"), name.isEmpty() ? QStringLiteral("foto.jpg") : name },
            { QStringLiteral("source"), QStringLiteral("UPLOAD") },
            { QStringLiteral("attribution"), QJsonValue::Null },
            { QStringLiteral("license_name"), QJsonValue::Null },
            { QStringLiteral("source_url"), QJsonValue::Null } },
        jpeg, size, QStringLiteral("UPLOAD"));
}

FakeResponse DevServerPhotos::act(
    const QString &productId, const QString &photoId, const QJsonObject &body)
{
    QJsonObject current = gallery(productId);
    const FakeResponse refusal
        = versionCheck(current, body.value(QStringLiteral("expected_version")).toInteger(-1));
    if (refusal.status != 0)
        return refusal;
    const QString action = text(body, QStringLiteral("action"));
    QJsonArray items = current.value(QStringLiteral("items")).toArray();
    qsizetype at = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (text(items.at(i).toObject(), QStringLiteral("id")) == photoId)
            at = i;
    }
    if (at < 0)
        return FakeResponse::error(404, QStringLiteral("Fotoğraf bulunamadı."));
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject photo = items.at(i).toObject();
        if (action == QLatin1String("COVER")) {
            if (i == at && photo.value(QStringLiteral("archived")).toBool())
                return FakeResponse::error(409, QStringLiteral("Arşivdeki fotoğraf kapak olamaz."));
            photo.insert(QStringLiteral("is_cover"), i == at);
        } else if (i == at && action == QLatin1String("ARCHIVE")) {
            photo.insert(QStringLiteral("archived"), true);
            photo.insert(QStringLiteral("is_cover"), false);
        } else if (i == at && action == QLatin1String("RESTORE")) {
            photo.insert(QStringLiteral("archived"), false);
        } else if (i == at) {
            return FakeResponse::error(422, QStringLiteral("Fotoğraf işlemi geçersiz."));
        }
        items.replace(i, photo);
    }
    current.insert(QStringLiteral("items"), items);
    keep(productId, current);
    return FakeResponse::json(QJsonObject { { QStringLiteral("kind"), action },
        { QStringLiteral("product_id"), productId }, { QStringLiteral("photo_id"), photoId },
        { QStringLiteral("version"), gallery(productId).value(QStringLiteral("version")) } });
}

FakeResponse DevServerPhotos::search(const QString &productId, const QJsonObject &body)
{
    QFile file(m_fixtures.folder() + QStringLiteral("/POST") + kProducts + QLatin1Char('/')
        + kSearchProduct + QStringLiteral("/photo-search.json"));
    QJsonObject found = file.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(file.readAll()).object()
        : QJsonObject();
    const QString id = QStringLiteral("srch-%1-%2").arg(productId.mid(4)).arg(++m_last);
    found.insert(QStringLiteral("id"), id);
    if (body.value(QStringLiteral("provider")).isString())
        found.insert(QStringLiteral("provider"), body.value(QStringLiteral("provider")));
    if (body.value(QStringLiteral("query")).isString())
        found.insert(QStringLiteral("query"), body.value(QStringLiteral("query")));
    m_searches.insert(id,
        QJsonObject {
            { QStringLiteral("product_id"), productId }, { QStringLiteral("search"), found } });
    return FakeResponse::json(found);
}

FakeResponse DevServerPhotos::takeOver(const QString &productId, const QJsonObject &body)
{
    const FakeResponse refusal = versionCheck(
        gallery(productId), body.value(QStringLiteral("expected_version")).toInteger(-1));
    if (refusal.status != 0)
        return refusal;
    const QJsonObject kept = m_searches.value(text(body, QStringLiteral("search_id")));
    const int index = body.value(QStringLiteral("candidate")).toInt(-1);
    const QJsonArray candidates
        = kept.value(QStringLiteral("search")).toObject().value(QStringLiteral("items")).toArray();
    if (text(kept, QStringLiteral("product_id")) != productId || index < 0
        || index >= candidates.size())
        return FakeResponse::error(404, QStringLiteral("Arama sonucu bulunamadı; yeniden arayın."));
    if (!body.value(QStringLiteral("rights_confirmed")).toBool())
        return FakeResponse::error(422, QStringLiteral("Kullanım hakkını onaylayın."));
    const QJsonObject candidate = candidates.at(index).toObject();
    const QByteArray bytes = readFile(m_fixtures.folder() + QStringLiteral("/GET") + kProducts
        + QLatin1Char('/') + kSearchProduct + QStringLiteral("/photo-search/") + kSearchFolder
        + QLatin1Char('/') + QString::number(index) + QStringLiteral("/thumbnail.jpg"));
    // The candidates are the fixtures' own JPEGs.
    QSize size;
    if (!photoHeader(bytes, &size).isEmpty() || pictureFormat(bytes) != "jpeg")
        return FakeResponse::error(404, QStringLiteral("Arama sonucu bulunamadı; yeniden arayın."));
    return add(productId,
        QJsonObject {
            { QStringLiteral("filename"),
                text(candidate, QStringLiteral("source_url")).section(QLatin1Char('/'), -1) },
            { QStringLiteral("source"),
                kept.value(QStringLiteral("search")).toObject().value(QStringLiteral("provider")) },
            { QStringLiteral("attribution"), candidate.value(QStringLiteral("attribution")) },
            { QStringLiteral("license_name"), candidate.value(QStringLiteral("license_name")) },
            { QStringLiteral("source_url"), candidate.value(QStringLiteral("source_url")) } },
        bytes, size, QStringLiteral("REMOTE"));
}

// ---------------------------------------------------------------------------
// ZIP photo import

int DevServerPhotos::activePhotos(const QString &productId) const
{
    int active = 0;
    for (const QJsonValue &photo : gallery(productId).value(QStringLiteral("items")).toArray())
        active += !photo.toObject().value(QStringLiteral("archived")).toBool();
    return active;
}

FakeResponse DevServerPhotos::previewArchive(const FakeRequest &request)
{
    QList<DevZip::Entry> entries;
    QString error;
    // A photo may unpack to a little more than its limit before it is
    // named too large. Pictures hardly shrink in a ZIP, so the photos of an
    // archive of at most 25 MB unpack to little more than that: the whole
    // archive no further than 64 MB.
    if (!DevZip::read(request.body, &entries, &error,
            DevZip::Limits { kPhotoBytes * 4, 1000, kArchiveBytes }))
        return FakeResponse::error(422, error, { QStringLiteral("file") });
    if (entries.isEmpty())
        return FakeResponse::error(
            422, QStringLiteral("ZIP arşivinde dosya yok."), { QStringLiteral("file") });
    if (entries.size() > kPhotosPerArchive)
        return FakeResponse::error(422,
            QStringLiteral("Bir ZIP içinde en fazla %1 fotoğraf olabilir; bu arşivde %2 dosya var.")
                .arg(kPhotosPerArchive)
                .arg(entries.size()),
            { QStringLiteral("file") });

    // "<product id>" or "<product id>__<n>" before the extension.
    static const QRegularExpression named(
        QStringLiteral("^(.+?)(?:__([0-9]+))?\\.(jpe?g|png|webp)$"),
        QRegularExpression::CaseInsensitiveOption);
    Batch batch;
    QJsonArray errors;
    QHash<QString, int> added; // product → photos of this archive
    QSet<QString> names; // product and number, to find a photo named twice
    qint64 convertible = ConvertedPixels;
    const Conversions prepared = preparedOf(request);
    for (const DevZip::Entry &entry : entries) {
        const QString base = DevZip::baseName(entry.name);
        const QRegularExpressionMatch match = named.match(base);
        const QString productId = match.hasMatch() ? match.captured(1) : QString();
        const QJsonObject product
            = productId.isEmpty() ? QJsonObject() : m_fixtures.row(kProducts, productId);
        QJsonObject row { { QStringLiteral("filename"), entry.name },
            { QStringLiteral("product_id"), product.isEmpty() ? QJsonValue() : productId },
            { QStringLiteral("sku"), product.value(QStringLiteral("sku")) },
            { QStringLiteral("name"), product.value(QStringLiteral("name")) },
            { QStringLiteral("width"), 0 }, { QStringLiteral("height"), 0 } };
        QString reason;
        QSize size;
        QByteArray jpeg;
        const QString number
            = match.captured(2).isEmpty() ? QStringLiteral("1") : match.captured(2);
        if (!match.hasMatch()) {
            reason = QStringLiteral("Fotoğraf değil: JPEG, PNG veya WebP dosyası olmalı ve adı "
                                    "ürün kimliği olmalı (<ürün-ID>.jpg).");
        } else if (product.isEmpty()) {
            reason = QStringLiteral("%1 kimlikli ürün yok; dosya adı Excel listesindeki "
                                    "product_id olmalı.")
                         .arg(productId);
        } else if (!(reason = photoHeader(entry.data, &size)).isEmpty()) {
        } else if (names.contains(productId + QLatin1Char('|') + QString::number(number.toInt()))) {
            reason = QStringLiteral("Aynı ürün ve sıra numarası ZIP içinde iki kez geçiyor.");
        } else if (activePhotos(productId) + added.value(productId) + 1 > kPhotosPerProduct) {
            reason = QStringLiteral("Ürünün en fazla %1 etkin fotoğrafı olabilir; galeride %2 var.")
                         .arg(kPhotosPerProduct)
                         .arg(activePhotos(productId));
        } else {
            // Last, so that only a photo that is taken spends the pixels.
            reason = asJpeg(entry.data, size, prepared, &convertible, &jpeg);
        }
        if (reason.isEmpty()) {
            names.insert(productId + QLatin1Char('|') + QString::number(number.toInt()));
            added[productId] += 1;
            row.insert(QStringLiteral("status"), QStringLiteral("READY"));
            row.insert(QStringLiteral("error"), QJsonValue());
            row.insert(QStringLiteral("width"), size.width());
            row.insert(QStringLiteral("height"), size.height());
            batch.photos.append({ productId,
                QJsonObject { { QStringLiteral("filename"), base },
                    { QStringLiteral("width"), size.width() },
                    { QStringLiteral("height"), size.height() },
                    { QStringLiteral("source"), QStringLiteral("ZIP") },
                    { QStringLiteral("attribution"), QJsonValue::Null },
                    { QStringLiteral("license_name"), QJsonValue::Null },
                    { QStringLiteral("source_url"), QJsonValue::Null } } });
            batch.files.append(jpeg);
        } else {
            row.insert(QStringLiteral("status"), QStringLiteral("ERROR"));
            row.insert(QStringLiteral("error"), reason);
            errors.append(QJsonObject { { QStringLiteral("filename"), entry.name },
                { QStringLiteral("message"), reason } });
        }
        batch.items.append(row);
    }
    const QString id = m_fixtures.claim(QStringLiteral("zip-"));
    batch.head = QJsonObject { { QStringLiteral("id"), id },
        { QStringLiteral("can_apply"), errors.isEmpty() && !batch.photos.isEmpty() },
        { QStringLiteral("expected_hash"),
            QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Sha256)
                                    .toHex()
                                    .left(16)) },
        { QStringLiteral("product_count"), int(added.size()) },
        { QStringLiteral("photo_count"), int(batch.photos.size()) },
        { QStringLiteral("errors"), errors }, { QStringLiteral("total"), int(batch.items.size()) },
        { QStringLiteral("page_size"), kBatchPageSize } };
    m_batches.insert(id, batch);
    // A long run keeps its newest batches only, within the bytes of all
    // previews: an older one is chosen again.
    m_batchOrder.append(id);
    qint64 bytes = DevPreviewBudget::sizeOf(batch.head) + DevPreviewBudget::sizeOf(batch.items);
    for (const auto &photo : std::as_const(batch.photos))
        bytes += DevPreviewBudget::sizeOf(photo.first) + DevPreviewBudget::sizeOf(photo.second);
    for (const QByteArray &file : std::as_const(batch.files))
        bytes += 32 + file.size();
    m_previews->keep(id, bytes, [self = DevLink<DevServerPhotos>(this), id] {
        self->m_batches.remove(id);
        self->m_batchOrder.removeOne(id);
    });
    while (m_batchOrder.size() > kKeptBatches) {
        m_previews->forget(m_batchOrder.first());
        m_batches.remove(m_batchOrder.takeFirst());
    }
    return batchPage(id, 1);
}

FakeResponse DevServerPhotos::batchPage(const QString &id, int page) const
{
    if (!m_batches.contains(id))
        return FakeResponse::error(
            404, QStringLiteral("Fotoğraf aktarımı bulunamadı; ZIP dosyasını yeniden seçin."));
    const Batch batch = m_batches.value(id);
    QJsonObject answer = batch.head;
    page = qMax(1, page);
    answer.insert(QStringLiteral("page"), page);
    answer.insert(QStringLiteral("items"), DevFixtures::page(batch.items, page, kBatchPageSize));
    if (batch.applied)
        answer.insert(QStringLiteral("can_apply"), false);
    return FakeResponse::json(answer);
}

FakeResponse DevServerPhotos::applyBatch(const QString &id, const QJsonObject &body)
{
    if (!m_batches.contains(id))
        return FakeResponse::error(
            404, QStringLiteral("Fotoğraf aktarımı bulunamadı; ZIP dosyasını yeniden seçin."));
    Batch &batch = m_batches[id];
    if (batch.applied)
        return FakeResponse::error(409, QStringLiteral("Bu ZIP aktarımı zaten uygulandı."));
    if (text(body, QStringLiteral("expected_hash"))
        != text(batch.head, QStringLiteral("expected_hash")))
        return FakeResponse::error(
            409, QStringLiteral("Önizlenen ZIP bu değil; ZIP dosyasını yeniden seçin."));
    if (!batch.head.value(QStringLiteral("can_apply")).toBool())
        return FakeResponse::error(409,
            QStringLiteral("Hatalı dosyalar düzeltilmeden ZIP uygulanmaz; ZIP dosyasını "
                           "düzeltip yeniden seçin."));
    // The galleries may have changed since the preview.
    QHash<QString, int> adding;
    for (const auto &[productId, photo] : batch.photos)
        adding[productId] += 1;
    for (auto it = adding.cbegin(); it != adding.cend(); ++it) {
        if (activePhotos(it.key()) + it.value() > kPhotosPerProduct)
            return FakeResponse::error(409,
                QStringLiteral("%1 ürününün galerisi önizlemeden sonra değişti; en fazla %2 etkin "
                               "fotoğraf olabilir. ZIP dosyasını yeniden seçin.")
                    .arg(text(m_fixtures.row(kProducts, it.key()), QStringLiteral("sku")))
                    .arg(kPhotosPerProduct));
    }
    for (qsizetype i = 0; i < batch.photos.size(); ++i) {
        const QJsonObject &photo = batch.photos.at(i).second;
        add(batch.photos.at(i).first, photo, batch.files.at(i),
            QSize(photo.value(QStringLiteral("width")).toInt(),
                photo.value(QStringLiteral("height")).toInt()),
            QStringLiteral("ZIP"));
    }
    batch.applied = true;
    // What was added stays in the galleries; the batch keeps only its rows.
    batch.files.clear();
    return FakeResponse::json(QJsonObject { { QStringLiteral("batch_id"), id },
        { QStringLiteral("added"), int(batch.photos.size()) },
        { QStringLiteral("product_count"), int(adding.size()) } });
}

int DevServerPhotos::roomFor(const QString &productId) const
{
    return qMax(0, kPhotosPerProduct - activePhotos(productId));
}

QByteArray DevServerPhotos::kept(
    const QByteArray &bytes, const Conversions &prepared, qint64 *convertible)
{
    QSize size;
    QByteArray jpeg;
    if (!photoHeader(bytes, &size).isEmpty()
        || !asJpeg(bytes, size, prepared, convertible, &jpeg).isEmpty())
        return {};
    return jpeg;
}

QByteArray DevServerPhotos::keyOf(const QByteArray &bytes)
{
    // Two hashes of the bytes and their length: what tells two pictures
    // of one request apart.
    QByteArray key;
    key.append(QByteArray::number(bytes.size())).append(':');
    key.append(QByteArray::number(quint64(qHash(bytes, 0x9e3779b9u)), 16)).append(':');
    key.append(QByteArray::number(quint64(qHash(bytes, 0x85ebca6bu)), 16));
    return key;
}

DevServerPhotos::Conversions DevServerPhotos::preparedOf(const FakeRequest &request)
{
    // What prepare() turned, or nothing when the request was not prepared.
    return request.derived("pictures", [] { return QVariant::fromValue(Conversions()); })
        .value<Conversions>();
}

void DevServerPhotos::prepare(const FakeRequest &request)
{
    if (request.method != "POST")
        return;
    static const QRegularExpression photo(QStringLiteral("^/api/v1/products/[^/]+/photos$"));
    const bool upload = photo.match(request.path).hasMatch();
    if (!upload && request.path != QLatin1String("/api/v1/photo-import/preview")
        && request.path != QLatin1String("/api/v1/catalogs/packages/preview"))
        return;
    request.derived("pictures", [&request, upload] {
        Conversions done;
        qint64 left = PreparedPixels;
        const auto turn = [&done, &left](const QByteArray &bytes) {
            QSize size;
            if (pictureFormat(bytes) == "jpeg" || !photoHeader(bytes, &size).isEmpty())
                return;
            const QByteArray key = keyOf(bytes);
            if (done.contains(key))
                return;
            Converted picture;
            const qint64 pixels = qint64(size.width()) * size.height();
            if (pixels > left) {
                picture.reason = pixelsSpent();
            } else {
                left -= pixels;
                picture.reason = converted(bytes, size, &picture.jpeg);
            }
            done.insert(key, picture);
        };
        if (upload) {
            turn(request.body);
            return QVariant::fromValue(done);
        }
        // Each picture of the archive that its header lets be unpacked.
        QList<DevZip::Item> items;
        QString error;
        if (!DevZip::directory(request.body, &items, &error))
            return QVariant::fromValue(done);
        for (const DevZip::Item &item : std::as_const(items)) {
            QByteArray bytes;
            if (item.size > kPhotoBytes || !DevZip::unpack(request.body, item, &bytes, HeaderBytes)
                || pictureFormat(bytes).isEmpty() || pictureFormat(bytes) == "jpeg"
                || !plausible(bytes, item.size))
                continue;
            if (bytes.size() < item.size && !DevZip::unpack(request.body, item, &bytes))
                continue;
            turn(bytes);
        }
        return QVariant::fromValue(done);
    });
}

bool DevServerPhotos::plausible(const QByteArray &head, qint64 length)
{
    QSize size;
    return photoHeader(head, &size, length).isEmpty();
}

bool DevServerPhotos::addPicture(const QString &productId, const QString &filename,
    const QByteArray &jpeg, const QString &source)
{
    QSize size;
    if (m_fixtures.row(kProducts, productId).isEmpty() || !photoHeader(jpeg, &size).isEmpty()
        || pictureFormat(jpeg) != "jpeg" || roomFor(productId) <= 0)
        return false;
    add(productId,
        QJsonObject { { QStringLiteral("filename"), filename },
            { QStringLiteral("source"), source },
            { QStringLiteral("attribution"), QJsonValue::Null },
            { QStringLiteral("license_name"), QJsonValue::Null },
            { QStringLiteral("source_url"), QJsonValue::Null } },
        jpeg, size, source);
    return true;
}
