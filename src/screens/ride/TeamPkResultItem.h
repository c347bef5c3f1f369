#pragma once

#include "platform/core/Ref.h"
#include "ui/RoomSeat.h"

class Text;
class ViewBinder;

// One member's row of the team-race result: the seat's name, city, badges and head, and the
// member's finishing time or state. Hidden while it holds nobody.
class TeamPkResultItem final : public RoomSeat {
public:
    static constexpr const char* UNFINISHED = "未完赛";
    static constexpr const char* RIDING = "进行中";

    Ref<Text> costTime;

    void UpdateUI() override;
    void BindFields(ViewBinder& binder) override;
};
