// Fast dormancy end to end: the product's parameters and the SIM-ready,
// screen and USB events to the exact dormancy commands the modem receives,
// and the short-dormancy window that registration replies in WCDMA or CDMA
// 1x open, which runs on the real monotonic clock.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data_host_fixture.h"
#include "data_services.h"
#include "data_testing.h"
#include "modem_init.h"
#include "modem_threads.h"
#include "ril_core.h"
#include "vril_request_ids.h"

using namespace testkit;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

enum class Event { SIM_READY, SCREEN_OFF, SCREEN_ON, USB_IN };

class FastDormancy : public datatest::DataHostTest {
protected:
    void SetUp() override { SetFastDormRepeatIntervalForTest(10); }

    void Begin(const Params &params)
    {
        params_ = params;
        Start();
        gsmMode_ = Param(params, "const.vendor.ril.data.fd.gsm.mode") != "0" &&
            !Param(params, "const.vendor.ril.data.fd.gsm.mode").empty();
        cdmaRepeats_ = Param(params, "const.vendor.ril.data.fd.cdma.mode") != "0" &&
            !Param(params, "const.vendor.ril.data.fd.cdma.mode").empty() &&
            (Param(params, "const.vendor.ril.data.fd.cdma.screen").empty() ||
                Param(params, "const.vendor.ril.data.fd.cdma.screen") == "0");
        from_ = modem_->CommandCount();
    }

    static std::string Param(const Params &params, const std::string &key)
    {
        for (const auto &[k, v] : params) {
            if (k == key) {
                return v;
            }
        }
        return "";
    }

    // A SIM ready and its repeats, until the last repeat said it is over.
    void SimReady()
    {
        size_t logFrom = host_->Log().Size();
        OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT); });
        OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });
        ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
        if (gsmMode_) {
            ASSERT_TRUE(host_->Log().WaitLog("fastdorm set over time", logFrom));
        }
        if (cdmaRepeats_) {
            ASSERT_TRUE(host_->Log().WaitLog("cdma dormancy set over time", logFrom));
        }
        ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    }

    void Screen(int32_t on)
    {
        void *token = host_->Request(VRIL_REQUEST_EXT_SEND_LCD_STATE, &on, sizeof(on), 0);
        auto done = host_->WaitCompletion(token);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    }

    void Run(Event event)
    {
        switch (event) {
            case Event::SIM_READY:
                SimReady();
                break;
            case Event::SCREEN_OFF:
                Screen(0);
                break;
            case Event::SCREEN_ON:
                Screen(1);
                break;
            case Event::USB_IN:
                OnModemThread(0, [] { SetCurrentUsbState(1); });
                break;
        }
    }

    // The dormancy commands of modem 0 since `from`, any channel.
    std::vector<Command> Dormancy(size_t from)
    {
        std::vector<Command> out;
        for (const auto &command : modem_->Commands()) {
            if (command.index >= from && command.modem == 0 &&
                (command.text.rfind("AT^FASTDORM", 0) == 0 || command.text.rfind("AT+CTA", 0) == 0)) {
                out.push_back(command);
            }
        }
        return out;
    }

    std::vector<std::string> DormancyTexts(size_t from)
    {
        std::vector<std::string> out;
        for (const auto &command : Dormancy(from)) {
            out.push_back(command.text);
        }
        return out;
    }

    static bool OnModemThread0(bool (*fn)())
    {
        bool value = false;
        OnModemThread(0, [&] { value = fn(); });
        return value;
    }

    bool gsmMode_ = false;
    bool cdmaRepeats_ = false;
    size_t from_ = 0;
};

struct DormancyCase {
    const char *name;
    Params params;
    std::vector<Event> events;
    std::vector<std::string> commands;
};

void PrintTo(const DormancyCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::string kOn7 = "AT^FASTDORM=1,7";
const std::string kOff5 = "AT^FASTDORM=0,5";

const DormancyCase kDormancyCases[] = {
    { "DefaultsSendNothing", {}, { Event::SIM_READY }, {} },
    { "SimReadySendsThreeTimesEachTime",
        { { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "0" },
            { "const.vendor.ril.data.fd.gsm.delaytime", "7000" } },
        { Event::SIM_READY, Event::SIM_READY }, { kOn7, kOn7, kOn7, kOn7, kOn7, kOn7 } },
    { "ScreenMaskThreeFollowsTheScreen",
        { { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "3" },
            { "const.vendor.ril.data.fd.gsm.time_scroff", "5000" } },
        { Event::SCREEN_OFF, Event::SCREEN_ON }, { "AT^FASTDORM=1,5", kOn7 } },
    { "ScreenMaskOneSwitchesOffWithTheScreen",
        { { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "1" } },
        { Event::SCREEN_OFF }, { kOff5 } },
    { "DelayBelowTheRangeFallsBack",
        { { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.delaytime", "500" } },
        { Event::SIM_READY }, { kOn7, kOn7, kOn7 } },
    { "DelayAboveTheRangeFallsBack",
        { { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.delaytime", "40000" } },
        { Event::SIM_READY }, { kOn7, kOn7, kOn7 } },
    { "UsbInSwitchesEverySettingOff",
        { { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "3" },
            { "persist.vendor.ril.data.config.dis_fd_in_usb", "true" } },
        { Event::USB_IN, Event::SIM_READY, Event::SCREEN_OFF, Event::SCREEN_ON },
        { kOff5, kOff5, kOff5, kOff5, kOff5 } },
    { "UsbInCountsAsScreenOn",
        { { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "3" } },
        { Event::USB_IN, Event::SCREEN_OFF }, { kOn7 } },
    { "CdmaRepeatsOnlyAfterTheFirstSimReady",
        { { "const.vendor.ril.data.fd.cdma.mode", "1" }, { "const.vendor.ril.data.fd.cdma.delaytime", "20000" } },
        { Event::SIM_READY, Event::SIM_READY }, { "AT+CTA=20", "AT+CTA=20", "AT+CTA=20", "AT+CTA=20" } },
    { "CdmaScreenOffAndFallback",
        { { "const.vendor.ril.data.fd.cdma.mode", "1" }, { "const.vendor.ril.data.fd.cdma.screen", "2" } },
        { Event::SCREEN_OFF, Event::SCREEN_ON }, { "AT+CTA=5", "AT+CTA=30" } },
};

class DormancySettings : public FastDormancy, public ::testing::WithParamInterface<DormancyCase> {};

TEST_P(DormancySettings, SendsTheExactCommands)
{
    const DormancyCase &c = GetParam();
    Begin(c.params);
    for (Event event : c.events) {
        Run(event);
    }
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(DormancyTexts(from_), c.commands);
}

INSTANTIATE_TEST_SUITE_P(Table, DormancySettings, ::testing::ValuesIn(kDormancyCases),
    [](const ::testing::TestParamInfo<DormancyCase> &info) { return std::string(info.param.name); });

// The window of 2 s with the switch on, a screen-on setting of mode 1 and 7 s,
// and an acquisition order that allows WCDMA and CDMA 1x windows.
class DormancyWindow : public FastDormancy {
protected:
    void BeginWindow()
    {
        Begin({ { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "1" },
            { "const.vendor.ril.data.fd.config.switch", "true" }, { "const.vendor.ril.data.fd.config.t1", "2000" } });
        modem_->Answer("AT^SYSCFGEX?", { "^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK" });
        modem_->Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",2", "OK" });
        SimReady();
        from_ = modem_->CommandCount();
    }
    // A data registration reply whose ^SYSINFOEX names the system mode.
    void Registration(int32_t sysMode)
    {
        modem_->AnswerOnce("AT^SYSINFOEX",
            { "^SYSINFOEX: 2,3,0,1,0," + std::to_string(sysMode) + ",\"X\",41,\"Y\"", "OK" });
        void *token = host_->Request(VRIL_REQUEST_DATA_REGISTRATION_STATE, nullptr, 0, 0);
        ASSERT_TRUE(host_->WaitCompletion(token));
    }
    void WaitWindowOver(size_t logFrom)
    {
        ASSERT_TRUE(host_->Log().WaitLog("[T1TimeoutCallback] m0 window over", logFrom));
        ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    }
    static double Seconds(const Command &from, const Command &to)
    {
        return std::chrono::duration<double>(to.time - from.time).count();
    }
};

TEST_F(DormancyWindow, WcdmaOpensTheWindowAndItsEndRestoresTheSetting)
{
    BeginWindow();
    size_t logFrom = host_->Log().Size();
    Registration(3);
    EXPECT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1" }));
    EXPECT_TRUE(OnModemThread0(IsInWcdmaTimer));
    WaitWindowOver(logFrom);
    auto sent = Dormancy(from_);
    ASSERT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1", kOn7 }));
    EXPECT_GE(Seconds(sent[0], sent[1]), 1.9);
    EXPECT_FALSE(OnModemThread0(IsInWcdmaTimer));
}

TEST_F(DormancyWindow, SecondReplyInTheSameModeSendsNothing)
{
    BeginWindow();
    size_t logFrom = host_->Log().Size();
    Registration(3);
    size_t queries = 0;
    Registration(3);
    for (const auto &command : modem_->Commands()) {
        queries += command.index >= from_ && command.text == "AT^SYSCFGEX?" ? 1 : 0;
    }
    EXPECT_EQ(queries, 1u);
    EXPECT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1" }));
    WaitWindowOver(logFrom);
}

TEST_F(DormancyWindow, LeavingWcdmaRestoresAtOnceAndRetiresTheTimer)
{
    BeginWindow();
    size_t logFrom = host_->Log().Size();
    Registration(3);
    Registration(6);
    EXPECT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1", kOn7 }));
    EXPECT_FALSE(OnModemThread0(IsInWcdmaTimer));
    // The timer of the ended window still fires, and does nothing.
    ASSERT_TRUE(host_->Log().WaitLog("window 1 already over", logFrom));
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1", kOn7 }));
}

TEST_F(DormancyWindow, OldTimerLeavesTheNextWindowItsFullLength)
{
    BeginWindow();
    size_t logFrom = host_->Log().Size();
    Registration(3);
    Registration(6);
    Registration(3);
    ASSERT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1", kOn7, "AT^FASTDORM=3,1" }));
    // The first window's timer fires first and leaves the second one running.
    auto stale = host_->Log().WaitLog("window 1 already over", logFrom);
    ASSERT_TRUE(stale);
    WaitWindowOver(logFrom);
    EXPECT_EQ(host_->Log().CountLog("[T1TimeoutCallback] m0 window over"), 1u);
    auto sent = Dormancy(from_);
    ASSERT_EQ(DormancyTexts(from_),
        (std::vector<std::string> { "AT^FASTDORM=3,1", kOn7, "AT^FASTDORM=3,1", kOn7 }));
    EXPECT_GE(Seconds(sent[2], sent[3]), 1.9);
}

TEST_F(DormancyWindow, CdmaAfterWcdmaExtendsTheOneWindow)
{
    BeginWindow();
    size_t logFrom = host_->Log().Size();
    Registration(3);
    Registration(2);
    EXPECT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1", "AT+CTA=1" }));
    EXPECT_TRUE(OnModemThread0(IsInCdmaTimer));
    WaitWindowOver(logFrom);
    EXPECT_TRUE(host_->Log().HasLog("[T1TimeoutCallback] m0 window extended", logFrom));
    EXPECT_FALSE(host_->Log().HasLog("already over", logFrom));
    EXPECT_EQ(DormancyTexts(from_), (std::vector<std::string> { "AT^FASTDORM=3,1", "AT+CTA=1", kOn7 }));
    EXPECT_FALSE(OnModemThread0(IsInWcdmaTimer));
    EXPECT_FALSE(OnModemThread0(IsInCdmaTimer));
}

TEST_F(DormancyWindow, OrderWithoutWcdmaOrGsmFirstSendsNothingButRecordsTheMode)
{
    Begin({ { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "1" },
        { "const.vendor.ril.data.fd.config.switch", "true" }, { "const.vendor.ril.data.fd.config.t1", "2000" } });
    modem_->Answer("AT^SYSCFGEX?", { "^SYSCFGEX: \"0703\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK" });
    modem_->Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",2", "OK" });
    SimReady();
    from_ = modem_->CommandCount();
    Registration(3);
    Registration(3);
    size_t queries = 0;
    for (const auto &command : modem_->Commands()) {
        queries += command.index >= from_ && command.text == "AT^SYSCFGEX?" ? 1 : 0;
    }
    EXPECT_EQ(queries, 1u);
    EXPECT_TRUE(DormancyTexts(from_).empty());
    EXPECT_FALSE(OnModemThread0(IsInWcdmaTimer));
}

} // namespace
