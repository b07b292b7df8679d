#pragma once

#include "CreateCheck.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// New contact cards (customers, suppliers) whose create reached the server
// without a usable answer follow the rule of every create without a key
// (CreateCheck): the card is looked for in its list by the name sent and the
// values sent with it before anything goes again.
class ContactCreateCheck : public CreateCheck
{
public:
    // `listPath` is the list of the cards ("/api/v1/customers"), `listName`
    // the word the sentences name it by ("müşteri").
    ContactCreateCheck(const QString &listPath, const QString &listName);

    // The listed card that a create of `sent` made: one with the name sent
    // (trimmed, as the server keeps it) whose other values are those sent,
    // a value the row does not list counting as the same; empty when none.
    static QJsonObject match(const QJsonObject &sent, const QJsonArray &cards);
    // A create of `sent` while its earlier create's outcome is unknown.
    static QString earlier(const QJsonObject &sent);
};
