// The toolkit's pending terminal-response switch. The toolkit is not served
// by this build, so no terminal response is ever pending.
#include "sim_services.h"

extern "C" {

void ClearStkCmdTrSw(void)
{
}

} // extern "C"
