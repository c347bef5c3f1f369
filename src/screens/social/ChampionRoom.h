#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class Button;
class GameObject;
class Image;
class RoomSeat;
struct Sprite;
class Text;
class ViewBinder;

// The panel of the team room the rider is in: owner, track, member count, both teams' seats, the
// owner's invite and start, the close button and the notice before the server closes or starts an
// idle room. It only draws the live room state; the buttons hand the rider's choice to the screen
// that carries the panel through the static events.
class ChampionRoom final : public Component {
public:
    static constexpr float NOTICE_EVERY_SECONDS = 1;

    static inline Event<const std::string&> onCloseRoom;    // room id
    static inline Event<const std::string&> onInviteFriend; // room id
    static inline Event<const std::string&> onStartGame;    // room id

    Ref<Button> btnClose;
    Ref<Button> btnInvite;
    Ref<Button> btnStart;
    Ref<Text> roomName;
    Ref<Text> roleCount;
    std::vector<Ref<RoomSeat>> red;
    std::vector<Ref<RoomSeat>> blue;
    Ref<Text> txtName;
    Ref<Image> minimap;
    std::vector<Ref<Image>> difficulties;
    std::shared_ptr<const Sprite> darkIcon;
    std::shared_ptr<const Sprite> lightIcon;
    Ref<Text> txtValue;
    Ref<GameObject> tips;
    Ref<Text> tipsContent;
    std::string roomId;

    // Shows that room.
    void SetData(const std::string& id);
    void UpdateUI();
    void OnRoomUpdate(const std::string& id);
    void OnGameExit(bool success, const std::string& message);
    void UpdateTime();
    void onCloseClick();
    void onInviteClick();
    void onStartClick();

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void showFallback();
    void resetButtonScale();

    SubscriptionSet subscriptions;
    TimerId noticeTimer;
};
