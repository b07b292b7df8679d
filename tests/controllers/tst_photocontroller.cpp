/*
 * Drives a PhotoController through a Rig that joins it to a fake HTTP server, then checks the
 * requests sent, the state shown and the messages left. A typical test signs in, opens product
 * p-1, registers an answer for a path, calls one controller method, waits for the rig to be idle
 * and compares. Answers marked held stay back until releaseAll, which gives a test time to act
 * while a request is on its way. Calling clearRequests just before the step under test makes
 * sent() list that step's traffic alone. Tests that use a Rig build their own, for each data row
 * too, so no session, server rule or log entry carries over.
 */
#include "PhotoRig.h"
#include "TestSupport.h"
#include "WrongShapes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using namespace PhotoFixture;

// Expected when openProduct names a different product while a read is running or a write is kept.
// The tests compare whole sentences, so a change of wording in the controller has to be made here
// as well.
const QString kBusyElsewhere
    = QStringLiteral("Önce süren fotoğraf işleminin sonucunu kontrol edin.");
const QString kPhotosSaved = QStringLiteral("Ürünün fotoğrafları güncellendi.");
const QString kSettingsSaved = QStringLiteral("Görsel arama ayarları kaydedildi.");
const QString kNothingFound
    = QStringLiteral("Görsel bulunamadı. Üretici veya model adıyla tekrar arayın.");
// Equal to 5 * 1024 * 1024. An upload of precisely this many bytes is sent and one byte more is
// refused. The type is qint64 because QTest takes a row value only when its type matches that of
// the column, which is also why rows elsewhere spell out qint64(0).
constexpr qint64 kLimit = 5242880;
// The bytes the fake server sends for `target`: what a picture the
// controller shows must hold.
QByteArray imageFor(const QString &target)
{
    // The target goes in as it is sent, percent-encoded and with its query, so a thumbnail and the
    // full photo of one id are looked up under different texts.
    return pictureFor(target.toLatin1());
}

// An id that is absent from a map gives an invalid QVariant, which turns into the same empty
// string as a picture that failed. Tests that must tell the two apart therefore also check the
// size or the keys of the map.
QByteArray shown(const QVariant &url)
{
    return TestSupport::pictureBytes(url.toString());
}

// A count of 0 still yields an "items" key, with an empty array. The items carry no id of their
// own: a candidate is addressed by its position in the list together with the id of the search.
QJsonObject searchAnswer(int count, const QString &id = QStringLiteral("s-1"))
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject {
            { "title", QStringLiteral("Aday %1").arg(i) }, { "license_name", "CC BY-SA 4.0" } });
    return QJsonObject { { "id", id }, { "items", items } };
}

// Version 8 is one past the 7 that the default gallery answer carries, as after one successful
// write.
QJsonObject writeAnswer(const QString &kind)
{
    return QJsonObject { { "kind", kind }, { "photo_id", "ph-9" }, { "version", 8 } };
}

} // namespace

// Lets a FakeResponse be stored in a test data column and read back with QFETCH. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(FakeResponse)

class TestPhotoController : public QObject
{
    Q_OBJECT

private slots:
    // -----------------------------------------------------------------------
    // Pure functions

    void readFile_data()
    {
        QTest::addColumn<QString>("url"); // "{dir}" stands for a fresh folder
        QTest::addColumn<QString>("file"); // made under it, "" for none
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("error");

        // readFile() passes a limit of 10 bytes, so 10 is accepted and 11 refused. An empty file
        // gets the same error as one that is too large.
        QTest::newRow("exactly the limit") << "file://{dir}/a.jpg"
                                           << "a.jpg" << 10 << "";
        QTest::newRow("one byte over") << "file://{dir}/a.jpg"
                                       << "a.jpg" << 11 << kBadSize;
        QTest::newRow("empty file") << "file://{dir}/a.jpg"
                                    << "a.jpg" << 0 << kBadSize;
        QTest::newRow("missing file") << "file://{dir}/yok.jpg"
                                      << "" << 0 << kCannotOpen;
        // Writing klasor/a.jpg is what creates the folder, so the URL names something that exists
        // and still cannot be read as a file.
        QTest::newRow("a folder") << "file://{dir}/klasor"
                                  << "klasor/a.jpg" << 3 << kCannotOpen;
        QTest::newRow("web address") << "https://example.com/a.jpg"
                                     << "" << 0 << kCannotOpen;
        // The file is really there with 3 acceptable bytes, so the refusal can come only from the
        // missing scheme.
        QTest::newRow("no scheme") << "{dir}/a.jpg"
                                   << "a.jpg" << 3 << kCannotOpen;
        // The working folder is the fresh folder, so the URL's text names a file in it.
        QTest::newRow("content URL opened by its text") << "content://media/external/7"
                                                        << "content:/media/external/7" << 4 << "";
    }

    // Calls the static reader directly with a small limit, without a Rig, session or server.
    void readFile()
    {
        QFETCH(QString, url);
        QFETCH(QString, file);
        QFETCH(int, size);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // The old folder is remembered before the change because the content row needs the fresh
        // folder as the working folder, and the process has only one.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        if (!file.isEmpty())
            QVERIFY(!writeFile(dir.path(), file, size).isEmpty());
        // Starts with a text no row expects. On success the reader must therefore write an empty
        // error itself; if it left the variable alone, the rows expecting "" would fail.
        QString reported = QStringLiteral("unset");
        const QByteArray bytes
            = PhotoController::readFile(QUrl(url.replace("{dir}", dir.path())), 10, &reported);
        // Put back before the comparisons, since a failing QCOMPARE leaves the function at once
        // and the tests after it would run in a folder that QTemporaryDir has removed.
        QDir::setCurrent(previous);
        QCOMPARE(reported, error);
        // With an error reported the result must be empty too: the 11-byte file gives 0 bytes, not
        // the first 10.
        QCOMPARE(bytes.size(), error.isEmpty() ? size : 0);
    }

    // -----------------------------------------------------------------------
    // Gallery

    void openProductLoadsTheFirstActivePageWithThumbnails()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // The page holds 25 photos but only the first 20 get a thumbnail, so ph-0 to ph-19 are
        // asked for and ph-20 to ph-24 are not. With the page itself that makes 21 requests.
        QVERIFY(rig.opened(galleryAnswer(25)));
        QCOMPARE(rig.photos->productId(), QStringLiteral("p-1"));
        QVERIFY(!rig.photos->archived());
        QCOMPARE(rig.photos->gallery().value("version").toInt(), 7);
        QStringList expected { "GET " + kProduct + "/photos?archived=false&page=1" };
        for (int i = 0; i < 20; ++i)
            expected
                << QStringLiteral("GET %1/photos/ph-%2/file?thumbnail=true").arg(kProduct).arg(i);
        // Both lists are sorted because the order in which the thumbnail requests reach the server
        // is not part of what is tested.
        QStringList sent = rig.sent();
        sent.sort();
        expected.sort();
        QCOMPARE(sent, expected);
        QCOMPARE(rig.photos->images().size(), 20);
        const QString target = kProduct + "/photos/ph-19/file?thumbnail=true";
        QCOMPARE(shown(rig.photos->images().value("ph-19")), imageFor(target));
        // Deadlines are looked up by method and full target. Reads and searches are given 20000,
        // while writes are given 60000.
        QCOMPARE(rig.deadlines.value("GET " + target), 20000);
        QCOMPARE(rig.server.requestsTo(kProduct + "/photos/ph-0/file").value(0).header("Accept"),
            QByteArray("image/jpeg"));
        QVERIFY(rig.photos->message().isEmpty());
        QVERIFY(!rig.photos->failed());
    }

    void idsGoIntoPathsAsOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("target"); // "" when nothing may be sent
        // A slash left as it is would split the id into two path segments, so it must arrive as
        // %2F, and the space as %20.
        QTest::newRow("slash and space")
            << "a/b c"
            << "/api/v1/products/a%2Fb%20c/photos?archived=false&page=1";
        // The letter ü is sent as its two UTF-8 bytes, C3 BC. An unescaped ? or # would end the
        // path and turn the rest of the id into a query or a fragment.
        QTest::newRow("query and fragment characters")
            << "ü?#"
            << "/api/v1/products/%C3%BC%3F%23/photos?archived=false&page=1";
        // Dot segments have a meaning of their own in a URL path, and escaping does not help
        // because dots are unreserved characters. Such ids are refused before anything is sent, as
        // is the empty one.
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void idsGoIntoPathsAsOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, target);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Answers whatever path is asked for, so a wrongly built target still completes and shows
        // up in the comparison of sent().
        rig.server.setFallback(
            [](const FakeRequest &) { return FakeResponse::json(galleryAnswer(0)); });
        rig.photos->openProduct(id);
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), target.isEmpty() ? QStringList() : QStringList { "GET " + target });
        // A refused id must not become the current product either, so productId stays empty.
        QCOMPARE(rig.photos->productId(), target.isEmpty() ? QString() : id);
    }

    void photoIdsGoIntoPathsAsOneSegment()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QJsonObject answer = galleryAnswer(0);
        answer.insert("items",
            QJsonArray { QJsonObject { { "id", "a/b" } }, QJsonObject { { "id", ".." } } });
        QVERIFY(rig.opened(answer));
        // The one that cannot stand as a segment is not asked for and shows no picture.
        QCOMPARE(rig.targetsMatching("/file"),
            QStringList { "GET " + kProduct + "/photos/a%2Fb/file?thumbnail=true" });
        // The refused id has an entry with an empty string, the same as a thumbnail that failed to
        // load.
        QCOMPARE(rig.photos->images().value(".."), QVariant(QString()));
        rig.server.clearRequests();
        // Two calls but one request: the full photo of a/b is asked for with its slash escaped,
        // while the action on ".." is dropped without a word to the server.
        rig.photos->viewPhoto("a/b");
        rig.photos->action("..", "COVER");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent(), QStringList { "GET " + kProduct + "/photos/a%2Fb/file" });
    }

    void openProductWhileBusyOrPending_data()
    {
        QTest::addColumn<bool>("pendingWrite");
        QTest::newRow("busy with a gallery read") << false;
        QTest::newRow("a write of unknown outcome") << true;
    }

    void openProductWhileBusyOrPending()
    {
        QFETCH(bool, pendingWrite);
        Rig rig;
        QVERIFY(rig.signInAs());
        // Both ways of being occupied are built here. A 500 answer to a write leaves its outcome
        // unknown, so the write is kept and pending() holds although nothing is running. A held
        // gallery answer keeps the controller busy with no write at all.
        if (pendingWrite) {
            QVERIFY(rig.opened());
            rig.server.on("POST", kProduct + "/photos/ph-1/action",
                FakeResponse::error(500, QStringLiteral("Geçici hata.")));
            rig.photos->action("ph-1", "COVER");
            QVERIFY(rig.idle());
            QVERIFY(rig.photos->pending());
        } else {
            rig.server.on("GET", kProduct + "/photos", FakeResponse::json(galleryAnswer(2)).held());
            rig.photos->openProduct("p-1");
            QVERIFY(rig.held(1));
        }
        const QString message = rig.photos->message();
        const bool failed = rig.photos->failed();
        const QVariantMap gallery = rig.photos->gallery();
        rig.server.clearRequests();

        // Asking again for the product already open is silently ignored in both states. It neither
        // reloads the gallery nor touches the message.
        rig.photos->openProduct("p-1");
        QCOMPARE(rig.photos->message(), message);
        QCOMPARE(rig.photos->failed(), failed);
        QCOMPARE(rig.photos->gallery(), gallery);

        // A different product is refused aloud, but only the message and the failed flag change.
        // The open product, its gallery and the kept write have to survive, or the retry would
        // lose what it belongs to.
        rig.photos->openProduct("p-2");
        QCOMPARE(rig.photos->message(), kBusyElsewhere);
        QVERIFY(rig.photos->failed());
        QCOMPARE(rig.photos->productId(), QStringLiteral("p-1"));
        QCOMPARE(rig.photos->gallery(), gallery);
        QCOMPARE(rig.photos->pending(), pendingWrite);

        rig.server.releaseAll();
        QVERIFY(rig.idle());
        // The refused call is not queued for later: even once the held answer is released, nothing
        // about p-2 is requested.
        QCOMPARE(rig.targetsMatching("p-2"), QStringList());
        // The pattern is a regular expression with the question mark escaped, so it matches
        // requests for a gallery page but not those for picture files. The held page request was
        // recorded before clearRequests and does not count.
        QCOMPARE(rig.targetsMatching("/photos\\?"), QStringList());
    }

    void openingTheSameProductAgainReloadsItAndForgetsTheSearch()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QVERIFY(rig.settingsRead());
        QVERIFY(rig.searched(searchAnswer(2)));
        // Moves the view away from its start, to page 3 of the archive, so that the reopening
        // below has something to reset.
        rig.server.on("GET", kProduct + "/photos", FakeResponse::json(galleryAnswer(1, 7, 3)));
        rig.photos->loadGallery(true, 3);
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->archived());
        rig.server.clearRequests();

        // Reopening goes back to page 1 of the active photos instead of staying on page 3 of the
        // archive, and it empties the search results together with their pictures.
        QVERIFY(rig.opened(galleryAnswer(1)));
        QCOMPARE(rig.sent(),
            (QStringList { "GET " + kProduct + "/photos?archived=false&page=1",
                "GET " + kProduct + "/photos/ph-0/file?thumbnail=true" }));
        QVERIFY(!rig.photos->archived());
        QVERIFY(rig.photos->searchResults().isEmpty());
        QVERIFY(rig.photos->searchImages().isEmpty());
        // The settings belong to no product.
        QCOMPARE(rig.photos->searchSettings().value("revision").toInt(), 4);
    }

    void archiveViewFetchesNoPictures()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.photos->viewPhoto("ph-1");
        // Viewing a photo first gives the switch to the archive a selected image to clear.
        QTRY_VERIFY(!rig.photos->selectedImage().isEmpty());
        rig.server.clearRequests();

        rig.photos->loadGallery(true);
        // Checked before waiting, while the archive page is still on its way: the old pictures go
        // when the load starts, not when its answer arrives.
        QVERIFY(rig.photos->selectedImage().isEmpty());
        QVERIFY(rig.photos->images().isEmpty());
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->archived());
        QCOMPARE(rig.sent(), QStringList { "GET " + kProduct + "/photos?archived=true&page=1" });
        QVERIFY(rig.photos->images().isEmpty());

        rig.photos->viewPhoto("ph-1");
        QVERIFY(rig.idle());
        // The count is still 1, the archive page itself. In the archive view viewPhoto sends
        // nothing and selects nothing.
        QCOMPARE(rig.server.requestCount(), 1);
        QVERIFY(rig.photos->selectedImage().isEmpty());
    }

    void pictureAnswers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("message"); // of a failed full photo
        QTest::newRow("JPEG") << FakeResponse::text("\xFF\xD8\xFF\xE0", "image/jpeg") << true << "";
        // The media type is judged without its parameters, so "; charset=binary" does not spoil
        // the match.
        QTest::newRow("JPEG with a parameter")
            << FakeResponse::text("\xFF\xD8\xFF\xE0", "image/jpeg; charset=binary") << true << "";
        // A PNG is refused although it is a picture: the controller asks for image/jpeg and
        // accepts nothing else.
        QTest::newRow("another picture type")
            << FakeResponse::text("\x89PNG", "image/png") << false << kGeneric;
        QTest::newRow("JSON") << FakeResponse::json(QJsonObject { { "a", 1 } }) << false
                              << kGeneric;
        // The right type is not enough; a body without bytes counts as a failure.
        QTest::newRow("empty body") << FakeResponse::text("", "image/jpeg") << false << kGeneric;
        QTest::newRow("missing photo")
            << FakeResponse::error(404, QStringLiteral("Fotoğraf bulunamadı.")) << false
            << "Fotoğraf bulunamadı.";
    }

    void pictureAnswers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, usable);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        // The rule names the path without a query, so it serves both the thumbnail and the full
        // photo of ph-1. It is set before the gallery opens because opening fetches the thumbnails
        // straight away.
        rig.server.on("GET", kProduct + "/photos/ph-1/file", answer);
        QVERIFY(rig.opened());
        const QByteArray image = usable ? QByteArray("\xFF\xD8\xFF\xE0") : QByteArray();
        QCOMPARE(shown(rig.photos->images().value("ph-1")), image);
        QCOMPARE(rig.photos->images().value("ph-1").toString().isEmpty(), !usable);
        // The default page has three photos, and each keeps its entry whether or not its thumbnail
        // could be used.
        QCOMPARE(rig.photos->images().size(), 3);
        // A thumbnail that fails says nothing.
        QVERIFY(rig.photos->message().isEmpty());
        QVERIFY(!rig.photos->failed());

        // The same answer now reaches the full photo, where a failure is told: the server's own
        // sentence for the 404, the generic one for an answer that is not a usable JPEG.
        rig.photos->viewPhoto("ph-1");
        QVERIFY(rig.idle());
        QCOMPARE(shown(rig.photos->selectedImage()), image);
        QCOMPARE(rig.photos->selectedImage().isEmpty(), !usable);
        QCOMPARE(rig.photos->message(), message);
        QCOMPARE(rig.photos->failed(), !usable);
    }

    void failedGalleryReadLeavesNothingToWriteOn()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QTemporaryDir dir;
        const QString file = writeFile(dir.path(), "a.jpg", 10);

        // Before any gallery page.
        rig.photos->upload(QUrl::fromLocalFile(file));
        // A write carries the version of the gallery it was based on. Before the first page there
        // is none, so the upload is not sent.
        QCOMPARE(rig.api.inFlightCount(), 0);

        rig.server.on("GET", kProduct + "/photos",
            FakeResponse::error(503, QStringLiteral("Galeri okunamadı.")));
        rig.photos->openProduct("p-1");
        QVERIFY(rig.idle());
        // A failed read leaves the gallery empty and not half filled, which also takes away the
        // version that writes need.
        QVERIFY(rig.photos->gallery().isEmpty());
        QCOMPARE(rig.photos->message(), QStringLiteral("Galeri okunamadı."));
        QVERIFY(rig.photos->failed());
        rig.server.clearRequests();

        // None of these three calls sends anything, the last being a request for page 0. They also
        // leave the message alone, so the reason the gallery is missing stays on screen.
        rig.photos->upload(QUrl::fromLocalFile(file));
        rig.photos->action("ph-1", "COVER");
        rig.photos->loadGallery(false, 0);
        QCOMPARE(rig.api.inFlightCount(), 0);
        QCOMPARE(rig.photos->message(), QStringLiteral("Galeri okunamadı."));
        QVERIFY(!rig.photos->pending());
    }

    void staleRepliesChangeNothing()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kProduct + "/photos", FakeResponse::json(galleryAnswer(3)));
        // Holds back one thumbnail of three, so two arrive and the third is still on its way when
        // the product changes.
        rig.server.on("GET", kProduct + "/photos/ph-0/file",
            FakeResponse::text("\xFF\xD8", "image/jpeg").held());
        rig.photos->openProduct("p-1");
        QVERIFY(rig.held(1));
        QTRY_COMPARE(rig.photos->images().size(), 2);

        // Another product: its thumbnails only.
        rig.server.on(
            "GET", "/api/v1/products/p-2/photos", FakeResponse::json(galleryAnswer(1, 3, 1, "q-")));
        // Opening p-2 is allowed here because a thumbnail on its way does not make the controller
        // busy; only the gallery read did.
        rig.photos->openProduct("p-2");
        QTRY_VERIFY(rig.photos->images().contains("q-0"));
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        // The late ph-0 picture was asked for under p-1 and must not be added to the pictures of
        // p-2.
        QCOMPARE(rig.photos->images().keys(), QStringList { "q-0" });

        // A full photo asked for before another one.
        rig.server.on("GET", "/api/v1/products/p-2/photos/q-0/file",
            FakeResponse::text("\xFF\xD8", "image/jpeg").held());
        rig.photos->viewPhoto("q-0");
        QVERIFY(rig.held(1));
        // This second request overtakes the held one. The photo asked for last has to win, not the
        // one whose answer arrives last.
        rig.photos->viewPhoto("q-1");
        QTRY_VERIFY(!rig.photos->selectedImage().isEmpty());
        const QString newest = rig.photos->selectedImage();
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QCOMPARE(rig.photos->selectedImage(), newest);
        QCOMPARE(shown(newest), imageFor("/api/v1/products/p-2/photos/q-1/file"));

        // Closing the viewer drops a photo still on its way.
        rig.photos->viewPhoto("q-0");
        QVERIFY(rig.held(1));
        // An empty id closes the viewer. It also has to make the outstanding request stale, or the
        // photo would reappear after the release.
        rig.photos->viewPhoto("");
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.photos->selectedImage().isEmpty());
    }

    // -----------------------------------------------------------------------
    // Uploads and photo actions

    void uploadSendsTheFileWithItsQuery()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("POST", kProduct + "/photos", FakeResponse::json(writeAnswer("UPLOAD")));
        QTemporaryDir dir;
        // The name holds a non-ASCII letter, a space and a plus sign to test the encoding of the
        // query, and the size is the largest one allowed.
        const QString file = writeFile(dir.path(), "ürün foto+1.jpg", kLimit);
        rig.server.clearRequests();

        rig.photos->upload(QUrl::fromLocalFile(file));
        // All three are checked before any answer can arrive: the write counts as pending from the
        // moment it is sent, not only after it fails.
        QVERIFY(rig.photos->busy());
        QVERIFY(rig.photos->pending());
        QCOMPARE(rig.photos->message(), kSending);
        QVERIFY(rig.idle());

        // The first request to this path after clearRequests is the upload. The gallery reload
        // that follows a successful write goes to the same path with GET.
        const FakeRequest request = rig.server.requestsTo(kProduct + "/photos").value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // The version 7 comes from the gallery that was opened. The plus in the file name must
        // become %2B, since servers commonly read a bare plus in a query as a space.
        const QRegularExpression target("^" + QRegularExpression::escape(kProduct)
            + "/photos\\?idempotency_key=(" + kUuid
            + ")&expected_version=7&filename=%C3%BCr%C3%BCn%20foto%2B1\\.jpg$");
        QVERIFY2(target.match(QString::fromLatin1(request.target)).hasMatch(), request.target);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/octet-stream"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.body.size(), kLimit);
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY(request.body == original.readAll());
        const QString path = QString::fromLatin1(request.target);
        // The target contains a random key, so the deadline can only be looked up under the target
        // that was recorded.
        QCOMPARE(rig.deadlines.value("POST " + path), 60000);

        QCOMPARE(rig.log, QStringList { "saved" });
        QCOMPARE(rig.photos->message(), kPhotosSaved);
        QCOMPARE(rig.photos->result().value("kind").toString(), QStringLiteral("UPLOAD"));
        QVERIFY(!rig.photos->failed());
        QVERIFY(!rig.photos->pending());
        // Once the write has succeeded there is nothing to repeat, and the kept bytes are let go.
        QVERIFY(rig.photos->keptBody().isEmpty());
    }

    void uploadRefusesUnusableFiles_data()
    {
        QTest::addColumn<QString>("url"); // "{file}" stands for a file of `size` bytes
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("one byte over the limit") << "{file}" << kLimit + 1 << kBadSize;
        QTest::newRow("empty") << "{file}" << qint64(0) << kBadSize;
        QTest::newRow("web address") << "https://example.com/a.jpg" << qint64(0) << kCannotOpen;
        QTest::newRow("missing file") << "file:///yok/a.jpg" << qint64(0) << kCannotOpen;
    }

    void uploadRefusesUnusableFiles()
    {
        QFETCH(QString, url);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QTemporaryDir dir;
        // Written for every row, though only the rows with "{file}" use it.
        const QString file = writeFile(dir.path(), "a.jpg", size);
        rig.server.clearRequests();
        rig.photos->upload(url == "{file}" ? QUrl::fromLocalFile(file) : QUrl(url));
        // No waiting is needed: an unusable file is refused inside upload itself, before the
        // controller becomes busy or keeps a write.
        QCOMPARE(rig.photos->message(), message);
        QVERIFY(rig.photos->failed());
        QVERIFY(!rig.photos->pending());
        QVERIFY(!rig.photos->busy());
        QVERIFY(rig.drained());
        QCOMPARE(rig.sent(), QStringList());
    }

    void uploadOfAnUnnamedFileIsCalledFotoJpg()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("POST", kProduct + "/photos", FakeResponse::json(writeAnswer("UPLOAD")));
        // A "content" URL is opened by its text, here relative to the working folder.
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The URL's text has two slashes after the colon, which the file system treats as one, so
        // it finds this file in a folder named "content:".
        QVERIFY(!writeFile(dir.path(), "content:/media?id=42", 5).isEmpty());
        rig.server.clearRequests();
        // In this URL "media" is the host and the path is empty, so there is no last path segment
        // to use as a name and foto.jpg takes its place.
        rig.photos->upload(QUrl("content://media?id=42"));
        // The working folder can be put back at once because upload reads the file before it
        // returns. If it read later, the relative name would no longer lead to the file.
        QDir::setCurrent(previous);
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.requestsTo(kProduct + "/photos").value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.queryValue("filename"), QStringLiteral("foto.jpg"));
        QCOMPARE(request.body.size(), 5);
    }

    void writesFollowTheRoleGate_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("MASTER") << "MASTER" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
        QTest::newRow("MANAGER") << "MANAGER" << true;
        QTest::newRow("USER") << "USER" << false;
        QTest::newRow("SELLER") << "SELLER" << false;
        // Role names are compared with their case, so "admin" gets no write access.
        QTest::newRow("lower case") << "admin" << false;
    }

    void writesFollowTheRoleGate()
    {
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        Rig rig;
        QVERIFY(rig.signInAs(role));
        // Everyone signed in may look.
        QVERIFY(rig.opened());
        QCOMPARE(rig.photos->images().size(), 3);
        // A 409 on the first attempt is a definite refusal, so no write is kept and the search
        // below is not blocked. It does not reload the gallery either: an allowed role ends with
        // exactly two requests, the action and the search.
        rig.server.on("POST", kProduct + "/photos/ph-1/action",
            FakeResponse::error(409, QStringLiteral("Galeri değişti.")));
        // The empty result keeps thumbnail requests out of the count.
        rig.server.on("POST", kProduct + "/photo-search", FakeResponse::json(searchAnswer(0)));
        rig.server.clearRequests();
        rig.photos->action("ph-1", "COVER");
        QVERIFY(rig.idle());
        rig.photos->search("COMMONS", "matkap");
        QVERIFY(rig.idle());
        QCOMPARE(rig.sent().size(), allowed ? 2 : 0);
    }

    void actionBodies_data()
    {
        QTest::addColumn<QString>("photoId");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("path"); // "" when nothing may be sent
        QTest::newRow("cover") << "ph-1"
                               << "COVER" << kProduct + "/photos/ph-1/action";
        QTest::newRow("archive") << "ph-1"
                                 << "ARCHIVE" << kProduct + "/photos/ph-1/action";
        // The id is escaped as in the picture paths: the space becomes %20 and the slash %2F. It
        // need not be a photo on the loaded page.
        QTest::newRow("restore") << "ph 1/x"
                                 << "RESTORE" << kProduct + "/photos/ph%201%2Fx/action";
        // Commands are matched exactly, so "cover" is as unknown as "DELETE" and is dropped
        // without a request.
        QTest::newRow("lower case command") << "ph-1"
                                            << "cover"
                                            << "";
        QTest::newRow("unknown command") << "ph-1"
                                         << "DELETE"
                                         << "";
        QTest::newRow("no command") << "ph-1"
                                    << ""
                                    << "";
        QTest::newRow("no photo") << ""
                                  << "COVER"
                                  << "";
    }

    void actionBodies()
    {
        QFETCH(QString, photoId);
        QFETCH(QString, command);
        QFETCH(QString, path);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.setFallback(
            [](const FakeRequest &) { return FakeResponse::json(writeAnswer("COVER")); });
        rig.server.clearRequests();
        rig.photos->action(photoId, command);
        QVERIFY(rig.idle());
        if (path.isEmpty()) {
            QCOMPARE(rig.sent(), QStringList());
            QVERIFY(rig.log.isEmpty());
            return;
        }
        // The action is the first request recorded; the gallery reload comes after it.
        const FakeRequest request = rig.server.requests().value(0);
        QCOMPARE(QString::fromLatin1(request.method + ' ' + request.target), "POST " + path);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        const QJsonObject body = request.json().toObject();
        // QJsonObject returns its keys sorted, so this comparison is independent of the order of
        // writing and also fails if a field is added.
        QCOMPARE(body.keys(), (QStringList { "action", "expected_version", "idempotency_key" }));
        QCOMPARE(body.value("action").toString(), command);
        // Compared as a JSON value, so the version has to be sent as the number 7 and not as text.
        QCOMPARE(body.value("expected_version"), QJsonValue(7));
        QVERIFY(QRegularExpression("^" + kUuid + "$")
                    .match(body.value("idempotency_key").toString())
                    .hasMatch());
        QCOMPARE(rig.deadlines.value("POST " + path), 60000);
    }

    void successfulWriteReloadsPageOneOfTheShownView()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("GET", kProduct + "/photos", FakeResponse::json(galleryAnswer(2, 7, 3)));
        // Page 3 of the archive is shown before the write, so the reload has to keep the view and
        // change only the page.
        rig.photos->loadGallery(true, 3);
        QVERIFY(rig.idle());
        rig.server.on(
            "POST", kProduct + "/photos/ph-1/action", FakeResponse::json(writeAnswer("RESTORE")));
        // Takes the place of the earlier rule for this path and answers the reload with version 8,
        // which tells the new gallery from the old one below.
        rig.server.on("GET", kProduct + "/photos", FakeResponse::json(galleryAnswer(1, 8, 1)));
        rig.server.clearRequests();

        rig.photos->action("ph-1", "RESTORE");
        QVERIFY(rig.idle());
        // The order matters: the gallery is read only after the write has been answered, or it
        // could show the state from before it.
        QCOMPARE(rig.sent(),
            (QStringList { "POST " + kProduct + "/photos/ph-1/action",
                "GET " + kProduct + "/photos?archived=true&page=1" }));
        QCOMPARE(rig.log, QStringList { "saved" });
        QCOMPARE(rig.photos->message(), kPhotosSaved);
        QVERIFY(!rig.photos->failed());
        QCOMPARE(rig.photos->result(), writeAnswer("RESTORE").toVariantMap());
        QCOMPARE(rig.photos->gallery().value("version").toInt(), 8);
        // Photos of the archive get no thumbnails, also after a write.
        QVERIFY(rig.photos->images().isEmpty());
    }

    void unknownOutcomeKeepsTheWriteForARetry_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error")
            << FakeResponse::error(500, QStringLiteral("Geçici sunucu hatası."))
            << QStringLiteral("Geçici sunucu hatası. İşlem yine de kaydedilmiş olabilir.");
        // Without any answer the server may have carried out the write or not, so it has to be
        // kept just as after a 500.
        QTest::newRow("connection closed") << closedConnection() << kUnknownOutcome;
        QTest::newRow("payment required")
            << FakeResponse::error(402, QStringLiteral("Lisans süresi doldu."))
            << QStringLiteral("Lisans süresi doldu. İşlem yine de kaydedilmiş olabilir.");
        // A success status with an unreadable body proves nothing about what was stored, so this
        // too counts as unknown and not as saved.
        QTest::newRow("success that is no JSON")
            << FakeResponse::text("tamam", "text/plain") << kUnreadable;
    }

    void unknownOutcomeKeepsTheWriteForARetry()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QTemporaryDir dir;
        const QString file = writeFile(dir.path(), "a.jpg", 3000);
        rig.server.on("POST", kProduct + "/photos", answer);
        rig.photos->upload(QUrl::fromLocalFile(file));
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->pending());
        QVERIFY(rig.photos->failed());
        QCOMPARE(rig.photos->message(), message + kUncertain);
        QVERIFY(rig.log.isEmpty());
        // Copying a QByteArray shares its data, so this copy points at the very bytes the
        // controller keeps. That is what lets the test see later whether they were overwritten in
        // place.
        const QByteArray kept = rig.photos->keptBody();
        QCOMPARE(kept.size(), 3000);
        // The upload is the latest request to this path; opening the gallery put a GET there
        // before it.
        const FakeRequest first = rig.server.requestsTo(kProduct + "/photos").constLast();

        // Only the retry runs while the outcome is unknown; pictures still load.
        rig.photos->upload(QUrl::fromLocalFile(file));
        rig.photos->action("ph-1", "COVER");
        rig.photos->loadGallery(false, 1);
        rig.photos->search("COMMONS", "matkap");
        // Checked right after the four calls: none of them put a request on its way, since a
        // second write or a newer gallery would confuse what the retry stands for.
        QCOMPARE(rig.api.inFlightCount(), 0);
        rig.photos->viewPhoto("ph-1");
        QVERIFY(rig.drained());
        QVERIFY(!rig.photos->selectedImage().isEmpty());

        rig.server.clearRequests();
        // Replaces the uncertain answer with a definite refusal, so the retry settles the write.
        rig.server.on("POST", kProduct + "/photos",
            FakeResponse::error(409, QStringLiteral("Galeri başka bir işlemle değişti.")));
        rig.photos->retry();
        QVERIFY(rig.photos->busy());
        QCOMPARE(rig.photos->message(), kSending);
        QVERIFY(!rig.photos->failed());
        QVERIFY(rig.idle());
        FakeRequest again;
        // After the refusal the gallery is read again under the same path, so the retry has to be
        // picked out by its method.
        for (const FakeRequest &request : rig.server.requestsTo(kProduct + "/photos")) {
            if (request.method == first.method)
                again = request;
        }
        QCOMPARE(again.method, first.method);
        // The target holds the idempotency key, the expected version and the file name. The retry
        // must repeat them unchanged: with a new key a server that had already stored the first
        // upload could store it twice.
        QCOMPARE(again.target, first.target);
        QCOMPARE(again.header("Content-Type"), first.header("Content-Type"));
        QVERIFY(again.body == first.body);
        QCOMPARE(rig.deadlines.value("POST " + QString::fromLatin1(again.target)), 60000);

        // The definite answer drops the write and wipes the very buffer that
        // was sent. Refused when sent again under its key, the key made
        // nothing: the gallery is read as it now stands, and the refusal told
        // with it.
        QVERIFY(!rig.photos->pending());
        QVERIFY(rig.photos->failed());
        QVERIFY2(rig.photos->message().contains(QStringLiteral("kaydedilmedi"))
                && rig.photos->message().contains(
                    QStringLiteral("Galeri başka bir işlemle değişti.")),
            qPrintable(rig.photos->message()));
        // The retry goes first and the gallery read follows it. A refusal on the first attempt
        // causes no such read.
        const QStringList sent = rig.sent();
        QCOMPARE(sent.constFirst(), "POST " + QString::fromLatin1(first.target));
        QVERIFY2(sent.size() > 1 && sent.at(1).startsWith("GET " + kProduct + "/photos?"),
            qPrintable(sent.join(u',')));
        QVERIFY(rig.photos->keptBody().isEmpty());
        QCOMPARE(kept.size(), 3000);
        // The controller has let go of the buffer, yet its 3000 bytes are still there through the
        // shared copy, now all zero. Wiping a detached copy instead would leave the original bytes
        // in place and fail here.
        QVERIFY(allZero(kept));
        // With the write settled, a further retry has nothing to send.
        rig.photos->retry();
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.log.isEmpty());
    }

    void signOutDuringAWrite()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QVERIFY(rig.settingsRead());
        // Reading the settings logged settingsLoaded; the log is cleared so that it can be checked
        // for being empty at the end.
        rig.log.clear();
        rig.server.on("PUT", kSettingsPath, FakeResponse::json(settingsAnswer(5)).held());
        rig.photos->saveSettings(true, "b1g", "gizli-anahtar", false);
        QVERIFY(rig.held(1));
        // The body of a settings save contains the typed key in plain form, which is why its
        // buffer has to be wiped. This copy shares that buffer.
        const QByteArray kept = rig.photos->keptBody();
        QVERIFY(kept.contains("gizli-anahtar"));

        // Everything below is checked while the save is still unanswered, so logging out has to
        // clear the state itself and not wait for the reply.
        rig.session->logout();
        QVERIFY(!rig.photos->pending());
        QVERIFY(!rig.photos->busy());
        QVERIFY(rig.photos->keptBody().isEmpty());
        // Keeps the next check from passing on an empty array, where "all zero" would hold without
        // anything having been wiped.
        QVERIFY(!kept.isEmpty());
        QVERIFY(allZero(kept));
        QVERIFY(rig.photos->productId().isEmpty());
        QVERIFY(rig.photos->gallery().isEmpty());
        QVERIFY(rig.photos->images().isEmpty());
        QVERIFY(rig.photos->searchSettings().isEmpty());
        QVERIFY(rig.photos->message().isEmpty());

        rig.server.releaseAll();
        // The late answer is a valid settings record with revision 5. It must not bring settings,
        // a message or a signal back into the signed-out controller.
        QVERIFY(rig.drained());
        QVERIFY(rig.photos->searchSettings().isEmpty());
        QVERIFY(rig.photos->message().isEmpty());
        QVERIFY(rig.log.isEmpty());
    }

    void signOutDropsRepliesOnTheirWay()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on("GET", kProduct + "/photos", FakeResponse::json(galleryAnswer(2)).held());
        rig.photos->openProduct("p-1");
        QVERIFY(rig.held(1));
        rig.session->logout();
        // The request is still held at the server, but signing out ends the busy state at once.
        QVERIFY(!rig.photos->busy());
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        QVERIFY(rig.photos->gallery().isEmpty());
        QVERIFY(rig.photos->productId().isEmpty());
        // Nothing is asked for without a session.
        rig.server.clearRequests();
        rig.photos->openProduct("p-1");
        rig.photos->viewPhoto("ph-1");
        QCOMPARE(rig.api.inFlightCount(), 0);
    }

    // -----------------------------------------------------------------------
    // Image search

    void searchSendsTheQueryTrimmedAndCut()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("POST", kProduct + "/photo-search", FakeResponse::json(searchAnswer(1)));
        // With the 31 x added below, the query has 200 + 19 + 31 = 250 characters, 50 more than
        // are sent.
        const QString query = QString(200, QChar(u'ş')) + QStringLiteral("fazlası 50 karakter");
        // Trimming has to come before cutting. Otherwise the two spaces and the tab in front would
        // use up 3 of the 200 places and leave only 197 of the letters.
        rig.photos->search("YANDEX", "  \t" + query + QString(31, 'x') + " \n");
        QVERIFY(rig.photos->busy());
        QVERIFY(rig.idle());
        const FakeRequest request = rig.server.requestsTo(kProduct + "/photo-search").value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // The limit counts characters and not bytes: 200 of this letter take 400 bytes in UTF-8
        // and are all sent.
        QCOMPARE(request.json().toObject(),
            (QJsonObject { { "provider", "YANDEX" }, { "query", QString(200, QChar(u'ş')) } }));
        QCOMPARE(rig.deadlines.value("POST " + kProduct + "/photo-search"), 20000);
    }

    void searchFetchesTwelveCandidateThumbnails()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        // Rules are matched against the decoded path, while recorded targets keep their escapes.
        // The id "s 1/2" therefore appears plain here and as s%201%2F2 in the expected requests.
        // Candidate 4 is the one that fails.
        rig.server.on("GET", kProduct + "/photo-search/s 1/2/4/thumbnail", // decoded
            FakeResponse::error(502, QStringLiteral("Kaynak yanıt vermedi.")));
        rig.server.clearRequests();
        QVERIFY(rig.searched(searchAnswer(15, "s 1/2")));
        QStringList expected { "POST " + kProduct + "/photo-search" };
        for (int i = 0; i < 12; ++i)
            expected << "GET " + kProduct + "/photo-search/s%201%2F2/" + QString::number(i)
                    + "/thumbnail";
        QStringList sent = rig.sent();
        // The search must come first, as the thumbnails need the id from its answer. Only the
        // remaining twelve are sorted before they are compared.
        QCOMPARE(sent.takeFirst(), expected.takeFirst());
        sent.sort();
        expected.sort();
        QCOMPARE(sent, expected);
        QCOMPARE(rig.photos->searchResults().value("items").toList().size(), 15);
        // All 15 candidates stay in the results, but only numbers 0 to 11 have a picture entry.
        // The failed number 4 is among the twelve, with an empty string, and its error is not
        // reported.
        QCOMPARE(rig.photos->searchImages().size(), 12);
        QCOMPARE(shown(rig.photos->searchImages().value("11")),
            imageFor(kProduct + "/photo-search/s%201%2F2/11/thumbnail"));
        QCOMPARE(rig.photos->searchImages().value("4"), QVariant(QString()));
        QVERIFY(rig.photos->message().isEmpty());
        QVERIFY(!rig.photos->failed());
    }

    void searchOutcomes_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("failed");
        // Finding nothing leaves a sentence for the user but is not a failure. An answer without
        // "items" is treated in the same way as one with an empty list.
        QTest::newRow("nothing found")
            << FakeResponse::json(searchAnswer(0)) << kNothingFound << false;
        QTest::newRow("no items at all")
            << FakeResponse::json(QJsonObject { { "id", "s-1" } }) << kNothingFound << false;
        QTest::newRow("refused") << FakeResponse::error(
            422, QStringLiteral("Yandex araması kapalı."))
                                 << QStringLiteral("Yandex araması kapalı.") << true;
    }

    void searchOutcomes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QFETCH(bool, failed);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.clearRequests();
        rig.server.on("POST", kProduct + "/photo-search", answer);
        rig.photos->search("COMMONS", "matkap");
        QVERIFY(rig.idle());
        QCOMPARE(rig.photos->message(), message);
        QCOMPARE(rig.photos->failed(), failed);
        QCOMPARE(rig.sent(), QStringList { "POST " + kProduct + "/photo-search" });
        QVERIFY(rig.photos->searchImages().isEmpty());
    }

    void clearSearch()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on(
            "POST", kProduct + "/photo-search", FakeResponse::json(searchAnswer(2)).held());
        rig.photos->search("COMMONS", "matkap");
        QVERIFY(rig.held(1));
        // Has no effect while the search is still running: its results and both thumbnails arrive
        // afterwards as usual.
        rig.photos->clearSearch();
        rig.server.releaseAll();
        QTRY_COMPARE(rig.photos->searchImages().size(), 2);
        QCOMPARE(rig.photos->searchResults().value("id").toString(), QStringLiteral("s-1"));

        // Idle: thumbnails still on their way are ignored.
        rig.server.on("GET", kProduct + "/photo-search/s-1/0/thumbnail",
            FakeResponse::text("\xFF\xD8", "image/jpeg").held());
        rig.server.on("POST", kProduct + "/photo-search", FakeResponse::json(searchAnswer(1)));
        rig.photos->search("COMMONS", "matkap");
        QVERIFY(rig.held(1));
        // The search counts as finished once its results are in, even though its only thumbnail is
        // still held. That makes the next clearSearch take effect.
        QTRY_VERIFY(!rig.photos->busy());
        rig.photos->clearSearch();
        QVERIFY(rig.photos->searchResults().isEmpty());
        rig.server.releaseAll();
        QVERIFY(rig.drained());
        // The released thumbnail belongs to a search that has been cleared, so it must not create
        // an entry.
        QVERIFY(rig.photos->searchImages().isEmpty());
    }

    void addSearchImage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rights");
        QTest::addColumn<bool>("sent");
        // The answer has 15 candidates and thumbnails stop after number 11, so 13 can be chosen
        // without having a picture. Valid numbers run from 0 to 14, which makes -1 and 15 the
        // nearest ones outside.
        QTest::newRow("a candidate without a thumbnail") << 13 << true << true;
        QTest::newRow("the first") << 0 << true << true;
        QTest::newRow("rights not confirmed") << 13 << false << false;
        QTest::newRow("before the first") << -1 << true << false;
        QTest::newRow("one past the last") << 15 << true << false;
    }

    void addSearchImage()
    {
        QFETCH(int, index);
        QFETCH(bool, rights);
        QFETCH(bool, sent);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        QVERIFY(rig.searched(searchAnswer(15)));
        // Taken before the write so that the end of the test can show that the search is unchanged
        // by it.
        const QVariantMap results = rig.photos->searchResults();
        const QVariantMap images = rig.photos->searchImages();
        rig.server.on(
            "POST", kProduct + "/photos/from-search", FakeResponse::json(writeAnswer("REMOTE")));
        rig.server.clearRequests();

        rig.photos->addSearchImage(index, rights);
        QVERIFY(rig.idle());
        // Unconfirmed rights or a number outside the list stop the call before any request is
        // made.
        if (!sent) {
            QCOMPARE(rig.sent(), QStringList());
            return;
        }
        const FakeRequest request
            = rig.server.requestsTo(kProduct + "/photos/from-search").value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QJsonObject body = request.json().toObject();
        // Takes the random key out after checking its form, so the rest of the body can be
        // compared exactly.
        QVERIFY(QRegularExpression("^" + kUuid + "$")
                    .match(body.take("idempotency_key").toString())
                    .hasMatch());
        QCOMPARE(body,
            (QJsonObject { { "expected_version", 7 }, { "search_id", "s-1" },
                { "candidate", index }, { "rights_confirmed", true } }));
        QCOMPARE(rig.deadlines.value("POST " + kProduct + "/photos/from-search"), 60000);
        // Saved: the gallery reloads and the search stays.
        QCOMPARE(rig.log, QStringList { "saved" });
        QCOMPARE(rig.photos->message(), kPhotosSaved);
        QCOMPARE(rig.photos->result().value("kind").toString(), QStringLiteral("REMOTE"));
        // The second request is the reload of the page; the POST stands before it.
        QCOMPARE(rig.sent().value(1), "GET " + kProduct + "/photos?archived=false&page=1");
        QCOMPARE(rig.photos->searchResults(), results);
        QCOMPARE(rig.photos->searchImages(), images);
    }

    // -----------------------------------------------------------------------
    // Image-search settings

    void settingsAreTheMastersAlone()
    {
        Rig rig;
        // ADMIN may change photos and search, but neither reading nor saving the settings gets
        // past this role check.
        QVERIFY(rig.signInAs("ADMIN"));
        rig.server.on("GET", kSettingsPath, FakeResponse::json(settingsAnswer()));
        rig.photos->loadSettings();
        rig.photos->saveSettings(true, "b1g", "anahtar", false);
        QCOMPARE(rig.api.inFlightCount(), 0);
        QVERIFY(rig.photos->searchSettings().isEmpty());
        QVERIFY(rig.log.isEmpty());
    }

    void settingsSaveWaitsForARevision()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // A save states the revision it is based on. Nothing has been read yet, so there is none
        // and the call is dropped.
        rig.photos->saveSettings(true, "b1g", "anahtar", false);
        QCOMPARE(rig.api.inFlightCount(), 0);

        // A record without a revision still counts as loaded and is announced, but it gives the
        // next save nothing to refer to, so that one is dropped too.
        QVERIFY(rig.settingsRead(QJsonObject { { "enabled", false }, { "folder_id", "" } }));
        QCOMPARE(rig.log, QStringList { "settingsLoaded" });
        rig.photos->saveSettings(true, "b1g", "anahtar", false);
        QCOMPARE(rig.api.inFlightCount(), 0);
    }

    void settingsReadFails()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        rig.server.on(
            "GET", kSettingsPath, FakeResponse::error(503, QStringLiteral("Ayarlar okunamadı.")));
        rig.photos->loadSettings();
        QVERIFY(rig.photos->busy());
        QVERIFY(rig.idle());
        QCOMPARE(rig.photos->message(), QStringLiteral("Ayarlar okunamadı."));
        QVERIFY(rig.photos->failed());
        // A failed read must not announce settingsLoaded, or a view would take empty settings for
        // the stored ones.
        QVERIFY(rig.log.isEmpty());
        QCOMPARE(rig.deadlines.value("GET " + kSettingsPath), 20000);
    }

    void settingsBodies_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("clearKey");
        QTest::addColumn<QJsonObject>("body"); // without the idempotency key
        // The folder loses the blanks around it. With no key typed, the body has no api_key field
        // at all, which is different from sending an empty one.
        QTest::newRow("no key typed")
            << true << "  b1g-klasor \t"
            << "" << false
            << QJsonObject { { "expected_revision", 4 }, { "enabled", true },
                   { "folder_id", "b1g-klasor" }, { "clear_key", false } };
        QTest::newRow("clear the key")
            << false << ""
            << "" << true
            << QJsonObject { { "expected_revision", 4 }, { "enabled", false }, { "folder_id", "" },
                   { "clear_key", true } };
        // Unlike the folder, the key is sent with its blanks as typed.
        QTest::newRow("key sent as typed")
            << true << " b1g "
            << " AQVN x+y/z= " << false
            << QJsonObject { { "expected_revision", 4 }, { "enabled", true },
                   { "folder_id", "b1g" }, { "clear_key", false }, { "api_key", " AQVN x+y/z= " } };
        // The two wishes do not cancel each other: clear_key and the new api_key both go into the
        // body.
        QTest::newRow("clear and a new key")
            << true << "b1g"
            << "yeni" << true
            << QJsonObject { { "expected_revision", 4 }, { "enabled", true },
                   { "folder_id", "b1g" }, { "clear_key", true }, { "api_key", "yeni" } };
    }

    void settingsBodies()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, folder);
        QFETCH(QString, key);
        QFETCH(bool, clearKey);
        QFETCH(QJsonObject, body);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.settingsRead());
        rig.server.on("PUT", kSettingsPath, FakeResponse::json(settingsAnswer(5)));
        rig.log.clear();

        rig.photos->saveSettings(enabled, folder, key, clearKey);
        QCOMPARE(rig.photos->message(), kSending);
        // Taken while the request is running, because the controller empties its own copy once the
        // answer arrives. The shared bytes are checked for zeros at the end.
        const QByteArray kept = rig.photos->keptBody();
        QVERIFY(rig.idle());
        // The latest request to this path is the PUT, so the settings are not read again after a
        // save; the new revision comes from the save's own answer.
        const FakeRequest request = rig.server.requestsTo(kSettingsPath).constLast();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QJsonObject sent = request.json().toObject();
        QVERIFY(QRegularExpression("^" + kUuid + "$")
                    .match(sent.take("idempotency_key").toString())
                    .hasMatch());
        QCOMPARE(sent, body);
        QCOMPARE(rig.deadlines.value("PUT " + kSettingsPath), 60000);

        // A settings save is announced as loaded settings. The signal "saved" belongs to photo
        // writes.
        QCOMPARE(rig.log, QStringList { "settingsLoaded" });
        QCOMPARE(rig.photos->searchSettings().value("revision").toInt(), 5);
        QCOMPARE(rig.photos->message(), kSettingsSaved);
        QVERIFY(!rig.photos->pending());
        // The kept buffer has the full length of the body sent, so the zero check covers all of
        // it, the key included.
        QCOMPARE(kept.size(), request.body.size());
        QVERIFY(allZero(kept));
    }

    void settingsSaveRetriedAfterAnUnknownOutcome()
    {
        // No product is needed, and no gallery is reloaded.
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.settingsRead());
        rig.server.on("PUT", kSettingsPath, FakeResponse::error(500, QStringLiteral("Hata.")));
        rig.photos->saveSettings(true, "b1g", "", false);
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->pending());
        // The whole sentence has three parts: the server's text, the warning that the change may
        // have been stored anyway and the hint shared by all kept writes.
        QCOMPARE(rig.photos->message(), "Hata. İşlem yine de kaydedilmiş olabilir." + kUncertain);
        rig.server.on("PUT", kSettingsPath, FakeResponse::json(settingsAnswer(6)));
        rig.photos->retry();
        QVERIFY(rig.idle());
        QVERIFY(!rig.photos->pending());
        QCOMPARE(rig.photos->message(), kSettingsSaved);
        // The first attempt and its retry make two saves in all.
        QCOMPARE(rig.server.requestCount("PUT", kSettingsPath), 2);
        QVERIFY(!rig.log.contains("saved"));
        QCOMPARE(rig.targetsMatching("/photos"), QStringList());
    }

    // A saved settings record is taken only whole: the revision the next
    // save goes with and whether the search is on. An answer without them
    // would turn the search off and send an expected revision of 0 with the
    // next save; it is held as of unknown outcome, and the settings shown
    // stay as read.
    void settingsSaveTakenOnlyWhole_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QJsonObject noState = settingsAnswer(5);
        noState.remove("enabled");
        QJsonObject noRevision = settingsAnswer(5);
        noRevision.remove("revision");
        // The string "true" is not taken for the boolean, so the type of the field matters as well
        // as its presence.
        QJsonObject stateAsText = settingsAnswer(5);
        stateAsText.insert("enabled", "true");
        QTest::newRow("without its state") << noState;
        QTest::newRow("without its revision") << noRevision;
        QTest::newRow("state as text") << stateAsText;
        QTest::newRow("only a kind") << QJsonObject { { "kind", "SETTINGS" } };
    }

    void settingsSaveTakenOnlyWhole()
    {
        QFETCH(QJsonObject, answer);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.settingsRead());
        rig.server.on("PUT", kSettingsPath, FakeResponse::json(answer));
        rig.photos->saveSettings(true, "b1g-yeni", "", false);
        QVERIFY(rig.idle());
        // The answer came with a success status, yet the save stays open for a retry because the
        // record in it was not whole.
        QVERIFY(rig.photos->pending());
        QVERIFY(rig.photos->message() != kSettingsSaved);
        // Both values are still those read before the save. Had the answer been merged in, the row
        // without a revision would show 0 here.
        QCOMPARE(rig.photos->searchSettings().value("enabled").toBool(), true);
        QCOMPARE(rig.photos->searchSettings().value("revision").toInt(), 4);
    }

    // -- answers of the wrong shape ------------------------------------------

    void wrongShapedAnswersFail_data()
    {
        WrongShapes::addColumns();
        // The gallery is tried with the wrong shapes for an envelope, the other two with those for
        // a plain object.
        WrongShapes::addRows("gallery", AnswerReader::Shape::Envelope);
        WrongShapes::addRows("search", AnswerReader::Shape::Object);
        WrongShapes::addRows("settings", AnswerReader::Shape::Object);
    }

    void wrongShapedAnswersFail()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        const FakeResponse wrong = FakeResponse::text(body, "application/json");
        Rig rig;
        QVERIFY(rig.signInAs());
        // Each operation starts from a good gallery of three photos. Only the failed gallery read
        // may empty it; a bad search or settings answer has to leave it standing, as the last
        // check shows.
        if (op == "gallery") {
            QVERIFY(rig.opened(galleryAnswer(3)));
            rig.server.on("GET", kProduct + "/photos", wrong);
            rig.photos->loadGallery(true);
        } else {
            QVERIFY(rig.opened(galleryAnswer(3)));
            if (op == "search") {
                rig.server.on("POST", kProduct + "/photo-search", wrong);
                rig.photos->search("COMMONS", "matkap");
            } else {
                rig.server.on("GET", kSettingsPath, wrong);
                rig.photos->loadSettings();
            }
        }
        QVERIFY(rig.idle());
        QVERIFY2(WrongShapes::unusable(rig.photos->message()), qPrintable(rig.photos->message()));
        QVERIFY(rig.photos->failed());
        QVERIFY(rig.photos->searchResults().isEmpty());
        QVERIFY(rig.photos->searchSettings().isEmpty());
        QVERIFY(!rig.log.contains("settingsLoaded"));
        if (op == "gallery")
            QVERIFY(rig.photos->gallery().isEmpty());
        else
            QCOMPARE(rig.photos->gallery().value("items").toList().size(), 3);
    }

    // The views of the photos share the one outcome: it names the view whose
    // request it answers, also when another view opened meanwhile, and the
    // product it is about.
    void outcomesNameTheViewAndProductThatAsked()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        // beginVisit returns a token for this one opening of a view. Outcomes carry the token and
        // not the name of the view.
        const QString panel = rig.photos->beginVisit("productPhotos");
        QVERIFY(rig.opened());
        QCOMPARE(rig.photos->outcomeProduct(), QStringLiteral("p-1"));

        const QString settings = rig.photos->beginVisit("photoSearchSettings");
        rig.server.on("GET", kSettingsPath,
            FakeResponse::error(503, QStringLiteral("Ayarlar okunamadı.")).held());
        // The request is tied to the visit open at this moment. By the time its answer arrives,
        // that visit has ended and the import view is open.
        rig.photos->loadSettings();
        QVERIFY(rig.held(1));
        rig.photos->endVisit(settings);
        const QString import = rig.photos->beginVisit("photoImport");
        rig.server.releaseAll();
        QVERIFY(rig.idle());
        QCOMPARE(rig.photos->message(), QStringLiteral("Ayarlar okunamadı."));
        // The owner is the visit that asked, even though it is over, so the import view does not
        // show an error that is not its own.
        QCOMPARE(rig.photos->outcomeOwner(), settings);

        // A file refused on the panel is the panel's.
        rig.photos->endVisit(import);
        rig.photos->upload(QUrl::fromLocalFile(QStringLiteral("/yok/foto.jpg")));
        QCOMPARE(rig.photos->message(), kCannotOpen);
        QCOMPARE(rig.photos->outcomeOwner(), panel);
    }

    // A read that answers well takes away the failure of the same read, and
    // no other outcome.
    void aGoodReadTakesAwayItsOwnFailure_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("succeeding");
        QTest::addColumn<bool>("goes");
        QTest::newRow("gallery, then the gallery") << "gallery"
                                                   << "gallery" << true;
        QTest::newRow("settings, then the settings") << "settings"
                                                     << "settings" << true;
        QTest::newRow("full photo, then a full photo") << "view"
                                                       << "view" << true;
        // The failed gallery read still stands after a good photo, because nothing has shown that
        // the gallery can be read again.
        QTest::newRow("gallery, then a full photo") << "gallery"
                                                    << "view" << false;
        QTest::newRow("settings, then the gallery") << "settings"
                                                    << "gallery" << false;
    }
    void aGoodReadTakesAwayItsOwnFailure()
    {
        QFETCH(QString, failing);
        QFETCH(QString, succeeding);
        QFETCH(bool, goes);
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        const FakeResponse refused = FakeResponse::error(503, QStringLiteral("Geçici hata."));
        // Sets the answer for one kind of read and runs it to the end. A later rule for the same
        // path replaces the earlier one, so the same kind can fail first and then succeed.
        const auto read = [&rig](const QString &kind, const FakeResponse &answer) {
            if (kind == "gallery") {
                rig.server.on("GET", kProduct + "/photos", answer);
                rig.photos->loadGallery(false, 1);
            } else if (kind == "settings") {
                rig.server.on("GET", kSettingsPath, answer);
                rig.photos->loadSettings();
            } else {
                rig.server.on("GET", kProduct + "/photos/ph-1/file", answer);
                rig.photos->viewPhoto("ph-1");
            }
            return rig.idle();
        };
        QVERIFY(read(failing, refused));
        QVERIFY(rig.photos->failed());
        QCOMPARE(rig.photos->message(), QStringLiteral("Geçici hata."));
        const FakeResponse good = succeeding == "gallery" ? FakeResponse::json(galleryAnswer(3))
            : succeeding == "settings"                    ? FakeResponse::json(settingsAnswer())
                                       : FakeResponse::text(pictureFor("tam"), "image/jpeg");
        QVERIFY(read(succeeding, good));
        // Where the kinds match, the message and the failed flag go together; otherwise both stay
        // as the first read left them.
        QCOMPARE(rig.photos->failed(), !goes);
        QCOMPARE(rig.photos->message(), goes ? QString() : QStringLiteral("Geçici hata."));
    }

    // Another product cannot open while a write of this one is kept; back on
    // this product, the kept write says again what it said.
    void theKeptWritesSentenceComesBackWithItsProduct()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        rig.server.on("POST", kProduct + "/photos/ph-1/action",
            FakeResponse::error(500, QStringLiteral("Geçici hata.")));
        rig.photos->action("ph-1", "COVER");
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->pending());
        const QString kept = rig.photos->message();

        rig.photos->openProduct("p-2");
        QCOMPARE(rig.photos->message(), kBusyElsewhere);
        // The refusal is stamped with the product that was asked for, although p-1 remains the
        // open one.
        QCOMPARE(rig.photos->outcomeProduct(), QStringLiteral("p-2"));

        // This time the call has something to do: the busy sentence gives way to the one the kept
        // write left, without a reload and without settling the write.
        rig.photos->openProduct("p-1");
        QCOMPARE(rig.photos->message(), kept);
        QVERIFY(rig.photos->failed());
        QVERIFY(rig.photos->pending());
        QCOMPARE(rig.photos->outcomeProduct(), QStringLiteral("p-1"));
    }

    // A settings save kept unresolved, then a product that could not open
    // said so on the photos panel: the settings opened again show the kept
    // save's sentence, theirs to retry.
    void theKeptSettingsSaveComesBackToItsDialog()
    {
        Rig rig;
        QVERIFY(rig.signInAs());
        QVERIFY(rig.opened());
        const QString first = rig.photos->beginVisit("photoSearchSettings");
        QVERIFY(rig.settingsRead());
        rig.server.on(
            "PUT", kSettingsPath, FakeResponse::error(500, QStringLiteral("Geçici hata.")));
        rig.photos->saveSettings(true, "b1g", "", false);
        QVERIFY(rig.idle());
        QVERIFY(rig.photos->pending());
        const QString kept = rig.photos->message();
        // The view that started the save closes while its outcome is still unknown. The save
        // itself is not tied to the view and stays pending.
        rig.photos->endVisit(first);

        const QString panel = rig.photos->beginVisit("productPhotos");
        rig.photos->openProduct("p-2");
        QCOMPARE(rig.photos->message(), kBusyElsewhere);
        // The refusal belongs to the panel and covers the sentence of the kept save for the time
        // being.
        QCOMPARE(rig.photos->outcomeOwner(), panel);
        rig.photos->endVisit(panel);

        // Opening the settings again is enough to bring the sentence back, with no request made.
        // Its owner becomes the new visit, since the token of the first one belongs to a view that
        // is gone.
        const QString again = rig.photos->beginVisit("photoSearchSettings");
        QCOMPARE(rig.photos->message(), kept);
        QCOMPARE(rig.photos->outcomeOwner(), again);
        QVERIFY(rig.photos->pending());
    }
};

// Runs the tests on a QCoreApplication, with no need for a display. The moc output is included
// below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPhotoController)
#include "tst_photocontroller.moc"
