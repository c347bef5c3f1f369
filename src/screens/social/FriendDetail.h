#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "screens/social/FriendListHooks.h"
#include "server/CharacterInfo.h"

class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollView;
class Text;
class ViewBinder;
struct FriendDetailsData;
struct FriendMomentData;

// The detail page of the friends screen: one profile (a friend, or the rider's own record), its
// totals and its moments. A component of the screen template; the friends screen chooses the
// profile.
class FriendDetail final : public Component {
public:
    static constexpr const char* ROW_TEMPLATE = "FriendDetailMomentItem";
    static constexpr const char* OWN_EMPTY_TIP = "暂时没有发布动态";
    static constexpr const char* FRIEND_EMPTY_TIP = "好友暂时没有发布动态";

    static inline Event<std::int64_t> OnRefresh; // profile role id
    static inline Event<> OnBack;

    Ref<Text> txt_name;
    Ref<Text> txt_level;
    Ref<Text> txt_city;
    Ref<Image> img_title;
    Ref<Image> img_sex;
    Ref<Image> img_head;
    std::shared_ptr<const Sprite> spr_loading;
    Ref<Text> txt_time;
    Ref<Text> txt_distance;
    Ref<Text> txt_hot;
    Ref<ScrollView> sv_detailMoment;
    Ref<RectTransform> rt_momentItem;
    Ref<Text> txt_tip;
    Ref<GameObject> loading;
    Ref<Button> btn_backToManage;

    void ChangeRole(const CharacterInfo& profile);
    // The role id of the profile shown; none while the panel shows none.
    std::optional<std::int64_t> RoleID() const { return roleId; }
    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Refresh();
    bool isOwn() const;
    bool isShown(std::int64_t id) const { return role && roleId == id; }
    void onFriendReady(std::int64_t id, const FriendDetailsData* record);
    void onMomentReady(std::int64_t id, const std::vector<FriendMomentData>& moments);
    void onHead(std::int64_t id, std::shared_ptr<const Sprite> picture);

    std::optional<CharacterInfo> role; // the profile shown
    std::optional<std::int64_t> roleId;
    bool isStarted = false;
    FriendListHooks listHooks;
    SubscriptionSet subscriptions; // From creation to destruction.
};
