/*
 * Drives the match hub's three tiles from the data hub's records. Start wires the taps, draws
 * everything once and starts a one-second timer that refreshes the champion and friend tiles. A
 * tap on those two checks the remaining time again and shows a notice when there is none. Every
 * opening goes through openTile, whose answer in onTileOpened either closes the hub or makes the
 * tile usable again.
 */
#include "screens/social/MatchUI.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "ui/ComponentExtension.h"
#include "ui/ConfirmUI.h"
#include "ui/UITool.h"

namespace {

// Whole seconds left of the match, 0 without one.
std::int64_t SecondsLeft(const ::ChampionMatch* match) { return match ? match->Expire() : 0; }

const ::ChampionMatch* CurrentChampion() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? hub->ChampionMatch() : nullptr;
}

const ::ChampionMatch* CurrentFriendMatch() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? hub->FriendMatch() : nullptr;
}

void ShowNotOpen() { ConfirmUI::Show(MatchUI::NOT_OPEN, "", nullptr, ConfirmUI::OK_TEXT, nullptr); }

} // namespace

void MatchUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_grade", btn_grade);
    binder.Bind("btn_champion", btn_champion);
    binder.Bind("btn_friendPk", btn_friendPk);
    binder.Bind("img_grade", img_grade);
    binder.Bind("txt_gradeName", txt_gradeName);
    binder.Bind("txt_champion_time", txt_champion_time);
    binder.Bind("txt_friend_time", txt_friend_time);
    GradeBadge::Bind(binder, gradeSprites);
}

void MatchUI::Start() {
    InnerUITemplate::Start();
    UITool::AddButtonClickLisitener(btn_grade.Get(), Guarded(this, &MatchUI::onGradeClick));
    UITool::AddButtonClickLisitener(btn_champion.Get(), Guarded(this, &MatchUI::onChampionClick));
    UITool::AddButtonClickLisitener(btn_friendPk.Get(), Guarded(this, &MatchUI::onFriendPkClick));
    // Drawn at once so that the tiles do not wait for the timer. The grade tile has no countdown
    // and is left out of the tick.
    UpdateView();
    tick = Engine::Current().GetTimers().Every(*this, 1.0f, [this] {
        UpdateChampionView();
        UpdateFriendPKView();
    });
}

void MatchUI::OnDestroy() {
    // The hub may be destroyed while the engine is shutting down, when there are no timers left to
    // cancel.
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(tick);
    InnerUITemplate::OnDestroy();
}

void MatchUI::UpdateView() {
    UpdateGradeView();
    UpdateChampionView();
    UpdateFriendPKView();
}

void MatchUI::UpdateGradeView() {
    DataHandler* hub = DataHandler::Instance();
    const ::GradeMatch* match = hub ? hub->GradeMatch() : nullptr;
    const Configs::GradeConfig* grade = match ? match->Grade() : nullptr;
    // Without a level the name is empty, and the same empty name is passed to the badge lookup.
    const std::string name = grade ? grade->LevelName() : std::string();
    if (txt_gradeName)
        txt_gradeName->SetText(name);
    if (img_grade)
        img_grade->SetSprite(GradeBadge::For(gradeSprites, name));
}

std::string MatchUI::ChampionTimeText(std::int64_t secondsLeft) {
    // Zero and negative values both count as no match. For example, 3661 seconds are shown as
    // 01:01:01.
    if (secondsLeft <= 0)
        return COMING_SOON;
    return "剩余时间:  <size=62>" + UITool::FormatTime(static_cast<int>(secondsLeft)) + "</size>";
}

void MatchUI::UpdateChampionView() {
    const std::int64_t left = SecondsLeft(CurrentChampion());
    // The tile follows the countdown, so a match that runs out while the hub is open locks it at
    // the next tick.
    if (Button* tile = btn_champion.Get())
        tile->SetInteractable(left > 0);
    if (txt_champion_time)
        txt_champion_time->SetText(ChampionTimeText(left));
}

void MatchUI::UpdateFriendPKView() {
    Text* label = txt_friend_time.Get();
    // The cover is reached through the label, so without the label there is nothing to switch.
    if (!label)
        return;
    label->SetText(COMING_SOON);
    // The text is the same in both states; what changes is the cover, which is shown while no time
    // is left and hidden while a match runs.
    ComponentExtension::SetActive(label->gameObject().parent(), SecondsLeft(CurrentFriendMatch()) <= 0);
}

// No time check here, since the promotion race has no countdown and its screen handles a missing
// record itself.
void MatchUI::onGradeClick() { openTile(btn_grade, UIPath::GradingMatchUI); }

void MatchUI::onChampionClick() {
    // The tile's state can be up to a second old, so the time is read again at the tap.
    if (SecondsLeft(CurrentChampion()) <= 0) {
        ShowNotOpen();
        return;
    }
    openTile(btn_champion, UIPath::ChampionMatchUI);
}

void MatchUI::onFriendPkClick() {
    // The friend tile's button is not disabled when the match has run out, so this check turns the
    // tap away.
    if (SecondsLeft(CurrentFriendMatch()) <= 0) {
        ShowNotOpen();
        return;
    }
    openTile(btn_friendPk, UIPath::FriendPkTrackUI);
}

void MatchUI::openTile(const Ref<Button>& tile, const UIViewPath& path) {
    // Switched off before loading starts, so that repeated taps do not open the screen twice and
    // an immediate failure can switch it on again.
    if (Button* button = tile.Get())
        button->SetEnabled(false);
    UIView::LoadView(path.branch, path.name, Guarded(this, &MatchUI::onTileOpened, tile, path.name));
}

void MatchUI::onTileOpened(Ref<Button> tile, std::string name, GameObject* opened) {
    // The hub closes only once the new screen exists, so a failed load leaves the rider on a
    // working hub.
    if (opened) {
        Close();
        return;
    }
    // The screen root has logged why (a missing template, a bundle that failed); the hub stays usable.
    Log::Warn("MatchUI: the tile's screen {} could not be opened", name);
    Trace::Line("screen not available: " + name);
    if (Button* button = tile.Get())
        button->SetEnabled(true);
}
