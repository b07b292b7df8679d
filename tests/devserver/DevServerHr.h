#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QStringList>

// The HR payment preview of the development server, computed from each
// request: the net amount is the amount sent, and the employee's balance
// (from the employee's fixture) goes down by it, since a payment or an
// advance settles what the company owes the person.
class DevServerHr
{
public:
    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response) const;

private:
    FakeResponse paymentPreview(const QJsonObject &body) const;

    DevFixtures m_fixtures;
};
