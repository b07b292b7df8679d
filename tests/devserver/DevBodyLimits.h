#pragma once

#include "BodyLimits.h"
#include "FakeServer.h"

// How much of a body the development server reads for each route, judged
// from the request's head before a byte of the body is kept: a file upload
// at a little above the largest file its client sends there (so that the
// route itself can name a file just past its limit), the catalog JSON file
// at its own limit, the sign-in at what a name and a password take, and
// every other request at a few MiB. A JSON body (and anything that reads
// as one) has at most `Members` members in any one object, `Values` values
// all told and `Depth` levels of nesting; a body past any of them is
// refused with 413 before it is parsed. The catalog JSON file is read as
// rows: its items are counted as rows, each of at most a row's values, so
// that every file the client sends (25 MiB of items) is taken.
class DevBodyLimits
{
public:
    static constexpr qint64 KiB = 1024;
    static constexpr qint64 MiB = 1024 * KiB;
    // Every JSON request of the client but the catalog file.
    static constexpr qint64 JsonBytes = 4 * MiB;
    static constexpr qint64 SignInBytes = 16 * KiB;
    static constexpr int Depth = 32;
    static constexpr qint64 Members = 10000;
    static constexpr qint64 Values = 200000;
    // The catalog JSON file (at most 25 MiB as the client reads it, sent
    // again as compact JSON) and the items it may hold: as many as 25 MiB
    // of the shortest item a catalog has (a code and a name, some 45
    // bytes), each with at most a row's values (an item has a dozen).
    static constexpr qint64 CatalogJsonBytes = 32 * MiB;
    static constexpr qint64 CatalogJsonItems = 600000;
    static constexpr qint64 CatalogItemValues = 64;
    // Files sent as the body.
    static constexpr qint64 PhotoBytes = 6 * MiB;
    static constexpr qint64 StockWorkbookBytes = 6 * MiB;
    static constexpr qint64 SupplierWorkbookBytes = 11 * MiB;
    static constexpr qint64 PhotoArchiveBytes = 26 * MiB;
    static constexpr qint64 PackageBytes = FakeServer::MaxBodyBytes;
    static constexpr qint64 PriceListBytes = FakeServer::MaxBodyBytes;

    static BodyLimits of(const FakeRequest &head);
};
