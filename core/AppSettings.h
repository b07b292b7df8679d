#pragma once

#include <QDateTime>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QUrl>
#include <QVariantMap>

class QSslCertificate;

// Everything the client keeps on the device apart from the remembered
// password: the chosen server and its name, the last user name, the key of the
// remembered sign-in, one trusted certificate authority, the navigation
// preferences and the folder of the last save of each kind of file. Reads
// the native settings store afresh on every access.
class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppController üzerinden erişilir")

    Q_PROPERTY(QString serverUrl READ serverUrl WRITE setServerUrl NOTIFY changed)
    Q_PROPERTY(QString lastUsername READ lastUsername WRITE setLastUsername NOTIFY changed)
    Q_PROPERTY(QString serverHost READ serverHost NOTIFY changed)
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(QString savedLoginKey READ savedLoginKey NOTIFY changed)
    Q_PROPERTY(QString trustedCaFingerprint READ trustedCaFingerprint NOTIFY changed)
    Q_PROPERTY(QVariantMap installedClientProfile READ installedClientProfile CONSTANT)
    Q_PROPERTY(
        bool sidebarCompact READ sidebarCompact WRITE setSidebarCompact NOTIFY navigationChanged)
    Q_PROPERTY(QStringList favoriteScreens READ favoriteScreens WRITE setFavoriteScreens NOTIFY
            navigationChanged)

public:
    // The largest trusted CA file that is read.
    static constexpr qsizetype MaxCaFileBytes = 65536;

    // `installDir` is the folder searched for the installed server profile;
    // empty means the folder of the executable.
    explicit AppSettings(QObject *parent = nullptr, const QString &installDir = QString());
    ~AppSettings() override;

    QString serverUrl() const;
    void setServerUrl(const QString &url);
    QString lastUsername() const;
    void setLastUsername(const QString &username);
    QString serverHost() const;
    QString serverName() const;
    QString savedLoginKey() const;
    void setSavedLoginKey(const QString &key);
    QString trustedCaFingerprint() const;
    QByteArray trustedCaPem() const;
    QVariantMap installedClientProfile() const;
    bool sidebarCompact() const;
    void setSidebarCompact(bool compact);
    QStringList favoriteScreens() const;
    void setFavoriteScreens(const QStringList &keys);

    Q_INVOKABLE bool hasSavedLoginFor(const QString &server, const QString &username) const;
    Q_INVOKABLE QString selectServer(const QString &address, const QString &name);
    Q_INVOKABLE QString selectServer(const QString &address);
    Q_INVOKABLE QString hostForAddress(const QString &address) const;
    Q_INVOKABLE QString importTrustedCa(const QUrl &file);
    Q_INVOKABLE void removeTrustedCa();
    Q_INVOKABLE QVariantMap inspectClientProfile(const QString &source) const;
    Q_INVOKABLE QString importClientProfile(const QString &source, const QString &expectedHash);
    Q_INVOKABLE void toggleFavoriteScreen(const QString &key);

    // Completes a typed address: brackets a bare IPv6 address, puts "https://"
    // in front of a bare host and adds port 8443 (https) or 8000 (http).
    static QString resolveServerAddress(const QString &text, QUrl *completed = nullptr);

    // Upper-case hexadecimal SHA-256 pairs of the first certificate in `pem`,
    // joined by ":"; "" when there is none.
    static QString fingerprintOf(const QByteArray &pem);
    // A CA by its basic constraints, not on the list of compromised
    // certificates, and valid at `nowUtc`.
    static bool isUsableCa(const QSslCertificate &certificate,
        const QDateTime &nowUtc = QDateTime::currentDateTimeUtc());

    // The profile file looked for in the installation folder.
    QString installedProfilePath() const;

    // The folder of the last file of `kind` ("pdf", "xlsx", "label", …) that
    // the user saved; empty when there is none. Kept in the same store as
    // every other setting, so the file chooser reaches it without an instance.
    static QString saveFolder(const QString &kind);
    static void setSaveFolder(const QString &kind, const QString &folder);

signals:
    void changed();
    void navigationChanged();

private:
    void importInstalledProfile();

    QSettings m_store;
    QString m_installDir;
};
