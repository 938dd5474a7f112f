// What the SIM IO tests share: a started library on a scripted modem, SIM
// IO requests built from texts, their answers read while they are lent,
// and the card facts (status, card type, sessions) set the way the SIM
// code sets them.
#ifndef TESTS_SIM_IO_SIM_IO_BENCH_H
#define TESTS_SIM_IO_SIM_IO_BENCH_H

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "card_status.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "scripted_modem.h"
#include "sim_services.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"

namespace sim_io_test {

using testkit::OnModemThread;

inline const char *Opt(const std::optional<std::string> &text)
{
    return text ? text->c_str() : nullptr;
}

// A SIM IO payload; unset texts travel as NULL.
struct Io {
    int32_t command = 176;
    int32_t fileid = 0;
    std::optional<std::string> path;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    std::optional<std::string> data;
    std::optional<std::string> pin2;
    std::optional<std::string> aid;

    SimIoInfo Record() const
    {
        return SimIoInfo { command, fileid, const_cast<char *>(Opt(path)), p1, p2, p3, const_cast<char *>(Opt(data)),
            const_cast<char *>(Opt(pin2)), const_cast<char *>(Opt(aid)) };
    }
};

// The SIM IO answer as sw1, sw2 and the text ("(null)" for none).
inline std::vector<std::string> DecodeSimIo(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(SimIoResponse)) {
        return {};
    }
    const auto *r = static_cast<const SimIoResponse *>(data);
    return { std::to_string(r->sw1), std::to_string(r->sw2),
        r->simResponse != nullptr ? r->simResponse : testkit::kNullString };
}

// The matched-file answer as valid, file id, sw1, sw2 and the content.
inline std::vector<std::string> DecodeMatched(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(SimMatchedFile)) {
        return {};
    }
    const auto *r = static_cast<const SimMatchedFile *>(data);
    return { std::to_string(r->valid), std::to_string(r->fileId), std::to_string(r->sw1), std::to_string(r->sw2),
        r->content != nullptr ? r->content : testkit::kNullString };
}

struct Bench {
    testkit::ScriptedModem modem { { .modems = 1 } };
    testkit::FakeHost host;

    void Start(const std::vector<std::pair<std::string, std::string>> &params = {})
    {
        for (const auto &[key, value] : params) {
            ASSERT_TRUE(modem.SetParam(key, value));
        }
        host.SetCompletionDecoder(VRIL_REQUEST_SIM_IO, DecodeSimIo);
        host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, DecodeMatched);
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    }

    std::optional<testkit::Completion> SimIo(const Io &io)
    {
        SimIoInfo record = io.Record();
        return host.WaitCompletion(host.Request(VRIL_REQUEST_SIM_IO, &record, sizeof(record), 0));
    }

    std::optional<testkit::Completion> Matched(int32_t fileId)
    {
        return host.WaitCompletion(
            host.Request(VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, &fileId, sizeof(fileId), 0));
    }

    // A ready card: GET_SIM_STATUS answered with "+CPIN: READY" and the card type given.
    void MakeReady(const std::string &cardType = "^CARDTYPEEX: 2,0,1")
    {
        int cpin = modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
        int type = modem.Answer("AT^CARDTYPEEX?", { cardType, "OK" });
        auto done = host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, 0);
        modem.RemoveRule(cpin);
        modem.RemoveRule(type);
    }

    void SetSessions(int32_t first, int32_t second, int32_t third)
    {
        OnModemThread(0, [&] {
            int32_t *ids = GetSimAppsSessionIdAddr();
            ids[0] = first;
            ids[1] = second;
            ids[2] = third;
        });
    }

    void SetCard(int32_t appType, int32_t cardMode, int32_t hasC, int32_t hasG)
    {
        OnModemThread(0, [&] {
            SetAppType(appType);
            SetCardTypeTriple(cardMode, hasC, hasG);
        });
    }

    // The command lines of channel `channel` from record `from` on.
    std::vector<std::string> Lines(int channel, size_t from) const
    {
        std::vector<std::string> out;
        for (const auto &command : modem.Commands()) {
            if (command.index >= from && command.modem == 0 && command.channel == channel) {
                out.push_back(command.text);
            }
        }
        return out;
    }

    // The lines of channel `channel` from `from` on that begin with one of the prefixes.
    std::vector<std::string> SimLines(int channel, size_t from) const
    {
        std::vector<std::string> out;
        for (const std::string &line : Lines(channel, from)) {
            for (const char *prefix : { "AT+CRSM", "AT^CRLA", "AT^CPIN2", "AT^CPIN?", "AT+CPBS", "AT^CPBW", "AT+CGLA" }) {
                if (line.rfind(prefix, 0) == 0) {
                    out.push_back(line);
                    break;
                }
            }
        }
        return out;
    }
};

} // namespace sim_io_test

#endif
