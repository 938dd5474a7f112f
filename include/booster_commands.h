/*
 * The fixed AT command texts of the booster events and of the temperature
 * control, one table per family. The texts are the modem's own, blanks and
 * letter case included ("AT^AUTON2LOPTCFG = ", lower-case "0xff" in the
 * 4R2R saving form): they go out exactly as written here.
 */
#ifndef OSTREL_BOOSTER_COMMANDS_H
#define OSTREL_BOOSTER_COMMANDS_H

#include <cstddef>

namespace booster_cmd {

// NR switch and its recovery.
struct NrSwitchCommands {
    const char *disableEndc;
    const char *enableEndc;
    const char *connectRecovery;
    const char *fallbackOff;       // SA weak-signal fallback switched off (and the SCG quick-add recovery)
    const char *fallbackOn;
    const char *thresholdFormat;   // with the signed-integer threshold list
    const char *radioOff;
    const char *radioOn;
};
inline constexpr NrSwitchCommands kNrSwitch = {
    "AT^ERRCCAPCFG=5,1,0",
    "AT^ERRCCAPCFG=5,0,0",
    "AT^CONNECTRECOVERY",
    "AT^AUTON2LOPTCFG = 1,0,0,0,0,0,0,0,0,0",
    "AT^AUTON2LOPTCFG = 1,0,1,1,0,0,0,0,0,0",
    "AT^AUTON2LOPTCFG = 0,1,0,0,%s",
    "AT+CFUN=0",
    "AT+CFUN=1",
};

// 4R2R handover: [mask non-zero][NR power saving supported].
inline constexpr const char *k4R2RHandover[2][2] = {
    { "AT^OVERHEATINGCFG=1,1,0x80000000",
      "AT^NRPOWERSAVINGCFG=0,14,0,0,0,0,1,0xff,0xff,0,0,0xff,0xff,1,0xff,0xff,0,0,0,0,0,0,0,0" },
    { "AT^OVERHEATINGCFG=1,0,0x8000000A,0,0,0,0,0,0,0,0,0,0",
      "AT^NRPOWERSAVINGCFG=0,14,0,0,0,0,1,2,2,0,0,0,0,1,2,1,0,0,0,0,0,0,0,0" },
};

// NR IMS switch: query, its answer prefix (no colon), set.
struct NrImsSwitchCommands {
    const char *query;
    const char *prefix;
    const char *setFormat;
};
inline constexpr NrImsSwitchCommands kNrImsSwitch = { "AT^NRIMSSWITCH?", "^NRIMSSWITCH", "AT^NRIMSSWITCH=%d" };

// Uplink layers: [two layers][joint UAI/MRU form]; the re-sent forms of a modem restart: [two layers][urgent].
inline constexpr const char *kUplinkLayer[2][2] = {
    { "AT^NRRCCAPCFG=7,1,1", "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,0" },
    { "AT^NRRCCAPCFG=7,0,0", "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,0xFF,0,0,8" },
};
inline constexpr const char *kUplinkLayerRestart[2][2] = {
    { "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,0",
      "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,8" },
    { "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,0xFF,0,0,0",
      "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,0xFF,0,0,8" },
};

// SCDD and the SA one-transmit-antenna state.
struct ScddCommands {
    const char *open;
    const char *close;
    const char *sa1tOn;
    const char *sa1tOff;
};
inline constexpr ScddCommands kScdd = {
    "AT^NRPHYCOMCFG=8,1",
    "AT^NRPHYCOMCFG=8,0",
    "AT^NRRCCAPCFG=0,0,0,0,0,0,1,0,0",
    "AT^NRRCCAPCFG=0,0,0,0,0,0,0,0,0",
};

// Machine-level actions of bits 0 to 3 (bits 4 to 6 are votes and the SA 1T step).
struct TemperatureActionRow {
    const char *set[3];
    const char *cancel[3];
};
inline constexpr TemperatureActionRow kTemperatureActions[4] = {
    { { "AT^LTEPWRCTRL=1,1" }, { "AT^LTEPWRCTRL=1,0" } },
    { { "AT^NRPWRCTRL=1,1" }, { "AT^NRPWRCTRL=1,0" } },
    { { "AT^LCACFG=0,7,0" }, { "AT^LCACFG=1" } },
    { { "AT^NRRCCAPCFG=0,1,2,0,0,1,1,0,0", "AT^ERRCCAPCFG=4,2,1", "AT^NRRCCAPCFG=1,1,2,0,0,1,1,0,0,1,2" },
      { "AT^NRRCCAPCFG=0,0,0,0,0,0,0,0,0", "AT^ERRCCAPCFG=4,0,0", "AT^NRRCCAPCFG=1,0,0,0,0,0,0,0,0,0,0" } },
};
struct TemperatureBsrCommands {
    const char *lteFormat;  // with 0 and the BSR value
    const char *nrFormat;
    const char *phyFormat;  // with the PA phy value times 257
};
inline constexpr TemperatureBsrCommands kTemperatureBsr = {
    "AT^LL2COMCFG=%d,%d", "AT^NL2COMCFG=%d,%d", "AT^PHYCOMCFG=3,255,%d" };

// Radio tuning: the formats and fixed texts of the booster's radio events.
struct RadioTuningCommands {
    const char *txPowerFormat;
    const char *sleepOn;
    const char *sleepOff;
    const char *localCdrxFormat;
    const char *reversed[2];      // state 1
    const char *notReversed[2];   // any other state
    const char *k1k2Format;
    const char *motionAirport;
    const char *motionMetro;
    const char *nrPowerSavingNewFormat;
    const char *nrPowerSavingFormat;
    const char *nrrcCapFormat;
    const char *npdcpAliveFormat;
    const char *groAggregationFormat;
    const char *primarySlotFormat;
    const char *cellFreqQuery;
    const char *cellFreqPrefix;
};
inline constexpr RadioTuningCommands kRadioTuning = {
    "AT^NRPHYCOMCFG=2,%d",
    "AT^UEAIMODENTF=0,1",
    "AT^UEAIMODENTF=0,0",
    "AT^NRPHYCOMCFG=9,%d",
    { "AT^ERRCCAPCFG=0,0", "AT^NRRCCAPCFG=0,1,0,1,0,1,0,0,0,0" },
    { "AT^ERRCCAPCFG=0,1", "AT^NRRCCAPCFG=0,0,0,1,0,0,0,0,0,0" },
    "AT^NRPHYCOMCFG=15,%d,%d,%d,%d",
    "AT^UEMOTIONMODENTF=3",
    "AT^UEMOTIONMODENTF=1",
    "AT^NRPOWERSAVINGCFG=1,1,0,%d,%d",
    "AT^NRPOWERSAVINGCFG=1,1,0,0,%d",
    "AT^NRRCCAPCFG=4,1,%d,180,1,1,0x00000001,0",
    "AT^NPDCPALIVECFG=%d,%d",
    "AT^RMNETCFG=%d,%s,%d",
    "AT^PRIMARYSLOT=%d",
    "AT^HFREQINFO?",
    "^HFREQINFO:",
};

// Micro-sleep steps of event 11, in order.
struct MicroSleepCommands {
    const char *microSleepFormat;   // bit 0
    const char *localBwpFormat;     // bit 1
    const char *upPktConverge[2];   // bit 2 clear, set
    const char *cdrxPara[2];        // bit 3 clear, set
    const char *preschedule[2];     // bit 4 clear, set
};
inline constexpr MicroSleepCommands kMicroSleep = {
    "AT^NRPHYCOMCFG=0,%d",
    "AT^NRPHYCOMCFG=1,%d",
    { "AT^NLL2COMCFG=0,0,0,0", "AT^NLL2COMCFG=0,0,1,2" },
    { "AT^NRPOWERSAVINGCFG=0,1,0xFF,0xFF,0xFF,0xFF", "AT^NRPOWERSAVINGCFG=0,1,9,11,0xFF,0xFF" },
    { "AT^NRPOWERSAVINGCFG=3,2", "AT^NRPOWERSAVINGCFG=3,0" },
};

// Performance-mode steps of event 19: [switchStatus 1, any other].
struct PerformanceModeCommands {
    const char *rxAntnum[2];
    const char *txAntnum[2];
    const char *caSwitch[2];
};
inline constexpr PerformanceModeCommands kPerformanceMode = {
    { "AT^NRPHYCOMCFG=4,0,0,0", "AT^NRPHYCOMCFG=4,1,1,0" },
    { "AT^NRPHYCOMCFG=6,0", "AT^NRPHYCOMCFG=6,1,1,0" },
    { "AT^NRRCCAPCFG=6,0", "AT^NRRCCAPCFG=6,7" },
};

// Call and IMS feature switches.
struct CallFeatureCommands {
    const char *vonrOff;
    const char *vonrOn[3];          // "ro.odm.ril.vonr_type" other, "2", "3"
    const char *roamingQuery;
    const char *roamingPrefix;      // no colon
    const char *roamingSetFormat;
    const char *videoRbtFormat;     // with the switch 0 or 1
    const char *colorToneFormat;
    const char *fusionCallFormat;
    const char *highPrioSceneFormat;
    const char *endTube[2];         // switch 0, 1
};
inline constexpr CallFeatureCommands kCallFeature = {
    "AT^NRRCCAPCFG=2,0",
    { "AT^NRRCCAPCFG=2,1", "AT^NRRCCAPCFG=2,2", "AT^NRRCCAPCFG=2,3" },
    "AT^ROAMIMSSERVICE?",
    "^ROAMIMSSERVICE",
    "AT^ROAMIMSSERVICE=%d",
    "AT^COMMBOOSTER=1,5,12,\"06000000040000000%d000000\"",
    "AT^COMMBOOSTER=1,5,12,\"03000000040000000%d000000\"",
    "AT^FUSIONCALLRAW=%d,%d,\"%s\"",
    "AT^ANTTUNERSCE = %d,%d,%d",
    { "AT^NRNWCAPRPTCFG=1,0", "AT^NRNWCAPRPTCFG=1,1" },
};

// Dynamic call features of event 1006: [featId][status]; NULL where a status has no command.
inline constexpr const char *kDynamicCallFeature[4][3] = {
    { "AT^COMMBOOSTER=1,5,12,\"030000000400000000000000\"", "AT^COMMBOOSTER=1,5,12,\"030000000400000001000000\"",
      nullptr },
    { "AT^COMMBOOSTER=1,5,16,\"040000000800000001000000B0DC0E00\"",
      "AT^COMMBOOSTER=1,5,16,\"04000000080000000200000000342100\"", nullptr },
    { "AT^COMMBOOSTER=1,5,12,\"010000000400000000000000\"", "AT^COMMBOOSTER=1,5,12,\"010000000400000001000000\"",
      "AT^COMMBOOSTER=1,5,12,\"010000000400000002000000\"" },
    { "AT^COMMBOOSTER=1,5,12,\"050000000400000000000000\"", "AT^COMMBOOSTER=1,5,12,\"050000000400000001000000\"",
      nullptr },
};

// UE policy, route selection, NSSAI and HPLMN.
struct PolicyCommands {
    const char *completeFormat;
    const char *rejectFormat;
    const char *stateIndicationFormat;
    const char *rsdsFormat;
    const char *nssaiFormat;
    const char *nssaiPrefix;
    const char *hplmnQuery;
    const char *hplmnPrefix;
};
inline constexpr PolicyCommands kPolicy = {
    "AT^CSUEPOLICY=%d,%d",
    "AT^CSUEPOLICY=%d,%d,%d",
    "AT^CSUEPOLICY=%d,%d,%d,\"%s\",\"%s\",%d",
    "AT^IMSURSP=%d,%d",
    "AT+C5GNSSAIRDP=%d,\"%s\"",
    "+C5GNSSAIRDP:",
    "AT^HPLMN?",
    "^HPLMN:",
};

} // namespace booster_cmd

#endif
