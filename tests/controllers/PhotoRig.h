#pragma once

#include "FileSaver.h"
#include "PhotoController.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>

// The photo controller on a fake server, with the answers and files its
// tests share. Header only: each test program that needs it includes it once.
namespace PhotoFixture {

inline const QString kProduct = QStringLiteral("/api/v1/products/p-1");
inline const QString kSettingsPath = QStringLiteral("/api/v1/photo-search/settings");
inline const QString kCannotOpen = QStringLiteral("Dosya açılamadı. Bir dosya seçin.");
inline const QString kBadSize = QStringLiteral("Dosya boş veya izin verilen boyuttan büyük.");
inline const QString kSending = QStringLiteral("Fotoğraf işlemi sunucuda işleniyor…");
inline const QString kUncertain
    = QStringLiteral(" Sonuç belirsiz. Aynı işlemi tekrar dene düğmesi aynı işlem kimliğiyle "
                     "yeniden gönderir.");
inline const QString kGeneric = QStringLiteral("Sunucu isteği tamamlayamadı. Yeniden deneyin.");
inline const QString kUnknownOutcome
    = QStringLiteral("Sunucudan yanıt alınamadı; işlem kaydedilmiş olabilir.");
inline const QString kUnreadable
    = QStringLiteral("Sunucunun yanıtı okunamadı; işlem kaydedilmiş olabilir.");
inline const QString kUuid
    = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

// The picture the fallback route answers for `target`: different for every target.
inline QByteArray pictureFor(const QByteArray &target)
{
    return QByteArrayLiteral("\xFF\xD8\xFF") + target;
}

inline QJsonObject galleryAnswer(
    int count, int version = 7, int page = 1, const QString &prefix = "ph-")
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject { { "id", prefix + QString::number(i) },
            { "filename", QStringLiteral("foto-%1.jpg").arg(i) }, { "is_cover", i == 0 } });
    return QJsonObject { { "items", items }, { "total", count }, { "page", page },
        { "version", version } };
}

inline QJsonObject settingsAnswer(int revision = 4)
{
    return QJsonObject { { "enabled", true }, { "folder_id", "b1g-klasor" },
        { "key_configured", true }, { "revision", revision } };
}

inline FakeResponse closedConnection()
{
    FakeResponse response = FakeResponse::empty(200);
    response.delivery = FakeResponse::Delivery::CloseWithoutReply;
    return response;
}

inline bool allZero(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == 0; });
}

// A file of `size` bytes named `name` under `dir`.
inline QString writeFile(const QString &dir, const QString &name, qint64 size)
{
    const QString path = dir + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray bytes(size, 'x');
    if (size > 0)
        bytes[0] = char(0xFF);
    file.write(bytes);
    return path;
}

// The photo controller on the shared core, writing workbooks with `custom`
// or a plain saver. Picture requests without a route of their own get
// `pictureFor` their target; other requests a 404.
struct Rig : SessionRig
{
    explicit Rig(FileSaver *custom = nullptr)
    {
        photos = std::make_unique<PhotoController>(&api, session.get(), custom ? custom : &saver);
        server.setFallback([](const FakeRequest &request) {
            if (request.path.endsWith(QLatin1String("/file"))
                || request.path.endsWith(QLatin1String("/thumbnail")))
                return FakeResponse::text(pictureFor(request.target), "image/jpeg");
            return FakeResponse::error(404, QStringLiteral("Kaynak bulunamadı."));
        });
        QObject::connect(photos.get(), &PhotoController::saved,
            [this] { log << (photos->pending() ? "saved while pending" : "saved"); });
        QObject::connect(
            photos.get(), &PhotoController::settingsLoaded, [this] { log << "settingsLoaded"; });
        QObject::connect(&api, &ApiClient::requestSent,
            [this](const QByteArray &method, const QString &path, int deadlineMs) {
                deadlines.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, deadlineMs);
            });
    }

    bool signInAs(const QString &role = QStringLiteral("MASTER"))
    {
        serveSignIn(FakeAccount { role });
        return signIn();
    }

    // An archive at the size limit takes a while to reach a busy fake server.
    bool idle()
    {
        return TestSupport::waitUntil([this] { return !photos->busy(); }, 20000) && drained(20000);
    }

    bool held(int count)
    {
        return TestSupport::waitUntil([this, count] { return server.heldCount() == count; });
    }

    // Opens `id`, whose active photos answer with `answer`, and waits for the thumbnails.
    bool opened(const QJsonObject &answer = galleryAnswer(3), const QString &id = "p-1")
    {
        server.on("GET", "/api/v1/products/" + id + "/photos", FakeResponse::json(answer));
        photos->openProduct(id);
        return idle();
    }

    // Runs a search answered with `answer` and waits for its thumbnails.
    bool searched(const QJsonObject &answer)
    {
        server.on("POST", kProduct + "/photo-search", FakeResponse::json(answer));
        photos->search("COMMONS", "matkap");
        return idle();
    }

    bool settingsRead(const QJsonObject &answer = settingsAnswer())
    {
        server.on("GET", kSettingsPath, FakeResponse::json(answer));
        photos->loadSettings();
        return idle();
    }

    QStringList targetsMatching(const QString &pattern) const
    {
        QStringList out;
        const QRegularExpression expression(pattern);
        for (const QString &line : sent()) {
            if (expression.match(line).hasMatch())
                out << line;
        }
        return out;
    }

    FileSaver saver;
    std::unique_ptr<PhotoController> photos;
    QStringList log;
    QHash<QString, int> deadlines;
};

} // namespace PhotoFixture
