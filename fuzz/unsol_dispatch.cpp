// The dispatch of unsolicited lines over the four tables, with every
// registered handler behind them. Input: [modem][channel][work mode][radio
// state][entry][flags] then a line and, for an SMS pair, its second line.
// The reset report is left out: its handler ends the process by design.
#include <cstring>
#include <string>

#include "ext_services.h"
#include "harness.h"
#include "modem_control.h"
#include "ril_core.h"
#include "unsol_dispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    int32_t channel = in.U8() % AT_CHAN_MAX;
    fuzz::BeginInput(modem, channel);
    SetRadioWorkModeWithModemId((in.U8() & 1) != 0 ? RADIO_WORK_MODE_TTS : RADIO_WORK_MODE_CELLULAR, modem);
    SetRadioState(static_cast<VrilRadioState>(in.U8() % 5));
    uint8_t entry = in.U8();
    uint8_t flags = in.U8();
    std::string line = in.Line();
    std::string second = in.Line();
    if (line.rfind("^RESET:", 0) == 0) {
        return 0;
    }
    const char *pair = (flags & 1) != 0 ? second.c_str() : nullptr;
    switch (entry % 4) {
        case 0:
            OnUnsolicited(line.c_str(), pair);
            break;
        case 1:
            OnUnsolicitedForSim2(line.c_str(), pair);
            break;
        case 2:
            OnUnsolicitedForCall(line.c_str(), pair);
            break;
        default:
            (void)ProcUnsolMsg(line.c_str(), pair, GetTtsUnsolTableAddr(), GetTtsUnsolTableSize());
            break;
    }
    fuzz::RunPosted();
    SetRadioWorkModeWithModemId(RADIO_WORK_MODE_CELLULAR, modem);
    return 0;
}
