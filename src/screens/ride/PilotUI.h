#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/GameType.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ui/UIView.h"

class GameObject;
class VideoController;
class ViewBinder;
namespace Configs {
class CourseStepConfig;
}

// The coach overlay of FTP tests and courses ("GameUI" "PilotUI"), opened by the scene flow next
// to the HUD. It plays the coach's video in step with the ride clock and, while the video is not
// shown, pops up the coach's hints at each new course step; it follows the HUD's phases.
class PilotUI final : public UIView {
public:
    static constexpr int PREPARE_REPORTS = 5;    // one a second: 0.2, 0.4, ... 1
    static constexpr float CHECK_TIME_FIRST = 1; // seconds after warm-up
    static constexpr float CHECK_TIME_EVERY = 5; // seconds
    static constexpr float HINT_IN_AFTER = 1;    // seconds after the step change
    static constexpr float HINT_IN_SECONDS = 0.3f;
    static constexpr float HINT_OUT_SECONDS = 1;

    Ref<GameObject> video;   // the coach video panel; the video counts as shown while it is active
    Ref<GameObject> loading; // shown while the video is not prepared
    Ref<GameObject> hint;    // its child "txt" holds the hint's text

    // Without a coach configured under pilotID the video is hidden and the callback gets 1 at
    // once; otherwise the coach video is prepared and the callback gets 0.2 to 1, once a second.
    void Init(GameType gameType, std::int64_t gameID, std::int64_t pilotID, std::function<void(float)> callback);
    // "coach id/route data.mp4", empty without a coach.
    const std::string& VideoAddress() const { return videoAddress; }
    // A coach rides along: the controller placed one, or the ride was opened with a listed coach.
    static bool HasCoach();
    // The video position that matches the ride clock, seconds.
    static double MatchingPosition();
    VideoController* Player() const;
    bool IsVideoShown() const;

    bool beforePopInvite() override { return false; }
    void BindFields(ViewBinder& binder) override;
    void onSize() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void report();
    void checkPrepared();
    void CheckTime();
    void onGameWarm();
    void onPause();
    void onResume();
    void onFinish();
    void onVideoEnd();
    void onPilotVideoActive(bool isOn);
    void onStepChange(const Configs::CourseStepConfig* step, bool real);
    void slideHint(bool isIn);

    std::function<void(float)> onProgress;
    std::string videoAddress;
    int reports = 0;
    TimerId reportTimer;
    TimerId preparedTimer;
    TimerId checkTimer;
    TimerId checkStart;
    SubscriptionSet subscriptions;
};
