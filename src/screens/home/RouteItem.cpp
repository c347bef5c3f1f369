/*
 * Shows one plan ride in a slot, or hides the slot when its course cannot be resolved.
 * UPdateDisplay goes from the route's path to the course and on to its path configuration, fills
 * the name, time, map and stars from them, then gives the slot one of three looks: done, current
 * or still waiting.
 */
#include "screens/home/RouteItem.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"
#include "server/CourseRecords.h"
#include "server/PathConfig.h"
#include "ui/ComponentExtension.h"

void RouteItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_courseName", txt_courseName);
    binder.Bind("txt_time", txt_time);
    binder.Bind("img_arrow1", img_arrow1);
    binder.Bind("img_arrow2", img_arrow2);
    binder.Bind("img_minimap", img_minimap);
    binder.Bind("img_frame", img_frame);
    binder.Bind("img_complete", img_complete);
    binder.Bind("img_difficulty", img_difficulty);
}

void RouteItem::UPdateDisplay(const CourseRouteData& route, bool isCurrent) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::CourseConfig* course = configs ? configs->getCourse(route.path) : nullptr;
    const Configs::PathConfig* path = course ? course->Path() : nullptr;
    // A path can only come from a course, so this one check also covers the course used below.
    if (!path) {
        Log::Warn("plan ride {}: course {} has no configuration; its slot is hidden", route.courseNo, route.path);
        gameObject().SetActive(false);
        return;
    }
    // An earlier call may have hidden the slot.
    gameObject().SetActive(true);
    if (txt_courseName)
        txt_courseName->SetText(path->pathName);
    if (txt_time)
        txt_time->SetText(course->TotalTimeString("33ECC2"));
    if (Image* map = img_minimap.Get())
        map->SetSprite(path->iconEx);
    if (GameObject* stars = img_difficulty.Get()) {
        std::vector<GameObject*> all = stars->Children();
        // With five stars and a difficulty of 3, indexes 0 to 2 are shown and 3 and 4 are hidden.
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->SetActive(static_cast<int>(i) < path->difficulty);
    }
    // The map's parent is what gets switched, so the map and its frame come and go together.
    GameObject* mapFrame = img_minimap ? img_minimap->gameObject().parent() : nullptr;
    const bool isDone = route.haveNotPlay;
    ComponentExtension::SetActive(img_complete.Get(), isDone);
    ComponentExtension::SetActive(mapFrame, !isDone);
    if (txt_courseName)
        txt_courseName->SetColor(isDone ? Color{91 / 255.0f, 122 / 255.0f, 161 / 255.0f, 1} : Color::White());
    // A done ride is not marked as current, even when isCurrent is true.
    if (isDone) {
        ComponentExtension::Deactive(img_frame.Get());
        return;
    }
    ComponentExtension::SetActive(img_arrow1.Get(), !isCurrent);
    ComponentExtension::SetActive(img_arrow2.Get(), isCurrent);
    ComponentExtension::SetActive(img_frame.Get(), isCurrent);
}
