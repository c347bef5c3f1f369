#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "FtpRampTest.h"
#include "platform/ui/CanvasGroup.h"
#include "screens/ride/GameUI.h"
#include "support/TestParamName.h"

// The ride's head-up display as the rider meets it in each solo mode, on the FTP fixture (which is
// the free-ride fixture with the bike catalogue, the accounts and the model's power table): a free
// ride and a course on the fixture route, and the FTP test.
class HudRideTest : public FtpRampTest {
protected:
    static constexpr std::int64_t COURSE = 1001;
    static constexpr float RAMP_WARM = 49; // seconds of the FTP warm-up before its ready

    // From home into the ride of the type, stepped to its warm-up (the loading view gone).
    void RideTo(GameType type) {
        if (type == GameType::FTP) {
            LoadBikeModel();
            StorePowerTable();
        }
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        const std::int64_t game = type == GameType::Training ? FREE_RIDE : type == GameType::FTP ? FTP_GAME : COURSE;
        ASSERT_TRUE(Ride(type, game, 0));
    }
    void RideToTheCountDownEnd(GameType type) {
        RideTo(type);
        ASSERT_TRUE(StepUntil([&] { return IsShown("GameUI", "pause"); }, std::chrono::seconds(70)));
    }

    static GameUI& Hud() { return *GameObject::Find("GameUI")->GetComponent<GameUI>(); }
    static float HudAlpha() { return CanvasGroup::EffectiveAlpha(Hud().gameObject()); }

    // Trace lines that start with the prefix, in order.
    std::vector<std::string> TracedWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : TraceLines())
            if (line.starts_with(prefix))
                found.push_back(line);
        return found;
    }
};

inline const std::vector<GameType> SOLO_MODES = {GameType::Training, GameType::Course, GameType::FTP};
