// Reports about the registration that the host gets without asking.
#include "network_services.h"
#include "ril_core.h"
#include "vril_unsol_ids.h"

extern "C" {

// Only the host hears of it: the stored restriction of the access classes stays.
void ReportRestrictionState(int32_t state)
{
    ReportUnsolicited(VRIL_UNSOL_RESTRICTED_STATE_CHANGED, &state, sizeof(state));
}

} // extern "C"
