// The base64 decoder of the codecs: the standard test vectors and refusals.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cdma_side.h"

namespace {

struct Base64Case {
    const char *text;
    int32_t ret;
    const char *decoded;
};

// The first seven are the test vectors of the base64 standard.
const Base64Case kBase64Cases[] = {
    { "", 0, "" },
    { "Zg==", 0, "f" },
    { "Zm8=", 0, "fo" },
    { "Zm9v", 0, "foo" },
    { "Zm9vYg==", 0, "foob" },
    { "Zm9vYmE=", 0, "fooba" },
    { "Zm9vYmFy", 0, "foobar" },
    { "Pz8/Pw==", 0, "????" },   // '/' is in the alphabet
    { "Pj4+", 0, ">>>" },        // '+' too
    { "Zm9", -1, nullptr },      // not a whole quantum
    { "Zm=v", -1, nullptr },     // padding inside a quantum
    { "Zg==Zg==", -1, nullptr }, // padding before the end
    { "Z===", -1, nullptr },
    { "====", -1, nullptr },
    { "Zm9v!A==", -1, nullptr },
    { "Zm9-", -1, nullptr },     // the URL alphabet is not this one
    { "Zm9 ", -1, nullptr },
};

TEST(Base64Decode, StandardVectorsAndRefusals)
{
    InitBase64Decode();
    for (const auto &c : kBase64Cases) {
        uint8_t out[16] = {0};
        size_t outLen = 99;
        EXPECT_EQ(Base64Decode(c.text, strlen(c.text), out, sizeof(out), &outLen), c.ret) << c.text;
        if (c.ret == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(out), outLen), c.decoded) << c.text;
        }
    }
}

TEST(Base64Decode, EveryTruncationFailsCleanlyUnlessWhole)
{
    const std::string good = "Zm9vYmFy";
    for (size_t n = 0; n <= good.size(); ++n) {
        std::string cut = good.substr(0, n);
        std::vector<uint8_t> out(8);
        size_t outLen = 0;
        int32_t ret = Base64Decode(cut.data(), cut.size(), out.data(), out.size(), &outLen);
        EXPECT_EQ(ret, n % 4 == 0 ? 0 : -1) << cut;
    }
}

TEST(Base64Decode, OutputMustFit)
{
    uint8_t out[6] = {0};
    size_t outLen = 0;
    EXPECT_EQ(Base64Decode("Zm9vYmFy", 8, out, 5, &outLen), -1);
    EXPECT_EQ(Base64Decode("Zm9vYmFy", 8, out, 6, &outLen), 0);
    EXPECT_EQ(outLen, 6u);
    EXPECT_EQ(Base64Decode("Zg==", 4, out, 0, &outLen), -1);
    EXPECT_EQ(Base64Decode(nullptr, 0, out, sizeof(out), &outLen), -1);
    EXPECT_EQ(Base64Decode("Zg==", 4, nullptr, 0, &outLen), -1);
    EXPECT_EQ(Base64Decode("Zg==", 4, out, sizeof(out), nullptr), -1);
}

} // namespace
