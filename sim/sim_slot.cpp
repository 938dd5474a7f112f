// Which physical SIM slot each modem serves.
#include <cstdlib>
#include <cstring>

#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_types.h"

extern "C" {

// "persist.ril.sim_slot_cfg" lists the slot of modem 0, 1 (and 2), comma
// separated; an empty value keeps every modem on the slot of its own number.
int32_t GetSimSlotByModemId(int32_t modemId)
{
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return -1;
    }
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.ril.sim_slot_cfg", value, "");
    if (value[0] == '\0') {
        return modemId;
    }
    const char *field = value;
    for (int32_t i = 0; i < modemId; i++) {
        field = strchr(field, ',');
        if (field == nullptr) {
            return modemId; // the list names no slot for this modem
        }
        field++;
    }
    char *end = nullptr;
    long slot = strtol(field, &end, 10);
    if (end == field || slot < 0 || slot >= MODEM_MAX) {
        return modemId;
    }
    return static_cast<int32_t>(slot);
}

// Queued on channel 0 by every "^SIMST:" line ahead of the card's own
// follow-ups. The slot is read from its parameter at each use, so there is
// no copy to bring up to date: the slot the follow-ups will see is logged.
void GetSimslotConf(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d simslot: %d", __func__, modemId, GetSimSlotByModemId(modemId));
}

} // extern "C"
