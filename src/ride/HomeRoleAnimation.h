#pragma once

#include <any>
#include <string>

#include "base/IMessageHandler.h"
#include "ride/RoleAnimation.h"

// The home avatar's clips: "Idle02" loops, and a short variant plays on a tap of the home
// screen's touch area ("HomeRoleClick" on the bus) or by itself a minute after the last one. Added by RoleSkin::SetBone
// to each of the home figures.
class HomeRoleAnimation final : public RoleAnimation, public IMessageHandler {
public:
    static constexpr const char* LOOP = "Idle02";

    void HandleMessage(const std::string& message, const std::any& data) override;
    float CoolTime() const { return coolTime; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override {}
    void Update() override;
    void OnDestroy() override;

private:
    float coolTime = DRINK_TIME; // seconds since the last variant ended; negative while one plays
};
