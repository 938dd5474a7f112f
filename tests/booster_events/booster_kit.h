// What the booster event tests share: message bytes, request-59 frames,
// the report frames the host sees, and a started library whose OEM-hook
// commands and TLV reports are read back per exchange.
#ifndef TESTS_BOOSTER_KIT_H
#define TESTS_BOOSTER_KIT_H

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "booster_channel.h"
#include "ext_services.h"
#include "fake_host.h"
#include "frame_bytes.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "platform_parameter.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

namespace boostertest {

using namespace testkit;
using Bytes = std::vector<uint8_t>;

inline Bytes Ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values) {
        PutI32(b, v);
    }
    return b;
}

inline Bytes Text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

inline Bytes Cat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A module-101 set frame of request 59 carrying one booster message.
inline Bytes EventFrame(uint16_t event, const Bytes &data)
{
    Bytes stream;
    PutU16(stream, event);
    PutU16(stream, static_cast<uint16_t>(data.size()));
    stream.insert(stream.end(), data.begin(), data.end());
    Bytes payload;
    PutU16(payload, MODULE_ID_RIL);
    PutU16(payload, static_cast<uint16_t>(stream.size()));
    payload.insert(payload.end(), stream.begin(), stream.end());
    return RawFrame(OEM_HOOK_COMM_BOOSTER, COMM_BOOSTER_SET, payload);
}

// A module-101 get-info frame.
inline Bytes InfoFrame(uint16_t msgId)
{
    Bytes stream;
    PutU16(stream, msgId);
    PutU16(stream, 0);
    Bytes payload;
    PutU16(payload, MODULE_ID_RIL);
    PutU16(payload, static_cast<uint16_t>(stream.size()));
    payload.insert(payload.end(), stream.begin(), stream.end());
    return RawFrame(OEM_HOOK_COMM_BOOSTER, COMM_BOOSTER_GET_INFO, payload);
}

// A TLV as the booster receives it.
inline Bytes Tlv(uint16_t type, const Bytes &value)
{
    Bytes b;
    PutU16(b, type);
    PutU16(b, static_cast<uint16_t>(value.size()));
    return Cat(b, value);
}

// The host's report 1028 of a stream of module 100 holding those bytes.
inline Bytes WaveMappingFrame(const Bytes &stream)
{
    return HostStreamFrame(MODULE_ID_WAVE_MAPPING, stream);
}

// A command as the modem saw it: a PDU follows the "> " prompt and ends with Ctrl-Z.
inline std::string Seen(const Command &c)
{
    return c.prompted ? c.text + "\r> " + c.pdu + "\x1a" : c.text;
}

inline std::string Prompted(const std::string &command, const std::string &pdu)
{
    return command + "\r> " + pdu + "\x1a";
}

struct Exchange {
    std::optional<Completion> done;
    std::vector<std::string> commands; // on the OEM-hook channel of the modem
    std::vector<Bytes> reports;        // 1028 frames that came before the completion
    bool reportsBeforeAnswer = true;
};

// A started library with its AT initialisation held back.
class BoosterFixture : public ::testing::Test {
protected:
    explicit BoosterFixture(ModemOptions options = {}) : modem(options) {}

    // Parameters read at start-up; set before Start().
    virtual std::vector<std::pair<std::string, std::string>> StartParams() const { return {}; }

    void SetUp() override
    {
        modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
        for (const auto &[key, value] : StartParams()) {
            ASSERT_TRUE(modem.SetParam(key, value)) << key;
        }
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(WaitPoweredOn(host, modem));
        for (int m = 0; m < modem.Modems(); ++m) {
            SetRadio(m, VRIL_RADIO_STATE_OFF);
        }
    }

    int HookChannel() const { return modem.ChannelsPerModem() == 6 ? 2 : 1; }

    std::vector<std::string> CommandsOn(int modemId, int channel, size_t from) const
    {
        std::vector<std::string> texts;
        for (const Command &c : modem.Commands()) {
            if (c.index >= from && c.modem == modemId && c.channel == channel) {
                texts.push_back(Seen(c));
            }
        }
        return texts;
    }

    Exchange Send(const Bytes &frame, int32_t modemId = 0)
    {
        Exchange x;
        size_t from = modem.CommandCount();
        size_t reportsFrom = host.Reports().size();
        void *token = host.Request(VRIL_REQUEST_OEM_HOOK_RAW, frame.data(), frame.size(), modemId);
        x.done = host.WaitCompletion(token);
        x.commands = CommandsOn(modemId, HookChannel(), from);
        auto reports = host.Reports();
        for (size_t i = reportsFrom; i < reports.size(); ++i) {
            if (reports[i].id == VRIL_UNSOL_OEM_HOOK_RAW && reports[i].modemId == modemId) {
                x.reports.push_back(reports[i].bytes);
                x.reportsBeforeAnswer = x.reportsBeforeAnswer && x.done && reports[i].seq < x.done->seq;
            }
        }
        return x;
    }

    Exchange Event(uint16_t event, const Bytes &data, int32_t modemId = 0)
    {
        return Send(EventFrame(event, data), modemId);
    }

    ScriptedModem modem;
    FakeHost host;
};

// The set path answers every served event with success and the int 0.
inline ::testing::AssertionResult AnsweredZero(const Exchange &x)
{
    if (!x.done.has_value()) {
        return ::testing::AssertionFailure() << "no completion";
    }
    if (x.done->error != VRIL_E_SUCCESS || x.done->Ints() != std::vector<int32_t> { 0 }) {
        return ::testing::AssertionFailure() << "answered " << x.done->error;
    }
    return ::testing::AssertionSuccess();
}

} // namespace boostertest

#endif
