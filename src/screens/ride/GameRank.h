#pragma once

#include <vector>

#include "base/GameType.h"
#include "loading/ILoadTask.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "platform/ui/PointerHandlers.h"

class GameObject;
class GameRankItem;
class GameRole;
class Image;
class Text;
class ViewBinder;

// The HUD's ranking board of the rides with several riders (all but FTP and course rides): a row
// per rider, re-sorted every second by the game type's rule; the rows come from "CommonUI"
// "GameRankItem" as riders are added. In promotion and champion races a badge shows the user's
// rank and the board scrolls to keep the user's row third from the top, unless the rider dragged
// it in the last few seconds.
class GameRank final : public Component, public IDragHandler, public IEndDragHandler {
public:
    static constexpr float REFRESH_EVERY = 1; // seconds
    static constexpr float DRAG_PAUSE = 5;    // seconds after a drag before the board scrolls again
    static constexpr int LAST_FOLLOWED_RANK = 18;
    static constexpr float BOTTOM_OFFSET = 1770; // content position for ranks beyond the followed ones

    Ref<GameObject> content; // holds the rows
    Ref<GameObject> ranking; // the user's own-rank badge (promotion and champion races)
    Ref<Image> rankingImage; // the medal of ranks 1 to 3
    Ref<Text> rankingtex;
    Ref<Text> maptex;

    bool dragBol = false; // dragged, and the pause after the drag has not passed
    int rankNo = 0;
    double PlayerDic = 0;   // metres
    double PlayerSpeed = 0; // m/s

    // Whether a should stand above b on the board of the game type.
    static bool RoleSort(GameType type, const GameRole& a, const GameRole& b, const GameRole* user);
    const std::vector<Ref<GameRankItem>>& Items() const { return items; }
    // A row made under content for the rider joins the board (hidden until it is filled).
    void Adopt(GameRankItem& row, GameRole& rider);
    void BindFields(ViewBinder& binder);
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onAddRole(GameRole& rider);
    void onRowTemplate(Ref<GameRole> rider, std::shared_ptr<const struct ViewTemplateAsset> asset, LoadTaskHandle task);
    void onReady();
    void UpdateRank();
    void PlayerRankPos();
    void BolTime() { dragBol = false; }
    void scrollToUser();

    std::vector<Ref<GameRankItem>> items;
    std::vector<Ref<GameRole>> roles;
    std::vector<LoadTaskHandle> tasks;
    TimerId refreshTimer;
    TimerId dragTimer;
    SubscriptionSet subscriptions;
};
