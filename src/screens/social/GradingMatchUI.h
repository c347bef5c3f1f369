#pragma once

#include "platform/core/Ref.h"
#include "ui/GradeBadge.h"
#include "ui/InnerUITemplate.h"

class Button;
class GameObject;
class Image;
class Text;

// The promotion-race entry ("LobbyUI" "GradingMatchUI"), opened from the match hub: the rider's
// level, its route and the places that promote; the start button rides the level's race
// (game type Grade) against the recorded riders of that level.
class GradingMatchUI final : public InnerUITemplate {
public:
    Ref<Image> img_Icon;
    Ref<Text> txt_IconName;
    Ref<Text> txt_TypeName;
    GradeBadge::Sprites gradeSprites;
    Ref<Image> img_map;
    Ref<Text> txt_Pathname;
    Ref<GameObject> go_difficulties; // its children are the stars, in order
    Ref<Text> txt_distance;
    Ref<Text> txt_rank;
    Ref<Button> btn_start;

    UIViewPath defaultPreUI() const override { return UIPath::MatchUI; }
    void BindFields(ViewBinder& binder) override;

    void InitView();
    void onStart();
    void onSet();
    void onEnter();

    static std::string DistanceText(float metres);
    static std::string RankText(std::int32_t places);

protected:
    void Start() override;
};
