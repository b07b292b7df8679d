#include "AppController.h"
#include "ClientWindow.h"
#include "SessionTraces.h"
#include "TestBarcodes.h"
#include "WalkSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace WalkSupport;

namespace {

// A place a person fills: a page slot, reached with the buttons of `steps`
// pressed in turn (a form, a section, a dialog); a page alone without steps.
struct Stop
{
    int slot;
    const char *name;
    QStringList steps;
};

// Every page slot with the forms, sections and dialogs that it opens. A
// stop that needs a list's first row comes before the page's own fields (a
// search typed there empties the list); one that leaves a form open in its
// page comes last for the slot.
QList<Stop> stops()
{
    QList<Stop> all;
    const auto add = [&all](int slot, const char *name, const QStringList &steps) {
        all.append({ slot, name, steps });
    };
    add(0, "", {});
    add(1, "", {});
    add(2, "", {});
    add(2, "belgesiz giriş", { QStringLiteral("stockManualReceiptButton") });
    add(3, "", {});
    add(4, "", {});
    add(4, "parola", { QStringLiteral("openPasswordDialog") });
    add(5, "", {});
    add(6, "", {});
    add(7, "", {});
    add(7, "yeni hesap", { QStringLiteral("newAccountButton") });
    add(8, "", {});
    add(8, "teklifler", { QStringLiteral("commerceTab1") });
    add(8, "yeni müşteri", { QStringLiteral("commerceTab0"), QStringLiteral("newCustomerButton") });
    add(9, "", {});
    add(10, "", {});
    add(10, "yeni sayım", { QStringLiteral("newCountButton") });
    add(11, "", {});
    add(11, "yeni personel", { QStringLiteral("hrPrimaryAction") });
    add(12, "", {});
    add(12, "hızlı satış", { QStringLiteral("newSaleButton") });
    add(13, "", {});
    add(13, "yazarkasa", { QStringLiteral("posSettingsButton") });
    add(13, "görsel arama", { QStringLiteral("photoSearchSettingsButton") });
    add(14, "", {});
    add(15, "", {});
    add(15, "filtreler", { QStringLiteral("reportFiltersButton") });
    add(16, "", {});
    add(16, "yeni iş dosyası", { QStringLiteral("workNew") });
    add(16, "plan", { QStringLiteral("fieldPlanningTab") });
    add(16, "yakıt gider", { QStringLiteral("fieldVehicleLedgerTab") });
    add(17, "", {});
    add(17, "döviz referansı", { QStringLiteral("productBasisButton") });
    add(17, "kur ile fiyat", { QStringLiteral("productPriceButton") });
    add(18, "", {});
    add(18, "fatura",
        { QStringLiteral("newAccountingDocument"), QStringLiteral("createDocumentINVOICE") });
    add(19, "", {});
    add(20, "tahsilat ödeme",
        { QStringLiteral("financeTableOpen0"), QStringLiteral("financePaymentAction") });
    add(20, "", { QStringLiteral("?financeBack") });
    add(21, "", {});
    add(21, "yeni kategori", { QStringLiteral("newReferenceButton") });
    add(22, "hesap ekle", { QStringLiteral("treasuryNewAccount") });
    add(22, "defter", { QStringLiteral("treasuryTableOpen0") });
    add(22, "", { QStringLiteral("?treasuryBack") });
    for (int slot = 23; slot < 27; ++slot)
        add(slot, "", {});
    return all;
}

} // namespace

// A sign-out leaves nothing of its session in any field: the manager types,
// scans and picks in every field of every page slot and of its forms and
// dialogs, signs out through the sidebar, and the next accounts (the
// seller, the store keeper, the manager again) sign in through the sign-in
// page and find every field as a new session has it. The sign-in page's
// user name is the one field kept. Then the session ends with each dialog
// open, as its time running out does: the dialog goes with it, and the
// window's QML warns of nothing.
class TestSignOutWalk : public QObject, public WindowFixture
{
    Q_OBJECT

public:
    TestSignOutWalk()
        : WindowFixture("signout-walk")
    {
    }

private:
    // Opens `slot` as the window's navigation does (the product card with
    // the fixtures' cable); false when this account may not open it.
    bool open(int slot)
    {
        QQuickWindow *window = m_client->window();
        if (slot == 17)
            QMetaObject::invokeMethod(window, "openProductCard", Q_ARG(QVariant, m_product));
        else
            QMetaObject::invokeMethod(window, "navigate", Q_ARG(QVariant, slot));
        if (!QTest::qWaitFor(
                [window, slot] { return window->property("pageIndex").toInt() == slot; }, 3000))
            return false;
        m_client->bodiesBuilt();
        QQuickItem *page = m_client->page(slot);
        // What the page reads when it is first shown; a search typed later
        // may leave its list empty.
        QString what;
        if (!m_loaded.contains(slot) && !slotLoaded(*m_client, page, slot, &what))
            qInfo("slot %d did not finish loading (%s)", slot, qPrintable(what));
        m_loaded.insert(slot);
        m_client->settle();
        return page && page->isVisible();
    }

    // Reaches `stop` as a person does; false when this account cannot.
    bool reach(const Stop &stop)
    {
        closePopups();
        if (!open(stop.slot))
            return false;
        for (const QString &step : stop.steps) {
            // "?name": pressed where it shows (a way back to the page's list).
            const bool optional = step.startsWith(QLatin1Char('?'));
            const QString name = optional ? step.mid(1) : step;
            QQuickItem *button = m_client->shownItem(name);
            if (optional && !button)
                continue;
            if (!button || !button->isEnabled() || !m_client->press(button)) {
                qInfo("%s: %s cannot be pressed", qPrintable(place(stop)), qPrintable(name));
                return false;
            }
            idle(m_client->page(stop.slot));
        }
        return true;
    }

    // The page has read what it asked for and every dialog that shows has
    // finished opening.
    void idle(QQuickItem *page) const
    {
        QQuickWindow *window = m_client->window();
        static_cast<void>(QTest::qWaitFor(
            [page, window] {
                if (page->property("refreshBusy").toBool())
                    return false;
                for (QObject *popup : window->findChildren<QObject *>()) {
                    if (popup->inherits("QQuickPopup") && popup->property("visible").toBool()
                        && !popup->property("opened").toBool())
                        return false;
                }
                return true;
            },
            10000));
        m_client->settle();
    }

    static QString place(const Stop &stop)
    {
        const QString slot = QStringLiteral("slot %1").arg(stop.slot, 2, 10, QLatin1Char('0'));
        return *stop.name ? slot + QStringLiteral(" · ") + QString::fromUtf8(stop.name) : slot;
    }

    // Reads a code from a picture in the product list's scanner, as a person
    // does who has the code's picture: it lands in the code field.
    void scanIntoTheProductList()
    {
        const Stop stop { 1, "", {} };
        QVERIFY(reach(stop));
        QQuickItem *field = waitShown(QStringLiteral("productCode"));
        QVERIFY(field);
        const QString before = field->property("text").toString();
        const QString code = m_product.value(QStringLiteral("barcode")).toString();
        QVERIFY(!code.isEmpty());
        const QString picture = m_pictures.filePath(QStringLiteral("kod.png"));
        QVERIFY(TestBarcodes::qr(code).save(picture));
        QVERIFY(press(QStringLiteral("productScanButton")));
        QTRY_VERIFY(shown(QStringLiteral("dialogReject")));
        QObject *chooser = nullptr;
        for (QObject *object : m_client->window()->findChildren<QObject *>()) {
            if (QString::fromLatin1(object->metaObject()->className())
                    .startsWith(QLatin1String("FileChooser"))
                && object->property("title").toString() == QStringLiteral("Kod görselini seçin"))
                chooser = object;
        }
        QVERIFY(chooser);
        chooser->setObjectName(QStringLiteral("scannerPictureChooser"));
        QVERIFY(m_client->answerChooser(chooser->objectName(), QUrl::fromLocalFile(picture)));
        QQuickItem *read = nullptr;
        for (QQuickItem *item : ClientWindow::itemsBelow(wherePersonIs())) {
            if (item->inherits("QQuickAbstractButton")
                && item->property("text").toString() == QStringLiteral("Fotoğraftan oku"))
                read = item;
        }
        QVERIFY(read && m_client->press(read));
        QTRY_COMPARE(field->property("text").toString(), code);
        idle(m_client->page(1));
        m_traces->remember(field, place(stop), before);
        shot(QStringLiteral("yonetici - slot 01 · kod okundu.png"));
    }

    // Signs in as `account` on the sign-in page, which keeps the last user
    // name: the person replaces it and types the password.
    void signIn(const QString &account, const QString &lastAccount)
    {
        QQuickWindow *window = m_client->window();
        QQuickItem *username = waitShown(QStringLiteral("loginUsername"));
        QQuickItem *password = waitShown(QStringLiteral("loginPassword"));
        QVERIFY(username && password);
        QCOMPARE(username->property("text").toString(), lastAccount);
        QCOMPARE(password->property("text").toString(), QString());
        const auto type = [window](const QString &text) {
            for (const QChar c : text)
                QTest::keyClick(window, c.toLatin1());
        };
        m_client->click(username);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        type(account);
        m_client->click(password);
        type(QStringLiteral("yarnelit-gelistirme"));
        QVERIFY(press(QStringLiteral("loginButton")));
        QTRY_VERIFY_WITH_TIMEOUT(backend()->session()->authenticated(), 15000);
        m_loaded.clear();
        QCOMPARE(backend()->session()->username(), account);
        QVERIFY(startDataLoaded(backend()));
        prepareFixturePages(*m_client);
    }

    // Every stop this account reaches, looked at for what the last session
    // left; a picture of each.
    void lookEverywhere(const QString &account)
    {
        QStringList faults;
        int reached = 0;
        m_again = 0;
        for (const Stop &stop : stops()) {
            if (!reach(stop))
                continue;
            ++reached;
            int found = 0;
            m_traces->waitQuiet();
            faults += m_traces->left(wherePersonIs(), place(stop), &found);
            m_again += found;
            shot(QStringLiteral("%1 - %2.png").arg(account, place(stop)));
        }
        closePopups();
        qInfo("%s: %d places, %d of the %d changed fields shown again", qPrintable(account),
            reached, m_again, m_traces->changed());
        QVERIFY(reached > 0);
        for (const QString &fault : std::as_const(faults))
            qInfo("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(),
            qPrintable(QStringLiteral("%1 fields show what the last session left (listed above)")
                           .arg(faults.size())));
    }

    // Ends the session as its time running out or the server ending it
    // does, whatever is open: the sign-in page comes and no dialog of the
    // session stays over it.
    void endSession(const QString &where)
    {
        QVERIFY2(m_client->endSession(), qPrintable(where));
        QTRY_VERIFY2(openPopups().isEmpty(),
            qPrintable(where + QStringLiteral(": ") + openPopups().join(QStringLiteral(", "))));
    }

    // The repricing by rate of the product card's product, previewed and
    // applied with its buttons: its outcome shows in the dialog.
    void applyPricesByRate()
    {
        QVERIFY(reach({ 17, "kur ile fiyat", { QStringLiteral("productPriceButton") } }));
        QVERIFY(pick(QStringLiteral("fxPriceMethod"),
            QStringLiteral("Mevcut TRY fiyat / eski kur × yeni kur")));
        QVERIFY(fill(QStringLiteral("fxPriceOldRate"), QStringLiteral("30")));
        QVERIFY(press(QStringLiteral("fxPricePreviewButton")));
        QVERIFY(waitShown(QStringLiteral("fxPriceApplyButton")));
        QVERIFY(press(QStringLiteral("fxPriceApplyButton")));
        QVERIFY(press(QStringLiteral("fxPriceConfirmAccept")));
        QVERIFY(waitShown(QStringLiteral("fxPriceOutcome")));
        QVERIFY(WalkSupport::idle(backend()->fx()));
    }

    std::unique_ptr<SessionTraces> m_traces;
    QVariantMap m_product;
    // The slots shown in this session.
    QSet<int> m_loaded;
    QTemporaryDir m_pictures;
    int m_again = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_pictures.isValid());
        QString error;
        QVERIFY2(startSignedIn(&error), qPrintable(error));
        QVERIFY(m_client->resize(1280, 900));
        QVERIFY(startDataLoaded(backend()));
        m_product = fixtureProduct(backend());
        QVERIFY(!m_product.isEmpty());
        prepareFixturePages(*m_client);
        m_traces = std::make_unique<SessionTraces>(*m_client);
    }

    void cleanupTestCase()
    {
        m_traces.reset();
        m_client.reset();
    }

    // The manager types into, picks in, moves and ticks every field of every
    // stop, and scans a code into the product list.
    void managerLeavesTracesEverywhere()
    {
        for (const Stop &stop : stops()) {
            QVERIFY2(reach(stop), qPrintable(place(stop)));
            m_traces->waitQuiet();
            const int changed = m_traces->leave(wherePersonIs(), place(stop));
            qInfo("%s: %d fields changed", qPrintable(place(stop)), changed);
            shot(QStringLiteral("yonetici - %1.png").arg(place(stop)));
            if (stop.slot == 1 && !*stop.name)
                scanIntoTheProductList();
        }
        qInfo("%s", qPrintable(m_traces->changes().join(QLatin1Char('\n'))));
        QVERIFY(m_traces->changed() > 0);
    }

    void sellerFindsNoTrace()
    {
        QVERIFY(signOut());
        signIn(QStringLiteral("satis"), QStringLiteral("yonetici"));
        lookEverywhere(QStringLiteral("satis"));
    }

    void storeKeeperFindsNoTrace()
    {
        QVERIFY(signOut());
        signIn(QStringLiteral("depo"), QStringLiteral("satis"));
        lookEverywhere(QStringLiteral("depo"));
    }

    // The same account reaches the same places and fields again.
    void managerFindsNoTraceAgain()
    {
        QVERIFY(signOut());
        signIn(QStringLiteral("yonetici"), QStringLiteral("depo"));
        lookEverywhere(QStringLiteral("yonetici again"));
        QCOMPARE(m_again, m_traces->changed());
    }

    // The session ends while a dialog is open, in every dialog of the
    // stops, and in the repricing by rate with its outcome shown: each
    // closes with the session, and nothing of the window's QML fails on the
    // way (a script error or any other warning fails the test).
    void sessionEndsWithADialogOpen()
    {
        int dialogs = 0;
        for (const Stop &stop : stops()) {
            if (!reach(stop) || openPopups().isEmpty())
                continue;
            ++dialogs;
            qInfo("%s: %s open", qPrintable(place(stop)), qPrintable(openPopups().join(", ")));
            endSession(place(stop));
            signIn(QStringLiteral("yonetici"), QStringLiteral("yonetici"));
        }
        QVERIFY(dialogs > 10);
        applyPricesByRate();
        endSession(QStringLiteral("slot 17 · kur ile fiyat, uygulandı"));
    }
};

QTEST_MAIN(TestSignOutWalk)

#include "tst_signoutwalk.moc"
