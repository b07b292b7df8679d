#pragma once

#include "DevDocumentStore.h"
#include "DevFixtures.h"
#include "FakeServer.h"

#include <QJsonObject>
#include <QString>

// What follows a saved sales document outside the commercial record: the
// fiscal receipt of a sale (its basket prepared for the cash register, then
// claimed for a send attempt, answered by the device, marked unknown or
// cancelled) and the electronic document of an invoice (prepared, sent to
// the integrator's test environment and queried). Both are kept in the
// store beside the sale: "/api/v1/sales/<id>/pos-receipt" and
// "/api/v1/sales/<id>/e-document".
class DevServerFiscal
{
public:
    void load(const DevFixtures &fixtures);

    // Answers `request` when it is a step of a fiscal receipt or of an
    // electronic document; false when it is for neither.
    bool answer(const FakeRequest &request, FakeResponse *response);

    static QString receiptPath(const QString &saleId);
    static QString eDocumentPath(const QString &saleId);

private:
    FakeResponse saleAction(
        const QJsonObject &sale, const QString &action, bool post, const QJsonObject &body);
    FakeResponse prepareReceipt(const QJsonObject &sale, const QJsonObject &body);
    FakeResponse receiptStep(
        const QString &receiptId, const QString &step, const QJsonObject &body);
    FakeResponse eDocumentAction(const QString &id, const QString &action);

    DevFixtures m_fixtures;
    DevDocumentStore m_store;
};
