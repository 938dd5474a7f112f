// The modem-ready flag that the AT initialisation waits for, with its
// condition; both exist per modem before any channel opens.
#include <pthread.h>
#include <array>

#include "modem_control.h"
#include "ril_core.h"

namespace {

struct ModemReady {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    int32_t ready = 0; // guarded by mutex
};

std::array<ModemReady, MODEM_MAX> g_modemReady;

} // namespace

extern "C" {

void BroadcastStateCond(void)
{
    ModemReady &state = g_modemReady[GetOstrelModemId()];
    pthread_mutex_lock(&state.mutex);
    pthread_cond_broadcast(&state.cond);
    pthread_mutex_unlock(&state.mutex);
}

} // extern "C"
