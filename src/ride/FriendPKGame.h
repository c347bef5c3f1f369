#pragma once

#include "ride/NetGame.h"

// The one-to-one friend race: ends on the PK-over "0413", with the reward for the winner, and
// keeps the rider in the room's voice channel. Added by the ride controller for game type 6.
class FriendPKGame final : public NetGame {
public:
    GameType Type() const override { return GameType::FriendPK; }
    void Send_M0409() override;
    void OnRoleAddress(const Messages::M0409_RoleAddressResp& message) override;

protected:
    void OnDestroy() override;
    void onInit() override;
    void onPkOver(const Messages::M0413_PkOverResp& message) override;

private:
    void JoinRoom();
    static void LeaveRoom();

    bool isPkOver = false; // only the first "0413" is handled
};
