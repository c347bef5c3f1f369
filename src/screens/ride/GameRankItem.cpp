/*
 * Fills one row of the ranking board and animates it when it passes to another rider. SetData is
 * the way in: it either rewrites the row in place or takes the new rider and starts a coroutine
 * that folds the row, fills it and unfolds it. Two ids are kept apart: roleID is the rider taken
 * by a flip and the one a click reports, viewedRoleId the rider last written into the row, against
 * which late head pictures are checked.
 */
#include "screens/ride/GameRankItem.h"

#include <cmath>

#include <fmt/format.h>

#include "loading/ResourceManager.h"
#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/RiderHead.h"
#include "screens/ride/TeamMark.h"
#include "server/ConfigManager.h"
#include "server/SmallConfigs.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

// The tints under the row sprites, so that a row reads as the user's without its picture too.
const Color USER_ROW{0.2f, 0.92f, 0.76f, 0.9f};
const Color OTHER_ROW{0, 0, 0, 0.45f};

// 125.7 seconds with an empty sign read "02:05", and 120 seconds read "02:01".
std::string Clock(double seconds, const char* sign) {
    const auto whole = static_cast<std::int64_t>(std::trunc(seconds));
    // A seconds part of 0 reads 01, as the rider has always seen it.
    return fmt::format("{}{:02}:{:02}", sign, whole / 60, std::max<std::int64_t>(1, whole % 60));
}

} // namespace

GameRankItem::Gap GameRankItem::GapOf(double riderDistance, double riderSpeed, double userDistance, double userSpeed,
                                      double progress) {
    if (progress >= 1)
        return {"--:--", 0};
    if (riderDistance == 0)
        return {"00:00", 1};
    if (userDistance - riderDistance > 0) {
        if (riderSpeed == 0)
            return {"--:--", 0};
        return {Clock(((userDistance - riderDistance) / 1000) / (riderSpeed * 3.6 / 3600), ""), 1};
    }
    if (userSpeed == 0)
        return {"--:--", 0};
    return {Clock(((riderDistance - userDistance) / 1000) / (userSpeed * 3.6 / 3600), "-"), -1};
}

void GameRankItem::BindFields(ViewBinder& binder) {
    binder.Bind("background", background);
    binder.Bind("sex", sex);
    binder.Bind("userName", userName);
    binder.Bind("city", city);
    binder.Bind("speed", speed);
    binder.Bind("KM", KM);
    binder.Bind("headIcon", headIcon);
    binder.Bind("img_title", img_title);
    binder.Value("PlayerSpr", PlayerSpr);
    binder.Value("NpcSpr", NpcSpr);
    binder.Bind("Playerspeed", Playerspeed);
    binder.Bind("Npcspeed", Npcspeed);
    binder.Bind("btn_observe", btn_observe);
    binder.Bind("img_team", img_team);
    binder.Bind("SpeedSpr", SpeedSpr);
    binder.Value("fastSpr", fastSpr);
    binder.Value("slowSpr", slowSpr);
    binder.Value("redSprite", redSprite);
    binder.Value("blueSprite", blueSprite);
}

void GameRankItem::Start() {
    UITool::AddButtonClickLisitener(btn_observe.Get(), [this] { Observe(); });
}

// A flip may still be waiting for its delay when the row goes.
void GameRankItem::OnDestroy() { StopAllCoroutines(); }

void GameRankItem::Observe() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    onRoleSelected.Raise(roleID);
}

void GameRankItem::SetData(GameRole& rider, float delaySeconds, double userDistance, double userSpeed) {
    // A hidden row is filled without taking the rider, so the first refresh once shown flips it
    // and the board's badge hears of the user's place even when the order never changes.
    if (roleID == rider.roleId || !gameObject().activeInHierarchy()) {
        UpdateView(rider, userDistance, userSpeed);
        return;
    }
    // Taken before the coroutine starts, so that the next refresh with the same rider updates in
    // place instead of starting a second flip.
    roleID = rider.roleId;
    StartCoroutine(UpdateUI(Ref<GameRole>(&rider), delaySeconds, userDistance, userSpeed));
}

Task GameRankItem::UpdateUI(Ref<GameRole> rider, float delaySeconds, double userDistance, double userSpeed) {
    if (delaySeconds > 0)
        co_await WaitForSeconds(delaySeconds);
    Tweens::Scale(gameObject(), {1, 0, 1}, FLIP_SECONDS);
    // The rider is held by Ref because it may go during the delay; the row then still unfolds,
    // with its old content. The user's figures are those of the moment the flip was asked for.
    if (GameRole* shown = rider.Get())
        UpdateView(*shown, userDistance, userSpeed);
    co_await WaitForSeconds(FLIP_SECONDS);
    Tweens::Scale(gameObject(), {1, 1, 1}, FLIP_SECONDS);
    // Raised after the new rider is in the row, so the board places its badge and scroll on the
    // new order.
    PlayerRankPos.Raise();
}

void GameRankItem::UpdateView(GameRole& rider, double userDistance, double userSpeed) {
    GameController* controller = GameController::Instance();
    const GameType type = controller ? controller->gameType() : GameType::Unknown;
    const bool isUser = controller && controller->User() == &rider;
    const bool isRace = type == GameType::Grade || IsRoomRace(type);
    if (Image* row = background.Get()) {
        // Rows change hands, so everything that differs between the user's row and the others has
        // to be set both ways here.
        row->SetSprite(isUser ? PlayerSpr : NpcSpr);
        row->SetColor(isUser ? USER_ROW : OTHER_ROW);
    }
    for (Text* label : {speed.Get(), KM.Get()})
        if (label)
            label->SetColor(isUser ? Color{0, 0, 0, 1} : Color::White());
    if (isRace) {
        // In races the Npcspeed text carries the time gap on other riders' rows, while the user's
        // row shows the speed, since a gap to oneself says nothing.
        ComponentExtension::SetActive(Npcspeed.Get(), !isUser);
        ComponentExtension::SetActive(speed.Get(), isUser);
        ComponentExtension::SetActive(Playerspeed.Get(), isUser);
        if (Text* gap = Npcspeed.Get(); gap && !isUser) {
            const Gap told = GapOf(rider.realDistance, rider.speed, userDistance, userSpeed,
                                   controller ? controller->Progress() : 0);
            gap->SetText(told.text);
            gap->SetColor(told.colour > 0 ? Color{0, 1, 0, 1} : told.colour < 0 ? Color{1, 0, 0, 1} : Color::White());
        }
    } else {
        ComponentExtension::Deactive(Npcspeed.Get());
    }
    if (Image* icon = sex.Get()) {
        ResourceManager* resources = ResourceManager::Instance();
        icon->SetSprite(resources ? resources->FindIcon(rider.IsMale() ? "img_male" : "img_female") : nullptr);
    }
    if (Text* name = userName.Get())
        name->SetText(rider.RoleNameEllipsis());
    if (Text* place = city.Get()) {
        ConfigManager* store = ConfigManager::Instance();
        const Configs::CityConfig* found = store ? store->getCityConfig(rider.city) : nullptr;
        place->SetText(found ? found->name : std::string());
    }
    // Speeds come in m/s: 10 m/s reads "36".
    if (Text* shown = speed.Get())
        shown->SetText(fmt::format("{:.0f}", rider.speed * 3.6));
    // Compared with the speed at the row's previous update, so the old value must be replaced
    // after this line, not before. An unchanged speed counts as not faster.
    isFaster = rider.speed > SpeedOffset;
    if (Image* arrow = SpeedSpr.Get()) {
        const std::shared_ptr<const Sprite>& sprite = isFaster ? fastSpr : slowSpr;
        arrow->SetSprite(sprite);
        // Without the template's sprites the plain arrow turns and takes the trend's colour.
        if (!sprite) {
            arrow->SetColor(isFaster ? Color{0, 1, 0, 1} : Color{1, 0.3f, 0.3f, 1});
            arrow->gameObject().transform.SetLocalEulerAngles({0, 0, isFaster ? 0.0f : 180.0f});
        }
    }
    SpeedOffset = rider.speed;
    if (Image* badge = img_title.Get()) {
        std::shared_ptr<const Sprite> titleSprite = rider.TitleSprite();
        // Asked before the sprite is moved away, which leaves the pointer empty.
        badge->SetEnabled(titleSprite != nullptr);
        badge->SetSprite(std::move(titleSprite));
    }
    // Set before the picture is asked for, because showHead drops pictures that do not match it.
    viewedRoleId = rider.roleId;
    RiderHead::Show(rider, Guarded(this, &GameRankItem::showHead, rider.roleId), false);
    TeamMark::Show(img_team.Get(), rider.team, redSprite, blueSprite);
    // Shows rows the board had hidden, both new ones and those beyond the number of riders.
    gameObject().SetActive(true);
}

void GameRankItem::showHead(std::int64_t shownRoleId, std::shared_ptr<const Sprite> sprite) {
    if (shownRoleId == viewedRoleId) // not a late picture of a rider the row no longer shows
        RiderHead::Put(headIcon.Get(), std::move(sprite));
}
