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

#include <string>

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

// Waits until every modem of the script has its channels open (past the
// start barrier); channel 0 then waits for the modem to report ready.
inline ::testing::AssertionResult WaitPoweredOn(FakeHost &host, const ScriptedModem &modem)
{
    for (int m = 0; m < modem.Modems(); m++) {
        std::string line = "[SocModemPowerOn] m" + std::to_string(m) + " success";
        if (!host.Log().WaitLog(line)) {
            return ::testing::AssertionFailure() << "no \"" << line << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// Reports every modem ready and waits until its AT initialisation has run:
// the radio is off afterwards.
inline ::testing::AssertionResult WaitInitialised(FakeHost &host, ScriptedModem &modem)
{
    ::testing::AssertionResult powered = WaitPoweredOn(host, modem);
    if (!powered) {
        return powered;
    }
    for (int m = 0; m < modem.Modems(); m++) {
        modem.InjectReady(m);
    }
    for (int m = 0; m < modem.Modems(); m++) {
        std::string line = "[ModemAtInit] m" + std::to_string(m) + " at init complete";
        if (!host.Log().WaitLog(line)) {
            return ::testing::AssertionFailure() << "no \"" << line << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace testkit

#endif
