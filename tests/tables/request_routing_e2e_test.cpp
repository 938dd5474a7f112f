// Every routed request id of a layout, sent through the host entry with the
// radio on, is answered by the command thread of the channel written out for
// it in request_tables_expected.h (or that admission picks for it). Requests
// whose row has no handler yet come back "not supported" from that thread.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "at_channel.h"
#include "fake_host.h"
#include "modem_control.h"
#include "request_tables.h"
#include "request_tables_expected.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"

namespace {

struct Route {
    int32_t id;
    int32_t channel;
    bool unsupported; // no handler and not served before the lookup
};

bool ServedBeforeLookup(int32_t id)
{
    return id == VRIL_REQUEST_VOICE_REGISTRATION_STATE || id == VRIL_REQUEST_DATA_REGISTRATION_STATE ||
        id == VRIL_REQUEST_SCREEN_STATE || id == VRIL_REQUEST_RESERVED_138 || id == VRIL_REQUEST_ALLOW_DATA;
}

// Whether the layout's row for the id has a handler; only what the request
// answers when it has none is taken from the table, never the channel.
bool HasHandler(bool six, int32_t id)
{
    const RequestCmdEntry *table = six ? GetRequestCmd6AtChanTbl() : GetRequestCmd4AtChanTbl();
    int32_t count = six ? GetRequestCmd6AtChanTblSize() : GetRequestCmd4AtChanTblSize();
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].requestId == id) {
            return table[i].handler != nullptr;
        }
    }
    ADD_FAILURE() << "id " << id << " has no row";
    return false;
}

// The expected channel of every routed id, except where admission chooses
// the channel itself.
std::vector<Route> RoutesOf(bool six)
{
    using expected_routes::ChannelIds;
    std::span<const ChannelIds> layout = six ? std::span<const ChannelIds>(expected_routes::kExpected6AtChan)
                                             : std::span<const ChannelIds>(expected_routes::kExpected4AtChan);
    std::vector<Route> routes;
    std::optional<Route> manualSearch;
    for (const ChannelIds &group : layout) {
        for (int32_t id : group.ids) {
            Route route { id, group.channel, !ServedBeforeLookup(id) && !HasHandler(six, id) };
            // The preferred network type goes to channel 0 of a four-channel
            // modem unless fast SIM-slot switching is on (it is off here).
            if (!six && (id == VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE ||
                id == VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT)) {
                route.channel = 0;
            }
            // The network search marks channel 1 busy until it has been
            // answered, which sends other channel-1 requests to channel 0: last.
            if (six && id == VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS) {
                manualSearch = route;
                continue;
            }
            routes.push_back(route);
        }
    }
    // ALLOW_DATA has a row on four channels only; six channels queue it on channel 1.
    if (six) {
        routes.push_back({ VRIL_REQUEST_ALLOW_DATA, 1, false });
    }
    if (manualSearch) {
        routes.push_back(*manualSearch);
    }
    return routes;
}

void RunEveryRoute(bool six)
{
    testkit::ModemOptions options;
    options.modems = 1;
    options.sixChannels = six;
    testkit::ScriptedModem modem(options);
    testkit::FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    // Every command thread runs, and channel 0 is free once the AT initialisation is done.
    ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    ASSERT_EQ(IsSupportSixAtChan(), six);

    SetOstrelModemId(0);
    SetRadioState(VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    ASSERT_EQ(CurrentStateWithModemId(0), VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);

    std::vector<Route> routes = RoutesOf(six);
    ASSERT_EQ(routes.size(), six ? 318u : 316u);
    for (const Route &route : routes) {
        SCOPED_TRACE("request " + std::to_string(route.id));
        // ALLOW_DATA carries its one-byte flag; the others go without data.
        const uint8_t allow[1] = { 1 };
        bool withData = route.id == VRIL_REQUEST_ALLOW_DATA;
        void *token = host.Request(route.id, withData ? allow : nullptr, withData ? sizeof(allow) : 0, 0);
        std::optional<testkit::Completion> done = host.WaitCompletion(token);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->thread.name, "ostrel_m0_c" + std::to_string(route.channel))
            << testkit::VrilErrorName(done->error);
        if (route.unsupported) {
            EXPECT_EQ(done->error, VRIL_E_REQUEST_NOT_SUPPORTED) << testkit::VrilErrorName(done->error);
        }
        if (route.id == VRIL_REQUEST_SCREEN_STATE || route.id == VRIL_REQUEST_RESERVED_138) {
            EXPECT_EQ(done->error, VRIL_E_SUCCESS) << testkit::VrilErrorName(done->error);
        }
    }
    EXPECT_TRUE(host.Faults().empty());
}

} // namespace

TEST(RequestRouting, EveryRoutedIdIsAnsweredOnItsChannelWithFourChannels)
{
    RunEveryRoute(false);
}

TEST(RequestRouting, EveryRoutedIdIsAnsweredOnItsChannelWithSixChannels)
{
    RunEveryRoute(true);
}
