// The PLMN the modem camps on, as its camp reports name it.
#include "ril_core.h"
#include "signal_strength.h"

namespace {

// Nothing records a camped PLMN yet: every modem reads as not camped.
const char g_campPlmn[MODEM_MAX][7] = {};

} // namespace

extern "C" {

const char *GetCampPlmn(void)
{
    return g_campPlmn[GetOstrelModemId()];
}

} // extern "C"
