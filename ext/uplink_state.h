// The per-modem state that the uplink-layer decision, the SCDD decision,
// the S2T1T event and the temperature control share. Request 742, the
// booster events and the signal report reach it from different command
// threads: every decision holds its modem's mutex from reading the flags
// to the last of its commands, so the flags always say what the modem was
// last told.
#ifndef OSTREL_EXT_UPLINK_STATE_H
#define OSTREL_EXT_UPLINK_STATE_H

#include <cstdint>
#include <mutex>

namespace uplink {

struct ModemState {
    std::mutex mutex;
    uint8_t smartModeOpen = 0;
    uint8_t isSpeedTesting = 0;
    uint8_t isHighSpeedRail = 0;
    int32_t tempStatus = 0;      // 0..255, from the booster
    uint8_t isUplink2Layer = 0;
    uint8_t isScdd = 0;
    uint8_t isQoeOpenScdd = 0;
    uint8_t sa2t1tSettingValidFlag = 0;
    uint8_t sa1tPowerVote = 0;
    uint8_t sa1tHeatVote = 0;
    // Temperature control: the last accepted machine level, its BSR, and the PA values.
    int32_t machineLevel = 0;
    int32_t machineBsr = 0;
    int32_t paPhyValue = 0;
    int32_t paBsr = 0;
};

ModemState &StateOf(int32_t modemId);

// The decisions themselves; the caller holds state.mutex.
void UplinkLayersChangeLocked(int32_t modemId, ModemState &state);
void ScddChangeLocked(int32_t modemId, ModemState &state);
// 1 when the SA one-transmit-antenna step was taken, else 0.
int32_t SetOverheatSa1tProcessLocked(ModemState &state);
int32_t CancelOverheatSa1tProcessLocked(ModemState &state);

// Sends a command of the temperature control, logging a failure; nothing for NULL.
void SendAtCmdTemperatureControl(const char *command);

} // namespace uplink

#endif
