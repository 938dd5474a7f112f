// Test hooks of the SIM code (sim_testing.h).
#include "sim_testing.h"

#include <cstdio>

#include "iccid_internal.h"
#include "ril_core.h"

void SetIccidForTest(const char *iccid)
{
    snprintf(g_iccid[GetOstrelModemId()], ICCID_TEXT_LEN, "%s", iccid == nullptr ? "" : iccid);
}
