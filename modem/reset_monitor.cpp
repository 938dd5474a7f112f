// The reset watcher over the kernel's reset devices.
#include <pthread.h>

#include "modem_control.h"
#include "ril_platform.h"

extern "C" {

void *ResetMonitor(void *)
{
    pthread_detach(pthread_self());
    // Reset supervision is not part of this build yet: resets the library
    // starts itself still write the power node, but kernel reset reports are
    // not watched.
    ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] reset supervision not available", __func__);
    return nullptr;
}

} // extern "C"
