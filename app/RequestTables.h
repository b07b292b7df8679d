#pragma once

// The write table and the query table of the whole program, as the areas
// hand them in. Called once at start, before any request is sent, by the
// client and by every test program; a second call changes nothing.
namespace RequestTables {

void handIn();

} // namespace RequestTables
