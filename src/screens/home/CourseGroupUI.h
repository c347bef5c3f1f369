#pragma once

#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "ride/CoursePlanPosition.h"
#include "screens/home/CoachChoice.h"
#include "ui/InnerUITemplate.h"

class GameObject;
class Image;
class ScrollView;
class Text;

// The plan screen ("LobbyUI" "CourseGroupUI"): the plan's days and rides, its type, difficulty and
// completeness, the coach of the next ride, and the buttons to start that ride, cancel the plan
// and read the reports. Reads the plan once, when it first shows.
class CourseGroupUI final : public InnerUITemplate {
public:
    static constexpr const char* CANCEL_QUESTION = "您确定终止当前正在进行的课程组吗？";
    static constexpr const char* CANCEL_FAILED = "取消课程失败，请稍后重试。";

    Ref<Image> img_difficulty;
    Ref<Text> txt_courseType;
    Ref<Text> txt_courseDifficulty;
    Ref<Text> txt_completeness;
    Ref<Button> btn_start;
    Ref<Button> btn_cancel;
    Ref<Button> btn_report;
    Ref<ScrollView> sv_courseGroup;
    Ref<GameObject> go_progress;
    CoachChoice coach;
    std::optional<CoursePlanDay> currentCourseData;

    UIViewPath defaultPreUI() const override { return UIPath::CourseUI; }
    void BindFields(ViewBinder& binder) override;

    void UpdateDisplay();
    void onPilotData(std::int64_t courseId) { coach.Fill(courseId); }
    void offPilotDrop(int value) { coach.ShowMarks(value); }
    void onStart();
    void onGetCourseAvailable(bool success, const std::string& message);
    void onSet();
    void onEnter();
    void CalcelCourseGroup();
    void onDeleteCourseGroup(bool success, const std::string& message);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Wait();
    void Answered();

    void onAvailableError(const std::string& message);
    void onDeleteError(const std::string& message);
    void GiveStartBack();

    bool isWaiting = false; // the busy panel is up for a request of this screen
};
