/*
 * Turns the ride controller's current state into the numbers and text the HUD and the trace share.
 * SpeedKmh, ReadoutLine and AskedLoadLevel fetch the controller afresh and store nothing between
 * calls, so their results are as current as the call. ReadoutLine takes its speed and slope
 * through SpeedKmh and SlopeText, which keeps one conversion for both uses. A missing device, user
 * or mode counts as zeros rather than stopping the output.
 */
#include "screens/ride/HudFigures.h"

#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "devices/FitnessDevice.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ui/UITool.h"

namespace HudFigures {

namespace {

bool IsCourse(GameType type) { return type == GameType::Course || type == GameType::DiyCourse; }

// What the mode's own term of the load level follows in each ride type; named as a level, so
// that "course step's level 3" does not read as the third step.
const char* ModeTermName(GameType type) {
    if (IsCourse(type))
        return "course step's level";
    if (type == GameType::FTP)
        return "FTP step's level";
    return "route's level";
}

} // namespace

double SpeedKmh() {
    GameController* controller = GameController::Instance();
    GameRole* user = controller ? controller->User() : nullptr;
    if (!user)
        return 0;
    // Both speeds are in metres per second, so 10 gives 36 km/h; a speed that is NaN or infinite
    // is reported as 0.
    const double metresPerSecond = IsCourse(controller->gameType()) ? user->cadenceSpeed : user->speed;
    return std::isfinite(metresPerSecond) ? metresPerSecond * 3.6 : 0;
}

std::string SlopeText(float slope) {
    // The sign is checked after rounding, on the text: -0.04 formats as "-0.0" and becomes "0.0",
    // while -0.06 keeps its sign as "-0.1".
    std::string text = fmt::format("{:.1f}", std::isfinite(slope) ? slope : 0.0f);
    if (text == "-0.0")
        text = "0.0";
    return text;
}

std::string ReadoutLine() {
    GameController* controller = GameController::Instance();
    if (!controller)
        return {};
    FitnessDevice* device = FitnessDevice::Instance();
    GameRole* user = controller->User();
    AbstractGame* mode = controller->game();
    // Without a device the level reads 0 and no asked value follows it; with the device at 3 and
    // the ride asking 5 the text is "level 3 (asked 5)".
    const int deviceLevel = device ? device->DeviceObstacle() : 0;
    const int asked = controller->Obstacle();
    // The bike reports the level it took; the course readout shows the one asked until it does.
    const std::string level = asked == deviceLevel || !device ? fmt::format("level {}", deviceLevel)
                                                              : fmt::format("level {} (asked {})", deviceLevel, asked);
    const double km = user ? user->realDistance / 1000 : 0;
    return fmt::format(
        "hud {} | {} rpm, target {} | slope {}% | {:.1f} km/h | {:.2f} km | {} W | {:.0f} kcal | {} | hr {}",
        UITool::FormatTime(static_cast<int>(controller->GameTime())), device ? device->RPM() : 0,
        mode ? mode->TargetCadence() : 0, SlopeText(controller->Slope()), SpeedKmh(), std::isfinite(km) ? km : 0.0,
        device ? static_cast<int>(device->Watt()) : 0, user ? user->calorie : 0.0f, level,
        device ? device->HeartRate() : 0);
}

LoadLevel AskedLoadLevel() {
    GameController* controller = GameController::Instance();
    // Here the terms stay empty, unlike the "none" given for a ride whose terms are all 0.
    if (!controller)
        return {};
    const AbstractGame* mode = controller->game();
    const GameRole* user = controller->User();
    const GameType type = controller->gameType();
    // The same terms the controller adds up; FTP takes the step's level alone.
    std::vector<std::pair<const char*, int>> terms = {{ModeTermName(type), mode ? mode->Obstacle() : 0}};
    if (type != GameType::FTP) {
        terms.push_back({"last grade", mode ? mode->HistoryObstacle() : 0});
        terms.push_back({"wind", mode ? mode->WindObstacle() : 0});
        terms.push_back({"draft", user ? user->windObstacle : 0});
        terms.push_back({"rider", user ? user->ObStacle() : 0});
    }
    // The level is the controller's own figure, not a sum made here, so a change to the
    // controller's terms has to be repeated in the list above to keep the explanation true.
    LoadLevel asked{controller->Obstacle(), {}};
    for (const auto& [name, value] : terms) {
        if (value == 0)
            continue;
        // The sign goes into the separator and the value is printed without it: route 3, wind -1
        // and rider 2 give "route's level 3 - wind 1 + rider 2", and a negative first term gives
        // "-wind 1".
        if (!asked.terms.empty())
            asked.terms += value < 0 ? " - " : " + ";
        else if (value < 0)
            asked.terms += "-";
        asked.terms += fmt::format("{} {}", name, std::abs(value));
    }
    if (asked.terms.empty())
        asked.terms = "none";
    return asked;
}

} // namespace HudFigures
