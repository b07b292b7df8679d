#pragma once

#include "CreateCheck.h"

#include <QJsonObject>
#include <QString>

// New contact cards (customers, suppliers) whose create reached the server
// without a usable answer follow the rule of every create without a key
// (CreateCheck): the card is looked for in its list by the name sent, and
// taken for the one sent only when it holds every value sent as the server
// keeps them (an e-mail address in whatever letter case, texts trimmed).
class ContactCreateCheck : public CreateCheck
{
public:
    // `listPath` is the list of the cards ("/api/v1/customers"), `listName`
    // the word the sentences name it by ("müşteri").
    ContactCreateCheck(const QString &listPath, const QString &listName);

    // How a card's values are compared as the server keeps them, and the
    // person's names of its fields.
    static SentEdit::Rules values();
    static QString label(const QString &key);

    // A create of `sent` while its earlier create's outcome is unknown.
    static QString earlier(const QJsonObject &sent);
};
