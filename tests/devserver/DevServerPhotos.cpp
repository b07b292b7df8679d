#include "DevServerPhotos.h"

#include "DevListQuery.h"
#include "DevXlsx.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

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

} // namespace

void DevServerPhotos::load(const DevFixtures &fixtures)
{
    m_fixtures = fixtures;
    m_galleries.clear();
    m_files.clear();
    m_searches.clear();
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
    return { QStringLiteral("GET /api/v1/photo-import/mapping.xlsx") };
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

FakeResponse DevServerPhotos::add(
    const QString &productId, QJsonObject photo, const QByteArray &bytes, const QString &kind)
{
    QJsonObject current = gallery(productId);
    QJsonArray items = current.value(QStringLiteral("items")).toArray();
    bool covered = false;
    for (const QJsonValue &other : items)
        covered = covered || other.toObject().value(QStringLiteral("is_cover")).toBool();
    const QString id = QStringLiteral("ph-%1-%2").arg(productId.mid(4)).arg(++m_last);
    const QImage image = QImage::fromData(bytes);
    photo.insert(QStringLiteral("id"), id);
    photo.insert(QStringLiteral("width"), image.width());
    photo.insert(QStringLiteral("height"), image.height());
    photo.insert(QStringLiteral("is_cover"), !covered);
    photo.insert(QStringLiteral("archived"), false);
    items.append(photo);
    current.insert(QStringLiteral("items"), items);
    m_files.insert(productId + QLatin1Char('/') + id, bytes);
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
    if (QImage::fromData(request.body).isNull())
        return FakeResponse::error(422, QStringLiteral("Dosya okunabilen bir resim değil."));
    const QString name = request.queryValue(QStringLiteral("filename"));
    return add(productId,
        QJsonObject {
            { QStringLiteral("filename"), name.isEmpty() ? QStringLiteral("foto.jpg") : name },
            { QStringLiteral("source"), QStringLiteral("UPLOAD") },
            { QStringLiteral("attribution"), QJsonValue::Null },
            { QStringLiteral("license_name"), QJsonValue::Null },
            { QStringLiteral("source_url"), QJsonValue::Null } },
        request.body, QStringLiteral("UPLOAD"));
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
    return add(productId,
        QJsonObject {
            { QStringLiteral("filename"),
                text(candidate, QStringLiteral("source_url")).section(QLatin1Char('/'), -1) },
            { QStringLiteral("source"),
                kept.value(QStringLiteral("search")).toObject().value(QStringLiteral("provider")) },
            { QStringLiteral("attribution"), candidate.value(QStringLiteral("attribution")) },
            { QStringLiteral("license_name"), candidate.value(QStringLiteral("license_name")) },
            { QStringLiteral("source_url"), candidate.value(QStringLiteral("source_url")) } },
        bytes, QStringLiteral("REMOTE"));
}
