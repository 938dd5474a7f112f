// Per-modem set-up run by each modem's main thread and its power-on, and the
// per-modem state that request admission reads.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "cdma_side.h"
#include "data_services.h"
#include "ext_services.h"
#include "platform_parameter.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

// Every path the library opens lands under this root (set before main, as
// the library reads the root once).
const std::string kRoot = [] {
    char pattern[] = "/tmp/ostrel_startup_XXXXXX";
    const char *dir = mkdtemp(pattern);
    std::string root = dir != nullptr ? dir : "/tmp";
    setenv("OSTREL_RIL_ROOT", root.c_str(), 1);
    return root;
}();

const std::string kVoteDir = kRoot + "/sys/devices/platform/weth_hal@E00000ff";
const std::string kVoteNode = kVoteDir + "/vote_count";

void MakeDirs(const std::string &path)
{
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty()) {
            continue;
        }
        partial += "/" + part;
        mkdir(partial.c_str(), 0755);
    }
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SlotRow {
    const char *ifName;
    int32_t nicId;
};

void ExpectTable(int32_t modem, const std::vector<SlotRow> &expected)
{
    SetOstrelModemId(modem);
    ASSERT_EQ(GetPdpContextTblSize(), static_cast<int32_t>(expected.size())) << "m" << modem;
    const PdpContext *table = GetPdpContextTbl();
    for (size_t i = 0; i < expected.size(); ++i) {
        const PdpContext &slot = table[i];
        std::string path = std::string("/proc/sys/net/ipv6/conf/") + expected[i].ifName + "/disable_ipv6";
        EXPECT_STREQ(slot.ifName, expected[i].ifName) << "m" << modem << " slot " << i;
        EXPECT_EQ(slot.nicId, expected[i].nicId) << "m" << modem << " slot " << i;
        EXPECT_STREQ(slot.disableIpv6Path, path.c_str());
        EXPECT_NE(slot.ipv6Gateway, nullptr);
        EXPECT_EQ(slot.cid, 0);
        EXPECT_EQ(slot.state, PDP_STATE_FREE);
        EXPECT_EQ(slot.apnCount, 0);
        EXPECT_EQ(slot.rilToken, nullptr);
        EXPECT_EQ(slot.pdpType, nullptr);
        EXPECT_EQ(slot.apn, nullptr);
        EXPECT_STREQ(slot.addresses, "");
    }
}

TEST(PdpContextTable, SocProductGivesEachModemItsOwnInterfaces)
{
    StandinParamClear();
    for (int32_t modem = 0; modem < MODEM_MAX; ++modem) {
        SetOstrelModemId(modem);
        InitPdpContextTbl();
    }
    ExpectTable(0, { { "rmnet0", 1 }, { "rmnet1", 2 }, { "rmnet2", 3 }, { "rmnet7", 8 }, { "rmnet8", 9 },
                       { "rmnet9", 10 }, { "rmnet10", 11 }, { "rmnet11", 12 } });
    ExpectTable(1, { { "rmnet3", 4 }, { "rmnet4", 5 } });
    ExpectTable(2, { { "rmnet5", 6 }, { "rmnet6", 7 } });
}

TEST(PdpContextTable, OtherProductsShareTheInterfacesButNoSlot)
{
    for (const char *socType : { "false", "TRUE", "true " }) {
        StandinParamClear();
        ASSERT_EQ(SetParameter("ro.odm.ril.vexa.soc_type", socType), 0);
        const PdpContext *tables[MODEM_MAX] = {};
        for (int32_t modem = 0; modem < MODEM_MAX; ++modem) {
            SetOstrelModemId(modem);
            InitPdpContextTbl();
            tables[modem] = GetPdpContextTbl();
            ExpectTable(modem, { { "rmnet0", 1 }, { "rmnet1", 2 }, { "rmnet2", 3 } });
        }
        EXPECT_NE(tables[0], tables[1]) << socType;
        EXPECT_NE(tables[1], tables[2]) << socType;
        EXPECT_NE(tables[0], tables[2]) << socType;
    }
    for (auto &mutex : g_ostrelPdpMutex) {
        ASSERT_EQ(pthread_mutex_trylock(&mutex), 0); // released by the binding
        pthread_mutex_unlock(&mutex);
    }
}

TEST(SimIoCache, InitClearsTheModemsEightFiles)
{
    struct FileRow {
        uint32_t fileId;
        uint8_t unsolFlag;
        const char *path;
    };
    const FileRow rows[SIM_IO_CACHE_FILES] = {
        { 0x6F3E, 1, nullptr }, { 0x6F3F, 1, nullptr }, { 0x6F38, 1, nullptr }, { 0x6F46, 1, nullptr },
        { 0x6FAD, 1, nullptr }, { 0x6F14, 0, nullptr }, { 0x6F18, 0, nullptr }, { 0x6F02, 0, "3F007F43" },
    };
    SetOstrelModemId(1);
    InitSimIoCache();
    SimIoCacheEntry *files = GetRilSimIoFilesAddr();
    ASSERT_EQ(GetRilSimIoFilesSize(), SIM_IO_CACHE_FILES);

    // Whatever a previous card left behind is released by a new init.
    files[3].fileSize = 5;
    files[3].cacheState = SIM_IO_CACHE_READ_BINARY_ANSWERED;
    files[3].path = strdup("3F007F20");
    files[3].readBinary = SimIoCacheResult { 1, 0, 0x90, 0, strdup("0102030405") };
    files[3].getResponse = SimIoCacheResult { 1, 2, 0x6A, 0x82, strdup("000000056F46040000000001000000") };
    InitSimIoCache();

    for (int32_t i = 0; i < SIM_IO_CACHE_FILES; ++i) {
        const SimIoCacheEntry &entry = files[i];
        EXPECT_EQ(entry.fileId, rows[i].fileId) << i;
        EXPECT_EQ(entry.unsolFlag, rows[i].unsolFlag) << i;
        EXPECT_EQ(entry.cacheState, SIM_IO_CACHE_NONE) << i;
        EXPECT_EQ(entry.fileSize, -1) << i;
        if (rows[i].path == nullptr) {
            EXPECT_EQ(entry.path, nullptr) << i;
        } else {
            EXPECT_STREQ(entry.path, rows[i].path) << i;
        }
        for (const SimIoCacheResult *result : { &entry.getResponse, &entry.readBinary }) {
            EXPECT_EQ(result->cached, 0) << i;
            EXPECT_EQ(result->error, 0) << i;
            EXPECT_EQ(result->sw1, 0x90) << i;
            EXPECT_EQ(result->sw2, 0) << i;
            EXPECT_EQ(result->simResponse, nullptr) << i;
        }
    }
    SetOstrelModemId(0);
    EXPECT_NE(GetRilSimIoFilesAddr(), files);
}

int32_t LowestFreeDescriptor()
{
    int32_t fd = dup(0);
    close(fd);
    return fd;
}

TEST(TcpResetNetlink, OnlyModemOneOpensTheSocket)
{
    for (int32_t modem : { 0, 2 }) {
        SetOstrelModemId(modem);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d", __func__, modem); // the log opens its output once
        int32_t before = LowestFreeDescriptor();
        EXPECT_EQ(StartRilTcpNetLink(), -1) << "m" << modem;
        EXPECT_EQ(LowestFreeDescriptor(), before) << "m" << modem;
    }
}

class PcieVoteNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandinParamClear();
        MakeDirs(kVoteDir);
        unlink(kVoteNode.c_str());
    }
    void TearDown() override { unlink(kVoteNode.c_str()); }

    void CreateEmptyNode() { std::ofstream(kVoteNode, std::ios::binary | std::ios::trunc); }
};

TEST_F(PcieVoteNode, ModemZeroWritesTheTimerWithItsTerminator)
{
    struct Case {
        int32_t modem;
        const char *timer;
        std::string written;
    };
    const Case cases[] = {
        { 0, nullptr, std::string("5\0", 2) },
        { 0, "12", std::string("12\0", 3) },
        { 0, "0", "" },
        { 0, "", "" },
        { 1, nullptr, "" },
        { 2, "12", "" },
    };
    for (const auto &c : cases) {
        StandinParamClear();
        if (c.timer != nullptr) {
            ASSERT_EQ(SetParameter("ro.odm.ril.pcie_wakelock_timer", c.timer), 0);
        }
        CreateEmptyNode();
        SetOstrelModemId(c.modem);
        SetPcieWakelockTimer();
        EXPECT_EQ(ReadFile(kVoteNode), c.written) << "m" << c.modem << " " << (c.timer ? c.timer : "unset");
    }
}

TEST_F(PcieVoteNode, MissingNodeOrNodeWithoutReaderNeverBlocks)
{
    SetOstrelModemId(0);
    EXPECT_FALSE(SetPcieNetAdapterStatus("5", 2));
    SetPcieWakelockTimer();

    // A node nobody reads: an open that waited for a reader would hang here.
    ASSERT_EQ(mkfifo(kVoteNode.c_str(), 0600), 0) << strerror(errno);
    EXPECT_FALSE(SetPcieNetAdapterStatus("5", 2));
    SetPcieWakelockTimer();
}

TEST(ModemState, WorkModeIsPerModemAndOutOfRangeReadsCellular)
{
    for (int32_t modem = 0; modem < MODEM_MAX; ++modem) {
        EXPECT_EQ(GetRadioWorkModeWithModemId(modem), RADIO_WORK_MODE_CELLULAR);
    }
    SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 2);
    SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 3);
    SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, -1);
    EXPECT_EQ(GetRadioWorkModeWithModemId(0), RADIO_WORK_MODE_CELLULAR);
    EXPECT_EQ(GetRadioWorkModeWithModemId(1), RADIO_WORK_MODE_CELLULAR);
    EXPECT_EQ(GetRadioWorkModeWithModemId(2), RADIO_WORK_MODE_TTS);
    EXPECT_EQ(GetRadioWorkModeWithModemId(3), RADIO_WORK_MODE_CELLULAR);
    EXPECT_EQ(GetRadioWorkModeWithModemId(-1), RADIO_WORK_MODE_CELLULAR);
}

TEST(ModemState, SimCachesAreKeptPerModem)
{
    SetOstrelModemId(2);
    SetNeedInitAtCardReady();
    SetAppType(SIM_APP_TYPE_USIM);
    SetSimChangeFlag(1);
    SetOstrelModemId(0);
    EXPECT_EQ(GetNeedInitAtCardReady(), 0);
    EXPECT_EQ(GetAppType(), SIM_APP_TYPE_UNKNOWN);
    EXPECT_EQ(GetSimChangeFlag(), 0);
    SetOstrelModemId(2);
    EXPECT_EQ(GetNeedInitAtCardReady(), 1);
    EXPECT_EQ(GetAppType(), SIM_APP_TYPE_USIM);
    EXPECT_EQ(GetSimChangeFlag(), 1);
    SetAppType(SIM_APP_TYPE_UNKNOWN);
    EXPECT_EQ(GetAppType(), SIM_APP_TYPE_UNKNOWN);
}

TEST(ModemState, NoCdmaSideMeansNoClInterworkNorSwitches)
{
    for (bool cdma : { true, false }) {
        SetCdmaSupportedFlag(cdma);
        EXPECT_EQ(IsCdmaSupported(), cdma);
        for (int32_t modem = -1; modem <= MODEM_MAX; ++modem) {
            EXPECT_FALSE(IsClInterworkModeWithModemId(modem));
            EXPECT_FALSE(IsFastSwitchingWithModemId(modem));
            EXPECT_FALSE(IsSimSwitch(modem));
        }
    }
    SetVexaCdmaRecoveryFlag(true);
    EXPECT_TRUE(GetVexaCdmaRecoveryFlag());
}

TEST(ModemState, VirtualSimHoldsTheFirstSlotOnlyForSlotTwo)
{
    struct Case {
        const char *slots;
        bool active;
    };
    const Case cases[] = { { nullptr, false }, { "0,1", false }, { "2,0,1", true }, { "2", true }, { "12", false } };
    InitVsimStatus();
    EXPECT_FALSE(GetVsimSupport());
    EXPECT_FALSE(GetVsimEnabled());
    for (const auto &c : cases) {
        StandinParamClear();
        if (c.slots != nullptr) {
            ASSERT_EQ(SetParameter("persist.ril.sim_slot_cfg", c.slots), 0);
        }
        EXPECT_EQ(IsVsimActive(), c.active) << (c.slots != nullptr ? c.slots : "unset");
    }
}

} // namespace
