// Test hooks of the SIM code (sim_testing.h).
#include "sim_testing.h"

#include "iccid_internal.h"
#include "ril_core.h"

void SetIccidForTest(const char *iccid)
{
    StoreIccidText(GetOstrelModemId(), iccid);
}
