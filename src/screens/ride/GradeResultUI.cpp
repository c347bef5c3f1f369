/*
 * Fills the result screen of a graded ride and decides whether a promotion panel follows it.
 * ShowResult writes the rider's figures and grade badge, sorts the controller's riders with
 * RoleSort and builds one row per rider, storing the own place in rank on the way. Points, Figures
 * and onEnd read that rank later, so ShowResult has to run before them. onEnd either hands over to
 * the base class or swaps the result panel for the promotion panel, which a timer then confirms
 * and closes.
 */
#include "screens/ride/GradeResultUI.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/ResultFigures.h"
#include "screens/ride/ResultRankItem.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/MatchRecords.h"
#include "server/SmallConfigs.h"
#include "ui/ComponentExtension.h"
#include "ui/GradeBadge.h"

void GradeResultUI::BindFields(ViewBinder& binder) {
    GameResultUI::BindFields(binder);
    GradeBadge::Bind(binder, gradeSprites);
    binder.Bind("grade", grade);
    binder.Bind("gradeName", gradeName);
    binder.Bind("calorie", calorie);
    binder.Bind("avgSpeed", avgSpeed);
    binder.Bind("ridingPoint", ridingPoint);
    binder.Bind("resultUi", resultUi);
    binder.Bind("promotedUi", promotedUi);
    binder.Bind("content", content);
    binder.Value("rankingTemplate", rankingTemplate);
    binder.Bind("txt_city", txt_city);
    binder.Bind("txt_point", txt_point);
}

void GradeResultUI::OnDestroy() {
    // The timer's callback uses this object, so it is cancelled before the base class tears down.
    // The check covers destruction after the engine itself has gone.
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(promotedTimer);
    GameResultUI::OnDestroy();
}

// Negative puts a first. Two finished riders compare by shorter costTime, two unfinished ones by
// longer realDistance. In a mixed pair the finished rider leads: isOver 1 against 0 gives 0 - 1 =
// -1.
int GradeResultUI::RoleSort(const GameRole& a, const GameRole& b) {
    if (a.isOver > 0 && b.isOver > 0)
        return a.costTime < b.costTime ? -1 : (a.costTime > b.costTime ? 1 : 0);
    if (a.isOver == 0 && b.isOver == 0)
        return a.realDistance > b.realDistance ? -1 : (a.realDistance < b.realDistance ? 1 : 0);
    return b.isOver - a.isOver;
}

int GradeResultUI::SpriteIndex(const std::string& name) { return GradeBadge::Index(name); }

// Every place other than 1 and 2 gets the lowest award, so place 7 reads the same as place 3.
std::string GradeResultUI::Points(int place) { return place == 1 ? "+3积分" : (place == 2 ? "+2积分" : "+1积分"); }

bool GradeResultUI::isFinished() {
    GameController* controller = GameController::Instance();
    return controller && controller->Progress() >= 1;
}

void GradeResultUI::ShowResult() {
    GameResultUI::ShowResult();
    ComponentExtension::SetActive(resultUi.Get(), true);
    ComponentExtension::SetActive(promotedUi.Get(), false);
    ResultFigures::Write(calorie, ResultFigures::Calorie());
    ResultFigures::Write(avgSpeed, ResultFigures::AvgSpeed());
    ResultFigures::Write(ridingPoint, ResultFigures::RidingPoint());

    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    ConfigManager* store = ConfigManager::Instance();
    std::int64_t level = 0;
    const std::string eventLevel = role ? role->eventLevel : std::string();
    // The whole text must be a number. "12a" parses as 12 but stops before the end, and an empty
    // text fails to parse; both leave own null, which gives an empty grade name and the warning.
    const auto [rest, failure] = std::from_chars(eventLevel.data(), eventLevel.data() + eventLevel.size(), level);
    const Configs::GradeConfig* own = store && failure == std::errc() && rest == eventLevel.data() + eventLevel.size()
                                          ? store->getGrade(level)
                                          : nullptr;
    if (!own)
        Log::Warn("GradeResultUI: the rider's grade is not in the tables");
    ResultFigures::Write(gradeName, own ? own->LevelName() : std::string());
    // The cast lets one upper bound check cover both ends: a negative index turns into a huge
    // value, fails the comparison and shows no sprite.
    const std::size_t badge = static_cast<std::size_t>(SpriteIndex(own ? own->LevelName() : std::string()));
    ResultFigures::Show(grade.Get(), badge < gradeSprites.size() ? gradeSprites[badge] : nullptr);

    GameController* controller = GameController::Instance();
    std::vector<GameRole*> riders;
    if (controller)
        for (const Ref<GameRole>& rider : controller->Roles())
            if (GameRole* present = rider.Get())
                riders.push_back(present);
    // A stable sort keeps riders who compare equal in the controller's order, and they still
    // receive successive places.
    std::stable_sort(riders.begin(), riders.end(),
                     [](const GameRole* a, const GameRole* b) { return RoleSort(*a, *b) < 0; });
    GameObject* rows = content.Get();
    for (std::size_t i = 0; i < riders.size() && rankingTemplate && rows; ++i) {
        const int place = static_cast<int>(i) + 1;
        Result<GameObject*> made = ViewInstantiator::Instantiate(*rankingTemplate, rows);
        if (!made)
            break; // the template's error is logged where it is made
        if (ResultRankItem* row = (*made)->GetComponent<ResultRankItem>())
            row->SetData(place, *riders[i]);
        // The own place is picked up in the same pass that makes the rows, so it depends on the
        // loop reaching this rider.
        if (accounts && riders[i]->roleId == accounts->RoleID())
            rank = place;
    }

    // City and points appear only when the controller's progress has reached 1; an unfinished ride
    // hides both and leaves their texts unwritten.
    const bool finished = isFinished();
    ComponentExtension::SetActive(txt_city.Get(), finished);
    ComponentExtension::SetActive(txt_point.Get(), finished);
    if (finished) {
        const Configs::CityConfig* city = store && role ? store->getCityConfig(role->regionCity) : nullptr;
        ResultFigures::Write(txt_city, city ? city->Name() : std::string());
        ResultFigures::Write(txt_point, Points(rank));
    }
}

std::string GradeResultUI::Figures() const {
    return ResultFigures::Line({"place " + std::to_string(rank), isFinished() ? Points(rank) : "",
                                ResultFigures::Calorie(), ResultFigures::AvgSpeed(),
                                "point " + ResultFigures::RidingPoint(), ResultFigures::Distance(),
                                ResultFigures::RideTime()});
}

void GradeResultUI::onEnd() {
    DataHandler* hub = DataHandler::Instance();
    const ::GradeMatch* match = hub ? hub->GradeMatch() : nullptr;
    // Promotion needs a finished ride and a rank no greater than riseTerm: with riseTerm 3, rank 3
    // is promoted and rank 4 takes the ordinary ending.
    if (!match || match->riseTerm < rank || !isFinished()) {
        GameResultUI::onEnd();
        return;
    }
    disableEnd();
    ComponentExtension::SetActive(resultUi.Get(), false);
    ComponentExtension::SetActive(promotedUi.Get(), true);
    // onConfirm is raised while the screen is still open, and Close comes last.
    promotedTimer = Engine::Current().GetTimers().Once(*this, PROMOTED_SECONDS, [this] {
        onConfirm.Raise();
        Close();
    });
}
