/*
 * Supplies the subjects of a test that walks a write through a controller and a fake server: a
 * sample record, the names of two fields in it, values to put there, and callbacks. The build
 * callback makes the controller on the rig and sets what it reads, send writes a value through
 * that controller, and show turns the stored record into the server's answer. Controllers come
 * back as plain QObject pointers, so the other callbacks cast to the type their own build made.
 */
#include "WriteWalk.h"

#include "AccountsController.h"
#include "BusinessController.h"
#include "FileSaver.h"
#include "PosController.h"

namespace WriteWalk {

// The company's settings, the point of sale's, and a new account.
QList<Subject> settingsSubjects()
{
    // The field in mine takes personal and yetAnother, the field in theirs takes another: for the
    // company two phone numbers and one e-mail address.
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
    // The saver is static because the controller is handed its address and goes on after this
    // callback returns. The handler holds its own copy of read for the same reason: it runs when a
    // request comes, not here.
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
        // Just the phone is replaced; the rest of the profile and the integration go back as they
        // were read.
        QJsonObject profile = read.value("profile").toObject();
        profile.insert("phone", value);
        business->saveCompany(profile.toVariantMap(),
            read.value("integration").toObject().toVariantMap(), QString(), QString(), false);
    };
    company.again
        = [](QObject *controller) { static_cast<BusinessController *>(controller)->retry(); };
    // The stored revision is put over the record, replacing one already there.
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
        { "departments",
            QJsonArray { QJsonObject { { "tax_rate", "20" }, { "section_no", 1 } } } } };
    pos.personal = QStringLiteral("AV9");
    pos.another = false;
    pos.yetAnother = QStringLiteral("AV7");
    pos.build = controllerReading<PosController>(QStringLiteral("/api/v1/pos/settings"));
    // The switch and the departments are sent as read, so the terminal number is the one field
    // this write changes.
    pos.send = [](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
        static_cast<PosController *>(controller)
            ->saveSettings(read.value("enabled").toBool(), value.toString(),
                read.value("departments").toArray().toVariantList());
    };
    pos.show = company.show;
    pos.kept = [](QObject *controller) { return flag(controller, "failed"); };
    all.append(pos);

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
        static_cast<AccountsController *>(controller)
            ->create(QStringLiteral("depo"), QStringLiteral("Gizli-Parola-1"), value.toString());
    };
    // Accounts are answered as a list: empty until the store holds the account, then one row.
    account.show = [](const Store &store) {
        return FakeResponse::json(
            envelope(store.exists ? QJsonArray { store.record } : QJsonArray {}));
    };
    account.sendAgain = "sendAccountAgain";
    all.append(account);
    return all;
}

} // namespace WriteWalk
