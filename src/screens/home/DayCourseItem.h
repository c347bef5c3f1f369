#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Color.h"

class GameObject;
class Image;
class Text;
class ViewBinder;

// One cell of the home screen's plan calendar: the day of the month, whether a plan day falls on
// it, whether that day is over and its last ride done, and the marks of the first and last day.
class DayCourseItem final : public Component {
public:
    Ref<Image> isDayIma;
    std::shared_ptr<const Sprite> isDaySpr;
    std::shared_ptr<const Sprite> noDaySpr;
    Ref<Text> isDayTex;
    Ref<GameObject> isCourse;
    Ref<Image> CourseOverIma;
    std::shared_ptr<const Sprite> isCourseOver;
    std::shared_ptr<const Sprite> noCourseOver;
    Ref<GameObject> isStart;
    Ref<GameObject> isEnd;

    void BindFields(ViewBinder& binder);
    void SetDate(bool isToday, const std::string& day, Color color, bool hasPlanDay, bool isOver, bool isLastRideDone,
                 bool isCreationDay, bool isLastPlanDay);
    void UpdateDate(bool isToday, const std::string& day, Color color, bool hasPlanDay, bool isOver,
                    bool isLastRideDone, bool isCreationDay, bool isLastPlanDay);
};
