#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "ui/InnerUITemplate.h"

class FriendApplication;
class FriendData;
class FriendDetail;
class FriendManage;
class FriendMoment;
class FriendSearch;
class GameObject;
class Text;
class Toggle;

// The friends screen ("LobbyUI" "FriendUI"), opened from the home screen: five tabs over the
// moments feed, the friend list, the requests, the search and the detail page, and three red
// dots that follow the data hub.
class FriendUI final : public InnerUITemplate {
public:
    static constexpr Color LIGHT{25 / 255.0f, 34 / 255.0f, 45 / 255.0f, 1}; // #19222D, the chosen tab's label

    Ref<Toggle> tgl_moment;
    Ref<Toggle> tgl_manage;
    Ref<Toggle> tgl_application;
    Ref<Toggle> tgl_search;
    Ref<Toggle> tgl_mymoment;
    Ref<Text> txt_moment;
    Ref<Text> txt_manage;
    Ref<Text> txt_application;
    Ref<Text> txt_search;
    Ref<Text> txt_mymoment;
    Ref<FriendMoment> go_moment;
    Ref<FriendManage> go_manage;
    Ref<FriendApplication> go_application;
    Ref<FriendSearch> go_search;
    Ref<FriendDetail> go_detail;
    Ref<GameObject> newFriend;
    Ref<GameObject> newApply;
    Ref<GameObject> newMoment;

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;
    void OnCheck();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum Tab { MOMENT, MANAGE, APPLICATION, SEARCH, MYMOMENT, TABS };

    void onTab(Tab tab, bool isOn);
    // Colours the tab's label and shows its panel alone.
    void show(Tab tab, Tab label);
    void onDetail(const FriendData& chosen);
    void onBackToManage();
    std::array<Text*, TABS> labels() const;
    std::array<Component*, TABS> panels() const;

    SubscriptionSet subscriptions; // From creation to destruction.
};
