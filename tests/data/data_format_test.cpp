// What the host receives of a data call, and the text conversions of the
// modem's address answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data_services.h"
#include "platform_parameter.h"
#include "recording_host.h"
#include "ril_core.h"

namespace {

// The offsets follow from 8-byte pointers: the last text starts at 120 and its pointer ends at
// 128, so the size check leaves no room for a field after it. mtu and ipv6Mtu share one 8-byte
// word at 72 and 76, as cid and active do at 16 and 20.
TEST(DataCallResponseLayout, Is128BytesWithTheHostsOffsets)
{
    // ASSERT ends the test here on a platform with another pointer size, where the figures below
    // would not apply.
    ASSERT_EQ(sizeof(void *), 8u);
    EXPECT_EQ(sizeof(DataCallResponse), 128u);
    EXPECT_EQ(offsetof(DataCallResponse, status), 0u);
    EXPECT_EQ(offsetof(DataCallResponse, retryTime), 8u);
    EXPECT_EQ(offsetof(DataCallResponse, cid), 16u);
    EXPECT_EQ(offsetof(DataCallResponse, active), 20u);
    EXPECT_EQ(offsetof(DataCallResponse, type), 24u);
    EXPECT_EQ(offsetof(DataCallResponse, ifName), 32u);
    EXPECT_EQ(offsetof(DataCallResponse, addresses), 40u);
    EXPECT_EQ(offsetof(DataCallResponse, dnses), 48u);
    EXPECT_EQ(offsetof(DataCallResponse, gateways), 56u);
    EXPECT_EQ(offsetof(DataCallResponse, pcscf), 64u);
    EXPECT_EQ(offsetof(DataCallResponse, mtu), 72u);
    EXPECT_EQ(offsetof(DataCallResponse, ipv6Mtu), 76u);
    EXPECT_EQ(offsetof(DataCallResponse, reservedText1), 80u);
    EXPECT_EQ(offsetof(DataCallResponse, reservedText2), 88u);
    EXPECT_EQ(offsetof(DataCallResponse, reservedText3), 96u);
    EXPECT_EQ(offsetof(DataCallResponse, reservedValue), 104u);
    EXPECT_EQ(offsetof(DataCallResponse, reservedText4), 112u);
    EXPECT_EQ(offsetof(DataCallResponse, reservedText5), 120u);
}

// A record with nothing known still hands the host "" in every text.
TEST(DataCallResponseLayout, EveryTextIsSetAndTheTemplatesDiffer)
{
    DataCallRecord failure = DataCallFailureTemplate();
    DataCallRecord success = DataCallSuccessTemplate();
    // retryTime is what tells the two templates apart here, -1 against 0; the loop below expects
    // the same values from both for the other fields.
    EXPECT_EQ(failure.retryTime, -1);
    EXPECT_EQ(success.retryTime, 0);
    for (const DataCallRecord *record : { &failure, &success }) {
        DataCallResponse view = DataCallView(*record);
        EXPECT_EQ(view.status, 0);
        EXPECT_EQ(view.cid, 0);
        EXPECT_EQ(view.active, 0);
        EXPECT_EQ(view.mtu, 0);
        EXPECT_EQ(view.ipv6Mtu, 0);
        EXPECT_EQ(view.reservedValue, 0);
        // Names the same texts as the layout test above. A text added to the response has to be
        // added here too, or a null in it would go unnoticed.
        for (const char *text : { view.type, view.ifName, view.addresses, view.dnses, view.gateways, view.pcscf,
                 view.reservedText1, view.reservedText2, view.reservedText3, view.reservedText4,
                 view.reservedText5 }) {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, "");
        }
    }
    // Starts from the success template, so the fields not set here keep its values. Texts are
    // compared by content, which leaves open whether the view points into the record.
    DataCallRecord call = success;
    call.cid = 3;
    call.active = 2;
    call.type = "IPV4V6";
    call.addresses = "10.0.0.1 2001:db8::1";
    DataCallResponse view = DataCallView(call);
    EXPECT_STREQ(view.type, "IPV4V6");
    EXPECT_STREQ(view.addresses, "10.0.0.1 2001:db8::1");
    EXPECT_EQ(view.cid, 3);
    EXPECT_EQ(view.active, 2);
}

struct HexCase {
    const char *hex;
    const char *text; // "" when refused
};

// The lowest byte of the hex number is the first octet: 0100000A has the bytes 01 00 00 0A, read
// from the end as 10.0.0.1. Fewer digits mean a smaller number, so "A" is 0x0000000A and gives
// 10.0.0.0. The sign, the leading blank and the 0x prefix are forms strtoul would accept, and
// those rows have eight characters, so a length check alone would not refuse them.
const HexCase kHexCases[] = {
    { "0100000A", "10.0.0.1" },
    { "0101A8C0", "192.168.1.1" },
    { "0201a8c0", "192.168.1.2" },
    { "00FFFFFF", "255.255.255.0" },
    { "FFFFFFFF", "255.255.255.255" },
    { "00000000", "0.0.0.0" },
    { "0", "0.0.0.0" },
    { "A", "10.0.0.0" },
    { "", "" },
    { "0100000G", "" },
    { "101A8C0F0", "" },    // nine digits
    { "-100000A", "" },
    { " 100000A", "" },
    { "0x00000A", "" },
};

TEST(Ipv4AddrFormat, ModemHexToDottedText)
{
    for (const auto &c : kHexCases) {
        char out[IPV4_TEXT_LEN];
        // Leaves no terminator in the buffer, so a refused input passes only if the function
        // itself wrote the empty text.
        memset(out, 'x', sizeof(out));
        Ipv4AddrFormat(c.hex, out);
        EXPECT_STREQ(out, c.text) << "\"" << c.hex << "\"";
    }
}

TEST(Ipv4AddrFormat, EveryTruncationGivesAnAddressOrNothing)
{
    const std::string good = "0101A8C0";
    // Each cut of one to eight digits is still a valid number: "010" is 0x10, so its first octet
    // is 16. Only the cut of length 0 has to give an empty text.
    for (size_t n = 0; n <= good.size(); ++n) {
        std::string cut = good.substr(0, n);
        // The start text is neither empty nor has a dot, so a call that writes nothing fails for
        // each length.
        char out[IPV4_TEXT_LEN] = "unchanged";
        Ipv4AddrFormat(cut.c_str(), out);
        EXPECT_TRUE(n == 0 ? std::string(out).empty() : std::string(out).find('.') != std::string::npos) << cut;
    }
}

TEST(Ipv4AddrFormat, NullArgumentsWriteNothing)
{
    datatest::UseRecordingHost(0);
    char out[IPV4_TEXT_LEN] = "unchanged";
    // A null input leaves the buffer alone, unlike the empty string, which clears it.
    Ipv4AddrFormat(nullptr, out);
    EXPECT_STREQ(out, "unchanged");
    Ipv4AddrFormat("0100000A", nullptr);
    EXPECT_TRUE(datatest::Logged("Input param is NULL"));
}

struct GatewayCase {
    const char *ipv4;
    const char *ipv6;
    const char *gateway; // nullptr: none
};

// Null and "" both count as no address. A blank is put in only between two addresses, and with
// neither there the result is a null pointer, not an empty text.
const GatewayCase kGatewayCases[] = {
    { "10.0.0.1", "fe80::9791:0898:2920:c853", "10.0.0.1 fe80::9791:0898:2920:c853" },
    { nullptr, "fe80::9791:0898:2920:c853", "fe80::9791:0898:2920:c853" },
    { "", "fe80::1", "fe80::1" },
    { "10.0.0.1", nullptr, "10.0.0.1" },
    { "10.0.0.1", "", "10.0.0.1" },
    { nullptr, nullptr, nullptr },
    { "", "", nullptr },
};

TEST(Gateways, Ipv4v6JoinsWhatIsThere)
{
    for (const auto &c : kGatewayCases) {
        // A non-null start value shows that the function sets the pointer even when there is no
        // gateway.
        char *gateway = reinterpret_cast<char *>(0x1);
        GetIpv4v6GatewayAddress(&gateway, c.ipv4, c.ipv6);
        if (c.gateway == nullptr) {
            EXPECT_EQ(gateway, nullptr);
        } else {
            ASSERT_NE(gateway, nullptr);
            EXPECT_STREQ(gateway, c.gateway);
        }
        // The joined text is on the heap and belongs to the caller; for the rows without a gateway
        // this is free(nullptr), which does nothing.
        free(gateway);
    }
}

TEST(Gateways, Ipv4GatewayIsTheCallsOwnAddress)
{
    datatest::UseRecordingHost(0);
    char *gateway = nullptr;
    GetIpv4GatewayAddress(&gateway, "10.0.0.1");
    ASSERT_NE(gateway, nullptr);
    EXPECT_STREQ(gateway, "10.0.0.1");
    free(gateway);
    // The cast gives both list elements the type const char *; a bare nullptr has a type of its
    // own and the list would not compile.
    for (const char *none : { "", static_cast<const char *>(nullptr) }) {
        gateway = reinterpret_cast<char *>(0x1);
        GetIpv4GatewayAddress(&gateway, none);
        EXPECT_EQ(gateway, nullptr);
    }
}

struct DnsCase {
    const char *primary;   // nullptr: unset
    const char *secondary;
    std::string dnses;
};

const DnsCase kDnsCases[] = {
    { "1.1.1.2", "1.1.1.3", "1.1.1.3 1.1.1.2" },
    { nullptr, "1.1.1.3", std::string("1.1.1.3 ") + FALLBACK_DNS_PRIMARY },
    { "1.1.1.2", nullptr, std::string("1.1.1.2 ") + FALLBACK_DNS_PRIMARY },
    { "0.0.0.0", "0.0.0.0", std::string(FALLBACK_DNS_PRIMARY) + " " + FALLBACK_DNS_SECONDARY },
    { nullptr, nullptr, std::string(FALLBACK_DNS_PRIMARY) + " " + FALLBACK_DNS_SECONDARY },
};

TEST(OperatorDns, PairRule)
{
    for (const auto &c : kDnsCases) {
        // Parameters outlast a round, so without this a null row would still see the servers of
        // the row before.
        StandinParamClear();
        if (c.primary != nullptr) {
            ASSERT_EQ(SetParameter("const.vendor.ril.data.cure.cur_primary_dns", c.primary), 0);
        }
        if (c.secondary != nullptr) {
            ASSERT_EQ(SetParameter("const.vendor.ril.data.cure.cur_secondary_dns", c.secondary), 0);
        }
        char dnses[DATA_CALL_DNSES_LEN] = {0};
        UpdataDnsIfNoLastHplmnDns(dnses);
        EXPECT_EQ(dnses, c.dnses);
    }
}

struct MtuCfgCase {
    const char *ipv4;
    const char *ipv6;
    int32_t mtu;
};

// The IPv4 value wins when both are set: 1400 and 1280 give 1400. An empty IPv4 value counts as
// unset and lets the IPv6 one through, and with neither the result is 0.
const MtuCfgCase kMtuCfgCases[] = {
    { nullptr, nullptr, 0 },
    { "1400", nullptr, 1400 },
    { "1400", "1280", 1400 },
    { nullptr, "1280", 1280 },
    { "", "1300", 1300 },
};

TEST(Mtu, FromTheParameters)
{
    datatest::UseRecordingHost(0);
    for (const auto &c : kMtuCfgCases) {
        StandinParamClear();
        if (c.ipv4 != nullptr) {
            ASSERT_EQ(SetParameter("const.vendor.ril.data.conn.ipv4.mtu", c.ipv4), 0);
        }
        if (c.ipv6 != nullptr) {
            ASSERT_EQ(SetParameter("const.vendor.ril.data.conn.ipv6.mtu", c.ipv6), 0);
        }
        EXPECT_EQ(GetMtuFromCfg(), c.mtu);
        EXPECT_EQ(GetMtu(1), c.mtu); // no operator customisation: the parameters decide
    }
}

TEST(DataCallFailure, ErrorDependsOnTheSim)
{
    datatest::UseRecordingHost(0);
    int32_t token = 5;
    RilReturnWithFailure(&token);
    // Has to be an ASSERT, because the checks below index the first answer.
    ASSERT_EQ(datatest::Records().answers.size(), 1u);
    // No card status has been answered yet: the SIM counts as absent.
    EXPECT_EQ(datatest::Records().answers[0].error, VRIL_E_RADIO_NOT_AVAILABLE);
    EXPECT_EQ(datatest::Records().answers[0].responseLen, 0u);
}

} // namespace
