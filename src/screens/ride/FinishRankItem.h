#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class GameRole;
class Image;
class Text;
class ViewBinder;

// One row of the finish list: the finisher's place (a medal for 1 to 3), full name and time.
// The rows come with the HUD template; FinishRank fills them.
class FinishRankItem final : public Component {
public:
    static constexpr float BORDER_DELAY = 1;  // seconds
    static constexpr float BORDER_TRAVEL = 1; // seconds

    Ref<GameObject> border;
    Ref<Image> ima_rank;
    Ref<Text> txt_rank;
    Ref<Text> txt_name;
    Ref<Text> txt_time;

    // "01:02:03" for 3723.9 s.
    static std::string Clock(double seconds);
    void BindFields(ViewBinder& binder);
    void SetDataItem(const GameRole& rider);

protected:
    void Start() override;
};
