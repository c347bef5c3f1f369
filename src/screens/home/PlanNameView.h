#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/media/Sprite.h"

class Image;
class Text;

// How the course home, plan and report screens show a plan's name: the type in its colour, the
// difficulty, and the difficulty's icon from the loaded report sprites.
namespace PlanNameView {

constexpr const char* ICON_BUNDLE = "Textures/Sprites/CourseReportUI";
constexpr const char* TALENT_ICON = "Assets/Textures/Sprites/CourseReportUI/img_TalentIcon.png";
constexpr const char* NOVICE_ICON = "Assets/Textures/Sprites/CourseReportUI/img_NoviceIcon.png";

enum class OtherDifficulty { KeepIcon, NoviceIcon };

void Show(std::string_view courseName, Text* type, Text* difficulty, Image* icon, OtherDifficulty other);
// A sprite already loaded from a bundle in service; none (logged) when it is not there.
std::shared_ptr<const Sprite> FindSprite(const std::string& bundle, const std::string& path);
// degree x 100 in the general number format.
std::string Percent(double degree);

} // namespace PlanNameView
