#pragma once

#include "DevFixtures.h"
#include "FakeServer.h"

#include <QHash>

// Opens every record that a write of the run made, and every row of the
// development server's lists: a GET of
// "<list>/<id>" that no fixture answers gets the row of "<list>" with that
// id, and a GET of "<list>/<id>/<part>" gets an empty answer of the shape
// that the same part of the list's other rows has (an empty list, or an
// envelope without items) — a record that has nothing there yet.
// The writes of a directory entry (a customer, a supplier, a user, a
// definition, a packaging, a person) and of a settings record are kept: a
// POST to "<list>" makes a record of what was sent with an id of its own,
// listed first; a PATCH or PUT of "<list>/<id>", or of a record such as
// "/company/settings", changes it with what was sent. A write that names the
// revision, version or time it expects of a record that has moved on is
// refused with 409; a change moves them on. The same change sent again
// (a retry of a write whose answer was lost) finds the record as it left
// it and gets the same answer. Lists and records read afterwards show what
// was written; a definition of reference data shows in every list that
// offers it (DevServerReferences).
class DevServerLists
{
public:
    void load(const DevFixtures &fixtures);
    bool answer(const FakeRequest &request, FakeResponse *response);
    // Whether `request` is the last change of its record sent again, on the
    // record as that change left it: the retry of a change whose answer was
    // lost, which gets the same answer.
    bool repeats(const FakeRequest &request) const;

private:
    bool read(const FakeRequest &request, FakeResponse *response) const;
    bool write(const FakeRequest &request, FakeResponse *response);
    // Whether the server refuses the write `body` to a record of `list`
    // (`id` empty: a new record), with the refusal in `response`: a record
    // without the keys it cannot be without, a category under a parent that
    // is not there, or under itself.
    bool refused(const QString &list, const QString &id, const QJsonObject &body,
        FakeResponse *response) const;
    // Whether the server refuses the write `body` to a card of the
    // directory, HR or field lists, with the refusal in `response`: a day
    // that is no real day, a card without its name or code, a code that
    // another card holds (user names, personnel numbers, job and team
    // codes, plates), a user without a valid role or with a short password.
    bool cardRefused(const QString &list, const QString &id, const QJsonObject &body,
        FakeResponse *response) const;
    FakeResponse create(const QString &list, const QJsonObject &body);
    FakeResponse change(const QString &path, const QJsonObject &body);
    // The record with the keys that follow from it: the code of its unit,
    // the name of its category, the name of a category's parent as the
    // parent stands now, the base unit of a packaging.
    QJsonObject described(const QString &list, QJsonObject record) const;

    // The last change of a record: what was sent, the record it left, and
    // the answer.
    struct Change
    {
        QByteArray body;
        QJsonObject state;
        QJsonObject answer;
    };

    DevFixtures m_fixtures;
    QHash<QString, Change> m_changes; // record path → its last change
};
