// The card tray of each modem's slot. No tray is supervised by this build:
// a tray never counts as holding a card.
#include "sim_services.h"

extern "C" {

int32_t GetSimTrayState(void)
{
    return 0;
}

} // extern "C"
