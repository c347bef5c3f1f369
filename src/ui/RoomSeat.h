#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/GameStatus.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rooms/Messages.h"

class Button;
class Image;
struct Sprite;
class Text;
class ViewBinder;

// One place of a team in a four-against-four room: a member with name, city, gender, title and
// head picture, or, when empty, the move button that asks for the rider to switch to this team.
// Lives on the room panel's and the team-race result's templates; the result row redraws it.
class RoomSeat : public Component {
public:
    static constexpr int HEAD_SIZE = 240; // pixels, the longer side of a downloaded head

    Ref<Image> head;
    Ref<Text> nickname;
    Ref<Text> city;
    Ref<Image> gender;
    Ref<Image> title;
    Ref<Button> move; // may be absent
    Team team = Team::None;
    std::optional<Messages::SimpleRoomRoleInfo> role;
    std::string spriteAddress;
    std::shared_ptr<const Sprite> sprite;

    // Stores the member (none for an empty seat) and redraws.
    void SetData(std::optional<Messages::SimpleRoomRoleInfo> member);
    virtual void UpdateUI();
    void onMoveClick();

    virtual void BindFields(ViewBinder& binder);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void onHeadDownloaded(const std::string& url, bool isMale, std::shared_ptr<const Sprite> downloaded,
                          bool isSuccess);
    void releaseSprite();
};
