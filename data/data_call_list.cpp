// What the host learns of the data calls: the addresses, name servers and
// MTU of a call as the modem gives them, and the data call list, answered
// to DATA_CALL_LIST and reported when it changes. The list also frees the
// slots whose context the modem no longer has.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

// Builds the list of data calls from three sources in a fixed order: AT+CGACT? gives one record
// per line, AT+CGDCONT? adds type, status and interface name, and the PDP context table decides
// which records get addresses, name servers and MTU from further queries. The result goes either
// to the request that asked or to the host as an unsolicited report. Building the list also frees
// slots and stores the last seen addresses in them, so the request and event entry points hold the
// modem's PDP mutex around it. Heap texts from the address getters belong to the caller.
constexpr int32_t MTU_FALLBACK = 1428;
constexpr int32_t MTU_MAX = 1500;
constexpr size_t IPV4_HEX_DIGITS_MAX = 8;
constexpr size_t HPLMN_DNS_LEN = 92; // the parameter's value: at most 91 characters
constexpr const char *NO_DNS = "0.0.0.0";

using HeapText = std::unique_ptr<char, decltype(&free)>;

HeapText Own(char *text)
{
    return HeapText(text, &free);
}

// A heap copy the caller frees; NULL when memory is short.
char *HeapCopy(std::string_view text)
{
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    if (copy != nullptr) {
        memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

// A 194-byte heap text: the layout the setup code and the host expect of dnses.
char *HeapDnses(const std::string &text)
{
    // calloc fills the block with zeros, so the whole fixed-length field is defined even behind a
    // short text. Two address texts of 95 characters and the blank between them take 191, so they
    // fit with their terminator.
    char *dnses = static_cast<char *>(calloc(DATA_CALL_DNSES_LEN, 1));
    if (dnses != nullptr) {
        snprintf(dnses, DATA_CALL_DNSES_LEN, "%s", text.c_str());
    }
    return dnses;
}

// <hex>: 1 to 8 hexadecimal digits of a 32-bit value whose lowest byte is the first octet
bool FormatIpv4Hex(const char *hexText, char *out)
{
    // Length and digit checks come first, because strtoul alone would also take a sign, blanks or
    // a 0x prefix and would stop quietly at the first wrong character. Eight digits are also the
    // most that fit in 32 bits.
    size_t length = strlen(hexText);
    if (length == 0 || length > IPV4_HEX_DIGITS_MAX || strspn(hexText, "0123456789abcdefABCDEF") != length) {
        return false;
    }
    // "0100A8C0" becomes 0x0100A8C0; read from the lowest byte up that is C0, A8, 00, 01, so the
    // text is 192.168.0.1. A short input such as "A" counts as 0000000A and gives 10.0.0.0.
    uint32_t value = static_cast<uint32_t>(strtoul(hexText, nullptr, 16));
    snprintf(out, IPV4_TEXT_LEN, "%u.%u.%u.%u", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
        (value >> 24) & 0xFF);
    return true;
}

// The operator's name servers; "0.0.0.0" counts as none.
std::string OperatorPrimaryDns()
{
    return ReadParam("const.vendor.ril.data.cure.cur_primary_dns", NO_DNS);
}

std::string OperatorSecondaryDns()
{
    return ReadParam("const.vendor.ril.data.cure.cur_secondary_dns", NO_DNS);
}

std::vector<std::string> SplitAtBlanksAndCommas(const std::string &text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" ,", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            parts.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// Remembers the first name server of the HPLMN, or, when the network gave
// none, takes the one remembered for this HPLMN or the operator's.
std::string ChooseIpv4Dnses(const std::string &dns1, const std::string &dns2)
{
    std::string hplmn = GetHplmn();
    if (dns1 != NO_DNS || (!dns2.empty() && dns2 != NO_DNS)) {
        char stored[HPLMN_DNS_LEN] = {0};
        snprintf(stored, sizeof(stored), "%s,%s", hplmn.c_str(), dns1.c_str());
        property_set("persist.vendor.ril.data.cure.cur_hplmn_prim_dns", stored);
        return dns1 + " " + dns2;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] no dns from network, ril will last assigned Dns according to HPLMN.",
        "GetIpv4Address");
    std::vector<std::string> parts = SplitAtBlanksAndCommas(ReadParam("persist.vendor.ril.data.cure.cur_hplmn_prim_dns", ""));
    if (parts.size() >= 2 && parts[0] == hplmn) {
        std::string primary = OperatorPrimaryDns();
        return parts[1] + " " + (primary != NO_DNS ? primary : std::string(FALLBACK_DNS_PRIMARY));
    }
    char dnses[DATA_CALL_DNSES_LEN] = {0};
    UpdataDnsIfNoLastHplmnDns(dnses);
    return dnses;
}

// The first answer line of a query, or NULL after a failure (logged).
AtResponsePtr QueryLines(const char *command, const char *prefix, const char *caller)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand(command, prefix, &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", caller, GetOstrelModemId(), ret);
        return nullptr;
    }
    return resp;
}

// The address answer of `cid` ("AT^DHCP=<cid>" or "AT^DHCPV6=<cid>") with
// its line, or NULL (logged); the outputs are cleared first.
AtResponsePtr QueryAddressLine(const char *query, int32_t cid, const char *prefix, char **address, char **dnses,
    const char *caller)
{
    if (address == nullptr || dnses == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return nullptr;
    }
    *address = nullptr;
    *dnses = nullptr;
    char command[32];
    snprintf(command, sizeof(command), "%s=%d", query, cid);
    AtResponsePtr resp = QueryLines(command, prefix, caller);
    // Success without an answer line would leave the callers reading intermediates->line through
    // null, so it counts as a failure here.
    if (resp != nullptr && resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", caller, GetOstrelModemId(), 0);
        return nullptr;
    }
    return resp;
}

// The next text field of an address answer, at most 95 characters.
bool NextAddressField(char **cursor, std::string &out)
{
    char *field = nullptr;
    if (AtTokNextStr(cursor, &field) != 0 || strlen(field) >= IPV4_TEXT_LEN) {
        return false;
    }
    out = field;
    return true;
}

// The next field of a "^DHCPV6:" answer: an IPv6 address text, nothing else.
bool NextIpv6Field(char **cursor, std::string &out)
{
    in6_addr parsed {};
    return NextAddressField(cursor, out) && inet_pton(AF_INET6, out.c_str(), &parsed) == 1;
}

struct SlotView {
    int32_t index;
    PdpContext *slot;
};

// Returns a pointer into the vector, valid until records is next resized. With upOnly a record
// counts only with active 2, the value ReadCgactLines gives to an activated context; for duplicate
// cids the first match wins.
DataCallRecord *FindRecord(std::vector<DataCallRecord> &records, int32_t cid, bool upOnly)
{
    for (auto &record : records) {
        if (record.cid == cid && (!upOnly || record.active == 2)) {
            return &record;
        }
    }
    return nullptr;
}

// +CGACT: <cid>,<state>
DataCallListResult ReadCgactLines(const AtResponse &resp, std::vector<DataCallRecord> &records)
{
    for (AtLine *line = resp.intermediates; line != nullptr; line = line->next) {
        DataCallRecord record;
        record.status = -1;
        record.retryTime = -1;
        record.cid = -1;
        record.active = -1;
        char *cursor = line->line;
        int32_t state = 0;
        // One line that cannot be read rejects the whole answer. Going on without it could make a
        // live call look dropped, and UpdateResponseData frees the slots of dropped calls.
        if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &record.cid) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &response->cid) failed");
            return DataCallListResult::BAD_ANSWER;
        }
        if (AtTokNextInt(&cursor, &state) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "err = AtTokNextInt(&line, &response->active) failed");
            return DataCallListResult::BAD_ANSWER;
        }
        // The modem's state 1 is listed as 2 and other values pass unchanged: "+CGACT: 1,1" gives
        // cid 1 with active 2, "+CGACT: 2,0" gives cid 2 with active 0.
        record.active = state == 1 ? 2 : state;
        records.push_back(std::move(record));
    }
    return DataCallListResult::OK;
}

// +CGDCONT: <cid>,"<type>","<apn>"[,...]
DataCallListResult UpdateResponseList(const AtResponse &resp, const DataCallFailInfo *failInfo,
    std::vector<DataCallRecord> &records)
{
    PdpContext *table = GetPdpContextTbl();
    for (AtLine *line = resp.intermediates; line != nullptr; line = line->next) {
        char *cursor = line->line;
        int32_t cid = 0;
        char *type = nullptr;
        char *apn = nullptr;
        if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &cid) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "UpdateResponseList err");
            return DataCallListResult::BAD_ANSWER;
        }
        if (AtTokNextStr(&cursor, &type) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&line, &out) for type failed");
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "UpdateResponseList err");
            return DataCallListResult::BAD_ANSWER;
        }
        if (AtTokNextStr(&cursor, &apn) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&line, &out) for APN failed");
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "UpdateResponseList err");
            return DataCallListResult::BAD_ANSWER;
        }
        // Only contexts that +CGACT also listed are reported; a definition without such a record
        // is passed over.
        DataCallRecord *record = FindRecord(records, cid, false);
        if (record == nullptr) {
            continue;
        }
        int32_t index = FindPdpContextByCid(cid);
        // A context the modem knows but no slot holds keeps its status of -1 and its empty type
        // and interface name, and the walk goes on with the next line.
        if (cid == 0 || index < 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] There's no local PDP context for cid %d", __func__, cid);
            continue;
        }
        record->status = 0;
        // A failure known to the caller replaces the zero status for its one cid. A cause of 0
        // would look like the status of a call without a failure, so DATA_CALL_CAUSE_UNKNOWN
        // stands in for it.
        if (failInfo != nullptr && failInfo->cid == cid) {
            record->status = failInfo->cause == 0 ? DATA_CALL_CAUSE_UNKNOWN : failInfo->cause;
            record->retryTime = failInfo->retryTime;
        }
        record->type = type;
        record->ifName = table[index].ifName != nullptr ? table[index].ifName : "";
    }
    return DataCallListResult::OK;
}

struct FamilyAnswer {
    bool ok = false;
    std::string address;
    std::string dnses;
};

// Turns the C-style getter, which hands over two heap texts, into a value. Both texts get an owner
// before anything is copied from them, so they are released on return; after a failure both
// strings are empty.
FamilyAnswer QueryIpv4(int32_t cid)
{
    FamilyAnswer answer;
    char *address = nullptr;
    char *dnses = nullptr;
    answer.ok = GetIpv4Address(cid, &address, &dnses) == 1;
    HeapText ownAddress = Own(address);
    HeapText ownDnses = Own(dnses);
    if (answer.ok) {
        answer.address = address;
        answer.dnses = dnses;
    }
    return answer;
}

FamilyAnswer QueryIpv6(int32_t cid)
{
    FamilyAnswer answer;
    char *address = nullptr;
    char *dnses = nullptr;
    answer.ok = GetIpv6Address(cid, &address, &dnses) == 1;
    HeapText ownAddress = Own(address);
    HeapText ownDnses = Own(dnses);
    if (answer.ok) {
        answer.address = address;
        answer.dnses = dnses;
    }
    return answer;
}

std::string Ipv4Gateway(const std::string &address)
{
    char *gateway = nullptr;
    GetIpv4GatewayAddress(&gateway, address.c_str());
    HeapText own = Own(gateway);
    return gateway != nullptr ? gateway : "";
}

std::string Ipv4v6Gateway(const char *ipv4, const char *ipv6)
{
    char *gateway = nullptr;
    GetIpv4v6GatewayAddress(&gateway, ipv4, ipv6);
    HeapText own = Own(gateway);
    return gateway != nullptr ? gateway : "";
}

void FillIpv4(DataCallRecord &record, const FamilyAnswer &v4)
{
    record.addresses = v4.address;
    record.dnses = v4.dnses;
    record.gateways = Ipv4Gateway(v4.address);
}

// The IPv6 gateway is taken from the slot, not from the ^DHCPV6 answer, whose gateway field is
// checked as an address and then left aside.
void FillIpv6(DataCallRecord &record, const FamilyAnswer &v6, const PdpContext &slot)
{
    record.addresses = v6.address;
    record.dnses = v6.dnses;
    record.gateways = slot.ipv6Gateway != nullptr ? slot.ipv6Gateway : "";
}

// Fills the record of a slot that the modem lists as up; false when the slot
// itself is unusable.
bool FillRecordFromModem(DataCallRecord &record, PdpContext &slot, bool &changed)
{
    if (slot.pdpType == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pdpType == NULL");
        return false;
    }
    int32_t cid = slot.cid;
    if (strcmp(slot.pdpType, "IP") == 0 || strcmp(slot.pdpType, "IPV6") == 0) {
        // A dual call that went on with one family is listed as that
        // family, not as the context the modem was asked for.
        record.type = slot.pdpType;
    }
    if (strcmp(slot.pdpType, "IP") == 0) {
        FamilyAnswer v4 = QueryIpv4(cid);
        if (v4.ok) {
            FillIpv4(record, v4);
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] ipv4 GetIpv4Address failed, just report null", "UpdateResponseData");
            // Marked as changed even though the address is missing, so that the host sees the call
            // without one. The saved slot.addresses stays as it was, since an empty address text
            // skips the comparison below.
            changed = true;
        }
        record.mtu = GetMtu(cid);
    } else if (strcmp(slot.pdpType, "IPV6") == 0) {
        FamilyAnswer v6 = QueryIpv6(cid);
        if (v6.ok) {
            FillIpv6(record, v6, slot);
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] ipv6 GetIpv6Address failed, just report null", "UpdateResponseData");
            changed = true;
        }
        record.ipv6Mtu = GetMtu(cid);
    } else {
        FamilyAnswer v4 = QueryIpv4(cid);
        FamilyAnswer v6 = QueryIpv6(cid);
        if (!v4.ok || !v6.ok) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] ipv4v6 GetIpv6Address failed, just report null",
                "UpdateResponseData");
            changed = true;
        }
        if (v4.ok && v6.ok) {
            record.addresses = v4.address + " " + v6.address;
            record.dnses = v4.dnses + " " + v6.dnses;
            record.type = slot.pdpType;
            record.gateways = Ipv4v6Gateway(v4.address.c_str(), slot.ipv6Gateway);
            // The slot was still waiting for IPv6; now that the address is there, the list has to
            // go out.
            if (slot.state == PDP_STATE_V4_UP_WAIT_V6) {
                changed = true;
            }
        } else if (v4.ok) {
            FillIpv4(record, v4);
        } else if (v6.ok) {
            FillIpv6(record, v6, slot);
        }
        int32_t mtu = GetMtu(cid);
        record.mtu = mtu;
        record.ipv6Mtu = mtu;
    }
    if (!record.addresses.empty() && record.addresses != slot.addresses) {
        changed = true;
        snprintf(slot.addresses, sizeof(slot.addresses), "%s", record.addresses.c_str());
    }
    return true;
}

// Frees the slots whose context the modem has dropped and fills the
// records of the calls that are up.
DataCallListResult UpdateResponseData(std::vector<DataCallRecord> &records, bool &changed)
{
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        PdpContext &slot = table[i];
        if (slot.cid == 0) {
            continue;
        }
        // Only a record with active 2 counts as present, so a context that is still defined but
        // deactivated is handled like one the modem no longer lists.
        DataCallRecord *record = FindRecord(records, slot.cid, true);
        if (record == nullptr) {
            // A slot that IsUpState does not accept is left alone, because its call may be in the
            // middle of a setup that the modem does not list as active yet.
            if (IsUpState(slot.state)) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cid %d is gone from the modem", __func__,
                    GetOstrelModemId(), slot.cid);
                changed = true;
                // The interface name comes from the slot, so the device is taken down before the
                // slot is given up.
                SetRmnetDeviceDown(slot.ifName);
                FreePdpContext(i);
            }
            continue;
        }
        if (!FillRecordFromModem(*record, slot, changed)) {
            return DataCallListResult::BAD_ANSWER;
        }
    }
    return DataCallListResult::OK;
}

int32_t CountConnectedSlots()
{
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    int32_t count = 0;
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].state == PDP_STATE_CONNECTED) {
            ++count;
        }
    }
    return count;
}

// Shared target for empty text fields, so the host gets an empty string and no null pointer. It is
// writable because the response fields are char pointers, but a write to it would show in the
// other empty fields too.
char g_emptyText[] = "";

// Lends the string's own buffer. The pointer ends with the string, and a move or change of the
// record can end it as well.
char *TextOf(const std::string &text)
{
    return text.empty() ? g_emptyText : const_cast<char *>(text.c_str());
}

} // namespace

extern "C" {

void Ipv4AddrFormat(const char *hexText, char *out)
{
    if (hexText == nullptr || out == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return;
    }
    if (!FormatIpv4Hex(hexText, out)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] not an address: %s", __func__, hexText);
        out[0] = '\0';
    }
}

// ^DHCP: <ip>,<netmask>,<gateway>,<dhcp server>,<dns1>[,<dns2>]   each 8 hexadecimal digits
int32_t GetIpv4Address(int32_t cid, char **address, char **dnses)
{
    // GetIpv4Address returns 1 with two heap texts for the caller to free, or 0 with both outputs
    // null, since QueryAddressLine clears them and they are set only after the last check.
    AtResponsePtr resp = QueryAddressLine("AT^DHCP", cid, "^DHCP:", address, dnses, __func__);
    if (resp == nullptr) {
        return 0;
    }
    char *cursor = resp->intermediates->line;
    char *field = nullptr;
    char ip[IPV4_TEXT_LEN] = {0};
    char dns1[IPV4_TEXT_LEN] = {0};
    char dns2[IPV4_TEXT_LEN] = {0};
    static const char *const kSkipped[] = { "AtTokStart(&line) for netmask failed",
        "AtTokStart(&line) for gateway failed", "AtTokStart(&line) for dhcp server failed" };
    const char *failure = nullptr;
    if (AtTokStart(&cursor) != 0 || AtTokNextStr(&cursor, &field) != 0 || !FormatIpv4Hex(field, ip)) {
        failure = "AtTokStart(&line) for ip failed";
    }
    // The three fields between the address and the name servers are read just to move the cursor
    // on; their contents are not checked.
    for (const char *skipped : kSkipped) {
        if (failure == nullptr && AtTokNextStr(&cursor, &field) != 0) {
            failure = skipped;
        }
    }
    if (failure == nullptr && (AtTokNextStr(&cursor, &field) != 0 || !FormatIpv4Hex(field, dns1))) {
        failure = "AtTokStart(&line) for dns1 failed";
    }
    if (failure == nullptr && AtTokHasMore(&cursor) &&
        (AtTokNextStr(&cursor, &field) != 0 || !FormatIpv4Hex(field, dns2))) {
        failure = "AtTokStart(&line) for dns2 failed";
    }
    if (failure != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", failure);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get ip and dns failed");
        return 0;
    }
    HeapText ownAddress = Own(HeapCopy(ip));
    if (ownAddress == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ppIp malloc failed");
        return 0;
    }
    // The name servers may differ from those in the answer, as ChooseIpv4Dnses puts in remembered
    // or configured ones when the network gave none.
    HeapText ownDnses = Own(HeapDnses(ChooseIpv4Dnses(dns1, dns2)));
    if (ownDnses == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pDns malloc failed");
        return 0;
    }
    *address = ownAddress.release();
    *dnses = ownDnses.release();
    return 1;
}

// ^DHCPV6: <ip>,<netmask>,<gateway>,<dhcp server>,<dns1>[,<dns2>]   each an IPv6 address text
int32_t GetIpv6Address(int32_t cid, char **address, char **dnses)
{
    AtResponsePtr resp = QueryAddressLine("AT^DHCPV6", cid, "^DHCPV6:", address, dnses, __func__);
    if (resp == nullptr) {
        return 0;
    }
    char *cursor = resp->intermediates->line;
    static const char *const kFields[] = { "AtTokNextStr(&line, &out) for ip failed",
        "AtTokNextStr(&line, &out) for netmask failed", "AtTokNextStr(&line, &out) for gateway failed",
        "AtTokNextStr(&line, &out) for dhcp server failed", "AtTokNextStr(&line, &out) for dns 1 server failed" };
    // values[0] is the address and values[4] the first name server. The three between must be
    // valid IPv6 texts as well, or the answer is refused, unlike the skipped IPv4 fields.
    std::string values[5];
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", kFields[0]);
        return 0;
    }
    for (size_t i = 0; i < 5; ++i) {
        if (!NextIpv6Field(&cursor, values[i])) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", kFields[i]);
            return 0;
        }
    }
    std::string dns2;
    if (AtTokHasMore(&cursor) && !NextIpv6Field(&cursor, dns2)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&line, &out) for dns 2 server failed");
        return 0;
    }
    HeapText ownAddress = Own(HeapCopy(values[0]));
    // Without a second server the text is the first one followed by a blank.
    HeapText ownDnses = Own(HeapDnses(values[4] + " " + dns2));
    if (ownAddress == nullptr || ownDnses == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pDns malloc error");
        return 0;
    }
    *address = ownAddress.release();
    *dnses = ownDnses.release();
    return 1;
}

// Gives the call's own address as its gateway, as a heap copy for the caller to free. An empty or
// null address gives a null gateway, which Ipv4Gateway turns into an empty text.
void GetIpv4GatewayAddress(char **gateway, const char *address)
{
    if (gateway == nullptr) {
        return;
    }
    *gateway = nullptr;
    if (address == nullptr || address[0] == '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] GetIpv4GatewayAddress, pIpv4 is null", __func__);
        return;
    }
    *gateway = HeapCopy(address);
}

void GetIpv4v6GatewayAddress(char **gateway, const char *ipv4Gateway, const char *ipv6Gateway)
{
    if (gateway == nullptr) {
        return;
    }
    *gateway = nullptr;
    // Empty and null count alike as absent. Null is also passed on purpose: the answer to a shared
    // IPv6 call passes it for IPv4 and gets the IPv6 gateway alone.
    bool hasV4 = ipv4Gateway != nullptr && ipv4Gateway[0] != '\0';
    bool hasV6 = ipv6Gateway != nullptr && ipv6Gateway[0] != '\0';
    if (hasV4 && hasV6) {
        *gateway = HeapCopy(std::string(ipv4Gateway) + " " + ipv6Gateway);
    } else if (hasV6) {
        *gateway = HeapCopy(ipv6Gateway);
    } else if (hasV4) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetIpv4v6GatewayAddress, pIpv6 is null", __func__);
        *gateway = HeapCopy(ipv4Gateway);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] GetIpv4v6GatewayAddress, pIpv4 pIpv6 is null, pGateway assigned NULL", __func__);
    }
}

// ^CGMTU: <cid>,<ipv4 mtu>[,<ipv6 mtu>]
int32_t GetMtuFromModem(int32_t cid)
{
    char command[32];
    snprintf(command, sizeof(command), "AT^CGMTU=%d", cid);
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "^CGMTU:", &raw);
    AtResponsePtr resp(raw);
    int32_t ipv4Mtu = 0;
    int32_t ipv6Mtu = 0;
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return MTU_FALLBACK;
    }
    char *cursor = resp->intermediates->line;
    int32_t answeredCid = 0;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart error");
        return MTU_FALLBACK;
    }
    if (AtTokNextInt(&cursor, &answeredCid) != 0 || AtTokNextInt(&cursor, &ipv4Mtu) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
        return ipv4Mtu > 0 ? ipv4Mtu : MTU_FALLBACK;
    }
    if (AtTokHasMore(&cursor) && AtTokNextInt(&cursor, &ipv6Mtu) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
        ipv6Mtu = 0;
    }
    // The first positive value wins, IPv4 before IPv6, then the fallback: "0,1400" after the cid
    // gives 1400, "0" alone gives 1428, and 1600 is brought down to 1500 below.
    int32_t mtu = ipv4Mtu > 0 ? ipv4Mtu : (ipv6Mtu > 0 ? ipv6Mtu : MTU_FALLBACK);
    return mtu > MTU_MAX ? MTU_MAX : mtu;
}

// The IPv4 setting goes before the IPv6 one, and once set it is used even when atoi makes 0 of it.
// 0 also comes back when neither is set. Values are passed on without an upper bound.
int32_t GetMtuFromCfg(void)
{
    std::string ipv4 = ReadParam("const.vendor.ril.data.conn.ipv4.mtu", "");
    if (!ipv4.empty()) {
        return atoi(ipv4.c_str());
    }
    std::string ipv6 = ReadParam("const.vendor.ril.data.conn.ipv6.mtu", "");
    if (!ipv6.empty()) {
        return atoi(ipv6.c_str());
    }
    return 0;
}

int32_t GetMtu(int32_t cid)
{
    return R1Cust() ? GetMtuFromModem(cid) : GetMtuFromCfg();
}

void UpdataDnsIfNoLastHplmnDns(char *dnses)
{
    if (dnses == nullptr) {
        return;
    }
    std::string primary = OperatorPrimaryDns();
    std::string secondary = OperatorSecondaryDns();
    bool hasPrimary = primary != NO_DNS;
    bool hasSecondary = secondary != NO_DNS;
    const char *first = FALLBACK_DNS_PRIMARY;
    const char *second = FALLBACK_DNS_SECONDARY;
    if (hasSecondary && hasPrimary) {
        first = secondary.c_str();
        second = primary.c_str();
    } else if (hasSecondary) {
        first = secondary.c_str();
        second = FALLBACK_DNS_PRIMARY;
    } else if (hasPrimary) {
        first = primary.c_str();
        second = FALLBACK_DNS_PRIMARY;
    }
    snprintf(dnses, DATA_CALL_DNSES_LEN, "%s %s", first, second);
}

void RilReturnWithFailure(void *token)
{
    int32_t error = GetCurSimStatus() == SIM_STATUS_ABSENT ? VRIL_E_RADIO_NOT_AVAILABLE : VRIL_E_GENERIC_FAILURE;
    CompleteRequest(token, error, nullptr, 0);
}

// Serves requests and reports alike: with a token the outcome is answered whatever it is, and
// without one the host hears only of a changed or an empty list. The shared slot table is read and
// changed on the way, so the modem's PDP mutex must be held.
void GetDataCallList(void *token, const DataCallFailInfo *failInfo)
{
    std::vector<DataCallRecord> records;
    bool changed = false;
    DataCallListResult result = BuildDataCallList(failInfo, records, changed);
    if (result == DataCallListResult::OK) {
        SendResponseInGetDataCallList(token, records, changed);
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, GetOstrelModemId());
    if (token != nullptr) {
        RilReturnWithFailure(token);
    } else if (result == DataCallListResult::EMPTY) {
        // Only the modem's own word that no context is left empties the
        // host's list; a query that failed tells nothing about the calls.
        ReportUnsolicited(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, nullptr, 0);
    }
}

void RequestDataCallList(const void *data, size_t dataLen, void *token)
{
    PdpMutexGuard lock(GetOstrelModemId());
    GetDataCallList(token, nullptr);
}

// Takes no lock, unlike the event handler below, so the caller must hold the PDP mutex. failInfo
// lets the list carry the cause and retry time of the call that failed.
void OnDataCallListChanged(const DataCallFailInfo *failInfo)
{
    if (CurrentStateWithModemId(GetOstrelModemId()) == VRIL_RADIO_STATE_OFF) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Radio power off, do nothing", __func__);
        return;
    }
    GetDataCallList(nullptr, failInfo);
}

void OnDataCallListChangedEvent(void *param)
{
    PdpMutexGuard lock(GetOstrelModemId());
    if (CurrentStateWithModemId(GetOstrelModemId()) == VRIL_RADIO_STATE_OFF) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Radio power off, do nothing", __func__);
        return;
    }
    GetDataCallList(nullptr, nullptr);
}

} // extern "C"

DataCallRecord DataCallFailureTemplate(void)
{
    DataCallRecord record;
    record.retryTime = -1;
    return record;
}

DataCallRecord DataCallSuccessTemplate(void)
{
    return DataCallRecord {};
}

// The view lends the record's texts and owns nothing, so the record must stay alive and unchanged
// until the call that takes the view returns.
DataCallResponse DataCallView(const DataCallRecord &record)
{
    DataCallResponse response {};
    response.status = record.status;
    response.retryTime = record.retryTime;
    response.cid = record.cid;
    response.active = record.active;
    response.type = TextOf(record.type);
    response.ifName = TextOf(record.ifName);
    response.addresses = TextOf(record.addresses);
    response.dnses = TextOf(record.dnses);
    response.gateways = TextOf(record.gateways);
    response.pcscf = g_emptyText;
    response.mtu = record.mtu;
    response.ipv6Mtu = record.ipv6Mtu;
    response.reservedText1 = g_emptyText;
    response.reservedText2 = g_emptyText;
    response.reservedText3 = g_emptyText;
    response.reservedValue = 0;
    response.reservedText4 = g_emptyText;
    response.reservedText5 = g_emptyText;
    return response;
}

// Order matters: +CGACT creates the records, +CGDCONT completes those it finds, and the slot pass
// needs both before it queries addresses. QUERY_FAILED and BAD_ANSWER can leave records partly
// filled, so they must not be sent then. EMPTY stays distinct from these two because
// GetDataCallList, when it has no token, reports an empty list for EMPTY but says nothing on the
// others.
DataCallListResult BuildDataCallList(const DataCallFailInfo *failInfo, std::vector<DataCallRecord> &records,
    bool &changed)
{
    records.clear();
    changed = false;
    AtResponsePtr cgact = QueryLines("AT+CGACT?", "+CGACT:", "InitRilDataCallResponseList");
    if (cgact == nullptr) {
        return DataCallListResult::QUERY_FAILED;
    }
    int32_t count = 0;
    for (AtLine *line = cgact->intermediates; line != nullptr; line = line->next) {
        ++count;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] count=%d", "InitRilDataCallResponseList", count);
    if (count == 0) {
        int32_t connected = CountConnectedSlots();
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] count = %d", "InitRilDataCallResponseList", connected);
        // With no connected slot the table is reset as a whole; otherwise it is left as it is. The
        // result is EMPTY either way.
        if (connected == 0) {
            ResetAllPdpContext();
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "All PDP states got from Modem are deactive ,ResetAllPdpContext");
        }
        return DataCallListResult::EMPTY;
    }
    if (IsMallocSizeExceed(static_cast<size_t>(count) * sizeof(DataCallResponse))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "responseList malloc fail");
        return DataCallListResult::BAD_ANSWER;
    }
    DataCallListResult result = ReadCgactLines(*cgact, records);
    if (result != DataCallListResult::OK) {
        return result;
    }
    AtResponsePtr cgdcont = QueryLines("AT+CGDCONT?", "+CGDCONT:", "GetDataCallList");
    if (cgdcont == nullptr) {
        return DataCallListResult::QUERY_FAILED;
    }
    result = UpdateResponseList(*cgdcont, failInfo, records);
    if (result != DataCallListResult::OK) {
        return result;
    }
    return UpdateResponseData(records, changed);
}

// A token gets its answer even when nothing changed, and report matters only without one. The
// entries of list point into records, so both must last until the host call returns. length counts
// bytes, not entries, and an empty list is sent as null with 0.
void SendResponseInGetDataCallList(void *token, const std::vector<DataCallRecord> &records, bool report)
{
    std::vector<DataCallResponse> list;
    list.reserve(records.size());
    for (const auto &record : records) {
        list.push_back(DataCallView(record));
    }
    const void *data = list.empty() ? nullptr : list.data();
    size_t length = list.size() * sizeof(DataCallResponse);
    if (token != nullptr) {
        CompleteRequest(token, VRIL_E_SUCCESS, data, length);
    } else if (report) {
        ReportUnsolicited(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, data, length);
    }
}

// property_get copies defaultValue when the key has no value, so an empty result tells that the
// key is unset only if the default is empty.
std::string ReadParam(const char *key, const char *defaultValue)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, defaultValue);
    return value;
}
