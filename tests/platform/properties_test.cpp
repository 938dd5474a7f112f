/*
 * Checks the property_ functions and the two typed readers, PropertyGetDecimal and PropertyIsTrue.
 * They work on the same store as the host's GetParameter and SetParameter, so a value may be
 * written through one side and read through the other. The fixture empties that store before each
 * test, which makes a key unset until the test sets it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform_parameter.h"
#include "ril_platform.h"

namespace {

class Properties : public testing::Test {
protected:
    void SetUp() override { StandinParamClear(); }
};

TEST_F(Properties, UnsetKeyGivesItsDefault)
{
    char value[PROPERTY_VALUE_MAX] = {};
    // The result is the length of the copied text, 1 for "3", and not the number it spells.
    EXPECT_EQ(property_get("ro.odm.config.ril.modem_number", value, "3"), 1);
    EXPECT_STREQ(value, "3");

    char untouched[PROPERTY_VALUE_MAX] = {};
    EXPECT_LT(property_get("persist.ril.m0_ps_allow", untouched, nullptr), 0);
    EXPECT_STREQ(untouched, "");
}

TEST_F(Properties, SetValuesAreSharedWithTheHostInBothDirections)
{
    ASSERT_EQ(property_set("persist.ril.m1_ps_allow", "false"), 0);
    char host[PROPERTY_VALUE_MAX] = {};
    // The result is 5, the length of "false" without its terminator; the read further down gives 9
    // for "wifi-only".
    EXPECT_EQ(GetParameter("persist.ril.m1_ps_allow", "", host, sizeof(host)), 5);
    EXPECT_STREQ(host, "false");

    ASSERT_EQ(SetParameter("ro.carrier", "wifi-only"), 0);
    char value[PROPERTY_VALUE_MAX] = {};
    EXPECT_EQ(property_get("ro.carrier", value, "unknown"), 9);
    EXPECT_STREQ(value, "wifi-only");
}

TEST_F(Properties, ValuesUpToTheBufferSizeRoundTripAndLongerAreRefused)
{
    // PROPERTY_VALUE_MAX includes the terminator, so the longest text is one character shorter.
    std::string longest(PROPERTY_VALUE_MAX - 1, 'v');
    ASSERT_EQ(property_set("persist.odm.ril.long", longest.c_str()), 0);
    char value[PROPERTY_VALUE_MAX] = {};
    EXPECT_EQ(property_get("persist.odm.ril.long", value, ""), PROPERTY_VALUE_MAX - 1);
    EXPECT_EQ(std::string(value), longest);

    std::string tooLong(PROPERTY_VALUE_MAX, 'w');
    EXPECT_LT(property_set("persist.odm.ril.long", tooLong.c_str()), 0);
    // A fresh buffer is needed, because value still holds the longest text and would hide a read
    // that copied nothing.
    char again[PROPERTY_VALUE_MAX] = {};
    property_get("persist.odm.ril.long", again, "");
    EXPECT_EQ(std::string(again), longest); // the refused write changed nothing

    EXPECT_LT(property_set(nullptr, "x"), 0);
    EXPECT_LT(property_set("k", nullptr), 0);
    EXPECT_LT(property_get(nullptr, value, "d"), 0);
    EXPECT_LT(property_get("k", nullptr, "d"), 0);
}

// No row that parses has the value 7, so a 7 can come only from the default.
struct DecimalCase {
    const char *text; // nullptr: the key is unset
    int32_t expected; // with the default 7
};

// A leading zero is accepted and does not mean octal, while blanks, a plus sign, hex digits after
// 0x and trailing characters refuse the whole text. The lowest value is written as -2147483647 - 1
// because 2147483648 does not fit an int before the minus is applied.
const DecimalCase kDecimalCases[] = {
    { "3", 3 },
    { "03", 3 },
    { "-1", -1 },
    { "2147483647", 2147483647 },
    { "-2147483648", -2147483647 - 1 },
    { "2147483648", 7 }, // out of range is not wrapped
    { "", 7 },
    { " 3", 7 },
    { "3 ", 7 },
    { "3x", 7 },
    { "+3", 7 },
    { "-", 7 },
    { "--3", 7 },
    { "0x10", 7 },
    { nullptr, 7 },
};

TEST_F(Properties, DecimalReaderTakesOnlyWholeInt32Numbers)
{
    for (const DecimalCase &c : kDecimalCases) {
        // The row with a null text sets nothing, so without this it would read what the row before
        // it stored.
        StandinParamClear();
        if (c.text != nullptr) {
            ASSERT_EQ(property_set("const.ril.esim_type", c.text), 0);
        }
        EXPECT_EQ(PropertyGetDecimal("const.ril.esim_type", 7), c.expected) << (c.text ? c.text : "(unset)");
    }
}

TEST_F(Properties, OnlyExactTrueIsTrue)
{
    // A stored value decides alone, even when it is empty. The default counts only for an unset
    // key and then has to pass the same exact comparison, so the default "true\n" gives false.
    struct BoolCase { const char *stored; const char *def; bool expected; };
    static const BoolCase kCases[] = {
        { "true", "false", true },
        { "TRUE", "true", false },
        { "true ", "true", false },
        { " true", "true", false },
        { "True", "true", false },
        { "1", "false", false },
        { "false", "true", false },
        { "", "true", false },
        { nullptr, "true", true },   // unset: the default decides
        { nullptr, "false", false },
        { nullptr, "true\n", false },
    };
    for (const auto &c : kCases) {
        StandinParamClear();
        if (c.stored != nullptr) {
            ASSERT_EQ(SetParameter("persist.odm.ril.flag", c.stored), 0);
        }
        EXPECT_EQ(PropertyIsTrue("persist.odm.ril.flag", c.def), c.expected)
            << "stored '" << (c.stored ? c.stored : "<unset>") << "' default '" << c.def << "'";
    }
}

TEST_F(Properties, Int32ReturnsTheDefaultEvenWhenTheKeyIsSet)
{
    ASSERT_EQ(SetParameter("ro.odm.config.ril.cut_modem_time", "30"), 0);
    // The stored 30 has no effect on the result. A null key gives the default here as well, where
    // property_get fails.
    EXPECT_EQ(property_get_int32("ro.odm.config.ril.cut_modem_time", 15), 15);
    EXPECT_EQ(property_get_int32("never.set", -7), -7);
    EXPECT_EQ(property_get_int32(nullptr, 3), 3);
}

} // namespace
