#pragma once

#include "DevFixtures.h"
#include "DevWriteKeys.h"
#include "FakeServer.h"

#include <QString>
#include <QStringList>

// What kind of value each key of a write holds: the kinds of the values
// the client's own requests send to the server, so that a write stores
// nothing that a read of the record cannot take back (a name that is no
// text, a customer type outside its codes, a company profile that is no
// record). Every key that DevWriteKeys lets a route take has its kind
// here; a value of another kind is refused with 422 naming the key (with
// its place in the body: "lines.0.quantity"), before anything is carried
// out.
//
// Texts are stored trimmed, within their lengths; passwords and keys are
// taken as typed. A document's lines hold only the keys of a document line
// that the client sends. A product names only tax rates in use, unless it
// keeps the one it already has.
class DevWriteKinds
{
public:
    enum class Kind {
        Text, // a string, or null
        Required, // a string that is not blank
        Secret, // a string taken as typed: a password, a key
        Code, // one of `codes`
        Decimal, // a decimal string, or null
        Number, // a whole JSON number, or null
        Scalar, // a string or a number, or null
        Flag, // true or false
        Record, // an object (whose keys the route table names), or null
        Records, // a list of objects, or null
        List, // a list of texts or numbers, or null
        Lines, // a document's lines: objects of the document line's keys
        Routes, // what the route reads itself, of any shape
    };
    struct KindOf
    {
        Kind kind = Kind::Routes;
        // The longest text (0: no limit of its own).
        int length = 0;
        QStringList codes;
        // A code that may also be null.
        bool nullable = false;
    };

    // The kind of `key` (as the route table writes it: "payment_terms.mode",
    // "lines") on `rule`'s route, or null when the table has none.
    static const KindOf *kindOf(const DevWriteKeys::Rule &rule, const QString &key);
    // The keys of a document line that the client sends, with their kinds.
    static const KindOf *lineKindOf(const QString &key);
    static QStringList lineKeys();

    // Refuses a write with a value of another kind than its key takes, a
    // text that is too long, a blank required text, a line key the client
    // never sends, or a product's tax rate out of use: 422 naming the key.
    static bool refused(
        const DevFixtures &fixtures, const FakeRequest &request, FakeResponse *response);
    // `request` with the texts of its JSON body trimmed, as they are stored.
    static FakeRequest trimmed(const FakeRequest &request);
};
