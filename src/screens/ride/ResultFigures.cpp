/*
 * Turns the finished ride's numbers into label texts. Each figure looks up the controller and its
 * mode anew when called and falls back to zero when either is absent, so a screen can be filled
 * without checks of its own. Nothing is cached between calls.
 */
#include "screens/ride/ResultFigures.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ui/UITool.h"

namespace ResultFigures {

namespace {

AbstractGame* Mode() {
    GameController* controller = GameController::Instance();
    return controller ? controller->game() : nullptr;
}

} // namespace

std::string Unit(const char* unit, int size) {
    return fmt::format("<color=#737373><size={}> {}</size></color>", size, unit);
}

std::string Calorie() {
    AbstractGame* mode = Mode();
    return fmt::format("{}{}", mode ? mode->Calorie() : 0, Unit("KCAL"));
}

std::string AvgSpeed(int unitSize) {
    AbstractGame* mode = Mode();
    // Metres per second become km/h: 10 gives 36.0.
    const float kmh = mode ? mode->AvgSpeed() * 3.6f : 0;
    // An infinite or NaN speed would print as a word, so it is shown as 0.0.
    return fmt::format("{:.1f}{}", std::isfinite(kmh) ? kmh : 0.0f, Unit("KM/H", unitSize));
}

std::string RidingPoint() {
    AbstractGame* mode = Mode();
    return fmt::format("{}", mode ? mode->RidingPoint() : 0);
}

std::string Power() {
    AbstractGame* mode = Mode();
    return fmt::format("{}", mode ? mode->Power() : 0);
}

bool HasPower() {
    AbstractGame* mode = Mode();
    return mode && mode->Power() > 0;
}

std::string Distance() {
    GameController* controller = GameController::Instance();
    GameRole* user = controller ? controller->User() : nullptr;
    // Metres become kilometres: 12340 gives 12.34.
    const double km = user ? user->realDistance / 1000 : 0;
    return fmt::format("{:.2f}{}", std::isfinite(km) ? km : 0.0, Unit("KM"));
}

void Show(Image* image, std::shared_ptr<const Sprite> sprite) {
    if (!image)
        return;
    // The test has to come before the move below, which empties the pointer.
    image->SetEnabled(sprite != nullptr);
    image->SetSprite(std::move(sprite));
}

std::string Line(std::initializer_list<std::string> figures) {
    std::string line;
    for (const std::string& figure : figures) {
        // Skipping empty figures keeps separators from standing alone: "A", "" and "B" give "A |
        // B".
        if (figure.empty())
            continue;
        if (!line.empty())
            line += " | ";
        line += RichText::Strip(figure);
    }
    return line;
}

void Write(const Ref<Text>& label, const std::string& text) {
    if (Text* shown = label.Get())
        shown->SetText(text);
}

std::string RideTime() {
    GameController* controller = GameController::Instance();
    const float seconds = controller ? controller->GameTime() : 0;
    // Fractions are cut, so 59.9 s shows as 59; a negative clock shows as 0.
    return UITool::FormatTime(seconds > 0 ? static_cast<int>(seconds) : 0);
}

} // namespace ResultFigures
