// What the registration files share among themselves: the setters of the
// per-modem registration facts (the getters are in network_services.h).
#ifndef OSTREL_NETWORK_REGISTRATION_INTERNAL_H
#define OSTREL_NETWORK_REGISTRATION_INTERNAL_H

#include <stdint.h>

void SetRoamingFlag(bool roaming);
void SetDataRoamingFlag(bool roaming);
void SetCurRegServValid(bool valid);
void SetLastAct(int32_t radioTech);
int64_t GetLastCid();
void SetLastCid(int64_t cid);
int64_t GetPrePsCellId();
void SetPrePsCellId(int64_t cid);

constexpr bool IsRegistered(int32_t stat)
{
    return stat == 1 || stat == 5; // home or roaming
}

#endif
