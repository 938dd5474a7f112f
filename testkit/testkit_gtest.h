/*
 * GoogleTest glue for end-to-end tests (header only: the kit itself does
 * not link GoogleTest).
 *
 *   ScriptedModem modem({.modems = 1});
 *   FakeHost host;
 *   ASSERT_NE(host.Start(), nullptr);
 *   modem.InjectReady(0);
 *   ...
 *   EXPECT_TRUE(testkit::NoHostFaults(host));
 */
#ifndef TESTKIT_GTEST_H
#define TESTKIT_GTEST_H

#include <gtest/gtest.h>

#include "fake_host.h"
#include "scripted_modem.h"

namespace testkit {

// Passes when the library kept the host's contract (see FakeHost::Faults).
inline ::testing::AssertionResult NoHostFaults(const FakeHost &host)
{
    auto faults = host.Faults();
    if (faults.empty()) {
        return ::testing::AssertionSuccess();
    }
    auto result = ::testing::AssertionFailure();
    for (const auto &fault : faults) {
        result << "\n  " << fault;
    }
    return result;
}

} // namespace testkit

#endif
