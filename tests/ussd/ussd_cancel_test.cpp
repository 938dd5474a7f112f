// The cancel of a USSD session as the modem's end of the channel receives
// it, byte for byte: the command carries a carriage return of its own before
// the engine's line end (the handler runs on a command thread of the engine
// fixture).
#include <gtest/gtest.h>

#include "at_engine_fixture.h"
#include "call_services.h"
#include "vril_request_ids.h"
#include "vril_types.h"

using at_test::AtEngineTest;

TEST_F(AtEngineTest, CancelUssdEndsItsCommandWithTwoCarriageReturns)
{
    Open({ { 0, 0 } });
    void *token = host_.NewToken(VRIL_REQUEST_CANCEL_USSD);
    auto ran = Thread().Post([token] {
        RequestCancelUssd(nullptr, 0, token);
        return 0;
    });
    ASSERT_TRUE(Modem().WaitFor("AT+CUSD=2\r\r"));
    Modem().Reply({ "OK" });
    at_test::Get(ran);
    auto done = host_.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
}
