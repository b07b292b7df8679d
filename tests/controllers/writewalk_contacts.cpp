/*
 * Builds four write scenarios, an update and a create for customers and then the same pair for
 * suppliers. Each Subject carries its sample values together with the callbacks that drive it:
 * build makes the controller and its fake routes, send issues the write, show turns the store into
 * the list reply, and shown reads back what the controller holds. The callbacks find the right
 * controller class through a flag captured per loop pass, so the build and send of one subject
 * belong together.
 */
#include "WriteWalk.h"

#include "CommerceController.h"
#include "FileSaver.h"
#include "PurchaseController.h"

namespace WriteWalk {

// Customer and supplier cards.
QList<Subject> contactSubjects()
{
    QList<Subject> all;

    // Customer and supplier cards: a change, and a create looked for by its
    // name in the list.
    for (const char *cards : { "customers", "suppliers" }) {
        const bool suppliers = QLatin1String(cards) == QLatin1String("suppliers");
        const QString list = QStringLiteral("/api/v1/") + QLatin1String(cards);
        // Captures by value, because the returned subjects keep this callback after the loop's
        // locals are gone.
        const auto build = [list, suppliers](
                               ControllerRig &rig, std::function<FakeResponse()> read) {
            // Static, so the pointer handed to the controller stays valid after this call returns;
            // every customer rig shares the one saver.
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
            // Calls read on each request, so a reload gets the list as it stands then, while the
            // two routes below give a fixed reply.
            rig.server.on("GET", list, [read](const FakeRequest &) { return read(); });
            rig.server.on(
                "GET", QStringLiteral("/api/v1/quotes"), FakeResponse::json(envelope({})));
            rig.server.on("GET", QStringLiteral("/api/v1/purchase-receipts"),
                FakeResponse::json(envelope({})));
            return controller;
        };
        // The casts are unchecked: the controller must come from the build made with the same
        // flag. Updates pass an id, creates an empty one.
        const auto save
            = [suppliers](QObject *controller, const QString &id, const QVariantMap &values) {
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
        // Must match the id that send passes to save.
        card.record.insert("id", "c-1");
        card.personal = QStringLiteral("0216 555 09 09");
        card.another = QStringLiteral("muhasebe@anadoluyapi.com.tr");
        card.yetAnother = QStringLiteral("0232 111 22 33");
        card.build = build;
        card.send = [save](QObject *controller, const QJsonObject &read, const QJsonValue &value) {
            // Starts from the whole card as read, so untouched fields go back with the values the
            // reader saw. The read updated_at travels as expected_updated_at, and phone goes in
            // last to replace the old number.
            QVariantMap values = read.toVariantMap();
            for (const char *key : { "id", "updated_at" })
                values.remove(QLatin1String(key));
            values.insert("expected_updated_at", read.value("updated_at").toString());
            values.insert("phone", value.toVariant());
            save(controller, QStringLiteral("c-1"), values);
        };
        card.show = [](const Store &store) {
            QJsonObject shown = store.record;
            // Ties the stamp to the revision: revision 0 gives stamp(-3600) and revision 2 gives
            // stamp(-3598), so a changed card carries a different updated_at.
            shown.insert("updated_at", stamp(-3600 + store.revision));
            return FakeResponse::json(envelope({ shown }));
        };
        // The card as it is listed now, offered beside the edit.
        card.shown = [suppliers](QObject *controller) {
            // An empty map has no phone, so the result is then a null JSON value.
            return QJsonValue::fromVariant(
                controller->property(suppliers ? "newerSupplier" : "newerCustomer")
                    .toMap()
                    .value("phone"));
        };
        // Looks at the whole map rather than the phone, so a newer card without a phone still
        // counts.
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
        // The same number as in the record, so sending it creates the card exactly as sampled.
        made.personal = record.value("phone");
        made.another = QStringLiteral("muhasebe@anadoluyapi.com.tr");
        made.yetAnother = QStringLiteral("0232 111 22 33");
        made.build = build;
        // Nothing has been read before a create, so the read argument is ignored and the values
        // come from the captured sample.
        made.send
            = [save, record](QObject *controller, const QJsonObject &, const QJsonValue &value) {
                  QVariantMap values = record.toVariantMap();
                  values.insert("phone", value.toVariant());
                  save(controller, QString(), values);
              };
        made.sendAgain = suppliers ? "sendSupplierAgain" : "sendCustomerAgain";
        made.shown = card.shown;
        // The list stays empty until the store holds the card, which is how a search by name can
        // tell whether the create landed.
        made.show = [](const Store &store) {
            return FakeResponse::json(
                envelope(store.exists ? QJsonArray { store.record } : QJsonArray {}));
        };
        all.append(made);
    }
    return all;
}

} // namespace WriteWalk
