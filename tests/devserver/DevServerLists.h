#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QHash>

// Opens every row of the development server's lists: a GET of
// "<list>/<id>" that no fixture answers gets the row of "<list>" with that
// id, and a GET of "<list>/<id>/<part>" gets an empty answer of the shape
// that the same part of the list's other rows has (an empty list, or an
// envelope without items) — a record that has nothing there yet. A POST
// of a new record to "<list>" answers that record with an id of its own,
// and a PATCH of "<list>/<id>" the row with the changes sent: the write of
// a directory entry (a customer, a supplier, a user) that no fixture holds.
class DevServerLists
{
public:
    void load(const QString &resourcesDir);
    bool answer(const FakeRequest &request, FakeResponse *response);

private:
    bool read(const FakeRequest &request, FakeResponse *response) const;
    bool write(const FakeRequest &request, FakeResponse *response);

    DevFixtures m_fixtures;
    QHash<QString, int> m_created; // list path → records made in it
};
