// The booster service's messages: a row of the booster event table with
// its message, or a "^BOOSTERNTF:" line carrying a stream of any type (the
// carrier-aggregation cloud request, type 2, included). Input: [mode] then
// a row and its message bytes, a stream the line is built from, or a line
// as it stands. The line-file events (45, 47) run with a home PLMN of one of
// the operators whose written store they fill, and the store is emptied
// after each input.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "booster_channel.h"
#include "ext_services.h"
#include "harness.h"
#include "modem_control.h"
#include "sim_services.h"

namespace {

std::string Hex(const std::string &bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

constexpr const char *kWrittenStore = "data/vendor/cellular_cloud/highspeedrail5g";

// The home PLMN of an operator (chosen by pick) and the directories of its
// written store; the store goes again when the input ends.
class LineFileStore {
public:
    explicit LineFileStore(uint32_t pick)
    {
        static const char *const kHomes[] = { "460001234567890", "460111234567890", "460011234567890",
            "460151234567890" };
        const char *imsi = kHomes[pick % 4];
        UnsolicitedImsiHplmn((std::string("^HPLMN: ") + imsi + ",2,0").c_str(), nullptr);
        fuzz::RunPosted();
        std::error_code ignored;
        for (const char *dir : { "lineindex", "linedetail" }) {
            std::filesystem::create_directories(
                std::filesystem::path(fuzz::Root()) / kWrittenStore / std::string(imsi, 5) / dir, ignored);
        }
    }
    ~LineFileStore()
    {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(fuzz::Root()) / kWrittenStore, ignored);
    }
    LineFileStore(const LineFileStore &) = delete;
    LineFileStore &operator=(const LineFileStore &) = delete;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    SetRadioState(VRIL_RADIO_STATE_SIM_READY);
    uint8_t mode = in.U8();
    if (mode % 3 == 0) {
        const BoosterRilEventEntry *table = GetBoosterRilEventTable();
        const BoosterRilEventEntry &row = table[in.Pick(static_cast<uint32_t>(GetBoosterRilEventTableSize()))];
        std::string message = in.Sized(65535);
        std::unique_ptr<LineFileStore> store;
        if (row.eventId == BOOSTER_EVENT_HIGH_SPEED_LINE_TAC_STATUS ||
            row.eventId == BOOSTER_EVENT_HIGH_SPEED_LINE_DETAIL_STATUS) {
            store = std::make_unique<LineFileStore>(static_cast<uint32_t>(message.size()));
        }
        // The message in a block of exactly its length.
        auto bytes = std::make_unique<uint8_t[]>(message.size() + 1);
        memcpy(bytes.get(), message.data(), message.size());
        if (row.handler != nullptr) {
            row.handler(message.empty() ? nullptr : bytes.get(), static_cast<uint16_t>(message.size()));
        }
        fuzz::RunPosted();
        return 0;
    } else {
        std::string line;
        if (mode % 3 == 1) {
            // A stream of the type the input names, its length told right
            // or (rarely) wrong.
            uint16_t moduleId = in.U16() % 4 == 0 ? in.U16() : 100 + in.U8() % 2;
            uint16_t type = in.U8() % 8;
            std::string body = in.Sized(BOOSTER_STREAM_MAX_LEN);
            std::string stream;
            stream.push_back(static_cast<char>(type & 0xFF));
            stream.push_back(static_cast<char>(type >> 8));
            stream += body;
            int32_t told = static_cast<int32_t>(stream.size());
            if (in.U8() == 0xFF) {
                told += static_cast<int8_t>(in.U8());
            }
            line = "^BOOSTERNTF: " + std::to_string(moduleId) + "," + std::to_string(told) + ",\"" + Hex(stream) +
                "\"";
        } else {
            line = in.Line();
        }
        UnsolicitedCommBooster(line.c_str(), nullptr);
    }
    fuzz::RunPosted();
    return 0;
}
