#pragma once

#include <memory>
#include <string>
#include <vector>

struct Sprite;
class ViewBinder;

// The six level badges of the promotion race, chosen by the beginning of the level name. The
// screens that show a level keep the badges in a template list "gradeSprites".
namespace GradeBadge {

constexpr int COUNT = 6;
using Sprites = std::vector<std::shared_ptr<const Sprite>>;

// 0 to 4 by the name's first characters, 5 for any other name (the empty one included).
int Index(const std::string& levelName);
void Bind(ViewBinder& binder, Sprites& sprites);
// The badge of the name, none when the template gives fewer badges.
std::shared_ptr<const Sprite> For(const Sprites& sprites, const std::string& levelName);

} // namespace GradeBadge
