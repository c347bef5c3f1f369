#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Image;
class Text;
class ViewBinder;
struct CourseRouteData;

// One ride slot of a plan day row: the course's name, time, minimap and stars, and whether the
// ride is done or the next one. Made with the day row, from its template.
class RouteItem final : public Component {
public:
    Ref<Text> txt_courseName;
    Ref<Text> txt_time;
    Ref<GameObject> img_arrow1;
    Ref<GameObject> img_arrow2;
    Ref<Image> img_minimap;
    Ref<GameObject> img_frame;
    Ref<GameObject> img_complete;
    Ref<GameObject> img_difficulty; // its children are the star images, in order

    void BindFields(ViewBinder& binder);
    // A route whose course id names no course hides the slot, with one log line.
    void UPdateDisplay(const CourseRouteData& route, bool isCurrent);
};
