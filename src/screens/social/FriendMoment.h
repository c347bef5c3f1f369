#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "screens/social/FriendListHooks.h"

struct FriendMomentData;
class GameObject;
class RectTransform;
class ScrollView;
class Text;
class ViewBinder;

// The friends' moments feed, the first panel of the friends screen. A component of the screen
// template; its rows read the feed source beside the list.
class FriendMoment final : public Component {
public:
    static constexpr const char* ROW_TEMPLATE = "FriendMomentItem";

    static inline Event<> OnRefresh;

    Ref<ScrollView> sv_moment;
    Ref<Text> txt_tip;
    Ref<RectTransform> rt_momentItem;
    Ref<GameObject> loading;

    void BindFields(ViewBinder& binder);
    void Refresh();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void onMomentReady(const std::vector<FriendMomentData>* moments);

    bool isStarted = false;
    FriendListHooks listHooks;
    SubscriptionSet subscriptions; // From creation to destruction.
};
