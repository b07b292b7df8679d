#include "AppController.h"
#include "ClientWindow.h"
#include "DevSampleFiles.h"
#include "DevServer.h"
#include "PhotoController.h"
#include "TestSupport.h"
#include "WalkSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// What a person chose and what they see, in the main window against the
// development server: a stock movement keeps the direction chosen for it
// however its product is picked, and its confirmation names what is sent;
// the photo import's preview shows its rows and readable file names at the
// window's least size, and its banner speaks of the page shown; the line
// editor's two footer buttons share the footer; the drawer's first opening
// in a narrow window shows the current screen's row. The pictures are
// written to test-artifacts/choices/ in the build folder.
class TestChoiceScreens : public QObject, protected WalkSupport::WindowFixture
{
    Q_OBJECT

public:
    TestChoiceScreens()
        : WalkSupport::WindowFixture("choices")
    {
    }

private:
    static constexpr int ProductList = 1;
    static constexpr int StockMovement = 2;
    QTemporaryDir m_files;
    // Page 2 of the photo batch answered as refused.
    bool m_refuseSecondPage = false;

    QUrl file(const QString &name, const QByteArray &bytes) const
    {
        QFile out(m_files.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QUrl();
        return QUrl::fromLocalFile(out.fileName());
    }

    bool photosIdle() const
    {
        PhotoController *photos = backend()->photos();
        return TestSupport::waitUntil(
            [photos] { return !photos->busy() && !photos->pending(); }, 15000);
    }

    // The product list's photo import, opened by its menu.
    void openPhotoImport()
    {
        show(ProductList);
        QVERIFY(press(QStringLiteral("productBulkActions")));
        QVERIFY(press(QStringLiteral("productBulkPhotos")));
        QVERIFY(waitShown(QStringLiteral("photoZipChooseButton")));
    }

    // The stock page back at its purpose choice, nothing chosen.
    QQuickItem *stockPageAtStart() const
    {
        show(StockMovement);
        QQuickItem *page = m_client->page(StockMovement);
        if (!page || !idle(backend()->packaging()))
            return nullptr;
        QMetaObject::invokeMethod(page, "resetForm");
        m_client->settle();
        return page;
    }

    // The last stock movement sent to the server, "" when none.
    QString lastMovementPath() const
    {
        const QList<FakeRequest> requests = m_server.server().requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->method == "POST" && it->path.startsWith(QLatin1String("/api/v1/stock/"))
                && it->path != QLatin1String("/api/v1/stock/conversion"))
                return it->path;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        m_server.server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                if (!m_refuseSecondPage || request.method != "GET"
                    || !request.path.startsWith(QLatin1String("/api/v1/photo-import/"))
                    || request.queryValue(QStringLiteral("page")) != QLatin1String("2"))
                    return answer;
                // The batch refused since its first page: the same keys.
                QJsonObject page = QJsonDocument::fromJson(answer.body).object();
                page.insert(QStringLiteral("can_apply"), false);
                page.insert(QStringLiteral("errors"),
                    QJsonArray { QJsonObject { { "filename", "prd-cat6__2.jpg" },
                        { "message", "Fotoğraf okunamadı." } } });
                FakeResponse refused = answer;
                refused.body = QJsonDocument(page).toJson(QJsonDocument::Compact);
                return refused;
            });
    }

    void cleanup()
    {
        m_refuseSecondPage = false;
        shotIfFailed();
        closePopups();
        QVERIFY(m_client->resize(1280, 900));
    }

    void cleanupTestCase() { m_client.reset(); }

    // Each direction started each way a person starts it, with Dübel 8 mm
    // picked: the heading, the confirmation and the request sent all name
    // the direction chosen.
    void movementKeepsItsDirection_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("way");
        for (const bool receipt : { true, false }) {
            for (const char *way : { "purpose, then picker", "product command, then purpose",
                     "purpose, picker, another pick" }) {
                QTest::addRow("%s, %s", receipt ? "receipt" : "loss", way) << receipt << way;
            }
        }
    }
    void movementKeepsItsDirection()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, way);
        QQuickItem *page = stockPageAtStart();
        QVERIFY(page);
        const QString purpose
            = receipt ? QStringLiteral("stockManualReceiptButton") : QStringLiteral("stockManualIssueButton");
        QTRY_VERIFY(!product(QStringLiteral("prd-dubel-8")).isEmpty());
        const QVariantMap dubel = product(QStringLiteral("prd-dubel-8"));
        if (way.startsWith(QLatin1String("product command"))) {
            QVERIFY(QMetaObject::invokeMethod(m_client->window(), "productAction",
                Q_ARG(QVariant, receipt ? QStringLiteral("receipt") : QStringLiteral("issue")),
                Q_ARG(QVariant, dubel)));
            QTRY_COMPARE(page->property("step").toInt(), 1);
            QVERIFY(idle(backend()->packaging()));
            QVERIFY(press(purpose));
        } else {
            QVERIFY(press(purpose));
            if (way.endsWith(QLatin1String("another pick"))) {
                QVERIFY(choose(QStringLiteral("stockProductChooser"),
                    product(QStringLiteral("prd-nym-3x25"))));
                QVERIFY(idle(backend()->packaging()));
                QTRY_COMPARE(page->property("step").toInt(), 1);
            }
            QVERIFY(choose(QStringLiteral("stockProductChooser"), dubel));
        }
        QVERIFY(idle(backend()->packaging()));
        QTRY_COMPARE(page->property("selectedProduct").toMap().value(QStringLiteral("id")).toString(),
            QStringLiteral("prd-dubel-8"));
        const QString heading = receipt ? QStringLiteral("Belgesiz stok açılışı / düzeltmesi")
                                        : QStringLiteral("Fire / belgesiz stok çıkışı");
        QTRY_COMPARE(m_client->screenTitle(), heading);

        // A loss takes less than the receipts before it brought.
        QVERIFY(fill(QStringLiteral("stockQuantity"),
            receipt ? QStringLiteral("2,25") : QStringLiteral("1,5")));
        QVERIFY(press(QStringLiteral("submitStockButton")));
        QVERIFY(opened("stockConfirmDialog"));
        QObject *confirmation = popup("stockConfirmDialog");
        QCOMPARE(confirmation->property("title").toString(),
            receipt ? QStringLiteral("Belgesiz stok girişini onayla")
                    : QStringLiteral("Fire / belgesiz çıkışı onayla"));
        QCOMPARE(inPopup("stockConfirmDialog", "stockConfirmButton")->property("text").toString(),
            receipt ? QStringLiteral("Girişi kaydet") : QStringLiteral("Çıkışı kaydet"));
        shot(QStringLiteral("%1 %2 confirmation.png")
                 .arg(receipt ? QLatin1String("receipt") : QLatin1String("loss"), way));
        QVERIFY(m_client->press(inPopup("stockConfirmDialog", "stockConfirmButton")));
        QTRY_COMPARE(page->property("step").toInt(), 3);
        QCOMPARE(lastMovementPath(),
            receipt ? QStringLiteral("/api/v1/stock/receipts") : QStringLiteral("/api/v1/stock/issues"));
    }

    // The photo preview at the window's least size: the table shows rows
    // and takes the wheel, nothing lies over its header, and every control
    // comes into reach. The chooser shows the archive's whole name.
    void photoPreviewAtLeastSize()
    {
        openPhotoImport();
        QVERIFY(m_client->resize(360, 480));
        m_client->settle();
        const QUrl zip = file(QStringLiteral("bağlantı elemanları.zip"),
            DevSampleFiles::photoArchive({ { QStringLiteral("prd-ttr-2x1"), 1 },
                { QStringLiteral("prd-cat6"), 2 }, { QStringLiteral("prd-yok-0000"), 1 } }));
        QVERIFY(zip.isValid());
        QObject *chooser
            = m_client->window()->findChild<QObject *>(QStringLiteral("photoZipFileDialog"));
        QVERIFY(chooser);
        QVERIFY(press(QStringLiteral("photoZipChooseButton")));
        QTRY_VERIFY(chooser->property("asking").toBool());
        QVERIFY(fill(QStringLiteral("fileChooserName"), m_files.path()));
        QVERIFY(press(QStringLiteral("fileChooserAccept")));
        // The archive's row in the chooser's folder reads whole.
        QQuickItem *name = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem *item : m_client->items(QStringLiteral("fileChooserRowName"))) {
                if (item->isVisible()
                    && item->property("text").toString() == QStringLiteral("bağlantı elemanları.zip"))
                    name = item;
            }
            return name != nullptr;
        }());
        m_client->settle();
        shot(QStringLiteral("chooser 360x480.png"));
        QVERIFY2(!name->property("truncated").toBool(), "the archive's name is cut");
        QVERIFY(WalkSupport::inView(name));
        m_client->click(name);
        QVERIFY(press(QStringLiteral("fileChooserAccept")));
        QTRY_VERIFY(!chooser->property("asking").toBool());
        QVERIFY(photosIdle());

        QQuickItem *table = waitShown(QStringLiteral("photoZipPreviewTable"));
        QVERIFY(table);
        m_client->settle();
        shot(QStringLiteral("zip preview 360x480.png"));
        QQuickItem *list = shown(QStringLiteral("photoZipPreviewTableList"));
        QVERIFY(list);
        QVERIFY2(list->height() >= 120,
            qPrintable(QStringLiteral("the table's rows have %1 px").arg(list->height())));
        // The error lines stand below the table, over none of it.
        QQuickItem *errors = shown(QStringLiteral("photoZipErrors"));
        QVERIFY(errors);
        const qreal tableBottom = table->mapToItem(nullptr, QPointF(0, table->height())).y();
        const qreal errorsTop = errors->mapToItem(nullptr, QPointF(0, 0)).y();
        QVERIFY2(errorsTop >= tableBottom - 0.5,
            qPrintable(QStringLiteral("errors at %1, the table ends at %2")
                           .arg(errorsTop)
                           .arg(tableBottom)));
        QQuickItem *firstOpen = shown(QStringLiteral("photoZipPreviewTableOpen0"));
        QVERIFY(firstOpen);
        QVERIFY(WalkSupport::wheelIntoReach(*m_client, firstOpen));
        shot(QStringLiteral("zip preview 360x480 first row.png"));
        const QStringList unreached
            = WalkSupport::actionsOutOfReach(*m_client, WalkSupport::topLayer(*m_client));
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(QLatin1String("; "))));
        QVERIFY(press(QStringLiteral("photoImportClose")));
        closePopups();
        QVERIFY(photosIdle());
        backend()->photos()->resetImport();
    }

    // A preview of two pages whose second page the server refuses: the
    // banner speaks of the page shown, and its apply is off.
    void bannerFollowsThePage()
    {
        openPhotoImport();
        const QUrl zip = file(QStringLiteral("yirmi bir foto.zip"),
            DevSampleFiles::photoArchive({ { QStringLiteral("prd-ttr-2x1"), 7 },
                { QStringLiteral("prd-dubel-8"), 7 }, { QStringLiteral("prd-cat6"), 7 } }));
        QVERIFY(m_client->answerChooser(QStringLiteral("photoZipFileDialog"), zip));
        QVERIFY(press(QStringLiteral("photoZipChooseButton")));
        QVERIFY(photosIdle());
        QTRY_COMPARE(banner("photoImportBanner"),
            QStringLiteral("ZIP eşleştirmesi hazır. Fotoğrafları kontrol edin."));
        m_refuseSecondPage = true;
        QVERIFY(press(QStringLiteral("photoZipPreviewTablePaginationPage2")));
        QVERIFY(photosIdle());
        QTRY_COMPARE(banner("photoImportBanner"),
            QStringLiteral("Hatalı dosyaları düzeltip ZIP dosyasını yeniden seçin."));
        QVERIFY(!shown(QStringLiteral("photoZipApplyButton"))->isEnabled());
        shot(QStringLiteral("second page refused.png"));
        QVERIFY(press(QStringLiteral("photoImportClose")));
        backend()->photos()->resetImport();
    }

    // The sale's line editor: its cancel and its submit share the footer,
    // wide and at the least size.
    void lineEditorFooterShared_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 900);
        QTest::newRow("least size") << QSize(360, 480);
    }
    void lineEditorFooterShared()
    {
        QFETCH(QSize, size);
        QVERIFY(m_client->resize(size.width(), size.height()));
        m_client->showSlot(12);
        QQuickItem *page = m_client->page(12);
        QVERIFY(idle(backend()->business()));
        if (page->property("step").toInt() != 1) {
            if (page->property("step").toInt() != 0)
                press(QStringLiteral("saleBackButton"));
            QVERIFY(press(QStringLiteral("newSaleButton")));
            QTRY_COMPARE(page->property("step").toInt(), 1);
        }
        QVERIFY(press(QStringLiteral("openSaleLineEditor")));
        QVERIFY(opened("saleLineEditorDialog"));
        m_client->settle();
        QQuickItem *cancel = inPopup("saleLineEditorDialog", "saleLineEditorCancel");
        QQuickItem *submit = inPopup("saleLineEditorDialog", "addSaleLineButton");
        QVERIFY(cancel && submit);
        shot(QStringLiteral("line editor footer %1x%2.png").arg(size.width()).arg(size.height()));
        QVERIFY2(qAbs(cancel->width() - submit->width()) <= 1,
            qPrintable(QStringLiteral("cancel %1 px, submit %2 px")
                           .arg(cancel->width())
                           .arg(submit->width())));
        auto *footer = cancel->parentItem();
        QVERIFY(footer);
        const bool sideBySide = qAbs(cancel->y() - submit->y()) < 1;
        const qreal used = sideBySide ? cancel->width() + submit->width() : cancel->width();
        QVERIFY2(used >= footer->width() - 8,
            qPrintable(QStringLiteral("the buttons use %1 of %2 px").arg(used).arg(footer->width())));
        for (QQuickItem *button : { cancel, submit })
            QVERIFY(WalkSupport::inView(button));
        closePopups();
    }

    // The drawer opened for the first time in a narrow window, on a screen
    // whose row lies below the drawer's fold: the row shows, selected.
    void drawerShowsTheCurrentRow()
    {
        QVERIFY(m_client->resize(360, 480));
        m_client->showSlot(15);
        m_client->settle();
        QVERIFY(press(QStringLiteral("mobileNav4")));
        QVERIFY(opened("workspaceMenu"));
        m_client->settle();
        QTest::qWait(400); // the drawer slides in
        m_client->settle();
        shot(QStringLiteral("drawer first opening.png"));
        QQuickItem *row = nullptr;
        for (QQuickItem *item : m_client->items(QStringLiteral("mobileArea_reports"))) {
            if (item->isVisible())
                row = item;
        }
        QVERIFY(row);
        QVERIFY(row->property("selected").toBool());
        QVERIFY2(WalkSupport::inView(row), "the current screen's row is out of view");
        closePopups();
    }
};

QTEST_MAIN(TestChoiceScreens)
#include "tst_choicescreens.moc"
