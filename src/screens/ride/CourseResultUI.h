#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ui/GameResultUI.h"

class GameObject;
class Image;
class Task;
class Text;
class ViewBinder;
class ViewTemplate;

// The course and plan-day result ("GameUI" "CourseResultUI"): the grade badge, the figures, one
// bar per course step (at most 30, merged in pairs from the front when there are more), the
// overall hit rate counted up, the new-best mark, and after a completed course with a cool-down
// step the cool-down count-down with the end button locked for 15 s.
class CourseResultUI final : public GameResultUI {
public:
    static constexpr int MAX_BARS = 30;
    static constexpr float END_LOCK = 15;      // seconds
    static constexpr int COUNT_STEPS = 10;     // the hit rate's count-up
    static constexpr float COUNT_EVERY = 0.1f; // seconds
    static constexpr const char* END_TEXT = "确定";

    Ref<Text> power;
    Ref<Text> calorie;
    Ref<Text> ridingPoint;
    Ref<GameObject> best;
    Ref<GameObject> ParentPos;
    std::shared_ptr<const ViewTemplate> ParCentObj; // its root carries a PercentItem
    Ref<Text> CadenceZongDaCheng;
    Ref<Image> levelImage;
    Ref<Text> txt_grade; // the grade's letter in its colour
    Ref<GameObject> coolStepObj;
    Ref<Text> txt_CoolTime;
    Ref<Text> txt_endText;
    int Jian = MAX_BARS;
    float coolCount = 0; // seconds
    float endCount = 0;  // seconds

    // The rates the bars show, in order.
    static std::vector<float> BaiFenZhi(std::vector<float> rates);
    // 85.05 as "85.<color=#29F7FF><size=40>05</size></color>%".
    static std::string CountText(float percent);
    // "1分30秒".
    static std::string CoolText(float seconds);

    void ShowResult() override;
    std::string Figures() const override;
    void BindFields(ViewBinder& binder) override;
    bool isEndLocked() const { return isLocked; }

protected:
    void OnDestroy() override;

private:
    void EndBtnActive();
    Task SetCount(float from, float to, float jump);

    bool isLocked = false;
    TimerId tick;
};
