// The network deployment push of the cellular cloud data: the home and
// roaming strategy files of the package, sent to modem 0 once when its radio
// first comes on and again at each cloud-ready request.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "at_validator.h"
#include "cloud_services.h"
#include "cloud_text.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr size_t NW_PATH_MAX = 128;
constexpr int NW_LAST_FILE = 3;
constexpr int NW_LAST_SEQ = 255;

std::mutex g_nwDeployPowerOnMutex;
bool g_isNwDeployPowerOnProcessed = false; // guarded by g_nwDeployPowerOnMutex; never cleared
// Held for a whole push: two pushes never interleave their sequence numbers.
std::mutex g_nwDeployMutex;

struct NwDeployState {
    int seq = 0;
    std::string version;
};

void NwLog(int32_t level, const char *func, const char *text)
{
    ADP_LogPrint(level, TAG_CLOUD, "[%s] m%d %s", func, GetOstrelModemId(), text);
}

// root/nwdeployment/kind[/n]; false when there is no package or it does not fit.
bool NwPath(const char *kind, int index, char *path, size_t size, bool &noPackage)
{
    noPackage = false;
    cota_file_info *info = GetCfgFile("cellular_cloud", "cellular_cloud");
    if (info == nullptr) {
        noPackage = true;
        return false;
    }
    int written = index < 0 ? snprintf(path, size, "%s/%s/%s", info->path, "nwdeployment", kind)
                            : snprintf(path, size, "%s/%s/%s/%d", info->path, "nwdeployment", kind, index);
    free(info);
    return written >= 0 && static_cast<size_t>(written) < size;
}

int32_t GetNwDataCount(const char *kind)
{
    char path[NW_PATH_MAX] = {0};
    bool noPackage = false;
    int32_t count = 0;
    if (NwPath(kind, -1, path, sizeof(path), noPackage)) {
        count = GetCloudDataCount(path);
    } else if (!noPackage) {
        count = -1;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d nw data count = %d", __func__, GetOstrelModemId(), count);
    return count;
}

MallocPtr<char> GetNwData(int index, const char *kind)
{
    char path[NW_PATH_MAX] = {0};
    bool noPackage = false;
    if (!NwPath(kind, index, path, sizeof(path), noPackage)) {
        NwLog(ADP_LOG_ERROR, __func__, noPackage ? "get config file failed" : "snprintf_s filePath fail");
        return nullptr;
    }
    return MallocPtr<char>(GetCloudData(path));
}

// The strategy text as the modem gets it: the file cut into up to three
// quoted pieces of 500, or the empty text with the count 1.
std::string SplitNwData(const char *text, int &pieces)
{
    pieces = PieceCount(strlen(text));
    // A text that could leave its quotes is sent as no text.
    if (pieces < 1 || pieces > static_cast<int>(MAX_PIECES) || !IsValidAtField(text, AtField::QUOTED, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] SendNwDataCmd bscount > 3, send empty AT", __func__);
        pieces = 1;
        return std::string();
    }
    return JoinPieces(text);
}

void PostNwCommand(int seq, const std::string &version, int pieces, const std::string &data)
{
    std::string command = "AT^NWDEPLOYMENT=" + std::to_string(seq) + ",\"" + version + "\"," +
        std::to_string(pieces) + ",\"" + data + "\"";
    PostCloudAtCommand(std::move(command), GetCloudChannel());
}

void SendNwDataCmd(bool isLast, NwDeployState &state, MallocPtr<char> nwData)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy SendNwDataCmd in, isLast is: %d", __func__, isLast ? 1 : 0);
    if (nwData == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] cellular cloud nwData = NULL", __func__);
        if (isLast) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] ProcessNwForNoDataCase unsolNwInfo No nwCmd is: %d",
                "ProcessNwForNoDataCase", NW_LAST_SEQ);
            PostNwCommand(NW_LAST_SEQ, state.version, 1, std::string());
        }
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy SendNwDataCmd in, nwData is: %zu characters", __func__,
        strlen(nwData.get()));
    int pieces = 1;
    std::string split = SplitNwData(nwData.get(), pieces);
    int seq = isLast ? NW_LAST_SEQ : ++state.seq;
    PostNwCommand(seq, state.version, pieces, split);
}

// The highest of the files 3, 2, 1, 0 that can be read, or 3 when none can.
int LastNwIndex(const char *kind)
{
    for (int n = NW_LAST_FILE; n >= 0; n--) {
        if (GetNwData(n, kind) != nullptr) {
            return n;
        }
    }
    return NW_LAST_FILE;
}

void ProcessStrategy(const char *kind, bool endsPush, NwDeployState &state)
{
    int last = LastNwIndex(kind);
    for (int n = 0; n <= last; n++) {
        SendNwDataCmd(endsPush && n == last, state, GetNwData(n, kind));
    }
}

} // namespace

void ProcessNwDeployment()
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy in", __func__);
    if (!IsModem0SupportNr()) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_nwDeployMutex);
    int32_t home = GetNwDataCount("home");
    int32_t roaming = GetNwDataCount("roaming");
    int32_t total = home + roaming;
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy nwDataCount is: %d", __func__, total);
    if (total <= 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d %s\n", __func__, GetOstrelModemId(), "no nwdeploy data");
        return;
    }
    NwDeployState state;
    state.version = GetCloudVersionText();
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] cellular cloud data version is: %s", __func__,
        state.version.c_str());
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy ProcessHomeStrategy in", __func__);
    ProcessStrategy("home", false, state);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy ProcessHomeStrategy out", __func__);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy ProcessRoamingStrategy in", __func__);
    ProcessStrategy("roaming", true, state);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] nwdeploy ProcessRoamingStrategy out", __func__);
}

extern "C" {

void ProcessNwDeploymentPowerOn(void)
{
    int32_t modemId = GetOstrelModemId();
    std::lock_guard<std::mutex> lock(g_nwDeployPowerOnMutex);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d isPowerOnProcessed: %d\n", __func__, modemId,
        g_isNwDeployPowerOnProcessed ? 1 : 0);
    if (modemId != 0 || g_isNwDeployPowerOnProcessed) {
        return;
    }
    ProcessNwDeployment();
    g_isNwDeployPowerOnProcessed = true;
}

} // extern "C"
