#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "loading/ILoadTask.h"
#include "platform/core/Math.h"
#include "platform/media/Sprite.h"
#include "server/FriendRecords.h"

class Button;
class Component;
class GameObject;
class IDataSet;
class Image;
class ItemObject;
class RectTransform;
class ScrollView;
class Text;

// What the rows and lists of the friends screen share: the pull-down rule, row widths, the row
// templates of the "CommonUI" bundle, and the profile drawing of the friend, request and search
// rows. Main thread only.
namespace FriendRows {

// An over-pull this far down (or further) refreshes a list.
constexpr float PULL_REFRESH = -100;
constexpr const char* ROW_BRANCH = "CommonUI";

inline bool IsPullRefresh(Vector2 overPull) { return overPull.y <= PULL_REFRESH; }

// The row width that fills the rectangle in the list's columns, less the list's right margin.
float SharedWidth(const ScrollView& list, const RectTransform* area, Vector2 spacing, int rightMargin);
// Sets the list's row width, keeping the height its row template gives.
void SetRowWidth(ScrollView& list, float width);
// A row with a layout element takes its new width as the preferred one and resizes to it.
void FitRow(ItemObject& row);

// Loads the row template "CommonUI"/name for the list; the rows appear once it is there. The
// owner keeps the handle, which gives the template back when dropped.
LoadTaskHandle LoadRowTemplate(Component& owner, ScrollView& list, const std::string& name);

// The profile texts and pictures of a friend, request or search row. Any part may be none. The
// head shows the placeholder at once; onHead gets the loaded picture.
struct Profile {
    Text* city = nullptr;
    Text* name = nullptr;
    Text* level = nullptr; // "LV " and the level
    Text* hot = nullptr;   // a friend row's likes
    Image* sex = nullptr;
    Image* head = nullptr;
};
void DrawProfile(const Profile& parts, CharacterInfo& info, const std::shared_ptr<const Sprite>& placeholder,
                 std::function<void(std::shared_ptr<const Sprite>)> onHead);
// DrawProfile, and the friend's likes.
void DrawFriend(const Profile& parts, FriendData& info, const std::shared_ptr<const Sprite>& placeholder,
                std::function<void(std::shared_ptr<const Sprite>)> onHead);
// The friend at the index of the source (wrapped when looping); none when it has none there.
std::optional<FriendData> FriendAt(IDataSet* dataSet, int index, bool loop);
// The city name of the id, empty when the configuration has no such city.
std::string CityName(std::int32_t cityId);
// The icon "img_male" or "img_female".
std::shared_ptr<const Sprite> SexIcon(const CharacterInfo& info);
// Shows a loaded head picture kept in its aspect.
void ShowHead(Image* head, std::shared_ptr<const Sprite> picture);
// The like button and count of a moment row: enabled with the first icon and a white count while
// the rider may like, else disabled with the second icon and the count in #33ECC2.
void DrawLike(Button* like, GameObject* canLikeIcon, GameObject* likedIcon, Text* hot, bool canLike, int likeNum);
// A toast without icon.
void Toast(const std::string& text, float seconds);
// The button's click sound.
void ClickSound();

} // namespace FriendRows
