#include "DevServer.h"
#include "DevServerCalls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

// The material of a work order moves the stock it says on the development
// server: a load from a warehouse into the vehicle's own warehouse, its use
// on the job out of the vehicle's warehouse, a return back into a
// warehouse, a reversal moving back what its entry moved; billing the work
// then takes nothing again. A load the warehouse or the vehicle cannot take
// is refused and moves nothing.
class TestDevServerLoads : public QObject
{
    Q_OBJECT

private:
    using Answer = DevServerCalls::Answer;

    // IS-2025-0042, in progress at revision 7, with 50 m of the cable on
    // the montage van 34ABC123, whose warehouse is wh-0004.
    static inline const QString kWork
        = QStringLiteral("/api/v1/field/work-orders/9e8d7c6b-5a49-4382-a1f0-e9d8c7b6a501");
    static inline const QString kVan = QStringLiteral("7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e01");

    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // An entry of `action` of the cable, as the entry dialog sends it.
    static QJsonObject material(const char *action, const char *quantity,
        const QJsonValue &warehouse = QJsonValue(), const QString &vehicle = kVan)
    {
        QJsonObject entry { { "action", action }, { "reason", "Kombi bakımı malzemesi" },
            { "dispatch_id", QJsonValue() }, { "quantity", quantity }, { "vehicle_id", vehicle },
            { "product_id", "prd-nym-3x25" }, { "expected_unit_id", "unit-mt" },
            { "warehouse_id", warehouse } };
        if (QByteArray(action) == "USE") {
            entry.insert("unit_price_net", QJsonValue());
            entry.insert("discount_rate", "0");
            entry.insert("tax_rate_id", "tax-20");
            entry.insert("billable", true);
        }
        return entry;
    }

    static int revisionOf(DevServerCalls &calls)
    {
        return calls.get(kWork).object.value("revision").toInt();
    }

    // `entry` previewed and saved on the work order as it stands; the
    // preview's answer (a refusal, when it was refused) and the saved one.
    static QPair<Answer, Answer> post(DevServerCalls &calls, QJsonObject entry)
    {
        entry.insert("expected_revision", revisionOf(calls));
        const Answer preview = calls.send("POST", kWork + "/entries/preview", entry);
        if (preview.status != 200)
            return { preview, Answer() };
        entry.insert("expected_hash", preview.object.value("expected_hash"));
        entry.insert("idempotency_key", newKey());
        return { preview, calls.send("POST", kWork + "/entries", entry) };
    }

    // The cable's stock in `warehouse`.
    static QString stock(DevServerCalls &calls, const char *warehouse)
    {
        return calls
            .get(QStringLiteral("/api/v1/stock/balances?warehouse_id=%1&product_ids=prd-nym-3x25")
                     .arg(QLatin1String(warehouse)))
            .object.value("items")
            .toArray()
            .at(0)
            .toObject()
            .value("quantity")
            .toString();
    }

    // What of the cable is on the van for the work order.
    static QString onTheVan(DevServerCalls &calls)
    {
        for (const QJsonValue row : calls.get(kWork + QStringLiteral("/allocations?page_number=1"))
                                        .object.value("items")
                                        .toArray()) {
            const QJsonObject allocation = row.toObject();
            if (allocation.value("vehicle_id").toString() == kVan
                && allocation.value("product_id").toString() == QLatin1String("prd-nym-3x25"))
                return allocation.value("quantity").toString();
        }
        return QString();
    }

    // The figures a person follows the cable by: Merkez depo's shelf, the
    // van's warehouse and the work order's list of what is on the van.
    static QStringList figures(DevServerCalls &calls)
    {
        return { stock(calls, "wh-merkez"), stock(calls, "wh-0004"), onTheVan(calls) };
    }

private slots:
    // A load, a use, a return and the load's reversal, each followed where
    // a person follows it; billing the work order then moves nothing.
    void materialMovesTheStockItSays()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        QCOMPARE(figures(calls), QStringList({ "1250.500", "50.000", "50.000" }));

        // "Araca yükle": 2 m from Merkez depo onto the van, its review
        // telling what is on the van before and after.
        const auto [loadPreview, loaded] = post(calls, material("LOAD", "2", "wh-merkez"));
        QVERIFY2(loadPreview.status == 200, loadPreview.body.constData());
        const QJsonObject review = loadPreview.object.value("snapshot").toObject();
        QCOMPARE(review.value("allocated_before").toString(), QStringLiteral("50.000"));
        QCOMPARE(review.value("allocated_after").toString(), QStringLiteral("52.000"));
        QVERIFY2(loaded.status == 201, loaded.body.constData());
        QCOMPARE(figures(calls), QStringList({ "1248.500", "52.000", "52.000" }));
        // The two movements name the work order, and the van's comes in at
        // the cost the shelf's went out at.
        const QJsonArray moved = calls
                                     .get(QStringLiteral("/api/v1/stock/movements?product_id="
                                                         "prd-nym-3x25&page_size=2&page=1"))
                                     .object.value("items")
                                     .toArray();
        QCOMPARE(moved.size(), 2);
        QSet<QString> warehouses;
        for (const QJsonValue value : moved) {
            const QJsonObject movement = value.toObject();
            warehouses.insert(movement.value("warehouse_id").toString());
            QCOMPARE(movement.value("reference_type").toString(), QStringLiteral("WORK_ORDER"));
            QCOMPARE(movement.value("reference_number").toString(), QStringLiteral("IS-2025-0042"));
            QCOMPARE(calls
                         .get(QStringLiteral("/api/v1/field/work-orders/")
                             + movement.value("reference_id").toString())
                         .object.value("work_no")
                         .toString(),
                QStringLiteral("IS-2025-0042"));
        }
        QCOMPARE(warehouses, QSet<QString>({ "wh-merkez", "wh-0004" }));
        QCOMPARE(moved.at(0).toObject().value("unit_cost_net"),
            moved.at(1).toObject().value("unit_cost_net"));

        // "İşte kullan": 30 m off the van; the shelf keeps what it has.
        const auto [usePreview, used] = post(calls, material("USE", "30"));
        QVERIFY2(used.status == 201, usePreview.body.constData());
        QCOMPARE(figures(calls), QStringList({ "1248.500", "22.000", "22.000" }));

        // "Depoya iade": 10 m back onto the shelf.
        const auto [returnPreview, returned] = post(calls, material("RETURN", "10", "wh-merkez"));
        QVERIFY2(returned.status == 201, returnPreview.body.constData());
        QCOMPARE(figures(calls), QStringList({ "1258.500", "12.000", "12.000" }));

        // The load reversed: its 2 m go back to the shelf.
        QJsonObject reversal { { "action", "REVERSE" }, { "reason", "Yanlış yükleme" },
            { "dispatch_id", QJsonValue() }, { "quantity", "1" },
            { "reversal_of_id", loaded.object.value("entry").toObject().value("id") } };
        const auto [reversePreview, reversed] = post(calls, reversal);
        QVERIFY2(reversed.status == 201, reversePreview.body.constData());
        QCOMPARE(figures(calls), QStringList({ "1260.500", "10.000", "10.000" }));

        // Completed and billed: the invoice bills what was used, and the
        // stock stays where the entries left it.
        QCOMPARE(calls
                     .send("POST", kWork + "/status",
                         { { "status", "COMPLETED" }, { "reason", "Bakım tamamlandı" },
                             { "expected_revision", revisionOf(calls) },
                             { "idempotency_key", newKey() } })
                     .status,
            200);
        QJsonObject billing { { "expected_revision", revisionOf(calls) }, { "kind", "INVOICE" },
            { "payment_terms", QJsonObject { { "mode", "CASH" }, { "method", "CASH" } } } };
        const Answer billPreview = calls.send("POST", kWork + "/billing/preview", billing);
        QVERIFY2(billPreview.status == 200, billPreview.body.constData());
        billing.insert("expected_hash", billPreview.object.value("expected_hash"));
        billing.insert("idempotency_key", newKey());
        const Answer billed = calls.send("POST", kWork + "/billing", billing);
        QVERIFY2(billed.status == 200, billed.body.constData());
        QCOMPARE(figures(calls), QStringList({ "1260.500", "10.000", "10.000" }));
    }

    // A load or return that cannot be carried out is refused, and moves
    // nothing.
    void materialThatCannotMoveIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("load beyond the shelf") << material("LOAD", "2000",
            "wh-merkez") << 409 << "Merkez depo içinde bu üründen 1.250,5 metre var.";
        QTest::newRow("load without a warehouse")
            << material("LOAD", "2") << 422 << "Çıkış deposunu seçin.";
        QTest::newRow("load from the van's own warehouse")
            << material("LOAD", "2", "wh-0004") << 422
            << "Araç kendi deposundan yüklenmez, kendi deposuna iade edilmez; başka bir depo "
               "seçin.";
        QTest::newRow("use beyond what is on the van")
            << material("USE", "51") << 409 << "Araçta bu iş için 50 metre var.";
        QTest::newRow("return into a retired warehouse")
            << material("RETURN", "5", "wh-eski") << 422
            << "Kullanımdan kaldırılan depo yeni işlemlerde seçilemez: Eski Ümraniye deposu.";
        QTest::newRow("load onto a vehicle without a warehouse")
            << material("LOAD", "2", "wh-merkez", "7a2e9c04-1b3d-4f5a-8e6c-0d9b8a7f6e03") << 422
            << "Pasif araç yeni işlemlerde seçilemez: 06KLM907.";
    }

    void materialThatCannotMoveIsRefused()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(int, status);
        QFETCH(QString, said);
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const QStringList before = figures(calls);
        const auto [preview, saved] = post(calls, entry);
        QVERIFY2(preview.status == status, preview.body.constData());
        QCOMPARE(preview.object.value("error").toObject().value("message").toString(), said);
        QCOMPARE(figures(calls), before);
    }

    // A load whose material was used since cannot be reversed: what is left
    // on the van is less than it loaded.
    void aLoadUsedSinceIsNotReversed()
    {
        const auto run = DevServerRun::start();
        QVERIFY(run);
        DevServerCalls &calls = *run->calls;
        const auto [loadPreview, loaded] = post(calls, material("LOAD", "2", "wh-merkez"));
        QVERIFY2(loaded.status == 201, loadPreview.body.constData());
        const auto [usePreview, used] = post(calls, material("USE", "51"));
        QVERIFY2(used.status == 201, usePreview.body.constData());
        const QStringList before = figures(calls);
        QCOMPARE(before, QStringList({ "1248.500", "1.000", "1.000" }));
        const auto [refused, none] = post(calls,
            { { "action", "REVERSE" }, { "reason", "Yanlış yükleme" },
                { "dispatch_id", QJsonValue() }, { "quantity", "1" },
                { "reversal_of_id", loaded.object.value("entry").toObject().value("id") } });
        QCOMPARE(refused.status, 409);
        QCOMPARE(figures(calls), before);
    }
};

QTEST_MAIN(TestDevServerLoads)

#include "tst_devserverloads.moc"
