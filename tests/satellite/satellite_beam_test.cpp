// The booster's satellite get-info messages through request 59 on a cellular
// modem, with the city and capability files under the test root: the
// position and its beam recommendation, direction and level, frequency
// lock, the sub-beam and camp-beam reports and the capability file.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ext_services.h"
#include "fake_host.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "ril_core.h"
#include "satellite_frames.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace satellite_test;

namespace {

// Sends booster get-info frames through the fake host and compares three results: the AT commands
// seen on the hook channel, the error of the completion and the satellite reports. Sent() is the
// common path for messages that lead to commands, and Position() builds on it. The city table is
// state inside the library that outlives a request, so a test that rewrites tts.json has to call
// FreeTtsCityCoverInfo() before the new text counts. The capability file is read through GetInfo()
// directly, because its content comes back in the completion.
constexpr int kHookChannel = 1;
constexpr const char *kDir = "/odm/etc/tts/capability-para";

// The arguments are pasted in as raw JSON, so a caller can pass a threshold of the wrong type,
// such as "\"far\"". A null threshold leaves the key out: CityFile("") gives
// {"cityCoverInfo":{"cityList":[]}}.
std::string CityFile(const std::string &cities, const char *threshold = nullptr)
{
    std::string cover = "{\"cityList\":[" + cities + "]";
    if (threshold != nullptr) {
        cover += std::string(",\"distanceThreshold\":") + threshold;
    }
    // The first closing brace ends the cover object, which was left open so that the threshold
    // could still be added.
    return "{\"cityCoverInfo\":" + cover + "}}";
}

// All four values are JSON text and are not quoted here, which lets a case put a string or an
// oversized number into a list.
std::string City(const char *lon, const char *lat, const char *beam, const char *freq)
{
    return std::string("{\"lon\":") + lon + ",\"lat\":" + lat + ",\"beam\":" + beam + ",\"freq\":" + freq + "}";
}

class SatelliteBeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // started host.
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(host.Log().WaitLog("[SocModemPowerOn] m0 success"));
        SetRadio(0, VRIL_RADIO_STATE_OFF);
        // Only the directory is made; until a test writes a file, the library finds none.
        std::filesystem::create_directories(modem.Root() + kDir);
    }

    std::string PathOf(const char *name) const { return modem.Root() + kDir + "/" + name; }

    // Removing first also clears a directory left under the same name. The stream is a temporary
    // that closes at the end of its statement, so the text is complete before the next request,
    // and binary mode keeps each byte as given.
    void Write(const char *name, const std::string &text) const
    {
        std::filesystem::remove_all(PathOf(name));
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }

    // Blocks until the request is answered; the frame is a local that stays alive over that wait.
    std::optional<Completion> GetInfo(uint16_t msgId, const Bytes &data)
    {
        Bytes frame = GetInfoFrame(msgId, data);
        void *token = host.Request(VRIL_REQUEST_OEM_HOOK_RAW, frame.data(), frame.size(), 0);
        return host.WaitCompletion(token);
    }

    // The commands a get-info message sent, and its answer.
    std::vector<std::string> Sent(uint16_t msgId, const Bytes &data, int32_t error = VRIL_E_SUCCESS)
    {
        // Taken before the request, so that commands of the start-up or of earlier calls are left
        // out below.
        size_t from = modem.CommandCount();
        auto done = GetInfo(msgId, data);
        EXPECT_TRUE(done.has_value());
        if (done.has_value()) {
            EXPECT_EQ(done->error, error) << VrilErrorName(done->error);
        }
        std::vector<std::string> texts;
        for (const Command &c : modem.Commands()) {
            // Other channels may carry commands of their own at the same time; only those of the
            // hook channel belong to the message.
            if (c.index >= from && c.channel == kHookChannel) {
                texts.push_back(c.text);
            }
        }
        return texts;
    }

    // The third word is fixed at 7, so Position(0, 0) is expected to send "AT^POS=0,0,7" first.
    std::vector<std::string> Position(int32_t lon, int32_t lat, uint16_t msgId = 3002)
    {
        return Sent(msgId, Ints({ lon, lat, 7 }));
    }

    // The data of the count-th satellite report of the message id.
    std::optional<Bytes> TtsReport(int32_t msgId, size_t count = 1)
    {
        // The count runs over all matching reports since the host started, not since the last
        // call.
        auto r = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0,
            [msgId](const Report &report) { return TtsReportId(report.bytes) == msgId; }, count);
        if (!r.has_value()) {
            return std::nullopt;
        }
        Bytes body = TtsReportBody(r->bytes);
        // Drops the four bytes of the message id. They are present, because a shorter body has the
        // id -1 and would not have matched.
        return Bytes(body.begin() + 4, body.end());
    }

    ScriptedModem modem;
    FakeHost host;
};

// The rows place the default threshold between two distances: a city 0.9 degrees of latitude away
// (about 99.5 km) is taken, one at 1.0 degree of longitude (111.3 km) is not until the file raises
// the limit to 120000 metres. Of two cities equally far away the first in the list wins.
TEST_F(SatelliteBeam, PositionRecommendsTheBeamsOfTheNearestCityWithinTheThreshold)
{
    struct Case {
        const char *name;
        std::string file;
        // Empty means that no city matched and no second command goes out. That differs from
        // "AT^RECBEAM=0", which is sent when a city matched but has no usable beam list.
        std::vector<std::string> recommended; // after "AT^POS=0,0,7"
    };
    // AT^RECBEAM carries a count and then beam, 0, frequency for each pair. Beams 11, 12, 13 with
    // frequencies 100, 200 make two pairs, "2,11,0,100,12,0,200", since the shorter list decides;
    // five pairs are cut to three. Numbers beyond 32 bits are clamped, so 1e30 becomes 2147483647
    // and -1e30 becomes -2147483648.
    const Case cases[] = {
        { "beams 11 12 13, freqs 100 200", CityFile(City("0", "0.9", "[11,12,13]", "[100,200]")),
            { "AT^RECBEAM=2,11,0,100,12,0,200" } },
        { "city at 111.3 km", CityFile(City("1.0", "0", "[1]", "[10]")), {} },
        { "city at 111.3 km, threshold 120 km", CityFile(City("1.0", "0", "[1]", "[10]"), "120000"),
            { "AT^RECBEAM=1,1,0,10" } },
        { "threshold not a number", CityFile(City("1.0", "0", "[1]", "[10]"), "\"far\""), {} },
        { "two equidistant cities",
            CityFile(City("0.5", "0", "[1]", "[10]") + "," + City("-0.5", "0", "[2]", "[20]")),
            { "AT^RECBEAM=1,1,0,10" } },
        { "the nearer city later in the list",
            CityFile(City("0.5", "0", "[1]", "[10]") + "," + City("0.1", "0", "[2]", "[20]")),
            { "AT^RECBEAM=1,2,0,20" } },
        { "string in beam", CityFile(City("0", "0.9", "[11,\"12\"]", "[100,200]")), { "AT^RECBEAM=0" } },
        { "five beams", CityFile(City("0", "0", "[1,2,3,4,5]", "[10,20,30,40,50]")),
            { "AT^RECBEAM=3,1,0,10,2,0,20,3,0,30" } },
        { "largest numbers",
            CityFile(City("0", "0", "[-2147483648,2147483647,1e30]", "[2147483647,-2147483648,-1e30]")),
            { "AT^RECBEAM=3,-2147483648,0,2147483647,2147483647,0,-2147483648,2147483647,0,-2147483648" } },
        { "no beam list", CityFile("{\"lon\":0,\"lat\":0}"), { "AT^RECBEAM=0" } },
        { "empty city list", CityFile(""), {} },
        { "not JSON", "{\"cityCoverInfo\":", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Write("tts.json", c.file);
        // Without the release a table loaded by an earlier row would answer for this one.
        FreeTtsCityCoverInfo();
        std::vector<std::string> expected = { "AT^POS=0,0,7" };
        expected.insert(expected.end(), c.recommended.begin(), c.recommended.end());
        EXPECT_EQ(Position(0, 0), expected);
    }
    // Asked after the loop, so it shows that some row logged the line, not which one.
    EXPECT_TRUE(host.Log().HasLog("[GetTtsCityListInfo] cityList[0] invalid beam info, use smaller num"));
    EXPECT_TRUE(NoHostFaults(host));
}

// The chord distance on the GRS80 ellipsoid from lon 0, lat 0 to a city on the equator.
double EquatorDistance(double lonDegrees)
{
    // The test below needs equality to the last bit, so this constant and the order of the
    // operations have to yield the same double as the library. Pi / 180 from a maths header
    // differs from it after the tenth significant digit.
    const double factor = 0.017453292519888888;
    // At latitude 0 the sine is 0, so the radius is simply 6378137 metres.
    double n0 = 6378137.0 / sqrt(1 - 0.0066943800229014765 * sin(0.0) * sin(0.0));
    double lon = lonDegrees * factor;
    // Both points lie on the equator, so there is no third component. For 1 degree dx is about 971
    // and dy about 111314, which gives a chord of about 111318 metres.
    double dx = n0 - n0 * cos(lon);
    double dy = n0 * sin(lon);
    return sqrt(dx * dx + dy * dy);
}

TEST_F(SatelliteBeam, DistanceEqualToTheThresholdMatches)
{
    double distance = EquatorDistance(1.0);
    EXPECT_NEAR(distance, 111300.0, 100.0);
    char exact[64];
    char below[64];
    // Seventeen significant digits bring a double back unchanged when the text is parsed. The
    // second threshold is the next smaller double, so the pair tells "less or equal" from "less".
    snprintf(exact, sizeof(exact), "%.17g", distance);
    snprintf(below, sizeof(below), "%.17g", std::nextafter(distance, 0.0));
    Write("tts.json", CityFile(City("1.0", "0", "[4]", "[40]"), exact));
    EXPECT_EQ(Position(0, 0), (std::vector<std::string> { "AT^POS=0,0,7", "AT^RECBEAM=1,4,0,40" }));
    Write("tts.json", CityFile(City("1.0", "0", "[4]", "[40]"), below));
    FreeTtsCityCoverInfo();
    EXPECT_EQ(Position(0, 0), std::vector<std::string> { "AT^POS=0,0,7" });
}

TEST_F(SatelliteBeam, TableIsReadOnceAndAgainAfterAFailedLoadOrARelease)
{
    // A missing file: no recommendation, and the next position reads again.
    EXPECT_EQ(Position(0, 0), std::vector<std::string> { "AT^POS=0,0,7" });
    // No release follows this write: the failed load before it must not have been remembered as an
    // empty table.
    Write("tts.json", CityFile(City("0", "0.9", "[5]", "[50]")));
    EXPECT_EQ(Position(0, 0, 38), (std::vector<std::string> { "AT^POS=0,0,7", "AT^RECBEAM=1,5,0,50" }));
    // Loaded: a changed file is not read until the table is released.
    Write("tts.json", CityFile(City("0", "0.9", "[6]", "[60]")));
    // Still beam 5, although the file now names beam 6.
    EXPECT_EQ(Position(0, 0), (std::vector<std::string> { "AT^POS=0,0,7", "AT^RECBEAM=1,5,0,50" }));
    FreeTtsCityCoverInfo();
    EXPECT_EQ(Position(0, 0), (std::vector<std::string> { "AT^POS=0,0,7", "AT^RECBEAM=1,6,0,60" }));
    // A position the modem refuses still gets its recommendation and 0.
    modem.AnswerOnce("AT^POS=", { "ERROR" });
    EXPECT_EQ(Position(0, 0), (std::vector<std::string> { "AT^POS=0,0,7", "AT^RECBEAM=1,6,0,60" }));
}

TEST_F(SatelliteBeam, CommandsOfTheGetInfoMessages)
{
    struct Case {
        const char *name;
        uint16_t msgId;
        Bytes data;
        int32_t error;
        std::vector<std::string> sent;
    };
    // One byte more than the three words, to show that the length has to match exactly and is not
    // just a minimum.
    Bytes thirteen = Ints({ 0, 0, 7 });
    thirteen.push_back(0);
    // A position takes 12 bytes, the other two messages 8; any other length here fails before a
    // command is sent. Unlocking drops the frequency, and operate type 2 succeeds without a
    // command. No city file exists in this test, so the positions bring no AT^RECBEAM.
    const Case cases[] = {
        { "position of 13 bytes", 3002, thirteen, VRIL_E_GENERIC_FAILURE, {} },
        { "position of 8 bytes", 38, Ints({ 0, 0 }), VRIL_E_GENERIC_FAILURE, {} },
        { "position", 3002, Ints({ 11630000, 3990000, 50 }), VRIL_E_SUCCESS, { "AT^POS=11630000,3990000,50" } },
        { "negative position", 38, Ints({ -7400000, -4000000, -1 }), VRIL_E_SUCCESS,
            { "AT^POS=-7400000,-4000000,-1" } },
        { "direction and level", 3005, Ints({ 3, -4 }), VRIL_E_SUCCESS, { "AT^DIRLEV=3,-4" } },
        { "direction of 12 bytes", 3005, Ints({ 3, 4, 5 }), VRIL_E_GENERIC_FAILURE, {} },
        { "lock", 3006, Ints({ 1, 1610 }), VRIL_E_SUCCESS, { "AT^TTSFREQLOCK=1,1610" } },
        { "unlock", 3006, Ints({ 0, 1610 }), VRIL_E_SUCCESS, { "AT^TTSFREQLOCK=0" } },
        { "operate type 2", 3006, Ints({ 2, 1610 }), VRIL_E_SUCCESS, {} },
        { "lock of 4 bytes", 3006, Ints({ 1 }), VRIL_E_GENERIC_FAILURE, {} },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Sent(c.msgId, c.data, c.error), c.sent) << c.name;
    }
}

TEST_F(SatelliteBeam, SubBeamAndCampBeamAnswersAreReported)
{
    struct Case {
        const char *name;
        uint16_t msgId;
        std::vector<std::string> answer;
        int32_t error;
        std::vector<int32_t> report; // the record's words, empty for no report
    };
    // The record has 24 words whatever the count in its first word; for a count of 0 all of them
    // are zero.
    std::vector<int32_t> sbZero(24, 0);
    std::vector<int32_t> sbTwo(24, 0);
    // The six values follow the count, and the two words the second sub-beam lacks become -1. The
    // other 15 words stay zero.
    const int32_t two[] = { 2, 1, 2, 3, 4, 5, 6, -1, -1 };
    std::copy(std::begin(two), std::end(two), sbTwo.begin());
    // A missing value is either fatal or filled: an answer without the second sub-beam's frequency
    // is refused, while one that stops after it is reported. The camp beam record has ten words,
    // so "1,2" is padded with eight times -1 and an eleventh value is dropped.
    const Case cases[] = {
        { "sub-beams num 0", 3007, { "^TTSSBINFO: 0", "OK" }, VRIL_E_SUCCESS, sbZero },
        { "sub-beams num 2 and six values", 3007, { "^TTSSBINFO: 2,1,2,3,4,5,6", "OK" }, VRIL_E_SUCCESS, sbTwo },
        { "sub-beams num 7", 3007, { "^TTSSBINFO: 7,1,2,3,4,5", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "sub-beams num -1", 3007, { "^TTSSBINFO: -1", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "sub-beams without lat", 3007, { "^TTSSBINFO: 1,1,2,3,4", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "sub-beams without second frequency", 3007, { "^TTSSBINFO: 2,1,2,3,4,5", "OK" }, VRIL_E_GENERIC_FAILURE,
            {} },
        { "sub-beams refused", 3007, { "ERROR" }, VRIL_E_GENERIC_FAILURE, {} },
        { "camp beam 1,2", 3008, { "^BEAMSYSINFO: 1,2", "OK" }, VRIL_E_SUCCESS,
            { 1, 2, -1, -1, -1, -1, -1, -1, -1, -1 } },
        { "camp beam of ten", 3008, { "^BEAMSYSINFO: 1,2,3,4,5,6,7,8,9,10,11", "OK" }, VRIL_E_SUCCESS,
            { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { "camp beam without line", 3008, { "OK" }, VRIL_E_GENERIC_FAILURE, {} },
    };
    size_t sbReports = 0;
    size_t campReports = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const char *command = c.msgId == 3007 ? "AT^TTSSBINFO?" : "AT^BEAMSYSINFO?";
        modem.AnswerOnce(command, c.answer);
        EXPECT_EQ(Sent(c.msgId, {}, c.error), std::vector<std::string> { command });
        // The report has its own numbering: message 3007 is reported as 11 and 3008 as 12.
        int32_t tts = c.msgId == 3007 ? 11 : 12;
        // One counter per report id, because TtsReport counts from the start; the second sub-beam
        // report has to be asked for as number 2, or the first would match again.
        size_t &count = c.msgId == 3007 ? sbReports : campReports;
        if (!c.report.empty()) {
            auto data = TtsReport(tts, ++count);
            ASSERT_TRUE(data.has_value());
            EXPECT_EQ(*data, Ints(c.report));
        }
    }
    // No report came for the refused answers.
    size_t tts = 0;
    for (const Report &r : host.Reports()) {
        int32_t id = TtsReportId(r.bytes);
        tts += (id == 11 || id == 12) ? 1 : 0;
    }
    // Two rows of each message expect a report, so four are found if the refused answers brought
    // none.
    EXPECT_EQ(tts, sbReports + campReports);
}

TEST_F(SatelliteBeam, CapabilityFileIsAnsweredAsItStands)
{
    struct Case {
        const char *name;
        std::optional<std::string> file; // none: missing
        bool directory;
        int32_t error;
    };
    const std::string exact = "{\"capability\":[1,2,3],\"name\":\"x\\u0000y\"}\n";
    const Case cases[] = {
        { "exact", exact, false, VRIL_E_SUCCESS },
        { "with a NUL byte", std::string("ab\0cd", 5), false, VRIL_E_SUCCESS },
        { "empty", std::string(), false, VRIL_E_SUCCESS },
        { "missing", std::nullopt, false, VRIL_E_GENERIC_FAILURE },
        { "directory", std::nullopt, true, VRIL_E_GENERIC_FAILURE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file or directory of the row before, so that the "missing" row really finds
        // nothing.
        std::filesystem::remove_all(PathOf("capability.json"));
        if (c.file.has_value()) {
            Write("capability.json", *c.file);
        }
        if (c.directory) {
            std::filesystem::create_directories(PathOf("capability.json"));
        }
        for (uint16_t msgId : { 3001, 37 }) {
            size_t from = modem.CommandCount();
            auto done = GetInfo(msgId, {});
            ASSERT_TRUE(done.has_value());
            EXPECT_EQ(done->error, c.error);
            if (c.error == VRIL_E_SUCCESS) {
                EXPECT_EQ(std::string(done->bytes.begin(), done->bytes.end()), *c.file);
            } else {
                EXPECT_FALSE(done->hasData);
            }
            // Counts commands on all channels: the answer comes from the file alone, without
            // asking the modem.
            EXPECT_EQ(modem.CommandCount(), from);
        }
    }
}

TEST_F(SatelliteBeam, ReleaseOnAnotherThreadNeverMeetsARunningLookup)
{
    // The 200 cities lie 0.5 to 2.49 degrees away and the nearest one, at 0.1 degrees, comes last.
    // A lookup therefore has to walk the whole list to find beam 7, which leaves the most time for
    // a release to fall into it.
    std::string cities;
    for (int i = 0; i < 200; ++i) {
        cities += (i == 0 ? "" : ",") + City(std::to_string(i * 0.01 + 0.5).c_str(), "0", "[1,2]", "[10,20]");
    }
    cities += "," + City("0", "0.1", "[7]", "[70]");
    Write("tts.json", CityFile(cities));
    std::atomic<bool> done { false };
    // Releases without a pause, so a position may find the table loaded or gone; in both cases the
    // same recommendation has to come out.
    std::thread releaser([&] {
        while (!done.load()) {
            FreeTtsCityCoverInfo();
        }
    });
    for (int i = 0; i < 40; ++i) {
        std::vector<std::string> sent = Position(0, 0);
        ASSERT_EQ(sent, (std::vector<std::string> { "AT^POS=0,0,7", "AT^RECBEAM=1,7,0,70" })) << i;
    }
    // Has to come before the join, since the releaser's loop ends only on this flag.
    done.store(true);
    releaser.join();
    EXPECT_TRUE(NoHostFaults(host));
}

} // namespace
