#include "WriteWalk.h"

#include "CountController.h"
#include "FileSaver.h"
#include "ImportController.h"
#include "InventoryController.h"
#include "PackagingController.h"
#include "PhotoController.h"
#include "ReferenceController.h"

#include <QFile>
#include <QTemporaryDir>

namespace WriteWalk {

namespace {

// The inventory controller tells a write's outcome in its notification:
// mirrored under the names the walk reads, as the product editor and the
// movement page read it.
void mirrorNotification(InventoryController *inventory)
{
    const auto mirror = [inventory] {
        inventory->setProperty("message", inventory->notification());
        inventory->setProperty("failed", inventory->notificationError());
        inventory->setProperty("outcomeUnknown", inventory->notificationUncertain());
        inventory->setProperty(
            "pending", inventory->productPending() || inventory->movementPending());
    };
    QObject::connect(inventory, &InventoryController::stateChanged, inventory, mirror);
    mirror();
}

// A product as the product list shows it.
QJsonObject productRecord()
{
    return QJsonObject { { "sku", "VIDA-10" }, { "name", "Vida 10" },
        { "barcode", "8690000000017" }, { "unit_id", "u1" }, { "category_id", "c1" },
        { "purchase_price_net", "7.5000" }, { "sale_price_net", "10.0000" },
        { "cash_sale_price_net", "9.5000" }, { "min_stock", "5.000" }, { "is_active", true } };
}

// What the walk's server shows through the inventory controller's reads:
// the product list, or the balances of the one product listed.
enum class Shown { Products, Balances };

// An inventory controller over the reference data of one warehouse, the
// read `shown` served by `read`.
Build inventoryReading(Shown shown)
{
    return [shown](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *inventory = new InventoryController(&rig.api, rig.session.get(), &rig.server);
        rig.server.on("GET", QStringLiteral("/api/v1/units"),
            FakeResponse::json(QJsonArray {
                QJsonObject { { "id", "u1" }, { "code", "ADET" }, { "name", "Adet" } } }));
        rig.server.on("GET", QStringLiteral("/api/v1/lookups/categories"),
            FakeResponse::json(envelope({ QJsonObject { { "id", "c1" }, { "name", "Vida" } } })));
        rig.server.on("GET", QStringLiteral("/api/v1/tax-rates"),
            FakeResponse::json(QJsonArray { QJsonObject { { "id", "t1" }, { "name", "KDV 20" },
                { "rate_percent", "20.0000" }, { "is_active", true } } }));
        rig.server.on("GET", QStringLiteral("/api/v1/lookups/warehouses"),
            FakeResponse::json(envelope({ QJsonObject { { "id", "w1" }, { "code", "D1" },
                { "name", "Merkez" }, { "is_active", true } } })));
        const auto served = [read](const FakeRequest &) { return read(); };
        if (shown == Shown::Products) {
            rig.server.on("GET", QStringLiteral("/api/v1/products"), served);
            rig.server.on(
                "GET", QStringLiteral("/api/v1/stock/balances"), FakeResponse::json(envelope({})));
        } else {
            QJsonObject listed = productRecord();
            listed.insert("id", "P-1");
            rig.server.on("GET", QStringLiteral("/api/v1/products"),
                FakeResponse::json(envelope({ listed })));
            rig.server.on("GET", QStringLiteral("/api/v1/stock/balances"), served);
        }
        rig.server.on(
            "GET", QStringLiteral("/api/v1/stock/movements"), FakeResponse::json(envelope({})));
        rig.server.on("GET", QStringLiteral("/api/v1/stock/summary"),
            FakeResponse::json(QJsonObject { { "warehouse", "w1" }, { "active_products", 1 },
                { "critical_products", 0 }, { "movement_count", 0 } }));
        rig.busy = [inventory] { return inventory->busy() || inventory->saving(); };
        mirrorNotification(inventory);
        return inventory;
    };
}

} // namespace

// Products, their packagings and photos, reference data, stock movements
// and counts.
QList<Subject> inventorySubjects()
{
    QList<Subject> all;

    // A product's card price changed in the product editor, sent with the
    // price version it was read at; the editor's retry sends it again.
    Subject product;
    product.row = QStringLiteral("product-update");
    product.mine = QStringLiteral("sale_price_net");
    product.theirs = QStringLiteral("name");
    product.record = productRecord();
    product.record.insert("id", "P-1");
    product.personal = QStringLiteral("12.5");
    product.another = QStringLiteral("Vida 10 mm");
    product.yetAnother = QStringLiteral("15.0000");
    product.answer = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("price_version", store.revision);
        return shown;
    };
    product.show = [answer = product.answer](const Store &store) {
        return FakeResponse::json(envelope({ answer(store) }));
    };
    product.build = inventoryReading(Shown::Products);
    product.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        QVariantMap values = read.toVariantMap();
        values.insert("sale_price_net", value.toVariant());
        static_cast<InventoryController *>(controller)->saveProduct(read.toVariantMap(), values);
    };
    product.again = [](QObject *controller) {
        static_cast<InventoryController *>(controller)->retryProduct();
    };
    // The editor keeps the draft and offers the product as the server has it.
    product.kept = [](QObject *controller) {
        return static_cast<InventoryController *>(controller)->productConflict();
    };
    all.append(product);

    // A new product, looked for by its stock code before anything goes again.
    Subject newProduct;
    newProduct.row = QStringLiteral("product-create");
    newProduct.mine = QStringLiteral("sale_price_net");
    newProduct.theirs = QStringLiteral("name");
    newProduct.record = productRecord();
    newProduct.personal = QStringLiteral("10.0000");
    newProduct.another = QStringLiteral("Vida 10 mm");
    newProduct.yetAnother = QStringLiteral("15.0000");
    newProduct.show = [](const Store &store) {
        return FakeResponse::json(
            envelope(store.exists ? QJsonArray { store.record } : QJsonArray {}));
    };
    newProduct.build = inventoryReading(Shown::Products);
    newProduct.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        QVariantMap values = productRecord().toVariantMap();
        values.insert("sale_price_net", value.toVariant());
        static_cast<InventoryController *>(controller)->saveProduct({}, values);
    };
    newProduct.sendAgain = "sendProductAgain";
    newProduct.again = product.again;
    all.append(newProduct);

    // An issue of three from a stock of ten, kept under its key until the
    // server answers definitely; the page's retry sends it again unchanged.
    // What it moves is the product's balance in the warehouse: a balance
    // has one figure, so another account's movement moves that figure
    // whichever field the case names, and an issue beyond the stock is
    // refused.
    Subject issue;
    issue.row = QStringLiteral("stock-movement");
    issue.mine = QStringLiteral("quantity");
    issue.theirs = QStringLiteral("quantity");
    issue.record = QJsonObject { { "product_id", "P-1" }, { "quantity", "10.000" } };
    issue.personal = QStringLiteral("3");
    issue.another = QStringLiteral("5.000");
    issue.yetAnother = QStringLiteral("1.000");
    issue.path = QStringLiteral("/api/v1/stock/issues");
    issue.build = inventoryReading(Shown::Balances);
    issue.show = [](const Store &store) { return FakeResponse::json(envelope({ store.record })); };
    const auto stock
        = [](const QJsonObject &record) { return record.value("quantity").toString().toDouble(); };
    issue.refusesSent = [stock](const Store &store, const QJsonObject &body) {
        return stock(store.record) < body.value("quantity").toString().toDouble();
    };
    issue.apply = [stock](QJsonObject record) {
        record.insert("quantity", QString::number(stock(record) - 3, 'f', 3));
        return record;
    };
    issue.answer = [stock](const Store &store) {
        const double after = stock(store.record);
        return QJsonObject { { "id", "m-1" }, { "movement_type", "ISSUE" }, { "product_id", "P-1" },
            { "warehouse_id", "w1" }, { "quantity_delta", "-3.000" },
            { "balance_before", QString::number(after + 3, 'f', 3) },
            { "balance_after", QString::number(after, 'f', 3) }, { "unit_code", "ADET" },
            { "note", "Fire" } };
    };
    issue.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        static_cast<InventoryController *>(controller)
            ->submitMovement(
                false, QStringLiteral("P-1"), value.toString(), QString(), QStringLiteral("Fire"));
    };
    issue.again = [](QObject *controller) {
        static_cast<InventoryController *>(controller)->retryMovement();
    };
    // The movement is kept while its outcome is not known.
    issue.kept = [](QObject *controller) {
        return static_cast<InventoryController *>(controller)->movementPending()
            || !flag(controller, "outcomeUnknown");
    };
    all.append(issue);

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
    packaging.sendAgain = "sendDefinitionAgain";
    // Offered once the packaging was asked for again and not listed.
    packaging.offersAgain = [](QObject *controller) {
        return static_cast<PackagingController *>(controller)->definitionUnresolved();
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
    // The category as the list read after a refused resend shows it.
    category.shown = [](QObject *controller) {
        const QVariantList rows = static_cast<ReferenceController *>(controller)->rows();
        return rows.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                              : QJsonValue::fromVariant(rows.first().toMap().value("name"));
    };
    all.append(category);

    // A new category, its create carrying a key; a category of the code
    // that holds another name took the code first, and the create is
    // refused.
    Subject newCategory = category;
    newCategory.row = QStringLiteral("reference-create");
    newCategory.personal = category.record.value("name");
    newCategory.path = QStringLiteral("/api/v1/reference-data/categories");
    newCategory.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        static_cast<ReferenceController *>(controller)
            ->save({}, { { "code", "AKS" }, { "name", value.toVariant() } });
    };
    newCategory.refusesSent = [](const Store &store, const QJsonObject &body) {
        return at(store.record, QStringLiteral("name")) != body.value("name");
    };
    all.append(newCategory);

    // The internet image search's settings, saved with a key and the
    // settings' revision; the page's retry sends them again unchanged.
    Subject search;
    search.row = QStringLiteral("photo-settings");
    search.mine = QStringLiteral("folder_id");
    search.theirs = QStringLiteral("enabled");
    search.record = QJsonObject { { "enabled", true }, { "folder_id", "urun-fotograflari" } };
    search.personal = QStringLiteral("katalog-2026");
    search.another = false;
    search.yetAnother = QStringLiteral("arsiv");
    search.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        static FileSaver saver;
        auto *photos = new PhotoController(&rig.api, rig.session.get(), &saver, &rig.server);
        rig.server.on("GET", QStringLiteral("/api/v1/photo-search/settings"),
            [read](const FakeRequest &) { return read(); });
        rig.busy = [photos] { return photos->busy(); };
        return photos;
    };
    search.answer = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("revision", store.revision);
        return shown;
    };
    search.show = [answer = search.answer](
                      const Store &store) { return FakeResponse::json(answer(store)); };
    search.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *photos = static_cast<PhotoController *>(controller);
        photos->loadSettings();
        QVERIFY(QTest::qWaitFor([photos] { return !photos->busy(); }));
        photos->saveSettings(read.value("enabled").toBool(), value.toString(), QString(), false);
    };
    search.again = [](QObject *controller) { static_cast<PhotoController *>(controller)->retry(); };
    all.append(search);

    // A photo uploaded to a product's gallery, with a key and the gallery's
    // version: the gallery shows its photos, and another account's change
    // (a cover chosen, a photo added) moves its version on.
    Subject photo;
    photo.row = QStringLiteral("photo-write");
    photo.mine = QStringLiteral("count");
    photo.theirs = QStringLiteral("cover");
    photo.record = QJsonObject { { "count", 1 }, { "cover", "ph-0" } };
    photo.personal = 2;
    photo.another = QStringLiteral("ph-1");
    photo.yetAnother = 4;
    photo.told
        = [](const QJsonValue &count) { return QStringLiteral("%1 fotoğraf").arg(count.toInt()); };
    photo.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        static FileSaver saver;
        auto *photos = new PhotoController(&rig.api, rig.session.get(), &saver, &rig.server);
        rig.server.on("GET", QStringLiteral("/api/v1/products/P-1/photos"),
            [read](const FakeRequest &) { return read(); });
        rig.busy = [photos] { return photos->busy(); };
        return photos;
    };
    photo.show = [](const Store &store) {
        QJsonArray items;
        const QString cover = store.record.value("cover").toString();
        for (int i = 0; i < store.record.value("count").toInt(); ++i) {
            const QString id = QStringLiteral("ph-%1").arg(i);
            items.append(
                QJsonObject { { "id", id }, { "filename", QStringLiteral("foto-%1.jpg").arg(i) },
                    { "is_cover", id == cover } });
        }
        return FakeResponse::json(QJsonObject { { "items", items }, { "total", items.size() },
            { "page", 1 }, { "version", store.revision } });
    };
    photo.apply = [](QJsonObject record) {
        record.insert("count", record.value("count").toInt() + 1);
        return record;
    };
    photo.answer = [](const Store &store) {
        return QJsonObject {
            { "id", QStringLiteral("ph-%1").arg(store.record.value("count").toInt() - 1) },
            { "filename", "yeni.jpg" }, { "is_cover", false }, { "version", store.revision }
        };
    };
    // The upload names the gallery's version in its query: any change since
    // the page read the gallery refuses it.
    photo.refusesSent = [](const Store &store, const QJsonObject &) { return store.changes > 0; };
    photo.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("yeni.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArrayLiteral("\xFF\xD8\xFF\xE0 yeni fotoğraf"));
        file.close();
        auto *photos = static_cast<PhotoController *>(controller);
        photos->openProduct(QStringLiteral("P-1"));
        QVERIFY(QTest::qWaitFor([photos] { return !photos->busy(); }));
        photos->upload(QUrl::fromLocalFile(path));
    };
    photo.again = search.again;
    all.append(photo);

    // A photo of the gallery archived, with a key and the gallery's version.
    Subject archived = photo;
    archived.row = QStringLiteral("photo-action");
    archived.theirs = QStringLiteral("cover");
    archived.record = QJsonObject { { "count", 2 }, { "cover", "ph-0" } };
    archived.personal = 1;
    archived.another = QStringLiteral("ph-1");
    archived.yetAnother = 3;
    archived.path = QStringLiteral("/api/v1/products/P-1/photos/ph-1/action");
    archived.apply = [](QJsonObject record) {
        record.insert("count", record.value("count").toInt() - 1);
        return record;
    };
    archived.answer = [](const Store &store) {
        return QJsonObject { { "id", "ph-1" }, { "version", store.revision } };
    };
    archived.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *photos = static_cast<PhotoController *>(controller);
        photos->openProduct(QStringLiteral("P-1"));
        QVERIFY(QTest::qWaitFor([photos] { return !photos->busy(); }));
        photos->action(QStringLiteral("ph-1"), QStringLiteral("ARCHIVE"));
    };
    all.append(archived);

    // A picture of an image search taken into the gallery, with a key and
    // the gallery's version.
    Subject found = photo;
    found.row = QStringLiteral("photo-from-search");
    found.build = [build = photo.build](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *photos = build(rig, read);
        rig.server.on("POST", QStringLiteral("/api/v1/products/P-1/photo-search"),
            FakeResponse::json(QJsonObject { { "id", "srch-1" },
                { "items", QJsonArray { QJsonObject { { "title", "Boya kutusu" } } } } }));
        rig.server.on("GET", QStringLiteral("/api/v1/products/P-1/photo-search/srch-1/0/thumbnail"),
            FakeResponse::text(QByteArrayLiteral("\xFF\xD8\xFF\xE0"), "image/jpeg"));
        return photos;
    };
    found.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *photos = static_cast<PhotoController *>(controller);
        photos->openProduct(QStringLiteral("P-1"));
        QVERIFY(QTest::qWaitFor([photos] { return !photos->busy(); }));
        photos->search(QStringLiteral("YANDEX"), QStringLiteral("boya"));
        QVERIFY(QTest::qWaitFor([photos] { return !photos->busy(); }));
        photos->addSearchImage(0, true);
    };
    all.append(found);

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

    // A product's counted quantity entered into an open count, with a key
    // and the count's revision: the count shows the entry in the product's
    // line.
    Subject entry;
    entry.row = QStringLiteral("count-entry");
    entry.mine = QStringLiteral("quantity");
    entry.theirs = QStringLiteral("title");
    entry.record = QJsonObject { { "id", "c-1" }, { "state", "OPEN" }, { "count_no", "SAY-7" },
        { "title", "Yıl sonu sayımı" }, { "quantity", "" } };
    entry.personal = QStringLiteral("3");
    entry.another = QStringLiteral("Yıl sonu sayımı (Merkez)");
    entry.yetAnother = QStringLiteral("9");
    entry.path = QStringLiteral("/api/v1/stock-counts/c-1/entries");
    entry.build = cancel.build;
    const auto line = [](const Store &store) {
        const QString counted = store.record.value("quantity").toString();
        QJsonObject shown { { "product_id", "P-1" }, { "product_name", "Vida 10" },
            { "expected_quantity", "10.000" } };
        if (!counted.isEmpty()) {
            shown.insert("counted_quantity", counted);
            shown.insert("difference", QString::number(counted.toDouble() - 10, 'f', 3));
        }
        return shown;
    };
    entry.answer = [line](const Store &store) {
        return QJsonObject { { "revision", store.revision }, { "line", line(store) } };
    };
    entry.show = [line](const Store &store) {
        QJsonObject shown = store.record;
        shown.remove("quantity");
        shown.insert("revision", store.revision);
        shown.insert("lines", QJsonArray { line(store) });
        return FakeResponse::json(shown);
    };
    entry.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *counts = static_cast<CountController *>(controller);
        counts->open(QStringLiteral("c-1"));
        QVERIFY(QTest::qWaitFor([counts] { return !counts->busy(); }));
        counts->select({ { "product_id", "P-1" } });
        counts->save(value.toString());
    };
    entry.again = cancel.again;
    all.append(entry);

    // A count started for a warehouse, with a key and no version: another
    // count of the warehouse still open keeps the server from starting it.
    Subject start;
    start.row = QStringLiteral("count-start");
    start.mine = QStringLiteral("title");
    start.theirs = QStringLiteral("state");
    start.record = QJsonObject { { "id", "c-1" }, { "state", "OPEN" }, { "count_no", "SAY-7" },
        { "title", "Yıl sonu sayımı" }, { "warehouse_id", "w1" }, { "lines", QJsonArray {} } };
    start.personal = start.record.value("title");
    start.another = QStringLiteral("CANCELLED");
    start.yetAnother = QStringLiteral("Ara sayım");
    start.path = QStringLiteral("/api/v1/stock-counts");
    start.build = cancel.build;
    start.answer = cancel.answer;
    start.show = cancel.show;
    start.refusesSent = [](const Store &store, const QJsonObject &body) {
        return at(store.record, QStringLiteral("title")) != body.value("title");
    };
    start.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        static_cast<CountController *>(controller)
            ->create(QStringLiteral("w1"), value.toString(), true);
    };
    start.again = cancel.again;
    all.append(start);

    // A count completed from its review, with a key and the review's
    // revision: the count shows its state.
    Subject complete;
    complete.row = QStringLiteral("count-apply");
    complete.mine = QStringLiteral("state");
    complete.theirs = QStringLiteral("title");
    complete.record = cancel.record;
    complete.personal = QStringLiteral("APPLIED");
    complete.another = QStringLiteral("Yıl sonu sayımı (Merkez)");
    complete.yetAnother = QStringLiteral("CANCELLED");
    complete.path = QStringLiteral("/api/v1/stock-counts/c-1/apply");
    complete.build
        = [build = cancel.build](ControllerRig &rig, std::function<FakeResponse()> read) {
              QObject *counts = build(rig, read);
              // The review of the count as it stands.
              rig.server.on("POST", QStringLiteral("/api/v1/stock-counts/c-1/preview"),
                  [read](const FakeRequest &) {
                      const QJsonObject count = QJsonDocument::fromJson(read().body).object();
                      return FakeResponse::json(QJsonObject { { "can_apply", true },
                          { "revision", count.value("revision") }, { "expected_hash", "h-1" },
                          { "lines", QJsonArray {} }, { "changed_lines", 0 } });
                  });
              return counts;
          };
    complete.answer = cancel.answer;
    complete.show = cancel.show;
    complete.apply = [](QJsonObject record) {
        record.insert("state", "APPLIED");
        return record;
    };
    complete.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        auto *counts = static_cast<CountController *>(controller);
        counts->open(QStringLiteral("c-1"));
        QVERIFY(QTest::qWaitFor([counts] { return !counts->busy(); }));
        counts->preview();
        QVERIFY(QTest::qWaitFor([counts] { return !counts->busy(); }));
        counts->apply();
    };
    complete.again = cancel.again;
    complete.told = [](const QJsonValue &state) {
        return state == QLatin1String("CANCELLED") ? QStringLiteral("iptal edildi")
                                                   : state.toString();
    };
    all.append(complete);

    // A stock workbook applied from its preview by the import's id, which
    // the server knows a repeat by. Another account's import of the same
    // document makes this one unappliable; the server drops a preview it no
    // longer keeps, and keeps what it applied.
    Subject workbook;
    workbook.row = QStringLiteral("import-apply");
    appliesPlan(workbook, QStringLiteral("imp-1"),
        QJsonObject { { "created", 0 }, { "updated", 1 },
            { "movements", QJsonArray { QJsonObject { { "id", "m-1" } } } },
            { "replayed", false } });
    workbook.yetAnother = QStringLiteral("SUPERSEDED");
    workbook.path = QStringLiteral("/api/v1/imports/imp-1/apply");
    workbook.refusal = [](const Store &store) {
        return store.record.value("kept").toBool()
            ? FakeResponse::error(409,
                QStringLiteral("SAY-7 belgesi başka bir aktarımla uygulandı; tekrar stok "
                               "yazılmadı."))
            : FakeResponse::error(404, QStringLiteral("Aktarım bulunamadı."));
    };
    workbook.build = [](ControllerRig &rig, std::function<FakeResponse()>) {
        static FileSaver saver;
        auto *imports = new ImportController(&rig.api, rig.session.get(), &saver, &rig.server);
        rig.server.on("POST", QStringLiteral("/api/v1/imports/preview"),
            FakeResponse::json(QJsonObject { { "id", "imp-1" }, { "can_apply", true },
                { "rows",
                    QJsonArray { QJsonObject { { "row", 2 }, { "sku", "VIDA-10" },
                        { "name", "Vida 10" }, { "operation", "RECEIPT" }, { "warehouse", "D1" },
                        { "unit_code", "ADET" }, { "delta", "5" } } } },
                { "errors", QJsonArray {} } }));
        rig.busy = [imports] { return imports->busy(); };
        return imports;
    };
    workbook.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        // As the import page: the workbook previewed, then its apply confirmed.
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stok.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArrayLiteral("PK\x03\x04 stok"));
        file.close();
        auto *imports = static_cast<ImportController *>(controller);
        imports->preview(QUrl::fromLocalFile(path), QStringLiteral("RECEIPT"),
            QStringLiteral("ADD"), QStringLiteral("SAY-7"));
        QVERIFY(QTest::qWaitFor([imports] { return !imports->busy(); }));
        QVERIFY(imports->canApply());
        imports->apply();
    };
    // The apply held is sent again by the same call.
    workbook.again
        = [](QObject *controller) { static_cast<ImportController *>(controller)->apply(); };
    workbook.check = [](QObject *controller, Case which) {
        const QString said = controller->property("message").toString();
        // Another import of the document was applied first.
        if (which == Case::RefusedOverAnother)
            QVERIFY2(said.contains(QStringLiteral("başka bir aktarımla")), qPrintable(said));
        if (which != Case::RefusedThenOther)
            return;
        // Gone from the server, the preview can no longer be applied.
        QVERIFY2(!static_cast<ImportController *>(controller)->canApply(), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("yeniden önizleyip")), qPrintable(said));
        // Another import of the document wrote its stock before the server
        // dropped this one: only this import is known to have written none.
        QVERIFY2(!said.contains(QStringLiteral("stok değişmedi")), qPrintable(said));
    };
    all.append(workbook);

    // A photo archive applied from its preview by the batch's id, with the
    // preview's hash and a key. The batch is the person's own: no other
    // account applies it, but another's change of the galleries since the
    // preview outdates its hash.
    Subject archive;
    archive.row = QStringLiteral("photo-import");
    appliesPlan(archive, QStringLiteral("zip-1"),
        QJsonObject { { "id", "zip-1" }, { "status", "APPLIED" }, { "added", 2 },
            { "product_count", 1 }, { "created_at", madeAt(0) } });
    archive.yetAnother = QStringLiteral("OUTDATED");
    archive.path = QStringLiteral("/api/v1/photo-import/zip-1/apply");
    archive.refusal = [](const Store &store) {
        return store.record.value("kept").toBool()
            ? FakeResponse::error(409,
                QStringLiteral("Fotoğraflar önizlemeden sonra değişti; ZIP dosyasını yeniden "
                               "önizleyin."))
            : FakeResponse::error(404, QStringLiteral("ZIP eşleştirmesi bulunamadı."));
    };
    archive.build = [](ControllerRig &rig, std::function<FakeResponse()>) {
        static FileSaver saver;
        auto *photos = new PhotoController(&rig.api, rig.session.get(), &saver, &rig.server);
        rig.server.on("POST", QStringLiteral("/api/v1/photo-import/preview"),
            FakeResponse::json(QJsonObject { { "id", "zip-1" }, { "can_apply", true },
                { "expected_hash", "h-1" }, { "errors", QJsonArray {} },
                { "items",
                    QJsonArray { QJsonObject { { "filename", "VIDA-10.jpg" }, { "status", "READY" },
                        { "product_id", "P-1" } } } },
                { "total", 1 }, { "page", 1 }, { "product_count", 1 }, { "photo_count", 2 } }));
        rig.busy = [photos] { return photos->busy(); };
        return photos;
    };
    archive.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        // As the photo import dialog: the archive previewed, then applied.
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fotolar.zip"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArrayLiteral("PK\x03\x04 fotolar"));
        file.close();
        auto *photos = static_cast<PhotoController *>(controller);
        photos->previewZip(QUrl::fromLocalFile(path));
        QVERIFY(QTest::qWaitFor([photos] { return !photos->busy(); }));
        QCOMPARE(photos->batch().value("id").toString(), QStringLiteral("zip-1"));
        photos->applyZip();
    };
    archive.again = search.again;
    archive.check = [](QObject *controller, Case which) {
        const QString said = controller->property("message").toString();
        // The galleries changed since the preview.
        if (which == Case::RefusedOverAnother)
            QVERIFY2(said.contains(QStringLiteral("önizlemeden sonra değişti")), qPrintable(said));
        if (which != Case::RefusedThenOther)
            return;
        // Gone from the server, the batch can no longer be applied.
        QVERIFY2(static_cast<PhotoController *>(controller)->batch().value("can_apply")
                == QVariant(false),
            qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("yeniden seçip önizleyin")), qPrintable(said));
    };
    all.append(archive);

    // A packaging deactivated from the packaging editor's list: the state
    // goes alone, with no version and no key, and is set whatever came
    // between. Its code, unit and quantity never change, so the only other
    // change there is is another account's of the state itself: turning the
    // packaging back on. The page keeps nothing to send again; the person
    // sets the state again from the list read after the lost answer, and
    // that answer is the outcome. The packaging then shows the person's
    // state, and nothing in it shows the toggle between.
    Subject state;
    state.row = QStringLiteral("packaging-active");
    state.mine = QStringLiteral("is_active");
    state.theirs = QStringLiteral("is_active");
    state.counts = false;
    state.record = QJsonObject { { "id", "pk-1" }, { "code", "TOP-50" }, { "is_active", true },
        { "unit_id", "u-top" }, { "unit_code", "TOP" }, { "base_quantity", "50.000" },
        { "base_unit_code", "M" } };
    state.personal = false;
    state.another = true;
    state.yetAnother = true;
    state.path = QStringLiteral("/api/v1/products/P-1/packagings/pk-1");
    state.build
        = controllerReading<PackagingController>(QStringLiteral("/api/v1/products/P-1/packagings"));
    state.show = [](const Store &store) { return FakeResponse::json(QJsonArray { store.record }); };
    state.answer = [](const Store &store) { return store.record; };
    state.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        // As the packaging editor: the product's packagings listed, one of
        // them set.
        auto *packagings = static_cast<PackagingController *>(controller);
        packagings->load(QStringLiteral("P-1"));
        QVERIFY(QTest::qWaitFor([packagings] { return !packagings->busy(); }));
        const QVariantList listed = packagings->catalogs().value(QStringLiteral("P-1")).toList();
        QVERIFY(!listed.isEmpty());
        packagings->setActive(QStringLiteral("P-1"),
            listed.first().toMap().value(QStringLiteral("id")).toString(), value.toBool());
    };
    // The list read after the answer shows the packaging as the server has
    // it: the person's state where the resend set it.
    state.check = [](QObject *controller, Case) {
        const QVariantList listed = static_cast<PackagingController *>(controller)
                                        ->catalogs()
                                        .value(QStringLiteral("P-1"))
                                        .toList();
        QVERIFY(!listed.isEmpty());
        QCOMPARE(listed.first().toMap().value(QStringLiteral("is_active")), QVariant(false));
    };
    all.append(state);
    return all;
}

// Rows of the area that the walk does not drive, with why.
QHash<QString, QString> inventoryNotWalked()
{
    return {};
}

} // namespace WriteWalk
