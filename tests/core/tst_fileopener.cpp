/*
 * Checks that a file opener hands a URL to the desktop services as it stands and turns invalid
 * ones away. init() empties the catcher and registers it for the two schemes used, the opener's
 * call then ends in its list, and cleanup() gives the schemes back.
 */
#include "FileOpener.h"

#include <QDesktopServices>
#include <QTest>

// Stands in for the system's applications: the desktop services hand it the
// URLs of the schemes it is registered for, so nothing outside the test opens.
class Catcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> received;

public slots:
    void take(const QUrl &url) { received.append(url); }
};

class TestFileOpener : public QObject
{
    Q_OBJECT

private:
    Catcher catcher;

private slots:
    void init()
    {
        catcher.received.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "take");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "take");
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void handsTheUrlToTheSystemUnchanged_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::newRow("saved file")
            << QUrl::fromLocalFile(QStringLiteral("/tmp/İrsaliye IRS-2026-0001.pdf"));
        // fromLocalFile() takes "%25" as plain text and not as an escape, so one decoding too many
        // would turn the name into "fiyat % listesi.xlsx".
        QTest::newRow("file name with a percent sign")
            << QUrl::fromLocalFile(QStringLiteral("/tmp/fiyat %25 listesi.xlsx"));
        QTest::newRow("web address") << QUrl(QStringLiteral("https://ornek.com.tr/ara?q=A%2BB"));
    }

    void handsTheUrlToTheSystemUnchanged()
    {
        QFETCH(QUrl, target);
        FileOpener opener;
        QVERIFY(opener.open(target));
        QCOMPARE(catcher.received, QList<QUrl> { target });
    }

    void anInvalidUrlOpensNothing()
    {
        FileOpener opener;
        QVERIFY(!opener.open(QUrl()));
        // The bracket of the IPv6 host is never closed, so QUrl holds this as invalid.
        QVERIFY(!opener.open(QUrl(QStringLiteral("http://[::1"))));
        QVERIFY(catcher.received.isEmpty());
    }
};

// QDesktopServices belongs to Qt Gui, so this test needs a GUI application object.
QTEST_MAIN(TestFileOpener)
#include "tst_fileopener.moc"
