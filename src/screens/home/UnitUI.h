#pragma once

#include "platform/core/Event.h"
#include "screens/home/CoachChoice.h"
#include "screens/home/CoursePickerUI.h"
#include "ui/GameSet.h"

class RoleInfo;

// The course list ("LobbyUI" "UnitUI"): the course units, their courses and the coach drop-down;
// opened from the course home screen, which it goes back to.
class UnitUI final : public CoursePickerUI {
public:
    static constexpr const char* READY_TEXT = "开始课程";
    static inline Event<const Configs::UnitConfig&>& onUnitChanged = GameSet::onCourseUnit;

    CoachChoice coach;

    UIViewPath defaultPreUI() const override { return UIPath::CourseUI; }
    void BindFields(ViewBinder& binder) override;

    void onPilotData(std::int64_t courseId);
    void offPilotDrop(int value);
    void onStart() override;
    void onRoleUpdate();

protected:
    GameType ListType() const override { return GameType::Course; }
    const char* ReadyText() const override { return READY_TEXT; }
    void RaiseUnitChanged(const Configs::UnitConfig& unit) override { onUnitChanged.Raise(unit); }
    void onUnitCleared() override;
    void onPlainGamePicked(const Configs::GameConfig& game) override;
    void Start() override;
    void OnDestroy() override;

private:
    SubscriptionSet accountWatch; // The account notice, from first show to destruction.
};
