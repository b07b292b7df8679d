/*
 * Runs a label controller against a listening development server, from sign-in through preview to
 * a saved PDF. The server starts once for the class, and the rig's signed-in session is shared by
 * the controller. Each request is asynchronous, so the results are read only after `idle()`.
 */
#include "DevServer.h"
#include "FileSaver.h"
#include "LabelController.h"
#include "RecordingFileOpener.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Product labels as the development server serves them: a preview with the
// picture of a real label and its counts, and the PDF of the prepared labels.
class TestLabelFixtures : public QObject
{
    Q_OBJECT

private:
    DevServer m_dev;
    std::unique_ptr<SessionRig> m_rig;
    FileSaver m_saver;
    RecordingFileOpener m_opener;
    // Holds plain pointers to the rig's api and session and to the saver and opener, so it must go
    // before them.
    std::unique_ptr<LabelController> m_labels;
    QTemporaryDir m_folder;

    // The rig is asked whether it has drained only once the controller stops being busy; a wait
    // that times out gives false at once.
    bool idle()
    {
        return TestSupport::waitUntil([this] { return !m_labels->busy(); }) && m_rig->drained();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_dev.load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev.listen());
        m_rig = std::make_unique<SessionRig>();
        m_labels = std::make_unique<LabelController>(
            &m_rig->api, m_rig->session.get(), &m_saver, &m_opener);
        m_rig->session->login(
            m_dev.url().toString(), QStringLiteral("depo"), QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(SessionRig::signedIn(*m_rig->session));
    }

    void cleanupTestCase()
    {
        // The controller goes first, since it points into the rig.
        m_labels.reset();
        m_rig.reset();
    }

    void previewAndPdf()
    {
        m_labels->addProduct({ { "id", "prd-nym-3x25" }, { "sku", "KBL-NYM-325" },
            { "name", "NYM kablo 3x2,5 mm²" } });
        // Row 0 is the one product added above; its 9 copies are the 9 labels the preview must
        // count.
        m_labels->setCopies(0, 9);
        m_labels->prepare(
            { { "code_type", "QR" }, { "paper", "A4" }, { "width_mm", "64" }, { "height_mm", "40" },
                { "margin_mm", "5" }, { "gap_mm", "2" }, { "include_price", true } });
        QVERIFY(idle());
        QVERIFY2(!m_labels->failed(), qPrintable(m_labels->message()));
        const QVariantMap preview = m_labels->preview();
        QCOMPARE(preview.value("label_count").toInt(), 9);
        // An undecodable picture gives a null image of width 0, which the size check below
        // catches.
        const QImage picture = QImage::fromData(
            QByteArray::fromBase64(preview.value("preview_png").toString().toLatin1()), "PNG");
        QVERIFY(picture.width() > 100 && picture.height() > 60);

        const QUrl target = QUrl::fromLocalFile(m_folder.filePath("etiketler.pdf"));
        m_labels->savePdf(target);
        QVERIFY(idle());
        QCOMPARE(m_labels->message(), QStringLiteral("Etiket PDF'i kaydedildi."));
        QFile file(target.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF-"));
    }
};

QTEST_MAIN(TestLabelFixtures)
#include "tst_labelfixtures.moc"
