#pragma once

#include "ApiResult.h"

#include <QString>

// What became of a write, as its answer tells, and what a person reads when
// that is not known: the one rule every write of the client follows. A write
// that reached the server and got no usable answer back (a server error, an
// answer lost after the request went out, a success that could not be read)
// may have been carried out, and says so with the advice of its place: which
// record or list to look at, and how to retry. A write that never left says
// that the server could not be reached.
namespace WriteOutcome {

enum class Kind {
    Done, // answered with success
    Refused, // answered with a definite failure: nothing was carried out
    NotSent, // never reached the server: nothing was carried out
    Unknown, // reached the server without a usable answer: it may have been carried out
};

// A request that records nothing (ApiResult::records) is never Unknown: its
// failure is Refused or NotSent, and told as it came.

Kind of(const ApiResult &result);

// Whether the write may have been carried out although it did not succeed.
inline bool unknown(const ApiResult &result)
{
    return of(result) == Kind::Unknown;
}

// `result` as a write's answer: an unknown outcome says what came back and
// that the write may have been carried out; anything else is unchanged.
ApiResult told(const ApiResult &result);

// The sentence of a failed write: when its outcome is unknown, the sentence
// of `told` followed by `advice`; otherwise the failure's own sentence.
QString sentence(const ApiResult &result, const QString &advice);

// After a write's answer was lost only a record read proves what became of
// it. A look at that record that failed (an error status, an answer that
// cannot be read, a deadline) proves nothing: the write's own sentence
// `said` stays, what was wrong with the look follows it, then `consequence`
// (what was kept from going: "nothing was sent again"), and the button
// `again` that looks again.
QString lookFailed(
    const QString &said, const ApiResult &look, const QString &consequence, const QString &again);

} // namespace WriteOutcome
