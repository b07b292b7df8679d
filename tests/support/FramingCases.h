#pragma once

#include <QByteArray>
#include <QList>

// Requests whose framing no server may trust, sent as bytes: what the fake
// server and the development server both refuse before any route sees
// them, and how. Each names a write route, so that a test can look that
// nothing was carried out.
struct FramingCase
{
    const char *name;
    QByteArray bytes;
    int status;
    // The server closes the connection after its answer: what follows in
    // it cannot be told from the request.
    bool closes;
};

namespace FramingCases {

// The path the cases write to.
QByteArray path();
QList<FramingCase> all();

} // namespace FramingCases
