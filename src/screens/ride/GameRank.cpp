/*
 * Keeps a list of riders and a list of rows and matches them by position: after every sort, row i
 * shows rider i, so rows are not tied to riders. Riders are noted as they are added and their rows
 * follow when the template has loaded; the ready event then shows the board and starts the timer
 * that runs UpdateRank. A row that has flipped to a new rider raises PlayerRankPos, which updates
 * the user's badge and scrolls the content unless a drag holds it.
 */
#include "screens/ride/GameRank.h"

#include <algorithm>

#include "loading/LoadedAssets.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/GameRankItem.h"
#include "ui/ComponentExtension.h"
#include "ui/ViewTemplateCache.h"

namespace {

bool HasBoard(GameType type) {
    return type != GameType::FTP && type != GameType::Course && type != GameType::DiyCourse;
}

GameType RideType() {
    GameController* controller = GameController::Instance();
    return controller ? controller->gameType() : GameType::Unknown;
}

} // namespace

// Finished riders stand above those still riding and are ordered by the time they took; the game
// type's rule decides only between riders who are both on the road. The result feeds std::sort, so
// it must stay a strict order: comparing a rider with itself has to give false.
bool GameRank::RoleSort(GameType type, const GameRole& a, const GameRole& b, const GameRole* user) {
    if (a.isOver > 0 && b.isOver > 0)
        return a.costTime < b.costTime;
    if ((a.isOver > 0) != (b.isOver > 0))
        return a.isOver > b.isOver;
    switch (type) {
    case GameType::Training:
        // The user heads a training board whatever the speeds. The second half of the result keeps
        // the user from ranking above itself.
        if (&a == user || &b == user)
            return &a == user && &b != user;
        return a.speed > b.speed;
    case GameType::Grade:
    case GameType::Champion:
        // Equal distances fall back to the shorter time.
        if (a.realDistance != b.realDistance)
            return a.realDistance > b.realDistance;
        return a.costTime < b.costTime;
    default: return a.RenderDistance() > b.RenderDistance();
    }
}

void GameRank::BindFields(ViewBinder& binder) {
    binder.Bind("content", content);
    binder.Bind("ranking", ranking);
    binder.Bind("rankingImage", rankingImage);
    binder.Bind("rankingtex", rankingtex);
    binder.Bind("maptex", maptex);
}

void GameRank::Awake() {
    if (GameObject* rows = content.Get())
        for (GameObject* row : rows->Children())
            Object::Destroy(*row);
    items.clear();
    roles.clear();
    subscriptions.Add(GameController::onAddRole.Subscribe([this](GameRole& rider) { onAddRole(rider); }));
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameRankItem::PlayerRankPos.Subscribe([this] { PlayerRankPos(); }));
    gameObject().SetActive(false);
}

void GameRank::OnDestroy() {
    subscriptions.Clear();
    if (Engine::HasCurrent())
        for (TimerId timer : {refreshTimer, dragTimer})
            Engine::Current().GetTimers().Cancel(timer);
    ResourcesLoader::UnloadAsset(tasks);
    tasks.clear();
}

void GameRank::onAddRole(GameRole& rider) {
    if (!HasBoard(RideType()))
        return;
    // The rider counts in the ranking at once, even while its row is still loading or if the row
    // cannot be made.
    roles.emplace_back(&rider);
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources)
        return;
    resources->LoadPrefab("CommonUI", "GameRankItem", Guarded(this, &GameRank::onRowTemplate, Ref<GameRole>(&rider)));
}

void GameRank::onRowTemplate(Ref<GameRole> rider, std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task) {
    // Noted before any check, so that OnDestroy hands the task back even when no row comes of it.
    tasks.push_back(task);
    GameObject* rows = content.Get();
    if (!asset || !rows) {
        Log::Error("the ranking board has no row template");
        return;
    }
    Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplateCache::Get(asset, "CommonUI/GameRankItem");
    Result<GameObject*> made = view ? ViewInstantiator::Instantiate(**view, rows) : Result<GameObject*>(view.error());
    GameRankItem* row = made ? (*made)->GetComponent<GameRankItem>() : nullptr;
    if (!row) {
        Log::Error("the ranking board's row cannot be made");
        return;
    }
    // The rider may have gone while the template was loading; the row then stays out of items.
    if (GameRole* shown = rider.Get())
        Adopt(*row, *shown);
}

void GameRank::Adopt(GameRankItem& row, GameRole& rider) {
    items.emplace_back(&row);
    // Filling the hidden row also shows it, as the row activates itself at the end. The negative
    // delay means no wait.
    row.gameObject().SetActive(false);
    row.SetData(rider, -1, PlayerDic, PlayerSpeed);
}

void GameRank::onReady() {
    if (!HasBoard(RideType()))
        return;
    gameObject().SetActive(true);
    // A second ready would otherwise leave two timers sorting the board.
    Engine::Current().GetTimers().Cancel(refreshTimer);
    refreshTimer = Engine::Current().GetTimers().Every(*this, REFRESH_EVERY, [this] { UpdateRank(); });
}

void GameRank::UpdateRank() {
    GameController* controller = GameController::Instance();
    if (!controller)
        return;
    // Riders that are gone must be dropped before the sort, whose comparison dereferences both
    // sides.
    std::erase_if(roles, [](const Ref<GameRole>& rider) { return !rider; });
    const GameType type = controller->gameType();
    const GameRole* user = controller->User();
    std::sort(roles.begin(), roles.end(),
              [type, user](const Ref<GameRole>& a, const Ref<GameRole>& b) { return RoleSort(type, *a, *b, user); });
    // The user's rank and figures are settled before any row is filled, because the rows measure
    // their gaps against them.
    for (std::size_t i = 0; i < roles.size(); ++i)
        if (roles[i].Get() == user) {
            rankNo = static_cast<int>(i) + 1;
            PlayerDic = user->realDistance;
            PlayerSpeed = user->speed;
        }
    std::erase_if(items, [](const Ref<GameRankItem>& row) { return !row; });
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The delay makes changed rows flip one after another from the top: with 20 rows, row
        // index 5 waits 0.25 s and the last 0.95 s. Rows beyond the riders left are hidden.
        if (i < roles.size())
            items[i]->SetData(*roles[i], static_cast<float>(i) / static_cast<float>(items.size()), PlayerDic,
                              PlayerSpeed);
        else
            items[i]->gameObject().SetActive(false);
    }
}

void GameRank::PlayerRankPos() {
    const GameType type = RideType();
    if (type != GameType::Grade && type != GameType::Champion)
        return;
    ComponentExtension::Active(ranking.Get());
    if (Text* route = maptex.Get(); route && route->text().empty()) {
        GameController* controller = GameController::Instance();
        if (AbstractGame* mode = controller ? controller->game() : nullptr)
            route->SetText(mode->Name());
    }
    // Ranks 1 to 3 show a medal picture, rank 2 for instance "img_ranking2"; other ranks show
    // their number, so one of the two is hidden.
    const bool isMedal = rankNo >= 1 && rankNo <= 3;
    if (Image* medal = rankingImage.Get()) {
        ComponentExtension::SetActive(medal, isMedal);
        if (ResourceManager* resources = ResourceManager::Instance(); resources && isMedal)
            medal->SetSprite(resources->FindIcon("img_ranking" + std::to_string(rankNo)));
    }
    ComponentExtension::SetActive(rankingtex.Get(), !isMedal);
    if (Text* rank = rankingtex.Get(); rank && !isMedal)
        rank->SetText(std::to_string(rankNo));
    if (!dragBol)
        scrollToUser();
}

void GameRank::scrollToUser() {
    GameObject* rows = content.Get();
    if (!rows)
        return;
    Vector2 place{0, 0};
    if (rankNo > LAST_FOLLOWED_RANK) {
        place.y = BOTTOM_OFFSET;
    } else if (rankNo > 3) {
        // For rank 5 top is 2: with rows 100 apart, the first row lies 200 above the third, so the
        // content moves up by 200 and the user's row comes third. Ranks 1 to 3 keep the content at
        // 0. If that row is not there yet, the content stays where it is.
        const std::size_t top = static_cast<std::size_t>(rankNo - 3);
        if (top >= items.size() || !items.front() || !items[top])
            return;
        place.y = RectTransform::Of(items.front()->gameObject()).anchoredPosition().y -
                  RectTransform::Of(items[top]->gameObject()).anchoredPosition().y;
    }
    RectTransform& rect = RectTransform::Of(*rows);
    if (rect.anchoredPosition().x != place.x || rect.anchoredPosition().y != place.y)
        rect.SetAnchoredPosition(place);
}

void GameRank::OnDrag(PointerEventData& data) {
    dragBol = true;
    // The pause counts from the end of the latest drag, so a new drag cancels the one still
    // running.
    Engine::Current().GetTimers().Cancel(dragTimer);
    dragTimer = {};
    // The rider's finger moves the rows; the board follows the user again after the pause.
    if (GameObject* rows = content.Get()) {
        RectTransform& rect = RectTransform::Of(*rows);
        rect.SetAnchoredPosition({0, std::clamp(rect.anchoredPosition().y + data.delta.y, 0.0f, BOTTOM_OFFSET)});
    }
}

void GameRank::OnEndDrag(PointerEventData&) {
    Engine::Current().GetTimers().Cancel(dragTimer);
    dragTimer = Engine::Current().GetTimers().Once(*this, DRAG_PAUSE, [this] { BolTime(); });
}
