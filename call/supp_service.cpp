// Supplementary-service settings the modem gets at initialisation.
#include "at_channel.h"
#include "call_services.h"

extern "C" {

// Calling-name presentation on; the answer is not needed.
void SendCnap(void)
{
    (void)SendAtCommand("AT+CNAP=1", nullptr);
}

} // extern "C"
