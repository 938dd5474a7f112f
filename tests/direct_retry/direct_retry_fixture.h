// A data call of modem 0 end to end for the direct retry and the data
// allowance: the setup through the test host, the modem's "^DCONN:" and
// "^DEND:" lines, the slots' interfaces as tun devices in a network
// namespace of the test's own (needs root, as the product does).
#ifndef TESTS_DIRECT_RETRY_FIXTURE_H
#define TESTS_DIRECT_RETRY_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "data_host_fixture.h"
#include "data_services.h"
#include "netns.h"
#include "ril_core.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

namespace retrytest {

// A record as the host saw it: "cid=<n> status=<n> active=<n>".
inline std::vector<std::string> DecodeCalls(const void *data, size_t len)
{
    std::vector<std::string> out;
    if (data == nullptr) {
        return out;
    }
    const auto *records = static_cast<const DataCallResponse *>(data);
    for (size_t i = 0; i < len / sizeof(DataCallResponse); ++i) {
        out.push_back("cid=" + std::to_string(records[i].cid) + " status=" + std::to_string(records[i].status) +
            " active=" + std::to_string(records[i].active));
    }
    return out;
}

// The host's setup payload: 11 entries; index 8 is the APN type.
struct SetupRequest {
    std::vector<std::string> texts;
    std::vector<bool> present;
    std::vector<const char *> pointers;

    explicit SetupRequest(const std::string &apn = "cmnet", const std::string &apnType = "17")
        : texts(11), present(11, false)
    {
        Set(1, "0");
        Set(2, apn);
        Set(5, "0");
        Set(6, "IP");
        if (!apnType.empty()) {
            Set(8, apnType);
        }
        Set(10, "0");
    }
    SetupRequest &Set(size_t index, const std::string &text)
    {
        texts[index] = text;
        present[index] = true;
        return *this;
    }
    SetupRequest &Auth(const std::string &user, const std::string &password)
    {
        return Set(3, user).Set(4, password).Set(5, "1");
    }
    const void *Data()
    {
        pointers.clear();
        for (size_t i = 0; i < texts.size(); ++i) {
            pointers.push_back(present[i] ? texts[i].c_str() : nullptr);
        }
        return pointers.data();
    }
    size_t Length() const { return texts.size() * sizeof(char *); }
};

// 10.0.0.1, and 10.0.0.9 for a context that came back with another address.
inline const char *const kDhcp = "^DHCP: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0";
inline const char *const kOtherDhcp = "^DHCP: 0900000A,00FFFFFF,0900000A,0900000A,0101A8C0,0201A8C0";

class DataCallTest : public datatest::DataHostTest {
protected:
    void StartCalls(testkit::ModemOptions options = {})
    {
        Start(options);
        if (HasFatalFailure()) {
            return;
        }
        std::string root = modem_->Root();
        ASSERT_EQ(datatest::Run("mkdir -p " + root + "/proc/net " + root + "/proc/sys/net/ipv6/conf && ln -sf "
            "/proc/net/if_inet6 " + root + "/proc/net/if_inet6 && for i in 0 1 2; do ln -sf "
            "/proc/sys/net/ipv6/conf/rmnet$i " + root + "/proc/sys/net/ipv6/conf/rmnet$i; done && echo ok"), "ok\n");
        host_->SetCompletionDecoder(VRIL_REQUEST_SETUP_DATA_CALL, DecodeCalls);
        host_->SetReportDecoder(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, DecodeCalls);
        for (const auto &[prefix, reply] : dhcp_) {
            modem_->Answer(prefix, reply);
        }
        dhcpRule_ = modem_->Answer("AT^DHCP=", { kDhcp, "OK" });
        modem_->Answer("AT+CGCONTRDP=", { "+CGCONTRDP: 1,5,\"cmnet\",\"10.0.0.1\",,,,,,,,,,,,,,,7", "OK" });
    }
    // From now on the modem refuses the address query of that cid.
    int FailDhcp(int32_t cid)
    {
        modem_->RemoveRule(dhcpRule_);
        int rule = modem_->Answer("AT^DHCP=" + std::to_string(cid), { "ERROR" });
        dhcpRule_ = modem_->Answer("AT^DHCP=", { kDhcp, "OK" });
        return rule;
    }
    void *Setup(SetupRequest request, int modem = 0)
    {
        return host_->Request(VRIL_REQUEST_SETUP_DATA_CALL, request.Data(), request.Length(), modem);
    }
    // Sends a setup and waits until its dial-up went out and the request holds its slot.
    void *Dial(SetupRequest request, const std::string &dialUp, int modem = 0)
    {
        size_t from = modem_->CommandCount();
        void *token = Setup(std::move(request), modem);
        EXPECT_TRUE(modem_->WaitCommand(dialUp, modem, 0, from)) << dialUp;
        EXPECT_TRUE(testkit::OnCommandThread(modem, 0, [] {}));
        return token;
    }
    // A call that came up: its setup answered with success.
    void *Up(SetupRequest request, int32_t cid, int modem = 0)
    {
        std::string apn = request.texts[2];
        void *token = Dial(std::move(request), "AT^NDISDUP=" + std::to_string(cid) + ",1,\"" + apn + "\"", modem);
        modem_->Inject(modem, 0, "^DCONN: " + std::to_string(cid) + ",\"IPV4\"");
        auto done = host_->WaitCompletion(token);
        EXPECT_TRUE(done);
        if (done) {
            EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        }
        return token;
    }
    void *Deactivate(const char *cid)
    {
        const char *payload[] = { cid, "0" };
        return host_->Request(VRIL_REQUEST_DEACTIVATE_DATA_CALL, payload, sizeof(payload), 0);
    }
    // What the modem lists for the data call list: every cid inactive.
    void ListInactive(const std::vector<int> &cids)
    {
        std::vector<std::string> cgact;
        std::vector<std::string> cgdcont;
        for (int cid : cids) {
            cgact.push_back("+CGACT: " + std::to_string(cid) + ",0");
            cgdcont.push_back("+CGDCONT: " + std::to_string(cid) + ",\"IP\",\"cmnet\"");
        }
        cgact.push_back("OK");
        cgdcont.push_back("OK");
        for (int rule : listRules_) {
            modem_->RemoveRule(rule);
        }
        listRules_ = { modem_->Answer("AT+CGACT?", cgact), modem_->Answer("AT+CGDCONT?", cgdcont) };
    }
    PdpContext Slot(int32_t index)
    {
        PdpContext copy {};
        EXPECT_TRUE(testkit::OnCommandThread(0, 0, [&] {
            PdpMutexGuard lock(0);
            copy = GetPdpContextTbl()[index];
        }));
        return copy;
    }
    // The list reports that carry a record of the cid.
    size_t LossReports(int32_t cid)
    {
        std::string wanted = "cid=" + std::to_string(cid) + " ";
        size_t count = 0;
        for (const auto &report : host_->Reports()) {
            if (report.id != VRIL_UNSOL_DATA_CALL_LIST_CHANGED) {
                continue;
            }
            count += std::any_of(report.decoded.begin(), report.decoded.end(),
                [&](const std::string &r) { return r.rfind(wanted, 0) == 0; }) ? 1 : 0;
        }
        return count;
    }
    bool WaitLossReport(int32_t cid)
    {
        std::string wanted = "cid=" + std::to_string(cid) + " ";
        return host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0, [&](const testkit::Report &report) {
            return std::any_of(report.decoded.begin(), report.decoded.end(),
                [&](const std::string &r) { return r.rfind(wanted, 0) == 0; });
        }).has_value();
    }
    // Data-connection event records of a kind (2017, 22 words).
    size_t ZqdCount(int32_t kind)
    {
        size_t count = 0;
        for (const auto &report : host_->Reports()) {
            auto words = report.Ints();
            count += report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && words.size() == 22 && words[0] == kind ? 1 : 0;
        }
        return count;
    }
    // Waits for a command of channel 0 that is exactly text.
    bool WaitExact(const std::string &text, size_t from = 0)
    {
        return modem_->WaitCommandWhere([&](const testkit::Command &c) {
            return c.index >= from && c.modem == 0 && c.text == text;
        }).has_value();
    }
    bool HasExact(const std::string &text, size_t from = 0)
    {
        auto commands = CommandsFrom(from, 0);
        return std::find(commands.begin(), commands.end(), text) != commands.end();
    }
    // Rules tried before the general "^DHCP:" answer: command prefix, answer lines.
    std::vector<std::pair<std::string, std::vector<std::string>>> dhcp_;
    std::vector<int> listRules_;
    int dhcpRule_ = -1;
};

} // namespace retrytest

#endif
