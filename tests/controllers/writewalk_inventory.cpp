#include "WriteWalk.h"

#include "CountController.h"
#include "PackagingController.h"
#include "ReferenceController.h"

namespace WriteWalk {

// Products, their packagings and photos, reference data, stock movements
// and counts.
QList<Subject> inventorySubjects()
{
    QList<Subject> all;

    Subject packaging;
    packaging.row = QStringLiteral("packaging-create");
    packaging.mine = QStringLiteral("base_quantity");
    packaging.theirs = QStringLiteral("is_active");
    packaging.record = QJsonObject { { "code", "TOP-50" }, { "is_active", true },
        { "unit_code", "TOP" }, { "base_quantity", "50.000" }, { "base_unit_code", "M" } };
    packaging.personal = QStringLiteral("50");
    packaging.another = false;
    packaging.yetAnother = QStringLiteral("25.000");
    packaging.build
        = controllerReading<PackagingController>(QStringLiteral("/api/v1/products/P-1/packagings"));
    packaging.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        static_cast<PackagingController *>(controller)
            ->create(QStringLiteral("P-1"),
                { { "code", "TOP-50" }, { "base_quantity", value.toVariant() } });
    };
    packaging.show = [](const Store &store) {
        return FakeResponse::json(store.exists ? QJsonArray { store.record } : QJsonArray {});
    };
    all.append(packaging);

    // A category renamed, its write carrying a key: sent again, the server
    // answers the record the key first saved.
    Subject category;
    category.row = QStringLiteral("reference-update");
    category.mine = QStringLiteral("name");
    category.theirs = QStringLiteral("is_active");
    category.counts = false;
    category.record = QJsonObject { { "id", "c-1" }, { "code", "AKS" }, { "name", "Aksesuar" },
        { "is_active", true } };
    category.personal = QStringLiteral("Aksesuar H11");
    category.another = false;
    category.yetAnother = QStringLiteral("Aksesuar Baska");
    category.path = QStringLiteral("/api/v1/reference-data/categories/c-1");
    category.build = controllerReading<ReferenceController>(
        QStringLiteral("/api/v1/reference-data/categories"));
    category.answer = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("updated_at", stamp(-3600 + store.revision));
        return shown;
    };
    category.show = [answer = category.answer](const Store &store) {
        return FakeResponse::json(envelope({ answer(store) }));
    };
    category.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        static_cast<ReferenceController *>(controller)
            ->save(read.toVariantMap(), { { "name", value.toVariant() } });
    };
    category.again
        = [](QObject *controller) { static_cast<ReferenceController *>(controller)->retry(); };
    all.append(category);

    // A count cancelled: an action without a key, guarded by the count's
    // revision; the count shows no one who cancelled it.
    Subject cancel;
    cancel.row = QStringLiteral("count-cancel");
    cancel.mine = QStringLiteral("state");
    cancel.theirs = QStringLiteral("title");
    cancel.record = QJsonObject { { "id", "c-1" }, { "state", "OPEN" }, { "count_no", "SAY-7" },
        { "title", "Yıl sonu sayımı" }, { "lines", QJsonArray {} } };
    cancel.personal = QStringLiteral("CANCELLED");
    cancel.another = QStringLiteral("Yıl sonu sayımı (Merkez)");
    cancel.yetAnother = QStringLiteral("CANCELLED");
    cancel.path = QStringLiteral("/api/v1/stock-counts/c-1/cancel");
    cancel.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *counts = controllerReading<CountController>(
            QStringLiteral("/api/v1/stock-counts/c-1"))(rig, read);
        rig.server.on(
            "GET", QStringLiteral("/api/v1/stock-counts"), FakeResponse::json(envelope({})));
        return counts;
    };
    cancel.answer = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("revision", store.revision);
        return shown;
    };
    cancel.show = [answer = cancel.answer](
                      const Store &store) { return FakeResponse::json(answer(store)); };
    cancel.apply = [](QJsonObject record) {
        record.insert("state", "CANCELLED");
        return record;
    };
    cancel.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *counts = static_cast<CountController *>(controller);
        counts->open(QStringLiteral("c-1"));
        QVERIFY(QTest::qWaitFor([counts] { return !counts->busy(); }));
        counts->cancel();
    };
    cancel.again = [](QObject *controller) { static_cast<CountController *>(controller)->retry(); };
    all.append(cancel);
    return all;
}

// Rows of the area whose controllers the walk does not drive yet.
QHash<QString, QString> inventoryNotWalked()
{
    QHash<QString, QString> rows;
    const QString later = QStringLiteral("walked by its controller's own test");
    for (const char *row : {
             "import-apply",
             "stock-movement",
             "product-create",
             "product-update",
             "packaging-active",
             "photo-write",
             "photo-import",
             "photo-settings",
             "reference-create",
             "count-start",
             "count-entry",
             "count-apply",
         })
        rows.insert(QLatin1String(row), later);
    return rows;
}

} // namespace WriteWalk
