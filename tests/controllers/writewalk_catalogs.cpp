#include "WriteWalk.h"

#include "AccountsController.h"
#include "CatalogController.h"
#include "FxController.h"

namespace WriteWalk {

namespace {

QJsonObject revised(const Store &store)
{
    QJsonObject shown = store.record;
    shown.insert("revision", store.revision);
    return shown;
}

bool waitIdle(QObject *controller)
{
    return QTest::qWaitFor([controller] { return !flag(controller, "busy"); });
}

} // namespace

// Catalogs, their links and price rules, exchange rates and the prices
// taken by them, and the rights of accounts.
QList<Subject> catalogSubjects()
{
    QList<Subject> all;

    // A supplier's price rule for a manufacturer, saved from its dialog with
    // the revision it was read at and a key.
    const QString rulePath = QStringLiteral("/api/v1/catalogs/rules/s-1/m-1");
    Subject rule;
    rule.row = QStringLiteral("catalog-rule");
    rule.mine = QStringLiteral("markup_rate");
    rule.theirs = QStringLiteral("discount_rate");
    rule.record = QJsonObject { { "id", "rule-1" }, { "supplier_id", "s-1" },
        { "manufacturer_id", "m-1" }, { "product_id", QJsonValue::Null },
        { "category", QJsonValue::Null }, { "discount_rate", "12.5" }, { "markup_rate", "30" },
        { "profit_basis", "NET" }, { "cash_discount_rate", "2" },
        { "purchase_tax_rate_id", "kdv-20" }, { "sale_tax_rate_id", "kdv-20" },
        { "valid_from", "2026-01-01" }, { "valid_until", QJsonValue::Null } };
    rule.personal = QStringLiteral("35");
    rule.another = QStringLiteral("15");
    rule.yetAnother = QStringLiteral("40");
    rule.path = rulePath;
    rule.build = controllerReading<CatalogController>(rulePath);
    rule.show = [](const Store &store) { return FakeResponse::json(revised(store)); };
    rule.answer = [](const Store &store) { return QJsonObject { { "rule", revised(store) } }; };
    rule.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        // As the rule dialog: the rule read first, saved with its revision.
        auto *catalogs = static_cast<CatalogController *>(controller);
        catalogs->loadRule(QStringLiteral("s-1"), QStringLiteral("m-1"));
        QVERIFY(QTest::qWaitFor([catalogs] { return !catalogs->rule().isEmpty(); }));
        const QVariantMap read = catalogs->rule();
        QVariantMap values;
        values.insert("expected_revision", read.value("revision"));
        values.insert("product_id", QVariant::fromValue(nullptr));
        for (const char *key :
            { "discount_rate", "markup_rate", "profit_basis", "cash_discount_rate",
                "purchase_tax_rate_id", "sale_tax_rate_id", "valid_from", "valid_until" })
            values.insert(QLatin1String(key), read.value(QLatin1String(key)));
        values.insert("markup_rate", value.toVariant());
        catalogs->saveRule(QStringLiteral("s-1"), QStringLiteral("m-1"), values);
    };
    rule.again = [](QObject *controller) { static_cast<CatalogController *>(controller)->retry(); };
    all.append(rule);

    // A supplier's general discount, saved from its worksheet with the
    // revision the worksheet showed and a key.
    Subject discount;
    discount.row = QStringLiteral("supplier-discount");
    discount.mine = QStringLiteral("discount_rate");
    discount.theirs = QStringLiteral("updated_at");
    discount.record = QJsonObject { { "supplier_id", "s-1" }, { "discount_rate", "10" },
        { "updated_at", stamp(-7200) } };
    discount.personal = QStringLiteral("12.5");
    discount.another = stamp(-60);
    discount.yetAnother = QStringLiteral("15");
    discount.path = QStringLiteral("/api/v1/catalogs/suppliers/s-1/discount");
    discount.build
        = controllerReading<CatalogController>(QStringLiteral("/api/v1/catalogs/worksheet"));
    discount.show = [](const Store &store) {
        const QJsonObject row { { "product_id", "P-1" }, { "manufacturer_code", "VN-100" },
            { "name", "Küresel vana 1/2" }, { "unit_price", "100" }, { "currency", "TRY" },
            { "discount_rate", store.record.value("discount_rate") }, { "markup_rate", "30" } };
        QJsonObject sheet = envelope({ row });
        sheet.insert("page", 1);
        sheet.insert("page_size", 20);
        sheet.insert("supplier_id", "s-1");
        sheet.insert("supplier_discount_rate", store.record.value("discount_rate"));
        sheet.insert("supplier_discount_revision", store.revision);
        sheet.insert("supplier_discount_updated_at", store.record.value("updated_at"));
        return FakeResponse::json(sheet);
    };
    discount.answer = [](const Store &store) { return revised(store); };
    discount.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        // As the worksheet page: the discount shown, saved with its revision.
        auto *catalogs = static_cast<CatalogController *>(controller);
        catalogs->loadWorksheet(QString(), QStringLiteral("s-1"));
        QVERIFY(waitIdle(catalogs));
        catalogs->saveSupplierDiscount(QStringLiteral("s-1"), value.toString(),
            catalogs->data().value("supplier_discount_revision").toInt());
    };
    discount.again = rule.again;
    all.append(discount);

    // A manufacturer's code in a catalog linked to a product, from the
    // entries of the catalog shown, with the revision of the entry's link.
    Subject link;
    link.row = QStringLiteral("catalog-link");
    link.mine = QStringLiteral("product_id");
    link.theirs = QStringLiteral("unit_price");
    link.record = QJsonObject { { "id", "e-1" }, { "manufacturer_code", "VN-100" },
        { "name", "Küresel vana 1/2" }, { "unit_price", "100.00" }, { "currency", "TRY" },
        { "product_id", QJsonValue::Null }, { "warnings", QJsonArray {} } };
    link.personal = QStringLiteral("P-2");
    link.another = QStringLiteral("120.00");
    link.yetAnother = QStringLiteral("P-3");
    link.path = QStringLiteral("/api/v1/catalogs/entries/e-1/product");
    link.build
        = controllerReading<CatalogController>(QStringLiteral("/api/v1/catalogs/cat-1/entries"));
    link.answer = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("link_revision", store.revision);
        return shown;
    };
    link.show = [answer = link.answer](
                    const Store &store) { return FakeResponse::json(envelope({ answer(store) })); };
    link.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        // As the entry dialog: the entry picked from the catalog's list.
        auto *catalogs = static_cast<CatalogController *>(controller);
        catalogs->load(QStringLiteral("cat-1"));
        QVERIFY(waitIdle(catalogs));
        const QVariantList rows = catalogs->data().value("items").toList();
        QVERIFY(!rows.isEmpty());
        catalogs->link(rows.first().toMap(),
            { { "id", value.toVariant() }, { "unit_id", QStringLiteral("u-adet") } });
    };
    link.again = rule.again;
    all.append(link);

    // A product's reference prices in foreign currencies, saved from the
    // basis dialog with the revision it read and a key.
    Subject basis;
    basis.row = QStringLiteral("fx-basis");
    basis.mine = QStringLiteral("sale_price");
    basis.theirs = QStringLiteral("purchase_price");
    basis.record = QJsonObject { { "product_id", "P-1" }, { "purchase_currency", "USD" },
        { "purchase_price", "8.40" }, { "sale_currency", "USD" }, { "sale_price", "12.50" },
        { "unit_matches", true } };
    basis.personal = QStringLiteral("13.75");
    basis.another = QStringLiteral("8.90");
    basis.yetAnother = QStringLiteral("14.20");
    basis.build = controllerReading<FxController>(QStringLiteral("/api/v1/fx/products/P-1/basis"));
    basis.show = rule.show;
    basis.answer = [](const Store &store) { return revised(store); };
    basis.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        // As the basis dialog: the basis read first, its fields sent.
        auto *fx = static_cast<FxController *>(controller);
        fx->loadBasis(QStringLiteral("P-1"));
        QVERIFY(waitIdle(fx));
        const QVariantMap read = fx->basis();
        fx->saveBasis(QStringLiteral("P-1"),
            { { "purchase_currency", read.value("purchase_currency") },
                { "purchase_price", read.value("purchase_price") },
                { "sale_currency", read.value("sale_currency") },
                { "sale_price", value.toVariant() } },
            QStringLiteral("Küresel vana 1/2"));
    };
    basis.again = [](QObject *controller) { static_cast<FxController *>(controller)->retry(); };
    all.append(basis);

    // An account's role and state, changed from the users page's list. It
    // goes with no version and no key: the page's retry saves it again.
    Subject rights;
    rights.row = QStringLiteral("account-rights");
    rights.mine = QStringLiteral("role");
    rights.theirs = QStringLiteral("hr_access");
    rights.record = QJsonObject { { "id", "c-1" }, { "username", "depo" }, { "role", "USER" },
        { "is_active", true }, { "hr_access", false } };
    rights.personal = QStringLiteral("ADMIN");
    rights.another = true;
    rights.yetAnother = QStringLiteral("MASTER");
    rights.build = controllerReading<AccountsController>(QStringLiteral("/api/v1/users"));
    rights.show = [](const Store &store) { return FakeResponse::json(envelope({ store.record })); };
    rights.answer = [](const Store &store) { return store.record; };
    rights.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        // As the account editor: the account picked from the list shown.
        auto *accounts = static_cast<AccountsController *>(controller);
        QVERIFY(waitIdle(accounts));
        const QVariantList users = accounts->users();
        QVERIFY(!users.isEmpty());
        const QVariantMap account = users.first().toMap();
        accounts->update(
            account.value("id").toString(), value.toString(), account.value("is_active").toBool());
    };
    all.append(rights);

    // An account's HR and pay access, granted by a master from the list.
    Subject hr = rights;
    hr.row = QStringLiteral("account-hr-access");
    hr.mine = QStringLiteral("hr_access");
    hr.theirs = QStringLiteral("role");
    hr.personal = true;
    hr.another = QStringLiteral("ADMIN");
    hr.yetAnother = false;
    hr.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *accounts = static_cast<AccountsController *>(controller);
        QVERIFY(waitIdle(accounts));
        const QVariantList users = accounts->users();
        QVERIFY(!users.isEmpty());
        accounts->setHrAccess(users.first().toMap().value("id").toString(), value.toBool());
    };
    all.append(hr);

    // Another account's password reset from the list: the account never
    // shows its password again.
    const auto withoutPassword = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.remove("password");
        return shown;
    };
    Subject reset = rights;
    reset.row = QStringLiteral("account-password");
    reset.mine = QStringLiteral("password");
    reset.theirs = QStringLiteral("role");
    reset.personal = QStringLiteral("Yeni-Parola-42");
    reset.another = QStringLiteral("ADMIN");
    reset.yetAnother = QStringLiteral("Baska-Parola-7");
    reset.answer = withoutPassword;
    reset.show = [withoutPassword](const Store &store) {
        return FakeResponse::json(envelope({ withoutPassword(store) }));
    };
    reset.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *accounts = static_cast<AccountsController *>(controller);
        QVERIFY(waitIdle(accounts));
        const QVariantList users = accounts->users();
        QVERIFY(!users.isEmpty());
        accounts->resetPassword(users.first().toMap().value("id").toString(), value.toString());
    };
    all.append(reset);

    // An account's rights saved with a new password from its editor: the
    // rights first, then the password.
    Subject rightsPassword = reset;
    rightsPassword.row = QStringLiteral("account-password");
    rightsPassword.theirs = QStringLiteral("hr_access");
    rightsPassword.another = true;
    rightsPassword.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        QObject *accounts
            = controllerReading<AccountsController>(QStringLiteral("/api/v1/users"))(rig, read);
        rig.server.on("PATCH", QStringLiteral("/api/v1/users/c-1"),
            [read](const FakeRequest &) { return read(); });
        return accounts;
    };
    rightsPassword.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *accounts = static_cast<AccountsController *>(controller);
        QVERIFY(waitIdle(accounts));
        const QVariantList users = accounts->users();
        QVERIFY(!users.isEmpty());
        const QVariantMap account = users.first().toMap();
        accounts->update(account.value("id").toString(), account.value("role").toString(),
            account.value("is_active").toBool(), value.toString());
    };
    all.append(rightsPassword);

    // The person's own password, changed from the settings page. The record
    // is the password in force, under the key the change sends the new one
    // by; the current password the change names guards it as a version.
    Subject own;
    own.row = QStringLiteral("own-password");
    own.mine = QStringLiteral("new_password");
    own.theirs = QStringLiteral("changed_by");
    own.record = QJsonObject { { "new_password", "Eski-Parola-1" }, { "changed_by", "ayse" } };
    own.personal = QStringLiteral("Yeni-Parola-42");
    own.another = QStringLiteral("yonetici");
    own.yetAnother = QStringLiteral("Baska-Parola-7");
    own.build = [](ControllerRig &rig, std::function<FakeResponse()>) {
        auto *accounts = new AccountsController(&rig.api, rig.session.get(), &rig.server);
        rig.server.on("GET", QStringLiteral("/api/v1/users"), FakeResponse::json(envelope({})));
        rig.busy = [accounts] { return accounts->busy(); };
        return accounts;
    };
    own.show = [](const Store &) { return FakeResponse::json(QJsonObject {}); };
    own.answer = [](const Store &) { return QJsonObject { { "changed", true } }; };
    own.version = [](const Store &store) { return store.record.value("new_password"); };
    own.recordless = true;
    own.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        auto *accounts = static_cast<AccountsController *>(controller);
        QVERIFY(waitIdle(accounts));
        accounts->changePassword(QStringLiteral("Eski-Parola-1"), value.toString());
    };
    all.append(own);

    // A catalog price plan applied from its preview by the plan's id, with
    // the hash of the preview and a key.
    Subject plan;
    plan.row = QStringLiteral("catalog-apply");
    appliesPlan(
        plan, QStringLiteral("plan-1"), QJsonObject { { "kind", "PRICES" }, { "updated", 3 } });
    plan.path = QStringLiteral("/api/v1/catalogs/prices/plan-1/apply");
    plan.build = [](ControllerRig &rig, std::function<FakeResponse()>) {
        auto *catalogs = new CatalogController(&rig.api, rig.session.get(), &rig.server);
        rig.server.on("POST", QStringLiteral("/api/v1/catalogs/prices/preview"),
            FakeResponse::json(
                QJsonObject { { "id", "plan-1" }, { "kind", "PRICES" }, { "can_apply", true },
                    { "expected_hash", "h-1" }, { "total", 1 }, { "page", 1 }, { "page_size", 20 },
                    { "items",
                        QJsonArray { QJsonObject { { "product_id", "P-1" },
                            { "new", QJsonObject { { "card_price_net", "12.50" } } } } } } }));
        rig.busy = [catalogs] { return catalogs->busy(); };
        return catalogs;
    };
    plan.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        // As the price dialog: the preview first, then its apply confirmed.
        auto *catalogs = static_cast<CatalogController *>(controller);
        catalogs->previewPrices({ { "supplier_id", "s-1" }, { "catalog_id", "cat-1" } });
        QVERIFY(waitIdle(catalogs));
        QCOMPARE(catalogs->plan().value("id").toString(), QStringLiteral("plan-1"));
        catalogs->applyPlan();
    };
    plan.again = rule.again;
    plan.check = [](QObject *controller, Case which) {
        const QVariantMap shown = static_cast<CatalogController *>(controller)->plan();
        const QString said = controller->property("message").toString();
        // Another account applied the plan first: the server's refusal of
        // the person's apply is what the page tells.
        if (which == Case::RefusedOverAnother)
            QVERIFY2(said.contains(QStringLiteral("zaten uygulandı")), qPrintable(said));
        // Gone from the server, the plan can no longer be applied: the page
        // asks for a new preview.
        if (which == Case::RefusedThenOther) {
            QVERIFY2(shown.value("can_apply") == QVariant(false), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("Önizlemeyi yeniden")), qPrintable(said));
        }
    };
    all.append(plan);

    // A repricing by an exchange rate applied from its preview, with the
    // preview's hash and a key.
    Subject repricing;
    repricing.row = QStringLiteral("fx-price-apply");
    appliesPlan(repricing, QStringLiteral("fx-plan-1"), QJsonObject { { "updated", 1 } });
    repricing.path = QStringLiteral("/api/v1/fx/prices/fx-plan-1/apply");
    repricing.build = [](ControllerRig &rig, std::function<FakeResponse()>) {
        auto *fx = new FxController(&rig.api, rig.session.get(), &rig.server);
        rig.server.on(
            "GET", QStringLiteral("/api/v1/fx/rates"), FakeResponse::json(QJsonObject {}));
        rig.server.on(
            "POST", QStringLiteral("/api/v1/fx/rates/refresh"), FakeResponse::json(QJsonObject {}));
        rig.server.on("POST", QStringLiteral("/api/v1/fx/prices/preview"),
            FakeResponse::json(QJsonObject { { "id", "fx-plan-1" }, { "expected_hash", "h-1" },
                { "total", 1 }, { "page", 1 },
                { "items",
                    QJsonArray { QJsonObject { { "product_id", "P-1" }, { "old_price", "100.00" },
                        { "new_price", "104.50" }, { "base_price", "3.00" } } } } }));
        rig.busy = [fx] { return fx->busy() || fx->ratesBusy(); };
        return fx;
    };
    repricing.send = [](QObject *controller, const QJsonObject &, const QJsonValue &) {
        // As the repricing dialog: one product's preview, then its apply.
        auto *fx = static_cast<FxController *>(controller);
        fx->previewPrices({ { "product_ids", QVariantList { QStringLiteral("P-1") } },
                              { "currency", QStringLiteral("USD") } },
            QStringLiteral("Küresel vana 1/2"));
        QVERIFY(waitIdle(fx));
        QCOMPARE(fx->plan().value("id").toString(), QStringLiteral("fx-plan-1"));
        fx->applyPrices();
    };
    repricing.again = basis.again;
    repricing.check = [](QObject *controller, Case which) {
        const QString said = controller->property("message").toString();
        // Another account applied the plan first.
        if (which == Case::RefusedOverAnother)
            QVERIFY2(said.contains(QStringLiteral("zaten uygulandı")), qPrintable(said));
        if (which != Case::RefusedThenOther)
            return;
        // Gone from the server, the plan can no longer be applied.
        QVERIFY2(static_cast<FxController *>(controller)->plan().isEmpty(), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Önizlemeyi yeniden")), qPrintable(said));
        // Another account applied the plan before the server dropped it: the
        // key proves only that the person's apply changed no price.
        QVERIFY2(!said.contains(QStringLiteral("hiçbir fiyat değişmedi")), qPrintable(said));
    };
    all.append(repricing);

    // The day's exchange rates refreshed from the rates card: an empty body,
    // the same for every account, with no version and no key, stored again
    // at every send. Another account's refresh stores the same day's rates,
    // and no account changes them after: the card's refresh again is
    // answered for itself with the rates as they stand. The card tells its
    // outcome under its own names, read here as the walk reads a page.
    Subject refresh;
    refresh.row = QStringLiteral("fx-refresh");
    refresh.mine = QStringLiteral("rate_date");
    refresh.theirs = QStringLiteral("rates");
    refresh.fixed = true;
    const QJsonArray dayRates { QJsonObject {
        { "currency", "USD" }, { "buy", "35.1000" }, { "sell", "35.2000" } } };
    refresh.record = QJsonObject { { "id", "fx-1" }, { "available", true },
        { "rate_date", "2026-12-16" }, { "stale", true }, { "rates", dayRates } };
    refresh.personal = QStringLiteral("2026-12-17");
    refresh.another = dayRates;
    refresh.yetAnother = QStringLiteral("2026-12-17");
    // Each refresh stores a snapshot of its own.
    refresh.apply = [](QJsonObject record) {
        record.insert(
            "id", QStringLiteral("fx-%1").arg(record.value("id").toString().mid(3).toInt() + 1));
        record.insert("rate_date", "2026-12-17");
        record.insert("stale", false);
        return record;
    };
    refresh.show = [](const Store &store) { return FakeResponse::json(store.record); };
    refresh.answer = [](const Store &store) { return store.record; };
    refresh.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *fx = new FxController(&rig.api, rig.session.get(), &rig.server);
        const auto served = [read](const FakeRequest &) { return read(); };
        rig.server.on("GET", QStringLiteral("/api/v1/fx/rates"), served);
        rig.server.on("POST", QStringLiteral("/api/v1/fx/rates/refresh"), served);
        rig.busy = [fx] { return fx->ratesBusy(); };
        // The card's sentence, and whether it says the refresh may have
        // been carried out, under the names the walk reads.
        auto *card = new QObject(fx);
        const auto mirror = [fx, card] {
            const QString said = fx->rateMessage();
            card->setProperty("message", said);
            card->setProperty("failed", !said.isEmpty());
            card->setProperty(
                "outcomeUnknown", said.contains(QStringLiteral("kaydedilmiş olabilir")));
            card->setProperty("pending", false);
        };
        QObject::connect(fx, &FxController::ratesChanged, card, mirror);
        mirror();
        return card;
    };
    refresh.send = [](QObject *card, const QJsonObject &, const QJsonValue &) {
        static_cast<FxController *>(card->parent())->loadRates(true);
    };
    refresh.check = [](QObject *card, Case) {
        // The card shows the rates the last refresh stored.
        const QVariantMap rates = static_cast<FxController *>(card->parent())->rates();
        QCOMPARE(rates.value("rate_date").toString(), QStringLiteral("2026-12-17"));
        QCOMPARE(rates.value("stale"), QVariant(false));
    };
    all.append(refresh);
    return all;
}

// Rows of the area whose controllers the walk does not drive, with why.
QHash<QString, QString> catalogNotWalked()
{
    return {};
}

} // namespace WriteWalk
