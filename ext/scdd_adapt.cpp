// The NR SCDD switch that follows the NR signal.
#include "booster_adapt.h"

extern "C" {

// The SCDD decision itself (temperature state, NR rsrp thresholds, the
// booster's open request) is not built yet: the signal report only needs
// the call in its place, before it chooses the NR values.
void HandleSCDDChange(void)
{
}

} // extern "C"
