/*
 * Exercises the application object as a whole: what its members expose, what its constructor
 * leaves running and how a change in one controller reaches another. The tests build their own
 * controller, so pending writes and session state do not carry over between them; stored settings
 * can outlive a controller, which the certificate test relies on and then clears up. Tests that
 * need replies start a fake server and sign in to it first. The others set inner state through the
 * test access helper and read the result from the public controllers. Work that crosses the
 * network is awaited, while links between controllers are mostly checked straight after the call.
 */
#include "AppController.h"
#include "FakeServer.h"
#include "PendingWriteAccess.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

// Compared with the number of names the access helper lists, so adding or dropping a pending state
// there fails the data function until this number follows.
const int kPendingStates = 16;

// Matched letter for letter in two places: as the whole notice after a sign-out, and as the tail
// of the session error after a refused retry.
const QString kUnresolved = QStringLiteral(
    "Sonucu belirsiz işlemi yeniden girmeden önce belge ve hesap/hareket geçmişini kontrol edin.");

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data is no
// test of its own: it fills the rows for the slot of the same name.
class TestAppController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void constantPropertiesAreSet();
    void constructionSendsNothing();
    void membersCannotBeCreatedFromQml_data();
    void membersCannotBeCreatedFromQml();
    void appControllerCanBeCreatedFromQml();
    void unresolvedFlagFollowsEachPendingState_data();
    void unresolvedFlagFollowsEachPendingState();
    void unresolvedFlagStaysWhileAnotherIsPending();
    void unresolvedFlagFeedsSignOutSentence();
    void heldWriteRetryRefusedKeepsSignOutSentence();
    void saleDocumentGoesToPointOfSale_data();
    void saleDocumentGoesToPointOfSale();
    void catalogSaveRefreshesInventoryBeforeProductCard();
    void storedCaIsAppliedAtStartAndAfterChanges();
    void destructionWithWorkInFlight();
};

// Runs once before the other slots. A QSettings built without arguments takes its storage location
// from these two names, so they have to be set before the first controller exists.
void TestAppController::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Yarnelit"));
    QCoreApplication::setApplicationName(QStringLiteral("Yarnelit"));
}

// Starts at propertyOffset() to skip properties inherited from base classes. The names are
// collected in declaration order and compared as a list, so moving a property fails the test just
// as adding or removing one does.
void TestAppController::constantPropertiesAreSet()
{
    AppController app;
    const QMetaObject *meta = app.metaObject();
    const QStringList expected{"fx", "catalogs", "references", "photos", "finance", "treasury",
                               "documents", "business", "field", "reports", "pos", "settings",
                               "session", "inventory", "productDetails", "imports", "discovery",
                               "accounts", "commerce", "purchases", "packaging", "labels", "hr",
                               "lookup", "counts", "scanner", "opener"};
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        names.append(QString::fromLatin1(property.name()));
        QVERIFY2(property.isConstant(), property.name());
        QVERIFY2(!property.isWritable(), property.name());
        QVERIFY2(property.read(&app).value<QObject *>() != nullptr, property.name());
    }
    QCOMPARE(names, expected);
    // The two must be separate objects, each with its own base path, or requests for one ledger
    // would go to the other's address.
    QVERIFY(app.finance() != app.treasury());
    QCOMPARE(app.finance()->basePath(), QStringLiteral("/api/v1/finance/"));
    QCOMPARE(app.treasury()->basePath(), QStringLiteral("/api/v1/treasury/"));
    // Every member stands alone: none is a child of the application object.
    QVERIFY(app.children().isEmpty());
}

// Nothing runs the event loop between construction and these checks, so they show what the
// constructor itself left behind.
void TestAppController::constructionSendsNothing()
{
    AppController app;
    QCOMPARE(ControllerTestAccess::api(app).inFlightCount(), 0);
    QVERIFY(!app.discovery()->searching());
    QVERIFY(!app.session()->authenticated());
    QVERIFY(!app.session()->hasUnresolvedWrites());
}

// The type name serves as both row tag and data. The second column is the text QML must report for
// it, and the wording differs between the groups.
void TestAppController::membersCannotBeCreatedFromQml_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("reason");
    const QString through = QStringLiteral("AppController üzerinden erişilir");
    const QString used = QStringLiteral("AppController üzerinden kullanılır");
    for (const char *type :
         {"AppSettings", "SessionManager", "ServerDiscovery", "LookupController", "ScannerController",
          "AccountsController", "InventoryController", "ImportController", "ProductDetailsController",
          "PackagingController", "CommerceController", "PurchaseController", "BusinessController",
          "PosController", "DocumentsController", "CountController", "LabelController",
          "HrController", "FieldController", "FxController", "ReportsController"})
        QTest::newRow(type) << QString::fromLatin1(type) << through;
    for (const char *type :
         {"CatalogController", "PhotoController", "ReferenceController", "FileOpener"})
        QTest::newRow(type) << QString::fromLatin1(type) << used;
    QTest::newRow("FinanceController") << QStringLiteral("FinanceController")
                                       << QStringLiteral("Uygulama yönetir");
}

void TestAppController::membersCannotBeCreatedFromQml()
{
    QFETCH(QString, type);
    QFETCH(QString, reason);
    QQmlEngine engine;
    // The import path has to be in place before setData(), which compiles the text and resolves
    // its import.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The row's type is put in place of %1, so the row AppSettings gives a document whose root is
    // "AppSettings {}".
    component.setData(QStringLiteral("import Yarnelit\n%1 {}\n").arg(type).toUtf8(), QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(!object);
    // A null object alone could also mean a failed import or a misspelt type. Finding the expected
    // reason in the errors shows that the type was found and refused.
    const QString errors = component.errorString();
    QVERIFY2(errors.contains(reason), qPrintable(errors));
}

// The counterpart of the refusals above: with the same import path and import, this type has to be
// creatable.
void TestAppController::appControllerCanBeCreatedFromQml()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Yarnelit\nAppController { objectName: \"appController\" }\n", QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QVERIFY(qobject_cast<AppController *>(object.get()));
}

void TestAppController::unresolvedFlagFollowsEachPendingState_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = ControllerTestAccess::pendingNames();
    // Checked before any row is added, so a changed list shows up as a wrong count and not as
    // silently fewer rows.
    QCOMPARE(names.size(), kPendingStates);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// The flag is read right after each change with no waiting, so the session has to learn of it
// within the same call.
void TestAppController::unresolvedFlagFollowsEachPendingState()
{
    QFETCH(QString, name);
    AppController app;
    QVERIFY(ControllerTestAccess::setPending(app, name, true));
    QVERIFY(app.session()->hasUnresolvedWrites());
    ControllerTestAccess::setPending(app, name, false);
    QVERIFY(!app.session()->hasUnresolvedWrites());
}

// The flag stands for "at least one pending". With treasury and commerce both set, clearing
// commerce leaves it true because of treasury, and only clearing treasury turns it off.
void TestAppController::unresolvedFlagStaysWhileAnotherIsPending()
{
    AppController app;
    ControllerTestAccess::setPending(app, QStringLiteral("treasury"), true);
    ControllerTestAccess::setPending(app, QStringLiteral("commerce"), true);
    ControllerTestAccess::setPending(app, QStringLiteral("commerce"), false);
    QVERIFY(app.session()->hasUnresolvedWrites());
    ControllerTestAccess::setPending(app, QStringLiteral("treasury"), false);
    QVERIFY(!app.session()->hasUnresolvedWrites());
}

void TestAppController::unresolvedFlagFeedsSignOutSentence()
{
    AppController app;
    ControllerTestAccess::setPending(app, QStringLiteral("treasury"), true);
    app.session()->logout();
    // A sign-out is no failure to sign in: told as the session's notice.
    QCOMPARE(app.session()->notice(), kUnresolved);
    QCOMPARE(app.session()->error(), QString());
    // The test never clears the treasury state itself, so it is the sign-out that has to bring the
    // flag down.
    QVERIFY(!app.session()->hasUnresolvedWrites());
}

// A held quote archive sent again and answered 401: the retry says nothing of
// the first send, whose outcome stays unknown, so the sign-in page tells of
// the unresolved write as a sign-out does.
void TestAppController::heldWriteRetryRefusedKeepsSignOutSentence()
{
    FakeServer server;
    QVERIFY(server.listen());
    AppController app;
    QVERIFY(SessionRig::signIn(*app.session(), server));
    const QString path = QStringLiteral("/api/v1/quotes/q-1/visibility");
    FakeResponse lost;
    lost.delivery = FakeResponse::Delivery::CloseWithoutReply;
    // The connection closes without an answer, so the client cannot tell whether the change took
    // effect. That makes the write unresolved, not failed.
    server.on("PATCH", path, lost);
    // The reads that follow the sign-in end first.
    QTRY_VERIFY(!app.commerce()->busy());
    app.commerce()->setQuoteArchived(
        { { "id", "q-1" }, { "current_revision", 1 }, { "visibility_revision", 1 } }, true);
    // Waits for both conditions: the request has ended, yet the write is still held for a retry.
    QTRY_VERIFY(app.commerce()->pending() && !app.commerce()->busy());
    QVERIFY(app.session()->hasUnresolvedWrites());

    // Replaces the dropped reply for the same method and path, so the retry is the request that
    // meets the 401.
    server.on("PATCH", path, FakeResponse::error(401, QStringLiteral("Oturum bitti.")));
    app.commerce()->retryQuote();
    QTRY_VERIFY(!app.session()->authenticated());
    QCOMPARE(app.session()->error(),
        QStringLiteral("Oturumunuz geçersiz. Yeniden giriş yapın. ") + kUnresolved);
    // One first send and one retry. A third would mean the write was sent again after the refusal.
    QCOMPARE(server.requestCount("PATCH", path), 2);
}

void TestAppController::saleDocumentGoesToPointOfSale_data()
{
    QTest::addColumn<QVariantMap>("document");
    QTest::addColumn<QString>("sale");
    QTest::newRow("sale") << QVariantMap{{"kind", "SALE"}, {"id", "s-17"}} << QStringLiteral("s-17");
    // A numeric id has to arrive as text: 42 becomes "42".
    QTest::newRow("numeric id") << QVariantMap{{"kind", "SALE"}, {"id", 42}} << QStringLiteral("42");
    QTest::newRow("invoice") << QVariantMap{{"kind", "INVOICE"}, {"id", "i-1"}} << QString();
    // The kind is matched with its case, so "sale" does not count as a sale.
    QTest::newRow("lower case") << QVariantMap{{"kind", "sale"}, {"id", "s-1"}} << QString();
    QTest::newRow("no kind") << QVariantMap{{"id", "s-1"}} << QString();
}

void TestAppController::saleDocumentGoesToPointOfSale()
{
    QFETCH(QVariantMap, document);
    AppController app;
    // Loading a sale first gives the point of sale an id to lose. The rows that expect an empty id
    // therefore prove that another kind of document clears it, not merely that it was never set.
    ControllerTestAccess::loadDocument(app, QVariantMap{{"kind", "SALE"}, {"id", "earlier"}});
    QCOMPARE(app.pos()->saleId(), QStringLiteral("earlier"));
    ControllerTestAccess::loadDocument(app, document);
    QTEST(app.pos()->saleId(), "sale");
}

void TestAppController::catalogSaveRefreshesInventoryBeforeProductCard()
{
    FakeServer server;
    QVERIFY(server.listen());
    AppController app;
    QVERIFY(SessionRig::signIn(*app.session(), server));
    app.productDetails()->openProduct(QStringLiteral("p1"));

    // The recorders are connected after the product is opened, so signals sent during that call
    // are not in the list.
    QStringList order;
    connect(app.inventory(), &InventoryController::stateChanged, this,
            [&] { order.append(QStringLiteral("inventory")); });
    connect(app.productDetails(), &ProductDetailsController::changed, this,
            [&] { order.append(QStringLiteral("productDetails")); });
    // The connections are direct, so the list is filled by the time emit returns, and no network
    // reply can slip in between. Either name may appear more than once; what counts is that
    // inventory comes first and the product card last.
    emit app.catalogs()->saved();
    QVERIFY(!order.isEmpty());
    QCOMPARE(order.first(), QStringLiteral("inventory"));
    QCOMPARE(order.last(), QStringLiteral("productDetails"));
}

void TestAppController::storedCaIsAppliedAtStartAndAfterChanges()
{
    const QString caFile = TestSupport::fixturePath(QStringLiteral("certs/ca.pem"));
    const QByteArray ca = TestSupport::readFixture(QStringLiteral("certs/ca.pem"));
    {
        AppController app;
        QCOMPARE(app.settings()->importTrustedCa(QUrl::fromLocalFile(caFile)), QString());
        QCOMPARE(ControllerTestAccess::api(app).trustedCaPem(), app.settings()->trustedCaPem());
        // Taken after the import, so the count already includes whatever that import caused.
        const int rebuilds = ControllerTestAccess::api(app).tlsRebuildCount();
        // A change that leaves the certificate alone rebuilds nothing.
        app.settings()->toggleFavoriteScreen(QStringLiteral("products"));
        QCOMPARE(ControllerTestAccess::api(app).tlsRebuildCount(), rebuilds);
        app.settings()->removeTrustedCa();
        QVERIFY(ControllerTestAccess::api(app).trustedCaPem().isEmpty());
        // Imported again after the removal so that a certificate is in storage when this
        // controller goes out of scope and the next one starts.
        QCOMPARE(app.settings()->importTrustedCa(QUrl::fromLocalFile(caFile)), QString());
    }
    // The next start applies the stored certificate before anything is sent.
    AppController app;
    QVERIFY(!ControllerTestAccess::api(app).trustedCaPem().isEmpty());
    // Compares parsed certificates, since PEM text can differ in layout and still hold the same
    // certificate.
    QCOMPARE(QSslCertificate::fromData(ControllerTestAccess::api(app).trustedCaPem()),
             QSslCertificate::fromData(ca));
    // Clears the stored certificate so that later tests and runs do not start with it.
    app.settings()->removeTrustedCa();
}

void TestAppController::destructionWithWorkInFlight()
{
    FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/api/v1/slow"), FakeResponse::json(QJsonObject{}).held());
    // Held by pointer so the test can destroy it midway while the server lives on.
    auto app = std::make_unique<AppController>();
    QVERIFY(SessionRig::signIn(*app->session(), server));
    bool called = false;
    ControllerTestAccess::api(*app).request("GET", QStringLiteral("/api/v1/slow"), {}, app->lookup(),
                                            [&](const ApiResult &) { called = true; });
    QVERIFY(server.waitForRequests(3));
    // The order matters: the controller goes first and the held reply is released afterwards, so
    // the answer comes when its receiver no longer exists.
    app.reset();
    server.releaseAll();
    // Runs the event loop for a while to give a late callback the chance to fire. Without it the
    // check below would pass trivially.
    QTest::qWait(50);
    QVERIFY(!called);
}

// Supplies main() with an application object. The class is declared in this source file, so moc's
// output has to be included below it.
QTEST_MAIN(TestAppController)
#include "tst_appcontroller.moc"
