#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "screens/social/FriendListHooks.h"

class Button;
class FriendData;
class RectTransform;
class ScrollView;
class Text;
class ViewBinder;

// The friend-request panel of the friends screen: the requests received, each with accept and
// refuse, and accept-all. A component of the screen template.
class FriendApplication final : public Component {
public:
    static constexpr const char* ROW_TEMPLATE = "FriendApplicationItem";

    static inline Event<> onRefresh;

    Ref<ScrollView> sv_application;
    Ref<RectTransform> rt_application;
    Ref<Button> btn_agreeAll;
    Ref<Text> txt_tip;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void onApplyListReady(const std::vector<FriendData>& applies);
    void onAgreeAll();

    bool isStarted = false;
    FriendListHooks listHooks;
    SubscriptionSet subscriptions; // From creation to destruction.
};
