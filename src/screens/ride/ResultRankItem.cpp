/*
 * Fills one result row by game mode. Champion and friend races take the rider's state and time
 * from the room member's record, while a grade race works them out from the distance ridden and
 * the grade's configuration; in other modes SetData leaves the row as it is. Both paths then share
 * showInfo for the rider's looks and showRank for the place.
 */
#include "screens/ride/ResultRankItem.h"

#include <fmt/format.h>

#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/ResultFigures.h"
#include "screens/ride/RiderHead.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "ui/ComponentExtension.h"

void ResultRankItem::BindFields(ViewBinder& binder) {
    binder.Bind("promoteImage", promoteImage);
    binder.Bind("rankingImage", rankingImage);
    binder.Bind("rankingText", rankingText);
    binder.Bind("headIcon", headIcon);
    binder.Bind("nametex", nametex);
    binder.Bind("titleImage", titleImage);
    binder.Bind("timertex", timertex);
    binder.Value("playerSpr", playerSpr);
    binder.Value("riderSpr", riderSpr);
    binder.Value("upgradeSpr", upgradeSpr);
    binder.Value("failSpr", failSpr);
    binder.Value("runningSpr", runningSpr);
    binder.Value("quitSpr", quitSpr);
}

std::string ResultRankItem::Time(double seconds) {
    // Fractions are cut and negative times become 0: 75.9 gives "01:15" and 3725 gives "62:05".
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

void ResultRankItem::SetData(int place, GameRole& rider) {
    GameController* controller = GameController::Instance();
    if (!controller)
        return;
    if (controller->gameType() == GameType::Champion || controller->gameType() == GameType::FriendPK) {
        showMember(rider);
        showInfo(rider);
        // Room rows keep the place they were given, even while the member has no time yet.
        showRank(place);
        return;
    }
    if (controller->gameType() != GameType::Grade)
        return;
    ComponentExtension::SetActive(promoteImage.Get(), true);
    ConfigManager* store = ConfigManager::Instance();
    AbstractGame* mode = controller->game();
    const Configs::GradeConfig* grade = store && mode ? store->getGrade(mode->GameID()) : nullptr;
    Image* mark = promoteImage.Get();
    Text* time = timertex.Get();
    // Without a grade configuration no finish distance is known, so the rider is treated as not
    // having finished.
    if (grade && rider.realDistance >= grade->Distance()) {
        // Condition is the last place that is promoted: with 3, place 3 gets upgradeSpr and place
        // 4 failSpr.
        if (mark)
            mark->SetSprite(grade->Condition() < place ? failSpr : upgradeSpr);
        if (time)
            time->SetText(Time(rider.costTime));
    } else {
        // Short of the distance, the user's own row is marked as quit and another rider's as still
        // riding.
        if (mark)
            mark->SetSprite(&rider == controller->User() ? quitSpr : runningSpr);
        if (time)
            time->SetText(NO_TIME);
        // An unfinished rider has no place; 0 makes showRank write "-".
        place = 0;
    }
    showInfo(rider);
    showRank(place);
}

void ResultRankItem::showMember(const GameRole& rider) {
    DataHandler* hub = DataHandler::Instance();
    const Messages::SimpleRoomRoleInfo* member = hub ? hub->ChampionData().FindRole(rider.roleId) : nullptr;
    Image* mark = promoteImage.Get();
    Text* time = timertex.Get();
    // A time is shown only for a member who is found, has started, is not offline and is over.
    // Failing one of these leads to the mark and NO_TIME below.
    if (member && member->isstart() != -1 && member->isoffline() != 1 && member->isover() != 0) {
        ComponentExtension::SetActive(mark, false);
        if (mark)
            mark->SetSprite(nullptr);
        if (time)
            time->SetText(Time(member->costtime()));
        return;
    }
    ComponentExtension::SetActive(mark, true);
    // Only a start state of -1 gives the quit mark; a member who is offline or not found gets the
    // running one.
    if (mark)
        mark->SetSprite(member && member->isstart() == -1 ? quitSpr : runningSpr);
    if (time)
        time->SetText(NO_TIME);
}

void ResultRankItem::showInfo(GameRole& rider) {
    if (Text* name = nametex.Get())
        name->SetText(rider.roleName);
    ResultFigures::Show(titleImage.Get(), rider.TitleSprite());
    // The head picture is delivered to showHead through a callback, apart from the rest of the
    // row.
    RiderHead::Show(rider, Guarded(this, &ResultRankItem::showHead), true);
    const AccountManager* accounts = AccountManager::Instance();
    // The user is recognised by role id here, not by the controller's User as in the grade branch.
    const bool isUser = accounts && rider.roleId == accounts->RoleID();
    if (Image* background = gameObject().GetComponent<Image>())
        background->SetSprite(isUser ? playerSpr : riderSpr);
    // The ink goes with the background chosen above: black on the user's row, white on the others.
    const Color ink = isUser ? Color::Black() : Color::White();
    for (Text* label : {nametex.Get(), timertex.Get()})
        if (label)
            label->SetColor(ink);
}

void ResultRankItem::showHead(std::shared_ptr<const Sprite> sprite) {
    RiderHead::Put(headIcon.Get(), std::move(sprite));
}

void ResultRankItem::showRank(int place) {
    const bool hasMedal = place >= 1 && place <= 3;
    // Medal and number exclude each other, and both are set each time so that a refilled row keeps
    // nothing of its former place.
    ComponentExtension::SetActive(rankingImage.Get(), hasMedal);
    ComponentExtension::SetActive(rankingText.Get(), !hasMedal);
    if (hasMedal) {
        ResourceManager* resources = ResourceManager::Instance();
        // Place 2 looks for "img_ranking2"; if no icon is found, Show disables the image and the
        // place stays blank.
        ResultFigures::Show(rankingImage.Get(),
                            resources ? resources->FindIcon(fmt::format("img_ranking{}", place)) : nullptr);
    } else if (Text* shown = rankingText.Get()) {
        // Place 4 is written as "4", while 0 or less becomes "-".
        shown->SetText(place <= 0 ? std::string("-") : std::to_string(place));
    }
}
