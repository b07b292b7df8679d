/*
 * Signs in as accounts of five kinds and checks that role, HR flag, token age and the spelling of
 * a path decide what the development server answers. start() builds a server with two extra
 * accounts and a clock the test moves; tables then name accounts by letter, which usernameOf()
 * turns into a sign-in and rightsOf() into the rights to expect. Whether a write was kept is
 * judged by the master, who reads a list or record before and after. The spelling tests send
 * hand-made bytes through Wire or raw(), so that a path arrives exactly as it was written. Their
 * read-only half shares one server and one set of tokens across its rows.
 */
#include "DevRights.h"
#include "DevServer.h"
#include "DevServerCalls.h"
#include "DevWriteKeys.h"
#include "RawExchange.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include <memory>

// The development server checks each request's rights by the account of its
// token, as the client's own session rights describe them, refuses with 403
// and keeps nothing; the account is the one the user records hold now; a
// token ends with its lifetime; and every record a write makes names the
// token's user as its author. The rights are those of the path it routes:
// a path spelled otherwise (an empty or dot segment, an encoded slash) is
// no resource's, for every account.
class TestDevServerRights : public QObject
{
    Q_OBJECT

private:
    // A server of its own, on a clock the test moves, with an administrator
    // and a plain user with the HR flag beside the fixtures' accounts:
    //   M yonetici (MASTER)   A mudur (ADMIN)   S satis (SELLER)
    //   U depo (USER)         H ik.depo (USER with the HR flag)
    struct Run
    {
        // Declared first and so destroyed last: the master's calls are made on this server and
        // must not outlive it.
        DevServer server;
        // Milliseconds on the server's clock. It moves only when a test adds to it, so tokens do
        // not age while a slow test runs.
        qint64 now = 0;
        std::unique_ptr<DevServerCalls> master;
    };

    // Shared by the fixtures' accounts and by those that start() makes, so one sign-in call serves
    // all five letters.
    static QString password() { return QStringLiteral("yarnelit-gelistirme"); }
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    static QString usernameOf(QChar account)
    {
        // A letter other than the four named falls through to the HR user, so a mistyped letter in
        // a table would run as H without any error.
        switch (account.unicode()) {
        case 'M':
            return QStringLiteral("yonetici");
        case 'A':
            return QStringLiteral("mudur");
        case 'S':
            return QStringLiteral("satis");
        case 'U':
            return QStringLiteral("depo");
        default:
            return QStringLiteral("ik.depo");
        }
    }

    // Gives a null pointer when loading, listening, signing in or making an account fails; callers
    // check it with QVERIFY before use.
    static std::unique_ptr<Run> start()
    {
        auto run = std::make_unique<Run>();
        QString error;
        if (!run->server.load(DevServer::defaultFixtures(), &error) || !run->server.listen())
            return nullptr;
        Run *raw = run.get();
        // Set before anyone signs in, so that the first token is already dated by the test's
        // clock, at 0. The lambda keeps the plain pointer, which stays good when the unique_ptr is
        // handed to the caller, because the Run itself does not move.
        run->server.setClock([raw] { return raw->now; });
        run->master = std::make_unique<DevServerCalls>(run->server);
        if (!run->master->signIn())
            return nullptr;
        DevServerCalls &master = *run->master;
        // Gives the new account's id, or an empty text if the server refused, since a missing "id"
        // reads as one.
        const auto make = [&master](const char *username, const char *role) {
            return master
                .send("POST", QStringLiteral("/api/v1/users"),
                    { { "username", username }, { "password", password() }, { "role", role } })
                .object.value("id")
                .toString();
        };
        // The accounts table reaches this account by the id usr-0005, so making another account
        // ahead of it could shift the id and point those rows at the wrong user.
        if (make("mudur", "ADMIN").isEmpty())
            return nullptr;
        // The flag is set by a change of its own after the account exists. Should the account not
        // have been made, the id is empty, the path ends in a slash, and the check for 200 below
        // catches that as well.
        const QString hr = make("ik.depo", "USER");
        if (master.send("PATCH", QStringLiteral("/api/v1/users/") + hr, { { "hr_access", true } })
                .status
            != 200)
            return nullptr;
        return run;
    }

    // The server that the spelling test reads, and its accounts' tokens.
    std::unique_ptr<Run> m_reading;
    // Filled together with m_reading and valid only for that server. Qt Test runs all rows on one
    // object, which is what lets both last from row to row.
    QHash<QChar, QByteArray> m_tokens;

    // The account of each letter as its rights read it.
    static QJsonObject rightsOf(QChar account)
    {
        // Must agree with the accounts that start() and the fixtures give the server: the spelling
        // test works out the expected 200 or 403 from these objects.
        switch (account.unicode()) {
        case 'M':
            return { { "role", "MASTER" } };
        case 'A':
            return { { "role", "ADMIN" } };
        case 'S':
            return { { "role", "SELLER" } };
        case 'U':
            return { { "role", "USER" } };
        default:
            return { { "role", "USER" }, { "hr_access", true } };
        }
    }

    // `path` spelled as no route of the server is: with an empty segment,
    // a dot segment (also percent-encoded), an encoded slash, a slash at
    // the end. Each names the same record to a reader that tidies paths.
    static QList<QPair<QString, QByteArray>> spellings(const QString &path)
    {
        // Expects a path under "/api/v1/" with at least one segment after the resource. For
        // "/api/v1/customers/cus-anadolu", rest is "customers/cus-anadolu", first is "customers",
        // last is "cus-anadolu" and before is "/api/v1/customers".
        const QByteArray plain = path.toUtf8();
        const QByteArray rest = plain.mid(QByteArrayLiteral("/api/v1/").size());
        const QByteArray first = rest.left(rest.indexOf('/'));
        const QByteArray last = plain.mid(plain.lastIndexOf('/') + 1);
        const QByteArray before = plain.left(plain.lastIndexOf('/'));
        // With the same example, the dot-dot form is "/api/v1/customers/../customers/cus-anadolu"
        // and the encoded slash gives "/api/v1/customers%2Fcus-anadolu". The forms are kept as
        // bytes, because a URL class might tidy them before they are sent.
        return {
            { QStringLiteral("an empty segment after the version"), "/api/v1//" + rest },
            { QStringLiteral("an empty segment after api"), "/api//v1/" + rest },
            { QStringLiteral("an empty segment first"), "/" + plain },
            { QStringLiteral("an empty segment before the id"), before + "//" + last },
            { QStringLiteral("a dot segment"), "/api/v1/./" + rest },
            { QStringLiteral("a dot-dot segment"), "/api/v1/" + first + "/../" + rest },
            { QStringLiteral("an encoded dot-dot segment"),
                "/api/v1/" + first + "/%2E%2E/" + rest },
            { QStringLiteral("an encoded slash"), before + "%2F" + last },
            { QStringLiteral("a slash at the end"), plain + "/" },
        };
    }

    // `method` `target` as it is spelled, with `token` (none: without a
    // session).
    static QByteArray request(const QByteArray &method, const QByteArray &target,
        const QByteArray &token, const QByteArray &body = QByteArray())
    {
        // The target is copied in unchanged, so it must already be encoded. Content-Length is
        // written even for an empty body, as 0, and the JSON label only where there is a body to
        // label.
        QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!token.isEmpty())
            bytes += "Authorization: Bearer " + token + "\r\n";
        if (!body.isEmpty())
            bytes += "Content-Type: application/json\r\n";
        return bytes + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    static RawExchange::Answer raw(quint16 port, const QByteArray &method, const QByteArray &target,
        const QByteArray &token, const QByteArray &body = QByteArray())
    {
        // One connection for one request, unlike Wire below, which keeps its connection for a
        // whole row.
        RawExchange exchange(port);
        return exchange.send(request(method, target, token, body));
    }

    // Requests one after another on one connection, each answer awaited on
    // the event loop that the server in this thread answers on.
    class Wire
    {
    public:
        // Returns before the connection is up. It completes on the event loop within the first
        // ask(), and what is written until then waits in the socket's buffer.
        explicit Wire(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

        // The status and the body of the answer to `bytes`, its length
        // given or its body in chunks (a file made as it goes out).
        QPair<int, QByteArray> ask(const QByteArray &bytes)
        {
            // One request at a time: the buffer is local to the call, so bytes that arrived beyond
            // the end of this answer would be lost to the next one.
            m_socket.write(bytes);
            QByteArray buffer;
            // The place of the blank line after the headers, -1 until it has arrived. "length"
            // starts at -1 as well, so that a Content-Length of 0 can be told from none.
            qsizetype end = -1;
            qint64 length = -1;
            bool chunked = false;
            // After ten seconds the call gives up with status 0, which no test expects, so a
            // silent server fails the row instead of hanging it.
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired()) {
                buffer += m_socket.readAll();
                // The assignment inside the condition makes the headers be read once only, in the
                // pass in which their end first appears.
                if (end < 0 && (end = buffer.indexOf("\r\n\r\n")) >= 0) {
                    for (const QByteArray &line : buffer.left(end).split('\n')) {
                        // The name with its colon is 15 characters long, so mid(15) is the value.
                        // Splitting at '\n' leaves a '\r' at the end of each line, which trimmed()
                        // removes.
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                        // Keeps what an earlier line has set; a plain assignment would let the
                        // next header line clear it again.
                        chunked = chunked
                            || line.toLower().trimmed() == "transfer-encoding: chunked";
                    }
                }
                // "HTTP/1.1 404 Not Found" splits at the spaces and its second part gives 404.
                // While nothing has arrived this is 0, and it is not used before the headers are
                // complete.
                const int status = buffer.left(buffer.indexOf('\r')).split(' ').value(1).toInt();
                // The four extra bytes are the blank line itself. Until the whole body is there,
                // the loop goes on waiting.
                if (end >= 0 && length >= 0 && buffer.size() >= end + 4 + length)
                    return { status, buffer.mid(end + 4, length) };
                // The chunks are decoded again from the start on each pass, so no state has to be
                // kept when one of them has arrived only in part.
                QByteArray body;
                for (qsizetype at = end + 4; chunked && end >= 0;) {
                    const qsizetype line = buffer.indexOf("\r\n", at);
                    bool read = false;
                    // The size is a hexadecimal number on a line of its own. If that line is not
                    // complete yet, the size is -1 and "read" stays false, which ends this pass.
                    const qint64 size = line < 0 ? -1 : buffer.mid(at, line - at).toLongLong(&read, 16);
                    // Requires the chunk's data and the line break after it. The closing chunk of
                    // size 0 passes only with its last line break too, so nothing of this answer
                    // is left for the next request.
                    if (!read || buffer.size() < line + 2 + size + 2)
                        break;
                    if (size == 0)
                        return { status, body };
                    body += buffer.mid(line + 2, size);
                    // For "5\r\nhello\r\n0\r\n\r\n" the first line ends at 1, the data starts at
                    // 3, and the next size line is at 1 + 2 + 5 + 2 = 10.
                    at = line + 2 + size + 2;
                }
                // Waiting on the spy runs the event loop, without which the server in this thread
                // could not answer. The wait is cut at 100 ms so that the deadline is looked at
                // again even if nothing arrives.
                QSignalSpy arrived(&m_socket, &QIODevice::readyRead);
                if (!m_socket.bytesAvailable())
                    arrived.wait(100);
            }
            return { 0, QByteArray() };
        }

    private:
        QTcpSocket m_socket;
    };

private slots:
    void everyRouteByRole_data();
    void everyRouteByRole();
    void everyResourceHasItsRule();
    void documentKindsOfEachAccount();
    void accountsBelowTheMaster_data();
    void accountsBelowTheMaster();
    void aChangedAccountHoldsAtOnce();
    void tokensEndWithTheirLifetime();
    void recordsNameTheirAuthor();
    // Qt Test calls this after the last test function, wherever it is declared, so the shared
    // server lasts for all rows of the spelling test.
    void cleanupTestCase() { m_reading.reset(); }
    void everyRecordRouteBySpellingAndRole_data();
    void everyRecordRouteBySpellingAndRole();
    void spelledWritesChangeNothing_data();
    void spelledWritesChangeNothing();
};

// One row for a kind of route, with the accounts it is open to written out by hand rather than
// taken from DevRights, so that a wrong entry in the rights table shows up here.
void TestDevServerRights::everyRouteByRole_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    // What a refused write must leave as it was, read by the master.
    QTest::addColumn<QString>("readBack");
    // The accounts that may: M, A, S, U, H (see Run).
    QTest::addColumn<QString>("allowed");
    const QString everyone = QStringLiteral("MASUH");
    const auto row = [](const char *name, const char *method, const QString &path,
                         const QJsonObject &body, const QString &readBack, const QString &allowed) {
        // An empty readBack switches off the comparison before and after. It is used for reads,
        // and for calculations and previews, whose result is in the answer itself.
        QTest::newRow(name) << QByteArray(method) << path << body << readBack << allowed;
    };
    const auto read = [&row](const char *name, const QString &path, const QString &allowed) {
        row(name, "GET", path, QJsonObject(), QString(), allowed);
    };

    read("users: list", "/api/v1/users?page=1", "MA");
    row("users: new account", "POST", "/api/v1/users",
        { { "username", "yeni.kullanici" }, { "password", "uzun-bir-parola-1" },
            { "role", "USER" } },
        "/api/v1/users?search=&page=1", "MA");
    // Open to all five accounts. The new password does not reach the next account's run, since
    // each account gets a fresh server.
    row("own password", "POST", "/api/v1/auth/change-password",
        { { "current_password", password() }, { "new_password", "yeni-uzun-parola" } }, QString(),
        everyone);
    read("profile", "/api/v1/auth/me", everyone);

    read("company: its name", "/api/v1/company/profile", everyone);
    read("company: settings", "/api/v1/company/settings", "M");
    row("company: settings saved", "PUT", "/api/v1/company/settings",
        { { "expected_revision", 5 }, { "profile", QJsonObject { { "legal_name", "Başka A.Ş." } } },
            { "integration", QJsonObject() }, { "clear_credentials", false } },
        "/api/v1/company/settings", "M");
    row("company: integration test", "POST", "/api/v1/company/integration/test", {}, QString(),
        "M");
    // The point of sale's settings can be read by the admin and the seller, but the row below lets
    // only the master save them.
    read("point of sale: settings", "/api/v1/pos/settings", "MAS");
    row("point of sale: settings saved", "PUT", "/api/v1/pos/settings",
        { { "expected_revision", 3 }, { "enabled", false }, { "terminal_id", "TRM-9" },
            { "departments", QJsonArray() } },
        "/api/v1/pos/settings", "M");

    // Used by two rows: the calculation, which has nothing to read back, and the saving, which
    // must show in the list of sales.
    const QJsonObject sale { { "kind", "SALE" }, { "customer_id", "cus-anadolu" },
        { "warehouse_id", "wh-merkez" }, { "allow_negative_stock", true },
        { "lines",
            QJsonArray { QJsonObject { { "line_type", "PRODUCT" }, { "product_id", "prd-priz-ak" },
                { "quantity", "1" }, { "discount_rate", "0" }, { "tax_rate_id", "tax-20" } } } } };
    read("sales: list", "/api/v1/sales?page=1&page_size=20", "MAS");
    row("sales: calculation", "POST", "/api/v1/sales/calculate", sale, QString(), "MAS");
    row("sales: saved", "POST", "/api/v1/sales", sale, "/api/v1/sales?search=&page=1&page_size=100",
        "MAS");
    // A seller may save the sale itself, as the row above shows, but may not issue its electronic
    // document.
    row("sales: electronic document", "POST", "/api/v1/sales/fat-0007/e-document",
        { { "kind", "EARSIV" }, { "receiver_alias", QJsonValue() } },
        "/api/v1/sales/fat-0007/e-document", "MA");
    read("document centre: list", "/api/v1/documents?kind=&page=1&page_size=20", "MAS");
    row("document centre: reversal", "POST", "/api/v1/documents/forms/mkb-0007/reverse",
        { { "reason", "Yanlış kayıt" } }, "/api/v1/documents?search=&kind=&page=1&page_size=100",
        "MA");
    // A seller makes sales documents and collection receipts; what the
    // company buys and pays out is the role gate's.
    const auto form = [](const char *kind, const char *party, const char *id) {
        // "party" is the key under which the id is stored, customer_id or supplier_id, so one
        // helper makes both the sales side and the purchase side.
        QJsonObject body { { "kind", kind }, { "title", "Belge" }, { "notes", QJsonValue() },
            { "document_date", "2026-03-02" }, { "reference", "" }, { party, id } };
        // Orders carry a warehouse and lines; the receipts for money carry an amount and a payment
        // method instead. SALES_ORDER and PURCHASE_ORDER take the first branch, COLLECTION and
        // PAYMENT the second.
        if (QByteArray(kind).endsWith("ORDER")) {
            body.insert("warehouse_id", "wh-merkez");
            body.insert("lines",
                QJsonArray { QJsonObject { { "line_type", "PRODUCT" },
                    { "product_id", "prd-priz-ak" }, { "quantity", "1" }, { "discount_rate", "0" },
                    { "tax_rate_id", "tax-20" } } });
        } else {
            body.insert("amount", "50");
            body.insert("payment_method", "CASH");
        }
        return body;
    };
    row("document centre: a sales order", "POST", "/api/v1/documents/forms/calculate",
        form("SALES_ORDER", "customer_id", "cus-anadolu"), QString(), "MAS");
    row("document centre: a collection receipt", "POST", "/api/v1/documents/forms/calculate",
        form("COLLECTION", "customer_id", "cus-anadolu"), QString(), "MAS");
    // Same route and same method as the two rows above; only the kind in the body differs. The
    // right to it therefore cannot be decided from the path alone.
    row("document centre: a payment receipt", "POST", "/api/v1/documents/forms/calculate",
        form("PAYMENT", "supplier_id", "sup-marmara-kablo"), QString(), "MA");
    row("document centre: a purchase order", "POST", "/api/v1/documents/forms/calculate",
        form("PURCHASE_ORDER", "supplier_id", "sup-marmara-kablo"), QString(), "MA");
    read("quotes: list", "/api/v1/quotes?page=1&is_archived=false", "MAS");
    row("quotes: delivery", "POST", "/api/v1/quotes/tkl-0040/delivery",
        { { "warehouse_id", "wh-merkez" }, { "reference_number", "TES-1" }, { "note", "" },
            { "expected_revision", 1 },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } },
        "/api/v1/quotes/tkl-0040", "MA");
    row("customers: new card", "POST", "/api/v1/customers",
        { { "name", "Yetki Deneme Ltd" }, { "type", "COMPANY" } },
        "/api/v1/customers?search=&page=1&page_size=100&is_active=", "MAS");
    // A seller may list suppliers to pick one, but opening a supplier's card, in the next row, is
    // refused.
    read("suppliers: the document centre's picker",
        "/api/v1/suppliers?page=1&page_size=20&search=&is_active=true", "MAS");
    read("suppliers: a card", "/api/v1/suppliers/sup-ege-cam", "MA");
    row("suppliers: new card", "POST", "/api/v1/suppliers", { { "name", "Yetki Tedarik" } },
        "/api/v1/suppliers?search=&page=1&page_size=100&is_active=", "MA");
    read("purchases: list", "/api/v1/purchase-receipts?page=1", "MA");

    read("products: list", "/api/v1/products?page=1", everyone);
    read("products: a card", "/api/v1/products/prd-nym-3x25", everyone);
    read("products: a card's stock", "/api/v1/products/prd-nym-3x25/warehouse-stocks", everyone);
    // What the goods cost and how their price changed is closed to sellers and plain users, though
    // the card and its stock are open to all.
    read("products: a card's purchases", "/api/v1/products/prd-nym-3x15/purchases?page=1", "MA");
    read("products: a card's price history", "/api/v1/products/prd-nym-3x25/price-history", "MA");
    row("products: a code read", "POST", "/api/v1/products/resolve", { { "code", "KBL-NYM-325" } },
        QString(), everyone);
    row("products: new card", "POST", "/api/v1/products",
        { { "sku", "YTK-01" }, { "name", "Yetki ürünü" }, { "unit_id", "unit-adet" } },
        "/api/v1/products?search=&page=1&page_size=100&is_active=", "MA");
    read("photo search settings", "/api/v1/photo-search/settings", "M");
    read("stock: history", "/api/v1/stock/movements?warehouse_id=wh-merkez&page_size=20&page=1",
        everyone);
    // A plain user reads the stock's history in the row above but may not book a receipt into it.
    row("stock: receipt", "POST", "/api/v1/stock/receipts",
        { { "product_id", "prd-nym-3x25" }, { "warehouse_id", "wh-merkez" }, { "quantity", "25" },
            { "note", "Yetki denemesi" } },
        "/api/v1/stock/movements?page_size=100", "MA");
    read("stock counts", "/api/v1/stock-counts?page=1", "MA");
    read("stock import template", "/api/v1/imports/template", "MA");
    row("labels: preview", "POST", "/api/v1/product-labels/preview",
        { { "code_type", "QR" }, { "paper", "A4" }, { "include_price", false },
            { "width_mm", "60" }, { "height_mm", "40" }, { "margin_mm", "5" }, { "gap_mm", "2" },
            { "items",
                QJsonArray { QJsonObject { { "product_id", "prd-priz-ak" }, { "copies", 1 } } } } },
        QString(), everyone);
    read("lookups", "/api/v1/lookups/warehouses?page=1&page_size=20&is_active=true", everyone);
    read("definitions: units", "/api/v1/reference-data/units?page=1&page_size=20", "MA");
    row("definitions: new unit", "POST", "/api/v1/reference-data/units",
        { { "code", "M3" }, { "name", "Metreküp" }, { "decimal_places", 3 } },
        "/api/v1/reference-data/units?page=1&page_size=20", "MA");
    read("catalogs", "/api/v1/catalogs?page=1&page_size=20", "MA");
    row("catalogs: price example", "POST", "/api/v1/catalogs/prices/example",
        { { "catalog_price", "100" }, { "discount_rate", "10" }, { "markup_rate", "50" },
            { "profit_basis", "NET" }, { "cash_discount_rate", "0" }, { "purchase_tax", "20" },
            { "sale_tax", "20" }, { "fx", QJsonValue() } },
        QString(), "MA");
    read("exchange rates", "/api/v1/fx/rates", everyone);
    row("exchange rates: refresh", "POST", "/api/v1/fx/rates/refresh", {}, QString(), everyone);

    // The seller sees which accounts can be paid into, while the entries of an account stay with
    // the master and the admin.
    read("treasury: accounts to pay into", "/api/v1/treasury/accounts?page=1&kind=BANK", "MAS");
    read("treasury: a ledger", "/api/v1/treasury/accounts/ta-0001/entries?page=1", "MA");
    read("finance: accounts", "/api/v1/finance/accounts?page=1", "MA");
    row("finance: preview", "POST", "/api/v1/finance/preview",
        { { "kind", "PAYMENT" }, { "amount", "100" }, { "entry_date", "2026-03-02" },
            { "direction", "IN" }, { "method", "CASH" }, { "description", "" },
            { "account_id", "fa-0001" }, { "allocations", QJsonArray() } },
        QString(), "MA");
    // HR is the one area here that an admin does not enter by role: it takes the master or the HR
    // flag. The list of jobs is the exception, open to the admin as well.
    read("HR: employees", "/api/v1/hr/employees?page_number=1", "MH");
    read("HR: a statement", "/api/v1/hr/employees/emp-0001/statement?page_number=1", "MH");
    read("HR: jobs, which the reports filter by", "/api/v1/hr/jobs?page_number=1", "MAH");
    row("HR: new employee", "POST", "/api/v1/hr/employees",
        { { "employee_no", "P-0777" }, { "full_name", "Yetki Deneme" } },
        "/api/v1/hr/employees?page_number=1", "MH");
    read("field: teams", "/api/v1/field/teams?page_number=1", "MA");
    row("field: new team", "POST", "/api/v1/field/teams",
        { { "code", "EK-77" }, { "name", "Yetki ekibi" }, { "expected_revision", 0 } },
        "/api/v1/field/teams?page_number=1", "MA");
    read("reports", "/api/v1/reports/sales?start_date=2026-03-01&end_date=2026-03-31&page=1", "MA");
}

// Each account against each kind of route: carried out, or refused with
// 403 and a sentence before anything is carried out.
void TestDevServerRights::everyRouteByRole()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(QString, readBack);
    QFETCH(QString, allowed);
    // Drawn once for the row and so the same for all five accounts, which does no harm because
    // each of them writes to a server of its own. Reads carry no key.
    if (method != "GET")
        body.insert(QStringLiteral("idempotency_key"), newKey());
    for (const QChar account : QStringLiteral("MASUH")) {
        // A server of its own for each account: an allowed write changes it.
        const auto run = start();
        QVERIFY(run);
        // Calls under the account being tested. The run's master stays signed in beside it for the
        // reads that judge the result.
        DevServerCalls calls(run->server);
        QVERIFY(calls.signIn(usernameOf(account), password()));
        // Read by the master, since the account under test may have no right to the list.
        const QByteArray before
            = readBack.isEmpty() ? QByteArray() : run->master->get(readBack).body;
        // Sent as the client sends it: a sale after its calculation, a
        // change with the versions it was made on.
        const DevServerCalls::Answer answer = path == QLatin1String("/api/v1/sales")
            ? calls.reviewed(QStringLiteral("/api/v1/sales/calculate"), path, body)
            : calls.change(method, path, body);
        // The answer's text is filled in last, so that a "%" within it is not taken for a place
        // marker. It is cut to 300 bytes to keep a failure readable.
        const QString seen = QStringLiteral("%1 as %2: %3 %4")
                                 .arg(QString::fromLatin1(method + ' ') + path, usernameOf(account))
                                 .arg(answer.status)
                                 .arg(QString::fromUtf8(answer.body.left(300)));
        if (allowed.contains(account)) {
            QVERIFY2(answer.status >= 200 && answer.status < 300, qPrintable(seen));
            // What a refused write must leave as it was shows the write carried out.
            if (!readBack.isEmpty())
                QVERIFY2(run->master->get(readBack).body != before, qPrintable(seen));
        } else {
            // Exactly 403: a 422 here would show that the body was looked at before the rights
            // were.
            QVERIFY2(answer.status == 403, qPrintable(seen));
            QVERIFY2(!answer.object.value("error").toObject().value("message").toString().isEmpty(),
                qPrintable(seen));
            if (!readBack.isEmpty())
                QCOMPARE(run->master->get(readBack).body, before);
        }
        // Holds for refused accounts too, so a route in the table that the server does not know
        // cannot pass unnoticed.
        QCOMPARE(run->server.missing(), QStringList());
    }
}

// The document centre offers each account the kinds it makes, and a seller
// saving a payment receipt previewed by the master is refused, nothing kept.
void TestDevServerRights::documentKindsOfEachAccount()
{
    const auto run = start();
    QVERIFY(run);
    // Lists are compared with their order, so these are the kinds in the order in which the server
    // offers them.
    const QStringList every { "INVOICE", "PROFORMA", "DISPATCH", "QUOTE", "SALES_ORDER",
        "PURCHASE_ORDER", "COLLECTION", "PAYMENT", "PURCHASE_RECEIPT" };
    // The full list without PURCHASE_ORDER, PAYMENT and PURCHASE_RECEIPT, the three kinds that
    // concern buying and paying out.
    const QStringList sold { "INVOICE", "PROFORMA", "DISPATCH", "QUOTE", "SALES_ORDER",
        "COLLECTION" };
    for (const auto &[account, kinds] : { std::pair(QChar('M'), every),
             std::pair(QChar('A'), every), std::pair(QChar('S'), sold) }) {
        DevServerCalls calls(run->server);
        QVERIFY(calls.signIn(usernameOf(account), password()));
        QStringList offered;
        for (const QJsonValue type :
            calls.get(QStringLiteral("/api/v1/documents/types")).object.value("items").toArray())
            offered << type.toObject().value("kind").toString();
        QCOMPARE(offered, kinds);
    }

    // Built in two steps, because saving needs the hash that the preview gives back.
    QJsonObject payment { { "kind", "PAYMENT" }, { "title", "Ödeme makbuzu" },
        { "notes", QJsonValue() }, { "document_date", "2026-03-02" },
        { "supplier_id", "sup-marmara-kablo" }, { "amount", "50" }, { "payment_method", "CASH" },
        { "reference", "" } };
    const DevServerCalls::Answer previewed
        = run->master->send("POST", QStringLiteral("/api/v1/documents/forms/calculate"), payment);
    QCOMPARE(previewed.status, 200);
    // With a true hash and a new key the form is complete, so the seller's 403 can only be for
    // want of the right and not for a stale or unfinished form.
    payment.insert("expected_hash", previewed.object.value("expected_hash"));
    payment.insert("idempotency_key", newKey());
    const QString list
        = QStringLiteral("/api/v1/documents?search=&kind=PAYMENT&page=1&page_size=100");
    // Taken after the preview, so that only the seller's attempt lies between the two reads.
    const QByteArray before = run->master->get(list).body;
    DevServerCalls seller(run->server);
    QVERIFY(seller.signIn(usernameOf('S'), password()));
    const DevServerCalls::Answer refused
        = seller.send("POST", QStringLiteral("/api/v1/documents/forms"), payment);
    QCOMPARE(refused.status, 403);
    QCOMPARE(run->master->get(list).body, before);
}

// Every resource the server serves is named by a rule of the rights table,
// so that none is open by being forgotten.
void TestDevServerRights::everyResourceHasItsRule()
{
    // Only loaded, never told to listen: the resources are known from the fixtures without any
    // request.
    DevServer server;
    QString error;
    QVERIFY2(server.load(DevServer::defaultFixtures(), &error), qPrintable(error));
    QStringList unnamed;
    // Entries are lines of text. "GET /api/v1/products?page=1 (computed)" loses its mark and its
    // query, then splits at the space into the method and "/api/v1/products".
    for (QString resource : server.resources()) {
        resource.remove(QStringLiteral(" (computed)"));
        resource = resource.section(QLatin1Char('?'), 0, 0);
        const QByteArray method = resource.section(QLatin1Char(' '), 0, 0).toLatin1();
        const QString path = resource.section(QLatin1Char(' '), 1);
        bool known = false;
        // Only "known" matters here; the right that required() returns is not looked at.
        DevRights::required(method, path, &known);
        // The sign-in and session paths are let off: they need not have a rule in the table.
        if (!known && !path.startsWith(QLatin1String("/api/v1/auth/")))
            unnamed << resource;
    }
    // Reported together at the end, so one run shows all the resources that need a rule instead of
    // stopping at the first.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestDevServerRights::accountsBelowTheMaster_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    const auto row = [](const char *name, const char *account, const char *method, const char *path,
                         const QJsonObject &body, int status) {
        // The letter becomes a text of one character; the test takes its front() to find the
        // account.
        QTest::newRow(name) << QString::fromLatin1(account) << QByteArray(method)
                            << QString::fromLatin1(path) << body << status;
    };
    const auto account = [](const char *role) {
        return QJsonObject { { "username", "yeni.hesap" }, { "password", "uzun-bir-parola-1" },
            { "role", role } };
    };
    // An account that differs from the accepted "admin makes a user" only by the flag, so the 403
    // in its row is due to the flag alone.
    QJsonObject withHr = account("USER");
    withHr.insert("hr_access", true);
    const QJsonObject newPassword { { "password", "baska-uzun-parola" } };
    row("admin makes a user", "A", "POST", "/api/v1/users", account("USER"), 201);
    row("admin makes a seller", "A", "POST", "/api/v1/users", account("SELLER"), 201);
    row("admin makes an admin", "A", "POST", "/api/v1/users", account("ADMIN"), 403);
    row("admin makes a master", "A", "POST", "/api/v1/users", account("MASTER"), 403);
    row("admin makes an account with HR", "A", "POST", "/api/v1/users", withHr, 403);
    // usr-0003 is depo, the plain user, and usr-0001 is the master; the sign-ins of the tests
    // below rely on this too.
    row("admin makes a seller of a user", "A", "PATCH", "/api/v1/users/usr-0003",
        { { "role", "SELLER" }, { "is_active", true } }, 200);
    row("admin makes an admin of a user", "A", "PATCH", "/api/v1/users/usr-0003",
        { { "role", "ADMIN" }, { "is_active", true } }, 403);
    // Lowering the master's role to one that an admin may give is still refused: what counts is
    // the account as it stands, not only the role that is asked for.
    row("admin makes a user of the master", "A", "PATCH", "/api/v1/users/usr-0001",
        { { "role", "USER" }, { "is_active", true } }, 403);
    // Leaves the role at MASTER and only stops the account, so the refusal does not hang on a
    // change of role.
    row("admin stops the master", "A", "PATCH", "/api/v1/users/usr-0001",
        { { "role", "MASTER" }, { "is_active", false } }, 403);
    row("admin gives HR", "A", "PATCH", "/api/v1/users/usr-0003", { { "hr_access", true } }, 403);
    // The rights are those of the record the path names, which is the one written.
    row("admin names the master in a user's change", "A", "PATCH", "/api/v1/users/usr-0003",
        { { "id", "usr-0001" }, { "role", "USER" }, { "is_active", true } }, 422);
    // The body names another account than the path. It gets 422 and not 403, because the admin
    // does have the right to usr-0003 and it is the extra key that is refused.
    row("admin names the master in a user's reset", "A", "POST", "/api/v1/users/usr-0003/password",
        { { "user_id", "usr-0001" }, { "password", "baska-uzun-parola" } }, 422);
    row("admin resets a user's password", "A", "POST", "/api/v1/users/usr-0003/password",
        newPassword, 200);
    row("admin resets the master's password", "A", "POST", "/api/v1/users/usr-0001/password",
        newPassword, 403);
    row("seller resets the master's password", "S", "POST", "/api/v1/users/usr-0001/password",
        newPassword, 403);
    row("user makes a master", "U", "POST", "/api/v1/users", account("MASTER"), 403);
    row("master makes a master", "M", "POST", "/api/v1/users", account("MASTER"), 201);
    row("master gives HR", "M", "PATCH", "/api/v1/users/usr-0003", { { "hr_access", true } }, 200);
    // usr-0005 is mudur, the admin that start() makes. The master may reset it, as an admin may
    // reset a user.
    row("master resets the admin's password", "M", "POST", "/api/v1/users/usr-0005/password",
        newPassword, 200);
}

// Below the master, accounts are managed only up to a seller without HR
// access: the rest is refused, the accounts stay as they were, and the
// master still signs in with the password it had.
void TestDevServerRights::accountsBelowTheMaster()
{
    QFETCH(QString, account);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    const auto run = start();
    QVERIFY(run);
    const QString list = QStringLiteral("/api/v1/users?search=&page=1");
    const QByteArray before = run->master->get(list).body;
    // Makes sure that the page shows the accounts made by start(), so that an equal list
    // afterwards really speaks for them.
    QVERIFY(before.contains("\"usr-0005\""));
    DevServerCalls calls(run->server);
    QVERIFY(calls.signIn(usernameOf(account.front()), password()));
    const DevServerCalls::Answer answer = calls.send(method, path, body);
    QVERIFY2(answer.status == status, answer.body.constData());
    // Only refused rows are compared; the accepted ones are judged by their status.
    if (status == 403 || status == 422)
        QCOMPARE(run->master->get(list).body, before);
    DevServerCalls master(run->server);
    // Expects the old password to work unless the row resets the master's password with success.
    // Both rows with that path expect 403, so the expected value is true throughout the present
    // table.
    QCOMPARE(master.signIn(QStringLiteral("yonetici"), password()),
        path != QLatin1String("/api/v1/users/usr-0001/password") || status == 403);
    // The 422 row for a password reset aimed at usr-0003, which is depo. Signing in with the old
    // password shows that the reset was not carried out on that account either.
    if (status == 422) {
        DevServerCalls depo(run->server);
        QVERIFY(depo.signIn(QStringLiteral("depo"), password()));
    }
}

// The account of a token is read at each request: the HR flag given
// opens HR at once, and an account made inactive neither signs in nor is
// served with the token it had.
void TestDevServerRights::aChangedAccountHoldsAtOnce()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls depo(run->server);
    // The only sign-in of this client. All its later answers use the same token, so a changed
    // answer can come only from the changed account.
    QVERIFY(depo.signIn(QStringLiteral("depo"), password()));
    const QString employees = QStringLiteral("/api/v1/hr/employees?page_number=1");
    // Refused at first, which makes the 200 after the change mean something.
    QCOMPARE(depo.get(employees).status, 403);
    QCOMPARE(
        run->master
            ->send("PATCH", QStringLiteral("/api/v1/users/usr-0003"), { { "hr_access", true } })
            .status,
        200);
    QCOMPARE(depo.get(employees).status, 200);
    QCOMPARE(depo.get(QStringLiteral("/api/v1/auth/me")).object.value("hr_access"), true);

    QCOMPARE(run->master
                 ->send("PATCH", QStringLiteral("/api/v1/users/usr-0003"),
                     { { "role", "USER" }, { "is_active", false } })
                 .status,
        200);
    // 401 and not 403: with the account inactive the token no longer stands for a session, even
    // for products, which every role may read.
    QCOMPARE(depo.get(QStringLiteral("/api/v1/products?page=1")).status, 401);
    QCOMPARE(depo.get(QStringLiteral("/api/v1/auth/me")).status, 401);
    // A fresh client with the right password, so the refusal is due to the inactive account and
    // not to an old token.
    DevServerCalls again(run->server);
    QVERIFY(!again.signIn(QStringLiteral("depo"), password()));
}

// A token answers for its lifetime and not a moment longer, whatever it
// asks; a new sign-in gives a new one.
void TestDevServerRights::tokensEndWithTheirLifetime()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls calls(run->server);
    // Sent as an ordinary request instead of through signIn(), because the answer's expires_in is
    // wanted; the token then has to be set by hand.
    const DevServerCalls::Answer login = calls.send("POST", QStringLiteral("/api/v1/auth/login"),
        { { "username", "mudur" }, { "password", password() } });
    QCOMPARE(login.object.value("expires_in").toInt(), 3600);
    calls.setToken(login.object.value("access_token").toString().toLatin1());
    const QString receipts = QStringLiteral("/api/v1/stock/receipts");
    const QJsonObject receipt { { "product_id", "prd-priz-ak" }, { "warehouse_id", "wh-merkez" },
        { "quantity", "3" }, { "note", "Süre denemesi" } };
    const QString movements = QStringLiteral("/api/v1/stock/movements?page_size=100");

    // The token was given at 0 and lasts 3600 seconds. At 3,599,999 ms it still answers, and the
    // one millisecond added below brings the clock to 3,600,000, where it has ended.
    run->now += 3600 * 1000 - 1;
    QCOMPARE(calls.get(QStringLiteral("/api/v1/auth/me")).status, 200);
    run->now += 1;
    QCOMPARE(calls.get(QStringLiteral("/api/v1/auth/me")).status, 401);
    QCOMPARE(calls.get(QStringLiteral("/api/v1/products?page=1")).status, 401);
    // The master's token, made at the start, has ended too: a new one.
    QCOMPARE(run->master->get(movements).status, 401);
    // Signs in at the new time, so the master can read the movements both before and after the
    // refused receipt.
    QVERIFY(run->master->signIn());
    const QByteArray stored = run->master->get(movements).body;
    // A write with an ended token is refused like a read, and the next line shows that no movement
    // was booked.
    QCOMPARE(calls.send("POST", receipts, receipt).status, 401);
    QCOMPARE(run->master->get(movements).body, stored);
    // Another 25 hours, which brings the clock to 93,600,000 ms: an ended token does not come back
    // to life.
    run->now += 25 * 3600 * 1000;
    QCOMPARE(calls.get(QStringLiteral("/api/v1/auth/me")).status, 401);

    QVERIFY(calls.signIn(QStringLiteral("mudur"), password()));
    // The same receipt that got 401 above goes through with a new token, so it was the token and
    // not the receipt that was refused.
    QCOMPARE(calls.send("POST", receipts, receipt).status, 201);

    // Given in seconds, like expires_in, and applied to the tokens handed out from now on, as the
    // login below shows.
    run->server.setTokenLifetime(5);
    QCOMPARE(calls
                 .send("POST", QStringLiteral("/api/v1/auth/login"),
                     { { "username", "mudur" }, { "password", password() } })
                 .object.value("expires_in")
                 .toInt(),
        5);
}

// The author of a record is the user whose token wrote it, whoever the
// fixtures' records name.
void TestDevServerRights::recordsNameTheirAuthor()
{
    const auto run = start();
    QVERIFY(run);
    DevServerCalls calls(run->server);
    // mudur is made by start() after the fixtures are loaded, so this name on a record points to
    // the writes of this test.
    QVERIFY(calls.signIn(QStringLiteral("mudur"), password()));

    const DevServerCalls::Answer moved
        = calls.send("POST", QStringLiteral("/api/v1/stock/receipts"),
            { { "product_id", "prd-priz-ak" }, { "warehouse_id", "wh-merkez" }, { "quantity", "4" },
                { "note", "Yazar denemesi" }, { "idempotency_key", newKey() } });
    // The author is checked twice: in the answer to the write, and in the list read afterwards,
    // which shows that it was stored.
    QCOMPARE(moved.status, 201);
    QCOMPARE(moved.object.value("created_by_username").toString(), QStringLiteral("mudur"));
    const QJsonArray movements = calls.get(QStringLiteral("/api/v1/stock/movements?page_size=100"))
                                     .object.value("items")
                                     .toArray();
    // Stays empty if no movement has the new id. The author then reads as an empty text and the
    // comparison fails, so a missing record is noticed too.
    QJsonObject listed;
    for (const QJsonValue movement : movements) {
        if (movement.toObject().value("id") == moved.object.value("id"))
            listed = movement.toObject();
    }
    QCOMPARE(listed.value("created_by_username").toString(), QStringLiteral("mudur"));

    // Goes through reviewed(), which takes the route of the calculation as well as that of the
    // saving, as the sales do in everyRouteByRole().
    const QJsonObject purchase { { "supplier_id", "sup-anadolu-elektrik" },
        { "warehouse_id", "wh-merkez" },
        { "lines",
            QJsonArray { QJsonObject { { "product_id", "prd-cat6" }, { "quantity", "3" },
                { "unit_price_net", "2950.0000" }, { "discount_rate", "10" },
                { "tax_rate_id", "tax-20" } } } },
        { "idempotency_key", newKey() } };
    QCOMPARE(calls
                 .reviewed(QStringLiteral("/api/v1/purchase-receipts/calculate"),
                     QStringLiteral("/api/v1/purchase-receipts"), purchase)
                 .status,
        201);
    // Takes the first item for the purchase just made, so it relies on the list putting the latest
    // one first.
    const QJsonObject bought
        = calls.get(QStringLiteral("/api/v1/products/prd-cat6/purchases?page=1"))
              .object.value("items")
              .toArray()
              .first()
              .toObject();
    QCOMPARE(bought.value("created_by_username").toString(), QStringLiteral("mudur"));

    // Made with a sale price, so that the new card has a price history to read. The entry names
    // its author under "actor", not under created_by_username like the records above.
    const DevServerCalls::Answer priced = calls.send("POST", QStringLiteral("/api/v1/products"),
        { { "sku", "YZR-01" }, { "name", "Yazar ürünü" }, { "unit_id", "unit-adet" },
            { "sale_price_net", "10.0000" } });
    QCOMPARE(priced.status, 201);
    const QJsonObject history
        = calls
              .get(QStringLiteral("/api/v1/products/") + priced.object.value("id").toString()
                  + QStringLiteral("/price-history"))
              .object.value("items")
              .toArray()
              .first()
              .toObject();
    QCOMPARE(history.value("actor").toString(), QStringLiteral("mudur"));
}

void TestDevServerRights::everyRecordRouteBySpellingAndRole_data()
{
    QTest::addColumn<QString>("path");
    // Every record that a list of the server names (a user, a customer, a
    // job…), and every resource below a record, that the master reads.
    const auto run = start();
    // In a _data function this ends the building of the table, so the rows below are added only if
    // the server started.
    QVERIFY(run);
    DevServerCalls &master = *run->master;
    QStringList records;
    for (QString resource : run->server.resources()) {
        resource.remove(QStringLiteral(" (computed)"));
        resource = resource.section(QLatin1Char('?'), 0, 0);
        // Keeps only what can be read, and leaves out the session paths, which follow rules of
        // their own.
        if (!resource.startsWith(QLatin1String("GET /api/v1/"))
            || resource.startsWith(QLatin1String("GET /api/v1/auth/")))
            continue;
        const QString path = resource.section(QLatin1Char(' '), 1);
        // "/api/v1/customers" has three slashes and is only a list; a fourth means a segment below
        // the resource, which spellings() needs.
        if (path.count(QLatin1Char('/')) > 3 && !records.contains(path))
            records << path;
        // The first id of each list is tried as a path of its own, which adds "/api/v1/customers/"
        // with an id for the list of customers. Not every list has a route for one record; the
        // loop below drops those that do not answer.
        const QStringList ids = master.idsAt(path);
        if (!ids.isEmpty() && !records.contains(path + QLatin1Char('/') + ids.first()))
            records << path + QLatin1Char('/') + ids.first();
    }
    int rows = 0;
    for (const QString &path : std::as_const(records)) {
        if (master.get(path).status != 200)
            continue;
        QTest::newRow(qPrintable(path)) << path;
        ++rows;
    }
    // Guards the search itself: if the list of resources or their ids could no longer be read, the
    // table would shrink and the test would pass while checking little.
    QVERIFY2(rows > 60, qPrintable(QString::number(rows)));
}

// Each record route read by every account, and without a session, as it is
// routed and spelled otherwise: as routed, the record is the account's to
// read or refused with 403; spelled otherwise, it is missing (404) for
// every account, and the answer holds nothing of it; without a session,
// 401 whatever the spelling.
void TestDevServerRights::everyRecordRouteBySpellingAndRole()
{
    QFETCH(QString, path);
    // One server for every row: nothing here writes.
    std::unique_ptr<Run> &run = m_reading;
    QHash<QChar, QByteArray> &tokens = m_tokens;
    // True for the first row, and again if an earlier start failed. The clock of this server is
    // never moved, so the tokens taken here last for all rows.
    if (!run) {
        run = start();
        QVERIFY(run);
        for (const QChar account : QStringLiteral("MASUH")) {
            DevServerCalls calls(run->server);
            QVERIFY(calls.signIn(usernameOf(account), password()));
            tokens.insert(account, calls.token());
        }
    }
    // One connection for the whole row: ten requests for each of five accounts and ten without a
    // session, 60 in all.
    Wire wire(run->server.port());
    // The last segment, which is an id or the name of a resource below a record. A 404 must not
    // repeat it, or the answer would give away something of the path it was asked for.
    const QByteArray id = path.section(QLatin1Char('/'), -1).toUtf8();
    for (const QChar account : QStringLiteral("MASUH")) {
        // The expectation comes from DevRights, so this shows that the server follows the table;
        // that the table itself is right is what everyRouteByRole() checks with its own letters.
        const bool allowed = DevRights::grants(rightsOf(account), DevRights::required("GET", path));
        const auto [status, body] = wire.ask(request("GET", path.toUtf8(), tokens.value(account)));
        QVERIFY2(status == (allowed ? 200 : 403),
            qPrintable(usernameOf(account) + QStringLiteral(": ") + QString::number(status)));
        for (const auto &[spelling, target] : spellings(path)) {
            const auto [spelledStatus, answer]
                = wire.ask(request("GET", target, tokens.value(account)));
            const QString seen = usernameOf(account) + QStringLiteral(", ") + spelling
                + QStringLiteral(": ") + QString::number(spelledStatus) + QLatin1Char(' ')
                + QString::fromUtf8(answer.left(200));
            // Also for accounts that get 403 as routed: the path is not matched to the record at
            // all, so its rights never come into it.
            QVERIFY2(spelledStatus == 404, qPrintable(seen));
            QVERIFY2(!answer.contains(id), qPrintable(seen));
            // The sentence is compared in full, so that all spellings and all accounts get the
            // same answer and none hints at the record.
            QCOMPARE(QJsonDocument::fromJson(answer)
                         .object()
                         .value("error")
                         .toObject()
                         .value("message")
                         .toString(),
                QStringLiteral("Kaynak bulunamadı."));
        }
    }
    // The routed path joins the nine spellings here: without a session all ten give the same 401,
    // so the answer does not tell which paths exist.
    for (const auto &[spelling, target] : spellings(path)
            + QList<QPair<QString, QByteArray>> { { QStringLiteral("as routed"), path.toUtf8() } })
        QVERIFY2(wire.ask(request("GET", target, QByteArray())).first == 401, qPrintable(spelling));
    // The many 404s above are requests for missing resources, and the server is kept for the next
    // row, so its list is emptied here.
    run->server.clearMissing();
}

void TestDevServerRights::spelledWritesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    for (const DevWriteKeys::Rule &rule : DevWriteKeys::rules()) {
        // A "*" in a rule's path marks the place of an id, so these are the writes to a record
        // that exists already. POST routes are left out.
        if (rule.method != "POST" && rule.path.contains(QLatin1Char('*')))
            QTest::newRow(
                qPrintable(QString::fromLatin1(rule.method) + QLatin1Char(' ') + rule.path))
                << rule.method << rule.path;
    }
}

// A write to a record, spelled otherwise than it is routed, is missing for
// every account, the master's included, and changes nothing.
void TestDevServerRights::spelledWritesChangeNothing()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    const auto run = start();
    QVERIFY(run);
    // Turns the rule's path with its "*" into the path of a record, which spellings() can then
    // vary.
    const QString path = run->master->filled(route);
    const QByteArray before = run->master->get(path).body;
    // Keys that would rename a record, stop it or raise an account if the write reached it. The
    // same body goes to all routes, whether or not they take these keys.
    const QByteArray body = R"({"name":"Yazım denemesi","is_active":false,"role":"MASTER"})";
    // The master has no route closed to it, so a 404 for that account cannot stand for a missing
    // right; the admin must get the same.
    for (const QChar account : QStringLiteral("MA")) {
        DevServerCalls calls(run->server);
        QVERIFY(calls.signIn(usernameOf(account), password()));
        for (const auto &[spelling, target] : spellings(path)) {
            // Each try has a connection of its own through raw(), so an answer cannot be mixed up
            // with that of the spelling before.
            const RawExchange::Answer answer
                = raw(run->server.port(), method, target, calls.token(), body);
            QVERIFY2(answer.status == 404, qPrintable(spelling));
        }
    }
    // Compared once after all tries, so a single write that got through under any spelling or
    // account would show here.
    QCOMPARE(run->master->get(path).body, before);
}

// The event loop of the QCoreApplication made here is the one on which the server and Wire's
// socket take turns.
QTEST_GUILESS_MAIN(TestDevServerRights)
#include "tst_devserverrights.moc"
