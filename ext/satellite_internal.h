// Shared inside the satellite code: the booster report of a satellite
// message, the one sender of "AT^SATCOMASSIST", the TTS path switch, and
// what its tests may shorten or watch (set only from satellite_testing.cpp).
#ifndef OSTREL_EXT_SATELLITE_INTERNAL_H
#define OSTREL_EXT_SATELLITE_INTERNAL_H

#include <atomic>
#include <cstdint>

// Reports len bytes of data (none when len is 0 or data NULL) after the
// message id as one satellite report TLV to the booster.
void ReportTtsStreamData(int32_t len, const void *data, int32_t msgId);

// "AT^SATCOMASSIST=<opt>" for options 0 to 2, tried twice: 0 when either
// try was answered OK, -1 otherwise (an invalid option sends nothing).
int32_t SendSatComAssistCmd(int32_t opt);

// The TTS path on entering (option 1, PA on) or leaving (PA off) the
// satellite work mode; its outcome is not reported.
void UpdateSatelliteTtsCfg(bool enableTts);

// Opens "/dev/rfvcom", issues the switch, closes it: the ioctl result, or
// -1 when the device did not open.
int32_t IssueRfvcomSwitch(unsigned long request);

// The wait between two checks of the RSMC frequency estimate, in
// microseconds, and its value unless a test shortened it.
constexpr int64_t RSMC_CHECK_INTERVAL_US = 500000;
extern std::atomic<int64_t> g_rsmcCheckIntervalUs;

// Sees every switch IssueRfvcomSwitch makes: the request, whether the device
// opened and the ioctl result. NULL outside the tests.
using RfvcomSwitchObserver = void (*)(unsigned long request, bool opened, int32_t result);
extern std::atomic<RfvcomSwitchObserver> g_rfvcomSwitchObserver;

#endif
