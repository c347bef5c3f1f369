#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "FtpRampTest.h"
#include "ride/CourseGame.h"
#include "server/CourseDataConfig.h"
#include "ui/ScreenSnapshot.h"

// Solo rides to their result screens on a ride fixture (the free ride's, or the FTP test's with
// the partner accounts and the bike catalogue): every mode rides the fixture route; the course
// and the plan day ride a short script of two steps on target and a cool-down step.
template<typename Fixture> class ResultRideTest : public Fixture {
protected:
    using Fixture::Controller;
    using Fixture::Route;
    using Fixture::Screen;
    using Fixture::StepUntil;
    using Fixture::Tap;
    using Fixture::Traced;
    using Fixture::data;
    static constexpr std::int64_t ROUTE = Fixture::ROUTE;
    static constexpr int CADENCE = 80; // rpm: on the course's target
    static constexpr std::int64_t COURSE = 1001;
    static constexpr float STEP_SECONDS = 20;
    static constexpr const char* KM = "<color=#737373><size=40> KM</size></color>";
    static constexpr const char* KCAL = "<color=#737373><size=40> KCAL</size></color>";
    static constexpr const char* KMH = "<color=#737373><size=40> KM/H</size></color>";

    ResultRideTest() { ShortCourse(90); }

    // Two steps at the fixture's cadence, then a cool-down step of coolSeconds (none for 0).
    void ShortCourse(float coolSeconds) {
        Configs::CourseDataConfig& script = *Route(ROUTE).Step();
        script.courseDataVos.clear();
        const std::vector<std::pair<float, int>> legs = {{STEP_SECONDS, CADENCE}, {STEP_SECONDS, CADENCE}};
        for (const auto& [seconds, cadence] : legs) {
            Configs::CourseStepConfig step;
            step.courseStep = static_cast<int>(script.courseDataVos.size()) + 1;
            step.stepTime = seconds;
            step.cadencePRM = cadence;
            step.distance = seconds * 5;
            step.animation = "ride";
            script.courseDataVos.push_back(step);
        }
        if (coolSeconds > 0) {
            Configs::CourseStepConfig cool;
            cool.courseStep = 3;
            cool.stepTime = coolSeconds;
            cool.distance = coolSeconds * 5;
            cool.animation = "ride";
            script.courseDataVos.push_back(cool);
        }
        script.Calc();
    }

    // The rider's role, which the hub fetches again after a course's upload.
    void ServeRole() { this->server.ServeRole(Fixture::ROLE_ID); }

    // From home into the ride of that type, stepped to the start of riding.
    void StartRide(GameType type, std::int64_t gameID) {
        ASSERT_TRUE(this->BikeRolls());
        this->EnterHome();
        Screen("HomeUI")->template GetComponent<UIView>()->Close();
        ASSERT_TRUE(this->Ride(type, gameID, 0));
        ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, std::chrono::seconds(60)));
        Controller().game()->SetWind(0, 0);
    }

    // Steps until the ride has ended and its result screen is filled.
    bool StepUntilResult(const std::string& name) {
        if (!StepUntil([&] { return Screen(name) != nullptr && Traced("hud result screen: " + name); },
                       std::chrono::seconds(240)))
            return false;
        this->Step(); // the frame that shows it, whose start step wires its buttons
        return true;
    }

    // The end of the ride as the rider meets it: the screen's button, then the flow to the
    // screen that follows.
    testing::AssertionResult LeaveThrough(const std::string& screen, const std::string& button) {
        testing::AssertionResult tapped = Tap(screen, button);
        if (!tapped)
            return tapped;
        this->Step();
        if (!StepUntil([] { return !UIViewRoot::Instance()->loading() && !GameController::Instance(); },
                       std::chrono::seconds(60)))
            return testing::AssertionFailure() << "the way out never ended";
        return testing::AssertionSuccess();
    }

    // The SVG of the open screens, with every text it must show.
    void ExpectSnapshot(const std::string& file, const std::vector<std::string>& shown) {
        ASSERT_TRUE(ScreenSnapshot::Write(data / file, file));
        const std::string picture = data.Read(file);
        for (const std::string& text : shown)
            EXPECT_NE(picture.find(text), std::string::npos) << file << " lacks " << text;
    }

    static std::string Kilometres(double metres) { return fmt::format("{:.2f}{}", metres / 1000, KM); }
    static std::string Clock(float seconds) {
        const int whole = static_cast<int>(seconds);
        return fmt::format("{:02}:{:02}:{:02}", whole / 3600, whole % 3600 / 60, whole % 60);
    }
};
