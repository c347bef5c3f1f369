#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class Button;
class GameObject;
class GameRole;
class Image;
class Text;
struct Sprite;
class ViewBinder;

// One row of the ranking board, made from "CommonUI" "GameRankItem" by the board: the rider's
// name, city and speed, in races the time gap to the user; a row whose rider changes flips.
class GameRankItem final : public Component {
public:
    static constexpr float FLIP_SECONDS = 0.1f;

    static inline Event<std::int64_t> onRoleSelected;
    static inline Event<> PlayerRankPos;

    Ref<Image> background;
    Ref<Image> sex;
    Ref<Text> userName;
    Ref<Text> city;
    Ref<Text> speed;
    Ref<Text> KM; // the speed's unit
    Ref<Image> headIcon;
    Ref<Image> img_title;
    std::shared_ptr<const Sprite> PlayerSpr; // the user's row background
    std::shared_ptr<const Sprite> NpcSpr;    // other rows' background
    Ref<GameObject> Playerspeed;
    Ref<Text> Npcspeed;
    Ref<Button> btn_observe;
    Ref<Image> img_team; // the rider's team mark in team races
    Ref<Image> SpeedSpr; // the speed trend arrow
    std::shared_ptr<const Sprite> fastSpr;
    std::shared_ptr<const Sprite> slowSpr;
    std::shared_ptr<const Sprite> redSprite;
    std::shared_ptr<const Sprite> blueSprite;

    std::int64_t roleID = 0;
    bool isFaster = false; // the arrow points up: the rider's speed rose since the row's last
    double SpeedOffset = 0;

    // The gap a race row shows between the rider and the user ("--:--" when it cannot be told),
    // and whether the rider is behind (green) or ahead (red); the controller's progress is given.
    struct Gap {
        std::string text;
        int colour; // 0 white, 1 green, -1 red
    };
    static Gap GapOf(double riderDistance, double riderSpeed, double userDistance, double userSpeed, double progress);

    void SetData(GameRole& rider, float delaySeconds, double userDistance, double userSpeed);
    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateView(GameRole& rider, double userDistance, double userSpeed);
    Task UpdateUI(Ref<GameRole> rider, float delaySeconds, double userDistance, double userSpeed);
    void Observe();
    void showHead(std::int64_t shownRoleId, std::shared_ptr<const Sprite> sprite);

    std::int64_t viewedRoleId = 0; // the rider the row's texts show now
};
