/*
 * Turns a level name into a badge: Index compares the start of the name with five fixed
 * beginnings, and For takes the sprite at that position from the list that Bind ties to the
 * template.
 */
#include "ui/GradeBadge.h"

#include <iterator>

#include "platform/ui/ViewBinder.h"

namespace GradeBadge {

int Index(const std::string& levelName) {
    static constexpr const char* BEGINNINGS[] = {"萌新", "入门", "热力", "专业", "达人"};
    // The position in the array is the result, so its order must match the template's sprites.
    for (int i = 0; i < static_cast<int>(std::size(BEGINNINGS)); ++i)
        if (levelName.starts_with(BEGINNINGS[i]))
            return i;
    return COUNT - 1;
}

void Bind(ViewBinder& binder, Sprites& sprites) {
    binder.List<std::shared_ptr<const Sprite>>(
        "gradeSprites", sprites,
        [](ViewBinder& each, std::shared_ptr<const Sprite>& sprite) { each.Value("sprite", sprite); });
}

std::shared_ptr<const Sprite> For(const Sprites& sprites, const std::string& levelName) {
    const std::size_t at = static_cast<std::size_t>(Index(levelName));
    // With five sprites, an unmatched name gives 5, which is past the end, so the result is null.
    return at < sprites.size() ? sprites[at] : nullptr;
}

} // namespace GradeBadge
