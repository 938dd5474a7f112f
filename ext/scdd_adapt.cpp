// The NR SCDD switch that follows the NR signal.
#include "booster_adapt.h"

extern "C" {

// The switch is driven only once the booster enables the SCDD adaption for
// the modem; no booster event does that in this build, so there is nothing
// to re-evaluate.
void HandleSCDDChange(void)
{
}

} // extern "C"
