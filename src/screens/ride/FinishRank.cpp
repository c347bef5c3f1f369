/*
 * Keeps the HUD's list of finishers up to date. Each finish report within the listed places
 * rebuilds the order from the controller's roles, slides the panel in and restarts the hide timer.
 * When the timer fires, AvtiveOff puts the panel back at hiddenX, unless the user is done.
 */
#include "screens/ride/FinishRank.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/FinishRankItem.h"

void FinishRank::Awake() {
    // The true argument takes in inactive rows too. Their order here decides which place each row
    // shows.
    for (FinishRankItem* row : gameObject().GetComponentsInChildren<FinishRankItem>(true))
        itemList.emplace_back(row);
    // Read before any slide has moved the panel; AvtiveOff returns it to this x.
    hiddenX = RectTransform::Of(gameObject()).anchoredPosition().x;
    subscriptions.Add(GameRole::onRoleFinish.Subscribe([this](GameRole& rider, bool) { onRoleFinish(rider); }));
}

void FinishRank::OnDestroy() {
    subscriptions.Clear();
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(hideTimer);
}

void FinishRank::onRoleFinish(GameRole& rider) {
    GameController* controller = GameController::Instance();
    if (!controller || rider.rankNo > LISTED_PLACES)
        return;
    std::vector<GameRole*> finished;
    // Riders without a place yet are left out, so a row never shows place 0.
    for (const Ref<GameRole>& each : controller->Roles())
        if (each && each->isOver > 0 && each->rankNo > 0)
            finished.push_back(each.Get());
    if (finished.empty())
        return;
    std::sort(finished.begin(), finished.end(),
              [](const GameRole* a, const GameRole* b) { return a->rankNo < b->rankNo; });
    gameObject().SetActive(true);
    // Drops a slide still running from an earlier finish, so two tweens don't pull at the same
    // panel.
    Tweens::Kill(gameObject());
    RectTransform& rect = RectTransform::Of(gameObject());
    Tweens::Move(rect, {0, rect.anchoredPosition().y}, SLIDE_SECONDS);
    Timers& timers = Engine::Current().GetTimers();
    // Each finish starts the full 10 s again: with finishes at 0 s and 6 s the list hides at 16 s.
    timers.Cancel(hideTimer);
    hideTimer = timers.Once(*this, SHOWN_SECONDS, [this] { AvtiveOff(); });
    for (std::size_t i = 0; i < itemList.size() && i < finished.size(); ++i)
        if (FinishRankItem* row = itemList[i].Get()) {
            row->gameObject().SetActive(true);
            row->SetDataItem(*finished[i]);
        }
}

void FinishRank::AvtiveOff() {
    GameController* controller = GameController::Instance();
    GameRole* user = controller ? controller->User() : nullptr;
    // Once the user has finished, the list stays up, and no new timer is set here.
    if (user && user->isOver != 0)
        return;
    gameObject().SetActive(false);
    // The next finish slides the list in again.
    RectTransform& rect = RectTransform::Of(gameObject());
    rect.SetAnchoredPosition({hiddenX, rect.anchoredPosition().y});
}
