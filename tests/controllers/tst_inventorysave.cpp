#include "ApiResult.h"
#include "InventoryRig.h"
#include "WrongShapes.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace InventoryFixture;

namespace {

// What a product save advises when it may have been carried out.
const QString kProductAdvice = QStringLiteral(
    " Ürün listesi yeniden okundu; ürünü listede kontrol edin ya da aynı kaydı yeniden deneyin.");

// A product as the editor loaded it, sale price 10.0000 at price version 4.
QVariantMap loaded()
{
    return QVariantMap { { "id", "p1" }, { "sku", "NYM-325" }, { "name", "NYM kablo 3x2,5" },
        { "barcode", "8690000000017" }, { "unit_id", "u1" }, { "category_id", "c1" },
        { "purchase_price_net", "7.5000" }, { "sale_price_net", "10.0000" },
        { "cash_sale_price_net", QVariant() }, { "purchase_tax_rate_id", "t1" },
        { "sale_tax_rate_id", "t1" }, { "min_stock", "5.000" }, { "brand", "Öznur" },
        { "model", "3x2,5" }, { "description", QVariant() }, { "is_active", true },
        { "price_version", 4 } };
}

// What the editor hands over for that product when nothing was touched.
QVariantMap untouched()
{
    return QVariantMap { { "sku", "NYM-325" }, { "name", "NYM kablo 3x2,5" },
        { "barcode", "8690000000017" }, { "unit_id", "u1" }, { "category_id", "c1" },
        { "purchase_price_net", "7.5000" }, { "sale_price_net", "10.0000" },
        { "cash_sale_price_net", "" }, { "purchase_tax_rate_id", "t1" },
        { "sale_tax_rate_id", "t1" }, { "min_stock", "5.000" }, { "brand", "Öznur" },
        { "model", "3x2,5" }, { "description", "" }, { "is_active", true } };
}

QVariantMap with(QVariantMap values, const QVariantMap &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

// What the editor shows for a key the record came without.
QVariant formDefault(const QString &key)
{
    if (key == QLatin1String("purchase_price_net") || key == QLatin1String("sale_price_net"))
        return QStringLiteral("0.0000");
    if (key == QLatin1String("min_stock"))
        return QStringLiteral("0.000");
    if (key == QLatin1String("is_active"))
        return true;
    return QString();
}

// A value the person may set in the field of `key`, and how it is sent.
QPair<QVariant, QJsonValue> personSets(const QString &key)
{
    if (key == QLatin1String("is_active"))
        return { false, false };
    if (key.endsWith(QLatin1String("_net")) || key == QLatin1String("min_stock"))
        return { QStringLiteral("3,25"), QStringLiteral("3.25") };
    return { QStringLiteral("x-1"), QStringLiteral("x-1") };
}

QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

// Product saves of the inventory controller: what goes to the server for a
// new and for an edited product, the refusals, and how the outcome is told.
class TestInventorySave : public InventoryTest
{
    Q_OBJECT

private:
    bool ready()
    {
        rig->serveReference();
        rig->server.on("PATCH", QStringLiteral("/api/v1/products/p1"), [](const FakeRequest &) {
            return FakeResponse::json(QJsonObject::fromVariantMap(loaded()));
        });
        rig->server.on("POST", kProducts, [](const FakeRequest &request) {
            QJsonObject saved = request.json().toObject();
            saved.insert("id", "p-new");
            return FakeResponse::json(saved, 201);
        });
        return rig->signInAndSettle() && inventory->ready();
    }

private slots:
    void unchangedUpdateAnswersAtOnce()
    {
        QVERIFY(ready());
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        QSignalSpy changes(inventory, &InventoryController::stateChanged);
        const int before = rig->server.requestCount();
        // Blanks typed around an unchanged name are no change either.
        inventory->saveProduct(loaded(), with(untouched(), { { "name", "  NYM kablo 3x2,5 " } }));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toMap(), loaded());
        QCOMPARE(changes.count(), 0);
        QVERIFY(!inventory->saving());
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount(), before);
    }

    void updateBody_data()
    {
        QTest::addColumn<QVariantMap>("original");
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("sale price with a comma")
            << loaded() << QVariantMap { { "sale_price_net", "12,5" } }
            << QByteArray(R"({"expected_price_version":4,"sale_price_net":"12.5"})");
        QTest::newRow("brand cleared goes as null")
            << loaded() << QVariantMap { { "brand", "  " } }
            << QByteArray(R"({"brand":null,"expected_price_version":4})");
        QTest::newRow("purchase price cleared goes as an empty text")
            << loaded() << QVariantMap { { "purchase_price_net", "" } }
            << QByteArray(R"({"expected_price_version":4,"purchase_price_net":""})");
        QTest::newRow("no price version sends 0")
            << with(loaded(), { { "price_version", QVariant() } })
            << QVariantMap { { "is_active", false } }
            << QByteArray(R"({"expected_price_version":0,"is_active":false})");
        QTest::newRow("a new stock code is trimmed")
            << loaded() << QVariantMap { { "sku", " NYM-330 " }, { "barcode", " 869 " } }
            << QByteArray(R"({"barcode":"869","expected_price_version":4,"sku":"NYM-330"})");
        QTest::newRow("calculation inputs go as an object")
            << loaded()
            << QVariantMap { { "price_calculation", QVariantMap { { "catalog_price", "8.0" } } } }
            << QByteArray(
                   R"({"expected_price_version":4,"price_calculation":{"catalog_price":"8.0"}})");
    }

    void updateBody()
    {
        QFETCH(QVariantMap, original);
        QFETCH(QVariantMap, changes);
        QFETCH(QByteArray, body);
        QVERIFY(ready());
        QVERIFY(rig->settle([&] { inventory->saveProduct(original, with(untouched(), changes)); }));
        const FakeRequest patch = rig->last(QStringLiteral("/api/v1/products/p1"));
        QCOMPARE(patch.method, QByteArray("PATCH"));
        QCOMPARE(compact(patch.json()), body);
    }

    // A record handed over without one of its keys: left alone, the field's
    // default is never sent; set by the person, it is.
    void missingKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("set");
        for (const QString &key : untouched().keys()) {
            if (key == QLatin1String("name"))
                continue;
            QTest::addRow("%s untouched", qPrintable(key)) << key << false;
            QTest::addRow("%s set", qPrintable(key)) << key << true;
        }
    }

    void missingKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, set);
        QVERIFY(ready());
        QVariantMap original = loaded();
        original.remove(key);
        QVariantMap started = untouched();
        started.insert(key, formDefault(key));
        QVariantMap values = with(started, { { "name", "Yeni ad" } });
        if (set)
            values.insert(key, personSets(key).first);
        QVERIFY(rig->settle([&] { inventory->saveProduct(original, values, started); }));
        QJsonObject expected { { "name", "Yeni ad" }, { "expected_price_version", 4 } };
        if (set)
            expected.insert(key, personSets(key).second);
        const FakeRequest patch = rig->last(QStringLiteral("/api/v1/products/p1"));
        QCOMPARE(patch.method, QByteArray("PATCH"));
        QCOMPARE(compact(patch.json()), compact(expected));
    }

    void newProduct()
    {
        QVERIFY(ready());
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        QVariantMap values = with(untouched(),
            { { "sku", " NYM-325 " }, { "category_id", "" }, { "cash_sale_price_net", " " },
                { "min_stock", "1,5" } });
        const int listReads = rig->reads(kProducts);
        QVERIFY(rig->settle([&] { inventory->saveProduct(QVariantMap(), values); }));
        const QList<FakeRequest> posts = rig->server.requestsTo(kProducts);
        FakeRequest post;
        for (const FakeRequest &request : posts)
            if (request.method == "POST")
                post = request;
        const QJsonObject body = post.json().toObject();
        QCOMPARE(body.value("sku"), QJsonValue("NYM-325"));
        QVERIFY(body.value("category_id").isNull());
        QVERIFY(body.value("cash_sale_price_net").isNull());
        QCOMPARE(body.value("min_stock"), QJsonValue("1.5"));
        QVERIFY(!body.contains("expected_price_version"));
        QCOMPARE(body.size(), values.size());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toMap().value("id").toString(), QStringLiteral("p-new"));
        QCOMPARE(inventory->notification(), QStringLiteral("Ürün kaydedildi."));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("product-edit"));
        QVERIFY(!inventory->notificationError());
        // The list is read again after the save.
        QCOMPARE(rig->reads(kProducts), listReads + 1);
    }

    void outcomeIsSetBeforeTheSignal()
    {
        QVERIFY(ready());
        bool savingAtSignal = true;
        QString noticeAtSignal;
        connect(inventory, &InventoryController::productSaved, this, [&] {
            savingAtSignal = inventory->saving();
            noticeAtSignal = inventory->notification();
        });
        QList<bool> savingAtChange;
        connect(inventory, &InventoryController::stateChanged, this,
            [&] { savingAtChange.append(inventory->saving()); });
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(loaded(), with(untouched(), { { "name", "NYM kablo" } }));
        }));
        QVERIFY(!savingAtSignal);
        QCOMPARE(noticeAtSignal, QStringLiteral("Ürün kaydedildi."));
        // Sent: saving on; answered: saving off with the notice, in one change.
        QVERIFY(savingAtChange.size() >= 2);
        QCOMPARE(savingAtChange.at(0), true);
        QCOMPARE(savingAtChange.at(1), false);
    }

    void refusedByTheServer()
    {
        QVERIFY(ready());
        rig->server.on("PATCH", QStringLiteral("/api/v1/products/p1"),
            FakeResponse::error(422, QStringLiteral("Stok kodu başka bir üründe kayıtlı.")));
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(loaded(), with(untouched(), { { "sku", "X-1" } }));
        }));
        QCOMPARE(saved.count(), 0);
        QVERIFY(!inventory->saving());
        QCOMPARE(inventory->notification(), QStringLiteral("Stok kodu başka bir üründe kayıtlı."));
        QCOMPARE(inventory->notificationContext(), QStringLiteral("product-edit"));
        QVERIFY(inventory->notificationError());
    }

    // A save whose outcome is unknown (a server error, the connection
    // closed after the request left) is held: told as maybe saved, no other
    // save goes meanwhile, and the retry sends the same body with the same
    // version, so the server meets its own change again, not a conflict.
    void uncertainSaveIsHeldAndSentAgainAsItWas_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("server error") << false;
        QTest::newRow("connection closed") << true;
    }

    void uncertainSaveIsHeldAndSentAgainAsItWas()
    {
        QFETCH(bool, dropped);
        QVERIFY(ready());
        const QString path = QStringLiteral("/api/v1/products/p1");
        if (dropped)
            rig->server.hangUpOnce("PATCH", path);
        else
            rig->server.on("PATCH", path, FakeResponse::error(500, QStringLiteral("Sunucu hatası.")));
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(loaded(), with(untouched(), { { "name", "Yeni ad" } }));
        }));
        QCOMPARE(saved.count(), 0);
        QVERIFY(inventory->productPending());
        QVERIFY(inventory->notificationError());
        QVERIFY(inventory->notificationUncertain());
        QCOMPARE(inventory->notificationContext(), QStringLiteral("product-edit"));
        QCOMPARE(inventory->notification(),
            (dropped ? ApiResult::answerLostMessage()
                     : QStringLiteral("Sunucu hatası. İşlem yine de kaydedilmiş olabilir."))
                + kProductAdvice);
        QVERIFY(!inventory->productConflict());

        // Another save waits for the held one.
        const int sent = rig->server.requestCount();
        inventory->saveProduct(loaded(), with(untouched(), { { "name", "Başka ad" } }));
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount(), sent);

        rig->server.on("PATCH", path, FakeResponse::json(QJsonObject::fromVariantMap(
                                          with(loaded(), { { "name", "Yeni ad" } }))));
        QVERIFY(rig->settle([this] { inventory->retryProduct(); }));
        const QList<FakeRequest> patches = rig->server.requestsTo(path);
        QCOMPARE(patches.size(), 2);
        QCOMPARE(patches.at(1).body, patches.at(0).body);
        QCOMPARE(compact(patches.at(1).json()),
            QByteArray(R"({"expected_price_version":4,"name":"Yeni ad"})"));
        QCOMPARE(saved.count(), 1);
        QVERIFY(!inventory->productPending());
        QCOMPARE(inventory->notification(), QStringLiteral("Ürün kaydedildi."));

        // Nothing held: a retry sends nothing.
        const int after = rig->server.requestCount();
        inventory->retryProduct();
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount(), after);
    }

    // A new product whose save went unanswered carries nothing the server
    // could know again: sent twice, it may make a second product. It is
    // looked for at once among the products listed under its stock code:
    // the product as it was sent is the first send, carried out, taken as
    // saved; another product with the code stops the save, said as such.
    // Not found, or with a list that cannot be read (a row whose code is no
    // text included), it is held unresolved: the retry only looks again,
    // and only the person's choice sends it, after one more look.
    void newProductOfUnknownOutcomeIsLookedForFirst_data()
    {
        // The product as a server lists it after the first send: its
        // decimals written out to four places, its own id and keys.
        QJsonObject saved { { "id", "p-new" }, { "sku", "NYM-325" }, { "name", "NYM kablo 3x2,5" },
            { "barcode", "8690000000017" }, { "unit_id", "u1" }, { "category_id", QJsonValue() },
            { "purchase_price_net", "7.5000" }, { "sale_price_net", "12.5000" },
            { "cash_sale_price_net", QJsonValue() }, { "purchase_tax_rate_id", "t1" },
            { "sale_tax_rate_id", "t1" }, { "min_stock", "1.500" }, { "brand", "Öznur" },
            { "model", "3x2,5" }, { "description", QJsonValue() }, { "is_active", true },
            { "price_version", 1 }, { "unit_code", "ADET" } };
        QJsonObject renamed = saved;
        renamed.insert("name", "Başka kablo");
        QJsonObject longer = saved;
        longer.insert("id", "p-long");
        longer.insert("sku", "NYM-3255");
        QJsonObject unreadable = longer;
        unreadable.insert("sku", QJsonArray { "NYM-325" });

        QTest::addColumn<QJsonArray>("listed");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("saved as it was sent")
            << QJsonArray { longer, saved } << 2 << false << "saved";
        QTest::newRow("not on the server yet") << QJsonArray { longer } << 1 << false << "missing";
        // Another name under the code: the person's product renamed since,
        // or another's; not known, and sent again only by the choice.
        QTest::newRow("a product of the code with another name")
            << QJsonArray { renamed } << 1 << false << "changed";
        QTest::newRow("saved, on the list's second page")
            << QJsonArray { saved } << 101 << false << "saved";
        QTest::newRow("the list cannot be read") << QJsonArray() << 0 << true << "unread";
        QTest::newRow("a listed code cannot be read")
            << QJsonArray { unreadable } << 1 << false << "unread";
        // A version past what the client keeps is no version it could send
        // back: the row is not read, and nothing goes again over it.
        QJsonObject hugeVersion = saved;
        hugeVersion.insert("price_version", 1e20);
        QTest::newRow("its price version past what is kept")
            << QJsonArray { hugeVersion } << 1 << false << "unread";
    }

    void newProductOfUnknownOutcomeIsLookedForFirst()
    {
        QFETCH(QJsonArray, listed);
        QFETCH(int, total);
        QFETCH(bool, listFails);
        QFETCH(QString, outcome);
        QVERIFY(ready());
        // The products under the code: a wide page of others first, then
        // what the case lists; the product list itself stays as it was.
        rig->server.on("GET", kProducts, [=](const FakeRequest &request) {
            if (request.queryValue("search") != QLatin1String("NYM-325"))
                return FakeResponse::json(envelope({}));
            if (listFails)
                return FakeResponse::error(500, QStringLiteral("Liste okunamadı."));
            const int page = request.queryValue("page").toInt();
            if (total <= 100 || page == 2)
                return FakeResponse::json(envelope(listed, total));
            QJsonArray others;
            for (int n = 1; n <= 100; ++n)
                others.append(product(n));
            return FakeResponse::json(envelope(others, total));
        });
        const auto posts = [this] { return rig->server.requestCount("POST", kProducts); };
        const auto searches = [this] {
            int count = 0;
            for (const FakeRequest &request : rig->server.requestsTo(kProducts))
                count += request.method == "GET"
                    && request.queryValue("search") == QLatin1String("NYM-325");
            return count;
        };
        rig->server.hangUpOnce("POST", kProducts);
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        const QVariantMap values = with(untouched(),
            { { "category_id", "" }, { "sale_price_net", "12,5" }, { "min_stock", "1,5" } });
        const int listReads = rig->reads(kProducts);
        QVERIFY(rig->settle([&] { inventory->saveProduct(QVariantMap(), values); }));

        QCOMPARE(posts(), 1);
        const int looks = searches();
        QCOMPARE(looks, total > 100 ? 2 : 1);
        for (const FakeRequest &request : rig->server.requestsTo(kProducts)) {
            // Inactive and catalog products count too.
            if (request.queryValue("search") == QLatin1String("NYM-325"))
                QVERIFY(!request.query.hasQueryItem(QStringLiteral("is_active")));
        }
        QVERIFY(!inventory->saving());
        QCOMPARE(inventory->notificationContext(), QStringLiteral("product-edit"));
        const QString said = inventory->notification();
        if (outcome == QLatin1String("saved")) {
            QCOMPARE(saved.count(), 1);
            QCOMPARE(saved.at(0).at(0).toMap().value("id").toString(), QStringLiteral("p-new"));
            QVERIFY(!inventory->productPending());
            QVERIFY(!inventory->notificationError());
            QVERIFY2(said.contains(QStringLiteral("“NYM-325” stok kodlu ürün önceki gönderimde "
                                                  "kaydedilmiş")),
                qPrintable(said));
            // The list is read again with the product in it.
            QVERIFY(rig->reads(kProducts) > listReads + looks);
            return;
        }

        // Held, unresolved, and told as of unknown outcome, never as refused.
        QCOMPARE(saved.count(), 0);
        QVERIFY(inventory->productPending());
        QVERIFY(inventory->productUnresolved());
        QVERIFY(inventory->notificationUncertain());
        QVERIFY2(said.startsWith(ApiResult::answerLostMessage()), qPrintable(said));
        QVERIFY2(said.contains(outcome == QLatin1String("missing")
                         ? QStringLiteral("“NYM-325” stok kodlu ürün listede henüz görünmüyor")
                         : outcome == QLatin1String("changed")
                         ? QStringLiteral("“NYM-325” stok kodlu bir ürün var, ama bilgileri "
                                          "gönderilenden farklı (Ürün adı)")
                         : QStringLiteral("“NYM-325” stok kodlu ürün listede aranamadı")),
            qPrintable(said));
        if (listFails)
            QVERIFY2(said.contains(QStringLiteral("Liste okunamadı.")), qPrintable(said));

        // The retry only looks; another save waits for the held one.
        QVERIFY(rig->settle([this] { inventory->retryProduct(); }));
        inventory->saveProduct(QVariantMap(), values);
        QVERIFY(rig->drained());
        QCOMPARE(posts(), 1);
        QCOMPARE(searches(), looks + 1);
        QVERIFY(inventory->productUnresolved());

        // The person's choice: looked for once more, then sent when missing.
        rig->server.on(
            "POST", kProducts, FakeResponse::json(listed.isEmpty() ? QJsonObject() : listed.at(0)));
        QVERIFY(rig->settle([this] { inventory->sendProductAgain(); }));
        QCOMPARE(searches(), looks + 2);
        if (outcome == QLatin1String("missing") || outcome == QLatin1String("changed")) {
            QCOMPARE(posts(), 2);
            const QList<FakeRequest> sent = rig->server.requestsTo(kProducts);
            QByteArray first;
            QByteArray second;
            for (const FakeRequest &request : sent) {
                if (request.method == "POST")
                    (first.isEmpty() ? first : second) = request.body;
            }
            QCOMPARE(second, first);
            QVERIFY(!inventory->productPending());
        } else {
            QCOMPARE(posts(), 1);
            QVERIFY(inventory->productUnresolved());
        }
    }

    // A new product that the server saves only after the client gave up on
    // the answer: the look right after finds nothing yet, and nothing goes
    // again by the retry. Once the server has finished, the retry's look
    // finds it: one product, with a server that would take a second one
    // with the same code.
    void newProductSavedAfterTheDeadlineIsMadeOnce()
    {
        QVERIFY(ready());
        QJsonArray stored;
        rig->server.on("POST", kProducts, [&stored](const FakeRequest &request) {
            QJsonObject record = request.json().toObject();
            record.insert("id", QStringLiteral("p-%1").arg(stored.size() + 1));
            record.insert("price_version", 1);
            stored.append(record);
            return FakeResponse::json(record, 201);
        });
        rig->server.on("GET", kProducts, [&stored](const FakeRequest &request) {
            QJsonArray listed;
            for (const QJsonValue &record : std::as_const(stored)) {
                if (record.toObject().value("sku").toString() == request.queryValue("search"))
                    listed.append(record);
            }
            return FakeResponse::json(envelope(listed));
        });
        rig->server.carryOutLateOnce("POST", kProducts);
        rig->api.setDeadlineLimit(1000);
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        QVERIFY(rig->settle([this] { inventory->saveProduct(QVariantMap(), untouched()); }));
        rig->api.setDeadlineLimit(0);
        QCOMPARE(rig->server.requestCount("POST", kProducts), 1);
        QVERIFY(stored.isEmpty());
        QVERIFY(inventory->productUnresolved());
        QVERIFY(inventory->notificationUncertain());

        // What Return on the editor's button does: it looks, and sends nothing.
        QVERIFY(rig->settle([this] { inventory->retryProduct(); }));
        QCOMPARE(rig->server.requestCount("POST", kProducts), 1);
        QVERIFY(inventory->productUnresolved());
        QCOMPARE(saved.count(), 0);

        rig->server.carryOutLate();
        QTRY_COMPARE(stored.size(), 1);
        QVERIFY(rig->settle([this] { inventory->retryProduct(); }));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toMap().value("id").toString(), QStringLiteral("p-1"));
        QVERIFY(!inventory->productPending());
        QVERIFY(!inventory->notificationError());
        QCOMPARE(rig->server.requestCount("POST", kProducts), 1);
        QCOMPARE(stored.size(), 1);
    }

    // A held change sent again and refused as a conflict: the product read
    // again (by its own key) tells whether the earlier send was saved. Only
    // a product that holds every value sent (a price on its digits) is taken
    // as saved, also when another change followed; otherwise the conflict
    // stands as another change, said to leave the edit unsaved, and the
    // editor keeps the edit and offers the server's record. A product that
    // leaves out a value sent cannot tell: it is told as a read that failed.
    void heldChangeSentAgainMeetsAConflict_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("earlier send saved") << "saved";
        QTest::newRow("earlier send saved, another change after it") << "followed";
        QTest::newRow("another person's name") << "other";
        QTest::newRow("another person's price") << "other price";
        QTest::newRow("the product lists no price") << "no price";
        QTest::newRow("the product cannot be read") << "unread";
    }

    void heldChangeSentAgainMeetsAConflict()
    {
        QFETCH(QString, server);
        QVERIFY(ready());
        const QString path = QStringLiteral("/api/v1/products/p1");
        rig->server.on("PATCH", path, FakeResponse::error(502, QStringLiteral("Ağ geçidi.")));
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        const QVariantMap changes { { "name", "NYM kablo 3x2,5 rulo" },
            { "sale_price_net", "12,5" } };
        QVERIFY(rig->settle([&] { inventory->saveProduct(loaded(), with(untouched(), changes)); }));
        QVERIFY(inventory->productPending());

        // The product as the server has it now, at the version after 4.
        QVariantMap record = with(loaded(),
            { { "name",
                  server == QLatin1String("other") ? "NYM kablo (başka pencere)"
                                                   : "NYM kablo 3x2,5 rulo" },
                { "sale_price_net",
                    server == QLatin1String("other price") ? "12.4900" : "12.5000" },
                { "price_version", server == QLatin1String("followed") ? 6 : 5 } });
        if (server == QLatin1String("followed"))
            record.insert("brand", "Öznur (başka pencere)");
        if (server == QLatin1String("no price"))
            record.remove("sale_price_net");
        rig->server.on("GET", kProducts, [=](const FakeRequest &request) {
            if (request.queryValue("search") != QLatin1String("yarnelit:product:p1"))
                return FakeResponse::json(envelope({}));
            if (server == QLatin1String("unread"))
                return FakeResponse::error(500, QStringLiteral("Liste okunamadı."));
            return FakeResponse::json(
                envelope({ product(7), QJsonObject::fromVariantMap(record) }, 2));
        });
        const QString conflict = QStringLiteral("Kayıt başka bir işlemle değişti.");
        rig->server.on("PATCH", path, FakeResponse::error(409, conflict));
        QVERIFY(rig->settle([this] { inventory->retryProduct(); }));
        QCOMPARE(rig->server.requestsTo(path).size(), 2);
        if (server == QLatin1String("unread")) {
            // A read that failed proves nothing: the change stays held, and
            // its retry reads again, sending nothing.
            QVERIFY(inventory->productPending());
            QVERIFY(inventory->notificationError());
            QCOMPARE(inventory->notification(),
                conflict
                    + QStringLiteral(" Önceki gönderimin kaydedilip kaydedilmediği okunamadı; "
                                     "sonuç hâlâ bilinmiyor ve hiçbir şey yeniden gönderilmedi. "
                                     "“Yeniden dene” ürünü yeniden okur."));
            const int reads = rig->server.requestCount("GET", kProducts);
            QVERIFY(rig->settle([this] { inventory->retryProduct(); }));
            QCOMPARE(rig->server.requestsTo(path).size(), 2);
            QCOMPARE(rig->server.requestCount("GET", kProducts), reads + 1);
            QVERIFY(inventory->productPending());
            return;
        }
        QVERIFY(!inventory->productPending());
        QVERIFY(!inventory->saving());
        QCOMPARE(inventory->notificationContext(), QStringLiteral("product-edit"));
        if (server == QLatin1String("saved") || server == QLatin1String("followed")) {
            QCOMPARE(saved.count(), 1);
            QCOMPARE(saved.at(0).at(0).toMap().value("price_version").toInt(),
                record.value("price_version").toInt());
            QVERIFY(!inventory->notificationError());
            QVERIFY(!inventory->productConflict());
            // Another change that followed is told, with what it moved.
            QCOMPARE(inventory->notification(),
                server == QLatin1String("followed")
                    ? QStringLiteral("“NYM-325” stok kodlu ürünün önceki gönderimi kaydedilmiş; "
                                     "ardından ürün kartı başka bir işlemle yeniden değişti "
                                     "(değişen: Marka). Sunucudaki son hâli gösteriliyor.")
                    : QStringLiteral("“NYM-325” stok kodlu ürün önceki gönderimde kaydedilmiş; "
                                     "sunucudaki kartı gösteriliyor."));
            return;
        }
        QCOMPARE(saved.count(), 0);
        QVERIFY(inventory->notificationError());
        QVERIFY(inventory->productConflict());
        QCOMPARE(inventory->notification(),
            server == QLatin1String("other")
                ? QStringLiteral("Ürün kartı siz düzenlerken başka bir işlemle değişti; "
                                 "düzenlemeniz kaydedilmedi ve formda duruyor. Sunucuda farklı "
                                 "olan: Ürün adı “NYM kablo (başka pencere)”.")
                : server == QLatin1String("other price")
                ? QStringLiteral("Ürün kartı siz düzenlerken başka bir işlemle değişti; "
                                 "düzenlemeniz kaydedilmedi ve formda duruyor. Sunucuda farklı "
                                 "olan: Kart fiyatı “12.4900”.")
                : conflict
                    + QStringLiteral(" Önceki gönderimin kaydedilip kaydedilmediği okunamadı; "
                                     "sunucudaki kaydı açıp kontrol edin."));
    }

    // A definite refusal keeps nothing; a refusal because the record changed
    // meanwhile is told as such, until the next save.
    void refusalKeepsNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("changed meanwhile") << 409 << true;
        QTest::newRow("invalid") << 422 << false;
    }

    void refusalKeepsNothing()
    {
        QFETCH(int, status);
        QFETCH(bool, conflict);
        QVERIFY(ready());
        const QString path = QStringLiteral("/api/v1/products/p1");
        rig->server.on("PATCH", path, FakeResponse::error(status, QStringLiteral("Olmadı.")));
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(loaded(), with(untouched(), { { "name", "Yeni ad" } }));
        }));
        QVERIFY(!inventory->productPending());
        QVERIFY(!inventory->notificationUncertain());
        QCOMPARE(inventory->productConflict(), conflict);

        rig->server.on("PATCH", path, FakeResponse::json(QJsonObject::fromVariantMap(loaded())));
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(loaded(), with(untouched(), { { "name", "Başka ad" } }));
        }));
        QCOMPARE(rig->server.requestsTo(path).size(), 2);
        QVERIFY(!inventory->productConflict());
    }

    // The end of the session drops a held save.
    void signOutDropsTheHeldSave()
    {
        QVERIFY(ready());
        rig->server.on("PATCH", QStringLiteral("/api/v1/products/p1"),
            FakeResponse::error(503, QStringLiteral("Sunucu hatası.")));
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(loaded(), with(untouched(), { { "name", "Yeni ad" } }));
        }));
        QVERIFY(inventory->productPending());
        rig->session->logout();
        QTRY_VERIFY(!inventory->productPending());
        QVERIFY(!inventory->productConflict());
    }

    // A save answered with values of other types than a product has is not
    // shown as saved (no product built from them, no list read again): the
    // product may have been saved, and the editor says so.
    void wrongTypedAnswerIsNotShownAsSaved_data()
    {
        WrongShapes::addColumns();
        WrongShapes::addTypedRows("save", QJsonObject::fromVariantMap(loaded()),
            { "id", "sku", "name", "is_active", "sale_price_net", "purchase_price_net",
                "price_version" });
    }

    void wrongTypedAnswerIsNotShownAsSaved()
    {
        QFETCH(QByteArray, body);
        QVERIFY(ready());
        rig->server.on("PATCH", QStringLiteral("/api/v1/products/p1"),
            FakeResponse::text(body, "application/json"));
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        const int reads = rig->reads(kProducts);
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(loaded(), with(untouched(), { { "name", "Yeni ad" } }));
        }));
        QCOMPARE(saved.count(), 0);
        QVERIFY(!inventory->saving());
        QCOMPARE(inventory->notification(), WrongShapes::writeSentence() + kProductAdvice);
        QCOMPARE(inventory->notificationContext(), QStringLiteral("product-edit"));
        QVERIFY(inventory->notificationError());
        // It may have been saved: told as not known, not as refused, and the
        // product list is read again to show it.
        QVERIFY(inventory->notificationUncertain());
        QCOMPARE(rig->reads(kProducts), reads + 1);
    }

    void idIsOneEncodedSegment()
    {
        QVERIFY(ready());
        rig->server.on("PATCH", QStringLiteral("/api/v1/products/a/b?c"),
            FakeResponse::json(QJsonObject::fromVariantMap(with(loaded(), { { "id", "a/b?c" } }))));
        QVERIFY(rig->settle([&] {
            inventory->saveProduct(with(loaded(), { { "id", "a/b?c" } }),
                with(untouched(), { { "name", "Yeni ad" } }));
        }));
        QByteArray patched;
        for (const FakeRequest &request : rig->server.requests())
            if (request.method == "PATCH")
                patched = request.target;
        QCOMPARE(patched, QByteArray("/api/v1/products/a%2Fb%3Fc"));
    }

    // Reference data saved elsewhere while a product save runs are read once
    // the save has its answer, whatever that answer is.
    void deferredReferenceReloadRunsWhenTheSaveEnds_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("saved") << 200;
        QTest::newRow("refused") << 422;
        QTest::newRow("server error") << 503;
    }

    void deferredReferenceReloadRunsWhenTheSaveEnds()
    {
        QFETCH(int, status);
        QVERIFY(ready());
        rig->server.on("PATCH", QStringLiteral("/api/v1/products/p1"),
            (status == 200 ? FakeResponse::json(QJsonObject::fromVariantMap(loaded()))
                           : FakeResponse::error(status, QStringLiteral("Kaydedilemedi.")))
                .held());
        inventory->saveProduct(loaded(), with(untouched(), { { "name", "Yeni ad" } }));
        QTRY_COMPARE(rig->server.heldCount(), 1);
        QVERIFY(inventory->saving());
        inventory->reloadReferenceData();
        QCOMPARE(rig->reads(kUnits), 1);

        rig->server.release();
        QTRY_VERIFY(!inventory->saving());
        QVERIFY(rig->drained());
        QVERIFY(!inventory->busy());
        QCOMPARE(rig->reads(kUnits), 2);
        QCOMPARE(rig->reads(kWarehouses), 2);

        // Read once: the next save reads nothing more. A save whose outcome
        // is unknown is held, and goes again as it was.
        rig->server.on("PATCH", QStringLiteral("/api/v1/products/p1"),
            FakeResponse::json(QJsonObject::fromVariantMap(loaded())));
        QCOMPARE(inventory->productPending(), status >= 500);
        QVERIFY(rig->settle([&] {
            if (inventory->productPending())
                inventory->retryProduct();
            else
                inventory->saveProduct(loaded(), with(untouched(), { { "name", "Başka ad" } }));
        }));
        QVERIFY(!inventory->productPending());
        QCOMPARE(rig->reads(kUnits), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("saving");
        QTest::newRow("user role") << QStringLiteral("USER") << false;
        QTest::newRow("while saving") << QStringLiteral("MASTER") << true;
    }

    void refusals()
    {
        QFETCH(QString, role);
        QFETCH(bool, saving);
        rig->serveSignIn(FakeAccount { role });
        QVERIFY(ready());
        if (saving)
            ControllerTestAccess::setSaving(*inventory, true);
        QSignalSpy saved(inventory, &InventoryController::productSaved);
        QSignalSpy changes(inventory, &InventoryController::stateChanged);
        const int before = rig->server.requestCount();
        inventory->saveProduct(QVariantMap(), untouched());
        inventory->saveProduct(loaded(), untouched());
        QVERIFY(rig->drained());
        QCOMPARE(rig->server.requestCount(), before);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(changes.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestInventorySave)
#include "tst_inventorysave.moc"
