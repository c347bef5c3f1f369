#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class BulletScreenData;
class Button;
class GameObject;
class Image;
class Trajectory;
class ViewBinder;

// The scrolling-comment overlay of course rides ("CommonUI" "BulletBg"): fetches the course's
// comments in windows of ride time, fires a few at a time on a fixed rhythm into its lanes, and
// lets the rider speak a comment of his own. Made by the HUD as its child at the end of the
// count-down and destroyed with it.
class BulletUI final : public Component {
public:
    static constexpr int LANES = 4; // lanes of fetched comments; the next one is the rider's own
    static constexpr int OWN_LANE = 4;
    static constexpr float CHECK_EVERY = 0.5f;  // seconds of frame time
    static constexpr float LISTEN_SECONDS = 3;  // seconds the bridge listens
    static constexpr float RESULT_SECONDS = 5;  // seconds to wait for the recognised text
    static constexpr float RING_STEP = 0.02f;   // fill added every RING_STEP seconds
    static constexpr int GENERATE_INTERVAL = 3; // what the HUD passes to Init
    static constexpr int REFRESH_INTERVAL = 30;

    // At the end of a course ride's count-down, with the comment setting on: the overlay as a
    // child of the HUD, started over the mode's total time. Nothing when the template is missing.
    static BulletUI* Open(GameObject& hud, GameType type);

    Ref<Button> btn_userFire;
    Ref<GameObject> go_record;
    Ref<GameObject> go_recognize;
    Ref<GameObject> go_anim;
    Ref<GameObject> go_failure;
    Ref<Image> img_anim;
    Ref<GameObject> tran_trajectory;
    std::vector<Ref<Trajectory>> trajectories; // the lanes under tran_trajectory, in order

    int generateInterval = GENERATE_INTERVAL;
    int refreshInterval = REFRESH_INTERVAL;
    int startTime = 0;
    int totalTime = 0;
    std::vector<int> timer_getBullet;
    std::vector<int> timer_generateBullet;
    int totalIndex = -1;
    int currentIndex = 0;
    int totalRow = -1;
    int currentRow = 0;
    bool recognizing = false;

    void Init(int generate, int refresh, int start, int total);
    void HideView();
    void ShowView();
    void BindFields(ViewBinder& binder);

    bool isVoiceOff() const { return voiceOff; }

protected:
    void OnDestroy() override;

private:
    void checkClock();
    void fireTick(int second);
    void onGetBullets(int count);
    void onLaneClear();
    void onPause();
    void onResume();
    void onUserFire(const std::string& text);
    void onResult(const std::string& text);
    void onInit(bool expired);
    void onVoiceTap();
    void stopListening();
    void restore();
    void turnRing();
    void switchVoiceOff();
    Trajectory* lane(int index) const;
    static std::int64_t courseId();
    void cancel(TimerId& id);

    bool voiceOff = false;
    TimerId clockCheck;
    TimerId ringTimer;
    TimerId stopTimer;
    TimerId restoreTimer;
    SubscriptionSet subscriptions; // The store's four events and the speech bridge's two, from Init to destruction.
};
