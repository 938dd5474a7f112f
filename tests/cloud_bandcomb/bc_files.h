// Builders of the band-combination files and requests in their hex-ASCII
// form, and a reader of the answer commands.
#ifndef TESTS_CLOUD_BANDCOMB_BC_FILES_H
#define TESTS_CLOUD_BANDCOMB_BC_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "frame_bytes.h"

namespace bc_test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes &b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(Bytes &b, size_t at, uint32_t v)
{
    for (int n = 0; n < 4; n++) {
        b[at + n] = static_cast<uint8_t>(v >> (8 * n));
    }
}
inline uint16_t Get16(const Bytes &b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
inline uint32_t Get32(const Bytes &b, size_t at)
{
    return static_cast<uint32_t>(Get16(b, at)) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}

using testkit::Hex;
inline Bytes Unhex(const std::string &text)
{
    Bytes out;
    for (size_t n = 0; n + 1 < text.size(); n += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(n, 2), nullptr, 16)));
    }
    return out;
}

// PLMN words from text: "46001" -> mcc 0x060004, mnc 0x0F0100.
struct Plmn {
    uint32_t mcc;
    uint32_t mnc;
};
inline Plmn PlmnOf(const std::string &digits)
{
    auto d = [&](size_t n) { return static_cast<uint32_t>(digits[n] - '0'); };
    Plmn p { d(0) | (d(1) << 8) | (d(2) << 16), d(3) | (d(4) << 8) };
    p.mnc |= (digits.size() == 6 ? d(5) : 0xF) << 16;
    return p;
}

// A BC item of a file: 8 head bytes, then `length` bytes that begin with the
// length itself, the index at item offset 12 and the cloud id at 14.
inline Bytes BcItem(uint16_t length, uint16_t index, uint16_t cloudId, uint8_t fill = 0xA5)
{
    Bytes item(8 + length, fill);
    for (size_t n = 0; n < 8; n++) {
        item[n] = static_cast<uint8_t>(0x10 + n);
    }
    Put16(item, 8, length);
    if (length >= 8) {
        Put16(item, 12, index);
        Put16(item, 14, cloudId);
    }
    return item;
}
// What an NRRC message carries of an item: its length bytes from offset 8.
inline Bytes NrrcForm(const Bytes &item) { return Bytes(item.begin() + 8, item.end()); }
// What an LRRC message carries of it.
inline Bytes LrrcForm(const Bytes &item)
{
    Bytes b(8);
    Put16(b, 0, 8);
    Put16(b, 2, 8);
    Put16(b, 4, Get16(item, 12));
    Put16(b, 6, Get16(item, 14));
    return b;
}

inline Bytes Concat(const std::vector<Bytes> &items)
{
    Bytes out;
    for (const Bytes &item : items) {
        out.insert(out.end(), item.begin(), item.end());
    }
    return out;
}

// A product NR or ENDC file (20-byte header).
inline Bytes ProductBc(const std::vector<Bytes> &items, uint16_t minCnt = 0, bool filter = false,
    int64_t dataLength = -1)
{
    Bytes body = Concat(items);
    Bytes file(20, 0);
    file[1] = filter ? 1 : 0;
    file[10] = static_cast<uint8_t>(minCnt >> 8);
    file[11] = static_cast<uint8_t>(minCnt);
    Put16(file, 12, static_cast<uint16_t>(items.size()));
    Put16(file, 14, static_cast<uint16_t>(items.size()));
    Put32(file, 16, dataLength < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(dataLength));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A cloud BC file of one PLMN (24-byte header).
inline Bytes CloudBc(const std::vector<Bytes> &items, uint8_t minCnt, bool filter = true, int64_t dataLength = -1)
{
    Bytes body = Concat(items);
    Bytes file(24, 0);
    file[1] = filter ? 1 : 0;
    file[9] = minCnt;
    Put16(file, 10, static_cast<uint16_t>(items.size()));
    Put32(file, 12, dataLength < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(dataLength));
    Put32(file, 20, 0x0F0100);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// An FS item: 4 head bytes and a body of `length` bytes beginning with the length.
inline Bytes FsItem(uint16_t length, uint8_t fill)
{
    Bytes item(4 + length, fill);
    Put16(item, 0, 0x0101);
    Put16(item, 2, 0x0202);
    Put16(item, 4, length);
    return item;
}
inline Bytes FsBody(const Bytes &item) { return Bytes(item.begin() + 4, item.end()); }

// A product FS file (32-byte header); items by kind fsd, fsu, fsdpc, fsupc.
inline Bytes ProductFs(const std::vector<std::vector<Bytes>> &kinds, int64_t dataLength = -1)
{
    Bytes file(32, 0);
    Bytes body;
    for (size_t k = 0; k < 4; k++) {
        const std::vector<Bytes> none;
        const auto &items = k < kinds.size() ? kinds[k] : none;
        Put16(file, 12 + 4 * k, static_cast<uint16_t>(items.size()));
        Bytes part = Concat(items);
        body.insert(body.end(), part.begin(), part.end());
    }
    Put32(file, 28, dataLength < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(dataLength));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The same-PLMN file: fileType 6 unless told, entries of PLMN groups.
inline Bytes SamePlmns(const std::vector<std::vector<std::string>> &groups, uint8_t fileType = 6,
    int64_t dataLength = -1)
{
    Bytes body;
    for (const auto &group : groups) {
        Bytes entry(4 + 8 * group.size(), 0);
        entry[0] = static_cast<uint8_t>(group.size());
        for (size_t n = 0; n < group.size(); n++) {
            Plmn p = PlmnOf(group[n]);
            Put32(entry, 4 + 8 * n, p.mcc);
            Put32(entry, 8 + 8 * n, p.mnc);
        }
        body.insert(body.end(), entry.begin(), entry.end());
    }
    Bytes file(16, 0);
    file[0] = fileType;
    Put16(file, 10, static_cast<uint16_t>(groups.size()));
    Put32(file, 12, dataLength < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(dataLength));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A request: type, simStatus, PLMNs, and from byte 135 the known PLMNs when given.
inline Bytes Request(uint16_t type, uint8_t simStatus, const std::vector<std::string> &plmns,
    const std::vector<std::string> *known = nullptr, int plmnNum = -1)
{
    Bytes req(4 + 8 * plmns.size(), 0);
    Put16(req, 0, type);
    req[2] = simStatus;
    req[3] = static_cast<uint8_t>(plmnNum < 0 ? plmns.size() : static_cast<size_t>(plmnNum));
    for (size_t n = 0; n < plmns.size(); n++) {
        Plmn p = PlmnOf(plmns[n]);
        Put32(req, 4 + 8 * n, p.mcc);
        Put32(req, 8 + 8 * n, p.mnc);
    }
    if (known != nullptr) {
        req.resize(136 + 8 * known->size(), 0);
        req[135] = static_cast<uint8_t>(known->size());
        for (size_t n = 0; n < known->size(); n++) {
            Plmn p = PlmnOf((*known)[n]);
            Put32(req, 136 + 8 * n, p.mcc);
            Put32(req, 140 + 8 * n, p.mnc);
        }
    }
    return req;
}
inline std::string RequestLine(const char *prefix, const Bytes &req)
{
    std::string hex = Hex(req);
    return std::string(prefix) + " " + std::to_string(hex.size()) + ",\"" + hex + "\"";
}

// One answer command read back: its fields and its message bytes.
struct Answer {
    unsigned seq = 0;
    int isEnd = -1;
    int count = -1;
    std::vector<size_t> segmentLengths;
    Bytes msg;
};
inline Answer ReadAnswer(const std::string &command)
{
    Answer a;
    size_t eq = command.find('=');
    std::string rest = command.substr(eq + 1);
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma = rest.find(','); ; comma = rest.find(',', start)) {
        fields.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    a.seq = static_cast<unsigned>(std::stoul(fields.at(0)));
    a.isEnd = std::stoi(fields.at(1));
    a.count = std::stoi(fields.at(2));
    for (size_t n = 3; n < fields.size(); n++) {
        std::string seg = fields[n].substr(1, fields[n].size() - 2);
        a.segmentLengths.push_back(seg.size());
        Bytes b = Unhex(seg);
        a.msg.insert(a.msg.end(), b.begin(), b.end());
    }
    return a;
}

} // namespace bc_test

#endif
