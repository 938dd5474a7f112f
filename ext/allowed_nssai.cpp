// The allowed NSSAI of a "+C5GREG:" answer or report, passed on to the
// booster as one TLV.
#include <cstring>

#include "at_tok.h"
#include "booster_channel.h"
#include "ext_services.h"
#include "ril_platform.h"

extern "C" {

// <allowed NSSAI length>,"<allowed NSSAI>"   the cursor stands on the length
void HandleAllowedNssaiReport(char *cursor)
{
    int32_t length = 0;
    char *nssai = nullptr;
    if (cursor == nullptr || AtTokNextInt(&cursor, &length) != 0 || AtTokNextStr(&cursor, &nssai) != 0 ||
        nssai == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] srteamData is null", __func__);
        return;
    }
    ReportStreamData(static_cast<int32_t>(strlen(nssai)), nssai, BOOSTER_TLV_ALLOWED_NSSAI);
}

} // extern "C"
