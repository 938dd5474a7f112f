// Test knobs of the "^SIMST:" handler.
#include "sim_status_internal.h"
#include "sim_testing.h"

extern "C" {

void SetSimstRadioSeenHookForTest(void (*hook)(void))
{
    g_simstRadioSeenHook.store(hook);
}

} // extern "C"
