// The video-telephony bearer: "^VTDCONNV4:", "^VTDCONNV6:", "^VTDENDV4"
// and "^VTDENDV6" configure "rmnet_ims" (read back as the kernel shows it)
// and reach the host as 2062 and 2063; and the IPv6 text conversion.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data_host_fixture.h"
#include "data_services.h"
#include "netns.h"
#include "vril_unsol_ids.h"

using datatest::Addresses;
using datatest::HasFlag;

namespace {

const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

using Bytes = std::array<uint8_t, 16>;

Bytes Convert(const char *text)
{
    Bytes out;
    out.fill(0xEE);
    Ipv6Addr2ByteStream(text, out.data());
    return out;
}

TEST(Ipv6Addr2ByteStream, TakesTheTextGrammarAndZeroesWhatItRefuses)
{
    const Bytes zero {};
    const Bytes example = { 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01 };
    EXPECT_EQ(Convert("2001:db8::1"), example);
    EXPECT_EQ(Convert("2001:0db8:0:0:0:0:0:1"), example);
    EXPECT_EQ(Convert("::"), zero);
    const std::string longText(200, '1');
    struct Bad { const char *name; std::string text; };
    const Bad bad[] = {
        { "nine groups", "1:2:3:4:5:6:7:8:9" },
        { "two double colons", "1::2::3" },
        { "a five-digit group", "12345::1" },
        { "200 characters", longText },
        { "not hexadecimal", "2001:db8::g" },
        { "empty", "" },
    };
    for (const auto &c : bad) {
        EXPECT_EQ(Convert(c.text.c_str()), zero) << c.name;
    }
    EXPECT_EQ(Convert(nullptr), zero);
}

const char *const kV4Up = "^VTDCONNV4: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0,1";
const char *const kV6Up = "^VTDCONNV6: 2001:db8::1,ffff:ffff:ffff:ffff::,fe80::1,fe80::1,2001:db8::53,2001:db8::54,1";

class ImsBearer : public datatest::DataHostTest {
protected:
    // Injects a line and waits for the report it gives.
    testkit::Report Line(const std::string &line, int32_t reportId)
    {
        size_t count = host_->ReportCount(reportId) + 1;
        modem_->Inject(0, 0, line);
        auto report = host_->WaitReport(reportId, 0, nullptr, count);
        EXPECT_TRUE(report) << line;
        return report ? *report : testkit::Report {};
    }
    bool Up() { return HasFlag("rmnet_ims", "UP"); }
};

uint32_t Word(const std::vector<uint8_t> &bytes, size_t offset)
{
    uint32_t value = 0;
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// An IPv4 bearer alone: the interface, the report bytes and the end.
TEST_F(ImsBearer, Ipv4BearerConfiguresTheInterfaceAndEnds)
{
    Start();
    auto up = Line(kV4Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT);
    ASSERT_EQ(up.bytes.size(), 104u);
    EXPECT_EQ(Word(up.bytes, 0), 1u);  // domain
    EXPECT_EQ(Word(up.bytes, 4), 0u);  // IPv4
    EXPECT_EQ(std::vector<uint8_t>(up.bytes.begin() + 8, up.bytes.begin() + 12),
        std::vector<uint8_t>({ 0x0A, 0x00, 0x00, 0x01 }));
    EXPECT_EQ(Word(up.bytes, 12), 0x00FFFFFFu);  // 255.255.255.0, first octet lowest
    EXPECT_EQ(Word(up.bytes, 24), 0x0101A8C0u);  // 192.168.1.1
    EXPECT_EQ(Word(up.bytes, 28), 0x0201A8C0u);
    EXPECT_EQ(std::vector<uint8_t>(up.bytes.begin() + 32, up.bytes.end()), std::vector<uint8_t>(72, 0));
    EXPECT_EQ(Addresses("rmnet_ims", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
    EXPECT_EQ(datatest::Mtu("rmnet_ims"), 1280);
    EXPECT_TRUE(Up());
    auto down = Line("^VTDENDV4: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT);
    EXPECT_EQ(down.Ints(), std::vector<int32_t>({ 1, 0 }));
    EXPECT_FALSE(Up());
}

TEST_F(ImsBearer, Ipv4MtuComesFromItsParameter)
{
    params_ = { { "const.vendor.ril.data.ims.ipv4.mtu", "1400" } };
    Start();
    Line(kV4Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT);
    EXPECT_EQ(datatest::Mtu("rmnet_ims"), 1400);
    Line("^VTDENDV4: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT);
}

TEST_F(ImsBearer, Ipv6ReportCarriesTheAddressesInNetworkOrder)
{
    Start();
    auto up = Line(kV6Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT);
    ASSERT_EQ(up.bytes.size(), 104u);
    EXPECT_EQ(Word(up.bytes, 4), 1u);
    const std::vector<uint8_t> address = { 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01 };
    EXPECT_EQ(std::vector<uint8_t>(up.bytes.begin() + 8, up.bytes.begin() + 24), address);
    const std::vector<uint8_t> dns2 = { 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x54 };
    EXPECT_EQ(std::vector<uint8_t>(up.bytes.begin() + 88, up.bytes.end()), dns2);
    EXPECT_EQ(Addresses("rmnet_ims", 6).front(), "inet6 2001:db8::1/64");
    EXPECT_TRUE(Up());
    auto down = Line("^VTDENDV6: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT);
    EXPECT_EQ(down.Ints(), std::vector<int32_t>({ 1, 1 }));
    EXPECT_FALSE(Up());
}

// One table of line sequences: after each line, whether "rmnet_ims" is up.
struct Step { const char *line; int32_t reportId; bool upAfter; };
struct Sequence { const char *name; std::vector<Step> steps; };

TEST_F(ImsBearer, DualStackIsTakenDownWhenBothFamiliesEnded)
{
    Start();
    const Sequence sequences[] = {
        { "IPv6 then IPv4, IPv4 ends first", {
            { kV6Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT, true },
            { kV4Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT, true },
            { "^VTDENDV4: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, true },
            { "^VTDENDV6: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, false } } },
        // The dual-stack mark went with the last end: a lone family ends on its own.
        { "a lone IPv4 bearer afterwards", {
            { kV4Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT, true },
            { "^VTDENDV4: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, false } } },
        { "IPv6 then IPv4, IPv6 ends first", {
            { kV6Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT, true },
            { kV4Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT, true },
            { "^VTDENDV6: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, true },
            { "^VTDENDV4: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, false } } },
        { "a lone IPv6 bearer afterwards", {
            { kV6Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT, true },
            { "^VTDENDV6: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, false } } },
    };
    for (const auto &sequence : sequences) {
        for (const auto &step : sequence.steps) {
            Line(step.line, step.reportId);
            EXPECT_EQ(Up(), step.upAfter) << sequence.name << ": " << step.line;
        }
    }
    // The IPv4 set-up of the second family did not take the IPv6 address away.
    Line(kV6Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT);
    Line(kV4Up, VRIL_UNSOL_EXT_VT_DATA_CONNECT);
    EXPECT_FALSE(Addresses("rmnet_ims", 6).empty());
    EXPECT_EQ(Addresses("rmnet_ims", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
}

TEST_F(ImsBearer, ConnectWithoutDomainConfiguresAndReportsNothing)
{
    Start();
    modem_->Inject(0, 0, "^VTDCONNV4: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0");
    ASSERT_TRUE(host_->Log().WaitLog("<sDns>: AtTokNextInt error"));
    EXPECT_EQ(host_->ReportCount(VRIL_UNSOL_EXT_VT_DATA_CONNECT), 0u);
    EXPECT_EQ(Addresses("rmnet_ims", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
    EXPECT_TRUE(Up());
    Line("^VTDENDV4: 1", VRIL_UNSOL_EXT_VT_DATA_DISCONNECT);
    EXPECT_FALSE(Up());
}

} // namespace
