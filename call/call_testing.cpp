// The test knobs of the call code (call_testing.h); built only into the
// static library the tests link.
#include "call_internal.h"
#include "call_testing.h"

void SetEccListForTest(int32_t modemId, const char *items)
{
    StoreEccList(modemId, items);
}
