/*
 * Fills one entry of the room list from its data source and reports taps on it. UpdateItemInfo
 * stores the source, index and loop flag, and UpdateUI reads the item through them, so a role
 * update can redraw the entry without the list. An item that holds no room turns the entry into
 * the create slot. Both buttons end in onClick, which passes the stored position on.
 */
#include "screens/social/RoomItem.h"

#include <any>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/TeamRoomData.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "ui/ComponentExtension.h"
#include "ui/IDataSet.h"
#include "ui/UITool.h"

namespace {

// A room that is matching reads as joinable only below MAX_MEMBERS; from that count on it reads as
// full. A status outside the four named here falls to the locked text.
const char* statusText(const TeamRoomData& room) {
    switch (room.RoomStatus()) {
    case GameStatus::Matching: return room.RoleCount() < TeamRoomData::MAX_MEMBERS ? "加入" : "已满";
    case GameStatus::NoReady:
    case GameStatus::Playing:
    case GameStatus::Finish: return "比赛中";
    default: return "锁定";
    }
}

} // namespace

void RoomItem::BindFields(ViewBinder& binder) {
    binder.Bind("room", room);
    binder.Bind("create", create);
    binder.Bind("miniMap", miniMap);
    binder.Bind("roomName", roomName);
    binder.Bind("roleCount", roleCount);
    binder.Bind("pathName", pathName);
    binder.List<Ref<Image>>("difficult", difficult,
                            [](ViewBinder& each, Ref<Image>& mark) { each.Bind("mark", mark); });
    binder.Value("darkIcon", darkIcon);
    binder.Value("lightIcon", lightIcon);
    binder.Bind("distance", distance);
    binder.Bind("status", status);
}

void RoomItem::Awake() {
    // The event may arrive before the list has filled this entry; virtualIndex is still -1 then
    // and UpdateUI returns early.
    subscriptions.Add(AccountManager::onRoleUpdate.Subscribe([this](const RoleInfo*) { UpdateUI(); }));
}

void RoomItem::Start() {
    UITool::AddButtonClickLisitener(room.Get(), [this] { onClick(); });
    UITool::AddButtonClickLisitener(create.Get(), [this] { onClick(); });
}

void RoomItem::OnDestroy() {
    subscriptions.Clear();
    ItemObject::OnDestroy();
}

void RoomItem::UpdateItemInfo(int, int virtualIndexValue, bool isLooping, IDataSet* source) {
    virtualIndex = virtualIndexValue;
    loop = isLooping;
    dataSet = Ref<IDataSet>(source);
    UpdateUI();
}

void RoomItem::OnSizeChange() {
    if (RectTransform* rect = gameObject().GetComponent<RectTransform>()) {
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, Size().x);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, Size().y);
    }
}

void RoomItem::UpdateUI() {
    IDataSet* source = dataSet.Get();
    if (!source || virtualIndex < 0)
        return;
    const std::any item = source->GetData(virtualIndex, loop);
    // The pointer form of any_cast gives null, not an exception, for an empty item or another
    // type; null here means the create slot.
    const TeamRoomData* shown = std::any_cast<TeamRoomData>(&item);
    ComponentExtension::SetActive(room.Get(), shown != nullptr);
    ComponentExtension::SetActive(create.Get(), shown == nullptr);
    if (Text* label = status.Get())
        label->SetText(shown ? statusText(*shown) : "加入");
    if (!shown)
        return; // the create slot changes nothing else

    if (Text* label = roomName.Get())
        label->SetText("<color=#33ecc2>" + shown->OwnerNameEllipsis() + "</color>的比赛");
    if (Text* label = roleCount.Get())
        label->SetText(fmt::format("{}/8", shown->RoleCount()));
    ConfigManager* store = ConfigManager::Instance();
    const Configs::ChampionConfig* track = store ? store->getChampion(shown->MapID()) : nullptr;
    const Configs::PathConfig* path = track ? track->Path() : nullptr;
    // Without a track the row keeps its room's name, count and state and leaves the track's empty.
    if (Text* label = pathName.Get())
        label->SetText(path ? path->Name() : std::string());
    const int difficulty = path ? path->Difficulty() : 0;
    // Marks below the difficulty are light: with difficulty 3 and five marks, 0 to 2 are light, 3
    // and 4 dark. Without a path each mark loses its sprite, so a reused row shows nothing of its
    // last track.
    for (std::size_t i = 0; i < difficult.size(); ++i)
        if (Image* mark = difficult[i].Get())
            mark->SetSprite(!path ? nullptr : (static_cast<int>(i) < difficulty ? lightIcon : darkIcon));
    // A path is found only through a track, so track can be read when path is set. A distance of
    // 12500 is shown as 12.50.
    if (Text* label = distance.Get())
        label->SetText(path ? fmt::format("公里数: {:.2f}公里", track->Distance() * 0.001) : std::string());
    if (Image* picture = miniMap.Get()) {
        picture->preserveAspect = true;
        picture->SetSprite(path ? path->MiniMapEx() : nullptr);
    }
}

void RoomItem::onClick() { onRoomSelected.Raise(virtualIndex, loop, dataSet.Get()); }
