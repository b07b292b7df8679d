#include "QmlTestBackend.h"
#include "SessionRig.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QTest>

#include <functional>

// A line is sent with the price it shows. In a currency other than TRY, and
// on a labour line, that is its own net price: a line that has none that
// reads is refused at the line by every document that sends lines (a
// quote's calculation and save, a sale's and a document's preview, a
// purchase's calculation), and nothing goes for the server to fill in at a
// card price. A product line in TRY may leave its price to the card.
namespace {

using namespace Qt::StringLiterals;

struct Client
{
    QmlTestBackend backend;

    FakeServer &server() { return backend.rig().server; }

    bool signIn()
    {
        server().setFallback([](const FakeRequest &) {
            return FakeResponse::json(QJsonObject { { "items", QJsonArray() }, { "total", 0 } });
        });
        backend.signIn(u"ayse"_s, u"MASTER"_s);
        return TestSupport::waitUntil([this] { return backend.session()->authenticated(); })
            && settled();
    }

    bool settled()
    {
        return TestSupport::waitUntil([this] { return backend.repliesAwaited() == 0; }, 10000);
    }
};

// One way a document's lines are sent: `send` hands the lines over in the
// currency `fx` (null for TRY) and asks for the calculation or save.
struct Sender
{
    const char *name;
    QString path;
    AreaController *(*controller)(Client &);
    std::function<void(Client &, const QVariant &fx, const QVariantList &lines)> send;
};

const QList<Sender> &senders()
{
    static const QList<Sender> table {
        { "quote calculation", u"/api/v1/quotes/calculate"_s,
            [](Client &c) -> AreaController * { return c.backend.commerce(); },
            [](Client &c, const QVariant &fx, const QVariantList &lines) {
                for (const QVariant &line : lines)
                    c.backend.commerce()->addLine(line.toMap());
                c.backend.commerce()->calculate({ { "fx", fx }, { "customer_id", "cus-1" } });
            } },
        { "quote save", u"/api/v1/quotes"_s,
            [](Client &c) -> AreaController * { return c.backend.commerce(); },
            [](Client &c, const QVariant &fx, const QVariantList &lines) {
                for (const QVariant &line : lines)
                    c.backend.commerce()->addLine(line.toMap());
                c.backend.commerce()->saveQuote({ { "fx", fx }, { "customer_id", "cus-1" } });
            } },
        { "sale preview", u"/api/v1/sales/calculate"_s,
            [](Client &c) -> AreaController * { return c.backend.business(); },
            [](Client &c, const QVariant &fx, const QVariantList &lines) {
                c.backend.business()->preview({ { "kind", "SALE" }, { "fx", fx },
                    { "customer_id", "cus-1" }, { "lines", lines } });
            } },
        { "purchase calculation", u"/api/v1/purchase-receipts/calculate"_s,
            [](Client &c) -> AreaController * { return c.backend.purchases(); },
            [](Client &c, const QVariant &fx, const QVariantList &lines) {
                for (const QVariant &line : lines)
                    c.backend.purchases()->addLine(line.toMap());
                c.backend.purchases()->calculate({ { "fx", fx }, { "supplier_id", "sup-1" } });
            } },
        { "document preview", u"/api/v1/documents/forms/calculate"_s,
            [](Client &c) -> AreaController * { return c.backend.documents(); },
            [](Client &c, const QVariant &fx, const QVariantList &lines) {
                c.backend.documents()->preview(u"SALES_ORDER"_s,
                    { { "fx", fx }, { "customer_id", "cus-1" }, { "lines", lines } });
            } },
    };
    return table;
}

QVariantMap product(const QVariant &price = QVariant())
{
    QVariantMap line { { "line_type", "PRODUCT" }, { "product_id", "prd-1" }, { "quantity", "2" },
        { "discount_rate", "0" } };
    if (price.isValid())
        line.insert("unit_price_net", price);
    return line;
}

QVariantMap labour(const QVariant &price = QVariant())
{
    QVariantMap line { { "line_type", "LABOR" }, { "description", "Montaj işçiliği" },
        { "unit", "Saat" }, { "quantity", "3" }, { "discount_rate", "0" } };
    if (price.isValid())
        line.insert("unit_price_net", price);
    return line;
}

// A product line priced from the calculator's TRY figure, converted into
// USD, whose price the page dropped (the currency changed, or the rate can
// no longer be read): the figure stays beside the line, the price is empty.
QVariantMap waiting()
{
    QVariantMap line = product(QString());
    line.insert("price_offer",
        QVariantMap { { "amount", "2.0592" }, { "currency", "USD" }, { "source_amount", "75.0000" },
            { "source_currency", "TRY" }, { "rate", "36.4215" }, { "converted", true } });
    return line;
}

const QVariant kUsd = QVariantMap { { "currency", "USD" }, { "rate", "36.4215" },
    { "rate_date", "2026-03-02" }, { "side", "SELL" }, { "source", "MANUAL" } };

} // namespace

class TestUnpricedLines : public QObject
{
    Q_OBJECT

private slots:
    void refusedAtTheLine_data()
    {
        QTest::addColumn<int>("sender");
        QTest::addColumn<QVariant>("fx");
        QTest::addColumn<QVariantList>("lines");
        QTest::addColumn<int>("refused");
        const struct
        {
            const char *what;
            QVariant fx;
            QVariantList lines;
            int refused;
            // Where the document has labour lines.
            bool labourOnly = false;
            // Where the page keeps the figure a converted price came from.
            bool offersOnly = false;
        } cases[] = {
            { "in USD, a line without its price", kUsd, { product("425.0000"), product() }, 1 },
            { "in USD, a price left null", kUsd, { product(QVariant::fromValue(nullptr)) }, 0 },
            { "in USD, a price that does not read", kUsd, { product("dört yüz") }, 0 },
            { "in USD, every line priced", kUsd, { product("425.0000"), product("12.5") }, -1 },
            { "in TRY, a product line at its card price", QVariant::fromValue(nullptr),
                { product() }, -1 },
            { "in TRY, a labour line without its price", QVariant::fromValue(nullptr),
                { product(), labour() }, 1, true },
            { "in TRY, a labour line priced", QVariant::fromValue(nullptr), { labour("750.0000") },
                -1, true },
            // A converted price dropped by a change of currency is not left
            // to the card's TRY price.
            { "in TRY, a converted price dropped", QVariant::fromValue(nullptr),
                { product(), waiting() }, 1, false, true },
            { "in USD, a converted price waiting for the rate", kUsd, { waiting() }, 0, false,
                true },
        };
        for (int s = 0; s < senders().size(); ++s) {
            const bool hasLabour = QByteArray(senders().at(s).name).startsWith("quote")
                || QByteArray(senders().at(s).name).startsWith("document");
            const bool keepsOffers = QByteArray(senders().at(s).name).startsWith("quote");
            for (const auto &row : cases) {
                if ((row.labourOnly && !hasLabour) || (row.offersOnly && !keepsOffers))
                    continue;
                QTest::addRow("%s: %s", senders().at(s).name, row.what)
                    << s << row.fx << row.lines << row.refused;
            }
        }
    }

    void refusedAtTheLine()
    {
        QFETCH(int, sender);
        QFETCH(QVariant, fx);
        QFETCH(QVariantList, lines);
        QFETCH(int, refused);
        const Sender &s = senders().at(sender);
        Client client;
        QVERIFY(client.signIn());
        client.server().clearRequests();
        s.send(client, fx, lines);
        QVERIFY(client.settled());
        AreaController *controller = s.controller(client);
        QCOMPARE(controller->unpricedLine(), refused);
        if (refused < 0) {
            QCOMPARE(client.server().requestCount("POST", s.path), 1);
            return;
        }
        QCOMPARE(client.server().requestCount("POST", s.path), 0);
        QVERIFY(controller->failed());
        QCOMPARE(controller->message(),
            QStringLiteral("%1. satırın fiyatı okunamıyor; satır fiyatı olmadan gönderilmez. "
                           "Satırı düzenleyip fiyatını girin.")
                .arg(refused + 1));
    }

    // The line refused, edited with its price, is no longer refused and goes.
    void anEditedLineGoes()
    {
        Client client;
        QVERIFY(client.signIn());
        CommerceController *commerce = client.backend.commerce();
        commerce->addLine(product());
        const QVariantMap fields { { "fx", kUsd }, { "customer_id", "cus-1" } };
        commerce->calculate(fields);
        QVERIFY(client.settled());
        QCOMPARE(commerce->unpricedLine(), 0);
        QVERIFY(commerce->replaceLine(
            0, commerce->lines().at(0).toMap(), product(QStringLiteral("425,0000"))));
        QCOMPARE(commerce->unpricedLine(), -1);
        commerce->calculate(fields);
        QVERIFY(client.settled());
        const QList<FakeRequest> sent = client.server().requestsTo(u"/api/v1/quotes/calculate"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).json()["lines"][0]["unit_price_net"], QJsonValue("425.0000"));
    }
};

QTEST_MAIN(TestUnpricedLines)
#include "tst_unpricedlines.moc"
