// What the network tests share: a started bench with the radio on, a modem
// whose "+COPS?" answer follows the format the library set last, operator
// name files written under the test root, and a card made ready or absent.
#ifndef TESTS_NETWORK_NETWORK_BENCH_H
#define TESTS_NETWORK_NETWORK_BENCH_H

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "radio_bench.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace network_test {

using radio_test::Param;
using radio_test::RadioBench;
using testkit::Command;
using testkit::OnModemThread;

// The operator the scripted modem camps on, in the three "+COPS" formats.
struct CopsState {
    std::mutex mutex;
    std::string longName;
    std::string shortName;
    std::string numeric;
    int32_t act = 7;
    int32_t format = 0;       // set by the last "AT+COPS=3,n"
    int32_t answerFormat = -1; // when not -1, the format the answer claims whatever was set
    bool modeOnly = false;     // "+COPS: 0"
    std::vector<std::string> queryReply; // when not empty, the whole answer of "AT+COPS?"

    // The modem's thread reads the state: every change goes through here.
    template <typename Fn>
    void With(Fn fn)
    {
        std::lock_guard<std::mutex> lock(mutex);
        fn(*this);
    }
};

// Installs the "AT+COPS=3,n" and "AT+COPS?" rules of the state on the modem.
inline void ScriptCops(testkit::ScriptedModem &modem, std::shared_ptr<CopsState> st)
{
    testkit::Rule set;
    set.pattern = "AT+COPS=3,";
    set.respond = [st](const Command &c) {
        std::lock_guard<std::mutex> lock(st->mutex);
        st->format = std::stoi(c.text.substr(std::string("AT+COPS=3,").size()));
        return std::vector<std::string> { "OK" };
    };
    modem.AddRule(set);
    testkit::Rule query;
    query.pattern = "AT+COPS?";
    query.respond = [st](const Command &) {
        std::lock_guard<std::mutex> lock(st->mutex);
        if (!st->queryReply.empty()) {
            return st->queryReply;
        }
        if (st->modeOnly) {
            return std::vector<std::string> { "+COPS: 0", "OK" };
        }
        int32_t format = st->answerFormat >= 0 ? st->answerFormat : st->format;
        const std::string &text = format == 0 ? st->longName : (format == 1 ? st->shortName : st->numeric);
        if (text.empty()) {
            return std::vector<std::string> { "+COPS: 0", "OK" };
        }
        return std::vector<std::string> { "+COPS: 0," + std::to_string(format) + ",\"" + text + "\"," +
            std::to_string(st->act), "OK" };
    };
    modem.AddRule(query);
}

// One record of an operator-name file: 264 bytes, little-endian.
struct OnsEntry {
    uint32_t mcc;
    uint32_t mnc;
    std::string shortName; // up to 128 bytes, written without terminator when 128 long
    std::string longName;
};

inline std::string OnsBytes(const std::vector<OnsEntry> &entries)
{
    std::string bytes;
    for (const OnsEntry &e : entries) {
        std::string record(264, '\0');
        for (int i = 0; i < 4; ++i) {
            record[i] = static_cast<char>((e.mcc >> (8 * i)) & 0xFF);
            record[4 + i] = static_cast<char>((e.mnc >> (8 * i)) & 0xFF);
        }
        record.replace(8, std::min<size_t>(e.shortName.size(), 128), e.shortName.substr(0, 128));
        record.replace(136, std::min<size_t>(e.longName.size(), 128), e.longName.substr(0, 128));
        bytes += record;
    }
    return bytes;
}

// Writes bytes to a file under the root, creating its folders.
inline void WriteUnderRoot(const testkit::ScriptedModem &modem, const std::string &path, const std::string &bytes)
{
    std::filesystem::path full = modem.Root() + path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void RemoveUnderRoot(const testkit::ScriptedModem &modem, const std::string &path)
{
    std::filesystem::remove(modem.Root() + path);
}

// The policy every network test uses: two configuration directories, the second ranks higher.
inline constexpr const char *kLowDir = "/cfg/low";
inline constexpr const char *kHighDir = "/cfg/high";

inline void UseTestPolicy()
{
    setenv("CUST_POLICY_DIRS", "/cfg/low:/cfg/high", 1);
}

inline SimStatus SimStatusOf(int32_t modemId)
{
    SimStatus status = SIM_STATUS_ABSENT;
    OnModemThread(modemId, [&] { status = GetCurSimStatus(); });
    return status;
}

// The card-status answer is the one thing that moves the status the network code reads.
inline void MakeSimReady(RadioBench &bench, int32_t modemId = 0)
{
    int rule = bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" }, modemId);
    auto done = bench.RequestBytes(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, modemId);
    ASSERT_TRUE(done);
    bench.modem.RemoveRule(rule);
    ASSERT_EQ(SimStatusOf(modemId), SIM_STATUS_READY);
}

inline std::string Hex16(const std::string &ascii)
{
    static const char *digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : ascii) {
        hex += "00";
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
}

} // namespace network_test

#endif
