#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QStringList>

// The product labels of the development server, computed from each
// request: a preview counts the labels of the products and copies sent and
// the pages their paper and geometry take, with a token of the request;
// the PDF of exactly that request lists the labels. The picture of the
// first label, which no record can give, is the fixture preview's.
class DevServerLabels
{
public:
    void load(const DevFixtures &fixtures);

    // "METHOD /path" of the paths answered here, in place of fixtures.
    static QStringList fixedRoutes();
    // Answers `request` when it is one of this class's resources.
    bool answer(const FakeRequest &request, FakeResponse *response) const;

private:
    // The refusal of a label request the server cannot print, or a
    // response with status 0.
    FakeResponse refusalOf(const QJsonObject &body) const;
    FakeResponse preview(const QJsonObject &body) const;
    FakeResponse pdf(const QJsonObject &body) const;

    DevFixtures m_fixtures;
    QByteArray m_picture; // the first label, as the fixture draws it
};
