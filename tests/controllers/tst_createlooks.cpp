#include "AccountsController.h"
#include "CommerceController.h"
#include "ControllerRig.h"
#include "FileSaver.h"
#include "InventoryRig.h"
#include "PackagingController.h"
#include "PurchaseController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QJsonObject envelope(const QJsonArray &items)
{
    return QJsonObject { { "items", items }, { "total", items.size() } };
}

QJsonObject with(QJsonObject record, const QJsonObject &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// One place that creates a record the server could not know again, on its
// own core over a fake server: what it sends, the record as the server
// keeps it, and what the place shows after its create's answer was lost
// and its record was looked for in its list.
class Place : public ControllerRig
{
public:
    virtual ~Place() = default;

    // The resource the create goes to and the list it is looked for in.
    virtual QString createPath() const = 0;
    virtual QString listPath() const { return createPath(); }
    // The list's answer holding `rows`.
    virtual QJsonValue listed(const QJsonArray &rows) const { return envelope(rows); }
    // Signs in and sends the create.
    virtual bool ready() { return signInAs(); }
    virtual void create() = 0;
    virtual void sendAgain() = 0;
    // The record as the server keeps what was sent.
    virtual QJsonObject kept() const = 0;
    // What the place shows of the look.
    virtual QString said() const = 0;
    virtual bool failed() const = 0;
    virtual bool unknown() const = 0;
    virtual bool unresolved() const = 0;
    // Whether the place told its editor that the record was saved.
    int saves() const { return int(log.count(QStringLiteral("saved"))); }
};

class AccountPlace : public Place
{
public:
    AccountPlace()
    {
        accounts = std::make_unique<AccountsController>(&api, session.get());
        busy = [this] { return accounts->busy(); };
        note(accounts.get(), &AccountsController::saved, "saved");
    }
    QString createPath() const override { return QStringLiteral("/api/v1/users"); }
    void create() override
    {
        accounts->create(QStringLiteral("ali"), QStringLiteral("uzun-ve-guvenli-parola"),
            QStringLiteral("USER"));
    }
    void sendAgain() override { accounts->sendAccountAgain(); }
    QJsonObject kept() const override
    {
        return QJsonObject { { "id", "u-ali" }, { "username", "ali" }, { "role", "USER" },
            { "is_active", true }, { "hr_access", false } };
    }
    QString said() const override { return accounts->message(); }
    bool failed() const override { return accounts->failed(); }
    bool unknown() const override { return accounts->outcomeUnknown(); }
    bool unresolved() const override { return accounts->createUnresolved(); }

    std::unique_ptr<AccountsController> accounts;
};

class PackagingPlace : public Place
{
public:
    PackagingPlace()
    {
        packagings = std::make_unique<PackagingController>(&api, session.get());
        busy = [this] { return packagings->busy(); };
        note(packagings.get(), &PackagingController::saved, "saved");
    }
    QString createPath() const override
    {
        return QStringLiteral("/api/v1/products/P-1/packagings");
    }
    QJsonValue listed(const QJsonArray &rows) const override { return rows; }
    void create() override
    {
        packagings->create(QStringLiteral("P-1"),
            { { "code", " KUTU-20 " }, { "unit_id", "u-kutu" }, { "base_quantity", "20" },
                { "expected_unit_id", "u-m" } });
    }
    void sendAgain() override { packagings->sendDefinitionAgain(); }
    QJsonObject kept() const override
    {
        return QJsonObject { { "id", "pk-2" }, { "code", "KUTU-20" }, { "unit_id", "u-kutu" },
            { "unit_code", "KUTU" }, { "base_quantity", "20.000" }, { "base_unit_code", "M" },
            { "is_active", true } };
    }
    QString said() const override { return packagings->message(); }
    bool failed() const override { return packagings->failed(); }
    bool unknown() const override { return packagings->outcomeUnknown(); }
    bool unresolved() const override { return packagings->definitionUnresolved(); }

    std::unique_ptr<PackagingController> packagings;
};

// What a contact directory's editor sends for a new card.
QVariantMap contactValues()
{
    return QVariantMap { { "name", " Ege Cam " }, { "type", "COMPANY" },
        { "phone", "0232 555 01 02" }, { "email", "Bilgi@EgeCam.com.tr" }, { "tax_office", "" },
        { "tax_number", "" }, { "address", " " }, { "city", "İzmir" }, { "district", "Bornova" },
        { "country", "Türkiye" }, { "is_active", true } };
}

// The card as the server keeps it: its name trimmed, its e-mail address in
// lower case, blanks as null.
QJsonObject keptCard(const QString &id)
{
    return QJsonObject { { "id", id }, { "name", "Ege Cam" }, { "type", "COMPANY" },
        { "phone", "0232 555 01 02" }, { "email", "bilgi@egecam.com.tr" },
        { "tax_office", QJsonValue::Null }, { "tax_number", QJsonValue::Null },
        { "address", QJsonValue::Null }, { "city", "İzmir" }, { "district", "Bornova" },
        { "country", "Türkiye" }, { "is_active", true },
        { "updated_at", "2026-03-02T09:00:00+03:00" } };
}

class CustomerPlace : public Place
{
public:
    CustomerPlace()
    {
        commerce = std::make_unique<CommerceController>(&api, session.get(), &saver);
        busy = [this] { return commerce->busy(); };
        note(commerce.get(), &CommerceController::customerSaved, "saved");
    }
    QString createPath() const override { return QStringLiteral("/api/v1/customers"); }
    void create() override { commerce->saveCustomer(QString(), contactValues()); }
    void sendAgain() override { commerce->sendCustomerAgain(); }
    QJsonObject kept() const override { return keptCard(QStringLiteral("c-9")); }
    QString said() const override { return commerce->message(); }
    bool failed() const override { return commerce->failed(); }
    bool unknown() const override { return commerce->outcomeUnknown(); }
    bool unresolved() const override { return commerce->customerUnresolved(); }

    FileSaver saver;
    std::unique_ptr<CommerceController> commerce;
};

class SupplierPlace : public Place
{
public:
    SupplierPlace()
    {
        purchases = std::make_unique<PurchaseController>(&api, session.get());
        busy = [this] { return purchases->busy(); };
        note(purchases.get(), &PurchaseController::supplierSaved, "saved");
    }
    QString createPath() const override { return QStringLiteral("/api/v1/suppliers"); }
    void create() override
    {
        // The supplier editor has no address lines of a province.
        QVariantMap values = contactValues();
        for (const char *key : { "city", "district", "country" })
            values.remove(QLatin1String(key));
        purchases->saveSupplier(QString(), values);
    }
    void sendAgain() override { purchases->sendSupplierAgain(); }
    QJsonObject kept() const override
    {
        QJsonObject card = keptCard(QStringLiteral("s-9"));
        // A supplier card lists them empty.
        for (const char *key : { "city", "district", "country" })
            card.insert(QLatin1String(key), QString());
        return card;
    }
    QString said() const override { return purchases->message(); }
    bool failed() const override { return purchases->failed(); }
    bool unknown() const override { return purchases->outcomeUnknown(); }
    bool unresolved() const override { return purchases->supplierUnresolved(); }

    std::unique_ptr<PurchaseController> purchases;
};

class ProductPlace : public Place
{
public:
    ProductPlace()
    {
        inventory = std::make_unique<InventoryController>(&api, session.get());
        busy = [this] { return inventory->busy() || inventory->saving(); };
        note(inventory.get(), &InventoryController::productSaved, "saved");
    }
    QString createPath() const override { return InventoryFixture::kProducts; }
    bool ready() override
    {
        InventoryRig::serveReference(server);
        return signInAs() && inventory->ready();
    }
    void create() override
    {
        inventory->saveProduct(QVariantMap(),
            { { "sku", "nym-325" }, { "name", "NYM kablo 3x2,5" }, { "barcode", "" },
                { "unit_id", "u1" }, { "category_id", "" }, { "purchase_price_net", "7,5" },
                { "sale_price_net", "12,5" }, { "cash_sale_price_net", "" },
                { "purchase_tax_rate_id", "t1" }, { "sale_tax_rate_id", "t1" },
                { "min_stock", "1,5" }, { "brand", "Öznur" }, { "model", "3x2,5" },
                { "description", "" }, { "is_active", true } });
    }
    void sendAgain() override { inventory->sendProductAgain(); }
    // Its stock code in capitals and its decimals written out, as a server
    // keeps them.
    QJsonObject kept() const override
    {
        return QJsonObject { { "id", "p-new" }, { "sku", "NYM-325" }, { "name", "NYM kablo 3x2,5" },
            { "barcode", QJsonValue::Null }, { "unit_id", "u1" },
            { "category_id", QJsonValue::Null }, { "purchase_price_net", "7.5000" },
            { "sale_price_net", "12.5000" }, { "cash_sale_price_net", QJsonValue::Null },
            { "purchase_tax_rate_id", "t1" }, { "sale_tax_rate_id", "t1" },
            { "min_stock", "1.500" }, { "brand", "Öznur" }, { "model", "3x2,5" },
            { "description", QJsonValue::Null }, { "is_active", true }, { "price_version", 1 } };
    }
    QString said() const override { return inventory->notification(); }
    bool failed() const override { return inventory->notificationError(); }
    bool unknown() const override { return inventory->notificationUncertain(); }
    bool unresolved() const override { return inventory->productUnresolved(); }

    std::unique_ptr<InventoryController> inventory;
};

std::unique_ptr<Place> place(const QString &name)
{
    if (name == QLatin1String("account"))
        return std::make_unique<AccountPlace>();
    if (name == QLatin1String("packaging"))
        return std::make_unique<PackagingPlace>();
    if (name == QLatin1String("customer"))
        return std::make_unique<CustomerPlace>();
    if (name == QLatin1String("supplier"))
        return std::make_unique<SupplierPlace>();
    return std::make_unique<ProductPlace>();
}

// What a case lists under the name of what was sent: the record as kept,
// that record with `changes`, or another record of the name beside it.
enum class Listed { Kept, Changed, Another, Without };

} // namespace

Q_DECLARE_METATYPE(Listed)

// Every create that carries no key the server could know it again by, after
// its answer was lost: the record looked for in its list is taken for the
// one sent only when it holds every value sent, as the server keeps them
// (decimals as numbers, codes and e-mail addresses whatever their letter
// case, texts trimmed). A record of the name that stood before the send is
// another record, and nothing is sent over it. One that holds another value
// may be the person's own, changed since, or another's: the place says which
// values differ, the outcome is not known, and the create goes again only on
// the person's word. So does a value the server never shows again (a
// password), or one the list leaves out.
class TestCreateLooks : public QObject
{
    Q_OBJECT

private slots:
    void lostCreateIsJudgedByItsRecord_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Listed>("listed");
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("words");

        const QJsonObject none;
        const QString accountUnknown = QStringLiteral(
            "ali hesabı kullanıcı listesinde gönderdiğiniz bilgilerle görünüyor, ama sunucu her "
            "bilgiyi geri göstermiyor (Parola): hesabın bu gönderimle oluşturulup "
            "oluşturulmadığı bilinmiyor; bu ad başka birinin hesabı olabilir.");
        QTest::newRow("account, as kept: its password cannot be read back")
            << "account" << Listed::Kept << none << "alike" << accountUnknown;
        QTest::newRow("account, another role")
            << "account" << Listed::Changed << QJsonObject { { "role", "SELLER" } } << "unknown"
            << "Sunucuda “ali” kullanıcı adlı bir hesap var, ama bilgileri gönderilenden farklı "
               "(Rol). Bu sizin hesabınız olup sonradan değiştirilmiş de olabilir, başka bir hesap "
               "da: sonuç bilinmiyor.";
        QTest::newRow("account, another of the name in capitals")
            << "account" << Listed::Another
            << QJsonObject { { "id", "u-7" }, { "username", "Ali" }, { "role", "ADMIN" },
                   { "is_active", false } }
            << "other"
            << "Sunucuda “ali” kullanıcı adlı başka bir hesap zaten vardı (pasif)";

        QTest::newRow("packaging, as kept")
            << "packaging" << Listed::Kept << none << "made"
            << "“KUTU-20” ambalajı tanımlanmış; ambalaj listesinde görünüyor.";
        QTest::newRow("packaging, another quantity")
            << "packaging" << Listed::Changed << QJsonObject { { "base_quantity", "50.000" } }
            << "unknown"
            << "Üründe “KUTU-20” kodlu bir ambalaj var, ama bilgileri gönderdiğinizden farklı "
               "(Miktar). Bu sizin tanımınız olup sonradan değiştirilmiş de olabilir";
        QTest::newRow("packaging, another of the code in small letters")
            << "packaging" << Listed::Another
            << QJsonObject { { "id", "pk-7" }, { "code", "kutu-20" }, { "unit_id", "u-top" },
                   { "base_quantity", "100" } }
            << "unknown"
            << "farklı (Miktar, Birim)";
        QTest::newRow("packaging, a list without units")
            << "packaging" << Listed::Without << QJsonObject { { "unit_id", true } } << "alike"
            << "listede her bilgisi görünmüyor (Birim)";

        for (const QString &where : { QStringLiteral("customer"), QStringLiteral("supplier") }) {
            const QString list = where == QLatin1String("customer") ? QStringLiteral("müşteri")
                                                                    : QStringLiteral("tedarikçi");
            QTest::addRow("%s, as kept: the e-mail in small letters", qPrintable(where))
                << where << Listed::Kept << none << "made"
                << QStringLiteral("“Ege Cam” kartı kaydedilmiş; %1 listesinde görünüyor.")
                       .arg(list);
            QTest::addRow("%s, another phone", qPrintable(where))
                << where << Listed::Changed << QJsonObject { { "phone", "0232 555 09 09" } }
                << "unknown"
                << QStringLiteral("“Ege Cam” adlı bir kart %1 listesinde var, ama bilgileri "
                                  "gönderilenden farklı (Telefon). Bu sizin kartınız olup "
                                  "sonradan değiştirilmiş de olabilir")
                       .arg(list);
            QTest::addRow("%s, another of the name", qPrintable(where))
                << where << Listed::Another
                << QJsonObject { { "id", "x-2" }, { "email", "satis@egecamsanayi.com.tr" },
                       { "tax_number", "1234567890" }, { "phone", "0236 111 22 33" } }
                << "unknown"
                << "farklı (E-posta, Telefon, Vergi / kimlik numarası)";
            QTest::addRow("%s, a list without e-mail addresses", qPrintable(where))
                << where << Listed::Without << QJsonObject { { "email", true } } << "alike"
                << "listede her bilgisi görünmüyor (E-posta)";
        }

        QTest::newRow("product, as kept")
            << "product" << Listed::Kept << none << "made"
            << "“nym-325” stok kodlu ürün önceki gönderimde kaydedilmiş";
        QTest::newRow("product, another card price")
            << "product" << Listed::Changed << QJsonObject { { "sale_price_net", "12.5001" } }
            << "unknown"
            << "Sunucuda “nym-325” stok kodlu bir ürün var, ama bilgileri gönderilenden farklı "
               "(Kart fiyatı). Bu sizin ürününüz olup sonradan değiştirilmiş de olabilir";
        QTest::newRow("product, another of the code")
            << "product" << Listed::Another
            << QJsonObject { { "id", "p-7" }, { "sku", "Nym-325" }, { "name", "Başka kablo" },
                   { "min_stock", "0" } }
            << "unknown"
            << "farklı (Az stok uyarısı, Ürün adı)";
    }

    void lostCreateIsJudgedByItsRecord()
    {
        QFETCH(QString, where);
        QFETCH(Listed, listed);
        QFETCH(QJsonObject, changes);
        QFETCH(QString, verdict);
        QFETCH(QString, words);
        const std::unique_ptr<Place> at = place(where);
        // Lists of other records are empty.
        at->server.setFallback([](const FakeRequest &request) {
            if (request.method == "GET")
                return FakeResponse::json(envelope({}));
            return FakeResponse::error(404, QStringLiteral("Kayıt bulunamadı."));
        });
        QVERIFY(at->ready());

        QJsonArray rows;
        switch (listed) {
        case Listed::Kept:
            rows = { at->kept() };
            break;
        case Listed::Changed:
            // Beside a record whose name only holds the one sent.
            rows = { with(at->kept(),
                         { { "id", "x-0" }, { "name", "Ege Cam Sanayi" }, { "username", "alican" },
                             { "code", "KUTU-200" }, { "sku", "NYM-3255" } }),
                with(at->kept(), changes) };
            break;
        case Listed::Another:
            rows = { with(at->kept(), changes) };
            break;
        case Listed::Without: {
            QJsonObject record = at->kept();
            for (const QString &key : changes.keys())
                record.remove(key);
            rows = { record };
            break;
        }
        }
        if (where == QLatin1String("product"))
            at->server.on("GET", at->listPath(), [rows](const FakeRequest &request) {
                return FakeResponse::json(
                    envelope(request.queryValue("search").isEmpty() ? QJsonArray() : rows));
            });
        else
            at->server.on("GET", at->listPath(), FakeResponse::json(at->listed(rows)));
        at->server.on("POST", at->createPath(), FakeResponse::hangUp());

        at->create();
        QVERIFY(at->idle());
        QCOMPARE(at->server.requestCount("POST", at->createPath()), 1);
        QVERIFY2(at->said().contains(words), qPrintable(at->said()));
        QCOMPARE(at->saves(), verdict == QLatin1String("made") ? 1 : 0);
        QCOMPARE(at->failed(), verdict != QLatin1String("made"));
        QCOMPARE(at->unknown(),
            verdict == QLatin1String("unknown") || verdict == QLatin1String("alike"));
        // Never told as made when it is not known to be.
        if (verdict != QLatin1String("made")) {
            for (const char *made : { "oluşturulmuş;", "tanımlanmış;", "kartı kaydedilmiş",
                     "önceki gönderimde kaydedilmiş" })
                QVERIFY2(!at->said().contains(QString::fromUtf8(made)), qPrintable(at->said()));
        }
        // Found as sent, another that stood before, or one that holds every
        // value it shows: nothing is left to send again, and the choice to
        // send it again sends nothing. Found changed: not known, the create
        // stays unresolved, and goes again only by the person's choice.
        const bool unknown = verdict == QLatin1String("unknown");
        QCOMPARE(at->unresolved(), unknown);
        at->sendAgain();
        QVERIFY(at->idle());
        QCOMPARE(at->server.requestCount("POST", at->createPath()), unknown ? 2 : 1);
    }
};

QTEST_MAIN(TestCreateLooks)
#include "tst_createlooks.moc"
