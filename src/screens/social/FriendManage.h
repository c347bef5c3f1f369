#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "screens/social/FriendListHooks.h"

class FriendData;
class RectTransform;
class ScrollView;
class Text;
class ViewBinder;

// The friend-list panel of the friends screen: the rows, the count line, the empty tip and the
// deletion of a friend confirmed on the management screen. A component of the screen template.
class FriendManage final : public Component {
public:
    static constexpr const char* ROW_TEMPLATE = "FriendManageItem";
    static constexpr const char* COUNT_FORMAT = "好友：<color=#31E6BD>{0}</color> <size=60>/</size> 200";
    static constexpr const char* OFFLINE_MESSAGE = "您的网络异常，请检查您的网络";
    static constexpr const char* DELETE_FAILED = "删除好友失败，请稍后重试。";

    static inline Event<> onRefresh;
    static inline Event<std::int64_t> OnDelete; // role id of the deleted friend

    Ref<ScrollView> sv_manage;
    Ref<Text> txt_friendCount;
    Ref<Text> txt_tip;
    Ref<RectTransform> rt_manageItem;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void onFriendListReady(const std::vector<FriendData>& friends);
    void onDelete(std::int64_t roleId);
    void onDeleted(std::int64_t roleId, bool success, const FriendData* removed);

    bool isStarted = false;
    FriendListHooks listHooks;
    SubscriptionSet subscriptions; // From creation to destruction.
};
