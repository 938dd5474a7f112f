// Black-cell lists of the cellular cloud data, pushed for the MCCs the modem
// reported. The MCCs are kept while the radio is off and pushed at SIM ready.
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "cloud_services.h"
#include "cloud_text.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t MAX_STORED_MCC = 17;
constexpr int32_t LAST_SEQUENCE = 255;
constexpr size_t MAX_BLACK_CELL_TEXT = 1500;

struct BlackCellStore {
    std::mutex mutex;
    char mcc[MAX_STORED_MCC][4] = {};
    int32_t g_blackCellMccNum = 0;
};
std::array<BlackCellStore, MODEM_MAX> g_blackCellStore;

const char *Kind(int32_t isLte)
{
    return isLte == 1 ? "blackcell_lte" : "blackcell";
}

// Same group: the same group size and the same first member.
bool IsSameGroupStored(const BlackCellStore &store, const char *mcc)
{
    const char *group[5] = {nullptr};
    int32_t size = GetMccCount(mcc, group);
    for (int32_t n = 0; n < store.g_blackCellMccNum; n++) {
        const char *stored[5] = {nullptr};
        if (GetMccCount(store.mcc[n], stored) == size && strcmp(stored[0], group[0]) == 0) {
            return true;
        }
    }
    return false;
}

struct BlackCellCommand {
    int32_t member;  // which member of the push it belongs to: each counts its own sequence
    bool lte;
    std::string version;
    std::string text;
};

// The commands of one member with data, in file order.
void ParseBlackCellMccData(int32_t memberSerial, const char *member, int32_t nBlack, int32_t nLte,
    std::vector<BlackCellCommand> &commands)
{
    std::string version = GetCloudVersionText();
    for (int32_t n = 0; n < nBlack + nLte; n++) {
        bool lte = n >= nBlack;
        int32_t index = lte ? n - nBlack : n;
        std::string text;
        if (!ReadPushText(member, Kind(lte ? 1 : 0), index, text)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] blackListData = NULL", __func__);
            continue;
        }
        if (text.size() > MAX_BLACK_CELL_TEXT) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] blackListDataLen[%d] too long", __func__,
                static_cast<int>(text.size()));
            continue;
        }
        commands.push_back({memberSerial, lte, version, std::move(text)});
    }
}

} // namespace

int32_t GetBlackCellDataCount(const char *mcc, int32_t isLte)
{
    int32_t modemId = GetOstrelModemId();
    if (mcc == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d count = 0, isLte = %d", __func__, modemId, isLte);
        return 0;
    }
    int32_t count = GetDataCount(mcc, Kind(isLte));
    if (count < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s", __func__, modemId,
            isLte == 1 ? "snprintf_s fail, isLte == 1" : "snprintf_s fail, isLte != 1");
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d count = %d, isLte = %d", __func__, modemId, count, isLte);
    return count;
}

char *GetBlackCellData(const char *mcc, int32_t index, int32_t isLte)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d mcc =  %s, isLte = %d", __func__, GetOstrelModemId(),
        mcc != nullptr ? mcc : "(null)", isLte);
    return GetFileContent(mcc, Kind(isLte), index);
}

extern "C" {

void UnsolicitedReportBlackCellMcc(const char *s, const char *)
{
    int32_t modemId = GetOstrelModemId();
    if (s == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s", __func__, modemId, "Input param data is NULL");
        return;
    }
    std::string copy(s);
    std::vector<std::string> mccs;
    static const MccLineTexts texts = {
        "AtTokStart(&line) error", "AtTokNextStr(&token, &version) error", "AtTokNextStr(&mcc) error",
    };
    if (!ReadMccLine(__func__, copy.data(), texts, mccs)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d end error", __func__, modemId);
        return;
    }
    {
        BlackCellStore &store = g_blackCellStore[modemId];
        std::lock_guard<std::mutex> lock(store.mutex);
        for (const std::string &mcc : mccs) {
            if (store.g_blackCellMccNum >= MAX_STORED_MCC || IsSameGroupStored(store, mcc.c_str())) {
                continue;
            }
            memcpy(store.mcc[store.g_blackCellMccNum], mcc.c_str(), 4);
            store.g_blackCellMccNum++;
        }
    }
    SendBlackCellAccordingToStoredMcc();
}

void SendBlackCellAccordingToStoredMcc(void)
{
    int32_t modemId = GetOstrelModemId();
    VrilRadioState state = CurrentStateWithModemId(modemId);
    BlackCellStore &store = g_blackCellStore[modemId];
    std::lock_guard<std::mutex> lock(store.mutex);
    if (store.g_blackCellMccNum == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] SendBlackCellAccordingToStoredMcc:no stored mcc!", __func__);
        return;
    }
    if (state == VRIL_RADIO_STATE_OFF || state == VRIL_RADIO_STATE_UNAVAILABLE) {
        return; // kept for the SIM-ready step
    }
    std::vector<BlackCellCommand> commands;
    int32_t memberSerial = 0;
    for (int32_t m = 0; m < store.g_blackCellMccNum; m++) {
        const char *group[5] = {nullptr};
        int32_t size = GetMccCount(store.mcc[m], group);
        if (size < 1 || size > 5) {
            continue;
        }
        for (int32_t k = 0; k < size; k++) {
            int32_t nBlack = GetBlackCellDataCount(group[k], 0);
            int32_t nLte = GetBlackCellDataCount(group[k], 1);
            nBlack = nBlack > 0 ? nBlack : 0;
            nLte = nLte > 0 ? nLte : 0;
            if (nBlack + nLte == 0) {
                continue;
            }
            ParseBlackCellMccData(memberSerial++, group[k], nBlack, nLte, commands);
        }
    }
    // The end marker goes on the last command sent, also when later files were skipped.
    int32_t counter = 0;
    int32_t member = -1;
    for (size_t n = 0; n < commands.size(); n++) {
        const BlackCellCommand &command = commands[n];
        if (command.member != member) {
            member = command.member;
            counter = 0;
        }
        int32_t sequence = n + 1 == commands.size() ? LAST_SEQUENCE : ++counter;
        PostCloudAtCommand("AT^BLOCKCELLLIST=" + std::to_string(sequence) + ",\"" + command.version + "\",0," +
            (command.lte ? "2," : "0,") + std::to_string(command.text.size()) + ",\"" + command.text + "\"");
    }
    memset(store.mcc, 0, sizeof(store.mcc));
    store.g_blackCellMccNum = 0;
}

} // extern "C"
