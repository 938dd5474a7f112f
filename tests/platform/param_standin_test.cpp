/*
 * Exercises the parameter store behind GetParameter and SetParameter: seeding it from a file, the
 * rules for reading a line, the length limits and use from many threads. The store is shared
 * within the process, so tests clear it or load it first; the seeding test instead relies on
 * making the first use of it. One table of expected entries serves both ways of loading the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform_parameter.h"

namespace {

std::string WriteTempFile(const std::string &content)
{
    // mkstemp writes the chosen name over the XXXXXX, so the path has to be a writable array. The
    // file stays on disk until the caller unlinks it.
    char path[] = "/tmp/standin_params_XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    return path;
}

// The return code is dropped, so a missing key shows only as "<default>". No test stores that
// text, which keeps an unset key apart from an empty value such as that of sys.empty.
std::string Get(const char *key, const char *def = "<default>")
{
    char value[PARAM_VALUE_LEN_MAX] = {};
    GetParameter(key, def, value, sizeof(value));
    return value;
}

// Nearly every line tries a parsing rule of its own. "a.b=c=d" is split at the first equals sign,
// "=no key" has an empty key and gives no entry, and the last line counts although no newline ends
// it. The value of persist.too.long has PARAM_VALUE_LEN_MAX characters, which leaves no room for a
// terminator in a buffer of that size.
const std::string kParamsFile =
    "# modem configuration\n"
    "\n"
    "ro.odm.config.ril.modem_number=2\n"
    "   # an indented comment\n"
    "   \t\n"
    "persist.ril.m0_ps_allow=true \n"
    "ro.carrier=wifi-only\r\n"
    "  persist.odm.ril.dovetel_mode = CLG_MODE\n"
    "sys.empty=\n"
    "a.b=c=d\n"
    "no equals sign here\n"
    "=no key\n"
    "persist.too.long=" + std::string(PARAM_VALUE_LEN_MAX, 'x') + "\n"
    "last.line=no newline";

struct SeedCase { const char *key; const char *value; };
// The number of rows matters too: StandinParamLoadFile has to return exactly 7 for kParamsFile, so
// a new line there that gives an entry needs a row here.
const SeedCase kSeeded[] = {
    { "ro.odm.config.ril.modem_number", "2" },
    { "persist.ril.m0_ps_allow", "true " },        // the value stands as written
    { "ro.carrier", "wifi-only" },                 // CR of the line end dropped
    { "persist.odm.ril.dovetel_mode", " CLG_MODE" }, // key trimmed, value kept
    { "sys.empty", "" },
    { "a.b", "c=d" },
    { "last.line", "no newline" },
};

void ExpectSeeded()
{
    for (const auto &c : kSeeded) {
        EXPECT_EQ(Get(c.key), c.value) << c.key;
    }
    // The value that is too long is left out altogether, not cut to fit.
    EXPECT_EQ(Get("persist.too.long"), "<default>");
    EXPECT_EQ(Get("no equals sign here"), "<default>");
}

TEST(ParamStandin, SeedsFromTheFileNamedInTheEnvironmentAtFirstUse)
{
    std::string path = WriteTempFile(kParamsFile);
    // Has to be set before the first parameter call of the process, because the file is read then.
    setenv("OSTREL_RIL_PARAMS", path.c_str(), 1);
    ExpectSeeded();
    unlink(path.c_str());
}

TEST(ParamStandin, LoadFileTakesEntriesAndSkipsCommentsAndBlankLines)
{
    // Keeps the seeding at first use out of the way, so that the entries come from the explicit
    // load.
    unsetenv("OSTREL_RIL_PARAMS");
    std::string path = WriteTempFile(kParamsFile);
    EXPECT_EQ(StandinParamLoadFile(path.c_str()), static_cast<int>(std::size(kSeeded)));
    ExpectSeeded();
    unlink(path.c_str());
    EXPECT_LT(StandinParamLoadFile("/nonexistent/params"), 0);
    EXPECT_LT(StandinParamLoadFile(nullptr), 0);
    StandinParamClear();
    EXPECT_EQ(Get("ro.carrier"), "<default>");
}

TEST(ParamStandin, GetCopiesTheValueOrTheDefaultAndRefusesWhatDoesNotFit)
{
    StandinParamClear();
    ASSERT_EQ(SetParameter("persist.radio.multisim.config", "dsds"), 0);
    char value[8] = {};
    // The result is the length without the terminator: 4 for "dsds", and below 2 for the default
    // "ss".
    EXPECT_EQ(GetParameter("persist.radio.multisim.config", "ss", value, sizeof(value)), 4);
    EXPECT_STREQ(value, "dsds");
    EXPECT_EQ(GetParameter("unset.key", "ss", value, sizeof(value)), 2);
    EXPECT_STREQ(value, "ss");

    char untouched[8] = "keep";
    EXPECT_EQ(GetParameter("unset.key", nullptr, untouched, sizeof(untouched)), PARAM_ERR_NOT_FOUND);
    EXPECT_STREQ(untouched, "keep");
    // The default has 8 characters and needs 9 bytes with its terminator, one more than the buffer
    // has. Nothing is copied, not even a part.
    EXPECT_EQ(GetParameter("unset.key", "12345678", untouched, sizeof(untouched)), PARAM_ERR_TOO_LONG);
    EXPECT_STREQ(untouched, "keep");

    // A stored value too long for the buffer gives the default.
    char small[4] = {};
    // "dsds" needs 5 bytes and the buffer has 4. The error is returned although the default was
    // copied, so an error code does not mean that the buffer is unchanged.
    EXPECT_EQ(GetParameter("persist.radio.multisim.config", "ss", small, sizeof(small)), PARAM_ERR_TOO_LONG);
    EXPECT_STREQ(small, "ss");

    EXPECT_EQ(GetParameter(nullptr, "d", value, sizeof(value)), PARAM_ERR_INVALID);
    EXPECT_EQ(GetParameter("", "d", value, sizeof(value)), PARAM_ERR_INVALID);
    EXPECT_EQ(GetParameter("k", "d", nullptr, 8), PARAM_ERR_INVALID);
    EXPECT_EQ(GetParameter("k", "d", value, 0), PARAM_ERR_INVALID);
    EXPECT_EQ(SetParameter("", "v"), PARAM_ERR_INVALID);
    EXPECT_EQ(SetParameter("k", std::string(PARAM_VALUE_LEN_MAX, 'v').c_str()), PARAM_ERR_TOO_LONG);
}

TEST(ParamStandin, WritersAndReadersOnManyThreads)
{
    StandinParamClear();
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    // Holds the threads back until all four are ready, so that their reads and writes overlap.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &start] {
            std::string key = "persist.ril.m" + std::to_string(t) + "_ps_allow";
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                SetParameter(key.c_str(), (i % 2) != 0 ? "true" : "false");
                // Each thread writes its own key and reads that of the next, with thread 3 reading
                // the key of thread 0. "<default>" is a proper answer until the other thread has
                // written for the first time.
                std::string other = Get(("persist.ril.m" + std::to_string((t + 1) % kThreads) + "_ps_allow").c_str());
                EXPECT_TRUE(other == "true" || other == "false" || other == "<default>") << other;
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        // The last round is i = 499, an odd number, so each writer ends with "true".
        EXPECT_EQ(Get(("persist.ril.m" + std::to_string(t) + "_ps_allow").c_str()), "true");
    }
}

} // namespace
