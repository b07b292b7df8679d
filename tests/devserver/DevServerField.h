#pragma once

#include "DevDecimal.h"
#include "DevFixtures.h"
#include "DevLink.h"
#include "DevPricing.h"
#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class DevServerDocuments;
class DevServerStock;

// The field writes of the development server, computed from each request:
// a visit (dispatch) preview names the team, vehicle, crew, customer and
// the period sent, with the visits that overlap it; a visit is planned,
// started, completed or cancelled; a work order is opened (at its
// customer's address when it names no site) and its status changed; a work entry is previewed and
// posted against the vehicle's allocation; a completed work order is billed from its billable
// entries into an invoice draft or a sale of the sales documents; a vehicle's ledger entry is
// previewed and posted; a vehicle gets a warehouse of its own. Material moves as its entries
// say: a load from a warehouse into the vehicle's, its use on the job out of the vehicle's, a
// return from the vehicle's back into a warehouse, and a reversal undoes what its entry
// moved; a billing then moves no stock again. The fixtures' records are the
// starting point; what the writes change lives in the fixtures' record of the run, so the lists
// read afterwards (visits, entries, work orders, the ledger, the warehouses) show it.
class DevServerField
{
public:
    // A billing records its document in `documents`, and material moves the
    // stock of `stock` (both outlive this).
    void load(const DevFixtures &fixtures, DevServerDocuments *documents,
        DevServerStock *stock = nullptr);

    // "METHOD /path" of the fixed paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response);

private:
    // The prefix of a number of `kind` ("SG", "IS") in the business day's year.
    static QString yearPrefix(const QString &kind);
    // A team or a work order with the figures that follow from its records:
    // a team's members of today; a work order's visits by status, its
    // billable lines that stand, and the materials still on a vehicle.
    QJsonObject figured(const QString &kind, QJsonObject record) const;
    // The reads computed from the store: the business day, teams and work
    // orders with their figures, a work order's entries and its service
    // report.
    bool read(const FakeRequest &request, FakeResponse *response) const;
    // A work order's service report: a PDF of its record, visits and entries.
    FakeResponse report(const QJsonObject &work) const;
    // What a visit request names, as its preview and its record show it;
    // false with `refusal` set when the request cannot be planned.
    bool visitOf(const QJsonObject &body, QJsonObject *snapshot, QJsonArray *conflicts,
        FakeResponse *refusal) const;
    FakeResponse previewVisit(const QJsonObject &body) const;
    FakeResponse planVisit(const QJsonObject &body);
    FakeResponse visitStatus(const QString &id, const QJsonObject &body);
    FakeResponse openWorkOrder(const QJsonObject &body);
    FakeResponse workStatus(const QString &id, const QJsonObject &body);
    // A work entry of `workOrder` as the body describes it, with the
    // vehicle's allocation before and after; false with `refusal` set.
    bool entryOf(const QJsonObject &workOrder, const QJsonObject &body, QJsonObject *entry,
        QJsonObject *preview, FakeResponse *refusal) const;
    // The entries of a work order, all or one section's ("category"
    // "LABOR" or "MATERIAL"), a page at a time.
    FakeResponse entries(const QString &workId, const FakeRequest &request) const;
    FakeResponse previewEntry(const QString &workId, const QJsonObject &body) const;
    // What of a product is on a vehicle for a work order now.
    DevDecimal::Value allocatedOn(
        const QString &workId, const QString &vehicleId, const QString &productId) const;
    // Moves the stock that the material entry `entry` of `work` moves (a
    // reversal: back what its entry moved); the ids of the movements.
    QJsonArray moveMaterial(const QJsonObject &work, const QJsonObject &entry);
    FakeResponse postEntry(const QString &workId, const QJsonObject &body);
    // The sales document that billing `workOrder` makes: a line for each
    // billable entry at the total it was recorded with.
    QJsonObject billingOf(const QJsonObject &workOrder, const QJsonObject &body) const;
    // Checks a billing of `workId` and prices its document once into
    // `calculation`, which its preview shows and its save records; a
    // response with status 0 when it can be billed, else the refusal.
    FakeResponse checkBilling(const QString &workId, const QJsonObject &body, QJsonObject *document,
        QJsonObject *calculation) const;
    FakeResponse previewBilling(const QString &workId, const QJsonObject &body) const;
    FakeResponse bill(const QString &workId, const QJsonObject &body);
    bool vehicleEntryOf(const QJsonObject &body, QJsonObject *entry, FakeResponse *refusal) const;
    FakeResponse previewVehicleEntry(const QJsonObject &body) const;
    FakeResponse postVehicleEntry(const QJsonObject &body);
    FakeResponse bindWarehouse(const QString &vehicleId, const QJsonObject &body);

    // The record of `kind` ("dispatches", "work-orders", "vehicles") with
    // `id`: its own record, or its list row.
    QJsonObject record(const QString &kind, const QString &id) const;
    // Keeps `record` as the record of `kind` and updates its list row.
    void keep(const QString &kind, const QJsonObject &record);
    // A refusal of a write whose preview token or revision no longer fit.
    static FakeResponse moved(const QString &what);

    DevFixtures m_fixtures;
    DevPricing m_pricing;
    DevLink<DevServerDocuments> m_documents;
    DevLink<DevServerStock> m_stock;
};
