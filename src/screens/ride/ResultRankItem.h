#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameRole;
class Image;
struct Sprite;
class Text;
class ViewBinder;

// One ranking row of a result screen, on a copy of the row template: the place (a medal for 1
// to 3), the rider's head picture, name and title badge, the time, and in a promotion race the rider's state
// (promoted, not promoted, still riding, quit), in a room race the member's (still riding, never
// started). The user's row has its own background.
class ResultRankItem final : public Component {
public:
    static constexpr const char* NO_TIME = "--:--";

    Ref<Image> promoteImage;
    Ref<Image> rankingImage;
    Ref<Text> rankingText;
    Ref<Image> headIcon;
    Ref<Text> nametex;
    Ref<Image> titleImage;
    Ref<Text> timertex;
    std::shared_ptr<const Sprite> playerSpr, riderSpr;
    std::shared_ptr<const Sprite> upgradeSpr, failSpr, runningSpr, quitSpr;

    // place: 1 is first; 0 or less shows none.
    void SetData(int place, GameRole& rider);
    // "mm:ss" of whole seconds, the minutes not wrapped at 60.
    static std::string Time(double seconds);

    void BindFields(ViewBinder& binder);

private:
    // The room view's mark and time, from the room member of the rider's role id.
    void showMember(const GameRole& rider);
    void showInfo(GameRole& rider);
    void showHead(std::shared_ptr<const Sprite> sprite);
    void showRank(int place);
};
