/*
 * Drives one shared AppController through a table of writes and checks what it tells the person
 * when a write goes wrong. addWrites fills the table once, and sentenceByFault_data turns its keys
 * into rows of write and fault. For each row, init starts a fresh server and signs in.
 * sentenceByFault then prepares, arms one fault, sends, waits until no request is in flight, and
 * compares the controller's sentence and the server's request log with the table entry. The fault
 * must be armed after the preparing reads have ended, and the logout in cleanup must finish before
 * the server goes.
 */
#include "AppController.h"
#include "DevServer.h"
#include "DevStockImports.h"
#include "DevXlsx.h"
#include "PendingWriteAccess.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Every write of the client, failed once in each of the ways a write can
// fail, against the development server: a server error after the request
// arrived, an answer lost after the request went out, a success whose answer
// cannot be read, and a request that never left. The server carries the
// write out before each of the first three. What the person reads says that
// the outcome is unknown with the advice of the place, and the list to look
// at is read again; only a request that never left says that the server
// could not be reached.
class TestWriteOutcomes : public QObject
{
    Q_OBJECT

public:
    enum class Fault { ServerError, Lost, Unreadable, NotSent };
    // Registration with the meta-object system lets sentenceByFault_data turn a value into its
    // name, so a row is labelled "product, Lost" and not with a bare number.
    Q_ENUM(Fault)

    // One write as its page makes it.
    struct Write
    {
        // Method and path together identify the write twice: they pick the request whose answer is
        // spoiled, and they find that request in the server's log afterwards. Both are compared
        // for exact equality, so an id in the path must be the one that send really addresses.
        QByteArray method;
        QString path;
        // Brings the controller to the state the write needs (reads only).
        std::function<void(AppController &)> prepare;
        // Must have a request in flight by the time it returns, because the test checks the
        // in-flight count directly after the call, without running the event loop first.
        std::function<void(AppController &)> send;
        // The controller that tells the outcome, in its "message" (the
        // inventory in its "notification").
        std::function<QObject *(AppController &)> controller;
        // What the sentence advises where the write may have been carried out.
        QString advice;
        // The list read again after an unknown outcome; empty where the
        // write is held and its retry resolves it.
        QString reread;
        // The controller's flag of the write it holds for its retry ("" when
        // it keeps nothing).
        QString heldBy;
        // A create that keeps nothing looks its record up in the list read
        // again: found there (the server carried it out), its outcome is
        // known, and this is what the sentence says.
        QString found = {};
    };

private:
    // A server of its own for each case: what one case carried out is not
    // there for the next.
    std::unique_ptr<DevServer> m_dev;
    // One controller serves all rows, from initTestCase to cleanupTestCase, so state from one row
    // can reach the next unless cleanup ends the session.
    std::unique_ptr<AppController> m_app;
    QHash<QString, Write> m_writes;
    // Not reset between rows, so a name built from it does not repeat within one run even though
    // each row has a new server.
    int m_serial = 0;
    QTemporaryDir m_files;
    // The write whose answer the proxy before the server replaces, once.
    QPair<QByteArray, QString> m_failing;
    // Handed out only when a request matches m_failing, so a value left from an earlier row has no
    // effect while m_failing is empty.
    FakeResponse m_failure;

    // Reaches the controller's own client, whose in-flight count and server address the test
    // needs. It dereferences m_app, so it may only be used between initTestCase and
    // cleanupTestCase.
    ApiClient &api() { return ControllerTestAccess::api(*m_app); }

    // Waits on the client's count and not on a signal of one controller, so it serves every write
    // alike. With nothing in flight the condition already holds, so a true result does not prove
    // that anything was sent; sentenceByFault checks that separately before it waits.
    bool settled(int timeoutMs = 15000)
    {
        return TestSupport::waitUntil([this] { return api().inFlightCount() == 0; }, timeoutMs);
    }

    // Waits in two steps: first for the session to be authenticated, then for the requests still
    // running at that moment. Without the second step their answers could arrive during the row,
    // and some entries read data that is expected to be there after sign-in.
    bool signIn()
    {
        // The address is read from this row's server, so listen must have succeeded before.
        m_app->session()->login(m_dev->url().toString(), QStringLiteral("yonetici"),
            QStringLiteral("yarnelit-gelistirme"));
        return TestSupport::waitUntil([this] { return m_app->session()->authenticated(); }, 15000)
            && settled();
    }

    // Finds a port on which nothing listens: the system assigns a free one to the probe, its
    // number is read, and the probe's destructor closes it on return. A connection to that number
    // is then refused, which is how a request that never leaves is produced.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    // Raises the counter before use, so the first call with "KBL-NYM-" gives "KBL-NYM-1" and the
    // next call, whatever its stem, ends in 2.
    QString unique(const char *stem)
    {
        return QString::fromLatin1(stem) + QString::number(++m_serial);
    }

    // Reads the sentence by property name, so one test body works for controllers of different
    // types.
    static QString said(QObject *controller)
    {
        // An undeclared property comes back as an invalid QVariant, and only then is "message"
        // read. A controller that has "notification" is judged by it even when it is empty.
        const QVariant notification = controller->property("notification");
        return (notification.isValid() ? notification : controller->property("message")).toString();
    }

    void addWrites();

private slots:
    // Qt Test runs this before it asks for the rows, so m_writes is already filled when
    // sentenceByFault_data lists its keys.
    void initTestCase()
    {
        m_app = std::make_unique<AppController>();
        addWrites();
    }

    // Runs before each row. The fixtures are loaded before the server listens, and the filter is
    // in place before sign-in; it lets those answers through because m_failing is still empty.
    void init()
    {
        m_dev = std::make_unique<DevServer>();
        QString error;
        QVERIFY2(m_dev->load(DevServer::defaultFixtures(), &error), qPrintable(error));
        QVERIFY(m_dev->listen());
        // The filter receives the answer the server has already worked out, so replacing it
        // changes what the client hears and not what was carried out.
        m_dev->server().setAnswerFilter(
            [this](const FakeRequest &request, const FakeResponse &answer) {
                // An empty m_failing matches no real request, since a request has a method. The
                // method matters as much as the path: the e-document is posted to and read from
                // the same path, and only the POST may be spoiled.
                if (request.method != m_failing.first || request.path != m_failing.second)
                    return answer;
                // Disarmed before the failure is returned, so a retry or a later request to the
                // same place gets the server's true answer.
                m_failing = {};
                return m_failure;
            });
        QVERIFY(signIn());
    }

    void cleanup()
    {
        // A row that stopped early may leave its failure armed, and it would then hit an answer
        // that belongs to another request.
        m_failing = {};
        // Whatever a case left held goes with its session.
        m_app->session()->logout();
        // The logout may still have a request running, and it needs a server to answer it; only
        // after that is the server destroyed.
        QVERIFY(settled());
        m_dev.reset();
    }

    void cleanupTestCase() { m_app.reset(); }

    void sentenceByFault_data();
    void sentenceByFault();
};

// Each entry follows the field order of Write: method, path, prepare, send, controller, advice,
// reread, heldBy, found. An empty {} as third value means that nothing has to be opened first. The
// key becomes the row's label and is looked up in the everyWay list, so both must be spelled
// alike; inserting a key twice would replace the first entry. The fixed ids refer to records of
// the fixtures that init loads.
void TestWriteOutcomes::addWrites()
{
    const auto users = [](AppController &app) -> QObject * { return app.accounts(); };
    m_writes.insert(QStringLiteral("account rights"),
        { "PATCH", QStringLiteral("/api/v1/users/usr-0003"), {},
            [](AppController &app) {
                app.accounts()->update(QStringLiteral("usr-0003"), QStringLiteral("USER"), true);
            },
            users, QStringLiteral("Kullanıcı listesi yeniden okundu"),
            QStringLiteral("/api/v1/users"), QString() });
    // Same method and path as the account rights; the two entries differ only in the call that
    // makes the request.
    m_writes.insert(QStringLiteral("account HR access"),
        { "PATCH", QStringLiteral("/api/v1/users/usr-0003"), {},
            [](AppController &app) {
                app.accounts()->setHrAccess(QStringLiteral("usr-0003"), true);
            },
            users, QStringLiteral("Kullanıcı listesi yeniden okundu"),
            QStringLiteral("/api/v1/users"), QString() });
    // Names neither a list to read again nor a held write, so the sentence itself is what the row
    // checks.
    m_writes.insert(QStringLiteral("account password"),
        { "POST", QStringLiteral("/api/v1/users/usr-0003/password"), {},
            [](AppController &app) {
                app.accounts()->resetPassword(
                    QStringLiteral("usr-0003"), QStringLiteral("Depo-2026-uzun-parola"));
            },
            users, QStringLiteral("Yeni parola geçerli olabilir"), QString(), QString() });

    // The inventory reports its held movement under a flag of its own, movementPending, where the
    // other held writes in this table use "pending".
    m_writes.insert(QStringLiteral("stock receipt"),
        { "POST", QStringLiteral("/api/v1/stock/receipts"), {},
            [](AppController &app) {
                app.inventory()->submitMovement(true, QStringLiteral("prd-nym-3x25"),
                    QStringLiteral("2"), QString(), QStringLiteral("Teslimat"));
            },
            [](AppController &app) -> QObject * { return app.inventory(); },
            QStringLiteral("aynı işlemi yeniden deneyin"), QString(),
            QStringLiteral("movementPending") });
    m_writes.insert(QStringLiteral("stock workbook"),
        // Each case's server gives its first import the first id.
        { "POST", QStringLiteral("/api/v1/imports/imp-0001/apply"),
            [this](AppController &app) {
                // Written again under the same name in each row that imports it; the directory is
                // removed together with the test object.
                const QString file = m_files.filePath(QStringLiteral("stok.xlsx"));
                QVERIFY(TestSupport::writeFile(file,
                    DevXlsx::workbook(QStringLiteral("Stok"),
                        { DevStockImports::headings(), { "KBL-NYM-325", "MERKEZ", "2" } })));
                // Waiting for the in-flight count alone would not do here: it is still zero while
                // the file is being read, so the wait is for canApply, which shows that the
                // preview is complete and apply has something to send.
                app.imports()->preview(QUrl::fromLocalFile(file), QStringLiteral("STOCK"),
                    QStringLiteral("RECEIPT"), QStringLiteral("IRS-2026-1"));
                // The workbook is read off the window's thread before it leaves.
                QVERIFY(TestSupport::waitUntil(
                    [&app] { return app.imports()->canApply(); }, 15000));
            },
            [](AppController &app) { app.imports()->apply(); },
            [](AppController &app) -> QObject * { return app.imports(); },
            QStringLiteral("Aynı aktarımı yeniden deneyin"), QString(),
            QStringLiteral("pending") });
    // A create that keeps nothing for a retry. The product code is new each time, while the
    // expected sentence leaves the code out, so it fits whatever number was drawn.
    m_writes.insert(QStringLiteral("product"),
        { "POST", QStringLiteral("/api/v1/products"), {},
            [this](AppController &app) {
                app.inventory()->saveProduct({},
                    { { "sku", unique("KBL-NYM-") }, { "name", QStringLiteral("NYM 3x4") },
                        { "unit_id", QStringLiteral("unit-mt") } });
            },
            [](AppController &app) -> QObject * { return app.inventory(); },
            QStringLiteral("Ürün listesi yeniden okundu"), QStringLiteral("/api/v1/products"),
            QString(), QStringLiteral("stok kodlu ürün önceki gönderimde kaydedilmiş") });

    // The card exists before the write, so finding it in the list afterwards would not show
    // whether the change was made. The entry therefore expects the unknown outcome and a new read,
    // and sets no found sentence.
    m_writes.insert(QStringLiteral("customer"),
        { "PATCH", QStringLiteral("/api/v1/customers/cus-ege-cam"), {},
            [](AppController &app) {
                // With the time of the card's last change, as the directory
                // sends it.
                app.commerce()->saveCustomer(QStringLiteral("cus-ege-cam"),
                    { { "name", QStringLiteral("Ege Cam") },
                        { "phone", QStringLiteral("0232 444 00 00") },
                        { "expected_updated_at", QStringLiteral("2026-02-18T09:05:00+03:00") } });
            },
            [](AppController &app) -> QObject * { return app.commerce(); },
            QStringLiteral("Müşteri listesi yeniden okundu"), QStringLiteral("/api/v1/customers"),
            QString() });
    // The quote is opened in prepare and is also what must be read again. The first read does not
    // count as the second, because the test looks only at requests logged after the write.
    m_writes.insert(QStringLiteral("quote status"),
        { "PATCH", QStringLiteral("/api/v1/quotes/tkl-0039/status"),
            [](AppController &app) { app.commerce()->openQuote(QStringLiteral("tkl-0039")); },
            [](AppController &app) { app.commerce()->setStatus(QStringLiteral("SENT")); },
            [](AppController &app) -> QObject * { return app.commerce(); },
            QStringLiteral("Teklif yeniden açıldı"), QStringLiteral("/api/v1/quotes/tkl-0039"),
            QString() });
    m_writes.insert(QStringLiteral("quote delivery"),
        { "POST", QStringLiteral("/api/v1/quotes/tkl-0040/delivery"),
            [](AppController &app) { app.commerce()->openQuote(QStringLiteral("tkl-0040")); },
            [](AppController &app) {
                app.commerce()->deliverQuote(QStringLiteral("wh-merkez"), QString(), QString(),
                    { { QStringLiteral("mode"), QStringLiteral("CASH") },
                        { QStringLiteral("method"), QStringLiteral("CASH") } });
            },
            [](AppController &app) -> QObject * { return app.commerce(); },
            QStringLiteral("Aynı teslimi yeniden deneyin"), QString(), QStringLiteral("pending") });

    // Works on the same quote as the status change, but on the path without "/status"; paths are
    // compared whole, so neither entry can match the other's request.
    m_writes.insert(QStringLiteral("quote revision"),
        { "PATCH", QStringLiteral("/api/v1/quotes/tkl-0039"),
            [](AppController &app) { app.commerce()->openQuote(QStringLiteral("tkl-0039")); },
            [](AppController &app) {
                // Sends the opened quote's own values back, which needs the answer to openQuote;
                // the test waits for it between prepare and send.
                const QVariantMap quote = app.commerce()->quote();
                app.commerce()->saveQuote(
                    { { "customer_id", quote.value(QStringLiteral("customer_id")) },
                        { "title", quote.value(QStringLiteral("title")) },
                        { "issuer_name", quote.value(QStringLiteral("issuer_name")) } });
            },
            [](AppController &app) -> QObject * { return app.commerce(); },
            QStringLiteral("Aynı teklifi yeniden deneyin"), QString(), QStringLiteral("pending") });
    m_writes.insert(QStringLiteral("quote archive"),
        { "PATCH", QStringLiteral("/api/v1/quotes/tkl-0037/visibility"), {},
            [](AppController &app) {
                // Takes the whole row from the list the controller already holds, with no prepare
                // step. If the list lacked this quote, nothing would be sent and the row would
                // stop at the check for a request in flight.
                for (const QVariant &row : app.commerce()->quotes()) {
                    if (row.toMap().value(QStringLiteral("id")) == QStringLiteral("tkl-0037"))
                        app.commerce()->setQuoteArchived(row.toMap(), true);
                }
            },
            [](AppController &app) -> QObject * { return app.commerce(); },
            QStringLiteral("Aynı teklifi yeniden deneyin"), QString(), QStringLiteral("pending") });

    m_writes.insert(QStringLiteral("supplier"),
        { "POST", QStringLiteral("/api/v1/suppliers"), {},
            [this](AppController &app) {
                app.purchases()->saveSupplier(QString(),
                    { { "name", unique("Trakya Kablo ") }, { "type", QStringLiteral("COMPANY") } });
            },
            [](AppController &app) -> QObject * { return app.purchases(); },
            QStringLiteral("Tedarikçi listesi yeniden okundu"), QStringLiteral("/api/v1/suppliers"),
            QString(), QStringLiteral("kartı kaydedilmiş; tedarikçi listesinde görünüyor.") });

    m_writes.insert(QStringLiteral("company settings"),
        { "PUT", QStringLiteral("/api/v1/company/settings"), {},
            [](AppController &app) {
                // Saves the company's present values unchanged. They are read from the controller
                // without a prepare step, so they have to be there once sign-in has settled.
                const QVariantMap company = app.business()->company();
                app.business()->saveCompany(company.value(QStringLiteral("profile")).toMap(),
                    company.value(QStringLiteral("integration")).toMap(), QString(), QString(),
                    false);
            },
            [](AppController &app) -> QObject * { return app.business(); },
            QStringLiteral("aynı kaydı yeniden deneyin"), QString(), QStringLiteral("pending") });
    // invoice() takes no id and acts on the document opened in prepare, so the id there and the id
    // in the path must agree. The same holds for the e-document and the receipt reversal.
    m_writes.insert(QStringLiteral("sale invoice"),
        { "POST", QStringLiteral("/api/v1/sales/sat-0044/invoice"),
            [](AppController &app) { app.business()->openDocument(QStringLiteral("sat-0044")); },
            [](AppController &app) { app.business()->invoice(); },
            [](AppController &app) -> QObject * { return app.business(); },
            QStringLiteral("Satış listesinde kontrol edin"), QString(),
            QStringLiteral("pending") });
    // The path to read again equals the path written to, so in the log only the method, GET or
    // POST, tells the two apart.
    m_writes.insert(QStringLiteral("e-document"),
        { "POST", QStringLiteral("/api/v1/sales/fat-0007/e-document"),
            [](AppController &app) { app.business()->openDocument(QStringLiteral("fat-0007")); },
            [](AppController &app) {
                app.business()->prepareEDocument(QStringLiteral("EARSIV"), QString());
            },
            [](AppController &app) -> QObject * { return app.business(); },
            QStringLiteral("E-belge yeniden okunuyor"),
            QStringLiteral("/api/v1/sales/fat-0007/e-document"), QString(),
            QStringLiteral("Önceki gönderimle e-belge hazırlanmış") });
    // Like the account password, it names neither a list to read again nor a flag for a held
    // write.
    m_writes.insert(QStringLiteral("pos settings"),
        { "PUT", QStringLiteral("/api/v1/pos/settings"),
            [](AppController &app) { app.pos()->loadSettings(); },
            [](AppController &app) { app.pos()->saveSettings(false, QString(), {}); },
            [](AppController &app) -> QObject * { return app.pos(); },
            QStringLiteral("Ayarları yeniden açıp kontrol edin"), QString(), QString() });

    m_writes.insert(QStringLiteral("receipt reversal"),
        { "POST", QStringLiteral("/api/v1/documents/forms/mkb-0007/reverse"),
            [](AppController &app) {
                app.documents()->open(QStringLiteral("forms"), QStringLiteral("mkb-0007"));
            },
            [](AppController &app) { app.documents()->reverse(QStringLiteral("Yanlış tutar")); },
            [](AppController &app) -> QObject * { return app.documents(); },
            QStringLiteral("Belge listesinde kontrol edin"), QString(),
            QStringLiteral("pending") });

    // A write in two steps: preview takes the values, and save, which has no arguments, sends what
    // was previewed. With preview in prepare, its request is over before the fault is armed and
    // hits save alone. The treasury income and the document form are built the same way.
    m_writes.insert(QStringLiteral("finance payment"),
        { "POST", QStringLiteral("/api/v1/finance/operations"),
            [](AppController &app) {
                app.finance()->preview(
                    { { "kind", QStringLiteral("PAYMENT") }, { "amount", QStringLiteral("150") },
                        { "entry_date", QStringLiteral("2026-03-02") },
                        { "direction", QStringLiteral("IN") }, { "method", QStringLiteral("CASH") },
                        { "description", QStringLiteral("Tahsilat") },
                        { "account_id", QStringLiteral("fa-0006") } });
            },
            [](AppController &app) { app.finance()->save(); },
            [](AppController &app) -> QObject * { return app.finance(); },
            QStringLiteral("Hesap hareketlerinde kontrol edin"), QString(),
            QStringLiteral("pending") });
    m_writes.insert(QStringLiteral("treasury income"),
        { "POST", QStringLiteral("/api/v1/treasury/operations"),
            [](AppController &app) {
                app.treasury()->preview(
                    { { "kind", QStringLiteral("INCOME") }, { "amount", QStringLiteral("12.5") },
                        { "entry_date", QStringLiteral("2026-03-02") },
                        { "description", QStringLiteral("Faiz geliri") },
                        { "reference", QString() }, { "account_id", QStringLiteral("ta-0002") } });
            },
            [](AppController &app) { app.treasury()->save(); },
            [](AppController &app) -> QObject * { return app.treasury(); },
            QStringLiteral("Hesap hareketlerinde kontrol edin"), QString(),
            QStringLiteral("pending") });

    // Keeps its write for a retry, so unlike the product it is not looked up in a list and must
    // report "pending" after the failure.
    m_writes.insert(QStringLiteral("count"),
        { "POST", QStringLiteral("/api/v1/stock-counts"), {},
            [this](AppController &app) {
                app.counts()->create(QStringLiteral("wh-sube"), unique("Raf sayımı "), false);
            },
            [](AppController &app) -> QObject * { return app.counts(); },
            QStringLiteral("Aynı isteği tekrar dene düğmesi"), QString(),
            QStringLiteral("pending") });

    m_writes.insert(QStringLiteral("count entry"),
        { "POST", QStringLiteral("/api/v1/stock-counts/cnt-0008/entries"),
            [](AppController &app) { app.counts()->open(QStringLiteral("cnt-0008")); },
            [](AppController &app) {
                // save receives only the quantity, so the product has to be selected first.
                app.counts()->select({ { "product_id", QStringLiteral("prd-nym-3x25") } });
                app.counts()->save(QStringLiteral("10"));
            },
            [](AppController &app) -> QObject * { return app.counts(); },
            QStringLiteral("Aynı kaydı kontrol et / tekrar dene düğmesi"), QString(),
            QStringLiteral("pending") });

    // The expected sentence quotes the code, so the code is fixed here and not drawn from
    // unique(). It can be used again in each row because each row's server starts from the
    // fixtures.
    m_writes.insert(QStringLiteral("packaging"),
        { "POST", QStringLiteral("/api/v1/products/prd-priz-ak/packagings"),
            [](AppController &app) { app.packaging()->load(QStringLiteral("prd-priz-ak")); },
            [](AppController &app) {
                app.packaging()->create(QStringLiteral("prd-priz-ak"),
                    { { "code", QStringLiteral("KOLI-10") },
                        { "unit_id", QStringLiteral("unit-kutu") },
                        { "base_quantity", QStringLiteral("10") },
                        { "expected_unit_id", QStringLiteral("unit-adet") } });
            },
            [](AppController &app) -> QObject * { return app.packaging(); },
            QStringLiteral("ambalaj listesi yeniden okundu"),
            QStringLiteral("/api/v1/products/prd-priz-ak/packagings"), QString(),
            QStringLiteral("“KOLI-10” ambalajı tanımlanmış; ambalaj listesinde görünüyor.") });
    // What must be read again is the product's list of packagings, which is the written path
    // without its last part.
    m_writes.insert(QStringLiteral("packaging state"),
        { "PATCH", QStringLiteral("/api/v1/products/prd-nym-3x25/packagings/pkg-nym325-top100"),
            [](AppController &app) { app.packaging()->load(QStringLiteral("prd-nym-3x25")); },
            [](AppController &app) {
                app.packaging()->setActive(
                    QStringLiteral("prd-nym-3x25"), QStringLiteral("pkg-nym325-top100"), false);
            },
            [](AppController &app) -> QObject * { return app.packaging(); },
            QStringLiteral("Ambalaj listesi yeniden okundu"),
            QStringLiteral("/api/v1/products/prd-nym-3x25/packagings"), QString() });

    m_writes.insert(QStringLiteral("supplier discount"),
        { "POST", QStringLiteral("/api/v1/catalogs/suppliers/sup-anadolu-elektrik/discount"), {},
            [](AppController &app) {
                app.catalogs()->saveSupplierDiscount(
                    QStringLiteral("sup-anadolu-elektrik"), QStringLiteral("5"), 0);
            },
            [](AppController &app) -> QObject * { return app.catalogs(); },
            QStringLiteral("aynı işlemle tekrar kontrol edin"), QString(),
            QStringLiteral("pending") });

    // A new unit with a code of its own each time. The write is held, so the row looks for the
    // "pending" flag and not for a read of the list.
    m_writes.insert(QStringLiteral("definition"),
        { "POST", QStringLiteral("/api/v1/reference-data/units"),
            [](AppController &app) { app.references()->load(QStringLiteral("units")); },
            [this](AppController &app) {
                app.references()->save({},
                    { { "code", unique("M") }, { "name", QStringLiteral("Metrekare") },
                        { "decimal_places", 2 } });
            },
            [](AppController &app) -> QObject * { return app.references(); },
            QStringLiteral("aynı işlemi tekrar kontrol edin"), QString(),
            QStringLiteral("pending") });
    m_writes.insert(QStringLiteral("currency basis"),
        { "PUT", QStringLiteral("/api/v1/fx/products/prd-ttr-2x1/basis"),
            [](AppController &app) { app.fx()->loadBasis(QStringLiteral("prd-ttr-2x1")); },
            [](AppController &app) {
                app.fx()->saveBasis(QStringLiteral("prd-ttr-2x1"),
                    { { "sale_currency", QStringLiteral("USD") },
                        { "sale_price", QStringLiteral("52.5") } });
            },
            [](AppController &app) -> QObject * { return app.fx(); },
            QStringLiteral("Aynı işlemi tekrar deneyin"), QString(), QStringLiteral("pending") });
    // The photo named in send and in the path must belong to the product opened in prepare.
    m_writes.insert(QStringLiteral("photo archive"),
        { "POST", QStringLiteral("/api/v1/products/prd-cat6/photos/ph-cat6-kapak/action"),
            [](AppController &app) { app.photos()->openProduct(QStringLiteral("prd-cat6")); },
            [](AppController &app) {
                app.photos()->action(QStringLiteral("ph-cat6-kapak"), QStringLiteral("ARCHIVE"));
            },
            [](AppController &app) -> QObject * { return app.photos(); },
            QStringLiteral("Aynı işlemi tekrar dene düğmesi"), QString(),
            QStringLiteral("pending") });
    m_writes.insert(QStringLiteral("HR job"),
        { "POST", QStringLiteral("/api/v1/hr/jobs"), {},
            [this](AppController &app) {
                app.hr()->saveJob({ { "code", unique("IS-2026-") },
                    { "name", QStringLiteral("Depo aydınlatması") } });
            },
            [](AppController &app) -> QObject * { return app.hr(); },
            QStringLiteral("“Aynı kaydı kontrol et / tekrar dene” ile tamamlayın"), QString(),
            QStringLiteral("pending") });
    // The lines are a list of maps inside the outer map, so their QVariantList and QVariantMap
    // types are written out. preview takes them, and save later sends the result without
    // arguments.
    m_writes.insert(QStringLiteral("document form"),
        { "POST", QStringLiteral("/api/v1/documents/forms"),
            [](AppController &app) {
                app.documents()->preview(QStringLiteral("SALES_ORDER"),
                    { { "customer_id", QStringLiteral("cus-ege-cam") },
                        { "lines",
                            QVariantList { QVariantMap { { "line_type", QStringLiteral("PRODUCT") },
                                { "product_id", QStringLiteral("prd-cat6") },
                                { "quantity", QStringLiteral("2") },
                                { "discount_rate", QStringLiteral("0") },
                                { "tax_rate_id", QStringLiteral("tax-20") } } } } });
            },
            [](AppController &app) { app.documents()->save(); },
            [](AppController &app) -> QObject * { return app.documents(); },
            QStringLiteral("Belge listesinde kontrol edin"), QString(),
            QStringLiteral("pending") });

    // A create with expected revision 0 and a fresh code. It too is held for its retry.
    m_writes.insert(QStringLiteral("field team"),
        { "POST", QStringLiteral("/api/v1/field/teams"), {},
            [this](AppController &app) {
                app.field()->saveCard(QStringLiteral("teams"),
                    { { "code", unique("EK-") }, { "name", QStringLiteral("Gece ekibi") },
                        { "expected_revision", 0 } });
            },
            [](AppController &app) -> QObject * { return app.field(); },
            QStringLiteral("“Aynı kaydı kontrol et / tekrar dene” ile kontrol edin"), QString(),
            QStringLiteral("pending") });
}

// Gives 93 rows with the present table: 21 writes fail in all four ways, which makes 84, and the
// other 9 fail with a server error only.
void TestWriteOutcomes::sentenceByFault_data()
{
    // The column names must equal the variable names that sentenceByFault fetches.
    QTest::addColumn<QString>("write");
    QTest::addColumn<Fault>("fault");
    // Every write fails with a server error; one write of each controller
    // fails in every way.
    const QStringList everyWay { QStringLiteral("account rights"), QStringLiteral("stock receipt"),
        QStringLiteral("product"), QStringLiteral("quote revision"), QStringLiteral("count entry"),
        QStringLiteral("stock workbook"), QStringLiteral("definition"),
        QStringLiteral("currency basis"), QStringLiteral("photo archive"), QStringLiteral("HR job"),
        QStringLiteral("packaging"), QStringLiteral("customer"), QStringLiteral("supplier"),
        QStringLiteral("company settings"), QStringLiteral("receipt reversal"),
        QStringLiteral("finance payment"), QStringLiteral("count"),
        QStringLiteral("packaging state"), QStringLiteral("pos settings"),
        QStringLiteral("supplier discount"), QStringLiteral("field team") };
    // A QHash has no fixed order of keys, so they are sorted to run the rows in the same order
    // each time. The order is by character code, which puts "HR job" before the names in lower
    // case.
    QStringList names = m_writes.keys();
    names.sort();
    for (const QString &name : names) {
        // A name in everyWay that matches no key raises no error; the write meant by it just gets
        // the single server error row.
        const QList<Fault> faults = everyWay.contains(name)
            ? QList<Fault> { Fault::ServerError, Fault::Lost, Fault::Unreadable, Fault::NotSent }
            : QList<Fault> { Fault::ServerError };
        for (Fault fault : faults) {
            QTest::addRow(
                "%s, %s", qPrintable(name), QMetaEnum::fromType<Fault>().valueToKey(int(fault)))
                << name << fault;
        }
    }
}

// Runs one row in a fixed order: prepare and settle, note the state of the log, arm the fault,
// send, settle, judge. A request that never left is judged first, then a create found again, and
// last a write whose outcome stays unknown.
void TestWriteOutcomes::sentenceByFault()
{
    QFETCH(QString, write);
    QFETCH(Fault, fault);
    const Write w = m_writes.value(write);
    AppController &app = *m_app;
    // An empty std::function tests as false; calling it would throw.
    if (w.prepare) {
        w.prepare(app);
        QVERIFY(settled());
    }
    // Taken after the preparing reads have ended, so it marks where this write begins in the log:
    // with 12 requests logged so far, those from index 12 on belong to the write and what follows
    // it.
    const int before = m_dev->server().requestCount();
    // Kept because a request that never leaves is made by changing this address, and it must be
    // put back afterwards.
    const QUrl server = api().serverUrl();
    switch (fault) {
    case Fault::ServerError:
        m_failing = { w.method, w.path };
        m_failure = FakeResponse::error(500, QStringLiteral("Sunucu hatası (deneme)"));
        break;
    case Fault::Lost:
        // Here the server itself drops the connection once, so m_failing stays empty and the
        // answer filter takes no part.
        m_dev->server().hangUpOnce(w.method, w.path);
        break;
    case Fault::Unreadable:
        // A success whose answer is no record.
        m_failing = { w.method, w.path };
        // Valid JSON with a success status, but an array holding one string, so the client fails
        // on the shape of the answer and not on its syntax or status.
        m_failure = FakeResponse::json(QJsonArray { QStringLiteral("kaydedildi") });
        break;
    case Fault::NotSent:
        QVERIFY(api().setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
        break;
    }
    w.send(app);
    // Without this check, a send that did nothing would pass the wait below at once, and an old or
    // empty sentence would be judged.
    QVERIFY2(api().inFlightCount() > 0, "the write was not sent");
    QVERIFY(settled());
    // Put back before anything is judged, because a failed check may leave the function early and
    // the logout in cleanup needs the real server.
    if (fault == Fault::NotSent)
        QVERIFY(api().setServerUrl(server.toString()));

    QObject *controller = w.controller(app);
    // The local name hides the static function of the same name, so the call has to be qualified
    // with the class.
    const QString said = TestWriteOutcomes::said(controller);
    // Adds the sentence actually read to each failure text. QVERIFY2 returns only from this
    // lambda, so a failed check is recorded and the following ones still run.
    const auto verify = [&said](bool holds, const char *what) {
        QVERIFY2(holds, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(what), said)));
    };
    // Judged apart from the others because this row's server never received the write, so its log
    // has nothing to show. The sentence must name the failed connection and must not hint that
    // something may have been saved.
    if (fault == Fault::NotSent) {
        verify(said.contains(QStringLiteral("Sunucuya bağlanılamadı")), "not sent");
        verify(!said.contains(QStringLiteral("kaydedilmiş olabilir")), "never left, never saved");
        return;
    }
    QList<FakeRequest> after = m_dev->server().requests().mid(before);
    // Shows that the write reached the server, which the advice to look or retry depends on in the
    // three remaining faults.
    const bool written = std::any_of(after.begin(), after.end(), [&w](const FakeRequest &request) {
        return request.method == w.method && request.path == w.path;
    });
    QVERIFY(written);
    // Applies to the four entries with a found sentence: product, supplier, e-document and
    // packaging. They return from here, since the checks further down expect an unknown outcome.
    if (!w.found.isEmpty()) {
        // Looked up in the list read again and found there: no failure.
        verify(said.contains(w.found), "what the list read again showed");
        verify(!controller->property("failed").toBool(), "found, no failure");
        const bool reread
            = std::any_of(after.begin(), after.end(), [&w](const FakeRequest &request) {
                  return request.method == "GET" && request.path == w.reread;
              });
        // The text from qPrintable lives until the end of this statement, which is long enough
        // because verify uses it before returning.
        verify(reread, qPrintable(QStringLiteral("%1 read again").arg(w.reread)));
        return;
    }
    verify(said.contains(QStringLiteral("kaydedilmiş olabilir")), "the outcome is unknown");
    verify(said.contains(w.advice), "the advice of the place");
    // The server was reached in these three faults, so a sentence that blames the connection or
    // the certificate would mislead.
    verify(!said.contains(QStringLiteral("bağlanılamadı"))
            && !said.contains(QStringLiteral("sertifika")),
        "no failure to connect");
    verify(!said.contains(QStringLiteral("Listeyi kontrol edin")), "no list that is not there");
    switch (fault) {
    case Fault::ServerError:
        // The text of the replaced 500 answer must appear beside the statement that the outcome is
        // unknown; neither may displace the other.
        verify(said.contains(QStringLiteral("Sunucu hatası (deneme)")), "the server's sentence");
        break;
    case Fault::Lost:
        verify(said.contains(QStringLiteral("Sunucudan yanıt alınamadı")), "no answer");
        break;
    case Fault::Unreadable:
        // The two phrases are close, so both are tested: the answer could not be read, and the
        // sentence must not claim that none was received, which is the wording for a lost one.
        verify(said.contains(QStringLiteral("yanıtı okunamadı"))
                && !said.contains(QStringLiteral("yanıt alınamadı")),
            "an answer that came");
        break;
    // Already returned above; the case is listed so that the switch names each value of Fault.
    case Fault::NotSent:
        break;
    }
    // A held write stays for its retry.
    if (!w.heldBy.isEmpty())
        verify(controller->property(qPrintable(w.heldBy)).toBool(), "held for the retry");
    if (!w.reread.isEmpty()) {
        // The list the person looks at is read after the write's answer.
        qsizetype at = -1;
        // Runs to the end without a break, so it keeps the last match. With a log of PATCH, GET it
        // stops at index 0 and the search below begins at index 1; a read of the list logged
        // before the write does not count.
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after.at(i).method == w.method && after.at(i).path == w.path)
                at = i;
        }
        const bool reread
            = std::any_of(after.begin() + at + 1, after.end(), [&w](const FakeRequest &request) {
                  return request.method == "GET" && request.path == w.reread;
              });
        verify(reread, qPrintable(QStringLiteral("%1 read again").arg(w.reread)));
    }
}

// Supplies main with the application object and event loop that the waits need. The class has
// Q_OBJECT inside a .cpp file, so the generated moc code is included after it.
QTEST_MAIN(TestWriteOutcomes)
#include "tst_writeoutcomes.moc"
