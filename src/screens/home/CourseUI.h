#pragma once

#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class Image;
class Text;

// The course home screen ("LobbyUI" "CourseUI"): sums up the rider's course plan, or offers to
// create one, and leads to the course list. Opened from the home screen, which it goes back to.
class CourseUI final : public InnerUITemplate {
public:
    static constexpr const char* NO_PLAN = "获取课程信息失败，请稍后重试。";

    Ref<Button> btn_unit;
    Ref<Button> btn_courseGroup;
    Ref<Button> btn_creatMyCourse;
    Ref<Text> txt_courseType;
    Ref<Text> txt_courseDifficulty;
    Ref<Text> txt_remain;
    Ref<Text> txt_completeness;
    Ref<Image> img_completenessBar;
    Ref<Image> img_courseDifficulty;

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;
    void UpdateDisplay();

protected:
    void Awake() override;
    void Start() override;
};
