#pragma once

#include <vector>

#include "base/GameType.h"
#include "loading/ILoadTask.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class GameObject;
class GameRankItem;
class GameRole;
class Text;
class ViewBinder;

// The HUD's ranking board of the rides with several riders (all but FTP and course rides): a row
// per rider, re-sorted every second by the game type's rule; the rows come from "CommonUI"
// "GameRankItem" as riders are added.
class GameRank final : public Component {
public:
    static constexpr float REFRESH_EVERY = 1; // seconds

    Ref<GameObject> content; // holds the rows
    Ref<GameObject> ranking; // the user's own-rank badge (promotion and champion races)
    Ref<Text> rankingtex;
    Ref<Text> maptex;

    int rankNo = 0;
    double PlayerDic = 0;   // metres
    double PlayerSpeed = 0; // m/s

    // Whether a should stand above b on the board of the game type.
    static bool RoleSort(GameType type, const GameRole& a, const GameRole& b, const GameRole* user);
    const std::vector<Ref<GameRankItem>>& Items() const { return items; }
    // A row made under content for the rider joins the board (hidden until it is filled).
    void Adopt(GameRankItem& row, GameRole& rider);
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onAddRole(GameRole& rider);
    void onRowTemplate(Ref<GameRole> rider, std::shared_ptr<const struct ViewTemplateAsset> asset, LoadTaskHandle task);
    void onReady();
    void UpdateRank();
    void PlayerRankPos();

    std::vector<Ref<GameRankItem>> items;
    std::vector<Ref<GameRole>> roles;
    std::vector<LoadTaskHandle> tasks;
    TimerId refreshTimer;
    SubscriptionSet subscriptions;
};
