/*
 * Keeps a drop-down of coaches and a parallel list of pilot ids in step, so that the selected
 * position can be turned back into an id. Fill rebuilds both for a course, selects an entry and
 * updates the marks; Pilot later maps the drop-down's value through PilotId. Position 0 is the "no
 * coach" entry in both lists.
 */
#include "screens/home/CoachChoice.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"
#include "ui/ComponentExtension.h"

void CoachChoice::BindFields(ViewBinder& binder) {
    binder.Bind("CurrentPilot", CurrentPilot);
    binder.Bind("Onlabel", Onlabel);
    binder.Bind("Offlabel", Offlabel);
    binder.Bind("headBg", headBg);
}

bool CoachChoice::HasPilots(std::int64_t courseId) {
    ConfigManager* store = ConfigManager::Instance();
    const Configs::CourseConfig* course = store ? store->getCourse(courseId) : nullptr;
    return course && !course->Pilots().empty();
}

void CoachChoice::Fill(std::int64_t courseId) {
    Dropdown* dropdown = CurrentPilot.Get();
    // On this early return the old options and ids both stay, so they still match each other.
    if (courseId < 0 || !dropdown)
        return;
    dropdown->ClearOptions();
    PilotId.clear();
    std::vector<Dropdown::OptionData> options{{NO_COACH, nullptr}};
    // Id 0 pairs with the "no coach" option above; each option added later needs its own id at the
    // same position.
    PilotId.push_back(0);
    ConfigManager* store = ConfigManager::Instance();
    const Configs::CourseConfig* course = store ? store->getCourse(courseId) : nullptr;
    if (course) {
        for (const std::string& text : course->Pilots()) {
            std::int64_t id = 0;
            try {
                // stoll throws both for text without a number and for a number too large for its
                // type; either way just this entry is skipped.
                id = std::stoll(text);
            } catch (const std::exception&) {
                Log::Warn("course {}: pilot entry is no number; skipped", courseId);
                continue;
            }
            const Configs::PilotConfig* pilot = store->GetPilot(id);
            // Unknown pilots are skipped before either list grows, so positions keep matching.
            if (!pilot) {
                Log::Warn("course {}: pilot {} has no configuration; skipped", courseId, id);
                continue;
            }
            options.push_back({std::string(COACH_PREFIX) + pilot->nickName, pilot->sprite});
            PilotId.push_back(pilot->pilotId);
        }
    }
    dropdown->AddOptions(std::move(options));
    const int count = static_cast<int>(PilotId.size());
    const int drawn = count > 1 ? Random::Range(1, count) : 1;
    dropdown->SetValue(drawn == dropdown->value() ? drawn + 1 : drawn);
    // The value is read back from the drop-down, so the marks follow what it actually holds.
    ShowMarks(dropdown->value());
}

void CoachChoice::ShowMarks(int value) {
    ComponentExtension::SetActive(Onlabel.Get(), value != 0);
    ComponentExtension::SetActive(headBg.Get(), value != 0);
    ComponentExtension::SetActive(Offlabel.Get(), value == 0);
}

void CoachChoice::SetShown(bool isShown) {
    if (Dropdown* dropdown = CurrentPilot.Get())
        ComponentExtension::SetActive(&dropdown->gameObject(), isShown);
}

void CoachChoice::SetInteractable(bool isInteractable) {
    if (Dropdown* dropdown = CurrentPilot.Get())
        dropdown->SetInteractable(isInteractable);
}

std::int64_t CoachChoice::Pilot() const {
    const Dropdown* dropdown = CurrentPilot.Get();
    if (!dropdown || PilotId.empty())
        return 0;
    const int value = dropdown->value();
    // A value outside the id list counts as no coach instead of reading past the end.
    return value >= 0 && value < static_cast<int>(PilotId.size()) ? PilotId[static_cast<std::size_t>(value)] : 0;
}
