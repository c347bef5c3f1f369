/*
 * Splits a course name into type and difficulty and writes them to those of the given widgets that
 * exist. The icon comes from the sprites ResourcesLoader already holds, and one that is not found
 * leaves the image as it was.
 */
#include "screens/home/PlanNameView.h"

#include <fmt/format.h>

#include "loading/ResourcesLoader.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/home/CourseNameText.h"

namespace PlanNameView {

void Show(std::string_view courseName, Text* type, Text* difficulty, Image* icon, OtherDifficulty other) {
    const std::string typeName = CourseNameText::TypeOf(courseName);
    const std::string difficultyName = CourseNameText::DifficultyOf(courseName);
    if (type) {
        type->SetText(typeName);
        // Colour channels run from 0 to 1, so 189 becomes about 0.74. Every type other than
        // FAT_BURN gets the blue.
        type->SetColor(typeName == CourseNameText::FAT_BURN ? Color{255 / 255.0f, 189 / 255.0f, 46 / 255.0f, 1}
                                                            : Color{100 / 255.0f, 242 / 255.0f, 255 / 255.0f, 1});
    }
    if (difficulty)
        difficulty->SetText(difficultyName);
    if (!icon)
        return;
    // The path stays null for another difficulty with KeepIcon, and the icon is then left alone.
    // TALENT is tested first, so NoviceIcon cannot override it.
    const char* path = nullptr;
    if (difficultyName == CourseNameText::TALENT)
        path = TALENT_ICON;
    else if (difficultyName == CourseNameText::NOVICE || other == OtherDifficulty::NoviceIcon)
        path = NOVICE_ICON;
    if (path)
        if (std::shared_ptr<const Sprite> sprite = FindSprite(ICON_BUNDLE, path))
            icon->SetSprite(std::move(sprite));
}

std::shared_ptr<const Sprite> FindSprite(const std::string& bundle, const std::string& path) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    std::shared_ptr<const Sprite> sprite = loader ? loader->FindAsset<Sprite>(bundle, path) : nullptr;
    if (!sprite)
        Log::Warn("sprite {} is not loaded from {}; the image keeps its picture", path, bundle);
    return sprite;
}

// Fifteen significant digits hide the rounding noise of doubles: 0.07 * 100 prints as 7. No
// percent sign is added.
std::string Percent(double degree) { return fmt::format("{:.15g}", degree * 100); }

} // namespace PlanNameView
