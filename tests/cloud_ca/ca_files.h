// Builders of CA combination records and files, CA cloud requests and the
// booster lines that carry them, and a reader of the answer commands.
#ifndef TESTS_CLOUD_CA_CA_FILES_H
#define TESTS_CLOUD_CA_CA_FILES_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bc_files.h"

namespace ca_test {

using bc_test::Bytes;
using bc_test::Put16;
using bc_test::Put32;
using bc_test::Get16;
using bc_test::Get32;
using bc_test::Hex;
using bc_test::Unhex;
using bc_test::Plmn;
using bc_test::PlmnOf;

constexpr uint8_t kNonCa = 0x80;   // byte 15: bit 31 of the flags
constexpr uint8_t kCustom = 0x40;  // byte 15: custom MIMO

struct Rec {
    uint16_t cfgLen = 24;
    uint16_t index = 1;
    uint32_t bitMap = 0xFFFFFFFF;
    uint8_t combSet = 0x0C;
    uint8_t flags = 0;                       // byte 15
    std::array<uint8_t, 8> bands { 0x24, 0x22, 0, 0, 0, 0, 0, 0 };
    uint8_t fill = 0x5A;                     // bytes 24 onwards
    size_t size = 0;                         // bytes written; 0: cfgLen
};

inline Bytes Record(const Rec &r)
{
    size_t size = r.size != 0 ? r.size : r.cfgLen;
    Bytes b(std::max<size_t>(size, 24), r.fill);
    Put16(b, 0, r.cfgLen);
    Put16(b, 2, r.index);
    Put32(b, 4, r.bitMap);
    b[8] = 0x11;
    b[9] = 0x22;
    b[10] = r.combSet;
    b[11] = 0x33;
    b[12] = 0x44;
    b[13] = 0x55;
    b[14] = 0x66;
    b[15] = r.flags;
    for (size_t k = 0; k < 8; k++) {
        b[16 + k] = r.bands[k];
    }
    b.resize(size);
    return b;
}

// A CA combination file: its 20-byte head and the records.
inline Bytes CaFile(const std::vector<Bytes> &records, uint16_t type = 1, uint8_t minNum = 0, int storeNum = -1)
{
    Bytes file(20, 0);
    Put16(file, 0, type);
    Put16(file, 2, 0x0101);
    file[15] = minNum;
    Put16(file, 16, static_cast<uint16_t>(storeNum < 0 ? records.size() : static_cast<size_t>(storeNum)));
    Bytes body = bc_test::Concat(records);
    Put16(file, 18, static_cast<uint16_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The CA cloud request: type 2, its own length, the card type, the feature
// flag and the PLMNs.
inline Bytes Request(uint8_t cardType, uint8_t featureValid, const std::vector<std::string> &plmns)
{
    Bytes req(8 + 8 * plmns.size(), 0);
    Put16(req, 0, 2);
    Put16(req, 2, static_cast<uint16_t>(req.size()));
    req[4] = cardType;
    req[5] = featureValid;
    req[7] = static_cast<uint8_t>(plmns.size());
    for (size_t n = 0; n < plmns.size(); n++) {
        Plmn p = PlmnOf(plmns[n]);
        Put32(req, 8 + 8 * n, p.mcc);
        Put32(req, 12 + 8 * n, p.mnc);
    }
    return req;
}

inline std::string BoosterLine(const Bytes &stream, int moduleId = 0)
{
    return "^BOOSTERNTF: " + std::to_string(moduleId) + "," + std::to_string(stream.size()) + ",\"" + Hex(stream) +
        "\"";
}

// AT^COMMBOOSTER=1,0,<len>,"<hex>" read back; empty when the text is not of that form.
inline Bytes CommandBytes(const std::string &command)
{
    const std::string head = "AT^COMMBOOSTER=1,0,";
    if (command.rfind(head, 0) != 0) {
        return {};
    }
    size_t comma = command.find(',', head.size());
    size_t len = std::stoul(command.substr(head.size(), comma - head.size()));
    std::string hex = command.substr(comma + 2, command.size() - comma - 3);
    Bytes bytes = Unhex(hex);
    return bytes.size() == len && command.back() == '"' ? bytes : Bytes {};
}

// A copy in a heap block of exactly its size: a read past it is the address sanitizer's.
struct Exact {
    explicit Exact(const Bytes &b) : size(b.size()), data(new uint8_t[b.size() == 0 ? 1 : b.size()])
    {
        std::copy(b.begin(), b.end(), data.get());
    }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};

// The combination messages' pieces.
struct CombMsg {
    uint16_t type;
    uint16_t length;
    uint32_t mcc;
    uint32_t mnc;
    uint8_t index;
    uint8_t last;
    uint8_t count;
    uint8_t minCount;
    uint8_t cardType;
    uint16_t dataLen;
    Bytes data;
};
inline CombMsg ReadCombMsg(const Bytes &m)
{
    CombMsg c {};
    c.type = Get16(m, 0);
    c.length = Get16(m, 2);
    c.mcc = Get32(m, 4);
    c.mnc = Get32(m, 8);
    c.index = m.at(12);
    c.last = m.at(13);
    c.count = m.at(14);
    c.minCount = m.at(15);
    c.cardType = m.at(16);
    c.dataLen = Get16(m, 18);
    c.data.assign(m.begin() + 20, m.end());
    return c;
}

} // namespace ca_test

#endif
