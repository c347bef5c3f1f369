#pragma once

#include <string>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Task;

// The end of a solo ride as the rider sees it: on finish (3 s on, at once for the FTP test) or
// on quit, the rider's friend status goes back to idle and the result screen of the game type
// opens from "GameUI" under the other screens and is filled; its confirm leaves the ride with
// no pending home task. Added by the ride controller to its own object, gone with the ride.
class ResultSequence final : public Component {
public:
    static constexpr float FINISH_DELAY = 3; // seconds of frame time

    // The result template of a solo ride's game type; empty for any other type.
    static std::string ViewName(GameType type);
    // True once the result sequence has begun.
    bool isStarted() const { return started; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onFinish();
    void onQuit();
    void onResultConfirm();
    void begin(float delay);
    Task show(float delay);

    bool started = false;
    bool isLeaving = false; // the ride is being left; a screen that arrives now is closed
    SubscriptionSet subscriptions;
};
