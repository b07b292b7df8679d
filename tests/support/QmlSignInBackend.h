#pragma once

#include "QmlTestBackend.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class ScannerController;
class ServerDiscovery;
struct FakeScannerSeams;

// Everything the sign-in screens talk to, for Qt Quick tests: the core of
// `QmlTestBackend` with a sign-in that the screens start themselves, a server
// search that only ever asks a responder on 127.0.0.1, the code reader with a
// fake camera, and files and QR pictures in a folder of the fixture's own.
// Like the application, the REST client trusts the certificate the settings
// hold.
class QmlSignInBackend : public QmlTestBackend
{
    Q_OBJECT

    Q_PROPERTY(QObject *discovery READ discovery CONSTANT)
    Q_PROPERTY(QObject *scanner READ scanner CONSTANT)
    Q_PROPERTY(QString installDir READ installDir CONSTANT)
    Q_PROPERTY(int loginRequests READ loginRequests NOTIFY requestsChanged)
    Q_PROPERTY(int discoveryQueries READ discoveryQueries NOTIFY responderChanged)

public:
    explicit QmlSignInBackend(QObject *parent = nullptr);
    ~QmlSignInBackend() override;

    QObject *discovery() const;
    QObject *scanner() const;
    QString installDir() const;
    int loginRequests() const;
    int discoveryQueries() const { return m_queries; }

    // Sign-in answers. By default the server accepts every user and password.
    Q_INVOKABLE void refuseLogin(int status, const QString &message);
    Q_INVOKABLE void acceptLogin();
    // Keeps sign-in answers back until releaseLogin().
    Q_INVOKABLE void holdLogin();
    Q_INVOKABLE void releaseLogin();
    // The body of the last sign-in request ({username, password}).
    Q_INVOKABLE QVariantMap lastLogin() const;
    // Ends the session as the change of one's own password does, with a
    // write left unresolved when `unresolved`.
    Q_INVOKABLE void endWithPasswordChange(bool unresolved);

    // The responder answers each query with these servers ({name, url}).
    Q_INVOKABLE void announce(const QVariantList &servers);
    Q_INVOKABLE void setSearchWindow(int searchWindowMs);

    // The camera.
    Q_INVOKABLE void setCameraPermission(
        const QString &status); // "granted", "denied", "undetermined"
    Q_INVOKABLE void answerCameraPermission(bool granted);
    Q_INVOKABLE void setCameraPresent(bool present);
    Q_INVOKABLE bool cameraOn() const;
    // Hands the running camera a frame with these codes side by side (none: a blank frame).
    Q_INVOKABLE bool showCodes(const QStringList &texts);
    Q_INVOKABLE void failCamera(const QString &text);
    Q_INVOKABLE void setApplicationActive(bool active);

    // Files in the fixture's own folder; each returns the file's URL as text.
    Q_INVOKABLE QString writeText(const QString &name, const QString &text);
    Q_INVOKABLE QString writeProfile(const QString &name, const QVariantMap &changes = {});
    Q_INVOKABLE QString writeInstalledProfile(const QVariantMap &changes = {});
    Q_INVOKABLE QString writeCodesImage(const QString &name, const QStringList &texts);
    // A PNG of one QR code padded to exactly `bytes`.
    Q_INVOKABLE QString writePaddedCodeImage(
        const QString &name, const QString &text, qint64 bytes);
    Q_INVOKABLE QString fixtureUrl(const QString &relative) const;
    // A profile's bytes (the fixture CA, a fixed name, address and id) with
    // members changed or, given as null, removed; "ca" names a certificate fixture.
    Q_INVOKABLE QString profileJson(const QVariantMap &changes = {}) const;
    // The same profile as the text of a server QR code.
    Q_INVOKABLE QString profileQrText(const QVariantMap &changes = {}) const;
    Q_INVOKABLE QString fingerprintOf(const QString &certificateFixture) const;

    // The first object under `root` (itself included) whose `property` equals
    // `value`; null when there is none.
    Q_INVOKABLE QObject *find(QObject *root, const QString &property, const QVariant &value) const;
    Q_INVOKABLE QObjectList findAll(
        QObject *root, const QString &property, const QVariant &value) const;

signals:
    void responderChanged();

private:
    // Answers sign-ins with `answer`, held while holdLogin() is in force.
    void serveLogin(const FakeResponse &answer);
    void answerQueries();
    QString urlOf(const QString &path) const;

    QTemporaryDir m_files;
    std::unique_ptr<ServerDiscovery> m_discovery;
    QUdpSocket m_responder;
    std::unique_ptr<FakeScannerSeams> m_fakes;
    std::unique_ptr<ScannerController> m_scanner;
    QVariantList m_announced;
    int m_queries = 0;
    bool m_holdLogin = false;
};
