#include "AccountsController.h"
#include "BusinessController.h"
#include "CommerceController.h"
#include "ControllerRig.h"
#include "CountController.h"
#include "FileSaver.h"
#include "PackagingController.h"
#include "PosController.h"
#include "PurchaseController.h"
#include "ReferenceController.h"
#include "SentEdit.h"
#include "WriteTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using SentEdit::Verdict;

// The ways a record can stand after a write whose answer was lost, and
// another account's write before the write is looked at again.
enum class Case {
    Stored, // stored as sent
    RefusedOverAnother, // refused: another change of the same field (or
                        // another record of the name) came first
    StoredThenOther, // stored, then another change of another field
    RefusedThenOther, // refused, then another change
    StoredThenSame, // stored, then another change of the same field
    // Creates only: a record of the name that stood before the send, with
    // every value sent: inactive, or made before the send.
    InactiveBefore,
    OlderBefore,
    // Stored as sent, but late: the server carried the write out after the
    // client had given up waiting for its answer, and after a create's
    // first look for its record.
    Late,
};

const QDateTime &walkStart()
{
    static const QDateTime start = QDateTime::currentDateTimeUtc();
    return start;
}

// The record the walk's server holds, and its revision.
struct Store
{
    QJsonObject record;
    bool exists = false;
    int revision = 7;
    int changes = 0;
};

// A controller made on the rig, its reads served by `read`.
using Build = std::function<QObject *(ControllerRig &, std::function<FakeResponse()> read)>;

// One write of the table as a person makes it through its controller: what
// it reads first, the person's change of one field, the same write again,
// and how the server keeps and shows the record.
struct Subject
{
    QString row;
    // The field the person changes, and one the person leaves: a nested
    // field as "profile.phone".
    QString mine;
    QString theirs;
    // Whether the record counts its changes (a revision); a card that
    // keeps only the time of its last change counts none.
    bool counts = true;
    // The record as first read (a change), or as the create makes it.
    QJsonObject record;
    // Values the person and another account give the fields.
    QJsonValue personal;
    QJsonValue another;
    QJsonValue yetAnother;
    // The controller built on the rig, with the routes its reads take.
    Build build;
    // The person's write of `value` into `mine`, from the record as read.
    std::function<void(QObject *, const QJsonObject &read, const QJsonValue &value)> send;
    // The same write again (a change: the retry the page offers).
    std::function<void(QObject *)> again;
    // How the server shows the record to the controller's reads.
    std::function<FakeResponse(const Store &)> show;
    // Whether the controller keeps the edit (a change not known to be
    // saved, or not saved).
    std::function<bool(QObject *)> kept;
    // A create's "send it again", which looks for the record first; none
    // where the page's advice is to save it again, which looks first too.
    const char *sendAgain = nullptr;
    // The path written to, where the row's braces stand for more than one
    // id; empty for the row's own path with the walk's ids.
    QString path;
    // The record a write is answered with (and a keyed write's key keeps),
    // where it differs from how the reads show it.
    std::function<QJsonObject(const Store &)> answer;
    // What the write makes of the record, where it is no copy of the
    // person's value from the body (an action).
    std::function<QJsonObject(const QJsonObject &record)> apply;
};

// What a controller tells, read as its page reads it.
bool flag(const QObject *controller, const char *name)
{
    return controller->property(name).toBool();
}

// A sentence that tells a write saved: "may have been saved" tells nothing.
bool claimsSaved(const QString &said)
{
    static const QRegularExpression saved(QStringLiteral("kaydedilmiş(?! olabilir)(?!\\w)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return saved.match(said).hasMatch();
}

QJsonValue at(const QJsonObject &record, const QString &key)
{
    QJsonValue value = record;
    for (const QString &part : key.split(QLatin1Char('.')))
        value = value.toObject().value(part);
    return value;
}

QJsonObject with(QJsonObject record, const QString &key, const QJsonValue &value)
{
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        record.insert(key, value);
        return record;
    }
    const QString head = key.left(dot);
    record.insert(head, with(record.value(head).toObject(), key.mid(dot + 1), value));
    return record;
}

QJsonObject envelope(const QJsonArray &items)
{
    return QJsonObject { { "items", items }, { "total", items.size() } };
}

QString stamp(qint64 seconds)
{
    return walkStart().addSecs(seconds).toString(Qt::ISODate);
}

// A controller of the rig whose record, or list, the walk's server shows at
// `path`.
template<typename Controller>
Build controllerReading(const QString &path)
{
    return [path](ControllerRig &rig, std::function<FakeResponse()> read) {
        auto *controller = new Controller(&rig.api, rig.session.get(), &rig.server);
        rig.server.on("GET", path, [read](const FakeRequest &) { return read(); });
        rig.busy = [controller] { return controller->busy(); };
        return controller;
    };
}

// The rows walked through their controllers, each in every case its kind
// meets.
QList<Subject> subjects()
{
    QList<Subject> all;

    Subject company;
    company.row = QStringLiteral("company-settings");
    company.mine = QStringLiteral("profile.phone");
    company.theirs = QStringLiteral("profile.email");
    company.record = QJsonObject { { "credentials_configured", true },
        { "profile",
            QJsonObject { { "legal_name", "Yarnelit Ticaret A.Ş." }, { "phone", "0232 555 00 00" },
                { "email", "bilgi@yarnelit.com.tr" } } },
        { "integration", QJsonObject { { "provider", "UYUMSOFT" } } } };
    company.personal = QStringLiteral("0216 555 12 34");
    company.another = QStringLiteral("muhasebe@yarnelit.com.tr");
    company.yetAnother = QStringLiteral("0312 444 00 00");
    company.build = [](ControllerRig &rig, std::function<FakeResponse()> read) {
        static FileSaver saver;
        auto *business = new BusinessController(&rig.api, rig.session.get(), &saver, &rig.server);
        rig.server.on("GET", QStringLiteral("/api/v1/company/settings"),
            [read](const FakeRequest &) { return read(); });
        rig.server.on("GET", QStringLiteral("/api/v1/auth/me/profile"),
            FakeResponse::json(QJsonObject { { "legal_name", "Firma" } }));
        rig.busy = [business] { return business->busy(); };
        return business;
    };
    company.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        auto *business = static_cast<BusinessController *>(controller);
        QJsonObject profile = read.value("profile").toObject();
        profile.insert("phone", value);
        business->saveCompany(profile.toVariantMap(),
            read.value("integration").toObject().toVariantMap(), QString(), QString(), false);
    };
    company.again
        = [](QObject *controller) { static_cast<BusinessController *>(controller)->retry(); };
    company.show = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("revision", store.revision);
        return FakeResponse::json(shown);
    };
    company.kept = [](QObject *controller) {
        return !static_cast<BusinessController *>(controller)->newerCompany().isEmpty();
    };
    all.append(company);

    Subject pos;
    pos.row = QStringLiteral("pos-settings");
    pos.mine = QStringLiteral("terminal_id");
    pos.theirs = QStringLiteral("enabled");
    pos.record = QJsonObject { { "enabled", true }, { "terminal_id", "AV123" },
        { "departments", QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } } } } };
    pos.personal = QStringLiteral("AV9");
    pos.another = false;
    pos.yetAnother = QStringLiteral("AV7");
    pos.build = controllerReading<PosController>(QStringLiteral("/api/v1/pos/settings"));
    pos.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        static_cast<PosController *>(controller)->saveSettings(read.value("enabled").toBool(),
            value.toString(), read.value("departments").toArray().toVariantList());
    };
    pos.show = company.show;
    pos.kept = [](QObject *controller) { return flag(controller, "failed"); };
    all.append(pos);

    // Customer and supplier cards: a change, and a create looked for by its
    // name in the list.
    for (const char *cards : { "customers", "suppliers" }) {
        const bool suppliers = QLatin1String(cards) == QLatin1String("suppliers");
        const QString list = QStringLiteral("/api/v1/") + QLatin1String(cards);
        const auto build = [list, suppliers](ControllerRig &rig, std::function<FakeResponse()> read) {
            static FileSaver saver;
            QObject *controller = nullptr;
            if (suppliers) {
                auto *purchase = new PurchaseController(&rig.api, rig.session.get(), &rig.server);
                rig.busy = [purchase] { return purchase->busy(); };
                controller = purchase;
            } else {
                auto *commerce
                    = new CommerceController(&rig.api, rig.session.get(), &saver, &rig.server);
                rig.busy = [commerce] { return commerce->busy(); };
                controller = commerce;
            }
            rig.server.on("GET", list, [read](const FakeRequest &) { return read(); });
            rig.server.on("GET", QStringLiteral("/api/v1/quotes"), FakeResponse::json(envelope({})));
            rig.server.on("GET", QStringLiteral("/api/v1/purchase-receipts"),
                FakeResponse::json(envelope({})));
            return controller;
        };
        const auto save = [suppliers](QObject *controller, const QString &id, const QVariantMap &values) {
            if (suppliers)
                static_cast<PurchaseController *>(controller)->saveSupplier(id, values);
            else
                static_cast<CommerceController *>(controller)->saveCustomer(id, values);
        };
        const QJsonObject record { { "name", "Anadolu Yapı" }, { "type", "COMPANY" },
            { "phone", "0216 555 01 02" }, { "email", "satinalma@anadoluyapi.com.tr" },
            { "tax_office", "Kadıköy" }, { "tax_number", "1234567890" },
            { "address", QJsonValue::Null }, { "city", "İstanbul" }, { "district", "Kadıköy" },
            { "country", "Türkiye" }, { "is_active", true } };

        Subject card;
        card.row = QLatin1String(cards) + QStringLiteral("-update");
        card.mine = QStringLiteral("phone");
        card.theirs = QStringLiteral("email");
        card.counts = false;
        card.record = record;
        card.record.insert("id", "c-1");
        card.personal = QStringLiteral("0216 555 09 09");
        card.another = QStringLiteral("muhasebe@anadoluyapi.com.tr");
        card.yetAnother = QStringLiteral("0232 111 22 33");
        card.build = build;
        card.send = [save](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
            QVariantMap values = read.toVariantMap();
            for (const char *key : { "id", "updated_at" })
                values.remove(QLatin1String(key));
            values.insert("expected_updated_at", read.value("updated_at").toString());
            values.insert("phone", value.toVariant());
            save(controller, QStringLiteral("c-1"), values);
        };
        card.show = [](const Store &store) {
            QJsonObject shown = store.record;
            shown.insert("updated_at", stamp(-3600 + store.revision));
            return FakeResponse::json(envelope({ shown }));
        };
        card.kept = [suppliers](QObject *controller) {
            return !controller->property(suppliers ? "newerSupplier" : "newerCustomer")
                        .toMap()
                        .isEmpty();
        };
        all.append(card);

        Subject made;
        made.row = QLatin1String(cards) + QStringLiteral("-create");
        made.mine = QStringLiteral("phone");
        made.theirs = QStringLiteral("email");
        made.record = record;
        made.personal = record.value("phone");
        made.another = QStringLiteral("muhasebe@anadoluyapi.com.tr");
        made.yetAnother = QStringLiteral("0232 111 22 33");
        made.build = build;
        made.send = [save, record](QObject *controller, const QJsonObject &, const QJsonValue &value) {
            QVariantMap values = record.toVariantMap();
            values.insert("phone", value.toVariant());
            save(controller, QString(), values);
        };
        made.sendAgain = suppliers ? "sendSupplierAgain" : "sendCustomerAgain";
        made.show = [](const Store &store) {
            return FakeResponse::json(envelope(store.exists ? QJsonArray { store.record } : QJsonArray {}));
        };
        all.append(made);
    }

    Subject account;
    account.row = QStringLiteral("account-create");
    account.mine = QStringLiteral("role");
    account.theirs = QStringLiteral("hr_access");
    account.record = QJsonObject { { "username", "depo" }, { "role", "USER" },
        { "is_active", true }, { "hr_access", false } };
    account.personal = QStringLiteral("USER");
    account.another = true;
    account.yetAnother = QStringLiteral("MASTER");
    account.build = controllerReading<AccountsController>(QStringLiteral("/api/v1/users"));
    account.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        static_cast<AccountsController *>(controller)->create(
            QStringLiteral("depo"), QStringLiteral("Gizli-Parola-1"), value.toString());
    };
    account.show = [](const Store &store) {
        return FakeResponse::json(envelope(store.exists ? QJsonArray { store.record } : QJsonArray {}));
    };
    account.sendAgain = "sendAccountAgain";
    all.append(account);

    Subject packaging;
    packaging.row = QStringLiteral("packaging-create");
    packaging.mine = QStringLiteral("base_quantity");
    packaging.theirs = QStringLiteral("is_active");
    packaging.record = QJsonObject { { "code", "TOP-50" }, { "is_active", true },
        { "unit_code", "TOP" }, { "base_quantity", "50.000" }, { "base_unit_code", "M" } };
    packaging.personal = QStringLiteral("50");
    packaging.another = false;
    packaging.yetAnother = QStringLiteral("25.000");
    packaging.build = controllerReading<PackagingController>(
        QStringLiteral("/api/v1/products/P-1/packagings"));
    packaging.send = [](QObject *controller, const QJsonObject &, const QJsonValue &value) {
        static_cast<PackagingController *>(controller)->create(QStringLiteral("P-1"),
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
    category.show = [answer = category.answer](
                        const Store &store) { return FakeResponse::json(envelope({ answer(store) })); };
    category.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        static_cast<ReferenceController *>(controller)->save(
            read.toVariantMap(), { { "name", value.toVariant() } });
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
        rig.server.on("GET", QStringLiteral("/api/v1/stock-counts"), FakeResponse::json(envelope({})));
        return counts;
    };
    cancel.answer = [](const Store &store) {
        QJsonObject shown = store.record;
        shown.insert("revision", store.revision);
        return shown;
    };
    cancel.show = [answer = cancel.answer](const Store &store) {
        return FakeResponse::json(answer(store));
    };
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

// Rows whose controllers this walk does not drive yet, with why: a write
// added to the table without a subject here or a place in this list fails.
const QHash<QString, QString> &notWalked()
{
    static const QHash<QString, QString> rows = [] {
        QHash<QString, QString> walked;
        const QString later = QStringLiteral("walked by its controller's own test");
        for (const char *row : { "account-rights", "account-rights-password", "account-hr-access",
                 "account-password-reset", "own-password", "catalog-rule", "supplier-discount",
                 "catalog-link", "catalog-apply", "fx-refresh", "fx-basis",
                 "fx-price-apply", "quote-create", "quote-revision", "quote-status",
                 "quote-delivery", "quote-visibility", "purchase-receipt", "count-start",
                 "count-entry", "count-apply", "document-create", "sale-create",
                 "sale-invoice", "e-document-prepare", "e-document-send",
                 "pos-receipt-prepare", "pos-receipt-claim", "pos-receipt-report",
                 "field-card-create", "field-card-update", "field-membership",
                 "work-order-create", "dispatch-status", "work-order-status",
                 "vehicle-warehouse", "dispatch-create", "work-entry", "vehicle-entry",
                 "finance-operation", "hr-card-create", "hr-card-update", "hr-rate",
                 "hr-assignment", "hr-entry", "hr-reverse", "hr-void", "import-apply",
                 "stock-movement", "product-create", "product-update", "packaging-active",
                 "photo-write", "photo-import", "photo-settings", "reference-create" })
            walked.insert(QLatin1String(row), later);
        return walked;
    }();
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(Case)

// Every write of the table, made through its controller against the test
// server, with its answer lost and another account writing before it is
// looked at again: what the page is told is what the record proves.
class TestWriteWalk : public QObject
{
    Q_OBJECT

private slots:
    void everyRowIsWalked()
    {
        QSet<QString> walked;
        for (const Subject &subject : subjects()) {
            QVERIFY2(!WriteTable::row(subject.row).name.isEmpty(), qPrintable(subject.row));
            walked.insert(subject.row);
        }
        QStringList missing;
        for (const WriteTable::Row &row : WriteTable::rows()) {
            if (!walked.contains(row.name) && !notWalked().contains(row.name))
                missing.append(row.name);
            QVERIFY2(!(walked.contains(row.name) && notWalked().contains(row.name)),
                qPrintable(row.name));
        }
        QVERIFY2(missing.isEmpty(),
            qPrintable(QStringLiteral("rows not walked: ") + missing.join(QStringLiteral(", "))));
    }

    void fiveCases_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<Case>("which");
        const QList<Subject> all = subjects();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const bool create = WriteTable::row(all.at(i).row).kind == WriteTable::Kind::Create;
            const auto add = [&](const char *name, Case which) {
                QTest::newRow(qPrintable(all.at(i).row + QStringLiteral(": ") + QLatin1String(name)))
                    << int(i) << which;
            };
            add("stored as sent", Case::Stored);
            add(create ? "refused, another of the name differs" : "refused over another change",
                Case::RefusedOverAnother);
            add("stored, then another field changed", Case::StoredThenOther);
            add("refused, then another change", Case::RefusedThenOther);
            add("stored, then the same field changed", Case::StoredThenSame);
            add("stored after the client gave up", Case::Late);
            if (create) {
                add("one of the name stood before, inactive", Case::InactiveBefore);
                add("one of the name stood before, older", Case::OlderBefore);
            }
        }
    }

    void fiveCases()
    {
        QFETCH(int, subject);
        QFETCH(Case, which);
        const Subject walk = subjects().at(subject);
        const WriteTable::Row &row = WriteTable::row(walk.row);
        const bool create = row.kind == WriteTable::Kind::Create;
        const bool keyed = row.kind == WriteTable::Kind::Keyed;

        ControllerRig rig;
        Store store;
        store.record = walk.record;
        store.exists = !create;
        QObject *controller
            = walk.build(rig, [&store, &walk] { return walk.show(store); });
        QVERIFY(controller);
        rig.serveSignIn();
        QVERIFY(rig.signIn());
        QVERIFY(rig.idle());

        // Another account's write, straight into the store.
        const auto another = [&](const QString &key, const QJsonValue &value) {
            store.record = with(store.record, key, value);
            ++store.revision;
            ++store.changes;
        };
        // A record of the name made by another account, `seconds` from now.
        const auto made = [&](qint64 seconds, bool active, const QString &key,
                              const QJsonValue &value) {
            store.record = with(walk.record, key, value);
            store.record.insert("id", "r-other");
            store.record.insert("is_active", active);
            store.record.insert("created_at", stamp(seconds));
            store.exists = true;
        };
        // The version the record is at, as a write names it.
        const auto version = [&] {
            return row.version == QLatin1String("expected_updated_at")
                ? QJsonValue(stamp(-3600 + store.revision))
                : QJsonValue(store.revision);
        };
        // The answers the server keeps by their writes' keys.
        QHash<QString, QJsonObject> keys;
        // What the person's write makes of the record it reaches.
        const auto written = [&](const FakeRequest &request) {
            const QJsonObject body = request.json().toObject();
            const QString key = body.value("idempotency_key").toString();
            if (keyed && keys.contains(key))
                return FakeResponse::json(keys.value(key));
            if (create) {
                if (store.exists)
                    return FakeResponse::error(422, QStringLiteral("Bu ad zaten kullanılıyor."));
                store.record = with(walk.record, walk.mine, at(walk.record, walk.mine));
                store.record.insert("id", "r-1");
                store.record.insert("created_at", stamp(60));
                store.exists = true;
                return FakeResponse::json(store.record, 201);
            }
            if (body.value(row.version) != version())
                return FakeResponse::error(409, QStringLiteral("Kayıt başka bir işlemle değişti."));
            store.record = walk.apply ? walk.apply(store.record)
                                      : with(store.record, walk.mine, at(body, walk.mine));
            ++store.revision;
            ++store.changes;
            if (!walk.answer)
                return walk.show(store);
            if (keyed)
                keys.insert(key, walk.answer(store));
            return FakeResponse::json(walk.answer(store));
        };

        // The record as the page read it before the edit.
        QJsonObject read = walk.record;
        if (!create) {
            const QJsonObject answer = QJsonDocument::fromJson(walk.show(store).body).object();
            read = answer.contains("items") ? answer.value("items").toArray().first().toObject()
                                            : answer;
        }

        int bodyRuns = 0;
        const QString path = !walk.path.isEmpty() ? walk.path : QString(row.path).replace(QStringLiteral("{id}"),
            row.path.contains(QLatin1String("products")) ? QStringLiteral("P-1") : QStringLiteral("c-1"));
        const QByteArray method = row.method.split(' ').first();
        rig.server.on(method, path, [&](const FakeRequest &request) {
            ++bodyRuns;
            const bool first = bodyRuns == 1;
            // Before the send: another change of the same field, or another
            // record of the name.
            if (first && which == Case::RefusedOverAnother) {
                if (create)
                    made(-30, true, walk.mine, walk.yetAnother);
                else
                    another(walk.mine, walk.yetAnother);
            }
            if (first && which == Case::InactiveBefore)
                made(-30, false, walk.mine, at(walk.record, walk.mine));
            if (first && which == Case::OlderBefore)
                made(-400 * 86400, true, walk.mine, at(walk.record, walk.mine));
            // Refused: the request reached no record.
            FakeResponse answer = first && which == Case::RefusedThenOther
                ? FakeResponse::error(500, QStringLiteral("Sunucu hatası."))
                : written(request);
            if (!first)
                return answer;
            // After it, before the page looks again: another account's write.
            switch (which) {
            case Case::StoredThenOther:
                another(walk.theirs, walk.another);
                break;
            case Case::StoredThenSame:
                another(walk.mine, walk.yetAnother);
                break;
            case Case::RefusedThenOther:
                if (create)
                    made(30, true, walk.mine, walk.yetAnother);
                else
                    another(walk.theirs, walk.another), another(walk.mine, walk.yetAnother);
                break;
            default:
                break;
            }
            return answer;
        });
        rig.log.clear();
        if (which == Case::Late) {
            // The client gives up at its deadline; the server is still at it.
            rig.server.carryOutLateOnce(method, path);
            rig.api.setDeadlineLimit(300);
            walk.send(controller, read, walk.personal);
            QVERIFY(rig.idle());
            rig.api.setDeadlineLimit(0);
            QCOMPARE(bodyRuns, 0);
            // Nothing is known yet: neither saved nor not saved.
            const QString said = controller->property("message").toString();
            QVERIFY2(flag(controller, "outcomeUnknown") || flag(controller, "pending"),
                qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmedi")) && !claimsSaved(said),
                qPrintable(said));
            rig.server.carryOutLate();
            QTRY_COMPARE(bodyRuns, 1);
            if (create) {
                if (walk.sendAgain)
                    QVERIFY(QMetaObject::invokeMethod(controller, walk.sendAgain));
                else
                    walk.send(controller, read, walk.personal);
                QVERIFY(rig.idle());
            }
        } else {
            rig.server.hangUpOnce(method, path);
            walk.send(controller, read, walk.personal);
            QVERIFY(rig.idle());
        }
        if (!create) {
            QVERIFY2(flag(controller, "outcomeUnknown") || flag(controller, "pending"),
                qPrintable(controller->property("message").toString()));
            if (walk.again)
                walk.again(controller);
            else
                walk.send(controller, read, walk.personal);
            QVERIFY(rig.idle());
        }

        // What the record proves, by the rules of the row.
        const bool passwordUnread = !row.unreadable.isEmpty();
        Verdict expected = Verdict::Unknown;
        switch (which) {
        case Case::Stored:
        case Case::Late:
            expected = create && passwordUnread ? Verdict::Unknown : Verdict::Saved;
            break;
        case Case::StoredThenOther:
            expected = create ? Verdict::Other : Verdict::Saved;
            break;
        // A keyed write sent again is refused only when its key saved
        // nothing: the server's refusal is the outcome.
        case Case::RefusedOverAnother:
            expected = create || keyed ? Verdict::Other
                : walk.counts          ? Verdict::NotSaved
                                       : Verdict::Unknown;
            break;
        case Case::RefusedThenOther:
            expected = create || keyed ? Verdict::Other : Verdict::Unknown;
            break;
        // Answered by its key, the write is proven saved, whatever came since.
        case Case::StoredThenSame:
            expected = create ? Verdict::Other : keyed ? Verdict::Saved : Verdict::Unknown;
            break;
        case Case::InactiveBefore:
        case Case::OlderBefore:
            expected = Verdict::Other;
            break;
        }
        // An action whose record shows its result and not who brought it
        // about is at best not known to be the person's.
        if (row.proof().anyone)
            expected = Verdict::Unknown;
        const QString said = controller->property("message").toString();
        switch (expected) {
        case Verdict::Saved:
            QVERIFY2(!flag(controller, "failed") && !flag(controller, "outcomeUnknown"), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
            if (which == Case::StoredThenOther || which == Case::StoredThenSame)
                QVERIFY2(said.contains(QStringLiteral("değişti")), qPrintable(said));
            // Replayed by its key, the answer is the record as first saved:
            // what it holds now is told beside it.
            if (keyed && which == Case::StoredThenSame)
                QVERIFY2(said.contains(walk.yetAnother.toString()), qPrintable(said));
            break;
        case Verdict::NotSaved:
            QVERIFY2(flag(controller, "failed") && !flag(controller, "outcomeUnknown"), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("kaydedilmedi")), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
            break;
        case Verdict::Unknown:
            QVERIFY2(flag(controller, "failed") && flag(controller, "outcomeUnknown"), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("bilinmiyor")), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
            break;
        case Verdict::Other:
            QVERIFY2(flag(controller, "failed"), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("kaydedilmiş")), qPrintable(said));
            // A record the server made after the send never stood before it.
            if (which == Case::StoredThenOther || which == Case::StoredThenSame)
                QVERIFY2(!said.contains(QStringLiteral("zaten vardı")), qPrintable(said));
            // One made before it did, and is told so.
            if (which == Case::InactiveBefore || which == Case::OlderBefore)
                QVERIFY2(said.contains(QStringLiteral("zaten vardı")), qPrintable(said));
            break;
        }
        // Nothing goes twice: a change is sent again once, a create never.
        QCOMPARE(rig.server.requestCount(method, path), create ? 1 : 2);
        // The edit stays wherever it is not known to be saved.
        if (!create && expected != Verdict::Saved && walk.kept)
            QVERIFY2(walk.kept(controller), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(TestWriteWalk)
#include "tst_writewalk.moc"
