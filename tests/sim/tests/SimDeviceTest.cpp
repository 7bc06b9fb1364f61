// What every simulated device does behind the platform's handles, whatever its protocol.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/Crc8.h"
#include "platform/win/D2xx.h"
#include "platform/win/SystemClock.h"
#include "tests/sim/SimUpdater.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A device that holds keeps a PC's read waiting under the fast clock, with the time standing still,
// until it is released: then it takes the rest of the request, and the read gets the answer within
// its time-out. Without the hold the read would give up at once, the time moved on.
TEST(SimDevice, AHoldKeepsThePcWaitingWithTheTimeStandingStillUntilReleased) {
    TFastClock clock;
    TSimLoader device(TSimLoader::TLine::Module, 7);
    device.AttachAsAdapter();
    FT_HANDLE module = nullptr;
    ASSERT_EQ(FT_Open(0, &module), FT_OK);
    ASSERT_EQ(FT_SetTimeouts(module, 5000, 5000), FT_OK);

    device.HoldAfter(2);
    const Bytes request{0x55, 0x55, 0xA0, 0xAA};
    DWORD written = 0;
    ASSERT_EQ(FT_Write(module, request.data(), DWORD(request.size()), &written), FT_OK);
    ASSERT_EQ(written, request.size());
    EXPECT_EQ(device.Received(), (Bytes{0x55, 0x55}));
    EXPECT_TRUE(device.Holding());

    Bytes answer(4, 0);
    DWORD got = 0;
    std::thread reader([&] { FT_Read(module, answer.data(), DWORD(answer.size()), &got); });
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         device.WaitingOnHold() == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::yield();
    EXPECT_EQ(device.WaitingOnHold(), 1) << "the read was not kept waiting";
    EXPECT_EQ(ClockMs(), 0);
    device.Release();
    reader.join();

    Bytes expected{0x55, 0x55, 0x07, 0};
    expected[3] = Crc8(expected.data(), 0, 2);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(ClockMs(), 0);
    EXPECT_EQ(device.Received(), request);
    FT_Close(module);
}

}  // namespace
