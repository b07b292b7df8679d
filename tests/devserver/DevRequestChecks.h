#pragma once

#include "FakeServer.h"

#include <QString>

// What the development server checks of a request's body before any route
// carries it out, and how it writes what a request sent into its log.
class DevRequestChecks
{
public:
    // A JSON body (by its content type) that is no JSON object is refused
    // with 400: every route takes one record, and a list is not read as
    // one. A text with control characters is refused with 422 naming its
    // field: a name or a code is one line, and no text holds a NUL, an
    // escape or another control character but a tab or a line break. A
    // file's name, in the body ("filename", "file_name") or in the query of
    // a file sent as the body ("filename"), is one line without a mark that
    // turns the direction of the text or a folder's slash, or is refused
    // with 422 naming it.
    //
    // A body is read one way, whatever its label: a route that takes a file
    // (`takesFile`) reads one of any type, and every other route reads JSON
    // alone, so a body labelled otherwise is refused with 415 rather than
    // read as JSON past these checks.
    static bool refused(const FakeRequest &request, bool takesFile, FakeResponse *response);
    // The path of the first text of the JSON body that holds a character
    // its key does not allow ("lines.0.name"), or an empty one: worked out
    // once a request (FakeRequest::derived).
    static QString faultyField(const FakeRequest &request);
    // Whether the path of `request` is spelled otherwise than the server
    // routes it: an empty segment ("/api/v1//users", "//api", a slash at
    // the end), a dot segment ("/./", "/../", also percent-encoded), or an
    // encoded slash inside a segment ("%2F"). Such a path is no resource's,
    // and is answered as missing before anything is read.
    static bool pathRefused(const FakeRequest &request);
    // `text` as one line of the log: control characters, line and
    // paragraph separators and the marks that turn the direction of text
    // are written as the percent-encoded bytes of their UTF-8.
    static QString logged(const QString &text);
};
