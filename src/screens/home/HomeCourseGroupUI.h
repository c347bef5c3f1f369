#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "server/CourseRecords.h"

class GameObject;
class Text;
class ViewBinder;
class ViewTemplate;
class DayCourseItem;

// The three-week calendar of the rider's plan on the home screen: the year and month of today and
// 21 day cells from the Sunday before the plan's creation. Built once, when it first shows; a
// component of the home screen's plan panel, bound from that screen's template.
class HomeCourseGroupUI final : public Component {
public:
    Ref<Text> yearTex;
    Ref<Text> monthTex;
    std::shared_ptr<const ViewTemplate> dayTemplate; // one cell, with a DayCourseItem
    Ref<GameObject> dayTemplateParent;
    std::vector<Ref<DayCourseItem>> daysList;
    std::optional<::CourseGroupData> groupData;

    void BindFields(ViewBinder& binder);
    void Days();

protected:
    void Start() override;
};
