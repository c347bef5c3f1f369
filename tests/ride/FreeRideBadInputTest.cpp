/*
 * Rides a free ride with something broken, a route without its path clip or a bike that goes
 * silent, and checks that the ride carries on and its result is still uploaded.
 */
#include <chrono>

#include "FreeRideTest.h"

namespace {

using namespace std::chrono_literals;

class FreeRideBadInputTest : public FreeRideTest {
protected:
    bool Finishes() {
        bool isFinished = false;
        // The subscription lasts only for this call, so it has to be made before the ride
        // finishes; an earlier finish would go unseen and the wait would run out.
        Subscription finished = GameController::onFinish.Subscribe([&] { isFinished = true; });
        return StepUntil([&] { return isFinished; }, 120s);
    }
};

TEST_F(FreeRideBadInputTest, ARouteWithoutPathClipRidesByDistanceWithItsFiguresHiddenAndIsUploaded) {
    // Removed before the ride starts, so the controller never gets a valid path.
    Route(ROUTE).clip = nullptr;
    RideToTheStart();
    GameRole& user = *Controller().User();
    EXPECT_FALSE(Controller().Path()->Valid());
    ASSERT_NE(user.Role(), nullptr);
    EXPECT_FALSE(user.Role()->activeSelf());
    const Vector3 place = user.gameObject().transform.localPosition;
    ASSERT_TRUE(Finishes());
    EXPECT_GE(user.realDistance, ROUTE_METRES);
    EXPECT_EQ(user.gameObject().transform.localPosition, place) << "nothing is placed without a path";
    EXPECT_TRUE(StepUntil([&] { return Uploads().size() == 1; }, 20s));
}

TEST_F(FreeRideBadInputTest, ABikeThatFallsSilentMidRideLeavesTheRideRunningAndItsSamplesKept) {
    RideToTheStart();
    StepFor(5s);
    // Taken before the fault, so later growth must come from samples recorded during the silence.
    const std::size_t before = Mode().Points().size();
    ASSERT_TRUE(android->ApplyFault("bikeSilent"));
    StepFor(10s);
    EXPECT_TRUE(Controller().isPlaying());
    EXPECT_GT(Mode().Points().size(), before) << "one sample a second goes on";
    ASSERT_TRUE(android->ApplyFault("bikeResume"));
    StepFor(2s);
    Controller().Quit();
    ASSERT_TRUE(StepUntil([&] { return Uploads().size() == 1; }, 20s));
    EXPECT_EQ(Uploads().front()["datas"].size(), Mode().Points().size());
}

} // namespace
