// The eSIM of physical slot 1: its power, and the slot mapping (request 745)
// that switches slot 1 between the physical card and the eSIM.
#include <cstring>
#include <string>
#include <unistd.h>

#include "at_channel.h"
#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t ESIM_TYPE_SLOT_MAPPING = 3; // three slots served by two modems
constexpr int32_t MAPPED_SLOT = 1;
constexpr size_t SLOT_MAP_LEN = 8;            // int32 slotMap[2]
constexpr useconds_t CARD_POWER_SETTLE_US = 200 * 1000;
constexpr useconds_t SLOT_OFF_SETTLE_US = 50 * 1000;
constexpr useconds_t PIN_CLEAR_SETTLE_US = 20 * 1000;

enum EsimSwitchStep { STEP_IDLE = 0, STEP_STARTED = 1, STEP_SLOT_OFF = 2, STEP_POWERING_ON = 3 };

void EndWithError(void *token, int32_t modemId, int32_t error)
{
    SetEsimSwitchStep(STEP_IDLE);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", "RequestSetSimslotsMapping", modemId);
    CompleteRequest(token, error, nullptr, 0);
}

void PowerSlotOn()
{
    SetEsimSwitchStep(STEP_POWERING_ON);
    (void)SendAtCommandExpectOk("RequestSetSimslotsMapping", "AT^HVSST=1,1");
}

} // namespace

extern "C" {

void SetFusionEsimCardPower(int32_t state)
{
    if (state == 0) {
        (void)SendAtCommandExpectOk(__func__, "AT^HVSST=1,0");
    } else if (state == 1) {
        (void)SendAtCommandExpectOk(__func__, "AT^HVSST=1,1");
    }
    usleep(CARD_POWER_SETTLE_US);
}

// slotMap[1]: 0 the physical card, 1 the eSIM, on slot 1
void RequestSetSimslotsMapping(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (PropertyGetDecimal("const.ril.esim_type", 0) != ESIM_TYPE_SLOT_MAPPING) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d not 3_sel_2 esim product", __func__, modemId);
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    SetEsimSwitchStep(STEP_IDLE);
    if (GetPassThroughState() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d passThrough", __func__, modemId);
        EndWithError(token, modemId, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (GetSimSlotByModemId(modemId) != MAPPED_SLOT) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d only simslot 1 can do", __func__, modemId);
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        EndWithError(token, modemId, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (dataLen < SLOT_MAP_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d must has 2 or more elements", __func__, modemId);
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    int32_t slotMap1 = 0;
    memcpy(&slotMap1, static_cast<const uint8_t *>(data) + sizeof(int32_t), sizeof(slotMap1));
    // Checked before anything is sent: a refused request never powers the card off.
    if (slotMap1 != 0 && slotMap1 != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "input slotMap1 is wrong");
        EndWithError(token, modemId, VRIL_E_GENERIC_FAILURE);
        return;
    }

    ClearStkCmdTrSw();
    (void)SendSingleLineAtCommand("AT^CARDTYPEEX?", "^CARDTYPEEX:", nullptr);
    SetEsimSwitchStep(STEP_STARTED);
    (void)SendAtCommandExpectOk(__func__, "AT^HVSST=1,0");
    usleep(SLOT_OFF_SETTLE_US);
    SetEsimSwitchStep(STEP_SLOT_OFF);

    std::string command = "AT^ESIMSWITCH=1," + std::to_string(slotMap1);
    AtResponse *response = nullptr;
    int32_t ret = SendAtCommand(command.c_str(), &response);
    AtResponsePtr guard(response);
    if (ret != 0 || response == nullptr || response->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
        // The slot was powered off for the switch: it gets its card back.
        PowerSlotOn();
        EndWithError(token, modemId, VRIL_E_GENERIC_FAILURE);
        return;
    }
    property_set("odm.ril.modem.auto_sim_pin", "false");
    ClearSimPinInfo();
    usleep(PIN_CLEAR_SETTLE_US);
    if (slotMap1 != 0 || GetSimTrayState() == 1) {
        PowerSlotOn();
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d simtray not in so not power on slave sim", __func__, modemId);
    }
    SetEsimSwitchStep(STEP_IDLE);
    property_set("odm.ril.esim1.isdr_session", "");
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, nullptr, 0);
}

} // extern "C"
