#pragma once

#include <array>

#include "platform/core/Ref.h"
#include "platform/ui/Tween.h"
#include "ui/ItemObject.h"

class GameObject;
class Image;
class RouteItem;
class Text;

// One plan day of the plan screen's list: its number and date, the marks of the first and last
// day, whether it and the day before are done, its one or two rides, and a pulsing ring on the
// day of the next ride. Made by the list; reads the data hub's plan by position.
class CourseGroupItem final : public ItemObject {
public:
    Ref<GameObject> img_start;
    Ref<GameObject> img_end;
    Ref<Image> img_iconQuan;
    Ref<GameObject> img_complete1;
    Ref<GameObject> img_complete2;
    Ref<GameObject> img_completebg;
    Ref<Text> txt_day;
    Ref<Text> txt_date;
    std::array<Ref<RouteItem>, 2> routeItem;
    Ref<GameObject> img_dian1;
    Ref<GameObject> img_dian2;
    Ref<GameObject> img_dian3;
    Tween ScaleId;
    Tween ColorId;
    int virtualIndex = 0;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void BindFields(ViewBinder& binder) override;
    void CancelAni();
};
