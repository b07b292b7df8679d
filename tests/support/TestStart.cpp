// Compiled into every test program (not into the test-support library, whose
// unused parts the linker leaves out), so that each starts as the client
// does: with the tables its areas hand in.
#include "RequestTables.h"

#include <QtGlobal>

namespace {

void startAsTheClient()
{
    RequestTables::handIn();
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(startAsTheClient)
