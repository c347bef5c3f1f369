#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Task.h"
#include "platform/core/Timers.h"
#include "ride/AbstractGame.h"
#include "rooms/Messages.h"

// The base of the three room races, added by the ride controller for game types 5 to 7. The room
// decides who rides, when the race starts, where every rider is and when it ends: the mode adds a
// rider per room member, joins the room once the scene is prepared, sends the user's device sample
// every second while the room races and hands the room's messages to the controller's room hooks.
class NetGame : public AbstractGame {
public:
    static constexpr float ADDRESS_RETRY_FIRST = 60; // seconds after the scene is prepared
    // Seconds; without limit until the room answers, since the rider can always leave.
    static constexpr float ADDRESS_RETRY_EVERY = 10;

    std::string TimeLabel() const override { return "骑行时长"; }
    int TargetCadence() const override { return 0; }
    int TargetWatt() const override { return 0; }
    int Obstacle() const override;
    int HistoryObstacle() const override { return 0; }
    int Slope() const override { return 0; }
    void LoadGameData(std::int64_t id) override;
    void QuitGame() override;
    void SetAutoLoadLevel(bool) override {}

    virtual void Send_M0409();
    virtual void OnRoleAddress(const Messages::M0409_RoleAddressResp& message);
    virtual void OnPrepared();

    bool IsAddressRetrying() const;
    bool IsSampling() const { return isSampling; }
    int Rewards() const { return rewards; }
    const Messages::M0400_RoomCadenceReq& Sample() const { return m0400; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void onInit() override;
    void onQuit() override;
    void onFinish() override;
    void CheckPoint() override {}
    void CheckCadence() override {}

    // What the subclass adds to a room-over "0404" and a PK-over "0413", after the base.
    virtual void onRoomOver(const Messages::M0404_RoomOverResp&) {}
    virtual void onPkOver(const Messages::M0413_PkOverResp&) {}
    // Whether a room-over "0404" ends the race for the whole room (the team race sends one per finisher).
    virtual bool isRaceOver(const Messages::M0404_RoomOverResp&) const { return true; }

    // The reward pop-up of the user's entry, once in the ride whatever the room repeats.
    void showReward(const std::string& titles, int level);
    // The user's entry of a room-over message, or none.
    static const Messages::SimpleRoomRoleInfo* userEntry(const Messages::M0404_RoomOverResp& message);
    static std::int64_t accountRoleId();
    // A message of another room than the one held is not this ride's; the first one is logged.
    bool isOwnRoom(const std::string& roomId);
    void stopTasks();

private:
    void onRoomCadence(const Messages::M0400_RoomCadenceResp& message);
    void onRoomStart(const Messages::M0403_RoomStartResp& message);
    void onRoomOverHeard(const Messages::M0404_RoomOverResp& message);
    void onPkOverHeard(const Messages::M0413_PkOverResp& message);
    void onRoleOver(const Messages::M0417_RoleOverResp& message);
    void onRoleReady(const Messages::M0408_RoleReadyResp& message);
    void onGameExit(bool success, const std::string& message);
    void onRoleAddressHeard(const Messages::M0409_RoleAddressResp& message);
    void waitRoomReady();
    void cancelAddressRetry();
    void startSampleLoop();
    Task SendCadence();
    void Send_M0400();

    Messages::M0400_RoomCadenceReq m0400;
    TimerId addressRetry;
    bool isSampleLoopOn = false;   // the sample loop runs, sending or waiting for the race
    bool isSampleLoopDone = false; // the rider or the ride is over: no more samples
    bool isSampling = false;
    bool isRewarded = false;
    bool isForeignLogged = false;
    int rewards = 0;
    Subscription cadenceHeard;
    Subscription roleOverHeard;
    Subscription exitHeard;
    SubscriptionSet subscriptions;
};
