/*
 * Checks the initial values of the dovetel getters, then that each returns what its setter stored.
 * The defaults must be read first, since the setters replace them.
 */
#include <gtest/gtest.h>

#include <string>

#include "dovetel.h"

namespace {

TEST(DovetelStandin, DefaultsAndSetters)
{
    EXPECT_EQ(std::string(DOVETEL_FILE_NAME), "libdovetel.z.so");
    EXPECT_EQ(GetM1LteCap(), 0);
    EXPECT_FALSE(IsDovetelSupportFullNetwork());
    EXPECT_EQ(GetDovetelSimSciChgFlag(), 0);
    StandinDovetelSetM1LteCap(1);
    StandinDovetelSetSupportFullNetwork(true);
    StandinDovetelSetSimSciChgFlag(1);
    EXPECT_EQ(GetM1LteCap(), 1);
    EXPECT_TRUE(IsDovetelSupportFullNetwork());
    EXPECT_EQ(GetDovetelSimSciChgFlag(), 1);
}

} // namespace
